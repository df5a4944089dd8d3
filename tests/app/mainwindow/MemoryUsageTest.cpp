// How full the memory segments are: the size texts, placing sections in
// segments, the memory-usage window's rows and the build log's summary row.

#include "SolutionTestSupport.h"
#include "TextRecorder.h"
#include "app/mainwindow/MemoryUsage.h"
#include "gui/style/RezovoLinearGradient.h"
#include "objfile/SymbolInformation.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

namespace doctest {
namespace {

// Sizes are cut, not rounded, to one decimal: 524288 in style 0 is 524.288 kB and reads 524.2, and
// 1049999 is 1.049999 MB and reads 1 MB. Style 2 goes by steps of 1024, so the same 524288 reads
// 512.0 kiB.
TEST(MemorySize, TextsFollowTheStyleWithoutRounding)
{
    const struct {
        uint32_t value;
        int style;
        const char* text;
    } cases[] = {
        {1, 0, "1 byte"},        {999, 1, "999 bytes"},   {1000, 0, "1.0 kB"},
        {2621440, 2, "2.5 MiB"}, {1049999, 0, "1 MB"},    {1048576, 2, "1 MiB"},
        {507904, 0, "507.9 kB"}, {524288, 0, "524.2 kB"}, {524288, 2, "512.0 kiB"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(formatMemorySize(one.value, one.style, true).toStdString(), one.text) << one.value;
    // A range of size 0 has no last address, so only the start is shown.
    EXPECT_EQ(formatAddressRange(0x20000000, 0), QStringLiteral("20000000"));
    // The last address is start + size - 1 in 32 bits: ffffffff + 2 - 1 wraps round to 00000000.
    EXPECT_EQ(formatAddressRange(0xFFFFFFFF, 2), QStringLiteral("ffffffff-00000000"));
    EXPECT_EQ(formatAddressRange(0x08000000, 0x80000), QStringLiteral("08000000-0807ffff"));
}

// Takes name, start, size and declared used size. The elements are made one at a time because
// unique_ptr cannot be copied out of an initializer list.
std::vector<std::unique_ptr<SegmentInformation>>
segments(std::initializer_list<std::tuple<const char*, uint32_t, uint32_t, uint32_t>> list)
{
    std::vector<std::unique_ptr<SegmentInformation>> made;
    for (const auto& [name, start, size, used] : list)
        made.push_back(std::make_unique<SegmentInformation>(QString::fromLatin1(name), QString(), start, size, used));
    return made;
}

std::vector<std::unique_ptr<SectionInformation>>
sections(std::initializer_list<std::tuple<const char*, uint32_t, uint32_t>> list)
{
    std::vector<std::unique_ptr<SectionInformation>> made;
    for (const auto& [name, address, size] : list)
        made.push_back(
            std::make_unique<SectionInformation>(QString::fromLatin1(name), QString(), address, size, false));
    return made;
}

// Except in the overfull case the segments declare a used size of 0, so the amounts checked here
// come from the sections placed in them.
TEST(MemoryPlacement, SectionsGoToTheFirstSegmentThatHoldsThem)
{
    // 0x1000 + 0x3000 bytes are used, 16384 of 524288, which leaves 507904 free: 507.9 kB.
    const auto flash = placeSections(segments({{"FLASH", 0x08000000, 0x80000, 0}}),
                                     sections({{".text", 0x08000000, 0x1000}, {".data", 0x08001000, 0x3000}}));
    ASSERT_EQ(flash.size(), 1);
    EXPECT_EQ(formatSegmentUsage(flash[0], 0), QStringLiteral("507.9 kB free of 524.2 kB"));

    const auto half =
        placeSections(segments({{"RAM", 0x20000000, 0x100000, 0}}), sections({{".bss", 0x20000000, 0x80000}}));
    EXPECT_EQ(formatSegmentUsage(half[0], 2), QStringLiteral("512.0 kiB free of 1 MiB"));

    // Used beyond the size: the gauge scales to the used size, red past the end.
    const auto over =
        placeSections(segments({{"RAM", 0x20000000, 0x100000, 0x180000}}), sections({{".big", 0x20000000, 0x180000}}));
    ASSERT_EQ(over.size(), 1);
    EXPECT_EQ(formatSegmentUsage(over[0], 2), QStringLiteral("512.0 kiB over 1 MiB"));
    EXPECT_EQ(over[0].extent, 0x180000u);
    QList<MeterBar> bars;
    // With 0x180000 used of 0x100000, the first bar stops at the segment's size and the excess
    // gets a second bar of its own.
    addUsageBars(bars, 0, 0x180000, 0x100000);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].length, 0x100000u);
    EXPECT_EQ(bars[1].colour, QColor(Qt::red));

    // Overlaps count once, empty sections add nothing, strays go nowhere.
    const auto mixed =
        placeSections(segments({{"A", 0x1000, 0x100, 0}, {"B", 0x2000, 0x100, 0}}),
                      sections({{"x", 0x1000, 0x40}, {"y", 0x1020, 0x40}, {"z", 0x1080, 0}, {"below", 0x10, 4}}));
    ASSERT_EQ(mixed.size(), 1);
    // x covers 0x1000 to 0x103f and y 0x1020 to 0x105f; together that is 0x60 bytes, where adding
    // the sizes would give 0x80.
    EXPECT_EQ(mixed[0].used, 0x60u);
    // z is listed although it is empty, while the section at 0x10 lies outside both segments. B
    // holds nothing and is left out of the result, so A is the one entry.
    EXPECT_EQ(mixed[0].sections.size(), 3);
}

using MemoryUsageTest = SolutionTest;

// Fills the window twice with the same data: FLASH, opened in between, stays open and RAM stays
// closed. The single child after two fills shows that sections are not added a second time.
TEST_F(MemoryUsageTest, OpenSegmentRowsStayOpenAcrossRefreshes)
{
    auto* usage = qobject_cast<MemoryUsageWindow*>(window->toolWindow(QStringLiteral("MemoryUsage")));
    ASSERT_NE(usage, nullptr);
    const auto placed = placeSections(segments({{"FLASH", 0x08000000, 0x80000, 0}, {"RAM", 0x20000000, 0x2000, 0}}),
                                      sections({{".text", 0x08000000, 0x1000}, {".bss", 0x20000000, 0x100}}));
    usage->fill(placed);
    Q3ListViewItem* flash = usage->listView()->firstChild();
    ASSERT_NE(flash, nullptr);
    flash->setOpen(true);
    usage->fill(placed);
    // The row is looked up again, because fill may put new row objects in place of the earlier
    // ones.
    flash = usage->listView()->firstChild();
    EXPECT_TRUE(flash->isOpen());
    EXPECT_FALSE(flash->nextSibling()->isOpen());
    EXPECT_EQ(flash->childCount(), 1);

    // The summary row is two lines and a bar high.
    Q3ListView list;
    auto* summary = new MemorySummaryListViewItem(&list, nullptr, placed);
    summary->setup();
    // The 37 pixels are 3 above the name, 3 down to the gauge, 25 for the gauge, 3 down to the
    // second line and 3 below it, which agrees with the positions checked in the next test. A font
    // height of 16 gives 69.
    EXPECT_EQ(summary->height(), 2 * list.fontMetrics().height() + 37);
}

// The summary row: one slot per segment, 10 pixels apart from x = 16, each
// with its name, a 25-pixel gauge below the first line and the used size and
// percentage below the gauge; a line in the button colour parts it from the
// row above.
TEST_F(MemoryUsageTest, SummaryRowSlotsGaugesTextsAndTopLine)
{
    // FLASH uses 0x8000 of 0x80000, which is 6.25 %. RAM uses 0x2400 of 0x2000, which is 112.5 %,
    // so its gauge is scaled to 0x2400 and the overrun of 0x400 is the last 1/9 of it.
    const auto placed =
        placeSections(segments({{"FLASH", 0x08000000, 0x80000, 0}, {"RAM", 0x20000000, 0x2000, 0x2400}}),
                      sections({{".text", 0x08000000, 0x8000}, {".big", 0x20000000, 0x2400}}));
    ASSERT_EQ(placed.size(), 2);
    Q3ListView list;
    list.addColumn(QStringLiteral("Log"));
    // An empty row goes in first and the summary after it, since the top line depends on there
    // being a row above.
    new RezovoListViewItem(&list, nullptr);
    auto* summary = new MemorySummaryListViewItem(&list, list.firstChild(), placed);
    // Rows above are known once the list is laid out, as the shown log is.
    list.show();
    QCoreApplication::processEvents();
    ASSERT_NE(summary->itemAbove(), nullptr);
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Button, QColor(0xff, 0x00, 0xff));
    const int width = 400;
    // The 42 pixels taken off are a margin of 16 on both sides and the gap of 10. At width 400 a
    // slot is 179 wide; the slots start at 16 and 205, and the second ends at 384.
    const int slot = (width - 10 * 2 - 22) / 2;
    const int lefts[] = {16, 16 + slot + 10};

    QImage image(width, 80, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    int h = 0;
    {
        // The painter has a block of its own so that painting has ended before the pixels are
        // read.
        QPainter painter(&image);
        h = painter.fontMetrics().height();
        summary->paintCell(&painter, palette, 0, width, 0);
    }
    const QRgb frame = qRgb(163, 163, 163);
    const QRgb base = qRgb(255, 255, 255);
    for (const int x : lefts) {
        SCOPED_TRACE(x);
        // The gauge's frame spans the slot, rows h + 6 to h + 30.
        EXPECT_EQ(image.pixel(x + 1, h + 6), frame);
        EXPECT_EQ(image.pixel(x + slot - 2, h + 6), frame);
        EXPECT_EQ(image.pixel(x + slot - 2, h + 30), frame);
        EXPECT_EQ(image.pixel(x + 1, h + 31), base);
        EXPECT_EQ(image.pixel(x + slot, h + 18), base);
        EXPECT_EQ(image.pixel(x - 1, h + 18), base);
    }
    // FLASH is 1/16 full: green at its start, grey past it. RAM runs 1/9 past
    // its end: green, then red at the far end.
    const auto tint = [&](int x) {
        const QColor c = image.pixelColor(x, h + 18);
        return c.green() > c.red() + 60 ? 'g' : c.red() > c.green() + 60 ? 'r' : 'n';
    };
    // In a slot of 179 the used part of FLASH is about 11 pixels wide, so 3 is inside it and 89
    // well past it.
    EXPECT_EQ(tint(lefts[0] + 3), 'g');
    EXPECT_EQ(tint(lefts[0] + slot / 2), 'n');
    EXPECT_EQ(tint(lefts[1] + slot / 2), 'g');
    // The green part of RAM ends near 8/9 of 179, at about 159, so 175 falls in the overrun.
    EXPECT_EQ(tint(lefts[1] + slot - 4), 'r');
    // A row above: the top line in the button colour across the whole width.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xff, 0x00, 0xff));
    EXPECT_EQ(image.pixel(width - 1, 0), qRgb(0xff, 0x00, 0xff));

    TextRecorder recorder(QSize(width, 80));
    int ascent = 0;
    {
        QPainter painter(&recorder);
        // The recorder gives baselines while the table below gives line tops; the ascent converts
        // one to the other.
        ascent = painter.fontMetrics().ascent();
        summary->paintCell(&painter, palette, 0, width, 0);
    }
    const int style = sizeDisplayStyle();
    const struct {
        QString text;
        int slotIndex;
        bool rightAligned;
        int top;
    } texts[] = {
        {QStringLiteral("FLASH"), 0, false, 3},
        {formatMemorySize(0x8000, style, true), 0, false, h + 34},
        {QStringLiteral("6%"), 0, true, h + 34},
        {QStringLiteral("RAM"), 1, false, 3},
        {formatMemorySize(0x2400, style, true), 1, false, h + 34},
        {QStringLiteral("112%"), 1, true, h + 34},
    };
    // The percentages lose their fractions: 6.25 reads 6% and 112.5 reads 112%.
    for (const auto& one : texts) {
        SCOPED_TRACE(one.text.toStdString());
        const RecordedText* drawn = recorder.find(one.text);
        ASSERT_NE(drawn, nullptr);
        const int x = lefts[one.slotIndex];
        if (one.rightAligned)
            EXPECT_NEAR(drawn->right, x + slot, 1.0);
        else
            EXPECT_NEAR(drawn->left, x, 1.0);
        EXPECT_NEAR(drawn->baseline, one.top + ascent, 1.0);
    }
}

class MemoryRowsTest : public MemoryUsageTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as it provides the window used below. A failed ASSERT in
        // here keeps the test body from running with null rows.
        MemoryUsageTest::SetUp();
        usage = qobject_cast<MemoryUsageWindow*>(window->toolWindow(QStringLiteral("MemoryUsage")));
        ASSERT_NE(usage, nullptr);
        usage->fill(placeSections(segments({{"FLASH", 0x08000000, 0x80000, 0}, {"RAM", 0x20000000, 0x2000, 0}}),
                                  sections({{".text", 0x08000000, 0x1000}, {".bss", 0x20000000, 0x100}})));
        window->showWindow(usage);
        QCoreApplication::processEvents();
        flash = dynamic_cast<MeterListViewItem*>(usage->listView()->firstChild());
        ASSERT_NE(flash, nullptr);
        ram = dynamic_cast<MeterListViewItem*>(flash->nextSibling());
        ASSERT_NE(ram, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after an ASSERT has ended a test early, so the flat style does not
        // stay on when the loop that switches it is cut short.
        flatStyle = false;
        MemoryUsageTest::TearDown();
    }
    // Paints one row's first cell into an image just as high as the row, so coordinates in the
    // tests count from the row's top.
    QImage paint(MeterListViewItem* row, const QPalette& palette) const
    {
        QImage image(300, row->height(), QImage::Format_RGB32);
        image.fill(Qt::cyan);
        QPainter painter(&image);
        row->paintCell(&painter, palette, 0, image.width(), 0);
        return image;
    }

    MemoryUsageWindow* usage = nullptr;
    MeterListViewItem* flash = nullptr;
    MeterListViewItem* ram = nullptr;
};

// The current row on the hover gradient, or on the highlight with its own
// text colour under the flat style; other rows on the base colour; a group
// row's branch shows whether it is open; the address and usage texts in the
// Dark colour unless the style is flat.
TEST_F(MemoryRowsTest, RowsPaintTheirStateAndFollowTheFlatStyle)
{
    // Each role gets a colour of its own, so a sampled pixel or text colour tells which role was
    // used.
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::HighlightedText, QColor(250, 250, 0));
    palette.setColor(QPalette::Dark, QColor(120, 0, 0));
    usage->listView()->setCurrentItem(ram);
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat);
        flatStyle = flat;
        const QImage plain = paint(flash, palette);
        const QImage current = paint(ram, palette);
        const QPoint corner(290, plain.height() - 2);
        EXPECT_EQ(plain.pixelColor(corner), QColor(Qt::white));
        // The flat highlight is one exact colour, while the gradient is only required to be
        // neither the base nor the highlight colour.
        if (flat)
            EXPECT_EQ(current.pixelColor(corner), QColor(0, 0, 200));
        else
            EXPECT_TRUE(current.pixelColor(corner) != QColor(Qt::white) &&
                        current.pixelColor(corner) != QColor(0, 0, 200));

        TextRecorder recorder(QSize(300, flash->height()));
        {
            QPainter painter(&recorder);
            flash->paintCell(&painter, palette, 0, 300, 0);
            ram->paintCell(&painter, palette, 0, 300, 0);
        }
        const QColor secondary = flat ? QColor(Qt::black) : QColor(120, 0, 0);
        ASSERT_NE(recorder.find(QStringLiteral("08000000-0807ffff")), nullptr);
        EXPECT_EQ(recorder.find(QStringLiteral("08000000-0807ffff"))->colour, secondary);
        ASSERT_NE(recorder.find(QStringLiteral("free of")), nullptr);
        EXPECT_EQ(recorder.find(QStringLiteral("free of"))->colour, secondary);
        ASSERT_NE(recorder.find(QStringLiteral("RAM")), nullptr);
        EXPECT_EQ(recorder.find(QStringLiteral("RAM"))->colour, flat ? QColor(250, 250, 0) : QColor(Qt::black));
    }
    flatStyle = false;
    // The branch at (40, height - 14) turns with the row.
    const QRect branch(40, flash->height() - 14, 9, 9);
    const QImage closed = paint(flash, palette).copy(branch);
    flash->setOpen(true);
    const QImage open = paint(flash, palette).copy(branch);
    EXPECT_NE(closed, open);
    QImage blank(branch.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Without this check a closed row that draws no branch would pass too, since an open one would
    // still differ from it.
    EXPECT_NE(closed, blank);
}

TEST_F(MemoryRowsTest, ALeftClickOrTheContextMenuOpensAndClosesASegmentRow)
{
    MemoryUsageListView* list = usage->listView();
    list->mouseButtonPressed(1, flash, QPoint(), 0);
    EXPECT_TRUE(flash->isOpen());
    list->mouseButtonPressed(2, flash, QPoint(), 0);
    EXPECT_TRUE(flash->isOpen());
    list->mouseButtonPressed(1, flash, QPoint(), 0);
    EXPECT_FALSE(flash->isOpen());

    // The menu's one entry, chosen from a timer while the menu runs.
    QStringList entries;
    // contextMenuRequested does not return until its menu has closed, so the choice must come from
    // a timer that fires inside the menu's event loop.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        for (QAction* action : menu->actions())
            if (!action->text().isEmpty())
                entries << action->text();
        // Down moves to the first entry and Return chooses it, which closes the menu, so each menu
        // adds one text to entries.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    chooser.start(5);
    list->contextMenuRequested(flash, QPoint(10, 10), 0);
    EXPECT_TRUE(flash->isOpen());
    list->contextMenuRequested(flash, QPoint(10, 10), 0);
    EXPECT_FALSE(flash->isOpen());
    // A section row has no menu.
    flash->setOpen(true);
    // If a menu came up for the section row, the chooser would add a third text and the comparison
    // below would fail.
    list->contextMenuRequested(flash->firstChild(), QPoint(10, 10), 0);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("&Show Memory Sections"), QStringLiteral("&Hide Memory Sections")}));
}

} // namespace
} // namespace doctest
