// duvurov_import on a tree of nested directories without projects: the scan
// alone, whose time must grow no faster than the square of the depth.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kTool = ZQ_REZOVO_DIR "/bin/duvurov_import";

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
    const char* const argv[] = {kTool.constData(), root.constData(), nullptr};
    for (auto _ : state) {
        const double seconds = timeProgram(argv);
        if (seconds < 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ScanNestedDirectories)->Arg(500)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
