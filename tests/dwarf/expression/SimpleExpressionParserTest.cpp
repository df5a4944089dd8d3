/*
 * Feeds C-style expression texts to the shared simple expression parser and checks what its
 * evaluation methods give. The typed methods report failure through ok and return 0 or false,
 * while evaluate throws a ParserException whose message is compared. Since one instance serves all
 * the tests, a text that fails must leave it fit for the next one.
 */
#include "dwarf/expression/SimpleExpressionParser.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const qint64 int64Min = std::numeric_limits<qint64>::min();
const qint64 int64Max = std::numeric_limits<qint64>::max();

TEST(SimpleExpressionParserTest, EvaluateNumber)
{
    // The value is the 64-bit pattern of the result: -1 gives all bits set, and 1.5 gives its IEEE
    // 754 encoding. Evaluation stops after the first complete expression, so "1 2" gives 1.
    const struct {
        const char* text;
        quint64 value;
        bool ok;
    } cases[] = {
        {"1+2*3", 7, true},
        {"1 2", 1, true},
        {"-1", 0xffffffffffffffffULL, true},
        {"0x", 0, true},
        {"0xFFFFFFFF + 1", 0x100000000ULL, true},
        {"1.5", 0x3ff8000000000000ULL, true},
        {"", 0, false},
        {"3 > 2", 0, false},
        {"\"abc\"", 0, false},
        {"x", 0, false},
        {"1/0", 0, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves ok untouched fails
        // the check.
        bool ok = !c.ok;
        EXPECT_EQ(simpleExpressionParser()->evaluateNumber(QString::fromLatin1(c.text), ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(SimpleExpressionParserTest, EvaluateLong)
{
    // Integers wrap at 64 bits and shift counts keep their low six bits, so 64 shifts by 0, 65 by
    // 1 and -1 by 63. A floating result is cut toward zero and clamped to the range, whereas the
    // same long digits without a fraction wrap modulo 2^64. A leading zero means octal: 0x10 |
    // 0b11 ^ 010 is 16 | (3 ^ 8), which is 0x1b.
    const struct {
        const char* text;
        qint64 value;
        bool ok;
    } cases[] = {
        {"1+2*3", 7, true},
        {"(1+2)*3", 9, true},
        {"1.5", 1, true},
        {"-1.5", -1, true},
        {"99999999999999999999.5", int64Max, true},
        {"-7/2", -3, true},
        {"-7%2", -1, true},
        {"7/-2", -3, true},
        {"0x10 | 0b11 ^ 010", 0x1b, true},
        {"~0 << 4 >> 2", -4, true},
        {"1 << 63", int64Min, true},
        {"1 << 64", 1, true},
        {"1 << 65", 2, true},
        {"1 << -1", int64Min, true},
        {"-16 >> 2", -4, true},
        {"-1 >> 200", -1, true},
        {"9223372036854775807 + 1", int64Min, true},
        {"-9223372036854775807 - 2", int64Max, true},
        {"-0x8000000000000000", int64Min, true},
        {"0x8000000000000000 / -1", int64Min, true},
        {"0x8000000000000000 % -1", 0, true},
        {"0x8000000000000000 * -1", int64Min, true},
        {"99999999999999999999", 7766279631452241919LL, true},
        {"10UL + 0x1fu", 41, true},
        {"1/0", 0, false},
        {"1%0", 0, false},
        {"1.0/0.0", 0, false},
        {"1 << 1.0", 0, false},
        {"\"abc\"", 0, false},
        {"2 == 2", 0, false},
        {"", 0, false},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(simpleExpressionParser()->evaluateLong(QString::fromLatin1(c.text), ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(SimpleExpressionParserTest, EvaluateBool)
{
    // Only a Boolean result is accepted: the number 1 is refused, but !0 passes because the
    // operator yields a Boolean.
    const struct {
        const char* text;
        bool value;
        bool ok;
    } cases[] = {
        {"3 > 2", true, true},
        {"2 < 1", false, true},
        {"!0", true, true},
        {"1 == 1 && 2 != 2", false, true},
        {"\"abc\" < \"abd\"", true, true},
        {"1", false, false},
        {"x == 1", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(simpleExpressionParser()->evaluateBool(QString::fromLatin1(c.text), ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(SimpleExpressionParserTest, TargetOperationsAreRefused)
{
    // A qualified name is reported joined by ::, without a leading one. (vector)x fails on vector,
    // which is read as a symbol in parentheses and not as a cast.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"x", "x symbol not found"},
        {"a::b + 1", "a::b symbol not found"},
        {"::a", "a symbol not found"},
        {"@r0", "r0 unknown register"},
        {"(int)5", "cannot cast"},
        {"*5", "bad expression type"},
        {"sizeof(int)", "sizeof(typename) not implemented"},
        {"sizeof 5", "cannot determine sizeof of a constant"},
        {"addressof(\"main.c\", 1)", "addressof not implemented"},
        {"(vector)x", "vector symbol not found"},
        {"1 ? 2 : 3", "operator not supported"},
    };
    for (const auto& c : cases) {
        QString message = QStringLiteral("no error");
        try {
            simpleExpressionParser()->evaluate(QString::fromLatin1(c.text));
        } catch (const ParserException& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.text;
    }
}

TEST(SimpleExpressionParserTest, DeepInputFailsCleanly)
{
    bool ok = true;
    // So many open parentheses must end in an ordinary failure and not exhaust the stack through
    // recursion. The short text that follows shows that no nesting state is left over.
    EXPECT_EQ(simpleExpressionParser()->evaluateLong(QString(100000, QLatin1Char('(')) + QLatin1Char('1'), ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(simpleExpressionParser()->evaluateLong(QStringLiteral("1+2"), ok), 3);
    EXPECT_TRUE(ok);
}

TEST(SimpleExpressionParserTest, OneInstanceServesTheProcess)
{
    EXPECT_EQ(simpleExpressionParser(), simpleExpressionParser());
}

} // namespace
