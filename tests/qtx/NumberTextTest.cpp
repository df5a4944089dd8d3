#include "qtx/NumberText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NumberText, FormatGroupedNumber)
{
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

} // namespace
