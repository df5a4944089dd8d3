// The DWARF reader on the FreeRTOS example built -O0 -g3 (the DWARF tests'
// fixture) beside the tools that read the same file: DwarfFile::load with
// every unit's tree next to `llvm-dwarfdump-14 --debug-info --debug-line`,
// and functionInfoAt over 100,000 addresses of .text next to
// `arm-none-eabi-addr2line -f` given the same list, its start-up (one
// address) subtracted. The tools' times are the CPU time of the child (user
// + system), the reader's the CPU time of this process; the ratios set the
// reader against llvm-dwarfdump less its time on a program without debugging
// information, and against addr2line less its time for one address.
#include "dwarf/DwarfFile.h"
#include "objfile/ElfFile.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/ZqPaths.h"
#include <unistd.h>

namespace {

#ifdef ZQ_DWARF_FIXTURE_DIR
const std::string kProgram = std::string(ZQ_DWARF_FIXTURE_DIR) + "/freertos-O0/program.elf";
#else
const std::string kProgram;
#endif

const size_t kAddresses = fullOrSmoke(100000, 1000);

bool programPresent()
{
    return !kProgram.empty() && access(kProgram.c_str(), R_OK) == 0;
}

// kAddresses addresses of .text, drawn with a fixed seed, and a file that
// lists them one per line in hexadecimal.
struct AddressList {
    std::vector<uint32_t> addresses;
    std::string file;
};

const AddressList& addressList()
{
    static const AddressList list = [] {
        AddressList result;
        ElfFile elf(false);
        elf.load(Path(kProgram));
        const ElfSection* text = elf.sectionByName(".text");
        if (!text)
            return result;
        std::mt19937 random(0xADD2);
        const uint32_t start = text->header->sh_addr;
        const uint32_t halfwords = text->header->sh_size / 2;
        result.file = "/tmp/zq-bench-dwarf-" + std::to_string(getpid()) + ".txt";
        std::ofstream out(result.file);
        char line[16];
        for (size_t i = 0; i < kAddresses; ++i) {
            result.addresses.push_back(start + 2 * (random() % halfwords));
            snprintf(line, sizeof line, "0x%x\n", result.addresses.back());
            out << line;
        }
        return result;
    }();
    return list;
}

void BM_LoadEveryTree(benchmark::State& state)
{
    if (!programPresent()) {
        state.SkipWithError("the FreeRTOS fixture was not built");
        return;
    }
    size_t entries = 0;
    double ours = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        ElfFile elf(false);
        elf.load(Path(kProgram));
        DwarfFile dwarf(elf.isBigEndian() ? 1 : 0);
        dwarf.load(elf, 0, false, false);
        entries = 0;
        for (DwarfCompilationUnit* unit : dwarf.units()) {
            unit->entries();
            entries += unit->entryList().size();
        }
        benchmark::DoNotOptimize(entries);
        const double elapsed = processCpuSeconds() - start;
        ours += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["entries"] = double(entries);
    const double anchor =
        anchorWorkCpuSeconds({"llvm-dwarfdump-14", "--debug-info", "--debug-line", kProgram},
                             {"llvm-dwarfdump-14", "--debug-info", "--debug-line", "/bin/true"}, fullOrSmoke(3));
    if (anchor < 0) {
        state.SkipWithError("llvm-dwarfdump-14 is missing or failed");
        return;
    }
    if (anchor == 0) {
        // The tool's start-up cost more than its work on a busy machine: no ratio to give.
        state.SetLabel("anchor below the noise of its start-up");
        return;
    }
    state.counters["llvm_dwarfdump_ms"] = anchor * 1e3;
    state.counters["ratio"] = ours / double(state.iterations()) / anchor;
    state.SetLabel("anchor: llvm-dwarfdump-14 --debug-info --debug-line, start-up deducted (CPU; ours in this "
                   "process)");
}
BENCHMARK(BM_LoadEveryTree)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LlvmDwarfdumpInfoAndLines(benchmark::State& state)
{
    if (!programPresent()) {
        state.SkipWithError("the FreeRTOS fixture was not built");
        return;
    }
    const char* const argv[] = {"llvm-dwarfdump-14", "--debug-info", "--debug-line", kProgram.c_str(), nullptr};
    for (auto _ : state) {
        const double seconds = childCpuSeconds(argv);
        if (seconds < 0) {
            state.SkipWithError("llvm-dwarfdump-14 is missing or failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel("the anchor alone, a whole process (CPU)");
}
BENCHMARK(BM_LlvmDwarfdumpInfoAndLines)->UseManualTime()->Unit(benchmark::kMillisecond);

// functionInfoAt's microseconds per address, for the addr2line ratio.
double& functionInfoAtMicroseconds()
{
    static double microseconds = -1;
    return microseconds;
}

// The list's CPU time; its counter the microseconds per address.
void BM_FunctionInfoAt(benchmark::State& state)
{
    if (!programPresent()) {
        state.SkipWithError("the FreeRTOS fixture was not built");
        return;
    }
    ElfFile elf(false);
    elf.load(Path(kProgram));
    DwarfFile dwarf(elf.isBigEndian() ? 1 : 0);
    dwarf.load(elf, 0, false, false);
    const std::vector<uint32_t>& addresses = addressList().addresses;
    size_t found = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        found = 0;
        for (uint32_t address : addresses) {
            QString name, returnType;
            Path file;
            int32_t line = 0;
            uint32_t first = 0, last = 0;
            found += dwarf.functionInfoAt(address, name, returnType, file, line, first, last);
        }
        const double elapsed = processCpuSeconds() - start;
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["found"] = double(found);
    state.counters["us_per_address"] = seconds / double(state.iterations()) / double(addresses.size()) * 1e6;
    functionInfoAtMicroseconds() = state.counters["us_per_address"];
}
BENCHMARK(BM_FunctionInfoAt)->UseManualTime()->Unit(benchmark::kMillisecond);

// addr2line's CPU time for the list less its time for one address (start-up
// and reading the file); its counter the microseconds per address.
void BM_Addr2line(benchmark::State& state)
{
    if (!programPresent()) {
        state.SkipWithError("the FreeRTOS fixture was not built");
        return;
    }
    const AddressList& list = addressList();
    const std::string one = list.file + ".one";
    std::ofstream(one) << "0x" << std::hex << list.addresses.front() << "\n";
    const std::string tool = "arm-none-eabi-addr2line -f -e '" + kProgram + "' <";
    const std::vector<std::string> all = {"sh", "-c", tool + "'" + list.file + "'"};
    const std::vector<std::string> single = {"sh", "-c", tool + "'" + one + "'"};
    double seconds = 0, startUps = 0;
    for (auto _ : state) {
        const double whole = childCpuSeconds(all);
        const double startUp = childCpuSeconds(single);
        if (whole < 0 || startUp < 0) {
            state.SkipWithError("arm-none-eabi-addr2line is missing or failed");
            break;
        }
        seconds += whole - startUp;
        startUps += startUp;
        state.SetIterationTime(whole - startUp);
    }
    if (state.iterations()) {
        const double perAddress = seconds / double(state.iterations()) / double(list.addresses.size()) * 1e6;
        state.counters["startup_ms"] = startUps / double(state.iterations()) * 1e3;
        state.counters["us_per_address"] = perAddress;
        if (functionInfoAtMicroseconds() > 0 && perAddress > 0)
            state.counters["ratio"] = functionInfoAtMicroseconds() / perAddress;
        state.SetLabel("anchor of functionInfoAt: arm-none-eabi-addr2line -f, its time for one address deducted "
                       "(CPU; ours in this process)");
    }
    std::remove(one.c_str());
}
BENCHMARK(BM_Addr2line)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3));

} // namespace

int main(int argc, char** argv)
{
    if (const int status = runBenchmarks(argc, argv))
        return status;
    if (programPresent() && !addressList().file.empty())
        std::remove(addressList().file.c_str());
    return 0;
}
