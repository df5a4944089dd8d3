// Reading and writing 1 MiB of RAM of qemu's MPS2 AN385 board (4 MiB at
// 0x20000000) through the GDB link, next to gdb-multiarch's "dump binary
// memory" and "restore ... binary" on the same qemu in the same run, timed
// inside gdb around the command alone. Wall-clock time, best of the runs on
// both sides; the target is at most 1.5 times gdb.
#include "base/HException.h"
#include "target/gdb/GdbServerClientLink.h"

#include "BenchSupport.h"
#include "tests/target/gdb/QemuTarget.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRam = 0x20000000;

uint32_t transferSize()
{
    return smokeRun() ? 64 * 1024 : 1024 * 1024;
}

// One qemu for the whole run, with the bytes to write and gdb's best times.
struct Bench {
    Bench()
    {
        error = qemutarget::missingQemu();
        if (error.empty())
            error = missingProgram({"gdb-multiarch", "timeout"});
        if (!error.empty())
            return;
        if (!qemu.start()) {
            error = "qemu did not start: " + qemu.lastError();
            return;
        }
        char pattern[] = "/tmp/bench_target_links-XXXXXX";
        dir = mkdtemp(pattern);
        data.resize(transferSize());
        uint32_t state = 1;
        for (uint8_t& byte : data) {
            state = state * 1103515245u + 12345u;
            byte = uint8_t(state >> 24);
        }
        std::ofstream(dir + "/image.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        measureGdb();
    }
    ~Bench()
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }

    // gdb's dump and restore of the transfer, each timed by gdb's Python
    // around the command; the best of the runs.
    void measureGdb()
    {
        const std::string end = std::to_string(kRam + transferSize());
        for (int run = 0; run < fullOrSmoke(3); ++run) {
            const std::string output = qemutarget::gdbBatch(
                qemu.port(), {"python import time; t = time.time()",
                              "dump binary memory " + dir + "/dump.bin " + std::to_string(kRam) + " " + end,
                              "python print('@dump', time.time() - t); t = time.time()",
                              "restore " + dir + "/image.bin binary " + std::to_string(kRam),
                              "python print('@restore', time.time() - t)",
                              // Without a detach, which would let the firmware run.
                              "disconnect"});
            double dump = -1, restore = -1;
            for (const std::string& line : lines(output)) {
                std::sscanf(line.c_str(), "@dump %lf", &dump);
                std::sscanf(line.c_str(), "@restore %lf", &restore);
            }
            if (dump < 0 || restore < 0) {
                error = "gdb-multiarch failed: " + output;
                return;
            }
            gdbDump = gdbDump < 0 || dump < gdbDump ? dump : gdbDump;
            gdbRestore = gdbRestore < 0 || restore < gdbRestore ? restore : gdbRestore;
        }
    }

    qemutarget::QemuTarget qemu;
    std::string dir;
    std::string error;
    std::vector<uint8_t> data;
    double gdbDump = -1;
    double gdbRestore = -1;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Connects, then times each transfer; the best time against gdb's.
void runTransfer(benchmark::State& state, bool write)
{
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    std::unique_ptr<GdbServerClientLink> link;
    try {
        link = std::make_unique<GdbServerClientLink>(nullptr, 32, b.qemu.port(), "127.0.0.1", 5, 10, 10, false,
                                                     GdbServerRegisters::GeneralAndIndividual, QString(), QString());
    } catch (const HException& e) {
        state.SkipWithError(e.message.c_str());
        return;
    }
    const uint32_t size = transferSize();
    std::vector<uint8_t> buffer(size);
    if (!link->writeMemory(kRam, size, b.data.data())) {
        state.SkipWithError("the link's write failed");
        return;
    }
    double best = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool done =
            write ? link->writeMemory(kRam, size, b.data.data()) : link->readMemory(kRam, size, buffer.data());
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        if (!done) {
            state.SkipWithError("the link's transfer failed");
            return;
        }
        best = best < 0 || seconds < best ? seconds : best;
    }
    if (!link->readMemory(kRam, size, buffer.data()) || buffer != b.data) {
        state.SkipWithError("the memory did not read back as written");
        return;
    }
    const double anchor = write ? b.gdbRestore : b.gdbDump;
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? best / anchor : -1;
    state.SetLabel(write ? "anchor: gdb-multiarch restore ... binary (its best run, timed inside gdb)"
                         : "anchor: gdb-multiarch dump binary memory (its best run, timed inside gdb)");
}

void BM_LinkReadRam(benchmark::State& state)
{
    runTransfer(state, false);
}

void BM_LinkWriteRam(benchmark::State& state)
{
    runTransfer(state, true);
}

} // namespace

BENCHMARK(BM_LinkReadRam)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkWriteRam)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
