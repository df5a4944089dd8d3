// The call graph window's builder on the FreeRTOS program of the DWARF
// tests relinked with -Wl,-q (its call relocations kept): the file opened,
// every root, callee and frame size read and every total summed, beside
// `arm-none-eabi-readelf -r --debug-dump=frames` on the same file, the peer
// that reads the same relocations and frame tables. Ours is the best
// iteration's CPU time of this thread, the peer's the best CPU time of its
// runs. ZQ_BENCH_SMOKE=1 runs each once.
#include "BenchSupport.h"

#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "windows/debug/stack/CallGraphBuilder.h"

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <string>

namespace {

std::string program()
{
    return std::string(ZQ_CALLGRAPH_PROGRAM);
}

void BM_BuildTheCallGraph(benchmark::State& state)
{
    if (!QFile::exists(QString::fromStdString(program()))) {
        state.SkipWithError("the relinked FreeRTOS program was not built");
        return;
    }
    double ours = -1;
    size_t rows = 0;
    quint32 deepest = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        ElfDwarfFile file{Path(QString::fromStdString(program()))};
        file.open(true, 0, false, false, false);
        ElfDwarfObjectFileInterface objects(&file);
        const auto roots = CallGraphBuilder::build(&objects);
        rows = 0;
        deepest = 0;
        std::function<void(const CallGraphNode&)> count = [&](const CallGraphNode& node) {
            ++rows;
            for (const auto& child : node.children)
                count(*child);
        };
        for (const auto& root : roots) {
            count(*root);
            deepest = std::max(deepest, root->total);
        }
        const double elapsed = threadCpuSeconds() - start;
        ours = ours < 0 ? elapsed : std::min(ours, elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["rows"] = double(rows);
    state.counters["deepest_bytes"] = double(deepest);
    const double anchor =
        bestChildCpuSeconds({"arm-none-eabi-readelf", "-r", "--debug-dump=frames", program()}, fullOrSmoke(7));
    if (anchor < 0) {
        state.SkipWithError("arm-none-eabi-readelf is missing or failed");
        return;
    }
    state.counters["readelf_ms"] = anchor * 1e3;
    if (anchor > 0)
        state.counters["ratio"] = ours / anchor;
    state.SetLabel("anchor: arm-none-eabi-readelf -r --debug-dump=frames (CPU)");
}
BENCHMARK(BM_BuildTheCallGraph)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
