#include "base/HException.h"

#include <gtest/gtest.h>

TEST(HException, CarriesMessageAndCountsLiveObjects)
{
    const long before = HException::liveCount();
    try {
        throw HException("tcsetattr error Bad file descriptor(9)");
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "tcsetattr error Bad file descriptor(9)");
        EXPECT_EQ(HException::liveCount(), before + 1);
    }
    EXPECT_EQ(HException::liveCount(), before);
    HException nullText(static_cast<const char*>(nullptr));
    EXPECT_EQ(nullText.message, "");
}
