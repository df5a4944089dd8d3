/*
 * Checks address ranges and sorted lists of them, mostly at their edges. Both bounds belong to a
 * range and may be given in either order. The list tests feed ranges in through add or insert,
 * then read the outcome back as plain pairs or query it, and later checks in a test depend on what
 * earlier statements put into the list. Cases near 0 and 0xFFFFFFFF are there because adding one
 * to the last address wraps around.
 */
#include "base/MemoryRange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bounds = std::vector<std::pair<uint32_t, uint32_t>>;

// Reads the list by index and so keeps its order; comparing the result checks the sorting as well
// as the bounds. Names and access kinds are left out.
Bounds boundsOf(const MemoryRangeList& list)
{
    Bounds bounds;
    for (int i = 0; i < list.count(); ++i)
        bounds.emplace_back(list.at(i)->low(), list.at(i)->high());
    return bounds;
}

TEST(MemoryRange, BoundsNameAndTests)
{
    // The high end comes first here, and the constructor has to swap the two. Both ends count, so
    // the size is 0x2FF - 0x100 + 1 = 0x200.
    const MemoryRange r(0x2FF, 0x100, MemoryRange::ReadOnly, "flash");
    EXPECT_EQ(r.low(), 0x100u);
    EXPECT_EQ(r.high(), 0x2FFu);
    EXPECT_EQ(r.size(), 0x200u);
    EXPECT_EQ(r.access(), 1);
    EXPECT_STREQ(r.name(), "flash");
    EXPECT_EQ(MemoryRange(1, 2).name(), nullptr);
    // The whole space holds one address more than a uint32_t can count, so size() needs a wider
    // type; in 32 bits the result would be 0.
    EXPECT_EQ(MemoryRange(0, 0xFFFFFFFF).size(), 0x100000000ull);

    EXPECT_TRUE(r.contains(0x100));
    EXPECT_TRUE(r.contains(0x2FF));
    EXPECT_FALSE(r.contains(0x300));
    EXPECT_TRUE(r.containsSpan(0x2FF, 0x100));
    EXPECT_FALSE(r.containsSpan(0x100, 0x300));
    EXPECT_TRUE(r.overlaps(MemoryRange(0x0, 0x100)));
    EXPECT_TRUE(r.overlaps(MemoryRange(0x0, 0x1000)));
    EXPECT_TRUE(r.overlaps(MemoryRange(0x180, 0x190)));
    EXPECT_FALSE(r.overlaps(MemoryRange(0x300, 0x400)));
    EXPECT_TRUE(r.startsBefore(0x101));
    EXPECT_FALSE(r.startsBefore(0x100));
    EXPECT_TRUE(MemoryRange(1, 5) < MemoryRange(2, 3));
}

TEST(MemoryRange, NameIsOwnCopy)
{
    char text[] = "ram";
    MemoryRangeList list;
    list.insert(0x20000000, 0x2000FFFF, MemoryRange::ReadWrite, false, text);
    // Overwrites the caller's buffer after the insert; a list that had kept only the pointer would
    // now show xyz.
    std::strcpy(text, "xyz");
    EXPECT_STREQ(list.at(0)->name(), "ram");
}

TEST(MemoryRangeList, MergingOverlappingAndTouchingRanges)
{
    // Ranges touch when one ends right before the other begins: 0x1FF and 0x200 join, 0x1FF and
    // 0x201 do not. In the bridge case 0x180-0x320 overlaps both older ranges, so one add turns
    // three into 0x100-0x3FF. The no wrap cases guard the neighbour test, since 0xFFFFFFFF + 1 is
    // 0 in 32 bits and would make both ends of the space look adjacent.
    const struct {
        const char* what;
        Bounds added;
        bool merge;
        Bounds result;
    } cases[] = {
        {"touching, merged", {{0x100, 0x1FF}, {0x200, 0x2FF}}, true, {{0x100, 0x2FF}}},
        {"touching below, merged", {{0x200, 0x2FF}, {0x100, 0x1FF}}, true, {{0x100, 0x2FF}}},
        {"touching, not merged", {{0x100, 0x1FF}, {0x200, 0x2FF}}, false, {{0x100, 0x1FF}, {0x200, 0x2FF}}},
        {"bridge", {{0x300, 0x3FF}, {0x100, 0x1FF}, {0x180, 0x320}}, true, {{0x100, 0x3FF}}},
        {"whole space swallows", {{0x0, 0xFFFFFFFF}, {0x10, 0x20}}, true, {{0x0, 0xFFFFFFFF}}},
        {"no wrap at the top", {{0xFFFFFF00, 0xFFFFFFFF}, {0x0, 0xFF}}, true, {{0x0, 0xFF}, {0xFFFFFF00, 0xFFFFFFFF}}},
        {"no wrap at the bottom",
         {{0x0, 0xFF}, {0xFFFFFF00, 0xFFFFFFFF}},
         true,
         {{0x0, 0xFF}, {0xFFFFFF00, 0xFFFFFFFF}}},
        {"gap stays", {{0x100, 0x1FF}, {0x201, 0x2FF}}, true, {{0x100, 0x1FF}, {0x201, 0x2FF}}},
        {"reversed bounds", {{0x1FF, 0x100}}, false, {{0x100, 0x1FF}}},
        {"sorted by low",
         {{0x500, 0x5FF}, {0x100, 0x1FF}, {0x300, 0x3FF}},
         false,
         {{0x100, 0x1FF}, {0x300, 0x3FF}, {0x500, 0x5FF}}},
    };
    for (const auto& c : cases) {
        MemoryRangeList list;
        for (const auto& b : c.added)
            list.add(b.first, b.second, c.merge);
        EXPECT_EQ(boundsOf(list), c.result) << c.what;
    }
}

TEST(MemoryRangeList, MergeReachesRangesBroughtInByTouching)
{
    // 0x250-0x400 was added without merging; once 0x100-0x1FF takes in the
    // touching 0x200-0x2FF it overlaps and is taken in too.
    MemoryRangeList list;
    list.add(0x200, 0x2FF, false);
    list.add(0x250, 0x400, false);
    list.add(0x100, 0x1FF, true);
    EXPECT_EQ(boundsOf(list), (Bounds{{0x100, 0x400}}));
}

TEST(MemoryRangeList, AccessKindsNeverMergeAndEqualLowsKeepNewestFirst)
{
    MemoryRangeList list;
    list.insert(0x0, 0xFF, MemoryRange::ReadOnly, true, "rom");
    // Overlaps rom at 0x80-0xFF but stays apart, even with merging on, because the access kinds
    // differ.
    list.insert(0x80, 0x17F, MemoryRange::ReadWrite, true, nullptr);
    list.insert(0x100, 0x1FF, MemoryRange::ReadOnly, true, nullptr);
    ASSERT_EQ(list.count(), 2);
    // The second read-only range touches the first and is merged with it only.
    EXPECT_EQ(boundsOf(list), (Bounds{{0x0, 0x1FF}, {0x80, 0x17F}}));
    EXPECT_EQ(list.at(0)->access(), MemoryRange::ReadOnly);

    MemoryRangeList same;
    same.insert(0x10, 0x1F, MemoryRange::ReadWrite, false, "old");
    // Both ranges start at 0x10, so the low bound cannot order them; the later insert goes in
    // front.
    same.insert(0x10, 0x2F, MemoryRange::ReadWrite, false, "new");
    EXPECT_STREQ(same.at(0)->name(), "new");
    EXPECT_STREQ(same.at(1)->name(), "old");
}

TEST(MemoryRangeList, Lookups)
{
    MemoryRangeList list;
    list.add(0x0, 0xF, false);
    list.add(0x20, 0x2F, false);
    EXPECT_EQ(list.find(0x18), nullptr);
    ASSERT_NE(list.find(0x2F), nullptr);
    EXPECT_EQ(list.find(0x2F)->low(), 0x20u);
    EXPECT_EQ(list.findContaining(0x21, 0x2E), list.at(1));
    EXPECT_EQ(list.findContaining(0x0, 0x20), nullptr);
    // Each range holds 16 addresses, 32 together. With true the gap counts as well, and 0x0-0x2F
    // gives 48.
    EXPECT_EQ(list.totalSize(false), 32u);
    EXPECT_EQ(list.totalSize(true), 48u);
    EXPECT_EQ(MemoryRangeList().totalSize(true), 0u);

    EXPECT_TRUE(list.overlaps(0x30, 0x2F));
    EXPECT_TRUE(list.overlaps(0x100, 0x0));
    EXPECT_FALSE(list.overlaps(0x10, 0x1F));

    MemoryRangeList other;
    EXPECT_FALSE(list.overlapsList(other));
    EXPECT_FALSE(other.overlapsList(list));
    other.add(0x10, 0x1F, false);
    EXPECT_FALSE(list.overlapsList(other));
    other.add(0x2F, 0x40, false);
    EXPECT_TRUE(list.overlapsList(other));

    list.erase(0);
    // No range has index 5, and the call has to leave the list as it is.
    list.erase(5);
    EXPECT_EQ(boundsOf(list), (Bounds{{0x20, 0x2F}}));
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.at(0), nullptr);
}

TEST(MemoryRangeList, CoverageOfListsAndSpans)
{
    MemoryRangeList big;
    big.add(0x0, 0xFF, false);
    big.add(0x100, 0x1FF, false);
    big.add(0x300, 0x3FF, false);

    MemoryRangeList small;
    // An empty list has nothing that could lie uncovered, so even another empty list covers it.
    EXPECT_TRUE(small.isCoveredBy(big));
    EXPECT_TRUE(small.isCoveredBy(MemoryRangeList()));
    small.add(0x10, 0x20, false);
    small.add(0x300, 0x3FF, false);
    EXPECT_TRUE(small.isCoveredBy(big));
    EXPECT_FALSE(small.isCoveredBy(MemoryRangeList()));
    small.add(0xF0, 0x110, false);
    EXPECT_FALSE(small.isCoveredBy(big)) << "spanning two ranges is not inside a single one";

    EXPECT_TRUE(big.coversSpan(0x10, 0x20));
    // Read in order, the span is 0x10-0x1F0. Two ranges may share the work here, whereas
    // isCoveredBy wants each range inside a single one.
    EXPECT_TRUE(big.coversSpan(0x1F0, 0x10)) << "adjoining ranges cover a span together";
    EXPECT_FALSE(big.coversSpan(0x10, 0x300)) << "gap from 0x200";
    EXPECT_FALSE(big.coversSpan(0x400, 0x401));

    MemoryRangeList mixed;
    mixed.insert(0x0, 0xFF, MemoryRange::ReadWrite, false, nullptr);
    mixed.insert(0x100, 0x1FF, MemoryRange::ReadOnly, false, nullptr);
    EXPECT_FALSE(mixed.coversSpan(0x0, 0x100)) << "different access kinds";

    MemoryRangeList top;
    top.add(0xFFFFFF00, 0xFFFFFFFF, false);
    // The span ends at the last address, where stepping on to the next one would wrap to 0.
    EXPECT_TRUE(top.coversSpan(0xFFFFFFFF, 0xFFFFFF00));
}

TEST(MemoryRangeList, Print)
{
    MemoryRangeList list;
    list.insert(0x20000000, 0x2000FFFF, MemoryRange::WriteOnly, false, nullptr);
    list.insert(0x0, 0xFFFF, MemoryRange::ReadOnly, false, nullptr);
    list.insert(0x10000, 0x1FFFF, MemoryRange::ReadWrite, false, nullptr);
    list.insert(0x30000000, 0x30000000, 3, false, nullptr);
    testing::internal::CaptureStdout();
    list.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0x00000000 - 0x0000FFFF : readonly\n"
                                                      "0x00010000 - 0x0001FFFF : readwrite\n"
                                                      "0x20000000 - 0x2000FFFF : writeonly\n"
                                                      "0x30000000 - 0x30000000 : access 3\n");
}

} // namespace
