// The debug terminal's pending input: complete lines, the line being typed,
// and how the target reads them.

#include "windows/tools/debugterminal/PendingInput.h"

#include <gtest/gtest.h>

namespace {

TEST(PendingInput, CharactersAndLinesComeOutInTypedOrder)
{
    PendingInput input;
    input.type(QStringLiteral("a"));
    input.type(QStringLiteral("b"));
    input.type(QStringLiteral("\n"));
    input.type(QStringLiteral("c"));
    EXPECT_EQ(input.completeLineCount(), 1);
    // Reading consumes the input, so the line reads run on a copy and the character reads below
    // still find all four characters in the original.
    PendingInput copy = input;
    EXPECT_EQ(copy.readLine(), QStringLiteral("ab"));
    EXPECT_EQ(copy.completeLineCount(), 0);
    EXPECT_TRUE(copy.readLine().isNull());

    EXPECT_EQ(input.readChar(), QLatin1Char('a'));
    EXPECT_EQ(input.readChar(), QLatin1Char('b'));
    EXPECT_EQ(input.readChar(), QLatin1Char('\n'));
    EXPECT_EQ(input.readChar(), QLatin1Char('c'));
    EXPECT_EQ(input.readChar(), QChar());
    EXPECT_FALSE(input.charAvailable());
}

TEST(PendingInput, EmptyLineIsEmptyNotNull)
{
    PendingInput input;
    input.type(QStringLiteral("\n\nx"));
    EXPECT_EQ(input.completeLineCount(), 2);
    const QString first = input.readLine();
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(first.isEmpty());
    // The first read took the empty line together with its newline, leaving "\nx", so the next
    // character is the second newline and x is still being typed.
    EXPECT_EQ(input.readChar(), QLatin1Char('\n'));
    EXPECT_TRUE(input.charAvailable());
    EXPECT_EQ(input.echo(), QStringLiteral("x"));
}

TEST(PendingInput, BackspaceNeverReachesAnEnteredLine)
{
    PendingInput input;
    input.type(QStringLiteral("ok\nz"));
    EXPECT_TRUE(input.backspace());
    // The first call removed z. The next character back is the newline that ended "ok", so the
    // call is refused and the line stays readable.
    EXPECT_FALSE(input.backspace());
    EXPECT_EQ(input.entries(), QStringList({QStringLiteral("ok"), QString()}));
    EXPECT_EQ(input.readLine(), QStringLiteral("ok"));
}

} // namespace
