/*
 * Tests a box layout that turns from row to column by width, a tool tip that answers help events
 * of its widget, and an action that puts a widget into a menu. The layout is driven by direct
 * setGeometry calls; the other two mostly by events sent straight to the widgets, so no window has
 * to be shown. The tool tip and the action both depend on watching another widget's events, so
 * their tests also send events that must be left alone.
 */
#include "qtx/q3/Q3PopupMenu.h"
#include "qtx/widgets/AutoBoxLayout.h"
#include "qtx/widgets/PopupMenu.h"
#include "qtx/widgets/SingleWidgetAction.h"
#include "qtx/widgets/ToolTip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(AutoBoxLayoutTest, RowDownToTheSumOfMinimumWidthsThenColumn)
{
    QWidget parent;
    auto* layout = new QTx::AutoBoxLayout(&parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* a = new QWidget;
    auto* b = new QWidget;
    a->setMinimumWidth(100);
    b->setMinimumWidth(150);
    layout->addWidget(a);
    layout->addWidget(b);
    // No switch width is known before the first setGeometry, which -1 stands for.
    EXPECT_EQ(layout->currentSwitchWidth(), -1);

    // The minimum widths add up to 100 + 150 = 250 with no margins or spacing, so 250 still fits a
    // row and 249 does not.
    layout->setGeometry(QRect(0, 0, 250, 100));
    EXPECT_EQ(layout->direction(), QBoxLayout::LeftToRight);
    EXPECT_EQ(b->geometry().top(), 0);
    EXPECT_GE(b->geometry().left(), 100);

    layout->setGeometry(QRect(0, 0, 249, 100));
    EXPECT_EQ(layout->direction(), QBoxLayout::TopToBottom);
    EXPECT_EQ(b->geometry().left(), 0);
    EXPECT_GT(b->geometry().top(), 0);

    // A width set by hand replaces the sum: 249 is a row again, and the column starts below 200.
    layout->setSwitchWidth(200);
    layout->setGeometry(QRect(0, 0, 249, 100));
    EXPECT_EQ(layout->direction(), QBoxLayout::LeftToRight);
    layout->setGeometry(QRect(0, 0, 199, 100));
    EXPECT_EQ(layout->direction(), QBoxLayout::TopToBottom);
}

// Counts its calls and, inside the first, sends the widget a second help event.
class NestingTip : public QTx::ToolTip {
public:
    using QTx::ToolTip::ToolTip;
    QList<QPoint> positions;
    bool innerConsumed = false;

protected:
    void maybeTip(const QPoint& pos) override
    {
        // Recorded before the size check, so that the nested event is sent from the first call
        // alone and cannot recurse.
        positions << pos;
        showText(QRect(0, 0, 10, 10), QStringLiteral("tip"));
        if (positions.size() == 1) {
            QHelpEvent inner(QEvent::ToolTip, QPoint(7, 8), widget()->mapToGlobal(QPoint(7, 8)));
            innerConsumed = QApplication::sendEvent(widget(), &inner);
        }
    }
};

TEST(ToolTipTest, ASecondHelpEventDuringMaybeTipIsSwallowed)
{
    QLabel label(QStringLiteral("label"));
    auto* tip = new NestingTip(&label);
    EXPECT_EQ(tip->widget(), &label);
    EXPECT_EQ(tip->parent(), &label);

    QHelpEvent help(QEvent::ToolTip, QPoint(3, 4), label.mapToGlobal(QPoint(3, 4)));
    EXPECT_TRUE(QApplication::sendEvent(&label, &help));
    ASSERT_EQ(tip->positions.size(), 1);
    EXPECT_EQ(tip->positions.first(), QPoint(3, 4));
    EXPECT_TRUE(tip->innerConsumed);

    // Once the answer is over, the next help event is answered again.
    QApplication::sendEvent(&label, &help);
    EXPECT_EQ(tip->positions.size(), 2);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Other events must answer false, or the filter would keep them from the label.
    EXPECT_FALSE(tip->eventFilter(&label, &key));
    QEvent other(QEvent::Enter);
    EXPECT_FALSE(tip->eventFilter(&label, &other));
}

TEST(SingleWidgetActionTest, WidgetClosedOncePerCloseEvent)
{
    QWidget owner;
    auto* label = new QLabel(QStringLiteral("inside"), &owner);
    // The action takes over the label's parent. Being on the stack, it must be destroyed before
    // the owner, which would otherwise delete it as a child.
    QTx::SingleWidgetAction action(label);
    EXPECT_EQ(action.parent(), &owner);
    EXPECT_EQ(action.defaultWidget(), label);
    QSignalSpy closed(&action, &QTx::SingleWidgetAction::widgetClosed);
    QCloseEvent first;
    QApplication::sendEvent(label, &first);
    EXPECT_EQ(closed.count(), 1);
    QCloseEvent second;
    QApplication::sendEvent(label, &second);
    EXPECT_EQ(closed.count(), 2);
    QEvent notClose(QEvent::Hide);
    QApplication::sendEvent(label, &notClose);
    EXPECT_EQ(closed.count(), 2);

    auto* replacement = new QLabel(QStringLiteral("new"));
    // The watch moves to the new widget, whose close event is reported like the old one's.
    action.setWidget(replacement);
    QCloseEvent third;
    QApplication::sendEvent(replacement, &third);
    EXPECT_EQ(closed.count(), 3);
}

TEST(SingleWidgetActionTest, AddWidgetItemGivesTheMenuTheActionAndTheId)
{
    // The name is a Latin-1 byte string; read as UTF-8, the lone byte would be invalid.
    QTx::PopupMenu menu(nullptr, "menu\xe9");
    EXPECT_EQ(menu.objectName(), QString::fromLatin1("menu\xe9"));
    auto* label = new QLabel(QStringLiteral("item"));
    EXPECT_EQ(addWidgetItem(&menu, label, 17), 17);
    QAction* action = menu.findItem(17);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->parent(), &menu);
    EXPECT_NE(qobject_cast<QTx::SingleWidgetAction*>(action), nullptr);
    EXPECT_LT(addWidgetItem(&menu, new QLabel(QStringLiteral("auto"))), -1);

    QWidget plain;
    EXPECT_EQ(addWidgetItem(&plain, new QLabel(QStringLiteral("x")), 3), 3);
    EXPECT_EQ(plain.actions().size(), 1);
    // With no widget to add to, the id asked for is not given and -1 reports the failure.
    EXPECT_EQ(addWidgetItem(nullptr, nullptr, 3), -1);
}

} // namespace
