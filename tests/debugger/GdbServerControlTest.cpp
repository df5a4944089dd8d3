// Run control of the GDB-server debugger on qemu: breakpoints and their
// failures, ignore counts and temporary breakpoints, semihosting served while
// the program runs, a link that closes under a running program, the second
// board, the interrupt controls and the script host's Debug object.
#include "QemuSession.h"

#include "tests/script/host/FakeWindow.h"

#include "dwarf/expression/ExpressionValue.h"
#include "script/engine/ESContext.h"
#include "script/host/DebugScriptObjectClass.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using qemusession::Reference;
using qemusession::Session;

// Sets a breakpoint without choosing a frame in the context. A refusal leaves as the
// DebuggerBreakpointFailure of setBreakpoint; the pointer returned is what the lists of hits and
// stop records are compared with.
DebuggerBreakpoint* breakpointAt(Session& session, const QString& expression, int ignoreCount = 0,
                                 bool temporary = false, bool hardware = false)
{
    return session.debugger->setBreakpoint(EvaluationContext(), expression, QString(), ignoreCount, temporary, hardware,
                                           0, QString(), QString(), QString());
}

// Evaluates in frame 0, so the program must be stopped. The expectation is not fatal, since
// gtest's ASSERT macros need a function that returns void; after a failure the caller still gets a
// number.
qint64 valueOf(Session& session, const char* text)
{
    EvaluationContext context;
    context.frame = session.debugger->callFrame(0);
    ExpressionValue value;
    EXPECT_TRUE(session.debugger->evaluateValue(context, QLatin1String(text), value)) << text;
    return value.toLong();
}

TEST(GdbServerControl, BreakpointsStopAndFailWithAMessage)
{
    REQUIRE_QEMU_SESSION();
    Session session;
    ASSERT_EQ(session.start(sessionprograms::sessionProgram(0)), "");

    // The second text is 2^32, one past the last 32-bit address, and would become 0 if it were cut
    // to 32 bits; the third is that last address. Each has to be refused with a message that can
    // be shown.
    for (const char* bad : {"nosuch", "0x100000000", "0xffffffff", "0xzz", ""}) {
        try {
            breakpointAt(session, QLatin1String(bad));
            ADD_FAILURE() << bad << " was accepted";
        } catch (const DebuggerBreakpointFailure& failure) {
            EXPECT_FALSE(failure.message.isEmpty()) << bad;
        }
    }
    EXPECT_THROW(session.debugger->setSourceBreakpoint(QString(), Path(sessionprograms::sessionSource()), 1, 0, false,
                                                       false, QString(), QString()),
                 DebuggerBreakpointFailure);
    EXPECT_THROW(session.debugger->setBreakpoint(EvaluationContext(), QStringLiteral("depth"), QString(), 0, false,
                                                 false, 0, QStringLiteral("n == 2"), QString(), QString()),
                 DebuggerBreakpointFailure);
    // Nothing is asserted here: the step passes if a null breakpoint is taken without a crash or
    // an exception.
    session.debugger->deleteBreakpoint(nullptr);

    ASSERT_TRUE(session.runToMain());
    // A hardware breakpoint on the function, passed over once: the second
    // call stops, with n 2.
    DebuggerBreakpoint* depth = breakpointAt(session, QStringLiteral("depth"), 1, false, true);
    session.debugger->go();
    ASSERT_TRUE(session.waitForStop());
    EXPECT_EQ(session.debugger->hitBreakpoints(), QList<DebuggerBreakpoint*>{depth});
    const QList<DebuggerStopRecord> records = session.debugger->stopRecords();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last().breakpoint, depth);
    // The recursion starts as depth(3) and goes on to depth(2), so an ignore count of 1 is used up
    // by the first entry and n reads 2.
    EXPECT_EQ(valueOf(session, "n"), 2);
    DebuggerBreakpoint* found = nullptr;
    // The breakpoint was set by function name, yet it is found by the line of the first statement,
    // so the address chosen lies behind the function's prologue.
    EXPECT_TRUE(session.debugger->breakpointAt(QString(), Path(sessionprograms::sessionSource()),
                                               sessionprograms::lineOf("if (n <= 1)"), found));
    EXPECT_EQ(found, depth);

    // A temporary breakpoint stops once.
    session.debugger->deleteBreakpoint(depth);
    // The two flags come in another order than in setBreakpoint: here the second one, true, makes
    // the breakpoint temporary.
    DebuggerBreakpoint* once = session.debugger->setSourceBreakpoint(
        QString(), Path(sessionprograms::sessionSource()), sessionprograms::lineOf("g_counter += (unsigned)i;"), 0,
        false, true, QString(), QString());
    session.debugger->go();
    ASSERT_TRUE(session.waitForStop());
    EXPECT_EQ(session.debugger->hitBreakpoints(), QList<DebuggerBreakpoint*>{once});
    EXPECT_FALSE(once->isSet());
    session.debugger->go();
    QElapsedTimer running;
    running.start();
    // Were the breakpoint still in force, another pass over its line within these 300 ms would
    // turn a poll true.
    while (running.elapsed() < 300)
        EXPECT_FALSE(session.debugger->poll());
    session.debugger->stop();
    // The halt asked for by stop() is reported through poll like other stops, but it belongs to no
    // breakpoint, so the hit of the stop before must not linger in the list.
    EXPECT_TRUE(session.debugger->poll());
    EXPECT_TRUE(session.debugger->hitBreakpoints().isEmpty());
    EXPECT_GT(session.debugger->frameCount(), 0);
}

TEST(GdbServerControl, VerifyDownloadAndResetThroughTheServer)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    Session session;
    ASSERT_EQ(session.start(elf), "");
    ElfDwarfFile program{Path(elf)};
    program.open(false, 0, false, false, false);
    ASSERT_TRUE(program.load());
    // qemu loaded the program: the target holds its image.
    EXPECT_TRUE(session.target->verify(&program, elf.c_str(), false, false));
    // One damaged word at main's first statement makes verify fail. The download has to restore it
    // before runToMain, which stops at this very address.
    const quint32 main = session.debugger->lineAddress(QString(), Path(sessionprograms::sessionSource()),
                                                       sessionprograms::lineOf("int local = 7;"));
    session.target->memoryInterface()->writeUint32(main, 0xDEADBEEF);
    EXPECT_FALSE(session.target->verify(&program, elf.c_str(), false, false));
    session.target->download(&program, elf.c_str(), false, false);
    EXPECT_TRUE(session.target->verify(&program, elf.c_str(), false, false));

    // After a run to main, the server's reset puts the program back at its
    // entry; the debugger reads the registers afresh.
    ASSERT_TRUE(session.runToMain());
    EXPECT_EQ(session.debugger->frameAddress(0), main);
    session.target->reset(true, false);
    // The entry address of Thumb code has bit 0 set, which marks the mode and is no part of the
    // address: an entry of 0x101 means a pc of 0x100.
    EXPECT_EQ(session.debugger->frameAddress(0), program.entryPoint() & ~1u);
    EXPECT_EQ(session.debugger->frameCount(), 1);
}

TEST(GdbServerControl, SemihostingIsServedWhileTheProgramRuns)
{
    REQUIRE_QEMU_SESSION();
    Session session;
    ASSERT_EQ(session.start(sessionprograms::helloProgram()), "");
    session.debugger->startAtEntryPoint(QStringLiteral("0xffffffff"), false);
    QElapsedTimer timer;
    timer.start();
    // The exit event ends the loop; after 20 seconds without it the loop gives up and the
    // comparisons below show what did arrive.
    while (!session.ioHelper.events.contains(QStringLiteral("exit 0")) && timer.elapsed() < 20000)
        ASSERT_FALSE(session.debugger->poll()) << "a request is no stop";
    EXPECT_EQ(session.terminal.output, QStringLiteral("hello\n"));
    EXPECT_EQ(session.ioHelper.events, QStringList{QStringLiteral("exit 0")});
    EXPECT_FALSE(session.debugger->poll());
}

TEST(GdbServerControl, AClosedLinkIsReportedOnce)
{
    REQUIRE_QEMU_SESSION();
    Session session;
    ASSERT_EQ(session.start(sessionprograms::sessionProgram(0)), "");
    EXPECT_TRUE(session.target->canDetectDisconnection());
    EXPECT_FALSE(session.target->connectionLost());
    ASSERT_TRUE(session.runToMain());
    session.debugger->go();
    EXPECT_FALSE(session.debugger->poll());
    session.qemu.stop();
    QElapsedTimer timer;
    timer.start();
    bool thrown = false;
    // The loss need not show in the first poll after qemu ends, so polling goes on until the
    // exception comes, for 10 seconds at most.
    while (!thrown && timer.elapsed() < 10000) {
        try {
            EXPECT_FALSE(session.debugger->poll());
        } catch (const HException&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(session.target->connectionLost());
    // A second exception would escape from here and fail the test, so the later polls have to
    // return false quietly.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(session.debugger->poll());
}

TEST(GdbServerControl, TheSecondBoardAndItsBacktrace)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    const std::string line = std::to_string(sessionprograms::lineOf("the innermost call"));
    Reference reference(elf, "lm3s6965evb");
    const auto gdb = reference.run({"break session.c:" + line, "continue", Reference::mark("bt"), "bt"});
    ASSERT_TRUE(gdb.count("bt"));
    int gdbFrames = 0;
    // rfind with position 0 looks only at the start of the text. Each line that begins with # adds
    // 1, so wrapped or other lines do not count as frames.
    for (const std::string& text : lines(gdb.at("bt")))
        gdbFrames += text.rfind('#', 0) == 0;

    Session session("lm3s6965evb");
    ASSERT_EQ(session.start(elf), "");
    ASSERT_TRUE(session.runToMain());
    ASSERT_TRUE(session.runToLine("the innermost call"));
    EXPECT_EQ(session.debugger->frameCount(), gdbFrames);
    EXPECT_EQ(valueOf(session, "n"), 1);
}

TEST(GdbServerControl, InterruptControlsNeedPrimask)
{
    REQUIRE_QEMU_SESSION();
    // qemu's stub describes no PRIMASK; gdb cannot name it either.
    const std::string elf = sessionprograms::sessionProgram(0);
    Reference reference(elf);
    const auto gdb = reference.run({Reference::mark("primask"), "print $primask"});
    ASSERT_TRUE(gdb.count("primask"));
    // gdb prints void for a $name that is neither a register nor a variable with a value, so the
    // register is lacking on the server's side and not just in this debugger.
    EXPECT_NE(gdb.at("primask").find("void"), std::string::npos) << gdb.at("primask");
    Session session;
    ASSERT_EQ(session.start(elf), "");
    EXPECT_FALSE(session.debugger->registerNames().contains(QStringLiteral("primask")));
    EXPECT_FALSE(session.debugger->canSetInterrupts());
    EXPECT_FALSE(session.debugger->interruptsEnabled());
    EXPECT_EQ(session.target->capabilities(), 0x47Fu);
}

TEST(GdbServerControl, TheScriptHostsDebugObjectEvaluatesOnTheStoppedProgram)
{
    REQUIRE_QEMU_SESSION();
    const std::string elf = sessionprograms::sessionProgram(0);
    const std::string line = std::to_string(sessionprograms::lineOf("arr[i % 5] += 1;"));
    Reference reference(elf);
    const auto gdb = reference.run({"break session.c:" + line, "continue", "continue", "continue",
                                    Reference::mark("counter"), "print g_counter", Reference::mark("i"), "print i"});
    ASSERT_TRUE(gdb.count("counter") && gdb.count("i"));

    Session session;
    ASSERT_EQ(session.start(elf), "");
    ASSERT_TRUE(session.runToMain());
    // gdb continues three times to its breakpoint, so three runs to the line bring this program to
    // the same pass, where g_counter and i can be compared.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(session.runToLine("arr[i % 5] += 1;"));
    FakeWindow window;
    // The session keeps ownership of the debugger. It is declared first and so destroyed after the
    // window and the script context.
    window.activeDebugger = session.debugger.get();
    std::unique_ptr<ESContext> context(new ESContext);
    ESContext::initialize(context.get());
    registerDebugObject(context.get(), &window.objects.debugClass);
    // A script exception becomes a text that no printed number equals, so it fails the comparison
    // instead of passing unnoticed.
    auto run = [&](const char* text) {
        const ESCompletion completion = context->evaluate(QString(), QLatin1String(text));
        return completion.kind == ESCompletion::Normal ? context->toString(completion.value).toStdString()
                                                       : std::string("(thrown)");
    };
    // In "$1 = 42" and a newline, the separator is found at 2 and the newline at 7, so 7 - 2 - 3 =
    // 2 characters are taken from position 5: 42.
    auto gdbValue = [&](const char* name) {
        const std::string& text = gdb.at(name);
        const size_t equals = text.find(" = ");
        return text.substr(equals + 3, text.find('\n', equals) - equals - 3);
    };
    EXPECT_EQ(run("Debug.evaluate('g_counter')"), gdbValue("counter"));
    EXPECT_EQ(run("Debug.evaluate('i')"), gdbValue("i"));
}

} // namespace
