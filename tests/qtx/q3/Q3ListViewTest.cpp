/*
 * Tests the list view and its items from the outside: order and lazy creation of rows, painting,
 * mouse and key signals, check boxes and renaming in place. A fixture supplies an unshown view
 * with two columns, and tests that need painting or input show it first. Small item subclasses
 * override single hooks and record what the view passes to them. Sorting by column 0 is on from
 * the start, so tests that rely on insertion order switch it off with setSorting(-1); a new row
 * then goes to the front.
 */
#include "qtx/q3/Q3ListView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Walks the rows by firstChild() and nextSibling(), so the result is the order that the items
// themselves report.
QStringList topLevelTexts(Q3ListView& view)
{
    QStringList texts;
    for (Q3ListViewItem* item = view.firstChild(); item; item = item->nextSibling())
        texts << item->text(0);
    return texts;
}

// Orders by the number in column 0.
class NumberItem : public Q3ListViewItem {
public:
    NumberItem(Q3ListView* owner, const QString& text) : Q3ListViewItem(owner, text) {}
    int compare(Q3ListViewItem* other, int column, bool) const override
    {
        // Only the sign of the difference matters. The direction argument is ignored because the
        // view reverses the order itself for a descending sort.
        return text(column).toInt() - other->text(column).toInt();
    }
};

// A row of a fixed height whose cells are filled with one colour per column,
// with a marker pixel at the painter's origin.
class ProbeItem : public Q3ListViewItem {
public:
    ProbeItem(Q3ListView* owner, int height) : Q3ListViewItem(owner, QStringLiteral("probe")), rowHeight(height) {}
    void setup() override { setHeight(rowHeight); }
    void paintCell(QPainter* p, const QPalette&, int column, int width, int) override
    {
        // Keeps the width last passed for each column, so a test can compare it with the column's
        // width.
        widths[column] = width;
        ++paints;
        // The fill reaches 50 pixels beyond the cell on all sides on purpose: without clipping it
        // would cover the neighbouring cells. The red marker has to be drawn after it to stay
        // visible.
        p->fillRect(-50, -50, width + 100, height() + 100, column == 0 ? Qt::blue : Qt::green);
        p->fillRect(0, 0, 1, 1, Qt::red);
    }

    int rowHeight;
    QMap<int, int> widths;
    int paints = 0;
};

// Makes two rows below itself when asked, counting the calls.
class LaterItem : public Q3ListViewItem {
public:
    // The deferred mark makes the row expandable before it has children.
    LaterItem(Q3ListView* owner, const QString& text) : Q3ListViewItem(owner, text) { setChildrenDeferred(true); }
    void makeDeferredChildren() override
    {
        ++made;
        // The rows are made in the order b, a, so that a walk giving a, b also proves that they
        // were sorted.
        new Q3ListViewItem(this, QStringLiteral("b"));
        new Q3ListViewItem(this, QStringLiteral("a"));
    }
    int made = 0;
};

struct ListViewFixture : ::testing::Test {
    ListViewFixture()
    {
        view.addColumn(QStringLiteral("Name"));
        view.addColumn(QStringLiteral("Value"));
        view.resize(400, 300);
    }

    void showView()
    {
        view.show();
        // Painting and the positions of rows are only dependable once the window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    Q3ListView view;
};

TEST_F(ListViewFixture, SortsByColumnZeroAscendingUntilSortingIsSwitchedOff)
{
    new Q3ListViewItem(&view, QStringLiteral("b"));
    new Q3ListViewItem(&view, QStringLiteral("c"));
    new Q3ListViewItem(&view, QStringLiteral("a"));
    EXPECT_EQ(view.sortColumn(), 0);
    EXPECT_EQ(topLevelTexts(view), (QStringList{"a", "b", "c"}));

    // Changing the direction sorts the rows already there, without a new insertion.
    view.setSorting(0, false);
    EXPECT_EQ(topLevelTexts(view), (QStringList{"c", "b", "a"}));

    view.setSorting(-1);
    new Q3ListViewItem(&view, QStringLiteral("m"));
    // Gives a postponed sort its chance to run. The new row must still be first and the others
    // must keep their descending order.
    QCoreApplication::processEvents();
    EXPECT_EQ(topLevelTexts(view), (QStringList{"m", "c", "b", "a"}));
}

TEST_F(ListViewFixture, SelectingARowInSingleSelectionUnselectsTheOther)
{
    auto* a = new Q3ListViewItem(&view, QStringLiteral("a"));
    auto* b = new Q3ListViewItem(&view, QStringLiteral("b"));
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelected(a, true);
    view.setSelected(b, true);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());

    // Changing the mode keeps the present selection, so b is still selected when a joins it.
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.setSelected(a, true);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
}

// Deferred rows are made once, by whichever comes first: a walk from
// firstChild(), opening the row, or the view opening it.
TEST_F(ListViewFixture, DeferredRowsAreMadeOnceWhenFirstNeeded)
{
    auto* walked = new LaterItem(&view, QStringLiteral("walked"));
    auto* opened = new LaterItem(&view, QStringLiteral("opened"));
    auto* expanded = new LaterItem(&view, QStringLiteral("expanded"));
    for (LaterItem* item : {walked, opened, expanded}) {
        EXPECT_TRUE(item->isExpandable());
        // firstMadeChild() only looks at what exists. Calling firstChild() here instead would make
        // the rows and spoil the count.
        EXPECT_FALSE(item->firstMadeChild());
        EXPECT_EQ(item->made, 0);
    }
    ASSERT_TRUE(walked->firstChild());
    QStringList children;
    // This is the second call of firstChild() on the row, and it must find the existing children
    // instead of making them again.
    for (Q3ListViewItem* child = walked->firstChild(); child; child = child->nextSibling())
        children << child->text(0);
    EXPECT_EQ(children, (QStringList{"a", "b"}));
    opened->setOpen(true);
    EXPECT_TRUE(opened->isOpen());
    // This opens the row through the view, without going through the item's setOpen().
    view.expandItem(expanded);
    for (LaterItem* item : {walked, opened, expanded}) {
        EXPECT_EQ(item->made, 1) << item->text(0).toStdString();
        EXPECT_FALSE(item->childrenDeferred());
        // Once the rows are made, isExpandable() is false although the item has two children, so
        // it does not tell whether a row has any.
        EXPECT_FALSE(item->isExpandable());
        EXPECT_EQ(item->childCount(), 2);
    }
    // Closing keeps the children, so opening again has nothing to make.
    opened->setOpen(false);
    opened->setOpen(true);
    EXPECT_EQ(opened->made, 1);
}

TEST_F(ListViewFixture, ItemWithoutAfterBecomesTheFirstChild)
{
    view.setSorting(-1);
    auto* x = new Q3ListViewItem(&view, QStringLiteral("x"));
    new Q3ListViewItem(&view, QStringLiteral("y"));
    // Before this line the order is y, x, since y went in front. Naming x as the predecessor puts
    // the new row behind it instead of at the front.
    new Q3ListViewItem(&view, x, QStringLiteral("after x"));
    EXPECT_EQ(topLevelTexts(view), (QStringList{"y", "x", "after x"}));

    // The children grow as c1, then c2 c1, then c2 c1 "after c1". The last one names a top-level
    // row as its predecessor and so lands in front.
    auto* c1 = new Q3ListViewItem(x, QStringLiteral("c1"));
    new Q3ListViewItem(x, QStringLiteral("c2"));
    new Q3ListViewItem(x, c1, QStringLiteral("after c1"));
    // An "after" that is no sibling puts the item first.
    new Q3ListViewItem(x, view.firstChild(), QStringLiteral("not a sibling"));
    QStringList children;
    for (Q3ListViewItem* item = x->firstChild(); item; item = item->nextSibling())
        children << item->text(0);
    EXPECT_EQ(children, (QStringList{"not a sibling", "c2", "c1", "after c1"}));
    EXPECT_EQ(c1->parent(), x);
    EXPECT_EQ(c1->depth(), 1);
}

TEST_F(ListViewFixture, OverriddenCompareOrders)
{
    // Compared as text, "10" and "100" would both come before "9", so the expected order can only
    // come from the override.
    for (const char* n : {"10", "9", "100", "-1"})
        new NumberItem(&view, QString::fromLatin1(n));
    EXPECT_EQ(topLevelTexts(view), (QStringList{"-1", "9", "10", "100"}));
    view.setSorting(0, false);
    EXPECT_EQ(topLevelTexts(view), (QStringList{"100", "10", "9", "-1"}));
}

TEST_F(ListViewFixture, CellsArePaintedFromTheirTopLeftAndRowsTakeTheItemsHeight)
{
    view.setSorting(-1);
    view.setColumnWidth(0, 120);
    view.setColumnWidth(1, 90);
    // The lower row is made first, because the next one is inserted above it.
    auto* second = new ProbeItem(&view, 24);
    auto* first = new ProbeItem(&view, 40);
    showView();
    const QImage image = view.viewport()->grab().toImage();

    const QRect firstRect = view.visualItemRect(first);
    EXPECT_EQ(firstRect.height(), 40);
    EXPECT_EQ(view.visualItemRect(second).height(), 24);
    // QRect::bottom() is the last pixel inside the rectangle, so adding 1 means the rows touch
    // without a gap.
    EXPECT_EQ(view.visualItemRect(second).top(), firstRect.bottom() + 1);

    const QRect cell0 = view.visualRect(view.model()->index(0, 0));
    const QRect cell1 = view.visualRect(view.model()->index(0, 1));
    EXPECT_EQ(image.pixelColor(cell0.topLeft()), QColor(Qt::red));
    // One pixel away from the marker the fill shows, which proves that the red pixel is exactly at
    // the cell's corner.
    EXPECT_EQ(image.pixelColor(cell0.topLeft() + QPoint(1, 1)), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(cell1.topLeft()), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(cell1.topLeft() + QPoint(0, 1)), QColor(Qt::green));
    // Clipped to the cell: the fill beyond it does not reach the next row.
    EXPECT_EQ(image.pixelColor(view.visualRect(view.model()->index(1, 1)).topLeft()), QColor(Qt::red));
    EXPECT_EQ(first->widths.value(1), 90);
}

TEST_F(ListViewFixture, ARepaintedRowIsPaintedAgainAndOneDeletedMeanwhileIsSkipped)
{
    view.setSorting(-1);
    auto* dropped = new ProbeItem(&view, 20);
    auto* kept = new ProbeItem(&view, 20);
    showView();
    // Lets the paints caused by showing the view finish, so that they are not taken for the result
    // of repaint().
    QCoreApplication::processEvents();
    const auto repaintedAgain = [&] { return QTest::qWaitFor([&] { return kept->paints > 0; }, 2000); };
    kept->paints = 0;
    kept->repaint();
    // The request for this row is still waiting when the row is deleted. The view has to skip it
    // and still paint the other one.
    dropped->repaint();
    delete dropped;
    EXPECT_TRUE(repaintedAgain());

    // With the layout done, the row alone is painted again.
    QCoreApplication::processEvents();
    kept->paints = 0;
    kept->repaint();
    EXPECT_TRUE(repaintedAgain());

    // More rows than the queue keeps: the whole view repaints.
    for (int i = 0; i < 2000; ++i)
        new ProbeItem(&view, 20);
    QCoreApplication::processEvents();
    auto* top = static_cast<ProbeItem*>(view.firstChild());
    top->paints = 0;
    // The first row is asked for last, after 2000 others, so its request comes when the queue is
    // already full. It must be painted all the same.
    for (Q3ListViewItem* item = top->nextSibling(); item; item = item->nextSibling())
        item->repaint();
    top->repaint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return top->paints > 0; }, 2000));
}

// Each column keeps its own image, and the tallest of them, in any column,
// sets the row's height.
TEST_F(ListViewFixture, PixmapsOfEveryColumnAndTheTallestSetsTheHeight)
{
    view.addColumn(QStringLiteral("Third"));
    auto* item = new Q3ListViewItem(&view, QStringLiteral("row"));
    // The height without images depends on the font, so it is measured here and the tall image is
    // made 30 pixels higher.
    const int plain = item->height();
    QPixmap small(8, 8);
    small.fill(Qt::red);
    QPixmap tall(8, plain + 30);
    tall.fill(Qt::blue);
    EXPECT_FALSE(item->pixmap(0));
    item->setPixmap(2, tall);
    EXPECT_FALSE(item->pixmap(0));
    EXPECT_FALSE(item->pixmap(1));
    ASSERT_TRUE(item->pixmap(2));
    // Equal cache keys mean that both pixmaps share the same image, not merely one of the same
    // size.
    EXPECT_EQ(item->pixmap(2)->cacheKey(), tall.cacheKey());
    // There are columns 0 to 2 only. Asking beyond them gives null, like a column without an
    // image.
    EXPECT_FALSE(item->pixmap(3));
    EXPECT_GE(item->height(), plain + 30);
    item->setPixmap(0, small);
    ASSERT_TRUE(item->pixmap(0));
    EXPECT_EQ(item->pixmap(0)->cacheKey(), small.cacheKey());
    EXPECT_GE(item->height(), plain + 30);
    // A null pixmap removes the image. The row returns to its plain height because the 8-pixel
    // image left in column 0 does not raise it.
    item->setPixmap(2, QPixmap());
    EXPECT_FALSE(item->pixmap(2));
    EXPECT_EQ(item->height(), plain);
    item->setPixmap(0, tall);
    EXPECT_GE(item->height(), plain + 30);
}

TEST_F(ListViewFixture, DoubleClickEmitsTheQt3SignalsAndToggles)
{
    view.setSorting(-1);
    auto* parent = new Q3ListViewItem(&view, QStringLiteral("parent"));
    new Q3ListViewItem(parent, QStringLiteral("child"));
    showView();
    QSignalSpy plain(&view, qOverload<Q3ListViewItem*>(&Q3ListView::doubleClicked));
    QSignalSpy placed(&view, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::doubleClicked));
    QSignalSpy expanded(&view, &Q3ListView::expanded);
    // The same point serves both double clicks: opening the row adds its child below and does not
    // move it.
    const QPoint at = view.visualItemRect(parent).center();

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(parent->isOpen());
    ASSERT_EQ(plain.count(), 1);
    EXPECT_EQ(plain.at(0).at(0).value<Q3ListViewItem*>(), parent);
    ASSERT_EQ(placed.count(), 1);
    // The signal carries the position in contents coordinates, so the viewport position is
    // converted before comparing.
    EXPECT_EQ(placed.at(0).at(1).toPoint(), view.viewportToContents(at));
    EXPECT_EQ(expanded.count(), 1);

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(parent->isOpen());
}

TEST_F(ListViewFixture, KeysAndClicksGiveTheirSignals)
{
    view.setSorting(-1);
    auto* item = new Q3ListViewItem(&view, QStringLiteral("one"));
    showView();
    QSignalSpy returns(&view, &Q3ListView::returnPressed);
    QSignalSpy clicks(&view, qOverload<Q3ListViewItem*>(&Q3ListView::clicked));
    QSignalSpy buttons(&view, &Q3ListView::mouseButtonClicked);
    // The signal is overloaded, so the wanted form is picked by its argument type.
    QSignalSpy current(&view, qOverload<Q3ListViewItem*>(&Q3ListView::currentChanged));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualItemRect(item).center());
    EXPECT_EQ(view.currentItem(), item);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<Q3ListViewItem*>(), item);
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toInt(), int(Qt::LeftButton));
    EXPECT_GE(current.count(), 1);

    // The key reports the current item, which the click above has set.
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(returns.count(), 1);
    EXPECT_EQ(returns.at(0).at(0).value<Q3ListViewItem*>(), item);

    // A click on empty space is a click on no item.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 250));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).value<Q3ListViewItem*>(), nullptr);
}

// Records the positions its contents handler receives.
class ContentsView : public Q3ListView {
public:
    QList<QPoint> presses;

protected:
    void contentsMousePressEvent(QMouseEvent* e) override
    {
        // The position is noted before the base class handles the press; without that call the row
        // would not become current and pressed would not be emitted.
        presses << e->pos();
        Q3ListView::contentsMousePressEvent(e);
    }
};

TEST(Q3ListViewContentsTest, MouseHandlersWorkInContentsCoordinates)
{
    ContentsView view;
    view.addColumn(QStringLiteral("Name"));
    view.setSorting(-1);
    view.resize(200, 150);
    // A hundred rows are far more than 150 pixels can show, so the view has something to scroll.
    for (int i = 0; i < 100; ++i)
        new Q3ListViewItem(&view, QString::number(i));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.scrollToBottom();
    QCoreApplication::processEvents();
    // At offset 0 contents and viewport coordinates are the same, and the checks below would prove
    // nothing.
    ASSERT_GT(view.contentsY(), 0);
    QSignalSpy pressed(&view, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::pressed));

    Q3ListViewItem* last = view.lastItem();
    const QPoint at = view.visualItemRect(last).center();
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(view.presses.size(), 1);
    EXPECT_EQ(view.presses.first(), at + QPoint(view.contentsX(), view.contentsY()));
    EXPECT_EQ(view.contentsToViewport(view.presses.first()), at);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).value<Q3ListViewItem*>(), last);
    // itemAt() takes the viewport position, unlike the handler, which receives the contents
    // position.
    EXPECT_EQ(view.itemAt(at), last);
    EXPECT_EQ(view.currentItem(), last);
}

TEST_F(ListViewFixture, CheckListItemTogglesOnItsIndicatorOnly)
{
    view.setSorting(-1);
    auto* box = new Q3CheckListItem(&view, QStringLiteral("a rather long label"), Q3CheckListItem::CheckBox);
    showView();
    EXPECT_EQ(box->rtti(), 1);
    const QRect r = view.visualRect(view.model()->index(0, 0));
    // Six pixels from the left edge of the cell falls on the check box; 80 pixels, used next,
    // falls on the label.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 6, r.center().y()));
    EXPECT_TRUE(box->isOn());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 80, r.center().y()));
    EXPECT_TRUE(box->isOn());
    const QRect second = view.visualRect(view.model()->index(0, 1));
    // The same offset in the second column must not toggle, so the test for the indicator also has
    // to look at the column.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(second.left() + 6, r.center().y()));
    EXPECT_TRUE(box->isOn());
    // Space acts on the current item wherever the mouse is, and so switches the box off.
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_FALSE(box->isOn());
}

TEST_F(ListViewFixture, RenameInPlaceReportsTheNewText)
{
    view.setSorting(-1);
    auto* item = new Q3ListViewItem(&view, QStringLiteral("old"), QStringLiteral("v"));
    item->setRenameEnabled(0, true);
    showView();
    QSignalSpy renamed(&view, qOverload<Q3ListViewItem*, int, const QString&>(&Q3ListView::itemRenamed));

    // Renaming is enabled for each column separately. Column 1 was not enabled, so this request
    // does nothing.
    item->startRename(1);
    EXPECT_FALSE(view.isRenaming());
    item->startRename(0);
    ASSERT_TRUE(view.isRenaming());
    // The editor is a child of the viewport, which is how the test gets hold of it.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("new"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(view.isRenaming());
    EXPECT_EQ(item->text(0), QStringLiteral("new"));
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(2).toString(), QStringLiteral("new"));

    // The editor found earlier is used again, so this relies on the view keeping one line edit for
    // successive renames.
    item->startRename(0);
    editor->setText(QStringLiteral("dropped"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(item->text(0), QStringLiteral("new"));
    // A cancelled rename gives no signal; the count is still that of the accepted one.
    EXPECT_EQ(renamed.count(), 1);
}

TEST_F(ListViewFixture, LosingTheFocusEndsARenameByTheDefaultAction)
{
    view.setSorting(-1);
    auto* item = new Q3ListViewItem(&view, QStringLiteral("old"));
    item->setRenameEnabled(0, true);
    showView();
    const auto loseFocus = [&](const QString& typed, Qt::FocusReason reason) {
        item->startRename(0);
        auto* editor = view.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(typed);
        // The event is sent straight to the editor, so the test controls the reason and does not
        // depend on how the window system moves the focus.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(editor, &out);
    };
    EXPECT_EQ(view.defaultRenameAction(), Q3ListView::Accept);
    loseFocus(QStringLiteral("kept"), Qt::OtherFocusReason);
    EXPECT_FALSE(view.isRenaming());
    EXPECT_EQ(item->text(0), QStringLiteral("kept"));

    view.setDefaultRenameAction(Q3ListView::Reject);
    loseFocus(QStringLiteral("dropped"), Qt::MouseFocusReason);
    EXPECT_FALSE(view.isRenaming());
    EXPECT_EQ(item->text(0), QStringLiteral("kept"));

    // A popup or another active window leaves the edit open.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        // The second round starts a rename while the one from the first round is still open.
        loseFocus(QStringLiteral("open"), reason);
        EXPECT_TRUE(view.isRenaming());
    }
}

TEST_F(ListViewFixture, DeletingAnItemWhileRenamingItsChildEndsTheRename)
{
    view.setSorting(-1);
    auto* parent = new Q3ListViewItem(&view, QStringLiteral("parent"));
    auto* child = new Q3ListViewItem(parent, QStringLiteral("child"));
    // The child has to be visible for its cell to be edited.
    parent->setOpen(true);
    child->setRenameEnabled(0, true);
    showView();
    child->startRename(0);
    ASSERT_TRUE(view.isRenaming());
    // Deleting the parent deletes the child being renamed as well. The view must close the edit
    // then, or it would hold on to an item that no longer exists.
    delete parent;
    EXPECT_FALSE(view.isRenaming());
    EXPECT_EQ(view.childCount(), 0);
}

} // namespace
