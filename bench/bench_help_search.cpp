// The help search on the whole Qt 5 base reference of qtbase5-doc-html (15
// modules, each table of contents under one root), compiled once by
// helpcompile, side by side in the same run with SQLite FTS5 over the same
// pages' visible text: loading the compiled file into the contents tree and
// word index beside opening the FTS5 database and warming it (target at most
// 1.0 x), and 1,000 two-word queries taken from the index beside
// "MATCH 'a OR b' ORDER BY rank LIMIT 50" (target at most 0.5 x). CPU time of
// this thread; loading compares the best of ten rounds of each.
#include "BenchSupport.h"

#include "help/ContentsListView.h"
#include "help/HelpIndex.h"
#include "help/HelpTokeniser.h"
#include "tests/support/ZqPaths.h"
#include "tools/helpcompile/HtmlText.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextCodec>
#include <QXmlStreamWriter>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const docRoot = "/usr/share/qt5/doc";

// One compiled help set and the FTS5 database of the same pages, made once.
struct HelpSet {
    HelpSet() : scratch("bench-help-search")
    {
        if (scratch.path.empty())
            return;
        const QString work = QString::fromStdString(scratch.path);
        contents = work + QStringLiteral("/qt5-contents.xml");
        compiled = work + QStringLiteral("/qt5-contents.bin");
        database = (work + QStringLiteral("/qt5.sqlite")).toStdString();
        if (!writeContents(work) || !compile() || !writeDatabase())
            return;
        ready = true;
    }

    bool writeContents(const QString& work)
    {
        QFile file(contents);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QXmlStreamWriter xml(&file);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("contents"));
        xml.writeStartElement(QStringLiteral("topic"));
        xml.writeAttribute(QStringLiteral("title"), QStringLiteral("Qt 5"));
        const QStringList modules = QDir(QLatin1String(docRoot)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& module : modules) {
            const QString folder = QLatin1String(docRoot) + QLatin1Char('/') + module;
            QFile qhp(folder + QLatin1Char('/') + module + QStringLiteral(".qhp"));
            QDomDocument document;
            if (!qhp.open(QIODevice::ReadOnly) || !document.setContent(&qhp))
                continue;
            const QDomElement toc = document.documentElement()
                                        .firstChildElement(QStringLiteral("filterSection"))
                                        .firstChildElement(QStringLiteral("toc"));
            for (QDomElement section = toc.firstChildElement(QStringLiteral("section")); !section.isNull();
                 section = section.nextSiblingElement(QStringLiteral("section")))
                writeSection(xml, section, QDir(work).relativeFilePath(folder));
            if (smokeRun())
                break;
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
        return true;
    }

    void writeSection(QXmlStreamWriter& xml, const QDomElement& section, const QString& folder)
    {
        const QString ref = section.attribute(QStringLiteral("ref"));
        const QString page = ref.left(ref.indexOf(QLatin1Char('#')) < 0 ? ref.size() : ref.indexOf(QLatin1Char('#')));
        xml.writeStartElement(QStringLiteral("topic"));
        xml.writeAttribute(QStringLiteral("title"), section.attribute(QStringLiteral("title")));
        xml.writeAttribute(QStringLiteral("url"), folder + QLatin1Char('/') + ref);
        const QString path =
            QDir::cleanPath(QLatin1String(docRoot) + QLatin1Char('/') +
                            folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char('/') + page);
        if (!page.isEmpty() && !pageSet.contains(path)) {
            pageSet.insert(path);
            pages.append(path);
        }
        for (QDomElement child = section.firstChildElement(QStringLiteral("section")); !child.isNull();
             child = child.nextSiblingElement(QStringLiteral("section")))
            writeSection(xml, child, folder);
        xml.writeEndElement();
    }

    bool compile() const
    {
        const std::vector<std::string> command = {std::string(ZQ_HELPCOMPILE), contents.toStdString()};
        return childCpuSeconds(command) >= 0 && QFileInfo::exists(compiled);
    }

    bool writeDatabase()
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(database.c_str(), &db) != SQLITE_OK)
            return false;
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
        // The same word characters as the help index.
        if (sqlite3_exec(db,
                         "CREATE VIRTUAL TABLE pages USING fts5(path UNINDEXED, body, "
                         "tokenize = \"ascii tokenchars '!#$%&-/@\\_'\");"
                         "BEGIN;",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO pages(path, body) VALUES(?, ?)", -1, &insert, nullptr);
        for (const QString& path : pages) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            QTextCodec* codec = QTextCodec::codecForHtml(bytes, QTextCodec::codecForName("UTF-8"));
            const QByteArray body = htmlTextPieces(codec->toUnicode(bytes)).join(QLatin1Char(' ')).toUtf8();
            const QByteArray name = path.toUtf8();
            sqlite3_bind_text(insert, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, body.constData(), body.size(), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return sqlite3_exec(db, "COMMIT; INSERT INTO pages(pages) VALUES('optimize');", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
    }

    BenchTempDir scratch;
    QString contents;
    QString compiled;
    std::string database;
    QStringList pages;
    QSet<QString> pageSet;
    bool ready = false;
};

HelpSet& helpSet()
{
    static HelpSet set;
    return set;
}

// Two words of the index per query, spread over the whole word list, both
// plain enough to quote for FTS5.
std::vector<std::pair<QString, QString>> queries(const HelpIndexList& index, int count)
{
    QStringList words;
    for (const QString& word : index.words())
        if (!word.contains(QLatin1Char('"')))
            words.append(word);
    std::vector<std::pair<QString, QString>> result;
    if (words.size() < 2)
        return result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(words.at((i * 7919) % words.size()), words.at((i * 104729 + 13) % words.size()));
    return result;
}

double loadOwn(ContentsListView& tree, HelpIndexList& index)
{
    const double start = threadCpuSeconds();
    loadCompiledContentsFile(helpSet().compiled, &tree, &index, nullptr, nullptr);
    tree.findItemByPage(1);
    return threadCpuSeconds() - start;
}

// Opening the database and reading its whole full-text index (every block of
// the index to its last byte, its segment table and the document sizes that
// rank reads) into the cache; the stored page texts, which the search never
// reads, stay out.
double loadAnchor(sqlite3** db)
{
    const double start = threadCpuSeconds();
    if (sqlite3_open_v2(helpSet().database.c_str(), db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_exec(*db,
                 "PRAGMA cache_size = -262144; SELECT max(substr(block, -1)) FROM pages_data;"
                 "SELECT count(*) FROM pages_idx; SELECT max(substr(sz, -1)) FROM pages_docsize;",
                 nullptr, nullptr, nullptr);
    return threadCpuSeconds() - start;
}

void BM_LoadCompiledContents(benchmark::State& state)
{
    if (!helpSet().ready) {
        state.SkipWithError("the help set could not be made (qtbase5-doc-html, helpcompile)");
        return;
    }
    // One untimed round of each first: both start with the file in the page
    // cache and their allocator warm.
    {
        ContentsListView tree;
        HelpIndexList index;
        loadOwn(tree, index);
        sqlite3* db = nullptr;
        loadAnchor(&db);
        sqlite3_close(db);
    }
    // The best round of each: the machine is shared, and a round that another
    // process slowed says nothing of either side.
    double own = -1;
    double anchor = -1;
    for (auto _ : state) {
        {
            ContentsListView tree;
            HelpIndexList index;
            const double seconds = loadOwn(tree, index);
            own = own < 0 ? seconds : std::min(own, seconds);
        }
        sqlite3* db = nullptr;
        const double seconds = loadAnchor(&db);
        anchor = anchor < 0 ? seconds : std::min(anchor, seconds);
        sqlite3_close(db);
    }
    state.counters["pages"] = double(helpSet().pages.size());
    state.counters["help_ms"] = own * 1000;
    state.counters["fts5_ms"] = anchor * 1000;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: opening the FTS5 database and warming it (ratio = help / FTS5, target <= 1.0)");
}
BENCHMARK(BM_LoadCompiledContents)->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10, 1));

void BM_TwoWordQueries(benchmark::State& state)
{
    if (!helpSet().ready) {
        state.SkipWithError("the help set could not be made (qtbase5-doc-html, helpcompile)");
        return;
    }
    ContentsListView tree;
    HelpIndexList index;
    loadOwn(tree, index);
    sqlite3* db = nullptr;
    loadAnchor(&db);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    sqlite3_stmt* match = nullptr;
    sqlite3_prepare_v2(db, "SELECT path FROM pages WHERE pages MATCH ? ORDER BY rank LIMIT 50", -1, &match, nullptr);
    const auto pairs = queries(index, fullOrSmoke(1000, 20));
    // Every entry's page resolved once, as a session of searches would have.
    for (const auto& pair : pairs)
        searchHelpIndex(index, &tree, {pair.first, pair.second});
    double own = 0;
    double anchor = 0;
    size_t ownResults = 0;
    size_t anchorResults = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        for (const auto& pair : pairs)
            ownResults += size_t(searchHelpIndex(index, &tree, {pair.first, pair.second}).size());
        own += threadCpuSeconds() - start;
        start = threadCpuSeconds();
        for (const auto& pair : pairs) {
            const QByteArray expression = ("\"" + pair.first + "\" OR \"" + pair.second + "\"").toUtf8();
            sqlite3_bind_text(match, 1, expression.constData(), expression.size(), SQLITE_TRANSIENT);
            while (sqlite3_step(match) == SQLITE_ROW)
                ++anchorResults;
            sqlite3_reset(match);
        }
        anchor += threadCpuSeconds() - start;
    }
    sqlite3_finalize(match);
    state.counters["queries"] = double(pairs.size());
    state.counters["results"] = double(ownResults);
    state.counters["fts5_results"] = double(anchorResults);
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: SQLite FTS5 MATCH 'a OR b' ORDER BY rank LIMIT 50 (ratio = help / FTS5, target <= 0.5)");
}
BENCHMARK(BM_TwoWordQueries)->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3, 1));

} // namespace
