// The main window's source lookup for every address row of two real
// programs' line tables (the FreeRTOS example the DWARF tests build at -O0
// and -Os): the local file of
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
#include <memory>
#include <string>
#include <vector>

namespace {

// Both builds of the FreeRTOS example, for a line table of some 11,000 rows.
#ifdef ZQ_DWARF_FIXTURE_DIR
const std::vector<std::string> kPrograms = {std::string(ZQ_DWARF_FIXTURE_DIR) + "/freertos-O0/program.elf",
                                            std::string(ZQ_DWARF_FIXTURE_DIR) + "/freertos-Os/program.elf"};
#else
const std::vector<std::string> kPrograms;
#endif

// One program's rows and the CPU time addr2line takes for their addresses.
struct ProgramRows {
    std::unique_ptr<ElfFile> elf;
    std::unique_ptr<DwarfFile> dwarf;
    std::vector<SourceLine*> rows;
    double anchor = -1;
};

void BM_SourceLookup(benchmark::State& state)
{
    for (const std::string& program : kPrograms) {
        if (!QFileInfo::exists(QString::fromStdString(program))) {
            state.SkipWithError("the FreeRTOS programs of the DWARF tests are not built");
            return;
        }
    }
    if (kPrograms.empty()) {
        state.SkipWithError("the FreeRTOS programs of the DWARF tests are not built");
        return;
    }
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    RezovoWindow* window = main.createWindow();
    std::vector<ProgramRows> programs;
    double anchor = 0;
    size_t count = 0;
    for (const std::string& program : kPrograms) {
        ProgramRows part;
        part.elf = std::make_unique<ElfFile>(false);
        part.elf->load(Path(QString::fromStdString(program)));
        part.dwarf = std::make_unique<DwarfFile>(part.elf->isBigEndian() ? 1 : 0);
        part.dwarf->load(*part.elf, 0, false, true);
        const std::vector<SourceLine*>& rows = part.dwarf->addressMap().rows();
        part.rows.assign(rows.begin(), rows.begin() + (smokeRun() ? std::min<size_t>(rows.size(), 250) : rows.size()));
        std::vector<std::string> addr2line = {"arm-none-eabi-addr2line", "-e", program};
        for (const SourceLine* row : part.rows) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%x", row->address);
            addr2line.push_back(text);
        }
        part.anchor = bestChildCpuSeconds(addr2line, fullOrSmoke(3, 1));
        if (part.anchor < 0) {
            state.SkipWithError("arm-none-eabi-addr2line did not run");
            return;
        }
        anchor += part.anchor;
        count += part.rows.size();
        programs.push_back(std::move(part));
    }

    double seconds = 0;
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        const double start = threadCpuSeconds();
        for (const ProgramRows& part : programs) {
            for (const SourceLine* row : part.rows) {
                const Path& name = row->file->path;
                if (!window->resolveSourceFile(name).isEmpty())
                    ++found;
                benchmark::DoNotOptimize(window->sourceFileLine(name, row->line));
            }
        }
        seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = double(count);
    state.counters["found"] = double(found);
    state.counters["ratio"] = anchor > 0 ? seconds / anchor : -1;
    state.SetLabel("anchor: arm-none-eabi-addr2line -e of the same addresses");
    programs.clear();
    main.destroyWindow();
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_SourceLookup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
