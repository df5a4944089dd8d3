// The trace window filled with 100,000 entries from a scripted trace source
// (rows, exception durations, interval times, statistics and their table),
// beside awk pairing and summing the same entries written to a file. CPU
// seconds on both sides; the ratio counter is ours over the anchor's
// (target: at most 3.0). ZQ_BENCH_SMOKE=1 runs once on 2,000 entries.
#include "BenchMainWindow.h"
#include "BenchSupport.h"

#include "gui/widgets/RezovoLineEdit.h"
#include "tests/support/FakeTraceSource.h"
#include "windows/debug/trace/TraceWindow.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

class TraceBenchWindow : public FakeTraceWindow {};

void BM_FillTraceWindow(benchmark::State& state)
{
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    StartUp::setWindowFactory([] { return new TraceBenchWindow; });
    auto* window = static_cast<TraceBenchWindow*>(main.createWindow());
    const int count = fullOrSmoke(100000, 2000);
    BenchTempDir dir("zq-bench-trace");
    const std::string file = dir.path + "/trace.txt";
    {
        std::ofstream out(file);
        quint64 time = 1;
        for (int i = 0; i < count; ++i) {
            const quint32 kind =
                i % 4 == 0 ? TraceExceptionEntry : (i % 4 == 1 ? TraceExceptionExit : TraceInstruction);
            const QString name = QStringLiteral("IRQ%1").arg(i % 7);
            window->source.entries.push_back({kind, 0x100u + quint32(i) * 2, time, name + QStringLiteral(" event")});
            out << kind << ' ' << time << ' ' << name.toStdString() << " event\n";
            time += 1 + quint64(i % 13);
        }
    }
    const std::string program = "$1==8{p[$3]=$2} $1==16&&($3 in p){d=$2-p[$3]; s[$3]+=d; n[$3]++; "
                                "if(!($3 in mn)||d<mn[$3])mn[$3]=d; if(d>mx[$3])mx[$3]=d} "
                                "END{for(k in s) printf \"%s %d %d %d %d\\n\", k, mn[k], mx[k], n[k], s[k]/n[k]}";
    const double anchor = bestChildCpuSeconds({"awk", program, file}, fullOrSmoke(3, 1));
    auto* trace = new TraceWindow(QStringLiteral("Trace"), window, "BenchTrace");
    trace->displayField()->setText(QString::number(count));
    double seconds = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        trace->update();
        seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
    }
    state.counters["entries"] = double(count);
    state.counters["ratio"] = anchor > 0 ? seconds / anchor : -1;
    state.SetLabel("anchor: awk pairing and summing the same entries");
    delete trace;
    main.destroyWindow();
    StartUp::setWindowFactory(nullptr);
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_FillTraceWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
