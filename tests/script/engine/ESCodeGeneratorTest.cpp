/*
 * Compiles script sources, runs them and checks the value of the last statement as text, along
 * with compiled records, error properties and size limits. Table tests give each row a runner of
 * its own, so globals of one script can't reach the next. Other tests keep one runner on purpose,
 * to build on earlier globals or to show that the context still works after a failure. Script
 * errors arrive as "THROW" text ending in a line number, whereas exhausted limits of the engine
 * arrive as an ESFatalError in C++.
 */
#include "ScriptRunner.h"
#include "script/engine/ESCompiler.h"

#include <gtest/gtest.h>

namespace {

// Several rows pin rules of this engine that differ from common script engines. null does not
// equal undefined, < and > with NaN give undefined, and <= and >= with NaN give true. The right
// operand of > and >= is evaluated first, so the log reads "fa", and a continue outside a loop
// does nothing. The row with four steps of x adds 6 + 6 + 7 + 5 = 24.
const ScriptCase runCases[] = {
    {"1+\"2\"", "12"},
    {"7%-3", "1"},
    {"-7%3", "-1"},
    {"-1>>>0", "4294967295"},
    {"1<<33", "2"},
    {"null==undefined", "false"},
    {"typeof (NaN<1)", "undefined"},
    {"NaN<=1", "true"},
    {"typeof (NaN>1)", "undefined"},
    {"NaN>=1", "true"},
    {"\"10\"<\"9\"", "true"},
    {"var r = f(); function f() { return 3; } r", "3"},
    {"function f() { return v; var v = 2; } typeof f()", "undefined"},
    {"n = 0; function f() { n = n + 1; } function g() { n = n + 10; } L: { f(); break L; g(); } n", "1"},
    {"i = 0; do { i++; if (i < 3) continue; } while (false); i", "1"},
    {"j = 0; n = 0; do { j++; if (j % 2) continue; n++; } while (j < 6); j * 10 + n", "63"},
    {"log = ''; function a() { log = log + 'a'; return 1; } function f() { log = log + 'f'; return 0; } "
     "a() > f(); log",
     "fa"},
    {"log = ''; function a() { log = log + 'a'; return 1; } function f() { log = log + 'f'; return 0; } "
     "a() >= f(); log",
     "fa"},
    {"s = 0; for (i = 0; i < 10; i++) s += i; s", "45"},
    {"s = 0; for (i = 0; i < 10; i++) { if (i == 5) continue; if (i == 8) break; s += i; } s", "23"},
    {"s = 0; i = 0; while (i < 4) { i++; if (i == 2) continue; s += i; } s", "8"},
    {"s = 0; for (;;) { if (s > 3) break; s++; } s", "4"},
    {"s = 0; outer: for (i = 0; i < 3; i++) for (j = 0; j < 3; j++) { if (j == 1) continue outer; s++; } s", "3"},
    {"s = 0; outer: for (i = 0; i < 3; i++) for (j = 0; j < 3; j++) { if (i == 1) break outer; s++; } s", "3"},
    {"o = {a: 1, b: 2}; s = 0; for (k in o) if (k == 'a' || k == 'b') s += o[k]; s", "3"},
    {"o = {a: 1, b: 2, c: 3}; n = 0; for (var k in o) { if (k != 'a' && k != 'c') continue; n++; } n", "2"},
    {"o = {a: 1}; p = {}; s = ''; for (p.x in o) if (p.x == 'a') s = p.x; s", "a"},
    {"function f(x) { switch (x) { case 1: return 'one'; case 2: case 3: return 'few'; default: return 'many'; } } "
     "f(1) + f(3) + f(9)",
     "onefewmany"},
    {"function f(x) { r = ''; switch (x) { default: r += 'd'; case 1: r += '1'; break; case 2: r += '2'; } return r; } "
     "f(1) + ',' + f(2) + ',' + f(7)",
     "1,2,d1"},
    {"switch (1) { case '1': x = 's'; break; case 1: x = 'n'; } x", "n"},
    {"function outer() { var v = 1; function inner() { return v; } v = 2; return inner(); } outer()", "2"},
    {"function mk(n) { return function() { n = n + 1; return n; }; } c = mk(5); c(); c()", "7"},
    {"function f(a, b) { return b; } f(1)", "undefined"},
    {"var x = 5; delete x", "false"},
    {"o = {p: 1}; delete o.p; typeof o.p", "undefined"},
    {"o = {p: 1}; delete o['p']", "true"},
    {"function f() { var v = 1; with ({}) { return delete v; } } f()", "false"},
    {"o = {a: 5}; with (o) { a = 6; } o.a", "6"},
    {"a = 1; a += 2; a -= 1; a *= 6; a /= 4; a %= 2; a", "1"},
    {"a = 12; a &= 10; a |= 1; a ^= 3; a <<= 2; a >>= 1; a >>>= 1; a", "10"},
    {"o = {p: 'x'}; o.p += 'y'; k = 'p'; o[k] += 'z'; o.p", "xyz"},
    {"o = {p: 4}; r = (o.p *= 2); r + o.p", "16"},
    {"x = 'a'; y = x++; typeof y + x", "numberNaN"},
    {"x = '5'; y = x++; typeof y + y + x", "number56"},
    {"x = 5; ++x + x++ + x--  + --x", "24"},
    {"function f(p) { var l = 1; p++; ++l; return p-- + l--; } f(1)", "4"},
    {"function f() { return this; } f() == this", "true"},
    {"var g = 7; function f() { return this.g; } o = {f: f}; o.f = function() { return 1; }; f()", "7"},
    {"a = [10, 20]; i = 1; a[i] + a[i - 1]", "30"},
    {"o = {}; o.f = function(x) { return x * 3; }; o.f(2) + o['f'](3)", "15"},
    {"function f() { return arguments; } typeof f(1)", "undefined"},
    {"this.q = 4; q", "4"},
    {"typeof f; function f() {}", "function"},
    {"continue; 5", "5"},
    // A function inside a with body resolves its names without the with rule.
    {"g = 'global'; o = {g: 'with'}; with (o) { function f() { return g; } } f()", "global"},
    // A closure variable sends the function through a second pass, which
    // finds the default clause again.
    {"function outer() { var v = 9; function inner(x) { switch (x) { case 1: return 1; default: return v; } } "
     "return inner(2); } outer()",
     "9"},
};

TEST(ESCodeGenerator, RunTimeResults)
{
    for (const ScriptCase& c : runCases) {
        // Many rows assign undeclared names such as o, s and i, which become globals; a shared
        // runner would carry them over.
        ScriptRunner runner;
        EXPECT_EQ(runner.run(QString::fromUtf8(c.script)), QString::fromUtf8(c.expected)) << c.script;
    }
}

TEST(ESCodeGenerator, Declarations)
{
    ScriptRunner runner;
    ESContext* c = runner.context.get();
    EXPECT_EQ(runner.run("var x; function f() { var y; var y; return z; }"), "undefined");
    // Returns -1 when the global object has no such slot, which can't be mistaken for a slot whose
    // flags are 0.
    auto flagsOf = [&](const char* name) -> int {
        ESSlot* slot = c->globalObject->findOwn(internAtom(QString::fromLatin1(name)));
        return slot ? int(slot->flags) : -1;
    };
    EXPECT_EQ(flagsOf("x"), 6);
    EXPECT_EQ(flagsOf("f"), 0);
    // A name used in a function and declared nowhere is a global once compiled.
    EXPECT_EQ(flagsOf("z"), 0);
    // The record of the function compiled last is at the back of the list, so it must be fetched
    // before another script adds one.
    ESCompiledCode* f = c->compiledCodes.back();
    EXPECT_EQ(f->parameterCount, 0);
    // Declaring y twice makes one local, not two.
    EXPECT_EQ(f->localCount, 1);
    ASSERT_EQ(f->variableSlots.size(), 1u);
    EXPECT_EQ(f->variableSlots[0].atom->name, "y");
    EXPECT_EQ(f->variableSlots[0].flags, 6u);

    // With a repeated parameter name the last one wins: a reads the third argument, 3. The first
    // slot stays, so the arguments keep their positions, but it carries another name and can't be
    // found as "a".
    EXPECT_EQ(runner.run("function g(a, b, a) { var c; return a; } g(1, 2, 3)"), "3");
    ESCompiledCode* g = c->compiledCodes.back();
    EXPECT_EQ(g->parameterCount, 3);
    EXPECT_EQ(g->localCount, 1);
    EXPECT_EQ(g->variableSlots[2].atom->name, "a");
    EXPECT_NE(g->variableSlots[0].atom->name, "a");
    EXPECT_EQ(g->variableSlots[0].flags, 12u);
}

TEST(ESCodeGenerator, TheTreeCountsAgainstTheMemoryLimit)
{
    ScriptRunner runner;
    // The limit is set low before compiling, so the failure comes from the syntax tree: 500,000
    // additions with as many operands make about a million nodes.
    runner.context->setMemoryLimit(size_t(8) << 20);
    try {
        runner.run("x = 0" + QString(" + x").repeated(500000));
        ADD_FAILURE() << "a tree of a million nodes fit in 8 MiB";
    } catch (const ESFatalError& error) {
        EXPECT_EQ(error.message, "script memory limit reached");
    }
    // With more room the same context must compile and run again, so the failed compile may not
    // leave it broken.
    runner.context->setMemoryLimit(size_t(64) << 20);
    EXPECT_EQ(runner.run("1 + 2"), "3");
}

// Builds a function straight from a parameter list and a body text, without a surrounding script.
TEST(ESCodeGenerator, CompileFunction)
{
    ScriptRunner runner;
    ESContext* c = runner.context.get();
    ESObject* add;
    {
        // The compiler is gone at the end of this block, and the function is called afterwards, so
        // it must not depend on it.
        ESCompiler compiler(c);
        add = compiler.compileFunction("a, b", "var s = a + b;\nfunction twice(v) { return v * 2; }\nreturn twice(s);");
    }
    ESValue arguments[] = {ESValue(2.0), ESValue(5.0)};
    // s is 2 + 5 = 7 and the nested function doubles it to 14, which shows that inner functions
    // compile as well.
    EXPECT_EQ(c->toString(c->callWithArguments(add, c->globalObject, 2, arguments)), "14");
    EXPECT_EQ(runner.property(ESValue(add), "length"), "2");
    EXPECT_EQ(c->toString(add->value), "anonymous");
    ESValue prototype = runner.get(ESValue(add), "prototype");
    ASSERT_TRUE(prototype.isObject());
    // As with a function from a script, the prototype object points back to its function.
    EXPECT_EQ(runner.get(prototype, "constructor").object, add);

    // Bad parameters and a bad body both raise the script exception, not the fatal error. The
    // second attempt uses a new compiler, as the first one stopped halfway.
    ESCompiler compiler(c);
    EXPECT_THROW(compiler.compileFunction("a b", "return a;"), ESException);
    ESCompiler second(c);
    EXPECT_THROW(second.compileFunction("", "return (;"), ESException);
}

TEST(ESCodeGenerator, ErrorsCarryTheirLine)
{
    ScriptRunner runner;
    ESCompletion completion = runner.context->evaluate(QString(), "var a = 1;\nvar b = 2;\nnoSuchFunction();\n"
                                                                  "var c = 3;\nc");
    ASSERT_EQ(completion.kind, uint32_t(ESCompletion::Throw));
    EXPECT_EQ(runner.property(completion.value, "message"), "not a function object");
    EXPECT_EQ(runner.property(completion.value, "lineNumber"), "3");
    EXPECT_EQ(runner.property(completion.value, "sourceLine"), "noSuchFunction();");
    // isInstanceOf compares against a prototype object, so the constructor's prototype is fetched
    // first.
    EXPECT_TRUE(runner.context->isInstanceOf(
        runner.get(ESValue(runner.context->typeErrorConstructor()), "prototype").object, completion.value));

    // Compile errors report the line the lexer had reached.
    completion = runner.context->evaluate(QStringLiteral("t.js"), "x = 1;\ny = (2;\nz = 3;");
    ASSERT_EQ(completion.kind, uint32_t(ESCompletion::Throw));
    EXPECT_EQ(runner.property(completion.value, "message"), "expected ) found ;");
    EXPECT_EQ(runner.property(completion.value, "lineNumber"), "2");
    EXPECT_EQ(runner.property(completion.value, "sourceLine"), "y = (2;");
    EXPECT_EQ(runner.property(completion.value, "fileName"), "t.js");
    EXPECT_TRUE(runner.context->isInstanceOf(
        runner.get(ESValue(runner.context->syntaxErrorConstructor()), "prototype").object, completion.value));
}

TEST(ESCodeGenerator, DiscardedNewStillConstructs)
{
    ScriptRunner runner;
    // The compiler may drop the result of a statement but not the call: four forms of new, one of
    // them before a comma, must raise n to 4.
    EXPECT_EQ(runner.run("n = 0; function F() { n++; } new F; new F(1); new F(); x = new F, 1; n"), "4");
}

TEST(ESCodeGenerator, IncrementOfPropertiesChangesThem)
{
    // A postfix step returns the old value, already converted to a number: '5' gives 5 with type
    // number. A missing property starts as NaN and is stored as NaN. In the nested row the second
    // step sees the first, so 1 + 2 = 3 and q ends at 3.
    const ScriptCase cases[] = {
        {"o = {p: 5}; o.p++; o.p", "6"},
        {"o = {p: 5}; r = o.p++; r + ',' + o.p", "5,6"},
        {"o = {p: 5}; r = ++o.p; r + ',' + o.p", "6,6"},
        {"o = {p: 5}; r = o.p--; r + ',' + o.p", "5,4"},
        {"o = {p: 5}; r = --o.p; r + ',' + o.p", "4,4"},
        {"a = [1, 2]; a[1]--; a[1]", "1"},
        {"a = [1, 2]; i = 0; r = a[i]++; r + ',' + a[0]", "1,2"},
        {"a = [1, 2]; i = 1; r = --a[i]; r + ',' + a[1]", "1,1"},
        {"o = {p: '5'}; o.p++; o.p", "6"},
        {"o = {p: '5'}; r = o.p++; typeof r + r", "number5"},
        {"o = {}; r = o.q++; r + ',' + o.q", "NaN,NaN"},
        // The object and the key are evaluated once.
        {"k = 0; o = {p: 1}; function g() { k++; return o; } g().p++; r = g().p++; k + ',' + r + ',' + o.p", "2,2,3"},
        {"k = 0; a = [7, 8]; function i() { k++; return 1; } r = a[i()]++; k + ',' + r + ',' + a[1]", "1,8,9"},
        {"function f(o) { var r = o.v++; return r * 10 + o.v; } f({v: 3})", "34"},
        {"o = {p: {q: 1}}; r = o.p.q++ + o.p.q++; r + ',' + o.p.q", "3,3"},
    };
    for (const ScriptCase& c : cases) {
        ScriptRunner runner;
        EXPECT_EQ(runner.run(c.script), c.expected) << c.script;
    }
}

TEST(ESCodeGenerator, OtherCalleesGoThroughATemporary)
{
    // These callees are results of expressions, not names or properties, so no object comes with
    // them and this is the global object. In the nested row the argument calls run before the
    // outer one and must not overwrite its callee: 3 + 7 = 10.
    const ScriptCase cases[] = {
        {"(function() { return 7; })()", "7"},
        {"function f() { return function(x) { return x * 2; }; } f()(21)", "42"},
        {"var x = 9; (function() { return this.x; })()", "9"},
        {"function f() { return function() { return this; }; } o = {f: f}; o.f()() == this", "true"},
        {"function f() { return function(a, b) { return a + b; }; } f()(f()(1, 2), f()(3, 4))", "10"},
        {"function g() { return (function(n) { return n + 1; })(2); } g()", "3"},
        {"(5)()", "THROW: not a function object 1"},
    };
    for (const ScriptCase& c : cases) {
        ScriptRunner runner;
        EXPECT_EQ(runner.run(c.script), c.expected) << c.script;
    }
    // Discarded results leave the stack as they found it: thousands of runs
    // fit in the 1024-entry value stack.
    ScriptRunner runner;
    // Even one value left behind per turn would add up to 3,000 and overflow the stack.
    EXPECT_EQ(runner.run("n = 0; for (var i = 0; i < 3000; i++) { (function() { n++; })(); o = {p: 1}; o.p++; "
                         "[i]; f = function() {}; new f; f(); typeof f(); } n"),
              "3000");
}

TEST(ESCodeGenerator, BreakAndContinueLeaveWithScopes)
{
    ScriptRunner runner;
    // Here o.a is 1 and the global a is 'g'. If the jump left the with scope in place, the last a
    // would read 1. The scripts below reuse both globals, so this one has to run first.
    EXPECT_EQ(runner.run("o = {a: 1}; a = 'g'; while (true) { with (o) { break; } } a"), "g");
    EXPECT_EQ(runner.run("for (i = 0; i < 2; i++) { with (o) { continue; } } a"), "g");
    EXPECT_EQ(runner.run("L: with (o) { break L; } a"), "g");
    // Two scopes are open at the jump, and both have to be left.
    EXPECT_EQ(runner.run("M: for (i = 0; i < 2; i++) { with (o) { with ({b: 2}) { continue M; } } } a"), "g");
    EXPECT_EQ(runner.run("function f() { for (;;) { with (o) { break; } } return a; } f()"), "g");
    EXPECT_EQ(runner.run("for (k in o) { with (o) { break; } } a"), "g");
    EXPECT_EQ(runner.run("switch (1) { case 1: with (o) { break; } } a"), "g");
    // A break inside the with body that stays inside it unwinds nothing.
    EXPECT_EQ(runner.run("r = 0; with (o) { while (true) { break; } r = a; } r + a"), "1g");
}

TEST(ESCodeGenerator, NoArgumentsPrologueOverwritesAParameter)
{
    ScriptRunner runner;
    // Mentioning eval in a nested function must not change the outer parameters: 1 + 2 stays 3.
    EXPECT_EQ(runner.run("function f(a, b) { var g = function() { return eval; }; return a + b; } f(1, 2)"), "3");
    EXPECT_EQ(runner.run("function f(a) { function g() { return eval; } return a; } f(5)"), "5");
    // Assigning to arguments must not touch the first parameter, so the sum is 1 + 5.
    EXPECT_EQ(runner.run("function f(a) { arguments = 5; return a + arguments; } f(1)"), "6");
}

// Straight code without jumps has no 64 KiB limit, so 200,000 statements must compile.
TEST(ESCodeGenerator, LargeScriptsCompileAndRun)
{
    ScriptRunner runner;
    EXPECT_EQ(runner.run("x = 0;\n" + QString("x = x + 1;\n").repeated(200000) + "x"), "200000");
    // Functions with large bodies and many locals.
    QString body;
    for (int i = 0; i < 900; ++i)
        body += QStringLiteral("var v%1 = %1; s = s + v%1;\n").arg(i);
    // The locals hold 0 to 899, whose sum is 900 * 899 / 2 = 404550, so a mixed-up slot would
    // change the result.
    EXPECT_EQ(runner.run("function f() { var s = 0;\n" + body + "return s; } f()"), "404550");
}

TEST(ESCodeGenerator, OperandsThatDoNotFitFailTheCompile)
{
    ScriptRunner runner;
    // Jumps past 65,535 bytes, forward and backward.
    QString straight = QString("x = x + 1;\n").repeated(9000);
    try {
        runner.run("x = 0;\n" + straight + "while (x < 0) x++;");
        ADD_FAILURE() << "a forward jump past 64 KiB compiled";
    } catch (const ESFatalError& error) {
        EXPECT_EQ(error.message, "compiler error: patch constant too large");
    }
    try {
        runner.run("x = 0;\n" + straight + "do { x++; } while (x < 0);");
        ADD_FAILURE() << "a backward jump past 64 KiB compiled";
    } catch (const ESFatalError& error) {
        EXPECT_EQ(error.message, "compiler error: patch constant too large");
    }
    // The context still works after the fatal errors.
    EXPECT_EQ(runner.run("1 + 1"), "2");

    QString numbers;
    for (int i = 0; i < 66000; ++i)
        numbers += QStringLiteral("x=%1.5;").arg(i);
    // Each count in this part is above 65,536. These excesses are found while compiling and become
    // ordinary script errors, unlike the jumps above.
    EXPECT_EQ(runner.run(numbers), "THROW: too many constants 1");
    // 70,000 repeated entries and the last one make 70,001 arguments.
    EXPECT_EQ(runner.run("function f() {} f(" + QString("1,").repeated(70000) + "1)"), "THROW: too many arguments 1");
    EXPECT_EQ(runner.run("a = [" + QString("0,").repeated(100000) + "0]; a.length"),
              "THROW: too many elements in an array literal 1");
    try {
        // This literal is short enough to compile but puts 2,001 values on the 1,024-entry stack,
        // so it fails while running, as a fatal error.
        runner.run("a = [" + QString("0,").repeated(2000) + "0]; a.length");
        ADD_FAILURE() << "2,001 values fit the value stack";
    } catch (const ESFatalError& error) {
        EXPECT_EQ(error.message, "virtual machine stack too small");
    }
    ScriptRunner functions;
    EXPECT_EQ(functions.run(QString("f = function() {};").repeated(66000)), "THROW: too many functions 1");
    QString names;
    for (int i = 0; i < 66000; ++i)
        names += QStringLiteral("o.n%1=1;").arg(i);
    // The same runner goes on after the fatal stack error above; here 66,000 different property
    // names are too many for one script.
    EXPECT_EQ(runner.run("o = {};" + names), "THROW: too many names 1");
}

TEST(ESCodeGenerator, GlobalsPastTheSlotOperandsAreReachedByName)
{
    ScriptRunner runner;
    ESContext* c = runner.context.get();
    // Adds the globals directly to the object, without a script, which pushes whatever the scripts
    // create later beyond slot 65,535.
    for (int i = 0; i < 66000; ++i)
        c->appendProperty(c->globalObject, c->internString(QStringLiteral("g%1").arg(i)), 0, ESValue(double(i)));
    // Assignment, increment, compound assignment and a read from a function must all reach a slot
    // past the limit: late becomes 5, 6, 7, and 14 + 65999 = 66013.
    EXPECT_EQ(runner.run("late = 5; late++; late += 1; function f() { return late * 2; } f() + g65999"), "66013");
    EXPECT_EQ(runner.run("late"), "7");
    // h is compiled before other gets its value, and g3 lies within the reachable slots: 3 + 3 =
    // 6.
    EXPECT_EQ(runner.run("function h() { return other; } other = 3; h() + g3"), "6");
}

TEST(ESCodeGenerator, NamesAreCountedPerRecord)
{
    // A process that has seen more names than 16 bits number still compiles
    // scripts with new ones.
    ScriptRunner runner;
    // One runner sees 75,000 new names over three rounds, while each script stays at about 25,000.
    // The first and last property are read back, so 1 + 1 = 2 shows that the names still lead to
    // the right slots.
    for (int round = 0; round < 3; ++round) {
        QString script = QStringLiteral("o = {};");
        for (int i = 0; i < 25000; ++i)
            script += QStringLiteral("o.r%1n%2 = 1;").arg(round).arg(i);
        script += QStringLiteral("o.r%1n24999 + o.r%1n0").arg(round);
        EXPECT_EQ(runner.run(script), "2");
    }
}

} // namespace
