// The shared cell painter of framework rows, by pixel probes at known
// coordinates of cells painted into images (the painter at the cell's top
// left, as the list view calls it).

#include "GuiTestSupport.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/style/RezovoLinearGradient.h"
#include "images/Pixmaps.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Paints single cells of RezovoListViewItem into images and checks the pixels. The fixture holds a
// list with columns of 200 and 100 pixels; rows are created with new and belong to the list or to
// their parent row. Expected results come from fixed coordinates, from a second cell that should
// look the same or different, or from a background painted separately.
// setAllColumnsShowFocus(true) selects the detailed layout and false the plain one. A row's
// setup() has to follow changes that affect its height, since the images take their height from
// the row.
const QColor listGridColour(224, 224, 224);

class ListCellPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        lv = std::make_unique<RezovoListView>(nullptr, "Painted");
        lv->addColumn(QStringLiteral("Name"), 200);
        lv->addColumn(QStringLiteral("Value"), 100);
        // Column -1 switches sorting off, so rows keep the order in which they were inserted.
        lv->setSorting(-1);
        lv->resize(400, 300);
    }

    // Paints one cell with its top left at the image origin. The width is the caller's and need
    // not equal the column's, which lets a test look beyond the column or force a text to be cut.
    QImage paint(RezovoListViewItem* item, int column, int width, int alignment = Qt::AlignLeft)
    {
        QImage image(width, item->height(), QImage::Format_ARGB32);
        // Magenta shows up pixels the painter leaves out. Its qGray value is 127, so an unpainted
        // pixel also counts as dark under the default limit of 160.
        image.fill(QColor(255, 0, 255));
        QPainter painter(&image);
        painter.setFont(lv->font());
        item->paintCell(&painter, lv->palette(), column, width, alignment);
        return image;
    }

    // The leftmost x in rows top..bottom whose pixel is darker than limit.
    static int leftmostDark(const QImage& image, int top, int bottom, int limit = 160)
    {
        // Columns form the outer loop, so the first hit is the leftmost in any of the rows.
        for (int x = 0; x < image.width(); ++x)
            for (int y = top; y <= bottom; ++y)
                if (qGray(image.pixel(x, y)) < limit)
                    return x;
        // No dark pixel gives -1, so tests check for "greater than -1" where they only need some
        // ink.
        return -1;
    }

    // Counts pixels whose three channels each lie within the tolerance, bounds included. The slack
    // takes in the blended edges of smoothed text: blue with tolerance 60 accepts red and green up
    // to 60 and blue from 195.
    static int countColour(const QImage& image, const QColor& colour, int tolerance = 40)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
                         qAbs(c.blue() - colour.blue()) <= tolerance;
            }
        return count;
    }

    std::unique_ptr<RezovoListView> lv;
};

class ListBadgeRow : public RezovoListViewItem {
public:
    ListBadgeRow(Q3ListView* lv, QStringList badges) : RezovoListViewItem(lv, nullptr), texts(std::move(badges)) {}
    QString badgeText(int column, int index) const override
    {
        // A position past the end gives a null string, while an empty entry inside the list stands
        // for an index without a badge.
        return column == 0 && index < texts.size() ? texts[index] : QString();
    }
    QStringList texts;
};

QPixmap listSolidPixmap(int side, const QColor& colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

TEST_F(ListCellPaint, HeadingRowIsEngravedFromX13AndSameInEveryColumn)
{
    // Both columns get the same text, so a difference between the two images could come only from
    // the column number.
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("Heading"), QStringLiteral("Heading"));
    item->setHeadingStyle(2);
    const QImage first = paint(item, 0, 120);
    const QImage second = paint(item, 1, 120);
    EXPECT_EQ(first, second);

    // The reference has the row's own size, so that the two backgrounds can be compared pixel by
    // pixel.
    QImage background(120, item->height(), QImage::Format_ARGB32);
    {
        QPainter painter(&background);
        paintHeadingBackground(&painter, QRect(0, 0, 120, item->height()));
    }
    // x from 0 to 12 must be bare background, which puts the first text pixel at 13 or later.
    for (int y = 0; y < item->height(); ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(first.pixel(x, y), background.pixel(x, y)) << x << "," << y;
    const int textLeft = leftmostDark(first, 0, item->height() - 2, 160);
    // The few pixels of play allow for the space a font leaves before its first letter.
    EXPECT_GE(textLeft, 13);
    EXPECT_LE(textLeft, 16);
    // The light copy sits one pixel lower.
    EXPECT_GT(countColour(first, QColor(117, 117, 117), 20), 0);
}

TEST_F(ListCellPaint, GroupHeaderTextRunsOnAcrossColumns)
{
    auto* item =
        new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("A long group header title running over the columns"));
    item->setHeadingStyle(1);
    // Painted 400 wide, column 0 also covers the place where column 1 would lie.
    const QImage wide = paint(item, 0, 400);
    const QImage second = paint(item, 1, 100);
    const int h = item->height();
    int differing = 0;
    // Column 0 is 200 wide, so x in column 1 matches x + 200 in the wide image. The last row is
    // left out because it holds the bottom line.
    for (int y = 0; y < h - 1; ++y)
        for (int x = 0; x < 100; ++x)
            differing += wide.pixel(x + 200, y) != second.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Without ink in column 1 the comparison above would hold for two blank areas as well.
    EXPECT_GT(leftmostDark(second, 0, h - 2), -1);
    // The bottom line.
    EXPECT_EQ(second.pixelColor(50, h - 1), listGridColour);
}

TEST_F(ListCellPaint, GroupHeaderTriangleFollowsChildrenAndOpenState)
{
    auto* plain = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("Title"));
    plain->setHeadingStyle(1);
    auto* group = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("Title"));
    group->setHeadingStyle(1);
    // The child is what gives the group its triangle; the plain row has none.
    new RezovoListViewItem(group, nullptr, QStringLiteral("child"));
    const int h = group->height();
    const int textTop = h / 2;

    group->setOpen(false);
    const QImage closed = paint(group, 0, 200);
    group->setOpen(true);
    const QImage open = paint(group, 0, 200);
    const QImage none = paint(plain, 0, 200);
    EXPECT_NE(closed, open);
    // The text of the row without the triangle starts 11 pixels further left.
    const int noneText = leftmostDark(none, textTop, h - 3);
    // The triangle is dark too, so the search starts at x 20, past it; adding 20 turns the result
    // back into a cell coordinate.
    const int openText = leftmostDark(open.copy(20, 0, 180, h), textTop, h - 3) + 20;
    EXPECT_EQ(openText - noneText, 11);
    // Where the triangle is drawn (x from 10) the row without one is plain.
    const int lineHeight = QFontMetrics(lv->font()).height();
    // The triangle is placed from the bottom of the row: with a line height of 16 it starts (16 +
    // 14) / 2 + 2 = 17 pixels above the lower edge.
    const int triangleTop = h - (lineHeight + 14) / 2 - 2;
    const QPixmap* icon = branchCollapsedIcon();
    bool closedInk = false;
    // The bound y < h keeps the probe inside the image if the icon reaches below the row.
    for (int y = triangleTop; y < triangleTop + icon->height() && y < h; ++y)
        for (int x = 10; x < 10 + icon->width(); ++x)
            closedInk = closedInk || closed.pixel(x, y) != none.pixel(x, y);
    EXPECT_TRUE(closedInk);
}

TEST_F(ListCellPaint, GroupHeaderWithoutTextMatchesReference)
{
    // An empty title keeps glyphs out of the picture, which would differ between fonts.
    auto* group = new RezovoListViewItem(lv.get(), nullptr, QString());
    group->setHeadingStyle(1);
    new RezovoListViewItem(group, nullptr, QStringLiteral("child"));
    group->setOpen(false);
    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QPalette palette = lv->palette();
        // A white base keeps the picture independent of the desktop's palette.
        palette.setColor(QPalette::Base, Qt::white);
        // A fixed height: the row's own one depends on the font.
        QImage cell(120, group->height(), QImage::Format_ARGB32);
        QPainter cellPainter(&cell);
        group->paintCell(&cellPainter, palette, 0, 120, 0);
        // Ends the painting before the cell image is read.
        cellPainter.end();
        // Takes the lowest 30 rows, because the triangle's place is measured from the bottom. The
        // 10 rows below them in the 40-pixel image stay white.
        painter.drawImage(0, 0, cell.copy(0, cell.height() - 30, 120, 30));
    }
    gui::saveScreenshot(image);
    EXPECT_TRUE(gui::matchesReference(image, QStringLiteral("listview-group-closed"), 2, 4));
}

TEST_F(ListCellPaint, DetailedLayoutBadgeIsTheFirstNonEmptyIndexOnly)
{
    lv->setAllColumnsShowFocus(true);
    // Index 0 is empty and skipped, "1" at index 1 is drawn, and the long text at index 2 must
    // leave no trace; its length would make it easy to see.
    auto* both = new ListBadgeRow(lv.get(), {QString(), QStringLiteral("1"), QStringLiteral("2222222222222")});
    both->setText(0, QStringLiteral("row"));
    auto* single = new ListBadgeRow(lv.get(), {QString(), QStringLiteral("1")});
    single->setText(0, QStringLiteral("row"));
    auto* none = new ListBadgeRow(lv.get(), {});
    none->setText(0, QStringLiteral("row"));
    EXPECT_EQ(paint(both, 0, 200), paint(single, 0, 200));
    // Shows that a badge is drawn at all; otherwise the equality above would prove nothing.
    EXPECT_NE(paint(single, 0, 200), paint(none, 0, 200));
}

TEST_F(ListCellPaint, SmallIconsAreRightAlignedInASixteenPixelSlot)
{
    lv->setAllColumnsShowFocus(true);
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("x"), QStringLiteral("y"));
    item->setPixmap(0, listSolidPixmap(8, Qt::red));
    item->setPixmap(1, listSolidPixmap(8, Qt::red));
    item->setup();
    const int mid = item->height() / 2;
    const QImage first = paint(item, 0, 200);
    // The slot covers x 2 to 17. An 8-pixel icon pushed to its right end covers 10 to 17, so 9 and
    // 18 must not be red.
    EXPECT_EQ(first.pixelColor(10, mid), QColor(Qt::red));
    EXPECT_NE(first.pixelColor(9, mid), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(17, mid), QColor(Qt::red));
    EXPECT_NE(first.pixelColor(18, mid), QColor(Qt::red));
    // Other columns leave a gap of 8 before the slot.
    const QImage second = paint(item, 1, 100);
    // Here the slot starts at 8 and ends at 23, which puts the small icon's left edge at 16.
    EXPECT_EQ(second.pixelColor(16, mid), QColor(Qt::red));
    EXPECT_NE(second.pixelColor(15, mid), QColor(Qt::red));
    // The text of a row with a small icon starts where a 16-pixel icon's would.
    auto* wide = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("x"));
    wide->setPixmap(0, listSolidPixmap(16, Qt::blue));
    wide->setup();
    const QImage wideImage = paint(wide, 0, 200);
    EXPECT_EQ(wideImage.pixelColor(2, wide->height() / 2), QColor(Qt::blue));
    // Both copies start at 19, past the icons: pure red and pure blue have grey values of 87 and
    // 39 and would count as dark under the limit of 100.
    EXPECT_EQ(leftmostDark(first.copy(19, 0, 100, first.height()), 0, first.height() - 1, 100),
              leftmostDark(wideImage.copy(19, 0, 100, wideImage.height()), 0, wideImage.height() - 1, 100));
}

TEST_F(ListCellPaint, SelectedRowsFillOtherColumnsButNeverColumnZero)
{
    lv->setAllColumnsShowFocus(true);
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QString(), QString());
    // Column -1 sets the brush for both columns, as the two red cells below show.
    item->setColumnBrush(-1, RezovoLinearGradient::Red);
    item->setup();
    const int h = item->height();
    QImage red(100, h, QImage::Format_ARGB32);
    QImage selection(100, h, QImage::Format_ARGB32);
    {
        // Expected cells are painted with the same gradient and selection functions at the same
        // size. The row's texts are empty, so nothing covers the backgrounds and whole images can
        // be compared.
        QPainter painter(&red);
        RezovoLinearGradient(RezovoLinearGradient::Red).paint(&painter, QRect(0, 0, 100, h), true, 0);
        QPainter other(&selection);
        paintSelectionBackground(item, &other, lv->palette(), QRect(0, 0, 100, h));
    }
    EXPECT_EQ(paint(item, 0, 100), red);
    EXPECT_EQ(paint(item, 1, 100), red);
    item->setSelected(true);
    // Selection replaces the brush in column 0, while column 1 keeps its red.
    EXPECT_EQ(paint(item, 0, 100), selection);
    EXPECT_EQ(paint(item, 1, 100), red);
    // Guards the checks above: they could not tell the columns apart if both backgrounds looked
    // alike.
    EXPECT_NE(red, selection);
}

TEST_F(ListCellPaint, EmptyWordWrappedTextDrawsNothing)
{
    lv->setAllColumnsShowFocus(true);
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QString());
    item->setWordWrap(true);
    const QImage image = paint(item, 0, 200);
    // Expected result: the plain base colour over the whole cell, with no leftover magenta.
    QImage base(200, item->height(), QImage::Format_ARGB32);
    base.fill(lv->palette().color(QPalette::Base));
    EXPECT_EQ(image, base);
    // With words it draws on several lines.
    lv->setColumnWidth(0, 80);
    item->setText(0, QStringLiteral("alpha beta gamma delta epsilon"));
    // The wrapped height depends on the text and on the new column width, so it is computed after
    // both are set.
    item->setup();
    const QImage wrapped = paint(item, 0, 80);
    const int fh = QFontMetrics(lv->font()).height();
    EXPECT_GT(item->height(), 2 * fh);
    // Looks for ink inside the second line only; with a line height of 16 these are rows 18 to 30.
    EXPECT_GT(leftmostDark(wrapped, fh + 2, 2 * fh - 2), -1);
}

TEST_F(ListCellPaint, GridLinesFollowTheStyleWord)
{
    lv->setAllColumnsShowFocus(true);
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QString(), QString());
    item->setup();
    const int h = item->height();
    lv->setGridLines(RezovoListView::HorizontalGridLines | RezovoListView::VerticalGridLines);
    // The vertical line runs at the left edge of a cell and the horizontal one along its last row.
    // The texts are empty, so a probe cannot hit a letter.
    QImage cell = paint(item, 1, 100);
    EXPECT_EQ(cell.pixelColor(0, h / 2), listGridColour);
    EXPECT_EQ(cell.pixelColor(50, h - 1), listGridColour);
    cell = paint(item, 0, 100);
    // The first column has no line at its left edge, only the one at the bottom.
    EXPECT_NE(cell.pixelColor(0, h / 2), listGridColour);
    EXPECT_EQ(cell.pixelColor(0, h - 1), listGridColour);
    lv->setGridLines(0);
    cell = paint(item, 1, 100);
    EXPECT_NE(cell.pixelColor(0, h / 2), listGridColour);
    EXPECT_NE(cell.pixelColor(50, h - 1), listGridColour);

    // The plain layout draws the vertical line only.
    lv->setAllColumnsShowFocus(false);
    lv->setGridLines(RezovoListView::HorizontalGridLines | RezovoListView::VerticalGridLines);
    cell = paint(item, 1, 100);
    EXPECT_EQ(cell.pixelColor(0, h / 2), listGridColour);
    EXPECT_NE(cell.pixelColor(50, h - 1), listGridColour);
}

// In the detailed and the plain painting alike, also when the plain cell's
// text is elided.
TEST_F(ListCellPaint, MarkedRangeIsDrawnInItsColour)
{
    const int aaa = QFontMetrics(lv->font()).horizontalAdvance(QStringLiteral("aaa"));
    // The third width is one "b" too narrow for the whole text, which forces the plain layout to
    // elide it while the marked letters still fit.
    const struct {
        bool detailed;
        int width;
    } cases[] = {{true, 200}, {false, 200}, {false, 4 + aaa + QFontMetrics(lv->font()).horizontalAdvance("MMMbb")}};
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.detailed) + " " + std::to_string(row.width));
        // Deletes the row of the previous case, so each pass starts with an empty list.
        lv->clear();
        lv->setAllColumnsShowFocus(row.detailed);
        auto* item = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("aaaMMMbbb"));
        item->setup();
        // No blue before marking means that the blue found later comes from the mark.
        EXPECT_EQ(countColour(paint(item, 0, row.width), QColor(0, 0, 255), 60), 0);
        item->setMarkedRange(3, 3, QColor(0, 0, 255));
        EXPECT_EQ(item->markedStart(), 3);
        const QImage marked = paint(item, 0, row.width);
        EXPECT_GT(countColour(marked, QColor(0, 0, 255), 60), 10);
        // The blue part lies right of the first three letters.
        int firstBlue = -1;
        // The break leaves only the inner loop, so the outer condition stops the search at the
        // first blue column.
        for (int x = 0; x < marked.width() && firstBlue < 0; ++x)
            for (int y = 0; y < marked.height(); ++y)
                if (marked.pixelColor(x, y).blue() > 200 && marked.pixelColor(x, y).red() < 100) {
                    firstBlue = x;
                    break;
                }
        // Text starts 4 pixels in. If "aaa" is 24 wide, blue may begin at 27 at the earliest; the
        // one pixel of slack is for a smoothed edge.
        EXPECT_GE(firstBlue, 4 + aaa - 1);
    }
}

TEST_F(ListCellPaint, HoveredRowsAndCheckBoxesChangeTheCell)
{
    lv->setAllColumnsShowFocus(true);
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("row"));
    item->setup();
    const QImage normal = paint(item, 0, 200);
    // Sets the hover state directly, without moving a pointer.
    lv->hyperlinkOnItem(item);
    EXPECT_NE(paint(item, 0, 200), normal);
    lv->hyperlinkOnViewport();
    // Leaving the row must restore the very same image.
    EXPECT_EQ(paint(item, 0, 200), normal);

    item->setCheckable(true);
    const QImage unchecked = paint(item, 0, 200);
    item->setChecked(true);
    const QImage checked = paint(item, 0, 200);
    EXPECT_NE(unchecked, checked);
    // Plain layout too.
    lv->setAllColumnsShowFocus(false);
    const QImage plainChecked = paint(item, 0, 200);
    item->setChecked(false);
    EXPECT_NE(plainChecked, paint(item, 0, 200));
}

TEST_F(ListCellPaint, PlainLayoutSelectionBoxUsesMidlightWithoutFocus)
{
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("selected text"));
    item->setup();
    item->setSelected(true);
    QPalette palette = lv->palette();
    // A colour found nowhere else in the cell, so counting it shows that the box really takes
    // Midlight. The list is never shown and so has no focus.
    palette.setColor(QPalette::Midlight, QColor(10, 200, 10));
    lv->setPalette(palette);
    const QImage image = paint(item, 0, 200);
    EXPECT_GT(countColour(image, QColor(10, 200, 10), 5), 50);
    EXPECT_EQ(countColour(image, QColor(255, 231, 162), 5), 0);
}

TEST_F(ListCellPaint, AlternatingRowsTakeTheTwoRowColours)
{
    lv->setAllColumnsShowFocus(true);
    auto* first = new RezovoListViewItem(lv.get(), nullptr, QStringLiteral("one"));
    // Inserted after the first row, which makes it the one with the second colour.
    auto* second = new RezovoListViewItem(lv.get(), first, QStringLiteral("two"));
    lv->setGridLines(RezovoListView::AlternatingRows);
    EXPECT_EQ(first->backgroundColor(0), QColor(255, 255, 255));
    EXPECT_EQ(second->backgroundColor(0), QColor(240, 240, 240));
    // The rows are grabbed from the viewport this time, so the list has to be shown and laid out
    // before row positions are asked for.
    lv->show();
    QApplication::processEvents();
    lv->clearSelection();
    // The current row of a focused list gets the style's focus frame.
    lv->clearFocus();
    const QImage shot = lv->viewport()->grab().toImage();
    // 90 pixels into the second column, which has no text, so the probe meets only the background.
    const int x = lv->header()->sectionViewportPosition(1) + 90;
    EXPECT_EQ(shot.pixelColor(x, lv->itemRect(first).center().y()), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(x, lv->itemRect(second).center().y()), QColor(240, 240, 240));
    gui::saveScreenshot(lv.get());
    lv->setGridLines(0);
    // Without the alternating flag the row falls back to the palette's base colour.
    EXPECT_EQ(second->backgroundColor(0), lv->palette().color(QPalette::Base));
}

TEST_F(ListCellPaint, PlainLayoutElidesLongTextsUnlessInTheAlternateFont)
{
    // Eighty capitals are far wider than the 120-pixel cells painted below.
    auto* item = new RezovoListViewItem(lv.get(), nullptr, QString(80, QLatin1Char('W')));
    item->setup();
    const int h = item->height();
    // Ink in the upper half of the cell's last pixels: capitals do, dots do not.
    auto inkNearRightEdge = [&](const QImage& image) {
        int dark = 0;
        for (int y = 1; y < h / 2; ++y)
            for (int x = image.width() - 10; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    // An elided text ends in dots near the baseline, so the upper half at the right edge stays
    // empty.
    EXPECT_EQ(inkNearRightEdge(paint(item, 0, 120)), 0);
    item->setAlternateFont(true);
    item->setup();
    // In the alternate font the text is cut at the edge, leaving parts of capitals there. The
    // probe still uses the h taken before the font change.
    EXPECT_GT(inkNearRightEdge(paint(item, 0, 120)), 0);
    // The detailed layout cuts at the cell edge.
    item->setAlternateFont(false);
    item->setup();
    lv->setAllColumnsShowFocus(true);
    EXPECT_GT(inkNearRightEdge(paint(item, 0, 120)), 0);
}
