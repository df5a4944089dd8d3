/*
 * Checks how a session becomes XML text and how such text is restored, against a fake host that
 * supplies editors and records what is opened. The writing tests compare with a fixture or read
 * their own file back; the reading tests feed fixture, hand-written, broken, oversized and mutated
 * texts. Files named by the records are created in a temporary directory first, because a record
 * opens nothing unless its file exists. Reads that might block and saves that get killed run in a
 * forked child, so the test process survives them.
 */
#include "FakeSessionHost.h"

#include "ByteMutator.h"
#include "ZqPaths.h"

#include "app/session/SessionDocument.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString fixtures()
{
    return QString::fromStdString(std::string(ZQ_SESSION_FIXTURES));
}

// Creates missing parent directories too. A failed ASSERT returns from this helper only, and the
// calling test goes on.
void touch(const QString& path, const QByteArray& bytes = "x\n")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Canonical XML puts attributes in a fixed order and drops the DOCTYPE, so two files compare equal
// when their elements and text do. Without a working xmllint the result is empty.
QByteArray canonical(const QString& path)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--c14n"), path});
    xmllint.waitForFinished();
    return xmllint.readAllStandardOutput();
}

// The host of the fixture: two groups, three editors, a session window.
void fillTwoGroups(FakeSessionHost& host, const QString& dir, CountingSessionObject& bookmarks)
{
    SessionEditor main;
    main.path = dir + "/src/main.c";
    main.windowGroup = QStringLiteral("Edit Left");
    main.code = main.plainText = main.selected = true;
    main.x = 4;
    main.y = 11;
    main.top = 5;
    main.left = 2;
    main.codecName = QStringLiteral("UTF-8");
    SessionEditor image;
    image.path = dir + "/image.bin";
    image.windowGroup = QStringLiteral("Edit Left");
    image.binary = true;
    SessionEditor header;
    header.path = dir + "/inc/board.h";
    header.windowGroup = QStringLiteral("Edit Right");
    header.code = header.plainText = true;
    header.x = 1;
    header.y = 2;
    // An editor without a path leaves nothing to reopen, which is why the tests expect three
    // openings from these four editors.
    SessionEditor untitled;
    untitled.windowGroup = QStringLiteral("Edit Right");
    untitled.code = true;
    host.editors = {main, image, header, untitled};
    bookmarks.state = QStringLiteral("kept");
    // The host keeps the address, so the caller's object has to outlive its use.
    host.objects.insert(QStringLiteral("Bookmarks"), &bookmarks);
    host.window.configuration = QStringLiteral("Debug");
    host.window.project = QStringLiteral("App");
    // The empty middle entry has to survive the round trip, or "b" would move up one place.
    host.window.settings = QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
}

// The last suffix alone is replaced, so "app.release" stays whole, and a relative path stays
// relative.
TEST(SessionFileName, CompleteBaseNameBesideTheSolution)
{
    EXPECT_EQ(sessionFileNameFor(QStringLiteral("/w/app.release.qvProject")),
              QStringLiteral("/w/app.release.qvSession"));
    EXPECT_EQ(sessionFileNameFor(QStringLiteral("rel/app.qvProject")), QStringLiteral("rel/app.qvSession"));
}

TEST(SessionDocument, WrittenFileIsTheFixtureInCanonicalForm)
{
    QTemporaryDir dir;
    FakeSessionHost host;
    CountingSessionObject bookmarks;
    fillTwoGroups(host, dir.path(), bookmarks);
    const QString path = dir.path() + "/app.qvSession";
    ASSERT_TRUE(writeSessionFile(host, path));
    const QByteArray text = readAll(path);
    // The canonical form loses the DOCTYPE and the indentation's origin, so the head of the file
    // is compared as plain text.
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Quandrel_Session_File>\n<session>\n <")) << text.toStdString();
    EXPECT_FALSE(text.contains("<?xml"));
    const QByteArray written = canonical(path);
    // Without xmllint both canonical texts would be empty and compare equal, so an empty one fails
    // first.
    ASSERT_FALSE(written.isEmpty());
    // The temporary directory has a new name in each run, so a match also shows that editor paths
    // are written without it.
    EXPECT_EQ(written, canonical(fixtures() + "/two-groups.qvSession")) << text.toStdString();
}

TEST(SessionDocument, EditorsReopenInTheirGroupsInOrder)
{
    QTemporaryDir dir;
    // The files are made beside the copied session file, since its relative paths are resolved
    // against its own directory.
    for (const char* name : {"src/main.c", "image.bin", "inc/board.h"})
        touch(dir.path() + "/" + name);
    const QString path = dir.path() + "/app.qvSession";
    QFile::copy(fixtures() + "/two-groups.qvSession", path);
    FakeSessionHost host;
    CountingSessionObject bookmarks;
    host.objects.insert(QStringLiteral("Bookmarks"), &bookmarks);
    ASSERT_TRUE(readSessionFile(host, path));
    // A read resets the window once and then restores it from its element.
    EXPECT_EQ(bookmarks.resets, 1);
    EXPECT_EQ(bookmarks.restored, QStringLiteral("kept"));
    ASSERT_EQ(host.opened.size(), 3);
    EXPECT_EQ(host.opened[0].how, QStringLiteral("text"));
    EXPECT_EQ(host.opened[0].path, dir.path() + "/src/main.c");
    EXPECT_EQ(host.opened[0].group, QStringLiteral("Edit Left"));
    EXPECT_EQ(host.opened[0].codec, QStringLiteral("UTF-8"));
    // Line and column are swapped easily here: the fixture's host had x = 4 and y = 11.
    EXPECT_EQ(host.opened[0].line, 11);
    EXPECT_EQ(host.opened[0].column, 4);
    EXPECT_EQ(host.opened[0].top, 5);
    EXPECT_EQ(host.opened[0].left, 2);
    EXPECT_EQ(host.opened[1].how, QStringLiteral("binary"));
    EXPECT_EQ(host.opened[2].group, QStringLiteral("Edit Right"));
    EXPECT_EQ(host.activated, dir.path() + "/src/main.c");
    EXPECT_EQ(host.window.configuration, QStringLiteral("Debug"));
    EXPECT_EQ(host.window.settings, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

// Characters XML cannot hold, in a file name or a stored text, are left out
// of the written file, so that the rest of the session still reads back.
TEST(SessionDocument, TextXmlCannotHoldDoesNotBreakTheFile)
{
    QTemporaryDir dir;
    for (const char* name : {"src/main.c", "image.bin", "inc/board.h", "odd\x01name.c"})
        touch(dir.path() + "/" + name);
    FakeSessionHost host;
    CountingSessionObject bookmarks;
    fillTwoGroups(host, dir.path(), bookmarks);
    // The file exists under its odd name, but the written record lacks the control character and
    // so names "oddname.c", which does not exist. That is why three editors open below and not
    // four.
    SessionEditor odd;
    odd.path = dir.path() + "/odd\x01name.c";
    odd.windowGroup = QStringLiteral("Edit ") + QChar(0xDC00) + QChar(0xFFFF) + QStringLiteral("Right");
    odd.code = true;
    // Placed second, so the records of the image and the header follow it and show that reading
    // goes on behind it.
    host.editors.insert(1, odd);
    bookmarks.state = QStringLiteral("ke\x1fpt");
    // The lone surrogate U+D800 stands right before a valid pair: the first has to go while the
    // pair, one character beyond U+FFFF, has to stay.
    host.window.project = QStringLiteral("A\x02pp") + QChar(0xD800) + QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString path = dir.path() + "/app.qvSession";
    ASSERT_TRUE(writeSessionFile(host, path));

    FakeSessionHost again;
    CountingSessionObject restored;
    again.objects.insert(QStringLiteral("Bookmarks"), &restored);
    ASSERT_TRUE(readSessionFile(again, path)) << readAll(path).toStdString();
    EXPECT_EQ(restored.restored, QStringLiteral("kept"));
    EXPECT_EQ(again.window.project, QStringLiteral("App") + QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(again.window.configuration, QStringLiteral("Debug"));
    ASSERT_EQ(again.opened.size(), 3);
    EXPECT_EQ(again.opened[2].path, dir.path() + "/inc/board.h");
}

// Hand-written records: which opener runs, and what a missing file changes.
TEST(SessionDocument, RecordsChooseTheirOpener)
{
    QTemporaryDir dir;
    touch(dir.path() + "/a.c");
    touch(dir.path() + "/install/lib/b.ld");
    const QString path = dir.path() + "/s.qvSession";
    // Of the five elements three open something. The first asks for both editors and gets the
    // binary one, "Other" is no file record, the macro path has no editor flag and opens by type,
    // "gone.c" is missing, and the last is an absolute path.
    touch(path, "<!DOCTYPE Quandrel_Session_File><session><Files>"
                "<SessionOpenFile path=\"a.c\" useBinaryEdit=\"1\" useTextEdit=\"1\"/>"
                "<Other path=\"a.c\"/>"
                "<SessionOpenFile path=\"$(RezovoDir)/lib/b.ld\" selected=\"1\"/>"
                "<SessionOpenFile path=\"gone.c\" useTextEdit=\"1\" selected=\"1\"/>"
                "<SessionOpenFile path=\"" +
                    dir.path().toUtf8() +
                    "/a.c\"/>"
                    "</Files></session>");
    FakeSessionHost host;
    // Has to be set before reading, because the macro is expanded while the records are handled.
    host.rezovoDir = dir.path() + "/install";
    ASSERT_TRUE(readSessionFile(host, path));
    ASSERT_EQ(host.opened.size(), 3);
    EXPECT_EQ(host.opened[0].how, QStringLiteral("binary"));
    EXPECT_EQ(host.opened[1].how, QStringLiteral("type"));
    EXPECT_EQ(host.opened[1].path, dir.path() + "/install/lib/b.ld");
    EXPECT_EQ(host.opened[2].path, dir.path() + "/a.c");
    // The missing file's selected record does not replace the earlier one.
    EXPECT_EQ(host.activated, dir.path() + "/install/lib/b.ld");
}

// Records open regular files only, through links too: a pipe, a
// directory and a missing name open nothing.
TEST(SessionDocument, RecordsOpenRegularFilesOnly)
{
    QTemporaryDir dir;
    touch(dir.path() + "/a.c");
    ASSERT_TRUE(QFile::link(dir.path() + "/a.c", dir.path() + "/link.c"));
    // Opening a pipe without a writer for reading would block, so a wrong check would hang the
    // test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path() + "/pipe.c").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/folder.c"));
    const QString path = dir.path() + "/s.qvSession";
    QByteArray records;
    // Every record asks for the text editor, so the kind of file alone decides which ones open.
    for (const char* name : {"pipe.c", "folder.c", "gone.c", "a.c", "link.c"})
        records += QByteArray("<SessionOpenFile path=\"") + name + "\" useTextEdit=\"1\"/>";
    touch(path, "<!DOCTYPE Quandrel_Session_File><session><Files>" + records + "</Files></session>");
    FakeSessionHost host;
    ASSERT_TRUE(readSessionFile(host, path));
    ASSERT_EQ(host.opened.size(), 2);
    EXPECT_EQ(host.opened[0].path, dir.path() + "/a.c");
    EXPECT_EQ(host.opened[1].path, dir.path() + "/link.c");
}

// An element as text: name, attributes by name (a document keeps no order
// of them), children in brackets.
QString describe(const SessionElement& element)
{
    // For example, an R with path "z" and a child S with an empty q becomes "R path=z [S q=;]".
    QString text = element.name;
    auto attributes = element.attributes;
    // Sorted on a copy, as the element is const; pairs compare by name first.
    std::sort(attributes.begin(), attributes.end());
    // Both values go into one arg() call, so a "%1" inside an attribute value is not taken for a
    // placeholder.
    for (const auto& attribute : attributes)
        text += QStringLiteral(" %1=%2").arg(attribute.first, attribute.second);
    if (!element.children.empty()) {
        text += QStringLiteral(" [");
        for (const SessionElement& child : element.children)
            text += describe(child) + QLatin1Char(';');
        text += QLatin1Char(']');
    }
    return text;
}

// A session window that reads its element without a document.
class PlainSessionObject : public CountingSessionObject {
public:
    // Answering true makes the reader call restoreSessionElement() and not restoreSession();
    // plainRestores shows that it did.
    bool restoresSessionElement() const override { return true; }
    // The pointer is null when the file has no element for this window.
    void restoreSessionElement(const SessionElement* element, const QString&) override
    {
        restored = element ? describe(*element) : QStringLiteral("<null>");
        ++plainRestores;
    }
    int plainRestores = 0;
};

// A window reading its element without a document gets what a document of
// the same element holds, less character data and levels past the bound;
// one without an element gets null, and a broken file gives nothing.
TEST(SessionDocument, PlainElementsHoldWhatTheDocumentHolds)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/s.qvSession";
    // Nested eight levels past the bound, each level with its number, so the text of the result
    // shows where reading stopped.
    QByteArray deep;
    for (int i = 0; i < SessionElement::maximumDepth + 8; ++i)
        deep += "<d n=\"" + QByteArray::number(i) + "\">";
    for (int i = 0; i < SessionElement::maximumDepth + 8; ++i)
        deep += "</d>";
    const QByteArray section =
        "<Plain b=\"2\" a=\"&amp;1\">text<R path=\"x;y\"/> <R path=\"z\"><S q=\"\"/></R>" + deep + "</Plain>";
    // The second Plain element must not replace the first, whose attributes are the ones expected
    // below.
    touch(path, "<!DOCTYPE Quandrel_Session_File><session>" + section +
                    "<Plain a=\"second\"/><Bookmarks state=\"kept\"/><Files/></session>");
    FakeSessionHost host;
    PlainSessionObject plain;
    PlainSessionObject absent;
    CountingSessionObject bookmarks;
    host.objects.insert(QStringLiteral("Plain"), &plain);
    host.objects.insert(QStringLiteral("Absent"), &absent);
    host.objects.insert(QStringLiteral("Bookmarks"), &bookmarks);
    ASSERT_TRUE(readSessionFile(host, path));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(section));
    // The expected text comes by the other road: Qt parses the section into a document, which is
    // then converted.
    const QString expected = describe(sessionElementOf(document.documentElement()));
    EXPECT_EQ(plain.restored, expected);
    EXPECT_TRUE(expected.startsWith(QStringLiteral("Plain a=&1 b=2 [R path=x;y;R path=z [S q=;];d n=0 [")));
    // Numbering starts at 0, so the deepest level kept is maximumDepth - 1; the ";" right after
    // its number shows that it has no children.
    EXPECT_TRUE(expected.contains(QStringLiteral("d n=%1;]").arg(SessionElement::maximumDepth - 1)));
    EXPECT_FALSE(expected.contains(QStringLiteral("d n=%1").arg(SessionElement::maximumDepth)));
    EXPECT_EQ(absent.restored, QStringLiteral("<null>"));
    EXPECT_EQ(bookmarks.restored, QStringLiteral("kept"));
    // One call each for the window with an element and the one without.
    EXPECT_EQ(plain.plainRestores + absent.plainRestores, 2);
    EXPECT_EQ(plain.resets, 1);

    // The Plain element itself is complete; the unclosed Files after it breaks the document, and
    // then nothing of it may reach the window.
    touch(path, "<session>" + section + "<Files>");
    PlainSessionObject broken;
    FakeSessionHost again;
    again.objects.insert(QStringLiteral("Plain"), &broken);
    EXPECT_FALSE(readSessionFile(again, path));
    EXPECT_EQ(broken.plainRestores, 0);
    EXPECT_EQ(broken.resets, 1);
}

TEST(SessionDocument, MissingBrokenOrHugeFileResetsAndRestoresNothing)
{
    QTemporaryDir dir;
    // A well-formed file past the size bound is not read at all.
    QByteArray huge = "<session><Bookmarks/><Files>";
    // The spaces alone fill the bound, so the tags around them push the file past it while it
    // stays well-formed.
    huge += QByteArray(int(maximumSessionFileSize), ' ');
    huge += "</Files></session>";
    for (const QByteArray& bytes : {QByteArray(), QByteArray("<session><Files>"), huge}) {
        const QString path = dir.path() + "/s.qvSession";
        // Empty bytes stand for a missing file: the one from the round before is removed and none
        // is written.
        QFile::remove(path);
        if (!bytes.isEmpty())
            touch(path, bytes);
        FakeSessionHost host;
        CountingSessionObject bookmarks;
        host.objects.insert(QStringLiteral("Bookmarks"), &bookmarks);
        EXPECT_FALSE(readSessionFile(host, path));
        EXPECT_EQ(bookmarks.resets, 1);
        // Still empty and not "<null>", so restoreSession() was not called, not even with a null
        // element.
        EXPECT_TRUE(bookmarks.restored.isEmpty());
    }
}

// A window's element nested far deeper than any window writes is read
// down to the bound, and the rest of the file still restores.
TEST(SessionDocument, DeeplyNestedSectionIsBounded)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/s.qvSession";
    // Each level takes seven bytes, "<a>" and "</a>", about 7 MB in all. Code that called itself
    // once per level would risk running out of stack.
    const int levels = 1000000;
    QByteArray bytes = "<session><Bookmarks state=\"kept\">";
    bytes.reserve(levels * 8 + 256);
    for (int i = 0; i < levels; ++i)
        bytes += "<a>";
    bytes += "t";
    for (int i = 0; i < levels; ++i)
        bytes += "</a>";
    // These elements come after the deep one, so they restore only if the reader finds its way
    // past the skipped levels.
    bytes += "</Bookmarks><Files/><FakeSessionWindow buildConfiguration=\"Release\"/></session>";
    // The file must stay within the size bound, or it would be refused for its size and the depth
    // would go untested.
    ASSERT_LT(bytes.size(), maximumSessionFileSize);
    touch(path, bytes);
    FakeSessionHost host;
    CountingSessionObject bookmarks;
    host.objects.insert(QStringLiteral("Bookmarks"), &bookmarks);
    ASSERT_TRUE(readSessionFile(host, path));
    EXPECT_EQ(bookmarks.restored, QStringLiteral("kept"));
    EXPECT_EQ(host.window.configuration, QStringLiteral("Release"));
}

// A session file that is a pipe or a device, or a link to one, is not read:
// opening or reading it would block.
TEST(SessionDocument, PipeOrDeviceIsNotRead)
{
    QTemporaryDir dir;
    const QString pipe = dir.path() + "/pipe.qvSession";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, dir.path() + "/link.qvSession"));
    // /dev/zero never reaches an end, so reading all of it would not finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.path() + "/zero.qvSession"));
    for (const char* name : {"pipe", "link", "zero"}) {
        const QString path = dir.path() + "/" + name + ".qvSession";
        // The read happens in a child, so one that blocks does not hold up the test process.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGALRM ends a blocked child after five seconds; WIFEXITED is then false and the
            // check below fails.
            alarm(5);
            FakeSessionHost host;
            CountingSessionObject bookmarks;
            host.objects.insert(QStringLiteral("Bookmarks"), &bookmarks);
            const bool read = readSessionFile(host, path);
            // _exit() leaves without unwinding, so the child neither runs on as a second test
            // program nor removes the parent's temporary directory.
            _exit(!read && bookmarks.resets == 1 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " status " << status;
    }
}

// A window without an element in the file is still called, with a null one.
TEST(SessionDocument, WindowWithoutElementGetsNull)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/s.qvSession";
    touch(path, "<!DOCTYPE Quandrel_Session_File><session><Files/></session>");
    FakeSessionHost host;
    CountingSessionObject watch;
    host.objects.insert(QStringLiteral("Watch1"), &watch);
    ASSERT_TRUE(readSessionFile(host, path));
    EXPECT_EQ(watch.restored, QStringLiteral("<null>"));
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST(SessionDocument, KilledSaveLeavesOldOrNewFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.qvSession";
    FakeSessionHost host;
    // Refills the host with one version's editors and returns the text a save of it should leave.
    // The version number is part of each path, so no two versions have the same text.
    auto versionHost = [&](int version) {
        host.editors.clear();
        // Two thousand records make the file large enough for a kill to fall in the middle of a
        // save.
        for (int i = 0; i < 2000; ++i) {
            SessionEditor editor;
            editor.path = QStringLiteral("%1/v%2/file%3.c").arg(dir.path()).arg(version).arg(i);
            editor.code = true;
            host.editors << editor;
        }
        return sessionDocumentText(host, path);
    };
    QByteArray current = versionHost(0);
    ASSERT_TRUE(writeSessionFile(host, path));
    // The fixed seed repeats the delays, though where a kill lands still depends on scheduling.
    std::mt19937 random(78);
    for (int version = 1; version <= 50; ++version) {
        // The host is refilled before the fork, so the child inherits the new version while the
        // file still holds the old one.
        const QByteArray next = versionHost(version);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeSessionFile(host, path);
            _exit(0);
        }
        // Up to 20 ms, so some kills can come before the save and others during or after it.
        usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        // The child may have ended already, but until waitpid() reaps it its process id cannot
        // pass to another process.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const QByteArray now = readAll(path);
        ASSERT_TRUE(now == current || now == next) << "save " << version << " left " << now.size() << " bytes";
        // Either version may have survived, so the next round compares with what is really on
        // disk.
        current = now;
    }
}

// Mutated session files: no crash, and only files that exist inside the
// session directory are opened.
TEST(SessionDocument, MutatedFilesOpenOnlyWhatTheyName)
{
    QTemporaryDir dir;
    for (const char* name : {"src/main.c", "image.bin", "inc/board.h"})
        touch(dir.path() + "/" + name);
    const QByteArray seed = readSeedFile(fixtures() + "/two-groups.qvSession");
    // An unreadable fixture would give an empty seed and leave the loop testing next to nothing.
    ASSERT_FALSE(seed.isEmpty());
    ByteMutator mutator({"", "<", ">", "\"", "&#10;", "$(", "../", "/", "SessionOpenFile", "useBinaryEdit=\"1\""},
                        {64, 8}, 78);
    for (int i = 0; i < 2000; ++i) {
        // A fresh host for each mutant, so a recorded path belongs to the input just read.
        FakeSessionHost host;
        CountingSessionObject bookmarks;
        host.objects.insert(QStringLiteral("Bookmarks"), &bookmarks);
        // The result is ignored, since a mutant may be refused or read. The path gives the
        // directory for relative names; no file is written there.
        readSessionBytes(host, mutator.mutate(seed), dir.path() + "/s.qvSession");
        for (const OpenedEditor& opened : host.opened)
            EXPECT_TRUE(QFileInfo(opened.path).isFile()) << opened.path.toStdString();
    }
}

} // namespace
