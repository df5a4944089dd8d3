// A full rebuild of 200 small C files through the build items and the
// scheduler, over 1, 2, 4 and as many slots as the machine has cores; each
// run reports its speed-up over one slot. The same with sleeping commands
// shows the scheduler's own share.
#include "BenchProject.h"
#include "build/BuildItems.h"
#include "build/KelmarqBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace bench;

// The project of kFiles sources. Sleeping, each compile is a quarter-second
// sleep instead, so only the scheduler's overlap of children is measured,
// not what the machine can give to many compilers at once.
struct Workspace : BenchProject {
    explicit Workspace(bool sleeping)
    {
        if (!sleeping)
            return;
        const auto set = [this](const PropertyClass* option, const QString& value) {
            system.setProperty(project, option->name(), QStringLiteral("Common"), value);
        };
        set(system.external_c_compile_command, QStringLiteral("sh -c \"sleep 0.25; : > \\\"\\$0\\\"\" $(TargetPath)"));
        set(system.external_link_command, QStringLiteral("sh -c \": > \\\"\\$0\\\"\" $(TargetPath)"));
    }

    // A rebuild over the given slots, the first slot's builder as idler.
    bool build(int slotCount)
    {
        std::vector<std::unique_ptr<KelmarqBuilder>> builders;
        std::vector<Builder*> pointers;
        for (int slot = 0; slot < slotCount; ++slot) {
            builders.push_back(
                std::make_unique<KelmarqBuilder>(slot + 1, false, false, true, nullptr, true, false, false));
            pointers.push_back(builders.back().get());
        }
        return buildSolutionItem(&system, project, kConfiguration, slotCount, pointers.data(), builders.front().get(),
                                 BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner, true, false) == 1;
    }
};

// Seconds per rebuild by kind and slot count, for the speed-up of the later
// runs.
std::map<std::pair<bool, int>, double>& secondsBySlots()
{
    static std::map<std::pair<bool, int>, double> seconds;
    return seconds;
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void rebuildOverSlots(benchmark::State& state, bool sleeping)
{
    using Clock = std::chrono::steady_clock;
    const int slotCount = static_cast<int>(state.range(0));
    Workspace workspace(sleeping);
    // The builders print progress lines of their own; keep them out of the
    // benchmark's table.
    fflush(stdout);
    const int savedOutput = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    double seconds = 0;
    bool failed = false;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        failed = failed || !workspace.build(slotCount);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    fflush(stdout);
    dup2(savedOutput, 1);
    close(savedOutput);
    if (failed) {
        state.SkipWithError("the build failed");
        return;
    }
    seconds /= static_cast<double>(state.iterations());
    secondsBySlots()[{sleeping, slotCount}] = seconds;
    state.counters["slots"] = slotCount;
    state.counters["rebuild_s"] = seconds;
    state.counters["load"] = loadAverage();
    const auto one = secondsBySlots().find({sleeping, 1});
    if (one != secondsBySlots().end()) {
        state.counters["speedup"] = one->second / seconds;
        state.counters["efficiency"] = one->second / seconds / slotCount;
    }
    state.SetLabel("anchor: the same rebuild on one slot (speedup is its time over this one)");
}

void BM_RebuildOverSlots(benchmark::State& state)
{
    rebuildOverSlots(state, false);
}

void BM_SleepingItemsOverSlots(benchmark::State& state)
{
    rebuildOverSlots(state, true);
}

void slotCounts(benchmark::internal::Benchmark* benchmark)
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int slotCount : {1, 2, 4}) {
        if (slotCount == 1 || !smokeRun() || slotCount <= cores)
            benchmark->Arg(slotCount);
    }
    if (cores > 4 && !smokeRun())
        benchmark->Arg(cores);
}

} // namespace

BENCHMARK(BM_RebuildOverSlots)->Apply(slotCounts)->Iterations(fullOrSmoke(2))->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SleepingItemsOverSlots)->Apply(slotCounts)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
