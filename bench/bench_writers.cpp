// Writing a 1 MiB image at 0x08000000 as Intel HEX and S-record, beside
// arm-none-eabi-objcopy converting the same bytes from a binary file in the
// same run. CPU time: ours in this process, objcopy's from wait4 less its
// time for a 16-byte image (its start-up).
#include "base/CodeBuffer.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Both writers get the same base address, so that they produce records for the same range.
const uint32_t kBase = 0x08000000;
const size_t kImageSize = 1 << 20;

// Holds the input both sides convert, in memory for our writer and as files for objcopy, in a
// temporary directory that goes away with the object.
struct Image {
    Image()
    {
        // A writable array, because mkdtemp replaces the X characters in place. On failure dir
        // stays empty, which writeImage tests.
        char pattern[] = "/tmp/bench-writers-XXXXXX";
        if (mkdtemp(pattern))
            dir = pattern;
        uint32_t seed = 1;
        bytes.resize(kImageSize);
        for (unsigned char& b : bytes) {
            // A linear congruential generator that wraps at 32 bits; the fixed seed gives the same
            // bytes in every run. The low bits of such a generator repeat quickly, so bits 16 to
            // 23 are taken: the first seed is 0x41C67EA6 and the first byte 0xC6.
            seed = seed * 1103515245 + 12345;
            b = static_cast<unsigned char>(seed >> 16);
        }
        if (FILE* file = std::fopen(path("image.bin").c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        if (FILE* file = std::fopen(path("tiny.bin").c_str(), "wb")) {
            // Sixteen bytes leave objcopy almost nothing to convert, so its time for this file
            // stands for its start-up.
            std::fwrite(bytes.data(), 1, 16, file);
            std::fclose(file);
        }
    }
    ~Image()
    {
        // The files go first, as rmdir removes only an empty directory. Removing an output that
        // was never written just fails.
        for (const char* name : {"image.bin", "tiny.bin", "ours.out", "objcopy.out"})
            std::remove(path(name).c_str());
        rmdir(dir.c_str());
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    std::vector<unsigned char> bytes;
};

void writeImage(benchmark::State& state, const char* format, const char* objcopyFormat)
{
    // Built on the first call and shared by both formats, which therefore convert identical bytes.
    static const Image image;
    if (image.dir.empty()) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    const std::string out = image.path("ours.out");
    double ours = 0;
    double theirs = 0;
    // The base is passed in decimal, 134217728 for 0x08000000.
    const auto objcopy = [&](const char* input) {
        return std::vector<std::string>{"arm-none-eabi-objcopy",
                                        "-I",
                                        "binary",
                                        "-O",
                                        objcopyFormat,
                                        "--change-addresses",
                                        std::to_string(kBase),
                                        image.path(input),
                                        image.path("objcopy.out")};
    };
    for (auto _ : state) {
        // Our share runs from creating the writer to the end of finish; destroying it at the end
        // of the iteration is not included.
        const double start = processCpuSeconds();
        std::unique_ptr<CodeBuffer> writer = createCodeBuffer(format, out);
        writer->setAddress(kBase);
        for (const unsigned char b : image.bytes)
            writer->putByte(b);
        writer->finish(kBase);
        ours += processCpuSeconds() - start;

        // The benchmark's own clock stops while objcopy runs, so its reported time covers only our
        // writer.
        state.PauseTiming();
        const double anchor = anchorWorkCpuSeconds(objcopy("image.bin"), objcopy("tiny.bin"), 1);
        state.ResumeTiming();
        if (anchor < 0) {
            state.SkipWithError("arm-none-eabi-objcopy failed");
            return;
        }
        theirs += anchor;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_cpu_ms"] = 1000 * ours / n;
    state.counters["objcopy_cpu_ms"] = 1000 * theirs / n;
    // Both sums cover the same iterations, so their quotient equals the ratio of the averages
    // above.
    state.counters["ratio"] = ours / theirs;
    state.SetLabel("anchor: arm-none-eabi-objcopy, start-up deducted (CPU; ours in this process)");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kImageSize));
}

void BM_WriteIntelHex(benchmark::State& state)
{
    writeImage(state, "hex", "ihex");
}

void BM_WriteSRecord(benchmark::State& state)
{
    writeImage(state, "srec", "srec");
}

} // namespace

BENCHMARK(BM_WriteIntelHex)->Iterations(fullOrSmoke(30))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSRecord)->Iterations(fullOrSmoke(30))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
