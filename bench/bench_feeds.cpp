// Reading news feeds: the published feed fixtures replicated to about 5 MB,
// read from bytes into a news store, beside feedparser parsing the same bytes
// in a Python process started by the benchmark (only its parse is timed).
#include "BenchSupport.h"

#include "app/services/HistoryManager.h"
#include "tests/support/ZqPaths.h"

#include <QDir>
#include <QDomDocument>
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
        QDomDocument document;
        document.setContent(bytes);
        HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
        store.parseFeed(document);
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

} // namespace

BENCHMARK(BM_ReadRssFeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAtomFeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
