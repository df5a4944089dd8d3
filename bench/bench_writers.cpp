// Writing a 1 MiB image at 0x08000000 as Intel HEX and S-record, beside
// arm-none-eabi-objcopy converting the same bytes from a binary file in the
// same run. CPU time: ours in this process, objcopy's from wait4.
#include "base/CodeBuffer.h"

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

const uint32_t kBase = 0x08000000;
const size_t kImageSize = 1 << 20;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The child's user and system seconds, or -1 when it fails.
double childCpuSeconds(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Image {
    Image()
    {
        char pattern[] = "/tmp/bench-writers-XXXXXX";
        if (mkdtemp(pattern))
            dir = pattern;
        uint32_t seed = 1;
        bytes.resize(kImageSize);
        for (unsigned char& b : bytes) {
            seed = seed * 1103515245 + 12345;
            b = static_cast<unsigned char>(seed >> 16);
        }
        if (FILE* file = std::fopen(path("image.bin").c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
    ~Image()
    {
        for (const char* name : {"image.bin", "ours.out", "objcopy.out"})
            std::remove(path(name).c_str());
        rmdir(dir.c_str());
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    std::vector<unsigned char> bytes;
};

void writeImage(benchmark::State& state, const char* format, const char* objcopyFormat)
{
    static const Image image;
    if (image.dir.empty()) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    const std::string out = image.path("ours.out");
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        std::unique_ptr<CodeBuffer> writer = createCodeBuffer(format, out);
        writer->setAddress(kBase);
        for (const unsigned char b : image.bytes)
            writer->putByte(b);
        writer->finish(kBase);
        ours += processCpuSeconds() - start;

        state.PauseTiming();
        const double objcopy =
            childCpuSeconds({"arm-none-eabi-objcopy", "-I", "binary", "-O", objcopyFormat, "--change-addresses",
                             std::to_string(kBase), image.path("image.bin"), image.path("objcopy.out")});
        state.ResumeTiming();
        if (objcopy < 0) {
            state.SkipWithError("arm-none-eabi-objcopy failed");
            return;
        }
        theirs += objcopy;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_cpu_ms"] = 1000 * ours / n;
    state.counters["objcopy_cpu_ms"] = 1000 * theirs / n;
    state.counters["ratio"] = ours / theirs;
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

BENCHMARK(BM_WriteIntelHex)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSRecord)->Iterations(30)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
