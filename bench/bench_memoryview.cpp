// The memory view's arithmetic on a 64 KB block: setRange, 65,536 setEntry
// and the copy text of every row, next to hexdump -C of the same 64 KB
// (target: at most 2x hexdump's work). Smoke runs use one iteration.
#include "BenchSupport.h"

#include "windows/debug/memory/MemoryViewModel.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr quint32 kBlock = 65536;

quint8 patternByte(quint32 i)
{
    return quint8(i * 7 + (i >> 8));
}

void BM_FillAndCopyNextToHexdump(benchmark::State& state)
{
    static BenchTempDir dir("bench-memoryview");
    const std::string block = dir.path + "/block.bin";
    const std::string tiny = dir.path + "/tiny.bin";
    {
        QByteArray bytes(int(kBlock), '\0');
        for (quint32 i = 0; i < kBlock; ++i)
            bytes[int(i)] = char(patternByte(i));
        QFile out(QString::fromStdString(block));
        QFile small(QString::fromStdString(tiny));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !small.open(QIODevice::WriteOnly) ||
            small.write(bytes.left(16)) != 16) {
            state.SkipWithError("cannot write the block");
            return;
        }
    }
    double own = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        MemoryViewModel model;
        quint32 count = kBlock;
        model.setRange(0x20000000, 8, 1, count, 16, 200, 4096);
        for (quint32 i = 0; i < kBlock; ++i)
            model.setEntry(0x20000000 + i, patternByte(i));
        const QString rows = model.rowsText(0, -1, -1, QString());
        const double seconds = threadCpuSeconds() - start;
        benchmark::DoNotOptimize(rows.constData());
        characters = rows.size();
        own += seconds;
        state.SetIterationTime(seconds);
    }
    const double anchor = anchorWorkCpuSeconds({"hexdump", "-C", block}, {"hexdump", "-C", tiny}, fullOrSmoke(5, 1));
    const double perRun = own / double(state.iterations());
    state.counters["characters"] = double(characters);
    state.counters["ratio"] = anchor > 0 ? perRun / anchor : 0;
    state.SetLabel("anchor: hexdump -C of the same 64 KB, start-up taken off (ratio = view / hexdump, target <= 2)");
}
BENCHMARK(BM_FillAndCopyNextToHexdump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20));

} // namespace
