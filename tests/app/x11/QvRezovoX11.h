#pragma once

// The real qvRezovo on the X server for the x11 tests: starting it in user
// directories of its own, driving it with xdotool, pictures with
// ImageMagick's import.

#include "GuiTestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace qvx11 {

inline const QString kExecutable = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/qvRezovo");

// One run of a helper program; its standard output, empty when it failed.
inline QString runTool(const QString& program, const QStringList& arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return process.exitCode() == 0 ? QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed() : QString();
}

inline void xdotool(const QStringList& arguments)
{
    ASSERT_TRUE(QProcess::execute(QStringLiteral("xdotool"), arguments) == 0) << arguments.join(' ').toStdString();
    QThread::msleep(400);
}

// The environment in user directories of its own.
class Environment {
public:
    Environment()
    {
        QDir().mkpath(home());
        QDir().mkpath(runtime());
        QDir().mkpath(rootUser());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString home() const { return directory.filePath(QStringLiteral("home")); }
    QString runtime() const { return directory.filePath(QStringLiteral("runtime")); }
    QString rootUser() const { return directory.filePath(QStringLiteral("root")); }
    QString settingsFile() const { return rootUser() + QStringLiteral("/Zarqin Orvelle/v3/settings.xml"); }

    // Starts the program; the X window id of its main window, empty when
    // it did not appear.
    QString start(QProcess& process, const QString& title, const QStringList& arguments = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("HALVENSTOK_ROOT_USER_DIR"), rootUser());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Sanitizer builds: the suppressed leaks are not listed on the console.
        const QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           leakOptions + (leakOptions.isEmpty() ? "" : ":") + QStringLiteral("print_suppressions=0"));
        process.setProcessEnvironment(environment);
        process.start(kExecutable, arguments);
        if (!process.waitForStarted(10000) || title.isEmpty())
            return QString();
        const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
        return runTool(QStringLiteral("timeout"),
                       {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"),
                        QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
            .section(QLatin1Char('\n'), 0, 0);
    }

    QMap<QString, QString> savedSettings() const
    {
        QMap<QString, QString> values;
        QFile file(settingsFile());
        QDomDocument document;
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            return values;
        for (QDomElement element = document.documentElement().firstChildElement(QStringLiteral("setting"));
             !element.isNull(); element = element.nextSiblingElement(QStringLiteral("setting")))
            values.insert(element.attribute(QStringLiteral("name")), element.text());
        return values;
    }

private:
    QTemporaryDir directory;
};

// The window's picture, also kept as the step's screenshot.
inline QImage screenshot(const QString& window, const QString& step)
{
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("shot.png"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
    QImage image(file);
    gui::saveScreenshot(image, step);
    return image;
}

inline bool waitForExit(QProcess& process, int timeoutMs)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}

} // namespace qvx11
