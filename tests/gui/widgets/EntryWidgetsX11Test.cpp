// Entry widgets under real pointer input through the X server.

#include "gui/widgets/RezovoScrollBar.h"

#include "GuiTestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// A held press on the down arrow at the end of the range: one move at once,
// one after 500 ms, then one every 50 ms until the button comes up.
TEST(EntryWidgetsX11, HeldArrowRepeatsItsMove)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RezovoScrollBar bar(Qt::Vertical, nullptr, "bar");
    bar.setGeometry(100, 100, 16, 200);
    bar.setRange(0, 10);
    bar.setValue(10);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy down(&bar, SIGNAL(moveDown()));
    QSignalSpy up(&bar, SIGNAL(moveUp()));

    const QPoint arrow = bar.mapToGlobal(QPoint(8, 195));
    gui::Xdotool input;
    input.moveTo(arrow).sleep(200).press(1).sleep(900).release(1).sleep(200);
    ASSERT_TRUE(input.run());
    QTest::qWait(100);
    // 1 + 1 + about 8: the bounds leave room for a loaded machine.
    EXPECT_GE(down.count(), 3);
    EXPECT_LE(down.count(), 12);
    EXPECT_EQ(up.count(), 0);
    EXPECT_FALSE(bar.repeatTimer()->isActive());
    EXPECT_EQ(bar.value(), 10);

    // Released: no more moves.
    const int moves = down.count();
    QTest::qWait(200);
    EXPECT_EQ(down.count(), moves);
}
