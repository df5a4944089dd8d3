/*
 * Checks Path and the free functions around it, first on texts alone and then on real files.
 * Normalising folds the text, and comparison, sorting and component access work on the folded
 * form, while appending works on the text as given. File questions are answered from information
 * that a Path caches and that exists() or refresh() renews. The relative-name functions are
 * checked by a table and against Python, and wildcard expansion runs on a temporary tree.
 */
#include "QtTestSupport.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

// Opening with WriteOnly empties an existing file, so a second call replaces the content. A failed
// ASSERT leaves this helper but not the test that called it.
void touch(const QString& name, const QByteArray& content = QByteArray())
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(content);
}

// Sorting makes the checks independent of the order in which listFiles finds things. Upper-case
// letters sort before lower-case ones, and accented ones after both.
QStringList sortedTexts(const std::list<Path>& paths)
{
    QStringList texts;
    for (const Path& path : paths)
        texts.append(path.toString());
    texts.sort();
    return texts;
}

} // namespace

TEST(PathTest, NormalisesTexts)
{
    // A ".." takes away the part before it and stays when there is none: "a/../.." gives ".." and
    // "/a/../.." gives "/..". Whatever folds to nothing, "/" included, becomes the empty text.
    // Backslashes are ordinary characters, so "C:\\dir\\.." is a single part.
    const struct {
        const char* text;
        const char* normalised;
    } cases[] = {
        {"./x/../y//z/", "y/z"},
        {"../../a", "../../a"},
        {"a/b/../../c", "c"},
        {"a/../..", ".."},
        {"/a/../..", "/.."},
        {"//a//b//", "/a/b"},
        {"/", ""},
        {".", ""},
        {"./", ""},
        {"a/..", ""},
        {"C:\\dir\\..", "C:\\dir\\.."},
        {"/a/b", "/a/b"},
        {"a/./b/", "a/b"},
        {"../a/..", ".."},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Path::normalised(QString::fromUtf8(c.text)), QString::fromUtf8(c.normalised)) << c.text;
        Path path(c.text);
        // isEmpty() judges the text as given: "." normalises to an empty text, yet its Path is not
        // empty.
        EXPECT_EQ(path.isEmpty(), c.text[0] == '\0') << c.text;
        EXPECT_EQ(path.toString(), QString::fromUtf8(c.normalised)) << c.text;
    }
}

TEST(PathTest, CopiesShareAndChangesSplitOff)
{
    Path original("a/./b");
    Path copy = original;
    EXPECT_TRUE(copy == original);
    copy.setPath("c");
    EXPECT_EQ(original.toString(), "a/b");
    EXPECT_EQ(copy.toString(), "c");

    // Assignment from itself must not lose the text that both sides share.
    Path& self = original;
    original = self;
    EXPECT_EQ(original.toString(), "a/b");

    Path appended = original;
    appended += "/x";
    EXPECT_EQ(appended.toString(), "a/b/x");
    EXPECT_EQ(original.toString(), "a/b");

    // Text is joined as it stands, without adding a separator, and a trailing one on the left is
    // already gone: "dir/" + "x" is "dirx", and the slash has to come from the right side.
    EXPECT_EQ((Path("dir/") + "x").toString(), "dirx");
    Path dir("dir/");
    dir += "x";
    EXPECT_EQ(dir.toString(), "dirx");
    EXPECT_EQ((Path("dir/") + "/x").toString(), "dir/x");
    // The ending is compared in normalised form and by exact case.
    EXPECT_TRUE(Path("/p/q/r.c").endsWith(Path("q//r.c")));
    EXPECT_FALSE(Path("/p/q/r.c").endsWith(Path("Q/r.c")));
}

TEST(PathTest, ComparesNormalisedTextsExactly)
{
    EXPECT_FALSE(Path("A") == Path("a"));
    EXPECT_TRUE(Path("A") != Path("a"));
    EXPECT_TRUE(Path("a/b") == Path("a/./b/"));
    EXPECT_TRUE(Path::equal("x//y/../z", "x/z"));
    EXPECT_TRUE(Path("a/b") < Path("a/c"));
    EXPECT_FALSE(Path("a/c") < Path("a/./b"));
    // Two paths with shared data are equal, so neither may be less than the other; sorting relies
    // on that.
    Path shared("q");
    EXPECT_FALSE(shared < Path(shared));
    EXPECT_TRUE(Path::isSeparator('/'));
    EXPECT_FALSE(Path::isSeparator('\\'));

    std::vector<Path> sorted;
    // "b/./" equals "b" once normalised, and the insertion keeps both, so five texts give five
    // entries.
    for (const char* text : {"m", "b", "z", "b/./", "a"})
        insertSortedPath(sorted, Path(text));
    QStringList texts;
    for (const Path& path : sorted)
        texts.append(path.toString());
    EXPECT_EQ(texts, QStringList({"a", "b", "b", "m", "z"}));
    EXPECT_TRUE(sortedPathsContain(sorted, Path("./m")));
    EXPECT_FALSE(sortedPathsContain(sorted, Path("c")));
}

TEST(PathTest, DecodesByteNamesAsLocalEightBit)
{
    // The expected text is decoded as UTF-8, so the local eight-bit encoding has to agree with
    // that.
    const char* utf8 = "dir/\xc3\xa9t\xc3\xa9 file.c";
    const QString expected = QString::fromUtf8(utf8);
    EXPECT_EQ(Path(utf8).toString(), expected);
    EXPECT_EQ(Path(std::string(utf8)).toString(), expected);
    // The cast picks the byte-text constructor, which takes a null pointer as an empty path.
    EXPECT_EQ(Path(static_cast<const char*>(nullptr)).toString(), "");
    Path changed;
    changed.setPath(std::string(utf8));
    EXPECT_EQ(changed.toString(), expected);
}

TEST(PathTest, AnswersFileQuestionsFromCachedInformation)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString name = temp.path() + "/gr\u00fcn dir/f.tar.gz";
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/gr\u00fcn dir"));
    Path path(name);
    EXPECT_FALSE(path.exists());
    touch(name, "abc");
    // exists() looks at the disk again and renews the cache, while size() reads just the cache.
    // After the rewrite to seven bytes size() therefore still says 3, until the next exists() call
    // makes it 7; refresh() has the same effect.
    EXPECT_TRUE(path.exists());
    EXPECT_EQ(path.size(), 3);
    touch(name, "abcdefg");
    EXPECT_EQ(path.size(), 3) << "size answers from the cached information";
    EXPECT_TRUE(path.exists());
    EXPECT_EQ(path.size(), 7);
    touch(name, "x");
    path.refresh();
    EXPECT_EQ(path.size(), 1);

    EXPECT_FALSE(path.isDir());
    EXPECT_TRUE(path.isReadable());
    EXPECT_TRUE(path.isWritable());
    EXPECT_TRUE(path.lastModified().isValid());
    EXPECT_TRUE(path.created().isValid());
    EXPECT_EQ(path.fileName(), "f.tar.gz");
    // The flag asks for the longer form: with true the base name ends at the last dot and the
    // extension starts at the first, with false it is the other way round. The two calls with the
    // same flag thus overlap in "tar" or both leave it out.
    EXPECT_EQ(path.baseName(true), "f.tar");
    EXPECT_EQ(path.baseName(false), "f");
    EXPECT_EQ(path.extension(true), "tar.gz");
    EXPECT_EQ(path.extension(false), "gz");
    EXPECT_EQ(path.dirPath(true), temp.path() + "/gr\u00fcn dir");
    EXPECT_TRUE(path.dir(true).exists());
    EXPECT_FALSE(path.isRelative());
    EXPECT_EQ(path.components(true).last(), "f.tar.gz");
    EXPECT_EQ(path.dirComponents(true).last(), "gr\u00fcn dir");
    // "." normalises to an empty text, which has no components.
    EXPECT_TRUE(Path(".").components(true).isEmpty());

    // The ".." is folded in the text alone, so "sub" need not exist.
    Path relative("sub/../x.c");
    EXPECT_TRUE(relative.isRelative());
    EXPECT_EQ(relative.components(false), QStringList({"x.c"}));
    EXPECT_EQ(relative.absFilePath(), QDir::current().absoluteFilePath("x.c"));
}

TEST(PathTest, RelativeNames)
{
    // A relative form needs a common first component, compared by exact case, so "/a" to "/b"
    // fails and the root fails on either side. From "/a/b/c" to "/a/x" the shared part is "/a":
    // two steps up, then "x". A target of "." means the starting directory itself and gives an
    // empty result.
    const struct {
        const char* from;
        const char* to;
        bool ok;
        const char* result;
    } dirs[] = {
        {"/a/b", "/a/b", true, ""},
        {"/a/b/c", "/a/x", true, "../../x"},
        {"/a", "/b", false, ""},
        {"/a/b", ".", true, ""},
        {"/", "/a", false, ""},
        {"/a", "/", false, ""},
        {"/a/b/", "/a/b/c/d", true, "c/d"},
        {"/a/b/../c", "/a/b", true, "../b"},
        {"/A/b", "/a/b", false, ""},
    };
    for (const auto& c : dirs) {
        // The old content shows that a failure clears the result instead of leaving it as it was.
        QString result = "stale";
        EXPECT_EQ(relativeDirPath(c.from, c.to, result), c.ok) << c.from << " -> " << c.to;
        if (c.ok)
            EXPECT_EQ(result, QString(c.result)) << c.from << " -> " << c.to;
        else
            EXPECT_TRUE(result.isEmpty());
    }

    QString result;
    EXPECT_TRUE(relativeFilePath("/a/b", "/a/c/f.txt", result));
    EXPECT_EQ(result, "../c/f.txt");
    // A name without a directory is taken as lying in the starting directory.
    EXPECT_TRUE(relativeFilePath("/q/r", "f.txt", result));
    EXPECT_EQ(result, "f.txt");
    EXPECT_TRUE(relativeFilePath("/a/b", "/a/b/f.txt", result));
    EXPECT_EQ(result, "f.txt");
    EXPECT_FALSE(relativeFilePath("/a", "/b/f", result));
    EXPECT_EQ(relativeOrAbsoluteFilePath("/a", "/b/f"), "/b/f");
    EXPECT_EQ(relativeOrAbsoluteFilePath("/a/b", "/a/c/f.txt"), "../c/f.txt");
}

// Random directory pairs against Python's os.path.relpath, which folds "..",
// "." and repeated separators the same way.
TEST(PathTest, RelativeDirPathAgreesWithPython)
{
    // A fixed seed gives the same pairs on each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    // "a" and "b" stand twice to make shared beginnings likelier; the empty part yields doubled or
    // trailing separators.
    const char* parts[] = {"a", "b", "c", "a", "b", "dd", ".", "..", ""};
    auto makeName = [&]() {
        // Mostly under one top directory, so that most pairs have a relative form.
        QString name = random() % 5 ? (random() % 8 ? "/r/" : "/") : "";
        const int count = 1 + int(random() % 5);
        for (int i = 0; i < count; ++i) {
            if (i)
                name += '/';
            name += parts[random() % (sizeof parts / sizeof parts[0])];
        }
        return name;
    };
    std::vector<std::pair<QString, QString>> pairs;
    while (pairs.size() < 400) {
        const QString from = makeName();
        const QString to = makeName();
        // "." is left out because relativeDirPath takes it as the starting directory, where Python
        // takes it as the current one. Python's relpath also refuses an empty path.
        if (to != "." && !from.isEmpty() && !to.isEmpty())
            pairs.emplace_back(from, to);
    }

    QTemporaryFile input;
    ASSERT_TRUE(input.open());
    {
        // The stream must end with this block: its destructor flushes the buffered text into the
        // file before the file is closed.
        QTextStream stream(&input);
        for (const auto& pair : pairs)
            stream << pair.first << '\t' << pair.second << '\n';
    }
    // Closing keeps the temporary file on disk for Python; it is deleted when the object goes.
    input.close();
    const QByteArray command =
        "python3 -c 'import os,sys\n"
        "for line in open(sys.argv[1]):\n"
        "    f, t = line.rstrip(\"\\n\").split(\"\\t\")\n"
        "    print(os.path.relpath(t, f), os.path.abspath(f), os.path.abspath(t), sep=\"\\t\")' " +
        QFile::encodeName(input.fileName());
    FILE* pipe = popen(command.constData(), "r");
    ASSERT_NE(pipe, nullptr);
    QFile output;
    ASSERT_TRUE(output.open(pipe, QIODevice::ReadOnly));
    const QList<QByteArray> lines = output.readAll().split('\n');
    // A QFile opened on a FILE pointer does not own it by default, so the pipe stays open for
    // pclose, which yields Python's exit status.
    output.close();
    ASSERT_EQ(pclose(pipe), 0);
    // The final newline leaves an empty last element, so 400 pairs give 401 lines.
    ASSERT_GE(lines.size(), int(pairs.size()));

    int compared = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const QStringList fields = QString::fromUtf8(lines[int(i)]).split('\t');
        ASSERT_EQ(fields.size(), 3);
        QString result;
        const bool ok = relativeDirPath(pairs[i].first, pairs[i].second, result);
        // Python writes "." for the same directory, relativeDirPath an empty text.
        const QString expected = fields[0] == "." ? QString() : fields[0];
        const QStringList from = fields[1].split('/', Qt::SkipEmptyParts);
        const QStringList to = fields[2].split('/', Qt::SkipEmptyParts);
        // Python finds a way between any two directories, so the rule of the common first
        // component is worked out here from its absolute paths.
        const bool exists = !from.isEmpty() && !to.isEmpty() && from.first() == to.first();
        EXPECT_EQ(ok, exists) << pairs[i].first.toStdString() << " -> " << pairs[i].second.toStdString();
        if (ok) {
            EXPECT_EQ(result, expected) << pairs[i].first.toStdString() << " -> " << pairs[i].second.toStdString();
            ++compared;
        }
    }
    // Guards against a run in which nearly all pairs have no relative form and nothing gets
    // compared.
    EXPECT_GT(compared, 100);
}

TEST(PathTest, ListFilesExpandsWildcards)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = temp.path();
    ASSERT_TRUE(QDir().mkpath(root + "/src/one"));
    ASSERT_TRUE(QDir().mkpath(root + "/src/two"));
    ASSERT_TRUE(QDir().mkpath(root + "/src/.hidden"));
    touch(root + "/src/main.c");
    touch(root + "/src/Util.C");
    touch(root + "/src/notes.txt");
    touch(root + "/src/readme");
    touch(root + "/src/one/a.c");
    touch(root + "/src/two/b.c");
    touch(root + "/src/.hidden/h.c");
    touch(root + "/src/fileinmiddle.c");
    touch(root + "/src/\u00e9t\u00e9 x.c");
    // A link back up must not make the expansion loop.
    ASSERT_EQ(symlink("..", QFile::encodeName(root + "/src/one/up").constData()), 0);

    std::list<Path> found;
    // A name without wildcards is added if it exists and passed over if not. Results are appended,
    // so both calls can share one list.
    Path(root + "/src/readme").listFiles(found);
    Path(root + "/src/missing").listFiles(found);
    EXPECT_EQ(sortedTexts(found), QStringList({root + "/src/readme"}));

    found.clear();
    Path(root + "/src/*.c").listFiles(found);
    // The pattern ignores case for file names, so "*.c" also takes Util.C.
    EXPECT_EQ(sortedTexts(found), QStringList({root + "/src/Util.C", root + "/src/fileinmiddle.c", root + "/src/main.c",
                                               root + "/src/\u00e9t\u00e9 x.c"}));

    found.clear();
    // A directory wildcard passes over .hidden, so h.c is not found.
    Path(root + "/src/*/*.c").listFiles(found);
    EXPECT_EQ(sortedTexts(found), QStringList({root + "/src/one/a.c", root + "/src/two/b.c"}));

    found.clear();
    // A space in the last part separates patterns, each of which is matched on its own.
    Path(root + "/src/readme *.txt").listFiles(found);
    EXPECT_EQ(sortedTexts(found), QStringList({root + "/src/notes.txt", root + "/src/readme"}));

    found.clear();
    // The link is followed: one/up/one/up/one/up leads back to src, where "*.c" matches. The
    // number of parts in the pattern bounds the depth, which is what ends the expansion.
    Path(root + "/src/*/*/*/*/*/*/*.c").listFiles(found);
    EXPECT_FALSE(found.empty());

    found.clear();
    Path(root + "/src/o?e/.//a.c").listFiles(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().toString(), root + "/src/one/a.c");

    const QString previous = QDir::currentPath();
    // A relative pattern is looked up from the current directory and gives relative names. That
    // directory belongs to the whole process, so it is put back before the test ends.
    ASSERT_TRUE(QDir::setCurrent(root + "/src"));
    found.clear();
    Path("t*/*").listFiles(found);
    QDir::setCurrent(previous);
    EXPECT_EQ(sortedTexts(found), QStringList({"two/b.c"}));
}
