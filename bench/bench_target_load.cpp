// A 1 MiB Intel HEX image opened through the load-file list, then erased,
// downloaded and verified onto a RAM flash (1 KiB write blocks, 4 KiB erase
// sectors) through the target interface's memory operations in one load
// frame; next to "arm-none-eabi-objcopy -I ihex -O binary" plus "cmp" of the
// same image, in CPU time: ours in this process, the tools' less their time
// for a 16-byte image (their start-up). The target is at most a third of the
// anchor.
#include "base/HException.h"
#include "objfile/LoadFileFactory.h"
#include "target/ProjectLoadFileList.h"
#include "target/TargetInterface.h"
#include "target/TargetInterfaceHelperFunctions.h"
#include "target/TargetMemoryInterface.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kObjcopy[] = "arm-none-eabi-objcopy";
constexpr uint32_t kFlash = 0x08000000;
constexpr uint32_t kImageSize = 1u << 20;

// A 1 MiB image of varied bytes at kFlash as binary and Intel HEX, made once.
struct ImageFiles {
    ImageFiles()
    {
        char pattern[] = "/tmp/bench_target_load-XXXXXX";
        dir = mkdtemp(pattern);
        std::string bytes(kImageSize, '\0');
        uint32_t state = 1;
        for (char& c : bytes) {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        std::ofstream(bin(), std::ios::binary) << bytes;
        std::ofstream(bin("tiny"), std::ios::binary) << bytes.substr(0, 16);
        for (const char* name : {"image", "tiny"}) {
            if (childCpuSeconds({kObjcopy, "-I", "binary", "-O", "ihex", "--change-addresses", "0x08000000", bin(name),
                                 hex(name)}) < 0)
                error = std::string(kObjcopy) + " cannot write " + hex(name);
        }
    }
    ~ImageFiles() { std::filesystem::remove_all(dir); }

    std::string bin(const char* name = "image") const { return dir + "/" + name + ".bin"; }
    std::string hex(const char* name = "image") const { return dir + "/" + name + ".hex"; }

    std::string dir;
    std::string error;
};

ImageFiles& imageFiles()
{
    static ImageFiles files;
    return files;
}

// Flash in RAM: erased in 4 KiB sectors to 0xFF, written 1 KiB at a time.
class RamFlash : public TargetMemoryInterface {
public:
    RamFlash() : TargetMemoryInterface(0, 4, true), bytes(kImageSize + 0x10000, 0) {}

    void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) override
    {
        if (!inside(address, length))
            throw HException("write outside the flash");
        memcpy(&bytes[address - kFlash], data, length);
    }
    bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) override
    {
        if (!inside(address, length))
            return false;
        memcpy(buffer, &bytes[address - kFlash], length);
        return true;
    }
    void eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength) override
    {
        const uint32_t start = address - (address - kFlash) % kSector;
        const uint64_t end = (uint64_t(address) + length + kSector - 1) / kSector * kSector;
        if (!inside(start, uint32_t(end - start)))
            throw HException("erase outside the flash");
        memset(&bytes[start - kFlash], 0xFF, size_t(end - start));
        *erasedStart = start;
        *erasedLength = uint32_t(end - start);
    }
    uint32_t writeBlockSize() override { return 1024; }
    uint32_t eraseBlockSize() override { return 1024; }

    std::vector<uint8_t> bytes;

private:
    static constexpr uint32_t kSector = 4096;

    bool inside(uint32_t address, uint64_t length) const
    {
        return address >= kFlash && address - kFlash + length <= bytes.size();
    }
};

// The environment's services, silent: no log, no cancel, no project.
class QuietHelper : public ProjectTargetInterfaceHelperFunctions {
public:
    void setProgress(int, int, const QString&, const char*, bool) override {}
    void logText(const QString&, int) override {}
    void logError(const QString&) override {}
    bool query(const QString&) override { return false; }
    void addMessage(const QString&, int, bool) override {}
    void beginGroup(const QString&, int, bool, bool) override {}
    void endGroup(const QString&) override {}
    bool isCancelRequested() override { return false; }
    bool allowSkipUnchanged() override { return false; }
    uint32_t evaluateExpression(const QString&) override { return 0; }
    bool readProgramImage(uint32_t, bool, uint32_t*) override { return false; }
    void processEvents() override {}
    bool runScript(const QString&, const QString&, const QString&) override { return true; }
    QStringList runScriptOutput(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseItem(const QString&, const QString&, const QStringList&) override { return QString(); }
    char* terminalExchange(char* buffer, size_t) override { return buffer; }
    void programRanges(MemoryRangeList*) override {}
};

class RamTarget : public TargetInterface {
public:
    explicit RamTarget(TargetInterfaceHelperFunctions* services) : TargetInterface(0x14F, "RAM Target", services) {}

    using TargetInterface::connect;
    void connect(const QString&, bool) override {}
    void disconnect() override {}
    bool isConnected() override { return true; }
    bool isStopped() override { return true; }
    TargetMemoryInterface* memoryInterface() override { return &flash; }
    TargetMemoryInterface* eraseMemoryInterface() override { return &flash; }
    void reset(bool, bool) override {}
    void go() override {}
    void stop() override {}
    bool eraseAllBeforeDownload() override { return false; }

    RamFlash flash;
};

class BenchLoadFileList : public ProjectLoadFileList {
public:
    bool askLoadAddress(uint32_t*) override { return false; }
    LoadFileFactory* loadFileFactory() override { return &factory; }

    LoadFileFactory factory;
};

// objcopy turning the image into a binary and cmp comparing that with the
// original, in CPU seconds, each less its time on the 16-byte image; the best
// of five runs each. -1 when a run fails.
double anchorSeconds()
{
    const ImageFiles& files = imageFiles();
    const auto objcopy = [&](const char* name) {
        return std::vector<std::string>{
            kObjcopy, "-I", "ihex", "-O", "binary", files.hex(name), files.dir + "/" + name + ".out"};
    };
    const auto cmp = [&](const char* name) {
        return std::vector<std::string>{"cmp", files.dir + "/" + name + ".out", files.bin(name)};
    };
    const int runs = fullOrSmoke(5);
    // The converted files must exist before cmp reads them.
    if (childCpuSeconds(objcopy("image")) < 0 || childCpuSeconds(objcopy("tiny")) < 0)
        return -1;
    const double converting = anchorWorkCpuSeconds(objcopy("image"), objcopy("tiny"), runs);
    const double comparing = anchorWorkCpuSeconds(cmp("image"), cmp("tiny"), runs);
    return converting < 0 || comparing < 0 ? -1 : converting + comparing;
}

void BM_DownloadIntelHex(benchmark::State& state)
{
    const ImageFiles& files = imageFiles();
    if (!files.error.empty()) {
        state.SkipWithError(files.error.c_str());
        return;
    }
    QuietHelper helper;
    RamTarget target(&helper);
    BenchLoadFileList loader;
    const QString path = QString::fromStdString(files.hex());
    const double start = processCpuSeconds();
    for (auto _ : state) {
        OwningLoadFileList list;
        LoadFileInterface* file = loader.loadFilesByName({path}, list);
        target.beginLoadOperation();
        target.eraseLoadFile(file, files.hex().c_str(), false, true);
        target.download(file, files.hex().c_str(), false, true);
        const bool same = target.verify(file, files.hex().c_str(), false, true);
        target.endLoadOperation();
        if (!same || file->sections().totalSize() != kImageSize)
            state.SkipWithError("the image did not verify");
    }
    const double ours = (processCpuSeconds() - start) / double(state.iterations());
    const double anchor = anchorSeconds();
    if (anchor < 0) {
        state.SkipWithError("arm-none-eabi-objcopy or cmp failed");
        return;
    }
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? ours / anchor : -1;
    state.SetLabel("anchor: arm-none-eabi-objcopy -O binary and cmp, start-up deducted (CPU; ours in this process)");
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageSize);
}
BENCHMARK(BM_DownloadIntelHex)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
