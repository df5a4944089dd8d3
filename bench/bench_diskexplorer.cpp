// The disk explorer listing a folder of 10,000 files with their sizes and
// dates (rows made, every size and date text formatted), next to
// `ls -l --time-style=long-iso` on the same folder. CPU seconds on both
// sides; target: ratio (ours / ls) at most 1.5.
#include "BenchSupport.h"
#include "windows/tools/diskexplorer/DiskExplorerWindow.h"

#include "gui/lists/RezovoListView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

void BM_ListFolder(benchmark::State& state)
{
    const int count = fullOrSmoke(10000, 200);
    BenchTempDir dir("zq-bench-diskexplorer");
    for (int i = 0; i < count; ++i) {
        std::ofstream out(dir.path + "/file" + std::to_string(i) + ".c");
        out << std::string(size_t(i % 5000), 'x');
    }
    const double anchor = bestChildCpuSeconds({"ls", "-l", "--time-style=long-iso", dir.path}, fullOrSmoke(5, 1));
    RezovoListView view;
    view.addColumn(QStringLiteral("Name"));
    view.addColumn(QStringLiteral("Size"));
    view.addColumn(QStringLiteral("Date Modified"));
    double best = -1;
    for (auto _ : state) {
        view.clear();
        const double start = threadCpuSeconds();
        populateFileSystemItems(&view, nullptr, QString::fromStdString(dir.path), false);
        int characters = 0;
        for (int i = 0; i < view.topLevelItemCount(); ++i) {
            auto* item = static_cast<Q3ListViewItem*>(view.topLevelItem(i));
            characters += item->text(0).size() + item->text(1).size() + item->text(2).size();
        }
        const double seconds = threadCpuSeconds() - start;
        benchmark::DoNotOptimize(characters);
        if (best < 0 || seconds < best)
            best = seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["files"] = double(count);
    state.counters["ratio"] = anchor > 0 ? best / anchor : 0;
    state.SetLabel("anchor: ls -l --time-style=long-iso (ratio = ours / ls, target <= 1.5)");
}
BENCHMARK(BM_ListFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
