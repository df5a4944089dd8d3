// The real qvRezovo's Tools > Restore Defaults commands confirmed with real
// keys: restoring the environment options restarts the program without the
// changed option, restoring the window settings restarts it at the default
// geometry, and removing all user data shuts it down with the user folder
// gone and no new start.

#include "QvRezovoX11.h"

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace resetx11 {
namespace {

using namespace qvx11;

QString mainTitle()
{
    return QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
}

// The visible main window, waiting up to the seconds given; empty when none.
QString findMainWindow(int seconds)
{
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(mainTitle()) + QLatin1Char('$');
    return runTool(QStringLiteral("timeout"),
                   {QString::number(seconds), QStringLiteral("xdotool"), QStringLiteral("search"),
                    QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern},
                   (seconds + 5) * 1000)
        .section(QLatin1Char('\n'), 0, 0);
}

bool processGone(pid_t pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (::kill(pid, 0) == 0) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// A started program that is not this test's child: killed if still there.
struct Detached {
    ~Detached()
    {
        if (pid > 0)
            ::kill(pid, SIGKILL);
    }
    pid_t pid = 0;
};

// Tools > Restore Defaults (the menu's last entry) and the entry at the row,
// confirmed with Yes, then the box saying what comes next closed with OK.
void resetFromToolsMenu(const QString& window, int row, const QString& step)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+t")});
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    for (int i = 0; i < row; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    screenshot(QStringLiteral("root"), step + QStringLiteral("-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(600);
    screenshot(QStringLiteral("root"), step + QStringLiteral("-question"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+y")});
    QThread::msleep(600);
    screenshot(QStringLiteral("root"), step + QStringLiteral("-restart-box"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// The main window of the program that started again by itself, its
// process and its picture.
void findRestart(Detached& process, QString& window, const QString& step)
{
    window = findMainWindow(30);
    ASSERT_FALSE(window.isEmpty()) << "no restart: " << step.toStdString();
    process.pid = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), window}).toInt();
    ASSERT_GT(process.pid, 0);
    QThread::msleep(1500);
    screenshot(window, step);
}

void writeSettings(const QString& path, const QStringList& settings)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE Halvenstok_Settings_File>\n<settings>\n");
    for (const QString& setting : settings)
        file.write(setting.toUtf8() + '\n');
    file.write("</settings>\n");
}

TEST(ResetCommandsEndToEnd, RestoringRestartsWithDefaultsAndRemovingAllShutsDown)
{
    Environment environment;
    // The geometry is stored as left, top, height and width.
    writeSettings(environment.settingsFile(),
                  {QStringLiteral("<setting name=\"Environment/Build/Building Threads\">3</setting>"),
                   QStringLiteral("<setting name=\"Environment/Main Window/Geometry\">20,20,700,1000</setting>"),
                   QStringLiteral("<setting name=\"Environment/Main Window/State\">Normal</setting>")});
    QProcess first;
    const QString window = environment.start(first, mainTitle());
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    QThread::msleep(1500);
    ASSERT_EQ(windowSize(window), QSize(1000, 700));

    // The environment options, the window's among them: the program ends,
    // then comes back by itself.
    resetFromToolsMenu(window, 0, QStringLiteral("reset-environment"));
    ASSERT_TRUE(waitForExit(first, 20000)) << "still running after the environment reset";
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(environment.savedSettings().contains(QStringLiteral("Environment/Build/Building Threads")));
    EXPECT_FALSE(environment.savedSettings().contains(QStringLiteral("Environment/Main Window/Geometry")));
    Detached second;
    QString restarted;
    ASSERT_NO_FATAL_FAILURE(findRestart(second, restarted, QStringLiteral("reset-environment-restarted")));
    EXPECT_NE(windowSize(restarted), QSize(1000, 700));
    xdotool({QStringLiteral("windowsize"), restarted, QStringLiteral("1000"), QStringLiteral("700")});
    QThread::msleep(500);
    ASSERT_EQ(windowSize(restarted), QSize(1000, 700));

    // The window settings: the next start has the default geometry.
    resetFromToolsMenu(restarted, 1, QStringLiteral("reset-window"));
    ASSERT_TRUE(processGone(second.pid, 20000)) << "still running after the window reset";
    second.pid = 0;
    EXPECT_FALSE(environment.savedSettings().contains(QStringLiteral("Environment/Main Window/Geometry")));
    EXPECT_FALSE(environment.savedSettings().contains(QStringLiteral("Environment/Main Window/State")));
    Detached third;
    QString again;
    ASSERT_NO_FATAL_FAILURE(findRestart(third, again, QStringLiteral("reset-window-restarted")));
    EXPECT_NE(windowSize(again), QSize(1000, 700));

    // All user data: the folder goes and nothing starts again.
    const QString userFolder = QFileInfo(environment.settingsFile()).path();
    ASSERT_TRUE(QFileInfo::exists(userFolder));
    resetFromToolsMenu(again, 2, QStringLiteral("remove-user-data"));
    ASSERT_TRUE(processGone(third.pid, 20000)) << "still running after removing the user data";
    third.pid = 0;
    EXPECT_FALSE(QFileInfo::exists(userFolder));
    EXPECT_TRUE(findMainWindow(5).isEmpty()) << "started again after removing the user data";
}

} // namespace
} // namespace resetx11
