#include "project/builder/Bookmark.h"
#include "project/builder/DiagnosticParser.h"
#include "project/builder/RegexpDiagnosticParser.h"
#include "project/builder/StandardDiagnosticParser.h"

#include "QtTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

TEST(ParseFileLineColumn, ScansTheLocation)
{
    const struct {
        const char* text;
        const char* file;
        int line;
        int column;
        int end; // offset of the returned position, -1 for none
    } cases[] = {
        {"/src/a.c:12:5: error: x", "/src/a.c", 12, 5, 13},
        {"make: *** [all] Error 1", "make", -1, -1, 5},
        {"a.c:7 warning", "a.c", 7, -1, 5},
        {"a.c:7: text", "a.c", 7, -1, 5},
        {"x ./rel/b.c:4:x", "./rel/b.c", 4, -1, 13},
        {"In file included from /w/a.h:3,", "/w/a.h", 3, -1, 30},
        {"./a.c:1:2", "./a.c", 1, 2, 9},
        {"prefix/dir/a.c:1:2:", "prefix/dir/a.c", 1, 2, 18},
        {"tab\t/x.c:1:2", "tab\t/x.c", 1, 2, 12},
        {"a b/c.c:3:", "a b/c.c", 3, -1, 9},
        {":5:6", "", 5, 6, 4},
        {"a.c:99999999999:1", "a.c", INT_MAX, 1, 17},
        {"no colon here", "", -1, -1, -1},
        {"/abs but no colon", "", -1, -1, -1},
        {"", "", -1, -1, -1},
    };
    for (const auto& c : cases) {
        QString file = QStringLiteral("stale");
        int line = 99;
        int column = 99;
        const char* end = parseFileLineColumn(c.text, file, line, column);
        EXPECT_EQ(file, QString::fromUtf8(c.file)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
        EXPECT_EQ(end ? int(end - c.text) : -1, c.end) << c.text;
    }

    QString file = QStringLiteral("stale");
    int line = 0;
    int column = 0;
    EXPECT_EQ(parseFileLineColumn(nullptr, file, line, column), nullptr);
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(line, -1);
    EXPECT_EQ(column, -1);

    const char* utf8 = "/d/\xc3\xa9t\xc3\xa9.c:2:1";
    EXPECT_NE(parseFileLineColumn(utf8, file, line, column), nullptr);
    EXPECT_EQ(file, QString::fromUtf8("/d/\u00e9t\u00e9.c"));
}

TEST(ParseFileLineColumn, FindColon)
{
    const char* text = "ab:c:d";
    EXPECT_EQ(findColon(text), text + 2);
    EXPECT_EQ(findColon("none"), nullptr);
    EXPECT_EQ(findColon(""), nullptr);
}

TEST(DiagnosticParser, BaseDefaults)
{
    StandardDiagnosticParser parser;
    DiagnosticParser& base = parser;
    EXPECT_TRUE(base.directory.isEmpty());
    EXPECT_TRUE(base.toolName.isEmpty());
    EXPECT_FALSE(base.isIgnoredLine(QStringLiteral("main.c: In function 'f':")));
    base.commandSucceeded(nullptr, QStringLiteral("Debug"), QStringLiteral("out.o"));
}

// A working directory /w with a.c, a:b.c, a file named ld and a folder "a".
class StandardDiagnosticParserTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        w = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir(w).mkpath(QStringLiteral("a")));
        for (const char* name : {"a.c", "a:b.c", "ld"}) {
            QFile file(w + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        parser.directory = w;
        parser.toolName = QStringLiteral("cc");
    }
    QString expand(const char* text) const { return QString::fromUtf8(text).replace(QStringLiteral("W/"), w + '/'); }

    QTemporaryDir dir;
    QString w;
    StandardDiagnosticParser parser;
};

TEST_F(StandardDiagnosticParserTest, LocationsKeywordsAndKinds)
{
    const struct {
        const char* line;
        bool result;
        const char* path;
        int lineNumber;
        int column;
        const char* title;
        int kind;
    } cases[] = {
        {"W/a.c:12:5: error: expected ';'", true, "W/a.c", 12, 5, "expected ';'", BookmarkError},
        {"a.c:3: warning: unused x", true, "W/a.c", 3, -1, "unused x", BookmarkWarning},
        {"a.c:7: no keyword here", true, "W/a.c", 7, -1, " no keyword here", BookmarkError},
        {"a.c:7:", true, "W/a.c", 7, -1, "a.c", BookmarkNone},
        {"a.c:0: text", true, "W/a.c", 0, -1, "a.c", BookmarkNone},
        {"gone.c:0: text", true, "", 0, -1, "", BookmarkNone},
        {"gone.c:4:2: error: x", true, "", 4, 2, "x", BookmarkError},
        {"./a.c:2:9: Error: E", true, "W/a.c", 2, 9, "E", BookmarkError},
        {"ld: warning: cannot find entry symbol", true, "W/ld", -1, -1, "cannot find entry symbol", BookmarkWarning},
        {"gld: warning: cannot find entry symbol", true, "", -1, -1, "cannot find entry symbol", BookmarkWarning},
        {"a.c:1:1: note: first, error: second", true, "W/a.c", 1, 1, "second", BookmarkError},
        {"a.c:1:1: error: first note: second", true, "W/a.c", 1, 1, "first note: second", BookmarkError},
        {"Warning: W then Info: I", true, "", -1, -1, "W then Info: I", BookmarkWarning},
        {"Info: linked 3 files", true, "", -1, -1, "linked 3 files", BookmarkNote},
        {"note: loose", true, "", -1, -1, "loose", BookmarkNote},
        {"a.c:5:3: ERROR: shouted", true, "W/a.c", 5, 3, " ERROR: shouted", BookmarkError},
        {"a:b.c:3:1: error: colons in the name", true, "W/a:b.c", 3, 1, "colons in the name", BookmarkError},
        {"W/a:b.c:4: no keyword here", true, "W/a:b.c", 4, -1, " no keyword here", BookmarkError},
        {"gone:b.c:3:1: error: x", true, "", -1, -1, "x", BookmarkError},
        {"nothing to see", false, "", -1, -1, "", BookmarkNone},
    };
    for (const auto& c : cases) {
        Bookmark item;
        EXPECT_EQ(parser.parseLine(expand(c.line), item, true), c.result) << c.line;
        EXPECT_EQ(item.path, expand(c.path)) << c.line;
        EXPECT_EQ(item.line, c.lineNumber) << c.line;
        EXPECT_EQ(item.column, c.column) << c.line;
        EXPECT_EQ(item.title, QString::fromUtf8(c.title)) << c.line;
        EXPECT_EQ(item.kind, c.kind) << c.line;
    }
}

TEST_F(StandardDiagnosticParserTest, RelativeNamesFollowTheWorkingDirectory)
{
    Bookmark item;
    parser.directory.clear();
    EXPECT_TRUE(parser.parseLine(QStringLiteral("a.c:3: warning: w"), item, false));
    EXPECT_TRUE(item.path.isEmpty());
    EXPECT_EQ(item.line, 3);

    parser.directory = w + QStringLiteral("/sub/..");
    EXPECT_TRUE(parser.parseLine(QStringLiteral("a.c:3: warning: w"), item, false));
    EXPECT_EQ(item.path, w + QStringLiteral("/a.c"));
}

TEST(RegexpDiagnosticParser, ExpressionsInPositionOrder)
{
    RegexpDiagnosticParser parser;
    Bookmark item(QStringLiteral("/kept"), 5, 5, QStringLiteral("kept"), BookmarkFind, 0, 0, QString(), 0);
    const int sequence = item.sequenceNumber;
    EXPECT_FALSE(parser.parseLine(QStringLiteral("foo.c(12) : bad thing"), item, true));
    EXPECT_EQ(item.title, QStringLiteral("kept"));
    EXPECT_EQ(item.sequenceNumber, sequence);

    const QRegExp visual(QStringLiteral("(\\S+)\\((\\w+)\\) : (.*)"));
    parser.setExpression(3, visual);
    EXPECT_TRUE(parser.parseLine(QStringLiteral("make: foo.c(12) : bad thing"), item, false));
    EXPECT_EQ(item.path, QStringLiteral("foo.c"));
    EXPECT_EQ(item.line, 12);
    EXPECT_EQ(item.column, -1);
    EXPECT_EQ(item.title, QStringLiteral("bad thing"));
    EXPECT_EQ(item.kind, BookmarkNote);
    EXPECT_NE(item.sequenceNumber, sequence);

    EXPECT_TRUE(parser.parseLine(QStringLiteral("/p/bar.c(twelve) : "), item, false));
    EXPECT_EQ(item.line, 0);
    EXPECT_EQ(item.title, QStringLiteral("bar.c"));
    EXPECT_FALSE(parser.parseLine(QStringLiteral("unrelated"), item, false));

    // The lower position wins when both match.
    parser.setExpression(1, QRegExp(QStringLiteral("^(\\w+\\.c)\\((\\d+)\\) : (bad.*)")));
    EXPECT_TRUE(parser.parseLine(QStringLiteral("foo.c(3) : bad early"), item, false));
    EXPECT_EQ(item.title, QStringLiteral("bad early"));
    EXPECT_EQ(item.line, 3);

    // Out-of-range positions change nothing.
    parser.setExpression(6, QRegExp(QStringLiteral(".*")));
    parser.setExpression(-1, QRegExp(QStringLiteral(".*")));
    EXPECT_FALSE(parser.parseLine(QStringLiteral("unrelated"), item, false));

    parser.setExpression(3, QRegExp());
    parser.setExpression(1, QRegExp());
    EXPECT_FALSE(parser.parseLine(QStringLiteral("foo.c(3) : bad early"), item, false));
}

} // namespace
