// The stack walk over stacks a fake server makes up, stopped in the session
// program's recursive function (whose frame is CFA = r7 + 16 with r7 and lr
// saved below the CFA): a sound chain, one whose CFA does not grow, one
// without end, one that reaches unreadable memory, and the bound the
// environment sets; and the interrupt controls of a server that describes
// PRIMASK.
#include "FakeCortexServer.h"
#include "QemuSession.h"

#include "tests/dwarf/RecordingBuilder.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kStack = 0x20000000;

// The debugger with the environment's bound on backtraces.
class BoundedDebugger : public GdbServerDebugger {
public:
    using GdbServerDebugger::GdbServerDebugger;
    int maximumBacktrace() override { return bound; }
    int bound = 0;
};

class Unwind : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SESSION_PROGRAMS();
        const std::string elf = sessionprograms::sessionProgram(0);
        debugger.loadSymbols(Path(elf), 0);
        // Stopped at the depth's test of n, in its body.
        pc = debugger.lowestAddressOfLine(QString(), Path(sessionprograms::sessionSource()),
                                          sessionprograms::lineOf("if (n <= 1)"));
        callSite = debugger.lowestAddressOfLine(QString(), Path(sessionprograms::sessionSource()),
                                                sessionprograms::lineOf("return n + depth(n - 1);"));
        ASSERT_NE(pc, 0xFFFFFFFFu);
        server.registers[7] = kStack;
        server.registers[13] = kStack;
        server.registers[15] = pc;
        server.registers[14] = callSite | 1;
    }

    int frames()
    {
        server.connect(target);
        debugger.attach();
        EXPECT_TRUE(debugger.poll());
        return debugger.frameCount();
    }

    FakeCortexServer server;
    RecordingHelper helper;
    GdbServerTargetInterface target{&helper};
    ElfDwarfFiles files;
    BoundedDebugger debugger{&target, nullptr, &files};
    quint32 pc = 0;
    quint32 callSite = 0;
};

// Each frame saves the next r7 at CFA - 8 and a return into the recursion
// at CFA - 4; the function gives the next r7 from the frame's CFA.
FakeCortexServer::Memory chain(std::function<uint32_t(uint32_t cfa)> nextR7, uint32_t returnAddress)
{
    return [=](uint32_t address, uint32_t& word) {
        if (address < kStack || address >= kStack + 0x10000)
            return false;
        const uint32_t cfa = address + (address % 16 == 8 ? 8 : 4);
        word = address % 16 == 8 ? nextR7(cfa) : address % 16 == 12 ? returnAddress : 0;
        return true;
    };
}

TEST_F(Unwind, ASoundChainEndsAtAReturnToNothing)
{
    // Three frames of the recursion, then a return address of 0.
    server.memory = [&](uint32_t address, uint32_t& word) {
        if (address < kStack || address >= kStack + 0x100)
            return false;
        word = 0;
        if (address % 16 == 8)
            word = address + 8;
        else if (address % 16 == 12)
            word = address < kStack + 0x20 ? (callSite | 1) : 0;
        return true;
    };
    EXPECT_EQ(frames(), 3);
    EXPECT_EQ(debugger.frameAddress(1), callSite);
    EXPECT_EQ(debugger.frameAddress(2), callSite);
}

// A register write walks the stack anew: in the middle of an expression,
// whose evaluation goes on in the frame it began with, and between the rows
// of a watch window, which evaluates every row with the frame it took once.
// A frame taken before stays readable and is the frame of its depth again.
TEST_F(Unwind, FramesTakenBeforeARegisterWriteStayReadable)
{
    server.memory = chain([](uint32_t cfa) { return cfa + 16 < kStack + 0x40 ? cfa : 0; }, callSite | 1);
    ASSERT_EQ(frames(), 3);
    EvaluationContext inner;
    inner.frame = debugger.callFrame(0);
    ExpressionValue n;
    ASSERT_TRUE(debugger.evaluateValue(inner, QStringLiteral("n"), n));
    ExpressionValue value;
    ASSERT_TRUE(debugger.evaluateValue(inner, QStringLiteral("($r0 = 5) + n"), value));
    EXPECT_EQ(value.toLong(), 5 + n.toLong());
    EXPECT_EQ(server.registers[0], 5u);

    DebuggerCallFrame* outer = debugger.callFrame(1);
    EvaluationContext context;
    context.frame = outer;
    ASSERT_TRUE(debugger.evaluateValue(context, QStringLiteral("$r7"), value));
    EXPECT_EQ(value.toLong(), qint64(kStack + 16));
    debugger.writeRegister(debugger.callFrame(0), 0, 4, 6, true);
    quint64 r0 = 0;
    EXPECT_TRUE(debugger.readRegister(outer, 0, 4, true, r0));
    EXPECT_EQ(r0, 6u);
    EXPECT_EQ(debugger.callFrame(1), outer);
    debugger.writeRegister(debugger.callFrame(0), 0, 4, 7, true);
    ASSERT_TRUE(debugger.evaluateValue(context, QStringLiteral("$r7 + $r0"), value));
    EXPECT_EQ(value.toLong(), qint64(kStack + 16 + 7));
    debugger.writeRegister(debugger.callFrame(0), 0, 4, 8, true);
    RecordingBuilder arguments;
    debugger.arguments(outer, &arguments);
    EXPECT_NE(arguments.find(QStringLiteral("n")), nullptr);
    debugger.writeRegister(debugger.callFrame(0), 0, 4, 9, true);
    QString scope;
    QString file;
    QString function;
    int line = 0;
    quint32 callAddress = 0;
    quint32 stackPointer = 0;
    EXPECT_TRUE(debugger.frameLocation(outer, scope, file, function, line, callAddress, stackPointer));
    EXPECT_EQ(callAddress, callSite);
    EXPECT_EQ(debugger.frameCount(), 3);
}

TEST_F(Unwind, AChainWhoseCfaDoesNotGrowEnds)
{
    // The saved r7 is the frame's own: the caller's CFA equals this one's.
    server.memory = chain([](uint32_t cfa) { return cfa - 16; }, callSite | 1);
    EXPECT_EQ(frames(), 1);
}

TEST_F(Unwind, AnEndlessChainEndsAtTheBound)
{
    server.memory = chain([](uint32_t cfa) { return cfa; }, callSite | 1);
    EXPECT_EQ(frames(), GdbServerDebugger::defaultBacktrace);
}

TEST_F(Unwind, TheEnvironmentsBoundHolds)
{
    debugger.bound = 20;
    server.memory = chain([](uint32_t cfa) { return cfa; }, callSite | 1);
    EXPECT_EQ(frames(), 20);
}

TEST_F(Unwind, UnreadableMemoryEndsTheWalk)
{
    server.memory = [](uint32_t, uint32_t&) { return false; };
    EXPECT_EQ(frames(), 1);
    EXPECT_EQ(debugger.frameAddress(0), pc);
}

} // namespace

namespace {

TEST(InterruptControls, PrimaskWhenTheDescriptionNamesIt)
{
    FakeCortexServer server(true);
    server.registers[15] = 0x100;
    RecordingHelper helper;
    GdbServerTargetInterface target(&helper);
    ElfDwarfFiles files;
    GdbServerDebugger debugger(&target, nullptr, &files);
    server.connect(target);
    ASSERT_TRUE(debugger.canSetInterrupts());
    EXPECT_TRUE(debugger.interruptsEnabled());
    debugger.setInterruptsEnabled(false);
    EXPECT_EQ(server.registers[17], 1u);
    EXPECT_FALSE(debugger.interruptsEnabled());
    debugger.setInterruptsEnabled(true);
    EXPECT_EQ(server.registers[17], 0u);
    EXPECT_EQ(debugger.registerName(26), QStringLiteral("primask"));
    EXPECT_EQ(debugger.registerNumber(QStringLiteral("PRIMASK")), 26);
}

} // namespace
