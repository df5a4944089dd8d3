// The debugger's ELF/DWARF side on a generated program of 2,000 functions
// (20 C files, each function with its global and a call), built here with
// arm-none-eabi-gcc -mthumb -mcpu=cortex-m3 -gdwarf-4:
// (a) the file opened through the cache with its DWARF and every symbol
//     walked with its source file, line, type and stack usage, beside
//     `arm-none-eabi-nm -S -l`;
// (b) the disassembly listing of the whole .text, window by window, with
//     labels and source lines, of a program whose symbols are loaded,
//     beside `arm-none-eabi-objdump -d -S`.
// The tools' times are the CPU time of the child less its time on a tiny
// program, each the best of its runs; ours the best iteration's CPU time of
// this thread. ZQ_BENCH_SMOKE=1 runs each once on the debugger tests' small
// fixture.
#include "BenchSupport.h"

#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "tests/debugger/ImageDebugger.h"

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 20;
constexpr int kFunctionsPerFile = 100;

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The measured program and the tiny one, built once; empty paths when the
// tool chain is missing.
struct Programs {
    BenchTempDir dir{"zq-bench-elfdwarf"};
    std::string program;
    std::string tiny;
};

void build(Programs& result)
{
    const std::string dir = result.dir.path;
    const std::string flags = "arm-none-eabi-gcc -mthumb -mcpu=cortex-m3 -gdwarf-4 -O0 -nostdlib ";
    {
        std::ofstream tiny(dir + "/tiny.c");
        tiny << "int tiny_value = 1;\nint tiny(void)\n{\n    return tiny_value;\n}\n";
    }
    if (!run("cd " + dir + " && " + flags + "-Wl,-e,tiny tiny.c -o tiny.elf"))
        return;
    result.tiny = dir + "/tiny.elf";
#ifdef ZQ_DEBUGGER_FIXTURE_DIR
    if (smokeRun()) {
        result.program = std::string(ZQ_DEBUGGER_FIXTURE_DIR) + "/program.elf";
        return;
    }
#endif
    std::string sources;
    for (int file = 0; file < kFiles; ++file) {
        const std::string name = "unit" + std::to_string(file) + ".c";
        std::ofstream out(dir + "/" + name);
        for (int i = 0; i < kFunctionsPerFile; ++i) {
            const std::string id = std::to_string(file) + "_" + std::to_string(i);
            out << "int value_" << id << " = " << i << ";\n";
            if (i > 0)
                out << "int function_" << file << "_" << i - 1 << "(int x);\n";
            out << "int function_" << id << "(int x)\n{\n    int y = x * " << i + 1 << " + value_" << id
                << ";\n    if (y > 1000)\n        y -= "
                << (i > 0 ? "function_" + std::to_string(file) + "_" + std::to_string(i - 1) + "(y / 2)" : "1")
                << ";\n    return y;\n}\n\n";
        }
        sources += " " + name;
    }
    if (run("cd " + dir + " && " + flags + "-Wl,-e,function_0_0" + sources + " -o program.elf"))
        result.program = dir + "/program.elf";
}

const Programs& programs()
{
    static Programs built;
    static const bool done = (build(built), true);
    (void)done;
    return built;
}

bool ready(benchmark::State& state)
{
    if (programs().program.empty() || programs().tiny.empty()) {
        state.SkipWithError("arm-none-eabi-gcc could not build the program");
        return false;
    }
    return true;
}

// ours: the best iteration's CPU seconds, as the anchor is the best of its runs.
void reportAnchor(benchmark::State& state, double ours, double anchor, const char* name, const char* label)
{
    if (anchor < 0) {
        state.SkipWithError((std::string(name) + " is missing or failed").c_str());
        return;
    }
    state.counters[std::string(name) + "_ms"] = anchor * 1e3;
    // On the small fixture of a smoke run the tool's work may not show
    // above its start-up.
    if (anchor > 0)
        state.counters["ratio"] = ours / anchor;
    state.SetLabel(label);
}

void BM_OpenAndWalkEverySymbol(benchmark::State& state)
{
    if (!ready(state))
        return;
    double ours = -1;
    size_t symbols = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        ElfDwarfFiles files;
        ElfDwarfFile* file = files.open(Path(programs().program), true, 0, false, false, false);
        ElfDwarfObjectFileInterface objects(file, &files);
        files.release(file);
        symbols = 0;
        size_t details = 0;
        objects.rewindSymbols();
        while (std::unique_ptr<SymbolInformation> record = objects.nextSymbol()) {
            details +=
                size_t(record->fileName().size() + record->line() + record->typeName().size() + record->stackUsage());
            ++symbols;
        }
        benchmark::DoNotOptimize(details);
        const double elapsed = threadCpuSeconds() - start;
        ours = ours < 0 ? elapsed : std::min(ours, elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["symbols"] = double(symbols);
    reportAnchor(state, ours,
                 anchorWorkCpuSeconds({"arm-none-eabi-nm", "-S", "-l", programs().program},
                                      {"arm-none-eabi-nm", "-S", "-l", programs().tiny}, fullOrSmoke(7)),
                 "nm", "anchor: arm-none-eabi-nm -S -l, start-up deducted (CPU)");
}
BENCHMARK(BM_OpenAndWalkEverySymbol)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListTheCodeWithSource(benchmark::State& state)
{
    if (!ready(state))
        return;
    double ours = -1;
    int lines = 0;
    for (auto _ : state) {
        // The program's symbols are loaded before a listing is asked for;
        // the source files are read by the listing.
        ImageDebugger debugger(programs().program);
        const double start = threadCpuSeconds();
        debugger.labels = true;
        debugger.source = true;
        const ElfSection* text = debugger.file()->elf()->sectionByName(QStringLiteral(".text"));
        const uint64_t end = uint64_t(text->header->sh_addr) + text->header->sh_size;
        lines = 0;
        for (uint64_t window = text->header->sh_addr; window < end; window += 512) {
            debugger.setDisassemblyWindow(uint32_t(window + 256));
            QStringList listing;
            debugger.disassemblyLines(listing);
            lines += listing.size();
        }
        const double elapsed = threadCpuSeconds() - start;
        ours = ours < 0 ? elapsed : std::min(ours, elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["lines"] = lines;
    reportAnchor(state, ours,
                 anchorWorkCpuSeconds({"arm-none-eabi-objdump", "-d", "-S", programs().program},
                                      {"arm-none-eabi-objdump", "-d", "-S", programs().tiny}, fullOrSmoke(7)),
                 "objdump", "anchor: arm-none-eabi-objdump -d -S, start-up deducted (CPU)");
}
BENCHMARK(BM_ListTheCodeWithSource)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
