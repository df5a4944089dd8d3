// How full the memory segments are: the size texts, placing sections in
// segments, the memory-usage window's rows and the build log's summary row.

#include "SolutionTestSupport.h"
#include "app/mainwindow/MemoryUsage.h"
#include "objfile/SymbolInformation.h"

#include <QPainter>

namespace doctest {
namespace {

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
    EXPECT_EQ(formatAddressRange(0x20000000, 0), QStringLiteral("20000000"));
    EXPECT_EQ(formatAddressRange(0xFFFFFFFF, 2), QStringLiteral("ffffffff-00000000"));
    EXPECT_EQ(formatAddressRange(0x08000000, 0x80000), QStringLiteral("08000000-0807ffff"));
}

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

TEST(MemoryPlacement, SectionsGoToTheFirstSegmentThatHoldsThem)
{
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
    addUsageBars(bars, 0, 0x180000, 0x100000);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].length, 0x100000u);
    EXPECT_EQ(bars[1].colour, QColor(Qt::red));

    // Overlaps count once, empty sections add nothing, strays go nowhere.
    const auto mixed =
        placeSections(segments({{"A", 0x1000, 0x100, 0}, {"B", 0x2000, 0x100, 0}}),
                      sections({{"x", 0x1000, 0x40}, {"y", 0x1020, 0x40}, {"z", 0x1080, 0}, {"below", 0x10, 4}}));
    ASSERT_EQ(mixed.size(), 1);
    EXPECT_EQ(mixed[0].used, 0x60u);
    EXPECT_EQ(mixed[0].sections.size(), 3);
}

using MemoryUsageTest = SolutionTest;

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
    flash = usage->listView()->firstChild();
    EXPECT_TRUE(flash->isOpen());
    EXPECT_FALSE(flash->nextSibling()->isOpen());
    EXPECT_EQ(flash->childCount(), 1);

    // The summary row is two lines and a bar high.
    Q3ListView list;
    auto* summary = new MemorySummaryListViewItem(&list, nullptr, placed);
    summary->setup();
    EXPECT_EQ(summary->height(), 2 * list.fontMetrics().height() + 37);
}

} // namespace
} // namespace doctest
