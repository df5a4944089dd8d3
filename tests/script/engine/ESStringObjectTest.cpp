// String objects, the String constructor and String.prototype's methods, run
// as scripts; and texts too large to build, refused at the memory limit.
#include "EngineTestSupport.h"
#include "ScriptRun.h"
#include "ScriptRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// The elements of an array result joined with "|" (without Array.prototype.join).
const char* const kParts = "function parts(a) { var t = '<' + a.length + '>'; "
                           "for (var i = 0; i < a.length; i++) t += '|' + a[i]; return t; } ";

// Puts the parts function in front of a script. Its result shows the element count before the
// elements, so empty ones stay visible: one empty string gives "<1>|" and two give "<2>||".
// Callers pass c_str() of the returned temporary, which lives until the end of the full expectAll
// statement; keeping the pointer any longer would leave it dangling.
std::string withParts(const char* script)
{
    return std::string(kParts) + script;
}

} // namespace

// Covers what String yields as a function and as a constructor. Called with no argument it gives
// undefined, not the empty text of ECMAScript, and a new String() holds undefined in the same way.
TEST(ESStringObjectTest, ConstructorAndObjects)
{
    // The length of a String object ignores assignment, while other names can be added freely.
    // Character codes are taken modulo 65536: 65601 - 65536 = 65 is "A", and -1 becomes 65535. A
    // character outside the basic plane counts as two units, the second of which is 0xDE00 =
    // 56832.
    expectAll({
        {"\"abc\".length", "3"},
        {"var s = new String(\"abc\"); s.length = 1; s.length", "3"},
        {"var s = new String(\"abc\"); s.x = 1; s.x", "1"},
        {"String()", "undefined"},
        {"String(12.5) + String(null)", "12.5null"},
        {"typeof String(1)", "string"},
        {"typeof new String(1)", "object"},
        {"(new String()).valueOf()", "undefined"},
        {"(new String(\"ab\")).length", "2"},
        {"String.prototype.length", "0"},
        {"String.prototype.toString()", ""},
        {"String.fromCharCode(72, 105)", "Hi"},
        {"String.fromCharCode(65601)", "A"},
        {"String.fromCharCode(-1).charCodeAt(0)", "65535"},
        {"String.fromCharCode()", ""},
        {"String.fromCharCode.length + ',' + \"\".indexOf.length + ',' + \"\".trim.length", "0,2,0"},
        {"String.prototype.constructor == String", "true"},
        {"(new String(\"q\")).toString() + (new String(\"r\")).valueOf()", "qr"},
        // Texts count UTF-16 code units.
        {"\"\\ud83d\\ude00\".length", "2"},
        {"\"\\ud83d\\ude00\".charCodeAt(1)", "56832"},
    });
}

// Positions are truncated to whole numbers and then held to the text, so 1.9 means 1, and 1e10 or
// an infinity must not overflow on the way to an int. Several rows fix behaviour that differs from
// ECMAScript: replace changes all matches, its replacement text is taken literally, and trim also
// squeezes inner white space to one blank.
TEST(ESStringObjectTest, Methods)
{
    // Searching for the empty text succeeds up to the length, so position 3 in "abc" gives 3 and
    // position 5 gives -1. Replacing it inserts before each character and at the end. slice(-3) on
    // five characters starts at 5-3 = 2, while substring turns negatives into 0 and swaps reversed
    // ends: (1e10, 1) becomes 1 to 5, "ello". Matches do not overlap, so "aaa" with "aa" replaced
    // gives "ba". Accented results are compared as UTF-8 bytes.
    expectAll({
        {"\"abc\".charAt(1)", "b"},
        {"\"abc\".charAt(5)", ""},
        {"\"abc\".charAt(-1)", ""},
        {"\"abc\".charAt(1.9)", "b"},
        {"\"abc\".charAt()", "a"},
        {"\"abc\".charCodeAt(-1)", "NaN"},
        {"\"abc\".charCodeAt(0)", "97"},
        {"\"abc\".concat(1, null, \"d\")", "abc1nulld"},
        {"\"abc\".concat()", "abc"},
        {"\"abcabc\".indexOf(\"c\", 3)", "5"},
        {"\"abcabc\".indexOf(\"c\")", "2"},
        {"\"abcabc\".indexOf(\"c\", -5)", "2"},
        {"\"abcabc\".indexOf(\"C\")", "-1"},
        {"\"abc\".indexOf(\"\", 5)", "-1"},
        {"\"abc\".indexOf(\"\", 3)", "3"},
        {"\"abc\".indexOf(\"\", 1)", "1"},
        {"\"abc\".indexOf(\"c\", 1e10)", "-1"},
        {"\"abc\".indexOf(\"c\", -1e10)", "2"},
        {"\"abc\".indexOf(\"c\", 1/0)", "-1"},
        {"\"a1b\".indexOf(1)", "1"},
        {"\"abcabc\".lastIndexOf(\"b\")", "4"},
        {"\"abcabc\".lastIndexOf(\"b\", 3)", "1"},
        {"\"abc\".lastIndexOf(\"b\", 99)", "1"},
        {"\"abc\".lastIndexOf(\"b\", -5)", "-1"},
        {"\"abcabc\".lastIndexOf(\"abc\")", "3"},
        {"\"abcabc\".lastIndexOf(\"abc\", 2)", "0"},
        {"\"abc\".lastIndexOf(\"abcd\")", "-1"},
        {"\"abc\".lastIndexOf(\"\")", "3"},
        {"\"abc\".lastIndexOf(\"\", 1)", "1"},
        {"\"abc\".lastIndexOf(\"c\", 1e10)", "2"},
        // A position that is no number searches from the end, as one left out does.
        {"\"abcabc\".lastIndexOf(\"c\", NaN) + \",\" + \"abc\".lastIndexOf(\"a\", \"x\")", "5,0"},
        {"\"abc\".localeCompare(\"abc\")", "0"},
        {"\"abc\".localeCompare(\"abd\") < 0", "true"},
        {"\"b\".localeCompare(\"a\") > 0", "true"},
        {"typeof \"x\".match(\"x\")", "undefined"},
        {"\"a-b-c\".replace(\"-\", \"+\")", "a+b+c"},
        {"\"abc\".replace(\"\", \"-\")", "-a-b-c-"},
        {"\"\".replace(\"\", \"-\")", "-"},
        {"\"aaa\".replace(\"aa\", \"b\")", "ba"},
        {"\"abc\".replace(\"b\", \"$&$1\")", "a$&$1c"},
        {"\"abc\".replace(\"x\", \"y\")", "abc"},
        {"\"abab\".replace(\"ab\", \"\")", ""},
        {"\"a1a\".replace(1, true)", "atruea"},
        {"\"xyz\".search(\"z\")", "2"},
        {"\"xyz\".search(\"q\")", "-1"},
        {"\"hello\".slice(-3)", "llo"},
        {"\"hello\".slice(1, -1)", "ell"},
        {"\"hello\".slice(3, 1)", ""},
        {"\"hello\".slice(2, 99)", "llo"},
        {"\"abc\".slice(-1e10)", "abc"},
        {"\"abc\".slice(1e10)", ""},
        {"\"abc\".slice(-1/0, 1/0)", "abc"},
        {"\"abc\".slice(0, -1e10)", ""},
        {"\"hello\".substring(3, 1)", "el"},
        {"\"hello\".substring(1)", "ello"},
        {"\"hello\".substring(-5, 2)", "he"},
        {"\"hello\".substring(2, 1/0)", "llo"},
        {"\"hello\".substring(1e10, 1)", "ello"},
        {"\"hello\".substring(NaN, 2)", "he"},
        {"\"MiXeD \\u00c9\".toLowerCase()", "mixed \xc3\xa9"},
        {"\"MiXeD \\u00e9\".toUpperCase()", "MIXED \xc3\x89"},
        {"\"I\".toLocaleLowerCase() + \"i\".toLocaleUpperCase()", "iI"},
        {"\"stra\\u00dfe\".toUpperCase()", "STRASSE"},
        {"\"  a   b  \".trim()", "a b"},
        {"\"\\t a\\n\\nb \\r\".trim()", "a b"},
        {"\"   \".trim().length", "0"},
    });
}

// An empty separator also matches at both ends, so "abc" gives five parts, the first and last of
// them empty, and an empty text gives two. A call without a separator splits at the word
// "undefined".
TEST(ESStringObjectTest, Split)
{
    // The second argument does not limit the parts: "a--b--c" still gives three with a limit of 1.
    // The result is a real array, so storing at index 5 raises its length to 6.
    expectAll({
        {withParts("parts(\"a,b,,c\".split(\",\"))").c_str(), "<4>|a|b||c"},
        {withParts("parts(\"abc\".split(\"\"))").c_str(), "<5>||a|b|c|"},
        {withParts("parts(\"abc\".split())").c_str(), "<1>|abc"},
        {withParts("parts(\"xundefinedy\".split())").c_str(), "<2>|x|y"},
        {withParts("parts(\"\".split(\",\"))").c_str(), "<1>|"},
        {withParts("parts(\"\".split(\"\"))").c_str(), "<2>||"},
        {withParts("parts(\",a,\".split(\",\"))").c_str(), "<3>||a|"},
        {withParts("parts(\"a--b--c\".split(\"--\", 1))").c_str(), "<3>|a|b|c"},
        {withParts("parts(\"aXbxc\".split(\"x\"))").c_str(), "<2>|aXb|c"},
        {"var a = \"a b\".split(\" \"); a.constructor == Array && a.constructor.prototype == Array.prototype", "true"},
        {"var a = \"a b\".split(\" \"); a[5] = \"c\"; a.length", "6"},
    });
}

// The methods work on any this object by way of its text, and toString is preferred to valueOf:
// the object whose valueOf gives 42 still reads as "[object Object]". In that text "Object" starts
// at 8, after the eight characters of "[object ".
TEST(ESStringObjectTest, GenericOnOtherObjects)
{
    // Even a plain string goes through String.prototype.toString, so replacing that function
    // changes what toUpperCase sees. A method called without an object works on the global object,
    // and an error raised inside a script's own toString reaches the caller unchanged.
    expectAll({
        // The text of this is ToString of the object.
        {"var o = {toString: function() { return \"xyz\" }, c: String.prototype.charAt}; o.c(1)", "y"},
        {"var o = {valueOf: function() { return 42 }, f: String.prototype.concat}; o.f(1)", "[object Object]1"},
        {"var o = {f: String.prototype.indexOf}; o.f(\"Object\")", "8"},
        {"var f = \"\".charAt; f.g = String.prototype.slice; f.g(0, 6)", "<<func"},
        {"var n = new Number(1234); n.s = String.prototype.slice; n.s(1, 3)", "23"},
        {"var s = new String(\"ab\"); s.toString = function() { return \"zz\" }; s.charAt(0)", "z"},
        {"String.prototype.toString = function() { return \"over\" }; \"ab\".toUpperCase()", "OVER"},
        {"var f = \"\".concat; f(1)", "[object global]1"},
        {"var o = {toString: function() { return nothing() }, c: String.prototype.charAt}; o.c(0)",
         "THROW: not a function object 1"},
    });
}

// Unlike the generic methods, toString and valueOf accept only String objects, since they return
// the stored text; letting them convert other objects would turn these errors into results.
TEST(ESStringObjectTest, Errors)
{
    expectAll({
        {"var o = {f: String.prototype.toString}; o.f()",
         "THROW: String.prototype.toString called on non-String object 1"},
        {"var o = {f: String.prototype.valueOf};\no.f()",
         "THROW: String.prototype.valueOf called on non-String object 2"},
        {"var n = new Number(1); n.f = String.prototype.toString; n.f()",
         "THROW: String.prototype.toString called on non-String object 1"},
        {"new String.fromCharCode(65)", "THROW: new must be given a constructor object 1"},
        {"new \"a\".charAt(0)", "THROW: new must be given a constructor object 1"},
        {"var f = \"\".charAt; f.g = String.prototype.valueOf; f.g()",
         "THROW: String.prototype.valueOf called on non-String object 1"},
        {"\"a\".concat({toString: 1, valueOf: 2})", "THROW: type error: no default value 1"},
    });
}

// The growth differs by script. concat doubles the text; replacing each "x" by the whole text
// squares its length, 10, 100, 10000; the empty pattern takes n to n*n + 2n, so 10 becomes 120.
// The last one triples the text and keeps all split arrays reachable through a, so that memory
// held in many small parts counts too.
TEST(ESStringObjectTest, HugeTextsStopAtTheMemoryLimit)
{
    // Each run doubles or multiplies a text until the limit stops it, before
    // the oversized text is built.
    const char* scripts[] = {
        "var s = \"x\"; for (var i = 0; i < 64; i++) s = s.concat(s); s.length",
        "var s = \"xxxxxxxxxx\"; for (var i = 0; i < 64; i++) s = s.replace(\"x\", s); s.length",
        "var s = \"xxxxxxxxxx\"; for (var i = 0; i < 64; i++) s = s.replace(\"\", s); s.length",
        "var s = \"xy\"; var a = []; for (var i = 0; i < 64; i++) { s = s.concat(s, s); a[i] = s.split(\"\"); }",
    };
    for (const char* script : scripts) {
        // A steady clock, so that a change of the system time during the run cannot distort the
        // measurement.
        const auto start = std::chrono::steady_clock::now();
        // The second value in the braces is the memory limit: 64 shifted left by 20 bits is 64
        // MiB.
        const ScriptOutcome outcome = runScriptText(QString(), QString::fromUtf8(script), {0, size_t(64) << 20});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The outcome is FATAL and not THROW: reaching the limit is not reported like an ordinary
        // script error.
        EXPECT_EQ(outcome.text, QStringLiteral("FATAL: script memory limit reached")) << script;
        // The text alone would not show wasted work. The time bound catches an engine that starts
        // building or scanning an enormous result before it refuses.
        EXPECT_LT(seconds, 10.0) << script;
    }
}
