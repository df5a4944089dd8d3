// The outer interpreter and the defining, control-flow and compiling words.

#include "ForthTestSupport.h"

#include <gtest/gtest.h>

TEST(ForthInterpreter, Numbers)
{
    ForthFixture f;
    EXPECT_EQ(f.run("$FF -$10 %101 12AB"), "");
    EXPECT_EQ(f.stack(), "255 -16 5 12");
}
