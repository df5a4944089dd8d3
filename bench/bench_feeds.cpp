// Reading news feeds: the published feed fixtures replicated to about 5 MB,
// read from bytes into a news store, beside feedparser parsing the same bytes
// in a Python process started by the benchmark (only its parse is timed);
// and feeds of 100,000 items and of 20 MB, read from a file as a downloaded
// feed is, against an absolute target.
#include "BenchSupport.h"

#include "app/services/FeedDocument.h"
#include "app/services/HistoryManager.h"
#include "tests/support/ZqPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QString::fromStdString(ZQ_FEED_DIR) + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixture's items repeated inside its own channel until the document
// holds about size bytes.
QByteArray replicated(const QByteArray& feed, const QByteArray& itemTag, int size)
{
    const int first = feed.indexOf("<" + itemTag + ">");
    const int last = feed.lastIndexOf("</" + itemTag + ">") + itemTag.size() + 3;
    if (first < 0 || last <= first)
        return QByteArray();
    const QByteArray items = feed.mid(first, last - first);
    QByteArray body;
    while (body.size() + feed.size() < size)
        body += items;
    return feed.left(first) + body + feed.mid(first);
}

// feedparser's seconds for parsing the file's bytes, -1 when it cannot run.
double feedparserSeconds(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                      QStringLiteral("import sys, time, feedparser\n"
                                                                     "data = open(sys.argv[1], 'rb').read()\n"
                                                                     "start = time.perf_counter()\n"
                                                                     "feedparser.parse(data)\n"
                                                                     "print(time.perf_counter() - start)\n"),
                                                      path});
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

void runFeed(benchmark::State& state, const char* name, const char* itemTag)
{
    const QByteArray bytes = replicated(fixture(name), itemTag, fullOrSmoke(5 << 20, 200 << 10));
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("feed.xml"));
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("fixture not found");
        return;
    }
    file.close();
    const double anchor = feedparserSeconds(path);
    if (anchor <= 0) {
        state.SkipWithError("feedparser did not run");
        return;
    }
    double own = 0;
    int records = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
        if (!readFeedInto(bytes, store)) {
            state.SkipWithError("feed refused");
            return;
        }
        own = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        records = store.count();
        state.SetIterationTime(own);
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["records"] = double(records);
    state.counters["anchor"] = anchor;
    state.counters["ratio"] = own / anchor;
}

void BM_ReadRssFeed(benchmark::State& state)
{
    runFeed(state, "gatsby-rss.xml", "item");
}

void BM_ReadAtomFeed(benchmark::State& state)
{
    runFeed(state, "hexo-atom.xml", "entry");
}

// Distinct items until the document holds the count or the size, whichever
// comes first; each with a description of about the given length.
QByteArray distinctItems(int count, int size, int descriptionLength)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Big</title>";
    const QByteArray description = "&lt;p&gt;" + QByteArray(descriptionLength, 'w') + "&lt;/p&gt;";
    for (int i = 0; i < count && bytes.size() < size; ++i)
        bytes += "<item><title>Entry " + QByteArray::number(i) + "</title><link>https://big.example/" +
                 QByteArray::number(i) + "</link><pubDate>Tue, 03 Jun 2008 11:05:30 GMT</pubDate><description>" +
                 description + "</description></item>";
    return bytes + "</channel></rss>";
}

// The hostile sizes: 100,000 items, and 20 MB; the target is 2 s each,
// from the bytes to the store.
void runLargeFeed(benchmark::State& state, const QByteArray& bytes)
{
    QTemporaryDir directory;
    QFile file(directory.filePath(QStringLiteral("feed.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("feed not written");
        return;
    }
    file.close();
    int records = 0;
    for (auto _ : state) {
        // As a downloaded feed is read: the file through the application's
        // own reader, with its bounds, into the store.
        const auto start = std::chrono::steady_clock::now();
        HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
        if (!file.open(QIODevice::ReadOnly) || !readFeedInto(file, store)) {
            state.SkipWithError("feed refused");
            return;
        }
        file.close();
        records = store.count();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["records"] = double(records);
    state.SetLabel("anchor: none, absolute target under 2 s");
}

void BM_ReadHundredThousandItems(benchmark::State& state)
{
    runLargeFeed(state, distinctItems(fullOrSmoke(100000, 5000), 1 << 30, 0));
}

void BM_ReadTwentyMegabyteFeed(benchmark::State& state)
{
    runLargeFeed(state, distinctItems(1 << 30, fullOrSmoke(20 << 20, 1 << 20), 1000));
}

} // namespace

BENCHMARK(BM_ReadHundredThousandItems)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadTwentyMegabyteFeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadRssFeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAtomFeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
