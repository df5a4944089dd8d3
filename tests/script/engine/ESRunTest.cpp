// Scripts run end to end: operators, control flow, calls, scopes, errors and
// the stop request.
#include "EngineTestSupport.h"
#include "ScriptRunner.h"
#include "script/engine/ESCompiledCode.h"

#include <gtest/gtest.h>

namespace {

// Stops after a given number of polls.
class CountingContext : public ESContext {
public:
    // Counts the poll first and compares afterwards, so the call that goes past the limit is
    // counted too: with limit 0 the first poll returns false and leaves polls at 1.
    bool poll() override { return ++polls <= limit; }
    // Public, like limit, because the count runs on from one evaluation to the next unless a test
    // resets it.
    long polls = 0;
    long limit = 0;
};

} // namespace

// Each pair holds a script and the text expected from running it; a thrown error shows as THROW,
// its message and the line it came from. The table fixes this engine's own answers, some of which
// are not ECMAScript's: null==undefined is false, NaN<1 is undefined rather than false, and NaN<=1
// is true. Bringing such an operator in line with the standard would break these rows.
TEST(ESRunTest, Operators)
{
    // Shift counts wrap at 32, so 1<<33 shifts by 1 and gives 2. In 5&3|8^1 the & binds tightest,
    // then ^, then |, which leaves 1|9 = 9. A valueOf that returns undefined counts as giving no
    // value, so toString is tried next. The conversion log gets "ba" from a - b, "ba" from a < b,
    // "a" from a == 8 and "ab" from a << b, together "babaaab".
    expectAll({
        {"1+\"2\"", "12"},
        {"typeof (1+\"2\")", "string"},
        {"\"3\"-1", "2"},
        {"\"3\"*\"4\"", "12"},
        {"7%-3", "1"},
        {"-7%3", "-1"},
        {"-1>>>0", "4294967295"},
        {"1<<33", "2"},
        {"-16>>2", "-4"},
        {"~5", "-6"},
        {"5&3|8^1", "9"},
        {"1/0", "Infinity"},
        {"-0", "0"},
        {"null==undefined", "false"},
        {"null==null", "true"},
        {"undefined==undefined", "true"},
        {"\"1\"==1", "true"},
        {"true==1", "true"},
        {"NaN==NaN", "false"},
        {"NaN!=NaN", "true"},
        {"typeof (NaN<1)", "undefined"},
        {"(NaN<1)==false", "false"},
        {"NaN<=1", "true"},
        {"typeof (NaN>1)", "undefined"},
        {"NaN>=1", "true"},
        {"\"a\"<\"b\"", "true"},
        {"\"10\"<\"9\"", "true"},
        {"10<9", "false"},
        {"!0", "true"},
        {"!\"\"", "true"},
        {"!null", "true"},
        {"!undefined", "true"},
        {"!1", "false"},
        {"!\"a\"", "false"},
        {"!{}", "false"},
        {"typeof null", "object"},
        {"typeof undefined", "undefined"},
        {"typeof 1", "number"},
        {"typeof \"\"", "string"},
        {"typeof true", "boolean"},
        {"typeof {}", "object"},
        {"typeof function(){}", "function"},
        {"1 && 2", "2"},
        {"0 || \"x\"", "x"},
        {"1 ? \"y\" : \"n\"", "y"},
        {"\"abc\".length", "3"},
        {"0.1+0.2", "0.3"},
        {"1e15", "1000000000000000"},
        {"1e20", "100000000000000000000"},
        {"var o = {valueOf: function() { return 4; }}; o * 2 + (o + \"x\")", "8"
                                                                             "4x"},
        {"var o = {valueOf: function() { return undefined; }, toString: function() { return {}; }}; 1 + o",
         "THROW: type error: no default value 1"},
        {"var o = {toString: function() { return \"t\"; }}; o + 1", "t1"},
        // The right operand is converted first, except in the shifts.
        {"var s = \"\"; var a = {valueOf: function() { s += \"a\"; return 8; }}; "
         "var b = {valueOf: function() { s += \"b\"; return 1; }}; x = a - b; x = a < b; x = a == 8; x = a << b; s",
         "babaaab"},
        {"var n = 5; n()", "THROW: not a function object 1"},
    });
}

// Functions are bound before the first statement runs, so x = f() works ahead of the declaration.
// For > the right operand is evaluated first, which is why a() > f() logs "fa"; plain
// left-to-right order would log "af".
TEST(ESRunTest, StatementsAndControlFlow)
{
    // The switch enters at case 2 and falls through case 3, giving 0+2+3 = 5, and the break keeps
    // default out. In the do loop, continue jumps to the false condition, so i stays 1. A property
    // that hides one of the prototype's is enumerated once. The postfix decrement yields 5 but
    // stores 4, hence 5*10+4 = 54.
    expectAll({
        {"x = f(); function f() { return 3; } x", "3"},
        {"var a = [1, 2, 3]; a.length", "3"},
        {"var a = [\"p\", \"q\", \"r\"]; a[0] + a[1] + a[2]", "pqr"},
        {"var s = \"\"; function f() { s += \"f\"; } function g() { s += \"g\"; } L: { f(); break L; g(); } s", "f"},
        {"var i = 0; do { i++; if (i < 3) continue; } while (false); i", "1"},
        {"var log = \"\"; function a() { log += \"a\"; return 1; } function f() { log += \"f\"; return 2; } a() > f(); "
         "log",
         "fa"},
        {"var n = 0; for (var i = 0; i < 10; i++) { if (i == 5) break; n += i; } n", "10"},
        {"var n = 0; while (n < 100) n = n * 2 + 1; n", "127"},
        {"var s = 0; switch (2) { case 1: s = 1; case 2: s += 2; case 3: s += 3; break; default: s = 9; } s", "5"},
        {"var o = {a: 2, b: 3}; var s = \"\"; for (var k in o) if (o.hasOwnProperty(k)) s += k; s", "ab"},
        {"function P() {} P.prototype.a = 1; var o = new P(); o.a = 2; o.b = 3; var n = 0; for (var k in o) if (k == "
         "\"a\") "
         "n++; n",
         "1"},
        {"var o = {x: 1}; with (o) { x = 5; } o.x", "5"},
        {"var o = {v: 1}; o.v++; o.v += 4; ++o.v; o.v", "7"},
        {"var a = [5]; var old = a[0]--; old * 10 + a[0]", "54"},
        {"var o = {}; o.p = 1; delete o.p; typeof o.p", "undefined"},
        {"x = 1; delete x", "false"},
        {"", "undefined"},
    });
}

// Missing arguments read as undefined and surplus ones are dropped. Closures share the live
// variable, not a copy: outer(4) raises v after inner is made and still gets 5, and the counter
// keeps its n between calls.
TEST(ESRunTest, FunctionsCallsAndConstructs)
{
    // An object returned by a constructor replaces the new one, while a returned 7 is ignored.
    // When the prototype property is no object, as with P.prototype = 5, the new object falls back
    // to Object's prototype. An error's message keeps the type it was given, so 5 stays a number.
    expectAll({
        {"function f(a, b, c) { return typeof c; } f(1)", "undefined"},
        {"function f(a, b, c) {} f.length", "3"},
        {"function f(a) { return a; } f(1, 2, 3)", "1"},
        {"function outer(p) { var v = p; function inner() { return v; } v = v + 1; return inner(); } outer(4)", "5"},
        {"function counter() { var n = 0; return function() { n++; return n; }; } var c = counter(); c(); c(); c()",
         "3"},
        {"function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(15)", "610"},
        {"function P() { this.x = 3; } var o = new P(); o.x", "3"},
        {"function P() {} P.prototype.y = 4; (new P).y", "4"},
        {"function P() {} P.prototype = 5; var o = new P(); o.constructor == Object", "true"},
        {"function P() { return {z: 6}; } (new P()).z", "6"},
        {"function P() { this.w = 1; return 7; } (new P()).w", "1"},
        {"function P() { this.w = 1; } new P; 1", "1"},
        {"Function.prototype()", "undefined"},
        {"var o = {m: function() { return this.k; }, k: 8}; o.m()", "8"},
        {"var o = {k: 9}; o.m = function() { return this.k; }; o[\"m\"]()", "9"},
        {"function f() { return this; } f() == this", "true"},
        {"(function() { return 11; })()", "11"},
        {"var e = new TypeError(\"x\"); e.name + e.message", "TypeErrorx"},
        {"new TypeError(\"x\").name", "TypeError"},
        {"(new Error()).message == \"\"", "true"},
        {"Error(\"m\").message", "m"},
        {"typeof (new Error(5)).message", "number"},
    });
}

TEST(ESRunTest, ErrorsCarryMessageAndLocation)
{
    auto context = newContext();
    ESContext& c = *context;
    ESCompletion completion = c.evaluate(QString(), QStringLiteral("var a = 1;\nvar b = 2;\n  missing();\nvar d;\n4"));
    ASSERT_EQ(completion.kind, ESCompletion::Throw);
    EXPECT_EQ(propertyText(c, completion.value, "name"), "TypeError");
    EXPECT_EQ(propertyText(c, completion.value, "message"), "not a function object");
    EXPECT_EQ(propertyText(c, completion.value, "lineNumber"), "3");
    EXPECT_EQ(propertyText(c, completion.value, "sourceLine"), "  missing();");
    // With no file name passed to evaluate, the error has no fileName entry at all, rather than an
    // empty one.
    EXPECT_EQ(completion.value.object->findOwn(internAtom(QStringLiteral("fileName"))), nullptr);

    completion = c.evaluate(QStringLiteral("t.js"), QStringLiteral("var n = 5;\nn();"));
    ASSERT_EQ(completion.kind, ESCompletion::Throw);
    EXPECT_EQ(propertyText(c, completion.value, "fileName"), "t.js");
    EXPECT_EQ(propertyText(c, completion.value, "message"), "not a function object");

    // Errors raised while no line is current carry no location.
    c.currentLine = 0;
    try {
        // Thrown straight from host code, so the location could only come from currentLine.
        c.throwError(c.rangeErrorConstructor(), QStringLiteral("r"));
    } catch (const ESException& e) {
        EXPECT_EQ(propertyText(c, e.value, "name"), "RangeError");
        EXPECT_EQ(e.value.object->findOwn(internAtom(QStringLiteral("lineNumber"))), nullptr);
        EXPECT_EQ(e.value.object->findOwn(internAtom(QStringLiteral("sourceLine"))), nullptr);
    }

    // Reading a property of null fails at the conversion to an object, whereas a property that is
    // merely absent reads as undefined and fails only when it is called.
    EXPECT_EQ(run(c, "x = null; x.p"), "THROW: can't convert null to an object 1");
    EXPECT_EQ(run(c, "x = {}; x.p()"), "THROW: not a function object 1");
}

TEST(ESRunTest, ContextsKeepGlobalsAndRecoverAfterErrorsInNestedCalls)
{
    auto context = newContext();
    ESContext& c = *context;
    run(c, "var kept = 41;");
    EXPECT_EQ(run(c, "kept + 1"), "42");
    // The recursion goes from 20 down to 0 before the undeclared name throws, so the error has to
    // unwind 21 open calls.
    EXPECT_EQ(run(c, "function deep(n) { if (n == 0) nothing(); return deep(n - 1); } deep(20)"),
              "THROW: not a function object 1");
    // Since the context is used again, the unwinding must restore the outermost state; a leftover
    // scope or this object would leak into the next script.
    EXPECT_EQ(c.scopeChain, nullptr);
    EXPECT_EQ(c.thisObject, c.globalObject);
    EXPECT_EQ(run(c, "this == kept ? 1 : typeof this"), "object");
    EXPECT_EQ(run(c, "kept"), "41");
}

TEST(ESRunTest, APollThatSaysStopEndsTheRunAsANormalCompletion)
{
    // Built here rather than by newContext because poll is overridden, so initialize has to be
    // called on it by hand before any script runs.
    CountingContext context;
    ESContext::initialize(&context);
    context.limit = 0;
    ESCompletion completion = context.evaluate(QString(), QStringLiteral("x = 5; x"));
    EXPECT_EQ(completion.kind, ESCompletion::Normal);
    // The run asks once, gets false and ends before the assignment executes, so x is still
    // undefined afterwards.
    EXPECT_EQ(context.polls, 1);
    EXPECT_TRUE(context.scopeGet(internAtom(QStringLiteral("x"))).isUndefined());

    // Without this reset the poll already counted would use up part of the new limit.
    context.polls = 0;
    context.limit = 10000;
    // The loop has no exit of its own, so only the refused poll can end it. Had the run gone on
    // after the call, n would be -1.
    completion = context.evaluate(QString(), QStringLiteral("function spin() { for (;;) n++; } n = 0; spin(); n = -1"));
    EXPECT_EQ(completion.kind, ESCompletion::Normal);
    EXPECT_GT(context.scopeGet(internAtom(QStringLiteral("n"))).number, 100);
    // The stop arrives inside a nested call, yet the value stack and the scope chain must be as
    // empty as after a run that ended by itself.
    EXPECT_EQ(context.valueStackTop, 0u);
    EXPECT_EQ(context.scopeChain, nullptr);

    // polls is not reset this time and already stands above 10000, so the limit is moved far out
    // of reach to show that the same context still runs scripts.
    context.limit = 1L << 40;
    EXPECT_EQ(run(context, "n = 3; n * 2"), "6");
}

TEST(ESRunTest, AByteThatIsNoOpcodeThrowsATypeError)
{
    // Held as int so that a failure message prints the number; a uint8_t would be streamed as a
    // character.
    for (int byte : {int(ESOpcodeCount), 150, 255}) {
        ScriptRunner runner;
        // Filled by hand, because the bytes under test have to reach the interpreter without
        // passing through the compiler.
        ESCompiledCode code;
        code.emitByte(OP_NUM_1, 1);
        code.emitByte(OP_NUM_2, 1);
        code.emitByte(uint8_t(byte), 1);
        code.emitByte(OP_RET, 1);
        try {
            runner.context->runCompiled(&code);
            // Reached only if the interpreter passes over the byte and goes on to OP_RET.
            ADD_FAILURE() << "byte " << byte << " ran";
        } catch (const ESException& e) {
            EXPECT_EQ(runner.errorText(e.value).toStdString(), "?? 1") << byte;
        }
    }
}
