// Boolean and Number objects with their methods, and the Math object, run as
// scripts; number texts in the C locale whatever LC_NUMERIC says; the
// sequence of Math.random in fresh processes.
#include "CommaLocale.h"
#include "EngineTestSupport.h"
#include "ScriptRunner.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <vector>

namespace {

} // namespace

TEST(ESNumberObjectTest, Boolean)
{
    // Each pair is a script and the text its run must give; a thrown error is written as THROW,
    // the message and the line number. A Boolean object counts as true even when it holds false,
    // which is why the conditional gives "yes" while valueOf gives false. Boolean(0/0) is true in
    // this engine, where ECMAScript makes NaN false, so scripts here cannot use a truth test to
    // find NaN. Boolean.prototype is itself a Boolean object holding false, so valueOf may be
    // called on it directly, while a plain object that borrows the method gets an error.
    expectAll({
        {"Boolean(\"\")", "false"},
        {"Boolean(\"0\")", "true"},
        {"Boolean(0/0)", "true"},
        {"Boolean()", "false"},
        {"Boolean({})", "true"},
        {"typeof Boolean(1)", "boolean"},
        {"var b = new Boolean(false); typeof b + ' ' + b.valueOf()", "object false"},
        {"var b = new Boolean(false); b ? 'yes' : 'no'", "yes"},
        {"(new Boolean(1)).toString()", "true"},
        {"(new Boolean()).toString()", "false"},
        {"true.toString() + false.valueOf()", "truefalse"},
        {"Boolean.prototype.valueOf()", "false"},
        {"Boolean.prototype.length", "1"},
        {"Boolean.prototype.hasLength = 0; var n = 0; for (var k in Boolean.prototype) n++; n > 0", "true"},
        {"var o = {f: Boolean.prototype.toString}; o.f()",
         "THROW: Boolean.prototype.toString called on non-Boolean object 1"},
        {"var o = {f: Boolean.prototype.valueOf}; o.f()",
         "THROW: Boolean.prototype.valueOf called on non-Boolean object 1"},
        {"new true.toString()", "THROW: new must be given a constructor object 1"},
        {"Boolean.length + ',' + true.toString.length", "1,0"},
    });
}

TEST(ESNumberObjectTest, NumberConstructorAndConstants)
{
    // Number() without an argument gives NaN here, the same as Number(undefined), where ECMAScript
    // gives 0; new Number() holds NaN as well. Number.prototype holds 0 all the same. The limits
    // are checked from both sides: doubling MAX_VALUE overflows to Infinity, and halving
    // MIN_VALUE, the smallest denormal, rounds to 0. Texts are converted after surrounding blanks
    // are ignored, and hexadecimal is accepted, so "0x1F" gives 31.
    expectAll({
        {"Number()", "NaN"},
        {"Number(undefined)", "NaN"},
        {"Number(null)", "0"},
        {"Number(\"0x1F\")", "31"},
        {"Number(\" 12 \")", "12"},
        {"Number(true)", "1"},
        {"typeof Number(\"1\")", "number"},
        {"var n = new Number(); typeof n + ' ' + n.valueOf()", "object NaN"},
        {"(new Number(\"7\")) + 1", "8"},
        {"Number.prototype.valueOf()", "0"},
        {"Number.MAX_VALUE == 1.7976931348623157e308", "true"},
        {"Number.MAX_VALUE * 2", "Infinity"},
        {"Number.MIN_VALUE == 5e-324", "true"},
        {"Number.MIN_VALUE / 2", "0"},
        {"Number.NaN == Number.NaN", "false"},
        {"Number.NEGATIVE_INFINITY", "-Infinity"},
        {"Number.POSITIVE_INFINITY", "Infinity"},
    });
}

// In toString, a radix other than ten applies to whole numbers only: 255.5 in radix 16 stays
// decimal. Negative whole numbers are written as 64-bit two's complement, so -255 becomes
// ffffffffffffff01, which is 2 to the 64th minus 255. The radix is first reduced to 32 bits, so
// 4294967312, which is 2 to the 32nd plus 16, acts as 16. A radix of 0 means decimal, while 1, 37
// and -16 are range errors.
TEST(ESNumberObjectTest, NumberMethods)
{
    // In toFixed, exact ties round away from zero, where C's printf would round to even: 2.5 gives
    // 3 and 0.125 gives 0.13. The value 1.005 is stored slightly below its decimal text, so it is
    // no tie and gives 1.00. The digit count is truncated, so 2.9 means 2, and a count that is not
    // a number gives six places, as printf does by default. NaN and the infinities come out in C's
    // lower-case spelling, unlike the texts toString gives for them.
    expectAll({
        {"(255).toString(16)", "ff"},
        {"(255).toString()", "255"},
        {"(255).toString(0)", "255"},
        {"(255).toString(2)", "11111111"},
        {"(35).toString(36)", "z"},
        {"(255).toString(\"16\")", "ff"},
        {"(-255).toString(16)", "ffffffffffffff01"},
        {"(255.5).toString(16)", "255.5"},
        {"(0/0).toString(16)", "NaN"},
        {"(-1/0).toString(2)", "-Infinity"},
        {"(255).toString(1)", "THROW: radix should 2 through 36 1"},
        {"(255).toString(37)", "THROW: radix should 2 through 36 1"},
        {"(255).toString(-16)", "THROW: radix should 2 through 36 1"},
        {"(255).toString(4294967312)", "ff"},
        {"(1.005).toFixed(2)", "1.00"},
        {"(123.456).toFixed(0)", "123"},
        {"(123.456).toFixed()", "123"},
        {"(2.5).toFixed(0)", "3"},
        {"(0.125).toFixed(2)", "0.13"},
        {"(-1.5).toFixed(3)", "-1.500"},
        {"(1e21).toFixed(2)", "1000000000000000000000.00"},
        {"(0.1).toFixed(20)", "0.10000000000000000555"},
        {"(0/0).toFixed(1)", "nan"},
        {"(1/0).toFixed(1)", "inf"},
        {"(-1/0).toFixed(1)", "-inf"},
        {"(5).toFixed(21)", "THROW: fraction digits should 0 through 20 1"},
        {"(5).toFixed(-1)", "THROW: fraction digits should 0 through 20 1"},
        {"(5).toFixed(2.9)", "5.00"},
        {"(1.5).toFixed(\"x\")", "1.500000"},
        {"typeof (1).toFixed(1)", "string"},
        // toFixed takes any object's internal value; the others want a Number.
        {"var s = new String(\"2.5\"); s.f = Number.prototype.toFixed; s.f(1)", "2.5"},
        {"var o = {f: Number.prototype.toFixed}; o.f(1)", "nan"},
        {"var o = {f: Number.prototype.toString}; o.f()",
         "THROW: Number.prototype.toString called on non-Number object 1"},
        {"var o = {f: Number.prototype.valueOf}; o.f()",
         "THROW: Number.prototype.valueOf called on non-Number object 1"},
        // A method's own function object is no Number object.
        {"var f = (1).toFixed; f.v = Number.prototype.valueOf; f.v()",
         "THROW: Number.prototype.valueOf called on non-Number object 1"},
        {"Number.length + ',' + (1).toString.length + ',' + (1).valueOf.length", "1,1,0"},
        {"new (1).toFixed(1)", "THROW: new must be given a constructor object 1"},
    });
}

TEST(ESNumberObjectTest, Math)
{
    // Dividing 1 by a result shows the sign of a zero, which the text of the zero would hide: min
    // prefers -0 and max prefers +0, in either argument order. Math.max stops at the first NaN, so
    // the valueOf after it is not called and n stays 0. The odd-looking round cases defeat adding
    // 0.5 and taking the floor: 0.49999999999999994 + 0.5 rounds up to 1, and 4503599627370497 +
    // 0.5 rounds to the even neighbour 4503599627370498. Halves go towards positive infinity, so
    // 2.5 gives 3 and -2.5 gives -2.
    expectAll({
        {"Math.E == 2.718281828459045 && Math.LN10 == 2.302585092994046 && Math.LN2 == 0.6931471805599453", "true"},
        {"Math.LOG2E == 1.4426950408889634 && Math.LOG10E == 0.43429448190325176", "true"},
        {"Math.PI == 3.141592653589793 && Math.SQRT1_2 == 0.7071067811865476 && Math.SQRT2 == 1.4142135623730951",
         "true"},
        {"Math.max()", "-Infinity"},
        {"Math.min()", "Infinity"},
        {"Math.max(1, \"x\", 3)", "NaN"},
        {"var n = 0; Math.max(NaN, {valueOf: function() { n++; return 1 }}); n", "0"},
        {"Math.max(1.5, 1.2)", "1.5"},
        {"Math.max(\"7\", 3)", "7"},
        {"Math.min(4, -2, 3)", "-2"},
        {"1/Math.min(0, -0)", "-Infinity"},
        {"1/Math.min(-0, 0)", "-Infinity"},
        {"1/Math.max(-0, 0)", "Infinity"},
        {"1/Math.max(0, -0)", "Infinity"},
        {"1/Math.round(-0.5)", "-Infinity"},
        {"1/Math.round(-0.2)", "-Infinity"},
        {"1/Math.round(-0)", "-Infinity"},
        {"Math.round(2.5)", "3"},
        {"Math.round(-2.5)", "-2"},
        {"Math.round(-2.6)", "-3"},
        {"Math.round(0.49999999999999994)", "0"},
        {"Math.round(4503599627370497) == 4503599627370497", "true"},
        {"Math.round(-4503599627370497) == -4503599627370497", "true"},
        {"Math.round(-0.50000000000000011)", "-1"},
        {"Math.round(1/0)", "Infinity"},
        {"Math.round(NaN)", "NaN"},
        {"1/Math.abs(-0)", "Infinity"},
        {"Math.abs(-3)", "3"},
        {"Math.abs(\"x\")", "NaN"},
        {"Math.floor(-1.5) + ',' + Math.ceil(-1.5)", "-2,-1"},
        {"Math.sqrt(16) + ',' + Math.sqrt(-1)", "4,NaN"},
        {"Math.pow(2, 10) + ',' + Math.pow(\"3\", 2)", "1024,9"},
        // C's pow gives 1 for these.
        {"Math.pow(1, NaN) + ',' + Math.pow(NaN, 0) + ',' + Math.pow(1, 1/0) + ',' + Math.pow(-1, -1/0)",
         "NaN,1,NaN,NaN"},
        {"Math.atan2(1, 0) == Math.PI / 2", "true"},
        {"Math.atan2(0, -1) == Math.PI", "true"},
        {"Math.exp(0) + Math.log(1) + Math.cos(0) + Math.sin(0) + Math.tan(0)", "2"},
        {"Math.acos(1) + Math.asin(0) + Math.atan(0)", "0"},
        {"Math.log(0)", "-Infinity"},
        {"Math.max.length + ',' + Math.atan2.length + ',' + Math.abs.length", "0,2,1"},
        {"var r = Math.random(); typeof r", "number"},
        {"var ok = true; for (var i = 0; i < 20000; i++) { var r = Math.random(); if (!(r >= 0 && r < 1)) ok = false; }"
         " ok",
         "true"},
        {"new Math.sin(1)", "THROW: new must be given a constructor object 1"},
        {"Math.sin.call", "undefined"},
        {"typeof Math.sin.prototype", "undefined"},
    });
}

// Errors raised by the methods are error objects of their kind with the
// location of the failing line.
TEST(ESNumberObjectTest, ErrorsCarryKindAndLocation)
{
    const struct {
        const char* script;
        const char* kind;
        const char* line;
    } cases[] = {
        {"var a = 1;\n(5).toFixed(21);\n", "RangeError", "(5).toFixed(21);"},
        {"var a = 1;\n(5).toString(99);\n", "RangeError", "(5).toString(99);"},
        {"\nvar o = {f: Boolean.prototype.valueOf}; o.f()", "TypeError",
         "var o = {f: Boolean.prototype.valueOf}; o.f()"},
        {"\nvar o = {f: String.prototype.toString}; o.f()", "TypeError",
         "var o = {f: String.prototype.toString}; o.f()"},
    };
    for (const auto& k : cases) {
        // A fresh context per case keeps the variables of one script away from the next.
        auto context = newContext();
        // The name given here is what the error object must report as its fileName.
        ESCompletion completion = context->evaluate(QStringLiteral("check.js"), QString::fromUtf8(k.script));
        ASSERT_EQ(completion.kind, ESCompletion::Throw) << k.script;
        // The checks below read properties of the thrown value, so the case stops here if it is
        // not an object.
        ASSERT_TRUE(completion.value.isObject()) << k.script;
        EXPECT_TRUE(context->isErrorObject(completion.value)) << k.script;
        EXPECT_EQ(propertyText(*context, completion.value, "name").toStdString(), std::string(k.kind)) << k.script;
        EXPECT_EQ(propertyText(*context, completion.value, "fileName"), QStringLiteral("check.js")) << k.script;
        EXPECT_EQ(propertyText(*context, completion.value, "lineNumber"), QStringLiteral("2")) << k.script;
        EXPECT_EQ(propertyText(*context, completion.value, "sourceLine").toStdString(), std::string(k.line))
            << k.script;
    }
}

// Method ids the classes do not know raise the dispatch error.
TEST(ESNumberObjectTest, UnknownMethodIdIsRefused)
{
    for (const char* name : {"Boolean", "Number", "String"}) {
        auto context = newContext();
        ESValue constructor = property(*context, ESValue(context->globalObject), name);
        ASSERT_TRUE(constructor.isObject());
        // The constructor's own class is the one that also serves its methods, so a method defined
        // with it is dispatched to the class under test.
        ESClass* esClass = constructor.object->esClass;
        // The fifth argument is the method id. These three classes have no method 99, so their
        // dispatch must end in an error instead of running some other method.
        ESMethodDescriptor descriptor("bogus", "bogus", 0, 0, 99, nullptr);
        // Defining the method on the global object lets the script call it by its bare name.
        context->defineHostMethod(context->globalObject, descriptor, context->functionPrototype, esClass);
        EXPECT_EQ(run(*context, QStringLiteral("bogus()")), QStringLiteral("THROW: bad signature in builtin call 1"))
            << name;
    }
    auto context = newContext();
    ESValue math = property(*context, ESValue(context->globalObject), "Math");
    // The class is reached through one of Math's functions here, since the functions carry the
    // class that dispatches them.
    ESValue abs = property(*context, math, "abs");
    // For this class 0 is already an unknown id.
    ESMethodDescriptor descriptor("bogus", "bogus", 0, 0, 0, nullptr);
    context->defineHostMethod(context->globalObject, descriptor, context->functionPrototype, abs.object->esClass);
    EXPECT_EQ(run(*context, QStringLiteral("bogus()")), QStringLiteral("THROW: bad signature in builtin call 1"));
}

TEST(ESNumberObjectTest, TextsIgnoreTheNumericLocale)
{
    CommaNumericLocale locale;
    // Such a locale may not be installed on the machine. Without one the cases would pass without
    // proving anything, so the test is skipped.
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    // The C library's own conversions follow the locale: printf would write 1,50, and strtod would
    // stop at the point in "2.5" and make the product 4 instead of 5. The cases therefore cover
    // both directions, number to text and text to number. Plain number texts carry six significant
    // digits in this engine, which is why PI reads 3.14159.
    expectAll({
        {"(1.5).toFixed(2)", "1.50"},
        {"(1234567.25).toFixed(1)", "1234567.3"},
        {"(0.5).toString(16)", "0.5"},
        {"Math.PI.toString()", "3.14159"},
        {"Number(\"2.5\") * 2", "5"},
        {"String(Math.SQRT1_2)", "0.707107"},
    });
}

// Math.random is never seeded: two fresh processes see the same sequence.
TEST(ESNumberObjectTest, RandomSequenceRepeatsInFreshProcesses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("random.js"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Seventeen decimals tell nearby values apart. The final t makes the joined text the value of
    // the script, which the child process prints.
    file.write("var t = ''; for (var i = 0; i < 8; i++) t += Math.random().toFixed(17) + ' '; t");
    // Closing writes out the buffered text, so the child processes find the complete script.
    file.close();
    QString outputs[2];
    // The generator keeps its state for the life of a process, so two runs inside this one would
    // continue the sequence instead of starting it again.
    for (QString& output : outputs) {
        QProcess process;
        process.start(QString::fromStdString(ZQ_ES_RUN), {path});
        // This is also false when the program could not be started, so a missing executable stops
        // the test here.
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0);
        output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    // Every number is followed by a blank, and empty parts are skipped so that blanks do not count
    // as values.
    QStringList values = outputs[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Without the count, two empty or broken outputs would compare as equal below.
    ASSERT_EQ(values.size(), 8) << outputs[0].toStdString();
    EXPECT_EQ(outputs[0], outputs[1]);
    // A sequence, not one value repeated.
    values.removeDuplicates();
    // At least five of the eight values must differ, since a constant generator would also pass
    // the comparison of the two outputs.
    EXPECT_GT(values.size(), 4) << outputs[0].toStdString();
}
