// One threads-window refresh of the FreeRTOS program halted on qemu's MPS2
// AN385 board (the tests' threads script run in a fresh context, every
// kernel list walked through the debugger, the rows filled), beside
// gdb-multiarch walking the same lists with a command file on a second
// qemu halted at the same place. gdb's side is timed inside gdb around the
// walks; ours around the refresh. Wall-clock time, best of the runs on both
// sides; the target is at most 1.0 times gdb. ZQ_BENCH_SMOKE=1: one run.
#include "BenchGdb.h"
#include "BenchMainWindow.h"
#include "BenchSupport.h"

#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "tests/debugger/QemuSession.h"
#include "tests/windows/debug/threads/RtosProgram.h"
#include "windows/debug/threads/ThreadsWindow.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <string>

namespace {

void BM_ThreadsRefresh(benchmark::State& state)
{
    const std::string program = ZQ_RTOS_PROGRAM;
    std::string error = qemusession::missingTools();
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    StartUp::setWindowFactory([] { return new rtosprogram::RtosWindow; });
    auto* window = static_cast<rtosprogram::RtosWindow*>(main.createWindow());
    qemusession::Session session;
    if (error.empty())
        error = session.start(program);
    if (error.empty() && !session.runToMain())
        error = "the program did not reach main";
    if (error.empty()) {
        DebuggerBreakpoint* stop =
            session.debugger->setSourceBreakpoint(QString(), Path(QString::fromStdString(std::string(ZQ_RTOS_SOURCE))),
                                                  rtosprogram::stopLine(), 0, false, false, QString(), QString());
        session.debugger->go();
        if (!session.waitForStop())
            error = "the program did not stop in stop_here";
        session.debugger->deleteBreakpoint(stop);
    }
    QTemporaryDir dir;
    const QString walkFile = dir.filePath(QStringLiteral("walk.gdb"));
    double anchor = -1;
    if (error.empty() && rtosprogram::writeWalkCommand(walkFile))
        anchor = bestGdbSeconds(program, {"break stop_here", "continue", "source " + walkFile.toStdString()},
                                rtosprogram::walkCommands(), error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        StartUp::setWindowFactory(nullptr);
        return;
    }
    window->target = session.debugger.get();
    rtosprogram::ScriptDebuggerWindow scriptWindow;
    scriptWindow.target = session.debugger.get();
    scriptWindow.open(QString::fromStdString(program));
    scriptMainWindow = &scriptWindow;
    window->setState(RezovoWindow::Stopped);
    window->setCurrentFrame(0);
    setMessageBoxTestHook([](const QString&, const QString&) { return 1; });
    auto* threads = new ThreadsWindow(QStringLiteral("Threads"), window, "BenchThreads");
    threads->setScriptPath(Path(QString::fromStdString(std::string(ZQ_THREADS_SCRIPT))));
    threads->setMaximumThreads(25);
    threads->switched(nullptr, QString());
    double best = -1;
    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(threads, "refresh");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = best < 0 || seconds < best ? seconds : best;
        rows = threads->mainListView()->childCount();
    }
    state.counters["rows"] = rows;
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? best / anchor : -1;
    state.SetLabel("anchor: gdb-multiarch walking the same lists (its best run, timed inside gdb)");
    delete threads;
    setMessageBoxTestHook({});
    scriptMainWindow = nullptr;
    window->target = nullptr;
    main.destroyWindow();
    StartUp::setWindowFactory(nullptr);
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_ThreadsRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
