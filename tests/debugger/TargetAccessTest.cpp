// The DWARF evaluator's target access in the ELF/DWARF debugger: the session
// program's data in the RAM of a target whose default, data and program
// memories are told apart, frames of the test's making, and the context's
// frame and source position.
#include "RamDebugger.h"
#include "SessionPrograms.h"

#include "tests/target/RamMemory.h"
#include "tests/target/RecordingHelper.h"
#include "tests/target/TestTarget.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "objfile/ElfFile.h"

#include <gtest/gtest.h>

namespace {

constexpr quint32 kRam = 0x20000000;
constexpr quint32 kRamSize = 0x10000;

// A target whose erase memory, the default space, is a memory of its own.
class ThreeSpaceTarget : public TestTarget {
public:
    using TestTarget::TestTarget;
    TargetMemoryInterface* eraseMemoryInterface() override { return defaultSpace; }
    TargetMemoryInterface* defaultSpace = nullptr;
};

class TargetAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SESSION_PROGRAMS();
        const std::string elf = sessionprograms::sessionProgram(0);
        // Every space holds the program's initialised RAM.
        ElfFile file(false);
        file.load(Path(elf));
        for (RamMemory* memory : {&defaultSpace, &data, &program})
            file.contentsAt(kRam, kRamSize, true, memory->bytes.data(), 0, true);
        target.defaultSpace = &defaultSpace;
        target.data = &data;
        target.program = &program;
        debugger.loadSymbols(Path(elf), 0);
        uint32_t address = 0;
        for (const debuggerfixtures::NmSymbol& symbol : debuggerfixtures::nmSymbols(elf)) {
            if (symbol.name == "depth")
                address = symbol.value & ~1u;
        }
        ASSERT_NE(address, 0u);
        depthPc = debugger.lowestAddressOfLine(QString(), Path(sessionprograms::sessionSource()),
                                               sessionprograms::lineOf("the innermost call"));
        ASSERT_NE(depthPc, 0xFFFFFFFFu);
    }

    ExpressionValue value(const QString& text, DebuggerCallFrame* frame = nullptr, int line = 0)
    {
        EvaluationContext context;
        context.frame = frame;
        if (line) {
            context.file = Path(sessionprograms::sessionSource());
            context.line = line;
        }
        ExpressionValue result;
        if (!debugger.evaluateValue(context, text, result))
            throw ParserException(QStringLiteral("no expression"));
        return result;
    }

    QString failure(const QString& text, DebuggerCallFrame* frame = nullptr, int line = 0)
    {
        try {
            value(text, frame, line);
        } catch (const ParserException& e) {
            return e.message();
        }
        return QString();
    }

    RecordingHelper helper;
    ThreeSpaceTarget target{&helper};
    RamMemory defaultSpace{kRam, kRamSize};
    RamMemory data{kRam, kRamSize};
    RamMemory program{kRam, kRamSize};
    RamDebugger debugger{&target};
    quint32 depthPc = 0;
};

TEST_F(TargetAccess, SizedDereferencesReadTheLowBytes)
{
    const quint32 at = kRam + 0x8000;
    for (int i = 0; i < 4; ++i)
        defaultSpace.bytes[0x8000 + i] = uint8_t(0x78 - 0x22 * i); // 0x12345678
    ElfDwarfDebuggerDwarfExpressionEvaluator& evaluator = *debugger.evaluator();
    struct Case {
        uint8_t size; // 0: DW_OP_deref
        uint64_t expected;
    };
    for (const Case& c : {Case{1, 0x78}, Case{2, 0x5678}, Case{4, 0x12345678}, Case{0, 0x12345678}}) {
        std::vector<uint8_t> code = {DW_OP_addr, uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16), uint8_t(at >> 24)};
        if (c.size) {
            code.push_back(DW_OP_deref_size);
            code.push_back(c.size);
        } else {
            code.push_back(DW_OP_deref);
        }
        bool isRegister = false, isValue = false;
        EXPECT_EQ(evaluator.evaluateLocationExpression(nullptr, code.data(), uint32_t(code.size()), false, isRegister,
                                                       isValue),
                  c.expected)
            << int(c.size);
    }
}

TEST_F(TargetAccess, MembersThroughPointersAndStructures)
{
    // "." and "->" alike on a pointer and on a structure.
    for (const char* text : {"pp->y", "pp.y", "point.y", "point->y"})
        EXPECT_EQ(value(QLatin1String(text)).toLong(), 2) << text;
    EXPECT_EQ(value(QStringLiteral("arr[2] + 1")).toLong(), 31);
    EXPECT_EQ(value(QStringLiteral("flags.b")).toLong(), 9);

    const struct {
        const char* text;
        const char* message;
    } failures[] = {
        {"point.z", "unknown field"},    {"pp->z", "unknown field"},      {"g_counter.x", "not a structure type"},
        {"$nosuch", "unknown register"}, {"@nosuch", "unknown register"},
    };
    for (const auto& f : failures)
        EXPECT_TRUE(failure(QLatin1String(f.text)).contains(QLatin1String(f.message)))
            << f.text << ": " << failure(QLatin1String(f.text)).toStdString();
}

TEST_F(TargetAccess, TheContextsFrameAndSourcePosition)
{
    TestFrame* frame = debugger.addFrame(depthPc, kRam + 0xFF00, kRam + 0xFF10);
    // The frame's function is in scope; elsewhere its parameter is not.
    EXPECT_EQ(value(QStringLiteral("sizeof(n)"), frame).toLong(), 4);
    EXPECT_FALSE(failure(QStringLiteral("sizeof(n)")).isEmpty());

    // A source position with code moves the scope there; one without code
    // leaves the frame's pc in force.
    const int mainLine = sessionprograms::lineOf("int local = 7;");
    EXPECT_EQ(value(QStringLiteral("sizeof(local)"), frame, mainLine).toLong(), 4);
    EXPECT_FALSE(failure(QStringLiteral("sizeof(n)"), frame, mainLine).isEmpty());
    EXPECT_EQ(value(QStringLiteral("sizeof(n)"), frame, 1).toLong(), 4);

    // A frame of another kind is no frame: globals still, no parameter.
    ForeignFrame foreign;
    EXPECT_FALSE(failure(QStringLiteral("sizeof(n)"), &foreign).isEmpty());
    EXPECT_EQ(value(QStringLiteral("g_counter"), &foreign).toLong(), 42);
}

TEST_F(TargetAccess, VariablesAtAnAddressUseTheDefaultSpaceOnly)
{
    for (const char* text : {"g_counter", "point.y", "pp->x", "arr[4]", "flags.c"}) {
        defaultSpace.calls.clear();
        data.calls.clear();
        program.calls.clear();
        value(QLatin1String(text));
        EXPECT_FALSE(defaultSpace.calls.isEmpty()) << text;
        EXPECT_TRUE(data.calls.isEmpty()) << text;
        EXPECT_TRUE(program.calls.isEmpty()) << text;
    }
    // Assignment writes there too, and a bit field keeps its neighbours.
    debugger.assign(EvaluationContext(), QStringLiteral("flags.b"), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("flags.a")).toLong(), 5);
    EXPECT_EQ(value(QStringLiteral("flags.b")).toLong(), 3);
    EXPECT_EQ(value(QStringLiteral("flags.c")).toLong(), 17);
    EXPECT_FALSE(defaultSpace.callsOf(QStringLiteral("write")).isEmpty());
    EXPECT_TRUE(data.callsOf(QStringLiteral("write")).isEmpty());
}

} // namespace
