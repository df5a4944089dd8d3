/*
 * Pins down the results, sizes and error messages of the value operations, from arithmetic and
 * comparison to shifts, unary operations and pointer addition. Most checks are table rows: a
 * lambda runs one operation, and checkCases compares its value or its exception with the row. In
 * these rows the left operand sets the size of a numeric result and decides how the right operand
 * is read. The tests at the end use FakeMarker and PointerParser to see when an operand is read
 * and when an addition is handed to the parser.
 */
#include "ExpressionValues.h"
#include "FakeMarker.h"
#include "dwarf/expression/ExpressionParser.h"
#include "dwarf/expression/ValueOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using expressionvalues::f;
using expressionvalues::notANumber;
using expressionvalues::s;
using expressionvalues::u;

const qint64 minWord = std::numeric_limits<qint64>::min();
const qint64 maxWord = std::numeric_limits<qint64>::max();
// The same bits read as a signed word are -1.
const quint64 allBits = ~quint64(0);

ExpressionValue str(const char* text)
{
    // The size of a string value is its character count, so "abc" has size 3.
    return ExpressionValue(QString::fromLatin1(text), int(qstrlen(text)));
}

ExpressionValue b(bool value)
{
    return ExpressionValue(value);
}

// A Boolean holding an arbitrary truth byte.
ExpressionValue byteValue(quint8 byte)
{
    // Built as an unsigned value of size 0 and then given the Boolean kind, because the bool
    // constructor can only express true and false. The operations combine whole truth bytes, and
    // bytes such as 6 and 0x80 make that visible.
    ExpressionValue value(quint64(byte), 0);
    value.setKind(ExpressionValue::Boolean);
    return value;
}

// Answers pointer questions from a fixed marker and records pointer arithmetic.
class PointerParser : public ExpressionParser {
public:
    PointerParser() : ExpressionParser(nullptr) {}

    MarkerType* lookupScopedSymbol(const QStringList&) override { return nullptr; }
    MarkerType* lookupSymbol(const QString&) override { return nullptr; }
    MarkerType* lookupRegister(const QString&) override { return nullptr; }
    bool isTypeName(const QString&) override { return false; }
    bool isTemplateName(const QString&) override { return false; }
    ExpressionValue cast(BaseType*, const ExpressionValue& value) override { return value; }
    // Compares addresses, so only the marker that a test has registered counts as a pointer.
    bool isPointer(MarkerType* marker) override { return marker == pointer; }
    bool isArray(MarkerType* marker) override { return marker == array; }
    ExpressionValue index(MarkerType*, qint32) override { return ExpressionValue(); }
    ExpressionValue member(MarkerType*, const QString&) override { return ExpressionValue(); }
    ExpressionValue scopedMember(MarkerType*, const QStringList&) override { return ExpressionValue(); }
    ExpressionValue assign(MarkerType*, const ExpressionValue& value) override { return value; }
    ExpressionValue markerValue(MarkerType* marker) override { return marker->value(); }
    // Keeps only the latest call and returns a marker value for element, so a test can tell by
    // address that the sum was made here.
    ExpressionValue pointerAdd(MarkerType* marker, qint32 count) override
    {
        added = marker;
        addedCount = count;
        return ExpressionValue(&element);
    }

    // Set by the test to its own local markers, which this parser does not own.
    MarkerType* pointer = nullptr;
    MarkerType* array = nullptr;
    // A test sets this back to null to prove that later additions did not come through pointerAdd.
    MarkerType* added = nullptr;
    qint32 addedCount = 0;
    // The id differs from those the tests give their own markers, so equality by id cannot mix
    // them up.
    FakeMarker element{ExpressionValue(), 99};
};

struct OperationCase {
    const char* name;
    // Deferred in a lambda so that an exception is thrown inside checkCases and is charged to this
    // row.
    std::function<ExpressionValue()> run;
    ExpressionValue expected;
    // Null when a value is expected. Otherwise it is the whole message of the ParserException, and
    // the expected value is ignored.
    const char* error;
};

// Runs each row on its own and reports failures by name without stopping, so one run shows all the
// rows that broke. Only ParserException is caught; any other exception ends the whole table.
void checkCases(const std::vector<OperationCase>& cases)
{
    for (const OperationCase& c : cases) {
        try {
            const ExpressionValue value = c.run();
            if (c.error) {
                ADD_FAILURE() << c.name << ": expected \"" << c.error << "\", got " << value.toString(16).toStdString();
                // An error row has no meaningful expected value, so the comparisons below must not
                // run.
                continue;
            }
            // Kind and size are checked apart from the payload, since s(-1) and u(allBits) hold
            // the same 64 bits.
            EXPECT_EQ(value.kind(), c.expected.kind()) << c.name;
            EXPECT_EQ(value.size(), c.expected.size()) << c.name;
            EXPECT_EQ(value.payload(), c.expected.payload()) << c.name << ": " << value.toString(16).toStdString();
            // Holds even when an operand is a bit-field: the result is an ordinary value.
            EXPECT_EQ(value.bitWidth(), 0) << c.name;
            EXPECT_EQ(value.text(), QString()) << c.name;
        } catch (const ParserException& e) {
            if (!c.error)
                ADD_FAILURE() << c.name << ": unexpected \"" << e.message().toStdString() << "\"";
            else
                EXPECT_EQ(e.message(), QString::fromLatin1(c.error)) << c.name;
        }
    }
}

// These must match the thrown messages exactly, as checkCases compares whole strings.
const char unsupportedBinary[] = "unsupported binary numeric operation";
const char divideByZero[] = "divide by zero";
const char unsupportedComparison[] = "unsupported comparison operation";
const char unsupportedUnary[] = "unsupported unary num operation";
const char shiftValueExpected[] = "integer shift value expected";
const char shiftNumeric[] = "can only shift numeric values";

ExpressionValue add(const ExpressionValue& l, const ExpressionValue& r)
{
    // Without a parser the addition stays numeric, even for a marker operand.
    return addValues(l, r, nullptr);
}

} // namespace

// The result keeps the left operand's size but is held as a full 64-bit word: 127 + 1 in one byte
// is 128, and 0xffffffff + 1 in four bytes is 0x100000000. Only overflow of the word wraps. A
// signed left operand sign-extends the right one from its size or bit width, so 1 + one-byte 0xff
// is 1 - 1 = 0, and three bits of 7 also count as -1. An unsigned left operand takes the raw bits,
// so 1 + one-byte -1 is 1 + 255 = 256.
TEST(ValueOperationsTest, AddSubtractMultiply)
{
    // A floating operand on either side makes the result floating. The largest unsigned word
    // becomes 2^64 as a double, where adding 1.0 is lost to rounding. Booleans add as bytes and
    // the sum is reduced to true or false: 1 + 1 is true, but 0x80 + 0x80 wraps to 0 and is false,
    // and a right operand of 256 counts by its low byte, 0. Their difference is an exclusive or
    // and their product an and, and both keep the byte: 6 and 3 give 5 and 2.
    checkCases({
        {"s1 127 + 1 outgrows", [] { return add(s(127, 1), s(1, 1)); }, s(128, 1), nullptr},
        {"s8 max + 1 wraps", [] { return add(s(maxWord), s(1)); }, s(minWord), nullptr},
        {"u4 not truncated", [] { return add(u(0xffffffff, 4), u(1, 4)); }, u(0x100000000ull, 4), nullptr},
        {"u2 + s1 -1 uses raw bits", [] { return add(u(1, 2), s(-1, 1)); }, u(256, 2), nullptr},
        {"s4 + u1 0xff sign-extends", [] { return add(s(1, 4), u(0xff, 1)); }, s(0, 4), nullptr},
        {"s4 + bit-field", [] { return add(s(1, 4), u(7, 4, 3)); }, s(0, 4), nullptr},
        {"s8 5 + 1.5", [] { return add(s(5), f(1.5)); }, f(6.5, 8), nullptr},
        {"s4 5 + 1.5 keeps size", [] { return add(s(5, 4), f(1.5)); }, f(6.5, 4), nullptr},
        {"u8 all + 1.0", [] { return add(u(allBits), f(1.0)); }, f(18446744073709551616.0), nullptr},
        {"s8 -1 word + 0.5", [] { return add(s(-1, 1), f(0.5)); }, f(-0.5, 1), nullptr},
        {"bool + 1.5", [] { return add(b(true), f(1.5)); }, f(2.5, 0), nullptr},
        {"f + s", [] { return add(f(1.5), s(2)); }, f(3.5), nullptr},
        {"f4 + u", [] { return add(f(1.5, 4), u(2, 4)); }, f(3.5, 4), nullptr},
        {"bool + bool is or", [] { return add(b(true), b(true)); }, b(true), nullptr},
        {"bool bytes wrap", [] { return add(byteValue(0x80), byteValue(0x80)); }, b(false), nullptr},
        {"bool + s 256", [] { return add(b(false), s(256)); }, b(false), nullptr},
        {"string + 1", [] { return add(str("abc"), s(1)); }, {}, unsupportedBinary},
        {"string + 1.5", [] { return add(str("abc"), f(1.5)); }, {}, unsupportedBinary},
        {"none + 1", [] { return add(ExpressionValue(), s(1)); }, {}, unsupportedBinary},
        {"bool - bool is xor", [] { return subtractValues(b(true), b(true)); }, b(false), nullptr},
        {"bool - bool keeps byte", [] { return subtractValues(byteValue(6), byteValue(3)); }, byteValue(5), nullptr},
        {"s8 min - 1 wraps", [] { return subtractValues(s(minWord), s(1)); }, s(maxWord), nullptr},
        {"u 0 - 1 wraps", [] { return subtractValues(u(0, 4), u(1, 4)); }, u(allBits, 4), nullptr},
        {"f - f", [] { return subtractValues(f(1.0), f(0.25)); }, f(0.75), nullptr},
        {"string - 1", [] { return subtractValues(str("a"), s(1)); }, {}, unsupportedBinary},
        {"bool * bool is and", [] { return multiplyValues(byteValue(6), byteValue(3)); }, byteValue(2), nullptr},
        {"s8 min * -1 wraps", [] { return multiplyValues(s(minWord), s(-1)); }, s(minWord), nullptr},
        {"u8 wraps", [] { return multiplyValues(u(0x100000001ull), u(0x100000001ull)); }, u(0x200000001ull), nullptr},
        {"s * f", [] { return multiplyValues(s(3, 2), f(0.5)); }, f(1.5, 2), nullptr},
        {"none * 1", [] { return multiplyValues(ExpressionValue(), s(1)); }, {}, unsupportedBinary},
    });
    // An outgrown byte shows as its size but compares as its word.
    const ExpressionValue sum = add(s(127, 1), s(1, 1));
    // The word is 128, or 0x80, which reads as -128 in one signed byte.
    EXPECT_EQ(sum.toString(), "-128");
    EXPECT_TRUE(compareEqual(sum, s(128, 4)).boolValue());
    // The size 4 taken from the left integer decides the type name, although 1.5 came with size 8.
    EXPECT_EQ(add(s(5, 4), f(1.5)).typeName(), "float");
}

// Signed division cuts toward zero, so -7 / 2 is -3 and -7 % 2 is -1. The smallest word divided by
// -1 has no 64-bit quotient, and the plain C++ expression would be undefined; the rows require the
// same word back and a remainder of 0. An unsigned left operand reads the divisor as raw bits of
// its size, so 510 / one-byte -1 is 510 / 255 = 2.
TEST(ValueOperationsTest, DivideAndRemainder)
{
    // An integer divisor is cut to its size before the zero test, so one-byte 0x100 counts as
    // zero; -0.0 does too. That test comes before the left operand's kind is looked at: a string
    // over 0 reports the zero, a string over 2 the kind. A Boolean over a nonzero divisor comes
    // back unchanged, and its remainder is false even for divisor 0. For an integer remainder a
    // floating divisor is first cut to an integer, so 2.5 acts as 2 and 0.5 as 0, which is
    // refused. A floating left operand has no remainder.
    checkCases({
        {"7 / 2", [] { return divideValues(s(7), s(2)); }, s(3), nullptr},
        {"-7 / 2", [] { return divideValues(s(-7), s(2)); }, s(-3), nullptr},
        {"min / -1", [] { return divideValues(s(minWord), s(-1)); }, s(minWord), nullptr},
        {"min / 1", [] { return divideValues(s(minWord), s(1)); }, s(minWord), nullptr},
        {"s1 -1 word / -1", [] { return divideValues(s(-1, 1), s(-1, 1)); }, s(1, 1), nullptr},
        {"u / u", [] { return divideValues(u(allBits), u(2)); }, u(maxWord), nullptr},
        {"u / s1 -1 raw bits", [] { return divideValues(u(510, 4), s(-1, 1)); }, u(2, 4), nullptr},
        {"7 / 0", [] { return divideValues(s(7), s(0)); }, {}, divideByZero},
        {"s / u1 0x100 low byte is 0", [] { return divideValues(s(7), u(0x100, 1)); }, {}, divideByZero},
        {"u / 0", [] { return divideValues(u(7), u(0)); }, {}, divideByZero},
        {"7.0 / 0.0", [] { return divideValues(f(7.0), f(0.0)); }, {}, divideByZero},
        {"7 / -0.0", [] { return divideValues(s(7), f(-0.0)); }, {}, divideByZero},
        {"7.0 / s1 0x100", [] { return divideValues(f(7.0), s(0x100, 1)); }, {}, divideByZero},
        {"bool / false", [] { return divideValues(b(true), b(false)); }, {}, divideByZero},
        {"bool / true", [] { return divideValues(byteValue(4), b(true)); }, byteValue(4), nullptr},
        {"bool / s 2", [] { return divideValues(b(true), s(2)); }, b(true), nullptr},
        {"7 / 2.0", [] { return divideValues(s(7, 4), f(2.0)); }, f(3.5, 4), nullptr},
        {"7.0 / 2", [] { return divideValues(f(7.0), s(2)); }, f(3.5), nullptr},
        {"s / string", [] { return divideValues(s(7), str("a")); }, {}, unsupportedBinary},
        {"s / none", [] { return divideValues(s(7), ExpressionValue()); }, {}, unsupportedBinary},
        {"string / 2", [] { return divideValues(str("a"), s(2)); }, {}, unsupportedBinary},
        {"string / 2.0", [] { return divideValues(str("a"), f(2.0)); }, {}, unsupportedBinary},
        {"string / 0 tests divisor first", [] { return divideValues(str("a"), s(0)); }, {}, divideByZero},
        {"-7 % 2", [] { return remainderValues(s(-7), s(2)); }, s(-1), nullptr},
        {"7 % -2", [] { return remainderValues(s(7), s(-2)); }, s(1), nullptr},
        {"min % -1", [] { return remainderValues(s(minWord), s(-1)); }, s(0), nullptr},
        {"u % u", [] { return remainderValues(u(7, 2), u(4, 2)); }, u(3, 2), nullptr},
        {"7 % 0", [] { return remainderValues(s(7), s(0)); }, {}, divideByZero},
        {"u % 0", [] { return remainderValues(u(7), s(0x100, 1)); }, {}, divideByZero},
        {"7 % 2.5 truncates", [] { return remainderValues(s(7), f(2.5)); }, s(1), nullptr},
        {"7 % 0.5 truncates to 0", [] { return remainderValues(s(7), f(0.5)); }, {}, divideByZero},
        {"bool % anything", [] { return remainderValues(b(true), s(0)); }, b(false), nullptr},
        {"f % 2", [] { return remainderValues(f(7.0), s(2)); }, {}, unsupportedBinary},
        {"string % 2", [] { return remainderValues(str("a"), s(2)); }, {}, unsupportedBinary},
    });
    // Kept out of the table, which compares exact payloads, because a NaN can have many bit
    // patterns.
    const ExpressionValue quotient = divideValues(f(7.0), f(notANumber));
    EXPECT_EQ(quotient.kind(), ExpressionValue::Floating);
    EXPECT_TRUE(std::isnan(quotient.toDouble()));
}

// The left operand's kind chooses the comparison. A signed left side uses its whole word and cuts
// a floating right side toward zero, so 2 < 2.5 compares 2 with 2 and is false. An unsigned left
// side takes the right side's raw bits, even those of a double: 2 < 1.0 is true because 1.0 is
// stored as 0x3ff0000000000000. A string is compared with the other side's text, which is empty
// for a number, so the empty string equals 1. A floating left side is refused, although a floating
// right side is not.
TEST(ValueOperationsTest, Comparisons)
{
    using Compare = ExpressionValue (*)(ExpressionValue, ExpressionValue);
    const struct {
        const char* name;
        Compare compare;
        ExpressionValue left;
        ExpressionValue right;
        bool expected;
    } cases[] = {
        {"s -1 < 0", compareLess, s(-1), s(0), true},
        {"u all < 0", compareLess, u(allBits), u(0), false},
        {"s1 outgrown == -128", compareEqual, s(0x180, 1), s(-128, 1), false},
        {"s1 outgrown == 384", compareEqual, s(0x180, 1), s(384, 4), true},
        {"u4 max == s4 -1", compareEqual, u(0xffffffff, 4), s(-1, 4), true},
        {"u4 max > s4 -1", compareGreater, u(0xffffffff, 4), s(-1, 4), false},
        {"2 < 2.5", compareLess, s(2), f(2.5), false},
        {"2 < 1.5", compareLess, s(2), f(1.5), false},
        {"u 2 < 1.0 bit pattern", compareLess, u(2), f(1.0), true},
        {"s 2 != 2", compareNotEqual, s(2), s(2, 1), false},
        {"s 3 >= 3", compareGreaterOrEqual, s(3), s(3), true},
        {"s 3 <= 2", compareLessOrEqual, s(3), s(2), false},
        {"abc == abc", compareEqual, str("abc"), str("abc"), true},
        {"abc < abd", compareLess, str("abc"), str("abd"), true},
        {"abc > abd", compareGreater, str("abc"), str("abd"), false},
        {"abc <= abc", compareLessOrEqual, str("abc"), str("abc"), true},
        {"abd >= abc", compareGreaterOrEqual, str("abd"), str("abc"), true},
        {"abc != abc", compareNotEqual, str("abc"), str("abc"), false},
        {"Z < a code units", compareLess, str("Z"), str("a"), true},
        {"abc == 1", compareEqual, str("abc"), s(1), false},
        {"empty == 1", compareEqual, str(""), s(1), true},
        {"true == true", compareEqual, b(true), b(true), true},
        {"true == false", compareEqual, b(true), b(false), false},
        {"true != false", compareNotEqual, b(true), b(false), true},
        {"false < true", compareLess, b(false), b(true), true},
        {"true > false", compareGreater, b(true), b(false), true},
        {"true <= true", compareLessOrEqual, b(true), b(true), true},
        {"bool bytes 2 == 1", compareEqual, byteValue(2), b(true), true},
        {"bool == s 256", compareEqual, b(false), s(256), true},
    };
    for (const auto& c : cases) {
        const ExpressionValue value = c.compare(c.left, c.right);
        EXPECT_EQ(value.kind(), ExpressionValue::Boolean) << c.name;
        EXPECT_EQ(value.size(), 0) << c.name;
        // Compared as a truth value, since the result of comparing Booleans may carry a byte other
        // than 1.
        EXPECT_EQ(value.boolValue(), c.expected) << c.name;
    }
    // These rows need an exception or the exact truth byte, which the loop above does not look at.
    // Equality of the bytes 2 and 1 keeps 2, and inequality of 6 and 3 is their exclusive or, 5.
    checkCases({
        {"1.5 < 2", [] { return compareLess(f(1.5), s(2)); }, {}, unsupportedComparison},
        {"none == none", [] { return compareEqual(ExpressionValue(), ExpressionValue()); }, {}, unsupportedComparison},
        {"bool == keeps byte", [] { return compareEqual(byteValue(2), b(true)); }, byteValue(2), nullptr},
        {"bool != keeps byte", [] { return compareNotEqual(byteValue(6), byteValue(3)); }, byteValue(5), nullptr},
    });
}

// The right operand is read as in addition: for a signed left side a one-byte -1 extends to the
// whole word and leaves 0xf00 intact, while for an unsigned one it is the mask 0xff. Logical
// operations on integers give 1 or 0 in the left side's kind and size, after a floating right side
// is cut to an integer, so 0 || 0.5 is 0. On Booleans they work with the right side's low byte and
// can keep it: true && 2 yields the byte 2, and false || 0x100 is false.
TEST(ValueOperationsTest, BitwiseLogicalAndShifts)
{
    // A shift count must be signed, and it is checked before the left operand, so a string shifted
    // by an unsigned count reports the count. Its low six bits are used: 65 shifts by 1, -1 by 63
    // and 200 by 8, which turns 1 into 0x100. The whole word is shifted whatever its size, so
    // one-byte 0xff >> 4 gives 0xf and not -1. A right shift copies the sign for signed values, as
    // in -16 >> 2 = -4, and brings in zeros for unsigned ones.
    checkCases({
        {"s &", [] { return bitAndValues(s(0xf0, 2), s(0x3c, 1)); }, s(0x30, 2), nullptr},
        {"s & s1 -1 sign-extends", [] { return bitAndValues(s(0xf00, 4), s(-1, 1)); }, s(0xf00, 4), nullptr},
        {"u & s1 -1 raw bits", [] { return bitAndValues(u(0xfff, 4), s(-1, 1)); }, u(0xff, 4), nullptr},
        {"u |", [] { return bitOrValues(u(0xf0, 1), u(0x0f, 1)); }, u(0xff, 1), nullptr},
        {"s ^", [] { return bitXorValues(s(0xff), s(0x0f)); }, s(0xf0), nullptr},
        {"bool &", [] { return bitAndValues(byteValue(6), byteValue(3)); }, byteValue(2), nullptr},
        {"bool |", [] { return bitOrValues(b(false), s(0x104)); }, byteValue(4), nullptr},
        {"f &", [] { return bitAndValues(f(1.0), s(1)); }, {}, unsupportedBinary},
        {"string |", [] { return bitOrValues(str("a"), s(1)); }, {}, unsupportedBinary},
        {"none ^", [] { return bitXorValues(ExpressionValue(), s(1)); }, {}, unsupportedBinary},
        {"true && 2", [] { return logicalAndValues(b(true), s(2)); }, byteValue(2), nullptr},
        {"false && 1", [] { return logicalAndValues(b(false), s(1)); }, b(false), nullptr},
        {"true || 0", [] { return logicalOrValues(b(true), s(0)); }, b(true), nullptr},
        {"false || 0x100 low byte", [] { return logicalOrValues(b(false), s(0x100)); }, b(false), nullptr},
        {"s 5 && 3", [] { return logicalAndValues(s(5, 2), s(3)); }, s(1, 2), nullptr},
        {"s 5 && 0", [] { return logicalAndValues(s(5, 2), s(0)); }, s(0, 2), nullptr},
        {"s 0 || 0", [] { return logicalOrValues(s(0, 4), s(0)); }, s(0, 4), nullptr},
        {"s 0 || 0.5 truncates", [] { return logicalOrValues(s(0, 4), f(0.5)); }, s(0, 4), nullptr},
        {"u 2 && u1 0x100", [] { return logicalAndValues(u(2, 4), u(0x100, 1)); }, u(0, 4), nullptr},
        {"u 0 || 1", [] { return logicalOrValues(u(0, 4), s(1)); }, u(1, 4), nullptr},
        {"f &&", [] { return logicalAndValues(f(1.0), s(1)); }, {}, unsupportedBinary},
        {"string ||", [] { return logicalOrValues(str("a"), s(1)); }, {}, unsupportedBinary},
        {"1 << 3", [] { return shiftLeftValue(s(1, 4), s(3)); }, s(8, 4), nullptr},
        {"1 << 65", [] { return shiftLeftValue(s(1), s(65)); }, s(2), nullptr},
        {"1 << 64", [] { return shiftLeftValue(s(1), s(64)); }, s(1), nullptr},
        {"1 << -1", [] { return shiftLeftValue(s(1), s(-1)); }, s(minWord), nullptr},
        {"s min << 1", [] { return shiftLeftValue(s(minWord), s(1)); }, s(0), nullptr},
        {"-16 >> 2", [] { return shiftRightValue(s(-16), s(2)); }, s(-4), nullptr},
        {"-1 >> 63", [] { return shiftRightValue(s(-1), s(63)); }, s(-1), nullptr},
        {"s1 0xff >> 4 shifts the word", [] { return shiftRightValue(s(0xff, 1), s(4)); }, s(0xf, 1), nullptr},
        {"u all >> 60", [] { return shiftRightValue(u(allBits), s(60)); }, u(0xf), nullptr},
        {"u << 200", [] { return shiftLeftValue(u(1, 2), s(200)); }, u(0x100, 2), nullptr},
        {"shift by unsigned", [] { return shiftLeftValue(s(1), u(1)); }, {}, shiftValueExpected},
        {"shift by bool", [] { return shiftLeftValue(s(1), b(true)); }, {}, shiftValueExpected},
        {"string << unsigned", [] { return shiftLeftValue(str("a"), u(1)); }, {}, shiftValueExpected},
        {"1.0 << 1", [] { return shiftLeftValue(f(1.0), s(1)); }, {}, shiftNumeric},
        {"bool >> 1", [] { return shiftRightValue(b(true), s(1)); }, {}, shiftNumeric},
    });
}

// Logical not yields a Boolean and tests the whole word, so one-byte 0x100 counts as nonzero; both
// floating zeros give true and a NaN gives false. Bitwise not takes integers only and flips all 64
// bits whatever the size. Negation keeps the kind and size of integers and floating values, but
// turns a Boolean into a signed value of size 0, so true becomes -1.
TEST(ValueOperationsTest, UnaryOperations)
{
    // The absolute value of an integer or Boolean comes back signed and is taken from the word,
    // not from the size: a four-byte 0xffffffff held as a positive word stays as it is, while an
    // unsigned word with all bits set reads as -1 and gives 1. The smallest word has no positive
    // counterpart, so negation and absolute value both return it unchanged.
    checkCases({
        {"!0.0", [] { return logicalNotValue(f(0.0)); }, b(true), nullptr},
        {"!-0.0", [] { return logicalNotValue(f(-0.0)); }, b(true), nullptr},
        {"!NaN", [] { return logicalNotValue(f(notANumber)); }, b(false), nullptr},
        {"!true", [] { return logicalNotValue(byteValue(2)); }, b(false), nullptr},
        {"!false", [] { return logicalNotValue(b(false)); }, b(true), nullptr},
        {"!s 0", [] { return logicalNotValue(s(0, 4)); }, b(true), nullptr},
        {"!s1 0x100 whole word", [] { return logicalNotValue(s(0x100, 1)); }, b(false), nullptr},
        {"!u 5", [] { return logicalNotValue(u(5)); }, b(false), nullptr},
        {"!string", [] { return logicalNotValue(str("a")); }, {}, unsupportedUnary},
        {"~s4 1", [] { return bitNotValue(s(1, 4)); }, s(~qint64(1), 4), nullptr},
        {"~u2 0", [] { return bitNotValue(u(0, 2)); }, u(allBits, 2), nullptr},
        {"~1.0", [] { return bitNotValue(f(1.0)); }, {}, unsupportedUnary},
        {"~bool", [] { return bitNotValue(b(true)); }, {}, unsupportedUnary},
        {"-u4 1", [] { return negateValue(u(1, 4)); }, u(allBits, 4), nullptr},
        {"-s min", [] { return negateValue(s(minWord)); }, s(minWord), nullptr},
        {"-s2 5", [] { return negateValue(s(5, 2)); }, s(-5, 2), nullptr},
        {"-true", [] { return negateValue(b(true)); }, s(-1, 0), nullptr},
        {"-1.5", [] { return negateValue(f(1.5, 4)); }, f(-1.5, 4), nullptr},
        {"-0.0", [] { return negateValue(f(0.0)); }, f(-0.0), nullptr},
        {"-string", [] { return negateValue(str("a")); }, {}, unsupportedUnary},
        {"-none", [] { return negateValue(ExpressionValue()); }, {}, unsupportedUnary},
        {"abs -5", [] { return absoluteValue(s(-5, 4)); }, s(5, 4), nullptr},
        {"abs s4 word 0xffffffff", [] { return absoluteValue(s(0xffffffff, 4)); }, s(0xffffffff, 4), nullptr},
        {"abs min", [] { return absoluteValue(s(minWord)); }, s(minWord), nullptr},
        {"abs u all", [] { return absoluteValue(u(allBits, 2)); }, s(1, 2), nullptr},
        {"abs bool", [] { return absoluteValue(b(true)); }, s(1, 0), nullptr},
        {"abs -2.0", [] { return absoluteValue(f(-2.0)); }, f(2.0), nullptr},
        {"abs none", [] { return absoluteValue(ExpressionValue()); }, {}, unsupportedUnary},
    });
    // The word has all 64 bits set, and the size of 4 limits what is shown to eight hex digits.
    EXPECT_EQ(negateValue(u(1, 4)).toString(16), "0xffffffff");
    const ExpressionValue negated = negateValue(f(notANumber));
    EXPECT_TRUE(std::isnan(negated.toDouble()));
    // Negation has to flip the sign bit itself. Subtracting from 0.0 would not do: it would give
    // 0.0 and not -0.0 for the table's 0.0 row.
    EXPECT_TRUE(std::signbit(negated.toDouble()));
}

// Addition is handed to pointerAdd when there is a parser, the left operand is a marker it calls a
// pointer or array, and the right one is an integer. The remaining cases here read the marker and
// add numbers: a pointer on the right, a plain marker on the left, a floating right side, or no
// parser at all. So 1 + pointer is 0x2001, and pointer + 0.5 is 8192 + 0.5 in the pointer's size
// of 4.
TEST(ValueOperationsTest, PointerArithmeticGoesToTheParser)
{
    FakeMarker pointer(s(0x2000, 4), 1);
    FakeMarker array(s(0x3000, 4), 2);
    FakeMarker plain(s(40, 4), 3);
    PointerParser parser;
    parser.pointer = &pointer;
    parser.array = &array;

    const ExpressionValue element = addValues(ExpressionValue(&pointer), s(1), &parser);
    EXPECT_EQ(element.marker(), &parser.element);
    EXPECT_EQ(parser.added, &pointer);
    EXPECT_EQ(parser.addedCount, 1);
    // pointerAdd receives the marker itself, so the addition must not read its value on the way.
    EXPECT_EQ(pointer.reads, 0);

    addValues(ExpressionValue(&array), s(0x100000003LL), &parser);
    EXPECT_EQ(parser.added, &array);
    EXPECT_EQ(parser.addedCount, 3) << "count truncated to 32 bits";

    // The 32 bits of 0xffffffff become -1 as a signed count, so an unsigned operand can step
    // backwards.
    addValues(ExpressionValue(&array), u(0xffffffff, 4), &parser);
    EXPECT_EQ(parser.addedCount, -1);

    // A pointer-valued right operand is resolved before it is looked at.
    FakeMarker count(s(5, 4), 4);
    addValues(ExpressionValue(&pointer), ExpressionValue(&count), &parser);
    EXPECT_EQ(parser.addedCount, 5);
    // Resolving the operand a second time would show here as 2.
    EXPECT_EQ(count.reads, 1);

    // Cleared so that the last check can prove that none of the four sums below reached
    // pointerAdd.
    parser.added = nullptr;
    EXPECT_TRUE(addValues(s(1, 4), ExpressionValue(&pointer), &parser).equals(s(0x2001, 4)));
    EXPECT_TRUE(addValues(ExpressionValue(&plain), s(2, 4), &parser).equals(s(42, 4)));
    EXPECT_TRUE(addValues(ExpressionValue(&pointer), f(0.5), &parser).equals(f(8192.5, 4)));
    EXPECT_TRUE(addValues(ExpressionValue(&pointer), s(1, 4), nullptr).equals(s(0x2001, 4)));
    EXPECT_EQ(parser.added, nullptr);
}

// Operands that are markers are replaced by the values they designate before the operation looks
// at kinds and sizes. With 10 on the left and 4 on the right, the quotient is cut to 2 and the
// shift gives 10 * 16 = 160.
TEST(ValueOperationsTest, MarkerOperandsAreResolved)
{
    FakeMarker left(s(10, 4), 1);
    FakeMarker right(s(4, 4), 2);
    EXPECT_TRUE(subtractValues(ExpressionValue(&left), ExpressionValue(&right)).equals(s(6, 4)));
    EXPECT_TRUE(divideValues(ExpressionValue(&left), ExpressionValue(&right)).equals(s(2, 4)));
    EXPECT_TRUE(compareGreater(ExpressionValue(&left), ExpressionValue(&right)).boolValue());
    EXPECT_TRUE(shiftLeftValue(ExpressionValue(&left), ExpressionValue(&right)).equals(s(160, 4)));
    EXPECT_TRUE(negateValue(ExpressionValue(&left)).equals(s(-10, 4)));

    // From here on a read of the right operand throws, and the operation has to let that exception
    // through with its message unchanged.
    right.failure = QStringLiteral("cannot read memory");
    try {
        multiplyValues(ExpressionValue(&left), ExpressionValue(&right));
        // Without this line the test would pass when nothing is thrown.
        FAIL() << "no exception";
    } catch (const ParserException& e) {
        EXPECT_EQ(e.message(), "cannot read memory");
    }
}
