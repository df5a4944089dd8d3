// Downloads through the Downloads window against nginx on loopback, side by
// side in the same run with curl on the same URL: a 512 MiB file with each
// backend beside "curl -s -o" (threaded backend target at most 1.05 x, the
// toolkit's at most 1.25 x), and eight 64 MiB files started together (four
// run, four wait) beside eight curl runs one after the other (at most
// 1.2 x). Wall time; files removed between rounds.
#include "BenchSupport.h"

#include "tests/packages/downloads/DownloadServer.h"

#include "packages/downloads/DownloadsWindow.h"

#include "gui/core/EnvironmentSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// A steady clock cannot jump when the system time is set, so the difference of two calls is a true
// duration; a single value means nothing by itself.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// nginx serving one big file and eight smaller ones, made once.
struct Served {
    // The early return leaves ok false and out empty, so a benchmark must test ok before it uses
    // anything else here. The settings object is registered globally by address and therefore has
    // to live as long as the windows that consult it, which the static instance ensures.
    Served()
    {
        big = fullOrSmoke(512, 8);
        small = fullOrSmoke(64, 1);
        if (!server.isRunning())
            return;
        ok = makeFile(QStringLiteral("big.bin"), big);
        // The test of ok ends the loop at the first failure, so a later file that succeeds cannot
        // hide it.
        for (int i = 0; i < 8 && ok; ++i)
            ok = makeFile(QStringLiteral("part%1.bin").arg(i), small);
        settings.setSavingEnabled(false);
        setEnvironmentSettings(&settings);
        settings.initialize();
        out = QString::fromStdString(scratch.path);
    }

    // Random bytes keep the content incompressible. With 1 MiB blocks the count is the size in
    // MiB; a negative time from the child means that dd failed.
    bool makeFile(const QString& name, int mebibytes) const
    {
        const std::string target = (server.root() + QLatin1Char('/') + name).toStdString();
        const std::vector<std::string> dd = {
            "dd", "if=/dev/urandom", "of=" + target, "bs=1M", "count=" + std::to_string(mebibytes), "status=none"};
        return childCpuSeconds(dd) >= 0;
    }

    std::string url(const QString& name) const { return server.url(name).toString().toStdString(); }

    downloadtest::DownloadServer server;
    EnvironmentSettings settings{false};
    BenchTempDir scratch{"bench-download"};
    QString out;
    int big = 0;
    int small = 0;
    bool ok = false;
};

Served& served()
{
    // Built on the first call and shared by all the benchmarks here, so the files are generated
    // once per process.
    static Served instance;
    return instance;
}

// Starts every download at once and runs the event loop until all ended;
// false when one failed.
bool downloadAll(DownloadsWindow& window, const QStringList& names, const QString& folder)
{
    std::vector<DownloadInfo*> infos;
    for (const QString& name : names)
        infos.push_back(window.download(served().server.url(name), folder, nullptr,
                                        DownloadInfo::Hidden | DownloadInfo::Overwrite));
    // The check precedes the wait, so an empty list returns true at once. Events must be processed
    // between checks, because a backend may deliver its progress through this thread's event loop.
    for (;;) {
        bool all = true;
        for (const DownloadInfo* info : infos)
            all = all && info->finished;
        if (all)
            break;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    // Errors are looked at only after every download has ended, so a failure never returns while
    // others are still running.
    for (const DownloadInfo* info : infos) {
        if (!info->errorString.isEmpty())
            return false;
    }
    return true;
}

double curl(const std::string& url, const QString& target)
{
    // The named string keeps the pointer in argv valid until the program has ended.
    const std::string path = target.toStdString();
    const char* const argv[] = {"curl", "-s", "-o", path.c_str(), url.c_str(), nullptr};
    return timeProgram(argv);
}

// Takes totals over all rounds. With 3.0 s and 2.5 s over 5 rounds it gives 600 ms, 500 ms and a
// ratio of 1.2.
void report(benchmark::State& state, double ours, double theirs, double megabytes, const char* anchor)
{
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["curl_ms"] = 1000 * theirs / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["MiB"] = megabytes;
    state.SetLabel(anchor);
}

void BM_DownloadBigFile(benchmark::State& state)
{
    Served& s = served();
    if (!s.ok) {
        state.SkipWithError("nginx or the served files are missing");
        return;
    }
    const bool toolkit = state.range(0) == 1;
    // The settings are shared between benchmarks, so each one sets its backend before it creates a
    // window; otherwise the previous choice would remain.
    s.settings.environmentInternetHTTPBackend->setValue(toolkit ? QStringLiteral("Qt") : QStringLiteral("Curl"));
    const QString folder = s.out + QStringLiteral("/big");
    QDir().mkpath(folder);
    DownloadsWindow window;
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double start = wallSeconds();
        const bool done = downloadAll(window, {QStringLiteral("big.bin")}, folder);
        ours += wallSeconds() - start;
        // Keeps curl's run and the clean-up out of the library's own timing; the ratio uses the
        // separate stopwatch values.
        state.PauseTiming();
        QFile::remove(folder + QStringLiteral("/big.bin"));
        const double peer = curl(s.url(QStringLiteral("big.bin")), folder + QStringLiteral("/curl.bin"));
        QFile::remove(folder + QStringLiteral("/curl.bin"));
        state.ResumeTiming();
        if (!done || peer < 0) {
            state.SkipWithError("a download failed");
            return;
        }
        theirs += peer;
    }
    report(state, ours, theirs, s.big,
           toolkit ? "anchor: curl -s -o of the same URL, wall time; target 1.25 (toolkit backend)"
                   : "anchor: curl -s -o of the same URL, wall time; target 1.05 (threaded backend)");
}
// Real time is needed because CPU time would miss waiting and work done on other threads.
BENCHMARK(BM_DownloadBigFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EightDownloadsFourAtATime(benchmark::State& state)
{
    Served& s = served();
    if (!s.ok) {
        state.SkipWithError("nginx or the served files are missing");
        return;
    }
    s.settings.environmentInternetHTTPBackend->setValue(QStringLiteral("Curl"));
    const QString folder = s.out + QStringLiteral("/eight");
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names << QStringLiteral("part%1.bin").arg(i);
    DownloadsWindow window;
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double start = wallSeconds();
        const bool done = downloadAll(window, names, folder);
        ours += wallSeconds() - start;
        state.PauseTiming();
        double peer = 0;
        for (const QString& name : names) {
            QFile::remove(folder + QLatin1Char('/') + name);
            const double one = curl(s.url(name), folder + QStringLiteral("/curl.bin"));
            // A failure sticks: after 0.2 and then -1, a following 0.3 still leaves -1.
            peer = one < 0 || peer < 0 ? -1 : peer + one;
        }
        // One removal is enough, since each curl run writes to the same name.
        QFile::remove(folder + QStringLiteral("/curl.bin"));
        // The window serves every round, so its list is cleared here, once downloadAll no longer
        // reads the entries.
        window.listView()->clearHistory();
        state.ResumeTiming();
        if (!done || peer < 0) {
            state.SkipWithError("a download failed");
            return;
        }
        theirs += peer;
    }
    report(state, ours, theirs, 8.0 * s.small,
           "anchor: eight curl -s -o runs one after the other, wall time; target 1.2");
}
BENCHMARK(BM_EightDownloadsFourAtATime)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
