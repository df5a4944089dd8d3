// 10,000 bookmarks of one document moved by one line inserted at the top
// through the line-change relay; target at most 5 ms. The anchor is the same
// number of plain integer increments (a floor, not a peer).
// ZQ_BENCH_SMOKE=1: 1,000 bookmarks.
#include "BenchSupport.h"

#include "windows/search/bookmarks/BookmarksWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

void BM_BookmarksFollowAnInsertedLine(benchmark::State& state)
{
    const int count = fullOrSmoke(10000, 1000);
    BookmarksWindow window(QStringLiteral("Bookmarks"), nullptr, "Bookmarks");
    const Path path(QStringLiteral("/src/big.c"));
    Q3ListViewItem* last = nullptr;
    for (int line = 0; line < count; ++line)
        last = new BookmarkItem(window.listView(), last, path, line, -1, 5);
    std::vector<int> plain(size_t(count), 0);
    double anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(&window, "editorLinesChanged", Q_ARG(Path, path), Q_ARG(int, 1), Q_ARG(int, 1));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const auto floor = std::chrono::steady_clock::now();
        for (int& line : plain)
            ++line;
        benchmark::DoNotOptimize(plain.data());
        anchor += std::chrono::duration<double>(std::chrono::steady_clock::now() - floor).count();
    }
    if (window.bookmarksInDocument(path).last()->line() != count - 1 + int(state.iterations()))
        state.SkipWithError("the bookmarks did not move");
    state.counters["bookmarks"] = count;
    state.counters["anchor_ms"] = anchor * 1000 / double(state.iterations());
    state.SetLabel("anchor: the same count of plain increments; target <= 5 ms");
}
BENCHMARK(BM_BookmarksFollowAnInsertedLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5));

} // namespace
