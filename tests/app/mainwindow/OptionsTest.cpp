// Options with the restart question, removing the user directory and the
// session settings of the main window.

#include "SolutionTestSupport.h"
#include "app/mainwindow/RezovoApplication.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/UserDirectory.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimer>

namespace doctest {
namespace {

using OptionsTest = SolutionTest;

TEST_F(OptionsTest, NoToRestartRequiredKeepsRunning)
{
    // The dialog closes at once; a setting that needs a restart changed meanwhile.
    QTimer::singleShot(0, window.get(), [this] {
        window->setRestartRequired(true);
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    answers = {4};
    QMetaObject::invokeMethod(window.get(), "toolOptionsClicked");
    EXPECT_EQ(headings(), QStringList{QStringLiteral("Restart Required")});
    EXPECT_FALSE(RezovoApplication::restartRequested());

    boxes.clear();
    QTimer::singleShot(0, window.get(), [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    QMetaObject::invokeMethod(window.get(), "toolOptionsClicked");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(OptionsTest, RemovingTheUserDirectoryNeverFollowsALinkOutOfIt)
{
    ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/outside")));
    writeFile(QStringLiteral("outside/keep.txt"), "x");
    const QString user = folder.path() + QStringLiteral("/user/Zarqin");
    ASSERT_TRUE(QDir().mkpath(user + QStringLiteral("/packages/sub")));
    writeFile(QStringLiteral("user/Zarqin/settings.xml"), "<settings/>");
    writeFile(QStringLiteral("user/Zarqin/packages/sub/a.bin"), "a");
    ASSERT_TRUE(QFile::link(folder.path() + QStringLiteral("/outside"), user + QStringLiteral("/packages/link")));

    EXPECT_TRUE(RezovoWindow::removeUserDirectory(user));
    EXPECT_FALSE(QFileInfo::exists(user));
    EXPECT_TRUE(QFileInfo::exists(folder.path() + QStringLiteral("/outside/keep.txt")));
    // Its emptied parent is not the product's: it stays.
    EXPECT_TRUE(QFileInfo(folder.path() + QStringLiteral("/user")).isDir());

    // Inside the product's root folder the emptied parents go, the root stays.
    const QString root = rootUserDir();
    const QString version = root + QStringLiteral("/Product/v3");
    ASSERT_TRUE(QDir().mkpath(version + QStringLiteral("/packages")));
    {
        QFile marker(version + QStringLiteral("/settings.xml"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(RezovoWindow::removeUserDirectory(version));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Product")));
    EXPECT_TRUE(QFileInfo(root).isDir());

    // Refused: no settings file, the root, the home folder.
    const QString plain = folder.path() + QStringLiteral("/plain");
    ASSERT_TRUE(QDir().mkpath(plain));
    writeFile(QStringLiteral("plain/data"), "d");
    for (const QString& refused : {plain, QStringLiteral("/"), QDir::homePath()})
        EXPECT_FALSE(RezovoWindow::removeUserDirectory(refused)) << refused.toStdString();
    EXPECT_TRUE(QFileInfo::exists(plain + QStringLiteral("/data")));
}

// The three reset commands ask first; "&No", or a solution that cannot be
// closed, leaves everything as it was. (Confirmed, they end the event loop,
// which would end this test program's dialogs too.)
TEST_F(OptionsTest, ResetCommandsAskFirstAndStopWhenTheSolutionStaysOpen)
{
    const struct {
        const char* slot;
        const char* title;
    } commands[] = {
        {"restoreDefaultEnvironmentSettingsClicked", "Restoring Default Environment Options"},
        {"restoreDefaultWindowSettingsClicked", "Restoring Default Window Settings"},
        {"removeAllUserDataClicked", "Removing All User Data"},
    };
    const QString solution = writeSolution(QStringLiteral("Demo.qvProject"));
    window->openSolution(solution);
    EnvironmentPropertyValue* threads = setting("Environment/Build/Building Threads");
    ASSERT_NE(threads, nullptr);
    threads->setPropertyValue(QStringLiteral("3"));
    for (const auto& command : commands) {
        SCOPED_TRACE(command.slot);
        const QString title = QString::fromLatin1(command.title);
        boxes.clear();
        answers = {4};
        QMetaObject::invokeMethod(window.get(), command.slot);
        EXPECT_EQ(headings(), QStringList{title});

        boxes.clear();
        answers = {3};
        window->setState(RezovoWindow::Building);
        QMetaObject::invokeMethod(window.get(), command.slot);
        window->setState(RezovoWindow::Idle);
        EXPECT_EQ(headings(), (QStringList{title, title}));
        EXPECT_EQ(boxes.value(1).text.toStdString(), "You cannot exit or close a solution while building.");

        EXPECT_EQ(window->currentSolutionPath(), solution);
        EXPECT_EQ(threads->value(), QStringLiteral("3"));
        EXPECT_FALSE(RezovoApplication::restartRequested());
    }
}

TEST_F(OptionsTest, SessionSettingsMatchWholeKeys)
{
    QSignalSpy changes(window.get(), SIGNAL(sessionSettingChanged(QString, QString)));
    window->setSessionSettings({QStringLiteral("ab=2")});
    window->setSessionSetting(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_EQ(window->sessionSetting(QStringLiteral("a"), QStringLiteral("none")), QStringLiteral("1"));
    EXPECT_EQ(window->sessionSetting(QStringLiteral("ab"), QStringLiteral("none")), QStringLiteral("2"));
    EXPECT_EQ(window->sessionSetting(QStringLiteral("b"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(changes.size(), 1);
    window->setSessionSetting(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_EQ(changes.size(), 1);
    window->setSessionSetting(QStringLiteral("a"), QStringLiteral("3=x"));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(window->sessionSetting(QStringLiteral("a"), QString()), QStringLiteral("3=x"));

    window->setSessionSettings({QStringLiteral("k=1"), QStringLiteral("k=2")});
    window->removeSessionSetting(QStringLiteral("k"));
    EXPECT_EQ(window->sessionSettings(), QStringList{QStringLiteral("k=2")});
}

} // namespace
} // namespace doctest
