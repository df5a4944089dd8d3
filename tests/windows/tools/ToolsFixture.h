#pragma once

// The tool windows on the offscreen platform with a settings store of their
// own, pseudo-terminal pairs from socat, and waiting with the event loop
// running.

#include "ZqPaths.h"
#include "app/mainwindow/WindowSettings.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/UserDirectory.h"
#include "project/options/PropertyClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>

class ToolsTest : public ::testing::Test {
protected:
    ToolsTest() : savedRoot(cachedRootUserDir())
    {
        cachedRootUserDir() = userRoot.path();
        // The settings' choices and defaults come from the installation's
        // message scheme.
        savedBuilder = currentGUIBuilder;
        savedProvider = stringProvider;
        builder = std::make_unique<GUIBuilder>();
        builder->loadMessageScheme(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../../data/bin/gui.xml"));
        currentGUIBuilder = builder.get();
        settings = std::make_unique<EnvironmentSettings>(false);
        settings->setSavingEnabled(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
    }
    ~ToolsTest() override
    {
        setEnvironmentSettings(nullptr);
        settings.reset();
        currentGUIBuilder = savedBuilder;
        stringProvider = savedProvider;
        builder.reset();
        cachedRootUserDir() = savedRoot;
    }

    void set(const char* key, const QString& text)
    {
        EnvironmentPropertyValue* value = windowSetting(QString::fromLatin1(key));
        ASSERT_NE(value, nullptr) << key;
        value->setValue(text);
    }

    // Runs the event loop until the predicate holds; false after the time.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    }

    QTemporaryDir userRoot;
    QString savedRoot;
    GUIBuilder* savedBuilder = nullptr;
    StringProvider* savedProvider = nullptr;
    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<EnvironmentSettings> settings;
};

// Two linked pseudo-terminals from socat: the window opens `near`, the test
// reads and writes `far`. socat is killed by its process id.
class PtyPair {
public:
    PtyPair()
    {
        near = dir.filePath(QStringLiteral("near"));
        farPath = dir.filePath(QStringLiteral("far"));
        socat.start(QStringLiteral("socat"), {QStringLiteral("PTY,link=%1,raw,echo=0").arg(near),
                                              QStringLiteral("PTY,link=%1,raw,echo=0").arg(farPath)});
        if (!socat.waitForStarted(5000))
            return;
        QElapsedTimer timer;
        timer.start();
        while (!(QFileInfo::exists(near) && QFileInfo::exists(farPath)) && timer.elapsed() < 5000)
            QThread::msleep(10);
        farFd = ::open(QFile::encodeName(farPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~PtyPair()
    {
        if (farFd >= 0)
            ::close(farFd);
        socat.kill();
        socat.waitForFinished(5000);
    }
    bool isValid() const { return farFd >= 0; }

    // What arrives at the far end until count bytes came or the time is up,
    // with the event loop running.
    QByteArray read(int count, int timeoutMs = 5000)
    {
        QByteArray data;
        QElapsedTimer timer;
        timer.start();
        char buffer[65536];
        while (data.size() < count && timer.elapsed() < timeoutMs) {
            const ssize_t n = ::read(farFd, buffer, sizeof buffer);
            if (n > 0)
                data.append(buffer, int(n));
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return data;
    }
    // The same without the event loop, for a reader thread: the far end as
    // another program would read it while the window writes.
    QByteArray readBlocking(int count, int timeoutMs)
    {
        QByteArray data;
        QElapsedTimer timer;
        timer.start();
        char buffer[65536];
        while (data.size() < count && timer.elapsed() < timeoutMs) {
            const ssize_t n = ::read(farFd, buffer, sizeof buffer);
            if (n > 0)
                data.append(buffer, int(n));
            else
                QThread::usleep(200);
        }
        return data;
    }
    void write(const QByteArray& data)
    {
        int done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(farFd, data.constData() + done, size_t(data.size() - done));
            // The pane reads the near end from the event loop.
            if (n > 0)
                done += int(n);
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // The line settings of the near end as `stty -a` shows them.
    QString stty() const
    {
        QProcess process;
        process.start(QStringLiteral("stty"), {QStringLiteral("-F"), near, QStringLiteral("-a")});
        process.waitForFinished(5000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    QTemporaryDir dir;
    QString near;
    QString farPath;
    QProcess socat;
    int farFd = -1;
};

inline bool hasProgram(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}
