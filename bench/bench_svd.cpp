// Reading a CMSIS-SVD file into a register description, cold process against
// cold process: this program started afresh to read the file (the reader
// alone, or the register description cache's load), next to the pugixml
// reader program xml_reader_pugixml (anchor) and "xmllint --noout" (second
// anchor) on the same file. Medians of interleaved rounds, of wall-clock
// time, CPU time and the child's peak resident set, for a register
// description of the corpus and one of 23 MB.
#include "BenchSupport.h"
#include "XmlSamples.h"
#include "toolchains/RegisterDescriptionCache.h"
#include "toolchains/SVDFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bench::XmlSamples& samples()
{
    static bench::XmlSamples samples;
    return samples;
}

// mode "read": the SVD reader alone; "load": with the core peripherals.
void BM_SvdCold(benchmark::State& state, size_t index, const char* mode)
{
    const bench::XmlSample& sample = samples().samples()[index];
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    bench::coldReadAgainstAnchors(state, {self, "--probe", mode, sample.path}, sample);
}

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
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "--probe") == 0)
        return probe(argv[2], argv[3]);
    if (!initializeBenchmarks(argc, argv))
        return 1;
    const int rounds = shortMode() ? 1 : 9;
    // The register description samples: the corpus file and the grown one.
    for (size_t index : {size_t(0), size_t(1)}) {
        const std::string name = samples().samples()[index].name;
        for (const char* mode : {"read", "load"}) {
            const std::string title =
                std::string(strcmp(mode, "read") == 0 ? "BM_SVDReadFile/" : "BM_RegisterDescriptionLoad/");
            benchmark::RegisterBenchmark((title + name).c_str(), BM_SvdCold, index, mode)
                ->Iterations(rounds)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
