// Reading and writing a 20 MB XML file with the own XML model, next to
// "xmllint --noout" on the same file, with peak memory relative to the file.
#include "BenchSupport.h"
#include "base/XMLDocument.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

extern char** environ;

namespace {

// Live and peak heap bytes, counted as the allocator's chunks (usable size
// plus its 8-byte header) of every operator new.
std::atomic<size_t> g_liveHeap{0};
std::atomic<size_t> g_peakHeap{0};

void countAllocation(void* p)
{
    const size_t live = g_liveHeap += malloc_usable_size(p) + 8;
    size_t peak = g_peakHeap.load();
    while (live > peak && !g_peakHeap.compare_exchange_weak(peak, live)) {
    }
}

void* allocate(size_t size)
{
    void* p = malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    countAllocation(p);
    return p;
}

void release(void* p)
{
    if (p) {
        g_liveHeap -= malloc_usable_size(p) + 8;
        free(p);
    }
}

const size_t targetSize = 20u << 20;

std::string corpusDir()
{
    if (const char* dir = getenv("ZQ_CORPUS_DIR"))
        return dir;
    return std::filesystem::path(__FILE__).parent_path().string() + "/../../shared/corpus";
}

// The largest register description of the corpus, or empty.
std::string largestSvd()
{
    std::error_code error;
    std::string best;
    uintmax_t bestSize = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(corpusDir() + "/svd", error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".svd" && it->is_regular_file() && it->file_size() > bestSize) {
            bestSize = it->file_size();
            best = it->path().string();
        }
    }
    return best;
}

// One device element: the largest register description's, else a generated
// one of the same shape.
std::string deviceElement(std::string& origin)
{
    const std::string svd = largestSvd();
    if (!svd.empty()) {
        std::ifstream in(svd, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        const size_t start = text.find("<device");
        const size_t end = text.rfind("</device>");
        if (start != std::string::npos && end != std::string::npos) {
            origin = svd;
            return text.substr(start, end + 9 - start) + "\n";
        }
    }
    origin = "generated";
    std::string device = "<device schemaVersion=\"1.1\">\n  <name>GEN</name>\n  <peripherals>\n";
    for (int p = 0; p < 200; ++p) {
        device += "    <peripheral>\n      <name>P" + std::to_string(p) + "</name>\n      <baseAddress>0x4000" +
                  std::to_string(p) + "00</baseAddress>\n      <registers>\n";
        for (int r = 0; r < 30; ++r) {
            device += "        <register>\n          <name>R" + std::to_string(r) +
                      "</name>\n          <description>Register &amp; control " + std::to_string(r) +
                      "</description>\n          <addressOffset>0x" + std::to_string(r * 4) +
                      "</addressOffset>\n          <fields>\n";
            for (int f = 0; f < 8; ++f)
                device += "            <field><name>F" + std::to_string(f) + "</name><bitOffset>" + std::to_string(f) +
                          "</bitOffset><bitWidth>1</bitWidth></field>\n";
            device += "          </fields>\n        </register>\n";
        }
        device += "      </registers>\n    </peripheral>\n";
    }
    return device + "  </peripherals>\n</device>\n";
}

struct BenchFile {
    std::string dir;
    std::string path;
    std::string output;
    size_t size = 0;
    std::string origin;
    double xmllintMBs = 0;

    BenchFile()
    {
        char pattern[] = "/tmp/bench_xml-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/devices.xml";
        output = dir + "/written.xml";
        const std::string device = deviceElement(origin);
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<devices>\n";
        while (text.size() < targetSize)
            text += device;
        text += "</devices>\n";
        std::ofstream(path, std::ios::binary) << text;
        size = text.size();
    }
    ~BenchFile() { std::filesystem::remove_all(dir); }
};

BenchFile& benchFile()
{
    static BenchFile file;
    return file;
}

double megabytes(size_t bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

double xmllintSeconds(const std::string& path)
{
    const char* const argv[] = {"xmllint", "--noout", "--huge", path.c_str(), nullptr};
    return timeProgram(argv);
}

// The best of a few runs of xmllint, in MB/s.
double xmllintThroughput()
{
    BenchFile& file = benchFile();
    if (file.xmllintMBs == 0) {
        double best = -1;
        for (int i = 0; i < 3; ++i) {
            const double seconds = xmllintSeconds(file.path);
            if (seconds > 0 && (best < 0 || seconds < best))
                best = seconds;
        }
        file.xmllintMBs = best > 0 ? megabytes(file.size) / best : -1;
    }
    return file.xmllintMBs;
}

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return atol(line.c_str() + length);
    }
    return -1;
}

// In a fresh process of this program: reads the file and prints the rise of
// the resident set's high-water mark and the peak of the heap, in bytes.
int probeMemory(const char* path, uint32_t options)
{
    const long before = statusKilobytes("VmRSS:");
    const size_t heapBefore = g_liveHeap.load();
    g_peakHeap = heapBefore;
    XMLDocument document(options);
    if (!document.load(path))
        return 1;
    printf("%ld %zu\n", (statusKilobytes("VmHWM:") - before) * 1024, g_peakHeap.load() - heapBefore);
    return 0;
}

struct MemoryRatios {
    double residentSet = -1;
    double heap = -1;
};

// Peak memory of reading the file with options, relative to the file's size,
// measured in a fresh process so that nothing is reused.
MemoryRatios memoryRatios(uint32_t options)
{
    BenchFile& file = benchFile();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' --probe-memory " + std::to_string(options) + " '" + file.path + "'";
    MemoryRatios ratios;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return ratios;
    long residentSet = 0;
    size_t heap = 0;
    if (fscanf(pipe, "%ld %zu", &residentSet, &heap) == 2) {
        ratios.residentSet = static_cast<double>(residentSet) / static_cast<double>(file.size);
        ratios.heap = static_cast<double>(heap) / static_cast<double>(file.size);
    }
    pclose(pipe);
    return ratios;
}

void BM_XmlRead(benchmark::State& state)
{
    BenchFile& file = benchFile();
    const uint32_t options = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        XMLDocument* document = new XMLDocument(options);
        if (!document->load(file.path.c_str()))
            state.SkipWithError(document->errorText());
        state.PauseTiming();
        delete document;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
    state.counters["MB/s"] = benchmark::Counter(megabytes(file.size), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["xmllint_MB/s"] = xmllintThroughput();
    const MemoryRatios memory = memoryRatios(options);
    state.counters["peak_heap_x"] = memory.heap;
    state.counters["peak_rss_x"] = memory.residentSet;
    state.counters["file_MB"] = megabytes(file.size);
    state.SetLabel(file.origin);
}
BENCHMARK(BM_XmlRead)->ArgName("options")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmlWrite(benchmark::State& state)
{
    BenchFile& file = benchFile();
    XMLDocument document(static_cast<uint32_t>(state.range(0)));
    if (!document.load(file.path.c_str())) {
        state.SkipWithError(document.errorText());
        return;
    }
    size_t written = 0;
    for (auto _ : state) {
        if (!document.save(file.output.c_str(), 2, 75))
            state.SkipWithError(document.errorText());
        state.PauseTiming();
        written = std::filesystem::file_size(file.output);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
    state.counters["MB/s"] = benchmark::Counter(megabytes(written), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["written_MB"] = megabytes(written);
    state.counters["xmllint_accepts"] = xmllintSeconds(file.output) > 0 ? 1 : 0;
}
BENCHMARK(BM_XmlWrite)->ArgName("options")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintNoout(benchmark::State& state)
{
    BenchFile& file = benchFile();
    for (auto _ : state) {
        if (xmllintSeconds(file.path) < 0)
            state.SkipWithError("xmllint --noout failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
    state.counters["MB/s"] = benchmark::Counter(megabytes(file.size), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

void* operator new(size_t size)
{
    return allocate(size);
}
void* operator new[](size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, size_t) noexcept
{
    release(p);
}

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "--probe-memory") == 0)
        return probeMemory(argv[3], static_cast<uint32_t>(atoi(argv[2])));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
