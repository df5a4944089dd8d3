/*
 * Pins how a tagged value of a given kind, byte size and optional bit width is built, printed,
 * converted, compared, relabelled and parsed from text. The short helpers s, u and f build signed,
 * unsigned and floating values, and a fake marker counts its reads, records the text it is given
 * and can be told to fail. Most tests are tables whose rows carry a name that is printed when a
 * row fails. A rule that runs through them is that the stored word may be wider than the declared
 * size: printing and conversion cut it to that size, while payload() and equals() see all of it.
 */
#include "ExpressionValues.h"
#include "FakeMarker.h"
#include "dwarf/expression/ExpressionValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using expressionvalues::f;
using expressionvalues::notANumber;
using expressionvalues::s;
using expressionvalues::u;

// Named once so that the rows can test both signs; the two print as the same "Inf".
const double infinity = std::numeric_limits<double>::infinity();

// One row for toString(): the value, then the call's arguments in their order, then the expected
// text. The name only labels a failure.
struct TextCase {
    const char* name;
    ExpressionValue value;
    int radix;
    bool unsignedDisplay;
    bool asCharacter;
    const char* format;
    const char* expected;
};

} // namespace

// A value without content still has size 2, which is easy to overlook when sizes are compared or
// copied.
TEST(ExpressionValueTest, DefaultIsNoneOfSizeTwo)
{
    ExpressionValue value;
    EXPECT_EQ(value.kind(), ExpressionValue::None);
    EXPECT_EQ(value.size(), 2);
    EXPECT_EQ(value.payload(), 0u);
    EXPECT_EQ(value.toString(), QString());
    EXPECT_TRUE(value.equals(ExpressionValue()));
    EXPECT_FALSE(value.isNumeric());
    EXPECT_EQ(value.typeName(), "unknown");
}

TEST(ExpressionValueTest, ConstructorsSetKindAndSize)
{
    EXPECT_EQ(ExpressionValue(true).kind(), ExpressionValue::Boolean);
    EXPECT_EQ(ExpressionValue(true).size(), 0);
    // The third argument of s and u is a width in bits, kept apart from the size in bytes.
    EXPECT_EQ(s(-1, 4, 3).bitWidth(), 3);
    EXPECT_EQ(u(1, 2).kind(), ExpressionValue::Unsigned);
    const ExpressionValue text(QStringLiteral("abc"), 7, 0x2000);
    EXPECT_EQ(text.kind(), ExpressionValue::String);
    EXPECT_EQ(text.size(), 7);
    // The third constructor argument of a string is a number stored beside the text; toLong()
    // reads it back.
    EXPECT_EQ(text.toLong(), 0x2000);
    EXPECT_EQ(f(1.5, 4).kind(), ExpressionValue::Floating);
    EXPECT_TRUE(f(1.5).isNumeric());
    EXPECT_TRUE(s(1, 1).isNumeric());
    EXPECT_FALSE(text.isNumeric());
    FakeMarker marker;
    const ExpressionValue marked(&marker);
    EXPECT_EQ(marked.kind(), ExpressionValue::Marker);
    // A boolean and a marker both start with size 0. A marker's size has to be set separately when
    // it is needed.
    EXPECT_EQ(marked.size(), 0);
    EXPECT_EQ(marked.marker(), &marker);
    EXPECT_EQ(text.marker(), nullptr);
}

// Covers each radix with each size, then bit-fields, floating values and characters. Hexadecimal,
// octal and binary show the raw bits, padded to the size: signed -1 in one byte is 0xff, 0377 or
// 0b11111111. Only decimal shows the sign, unless unsigned display is asked for.
TEST(ExpressionValueTest, ToStringTable)
{
    // The second argument is the number that the fake prints, so the row expects "marker7+0".
    FakeMarker marker(ExpressionValue(), 7);
    const quint64 all = ~quint64(0);
    // A word wider than its size is cut first: 0x180 in one byte is 0x80, or -128. Octal takes one
    // digit per three bits, rounded up, behind a leading 0, so two bytes give 0177776. Sizes such
    // as 0 and 3 are neither cut nor padded. Radix 36 has no prefix: 255 is 7 * 36 + 3, "73". A
    // radix out of range falls back to unsigned decimal.
    const TextCase cases[] = {
        {"bool true", ExpressionValue(true), 16, false, false, "", "true"},
        {"bool false", ExpressionValue(false), 10, false, false, "", "false"},
        {"string", ExpressionValue(QStringLiteral("hi"), 2, 5), 16, false, false, "", "hi"},
        {"none", ExpressionValue(), 16, false, false, "", ""},
        {"marker", ExpressionValue(&marker), 10, false, false, "", "marker7+0"},
        // Signed, 1 byte
        {"s1 -1 r16", s(-1, 1), 16, false, false, "", "0xff"},
        {"s1 -1 r10", s(-1, 1), 10, false, false, "", "-1"},
        {"s1 -1 r10 unsigned", s(-1, 1), 10, true, false, "", "255"},
        {"s1 -1 r8", s(-1, 1), 8, false, false, "", "0377"},
        {"s1 -1 r2", s(-1, 1), 2, false, false, "", "0b11111111"},
        {"s1 -1 r36", s(-1, 1), 36, false, false, "", "73"},
        {"s1 5 r16", s(5, 1), 16, false, false, "", "0x05"},
        {"s1 5 r8", s(5, 1), 8, false, false, "", "0005"},
        {"s1 5 r2", s(5, 1), 2, false, false, "", "0b00000101"},
        {"s1 outgrown r10", s(0x180, 1), 10, false, false, "", "-128"},
        {"s1 outgrown r16", s(0x180, 1), 16, false, false, "", "0x80"},
        // Signed, 2 bytes
        {"s2 -2 r16", s(-2, 2), 16, false, false, "", "0xfffe"},
        {"s2 -2 r10", s(-2, 2), 10, false, false, "", "-2"},
        {"s2 -2 r10 unsigned", s(-2, 2), 10, true, false, "", "65534"},
        {"s2 -2 r8", s(-2, 2), 8, false, false, "", "0177776"},
        {"s2 -2 r2", s(-2, 2), 2, false, false, "", "0b1111111111111110"},
        // Signed, 4 bytes
        {"s4 min r10", s(0x80000000, 4), 10, false, false, "", "-2147483648"},
        {"s4 min r10 unsigned", s(0x80000000, 4), 10, true, false, "", "2147483648"},
        {"s4 min r16", s(0x80000000, 4), 16, false, false, "", "0x80000000"},
        {"s4 min r8", s(0x80000000, 4), 8, false, false, "", "020000000000"},
        {"s4 1 r2", s(1, 4), 2, false, false, "", "0b00000000000000000000000000000001"},
        // Signed, 8 bytes
        {"s8 min r10", s(std::numeric_limits<qint64>::min(), 8), 10, false, false, "", "-9223372036854775808"},
        {"s8 min r10 unsigned", s(std::numeric_limits<qint64>::min(), 8), 10, true, false, "", "9223372036854775808"},
        {"s8 min r16", s(std::numeric_limits<qint64>::min(), 8), 16, false, false, "", "0x8000000000000000"},
        {"s8 -1 r8", s(-1, 8), 8, false, false, "", "01777777777777777777777"},
        // Unsigned
        {"u1 200 r10", u(200, 1), 10, false, false, "", "200"},
        {"u2 65535 r8", u(65535, 2), 8, false, false, "", "0177777"},
        {"u2 65535 r16", u(65535, 2), 16, false, false, "", "0xffff"},
        {"u4 1 r16", u(1, 4), 16, false, false, "", "0x00000001"},
        {"u4 outgrown r10", u(0x100000001ull, 4), 10, false, false, "", "1"},
        {"u8 all r10", u(all, 8), 10, false, false, "", "18446744073709551615"},
        {"u8 all r16", u(all, 8), 16, false, false, "", "0xffffffffffffffff"},
        {"u8 all r8", u(all, 8), 8, false, false, "", "01777777777777777777777"},
        {"u8 all r2", u(all, 8), 2, false, false, "",
         "0b1111111111111111111111111111111111111111111111111111111111111111"},
        {"u3 whole word r8", u(8, 3), 8, false, false, "", "010"},
        {"u3 whole word r10", u(1234567, 3), 10, false, false, "", "1234567"},
        {"u0 r16 not cut", u(255, 0), 16, false, false, "", "0xff"},
        {"u0 r2 not cut", u(5, 0), 2, false, false, "", "0b101"},
        {"bad radix 0", u(255, 4), 0, false, false, "", "255"},
        {"bad radix 99", s(-1, 1), 99, false, false, "", "255"},
        // Bit-fields
        {"bits3 5 r2", u(5, 1, 3), 2, false, false, "", "0b101"},
        {"bits3 13 r2 cut", u(13, 1, 3), 2, false, false, "", "0b101"},
        {"bits12 r16 cut", u(0xabcde, 4, 12), 16, false, false, "", "0xcde"},
        {"bits12 r16 fill", u(5, 4, 12), 16, false, false, "", "0x005"},
        {"bits3 signed r10", s(5, 1, 3), 10, false, false, "", "-3"},
        {"bits12 signed r16", s(-1, 4, 12), 16, false, false, "", "0xfff"},
        {"bits12 signed r10 unsigned", s(-1, 4, 12), 10, true, false, "", "4294967295"},
        {"bits5 r8 by size", u(0x1f, 2, 5), 8, false, false, "", "0000037"},
        // Floating
        {"f4 0.5 r10", f(0.5, 4), 10, false, false, "", "0.5"},
        {"f4 0.5 r16", f(0.5, 4), 16, false, false, "", "0x3f000000"},
        {"f4 1.0 r16", f(1.0, 4), 16, false, false, "", "0x3f800000"},
        {"f8 1.0 r16", f(1.0, 8), 16, false, false, "", "0x3ff0000000000000"},
        {"f2 r16", f(1.0, 2), 16, false, false, "", "0x0000"},
        {"f4 0.5 r8", f(0.5, 4), 8, false, false, "", "007700000000"},
        {"f4 0.5 r2", f(0.5, 4), 2, false, false, "", "0b00111111000000000000000000000000"},
        {"f8 -2 r8", f(-2.0), 8, false, false, "", "01400000000000000000000"},
        {"f8 -2 r10 unsigned", f(-2.0), 10, true, false, "", "-2"},
        {"f8 -2 r36", f(-2.0), 36, false, false, "", "2x41irsmllclc"},
        {"f8 -infinity", f(-infinity), 10, false, false, "", "Inf"},
        {"f8 infinity", f(infinity), 10, false, false, "%.3f", "Inf"},
        {"f8 notANumber", f(notANumber), 10, false, false, "", "NaN"},
        {"f8 format", f(1.0 / 3), 10, false, false, "%.3f", "0.333"},
        {"f8 format with text", f(2.5), 10, false, false, "v=%e%%", "v=2.500000e+00%"},
        {"f8 bad format", f(1.0 / 3), 10, false, false, "%s", "0.333333"},
        {"f8 two conversions", f(1.0 / 3), 10, false, false, "%f%f", "0.333333"},
        {"f8 star width", f(1.0 / 3), 10, false, false, "%*f", "0.333333"},
        // Characters
        {"char A", s(65, 1), 10, false, true, "", "A"},
        {"char space", u(32, 1), 16, false, true, "", " "},
        {"char tilde", u(126, 1), 16, false, true, "", "~"},
        {"char del", s(127, 1), 10, false, true, "", "\\u007f"},
        {"char newline", s(10, 1), 10, false, true, "", "\\u000a"},
        {"char wide", s(0x1234, 2), 10, false, true, "", "\\u1234"},
        {"char low 16 bits", u(0x10041, 4), 16, false, true, "", "A"},
        {"char floating payload", f(1.0), 10, false, true, "", "\\u0000"},
        {"char bool ignored", ExpressionValue(true), 10, false, true, "", "true"},
    };
    // For bit-fields the expected texts cut to the width: 13 is 0b1101, and three bits leave
    // 0b101, which read as signed is -3. Padding in hexadecimal and binary follows the width, but
    // octal padding and unsigned decimal follow the byte size, so a 12-bit -1 in four bytes shows
    // as 4294967295, not 4095.
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.value.toString(c.radix, c.unsignedDisplay, c.asCharacter, QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.expected))
            << c.name;
    }
    // The formatted text is not limited by a fixed buffer.
    EXPECT_EQ(f(1.0).toString(10, false, false, QStringLiteral("%300.1f")),
              QString(297, QLatin1Char(' ')) + QStringLiteral("1.0"));
}

// Names follow kind and size together. A size without a matching type gives "unknown" for
// integers, but "double" for a floating value of any size other than 4 in the table.
TEST(ExpressionValueTest, TypeNames)
{
    const struct {
        ExpressionValue value;
        // Changes the name of the signed one-byte type only; the unsigned one stays "unsigned
        // char" even when this is set.
        bool byteForChar;
        const char* expected;
    } cases[] = {
        {ExpressionValue(true), false, "boolean"},
        {s(1, 1), false, "char"},
        {s(1, 1), true, "byte"},
        {s(1, 2), false, "short"},
        {s(1, 4), false, "int"},
        {s(1, 8), false, "long long"},
        {s(1, 3), false, "unknown"},
        {u(1, 1), true, "unsigned char"},
        {u(1, 2), false, "unsigned short"},
        {u(1, 4), false, "unsigned int"},
        {u(1, 8), false, "unsigned long long"},
        {u(1, 16), false, "unknown"},
        {ExpressionValue(QStringLiteral("x"), 1), false, "string"},
        {f(1, 4), false, "float"},
        {f(1, 8), false, "double"},
        {f(1, 2), false, "double"},
        {ExpressionValue(), false, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.typeName(c.byteForChar), QString::fromLatin1(c.expected)) << c.expected;
    FakeMarker marker;
    EXPECT_EQ(ExpressionValue(&marker).typeName(), "marker");
}

TEST(ExpressionValueTest, NumericConversions)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    const struct {
        const char* name;
        ExpressionValue value;
        qint64 asLong;
        quint64 bits;
        double asDouble;
    } cases[] = {
        {"bool", ExpressionValue(true), 1, 1, 1.0},
        {"s1 outgrown", s(0x180, 1), -128, 0x80, -128.0},
        {"s2 -1", s(-1, 2), -1, 0xffff, -1.0},
        {"s4 min", s(0x80000000, 4), -2147483648LL, 0x80000000u, -2147483648.0},
        {"s8 min", s(min, 8), min, quint64(min), -9223372036854775808.0},
        {"s3 whole word", s(0x1234567, 3), 0x1234567, 0x1234567, double(0x1234567)},
        {"u2 sign-extends in toLong", u(0xffff, 2), -1, 0xffff, 65535.0},
        {"u8 all", u(~quint64(0), 8), -1, ~quint64(0), 18446744073709551615.0},
        {"bits3", u(5, 4, 3), -3, 5, 5.0},
        {"signed bits3", s(5, 4, 3), -3, 5, -3.0},
        {"bits 64", s(-2, 8, 64), -2, ~quint64(1), -2.0},
        {"bits 100", s(-2, 8, 100), -2, ~quint64(1), -2.0},
        {"bits negative", s(-2, 8, -5), -2, ~quint64(1), -2.0},
        {"string", ExpressionValue(QStringLiteral("e"), 1, 42), 42, 0, 0.0},
        {"f8 -2.7", f(-2.7), -2, 0xc00599999999999aull, -2.7},
        {"f4 1.0", f(1.0, 4), 1, 0x3f800000u, 1.0},
        {"f2 has no bits", f(1.0, 2), 1, 0, 1.0},
        {"f8 too large", f(1e30), max, 0x46293e5939a08ceaull, 1e30},
        {"f8 too small", f(-1e30), min, 0xc6293e5939a08ceaull, -1e30},
        {"f4 too large for float", f(1e300, 4), max, 0x7f800000u, 1e300},
        {"none", ExpressionValue(), 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toLong(), c.asLong) << c.name;
        // A four-byte floating value keeps its full double but reports the bits of a float, so
        // 1e300 still reads as 1e300 while its bits are those of infinity, 0x7f800000. Size 2 has
        // no floating form here and reports 0.
        EXPECT_EQ(c.value.rawBits(), c.bits) << c.name;
        EXPECT_EQ(c.value.toDouble(), c.asDouble) << c.name;
    }
    // NaN stands outside the table because it is unequal to itself, so EXPECT_EQ on the double
    // could not succeed. As an integer it gives 0.
    EXPECT_EQ(f(notANumber).toLong(), 0);
    EXPECT_TRUE(std::isnan(f(notANumber).toDouble()));
    FakeMarker marker(s(9, 4));
    const ExpressionValue marked(&marker);
    EXPECT_EQ(marked.toLong(), 0);
    EXPECT_EQ(marked.rawBits(), 0u);
    EXPECT_EQ(marked.toDouble(), 0.0);
    // The conversions gave zero without asking the marker for its value of 9. A caller who wants
    // that value has to call resolveMarker() first.
    EXPECT_EQ(marker.reads, 0);
}

// Kind, size and the whole stored word decide for numbers, so 0x180 and 0x80 in one byte differ
// although both print as -128. For strings the text decides and the size does not.
TEST(ExpressionValueTest, Equality)
{
    EXPECT_TRUE(s(0x180, 1).equals(s(0x180, 1)));
    EXPECT_FALSE(s(0x180, 1).equals(s(0x80, 1))) << "the whole word is compared";
    EXPECT_FALSE(s(1, 1).equals(s(1, 2)));
    EXPECT_FALSE(s(1, 4).equals(u(1, 4)));
    EXPECT_TRUE(ExpressionValue(QStringLiteral("a"), 1).equals(ExpressionValue(QStringLiteral("a"), 9)));
    EXPECT_FALSE(ExpressionValue(QStringLiteral("a"), 1).equals(ExpressionValue(QStringLiteral("b"), 1)));
    EXPECT_TRUE(f(1.5).equals(f(1.5)));
    EXPECT_FALSE(f(1.5, 4).equals(f(1.5, 8)));
    // Follows the floating-point rule that NaN equals nothing, which a comparison of the stored
    // bits would not do.
    EXPECT_FALSE(f(notANumber).equals(f(notANumber)));
    EXPECT_TRUE(ExpressionValue(true).equals(ExpressionValue(true)));
    EXPECT_FALSE(ExpressionValue(true).equals(ExpressionValue(false)));
    FakeMarker one(ExpressionValue(), 1), alsoOne(ExpressionValue(), 1), two(ExpressionValue(), 2);
    // Two separate marker objects with the same number count as equal, so the comparison goes
    // through the markers' own equals() and not through their addresses.
    EXPECT_TRUE(ExpressionValue(&one).equals(ExpressionValue(&alsoOne)));
    EXPECT_FALSE(ExpressionValue(&one).equals(ExpressionValue(&two)));
    EXPECT_FALSE(ExpressionValue(&one).equals(ExpressionValue()));
}

// Changing the kind mostly keeps the stored word and only reads it in another way. The exception
// is a four-byte word made floating: its bits are taken as a float and widened, so 0x3F800000
// becomes 1.0.
TEST(ExpressionValueTest, SetKind)
{
    ExpressionValue single = s(0x3F800000, 4);
    single.setKind(ExpressionValue::Floating);
    EXPECT_EQ(single.kind(), ExpressionValue::Floating);
    EXPECT_EQ(single.toDouble(), 1.0);

    ExpressionValue word = s(0x3FF0000000000000LL, 8);
    word.setKind(ExpressionValue::Floating);
    EXPECT_EQ(word.toDouble(), 1.0) << "an 8-byte word is only relabelled";
    EXPECT_EQ(word.payload(), 0x3FF0000000000000ull);

    ExpressionValue number = u(0x105, 1);
    // The word 0x105 survives the change to boolean untouched. Made signed afterwards, it is cut
    // to its one byte again and reads as 5.
    number.setKind(ExpressionValue::Boolean);
    EXPECT_EQ(number.payload(), 0x105u);
    EXPECT_TRUE(number.boolValue());
    number.setKind(ExpressionValue::Signed);
    EXPECT_EQ(number.toLong(), 5);

    // A marker's handle is never reinterpreted as a number, nor a number as a handle.
    FakeMarker marker;
    ExpressionValue marked(&marker);
    marked.setKind(ExpressionValue::Signed);
    EXPECT_EQ(marked.marker(), &marker);
    ExpressionValue plain = s(0x1234, 8);
    plain.setKind(ExpressionValue::Marker);
    // The request is ignored as a whole: the kind stays Signed, so the number 0x1234 cannot come
    // out of marker() as a pointer.
    EXPECT_EQ(plain.kind(), ExpressionValue::Signed);
    EXPECT_EQ(plain.marker(), nullptr);
}

// The old value serves as a template: its kind chooses how the text is read, and its size and bit
// width pass to the result. A template of kind None ignores the text and stays None.
TEST(ExpressionValueTest, FromText)
{
    // Integers may have leading blanks, a sign, a 0x, 0 or 0b prefix and a suffix. Digits are not
    // checked against the radix: in "19a" the a counts as ten, giving 100 + 90 + 10 = 200.
    // Overflow wraps, so 2 to the power of 64 plus 1 reads as 1. Only lower-case "true" is true,
    // and floating text is read as far as it makes sense.
    const struct {
        const char* name;
        ExpressionValue templateValue;
        const char* text;
        ExpressionValue expected;
    } cases[] = {
        {"bool true", ExpressionValue(false), "true", ExpressionValue(true)},
        {"bool TRUE", ExpressionValue(true), "TRUE", ExpressionValue(false)},
        {"bool false", ExpressionValue(true), "false", ExpressionValue(false)},
        {"hex", s(0, 4), "0x1F", s(31, 4)},
        {"octal", s(0, 4), "-010", s(-8, 4)},
        {"binary", s(0, 2), "0b101", s(5, 2)},
        {"blanks and suffix", s(0, 4), "  \t+42UL", s(42, 4)},
        {"zero", s(7, 4), "0", s(0, 4)},
        {"hex alone", s(7, 4), "0x", s(0, 4)},
        {"digits not checked", s(0, 4), "19a", s(1 * 100 + 9 * 10 + 10, 4)},
        {"unsigned", u(0, 8), "0xffffffffffffffff", u(~quint64(0), 8)},
        {"wraps", u(0, 8), "18446744073709551617", u(1, 8)},
        {"floating", f(0, 4), "2.5e3xyz", f(2500, 4)},
        {"floating not a number", f(1), "abc", f(0)},
        {"string", ExpressionValue(QStringLiteral("old"), 3, 9), "new", ExpressionValue(QStringLiteral("new"), 3)},
        {"none", ExpressionValue(), "12", ExpressionValue()},
    };
    for (const auto& c : cases) {
        const ExpressionValue value = ExpressionValue::fromText(c.templateValue, QString::fromLatin1(c.text));
        EXPECT_TRUE(value.equals(c.expected)) << c.name << ": " << value.toString(16).toStdString();
        // Checked separately because equals() does not look at the size of strings.
        EXPECT_EQ(value.size(), c.expected.size()) << c.name;
    }
    const ExpressionValue bits = ExpressionValue::fromText(u(0, 4, 3), QStringLiteral("6"));
    EXPECT_EQ(bits.bitWidth(), 3);
    // The text 6 is 0b110, and in a three-bit field the top bit is the sign, so toLong() gives -2.
    EXPECT_EQ(bits.toLong(), -2);
}

// A marker cannot be built from text, so the text is passed on to the marker itself and the result
// refers to the same object. Whoever holds that marker sees the change as well.
TEST(ExpressionValueTest, FromTextOfMarkerSharesTheMarker)
{
    FakeMarker marker;
    ExpressionValue templateValue(&marker);
    // A marker value starts with size 0; a different size is needed to show that it is carried
    // over.
    templateValue.setSize(4);
    const ExpressionValue value = ExpressionValue::fromText(templateValue, QStringLiteral("r3"));
    EXPECT_EQ(value.kind(), ExpressionValue::Marker);
    EXPECT_EQ(value.marker(), &marker);
    EXPECT_EQ(value.size(), 4);
    EXPECT_EQ(marker.lastText, "r3");
}

// Copies bytes up to the given length or the first zero byte, whichever comes first. Escaping
// writes the usual short forms and three octal digits for other bytes that are not printable, so
// 0x1b becomes \033. Quotes and backslashes inside the text are left as they are, even when the
// result is quoted.
TEST(ExpressionValueTest, FromCharsTable)
{
    const struct {
        const char* name;
        const char* bytes;
        // Passed explicitly because some rows hold a zero byte, where a length measured from the
        // literal would stop early.
        int length;
        bool escape;
        bool quote;
        QString expected;
    } cases[] = {
        {"tab and zero", "a\tb\0c", 5, true, true, QStringLiteral("\"a\\tb\"")},
        {"controls", "\a\b\t\n\v\f\r", 7, true, false, QStringLiteral("\\a\\b\\t\\n\\v\\f\\r")},
        {"octal 1", "\x01", 1, true, false, QStringLiteral("\\001")},
        {"octal escape byte", "\x1b", 1, true, false, QStringLiteral("\\033")},
        {"octal del", "\x7f", 1, true, false, QStringLiteral("\\177")},
        {"octal high byte", "\x80\xff", 2, true, false, QStringLiteral("\\200\\377")},
        {"printable kept", " ~AZaz09", 8, true, false, QStringLiteral(" ~AZaz09")},
        {"quote and backslash kept", "\"\\", 2, true, true, QStringLiteral("\"\"\\\"")},
        {"length stops", "abcdef", 3, false, false, QStringLiteral("abc")},
        {"zero stops", "ab\0cd", 5, false, true, QStringLiteral("\"ab\"")},
        {"raw bytes", "\x01\tA", 3, false, false, QString::fromLatin1("\x01\tA")},
        {"raw high byte", "\xe9", 1, false, false, QString(QChar(0xe9))},
        {"empty", "", 0, true, true, QStringLiteral("\"\"")},
        {"negative length", "abc", -1, true, false, QString()},
    };
    for (const auto& c : cases) {
        const ExpressionValue value = ExpressionValue::fromChars(c.bytes, c.length, c.escape, c.quote);
        EXPECT_EQ(value.kind(), ExpressionValue::String) << c.name;
        EXPECT_EQ(value.text(), c.expected) << c.name;
        // The size is the length that was asked for, not the length of the text: "a\tb\0c" keeps 5
        // though only three bytes were used, and a negative length is kept as given.
        EXPECT_EQ(value.size(), c.length) << c.name;
        EXPECT_EQ(value.payload(), 0u) << c.name;
        EXPECT_EQ(value.toString(), c.expected) << c.name;
    }
    // Counts the characters to show that the escape is really two of them: two quotes, a,
    // backslash, t and b make 6.
    EXPECT_EQ(ExpressionValue::fromChars("a\tb\0c", 5, true, true).text().size(), 6);
    // A null pointer reads as empty text whatever the length, and the quotes are still added.
    EXPECT_EQ(ExpressionValue::fromChars(nullptr, 4, true, true).text(), "\"\"");
}

// Copies refer to the same marker, and dropping or overwriting one of them must not disturb the
// others. The inner block ends the life of two copies while first still holds its handle.
TEST(ExpressionValueTest, MarkerValuesShareOneHandle)
{
    FakeMarker marker(s(7, 4));
    ExpressionValue first(&marker);
    {
        ExpressionValue copy(first);
        ExpressionValue assigned;
        assigned = copy;
        // Self-assignment, through a second name.
        const ExpressionValue& same = assigned;
        // If assignment gave up the old handle before taking the new one, assigning a value to
        // itself could lose the marker. The reference keeps the compiler from seeing it as a plain
        // self-assignment.
        assigned = same;
        EXPECT_EQ(assigned.marker(), &marker);
        copy = s(1, 4);
        EXPECT_EQ(copy.marker(), nullptr);
    }
    EXPECT_EQ(first.marker(), &marker);
    EXPECT_EQ(first.toString(), "marker0+0");

    ExpressionValue resolved = first;
    // Replaces the marker in this value with what the marker designates, at the cost of one read.
    // The copy in first is unaffected and remains a marker.
    resolved.resolveMarker();
    EXPECT_TRUE(resolved.equals(s(7, 4)));
    EXPECT_EQ(marker.reads, 1);
    EXPECT_EQ(first.kind(), ExpressionValue::Marker);

    ExpressionValue number = s(3, 4);
    // On a plain number this does nothing, and the count of reads stays at 1.
    number.resolveMarker();
    EXPECT_TRUE(number.equals(s(3, 4)));
    EXPECT_EQ(marker.reads, 1);
}

// An exception thrown while the marker is read has to reach the caller with its message unchanged.
// The value must still hold its marker afterwards, so the replacement may happen only once the
// read has succeeded.
TEST(ExpressionValueTest, MarkerFailurePassesThrough)
{
    FakeMarker marker;
    // A text set here makes the fake throw it as a ParserException when its value is read.
    marker.failure = QStringLiteral("symbol not found");
    ExpressionValue value(&marker);
    try {
        value.resolveMarker();
        // Reached only when nothing was thrown. Without it, a call that quietly succeeded would
        // skip the check of the message.
        FAIL() << "no exception";
    } catch (const ParserException& e) {
        EXPECT_EQ(e.message(), "symbol not found");
    }
    EXPECT_EQ(value.marker(), &marker);
}

// One call resolves one step: outer gives inner, and a second call gives the number 5. A caller
// who needs a number must therefore be ready for a marker after the first call. In the first step
// the value gives up outer while taking over the handle that outer supplied.
TEST(ExpressionValueTest, MarkerResolvingToMarkerKeepsCounts)
{
    // Declared before outer, which holds a handle to it, so that it is destroyed after outer.
    FakeMarker inner(s(5, 4), 2);
    FakeMarker outer(ExpressionValue(&inner), 1);
    ExpressionValue value(&outer);
    value.resolveMarker();
    EXPECT_EQ(value.marker(), &inner);
    value.resolveMarker();
    EXPECT_TRUE(value.equals(s(5, 4)));
}
