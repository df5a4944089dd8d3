// The main window's source lookup for every address row of a real program's
// line table (the FreeRTOS example the DWARF tests build): the local file of
// the row's name and the text of its line, beside arm-none-eabi-addr2line
// given the same addresses in the same run. CPU seconds on both sides; the
// ratio counter is ours over the anchor's (target: at most 1.0).
#include "BenchMainWindow.h"
#include "BenchSupport.h"
#include "dwarf/DwarfFile.h"
#include "objfile/ElfFile.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

#ifdef ZQ_DWARF_FIXTURE_DIR
const std::string kProgram = std::string(ZQ_DWARF_FIXTURE_DIR) + "/freertos-O0/program.elf";
#else
const std::string kProgram;
#endif

void BM_SourceLookup(benchmark::State& state)
{
    if (kProgram.empty() || !QFileInfo::exists(QString::fromStdString(kProgram))) {
        state.SkipWithError("the FreeRTOS program of the DWARF tests is not built");
        return;
    }
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    RezovoWindow* window = main.createWindow();
    ElfFile elf(false);
    elf.load(Path(QString::fromStdString(kProgram)));
    DwarfFile dwarf(elf.isBigEndian() ? 1 : 0);
    dwarf.load(elf, 0, false, true);
    const std::vector<SourceLine*>& rows = dwarf.addressMap().rows();
    const size_t count = smokeRun() ? std::min<size_t>(rows.size(), 500) : rows.size();

    std::vector<std::string> addr2line = {"arm-none-eabi-addr2line", "-e", kProgram};
    for (size_t i = 0; i < count; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", rows[i]->address);
        addr2line.push_back(text);
    }
    const double anchor = bestChildCpuSeconds(addr2line, fullOrSmoke(3, 1));

    double seconds = 0;
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        const double start = threadCpuSeconds();
        for (size_t i = 0; i < count; ++i) {
            const Path& name = rows[i]->file->path;
            if (!window->resolveSourceFile(name).isEmpty())
                ++found;
            benchmark::DoNotOptimize(window->sourceFileLine(name, rows[i]->line));
        }
        seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = double(count);
    state.counters["found"] = double(found);
    state.counters["ratio"] = anchor > 0 ? seconds / anchor : -1;
    state.SetLabel("anchor: arm-none-eabi-addr2line -e of the same addresses");
    main.destroyWindow();
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_SourceLookup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
