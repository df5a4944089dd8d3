// Cells, stacks, exceptions, word objects and regions.

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthNodes.h"

#include <gtest/gtest.h>

TEST(ForthCell, ThrowTexts)
{
    EXPECT_EQ(forthThrowText(ForthException(-13, QStringLiteral("FOO"))).toStdString(), "undefined word: FOO");
}
