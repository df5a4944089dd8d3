/*
 * Sends real double clicks to a shown list view and checks whether the clicked item toggles. Each
 * parameterised case builds one item with a child, sets its start state with setOpen, clicks the
 * centre of its row and compares the state afterwards. Plain Q3 items and items with the flag
 * cleared must keep their state, while a direct setOpen call must work whatever the kind.
 */
#include "qtx/widgets/ListView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

enum class Kind { Plain, Opening, NotOpening };

struct DoubleClickCase {
    Kind kind;
    bool openBefore;
    bool openAfter;
};

class ListViewDoubleClick : public ::testing::TestWithParam<DoubleClickCase> {};

// Plain items are bare Q3ListViewItem objects without the flag; the other two kinds differ in
// opensOnDoubleClick alone.
Q3ListViewItem* makeItem(QTx::ListView* view, Kind kind)
{
    if (kind == Kind::Plain)
        return new Q3ListViewItem(view, QStringLiteral("item"));
    auto* item = new QTx::ListViewItem(view, QStringLiteral("item"));
    item->opensOnDoubleClick = kind == Kind::Opening;
    return item;
}

TEST_P(ListViewDoubleClick, OpensOnlyItemsThatAllowIt)
{
    const DoubleClickCase c = GetParam();
    QTx::ListView view(nullptr, "list");
    view.addColumn(QStringLiteral("Name"));
    view.resize(300, 200);
    Q3ListViewItem* item = makeItem(&view, c.kind);
    new Q3ListViewItem(item, QStringLiteral("child"));
    view.setOpen(item, c.openBefore);
    view.show();
    // The click position comes from the item's rectangle in the viewport, so the window has to be
    // exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(item->isOpen(), c.openBefore);

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualItemRect(item).center());
    EXPECT_EQ(item->isOpen(), c.openAfter);

    // Outside a double click every item opens and closes.
    view.setOpen(item, !c.openAfter);
    EXPECT_EQ(item->isOpen(), !c.openAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ListViewDoubleClick,
    ::testing::Values(DoubleClickCase{Kind::Plain, false, false}, DoubleClickCase{Kind::Plain, true, true},
                      DoubleClickCase{Kind::NotOpening, false, false}, DoubleClickCase{Kind::NotOpening, true, true},
                      DoubleClickCase{Kind::Opening, false, true}, DoubleClickCase{Kind::Opening, true, false}));

TEST(ListViewTest, ItemsOpenOnDoubleClickUnlessCleared)
{
    QTx::ListView view;
    QTx::ListViewItem item(&view);
    EXPECT_TRUE(item.opensOnDoubleClick);
    EXPECT_EQ(view.objectName(), QString());
}

} // namespace
