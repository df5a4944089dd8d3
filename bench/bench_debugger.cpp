// The GDB-server debugger on qemu's MPS2 AN385 board running the debugger
// tests' session program, next to gdb-multiarch on a second qemu of the same
// program in the same run: 200 source steps over the main loop's body beside
// gdb's "next" 200 times, and the locals of a frame with 50 variables (an
// array of structures among them) listed 100 times beside gdb's "info
// locals" 100 times. gdb's side is timed inside gdb around the commands, so
// its start-up and "target remote" are left out; ours around the calls.
// Wall-clock time, best of the runs on both sides; the target is at most 1.0
// times gdb. ZQ_BENCH_SMOKE=1: 5 steps and 5 listings.
#include "BenchGdb.h"
#include "BenchSupport.h"
#include "tests/debugger/QemuSession.h"
#include "tests/dwarf/RecordingBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

int steps()
{
    return smokeRun() ? 5 : 200;
}

int listings()
{
    return smokeRun() ? 5 : 100;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string breakAt(const char* marker)
{
    return "break session.c:" + std::to_string(sessionprograms::lineOf(marker));
}

// gdb's best time of the repeated command at the stop, timed by its Python.
double gdbSeconds(const std::string& stop, const std::string& command, int count, std::string& error)
{
    return bestGdbSeconds(
        sessionprograms::sessionProgram(0), {"set pagination off", breakAt(stop.c_str()), "continue"},
        {"python [gdb.execute('" + command + "', to_string=True) for i in range(" + std::to_string(count) + ")]"},
        error);
}

// A session stopped at the marker's line, or the reason why not.
std::string stoppedSession(qemusession::Session& session, const char* marker)
{
    std::string error = qemusession::missingTools();
    if (!error.empty())
        return error;
    error = session.start(sessionprograms::sessionProgram(0));
    if (!error.empty())
        return error;
    if (!session.runToMain() || !session.runToLine(marker))
        return "the program did not stop at " + std::string(marker);
    return std::string();
}

void report(benchmark::State& state, double best, double anchor, const char* label)
{
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? best / anchor : -1;
    state.SetLabel(label);
}

void BM_StepOverTheLoop(benchmark::State& state)
{
    qemusession::Session session;
    std::string error = stoppedSession(session, "g_counter += (unsigned)i;");
    const double anchor = error.empty() ? gdbSeconds("g_counter += (unsigned)i;", "next", steps(), error) : -1;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double best = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < steps(); ++i) {
            session.debugger->stepOver(false);
            if (!session.waitForStop()) {
                state.SkipWithError("a step did not end");
                return;
            }
        }
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        best = best < 0 || seconds < best ? seconds : best;
    }
    report(state, best, anchor, "anchor: gdb-multiarch next, as often (its best run, timed inside gdb)");
}

void BM_LocalsOfALargeFrame(benchmark::State& state)
{
    qemusession::Session session;
    std::string error = stoppedSession(session, "the stop in many");
    const double anchor = error.empty() ? gdbSeconds("the stop in many", "info locals", listings(), error) : -1;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double best = -1;
    size_t rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < listings(); ++i) {
            RecordingBuilder builder;
            session.debugger->locals(session.debugger->callFrame(0), &builder);
            rows = builder.rows.size();
        }
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        best = best < 0 || seconds < best ? seconds : best;
    }
    if (rows < 100) {
        state.SkipWithError("the listing is short");
        return;
    }
    state.counters["rows"] = double(rows);
    report(state, best, anchor, "anchor: gdb-multiarch info locals, as often (its best run, timed inside gdb)");
}

} // namespace

BENCHMARK(BM_StepOverTheLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LocalsOfALargeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
