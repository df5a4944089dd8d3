// The memory view on a 64 KB block: its refresh from the program halted on
// qemu through the GDB link with one paint of the visible rows, next to
// gdb-multiarch's x/65536xb of the same block (target: at most 0.5x gdb's
// time), and its arithmetic (setRange, 65,536 setEntry and the copy text of
// every row) next to hexdump -C of the same 64 KB (target: at most 2x
// hexdump's work). Smoke runs use one iteration.
#include "BenchGdb.h"
#include "BenchSupport.h"

#ifdef ZQ_MEMORY_FIXTURE
#include "tests/debugger/QemuSession.h"
#endif

#include "dwarf/MemoryDump.h"
#include "dwarf/expression/ExpressionValue.h"
#include "windows/debug/memory/MemoryViewModel.h"
#include "windows/debug/memory/MemoryWindowView.h"

#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// The gdb command in gdbSeconds spells this count out as text (x/65536xb), so the two must change
// together or the ratio compares blocks of different sizes.
constexpr quint32 kBlock = 65536;

// Wall-clock time, because the refresh waits on qemu, a separate process, and this thread's CPU
// time would leave that waiting out.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The sum is cut to its low eight bits: i = 255 gives 1785, stored as 249, and i = 256 gives 1792
// + 1, stored as 1. Bytes 16 apart differ by 112 or 113, so no row of 16 equals the one before it.
// That matters for the anchor, as hexdump -C folds repeated rows into a single "*" and would then
// have less to print.
quint8 patternByte(quint32 i)
{
    return quint8(i * 7 + (i >> 8));
}

void BM_FillAndCopyNextToHexdump(benchmark::State& state)
{
    static BenchTempDir dir("bench-memoryview");
    const std::string block = dir.path + "/block.bin";
    // Sixteen bytes make one hexdump row, so a run on this file costs little more than the
    // start-up that is taken off the anchor.
    const std::string tiny = dir.path + "/tiny.bin";
    {
        QByteArray bytes(int(kBlock), '\0');
        for (quint32 i = 0; i < kBlock; ++i)
            bytes[int(i)] = char(patternByte(i));
        // QFile buffers its writes. Both files are closed and flushed when this inner scope ends,
        // before hexdump opens them by path.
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
        // The clock starts before the model is constructed and is read before rows and the model
        // are destroyed, so building counts and tearing down does not.
        const double start = threadCpuSeconds();
        MemoryViewModel model;
        quint32 count = kBlock;
        model.setRange(0x20000000, 8, 1, count, 16, 200, 4096);
        // With one-byte units each address gets its own call, from 0x20000000 to 0x2000FFFF.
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
    // The mean over the iterations: 40 ms in all over 20 iterations is 2 ms per run, and with an
    // anchor of 1.6 ms the ratio is 1.25. An anchor that is zero or negative gives ratio 0, which
    // means no comparison rather than a very fast view.
    const double perRun = own / double(state.iterations());
    state.counters["characters"] = double(characters);
    state.counters["ratio"] = anchor > 0 ? perRun / anchor : 0;
    state.SetLabel("anchor: hexdump -C of the same 64 KB, start-up taken off (ratio = view / hexdump, target <= 2)");
}
BENCHMARK(BM_FillAndCopyNextToHexdump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20));

#ifdef ZQ_MEMORY_FIXTURE
// The debugger's dump straight into the view, as the memory window hands it
// on.
class ViewDump : public MemoryDump {
public:
    // The view is borrowed and must outlive this object; the benchmark below declares the view
    // first for that reason.
    explicit ViewDump(MemoryWindowView* view) : m_view(view) {}
    void setRange(quint32 start, int addressDigits, int unitBytes, quint32& count) override
    {
        // MemoryDump passes no value for the last argument, so it is fixed here at 16, the same as
        // in the fill benchmark. The count is handed on as the caller's own variable, not a copy.
        m_view->setRange(start, addressDigits, unitBytes, count, 16);
    }
    void setEntry(quint32 address, quint32 value) override { m_view->setEntry(address, value); }

private:
    MemoryWindowView* m_view;
};

// gdb's best time of x/65536xb at stop_here, timed by its Python.
double gdbSeconds(std::string& error)
{
    // The first list brings gdb to stop_here and the second is what gets timed. With
    // to_string=True gdb returns the text as a string, so printing to a terminal is not part of
    // its time.
    return bestGdbSeconds(ZQ_MEMORY_FIXTURE, {"set pagination off", "break stop_here", "continue"},
                          {"python gdb.execute('x/65536xb big', to_string=True)"}, error);
}

// The set-up is a chain in which each step runs only while error is empty, so the first failure is
// the one reported. Once stopped at stop_here, the program stays halted there for the whole loop,
// and each iteration dumps the same block again.
void BM_RefreshFromQemuNextToGdb(benchmark::State& state)
{
    std::string error = qemusession::missingTools();
    qemusession::Session session;
    if (error.empty())
        error = session.start(ZQ_MEMORY_FIXTURE);
    if (error.empty() && !session.runToMain())
        error = "the program did not reach main";
    if (error.empty()) {
        DebuggerBreakpoint* stop =
            session.debugger->setBreakpoint(EvaluationContext(), QStringLiteral("stop_here"), QString(), 0, false,
                                            false, 0, QString(), QString(), QString());
        session.debugger->go();
        if (!session.waitForStop())
            error = "the program did not stop at stop_here";
        session.debugger->deleteBreakpoint(stop);
    }
    const double anchor = error.empty() ? gdbSeconds(error) : -1;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    ExpressionValue big;
    session.debugger->evaluateValue(EvaluationContext(), QStringLiteral("&big"), big);
    MemoryWindowView view;
    view.resize(1000, 800);
    ViewDump dump(&view);
    // The view is not shown on screen; render() paints it into this image at once instead of
    // waiting for a paint event. The image has the view's size, so the 1000 by 800 above decides
    // how many rows are painted.
    QImage image(view.size(), QImage::Format_RGB32);
    double best = -1;
    for (auto _ : state) {
        const auto start = Clock::now();
        view.beginUpdate();
        session.debugger->dumpMemory(QString(), quint32(big.payload()), kBlock, 1, false, &dump);
        view.endUpdate(0);
        view.render(&image);
        const double seconds = secondsSince(start);
        // The -1 start value makes the first iteration count whatever its time: 9, 7 and 8 ms
        // leave 9, 7 and 7.
        best = best < 0 || seconds < best ? seconds : best;
        state.SetIterationTime(seconds);
    }
    state.counters["cells"] = double(view.model().count());
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    // Best against best, since gdbSeconds also returns gdb's fastest run.
    state.counters["ratio"] = anchor > 0 ? best / anchor : 0;
    state.SetLabel("anchor: gdb-multiarch x/65536xb of the same block on qemu (ratio = view / gdb, target <= 0.5)");
}
BENCHMARK(BM_RefreshFromQemuNextToGdb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5));
#endif

} // namespace
