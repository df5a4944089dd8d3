// Options with the restart question, removing the user directory and the
// session settings of the main window.

#include "SolutionTestSupport.h"
#include "app/mainwindow/RezovoApplication.h"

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

    // Refused: no settings file, the root, the home folder.
    const QString plain = folder.path() + QStringLiteral("/plain");
    ASSERT_TRUE(QDir().mkpath(plain));
    writeFile(QStringLiteral("plain/data"), "d");
    for (const QString& refused : {plain, QStringLiteral("/"), QDir::homePath()})
        EXPECT_FALSE(RezovoWindow::removeUserDirectory(refused)) << refused.toStdString();
    EXPECT_TRUE(QFileInfo::exists(plain + QStringLiteral("/data")));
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
