// Reading the largest CMSIS-SVD file of the corpus into a register
// description, next to "xmllint --noout" on the same file: time and peak
// resident memory, each measured in a fresh process for the memory.
#include "BenchSupport.h"
#include "toolchains/RegisterDescriptionCache.h"
#include "toolchains/SVDFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

std::string corpusDir()
{
    if (const char* dir = getenv("ZQ_CORPUS_DIR"))
        return dir;
    return std::filesystem::path(__FILE__).parent_path().string() + "/../../shared/corpus";
}

struct SvdFile {
    std::string path;
    uintmax_t size = 0;
};

const SvdFile& largestSvd()
{
    static SvdFile best = [] {
        SvdFile found;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(corpusDir() + "/svd", error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->path().extension() == ".svd" && it->is_regular_file() && it->file_size() > found.size) {
                found.size = it->file_size();
                found.path = it->path().string();
            }
        }
        return found;
    }();
    return best;
}

double megabytes(uintmax_t bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

struct ChildRun {
    double seconds = -1;
};

// Runs a program to its end, its output discarded, and times it.
ChildRun runProgram(const char* const argv[])
{
    ChildRun run;
    run.seconds = timeProgram(argv);
    return run;
}

ChildRun xmllint(const std::string& path)
{
    const char* const argv[] = {"xmllint", "--noout", "--huge", path.c_str(), nullptr};
    return runProgram(argv);
}

// The best time of a few runs of xmllint.
const ChildRun& xmllintBest()
{
    static ChildRun best = [] {
        ChildRun result;
        for (int i = 0; i < 5; ++i) {
            const ChildRun run = xmllint(largestSvd().path);
            if (run.seconds > 0 && (result.seconds < 0 || run.seconds < result.seconds))
                result = run;
        }
        return result;
    }();
    return best;
}

// Peak resident set in kilobytes of the shell command, as GNU time reports
// it: its own fork of the command starts from a small process, so the number
// is the command's alone. -1 when time is missing or the command fails.
long peakKilobytes(const std::string& command)
{
    const std::string line = "/usr/bin/time -f 'peak %M' " + command + " 2>&1 >/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return -1;
    long peak = -1;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        sscanf(buffer, "peak %ld", &peak);
    return pclose(pipe) == 0 ? peak : -1;
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// A fresh process of this program that reads the file once (mode "read":
// the reader alone; "load": with the core peripherals; "none": nothing).
long probePeakKilobytes(const char* mode)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return peakKilobytes(quoted(self) + " --probe " + mode + " " + quoted(largestSvd().path));
}

long xmllintPeakKilobytes()
{
    return peakKilobytes("xmllint --noout --huge " + quoted(largestSvd().path));
}

void report(benchmark::State& state, const char* mode)
{
    const SvdFile& file = largestSvd();
    const ChildRun& lint = xmllintBest();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
    state.SetLabel(std::filesystem::path(file.path).filename().string());
    state.counters["file_MB"] = megabytes(file.size);
    state.counters["xmllint_ms"] = lint.seconds * 1e3;
    state.counters["xmllint_peak_MB"] = static_cast<double>(xmllintPeakKilobytes()) / 1024;
    const long baseline = probePeakKilobytes("none");
    const long peak = probePeakKilobytes(mode);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
    state.counters["peak_over_baseline_MB"] = static_cast<double>(peak - baseline) / 1024;
}

void BM_SVDReadFile(benchmark::State& state)
{
    const SvdFile& file = largestSvd();
    if (file.path.empty()) {
        state.SkipWithError("no SVD file in the corpus");
        return;
    }
    const QString path = QString::fromStdString(file.path);
    size_t groups = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SVDFile* svd = new SVDFile;
        svd->allocateInterruptNames(512);
        if (!svd->readFile(path, 0, nullptr))
            state.SkipWithError(svd->errorText());
        groups = svd->elements().size();
        delete svd;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, "read");
    state.counters["elements"] = static_cast<double>(groups);
    const double mean = seconds / static_cast<double>(state.iterations());
    state.counters["x_xmllint"] = xmllintBest().seconds > 0 ? mean / xmllintBest().seconds : -1;
}
BENCHMARK(BM_SVDReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegisterDescriptionLoad(benchmark::State& state)
{
    const SvdFile& file = largestSvd();
    if (file.path.empty()) {
        state.SkipWithError("no SVD file in the corpus");
        return;
    }
    const QString path = QString::fromStdString(file.path);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RegisterDescriptionCache* cache = new RegisterDescriptionCache;
        if (!cache->loadRegisterDescription(path))
            state.SkipWithError(cache->lastError().toStdString().c_str());
        delete cache;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, "load");
    const double mean = seconds / static_cast<double>(state.iterations());
    state.counters["x_xmllint"] = xmllintBest().seconds > 0 ? mean / xmllintBest().seconds : -1;
}
BENCHMARK(BM_RegisterDescriptionLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintNoout(benchmark::State& state)
{
    const SvdFile& file = largestSvd();
    for (auto _ : state) {
        if (xmllint(file.path).seconds < 0)
            state.SkipWithError("xmllint --noout failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
    state.SetLabel(std::filesystem::path(file.path).filename().string());
    state.counters["peak_MB"] = static_cast<double>(xmllintPeakKilobytes()) / 1024;
}
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond)->UseRealTime();

int probe(const char* mode, const char* path)
{
    if (strcmp(mode, "read") == 0) {
        SVDFile svd;
        svd.allocateInterruptNames(512);
        return svd.readFile(QString::fromLocal8Bit(path), 0, nullptr) ? 0 : 1;
    }
    if (strcmp(mode, "load") == 0) {
        RegisterDescriptionCache cache;
        return cache.loadRegisterDescription(QString::fromLocal8Bit(path)) ? 0 : 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "--probe") == 0)
        return probe(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
