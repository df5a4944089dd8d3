// The ELF archive reader on newlib's libstdc++.a beside the tools that read
// the same file: ElfArchive::parse without demangling next to
// `arm-none-eabi-readelf -sW`, with demangling next to `arm-none-eabi-nm -C`.
// The tools' times are the CPU time of the child (user + system), the
// reader's the CPU time of this process; the ratios set the reader against
// the tools' times less their time on an empty archive (their start-up). Lookups by address count the heap
// allocations they make (none expected).
#include "objfile/ElfArchive.h"
#include "objfile/ElfFile.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::atomic<long> allocations{0};

const char* const kLibstdcxx = "/usr/lib/arm-none-eabi/lib/libstdc++.a";

QByteArray archiveBytes()
{
    static const QByteArray bytes = [] {
        QFile file(QString::fromLatin1(kLibstdcxx));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

std::unique_ptr<uint8_t[]> copyOf(const QByteArray& bytes)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size_t(bytes.size())]);
    std::memcpy(copy.get(), bytes.constData(), size_t(bytes.size()));
    return copy;
}

void runTool(benchmark::State& state, const char* const argv[])
{
    for (auto _ : state) {
        const double seconds = childCpuSeconds(argv);
        if (seconds < 0) {
            state.SkipWithError("the tool is missing or failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel("the anchor alone, a whole process (CPU)");
}

void BM_ArchiveParse(benchmark::State& state)
{
    const QByteArray bytes = archiveBytes();
    if (bytes.isEmpty()) {
        state.SkipWithError("libstdc++.a is not installed");
        return;
    }
    const bool demangle = state.range(0) != 0;
    size_t symbols = 0;
    double ours = 0;
    for (auto _ : state) {
        // The image in memory is where parse starts; the tools read the file.
        state.PauseTiming();
        std::unique_ptr<uint8_t[]> image = copyOf(bytes);
        state.ResumeTiming();
        const double start = processCpuSeconds();
        ElfArchive archive(demangle);
        archive.parse(std::move(image), int32_t(bytes.size()));
        symbols = 0;
        for (const auto& member : archive.members())
            symbols += member.second->symbolsByName().size();
        benchmark::DoNotOptimize(symbols);
        ours += processCpuSeconds() - start;
    }
    state.counters["symbols"] = double(symbols);

    char pattern[] = "/tmp/bench_objfile-XXXXXX";
    const int handle = mkstemp(pattern);
    const bool written = handle >= 0 && write(handle, "!<arch>\n", 8) == 8;
    if (handle >= 0)
        close(handle);
    const std::string tool = demangle ? "arm-none-eabi-nm" : "arm-none-eabi-readelf";
    const std::string option = demangle ? "-C" : "-sW";
    const double anchor =
        written ? anchorWorkCpuSeconds({tool, option, kLibstdcxx}, {tool, option, pattern}, fullOrSmoke(3)) : -1;
    std::remove(pattern);
    if (anchor < 0) {
        state.SkipWithError("the tool is missing or failed");
        return;
    }
    if (anchor == 0) {
        // The tool's start-up cost more than its work on a busy machine: no ratio to give.
        state.SetLabel("anchor below the noise of its start-up");
        return;
    }
    state.counters[demangle ? "nm_ms" : "readelf_ms"] = anchor * 1e3;
    state.counters["ratio"] = ours / double(state.iterations()) / anchor;
    state.SetLabel("anchor: " + tool + " " + option + ", start-up deducted (CPU; ours in this process)");
}
BENCHMARK(BM_ArchiveParse)->ArgName("demangle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadelfSymbols(benchmark::State& state)
{
    const char* const argv[] = {"arm-none-eabi-readelf", "-sW", kLibstdcxx, nullptr};
    runTool(state, argv);
}
BENCHMARK(BM_ReadelfSymbols)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NmDemangled(benchmark::State& state)
{
    const char* const argv[] = {"arm-none-eabi-nm", "-C", kLibstdcxx, nullptr};
    runTool(state, argv);
}
BENCHMARK(BM_NmDemangled)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every kind of lookup by address over the largest member's symbols.
void BM_LookupsByAddress(benchmark::State& state)
{
    const QByteArray bytes = archiveBytes();
    if (bytes.isEmpty()) {
        state.SkipWithError("libstdc++.a is not installed");
        return;
    }
    ElfArchive archive(false);
    archive.parse(copyOf(bytes), int32_t(bytes.size()));
    const ElfFile* file = nullptr;
    for (const auto& member : archive.members()) {
        if (!file || member.second->symbolsByAddress().size() > file->symbolsByAddress().size())
            file = member.second;
    }
    std::vector<uint32_t> addresses;
    for (const ElfSymbol* symbol : file->symbolsByAddress())
        addresses.push_back(symbol->value() + 2);
    long allocated = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        for (uint32_t address : addresses) {
            benchmark::DoNotOptimize(file->symbolAtOrBefore(address));
            benchmark::DoNotOptimize(file->codeSymbolAt(address, true, true));
            benchmark::DoNotOptimize(file->objectSymbolAt(address, true));
            bool isCode = false;
            int32_t distance = 0;
            benchmark::DoNotOptimize(file->classifyAddress(address, isCode, distance));
            benchmark::DoNotOptimize(file->sectionContaining(address, 4));
        }
        allocated += allocations.load() - before;
    }
    state.counters["lookups"] = double(addresses.size() * 5);
    state.counters["allocations"] = double(allocated);
    state.SetLabel("no anchor: heap allocations of lookups (none expected)");
}
BENCHMARK(BM_LookupsByAddress);

} // namespace

// Counts heap allocations for the lookup benchmark.
void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

BENCHMARK_MAIN();
