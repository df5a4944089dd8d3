// Value conversions, number texts, equality helpers, array transfer and the
// calendar helpers.
#include "CommaLocale.h"
#include "EngineTestSupport.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Makes a script text from a UTF-8 literal by way of the atom table, so the conversions below
// start from an atom value.
ESValue text(const char* s)
{
    return ESValue(internAtom(QString::fromUtf8(s)));
}

} // namespace

// The expected values are this engine's own, not those of ECMAScript: NaN counts as true and blank
// text reads as NaN, where the standard has false and 0. Bringing the conversions into line with
// the standard would break these checks.
TEST(ESConversionsTest, ToBooleanAndToNumber)
{
    auto context = newContext();
    ESContext& c = *context;
    EXPECT_TRUE(c.toBoolean(ESValue(esNaN)));
    EXPECT_FALSE(c.toBoolean(text("")));
    EXPECT_TRUE(c.toBoolean(text(" ")));
    EXPECT_FALSE(c.toBoolean(esNull));
    EXPECT_TRUE(c.toBoolean(ESValue(c.newPlainObject())));

    // Infinity, the text numberToString writes, reads back, and magnitudes
    // past a double's range read as an infinity or zero; the C library's own
    // words for an infinity and NaN are no numbers.
    struct Case {
        const char* input;
        double expected; // NaN where NaN is expected
    } cases[] = {
        {"", NAN},
        {"   ", NAN},
        {"abc", NAN},
        {" 12 ", 12},
        {"0x1F", 31},
        {"0X10", 16},
        {"0x", NAN},
        {"1.5e3", 1500},
        {"-0.25", -0.25},
        {"0x-1", NAN},
        {"Infinity", INFINITY},
        {" -Infinity ", -INFINITY},
        {"+Infinity", INFINITY},
        {"inf", NAN},
        {"-INF", NAN},
        {"infinity", NAN},
        {"nan", NAN},
        {"Infinityx", NAN},
        {"1e1000", INFINITY},
        {"-1e1000", -INFINITY},
        {"1e-400", 0},
        {"0x10000000000000000", 18446744073709551616.0},
        {"0x1g", NAN},
        {".5", 0.5},
        {"5.", 5},
        {"+5", 5},
        {"1e", NAN},
        {".", NAN},
        {"1.2.3", NAN},
        {"e5", NAN},
    };
    // The whole text has to be used up, so 1.2.3 and 0x1g give NaN rather than their leading part.
    // Blanks around a number are skipped, and a hex prefix may have either case but no sign after
    // it. 0x10000000000000000 is 2^64, one more than 64 bits can hold, and still reads exactly.
    for (const Case& k : cases) {
        double d = c.toDouble(text(k.input));
        // NaN is unequal even to itself, so EXPECT_EQ would fail on a right answer; the NaN rows
        // have to be told apart first.
        if (std::isnan(k.expected))
            EXPECT_TRUE(std::isnan(d)) << k.input;
        else
            EXPECT_EQ(d, k.expected) << k.input;
    }
    // null reads as 0 but undefined as NaN, so a change that treats the two alike breaks one of
    // these checks.
    EXPECT_EQ(c.toDouble(esNull), 0.0);
    EXPECT_TRUE(std::isnan(c.toDouble(esUndefined)));
    ESValue v = esTrue;
    // toNumber rewrites its argument in place, so both the type tag and the number are checked
    // afterwards.
    c.toNumber(v);
    EXPECT_EQ(v.type, ESValue::Number);
    EXPECT_EQ(v.number, 1.0);
}

// The fraction is dropped toward zero, the rest is taken modulo 2^32, and the result is read as
// signed or unsigned. So -3.7 becomes -3, which is 4294967293 unsigned. NaN and infinity have no
// remainder and give 0.
TEST(ESConversionsTest, IntegerConversions)
{
    auto context = newContext();
    ESContext& c = *context;
    struct Case {
        double input;
        int32_t int32;
        uint32_t uint32;
    } cases[] = {
        {4294967295.0, -1, 4294967295u},
        {-1, -1, 4294967295u},
        {2147483648.0, INT32_MIN, 2147483648u},
        {3.7, 3, 3},
        {-3.7, -3, 4294967293u},
        {NAN, 0, 0},
        {INFINITY, 0, 0},
        {1e20, 1661992960, 1661992960u},
        {-4294967296.0, 0, 0},
    };
    // 1e20 does not fit in 64 bits, and its remainder modulo 2^32 is 1661992960; a plain cast to a
    // 64-bit integer could not replace the modulo step.
    for (const Case& k : cases) {
        EXPECT_EQ(c.toInt32(ESValue(k.input)), k.int32) << k.input;
        EXPECT_EQ(c.toUint32(ESValue(k.input)), k.uint32) << k.input;
    }
    // The narrower conversions wrap in the same way: 65537 - 65536 is 1, and -1 + 256 is 255.
    EXPECT_EQ(c.toUint16(ESValue(65537.0)), 1);
    EXPECT_EQ(c.toUint8(ESValue(-1.0)), 255);
    // toInteger has no width to wrap to: it cuts toward zero and stays a double, which lets an
    // infinity through, while NaN becomes 0.
    EXPECT_EQ(c.toInteger(ESValue(-3.7)), -3.0);
    EXPECT_EQ(c.toInteger(ESValue(esNaN)), 0.0);
    EXPECT_TRUE(std::isinf(c.toInteger(ESValue(-INFINITY))));
}

TEST(ESConversionsTest, NumberTexts)
{
    struct Case {
        double number;
        int radix;
        const char* expected;
    } cases[] = {
        {-0.0, 10, "0"},
        {100, 10, "100"},
        {-42, 10, "-42"},
        {255, 16, "ff"},
        {-255, 16, "ffffffffffffff01"}, // 64-bit two's complement
        {0.5, 10, "0.5"},
        {1.0 / 3, 10, "0.333333"},
        {1.5e-7, 10, "1.5e-07"},
        {1234567.5, 10, "1.23457e+06"},
        {1e15, 10, "1000000000000000"},
        {1e20, 10, "100000000000000000000"},
        {-1e20, 10, "-100000000000000000000"},
        {9223372036854775808.0, 10, "9223372036854775808"},
        {1e300, 10,
         "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443"
         "8328838781769425232353604305756447921847867069828483872009265758037378302337947880900593689532349707999450811"
         "19038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
        {18446744073709551616.0, 16, "10000000000000000"},
        {std::ldexp(1.0, 70), 2, "10000000000000000000000000000000000000000000000000000000000000000000000"},
        {35, 36, "z"},
        {255, 1, "255"}, // radixes outside 2 to 36 read as 10
        {255, 37, "255"},
        {255, -16, "255"},
        {NAN, 10, "NaN"},
        {INFINITY, 10, "Infinity"},
        {-INFINITY, 16, "-Infinity"},
    };
    // Whole numbers are written with all their digits, however large: 2^70 in binary is a 1 and 70
    // zeros. Decimal fractions keep six significant digits, so 1234567.5 becomes 1.23457e+06 and
    // does not read back as the same number. The minus sign stays in radix 10, whereas -255 in
    // radix 16 is written as 2^64 - 255.
    for (const Case& k : cases)
        EXPECT_EQ(ESContext::numberToString(k.number, k.radix), QString::fromLatin1(k.expected)) << k.number;

    auto context = newContext();
    ESContext& c = *context;
    EXPECT_EQ(c.toString(esUndefined), "undefined");
    EXPECT_EQ(c.toString(esNull), "null");
    EXPECT_EQ(c.toString(esFalse), "false");
    EXPECT_EQ(c.toString(ESValue(c.globalObject)), "[object global]");
    EXPECT_EQ(c.toAtom(ESValue(1.5))->name, "1.5");
    // A whole number has to give the same atom as the array index, so that a number key and an
    // index name one property.
    EXPECT_EQ(c.toAtom(ESValue(7.0)), indexAtom(7));
    EXPECT_EQ(c.toAtom(ESValue(100.0))->name, "100");
}

// Numbers are read and written in the C locale whatever LC_NUMERIC says.
TEST(ESConversionsTest, NumbersIgnoreTheNumericLocale)
{
    CommaNumericLocale comma;
    // Without such a locale the checks below would pass without proving anything, so the test is
    // reported as skipped.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 1.5);
    EXPECT_STREQ(probe, "1,5"); // the locale is really in force

    auto context = newContext();
    ESContext& c = *context;
    // A reader bound to the locale would stop at the point here and would accept the comma in the
    // next check.
    EXPECT_EQ(c.toDouble(text("1.5")), 1.5);
    EXPECT_TRUE(std::isnan(c.toDouble(text("1,5"))));
    EXPECT_EQ(c.toString(ESValue(0.5)), "0.5");
    EXPECT_EQ(c.toString(ESValue(1234567.5)), "1.23457e+06");
}

TEST(ESConversionsTest, ObjectsPrimitivesAndEquality)
{
    auto context = newContext();
    ESContext& c = *context;
    ESValue v = ESValue(3.0);
    // toObject replaces the value in place with a wrapper object; unwrappedPrimitive gets the 3
    // back out of it.
    c.toObject(v);
    ASSERT_EQ(v.type, ESValue::Object);
    EXPECT_TRUE(c.isNumberObject(v));
    EXPECT_EQ(c.unwrappedPrimitive(v).number, 3.0);
    ESValue s = text("abc");
    c.toObject(s);
    EXPECT_TRUE(c.isStringObject(s));
    EXPECT_EQ(propertyText(c, s, "length"), "3");
    ESValue b = esTrue;
    c.toObject(b);
    EXPECT_TRUE(c.isBooleanObject(b));

    ESValue nothing = esUndefined;
    // For undefined the result has the type Object but a null pointer, so callers have to test the
    // pointer as well as the type.
    c.toObjectOrNull(nothing);
    EXPECT_EQ(nothing.type, ESValue::Object);
    EXPECT_EQ(nothing.object, nullptr);

    ESValue undefinedValue = esUndefined;
    try {
        c.toObject(undefinedValue);
        // FAIL returns from the test, so nothing after this block runs when the exception does not
        // come.
        FAIL() << "no exception";
    } catch (const ESException& e) {
        EXPECT_EQ(propertyText(c, e.value, "message"), "can't convert undefined to an object");
        EXPECT_EQ(propertyText(c, e.value, "name"), "TypeError");
    }

    // One text comes from the atom table and the other from newString; equality must not depend on
    // how a text was made.
    EXPECT_TRUE(c.strictEquals(text("abc"), c.newString(QStringLiteral("abc"))));
    EXPECT_FALSE(c.strictEquals(ESValue(esNaN), ESValue(esNaN)));
    EXPECT_TRUE(c.strictEquals(ESValue(0.0), ESValue(-0.0)));
    EXPECT_FALSE(c.strictEquals(esNull, esUndefined));
    EXPECT_FALSE(c.strictEquals(ESValue(1.0), esTrue));

    ESObject* o = c.newPlainObject();
    // The prototype comes first and the value second. The search starts at the value's prototype,
    // not at the value itself, so an object is no instance of itself.
    EXPECT_TRUE(ESContext::isInstanceOf(c.objectPrototype, ESValue(o)));
    EXPECT_FALSE(ESContext::isInstanceOf(o, ESValue(o)));
    EXPECT_FALSE(ESContext::isFinite(esInfinity));
    EXPECT_TRUE(ESContext::isFinite(1e308));
    // The sign of -0.0 counts, which a comparison with 0 would miss.
    EXPECT_EQ(ESContext::copySign(2.0, -0.0), -2.0);
}

TEST(ESConversionsTest, ArraysToAndFromNativeBuffers)
{
    auto context = newContext();
    ESContext& c = *context;
    ESValue values[3] = {ESValue(256.0), ESValue(-1.0), ESValue(65.0)};
    ESValue array(c.newArray(3, values));
    int count = 0;
    // The caller owns the returned buffer, which is released with delete[], and count receives its
    // length. Elements wrap to the element width: 256 becomes 0 and -1 becomes 255.
    std::unique_ptr<uint8_t[]> bytes(c.byteArrayArgument(array, count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 65);
    std::unique_ptr<uint16_t[]> halfwords(c.halfwordArrayArgument(array, count));
    EXPECT_EQ(halfwords[1], 0xFFFF);

    // A null buffer with count 0 stands for an empty array, not for an error; a value that is no
    // array throws instead.
    EXPECT_EQ(c.byteArrayArgument(ESValue(c.newArray(0, nullptr)), count), nullptr);
    EXPECT_EQ(count, 0);
    try {
        c.wordArrayArgument(ESValue(c.newPlainObject()), count);
        FAIL() << "no exception";
    } catch (const ESException& e) {
        EXPECT_EQ(propertyText(c, e.value, "message"), "array argument expected");
        EXPECT_EQ(propertyText(c, e.value, "name"), "Error");
    }

    // An element whose conversion throws: the script's exception passes, and
    // the buffer made for the elements goes with it.
    const ESCompletion thrower = c.evaluate(QStringLiteral("thrower.js"),
                                            QStringLiteral("[1, {valueOf: function() { return notDefined(); }}, 3]"));
    // The literal itself evaluates normally, because valueOf runs only when byteArrayArgument
    // converts the second element.
    ASSERT_EQ(thrower.kind, ESCompletion::Normal);
    try {
        c.byteArrayArgument(thrower.value, count);
        FAIL() << "no exception";
    } catch (const ESException& e) {
        EXPECT_EQ(propertyText(c, e.value, "name"), "TypeError");
    }

    // A long array with few elements: its holes read as 0, without an index
    // text interned for each or memory kept charged after the call.
    const ESCompletion sparse = c.evaluate(
        QStringLiteral("sparse.js"), QStringLiteral("var s = []; s[3] = 9; s[2000000] = 300; s.length = 3000000; s"));
    ASSERT_EQ(sparse.kind, ESCompletion::Normal);
    // Both readings are taken after the script has run, so its own atoms and memory are not
    // counted. Nothing that might intern a text may come between them and the checks below.
    const size_t atomsBefore = atomTableSize();
    const size_t usedBefore = c.memoryUsed();
    std::unique_ptr<uint8_t[]> holes(c.byteArrayArgument(sparse.value, count));
    ASSERT_EQ(count, 3000000);
    EXPECT_EQ(holes[3], 9);
    // 300 does not fit in a byte, and 300 - 256 leaves 44.
    EXPECT_EQ(holes[2000000], 44);
    EXPECT_EQ(std::count(holes.get(), holes.get() + count, 0), count - 2);
    EXPECT_EQ(atomTableSize(), atomsBefore);
    // The buffer is still held at this point, so the equality also shows that it is not charged to
    // the context.
    EXPECT_EQ(c.memoryUsed(), usedBefore);

    const uint32_t words[2] = {0xFFFFFFFFu, 7};
    ESValue made = c.newWordArray(words, 2);
    // Words are unsigned: 0xFFFFFFFF must not turn into -1 on its way to a script number.
    EXPECT_EQ(propertyText(c, made, "0"), "4294967295");
    EXPECT_EQ(propertyText(c, made, "length"), "2");
    // A large array is made in linear time.
    std::vector<uint8_t> large(1 << 18, 7);
    ESValue big = c.newByteArray(large.data(), int(large.size()));
    EXPECT_EQ(propertyText(c, big, "length"), "262144");
    // The last entry of the property list is the highest index, 262144 - 1, so the elements are
    // stored in rising order and nothing, not even length, comes after them.
    EXPECT_EQ(big.object->properties.back().atom->name, "262143");

    ESValue texts = c.newStringArray({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(property(c, texts, "1").type, ESValue::Atom);
}

TEST(ESConversionsTest, JulianDays)
{
    EXPECT_EQ(julianDayFromDate(2000, 1, 1), 2451545.0);
    EXPECT_EQ(dateFromJulianDay(2451545.0), QDate(2000, 1, 1));
    EXPECT_EQ(julianDayFromDate(1970, 1, 1), 2440588.0);
    // The odd step of 997 days makes the samples fall on varying weekdays, months and places in
    // the leap year cycle. Whole day numbers are exact in a double, so the round trip can be
    // compared with ==.
    for (double day = 2400000; day < 2500000; day += 997) {
        QDate date = dateFromJulianDay(day);
        EXPECT_EQ(julianDayFromDate(date.year(), date.month(), date.day()), day);
    }
}
