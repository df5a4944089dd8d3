// The ribbon: panels with columns, rows and caption, their frame, and the
// fluent actions that put buttons into them.

#include "gui/commands/FluentAction.h"
#include "gui/commands/FluentToolButton.h"
#include "gui/commands/RezovoAction.h"
#include "gui/style/FluentRibbon.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(FluentPanel, ColumnsRowsCaptionAndFrame)
{
    FluentRibbon ribbon(nullptr, "ribbon");
    // The ribbon owns the panel through the parent argument, and passing it is enough to enter the
    // panel into the ribbon's layout.
    auto* panel = new FluentPanel(QStringLiteral("Build"), &ribbon);
    EXPECT_EQ(ribbon.layout()->indexOf(panel), 0);
    EXPECT_EQ(panel->captionLabel()->text(), QStringLiteral("Build"));
    EXPECT_EQ(panel->captionLabel()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(panel->frameStyle(), QFrame::Box | QFrame::Plain);
    // A panel has no column until something is added or newColumn() is called.
    EXPECT_EQ(panel->currentColumn(), nullptr);

    // Buttons go left-aligned into the first column, then into a row.
    FluentAction first(QStringLiteral("One"), QString(), QKeySequence(), &ribbon, "one");
    // Adding to an empty panel creates its first column.
    ASSERT_TRUE(first.addTo(panel));
    QBoxLayout* column = panel->currentColumn();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->spacing(), 2);
    ASSERT_EQ(column->count(), 1);
    EXPECT_EQ(column->itemAt(0)->alignment(), Qt::AlignLeft);
    panel->newRow();
    FluentAction second(QStringLiteral("Two"), QString(), QKeySequence(), &ribbon, "two");
    // Adding the same action twice makes two buttons, and after newRow() both go into the row
    // instead of straight into the column.
    second.addTo(panel);
    second.addTo(panel);
    EXPECT_EQ(panel->currentRow()->count(), 2);
    EXPECT_EQ(panel->currentRow()->spacing(), 0);
    // A new column starts without a row.
    panel->newColumn();
    EXPECT_EQ(panel->currentRow(), nullptr);
    EXPECT_NE(panel->currentColumn(), column);

    // A RezovoAction gets a FluentToolButton in the panel's current column.
    RezovoAction action(QStringLiteral("Three"), QString(), QKeySequence(), &ribbon, "three");
    ASSERT_TRUE(action.addTo(panel));
    ASSERT_NE(qobject_cast<FluentToolButton*>(action.toolButtons().value(0)), nullptr);
    // The new column has no row, so the button sits in the column itself, at index 0.
    EXPECT_EQ(panel->currentColumn()->indexOf(action.toolButtons().value(0)), 0);
    ribbon.addStretch();

    // The outline runs along the outermost pixels in the frame colour; a
    // horizontal line frame is one line through the middle.
    panel->resize(60, 40);
    panel->setFrameColor(QColor(200, 0, 0));
    QImage image = panel->grab().toImage();
    // Positions come from the image's size, not the panel's, because a grab on a scaled display
    // has more pixels than the widget has units.
    EXPECT_EQ(image.pixelColor(0, image.height() / 2), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(200, 0, 0));
    FluentPanel line(QString(), nullptr);
    line.setFrameStyle(QFrame::HLine | QFrame::Plain);
    // At least 30 by 11, so that the pixels read at x = 10 lie inside the panel.
    line.resize(line.minimumSizeHint().expandedTo(QSize(30, 11)));
    // An invalid colour falls back to the palette's Mid colour, which the pixel check expects.
    line.setFrameColor(QColor());
    image = line.grab().toImage();
    // Below, widget coordinates are used as pixel positions, which holds only while both sizes
    // agree.
    ASSERT_EQ(image.size(), line.size());
    // Taken from the frame rectangle and not from the widget's height: a rectangle at y = 0 with
    // height 11 gives row 5.
    const int middle = line.frameRect().y() + line.frameRect().height() / 2;
    EXPECT_EQ(image.pixel(10, middle), line.palette().color(QPalette::Mid).rgb());
    EXPECT_NE(image.pixel(10, 0), line.palette().color(QPalette::Mid).rgb());
}

TEST(FluentAction, MenuTextTemplatesKeysAndButtonState)
{
    QWidget window;
    FluentAction build(QStringLiteral("Build"), QStringLiteral("&Build%1"), QKeySequence(), &window, "build");
    EXPECT_EQ(build.menuTextTemplate(), QStringLiteral("&Build%1"));
    EXPECT_EQ(build.menuText(), QStringLiteral("&Build"));
    // The argument goes in for %1 with a space before it, so "&Build%1" becomes "&Build Project";
    // a null argument takes the space away again.
    build.setMenuTextArgument(QStringLiteral("Project"));
    EXPECT_EQ(build.menuText(), QStringLiteral("&Build Project"));
    build.setMenuTextArgument(QString());
    EXPECT_EQ(build.menuText(), QStringLiteral("&Build"));
    build.setMenuText(QStringLiteral("Plain"));
    EXPECT_EQ(build.menuText(), QStringLiteral("Plain"));

    // Two keys: no accelerator of its own; the alternate key triggers it.
    FluentAction go(QStringLiteral("Go"), QStringLiteral("Go"), QKeySequence(QStringLiteral("Ctrl+K, Ctrl+B")),
                    QKeySequence(QStringLiteral("F7")), &window, "go");
    EXPECT_TRUE(go.accel().isEmpty());
    EXPECT_EQ(go.alternateAccel(), QKeySequence(QStringLiteral("F7")));
    // The counterpart with a single stroke, which does become the action's own accelerator.
    FluentAction single(QStringLiteral("S"), QStringLiteral("S"), QKeySequence(QStringLiteral("Ctrl+J")), &window);
    EXPECT_EQ(single.accel(), QKeySequence(QStringLiteral("Ctrl+J")));
    QSignalSpy activated(&go, &Q3Action::activated);
    window.show();
    QApplication::setActiveWindow(&window);
    // The F7 press below reaches the action as a shortcut only when the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F7);
    EXPECT_EQ(activated.count(), 1);

    // Buttons follow the action; a destroyed one is forgotten; disabling a
    // disabled action says nothing.
    FluentRibbon ribbon;
    FluentPanel panel(QStringLiteral("P"), &ribbon);
    FluentAction toggle(QStringLiteral("Pin"), QStringLiteral("Pin"), QKeySequence(), &window, "pin", true);
    toggle.addTo(&panel);
    // A second button from the same action: one is kept to watch the state, the other is deleted
    // below.
    toggle.addTo(&panel);
    ASSERT_EQ(toggle.buttons().size(), 2);
    QToolButton* kept = toggle.buttons().at(0);
    EXPECT_EQ(kept->size(), QSize(22, 22));
    EXPECT_TRUE(kept->isCheckable());
    EXPECT_TRUE(kept->autoRaise());
    // Deleted directly, without telling the action. It has to drop the button from its list, or
    // the state changes that follow would touch freed memory.
    delete toggle.buttons().at(1);
    EXPECT_EQ(toggle.buttons().size(), 1);
    toggle.setOn(true);
    EXPECT_TRUE(kept->isChecked());
    // The click works in the other direction: the button unchecks and turns the action off with
    // it.
    kept->click();
    EXPECT_FALSE(toggle.isOn());
    QSignalSpy enables(&toggle, &FluentAction::enableChanged);
    toggle.setEnabled(false);
    // The action is already disabled, so enableChanged is emitted once for the two calls.
    toggle.setEnabled(false);
    EXPECT_EQ(enables.count(), 1);
    EXPECT_FALSE(kept->isEnabled());
    toggle.setToolTip(QStringLiteral("Pin the window"));
    EXPECT_EQ(kept->toolTip(), QStringLiteral("Pin the window"));
    // Setting a new accelerator must not enable the action again.
    toggle.setAccel(QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_FALSE(toggle.isEnabled());
}

TEST(FluentAction, ShiftClickReachesTheShiftTarget)
{
    FluentRibbon ribbon;
    FluentPanel panel(QStringLiteral("P"), &ribbon);
    FluentAction step(QStringLiteral("Step"), QStringLiteral("Step"), QKeySequence(), &ribbon, "step");
    FluentAction stepAll(QStringLiteral("Step All"), QStringLiteral("Step All"), QKeySequence(), &ribbon, "all");
    // With a shift target set, a shift-click activates the target instead of this action, so
    // exactly one of the two spies counts each click.
    step.setShiftTarget(&stepAll);
    step.addTo(&panel);
    QToolButton* button = step.buttons().value(0);
    ASSERT_NE(qobject_cast<FluentToolButton*>(button), nullptr);
    QSignalSpy plain(&step, &Q3Action::activated);
    QSignalSpy shifted(&stepAll, &Q3Action::activated);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(shifted.count(), 1);
    EXPECT_EQ(plain.count(), 0);
    // A click without the modifier reaches the action itself and leaves the target's count at 1.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(plain.count(), 1);
    EXPECT_EQ(shifted.count(), 1);
}
