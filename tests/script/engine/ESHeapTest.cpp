// The collector and run-time strings: what a run still reaches survives every
// collection, what it dropped is freed, floods of garbage run in little
// memory, and strings built by appending keep each value they had.
#include "EngineTestSupport.h"
#include "ScriptRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Allocation enough for several collections before the check runs.
const char* const kChurn = "function churn() { var junk; for (var i = 0; i < 20000; i++) junk = {i: i, a: [i, i]}; } ";

TEST(ESHeap, WhatARunReachesSurvivesCollections)
{
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        // The new object of a constructor that allocates, reached only as this.
        {"function Node(d) { churn(); this.d = d; this.kids = d > 0 ? [new Node(d - 1), new Node(d - 1)] : []; } "
         "function sum(n) { var s = n.d; for (var i = 0; i < n.kids.length; i++) s += sum(n.kids[i]); return s; } "
         "sum(new Node(3))",
         "11"},
        // A closure's scope, reached only through the function in a local.
        {"function counter() { var n = 0; return function() { churn(); return ++n; }; } "
         "var c = counter(); c(); c(); c()",
         "3"},
        // Arguments and the values under them on the stack.
        {"function f(a, b) { churn(); return a.v + b.v; } 1 + f({v: 2}, {v: 3}) + 4", "10"},
        // The object of a with statement.
        {"var r; with ({w: 5}) { churn(); r = w * 2; } r", "10"},
        // A for-in enumeration in progress.
        {"var o = {a: 1, b: 2, c: 3}; var s = ''; for (var k in o) { churn(); if (o.hasOwnProperty(k)) s += k; } s",
         "abc"},
        // Strings reached from objects and arrays.
        {"var a = []; for (var i = 0; i < 3; i++) { a.push('s' + i + 'x'); churn(); } a.join()", "s0x,s1x,s2x"},
        // A method called on a temporary.
        {"function P(x) { this.x = x; } P.prototype.m = function() { churn(); return this.x; }; new P(7).m()", "7"},
    };
    for (const auto& c : cases) {
        auto context = newContext();
        EXPECT_EQ(run(*context, QString::fromLatin1(kChurn) + QString::fromLatin1(c.script)).toStdString(), c.expected)
            << c.script;
        EXPECT_GT(context->collections(), 0u) << c.script;
    }
}

// A run that a built-in or host code started from inside a run (a
// comparator, a conversion, eval) leaves what its caller holds alone.
TEST(ESHeap, RunsStartedByBuiltInsLeaveTheirCallersValues)
{
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"var a = [3, 1, 2]; a.sort(function(p, q) { churn(); return p - q; }); a.join()", "1,2,3"},
        {"var o = {toString: function() { churn(); return 'o'; }}; var t = {v: 't'}; o + t.v", "ot"},
        {"var x = {y: 'y' + 1}; eval('churn(); var e = {z: 9}; e.z') + x.y", "9y1"},
    };
    for (const auto& c : cases) {
        auto context = newContext();
        EXPECT_EQ(run(*context, QString::fromLatin1(kChurn) + QString::fromLatin1(c.script)).toStdString(), c.expected)
            << c.script;
        // Collected once the built-in returned.
        EXPECT_EQ(run(*context, QStringLiteral("churn(); x = 1")).toStdString(), "1") << c.script;
        EXPECT_GT(context->collections(), 0u) << c.script;
    }
}

// What host code made before a run, and the value an earlier run gave, are
// kept whatever the run allocates.
TEST(ESHeap, WhatHostCodeHoldsIsKept)
{
    auto context = newContext();
    ESContext& c = *context;
    ESObject* held = c.newPlainObject();
    c.putProperty(held, internAtom(QStringLiteral("kept")), c.newString(QStringLiteral("host text")));
    const ESCompletion earlier =
        c.evaluate(QString(), QStringLiteral("var r = {q: 'x' + 1}; r = null; ({q: 'y' + 2})"));
    ASSERT_EQ(earlier.kind, ESCompletion::Normal);
    EXPECT_EQ(run(c, QString::fromLatin1(kChurn) + "churn(); churn(); 1"), "1");
    EXPECT_GT(c.collections(), 0u);
    EXPECT_EQ(propertyText(c, ESValue(held), "kept"), "host text");
    EXPECT_EQ(propertyText(c, earlier.value, "q"), "y2");
}

// Loops that drop what they allocate run until stopped in a fraction of a
// budget they would pass many times over without the collector.
TEST(ESHeap, FloodsOfGarbageRunInLittleMemory)
{
    const size_t budget = size_t(16) << 20;
    for (const char* script : {
             "var a; for (;;) a = [1, 2, 3, 4, 5, 6, 7, 8];",
             "function f() { return function() { return 1; }; } var g; for (;;) g = f();",
             "function f(p) { var q = p; return function() { return q; }; } for (;;) f(1);",
             "var o = {}; var i = 0; for (;;) with (o) { i++; }",
             "function P(x) { this.x = x; } for (var i = 0;; i++) new P(i).x;",
             "for (var i = 0;; i++) s = 'item' + i + ':' + i;",
             "var s = ''; for (;;) { s += 'abc'; if (s.length > 100000) s = ''; }",
         }) {
        PollLimitContext context(3000000);
        ESContext::initialize(&context);
        context.setMemoryLimit(budget);
        try {
            context.evaluate(QString(), QString::fromLatin1(script));
        } catch (const ESFatalError& e) {
            ADD_FAILURE() << script << ": " << e.message.toStdString();
        }
        EXPECT_TRUE(context.stopped) << script;
        EXPECT_GT(context.collections(), 0u) << script;
        EXPECT_LT(context.memoryUsed(), budget / 2) << script;
    }
}

// A collection follows at least as much allocation as is in use, so garbage
// made beside a large live structure has it traced a few times, not once per
// few thousand objects: the collector's work follows the live data.
TEST(ESHeap, CollectionsFollowTheLiveData)
{
    const int liveCounts[2] = {1000, 100000};
    size_t collections[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        auto context = newContext();
        EXPECT_EQ(
            run(*context,
                QStringLiteral("var keep = []; for (var i = 0; i < %1; i++) keep.push({i: i}); 0").arg(liveCounts[k])),
            "0");
        const size_t before = context->collections();
        EXPECT_EQ(run(*context, QStringLiteral("var junk; for (var j = 0; j < 400000; j++) junk = {j: j}; 0")), "0");
        collections[k] = context->collections() - before;
        EXPECT_EQ(run(*context, QStringLiteral("keep.length + keep[%1].i").arg(liveCounts[k] - 1)).toStdString(),
                  std::to_string(2 * liveCounts[k] - 1));
    }
    EXPECT_GT(collections[0], 10u);
    EXPECT_LE(collections[1], 6u);
}

// Strings made from one another by appending share characters: each keeps
// the text it had, however the others grow, and the growth is counted.
TEST(ESHeap, AppendedStringsKeepTheirTexts)
{
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"var a = 'x' + 1; var b = a + 'y'; var c = a + 'z'; b + ',' + c + ',' + a", "x1y,x1z,x1"},
        {"var s = 'ab' + 'c'; var t = s; s += 'd'; t + ',' + s", "abc,abcd"},
        {"var s = ''; var all = []; for (var i = 0; i < 50; i++) { s += i % 10; all.push(s); } "
         "all[3] + ',' + all[12].length + ',' + all[49].charAt(49) + ',' + (all[10] == '01234567890')",
         "0123,13,9,true"},
        {"var s = 'q' + 1; var u = s.toUpperCase(); s += 'r'; u + s", "Q1q1r"},
        {"var s = 'k' + 1; var o = {}; o[s] = 5; s += 'x'; o.k1 + ',' + o[s]", "5,undefined"},
        {"var s = 'a' + 'b'; '' + s.length + (s + 'c').length + s.length", "232"},
        {"var s = 'ab' + 'cd'; var t = s + ''; s += 'e'; t == 'abcd'", "true"},
    };
    for (const auto& c : cases) {
        auto context = newContext();
        EXPECT_EQ(run(*context, QString::fromLatin1(c.script)).toStdString(), c.expected) << c.script;
    }
    // 100,000 appends take their final length in memory, not its square.
    auto context = newContext();
    context->setMemoryLimit(size_t(64) << 20);
    EXPECT_EQ(run(*context, "var s = ''; for (var i = 0; i < 100000; i++) s += 'ab'; s.length"), "200000");
    EXPECT_LT(context->memoryUsed(), size_t(8) << 20);
}

} // namespace
