// Running short commands through Process next to posix_spawn, the C
// library's own fastest way to start a program: each started from this
// process and waited for, with output captured through pipes or not.
#include "BenchSupport.h"
#include "base/Process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct SilentProcess : Process {
    void outputLine(bool, const char*) override {}
};

// "true" started with posix_spawnp and waited for; with capture, its output
// and errors read from two pipes to their end, as the runner reads them.
int spawnRun(bool capture)
{
    char program[] = "true";
    char* argv[] = {program, nullptr};
    int pipes[2][2] = {{-1, -1}, {-1, -1}};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
        for (int stream = 0; stream < 2; ++stream) {
            if (pipe2(pipes[stream], O_CLOEXEC) != 0)
                return -1;
            posix_spawn_file_actions_adddup2(&actions, pipes[stream][1], stream + 1);
        }
    }
    pid_t pid;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (capture) {
        close(pipes[0][1]);
        close(pipes[1][1]);
        pollfd ends[2] = {{pipes[0][0], POLLIN, 0}, {pipes[1][0], POLLIN, 0}};
        int open = 2;
        char buffer[4096];
        while (open > 0 && poll(ends, 2, -1) > 0) {
            for (pollfd& end : ends) {
                if (end.fd >= 0 && end.revents && read(end.fd, buffer, sizeof buffer) <= 0) {
                    close(end.fd);
                    end.fd = -1;
                    --open;
                }
            }
        }
    }
    if (failed)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

int runnerRun(SilentProcess& process, bool capture)
{
    std::list<const char*> words = {"true"};
    return process.run(words, true, nullptr, capture, capture);
}

void BM_PosixSpawn(benchmark::State& state)
{
    const bool capture = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(spawnRun(capture));
}

void BM_ProcessRun(benchmark::State& state)
{
    const bool capture = state.range(0) != 0;
    SilentProcess process;
    for (auto _ : state)
        benchmark::DoNotOptimize(runnerRun(process, capture));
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

// The runner and posix_spawn take turns, each going first every other time,
// so that a changing machine load hits them alike; the counters give each
// one's time per command, the ratio of the totals and the median of the
// pairs' ratios.
void BM_AgainstPosixSpawn(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool capture = state.range(0) != 0;
    SilentProcess process;
    double anchor = 0;
    double runner = 0;
    std::vector<double> ratios;
    bool runnerFirst = true;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (const bool runRunner : {runnerFirst, !runnerFirst}) {
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(runRunner ? runnerRun(process, capture) : spawnRun(capture));
            seconds[runRunner] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        anchor += seconds[0];
        runner += seconds[1];
        ratios.push_back(seconds[1] / seconds[0]);
        runnerFirst = !runnerFirst;
    }
    std::sort(ratios.begin(), ratios.end());
    const double n = static_cast<double>(state.iterations());
    state.counters["posix_spawn_us"] = anchor / n * 1e6;
    state.counters["runner_us"] = runner / n * 1e6;
    state.counters["ratio"] = runner / anchor;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.SetLabel(capture ? "anchor: posix_spawn with output and errors read from pipes (both from this process)"
                           : "anchor: posix_spawn, output not captured (both from this process)");
}

} // namespace

BENCHMARK(BM_PosixSpawn)
    ->ArgName("capture")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(fullOrSmoke(500))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ProcessRun)
    ->ArgName("capture")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(fullOrSmoke(500))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ProcessStepped)->Iterations(fullOrSmoke(500))->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AgainstPosixSpawn)
    ->ArgName("capture")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(fullOrSmoke(500, 3))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_MAIN();
