// Running short commands through Process next to a bare fork/exec/wait loop.
#include "base/Process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct SilentProcess : Process {
    void outputLine(bool, const char*) override {}
};

int plainRun()
{
    char program[] = "true";
    char* argv[] = {program, nullptr};
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(255);
    }
    int st;
    waitpid(pid, &st, 0);
    return st;
}

void BM_PlainForkExecWait(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainRun());
}

void BM_ProcessRunCaptured(benchmark::State& state)
{
    SilentProcess process;
    for (auto _ : state) {
        std::list<const char*> words = {"true"};
        benchmark::DoNotOptimize(process.run(words, true, nullptr, true, true));
    }
}

void BM_ProcessRunUncaptured(benchmark::State& state)
{
    SilentProcess process;
    for (auto _ : state) {
        std::list<const char*> words = {"true"};
        benchmark::DoNotOptimize(process.run(words, true, nullptr, false, false));
    }
}

void BM_ProcessStepped(benchmark::State& state)
{
    SilentProcess process;
    for (auto _ : state) {
        std::list<const char*> words = {"true"};
        process.run(words, false, nullptr, true, true);
        int status;
        while (process.poll(&status)) {
        }
        benchmark::DoNotOptimize(status);
    }
}

// Both loops take turns, so that a changing machine load hits them alike;
// the counters give each one's time per command and their ratio.
void BM_InterleavedRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    SilentProcess process;
    Clock::duration plain{}, runner{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(plainRun());
        Clock::time_point t1 = Clock::now();
        std::list<const char*> words = {"true"};
        benchmark::DoNotOptimize(process.run(words, true, nullptr, true, true));
        runner += Clock::now() - t1;
        plain += t1 - t0;
    }
    const double n = static_cast<double>(state.iterations());
    const double plainUs = std::chrono::duration<double, std::micro>(plain).count() / n;
    const double runnerUs = std::chrono::duration<double, std::micro>(runner).count() / n;
    state.counters["plain_us"] = plainUs;
    state.counters["runner_us"] = runnerUs;
    state.counters["ratio"] = runnerUs / plainUs;
}

} // namespace

BENCHMARK(BM_PlainForkExecWait)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessRunCaptured)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessRunUncaptured)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessStepped)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_InterleavedRatio)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
