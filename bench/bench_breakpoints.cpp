// The breakpoint window on qemu's MPS2 AN385 board running the debugger
// tests' session program: 200 line breakpoints carried to the GDB-server
// debugger by applyBreakpoints, next to gdb-multiarch setting the same 200
// breakpoints in one batch against a second qemu (timed inside gdb around the
// commands, so its start-up and "target remote" are left out); the target is
// at most 1.0 times gdb. And 10,000 rows of one file moved by a line inserted
// at line 1, at most 10 ms. Wall-clock time, best run.
// ZQ_BENCH_SMOKE=1: 20 breakpoints, 1,000 rows.
#include "BenchGdb.h"
#include "BenchSupport.h"
#include "tests/debugger/QemuSession.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "windows/breakpoints/BreakpointWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

int breakpointCount()
{
    return smokeRun() ? 20 : 200;
}

int rowCount()
{
    return smokeRun() ? 1000 : 10000;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gives the breakpoint window a debugger chosen by the benchmark. The pointer is borrowed:
// BM_ApplyLineBreakpoints points it at the debugger its session owns, while
// BM_RowsFollowAnInsertedLine leaves it null and so times the list alone.
class DebuggingWindow : public PlainRezovoWindow {
public:
    SymbolicDebuggerInterface* debugger() override { return probe; }
    SymbolicDebuggerInterface* probe = nullptr;
};

// The main window over the staged installation, with a breakpoint window.
struct Environment {
    Environment()
    {
        StartUp::setUpInstallation(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/qvRezovo"));
        builder = std::make_unique<GUIBuilder>();
        loaded = StartUp::loadGuiDefinition(builder.get());
        settings.reset(StartUp::createSettingsStore(false));
        settings->setSavingEnabled(false);
        window = std::make_unique<DebuggingWindow>();
        breakpoints = new BreakpointWindow(window.get(), window.get());
    }
    // The order matters: the window goes while the settings and the GUI builder still exist, and
    // both global pointers are cleared so that neither outlives its object. The builder itself is
    // freed after this body, as a member.
    ~Environment()
    {
        window.reset();
        setEnvironmentSettings(nullptr);
        settings.reset();
        currentGUIBuilder = nullptr;
    }

    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<DebuggingWindow> window;
    BreakpointWindow* breakpoints = nullptr;
    bool loaded = false;
};

// The session source's lines that hold code, repeated up to the count.
std::vector<int> codeLines(SymbolicDebuggerInterface* debugger, int count)
{
    std::vector<int> found;
    const Path source(sessionprograms::sessionSource());
    for (int line = 1; line < 200; ++line)
        if (debugger->lowestAddressOfLine(QString(), source, line) != 0xFFFFFFFF)
            found.push_back(line);
    std::vector<int> lines;
    for (int i = 0; !found.empty() && int(lines.size()) < count; ++i)
        lines.push_back(found[size_t(i) % found.size()]);
    return lines;
}

double gdbSeconds(const std::vector<int>& breakLines, std::string& error)
{
    std::string script = "python [gdb.execute(c, to_string=True) for c in [";
    for (int line : breakLines)
        script += "'break session.c:" + std::to_string(line) + "',";
    script += "]]";
    // The first list prepares gdb and brings the program to main; only the script in the second is
    // timed. With pending breakpoints off, a location that gdb cannot resolve is an error rather
    // than a breakpoint left for later.
    return bestGdbSeconds(sessionprograms::sessionProgram(0),
                          {"set pagination off", "set breakpoint pending off", "break main", "continue"}, {script},
                          error);
}

void BM_ApplyLineBreakpoints(benchmark::State& state)
{
    // Each set-up step runs only while this is empty, so the first failure is the one reported.
    std::string error = qemusession::missingTools();
    qemusession::Session session;
    if (error.empty())
        error = session.start(sessionprograms::sessionProgram(0));
    if (error.empty() && !session.runToMain())
        error = "the program did not stop at main";
    // Declared after the session so that it is destroyed first: its window holds a plain pointer
    // to the session's debugger.
    Environment environment;
    if (error.empty() && !environment.loaded)
        error = "no GUI definition";
    std::vector<int> lines;
    if (error.empty()) {
        lines = codeLines(session.debugger.get(), breakpointCount());
        if (int(lines.size()) < breakpointCount())
            error = "the program has no lines with code";
    }
    // gdbSeconds can fill in the error too, so the check comes after it.
    const double anchor = error.empty() ? gdbSeconds(lines, error) : -1;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    environment.window->probe = session.debugger.get();
    const QString source = QString::fromStdString(sessionprograms::sessionSource());
    for (int line : lines) {
        auto* row = new BreakpointListItem(environment.breakpoints->activeGroup(), true);
        row->filename = Path(source);
        row->line = line;
        row->applyToTarget(BreakpointEnabled);
    }
    environment.window->setState(RezovoWindow::Running);
    environment.window->setState(RezovoWindow::Stopped);
    double best = -1;
    int set = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        set = environment.breakpoints->applyBreakpoints();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        // A negative best means that no pass has been timed yet.
        best = best < 0 || seconds < best ? seconds : best;
        // Deleted from the target, then enabled in the list only, so that
        // the next pass sets every breakpoint anew.
        state.PauseTiming();
        // Disabling comes while the window is still Stopped, and enabling only once it is Idle.
        // Running and then Stopped restores the state in which the first pass began.
        environment.breakpoints->disableAllBreakpoints();
        environment.window->setState(RezovoWindow::Idle);
        environment.breakpoints->enableAllBreakpoints();
        environment.window->setState(RezovoWindow::Running);
        environment.window->setState(RezovoWindow::Stopped);
        state.ResumeTiming();
    }
    environment.window->setState(RezovoWindow::Idle);
    // Holds the count of the last pass only, as each pass overwrites it.
    if (set != breakpointCount()) {
        state.SkipWithError("not every breakpoint was set");
        return;
    }
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? best / anchor : -1;
    state.SetLabel("anchor: gdb-multiarch break, as many (its best run, timed inside gdb)");
}

void BM_RowsFollowAnInsertedLine(benchmark::State& state)
{
    Environment environment;
    const Path file("/src/main.c");
    for (int line = 1; line <= rowCount(); ++line) {
        auto* row = new BreakpointListItem(environment.breakpoints->activeGroup(), true);
        row->filename = file;
        row->line = line;
        row->applyToTarget(BreakpointEnabled);
    }
    double best = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        environment.breakpoints->editorLinesChanged(file, 1, 1);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        best = best < 0 || seconds < best ? seconds : best;
    }
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = 10;
    // The share of the budget used: a best pass of 0.004 s is 4 ms and gives 0.4.
    state.counters["x_anchor"] = best * 1000 / 10;
    state.SetLabel("anchor: the 10 ms budget");
}

} // namespace

// The fixed count keeps the library from calling the function again with growing counts, which
// would repeat the qemu and gdb set-up each time.
BENCHMARK(BM_ApplyLineBreakpoints)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RowsFollowAnInsertedLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
