// Popup menus and the message box under keys that come through the X server.

#include "gui/commands/MenuTitle.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/widgets/RezovoMessageBox.h"

#include "qtx/widgets/SingleWidgetAction.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The first Down highlights the first row, the second passes the title row;
// Return picks the third.
TEST(MenuX11, DownStepsOverTheTitleRow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RezovoPopupMenu menu;
    menu.insertItem(QStringLiteral("First"), 1);
    addWidgetItem(&menu, new MenuTitle(QStringLiteral("Group")));
    menu.insertItem(QStringLiteral("Third"), 3);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        gui::Xdotool input;
        input.sleep(300).key(QStringLiteral("Down")).sleep(100).key(QStringLiteral("Down")).sleep(100);
        input.key(QStringLiteral("Return"));
        ran = input.run();
    });
    EXPECT_EQ(execPopupMenu(&menu, QPoint(200, 200), 0), 3);
    EXPECT_TRUE(ran);
}

// The underlined letter answers without Alt; Escape takes the escape button.
TEST(MenuX11, MessageBoxKeys)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const struct {
        const char* keysym;
        int expected;
    } cases[] = {{"y", 3}, {"n", 4}, {"Escape", 4}};
    for (const auto& c : cases) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            gui::Xdotool input;
            input.sleep(400).key(QString::fromLatin1(c.keysym)).sleep(300);
            ran = input.run();
        });
        EXPECT_EQ(showRezovoMessageBox(4, nullptr, QStringLiteral("Question"), QStringLiteral("Save"),
                                       QStringLiteral("Save the file?"), 0x103, 0x204),
                  c.expected)
            << c.keysym;
        EXPECT_TRUE(ran);
    }
}
