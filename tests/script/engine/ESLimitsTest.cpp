// Hostile scripts end with clean errors: stack depth on a 2 MiB thread, the
// memory limit, thousands of failed runs and a flood of run-time texts.
#include "EngineTestSupport.h"
#include "base/HException.h"

#include <QFile>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the function on a thread with a 2 MiB stack.
void onSmallStack(const std::function<void()>& body)
{
    // QThread::create returns a thread that has not started and belongs to the caller. The stack
    // size must be set before start, since a running thread keeps the stack it was given.
    std::unique_ptr<QThread> thread(QThread::create(body));
    thread->setStackSize(2 * 1024 * 1024);
    thread->start();
    // Callers pass bodies that write to their own locals by reference, so the thread is joined
    // before this returns. The two-minute bound turns a script that hangs into a failure.
    ASSERT_TRUE(thread->wait(120000));
}

// The fatal message of a run, or "none".
QString fatalMessage(ESContext& context, const QString& text)
{
    // The completion is dropped, so "none" also stands for a script that ended in an ordinary
    // throw. Exceptions of other types pass through to the caller.
    try {
        context.evaluate(QString(), text);
    } catch (const ESFatalError& fatal) {
        return fatal.message;
    }
    return QStringLiteral("none");
}

// Resident memory of the process in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS:    5120 kB" loses its six-character label and its padding, and the
    // first field, 5120, is the result.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// A host object whose method fails with a native HException.
class FailingClass : public ESClass {
public:
    FailingClass() : ESClass("Failing") {}
    ESObject* install(ESContext* context) override
    {
        // The base class makes the object that scripts see as Failing. Passing this as the class
        // of the method is what routes Failing.fail(x) to call() below.
        ESObject* object = ESClass::install(context);
        ESMethodDescriptor fail("fail", "Failing.prototype.fail", 0, 0, 0, nullptr);
        context->defineHostMethod(object, fail, context->functionPrototype, this);
        return object;
    }
    void call(ESContext*, ESObject*, ESObject*, int, ESValue*) override { throw HException("native failure"); }
};

} // namespace

TEST(ESLimitsTest, DeepRecursionEndsWithStackTooSmallOnATwoMegabyteStack)
{
    QString results[3];
    onSmallStack([&] {
        auto context = newContext();
        results[0] = fatalMessage(*context, QStringLiteral("function f() { f(); } f();"));
        // Adding 1 to this inside valueOf converts the same object again, so the recursion passes
        // through value conversion and not just through plain calls.
        results[1] =
            fatalMessage(*context, QStringLiteral("var o = {}; o.valueOf = function() { return this + 1; }; o + 1;"));
        // Each call passes two arguments more than g declares, so surplus arguments are part of
        // every level.
        results[2] = fatalMessage(*context, QStringLiteral("function g(a, b, c, d) { return g(a, b, c, d, 1, 2); } "
                                                           "g(1, 2, 3, 4)"));
        // The same context must still work after three fatal ends. A failure here overwrites the
        // last result, which makes the final comparison report it.
        if (run(*context, QStringLiteral("1 + 1")) != QStringLiteral("2"))
            results[2] = QStringLiteral("context unusable");
    });
    EXPECT_EQ(results[0], "virtual machine stack too small");
    EXPECT_EQ(results[1], "virtual machine stack too small");
    EXPECT_EQ(results[2], "virtual machine stack too small");
}

TEST(ESLimitsTest, ValuesFillTheValueStackToItsLastEntry)
{
    // An array literal pushes all its elements before it is built: across
    // the size of the value stack the run either completes or stops cleanly.
    auto context = newContext();
    int largest = 0;
    // The text starts with one element and the inner loop adds n - 1 more, so the literal has
    // exactly n. The 17 sizes run from 8 below the stack size to 8 above it.
    for (uint32_t n = ESContext::StackSize - 8; n <= ESContext::StackSize + 8; ++n) {
        QString text = QStringLiteral("[0");
        for (uint32_t i = 1; i < n; ++i)
            text += QStringLiteral(",0");
        text += QStringLiteral("].length");
        const QString message = fatalMessage(*context, text);
        if (message == QStringLiteral("none"))
            largest = int(n);
        else
            EXPECT_EQ(message, "virtual machine stack too small") << n;
        // The context is reused for the next size, so entries left behind by a stopped run would
        // move the boundary being measured.
        ASSERT_EQ(context->valueStackTop, 0u) << n;
    }
    // A literal of exactly StackSize elements still completes, and one more element is refused.
    EXPECT_EQ(largest, int(ESContext::StackSize));
    EXPECT_EQ(run(*context, QStringLiteral("[1, 2].length")), "2");
}

TEST(ESLimitsTest, EvaluateRestoresTheStackOnEveryExit)
{
    auto context = newContext();
    ESContext& c = *context;
    FailingClass failing;
    failing.install(&c);
    // Four ways out of evaluate take turns in one context, 500 times each, so even a small leak
    // per run would add up.
    for (int i = 0; i < 2000; ++i) {
        switch (i % 4) {
        case 0:
            // The failing call of g sits inside f, which is itself an operand, so the error leaves
            // unfinished expressions in two frames.
            ASSERT_EQ(run(c, "function f(n) { return n + g(); } 1 + f(2)"), "THROW: not a function object 1");
            break;
        case 1:
            // This text fails while it is compiled, so the error is returned before any of it
            // runs.
            ASSERT_EQ(c.evaluate(QString(), QStringLiteral("1 +")).kind, ESCompletion::Throw);
            break;
        case 2:
            ASSERT_EQ(fatalMessage(c, "function r() { r(); } r()"), "virtual machine stack too small");
            break;
        case 3:
            // The native exception leaves through a function call and a with block, so both the
            // stack and the scope chain have to be put back.
            try {
                c.evaluate(QString(), QStringLiteral("function h(x) { return Failing.fail(x); } var o = {}; with (o) "
                                                     "{ 1 + h(1); }"));
                FAIL() << "no exception";
            } catch (const HException& e) {
                ASSERT_EQ(e.message, "native failure");
            }
            break;
        }
        ASSERT_EQ(c.valueStackTop, 0u) << i;
        ASSERT_EQ(c.scopeChain, nullptr) << i;
        ASSERT_EQ(c.thisObject, c.globalObject) << i;
    }
    EXPECT_EQ(run(c, "var q = 20; q + 22"), "42");
}

TEST(ESLimitsTest, RunTimeTextsNeverUseUpTheAtomNumbersCodeNeeds)
{
    auto context = newContext();
    ESContext& c = *context;
    // Counted after the context exists, so the names its built-in objects need are not charged to
    // the scripts.
    uint32_t numbered = atomNumberCount();
    EXPECT_EQ(run(c, "var s; for (var i = 0; i < 100000; i++) s = \"interned text \" + i; s"), "interned text 99999");
    // The margin of 100 covers the names and literals of the script itself. Numbering the 100000
    // texts made in the loop would far exceed it.
    EXPECT_LT(atomNumberCount(), numbered + 100);
    EXPECT_EQ(run(c, "var freshNameAfterFlood = 5; function freshFunction(v) { return v * 2; } "
                     "freshFunction(freshNameAfterFlood)"),
              "10");
    // A run-time text that code names later gets its number then.
    EXPECT_EQ(run(c, "var o = {}; o[\"interned text 5\"] = 3; o[\"interned text \" + 5]"), "3");
}

TEST(ESLimitsTest, TheMemoryLimitEndsObjectAndStringFloods)
{
    const size_t limit = 64u * 1024 * 1024;
    {
        auto context = newContext();
        context->setMemoryLimit(limit);
        long before = residentKiB();
        // Each new object refers to the one before, so the whole chain stays reachable and no
        // collection can free it.
        EXPECT_EQ(fatalMessage(*context, QStringLiteral("o = null; for (;;) o = {next: o};")),
                  "script memory limit reached");
        EXPECT_LE(context->memoryUsed(), limit);
        // The run has to stop in the last eighth of the limit, between 56 and 64 MiB, so a
        // premature refusal fails too.
        EXPECT_GT(context->memoryUsed(), limit - limit / 8);
        long grown = residentKiB() - before;
        // The bound is 131072 KiB, twice the 64 MiB limit, which leaves room for memory that the
        // engine's own count does not include.
        EXPECT_LT(grown, long(2 * limit / 1024)) << grown << " KiB";
        EXPECT_EQ(run(*context, "1 + 2"), "3"); // the context still answers
    }
    {
        auto context = newContext();
        context->setMemoryLimit(limit);
        long before = residentKiB();
        // The string doubles at each step, so the refused step may come while usage is well below
        // the limit. That is why no lower bound is checked here.
        EXPECT_EQ(fatalMessage(*context, QStringLiteral("s = \"x\"; for (;;) s = s + s;")),
                  "script memory limit reached");
        EXPECT_LE(context->memoryUsed(), limit);
        long grown = residentKiB() - before;
        EXPECT_LT(grown, long(2 * limit / 1024)) << grown << " KiB";
    }
    auto context = newContext();
    EXPECT_GT(context->memoryUsed(), 0u);
    EXPECT_LT(context->memoryUsed(), size_t(1) << 20);
}
