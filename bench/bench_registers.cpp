// The registers window on qemu's Netduino Plus 2 with the STM32F407's SVD
// file as memory map: one refresh of the CPU group and 200 memory-mapped
// registers (ZQ_BENCH_SMOKE=1: 20) through the window, beside gdb-multiarch
// reading the same registers ("info registers" and one x/wx per address) on
// a second qemu stopped at the same place, timed inside gdb from the stop.
// Wall-clock time, best of the runs on both sides; the target is at most
// 1.0 times gdb. Also building the groups popup for every F407 peripheral,
// at most 50 ms.
#include "BenchGdb.h"
#include "BenchMainWindow.h"
#include "BenchSupport.h"

#include "tests/debugger/QemuSession.h"
#include "tests/support/FakeTraceSource.h"
#include "tests/windows/debug/registers/MappedGdbDebugger.h"
#include "toolchains/SVDFile.h"
#include "windows/debug/registers/BitFieldListView.h"
#include "windows/debug/registers/RegistersWindow.h"
#include "windows/debug/registers/RegistersWindowRows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// Reports a connection exactly while target is set. It does not own the target: the benchmarks
// point it at an object of their own and set it back to null before that object goes away.
class RegistersBenchWindow : public PlainRezovoWindow {
public:
    bool targetConnected() override { return target != nullptr; }
    SymbolicDebuggerInterface* debugger() override { return target; }
    SymbolicDebuggerInterface* target = nullptr;
};

// The memory map without a target, for the popup's build.
class MapOnly : public FakeTraceSource {
public:
    // Hands out the caller's document without passing on ownership, which is why releasing it does
    // nothing.
    XMLDocument* memoryMapDocument() override { return map; }
    void releaseMemoryMapDocument(XMLDocument*) override {}
    XMLDocument* map = nullptr;
};

bool readMap(SVDFile& svd)
{
    if (!svd.readFile(
            QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/STMicro/STM32F407.svd"), 0,
            nullptr))
        return false;
    // Works on the tree that the read has filled, so it runs only after a successful read.
    svd.computeAddresses(svd.rootElement(), 0);
    return true;
}

// Shows memory-mapped registers in map order until count readable ones are
// in the tree; their addresses.
std::vector<quint32> showMappedRegisters(RegistersWindow* regs, SymbolicDebuggerInterface* debugger, int count)
{
    std::vector<quint32> addresses;
    for (const QString& group : debugger->memoryMapRegisterGroups()) {
        const std::vector<RegisterDescription>* registers = debugger->findRegister(group);
        // registers may be null for a group, which is then passed over. Once count is reached the
        // remaining groups fall through without adding anything; a map with too few readable
        // registers gives a shorter list.
        for (size_t i = 0; registers && i < registers->size() && int(addresses.size()) < count; ++i) {
            const RegisterDescription& description = (*registers)[i];
            // Registers known by number have no memory address for gdb's x command, and those that
            // cannot be read would not give a fair comparison, so neither counts towards the
            // total.
            if (description.isRegisterNumber || description.access == RegisterDescription::WriteOnly ||
                description.access == RegisterDescription::NoAccess)
                continue;
            regs->showRegister(group, description.name);
            // Collected in the order shown, so that gdb is later asked for just the registers that
            // are in the window.
            addresses.push_back(description.location);
        }
    }
    return addresses;
}

void BM_RegistersRefresh(benchmark::State& state)
{
    const std::string program = ZQ_REGISTERS_PROGRAM;
    // Holds the first failure of the setup. Each later step that depends on it runs only while it
    // is empty, so the failures meet in one place below, where the benchmark is skipped and
    // cleaned up.
    std::string error = qemusession::missingTools();
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    // Must come before createWindow: the cast on the next line relies on the factory having made
    // this class.
    StartUp::setWindowFactory([] { return new RegistersBenchWindow; });
    auto* window = static_cast<RegistersBenchWindow*>(main.createWindow());
    // Both documents are declared before the session, so they are destroyed after it; the session
    // owns the debugger that points to them.
    XMLDocument cpu;
    SVDFile svd;
    if (error.empty() && (!cpu.load(std::string(ZQ_CPU_REGISTERS_XML).c_str()) || !readMap(svd)))
        error = "the register descriptions could not be read";
    qemusession::Session session("netduinoplus2");
    auto debugger = std::make_unique<MappedGdbDebugger>(session.target.get(), session.io.get(), &session.files);
    // The register descriptions are attached while the pointer still belongs to this function.
    // After the move it is empty, and the debugger is reached through the session.
    debugger->cpu = &cpu;
    debugger->map = &svd;
    session.debugger = std::move(debugger);
    if (error.empty())
        error = session.start(program);
    if (error.empty() && !session.runToMain())
        error = "the program did not reach main";
    // Lets the program run until it next enters stop_here and tells whether it stopped. The
    // breakpoint is removed in either case, so repeated calls do not pile up breakpoints. It
    // serves for the first stop and again before each timed refresh.
    const auto runToStop = [&session] {
        DebuggerBreakpoint* stop =
            session.debugger->setBreakpoint(EvaluationContext(), QStringLiteral("stop_here"), QString(), 0, false,
                                            false, 0, QString(), QString(), QString());
        session.debugger->go();
        const bool stopped = session.waitForStop();
        session.debugger->deleteBreakpoint(stop);
        return stopped;
    };
    if (error.empty() && !runToStop())
        error = "the program did not stop in stop_here";
    RegistersWindow* regs = nullptr;
    std::vector<quint32> addresses;
    // -1 means that gdb has not been timed; x_anchor then becomes -1 as well instead of a ratio.
    double anchor = -1;
    if (error.empty()) {
        // The window gets its debugger and the stopped state before the registers window is
        // created and started on it.
        window->target = session.debugger.get();
        window->setState(RezovoWindow::Stopped);
        regs = new RegistersWindow(QStringLiteral("Registers 1"), window, "BenchRegisters");
        regs->start(nullptr, QString());
        addresses = showMappedRegisters(regs, session.debugger.get(), fullOrSmoke(200, 20));
        std::vector<std::string> timed = {"info registers"};
        for (quint32 address : addresses) {
            char command[32];
            // One 32-bit word in hexadecimal per register, for example "x/wx 0x40020000". That is
            // 15 characters and the terminator, well within the 32 bytes.
            std::snprintf(command, sizeof command, "x/wx 0x%08x", address);
            timed.push_back(command);
        }
        // The breakpoint and the continue only bring gdb to the same place; the commands in timed
        // are what is measured. The call can set error too, so error is checked once more after
        // it.
        anchor = bestGdbSeconds(program, {"break stop_here", "continue"}, timed, error, "netduinoplus2");
    }
    // regs is still null if the setup failed early, and deleting null does nothing. The target is
    // cleared because the session, and the debugger with it, ends with this function.
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        delete regs;
        window->target = nullptr;
        StartUp::setWindowFactory(nullptr);
        return;
    }
    double best = -1;
    for (auto _ : state) {
        // Each refresh is the first after a stop, as gdb's reads are.
        if (!runToStop()) {
            // SkipWithError does not leave the loop by itself, hence the break; the cleanup after
            // the loop still runs.
            state.SkipWithError("the program did not stop in stop_here again");
            break;
        }
        // Only the refresh is timed, not the run to the breakpoint before it.
        const auto start = std::chrono::steady_clock::now();
        regs->refresh();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        // A negative best means that no run has been taken yet, so the first time is accepted
        // whatever it is.
        best = best < 0 || seconds < best ? seconds : best;
    }
    state.counters["registers"] = double(addresses.size());
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? best / anchor : -1;
    state.SetLabel("anchor: gdb-multiarch, info registers and one x/wx per address (its best run)");
    // The order matters: the registers window goes first while its main window and debugger still
    // exist, then the main window lets go of the debugger and is destroyed. The global pointers
    // are reset last, so that nothing later in the process finds objects of this benchmark.
    delete regs;
    window->target = nullptr;
    main.destroyWindow();
    StartUp::setWindowFactory(nullptr);
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
// Three rounds in smoke runs too; those save time through fewer registers.
BENCHMARK(BM_RegistersRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GroupsPopupBuild(benchmark::State& state)
{
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    // As in the refresh benchmark, the factory has to be in place before the window is created, or
    // the cast would be wrong.
    StartUp::setWindowFactory([] { return new RegistersBenchWindow; });
    auto* window = static_cast<RegistersBenchWindow*>(main.createWindow());
    SVDFile svd;
    MapOnly map;
    if (!readMap(svd)) {
        state.SkipWithError("the SVD file could not be read");
        StartUp::setWindowFactory(nullptr);
        return;
    }
    // The popup needs only the memory map, so no qemu is started here. The SVD document and its
    // wrapper are locals that outlive the registers window.
    map.map = &svd;
    window->target = &map;
    auto* regs = new RegistersWindow(QStringLiteral("Registers 1"), window, "BenchRegisters");
    double best = -1;
    for (auto _ : state) {
        // Building and sizing are timed together, since both are needed before the popup can be
        // shown.
        const auto start = std::chrono::steady_clock::now();
        regs->buildGroupsPopup();
        regs->sizeGroupsPopup();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = best < 0 || seconds < best ? seconds : best;
    }
    state.counters["sliders"] = regs->sliderGroups().size();
    state.counters["best_ms"] = best * 1000;
    // The share of the 50 ms limit used by the fastest build: 0.020 s gives a best_ms of 20 and an
    // x_limit of 0.4, and a value above 1 misses the target.
    state.counters["x_limit"] = best / 0.050;
    state.SetLabel("limit: 50 ms");
    // Taken down in the same order as in the refresh benchmark: registers window, link to the map,
    // main window, then the globals.
    delete regs;
    window->target = nullptr;
    main.destroyWindow();
    StartUp::setWindowFactory(nullptr);
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_GroupsPopupBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
