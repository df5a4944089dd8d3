/*
 * Runs short scripts and compares their final value or error text, to pin down what the parser
 * accepts, which message and line it reports, and how operators and statements group. The table
 * cases get a fresh ScriptRunner each, so globals set by one script cannot help the next. The
 * nesting cases instead share one runner on a thread with a small stack, and mix texts that must
 * be refused with long ones that must still run, which also shows that a refusal leaves the runner
 * usable.
 */
#include "ScriptRunner.h"
#include "script/engine/ESCompiler.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace {

// Compile errors with their messages and lines, and the shapes of the grammar
// that decide a script's value.
const ScriptCase parserCases[] = {
    {"a === b;", "THROW: expected ; found === 1"},
    {"a !== b", "THROW: expected ; found !== 1"},
    {"do x++; while (i)", "THROW: expected { found an identifier 1"},
    {"for (var a, b in o);", "THROW: too many variables in for-in expression 1"},
    {"x = 1;\nreturn 1", "THROW: return not in a function 2"},
    {"1 = 2", "THROW: not lsh? 1"},
    {"f() = 1", "THROW: not lsh? 1"},
    {"1++", "THROW: not lsh? 1"},
    {"delete 1", "THROW: not lsh? 1"},
    {"break;", "THROW: 'break' not in a 'for' or 'while' loop 1"},
    {"while (0) {}\nbreak L;", "THROW: can't find label L 2"},
    {"L: x = 1; while (0) { continue L; }", "THROW: can't find label L 1"},
    {"L: { continue L; }", "THROW: labeled 'continue' doesn't mark a loop 1"},
    {"try { f(); } finally { g(); }", "THROW: 'try' statements are not supported 1"},
    {"try { f(); } catch (e) { g(); }", "THROW: 'try' statements are not supported 1"},
    {"try { f(); }\nx = 1;", "THROW: 'catch' or 'finally' clause expected after 'try' 2"},
    {"x = 1;\nthrow 1;\nx = 2;", "THROW: 'throw' statements are not supported 2"},
    {"{\nx = 1;", "THROW: expected } found end of input 2"},
    {"switch (x) { case 1: default: default: }", "THROW: default case already defined 1"},
    {"switch (x) { foo }", "THROW: expected 'case' or 'default' but found 'an identifier' 1"},
    {"switch (x) { case 1:", "THROW: expected } found end of input 1"},
    {"[1 2]", "THROW: ']' or ',' expected, found a number 1"},
    {"x = ({ +: 1 })", "THROW: number, string, or identifier expected in object initialiser 1"},
    {"x ++ y", "THROW: expected ; found an identifier 1"},
    {"f(", "THROW: expected an expression, found end of input 1"},
    {"function f() { return", "THROW: expected an expression, found end of input 1"},
    {"function () {}", "THROW: expected an identifier found ( 1"},
    {"o.'a'", "THROW: expected an identifier found a string 1"},
    {"class", "THROW: expected an expression, found class 1"},
    {"x = 1; var", "THROW: expected an identifier found end of input 1"},
    // Shapes.
    {"", "undefined"},
    {"f(); function f() { return 5; }", "5"},
    {"function f() { return g(); { function g() { return 1; } } } f()", "THROW: not a function object 1"},
    {"function f() { { return g(); function g() { return 2; } } } f()", "2"},
    {"function f() { return\n5; } f()", "undefined"},
    {"x = 1\n++y\nx", "1"},
    {"function b(v) { return v + 1; } c = 2; a = b\n(c)\na", "3"},
    {"n = 0; L: while (true) { n++; break\nL; } n", "1"},
    {"o = {}; o['a'] = 1; o.a", "1"},
    {"o = {}; o[1] = 2; o['1']", "2"},
    {"o = {}; o[0x10] = 3; o['16']", "3"},
    {"({ 1: 2, \"b\": 3, c: 4, }).c", "4"},
    {"({ 1: 2, \"b\": 3, c: 4, })[1] + ({b: 3}).b", "5"},
    {"[1,].length", "2"},
    {"[,].length", "2"},
    {"[1,,2].length", "3"},
    {"[].length", "0"},
    {"a = [3, 4, 5]; a[0] + a[1] * a[2]", "23"},
    {"x = 2; x = x * 3, x + 1", "7"},
    {"1 ? 2 : 3 ? 4 : 5", "2"},
    {"0 || '' || 'z'", "z"},
    {"1 && 0 && 2", "0"},
    {"2 + 3 * 4 - 10 / 5 % 3", "12"},
    {"1 | 6 & 3 ^ 8", "11"},
    {"1 + 2 == 3 && 2 < 3 != false", "true"},
    {"-(-3) + +'4' + ~0", "6"},
    {"typeof typeof 1", "string"},
    {"void 0", "undefined"},
    {"if (0) 1; else if (0) 2; else 3", "undefined"},
    {"var a = 3", "3"},
    {"var a", "undefined"},
    {"L: M: 4", "4"},
    {";;;", "undefined"},
    {"function F(x) { this.v = x; } (new F(4)).v", "4"},
    {"function F() { this.v = 1; } o = new F; o.v", "1"},
    {"function f(a, b, c) { return c; } f.length", "3"},
    {"h = function g(n) { return n ? n * g(n - 1) : 1; }; h(5) + typeof g", "120function"},
};

TEST(ESParser, ErrorsAndShapes)
{
    // The number at the end of an expected error is its source line. Some shapes differ from
    // ECMAScript: a comma before the closing bracket adds an element, so [1,] has length 2. A line
    // break ends a statement before ++ but not before an opening parenthesis, so "a = b", newline,
    // "(c)" is the call b(2) and gives 3. Precedence is checked by value: in 1 | 6 & 3 ^ 8 the
    // steps are 6 & 3 = 2, 2 ^ 8 = 10 and 1 | 10 = 11.
    for (const ScriptCase& c : parserCases) {
        ScriptRunner runner;
        EXPECT_EQ(runner.run(QString::fromUtf8(c.script)), QString::fromUtf8(c.expected)) << c.script;
    }
}

// `new` with an argument list binds before the member accesses and calls
// that follow it; the member expression before the list is what it
// constructs.
TEST(ESParser, NewTakesItsArgumentsBeforeWhatFollows)
{
    const char* prelude = "function F(x) { this.v = x; } F.prototype.m = function() { return this.v * 2; }; "
                          "var a = {b: {C: F}}; var list = [F]; ";
    // In new (f())(6).v the parentheses keep the call of f from being taken as the argument list
    // of new. In new new H()().k the inner new takes the first list and yields the function H
    // returns; the outer one constructs that function, which sets k to 9. A second list, as in new
    // F(1)(2), is a call of the finished object and fails.
    const ScriptCase cases[] = {
        {"new F(4).m()", "8"},
        {"new F(4).v", "4"},
        {"new F(4)['v']", "4"},
        {"new a.b.C(5).v", "5"},
        {"new list[0](2).v", "2"},
        {"function f() { return F; } new (f())(6).v", "6"},
        {"o = new F; o.v", "undefined"},
        {"typeof new a.b.C", "object"},
        {"function G() { this.f = function() { return 7; }; } new G().f()", "7"},
        {"function H() { return function() { this.k = 9; }; } new new H()().k", "9"},
        {"new F(1)(2)", "THROW: not a function object 1"},
        {"typeof new F(3).m", "function"},
        {"new 1", "THROW: new must be given a constructor object 1"},
    };
    for (const ScriptCase& c : cases) {
        ScriptRunner runner;
        const QString script = QString::fromUtf8(prelude) + QString::fromUtf8(c.script);
        EXPECT_EQ(runner.run(script), QString::fromUtf8(c.expected)) << c.script;
    }
}

// Runs a function on a thread with a 2 MiB stack, as the hosts of scripts do.
template <typename F> void onSmallStack(F function)
{
    // pthread_create wants a plain function taking a void pointer, so this static member turns the
    // pointer back into the callable and runs it.
    struct Call {
        static void* run(void* argument)
        {
            (*static_cast<F*>(argument))();
            return nullptr;
        }
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The size has to be in the attributes before the thread is created.
    pthread_attr_setstacksize(&attributes, 2 * 1024 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &Call::run, &function), 0);
    // The thread uses function, a parameter of this call, so it must finish before the call
    // returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(ESParser, DeepNestingIsAnErrorNotACrash)
{
    onSmallStack([] {
        ScriptRunner runner;
        // Two MiB shared among 100000 levels is about 20 bytes each, far too little for a
        // recursive call, so the depth has to be refused before the stack runs out.
        const int depth = 100000;
        struct Nest {
            const char* open;
            const char* close;
        };
        // The forms cover expressions, blocks, statements, functions and prefix operators, because
        // each can nest through a different path in the parser.
        for (Nest nest : {Nest{"(", ")"}, Nest{"[", "]"}, Nest{"{", "}"}, Nest{"x=", "1"}, Nest{"-", "1"},
                          Nest{"if(1)", "1"}, Nest{"function f(){", "}"}, Nest{"new ", "F"}, Nest{"a?", "1:2"}}) {
            // Prefix forms need one ending for the whole text. Bracketed forms are rebuilt below
            // with as many closers as openers, so a missing bracket cannot be the cause of the
            // error.
            QString text = QString::fromLatin1(nest.open).repeated(depth) + QString::fromLatin1(nest.close);
            if (nest.close[0] == ')' || nest.close[0] == ']' || nest.close[0] == '}')
                text = QString::fromLatin1(nest.open).repeated(depth) + QString::fromLatin1(nest.close).repeated(depth);
            EXPECT_EQ(runner.run(text), "THROW: nesting too deep 1") << nest.open;
        }
        // Within the limit, nesting compiles and runs.
        EXPECT_EQ(runner.run(QString("(").repeated(450) + "7" + QString(")").repeated(450)), "7");
        // The outermost array holds one element, the next array, so its length is 1 however deep
        // the rest goes.
        EXPECT_EQ(runner.run(QString("[").repeated(450) + QString("]").repeated(450) + ".length"), "1");
        // Blocks are tried at twice the depth of the parentheses and brackets above.
        EXPECT_EQ(runner.run(QString("{").repeated(900) + "8" + QString("}").repeated(900)), "8");
        // Member chains nest in the tree, not in the parser; the generator
        // bounds them.
        EXPECT_EQ(runner.run("o = {n: 1}; o.b = o; o" + QString(".b").repeated(1500) + ".n"), "1");
        // The same chain that runs with 1500 members must end in the ordinary nesting error with
        // 100000.
        EXPECT_EQ(runner.run("o" + QString(".b").repeated(100000)), "THROW: nesting too deep 1");
        // Long chains that the parser builds in loops do not recurse.
        EXPECT_EQ(runner.run("1" + QString("+1").repeated(100000)), "100001");
        // The && part yields 1, which is true, so none of the 5000 alternatives that give 2 may be
        // taken.
        EXPECT_EQ(runner.run("t = 1" + QString("&&1").repeated(5000) + QString("||2").repeated(5000) + "; t"), "1");
        EXPECT_EQ(runner.run("var v0 = 0" + QString(", v = 1").repeated(50000) + "; v"), "1");
        // Each of the 50000 parts adds 1, so the result also proves that none was lost or run
        // twice.
        EXPECT_EQ(runner.run("c = 0" + QString(", c = c + 1").repeated(50000)), "50000");
    });
}

} // namespace
