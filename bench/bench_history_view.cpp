// The history list view filling a 10,000-entry store in table mode grouped
// by last visit, beside a plain QTreeWidget filled with the same texts under
// the same headings (target at most 1.5x); and feed mode with 1,000 news
// rows and their descriptions laid out at 800 pixels (target under 500 ms).
// ZQ_BENCH_SMOKE=1: 1,000 entries and 100 news rows.
#include "BenchSupport.h"

#include "app/services/HistoryManager.h"
#include "help/history/HistoryListView.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double seconds(std::chrono::steady_clock::time_point start)
{
    // Elapsed wall time, not CPU time; the steady clock cannot be set back, so the difference is
    // never negative.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Puts the entry number in both address and title, so no two entries share either one, and fills
// the published date, channel and description only when news is true.
void fillStore(HistoryManager& store, int count, bool news)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        Bookmark b(QStringLiteral("https://site%1.example/page/%2").arg(i % 97).arg(i), -1, -1,
                   QStringLiteral("Entry number %1 about something").arg(i), 0, 0, 0, QString(), 0);
        // Visits fall on 500 distinct hours counted back from a single now, so entries 0, 500 and
        // 1000 get exactly the same time; with 10,000 entries, 20 share each hour.
        b.lastVisited = now.addSecs(-3600LL * (i % 500));
        if (news) {
            b.published = b.lastVisited;
            b.project = QStringLiteral("Channel %1").arg(i % 7);
            b.content = QStringLiteral("<p>A description of entry %1 that runs over more than one line when laid "
                                       "out at the width of a tool window, with <b>bold</b> words and "
                                       "<a href=\"https://example.org/%1\">a link</a>.</p>")
                            .arg(i);
        }
        store.replaceItem(b);
    }
}

void BM_TableModeGroupedByDate(benchmark::State& state)
{
    const int count = fullOrSmoke(10000, 1000);
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    fillStore(store, count, false);
    HistoryListView view(&store, nullptr, "history");
    view.resize(800, 600);
    const HistorySortKeys keys(FieldLastVisited, FieldTitle, 0);
    view.setTableView(keys, {FieldNone, FieldRating, FieldPin});

    // The same texts as plain tree rows.
    const QList<Bookmark> entries = store.items(keys.primary, keys.secondary, keys.tertiary, 9999);
    // The heading and title texts are worked out before the timed loop, so the anchor pays for
    // building tree rows but not for sorting the entries or formatting their dates.
    QStringList groups;
    QStringList titles;
    for (Bookmark b : entries) {
        groups.append(b.displayText(FieldLastVisited));
        titles.append(b.title);
    }
    QTreeWidget plain;
    plain.setColumnCount(3);
    plain.resize(800, 600);

    double anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view.populate();
        // Only populate() counts as the iteration's time; the plain tree is filled after this and
        // is timed separately into anchor.
        state.SetIterationTime(seconds(start));

        const auto floor = std::chrono::steady_clock::now();
        // Clearing is inside the anchor's timed span, so from the second iteration on it includes
        // deleting the previous rows.
        plain.clear();
        QString group;
        QTreeWidgetItem* heading = nullptr;
        for (int i = 0; i < titles.size(); ++i) {
            // A heading starts whenever the text differs from the previous entry's, which gives
            // one heading per group only while entries with equal texts are adjacent, hence the
            // list fetched with the view's own sort keys.
            if (groups.at(i) != group) {
                group = groups.at(i);
                heading = new QTreeWidgetItem(&plain, QStringList{group});
                heading->setExpanded(true);
            }
            new QTreeWidgetItem(heading, QStringList{titles.at(i)});
        }
        anchor += seconds(floor);
    }
    int rows = 0;
    // Counts each top-level row plus its direct children, so headings and entries are both
    // included.
    for (Q3ListViewItem* item = view.firstChild(); item; item = item->nextSibling())
        rows += 1 + item->childCount();
    // The fetch is capped at 9999, so a full run with 10,000 entries expects 9,999. The view must
    // then show at least 10,000 rows, as a total no larger than the entry count would mean
    // headings or entries are absent.
    if (entries.size() != qMin(count, 9999) || rows <= entries.size())
        state.SkipWithError("the table lost entries or headings");
    // Mean per iteration in milliseconds, the same unit as the reported time, so the two can be
    // compared directly.
    const double anchorMs = anchor * 1000 / double(state.iterations());
    state.counters["entries"] = entries.size();
    state.counters["anchor_ms"] = anchorMs;
    state.SetLabel("anchor: QTreeWidget with the same texts; target <= 1.5x");
}
BENCHMARK(BM_TableModeGroupedByDate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5));

void BM_FeedModeWithDescriptions(benchmark::State& state)
{
    const int count = fullOrSmoke(1000, 100);
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    fillStore(store, count, true);
    HistoryListView view(&store, nullptr, "news");
    view.resize(800, 600);
    view.setFeedView(HistorySortKeys(FieldPublished, FieldTitle, 0));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view.populate();
        view.layoutFeedItems();
        state.SetIterationTime(seconds(start));
    }
    // The rtti test must come before the cast, since the list may hold other kinds of item. A
    // height above 10 is taken as the sign that a description was laid out, and the total has to
    // match the number of entries exactly.
    int descriptions = 0;
    for (Q3ListViewItem* item = view.firstChild(); item; item = item->nextSibling())
        if (item->rtti() == RichTextItem::Rtti && static_cast<RichTextItem*>(item)->itemHeight() > 10)
            ++descriptions;
    if (descriptions != count)
        state.SkipWithError("descriptions were not laid out");
    state.counters["news_rows"] = count;
    state.SetLabel("target < 500 ms");
}
BENCHMARK(BM_FeedModeWithDescriptions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3));

} // namespace
