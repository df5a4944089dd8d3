// List boxes, combo boxes, scroll bars, validators and spin boxes.

#include "gui/RezovoListBox.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

TEST(EntryWidgets, ListBoxFitsItsWidestRowAndItsParent)
{
    QWidget parent;
    parent.resize(120, 200);
    RezovoListBox box(true, &parent, "fit");
    EXPECT_TRUE(box.fitToItems());
    EXPECT_EQ(box.minimumSizeHint(), QSize(1, 1));
    box.insertItem(QStringLiteral("a"));
    parent.show();
    box.show();
    // The parent's width wins over a narrow row.
    EXPECT_EQ(box.minimumWidth(), 120);

    const QString wide(60, QLatin1Char('W'));
    box.insertItem(wide);
    box.hide();
    box.show();
    const int widest = box.item(1)->width(&box);
    EXPECT_GT(widest, 120);
    const int bar = box.verticalScrollBar()->isVisible() ? box.verticalScrollBar()->width() : 0;
    EXPECT_EQ(box.minimumWidth(), 20 + widest + bar);

    // Removing the wide row never narrows it below the parent's width.
    box.removeItem(1);
    box.hide();
    box.show();
    EXPECT_EQ(box.minimumWidth(), 120);

    RezovoListBox plain(&parent, "plain");
    EXPECT_FALSE(plain.fitToItems());
    EXPECT_NE(plain.minimumSizeHint(), QSize(1, 1));
}

TEST(EntryWidgets, ParentlessListBoxClosesOnAPressOutside)
{
    RezovoListBox popup(false, nullptr, "popup", Qt::Tool | Qt::FramelessWindowHint);
    popup.insertItem(QStringLiteral("one"));
    popup.insertItem(QStringLiteral("two"));
    popup.setGeometry(100, 100, 150, 80);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QSignalSpy pressed(&popup, SIGNAL(pressed(Q3ListBoxItem*)));

    // A press whose global position is on the list box goes to its rows.
    const QPoint inside = popup.visualItemRect(popup.item(0)).center();
    QTest::mouseClick(popup.viewport(), Qt::LeftButton, {}, inside);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(pressed.count(), 1);

    // Elsewhere on the screen: hidden, the press dropped.
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(inside), QPointF(500, 500), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(popup.viewport(), &outside);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(pressed.count(), 1);
}
