// The framework list view and its rows: Qt 3 defaults, sort ranks, heading
// styles, sorting suspensions, the empty-list badge, the header setting, the
// hovered row, row heights, the row kinds and the list printer.

#include "gui/commands/RezovoToolButton.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/core/PrintContext.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/lists/ListViewItems.h"
#include "gui/lists/ListViewPrinter.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/widgets/RezovoListBox.h"
#include "images/Pixmaps.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegExp>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the column 0 text of the top-level rows by following the sibling chain, so the result
// is the order the list currently holds them in. Child rows are not entered: a row that wrongly
// landed under another one would be missing from the result.
QStringList listTopLevelTexts(Q3ListView* lv)
{
    QStringList texts;
    for (Q3ListViewItem* item = lv->firstChild(); item; item = item->nextSibling())
        texts << item->text(0);
    return texts;
}

// Builds a list without a parent, so the returned pointer owns it, and with it the rows the tests
// create with plain new. The size and the 100 pixel columns matter to the tests that click or
// probe at fixed positions.
std::unique_ptr<RezovoListView> newTestListView(int columns = 1)
{
    auto lv = std::make_unique<RezovoListView>(nullptr, "List");
    for (int c = 0; c < columns; ++c)
        lv->addColumn(QStringLiteral("C%1").arg(c), 100);
    lv->resize(300, 200);
    return lv;
}

} // namespace

TEST(ListView, QtThreeDefaultsSortUntilUnsortedAndNewRowsGoFirst)
{
    auto lv = newTestListView();
    // The rows go in as b, c, a, an order that is neither ascending nor descending, so the
    // expected a, b, c can only come from sorting.
    new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("b"));
    new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("c"));
    new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("a"));
    EXPECT_EQ(listTopLevelTexts(lv.get()), (QStringList{"a", "b", "c"}));
    // Column -1 turns sorting off. From here on the insertion position decides, and a null "after"
    // row means the front.
    lv->setSorting(-1);
    new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("z"));
    EXPECT_EQ(listTopLevelTexts(lv.get()).first(), QStringLiteral("z"));
    // After a row that is not a sibling: first.
    auto* outer = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("outer"));
    // This row is a child of `outer`, yet the next line passes it as the predecessor of a
    // top-level row. The new row must still become a top-level one, at the front, and not slip in
    // under `outer`.
    auto* child = new RezovoListViewItem(outer, nullptr, QStringLiteral("child"));
    new RezovoListViewItem(lv.get(), child, QStringLiteral("first"));
    EXPECT_EQ(listTopLevelTexts(lv.get()).first(), QStringLiteral("first"));
}

// The rank groups the rows and stays ascending even when the sort order is descending; the order
// only turns the texts within a rank. With m and z at rank 1 and a and b at rank 2, ascending
// gives m, z, a, b and descending gives z, m, b, a, not b, a, z, m.
TEST(ListView, SortRankComesBeforeTextInBothOrders)
{
    auto lv = newTestListView();
    auto add = [&](const char* text, int rank) {
        auto* item = new RezovoListViewItem(lv.get(), nullptr, QString::fromLatin1(text));
        item->setSortRank(rank);
    };
    add("a", 2);
    add("z", 1);
    add("m", 1);
    add("b", 2);
    lv->setSorting(0, true);
    // The ranks were set after the rows had been inserted, so the test sorts explicitly before it
    // reads the order.
    lv->sort();
    EXPECT_EQ(listTopLevelTexts(lv.get()), (QStringList{"m", "z", "a", "b"}));
    lv->setSorting(0, false);
    lv->sort();
    EXPECT_EQ(listTopLevelTexts(lv.get()), (QStringList{"z", "m", "b", "a"}));
    // Against a plain Qt 3 row only the text counts.
    auto* plain = new Q3ListViewItem(lv.get(), QStringLiteral("c"));
    // The cast holds because the one row with the text "a" was made by add() above. The plain row
    // is called "c" and so cannot be found here.
    auto* a = static_cast<RezovoListViewItem*>(lv->findItem(QStringLiteral("a"), 0));
    // The "a" row has rank 2. If the plain row counted as rank 0, "a" would come after it; the
    // negative result shows that the texts "a" and "c" were compared instead.
    EXPECT_LT(a->compare(plain, 0, true), 0);
}

// Style 4 is a request that depends on the depth: it reads back as 1 for a top-level row, 2 for
// its child and 0 for a grandchild. The resolved styles 1 to 3 make a row unselectable, while 0
// and 5 leave it selectable.
TEST(ListView, HeadingStyleFourResolvesByDepthAndHeadingsAreNotSelectable)
{
    auto lv = newTestListView();
    auto* top = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("top"));
    auto* child = new RezovoListViewItem(top, nullptr, QStringLiteral("child"));
    auto* grandchild = new RezovoListViewItem(child, nullptr, QStringLiteral("grandchild"));
    const struct {
        RezovoListViewItem* item;
        int style;
        int resolved;
        bool selectable;
    } cases[] = {
        {top, 4, 1, false}, {child, 4, 2, false}, {grandchild, 4, 0, true}, {top, 1, 1, false},
        {top, 2, 2, false}, {top, 3, 3, false},   {top, 5, 5, true},        {top, 0, 0, true},
    };
    // The cases run in order on the same three rows, and `top` goes through six styles. Its last
    // two cases, 5 and 0, follow style 3, so they also check that a row becomes selectable again
    // after it was a heading.
    for (const auto& c : cases) {
        c.item->setHeadingStyle(c.style);
        EXPECT_EQ(c.item->headingStyle(), c.resolved) << c.item->text(0).toStdString() << " " << c.style;
        EXPECT_EQ(c.item->isSelectable(), c.selectable) << c.item->text(0).toStdString() << " " << c.style;
    }
}

// While at least one suspension is open the list reports sort column -1, and setSorting() calls
// are remembered instead of applied. Here column 0 descending is replaced by column 1 descending,
// which takes effect at the second resume.
TEST(ListView, SortingSuspensionsNestAndTheOutermostResumeAppliesTheLastRequest)
{
    auto lv = newTestListView(2);
    lv->setSorting(1, true);
    lv->suspendSorting();
    EXPECT_EQ(lv->sortColumn(), -1);
    lv->setSorting(0, false);
    lv->suspendSorting();
    lv->setSorting(1, false);
    EXPECT_EQ(lv->sortColumn(), -1);
    lv->resumeSorting();
    // Two suspensions minus one resume leaves one open, so the list must still be unsorted.
    EXPECT_EQ(lv->sortColumn(), -1);
    EXPECT_TRUE(lv->isSortingSuspended());
    lv->resumeSorting();
    EXPECT_FALSE(lv->isSortingSuspended());
    EXPECT_EQ(lv->sortColumn(), 1);
    // The column alone would not tell the last request from the sorting before the suspension, as
    // both use column 1. The order does: it was ascending before and is descending now.
    EXPECT_EQ(lv->sortOrder(), Qt::DescendingOrder);
    // An unmatched resume changes nothing.
    lv->resumeSorting();
    EXPECT_EQ(lv->sortColumn(), 1);
}

TEST(ListView, EmptyBadgeShowsOnlyWhileNoTopLevelRowIsVisible)
{
    auto lv = newTestListView();
    lv->show();
    // The list has no rows, but no message has been set either, so there is no badge. Both
    // conditions are needed.
    EXPECT_TRUE(lv->emptyBadgeRect().isNull());
    lv->setEmptyText(QStringLiteral("No results"), 0xF21, -1);
    EXPECT_EQ(lv->emptyText(), QStringLiteral("No results"));
    const QRect badge = lv->emptyBadgeRect();
    ASSERT_FALSE(badge.isNull());
    EXPECT_EQ(badge.center().x(), lv->viewport()->rect().center().x());
    // The badge is one text line plus 21 pixels high; a font height of 16, for example, gives 37.
    EXPECT_EQ(badge.height(), lv->fontMetrics().height() + 1 + 20);

    // The badge's fill is drawn at its centre-left, away from the text.
    const QColor base = lv->palette().color(QPalette::Base);
    QImage shot = lv->viewport()->grab().toImage();
    const QPoint probe(badge.left() + 6, badge.center().y());
    EXPECT_NE(shot.pixelColor(probe), base);

    // The same message again paints nothing.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Adds 1 for a paint event and 0 for anything else. Returning false lets every event
            // go on to the viewport, so counting does not change what is drawn.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    // Paints still pending from show() and the first message have to be delivered before the
    // filter goes in, or they would be counted against the repeated message.
    QApplication::processEvents();
    lv->viewport()->installEventFilter(&counter);
    lv->setEmptyText(QStringLiteral("No results"), 0xF21, -1);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    lv->setEmptyText(QStringLiteral("No matches"), 0xF21, -1);
    QApplication::processEvents();
    // At least one, not exactly one: how many paint events an update turns into is up to Qt and
    // the platform.
    EXPECT_GE(counter.paints, 1);
    lv->viewport()->removeEventFilter(&counter);
    lv->setEmptyText(QStringLiteral("No results"), 0xF21, -1);

    auto* row = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("row"));
    EXPECT_TRUE(lv->emptyBadgeRect().isNull());
    shot = lv->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(probe), base);
    // A hidden row does not count as content, so the badge returns although the list still holds
    // an item.
    row->setVisible(false);
    EXPECT_FALSE(lv->emptyBadgeRect().isNull());

    // A progress badge: the done part differs from the rest.
    row->setVisible(true);
    // The row was made visible again first, so it is the deletion that empties the list here and
    // not the hiding.
    delete row;
    lv->setEmptyText(QStringLiteral("Loading symbols"), 33, 0.5);
    const QRect progress = lv->emptyBadgeRect();
    shot = lv->viewport()->grab().toImage();
    // Samples a third of the badge height below its centre, to stay clear of the text line. With
    // progress 0.5, a point 8 pixels in from the left lies in the done half and one 8 pixels in
    // from the right in the other half.
    const int y = progress.center().y() + progress.height() / 3;
    EXPECT_NE(shot.pixelColor(progress.left() + 8, y), shot.pixelColor(progress.right() - 8, y));
}

TEST(ListView, HeaderWidthsAreKeptUnderTheDialogAndReappliedOnResize)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("OptionsDialog"));
    auto* lv = new RezovoListView(&dialog, "Files", {}, RezovoListView::KeepHeaderState);
    lv->addColumn(QStringLiteral("Name"), 100);
    lv->addColumn(QStringLiteral("Size"), 60);
    // The key contains the object name of the dialog and the name of the list, so both must be set
    // before the widths can be kept.
    const QString key = QStringLiteral("Environment/OptionsDialog/Headers/Files");
    EXPECT_EQ(lv->headerSettingKey(), key);
    lv->setColumnWidth(0, 123);
    // Changing one column width writes the widths of all columns at once, as a comma-separated
    // list in column order.
    EXPECT_EQ(toolkitSetting(key), QStringLiteral("123,60"));

    // The setting is changed behind the list's back. The widths 80 and 90 can therefore only reach
    // the columns if the list reads the setting again when it is resized.
    setToolkitSetting(key, QStringLiteral("80,90"));
    lv->resize(400, 200);
    // Qt holds back the resize event of a hidden widget until it is shown, so the dialog is shown
    // and the list gets another, different size before the widths are checked.
    dialog.show();
    lv->resize(420, 220);
    QApplication::processEvents();
    EXPECT_EQ(lv->columnWidth(0), 80);
    EXPECT_EQ(lv->columnWidth(1), 90);

    // Without option bit 0 or a name nothing is kept.
    RezovoListView unnamed(&dialog, nullptr, {}, RezovoListView::KeepHeaderState);
    EXPECT_TRUE(unnamed.headerSettingKey().isEmpty());
    // This list and `unnamed` are local objects with `dialog` as parent. They are declared after
    // it and so destroyed before it, which takes them out of its children in time; `lv` is left
    // for the dialog to delete.
    RezovoListView plain(&dialog, "Plain");
    EXPECT_TRUE(plain.headerSettingKey().isEmpty());
    // Garbage in the setting is ignored.
    setToolkitSetting(key, QStringLiteral("x,-5"));
    lv->resize(400, 200);
    EXPECT_EQ(lv->columnWidth(0), 80);
}

TEST(ListView, HoveredRowIsForgottenOnClearAndWhenDeleted)
{
    auto lv = newTestListView();
    auto* a = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("a"));
    auto* b = new RezovoListViewItem(a, nullptr, QStringLiteral("b"));
    lv->hyperlinkOnItem(b);
    EXPECT_TRUE(b->isHovered());
    EXPECT_FALSE(a->isHovered());
    // Deleting `a` also deletes its child `b`, which is the hovered row. The list has to notice
    // rows that go away with their parent as well, or it would keep a dangling pointer.
    delete a;
    EXPECT_EQ(lv->hoveredItem(), nullptr);

    // The pointer over a row makes it the hovered one; leaving forgets it.
    lv->show();
    auto* c = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("c"));
    QApplication::processEvents();
    auto moveTo = [&](const QPoint& pos) {
        // The event goes straight to the viewport, so the test does not depend on where the real
        // mouse pointer is.
        QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(lv->viewport(), &move);
    };
    moveTo(QPoint(30, lv->itemRect(c).center().y()));
    EXPECT_EQ(lv->hoveredItem(), c);
    // With a single row at the top, a point 5 pixels above the bottom edge is empty space, and
    // moving there must reset the hovered row.
    moveTo(QPoint(5, lv->viewport()->height() - 5));
    EXPECT_EQ(lv->hoveredItem(), nullptr);
    lv->hyperlinkOnItem(c);
    lv->setRememberedItem(c);
    // clear() deletes the rows, so both pointers the list keeps to `c` must be reset with it.
    lv->clear();
    EXPECT_EQ(lv->hoveredItem(), nullptr);
    EXPECT_EQ(lv->rememberedItem(), nullptr);
    EXPECT_EQ(lv->childCount(), 0);
}

// The expected heights are derived from font metrics, not written as numbers, so the test holds
// for any font. Most checks read the height right after a setter, which must therefore update it
// itself.
TEST(ListView, FrameworkRowHeights)
{
    auto lv = newTestListView();
    lv->setColumnWidth(0, 120);
    const QFontMetrics plain(lv->font());
    QFont boldFont = lv->font();
    boldFont.setWeight(75);
    const int fh = plain.height();

    auto* heading2 = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("Heading"));
    heading2->setHeadingStyle(2);
    EXPECT_EQ(heading2->height(), fh + 2);
    heading2->setHeadingStyle(3);
    EXPECT_EQ(heading2->height(), fh + 2);
    heading2->setHeadingStyle(1);
    // The product is cut to an integer, not rounded: a font height of 15 gives 37.
    EXPECT_EQ(heading2->height(), int(fh * 2.5));

    auto* boldRow = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("bold"));
    boldRow->setBold(true);
    boldRow->setup();
    EXPECT_EQ(boldRow->height(), QFontMetrics(boldFont).height());

    auto* alternate = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("fixed"));
    alternate->setAlternateFont(true);
    EXPECT_EQ(alternate->height(), QFontMetrics(RezovoListViewItem::fixedFont(lv.get())).height());

    auto* wrapped =
        new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("one two three four five six seven eight nine ten"));
    const int oneLine = wrapped->height();
    wrapped->setWordWrap(true);
    EXPECT_GE(wrapped->height(), 3 * fh);
    // A wrapped row is a whole number of text lines high, with no extra margin.
    EXPECT_EQ(wrapped->height() % fh, 0);
    // Wider column: fewer lines after a viewport resize.
    const int narrow = wrapped->height();
    lv->setColumnWidth(0, 2000);
    // The size must differ from the 300 by 200 set at creation, because resizing to the same size
    // sends no resize event and the wrapped height would not be worked out again.
    lv->resize(310, 210);
    lv->show();
    QApplication::processEvents();
    EXPECT_LT(wrapped->height(), narrow);
    wrapped->setWordWrap(false);
    EXPECT_EQ(wrapped->height(), oneLine);

    // Text is broken at spaces only, so 200 characters without one stay on a single line even in a
    // 60 pixel column.
    auto* noSpaces = new RezovoListViewItem(lv.get(), nullptr, QString(200, QLatin1Char('x')));
    lv->setColumnWidth(0, 60);
    noSpaces->setWordWrap(true);
    EXPECT_EQ(noSpaces->height(), fh);

    // Not in a framework list: the height stays the Qt 3 one.
    Q3ListView other;
    other.addColumn(QStringLiteral("x"));
    auto* foreign = new RezovoListViewItem(&other, nullptr, QStringLiteral("x"));
    const int before = foreign->height();
    foreign->setHeadingStyle(2);
    EXPECT_EQ(foreign->height(), before);
}

TEST(ListView, FlagSettersAndColumnTables)
{
    auto lv = newTestListView(3);
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_FALSE(item->isBold() || item->isUnderlined() || item->usesAlternateFont());
    item->setBold(true);
    item->setUnderline(true);
    item->setAlternateFont(true);
    EXPECT_TRUE(item->isBold() && item->isUnderlined() && item->usesAlternateFont());

    EXPECT_EQ(item->columnBrush(1), lv->palette().color(QPalette::Text));
    item->setColumnColour(1, Qt::red);
    EXPECT_EQ(item->columnBrush(1), QColor(Qt::red));
    // An invalid colour removes the column's own colour, and the palette's text colour applies
    // again.
    item->setColumnColour(1, QColor());
    EXPECT_EQ(item->columnBrush(1), lv->palette().color(QPalette::Text));

    // Column -1 stands for all columns, which the reads of columns 0 and 2 confirm.
    item->setColumnBrush(-1, 35);
    EXPECT_EQ(item->clearColumnBrush(0), 35);
    EXPECT_EQ(item->clearColumnBrush(2), 35);
    item->setColumnStyle(1, 61);
    // setColumnStyle() and setColumnBrush() write to the same per-column value, so 61 has replaced
    // the 35 in this column. A column outside the table, such as 99, reads as 0.
    EXPECT_EQ(item->clearColumnBrush(1), 61);
    EXPECT_EQ(item->clearColumnBrush(99), 0);

    lv->setGridLines(0x800);
    EXPECT_EQ(lv->gridLines(), 0x800);
    RezovoListView fresh;
    EXPECT_EQ(fresh.gridLines(), 1);
    EXPECT_EQ(fresh.itemMargin(), 0);
    EXPECT_EQ(fresh.focusPolicy(), Qt::ClickFocus);
    EXPECT_FALSE(fresh.header()->sectionsMovable());
    EXPECT_EQ(fresh.frameShape(), QFrame::NoFrame);
    RezovoListView boxed(nullptr, "boxed", {}, RezovoListView::PlainBoxFrame);
    EXPECT_EQ(boxed.frameShape(), QFrame::Box);
    EXPECT_EQ(boxed.lineWidth(), 1);

    // cellFont: columns after the first take the list font unchanged.
    const QFont list = lv->font();
    EXPECT_EQ(RezovoListViewItem::cellFont(lv.get(), 1, true, true, false), list);
    const QFont first = RezovoListViewItem::cellFont(lv.get(), 0, true, true, false);
    EXPECT_EQ(first.weight(), 75);
    EXPECT_TRUE(first.underline());
    // The alternate font is the exception to the rule above: it applies to column 2 as well, while
    // bold and underline stay with column 0.
    EXPECT_EQ(RezovoListViewItem::cellFont(lv.get(), 2, false, false, true).family(),
              RezovoListViewItem::fixedFont(lv.get()).family());
}

TEST(ListView, CheckBoxClickTogglesAndSignals)
{
    auto lv = newTestListView();
    lv->show();
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("check me"));
    item->setCheckable(true);
    int signalled = 0;
    QObject::connect(lv.get(), &RezovoListView::checkboxClicked, [&](Q3ListViewItem* which) {
        EXPECT_EQ(which, item);
        ++signalled;
    });
    QApplication::processEvents();
    const QRect cell = lv->visualItemRect(item);
    // The row's content starts at the left edge of column 0, moved right by one indentation step
    // if the list decorates its top-level rows. The clicks are measured from here: 6 pixels in
    // hits the check box, 80 pixels in hits the text.
    const int left = lv->header()->sectionViewportPosition(0) + (lv->rootIsDecorated() ? lv->indentation() : 0);
    const QRect first(left, cell.top(), lv->columnWidth(0), cell.height());
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 6, cell.center().y()));
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(signalled, 1);
    // A click on the text does not toggle.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 80, cell.center().y()));
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(signalled, 1);
}

TEST(ListView, ExpandAllAndCollapseAllReachEveryRow)
{
    auto lv = newTestListView();
    auto* a = new FolderListViewItem(lv.get(), nullptr, QStringLiteral("a"));
    auto* b = new FolderListViewItem(a, nullptr, QStringLiteral("b"));
    new RezovoListViewItem(b, nullptr, QStringLiteral("c"));
    // Copies of a pixmap share their cache key, so equal keys prove that the row shows this very
    // icon without comparing pixels.
    EXPECT_EQ(a->pixmap(0)->cacheKey(), folderClosedIcon()->cacheKey());
    lv->expandAll();
    EXPECT_TRUE(a->isOpen() && b->isOpen());
    EXPECT_EQ(a->pixmap(0)->cacheKey(), folderOpenIcon()->cacheKey());
    lv->collapseAll();
    EXPECT_FALSE(a->isOpen() || b->isOpen());
    EXPECT_EQ(b->pixmap(0)->cacheKey(), folderClosedIcon()->cacheKey());
}

TEST(ListView, LastTopLevelItemAndTitleRows)
{
    auto lv = newTestListView();
    lv->setSorting(-1);
    EXPECT_EQ(lastTopLevelItem(lv.get()), nullptr);
    EXPECT_EQ(lastTopLevelItem(nullptr), nullptr);
    auto* a = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("a"));
    EXPECT_EQ(lastTopLevelItem(lv.get()), a);
    // This constructor takes no "after" row. The title is appended behind `a`, although a null
    // predecessor would put an ordinary row first.
    auto* title = new TitleItemWithButtons(lv.get(), QStringLiteral("Title"));
    EXPECT_EQ(lastTopLevelItem(lv.get()), title);
    EXPECT_EQ(title->headingStyle(), 1);
    EXPECT_TRUE(title->isOpen());
    // Buttons are made on demand: none exists until button() is first asked for it, and later
    // calls return the same object, still hidden.
    EXPECT_FALSE(title->hasButton(0));
    RezovoToolButton* plus = title->button(TitleItemWithButtons::PlusButton);
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(title->button(0), plus);
    EXPECT_EQ(plus->size(), QSize(22, 22));
    EXPECT_TRUE(plus->isHidden());
    for (int kind = 1; kind < 5; ++kind)
        EXPECT_FALSE(title->button(kind)->icon().isNull()) << kind;
    EXPECT_EQ(title->button(5), nullptr);
    EXPECT_EQ(title->button(-1), nullptr);
    // The pointer clears itself when the button is destroyed. No event loop runs before the check,
    // so deleting the row has to delete its button at once, not through deleteLater().
    QPointer<RezovoToolButton> watched(plus);
    delete title;
    EXPECT_TRUE(watched.isNull());
}

TEST(ListView, CompanyLogoRowsAreOpenAndDrawTheSeparatorWhenNotFirst)
{
    auto lv = newTestListView();
    lv->setSorting(-1);
    auto* row = new CompanyLogoListViewItem(lv.get(), nullptr, QStringLiteral("No Such Vendor Inc"));
    new RezovoListViewItem(row, nullptr, QStringLiteral("board"));
    EXPECT_TRUE(row->isOpen());
    // Closing is ignored; these rows keep their children visible.
    row->setOpen(false);
    EXPECT_TRUE(row->isOpen());
    // An unknown name still yields a pixmap, so callers get something to draw.
    EXPECT_FALSE(CompanyLogoListViewItem::logo(QStringLiteral("No Such Vendor Inc")).isNull());
    // Equal cache keys mean that the second lookup returned the stored pixmap instead of building
    // a new one.
    EXPECT_EQ(CompanyLogoListViewItem::logo(QStringLiteral("generic")).cacheKey(),
              CompanyLogoListViewItem::logo(QStringLiteral("generic")).cacheKey());

    auto paintRow = [&] {
        // setup() must come first, because the image takes its height from the row and the height
        // can depend on whether the row is the first.
        row->setup();
        QImage image(200, row->height(), QImage::Format_ARGB32);
        QPainter painter(&image);
        row->paintCell(&painter, lv->palette(), 1, 200, 0);
        return image;
    };
    EXPECT_NE(paintRow().pixelColor(100, 30), QColor(0xe0, 0xe0, 0xe0));
    row->setFirst(false);
    EXPECT_EQ(paintRow().pixelColor(100, 30), QColor(0xe0, 0xe0, 0xe0));
}

namespace {

// Records which hook the base class calls: setValue() without arguments for a choice from the
// list, setValue() with a string for text in the line edit, and editProperty() for a click on the
// button.
class ListChoiceRow : public AdornedListViewItem {
public:
    using AdornedListViewItem::AdornedListViewItem;
    void setValue() override
    {
        // The choice is read from the open list box, so the row must call this hook before it
        // closes the list.
        if (choiceList())
            chosen = choiceList()->currentText();
    }
    void setValue(const QString& value) override { typed = value; }
    void editProperty() override { ++edits; }
    QString chosen;
    QString typed;
    int edits = 0;
};

} // namespace

TEST(ListView, AdornedRowsPlaceEditorsAndShowChoiceLists)
{
    auto lv = newTestListView(2);
    lv->setColumnWidth(0, 100);
    lv->setColumnWidth(1, 150);
    lv->show();
    auto* row = new ListChoiceRow(lv.get());
    row->setText(0, QStringLiteral("Option"));
    row->setText(1, QStringLiteral("Value"));
    QApplication::processEvents();

    row->addLineEditWithButton();
    ASSERT_NE(row->lineEdit(), nullptr);
    ASSERT_NE(row->editButton(), nullptr);
    EXPECT_EQ(row->lineEdit()->objectName(), QStringLiteral("edit-lineedit:flat"));
    EXPECT_EQ(row->editButton()->objectName(), QStringLiteral("edit-toolbutton:flat"));
    const QRect line = row->lineEdit()->geometry();
    const QRect button = row->editButton()->geometry();
    EXPECT_EQ(line.left(), 100);
    // The value column covers x from 100 to 249. The button is 14 wide and ends at 249, so it
    // starts at 236, and the line edit fills 100 to 235 without a gap.
    const int valueRight = lv->header()->sectionViewportPosition(1) + lv->columnWidth(1) - 1;
    EXPECT_EQ(button.right(), valueRight);
    EXPECT_EQ(button.size(), QSize(14, 14));
    EXPECT_EQ(line.right() + 1, button.left());
    // QLineEdit does not emit textEdited() for setText(), so the row must react to every change of
    // the text and not just to typing.
    row->lineEdit()->setText(QStringLiteral("typed"));
    EXPECT_EQ(row->typed, QStringLiteral("typed"));
    QTest::mouseClick(row->editButton(), Qt::LeftButton);
    EXPECT_EQ(row->edits, 1);

    row->showChoiceList({"one", "two", "three"}, 1);
    RezovoListBox* box = row->choiceList();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentItem(), 1);
    EXPECT_EQ(box->width(), lv->columnWidth(1) + 1);
    EXPECT_EQ(box->x(), 100);
    EXPECT_EQ(box->y(), lv->itemRect(row).bottom() + 1);
    // The current entry is set before the signal is sent by hand, because
    // ListChoiceRow::setValue() reads the list's current text and not the signal's argument. After
    // the signal the row has given up the list, so `box` must not be used any more.
    box->setCurrentItem(2);
    emit box->selected(QStringLiteral("three"));
    EXPECT_EQ(row->chosen, QStringLiteral("three"));
    EXPECT_EQ(row->choiceList(), nullptr);

    // A press on the row's own button closes the list and is taken.
    row->showChoiceList({"one"}, 0);
    ASSERT_NE(row->choiceList(), nullptr);
    // Press and release are sent separately because the press alone must close the list. As it is
    // swallowed, the release does not complete a click, and `edits` stays at the 1 from the
    // earlier click.
    QTest::mousePress(row->editButton(), Qt::LeftButton);
    QTest::mouseRelease(row->editButton(), Qt::LeftButton);
    EXPECT_EQ(row->choiceList(), nullptr);
    EXPECT_TRUE(row->closedByButton());
    EXPECT_EQ(row->edits, 1);
    // A press elsewhere closes it too.
    row->showChoiceList({"one"}, 0);
    QTest::mousePress(lv->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(row->choiceList(), nullptr);
    EXPECT_FALSE(row->closedByButton());

    // Escape closes an open list.
    row->showChoiceList({"one"}, 0);
    ASSERT_NE(row->choiceList(), nullptr);
    QTest::keyClick(row->choiceList(), Qt::Key_Escape);
    EXPECT_EQ(row->choiceList(), nullptr);

    QPointer<QLineEdit> edit(row->lineEdit());
    // A null row removes the editors. lineEdit() is null at once, but the widget itself goes
    // through a deferred deletion, which has to be delivered by hand as no event loop is running
    // here.
    lv->updateAdornments(nullptr);
    EXPECT_EQ(row->lineEdit(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edit.isNull());
}

TEST(ListView, ElideTextShortensWithDots)
{
    const QFontMetrics metrics(QApplication::font());
    EXPECT_EQ(elideText(QStringLiteral("abc"), metrics, 0), QString());
    EXPECT_EQ(elideText(QStringLiteral("abc"), metrics, 1000), QStringLiteral("abc"));
    const QString long_ = QString(400, QLatin1Char('w'));
    const QString cut = elideText(long_, metrics, 100);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
    EXPECT_LE(metrics.horizontalAdvance(cut), 100);
    // A width of 2 pixels has no room for the dots, yet the result keeps at least two characters.
    // Very small widths are thus not a strict limit, except for 0, which gives an empty string.
    EXPECT_GE(elideText(long_, metrics, 2).size(), 2);
}

// ---------------------------------------------------------------------------
// ListViewPrinter

namespace {

// Stands in for the main window and keeps what the printer hands over. The returned document is a
// member, so the test can compare its address and the caller must not delete it.
class ListExportMainWindow : public MainWindowInterface {
public:
    QWidget* newTextDocument(const QString& name, const QStringList& lines) override
    {
        documentName = name;
        documentLines = lines;
        return &document;
    }
    QString documentName;
    QStringList documentLines;
    QWidget document;
};

} // namespace

TEST(ListViewPrinter, RowTextsCoverEveryLevelAndClosedBranches)
{
    auto lv = newTestListView(3);
    lv->setSorting(-1);
    auto* top =
        new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("Group"), QStringLiteral("1"), QStringLiteral("x"));
    new RezovoListViewItem(top, nullptr, QStringLiteral("a"), QStringLiteral("22"), QStringLiteral("yyy"));
    new RezovoListViewItem(lv.get(), top, QStringLiteral("Other"), QString(), QStringLiteral("z"));
    // A closed branch is still printed in full: the child line is expected below although the list
    // does not show it.
    top->setOpen(false);

    ListViewPrinter printer;
    EXPECT_EQ(printer.font().pointSize(), 8);
    EXPECT_TRUE(printer.font().fixedPitch() || QFontInfo(printer.font()).fixedPitch());
    EXPECT_TRUE(printer.lines().isEmpty());
    printer.setListView(lv.get());
    const QStringList lines = printer.lines();
    EXPECT_EQ(printer.deepestLevel(), 1);
    EXPECT_EQ(printer.columnWidth(0), 5);
    // Each column is padded to its longest text plus 4, and column 0 also gets 4 per level of
    // depth. With longest texts of 5, 2 and 3 characters and one level, the columns take 13, 6 and
    // 7 characters. The child's text is indented by 4 within its 13.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Group        1     x      "), QStringLiteral("    a        22    yyy    "),
                           QStringLiteral("Other              z      ")}));

    QApplication::clipboard()->clear();
    printer.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    EXPECT_EQ(printer.exportAsText(), nullptr);
    ListExportMainWindow window;
    setMainWindowInterface(&window);
    EXPECT_EQ(printer.exportAsText(), &window.document);
    // The interface is a global pointer to a local object, so it is reset before `window` goes out
    // of scope.
    setMainWindowInterface(nullptr);
    EXPECT_EQ(window.documentLines, lines);
    EXPECT_TRUE(QRegExp(QStringLiteral("\\d\\d-[A-Z][a-z][a-z]-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.txt"))
                    .exactMatch(window.documentName))
        << window.documentName.toStdString();
}

TEST(ListViewPrinter, NeverReadsPastItsTenColumns)
{
    auto lv = newTestListView(12);
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("c0"));
    for (int c = 1; c < 12; ++c)
        item->setText(c, QStringLiteral("c%1").arg(c));
    ListViewPrinter printer;
    printer.setListView(lv.get());
    const QStringList lines = printer.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("c9")));
    // Columns 0 to 9 are printed, so c9 is the last text and c10 and c11 are dropped. Widths asked
    // for outside that range are 0.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("c10")));
    EXPECT_EQ(printer.columnWidth(10), 0);
    EXPECT_EQ(printer.columnWidth(-1), 0);
}

TEST(ListViewPrinter, PrintsPagesOfLines)
{
    auto lv = newTestListView(1);
    for (int i = 0; i < 30; ++i)
        new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("row %1").arg(i));
    ListViewPrinter printer;
    printer.setListView(lv.get());
    QImage page(400, 200, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    PrintContext context;
    context.painter = &painter;
    context.setDevice(&page);
    context.paperWidth = 100;
    context.paperHeight = 50;
    // x runs down the page: 200 pixels high, 400 wide.
    context.deviceRect = QRect(0, 0, 200, 400);
    // The calls follow the order of a print job: beginPrint(), paginate(), the pages, then
    // endPrint(), which sets the page count back to 0.
    printer.beginPrint(&context);
    printer.paginate(&context);
    // Whole lines that fit into the 200 pixel height. A line spacing of 13 gives 15 lines per
    // page, and the 30 rows then need (30 + 14) / 15 = 2 pages, rounded up.
    const int perPage = 200 / QFontMetrics(printer.font(), &page).lineSpacing();
    EXPECT_EQ(printer.pageCount(), (30 + perPage - 1) / perPage);
    printer.printPage(0);
    // There is no page 99; the call must simply return.
    printer.printPage(99);
    painter.end();
    const int lineHeight = QFontMetrics(printer.font(), &page).lineSpacing();
    // Counts the pixels that are no longer white in the first 60 columns of the top line. More
    // than a handful shows that page 0 put its text there, whatever the font looks like.
    int inked = 0;
    for (int y = 0; y < lineHeight; ++y)
        for (int x = 0; x < 60; ++x)
            inked += page.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(inked, 5);
    printer.endPrint();
    EXPECT_EQ(printer.pageCount(), 0);
}
