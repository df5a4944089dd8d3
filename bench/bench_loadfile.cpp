// Reading a 1 MiB image from Intel HEX and S-record into one merged section,
// next to "arm-none-eabi-objcopy -I ihex|srec -O binary" on the same file, in
// CPU time: the reader's in this process, objcopy's less its time for a
// 16-byte image (its start-up). The target is at most 1.5 times the anchor.
#include "objfile/LoadFileReaders.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char kObjcopy[] = "arm-none-eabi-objcopy";

// A 1 MiB image of varied bytes at 0x08000000 in each format, made once.
struct ImageFiles {
    ImageFiles()
    {
        char pattern[] = "/tmp/bench_loadfile-XXXXXX";
        dir = mkdtemp(pattern);
        const std::string bin = dir + "/image.bin";
        std::string bytes(1u << 20, '\0');
        uint32_t state = 1;
        for (char& c : bytes) {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        std::ofstream(bin, std::ios::binary) << bytes;
        std::ofstream(dir + "/tiny.bin", std::ios::binary) << bytes.substr(0, 16);
        for (const char* format : {"ihex", "srec"}) {
            for (const char* name : {"image", "tiny"}) {
                const std::string path = dir + "/" + name + "." + format;
                if (childCpuSeconds({kObjcopy, "-I", "binary", "-O", format, "--change-addresses", "0x08000000",
                                     dir + "/" + name + ".bin", path}) < 0)
                    error = std::string(kObjcopy) + " cannot write " + path;
            }
        }
    }
    ~ImageFiles() { std::filesystem::remove_all(dir); }

    std::string dir;
    std::string error;
};

ImageFiles& imageFiles()
{
    static ImageFiles files;
    return files;
}

// objcopy turning the image into a binary, its start-up deducted; the best of
// five runs each.
double objcopySeconds(const char* format)
{
    const ImageFiles& files = imageFiles();
    const std::string output = files.dir + "/objcopy.bin";
    const std::string image = files.dir + "/image." + format;
    const std::string tiny = files.dir + "/tiny." + format;
    return anchorWorkCpuSeconds({kObjcopy, "-I", format, "-O", "binary", image, output},
                                {kObjcopy, "-I", format, "-O", "binary", tiny, output}, fullOrSmoke(5));
}

template <typename Reader> void readImage(benchmark::State& state, const char* format)
{
    ImageFiles& files = imageFiles();
    if (!files.error.empty()) {
        state.SkipWithError(files.error.c_str());
        return;
    }
    const std::string path = files.dir + "/image." + format;
    const double start = processCpuSeconds();
    for (auto _ : state) {
        Reader file(path.c_str());
        file.image(0xFF);
        if (file.sections().totalSize() != 1u << 20)
            state.SkipWithError("the image is not 1 MiB");
        benchmark::DoNotOptimize(file.sections().programList().front()->data(false));
    }
    const double ours = (processCpuSeconds() - start) / double(state.iterations());
    const double anchor = objcopySeconds(format);
    state.counters["objcopy_ms"] = anchor * 1000;
    state.counters["x_objcopy"] = anchor > 0 ? ours / anchor : -1;
    state.SetLabel("anchor: arm-none-eabi-objcopy, start-up deducted (CPU; ours in this process)");
    state.SetBytesProcessed(int64_t(state.iterations()) << 20);
}

void BM_ReadIntelHex(benchmark::State& state)
{
    readImage<IntelHexLoadFile>(state, "ihex");
}
BENCHMARK(BM_ReadIntelHex)->Unit(benchmark::kMillisecond);

void BM_ReadSRecord(benchmark::State& state)
{
    readImage<SRecordLoadFile>(state, "srec");
}
BENCHMARK(BM_ReadSRecord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
