// The flow layout: rows, height for width, moves, and the same placement as
// Qt's flow-layout example on random item sets.

#include "gui/style/FlowLayout.h"

#include "tests/support/QtExampleFlowLayout.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QSpacerItem>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The fixed policy keeps an item at exactly the given size, so the geometries expected below can
// be worked out from these numbers. The item is allocated with new because a layout takes over
// what is added to it.
QSpacerItem* flowItem(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

TEST(FlowLayout, RowsBreakAtTheRightEdge)
{
    FlowLayout layout(6);
    for (int height : {20, 24, 10})
        layout.addItem(flowItem(40, height));
    // Two items and the spacing use 40 + 6 + 40 = 86 of 100 pixels, and a third would end at 132,
    // so it starts a new row. That row begins below the tallest item of the first, at 24 + 6 = 30.
    // Passing false places the items as well as returning the height.
    EXPECT_EQ(layout.doLayout(QRect(0, 0, 100, 0), false), 24 + 6 + 10);
    EXPECT_EQ(layout.itemAt(0)->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(layout.itemAt(1)->geometry(), QRect(46, 0, 40, 24));
    EXPECT_EQ(layout.itemAt(2)->geometry(), QRect(0, 30, 40, 10));

    // Narrower than one item: a row each, sticking out to the right.
    layout.doLayout(QRect(5, 7, 30, 0), false);
    // Each item has its own row, and the rows start at 7, 7 + 20 + 6 = 33 and 33 + 24 + 6 = 63.
    EXPECT_EQ(layout.itemAt(0)->geometry().topLeft(), QPoint(5, 7));
    EXPECT_EQ(layout.itemAt(1)->geometry().topLeft(), QPoint(5, 33));
    EXPECT_EQ(layout.itemAt(2)->geometry().topLeft(), QPoint(5, 63));
    // The width comes from the widest item and the height from the tallest, whichever items those
    // are.
    EXPECT_EQ(layout.minimumSize(), QSize(40, 24));
    EXPECT_EQ(layout.sizeHint(), QSize(40, 24));
}

TEST(FlowLayout, EmptyLayoutAndHeightForWidthMemory)
{
    FlowLayout layout(4);
    EXPECT_EQ(layout.minimumSize(), QSize(0, 0));
    EXPECT_EQ(layout.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(layout.hasHeightForWidth());
    EXPECT_EQ(layout.heightForWidth(0), 0);
    EXPECT_EQ(layout.heightForWidth(300), 0);
    layout.addItem(flowItem(10, 15));
    // the same width answers from memory, a new one lays out afresh
    EXPECT_EQ(layout.heightForWidth(300), 0);
    EXPECT_EQ(layout.heightForWidth(200), 15);
    // An index outside the range gives null and removes nothing, so the count below is still 1.
    EXPECT_EQ(layout.takeAt(-1), nullptr);
    EXPECT_EQ(layout.takeAt(1), nullptr);
    EXPECT_EQ(layout.itemAt(1), nullptr);
    EXPECT_EQ(layout.count(), 1);
    // takeAt() hands the item over to the caller, who has to delete it.
    delete layout.takeAt(0);
    EXPECT_EQ(layout.count(), 0);
}

TEST(FlowLayout, MoveItemTakesTheTargetsPlace)
{
    FlowLayout layout(0);
    QLayoutItem* items[4];
    for (int i = 0; i < 4; ++i) {
        // The widths 10 to 13 serve as labels: order() subtracts 10 and reads back each item's
        // original number.
        items[i] = flowItem(10 + i, 10);
        layout.addItem(items[i]);
    }
    auto order = [&layout] {
        QString text;
        for (int i = 0; i < layout.count(); ++i)
            text += QString::number(layout.itemAt(i)->sizeHint().width() - 10);
        return text;
    };
    // The moved item ends up at the index its target had, whether it moves forward, as here from 0
    // to 1, or backward, as in the two moves below.
    layout.moveItem(items[0], items[1]);
    EXPECT_EQ(order(), QStringLiteral("1023"));
    layout.moveItem(items[0], items[1]);
    EXPECT_EQ(order(), QStringLiteral("0123"));
    layout.moveItem(items[3], items[0]);
    EXPECT_EQ(order(), QStringLiteral("3012"));

    // A target or an item outside the layout changes nothing.
    QSpacerItem outside(1, 1);
    layout.moveItem(items[1], &outside);
    // outside lives on the stack, so a layout that took it in would later delete an item that was
    // not allocated with new.
    layout.moveItem(&outside, items[1]);
    layout.moveItem(nullptr, items[1]);
    layout.moveItem(items[1], nullptr);
    EXPECT_EQ(order(), QStringLiteral("3012"));
    EXPECT_EQ(layout.count(), 4);
}

TEST(FlowLayout, WidgetsInAResizedWindow)
{
    QWidget window;
    auto* layout = new FlowLayout(&window, 0, 5);
    QPushButton* buttons[3];
    for (auto*& button : buttons) {
        button = new QPushButton(&window);
        button->setFixedSize(50, 20);
        layout->addWidget(button);
    }
    EXPECT_EQ(layout->itemForWidget(buttons[2]), layout->itemAt(2));
    EXPECT_EQ(layout->itemForWidget(&window), nullptr);
    layout->moveWidget(buttons[2], buttons[0]);
    layout->moveWidget(&window, buttons[0]);
    window.resize(110, 100);
    window.show();
    // Applies the layout at once, without waiting for a posted layout request.
    layout->activate();
    // The move made the order 2, 0, 1. Two buttons take 50 + 5 + 50 = 105 of 110 pixels, so the
    // third wraps to y = 20 + 5 = 25 and the height is 45. At 200 all three fit in one row.
    EXPECT_EQ(buttons[2]->pos(), QPoint(0, 0));
    EXPECT_EQ(buttons[0]->pos(), QPoint(55, 0));
    EXPECT_EQ(buttons[1]->pos(), QPoint(0, 25));
    EXPECT_EQ(layout->heightForWidth(110), 45);
    EXPECT_EQ(layout->heightForWidth(200), 20);
}

// Qt's example places items the same way when it has no margins and one
// spacing for rows and columns.
TEST(FlowLayout, SamePlacementAsQtsExample)
{
    // The fixed seed makes a failing set come up again on the next run.
    QRandomGenerator random(20240611);
    for (int set = 0; set < 1000; ++set) {
        const int spacing = random.bounded(0, 12);
        FlowLayout own(spacing);
        QtExampleFlowLayout example(0, spacing, spacing);
        // The upper bounds are exclusive and zero is allowed, so empty layouts and items or
        // rectangles without width are covered too.
        const int count = random.bounded(0, 40);
        for (int i = 0; i < count; ++i) {
            const int width = random.bounded(0, 120);
            const int height = random.bounded(0, 40);
            // Each layout owns its items, so both get their own item of the same size.
            own.addItem(flowItem(width, height));
            example.addItem(flowItem(width, height));
        }
        const QRect rect(random.bounded(-20, 20), random.bounded(-20, 20), random.bounded(0, 400),
                         random.bounded(0, 50));
        own.setGeometry(rect);
        example.setGeometry(rect);
        // This width has not been asked for in this set, so the height must be worked out and
        // cannot come from the remembered one.
        ASSERT_EQ(own.heightForWidth(rect.width() + 1), example.heightForWidth(rect.width() + 1)) << set;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(own.itemAt(i)->geometry(), example.itemAt(i)->geometry()) << set << " item " << i;
    }
}
