// Find requests and find in files without widgets: the option summary, the
// matching rules, the file-pattern texts, result rows, the bounded line
// reader on awkward files, the directory walk and, as oracles on real vendor
// sources, ripgrep.

#include "windows/search/core/FileSearch.h"

#include "qtx/TextFileHelpers.h"
#include "qtx/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "ReadWithin.h"
#include "ZqPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every field other than the text and the flags keeps its default, so a test depends on nothing it
// does not name.
FindParameters request(const QString& text, int flags)
{
    FindParameters parameters;
    parameters.searchText = text;
    parameters.flags = flags;
    return parameters;
}

// The file is flushed and closed when `file` goes out of scope, so it is complete on return.
// WriteOnly truncates, which lets a test reuse one path for several bodies. A failed ASSERT leaves
// this helper only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The equality lets whole hit lists be compared in one EXPECT_EQ.
struct Hit {
    int line;
    QString text;
    bool operator==(const Hit& other) const { return line == other.line && text == other.text; }
};

// With an empty prefilter every line comes back, blank ones too. The result of scanFileLines is
// dropped here, so a file that cannot be read looks like one without lines; tests of that case
// call scanFileLines themselves.
QList<Hit> scan(const QString& path, const QByteArray& prefilter = QByteArray())
{
    QList<Hit> hits;
    scanFileLines(path, prefilter, false, [&](int line, const QString& text) { hits.append({line, text}); });
    return hits;
}

TEST(FindRequest, OptionSummaryNamesTheSetFlagsInOrder)
{
    // The last row sets the flags in another order and adds greedy and backwards: the summary
    // keeps its own order and leaves those two out.
    const struct {
        int flags;
        const char* text;
    } cases[] = {
        {FindMatchCase | FindRegExp, "match case, regexp"},
        {FindDependencies, "dependencies"},
        {0, ""},
        {FindRegExp | FindWholeWord | FindMatchCase | FindDependencies | FindGreedy | FindBackwards,
         "match case, whole word, regexp, dependencies"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findOptionsText(request(QString(), c.flags)), QLatin1String(c.text)) << c.flags;
}

TEST(FindRequest, MatchingRules)
{
    // A position of -1 stands for no match. Positions count characters, not bytes: the two UTF-8
    // bytes before "foo" decode to one letter, hence position 1, and as a non-ASCII letter it does
    // not spoil the whole word. That literal is split because "f" is a hex digit and would
    // otherwise join the escape. For "a.*b" on "aXbYb" the minimal match is "aXb", 3 long, and the
    // greedy one all 5; without FindRegExp the greedy flag changes nothing.
    const struct {
        const char* pattern;
        int flags;
        const char* line;
        int position;
        int length;
    } cases[] = {
        // Literal text: every special character stands for itself.
        {"a.b", 0, "axb a.b", 4, 3},
        {"\\{}[]():?^$.+*,|", 0, "x\\{}[]():?^$.+*,|", 1, 16},
        // Zero-length matches never count.
        {"x*", FindRegExp, "abc", -1, 0},
        {"", 0, "abc", -1, 0},
        // Whole word looks at ASCII letters, digits and "_" beside the match.
        {"foo", FindWholeWord, "foo_bar foo", 8, 3},
        {"foo", FindWholeWord, "foo1 (foo)", 6, 3},
        {"foo", FindWholeWord,
         "\xc3\xa9"
         "foo",
         1, 3},
        // Letter case per option.
        {"Foo", FindMatchCase, "foo Foo", 4, 3},
        {"Foo", 0, "foo Foo", 0, 3},
        // Minimal unless regular expression and greedy.
        {"a.*b", FindRegExp, "aXbYb", 0, 3},
        {"a.*b", FindRegExp | FindGreedy, "aXbYb", 0, 5},
        {"a.*b", FindGreedy, "a.*b", 0, 4},
        // An invalid expression finds nothing, not everything.
        {"(", FindRegExp, "(((", -1, 0},
        {"hal_(uart|spi)_init", FindRegExp, "HAL_SPI_Init(&h);", 0, 12},
    };
    for (const auto& c : cases) {
        FindMatcher matcher(request(QString::fromUtf8(c.pattern), c.flags));
        int position = -1;
        int length = 0;
        const bool found = matcher.matchLine(QString::fromUtf8(c.line), &position, &length);
        // Without a match only -1 is compared, so the test does not rely on what matchLine leaves
        // in its output arguments.
        EXPECT_EQ(found ? position : -1, c.position) << c.pattern << " in " << c.line;
        if (found) {
            EXPECT_EQ(length, c.length) << c.pattern << " in " << c.line;
        }
    }
}

// The bytes a line must hold before it is decoded: never more than every
// match contains.
TEST(FindRequest, PrefilterIsImpliedByEveryMatch)
{
    // The expected text is the longest run that no match can lack. In "hal_(uart|spi)_init" the 5
    // bytes of "_init" beat the 4 of "hal_"; in "colou?r" the optional "u" ends the run at "colo";
    // "ab+c" gives "ab", as "abbc" does not hold "abc". A top-level "|" leaves nothing in common.
    // For a non-ASCII letter the bytes differ between cases, so "café" has a prefilter only when
    // letter case counts.
    const struct {
        const char* pattern;
        int flags;
        const char* prefilter;
    } cases[] = {
        {"HAL_GPIO_Init", FindWholeWord | FindMatchCase, "HAL_GPIO_Init"},
        {"a.b", 0, "a.b"},
        {"hal_(uart|spi)_init", FindRegExp, "_init"},
        {"a|b", FindRegExp, ""},
        {"colou?r", FindRegExp, "colo"},
        {"ab+c", FindRegExp, "ab"},
        {"x[abc]yyz*", FindRegExp, "yy"},
        {"(a|b)c|d", FindRegExp, ""},
        {"(ab)?cd", FindRegExp, "cd"},
        {"\\bfoo\\.bar\\b", FindRegExp, "foo.bar"},
        {"\\d+", FindRegExp, ""},
        // Character codes match their character, not their digits.
        {"\\x41XYZ", FindRegExp, "XYZ"},
        {"\\0101BC", FindRegExp, "BC"},
        {"Z\\x4a", FindRegExp, "Z"},
        {"caf\xc3\xa9", 0, ""},
        {"caf\xc3\xa9", FindMatchCase, "caf\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindMatcher(request(QString::fromUtf8(c.pattern), c.flags)).prefilter(), QByteArray(c.prefilter))
            << c.pattern;

    // Without letter case "k" matches the Kelvin sign, which the bytes
    // "k" and "K" do not hold.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kelvin.txt"));
    // The literal is split because the "e" of "elvin" is a hex digit and would be read as part of
    // the escape.
    writeFile(path, "plain\n\xe2\x84\xaa"
                    "elvin\n");
    FindMatcher matcher(request(QStringLiteral("kelvin"), 0));
    // The callback's own check never runs when no row arrives, so the count is what proves that
    // the line was found.
    int rows = 0;
    searchDocument(path, nullptr, matcher, [&](const FindResultRow& row) {
        EXPECT_EQ(row.line, 2);
        ++rows;
    });
    EXPECT_EQ(rows, 1);

    // A line found only through a character code is found.
    const QString coded = dir.filePath(QStringLiteral("coded.txt"));
    writeFile(coded, "AXYZ\nABC\n");
    FindMatcher byCode(request(QStringLiteral("\\x41XYZ"), FindRegExp));
    rows = 0;
    searchDocument(coded, nullptr, byCode, [&](const FindResultRow& row) {
        EXPECT_EQ(row.line, 1);
        ++rows;
    });
    EXPECT_EQ(rows, 1);
}

TEST(FindInFilesPatterns, FileNameFilterAndWildcards)
{
    // Semicolons, commas and blanks all end up as one blank, and empty pieces vanish. With several
    // parenthesised groups the last one counts, so "a (b) (c)" gives "c"; without a closing
    // parenthesis the text is taken whole.
    const struct {
        const char* text;
        const char* filter;
    } filters[] = {
        {"C Files (*.c;*.h)", "*.c *.h"},
        {"*.c, *.h", "*.c *.h"},
        {"  *.s ;; *.S  ", "*.s *.S"},
        {"", ""},
        {"a (b) (c)", "c"},
        {"(unclosed *.c", "(unclosed *.c"},
    };
    for (const auto& c : filters)
        EXPECT_EQ(fileNameFilter(QLatin1String(c.text)), QLatin1String(c.filter)) << c.text;

    // Listed files: whole paths, letter case counting; "*" crosses "/".
    const QList<QRegExp> patterns = wildcardPatterns(QStringLiteral("*.c *.h"));
    EXPECT_TRUE(matchesAnyPattern(patterns, QStringLiteral("/src/dir/main.c")));
    EXPECT_FALSE(matchesAnyPattern(patterns, QStringLiteral("/src/dir/MAIN.C")));
    // The pattern has to cover the path to its end: "*.c" does not accept "main.cpp" for its first
    // letters.
    EXPECT_FALSE(matchesAnyPattern(patterns, QStringLiteral("/src/main.cpp")));
    // No patterns match nothing here, whereas an empty filter given to DirectoryWalk lets every
    // file through.
    EXPECT_FALSE(matchesAnyPattern(wildcardPatterns(QString()), QStringLiteral("x")));
    // Once the text holds a ";", the blank no longer separates: three words, but two patterns.
    EXPECT_EQ(wildcardPatterns(QStringLiteral("*.c; *.h x")).size(), 2);
}

TEST(FindInFilesRows, TitleColumnAndHighlight)
{
    // The title is the line without its indentation. The column is 1-based in the original line, a
    // tab counting as one; the highlight start is 0-based in the title. For "  \tx" with a match
    // at 1 of length 3, the indentation is 3, so the start is clipped to 0 and 1 + 3 - 3 = 1
    // character stays visible. A match wholly inside the indentation gives start -1 and a length
    // below zero, 0 + 2 - 4 = -2, so there is nothing to highlight.
    const struct {
        const char* line;
        int position;
        int length;
        const char* title;
        int column;
        int start;
        int highlight;
    } cases[] = {
        {"\t\tfoo bar", 2, 3, "foo bar", 3, 0, 3},
        {"foo", 0, 3, "foo", 1, 0, 3},
        // A match that begins in the indentation keeps its visible part.
        {"  \tx", 1, 3, "x", 2, 0, 1},
        {"    x", 0, 2, "x", 1, -1, -2},
    };
    for (const auto& c : cases) {
        const FindResultRow row = makeResultRow(7, QLatin1String(c.line), c.position, c.length);
        EXPECT_EQ(row.line, 7);
        EXPECT_EQ(row.title, QLatin1String(c.title)) << c.line;
        EXPECT_EQ(row.column, c.column) << c.line;
        EXPECT_EQ(row.highlightStart, c.start) << c.line;
        EXPECT_EQ(row.highlightLength, c.highlight) << c.line;
    }
}

TEST(FindInFilesStatus, Texts)
{
    const QString dash = QString(QChar(0x2014));
    // The fields are filled by position. The first flag gives "Searching", the second
    // "Interrupted". A last field of 0 drops the "in N files" part even though one file had
    // matches, and so does a match count of 0. The filtered part appears only when its count is
    // not zero.
    const struct {
        FindStatus status;
        const char* text;
    } cases[] = {
        {{false, false, 12, 3, 0, 5}, "Search complete \xe2\x80\x94 12 matches in 3 files"},
        {{false, true, 1, 1, 1, 4}, "Interrupted \xe2\x80\x94 1 match in 1 file \xe2\x80\x94 1 filtered out"},
        {{true, false, 0, 0, 0, 5}, "Searching \xe2\x80\x94 no matches"},
        {{false, false, 2, 1, 0, 0}, "Search complete \xe2\x80\x94 2 matches"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findStatusText(c.status, dash), QString::fromUtf8(c.text));
    // The dash is the caller's text, put in as it is.
    EXPECT_EQ(findStatusText({false, false, 0, 0, 0, 0}, QStringLiteral("--")),
              QStringLiteral("Search complete -- no matches"));
}

TEST(FileLines, LineEndsEncodingsAndPrefilter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    const QList<Hit> expected = {
        {1, QStringLiteral("one")}, {2, QStringLiteral("two")}, {3, QString()}, {4, QStringLiteral("four")}};
    const QByteArray bodies[] = {"one\ntwo\n\nfour\n", "one\r\ntwo\r\n\r\nfour", "one\rtwo\r\rfour\r",
                                 "one\r\ntwo\r\rfour\n"};
    for (const QByteArray& body : bodies) {
        writeFile(path, body);
        EXPECT_EQ(scan(path), expected) << body.toStdString();
        EXPECT_EQ(scan(path, "fo"), QList<Hit>({{4, QStringLiteral("four")}})) << body.toStdString();
    }
    // Invalid UTF-8 is replaced, never fatal; a NUL is just a byte.
    writeFile(path, QByteArray("a\xff\xfe b\n\0x\n", 9));
    // The 9 bytes were given with their length because a QByteArray built from the bare literal
    // would stop at the NUL and lose the second line.
    const QList<Hit> odd = scan(path);
    ASSERT_EQ(odd.size(), 2);
    EXPECT_TRUE(odd.at(0).text.endsWith(QLatin1String(" b")));
    // Here too the explicit size 2 keeps the NUL in the expected text.
    EXPECT_EQ(odd.at(1).text, QString(QLatin1String("\0x", 2)));
    // A "\r" at a block boundary followed by "\n": one line end, not two.
    QByteArray boundary(256 * 1024 - 1, 'a');
    boundary += "\r\nneedle\n";
    writeFile(path, boundary);
    EXPECT_EQ(scan(path, "needle"), QList<Hit>({{2, QStringLiteral("needle")}}));
    EXPECT_FALSE(
        scanFileLines(dir.filePath(QStringLiteral("missing")), QByteArray(), false, [](int, const QString&) {}));
    // A folder is refused with false, just like a missing file.
    EXPECT_FALSE(scanFileLines(dir.path(), QByteArray(), false, [](int, const QString&) {}));
}

TEST(FileLines, OverlongLineIsSearchedOnItsHeadAndCounted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    QByteArray body = "head\n";
    // Three times the limit puts "needle-late" far behind the part of the line that is kept.
    body += QByteArray(3 * kMaxLineBytes, 'x');
    body += "needle-late\r\nneedle\n";
    writeFile(path, body);
    int lines = 0;
    int longest = 0;
    scanFileLines(path, QByteArray(), false, [&](int line, const QString& text) {
        // Lines arrive in ascending order, so the last number seen is the line count: the cut line
        // counts once, however many blocks it spans.
        lines = line;
        longest = std::max(longest, text.size());
    });
    EXPECT_EQ(lines, 3);
    // The body is ASCII, so the length in characters equals the limit in bytes.
    EXPECT_EQ(longest, kMaxLineBytes);
    EXPECT_EQ(scan(path, "needle"), QList<Hit>({{3, QStringLiteral("needle")}}));
}

// A 200 MB file without a line break (sparse, so it costs no disk): one line,
// searched on its head, in bounded memory.
TEST(FileLines, HugeLinelessFileStaysBounded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("needle ");
        // Growing the file fills it with zero bytes, which hold no line break. Leaving the block
        // closes the file before it is searched.
        ASSERT_TRUE(file.resize(200 * 1024 * 1024));
    }
    struct rusage before {};
    // ru_maxrss is the peak of the process so far and never falls, so the difference taken later
    // is how far this search raised the peak. The limit of 64 * 1024 kilobytes is 64 MiB, well
    // under the 200 MB of the file.
    getrusage(RUSAGE_SELF, &before);
    FindMatcher matcher(request(QStringLiteral("needle"), FindMatchCase));
    QList<FindResultRow> rows;
    searchDocument(path, nullptr, matcher, [&](const FindResultRow& row) { rows.append(row); });
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).line, 1);
    EXPECT_EQ(rows.at(0).column, 1);
    // ru_maxrss is in kilobytes: the file's 200 MB never come in at once.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

TEST(FileLines, CaseInsensitivePrefilterAndDocumentReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.c"));
    writeFile(path, "x\n  HAL_Init();\nhal_init\nhalinit\n");
    FindMatcher matcher(request(QStringLiteral("Hal_Init"), FindWholeWord));
    QList<FindResultRow> rows;
    searchDocument(path, nullptr, matcher, [&](const FindResultRow& row) { rows.append(row); });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).line, 2);
    EXPECT_EQ(rows.at(0).title, QStringLiteral("HAL_Init();"));
    EXPECT_EQ(rows.at(0).column, 3);
    EXPECT_EQ(rows.at(1).line, 3);

    // Unsaved editor lines are searched instead of the file.
    const QStringList editorLines = {QStringLiteral("hal_init changed"), QStringLiteral("x")};
    rows.clear();
    searchDocument(path, &editorLines, matcher, [&](const FindResultRow& row) { rows.append(row); });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).line, 1);

    DocumentLineReader reader(path);
    // The stale text shows that the failing read at the end clears the line rather than leaving
    // the last one in it.
    QString line = QStringLiteral("stale");
    QStringList read;
    while (reader.readLine(line))
        read.append(line);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_EQ(read, QStringList({QStringLiteral("x"), QStringLiteral("  HAL_Init();"), QStringLiteral("hal_init"),
                                 QStringLiteral("halinit")}));
    // A file that cannot be opened shows itself at the first readLine, which returns false as at
    // the end of a file.
    DocumentLineReader missing(dir.filePath(QStringLiteral("none")));
    EXPECT_FALSE(missing.readLine(line));
    DocumentLineReader memory(editorLines);
    EXPECT_TRUE(memory.readLine(line));
    EXPECT_EQ(line, editorLines.at(0));
}

// A project may list a FIFO or a device: it is skipped at once, never waited
// on (a FIFO without a writer) or read without end (/dev/zero).
TEST(FileLines, FifoAndDeviceAreSkipped)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.c"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        // The reads run under a time limit because opening a FIFO for reading blocks until a
        // writer comes. Both ways of reading a file, the scan and the line reader, have to refuse
        // the path.
        const auto read = readWithin(
            [path] {
                const bool scanned = scanFileLines(path, QByteArray(), false, [](int, const QString&) {});
                DocumentLineReader reader(path);
                QString line;
                return std::make_pair(scanned, reader.readLine(line));
            },
            fifo, std::chrono::seconds(10));
        // An empty result means that the time ran out; there is no pair to compare, so the loop
        // moves on to the next path.
        if (!read) {
            ADD_FAILURE() << path.toStdString() << " was waited on";
            continue;
        }
        EXPECT_EQ(*read, std::make_pair(false, false)) << path.toStdString();
    }
}

// A sparse file of a tebibyte: the scan asks whether to stop between its
// blocks, and ends when told, long before its end.
TEST(FileLines, HugeFileScanStopsWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.c"));
    writeFile(path, "needle\n");
    ASSERT_EQ(truncate(QFile::encodeName(path).constData(), off_t(1) << 40), 0);
    FindMatcher matcher(request(QStringLiteral("needle"), 0));
    int asked = 0;
    int rows = 0;
    const auto started = std::chrono::steady_clock::now();
    // The fourth question is answered with true. A count of exactly 4 shows that the scan did not
    // ask again afterwards, and the row found before the stop is still reported and counted in the
    // result.
    const int found = searchDocument(
        path, nullptr, matcher, [&](const FindResultRow&) { ++rows; }, [&] { return ++asked == 4; });
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(rows, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// Gives the visited paths relative to the root and in the order of the visits, which the order
// checks rely on. The walk is never told to stop.
QStringList walk(const QString& root, const QString& filter, bool recursive)
{
    QStringList visited;
    DirectoryWalk walker(filter, [] { return false; });
    walker.walk(root, recursive, [&](const QString& path) { visited.append(QDir(root).relativeFilePath(path)); });
    return visited;
}

TEST(DirectoryWalkTest, FilesBeforeSubFoldersFiltersAndLinkLoops)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir(root).mkpath(QStringLiteral("sub/deeper"));
    QDir(root).mkpath(QStringLiteral(".hidden"));
    writeFile(root + QStringLiteral("/a.c"), "x");
    writeFile(root + QStringLiteral("/B.C"), "x");
    writeFile(root + QStringLiteral("/notes.txt"), "x");
    writeFile(root + QStringLiteral("/.secret.c"), "x");
    writeFile(root + QStringLiteral("/.hidden/h.c"), "x");
    writeFile(root + QStringLiteral("/sub/s.c"), "x");
    writeFile(root + QStringLiteral("/sub/deeper/d.h"), "x");
    writeFile(root + QStringLiteral("/sub/deeper/with blank; \"quote\"\nline.c"), "x");
    // A link to an ancestor and a second way into the same folder.
    ASSERT_EQ(symlink("..", QFile::encodeName(root + QStringLiteral("/sub/deeper/loop")).constData()), 0);
    ASSERT_EQ(symlink("sub", QFile::encodeName(root + QStringLiteral("/again")).constData()), 0);

    // Hidden files and, without recursion, sub-folders are left out. The order within a listing is
    // not fixed, so the names are sorted first; capitals sort before small letters.
    QStringList top = walk(root, QString(), false);
    top.sort();
    EXPECT_EQ(top, QStringList({QStringLiteral("B.C"), QStringLiteral("a.c"), QStringLiteral("notes.txt")}));

    // This filter ignores letter case, as "B.C" passes "*.c", unlike wildcardPatterns. Five files
    // remain: two at the top, one in "sub" and two in "sub/deeper"; "notes.txt" and the hidden
    // ones drop out.
    const QStringList all = walk(root, QStringLiteral("*.c *.h"), true);
    // A path visited twice would make the set smaller than the list.
    EXPECT_EQ(all.size(), QSet<QString>(all.begin(), all.end()).size()) << all.join(QLatin1Char(',')).toStdString();
    // The sorting is done on a copy, because `all` must keep the order of the visits for the check
    // that files come before sub-folders.
    QStringList sorted = all;
    sorted.sort();
    // The sub-folder comes once, by whichever name the listing gave first.
    ASSERT_EQ(sorted.size(), 5) << all.join(QLatin1Char(',')).toStdString();
    // Only the top two names are fixed. The other three begin with "sub/" or "again/", and both
    // sort after "a.c".
    EXPECT_EQ(sorted.at(0), QStringLiteral("B.C"));
    EXPECT_EQ(sorted.at(1), QStringLiteral("a.c"));
    // Every folder's own files come before its sub-folders' files.
    EXPECT_LT(std::max(all.indexOf(QStringLiteral("a.c")), all.indexOf(QStringLiteral("B.C"))), 2);
    EXPECT_TRUE(walk(root + QStringLiteral("/missing"), QString(), true).isEmpty());
}

// A link to "/" in a tree whose files all miss the filter: the walk asks
// after every folder's listing, so that it can be stopped before it has been
// through the whole file system.
TEST(DirectoryWalkTest, StopEndsAWalkThatFindsNoFiles)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("a/b"));
    writeFile(dir.filePath(QStringLiteral("a/b/main.c")), "x");
    ASSERT_EQ(symlink("/", QFile::encodeName(dir.filePath(QStringLiteral("a/everything"))).constData()), 0);
    int asked = 0;
    int visited = 0;
    // The answer is true on the fifth question only. A walk that left just the innermost folder
    // would ask a sixth time from the folder above, so the count of 5 shows that the stop ends
    // every level.
    DirectoryWalk walker(QStringLiteral("*.no-such-suffix"), [&] { return ++asked == 5; });
    const auto started = std::chrono::steady_clock::now();
    walker.walk(dir.path(), true, [&](const QString&) { ++visited; });
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(visited, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// A name that is not valid in the local encoding would come back from text
// as another name (here one that exists too): it is left out, and the file
// that has the name is visited once.
TEST(DirectoryWalkTest, NamesInvalidInTheEncodingAreLeftOut)
{
    QTemporaryDir dir;
    const QByteArray invalid = QFile::encodeName(dir.path()) + "/bad\xff.c";
    // Decoding puts another character in place of the bad byte, and encoding that text again gives
    // a different, valid name.
    const QString replaced = QFile::decodeName(invalid);
    // In an encoding where each byte is a character the name survives the round trip, and there is
    // nothing to test.
    if (QFile::encodeName(replaced) == invalid)
        GTEST_SKIP() << "the local encoding keeps every byte";
    // The file is made with the system call because QFile takes a text name and could not produce
    // these bytes.
    const int fd = ::open(invalid.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // This is the file that the invalid name would be mistaken for. Three files now exist, and two
    // visits are expected.
    writeFile(replaced, "x");
    writeFile(dir.filePath(QStringLiteral("good.c")), "x");
    QStringList visited = walk(dir.path(), QString(), true);
    visited.sort();
    EXPECT_EQ(visited, QStringList({QFileInfo(replaced).fileName(), QStringLiteral("good.c")}));
}

// Counts the files opened in a folder through inotify, so that a test sees
// what the walk really read.
class OpenCounter {
public:
    // Events are counted from here on, so the counter has to be made after the test has written
    // its files. The watch covers the entries of this one folder, not of its sub-folders.
    // IN_NONBLOCK makes a read on an empty queue fail instead of waiting, which is what ends the
    // loop in opensOfFiles.
    explicit OpenCounter(const QString& directory) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(m_fd, QFile::encodeName(directory).constData(), IN_OPEN);
    }
    ~OpenCounter() { close(m_fd); }
    // Reading takes the events out of the queue, so a second call counts only what was opened
    // since the first.
    int opensOfFiles()
    {
        char buffer[64 * 1024];
        int count = 0;
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return count;
            for (char* p = buffer; p < buffer + got;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                // Listing the folder opens the folder itself; that event carries IN_ISDIR and is
                // no file.
                if (!(event->mask & IN_ISDIR))
                    ++count;
                // Events vary in size: a fixed head is followed by `len` bytes of name, padding
                // included.
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int m_fd;
};

TEST(DirectoryWalkTest, StopEndsTheWalkAfterTheCurrentFile)
{
    QTemporaryDir dir;
    for (const char* folder : {"a", "b"}) {
        QDir(dir.path()).mkpath(QLatin1String(folder));
        for (int i = 0; i < 20; ++i)
            writeFile(dir.path() + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/f%1.c").arg(i),
                      "needle\n");
    }
    // Both counters start after the 40 files are written, since writing opens them too.
    OpenCounter countA(dir.path() + QStringLiteral("/a"));
    OpenCounter countB(dir.path() + QStringLiteral("/b"));
    int searched = 0;
    // The condition only compares and does not count, so it does not matter how often the walk
    // asks.
    DirectoryWalk walker(QString(), [&] { return searched == 3; });
    FindMatcher matcher(request(QStringLiteral("needle"), FindMatchCase));
    walker.walk(dir.path(), true, [&](const QString& path) {
        searchDocument(path, nullptr, matcher, [](const FindResultRow&) {});
        ++searched;
    });
    EXPECT_EQ(searched, 3);
    // Either folder may be listed first, so the two counts are added. A sum of 3 shows that each
    // searched file was opened once and that the walk opened none of the other 37.
    EXPECT_EQ(countA.opensOfFiles() + countB.opensOfFiles(), 3);
}

// Unreadable files and folders, and a folder of many empty files.
TEST(DirectoryWalkTest, UnreadableEntriesAndManyEmptyFiles)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("closed"));
    writeFile(dir.filePath(QStringLiteral("closed/in.c")), "needle\n");
    writeFile(dir.filePath(QStringLiteral("locked.c")), "needle\n");
    QFile::setPermissions(dir.filePath(QStringLiteral("locked.c")), QFileDevice::WriteOwner);
    // Without read and execute rights the folder can be neither listed nor entered. Its file is
    // written before this for the same reason.
    QFile::setPermissions(dir.filePath(QStringLiteral("closed")), QFileDevice::WriteOwner);
    QDir(dir.path()).mkpath(QStringLiteral("many"));
    constexpr int kEmptyFiles = 100000;
    for (int i = 0; i < kEmptyFiles; ++i) {
        const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("many/%1").arg(i)));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    FindMatcher matcher(request(QStringLiteral("needle"), 0));
    int files = 0;
    int rows = 0;
    DirectoryWalk walker(QString(), [] { return false; });
    walker.walk(dir.path(), true, [&](const QString& path) {
        ++files;
        rows += searchDocument(path, nullptr, matcher, [](const FindResultRow&) {});
    });
    // The rights are given back so that QTemporaryDir can empty the folder when it removes the
    // tree.
    QFile::setPermissions(dir.filePath(QStringLiteral("closed")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // At least, not exactly: the locked file may be visited as well, and root also reaches the
    // file in the closed folder. For root these two files give the 2 rows expected below.
    EXPECT_GE(files, kEmptyFiles);
    // Root may read anything; otherwise the locked file gives no lines.
    EXPECT_EQ(rows, geteuid() == 0 ? 2 : 0);
}

// ripgrep as the oracle on the same tree: "path:line" keys with the column
// of each, the column only where the line is ASCII (ripgrep counts bytes).
struct OracleLines {
    // A column of 0 means that the column is not compared; real ones start at 1.
    QMap<QString, int> columns;
    int files = 0;
};

// Runs in the root and searches ".", so each path begins with "./", which is cut off. A line
// "./Src/main.c:42:3:text" becomes the key "Src/main.c:42" with column 3.
OracleLines ripgrep(const QString& root, const QStringList& arguments)
{
    OracleLines result;
    QProcess rg;
    rg.setWorkingDirectory(root);
    rg.start(QStringLiteral("rg"), arguments + QStringList(QStringLiteral(".")));
    EXPECT_TRUE(rg.waitForFinished(120000));
    const bool withColumns = arguments.contains(QStringLiteral("--column"));
    QSet<QString> files;
    for (const QByteArray& line : rg.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        // The source text may hold colons too, but only the fields before it are used. value()
        // gives an empty field where one is missing.
        const QList<QByteArray> parts = line.split(':');
        const QString path = QString::fromUtf8(parts.value(0)).mid(2);
        const QString key = path + QLatin1Char(':') + QString::fromUtf8(parts.value(1));
        bool ascii = true;
        for (char c : line)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // Without --column the third field is already source text, so 0 is stored instead.
        result.columns.insert(key, withColumns && ascii ? parts.value(2).toInt() : 0);
        files.insert(path);
    }
    result.files = files.size();
    return result;
}

// The oracle does not steer the search; it only tells which columns are to be left out of the
// comparison.
OracleLines searchTree(const QString& root, const FindParameters& parameters, const OracleLines& oracle)
{
    OracleLines result;
    FindMatcher matcher(parameters);
    DirectoryWalk walker(QString(), [] { return false; });
    walker.walk(root, true, [&](const QString& path) {
        const QString relative = QDir(root).relativeFilePath(path);
        const int rows = searchDocument(path, nullptr, matcher, [&](const FindResultRow& row) {
            const QString key = relative + QLatin1Char(':') + QString::number(row.line);
            // Where ripgrep's column is 0, ours becomes 0 too. A line that ripgrep did not report
            // gets the default -1, keeps its column and shows up as a difference.
            result.columns.insert(key, oracle.columns.value(key, -1) == 0 ? 0 : row.column);
        });
        if (rows > 0)
            ++result.files;
    });
    return result;
}

bool haveRipgrep()
{
    // execute() returns a negative number when the program cannot be started, so a machine without
    // ripgrep gives false.
    return QProcess::execute(QStringLiteral("rg"), {QStringLiteral("--version")}) == 0;
}

TEST(FindInFilesOracle, AgreesWithRipgrepOnVendorSources)
{
    const QString root = QString::fromStdString(ZQ_CORPUS_DIR) + QStringLiteral("/cdt-projects/STM32CubeF0");
    if (!QDir(root).exists() || !haveRipgrep())
        GTEST_SKIP() << "needs the corpus and rg";
    // -w, -s and -F stand for whole word, match case and literal text. --no-ignore keeps ripgrep
    // from passing over files named in ignore files, and -a makes it search binary files as text,
    // as scanFileLines does with a NUL.
    const OracleLines literal = ripgrep(
        root, {QStringLiteral("--no-ignore"), QStringLiteral("-a"), QStringLiteral("-n"), QStringLiteral("--column"),
               QStringLiteral("-w"), QStringLiteral("-s"), QStringLiteral("-F"), QStringLiteral("HAL_GPIO_Init")});
    // Two empty results would agree as well, so the oracle must have found something.
    ASSERT_FALSE(literal.columns.isEmpty());
    const OracleLines ours =
        searchTree(root, request(QStringLiteral("HAL_GPIO_Init"), FindWholeWord | FindMatchCase), literal);
    EXPECT_EQ(ours.columns, literal.columns);
    EXPECT_EQ(ours.files, literal.files);

    // -i matches the request below, which does not set FindMatchCase. Columns are not asked for,
    // so only the keys are compared; the map sorts them, and the order of either walk plays no
    // part.
    const OracleLines expression =
        ripgrep(root, {QStringLiteral("--no-ignore"), QStringLiteral("-a"), QStringLiteral("-n"), QStringLiteral("-i"),
                       QStringLiteral("hal_(uart|spi)_init")});
    ASSERT_FALSE(expression.columns.isEmpty());
    const OracleLines found = searchTree(root, request(QStringLiteral("hal_(uart|spi)_init"), FindRegExp), expression);
    EXPECT_EQ(found.columns.keys(), expression.columns.keys());
}

} // namespace
