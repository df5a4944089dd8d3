// The own XML reader against pugixml and xmllint, cold process against cold
// process: the small reader programs xml_reader (own reader) and
// xml_reader_pugixml (anchor) each read a file and visit every node, and
// "xmllint --noout" is the second anchor. Medians of interleaved rounds, of
// wall-clock time, CPU time and the child's peak resident set, for a register
// description, one of 23 MB and an attribute-heavy CDT project file of 21 MB.
// Beside them the writer, warm in process, without a timed anchor.
#include "BenchSupport.h"
#include "XmlSamples.h"
#include "base/XMLDocument.h"

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bench::XmlSamples& samples()
{
    static bench::XmlSamples samples;
    return samples;
}

void BM_ColdRead(benchmark::State& state, size_t index)
{
    const bench::XmlSample& sample = samples().samples()[index];
    bench::coldReadAgainstAnchors(state, {ZQ_XML_READER, sample.path}, sample);
}

void BM_XmlWrite(benchmark::State& state, size_t index, uint32_t options)
{
    const bench::XmlSample& sample = samples().samples()[index];
    const std::string output = sample.path + ".written.xml";
    XMLDocument document(options);
    if (!document.load(sample.path.c_str())) {
        state.SkipWithError(document.errorText());
        return;
    }
    size_t written = 0;
    for (auto _ : state) {
        if (!document.save(output.c_str(), 2, 75))
            state.SkipWithError(document.errorText());
        state.PauseTiming();
        written = std::filesystem::file_size(output);
        state.ResumeTiming();
    }
    state.SetLabel("warm in process, no timed anchor (xmllint --noout checks the output); " + sample.origin);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
    state.counters["MB/s"] =
        benchmark::Counter(bench::megabytes(written), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["written_MB"] = bench::megabytes(written);
    state.counters["xmllint_accepts"] = runCold({"xmllint", "--noout", "--huge", output}).ok ? 1 : 0;
    std::filesystem::remove(output);
}

} // namespace

int main(int argc, char** argv)
{
    if (!initializeBenchmarks(argc, argv))
        return 1;
    const int rounds = shortMode() ? 1 : 9;
    const std::vector<bench::XmlSample>& all = samples().samples();
    for (size_t i = 0; i < all.size(); ++i) {
        benchmark::RegisterBenchmark(("BM_ColdRead/" + all[i].name).c_str(), BM_ColdRead, i)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (uint32_t options : {0u, 1u}) {
        auto* write = benchmark::RegisterBenchmark(("BM_XmlWrite/svd_23MB/options:" + std::to_string(options)).c_str(),
                                                   BM_XmlWrite, 1, options);
        write->Unit(benchmark::kMillisecond)->UseRealTime();
        if (shortMode())
            write->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
