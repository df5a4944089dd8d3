// The archive object: unpacking with times, modes and confinement, the
// member list, atomic writing, bounds on hostile tables of contents, and
// packaged solutions through the project model's archive seam.
#include "PackageTestSupport.h"
#include "TestSupport.h"

#include "packages/core/PackageArchive.h"
#include "packages/core/PackageArchiveFilePrivate.h"
#include "packages/core/PackageArchiveStreams.h"
#include "project/model/ProjectSystem.h"
#include "tests/project/TestProjectSystem.h"

#include <QDateTime>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Checks PackageArchive through what it leaves on disk: bytes, times, modes, directory listings
// and exact error messages. Members are made in memory with addData or addFile, then either
// unpacked directly or first sent through a file with writtenAndRead, so that both sources of
// member data are covered. The bounds test goes around the writer: record and version1Archive lay
// out tables of contents byte by byte, which lets counts, offsets and sizes disagree with the
// data. Each test works in its own temporary directory; the last one also installs a process-wide
// archive factory and clears it when done.
const QDateTime kObjectTime = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);

// An archive of the members written to the directory and read back.
std::unique_ptr<PackageArchive> writtenAndRead(PackageArchive& archive, const QString& path, int version = 1)
{
    // This sets the version on the caller's archive, which keeps it after the call.
    archive.setVersion(version);
    archive.write(path, 1);
    // The new object is made from the path alone, so what the tests see of it has passed through
    // the file.
    return std::make_unique<PackageArchive>(path);
}

// Lists directories as well as files, with paths relative to the start. Hidden and system entries
// are included so that a leftover work file or a dangling link cannot go unnoticed.
QStringList filesBelow(const QString& directory)
{
    QStringList names;
    QDirIterator it(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(directory).relativeFilePath(it.next()));
    // QDirIterator promises no order, and the callers compare whole lists.
    names.sort();
    return names;
}

TEST(ArchiveExtraction, OverwriteFoldersTimesAndModes)
{
    QTemporaryDir dir;
    PackageArchive source;
    source.addData("new contents", kObjectTime, 0644, QStringLiteral("a/b/c.txt"));
    // Its time and mode differ from those of the first member, so values applied to the wrong file
    // or to both would show.
    source.addData("read only", kObjectTime.addSecs(3600), 0444, QStringLiteral("ro.txt"));
    const auto archive = writtenAndRead(source, dir.filePath(QStringLiteral("a.qvArchive")));
    const QString out = dir.filePath(QStringLiteral("out"));

    // Nothing exists at this path yet, so overwriting is not needed; the output directory and a/b
    // are made on the way.
    archive->extractAll(out, false);
    EXPECT_EQ(readBytes(out + QStringLiteral("/a/b/c.txt")), QByteArray("new contents"));
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/a/b/c.txt")).lastModified().toUTC(), kObjectTime);
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/ro.txt")).lastModified().toUTC(), kObjectTime.addSecs(3600));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(out + QStringLiteral("/ro.txt")).constData(), &status), 0);
    // The mask removes the file type and keeps set-user, set-group and sticky bits, so the
    // comparison also proves those are clear.
    EXPECT_EQ(status.st_mode & 07777, 0444u);

    // Without overwrite an existing file stays as it is.
    const QString existing = out + QStringLiteral("/a/b/c.txt");
    ASSERT_TRUE(writeBytes(existing, "mine"));
    // files() keeps the order of adding, so the first member is a/b/c.txt. The message gives the
    // full path on disk, not the member name.
    EXPECT_EQ(thrownMessage([&] { archive->extractFileTo(archive->files().first(), out, false); }),
              "cannot overwrite file " + existing.toStdString());
    EXPECT_EQ(readBytes(existing), QByteArray("mine"));
    archive->extractFileTo(archive->files().first(), out, true);
    EXPECT_EQ(readBytes(existing), QByteArray("new contents"));
    // A read-only file is replaced as well, and no work file is left behind.
    archive->extractAll(out, true);
    // Exactly two folders and two files: a temporary file left by either replacement would be a
    // fifth entry.
    EXPECT_EQ(filesBelow(out), QStringList({QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/c.txt"),
                                            QStringLiteral("ro.txt")}));
}

TEST(ArchiveExtraction, UnsafeNamesWriteNothing)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    // In turn: no name, an absolute path, climbing out at once, climbing out after a folder, a
    // backslash, a drive prefix, and a path that leads back to the output directory itself.
    for (const char* name : {"", "/etc/passwd", "../escape", "a/../../escape", "a\\b", "C:evil", "a/.."}) {
        PackageArchive archive;
        // An ordinary member stands before the bad one. If names were checked only as each member
        // was unpacked, first.txt would already be on disk when the error came.
        archive.addData("first", kObjectTime, 0644, QStringLiteral("first.txt"));
        archive.addData("evil", kObjectTime, 0644, QString::fromLatin1(name));
        EXPECT_EQ(thrownMessage([&] { archive.extractAll(out, true); }), std::string("unsafe file name ") + name);
        // Unpacking a single member must make the same check, since it does not pass through
        // extractAll here.
        EXPECT_EQ(thrownMessage([&] { archive.extractFileTo(archive.files().last(), out, true); }),
                  std::string("unsafe file name ") + name);
    }
    PackageArchive withNul;
    // QString carries the zero character as part of its length, while a C path would end there and
    // name the file "a".
    withNul.addData("evil", kObjectTime, 0644, QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    // Only the fixed words are looked for, because the rest of the message would hold the zero
    // character.
    EXPECT_NE(thrownMessage([&] { withNul.extractAll(out, true); }).find("unsafe file name "), std::string::npos);
    // Every name is checked first: nothing at all was written.
    EXPECT_TRUE(filesBelow(out).isEmpty());
    // "../escape" would land beside the output directory, not in it, so the parent is listed too.
    EXPECT_EQ(filesBelow(dir.path()), QStringList({QStringLiteral("out")}));
}

TEST(ArchiveExtraction, SymbolicLinksAreNotFollowed)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(out) && QDir().mkpath(outside));
    ASSERT_TRUE(writeBytes(outside + QStringLiteral("/passwd"), "secret"));
    // QFile::link takes the target first: out/docs now points to the outside directory, and
    // out/link to the file in it.
    ASSERT_TRUE(QFile::link(outside, out + QStringLiteral("/docs")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/passwd"), out + QStringLiteral("/link")));

    PackageArchive archive;
    archive.addData("owned", kObjectTime, 0644, QStringLiteral("docs/passwd"));
    // The name itself is harmless; it is refused because docs is a link on disk. Following it
    // would replace outside/passwd.
    EXPECT_EQ(thrownMessage([&] { archive.extractAll(out, true); }), "unsafe file name docs/passwd");
    EXPECT_EQ(readBytes(outside + QStringLiteral("/passwd")), QByteArray("secret"));

    // A link in the last place is replaced by the file, never written through.
    PackageArchive replacing;
    replacing.addData("file", kObjectTime, 0644, QStringLiteral("link"));
    // The link counts as an existing file, so without overwrite it is left alone and named in the
    // error.
    EXPECT_EQ(thrownMessage([&] { replacing.extractAll(out, false); }),
              "cannot overwrite file " + (out + QStringLiteral("/link")).toStdString());
    replacing.extractAll(out, true);
    // The entry must now be a plain file. Reading "file" back would not prove this alone, as a
    // write through the link gives the same bytes; the unchanged target below settles it.
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("/link")).isSymLink());
    EXPECT_EQ(readBytes(out + QStringLiteral("/link")), QByteArray("file"));
    EXPECT_EQ(readBytes(outside + QStringLiteral("/passwd")), QByteArray("secret"));
}

TEST(ArchiveMembers, AddFindAndRemove)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    ASSERT_TRUE(writeBytes(first, "1"));
    ASSERT_TRUE(writeBytes(second, "twenty-two"));
    ASSERT_EQ(::chmod(QFile::encodeName(second).constData(), 0755), 0);
    // A fixed mode and time are put on the disk file so that addFile can be checked for copying
    // both.
    setFileTime(second, 1234567890);

    PackageArchive archive;
    archive.addFile(first, QStringLiteral("same"));
    archive.addFile(first, QStringLiteral("docs/index.xml"));
    archive.addData("<package/>", kObjectTime, 0644, QStringLiteral("y_package.xml"));
    archive.addData("<package/>", kObjectTime, 0644, QStringLiteral("x_package.xml"));
    // A second member named "same" takes the place of the first: five calls leave four members,
    // and the new one keeps the old position at the head of the list.
    PackageArchiveFile* replaced = archive.addFile(second, QStringLiteral("same"));
    ASSERT_EQ(archive.files().size(), 4);
    EXPECT_EQ(archive.files().first(), replaced);
    EXPECT_EQ(replaced->size(), 10u);
    EXPECT_EQ(replaced->mode() & 0777, 0755);
    EXPECT_EQ(replaced->lastModified().toSecsSinceEpoch(), 1234567890);
    EXPECT_EQ(archive.readFile(QStringLiteral("same")), QByteArray("twenty-two"));

    // The star also matches across a slash, so docs/index.xml is found along with the two
    // manifests, in list order.
    const QList<PackageArchiveFile*> xml = archive.findFiles(QStringLiteral("*.xml"));
    ASSERT_EQ(xml.size(), 3);
    EXPECT_EQ(xml.first()->name(), QStringLiteral("docs/index.xml"));
    // Both manifests qualify. The one added first wins, not the one first in the alphabet, and
    // removing it below brings up the other.
    EXPECT_EQ(archive.findPackageManifest()->name(), QStringLiteral("y_package.xml"));
    // The question mark stands for the "i" and the bracket set for the "x", so the pattern matches
    // docs/index.xml.
    EXPECT_EQ(archive.findFirstFile(QStringLiteral("docs/?ndex.[xy]ml")), xml.first());
    // Names are compared with case, and a miss gives a null pointer, not an error.
    EXPECT_EQ(archive.findFile(QStringLiteral("Same")), nullptr);

    EXPECT_TRUE(archive.removeFile(QStringLiteral("y_package.xml")));
    EXPECT_FALSE(archive.removeFile(QStringLiteral("y_package.xml")));
    EXPECT_EQ(archive.findPackageManifest()->name(), QStringLiteral("x_package.xml"));
    // A path that cannot be read fails when it is added; a file that disappears later fails only
    // in write, as ReplacesTheFileInOneStep shows.
    EXPECT_EQ(thrownMessage([&] { archive.addFile(dir.filePath(QStringLiteral("none"))); }),
              "cannot read " + dir.filePath(QStringLiteral("none")).toStdString());

    // The name index finds what the list finds.
    const QString path = dir.filePath(QStringLiteral("indexed"));
    archive.write(path, 1);
    PackageArchive indexed;
    indexed.readContents(path, 0, true);
    for (const PackageArchiveFile* member : indexed.files())
        EXPECT_EQ(indexed.findFile(member->name()), member);
    // Added after the contents were read, under a name that sorts before the others. A lookup that
    // knew only the members from the file would miss it.
    indexed.addData("late", kObjectTime, 0644, QStringLiteral("a-late"));
    EXPECT_EQ(indexed.readFile(QStringLiteral("a-late")), QByteArray("late"));
}

TEST(ArchiveMembers, EntryRecord)
{
    // The flag word 0x8FFF is a regular file with all permission bits and the three special bits,
    // 0x0E00, set.
    PackageArchiveFilePrivate entry(QStringLiteral("a.c"), 10, 0x8FFF, kObjectTime);
    EXPECT_EQ(entry.state(), 0);
    EXPECT_EQ(entry.dataOffset(), 0u);
    EXPECT_TRUE(entry.diskPath().isEmpty());
    // Set-user, set-group and sticky bits are never read, and a new word keeps them.
    EXPECT_EQ(entry.flags(), 0x81FF);
    // setFlags returns the hidden special bits: 0x8FFF & 0x0E00 is 0x0E00. The second call below
    // gives the same, so the first one did not lose them.
    EXPECT_EQ(entry.setFlags(0x81A4), 0x0E00);
    EXPECT_EQ(entry.flags(), 0x81A4);
    EXPECT_EQ(entry.setFlags(0xFFFF), 0x0E00);
    // diskPath() returns a reference, and assigning to it changes the record.
    entry.diskPath() = QStringLiteral("/src/a.c");
    EXPECT_EQ(entry.diskPath(), QStringLiteral("/src/a.c"));
    // Giving the record its data also replaces the size, 10 before and 4 after, and moves the
    // state from 0 to 3.
    entry.setData("four");
    EXPECT_EQ(entry.size, 4u);
    EXPECT_EQ(entry.state(), 3);
    EXPECT_EQ(entry.data(), QByteArray("four"));
}

TEST(ArchiveMembers, EmptyArchiveAndNullMembers)
{
    PackageArchive archive;
    EXPECT_TRUE(archive.files().isEmpty());
    EXPECT_EQ(archive.version(), 1);
    EXPECT_EQ(archive.compression(), 0);
    // The cast selects the overload that takes a member; a bare nullptr could also be meant as a
    // name.
    EXPECT_TRUE(archive.readFile(static_cast<const PackageArchiveFile*>(nullptr)).isEmpty());
    EXPECT_TRUE(archive.readFile(QStringLiteral("missing")).isEmpty());
    // A null member is simply ignored: an exception here would fail the test.
    archive.extractFileTo(nullptr, QStringLiteral("/nonexistent"), false);
}

TEST(ArchiveWriting, ReplacesTheFileInOneStep)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("solution.qvArchive"));
    PackageArchive source;
    // A large member makes it matter where the bytes come from: they must still be readable while
    // the new archive is written to the same path.
    source.addData(QByteArray(200000, 'a'), kObjectTime, 0644, QStringLiteral("big"));
    source.write(path, 1);

    // Writing the archive being read: its members are still read from the old file.
    PackageArchive archive(path);
    // One member now lives in memory and the other in the file about to be replaced.
    archive.addData("extra", kObjectTime, 0644, QStringLiteral("extra"));
    archive.write(path, 9);
    PackageArchive reread(path);
    ASSERT_EQ(reread.files().size(), 2);
    EXPECT_EQ(reread.readFile(QStringLiteral("big")), QByteArray(200000, 'a'));

    // A failed write leaves the old archive and no work file.
    const QByteArray before = readBytes(path);
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    ASSERT_TRUE(writeBytes(gone, "soon gone"));
    PackageArchive failing;
    failing.addFile(gone, QStringLiteral("gone.txt"));
    // addFile has taken the size and time already, but the contents are read only in write, so the
    // removal shows up there.
    ASSERT_TRUE(QFile::remove(gone));
    // The message names the member, not the path it came from.
    EXPECT_EQ(thrownMessage([&] { failing.write(path, 1); }), "cannot read file gone.txt");
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(filesBelow(dir.path()), QStringList({QStringLiteral("solution.qvArchive")}));

    // Names beyond Latin-1 would come back as "?": refused.
    PackageArchive wide;
    wide.addData("x", kObjectTime, 0644, QStringLiteral("\u0444\u0430\u0439\u043b.c"));
    EXPECT_EQ(thrownMessage([&] { wide.write(path, 1); }), "filename not representable: \u0444\u0430\u0439\u043b.c");
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(thrownMessage([&] { PackageArchive().write(dir.filePath(QStringLiteral("no/such/dir/a")), 1); }),
              "cannot open output file");
}

TEST(ArchiveWriting, UnsupportedSettings)
{
    QTemporaryDir dir;
    PackageArchive archive;
    // The setters accept any number here; the check comes in write.
    archive.setVersion(3);
    EXPECT_EQ(thrownMessage([&] { archive.write(dir.filePath(QStringLiteral("a")), 1); }),
              "unsupported package file version");
    archive.setVersion(2);
    // Version 2 is used so that the version check passes and the compression check is the one that
    // fails.
    archive.setCompression(4);
    EXPECT_EQ(thrownMessage([&] { archive.write(dir.filePath(QStringLiteral("a")), 1); }),
              "unsupported compression algorithm");
    // Settings are refused before an output file is made, not even an empty one.
    EXPECT_EQ(filesBelow(dir.path()), QStringList());
}

// A version-1 archive whose contents are given, compressed with zlib.
QByteArray version1Archive(const QByteArray& contents)
{
    // compressBound gives the largest size zlib may need, so the buffer has room even if the data
    // does not shrink.
    uLongf size = compressBound(uLong(contents.size()));
    QByteArray stream(int(size), '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(contents.constData()),
              uLong(contents.size()), 1);
    // compress2 has put the real length into size; without the cut, zero bytes would follow the
    // stream.
    stream.resize(int(size));
    // Twelve bytes come before the stream, the version among them as 01 00 00 00, lowest byte
    // first.
    return QByteArray::fromHex("7af431b2010000000000000d") + stream;
}

// Builds one fixed-size version 1 record: the name padded with zeros to 1024 bytes, then offset
// and size, then eight bytes left at zero. Offsets count from the start of the contents, so with
// one record the data begins at 8 + 1040 = 1048.
QByteArray record(const QByteArray& name, quint32 offset, quint32 size)
{
    QByteArray bytes(1040, '\0');
    bytes.replace(0, name.size(), name);
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 1048 is 0x418 and is stored as 18 04 00 00.
        bytes[1024 + i] = char((offset >> (8 * i)) & 0xFF);
        bytes[1028 + i] = char((size >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Takes the highest resident size of this process from the VmHWM line of Linux's status file, in
// kB. Without that file or line the result is -1; a difference of two such results is 0, so the
// memory limit then passes without measuring anything.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Writing 5 to clear_refs makes Linux drop the recorded peak to the present resident size. Without
// this, the peak from building the big table would hide whatever the reader uses.
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

TEST(ArchiveBounds, HostileTablesOfContents)
{
    QTemporaryDir dir;
    // 100,000 members of no bytes: read in bounded time and memory.
    QByteArray contents = QByteArray::fromHex("c8c35241") + QByteArray::fromHex("a0860100");
    // All members are empty, so they share one offset, the end of the table: 104,000,008.
    const quint32 dataStart = 8 + 1040u * 100000u;
    contents.reserve(int(dataStart));
    for (int i = 0; i < 100000; ++i)
        contents += record("m" + QByteArray::number(i), dataStart, 0);
    const QString many = dir.filePath(QStringLiteral("many"));
    ASSERT_TRUE(writeBytes(many, version1Archive(contents)));
    // The table of about 104 MB is released before measuring, so that its pages are not part of
    // the starting level.
    contents.clear();
    contents.squeeze();
    {
        resetPeakResident();
        const long before = peakResidentKb();
        const double start = threadCpuMs();
        PackageArchive archive(many);
        EXPECT_EQ(archive.files().size(), 100000);
        EXPECT_LT(threadCpuMs() - start, 2000);
        // The limit of 64 MiB is below the 104 MB of the unpacked table, so a reader that holds
        // the whole table at once fails here.
        EXPECT_LT(peakResidentKb() - before, 64 * 1024);
    }

    // A member that claims 4 GiB less one byte: refused by readFile at once,
    // and unpacking stops where the data ends.
    const QByteArray claim = QByteArray::fromHex("c8c35241") + QByteArray::fromHex("01000000") +
                             record("huge", 1048, 0xFFFFFFFFu - 1048) + QByteArray(5000, 'x');
    const QString huge = dir.filePath(QStringLiteral("huge"));
    ASSERT_TRUE(writeBytes(huge, version1Archive(claim)));
    const double start = threadCpuMs();
    PackageArchive archive(huge);
    // The offset 1048 plus this size is 0xFFFFFFFF, which still fits in 32 bits. The table is
    // therefore accepted, although only 5000 bytes of data follow it.
    EXPECT_EQ(archive.files().first()->size(), 0xFFFFFFFFu - 1048);
    EXPECT_EQ(thrownMessage([&] { archive.readFile(archive.files().first()); }), "member too large");
    const QString out = dir.filePath(QStringLiteral("out"));
    EXPECT_EQ(thrownMessage([&] { archive.extractAll(out, true); }), "error reading stream");
    EXPECT_LT(threadCpuMs() - start, 2000);
    // The 5000 bytes that could be unpacked must not remain, neither under the member's name nor
    // as a work file.
    EXPECT_TRUE(filesBelow(out).isEmpty());

    // Counts far beyond the records, offsets that overlap or leave gaps.
    const struct {
        const char* name;
        // With two records the data starts at 2088, so in "overlap" the second should begin at
        // 2092. In "gap" it should begin at 1048, not 1050. "short record" has 500 of the 1040
        // bytes.
        QByteArray contents;
    } bad[] = {
        {"count 4 billion", QByteArray::fromHex("c8c35241ffffffff") + record("a", 0, 0)},
        {"overlap", QByteArray::fromHex("c8c3524102000000") + record("a", 2088, 4) + record("b", 2088, 4) + "abcd"},
        {"gap", QByteArray::fromHex("c8c3524101000000") + record("a", 1050, 2) + "xxab"},
        {"short record", QByteArray::fromHex("c8c3524101000000") + record("a", 1048, 0).left(500)},
    };
    for (const auto& c : bad) {
        const QString path = dir.filePath(QLatin1String(c.name));
        // These contents are written as they are, with neither the header nor the compression used
        // above.
        ASSERT_TRUE(writeBytes(path, c.contents));
        EXPECT_EQ(thrownMessage([&] { PackageArchive read(path); }), "bad table of contents") << c.name;
    }
}

TEST(PackagedSolution, ProjectSystemWritesVersion1Archives)
{
    // The project model makes its archives through a registered factory, so this must come before
    // packageSolution.
    registerPackageArchiveFactory();
    QTemporaryDir dir;
    const QString solution = dir.filePath(QStringLiteral("app.qvProject"));
    ASSERT_TRUE(writeBytes(solution, "<!DOCTYPE Quandrel_Project_File>\n"
                                     "<solution Name=\"App\"><project Name=\"A\">"
                                     "<configuration Name=\"Common\" project_directory=\".\"/>"
                                     "<file file_name=\"main.c\"/></project></solution>\n"));
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("main.c")), "int main(void) { return 0; }\n"));
    TestProjectSystem system;
    system.openSolution(solution, nullptr, nullptr, nullptr);
    const QString archivePath = dir.filePath(QStringLiteral("app.qvArchive"));
    system.packageSolution(system.solution(), archivePath, QString());

    const QByteArray bytes = readBytes(archivePath);
    // Version 1, zlib at level 7 (the stream header's level field reads 3).
    EXPECT_EQ(bytes.left(8).toHex(), QByteArray("7af431b201000000"));
    // The top two bits of 0xDA are 3, which zlib writes for levels 7 to 9 alike.
    EXPECT_EQ(bytes.mid(12, 2).toHex(), QByteArray("78da"));
    PackageArchive archive(archivePath);
    // The solution file is packed first, followed by the one source file it lists.
    ASSERT_EQ(archive.files().size(), 2);
    EXPECT_EQ(archive.files().at(0)->name(), QStringLiteral("app.qvProject"));
    EXPECT_EQ(archive.readFile(QStringLiteral("main.c")), QByteArray("int main(void) { return 0; }\n"));

    // A file whose name the format cannot hold fails the packaging with its name.
    const QString wide = dir.filePath(QStringLiteral("\u00e9t\u00e9-\u65e5.c"));
    ASSERT_TRUE(writeBytes(wide, "x"));
    EXPECT_EQ(thrownMessage([&] { system.packageSolution(system.solution(), archivePath, wide); }),
              "filename not representable: \u00e9t\u00e9-\u65e5.c");
    // The factory is static state, so it is cleared for tests that run later in the same process.
    PackageArchiveSink::setFactory(nullptr);
}

} // namespace
