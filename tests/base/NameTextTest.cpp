/*
 * Checks small text helpers and the map between listing lines and code addresses. The text tests
 * compare whole strings. The map tests fill a DisassemblyLineMap in an order that is not sorted by
 * address, call sort and only then look entries up, in both directions.
 */
#include "base/DisassemblyLineMap.h"
#include "base/NameText.h"
#include "base/SourcePosition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(NameText, SplitTemplateName)
{
    // The comma inside the inner brackets does not split, so pair<int,int> stays one argument.
    // Blanks are kept as they stand.
    EXPECT_EQ(splitTemplateName("vector<pair<int,int> >"), (Strings{"vector", "pair<int,int> "}));
    EXPECT_EQ(splitTemplateName("std::map<int, char>"), (Strings{"std::map", "int", " char"}));
    EXPECT_EQ(splitTemplateName("int"), Strings{});
    // Without its ">" the last argument is dropped.
    EXPECT_EQ(splitTemplateName("map<int, char"), (Strings{"map", "int"}));
    EXPECT_EQ(splitTemplateName("a<>"), (Strings{"a", ""}));
}

TEST(NameText, ExpandTabs)
{
    EXPECT_EQ(expandTabs("a\tb"), "a       b");
    // A tab fills up to the next multiple of 8 columns: after 7 characters it becomes one blank,
    // after 8 it becomes eight.
    EXPECT_EQ(expandTabs("1234567\tx"), "1234567 x");
    EXPECT_EQ(expandTabs("12345678\tx"), "12345678        x");
    EXPECT_EQ(expandTabs("\t\t"), std::string(16, ' '));
    EXPECT_EQ(expandTabs("plain"), "plain");
}

TEST(SourcePosition, Texts)
{
    const SourceFile main{"main.c"};
    EXPECT_EQ(positionText({42, &main}), "main.c(42)");
    std::ostringstream stream;
    stream << SourcePosition{42, &main} << ' ' << SourcePosition{42, nullptr};
    EXPECT_EQ(stream.str(), "main.c(42) <no file>(42)");
    EXPECT_EQ(positionText({7, nullptr}), "<no file>(7)");

    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(decimalText(-1234), "-1234");
    // The smallest value has no positive counterpart in int64_t, so the digits cannot be had by
    // simply negating it.
    EXPECT_EQ(decimalText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

TEST(DisassemblyLineMap, LooksUpBothWays)
{
    DisassemblyLineMap map;
    uint32_t line = 99, address = 99, length = 99;
    EXPECT_FALSE(map.lineForAddress(0, line));
    EXPECT_FALSE(map.addressForLine(0, address, length));

    map.add(11, 0x104, 2);
    map.add(13, 0x106, 0);
    map.add(10, 0x100, 4);
    map.sort();
    EXPECT_TRUE(map.lineForAddress(0x104, line));
    EXPECT_EQ(line, 11u);
    EXPECT_TRUE(map.lineForAddress(0x100, line));
    EXPECT_EQ(line, 10u);
    line = 99;
    EXPECT_FALSE(map.lineForAddress(0x105, line)); // inside an entry, not at its start
    EXPECT_FALSE(map.lineForAddress(0x106, line)); // an empty entry
    EXPECT_FALSE(map.lineForAddress(0x200, line));
    EXPECT_EQ(line, 99u);

    EXPECT_TRUE(map.addressForLine(10, address, length));
    EXPECT_EQ(address, 0x100u);
    EXPECT_EQ(length, 4u);
    EXPECT_TRUE(map.addressForLine(13, address, length));
    EXPECT_EQ(address, 0x106u);
    EXPECT_EQ(length, 0u);
    // Both get a marker value first, so that the last check can show that a failed lookup leaves
    // address alone.
    address = length = 99;
    EXPECT_FALSE(map.addressForLine(12, address, length));
    EXPECT_FALSE(map.addressForLine(14, address, length));
    EXPECT_EQ(address, 99u);
}

TEST(DisassemblyLineMap, ManyLines)
{
    DisassemblyLineMap map;
    // Counts down from 4999 to 0; testing before the decrement ends the loop properly although i
    // is unsigned. The entries thus go in with falling addresses, and sort has to reverse them.
    for (uint32_t i = 5000; i-- > 0;)
        map.add(i + 1, 0x08000000 + 4 * i, 4);
    map.sort();
    uint32_t line = 0, address = 0, length = 0;
    EXPECT_TRUE(map.lineForAddress(0x08000000 + 4 * 2500, line));
    EXPECT_EQ(line, 2501u);
    EXPECT_TRUE(map.addressForLine(5000, address, length));
    EXPECT_EQ(address, 0x08000000u + 4 * 4999);
}

} // namespace
