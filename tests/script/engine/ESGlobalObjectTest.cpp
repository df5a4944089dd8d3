// The global functions, Object and Function, and the errors built-ins raise.
#include "ScriptRun.h"
#include "ScriptRunner.h"
#include "SmallStack.h"
#include "script/engine/ESNatives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// WriteOnly also truncates, so an existing file is replaced. The bytes reach the disk when the
// QFile goes out of scope, so a load made after the call sees the whole content. A failed open
// ends only this helper, because ASSERT_TRUE returns from the function it stands in; the calling
// test runs on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The lambda fills outcome by reference, so this relies on runOnSmallStack coming back only after
// the script has ended.
ScriptOutcome runOnThreadStack(const QString& text)
{
    ScriptOutcome outcome;
    runOnSmallStack([&] { outcome = runScriptText(QStringLiteral("hostile.js"), text); });
    return outcome;
}

} // namespace

TEST(ESGlobalObjectTest, GlobalFunctions)
{
    // A THROW result is the message followed by the line number. eval hands back a non-string
    // argument as it is, and text that fails to parse or throws gives undefined. White space or
    // the end must follow a number: "3 apples" is 3 but "12px" is NaN. With no radix or radix 0
    // the prefix decides, so "010" is 8, while radix 1, 37 or -2 gives NaN. 2147483647 is still
    // read, 99999999999 is NaN. parseFloat rounds to single precision, which turns 3.14 into
    // 3.140000104904175.
    expectAll({
        {"typeof NaN + typeof Infinity + typeof undefined", "numbernumberundefined"},
        {"eval(5)", "5"},
        {"typeof eval(Object(5))", "number"},
        {"eval(Object(\"1+1\"))", "2"},
        // A String method's function object is not a String object.
        {"f = \"\".charAt; String = 0; typeof eval(f)", "function"},
        {"eval(new String(\"1+1\"))", "2"},
        {"eval(\"1+1\")", "2"},
        {"typeof eval(\"(\")", "undefined"},
        {"typeof eval(\"throw 1\")", "undefined"},
        {"typeof eval(\"null.x\")", "undefined"},
        {"var x = 1; eval(\"x = 7\"); x", "7"},
        {"eval(\"var y = 3\"); y", "3"},
        {"parseInt(\"0x1F\")", "31"},
        {"parseInt(\"010\")", "8"},
        {"parseInt(\"  42  \")", "42"},
        {"parseInt(\"3 apples\")", "3"},
        {"parseInt(\"12px\")", "NaN"},
        {"parseInt(\"ff\", 16)", "255"},
        {"parseInt(\"0xff\", 16)", "255"},
        {"parseInt(\"0XfF\", 0)", "255"},
        {"parseInt(\"-17\")", "-17"},
        {"parseInt(\"z\", 36)", "35"},
        {"parseInt(\"\")", "NaN"},
        {"parseInt(\"99999999999\")", "NaN"},
        {"parseInt(\"2147483647\")", "2147483647"},
        {"parseInt(\"10\", 1)", "NaN"},
        {"parseInt(\"10\", 37)", "NaN"},
        {"parseInt(\"10\", -2)", "NaN"},
        {"parseFloat(\"3.14\") == 3.140000104904175", "true"},
        {"parseFloat(\"2.5e3\")", "2500"},
        {"parseFloat(\" 1.5 x\")", "1.5"},
        {"parseFloat(\"x\")", "NaN"},
        {"parseFloat(\"1.5px\")", "NaN"},
        {"isNaN(\"abc\")", "true"},
        {"isNaN(\"12\")", "false"},
        {"isFinite(\"12\")", "true"},
        {"isFinite(1/0)", "false"},
        {"isFinite(NaN)", "false"},
        {"parseInt.length + \",\" + parseFloat.length + \",\" + eval.length", "2,1,1"},
        {"new parseInt(\"1\")", "THROW: new must be given a constructor object 1"},
        {"new eval(\"1\")", "THROW: new must be given a constructor object 1"},
    });
}

TEST(ESGlobalObjectTest, ObjectAndFunction)
{
    // Object makes a new object for null, wraps a primitive and returns an object unchanged.
    // Object.prototype.toString names the kind of its this value, hence the copies stored on an
    // array and an error. Function joins its leading arguments into one parameter list: "a,b" and
    // "c" make three parameters, and an empty string takes no position, so Function("", "a",
    // "return a")(4) is 4. Its body sees the global x, 1, and not the caller's local 2. Unlike
    // eval, it throws when its text does not parse.
    expectAll({
        {"({}).toString()", "[object Object]"},
        {"({}).toLocaleString()", "[object Object]"},
        {"var a = [1]; a.f = Object.prototype.toString; a.f()", "[object Array]"},
        {"this.toString()", "[object global]"},
        {"var e = new TypeError(\"x\"); e.f = Object.prototype.toString; e.f()", "[object Error]"},
        {"var o = Object(null); typeof o + o.toString()", "object[object Object]"},
        {"var o = Object(); typeof o", "object"},
        {"Object(null) == Object(null)", "false"},
        {"var n = Object(3); typeof n + n.valueOf()", "object3"},
        {"var n = new Object(\"s\"); typeof n + n.length", "object1"},
        {"var o = {}; new Object(o) == o", "true"},
        {"var n = Object(4); n.f = Object.prototype.valueOf; typeof n.f() + n.f()", "number4"},
        {"var o = {}; o.valueOf() == o", "true"},
        {"var o = {a: 1}; o.hasOwnProperty(\"a\") + \",\" + o.hasOwnProperty(\"toString\")", "true,false"},
        {"[5].hasOwnProperty(0) + \",\" + [5].hasOwnProperty(\"0\") + \",\" + [5].hasOwnProperty(1)",
         "true,true,false"},
        {"var a = []; a[150] = 1; a.hasOwnProperty(150)", "true"},
        {"Object.prototype.isPrototypeOf({})", "true"},
        {"var o = {}; o.isPrototypeOf(o)", "false"},
        {"Object.prototype.isPrototypeOf(1)", "false"},
        {"function F() {} var f = new F(); F.prototype.isPrototypeOf(f) + \",\" + Array.prototype.isPrototypeOf(f)",
         "true,false"},
        {"var o = {a: 1}; o.propertyIsEnumerable(\"a\") + \",\" + o.propertyIsEnumerable(\"b\")", "true,false"},
        {"Function(\"a\", \"b\", \"return a+b\")(2, 3)", "5"},
        {"Function(\"return 7\")()", "7"},
        {"Function(\"\", \"a\", \"return a\")(4)", "4"},
        {"Function(\"a,b\", \"c\", \"return a+b+c\")(1, 2, 3)", "6"},
        {"(new Function(\"a\", \"return a*2\"))(4)", "8"},
        {"typeof Function()()", "undefined"},
        {"Function(\"a\", \"b\", \"return a\").length", "2"},
        {"var x = 1; function g() { var x = 2; return Function(\"return x\")() } g()", "1"},
        {"Function(\"return (\")", "THROW: expected an expression, found end of input 1"},
        {"(function(){}).toString()", "<<function>>"},
        {"Function.prototype.toString()", "<<function>>"},
        {"Function.prototype.toString.length + \",\" + Object.prototype.hasOwnProperty.length", "0,1"},
        {"new Array.prototype.join()", "THROW: new must be given a constructor object 1"},
        {"new Object.prototype.toString()", "THROW: new must be given a constructor object 1"},
        {"Date()", "THROW: bad signature in builtin call 1"},
    });
}

// Errors raised by built-ins are objects of their kind with the location of
// the statement that called the built-in.
TEST(ESGlobalObjectTest, BuiltinErrorsCarryKindAndLocation)
{
    // Each script fails on its second line, so a location stuck at the first line, or at the start
    // of the script, would be noticed.
    const struct {
        const char* script;
        const char* name;
        const char* message;
    } cases[] = {
        {"var a = 1;\nnew Array(1.5)", "RangeError", "bad length in array constructor"},
        {"var a = 1;\n[1,2].sort(5)", "Error", "Array.prototype.sort argument is not a function"},
        {"var a = 1;\nvar o = {f: Array.prototype.toString}; o.f()", "TypeError",
         "Array.prototype.toString requires an array"},
    };
    for (const auto& k : cases) {
        // A new runner for each case keeps the variable a and any changed state out of the next
        // one.
        ScriptRunner runner;
        ESCompletion completion = runner.context->evaluate(QStringLiteral("where.js"), QString::fromUtf8(k.script));
        // The property checks below need an error object in completion.value, so any other kind of
        // completion ends the test here.
        ASSERT_EQ(completion.kind, ESCompletion::Throw) << k.script;
        EXPECT_EQ(runner.property(completion.value, "name"), QString::fromUtf8(k.name)) << k.script;
        if (k.message) {
            EXPECT_EQ(runner.property(completion.value, "message"), QString::fromUtf8(k.message)) << k.script;
        }
        EXPECT_EQ(runner.property(completion.value, "lineNumber"), QStringLiteral("2")) << k.script;
        EXPECT_EQ(runner.property(completion.value, "fileName"), QStringLiteral("where.js")) << k.script;
        // section with start index 1 gives everything after the first newline. That equals the
        // failing line only while the scripts have exactly two lines: "var a = 1;\nnew Array(1.5)"
        // leaves "new Array(1.5)".
        EXPECT_EQ(runner.property(completion.value, "sourceLine"),
                  QString::fromUtf8(k.script).section(QLatin1Char('\n'), 1))
            << k.script;
    }
}

// An error after an eval is reported against the caller's text, not the
// evaluated one.
TEST(ESGlobalObjectTest, ErrorsAfterEvalReportTheCallersText)
{
    ScriptRunner runner;
    ESCompletion completion = runner.context->evaluate(
        QStringLiteral("outer.js"), QStringLiteral("var r = eval(\"1 +\\n(\");\nvar o = null;\no.x"));
    ASSERT_EQ(completion.kind, ESCompletion::Throw);
    EXPECT_EQ(runner.property(completion.value, "lineNumber"), QStringLiteral("3"));
    EXPECT_EQ(runner.property(completion.value, "sourceLine"), QStringLiteral("o.x"));
    EXPECT_EQ(runner.property(completion.value, "fileName"), QStringLiteral("outer.js"));
}

TEST(ESGlobalObjectTest, LoadSearchesTheNameThenEachLoadDirectoryInOrder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("first")) && dir.mkpath(QStringLiteral("second")) &&
                dir.mkpath(QStringLiteral("third")));
    // The directory first stays without this name, and second and third both have it. A result of
    // "second" therefore shows that a miss moves the search on and that the earlier of two hits
    // wins.
    writeFile(dir.filePath(QStringLiteral("second/lib_a.js")), "var loaded = \"second\";");
    writeFile(dir.filePath(QStringLiteral("third/lib_a.js")), "var loaded = \"third\";");
    // This file lies in the root, which is never added as a load directory, so it is found only by
    // its full path. Its last statement gives 42 to show that load returns true for success and
    // not the script's value.
    writeFile(dir.filePath(QStringLiteral("direct.js")), "var loaded = \"direct\"; 42");
    // The explicit size of 40 is needed because the constructor would otherwise stop at the NUL:
    // 22 bytes before it, the NUL itself and 17 after it. Change the size together with the text.
    // Loading must end at the NUL, so the second assignment does not run.
    writeFile(dir.filePath(QStringLiteral("third/nul.js")),
              QByteArray("var loaded = \"before\";\0 loaded = \"after\"", 40));
    // The single byte e9 has to become one character, which makes the loaded text four characters
    // long.
    writeFile(dir.filePath(QStringLiteral("third/latin1.js")), "var loaded = \"caf\xe9\";");
    writeFile(dir.filePath(QStringLiteral("third/thrower.js")), "var loaded = 1;\nvar o = null; o.x;");

    // One runner serves all the loads, so loaded keeps its value from one run to the next. Each
    // file assigns a text of its own, which shows that the latest load really ran.
    ScriptRunner runner;
    for (const char* sub : {"first", "second", "third"})
        runner.context->globalClass->addLoadPath(dir.filePath(QString::fromLatin1(sub)));

    // The operands are evaluated from left to right, so load has defined the global loaded before
    // the script reads it.
    EXPECT_EQ(runner.run(QStringLiteral("load(\"lib_a.js\") + \",\" + loaded")), QStringLiteral("true,second"));
    EXPECT_EQ(
        runner.run(QStringLiteral("load(\"%1\") + \",\" + loaded").arg(dir.filePath(QStringLiteral("direct.js")))),
        QStringLiteral("true,direct"));
    EXPECT_EQ(runner.run(QStringLiteral("load(\"nul.js\") + \",\" + loaded")), QStringLiteral("true,before"));
    EXPECT_EQ(runner.run(QStringLiteral("load(\"latin1.js\"); loaded.charCodeAt ? loaded.length : loaded.length")),
              QStringLiteral("4"));
    // A name that is found nowhere gives false and raises no error, so a script has to test the
    // result itself.
    EXPECT_EQ(runner.run(QStringLiteral("load(\"missing.js\")")), QStringLiteral("false"));
    EXPECT_EQ(runner.run(QStringLiteral("load(\"first\")")), QStringLiteral("false")); // a directory
    // An error inside a loaded file reaches the caller with the file's
    // location; the caller's own later errors report the caller's text.
    ESCompletion completion =
        runner.context->evaluate(QStringLiteral("caller.js"), QStringLiteral("load(\"thrower.js\")"));
    ASSERT_EQ(completion.kind, ESCompletion::Throw);
    EXPECT_EQ(runner.property(completion.value, "name"), QStringLiteral("TypeError"));
    EXPECT_EQ(runner.property(completion.value, "fileName"), dir.filePath(QStringLiteral("third/thrower.js")));
    EXPECT_EQ(runner.property(completion.value, "lineNumber"), QStringLiteral("2"));
    EXPECT_EQ(runner.property(completion.value, "sourceLine"), QStringLiteral("var o = null; o.x;"));
    // The load succeeds this time and the error comes on the caller's next line. If the loaded
    // file stayed current after load returned, the name and source line would be those of
    // lib_a.js.
    completion = runner.context->evaluate(QStringLiteral("caller.js"), QStringLiteral("load(\"lib_a.js\");\nnull.y"));
    ASSERT_EQ(completion.kind, ESCompletion::Throw);
    EXPECT_EQ(runner.property(completion.value, "fileName"), QStringLiteral("caller.js"));
    EXPECT_EQ(runner.property(completion.value, "sourceLine"), QStringLiteral("null.y"));

    // Without load directories only the name itself is tried.
    ScriptRunner bare;
    EXPECT_EQ(bare.run(QStringLiteral("load(\"lib_a.js\")")), QStringLiteral("false"));
}

TEST(ESGlobalObjectTest, RecursionThroughEvalFunctionAndLoadEndsCleanly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The file loads itself by its full path, so no load directory is needed and every level finds
    // the same file again.
    const QString self = QDir(root.path()).filePath(QStringLiteral("self.js"));
    writeFile(self, QStringLiteral("load(\"%1\");").arg(self).toUtf8());

    // None of these scripts has an end condition; each level enters the engine again through a
    // built-in, and only the stack limit stops it.
    const QString scripts[] = {
        QStringLiteral("function f() { eval(\"f()\") } f()"),
        QStringLiteral("function f() { Function(\"f()\")() } f()"),
        QStringLiteral("load(\"%1\")").arg(self),
    };
    for (const QString& script : scripts) {
        ScriptOutcome outcome = runOnThreadStack(script);
        // The outcome has to be Fatal and not a script error. eval turns ordinary errors into
        // undefined, so a limit raised as one of those could be swallowed by the nested evals of
        // the first script.
        EXPECT_EQ(outcome.kind, ScriptOutcome::Fatal) << script.toStdString();
        EXPECT_EQ(outcome.text, QStringLiteral("FATAL: virtual machine stack too small")) << script.toStdString();
    }
}
