/*
 * Exercises the helpers for HTML escaping, temporary files, XML, checksums, wildcards, copying and
 * line reading. Where disk matters, the tests work on real files inside a QTemporaryDir that is
 * removed when the test ends. Files are made through writeFile or makeSource, passed to the helper
 * under test, then read back with readFileBytes or statOf, so results are judged by what is on
 * disk. The copy tests share a fixture that also controls the umask, a setting of the whole
 * process. Failure cases check the return value and often that nothing else was changed.
 */
#include "qtx/TextFileHelpers.h"

#include "ReadWithin.h"
#include "TestSupport.h"
#include "base/Checksums.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The literal is split after \x9f because the following "e" is a hex digit and would otherwise be
// read as part of the escape.
const QString kOddName = QString::fromUtf8("Gr\xc3\xb6\xc3\x9f"
                                           "e und Bl\xc3\xa4nke.txt");

// An open that fails yields a marker text instead of empty bytes, so a comparison can tell a
// missing file from an empty one.
QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The ASSERT macros return from this helper alone: the calling test is marked as failed but runs
// on. The QFile destructor closes the file, so the bytes are written out before the caller goes
// on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// Follows symbolic links, so for a link the result describes the file it points to.
struct stat statOf(const QString& path)
{
    struct stat status = {};
    stat(QFile::encodeName(path).constData(), &status);
    return status;
}

TEST(HtmlEscaping, RoundTripsAndExactReferences)
{
    const QString middot(QChar(0x00B7));
    EXPECT_EQ(escapeHtml("a&<b>\"'" + middot), "a&amp;&lt;b&gt;&quot;&apos;&middot;");
    // Several texts already look like references. They survive because the ampersand is escaped
    // too: "&lt;" becomes "&amp;lt;" and comes back as "&lt;".
    const QString texts[] = {
        "", "plain", "&lt;", "&amp;&&;", "<a href=\"x\">'y'</a>", middot + "&middot;&nbsp;", "&#65; &unknown;"};
    for (const QString& text : texts)
        EXPECT_EQ(unescapeHtml(escapeHtml(text)), text) << qPrintable(text);

    // Unescaping is a single pass: "&amp;lt;" gives "&lt;" and stops there, not "<". Numeric
    // references, upper-case names and names without a semicolon pass through unchanged.
    const struct {
        const char* escaped;
        QString plain;
    } cases[] = {
        {"&amp;lt;", "&lt;"},
        {"&nbsp;", " "},
        {"&#65;&#x41;", "&#65;&#x41;"},
        {"&LT;&lt", "&LT;&lt"},
        {"&lt;&gt;&quot;&apos;&middot;&amp;", "<>\"'" + middot + "&"},
        {"&amp;amp;", "&amp;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapeHtml(c.escaped), c.plain) << c.escaped;
}

TEST(HasNonLatin1, CharactersBeyondLatin1AndZero)
{
    EXPECT_FALSE(hasNonLatin1(""));
    EXPECT_FALSE(hasNonLatin1("abc"));
    // U+00FF is the last Latin-1 character, so this is the upper edge of what counts as Latin-1.
    EXPECT_FALSE(hasNonLatin1(QString(QChar(0x00FF))));
    EXPECT_TRUE(hasNonLatin1(QString("price ") + QChar(0x20AC)));
    // A zero character is reported as well, although its code lies inside the Latin-1 range.
    EXPECT_TRUE(hasNonLatin1(QString("a") + QChar(0) + "b"));
}

TEST(TempFileName, CreatesAFreshFileInTheDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString odd = dir.filePath(kOddName);
    ASSERT_TRUE(QDir().mkdir(odd));
    for (const QString& directory : {dir.path(), odd}) {
        const QString first = tempFileName(directory);
        // The first call has already created its file, so a second call for the same directory has
        // to come up with another name.
        const QString second = tempFileName(directory);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_NE(first, second);
        EXPECT_TRUE(first.startsWith(directory + "/tmp"));
        // Ten characters follow the directory: the slash, "tmp" and six more that vary.
        EXPECT_EQ(first.size(), directory.size() + 10);
        const struct stat status = statOf(first);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(status.st_size, 0);
    }
    // No directory is created on the way; an empty name is the sign of failure.
    EXPECT_TRUE(tempFileName(dir.filePath("missing")).isEmpty());
}

TEST(XmlContentText, ChildrenWithoutTheNodesTags)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(
        QString("<description>Hello <b>world</b> &amp; more<!--note--><![CDATA[x<y]]></description>")));
    // The result is markup, not plain text: the ampersand stays escaped, and the comment and CDATA
    // section keep their delimiters.
    EXPECT_EQ(xmlContentText(document.documentElement()), "Hello <b>world</b> &amp; more<!--note--><![CDATA[x<y]]>");
    EXPECT_EQ(xmlContentText(document.documentElement().firstChildElement("b")), "world");
    // A null node, such as a failed lookup returns, gives an empty text.
    EXPECT_EQ(xmlContentText(QDomNode()), "");
}

TEST(Checksums, TextsAndFiles)
{
    // The common reflected CRC-32, as in zlib, gives 0xCBF43926 for these digits, so that routine
    // can't stand in for this one.
    EXPECT_EQ(textCrc32("123456789"), 0xFC891918u);
    EXPECT_EQ(textCrc32("abc"), 0x648CBB73u);
    EXPECT_EQ(textCrc32(""), 0u);
    // Text is hashed as Latin-1 bytes, and a character outside that set counts as "?". Different
    // texts can therefore share a checksum.
    EXPECT_EQ(textCrc32(QString(QChar(0x20AC))), textCrc32("?"));
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // U+00E9 is hashed as the single byte E9; in UTF-8 it would be the two bytes C3 A9 and give
    // another digest.
    EXPECT_EQ(md5Hex(QString(QChar(0x00E9))), bytesMd5Hex(QByteArray("\xe9")));
    EXPECT_EQ(bytesMd5Hex(QByteArray("abc")), "900150983cd24fb0d6963f7d28e17f72");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString digits = dir.filePath("digits");
    writeFile(digits, "123456789");
    quint32 crc = 0;
    EXPECT_TRUE(fileCrc32(digits, crc));
    EXPECT_EQ(crc, 0xFC891918u);

    // Larger than one read, binary, under a name with blanks and umlauts.
    QByteArray big;
    big.reserve(3 * 1024 * 1024 + 17);
    // The unsigned product may wrap around, which is well defined, and the cast keeps the low
    // byte. For i = 1, 7919 >> 3 is 989, stored as 0xDD.
    for (unsigned i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        big.append(char((i * 7919u) >> 3));
    const QString odd = dir.filePath(kOddName);
    writeFile(odd, big);
    // The md5sum tool serves as an independent reference. Its output starts with 32 hex digits
    // followed by the file name, hence the cut; the quoting keeps the blanks in the name from
    // splitting the argument.
    const QByteArray md5sum = QByteArray::fromStdString(
        commandOutput("md5sum " + shellQuote(QFile::encodeName(odd).toStdString())).substr(0, 32));
    EXPECT_EQ(fileMd5Hex(odd).toLatin1(), md5sum);
    EXPECT_EQ(bytesMd5Hex(big).toLatin1(), md5sum);
    EXPECT_TRUE(fileCrc32(odd, crc));
    EXPECT_EQ(crc, crc32(big.constData(), big.size()));

    // The 42 is a sentinel: a failed call must leave the caller's variable as it was.
    crc = 42;
    EXPECT_FALSE(fileCrc32(dir.filePath("missing"), crc));
    EXPECT_EQ(crc, 42u);
    EXPECT_TRUE(fileMd5Hex(dir.filePath("missing")).isEmpty());
    EXPECT_FALSE(fileCrc32(dir.path(), crc));
    EXPECT_TRUE(fileMd5Hex(dir.path()).isEmpty());
}

TEST(WildcardPatterns, SeparatorsAndMatching)
{
    // Semicolons and blanks both separate patterns, and empty pieces between or after them are
    // dropped, so "*.c;;*.h" gives two patterns, not three.
    const struct {
        const char* filter;
        int count;
    } cases[] = {
        {"", 0},        {"*.c", 1},      {"*.c;*.h", 2},        {"*.c;;*.h", 2},
        {"*.c *.h", 2}, {"*.c; *.h", 2}, {" *.c ;  *.h ; ", 2}, {"*.c  *.h", 2},
    };
    for (const auto& c : cases) {
        const QList<QRegExp> patterns = wildcardPatterns(c.filter);
        EXPECT_EQ(patterns.size(), c.count) << c.filter;
        // A filter with a single "*.c" can't match main.h, so the matching is checked for the
        // pairs only.
        if (c.count == 2) {
            EXPECT_TRUE(matchesAnyPattern(patterns, "main.c")) << c.filter;
            EXPECT_TRUE(matchesAnyPattern(patterns, "main.h")) << c.filter;
        }
    }
    // A pattern has to cover the whole name with matching case. "file12.c" fails because "?" takes
    // exactly one character, "file1.c.bak" because of the text left over.
    const QList<QRegExp> patterns = wildcardPatterns("file?.[ch];*.S");
    EXPECT_TRUE(matchesAnyPattern(patterns, "file1.h"));
    EXPECT_TRUE(matchesAnyPattern(patterns, "start.S"));
    EXPECT_FALSE(matchesAnyPattern(patterns, "start.s"));
    EXPECT_FALSE(matchesAnyPattern(patterns, "file12.c"));
    EXPECT_FALSE(matchesAnyPattern(patterns, "file1.c.bak"));
    // An empty list matches nothing; it does not mean "no restriction".
    EXPECT_FALSE(matchesAnyPattern({}, "x"));
}

// Gives each copy test a fresh directory and a known umask of 022. Tests may set another mask
// themselves, since TearDown puts back the one saved in SetUp.
class CopyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldMask = umask(022);
    }
    void TearDown() override { umask(oldMask); }

    // A source with known content, mode and times (with a fraction of a second).
    QString makeSource(const QString& name, mode_t mode)
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        const QByteArray bytes = QFile::encodeName(path);
        // The mode is set by chmod because the umask applies to creation, not to chmod, so the
        // source gets exactly the bits asked for. It comes after the write, which could clear
        // set-ID bits.
        chmod(bytes.constData(), mode);
        // The first entry is the access time, the second the modification time. They are set last,
        // as writing the content would change them again.
        const struct timespec times[2] = {{1500000000, 250000000}, {1600000000, 750000000}};
        utimensat(AT_FDCWD, bytes.constData(), times, 0);
        return path;
    }
    QStringList leftovers(const QString& folder)
    {
        // QDir leaves out dot files unless Hidden is given. The filter then keeps just those, so
        // the ordinary files of a test don't count.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegExp("^\\."));
    }

    QTemporaryDir dir;
    mode_t oldMask = 0;
    // 300003 bytes in all; the distinct ending exposes a copy that loses its tail.
    const QByteArray content = QByteArray(300000, 'x') + "end";
};

TEST_F(CopyFileTest, KeepsContentTimesAndModeLessTheMask)
{
    // The expected mode is 0775 without the bits of 027: the group loses write and others lose
    // everything, which leaves 0750.
    umask(027);
    const QString source = makeSource(kOddName, 0775);
    const QString target = dir.filePath(QString::fromUtf8("Kopie \xc3\xa9.txt"));
    ASSERT_TRUE(copyFile(source, target, false));
    // The status is taken before the target is read below, because reading may update the access
    // time.
    const struct stat status = statOf(target);
    EXPECT_EQ(status.st_mtime, 1600000000);
    EXPECT_EQ(status.st_atime, 1500000000);
    EXPECT_EQ(status.st_mode & 07777, 0750u);
    EXPECT_EQ(readFileBytes(target), content);
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

TEST_F(CopyFileTest, DropsSetUserAndGroupIds)
{
    // With an empty mask, bits missing from the copy must have been dropped by copyFile itself.
    umask(0);
    const QString source = makeSource("tool", 06755);
    // Makes sure the source really carries the set-ID bits; otherwise the check on the copy would
    // prove nothing.
    ASSERT_EQ(statOf(source).st_mode & 07777, 06755u);
    ASSERT_TRUE(copyFile(source, dir.filePath("copy"), false));
    EXPECT_EQ(statOf(dir.filePath("copy")).st_mode & 07777, 0755u);
}

TEST_F(CopyFileTest, IntoADirectoryAndMissingFolders)
{
    const QString source = makeSource("a.bin", 0644);
    const QString into = dir.filePath("into");
    ASSERT_TRUE(QDir().mkdir(into));
    // A target that is a directory receives the file under the source's own name.
    ASSERT_TRUE(copyFile(source, into, false));
    EXPECT_EQ(readFileBytes(into + "/a.bin"), content);
    // Names the same directory in a roundabout way, and a.bin already exists there, so this also
    // overwrites.
    ASSERT_TRUE(copyFile(source, into + "/./", false));

    const QString deep = dir.filePath("x y/z/copy.bin");
    // The last argument allows missing folders to be created. Without it the call fails and leaves
    // not even the first folder behind.
    EXPECT_FALSE(copyFile(source, deep, false));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x y")));
    ASSERT_TRUE(copyFile(source, deep, true));
    EXPECT_EQ(readFileBytes(deep), content);

    // 255 bytes is the usual limit for one file name on Linux, so a working file named after the
    // target plus a suffix could not be created.
    const QString longest = dir.filePath(QString(255, QLatin1Char('n')));
    ASSERT_TRUE(copyFile(source, longest, false));
    EXPECT_EQ(readFileBytes(longest), content);

    EXPECT_FALSE(copyFile(dir.filePath("missing"), dir.filePath("copy"), true));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("copy")));
}

TEST_F(CopyFileTest, FailedCopyLeavesTheTargetAlone)
{
    const QString target = dir.filePath("target");
    writeFile(target, "precious");
    // A directory opens for reading but fails on the first read.
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The target must still hold its old bytes, so it can't be emptied before reading the source
    // has succeeded.
    EXPECT_FALSE(copyFile(folder, target, false));
    EXPECT_EQ(readFileBytes(target), "precious");
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
    // A pipe without a writer is refused, never waited on.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The lambda holds copies of both paths, so it doesn't refer to this test's locals. An empty
    // optional means that the ten seconds ran out.
    const std::optional<bool> copied =
        readWithin([fifo, target] { return copyFile(fifo, target, false); }, fifo, std::chrono::seconds(10));
    ASSERT_TRUE(copied.has_value()) << "the copy waited for the pipe's writer";
    EXPECT_FALSE(*copied);
    EXPECT_EQ(readFileBytes(target), "precious");
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

TEST_F(CopyFileTest, OntoItselfAndThroughALink)
{
    const QString source = makeSource("self", 0644);
    // Opening the target for truncation would destroy the source here, as both are one file.
    ASSERT_TRUE(copyFile(source, source, false));
    EXPECT_EQ(readFileBytes(source), content);
    // No folder "sub" was made here, so the path leads to the source only once its dots are
    // resolved as text or the folder is created.
    ASSERT_TRUE(copyFile(source, dir.filePath("./sub/../self"), true));
    EXPECT_EQ(readFileBytes(source), content);

    const QString real = dir.filePath("real");
    writeFile(real, "old");
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(real, link));
    // The content goes to the file behind the link. Renaming a new file over the link's own path
    // would replace the link and leave "real" unchanged.
    ASSERT_TRUE(copyFile(source, link, false));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFileBytes(real), content);
}

} // namespace

TEST(ReadTextFileLines, SplitsAtEveryLineFeedKeepingEmptyLines)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // A final line feed opens one more, empty line, so "\n" gives two lines while an empty file
    // gives none. A carriage return before the line feed is removed.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\n\nb\n", {"a", "", "b", ""}},
        {"a\r\nb", {"a", "b"}},
        {"\n", {"", ""}},
        {"", {}},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString path = directory.filePath(QString::number(index++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the buffered bytes, which must be on disk before the helper opens the
        // file by name.
        file.close();
        EXPECT_EQ(readTextFileLines(path), c.lines) << c.bytes.toStdString();
    }
    // A missing file, a directory and an empty file all give the same empty list, so callers can't
    // tell them apart by the result.
    EXPECT_EQ(readTextFileLines(directory.filePath(QStringLiteral("missing"))), QStringList());
    EXPECT_EQ(readTextFileLines(directory.path()), QStringList());
}
