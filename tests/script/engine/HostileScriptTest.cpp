// Hostile scripts on a thread with a 2 MiB stack: each ends in a clean
// result or error in bounded time and memory, never a crash or a wrapped
// 16-bit count. (The plainest recursion, recursing valueOf and the object and
// string floods are in ESLimitsTest.cpp.)
#include "EngineTestSupport.h"
#include "ScriptRun.h"
#include "SmallStack.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const int kDeep = 100000;

// A bound on CPU seconds; sanitized builds run the engine several times slower
// (the growth of property vectors by 50 entries copies much under ASan).
double cpuBound(double seconds)
{
    return sanitizedBuild() ? seconds * 5 : seconds;
}

ScriptOutcome runHostile(const QString& text, const ScriptLimits& limits = {}, double* seconds = nullptr)
{
    ScriptOutcome outcome;
    double elapsed = 0;
    runOnSmallStack([&] {
        const double start = threadCpuMs() / 1e3;
        outcome = runScriptText(QStringLiteral("hostile.js"), text, limits);
        elapsed = threadCpuMs() / 1e3 - start;
    });
    if (seconds)
        *seconds = elapsed;
    return outcome;
}

std::string describe(const ScriptOutcome& outcome)
{
    static const char* const kinds[] = {"completed", "thrown", "fatal", "stopped"};
    return std::string(kinds[outcome.kind]) + ": " + outcome.text.left(200).toStdString();
}

QString repeated(const char* piece, int count)
{
    return QString::fromLatin1(piece).repeated(count);
}

TEST(HostileScript, EndlessRecursionExhaustsTheValueStack)
{
    for (const char* script : {
             "function f(a, b, c) { var x, y; return f(a, b, c) + 1; } f(1, 2, 3);",
             "function a() { return b() + 1; } function b() { return a() + 2; } a();",
             "var o = {}; o.toString = function() { return 'x' + this; }; var s = '' + o; s < o;",
             "function C() { new C(); } new C();",
         }) {
        double seconds = 0;
        const ScriptOutcome outcome = runHostile(QString::fromLatin1(script), {}, &seconds);
        EXPECT_EQ(outcome.kind, ScriptOutcome::Fatal) << script << " -> " << describe(outcome);
        EXPECT_EQ(outcome.text, QStringLiteral("FATAL: virtual machine stack too small")) << script;
        EXPECT_LT(seconds, cpuBound(10.0)) << script;
    }
}

TEST(HostileScript, DeepBracketNestingIsASyntaxError)
{
    const struct {
        QString text;
    } cases[] = {
        {repeated("(", kDeep) + QStringLiteral("1") + repeated(")", kDeep)},
        {repeated("(", kDeep)},
        {QStringLiteral("x = ") + repeated("[", kDeep) + repeated("]", kDeep)},
        {repeated("{", kDeep) + repeated("}", kDeep)},
        {QStringLiteral("x = ") + repeated("{a: ", kDeep) + QStringLiteral("1") + repeated("}", kDeep)},
    };
    for (const auto& c : cases) {
        double seconds = 0;
        const ScriptOutcome outcome = runHostile(c.text, {}, &seconds);
        EXPECT_EQ(outcome.kind, ScriptOutcome::Thrown) << c.text.left(40).toStdString() << " -> " << describe(outcome);
        EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("THROW: nesting too deep ")))
            << c.text.left(40).toStdString() << " -> " << describe(outcome);
        EXPECT_LT(seconds, cpuBound(10.0));
    }
}

// Other deep shapes, right- and left-leaning: each either runs to the value
// a user expects or ends with a clean error (a SyntaxError, or the memory
// budget where every partial sum is an interned text), never a crash.
TEST(HostileScript, OtherDeepShapesEndCleanly)
{
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {repeated("- ", kDeep) + QStringLiteral("1"), "1"},
        {repeated("!", kDeep) + QStringLiteral("0"), "false"},
        {repeated("~", kDeep - 1) + QStringLiteral("5"), "-6"},
        {QStringLiteral("var a; ") + repeated("a = ", kDeep) + QStringLiteral("7"), "7"},
        {repeated("1 ? ", kDeep) + QStringLiteral("2") + repeated(" : 3", kDeep), "2"},
        {repeated("if (1) ", kDeep) + QStringLiteral("x = 4; x"), "4"},
        {repeated("while (0) ", kDeep) + QStringLiteral("x = 1; 5"), "5"},
        {repeated("function f() { ", kDeep) + repeated("} ", kDeep) + QStringLiteral("6"), "6"},
        {QStringLiteral("function F() {} ") + repeated("new ", kDeep) + QStringLiteral("F; 8"), "8"},
        {QStringLiteral("1") + repeated(" + 1", kDeep - 1), "100000"},
        {QStringLiteral("var s = 'a'") + repeated(" + 'a'", kDeep - 1) + QStringLiteral("; s == s"), "true"},
        {QStringLiteral("0") + repeated(", 9", kDeep), "9"},
        {QStringLiteral("var o = {}; o.a = o; o") + repeated(".a", kDeep) + QStringLiteral(" == o"), "true"},
        {QStringLiteral("var o = [0]; o[0] = o; o") + repeated("[0]", kDeep) + QStringLiteral(" == o"), "true"},
        {QStringLiteral("function f() { return f; } typeof f") + repeated("()", kDeep), "function"},
        {QStringLiteral("var x = 0; ") + repeated("x++; ", kDeep) + QStringLiteral("x"), "100000"},
        {QStringLiteral("L: ") + repeated("{ ", kDeep / 2) + QStringLiteral("break L; ") + repeated("} ", kDeep / 2) +
             QStringLiteral("10"),
         "10"},
    };
    for (const auto& c : cases) {
        double seconds = 0;
        const ScriptOutcome outcome = runHostile(c.text, {}, &seconds);
        const std::string what = c.text.left(40).toStdString() + " -> " + describe(outcome);
        if (outcome.kind == ScriptOutcome::Completed)
            EXPECT_EQ(outcome.text.toStdString(), c.expected) << what;
        else
            EXPECT_NE(outcome.kind, ScriptOutcome::Stopped) << what;
        EXPECT_LT(seconds, cpuBound(20.0)) << what;
    }
}

TEST(HostileScript, TwoHundredThousandLinesCompileAndRun)
{
    const QString text = QStringLiteral("var x = 0;\n") + repeated("x = x + 1;\n", 200000) + QStringLiteral("x\n");
    double seconds = 0;
    const ScriptOutcome outcome = runHostile(text, {}, &seconds);
    EXPECT_EQ(outcome.kind, ScriptOutcome::Completed) << describe(outcome);
    EXPECT_EQ(outcome.text, QStringLiteral("200000"));
    EXPECT_LT(seconds, cpuBound(30.0));
    // An error on the last of them names that line.
    const ScriptOutcome late =
        runHostile(QStringLiteral("var x = 0;\n") + repeated("x = x + 1;\n", 200000) + QStringLiteral("x();\n"));
    EXPECT_EQ(late.text, QStringLiteral("THROW: not a function object 200002"));
}

// Resident set: the current size and, since the last reset, the peak (kB).
long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Allocation that stays reachable ends with the memory error near the budget.
// (Floods of what becomes unreachable are collected: ESHeapTest.cpp.)
TEST(HostileScript, MemoryBudgetEndsRunawayAllocation)
{
    const size_t budget = size_t(64) << 20;
    for (const char* script : {
             "var a = []; for (;;) a.push([1, 2, 3, 4, 5, 6, 7, 8]);",
             "function f() { return function() { return 1; }; } var g = []; for (;;) g.push(f());",
             "function f(p) { var q = p; return function() { return q; }; } var k = null; "
             "for (;;) k = {f: f(1), next: k};",
             "var o = {}; var i = 0; var all = {}; for (;;) with (o) { all['k' + i++] = i; }",
             "var all = []; for (var i = 0;; i++) all.push('item' + i);",
         }) {
        const long before = statusKilobytes("VmRSS:");
        resetPeakResident();
        double seconds = 0;
        const ScriptOutcome outcome = runHostile(QString::fromLatin1(script), {0, budget}, &seconds);
        const long peak = statusKilobytes("VmHWM:");
        EXPECT_EQ(outcome.text, QStringLiteral("FATAL: script memory limit reached"))
            << script << " -> " << describe(outcome);
        EXPECT_LT(seconds, cpuBound(60.0)) << script;
        if (!sanitizedBuild() && before > 0 && peak > 0) {
            // Near the budget: its size plus the transient copies a doubling string makes.
            const long growth = peak - before;
            printf("%s: budget %zu kB, peak resident grew by %ld kB in %.2f s\n", script, budget / 1024, growth,
                   seconds);
            EXPECT_LT(growth, long(budget / 1024) * 3 / 2 + 16 * 1024)
                << script << ": peak grew by " << growth << " kB";
        }
    }
}

// A script stopped at its memory limit leaves nothing behind, wherever the
// limit falls: in a closure's code, its function record, its prototype, a
// new block of records or a property. The budgets lie an eighth of a record
// block apart, from what the built-ins take on; the sanitizer build sees
// anything left over.
TEST(HostileScript, MemoryLimitAnywhereLeavesNothingBehind)
{
    size_t builtIns = 0;
    {
        ESContext context;
        ESContext::initialize(&context);
        builtIns = context.memoryUsed();
    }
    ASSERT_GT(builtIns, 0u);
    const size_t block = ESContext::PoolBlock * sizeof(ESObject);
    for (const char* script : {"var all = []; for (;;) all.push(function() { return 1; });",
                               "var all = []; for (;;) all.push(Function('a', 'return a + 1;'));"}) {
        for (size_t budget = builtIns; budget < builtIns + 16 * block; budget += block / 8) {
            const ScriptOutcome outcome = runHostile(QString::fromLatin1(script), {0, budget});
            EXPECT_EQ(outcome.text, QStringLiteral("FATAL: script memory limit reached")) << script << " " << budget;
        }
    }
}

// Arrays and texts that concat, split and join build are counted before they
// are built, so a program that keeps them stops with the memory error within
// a tenth of its budget.
TEST(HostileScript, BuiltInsCountWhatTheyBuildBeforeBuilding)
{
    const size_t budget = size_t(64) << 20;
    for (const char* script : {
             "var keep = []; var a = []; for (var i = 0; i < 1000; i++) a.push(i); "
             "for (;;) { a = a.concat(a, [1, 2]); keep.push(a); }",
             "var a = ['x']; for (;;) a = a.concat(a, a);",
             "var keep = []; var a = []; for (var i = 0; i < 100000; i++) a.push(i); for (;;) keep.push(a.concat(a));",
             "var t = 'ab '; while (t.length < 1000000) t += t; var keep = []; for (;;) keep.push(t.split(' '));",
             "var t = 'abcdefghijklmnopqrstuvwxyz'; while (t.length < 400000) t += t; var keep = []; "
             "for (;;) keep.push(t.split(''));",
             "var a = []; for (var i = 0; i < 100000; i++) a.push('w' + i % 100); var keep = []; "
             "for (;;) keep.push(a.join('--'));",
         }) {
        const long before = statusKilobytes("VmRSS:");
        resetPeakResident();
        double seconds = 0;
        const ScriptOutcome outcome = runHostile(QString::fromLatin1(script), {0, budget}, &seconds);
        const long peak = statusKilobytes("VmHWM:");
        EXPECT_EQ(outcome.text, QStringLiteral("FATAL: script memory limit reached"))
            << script << " -> " << describe(outcome);
        EXPECT_LT(seconds, cpuBound(60.0)) << script;
        if (!sanitizedBuild() && before > 0 && peak > 0) {
            printf("%s: budget %zu kB, peak resident grew by %ld kB\n", script, budget / 1024, peak - before);
            EXPECT_LT(peak - before, long(budget / 1024) * 11 / 10) << script;
        }
    }
}

// The fuzz target's allocating seeds, run with its limits (100,000 polls and
// 64 MiB): each ends with the memory error or the poll cap, in bounded time
// and memory.
TEST(HostileScript, AllocatingLoopsEndWithinTheFuzzLimits)
{
    const size_t budget = size_t(64) << 20;
    const QDir seeds(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/script/allocating"));
    const QStringList names = seeds.entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 10);
    for (const QString& name : names) {
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const long before = statusKilobytes("VmRSS:");
        resetPeakResident();
        double seconds = 0;
        const ScriptOutcome outcome = runHostile(QString::fromUtf8(file.readAll()), {100000, budget}, &seconds);
        const long peak = statusKilobytes("VmHWM:");
        const bool ended = outcome.text == QStringLiteral("FATAL: script memory limit reached") ||
                           outcome.kind == ScriptOutcome::Stopped;
        EXPECT_TRUE(ended) << name.toStdString() << " -> " << describe(outcome);
        EXPECT_LT(seconds, cpuBound(10.0)) << name.toStdString();
        if (!sanitizedBuild() && before > 0 && peak > 0) {
            EXPECT_LT(peak - before, long(budget / 1024) * 3 / 2 + 16 * 1024) << name.toStdString();
        }
    }
}

// Counts and indexes past 16 bits: a literal, an argument list, an object
// literal with that many names, a script with more globals than 16 bits address and one with
// that many number constants either work or fail cleanly; a count is never taken modulo 65536. Last in the file:
// it leaves two hundred thousand numbered names in the process.
// A text that fails to compile leaves none of its functions behind: past
// 65,536 failed compiles a function still gets a number.
TEST(HostileScript, FailedCompilesKeepNoFunctions)
{
    auto context = newContext();
    for (int i = 0; i < 70000; ++i) {
        const ESCompletion failed =
            context->evaluate(QStringLiteral("failed.js"), QStringLiteral("function f() { var a, b; } )"));
        ASSERT_EQ(failed.kind, ESCompletion::Throw);
    }
    const ESCompletion made =
        context->evaluate(QStringLiteral("made.js"), QStringLiteral("(function() { return 7; })()"));
    ASSERT_EQ(made.kind, ESCompletion::Normal);
    EXPECT_EQ(context->toString(made.value), QStringLiteral("7"));
}

TEST(HostileScript, WideListsNeverWrapACount)
{
    // Globals past slot 65,535 are reached by name, each access a scan of the
    // global object: 70,000 of them keep that scan short.
    const int kGlobals = 70000;
    QString elements = QStringLiteral("var a = [");
    QString arguments = QStringLiteral("function f(p) { return p; } f(");
    QString properties = QStringLiteral("var o = {");
    QString globals = QStringLiteral("var i = 0;\n");
    QString constants = QStringLiteral("var x = 0;\n");
    for (int i = 0; i < kDeep; ++i) {
        const QString n = QString::number(i);
        elements += (i ? QStringLiteral(",") : QString()) + QStringLiteral("1");
        arguments += (i ? QStringLiteral(",0") : QStringLiteral("42"));
        properties += QStringLiteral("p") + n + QStringLiteral(": 1, ");
        if (i < kGlobals)
            globals += QStringLiteral("g") + n + QStringLiteral(" = i++;\n");
        constants += QStringLiteral("x = ") + n + QStringLiteral(";\n");
    }
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {elements + QStringLiteral("]; a[99999] + a.length"), "100001"},
        {arguments + QStringLiteral(")"), "42"},
        {properties + QStringLiteral("p: 5}; o.p99999 + o.p70000 + o.p"), "7"},
        {globals + QStringLiteral("g69999 + g65536 + g0"), "135535"},
        {constants + QStringLiteral("x"), "99999"},
    };
    for (const auto& c : cases) {
        double seconds = 0;
        const ScriptOutcome outcome = runHostile(c.text, {}, &seconds);
        const std::string what = c.text.left(40).toStdString() + " -> " + describe(outcome);
        if (outcome.kind == ScriptOutcome::Completed)
            EXPECT_EQ(outcome.text.toStdString(), c.expected) << what;
        else
            EXPECT_NE(outcome.kind, ScriptOutcome::Stopped) << what;
        EXPECT_LT(seconds, cpuBound(30.0)) << what;
    }
}

} // namespace
