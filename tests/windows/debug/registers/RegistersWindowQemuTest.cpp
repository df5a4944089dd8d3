// The registers window on a program halted on qemu: the Netduino Plus 2 (an
// STM32F405, Cortex-M4) and the LM3S6965EVB (Cortex-M3), with the
// installation's CPU register document and the STM32F407's CMSIS-SVD file as
// memory map (its SCB is the architecture's, at the same address on both
// cores); gdb-multiarch on a second qemu of the same program at the same
// stops is the reference.

#include "tests/debugger/QemuSession.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "toolchains/SVDFile.h"
#include "windows/debug/registers/BitFieldListView.h"
#include "windows/debug/registers/RegistersWindow.h"
#include "windows/debug/registers/RegistersWindowRows.h"

#include "MainWindowTestSupport.h"
#include "MappedGdbDebugger.h"
#include "ZqPaths.h"

#include <functional>
#include <map>
#include <sstream>

namespace {

class QemuRegistersHost : public PlainRezovoWindow {
public:
    bool targetConnected() override { return target != nullptr; }
    SymbolicDebuggerInterface* debugger() override { return target; }
    SymbolicDebuggerInterface* target = nullptr;
};

// A board, the program built for its core, and the CPUID qemu gives it.
struct Board {
    const char* machine;
    std::string program;
    const char* core;
    quint64 cpuid;
};

// "info registers" as name to value.
std::map<std::string, quint64> registerValues(const std::string& text)
{
    std::map<std::string, quint64> values;
    for (const std::string& line : lines(text)) {
        std::istringstream words(line);
        std::string name;
        std::string value;
        if (words >> name >> value && value.rfind("0x", 0) == 0)
            values[name] = std::stoull(value, nullptr, 16);
    }
    return values;
}

quint64 examinedWord(const std::string& text)
{
    const size_t colon = text.find(':');
    return colon == std::string::npos ? 0 : std::stoull(text.substr(colon + 1), nullptr, 16);
}

bool isRed(Q3ListViewItem* row)
{
    return static_cast<RezovoListViewItem*>(row)->columnBrush(1) == QColor(Qt::red);
}

class RegistersWindowQemuTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_QEMU_SESSION();
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new QemuRegistersHost; });
        makeWindow(false);
        ASSERT_TRUE(cpuDocument.load(std::string(ZQ_CPU_REGISTERS_XML).c_str()));
        ASSERT_TRUE(svd.readFile(
            QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/STMicro/STM32F407.svd"), 0,
            nullptr));
        // As a memory map loaded for a project: the starts made absolute.
        svd.computeAddresses(svd.rootElement(), 0);
    }
    // Debugs the board's program to its first stop at stop_here.
    void open(const Board& board)
    {
        if (!fileExists(board.program))
            GTEST_SKIP() << board.program << " was not built";
        session = std::make_unique<qemusession::Session>(board.machine);
        auto debugger = std::make_unique<MappedGdbDebugger>(session->target.get(), session->io.get(), &session->files);
        debugger->cpu = &cpuDocument;
        debugger->map = &svd;
        debugger->core = QString::fromLatin1(board.core);
        session->debugger = std::move(debugger);
        ASSERT_EQ(session->start(board.program), "");
        ASSERT_TRUE(session->runToMain());
        ASSERT_TRUE(runToStop());
        host()->target = session->debugger.get();
        host()->setState(RezovoWindow::Stopped);
        regs = new RegistersWindow(QStringLiteral("Registers 1"), window.get(), "Registers1");
    }
    void compareWithGdb(const Board& board);
    void TearDown() override
    {
        delete regs;
        regs = nullptr;
        if (window)
            host()->target = nullptr;
        session.reset();
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    QemuRegistersHost* host() { return static_cast<QemuRegistersHost*>(window.get()); }
    bool runToStop()
    {
        DebuggerBreakpoint* stop =
            session->debugger->setBreakpoint(EvaluationContext(), QStringLiteral("stop_here"), QString(), 0, false,
                                             false, 0, QString(), QString(), QString());
        session->debugger->go();
        const bool stopped = session->waitForStop();
        session->debugger->deleteBreakpoint(stop);
        return stopped;
    }
    quint64 value(const char* path)
    {
        auto* row = dynamic_cast<BitFieldListViewItemBase*>(regs->findItem(QString::fromLatin1(path)));
        return row && row->hasValue() ? row->value() : ~quint64(0);
    }

    XMLDocument cpuDocument;
    SVDFile svd;
    std::unique_ptr<qemusession::Session> session;
    RegistersWindow* regs = nullptr;
};

const char* const cpuNames[] = {"r0", "r1",  "r2",  "r3",  "r4", "r5", "r6", "r7",  "r8",
                                "r9", "r10", "r11", "r12", "sp", "lr", "pc", "xpsr"};

} // namespace

// The CPU group and SCB's CPUID at the first stop, then after one
// instruction, one line and a run to the next stop: each time the values
// are gdb's and exactly the registers whose value gdb saw change are red.
void RegistersWindowQemuTest::compareWithGdb(const Board& board)
{
    using qemusession::Reference;
    open(board);
    if (IsSkipped() || HasFatalFailure())
        return;
    Reference reference(board.program, board.machine);
    const auto gdb = reference.run({"break stop_here", "continue", Reference::mark("first"), "info registers",
                                    Reference::mark("cpuid"), "x/wx 0xE000ED00", "stepi", Reference::mark("stepi"),
                                    "info registers", "next", Reference::mark("next"), "info registers", "continue",
                                    Reference::mark("second"), "info registers"});
    for (const char* mark : {"first", "cpuid", "stepi", "next", "second"})
        ASSERT_TRUE(gdb.count(mark)) << mark << ": " << (gdb.count("error") ? gdb.at("error") : "");
    const auto first = registerValues(gdb.at("first"));

    // The fresh view shows the CPU group the description marks visible.
    regs->start(nullptr, QString());
    regs->update();
    for (const char* name : cpuNames) {
        ASSERT_TRUE(first.count(name)) << name;
        EXPECT_EQ(value((QStringLiteral("CPU/") + name).toLatin1().constData()), first.at(name)) << name;
    }
    const quint64 xpsr = first.at("xpsr");
    EXPECT_EQ(value("CPU/xpsr/T"), 1u);
    for (auto [flag, bit] : {std::pair<const char*, int>{"N", 31}, {"Z", 30}, {"C", 29}, {"V", 28}})
        EXPECT_EQ(value((QStringLiteral("CPU/xpsr/") + flag).toLatin1().constData()), (xpsr >> bit) & 1) << flag;
    // A field name holding "/" is reached through its escaped path.
    EXPECT_TRUE(regs->findItem(joinRegisterPath({"CPU", "xpsr", "ICI/IT"})));
    // The DSP flags only where the core has them.
    EXPECT_EQ(regs->findItem(QStringLiteral("CPU/xpsr/GE")) != nullptr, QLatin1String(board.core) == "cortex-m4");

    // SCB from the SVD: CPUID as gdb reads it, its fields at the SVD's bits.
    regs->loadGroup("SCB");
    const quint64 cpuid = examinedWord(gdb.at("cpuid"));
    EXPECT_EQ(cpuid, board.cpuid);
    EXPECT_EQ(value("SCB/CPUID"), cpuid);
    EXPECT_EQ(value("SCB/CPUID/Implementer"), cpuid >> 24);
    EXPECT_EQ(value("SCB/CPUID/Variant"), (cpuid >> 20) & 0xF);
    EXPECT_EQ(value("SCB/CPUID/Constant"), 0xFu);
    EXPECT_EQ(value("SCB/CPUID/PartNo"), (cpuid >> 4) & 0xFFF);
    EXPECT_EQ(value("SCB/CPUID/Revision"), cpuid & 0xF);

    const struct {
        const char* mark;
        std::function<bool()> move;
    } moves[] = {
        {"stepi",
         [this] {
             session->debugger->stepInto(true);
             return session->waitForStop();
         }},
        {"next",
         [this] {
             session->debugger->stepOver(false);
             return session->waitForStop();
         }},
        {"second", [this] { return runToStop(); }},
    };
    auto before = first;
    for (const auto& move : moves) {
        ASSERT_TRUE(move.move()) << move.mark;
        regs->update();
        const auto after = registerValues(gdb.at(move.mark));
        int changed = 0;
        for (const char* name : cpuNames) {
            const QString path = QStringLiteral("CPU/") + name;
            ASSERT_TRUE(after.count(name)) << move.mark << " " << name;
            EXPECT_EQ(value(path.toLatin1().constData()), after.at(name)) << move.mark << " " << name;
            const bool differs = before.at(name) != after.at(name);
            changed += differs;
            EXPECT_EQ(isRed(regs->findItem(path)), differs) << move.mark << " " << name;
        }
        // At least the pc moved.
        EXPECT_GT(changed, 0) << move.mark;
        before = after;
    }
}

TEST_F(RegistersWindowQemuTest, ShowsGdbsValuesAndMarksWhatAStepChanged)
{
    compareWithGdb({"netduinoplus2", ZQ_REGISTERS_PROGRAM, "cortex-m4", 0x410FC240u});
}

TEST_F(RegistersWindowQemuTest, CortexM3BoardShowsGdbsValuesAndMarksWhatAStepChanged)
{
    compareWithGdb({"lm3s6965evb", ZQ_REGISTERS_M3_PROGRAM, "cortex-m3", 0x410FC231u});
}
