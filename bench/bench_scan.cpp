// duvurov_import on a tree of nested directories without projects: the scan
// alone, whose time must grow no faster than the square of the depth, next to
// "find <tree> -name .project" on the same tree, both cold processes taking
// turns.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kTool = QByteArray::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/duvurov_import");

// `levels` directories, each named "d", one inside the other.
bool makeNestedDirectories(const QString& root, int levels)
{
    int directory = open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && directory >= 0; ++i) {
        const int next =
            mkdirat(directory, "d", 0755) == 0 ? openat(directory, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        close(directory);
        directory = next;
    }
    if (directory < 0)
        return false;
    close(directory);
    return true;
}

void BM_ScanNestedDirectories(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !makeNestedDirectories(dir.path(), static_cast<int>(state.range(0)))) {
        state.SkipWithError("cannot make the tree");
        return;
    }
    const QByteArray root = QFile::encodeName(dir.path());
    const char* const tool[] = {kTool.constData(), root.constData(), nullptr};
    const char* const find[] = {"find", root.constData(), "-name", ".project", nullptr};
    std::vector<double> ratios;
    double anchor = 0;
    bool toolFirst = true;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (const bool runTool : {toolFirst, !toolFirst}) {
            seconds[runTool] = timeProgram(runTool ? tool : find);
            if (seconds[runTool] < 0) {
                state.SkipWithError(runTool ? "the tool failed" : "find failed");
                return;
            }
        }
        state.SetIterationTime(seconds[1]);
        anchor += seconds[0];
        ratios.push_back(seconds[1] / seconds[0]);
        toolFirst = !toolFirst;
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["find_ms"] = anchor / double(state.iterations()) * 1e3;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.SetLabel("anchor: find -name .project (both cold processes)");
}
BENCHMARK(BM_ScanNestedDirectories)
    ->Arg(fullOrSmoke(500, 50))
    ->Arg(fullOrSmoke(1000, 100))
    ->Arg(fullOrSmoke(2000, 200))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
