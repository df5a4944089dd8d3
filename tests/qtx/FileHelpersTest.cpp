/*
 * Runs the file helpers against real files in a temporary directory made anew for each test. The
 * fixture turns short relative names into absolute paths below one root, builds trees with write
 * and link, and looks at the outcome with read and modeOf, so a test checks the disk as well as a
 * helper's return value. Many names hold blanks or non-ASCII characters, which puts the encoding
 * of file names under test too. A permission check goes through asUnprivileged to a child process.
 * The last test works on path text alone.
 */
#include "QtTestSupport.h"
#include "TestSupport.h"
#include "qtx/FileHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fails the test before its body runs, since every path below would otherwise be built on
        // an unusable directory.
        ASSERT_TRUE(temp.isValid());
        // The canonical path matters where a test compares text: QDir::currentPath() gives the
        // resolved directory, so comparing it with root would fail if the temporary directory lay
        // behind a symbolic link.
        root = QFileInfo(temp.path()).canonicalFilePath();
    }

    QString at(const QString& name) const { return root + "/" + name; }

    // A failed assertion here leaves only this helper; the calling test is marked as failed but
    // goes on.
    void write(const QString& name, const QByteArray& content = "x")
    {
        // QFile creates no directories, so the parents are made first; write("src/a/b/c/deep.h")
        // therefore builds the whole chain.
        QDir().mkpath(QFileInfo(at(name)).absolutePath());
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(content);
    }

    // The marker text keeps a file that cannot be opened apart from one that is empty.
    QByteArray read(const QString& name) const
    {
        QFile file(at(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Only name is placed under root. The target goes into the link as given, so ".." is resolved
    // from the directory that holds the link.
    void link(const QString& target, const QString& name)
    {
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(name)).constData()), 0);
    }

    // Takes a complete path, unlike read and write. The mask drops the file type bits and keeps
    // the permission and set-id bits; 0 stands for a failed stat as well as for a file without any
    // permissions.
    static mode_t modeOf(const QString& name)
    {
        struct stat status;
        return stat(QFile::encodeName(name).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    // Runs a check in a child process without root's rights (file modes are
    // not enforced for root); true when the check passed.
    bool asUnprivileged(const std::function<bool()>& check)
    {
        // QTemporaryDir gives access to its owner only, so a child under another user id could not
        // even enter root without this.
        chmod(QFile::encodeName(root).constData(), 0777);
        return waitChild(forkChild([&] {
                   // The group has to change first: once setuid has given up root, the process may
                   // no longer call setgid for another group. A failure returns 2, which counts as
                   // a failed check. The check runs in a copy of this process, so nothing but its
                   // result comes back.
                   if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                       return 2;
                   return check() ? 0 : 1;
               })) == 0;
    }

    // The destructor deletes the tree after each test, so a test that locks a directory has to
    // unlock it again.
    QTemporaryDir temp;
    QString root;
};

} // namespace

TEST_F(FileHelpersTest, MakesDirectoriesWithParents)
{
    ASSERT_TRUE(QDir().mkdir(at("a")));
    EXPECT_TRUE(makeDirectory(at("a/b/c")));
    EXPECT_TRUE(QFileInfo(at("a/b/c")).isDir());
    // A directory that is already there counts as success.
    EXPECT_TRUE(makeDirectory(at("a/b/c")));
    EXPECT_TRUE(makeDirectoryPath(QDir(at("a/../d \u00e9/./e"))));
    EXPECT_TRUE(QFileInfo(at("d \u00e9/e")).isDir());
    write("file");
    // A plain file is refused both as a parent on the way and as the directory itself.
    EXPECT_FALSE(makeDirectory(at("file/sub")));
    EXPECT_FALSE(makeDirectory(at("file")));

    // Only the part before the last slash is created; the file name itself is left alone.
    makeParentDirectory(at("p/q/r.txt"));
    EXPECT_TRUE(QFileInfo(at("p/q")).isDir());
    EXPECT_FALSE(QFileInfo(at("p/q/r.txt")).exists());

    EXPECT_EQ(parentDirectory(QDir(at("p/q"))).absolutePath(), at("p"));
    EXPECT_EQ(parentDirectory(QDir("/usr")).absolutePath(), "/");
}

TEST_F(FileHelpersTest, RemovesTreesButNotHiddenFilesOrLinkTargets)
{
    write("keep/precious.txt", "keep me");
    write("tree/sub/deep/f.c");
    write("tree/g \u00fc.c");
    // Links are to be removed as links. Following this one would empty keep, and following loop
    // would lead from deep back to sub without end.
    link(at("keep"), "tree/sub/outside");
    link(at("keep/precious.txt"), "tree/file-link");
    link("..", "tree/sub/deep/loop");
    EXPECT_TRUE(removeDirectoryTree(at("tree")));
    EXPECT_FALSE(QFileInfo(at("tree")).exists());
    EXPECT_EQ(read("keep/precious.txt"), "keep me");

    write("hidden/.hidden");
    write("hidden/visible");
    // The hidden file is skipped, so its directory cannot be removed and the result is false. The
    // visible file is gone by then: a failed removal is not undone.
    EXPECT_FALSE(removeDirectoryTree(at("hidden")));
    EXPECT_TRUE(QFileInfo(at("hidden/.hidden")).exists());
    EXPECT_FALSE(QFileInfo(at("hidden/visible")).exists());

    // Nothing to empty counts as success, while removing a directory that does not exist is a
    // failure.
    EXPECT_TRUE(removeDirectoryContents(at("missing")));
    EXPECT_FALSE(removeDirectory(at("missing")));
    // Still holds .hidden, and removeDirectory takes away an empty directory only.
    EXPECT_FALSE(removeDirectory(at("hidden")));
}

TEST_F(FileHelpersTest, RemovesChainsOfEmptyDirectories)
{
    ASSERT_TRUE(QDir().mkpath(at("x/y/z")));
    write("x/other");
    // z goes first, which leaves y empty, so y goes too; x stays because of other. Stopping at a
    // directory in use is still success.
    EXPECT_TRUE(removeEmptyDirectories(at("x/y/z")));
    EXPECT_FALSE(QFileInfo(at("x/y")).exists());
    EXPECT_TRUE(QFileInfo(at("x/other")).exists());

    ASSERT_TRUE(QDir().mkpath(at("h/i")));
    write("h/i/.dot");
    // A hidden file is enough to keep a directory, though the call reports success without having
    // removed anything.
    EXPECT_TRUE(removeEmptyDirectories(at("h/i")));
    EXPECT_TRUE(QFileInfo(at("h/i/.dot")).exists());
    EXPECT_TRUE(removeEmptyDirectories(at("never")));
}

TEST_F(FileHelpersTest, CopiesDirectoryTrees)
{
    write("src/top.txt", "top");
    write("src/gr\u00fcn dir/inner \u4e2d.c", "inner");
    write("src/a/b/c/deep.h", "deep");
    write("src/.hidden", "h");
    write("elsewhere/linked.txt", "linked");
    // The copy follows links: dirlink has to arrive as a real directory with its contents and
    // filelink as the text of its target.
    link(at("elsewhere"), "src/dirlink");
    link(at("elsewhere/linked.txt"), "src/filelink");
    // A link that leads nowhere is left out and does not make the copy fail; the same goes for
    // hidden files.
    link(at("nowhere"), "src/dangling");
    ASSERT_TRUE(QDir().mkdir(at("dst")));
    // One of the sub-directories exists beforehand, so the copy has to merge into it instead of
    // insisting on creating it.
    ASSERT_TRUE(QDir().mkdir(at("dst/a")));

    EXPECT_TRUE(copyDirectory(at("src"), at("dst")));
    EXPECT_EQ(read("dst/top.txt"), "top");
    EXPECT_EQ(read("dst/gr\u00fcn dir/inner \u4e2d.c"), "inner");
    EXPECT_EQ(read("dst/a/b/c/deep.h"), "deep");
    EXPECT_EQ(read("dst/dirlink/linked.txt"), "linked");
    EXPECT_FALSE(QFileInfo(at("dst/dirlink")).isSymLink());
    EXPECT_EQ(read("dst/filelink"), "linked");
    EXPECT_FALSE(QFileInfo(at("dst/.hidden")).exists());
    EXPECT_FALSE(QFileInfo(at("dst/dangling")).exists());

    // Both ends must be existing directories: the target is not created, and a file is no valid
    // source.
    EXPECT_FALSE(copyDirectory(at("src"), at("missing")));
    EXPECT_FALSE(copyDirectory(at("missing"), at("dst")));
    EXPECT_FALSE(copyDirectory(at("src/top.txt"), at("dst")));

    // A file in the way of a sub-directory stops the copy.
    ASSERT_TRUE(QDir().mkdir(at("blocked")));
    write("blocked/a", "file");
    EXPECT_FALSE(copyDirectory(at("src"), at("blocked")));
    EXPECT_EQ(read("blocked/a"), "file");
}

TEST_F(FileHelpersTest, DirectoryCopyRefusesCyclesAndItself)
{
    write("src/f.txt", "f");
    write("src/sub/g.txt", "g");
    // Leads from src/sub back to src. The copy reports failure instead of descending for ever, but
    // keeps what it had copied by then, such as f.txt.
    link("..", "src/sub/loop");
    ASSERT_TRUE(QDir().mkdir(at("dst")));
    EXPECT_FALSE(copyDirectory(at("src"), at("dst")));
    EXPECT_EQ(read("dst/f.txt"), "f");

    write("same/h.txt", "h");
    EXPECT_FALSE(copyDirectory(at("same"), at("same")));
    EXPECT_EQ(read("same/h.txt"), "h");
    ASSERT_TRUE(QDir().mkdir(at("same/inner")));
    // With the target inside the source, the copy would meet its own output and nest inner in
    // inner.
    EXPECT_FALSE(copyDirectory(at("same"), at("same/inner")));
    EXPECT_FALSE(QFileInfo(at("same/inner/inner")).exists());

    // A link inside the source that leads to the target.
    write("back/k.txt", "k");
    ASSERT_TRUE(QDir().mkdir(at("out")));
    // No path shows this overlap as text: it appears only when the link is resolved and turns out
    // to be the target directory.
    link(at("out"), "back/to-out");
    EXPECT_FALSE(copyDirectory(at("back"), at("out")));
    EXPECT_EQ(read("back/k.txt"), "k");
}

TEST_F(FileHelpersTest, UnreadableDirectoryFailsTheCopy)
{
    write("src/ok.txt");
    write("src/locked/secret.txt");
    ASSERT_TRUE(QDir().mkdir(at("dst")));
    // The child may run under another user id, so the target is opened for writing and the source
    // for reading. That leaves the locked directory as the intended cause of the failure.
    chmod(QFile::encodeName(at("dst")).constData(), 0777);
    chmod(QFile::encodeName(at("src")).constData(), 0755);
    chmod(QFile::encodeName(at("src/locked")).constData(), 0);
    const QString from = at("src");
    const QString to = at("dst");
    EXPECT_TRUE(asUnprivileged([&] { return !copyDirectory(from, to); }));
    // Without this, an ordinary user's clean-up could not read the directory to empty it.
    chmod(QFile::encodeName(at("src/locked")).constData(), 0755);
}

TEST_F(FileHelpersTest, WalksTreesOnceThroughLinkCycles)
{
    write("t/a.c", "12345");
    write("t/b.C", "1");
    write("t/sub/c.c", "123");
    write("t/sub/d.cc", "12");
    write("t/.hidden/e.c", "1");
    // One link closes a cycle back to t and the other gives sub a second name. The first must end
    // the descent, while the second is walked like a directory.
    link("..", "t/sub/loop");
    link(at("t/sub"), "t/again");

    QStringList names;
    // The suffix is compared with case and as a whole, so b.C and d.cc are left out, and .hidden
    // is not entered. c.c is reported under both names of its directory.
    findFilesWithSuffix(at("t"), "c", names);
    // The order in which the walk reports files is not part of the check.
    names.sort();
    EXPECT_EQ(names, QStringList({at("t/a.c"), at("t/again/c.c"), at("t/sub/c.c")}));

    // Directory sizes depend on the file system and are therefore asked for. The size of t is in
    // the sum because loop counts with the size of what it points to, though it is not entered.
    // With 4096 for each directory the total is 6 + 2 * (4096 + 5 + 4096) = 16400.
    const qint64 directory = QFileInfo(at("t/sub")).size();
    // a.c, b.C, sub (itself and its files twice: as sub and through again).
    EXPECT_EQ(directorySize(at("t")), 5 + 1 + 2 * (directory + 3 + 2 + QFileInfo(at("t")).size()));
}

// One pass over the directory gives what QDir lists, in its order: names
// equal but for case (more than a sort's small-range cut-off), hidden
// entries, links to files, directories, a pipe and nothing, and a pipe.
TEST_F(FileHelpersTest, ListsADirectoryAsQDirDoes)
{
    // Gives n0 to n4, each written more than once, and N0 to N11: 17 files, with five pairs that
    // differ only in case.
    for (int i = 0; i < 12; ++i) {
        write(QStringLiteral("d/n%1.c").arg(i % 5));
        write(QStringLiteral("d/N%1.c").arg(i));
    }
    for (const char* name : {"d/B.h", "d/b.H", "d/a", "d/.hidden", "d/\u00c9t\u00e9.c", "d/\u00e9t\u00e9.C", "d/sub/x"})
        write(QString::fromUtf8(name));
    QDir().mkpath(at("d/.hiddenDir"));
    QDir().mkpath(at("d/Sub2"));
    ASSERT_EQ(mkfifo(QFile::encodeName(at("d/pipe")).constData(), 0644), 0);
    link(at("d/sub"), "d/toSub");
    link(at("d/a"), "d/toA");
    link(at("d/pipe"), "d/toPipe");
    link(at("d/missing"), "d/broken");

    for (const bool withDirectories : {false, true}) {
        QDir::Filters kinds = QDir::Files;
        // QDir also lists "." and ".." here, as NoDotAndDotDot is not set, so the helper has to
        // return them as well.
        if (withDirectories)
            kinds |= QDir::Dirs;
        QStringList expected;
        // isDir follows links, so toSub gets a slash. The mark puts name, order and kind into one
        // list comparison.
        for (const QFileInfo& entry : QDir(at("d")).entryInfoList(kinds))
            expected.append(entry.fileName() + (entry.isDir() ? "/" : ""));
        std::vector<DirectoryEntry> entries;
        DirectoryIdentity identity;
        ASSERT_TRUE(listDirectoryEntries(at("d"), withDirectories, entries, identity));
        QStringList listed;
        for (const DirectoryEntry& entry : entries)
            listed.append(entry.name + (entry.isDirectory ? "/" : ""));
        EXPECT_EQ(listed, expected);
        EXPECT_TRUE(expected.contains("toPipe")) << "a link to a pipe is no system entry";
        // Device and inode together name the directory whatever path led to it, so they must agree
        // with a plain stat.
        struct stat status;
        ASSERT_EQ(stat(QFile::encodeName(at("d")).constData(), &status), 0);
        EXPECT_EQ(identity.device, status.st_dev);
        EXPECT_EQ(identity.inode, status.st_ino);
    }
    std::vector<DirectoryEntry> entries;
    DirectoryIdentity identity;
    EXPECT_FALSE(listDirectoryEntries(at("missing"), true, entries, identity));
    EXPECT_FALSE(listDirectoryEntries(at("d/a"), true, entries, identity));
}

TEST_F(FileHelpersTest, RemovesAndRenamesFiles)
{
    write("n\u00e4me with blanks.txt", "a");
    // There is no directory sub, so the system could not resolve this path as written; it works
    // only because the dots are taken out of the text first.
    EXPECT_TRUE(removeFile(at("./sub/../n\u00e4me with blanks.txt")));
    EXPECT_FALSE(removeFile(at("n\u00e4me with blanks.txt")));

    write("dir/f", "in dir");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    // A second f in the current directory shows whether the directory argument is respected: a
    // failed call must not fall back to this file.
    write("f", "in cwd");
    EXPECT_FALSE(removeFileIn(at("missing"), "f"));
    EXPECT_EQ(read("f"), "in cwd");
    EXPECT_TRUE(removeFileIn(at("dir"), "f"));
    // The current directory belongs to the whole process, so the helper must leave it unchanged,
    // and the test puts back the earlier one.
    EXPECT_EQ(QDir::currentPath(), root);
    QDir::setCurrent(previous);
    EXPECT_FALSE(QFileInfo(at("dir/f")).exists());
    EXPECT_EQ(read("f"), "in cwd");

    write("from", "new");
    write("to", "old");
    // The last argument permits replacing an existing target; without it both files stay as they
    // are.
    EXPECT_FALSE(renameFile(at("from"), at("to"), false));
    EXPECT_EQ(read("to"), "old");
    EXPECT_TRUE(renameFile(at("from"), at("to"), true));
    EXPECT_EQ(read("to"), "new");
    EXPECT_FALSE(QFileInfo(at("from")).exists());
    // The source is gone by now, and the failure must not cost the target its content.
    EXPECT_FALSE(renameFile(at("from"), at("to"), true));
    EXPECT_EQ(read("to"), "new");
    // Renaming a file to its own name succeeds and keeps it, so the target may not be deleted
    // beforehand.
    EXPECT_TRUE(renameFile(at("to"), at("to"), true));
    EXPECT_EQ(read("to"), "new");
    EXPECT_TRUE(renameFile(at("to"), at("fresh \u00e9"), false));
    EXPECT_EQ(read("fresh \u00e9"), "new");
    ASSERT_TRUE(QDir().mkdir(at("emptydir")));
    // Permission to replace does not extend to directories, not even empty ones.
    EXPECT_FALSE(renameFile(at("fresh \u00e9"), at("emptydir"), true));
    EXPECT_EQ(read("fresh \u00e9"), "new");
}

TEST_F(FileHelpersTest, TimesAndModes)
{
    // The mask applies to the whole process. It is fixed here so that the expected modes do not
    // depend on the caller's environment, and put back at the end.
    const mode_t mask = umask(022);
    write("source", "s");
    write("target", "t");
    chmod(QFile::encodeName(at("source")).constData(), 0777);
    // The first entry is the access time and the second the modification time.
    const struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(at("source")).constData(), times, 0), 0);
    EXPECT_TRUE(copyFileTimesAndMode(at("source"), at("target")));
    // The copied mode passes through the mask: 0777 without 022 is 0755.
    EXPECT_EQ(modeOf(at("target")), 0755u);
    EXPECT_EQ(QFileInfo(at("target")).lastModified().toSecsSinceEpoch(), 1234567890);
    EXPECT_FALSE(copyFileTimesAndMode(at("missing"), at("target")));

    struct tm fields;
    time_t modified = 1234567890;
    // The helper's value is the UTC clock reading taken as local time. In a zone one hour ahead of
    // UTC, 1234567890 therefore becomes 1234564290.
    gmtime_r(&modified, &fields);
    EXPECT_EQ(fileModificationTime(at("target")), qint64(mktime(&fields)));
    EXPECT_EQ(fileModificationTime(at("missing")), 0);

    chmod(QFile::encodeName(at("target")).constData(), 0644);
    // Takes away the owner's write bit, 0644 to 0444; the call with true sets it again and gives
    // group and others no write access.
    EXPECT_TRUE(setFileWritable(at("target"), false));
    EXPECT_EQ(modeOf(at("target")), 0444u);
    EXPECT_TRUE(setFileWritableIn(root, "target", true));
    EXPECT_EQ(modeOf(at("target")), 0644u);
    EXPECT_FALSE(setFileWritable(at("missing"), true));
    EXPECT_FALSE(setFileWritableIn(at("missing"), "target", true));

    write("w \u00e9.bin", "old content");
    chmod(QFile::encodeName(at("w \u00e9.bin")).constData(), 0664);
    EXPECT_TRUE(writeFileWithTime(at("w \u00e9.bin"), QByteArray("new"), true, 1500000000));
    EXPECT_EQ(read("w \u00e9.bin"), "new");
    EXPECT_EQ(QFileInfo(at("w \u00e9.bin")).lastModified().toSecsSinceEpoch(), 1500000000);
    // Only the owner's write bit is cleared: 0664 becomes 0464, and the group may still write.
    EXPECT_EQ(modeOf(at("w \u00e9.bin")), 0464u);
    // This overload takes the length before the data. A new file is for its owner alone: the mask
    // by itself would have allowed 0644.
    EXPECT_TRUE(writeFileWithTime(at("created"), 3, "abc", false, 1600000000));
    EXPECT_EQ(modeOf(at("created")), 0600u);
    EXPECT_FALSE(writeFileWithTime(at("no/such/dir/f"), 1, "a", false, 0));
    umask(mask);
}

TEST_F(FileHelpersTest, ComparesFilesAndLinks)
{
    QByteArray big(5000, 'q');
    write("one", big);
    write("two", big);
    // Same size, and the difference lies far into the file, so neither the size nor the first
    // bytes give it away.
    big[4500] = 'r';
    write("three", big);
    write("short", "q");
    EXPECT_TRUE(filesEqual(at("one"), at("two")));
    EXPECT_FALSE(filesEqual(at("one"), at("three")));
    EXPECT_FALSE(filesEqual(at("one"), at("short")));
    EXPECT_FALSE(filesEqual(at("one"), at("missing")));

    // The target is stored as text and need not exist; an existing name is not replaced by a
    // second call.
    EXPECT_TRUE(makeSymbolicLink("../t\u00e4rget file", at("l\u00efnk")));
    EXPECT_EQ(readSymbolicLink(at("l\u00efnk")), "../t\u00e4rget file");
    EXPECT_FALSE(makeSymbolicLink("x", at("l\u00efnk")));
    EXPECT_EQ(readSymbolicLink(at("one")), "");
    EXPECT_TRUE(readSymbolicLink(at("missing")).isNull());
}

TEST_F(FileHelpersTest, OpensWithLocalEightBitNames)
{
    const QString name = at("\u00f6ffnen \u4e2d.txt");
    FILE* stream = openFile(name, "wb");
    ASSERT_NE(stream, nullptr);
    std::fputs("text", stream);
    std::fclose(stream);
    struct stat status;
    // Spells the name in UTF-8 bytes to check what is really on disk. The literal is split because
    // the "ff" of the name would otherwise be read as further digits of the \xb6 escape.
    EXPECT_EQ(stat((root.toStdString() + "/\xc3\xb6"
                                         "ffnen \xe4\xb8\xad.txt")
                       .c_str(),
                   &status),
              0);
    EXPECT_EQ(openFile(at("missing/x"), "rb"), nullptr);
    const int handle = openFileDescriptor(name, O_RDONLY, 0);
    ASSERT_GE(handle, 0);
    close(handle);
    EXPECT_EQ(openFileDescriptor(at("missing/x"), O_RDONLY, 0), -1);
}

TEST_F(FileHelpersTest, CompressedFiles)
{
    QByteArray content;
    // Makes 18890 bytes of repetitive text that packs well; the length field at offset 8 then
    // reads 00 00 49 ca.
    for (int i = 0; i < 2000; ++i)
        content += "line " + QByteArray::number(i) + "\n";
    write("plain \u00e9.txt", content);
    EXPECT_TRUE(compressFile(at("plain \u00e9.txt"), at("packed")));
    EXPECT_TRUE(isCompressedFile(at("packed")));
    EXPECT_FALSE(isCompressedFile(at("plain \u00e9.txt")));
    const QByteArray packed = read("packed");
    // The size is passed explicitly because the header contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(packed.left(8), QByteArray("\x7a\xf4\x31\xb2\x01\x00\x00\x00", 8));
    EXPECT_LT(packed.size(), content.size());

    // The block is a 32-bit big-endian length and a zlib stream.
    const QByteArray command = "python3 -c 'import sys,zlib,struct\n"
                               "d=open(sys.argv[1],\"rb\").read()\n"
                               "n=struct.unpack(\">I\",d[8:12])[0]\n"
                               "z=zlib.decompress(d[12:])\n"
                               "sys.exit(0 if n==len(z) and z==open(sys.argv[2],\"rb\").read() else 1)' " +
                               QFile::encodeName(at("packed")) + " '" + QFile::encodeName(at("plain \u00e9.txt")) + "'";
    // Python unpacks the file on its own, so a mistake shared by compressFile and uncompressFile
    // would still show.
    EXPECT_EQ(std::system(command.constData()), 0);

    EXPECT_TRUE(uncompressFile(at("packed"), at("unpacked")));
    EXPECT_EQ(read("unpacked"), content);
    EXPECT_FALSE(uncompressFile(at("plain \u00e9.txt"), at("never")));

    write("empty", "");
    EXPECT_FALSE(compressFile(at("empty"), at("never")));
    EXPECT_FALSE(compressFile(at("missing"), at("never")));
    // The first six bytes are right, but a header has eight.
    write("short", QByteArray("\x7a\xf4\x31\xb2\x01\x00", 6));
    EXPECT_FALSE(isCompressedFile(at("short")));
    EXPECT_FALSE(uncompressFile(at("short"), at("never")));

    QByteArray damaged = packed;
    // Starts behind the header (0 to 7), the length (8 to 11) and the two-byte zlib header (12 and
    // 13), so the file still looks valid until its data is unpacked.
    for (int i = 14; i < damaged.size(); i += 7)
        damaged[i] = char(damaged[i] ^ 0x5a);
    write("damaged", damaged);
    EXPECT_FALSE(uncompressFile(at("damaged"), at("never")));

    // A stated length far beyond what the block can hold is refused before
    // anything is allocated for it.
    QByteArray huge = packed.left(8) + QByteArray("\x7f\xff\xff\xff", 4) + packed.mid(12, 20);
    // 32 bytes in all, with 20 of them as the block and a stated length of 2147483647.
    write("huge", huge);
    EXPECT_FALSE(uncompressFile(at("huge"), at("never")));
    // Covers all the refused calls above at once: none of them may leave an output file behind.
    EXPECT_FALSE(QFileInfo(at("never")).exists());
}

TEST(FileHelpersTextTest, ForwardSlashes)
{
    // Backslashes turn into slashes and then one trailing slash is dropped, not all: "a/b//" keeps
    // one, and a lone backslash ends as nothing.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"a\\b\\c\\", "a/b/c"}, {"", ""}, {"a/b//", "a/b/"}, {"\\", ""}, {"x", "x"}};
    for (const auto& c : cases) {
        QString text = c.text;
        toForwardSlashes(text);
        EXPECT_EQ(text, QString(c.expected)) << c.text;
    }
    EXPECT_EQ(portablePath("a\\b\\", false), "a/b");
    // With true, a relative path is put below the current directory; one that is absolute already
    // only loses its trailing slash.
    EXPECT_EQ(portablePath("a\\b", true), QDir::currentPath() + "/a/b");
    EXPECT_EQ(portablePath("/x/y/", true), "/x/y");
}
