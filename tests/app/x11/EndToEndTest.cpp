// The real qvRezovo on the X server, driven only with xdotool: the first
// start with empty user directories, the perspective box, the status bar's
// menu command, File Exit, and the next start with what was saved.

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

const QString kExecutable = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/qvRezovo");

// One run of a helper program; its standard output, empty when it failed.
QString runTool(const QString& program, const QStringList& arguments, int timeoutMs = 20000)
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

void xdotool(const QStringList& arguments)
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
    QString start(QProcess& process, const QString& title) const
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
        process.start(kExecutable, QStringList());
        if (!process.waitForStarted(10000))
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
QImage screenshot(const QString& window, const QString& step)
{
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("shot.png"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
    QImage image(file);
    gui::saveScreenshot(image, step);
    return image;
}

// Whether the strip along the bottom right, inside the window's frames,
// shows a single colour: no status bar with its clock there.
bool bottomRightIsPlain(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(image.width() - 8, image.height() - 8);
    for (int y = image.height() - 16; y < image.height() - 5; ++y)
        for (int x = image.width() - 80; x < image.width() - 6; ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

bool waitForExit(QProcess& process, int timeoutMs)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}

TEST(EndToEnd, FirstStartPerspectiveStatusBarExitAndRestart)
{
    Environment environment;
    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());

    QProcess first;
    const QString window = environment.start(first, title);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    EXPECT_EQ(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}), title);
    const QString state =
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    EXPECT_TRUE(state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"))) << state.toStdString();
    EXPECT_TRUE(state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"))) << state.toStdString();
    const QImage started = screenshot(window, QStringLiteral("started"));
    EXPECT_FALSE(bottomRightIsPlain(started));

    // The perspective box leads the first tool bar, under the menu bar.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("60"),
             QStringLiteral("35"), QStringLiteral("click"), QStringLiteral("1")});
    screenshot(window, QStringLiteral("perspective-list"));
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    screenshot(window, QStringLiteral("debug-perspective"));

    // View > Status Bar > Hide Status Bar, by the menus' letters.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+v")});
    xdotool({QStringLiteral("key"), QStringLiteral("b")});
    screenshot(window, QStringLiteral("status-bar-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("h")});
    EXPECT_TRUE(bottomRightIsPlain(screenshot(window, QStringLiteral("status-bar-hidden"))));

    // File Exit by its key.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    ASSERT_TRUE(waitForExit(first, 15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    // Toolkit messages never reach the console.
    EXPECT_TRUE(first.readAllStandardError().isEmpty());

    const QMap<QString, QString> saved = environment.savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("Environment/Main Window/State")).toStdString(), "Maximized");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+,\\d+,\\d+,\\d+$"))
                    .match(saved.value(QStringLiteral("Environment/Main Window/Geometry")))
                    .hasMatch());
    EXPECT_EQ(saved.value(QStringLiteral("Environment/Status Bar")).toStdString(), "No");
    EXPECT_TRUE(
        saved.value(QStringLiteral("Environment/User Settings")).contains(QLatin1String("Active Perspective=Debug")));

    QProcess second;
    const QString again = environment.start(second, title);
    ASSERT_FALSE(again.isEmpty()) << "no main window after the restart";
    EXPECT_TRUE(bottomRightIsPlain(screenshot(again, QStringLiteral("restarted"))));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), again});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(second, 15000)) {
        second.kill();
        second.waitForFinished();
        FAIL() << "the restarted window did not close";
    }
}

} // namespace
