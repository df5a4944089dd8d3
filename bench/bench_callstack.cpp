// A call-stack refresh of the GDB-server debugger on qemu's MPS2 AN385
// board: the stack windows' program stopped eight frames deep (depth(4)
// recursing under outer), every frame located and its argument text built
// as the call stack window shows it, 20 times, beside gdb-multiarch's "bt"
// 20 times on a second qemu stopped at the same place. gdb's side is timed
// inside gdb around the commands; ours around the calls. Wall-clock time,
// best of the runs on both sides; the target is at most 1.0 times gdb.
// ZQ_BENCH_SMOKE=1: 2 refreshes.
#include "BenchGdb.h"
#include "BenchSupport.h"
#include "tests/debugger/QemuSession.h"
#include "windows/debug/stack/CallsWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

int refreshes()
{
    return smokeRun() ? 2 : 20;
}

std::string program()
{
    return std::string(ZQ_STACK_FIXTURE_DIR) + "/stack.elf";
}

int markedLine()
{
    std::ifstream source(std::string(ZQ_STACK_SOURCE));
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
        if (line.find("stop: deepest") != std::string::npos)
            return number;
    return 0;
}

void BM_CallStackRefresh(benchmark::State& state)
{
    std::string error = qemusession::missingTools();
    qemusession::Session session;
    if (error.empty())
        error = session.start(program());
    if (error.empty() && !session.runToMain())
        error = "the program did not reach main";
    if (error.empty()) {
        DebuggerBreakpoint* stop =
            session.debugger->setSourceBreakpoint(QString(), Path(QString::fromStdString(std::string(ZQ_STACK_SOURCE))),
                                                  markedLine(), 0, false, false, QString(), QString());
        session.debugger->go();
        if (!session.waitForStop())
            error = "the program did not stop in depth";
        session.debugger->deleteBreakpoint(stop);
    }
    const double anchor =
        error.empty()
            ? bestGdbSeconds(
                  program(), {"set pagination off", "break stack.c:" + std::to_string(markedLine()), "continue"},
                  {"python [gdb.execute('bt', to_string=True) for i in range(" + std::to_string(refreshes()) + ")]"},
                  error)
            : -1;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double best = -1;
    int frames = 0;
    size_t text = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < refreshes(); ++i) {
            SymbolicDebuggerInterface* debugger = session.debugger.get();
            frames = debugger->frameCount();
            for (int index = 0; index < frames; ++index) {
                DebuggerCallFrame* frame = debugger->frame(index);
                QString scope, file, function;
                int line = 0;
                quint32 callAddress = 0, stackPointer = 0;
                debugger->frameLocation(frame, scope, file, function, line, callAddress, stackPointer);
                text += size_t(function.size() + callStackArguments(debugger, frame).size() + file.size());
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = best < 0 || seconds < best ? seconds : best;
    }
    benchmark::DoNotOptimize(text);
    state.counters["frames"] = frames;
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? best / anchor : -1;
    state.SetLabel("anchor: gdb-multiarch bt, as often (its best run, timed inside gdb)");
}
BENCHMARK(BM_CallStackRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
