// The ELF view's listing of a generated Thumb-2 program of about 1 MB of code
// (4,000 functions in 20 C files, -Os, linked for the MPS2 AN385 board's
// memory), built here with arm-none-eabi-gcc, beside `arm-none-eabi-objdump
// -d` on the same file in the same run: both decode every instruction and
// write a line. Both are wall-clock times, each the best of its runs.
// ZQ_BENCH_SMOKE=1 runs each once on a program of 40 functions.
//
// The debugger's listing behind the disassembly view, on qemu halted with
// the same program: from the window of 256 bytes either side of an address
// the view widens it 256 bytes at a time, as each line down past its end
// does, listing it again each step and finding the caret's address in it,
// up to 64 KiB; beside gdb-multiarch's "disassemble START,+65536" on a
// second qemu, timed inside gdb. ZQ_BENCH_SMOKE=1: 4 KiB.
#include "BenchGdb.h"
#include "BenchSupport.h"

#include "dwarf/SymbolicDebuggerInterface.h"
#include "windows/debug/disassembly/ElfDisassemblyCodeEdit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

struct Program {
    BenchTempDir dir{"zq-bench-disassembly"};
    std::string elf;
};

void build(Program& result)
{
    const std::string dir = result.dir.path;
    const int files = smokeRun() ? 2 : 20;
    const int functions = smokeRun() ? 20 : 200;
    {
        std::ofstream script(dir + "/an385.ld");
        script << "MEMORY\n{\n  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 4M\n"
                  "  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 4M\n}\n"
                  "SECTIONS\n{\n  .text : { *(.text*) *(.rodata*) } > FLASH\n"
                  "  .data : { *(.data*) } > RAM AT > FLASH\n  .bss : { *(.bss*) *(COMMON) } > RAM\n}\n";
    }
    std::string sources;
    for (int file = 0; file < files; ++file) {
        const std::string name = "unit" + std::to_string(file) + ".c";
        std::ofstream out(dir + "/" + name);
        out << "volatile int state_" << file << "[8];\n";
        for (int i = 0; i < functions; ++i) {
            const std::string id = std::to_string(file) + "_" + std::to_string(i);
            if (i > 0)
                out << "int function_" << file << "_" << i - 1 << "(int x);\n";
            out << "int function_" << id << "(int x)\n{\n";
            for (int step = 0; step < 24; ++step)
                out << "    state_" << file << "[" << step % 8 << "] = state_" << file << "[" << (step + i) % 8
                    << "] * " << (step * 7 + i) % 97 + 3 << " + (x >> " << step % 13 << ");\n";
            out << "    return "
                << (i > 0 ? "function_" + std::to_string(file) + "_" + std::to_string(i - 1) + "(x)" : std::string("x"))
                << " + state_" << file << "[" << i % 8 << "];\n}\n\n";
        }
        sources += " " + name;
    }
    if (run("cd " + dir + " && arm-none-eabi-gcc -mthumb -mcpu=cortex-m3 -Os -nostdlib -T an385.ld " +
            "-Wl,-e,function_0_0" + sources + " -o program.elf"))
        result.elf = dir + "/program.elf";
}

const Program& program()
{
    static Program built;
    static const bool done = (build(built), true);
    (void)done;
    return built;
}

void BM_ElfViewOfAProgram(benchmark::State& state)
{
    if (program().elf.empty()) {
        state.SkipWithError("arm-none-eabi-gcc could not build the program");
        return;
    }
    const std::string& elf = program().elf;
    const char* const objdump[] = {"arm-none-eabi-objdump", "-d", elf.c_str(), nullptr};
    double anchor = -1;
    for (int i = 0; i < fullOrSmoke(5); ++i) {
        const double seconds = timeProgram(objdump);
        if (seconds >= 0)
            anchor = anchor < 0 ? seconds : std::min(anchor, seconds);
    }
    double ours = -1;
    int lines = 0;
    for (auto _ : state) {
        ElfDisassemblyCodeEdit view(nullptr, Path(QString::fromStdString(elf)), nullptr, 0);
        const auto start = std::chrono::steady_clock::now();
        if (!view.build(false)) {
            state.SkipWithError("the view could not list the program");
            return;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        lines = view.lineCount();
        ours = ours < 0 ? elapsed : std::min(ours, elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["lines"] = lines;
    if (anchor < 0) {
        state.SkipWithError("arm-none-eabi-objdump is missing or failed");
        return;
    }
    state.counters["objdump_ms"] = anchor * 1e3;
    state.counters["ratio"] = ours / anchor;
    state.SetLabel("anchor: arm-none-eabi-objdump -d (wall clock)");
}
BENCHMARK(BM_ElfViewOfAProgram)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DebuggerListingOnQemu(benchmark::State& state)
{
    const std::string& elf = program().elf;
    std::string error =
        elf.empty() ? std::string("arm-none-eabi-gcc could not build the program") : qemusession::missingTools();
    qemusession::Session session;
    if (error.empty())
        error = session.start(elf);
    const quint32 start = smokeRun() ? 0x400 : 0x10000;
    const quint32 size = smokeRun() ? 0x1000 : 0x10000;
    const double anchor = error.empty()
                              ? bestGdbSeconds(elf, {"set pagination off"},
                                               {"python gdb.execute('disassemble " + std::to_string(start - 256) +
                                                ",+" + std::to_string(size) + "', to_string=True)"},
                                               error)
                              : -1;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    SymbolicDebuggerInterface* debugger = session.debugger.get();
    double best = -1;
    int lines = 0;
    int steps = 0;
    for (auto _ : state) {
        debugger->clearDisassemblyCache();
        const auto began = std::chrono::steady_clock::now();
        QStringList listing;
        debugger->locateDisassemblyRange(start);
        debugger->disassemblyLines(listing);
        steps = 0;
        for (quint32 end = start + 256; end - (start - 256) < size; ++steps) {
            const quint32 caret = debugger->addressOfLine(listing.size());
            end = debugger->extendDisassemblyWindow(false);
            debugger->disassemblyLines(listing);
            benchmark::DoNotOptimize(debugger->lineOfAddress(caret));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(seconds);
        best = best < 0 || seconds < best ? seconds : best;
        lines = listing.size();
    }
    state.counters["lines"] = lines;
    state.counters["steps"] = steps;
    state.counters["best_ms"] = best * 1e3;
    state.counters["gdb_ms"] = anchor * 1e3;
    state.counters["ratio"] = best / anchor;
    state.SetLabel("anchor: gdb-multiarch disassemble START,+SIZE (its best run, timed inside gdb)");
}
BENCHMARK(BM_DebuggerListingOnQemu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
