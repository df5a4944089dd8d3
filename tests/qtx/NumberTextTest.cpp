/*
 * Checks grouped numbers and byte counts against tables of exact texts.
 */
#include "qtx/NumberText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NumberText, FormatGroupedNumber)
{
    // Without showSign a negative number stays ungrouped, as -1234 shows. LONG_MIN has no positive
    // counterpart in a long, so plain negation would not do for it; both limits assume a 64-bit
    // long.
    const struct {
        long value;
        bool showSign;
        const char* text;
    } cases[] = {
        {0, true, "0"},
        {0, false, "0"},
        {999, false, "999"},
        {999, true, "+999"},
        {1000, false, "1,000"},
        {1234, false, "1,234"},
        {1234567, false, "1,234,567"},
        {100000, true, "+100,000"},
        {-1234, true, "-1,234"},
        {-1234, false, "-1234"},
        {-999, true, "-999"},
        {LONG_MAX, false, "9,223,372,036,854,775,807"},
        {LONG_MIN, true, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatGroupedNumber(c.value, c.showSign).toStdString(), c.text) << c.value << " " << c.showSign;
}

TEST(NumberText, FormatByteSize)
{
    // Style 0 divides by 1000, styles 1 and 2 by 1024, and style 7 acts like 0. The step to mega
    // needs more than 1000 kilo: 1000000 stays 1,000.0 kB while 1000001 becomes 1.0 MB. Decimals
    // are cut, not rounded: 1023 / 1024 = 0.999 gives 0.9.
    const struct {
        uint64_t value;
        int style;
        bool space;
        bool byteWords;
        const char* text;
    } cases[] = {
        {1, 0, true, true, "1 byte"},
        {999, 0, true, true, "999 bytes"},
        {0, 0, true, true, "0 bytes"},
        {1000, 0, true, true, "1.0 kB"},
        {1000000, 0, true, true, "1,000.0 kB"},
        {1000001, 0, true, true, "1.0 MB"},
        {1536, 1, true, true, "1.5 KB"},
        {1536, 1, false, false, "1.5KB"},
        {500, 0, true, false, "0.5 kB"},
        {1023, 2, true, false, "0.9 kiB"},
        {3 * 1024 * 1024 + 1, 2, true, false, "3.0 MiB"},
        {5000, 7, true, false, "5.0 kB"},
        {uint64_t(4) << 30, 1, true, false, "4,096.0 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatByteSize(c.value, c.style, QStringLiteral("bytes"), QStringLiteral("B"), c.space, c.byteWords)
                      .toStdString(),
                  c.text)
            << c.value << " style " << c.style;
}

} // namespace
