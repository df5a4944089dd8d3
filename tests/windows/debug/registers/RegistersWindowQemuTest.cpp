// The registers window on a program halted on qemu's Netduino Plus 2 (an
// STM32F405), with the installation's CPU register document and the
// STM32F407's CMSIS-SVD file as memory map; gdb-multiarch on a second qemu
// of the same program at the same stops is the reference.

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

#include <map>
#include <sstream>

namespace {

class QemuRegistersHost : public PlainRezovoWindow {
public:
    bool targetConnected() override { return target != nullptr; }
    SymbolicDebuggerInterface* debugger() override { return target; }
    SymbolicDebuggerInterface* target = nullptr;
};

std::string program()
{
    return std::string(ZQ_REGISTERS_PROGRAM);
}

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
        if (!fileExists(program()))
            GTEST_SKIP() << program() << " was not built";
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new QemuRegistersHost; });
        makeWindow(false);
        ASSERT_TRUE(cpuDocument.load(std::string(ZQ_CPU_REGISTERS_XML).c_str()));
        ASSERT_TRUE(svd.readFile(
            QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/STMicro/STM32F407.svd"), 0,
            nullptr));
        // As a memory map loaded for a project: the starts made absolute.
        svd.computeAddresses(svd.rootElement(), 0);
        session = std::make_unique<qemusession::Session>("netduinoplus2");
        auto debugger = std::make_unique<MappedGdbDebugger>(session->target.get(), session->io.get(), &session->files);
        debugger->cpu = &cpuDocument;
        debugger->map = &svd;
        session->debugger = std::move(debugger);
        ASSERT_EQ(session->start(program()), "");
        ASSERT_TRUE(session->runToMain());
        ASSERT_TRUE(runToStop());
        host()->target = session->debugger.get();
        host()->setState(RezovoWindow::Stopped);
        regs = new RegistersWindow(QStringLiteral("Registers 1"), window.get(), "Registers1");
    }
    void TearDown() override
    {
        delete regs;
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

TEST_F(RegistersWindowQemuTest, ShowsGdbsValuesAndMarksWhatAStepChanged)
{
    using qemusession::Reference;
    Reference reference(program(), "netduinoplus2");
    const auto gdb = reference.run({"break stop_here", "continue", Reference::mark("first"), "info registers",
                                    Reference::mark("cpuid"), "x/wx 0xE000ED00", "continue", Reference::mark("second"),
                                    "info registers"});
    ASSERT_TRUE(gdb.count("first") && gdb.count("second")) << (gdb.count("error") ? gdb.at("error") : "");
    const auto first = registerValues(gdb.at("first"));
    const auto second = registerValues(gdb.at("second"));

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

    // SCB from the SVD: CPUID as gdb reads it, its fields at the SVD's bits.
    regs->loadGroup("SCB");
    const quint64 cpuid = examinedWord(gdb.at("cpuid"));
    EXPECT_EQ(cpuid, 0x410FC240u);
    EXPECT_EQ(value("SCB/CPUID"), cpuid);
    EXPECT_EQ(value("SCB/CPUID/Implementer"), 0x41u);
    EXPECT_EQ(value("SCB/CPUID/Variant"), 0u);
    EXPECT_EQ(value("SCB/CPUID/Constant"), 0xFu);
    EXPECT_EQ(value("SCB/CPUID/PartNo"), 0xC24u);
    EXPECT_EQ(value("SCB/CPUID/Revision"), 0u);

    // To the next stop: exactly the registers gdb saw change are marked.
    ASSERT_TRUE(runToStop());
    regs->update();
    int changed = 0;
    for (const char* name : cpuNames) {
        const QString path = QStringLiteral("CPU/") + name;
        EXPECT_EQ(value(path.toLatin1().constData()), second.at(name)) << name;
        const bool differs = first.at(name) != second.at(name);
        changed += differs;
        EXPECT_EQ(isRed(regs->findItem(path)), differs) << name;
    }
    EXPECT_GT(changed, 0);
}
