/*
 * Sets a value for the same property on a project and on a file, then shows the file's value in a
 * grid 260 pixels wide. Once the window is exposed and painted, the row is asked whether it had to
 * shorten its state badge.
 */
#include "tests/gui/properties/PropertyTestSolution.h"

#include "GuiTestSupport.h"
#include "gui/properties/PropertyListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "project/options/PropertyValueList.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// A property grid narrower than a value and its two state badges: the row
// shows the first badge, shortened, on a real screen.
TEST(PropertyGridOnScreen, NarrowGridShortensTheStateBadge)
{
    PropertyTestSolution s;
    PropertyClass* defines = s.define(QStringLiteral("defines"), PropertyClass::StringList, QStringLiteral("Build"),
                                      QStringLiteral("Defines"));
    ASSERT_NE(s.file(), nullptr);
    const QString debug = QStringLiteral("Debug");
    s.set(s.project(), defines, debug, QStringLiteral("A"));
    // The long define makes the value wide enough to compete with the badges for the row's space.
    s.set(s.file(), defines, debug, QStringLiteral("USE_FULL_ASSERT_AND_A_LONG_DEFINE"));
    ASSERT_TRUE(s.reopen());
    PropertyListView grid;
    grid.resize(260, 120);
    PropertyValueList values;
    values.append(s.value(defines, debug, s.file()));
    grid.showPropertyValues(&values);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();
    PropertyListViewItem* row = grid.row(defines);
    ASSERT_NE(row, nullptr);
    // repaint() paints at once instead of queueing, so the row has been drawn at this size before
    // its badge state is read.
    grid.viewport()->repaint();
    EXPECT_TRUE(row->stateBadgeShortened());
    EXPECT_FALSE(gui::saveScreenshot(&grid).isEmpty());
}
