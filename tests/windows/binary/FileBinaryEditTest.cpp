// The binary editor's byte store: flags, growth, modified tracking, reading
// and saving with numbered backups, on real files and a really full disk.

#include "windows/binary/FileBinaryEdit.h"

#include "gui/core/BackupFiles.h"

#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The marker text keeps a file that can't be opened from comparing equal to an empty one.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The assertions leave only this helper, not the test that calls it, and they need a function
// returning void.
void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// cmp, the oracle of what lies on disk.
bool cmpEqual(const QString& a, const QString& b)
{
    // With -s cmp prints nothing and answers by its exit code, 0 for equal files. A cmp that can't
    // be started gives a negative code and so counts as a difference.
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

QByteArray storeBytes(const FileBinaryEdit& store)
{
    return store.bytes();
}

} // namespace

TEST(FileBinaryEdit, UntitledStoreIsEmptyWritableAndGrowable)
{
    FileBinaryEdit store{Path()};
    EXPECT_EQ(store.size(), 0);
    EXPECT_FALSE(store.isReadOnly());
    EXPECT_FALSE(store.isFixedSize());
    // An empty store has no byte 0 to overwrite. An insertion has to create it before setByte can
    // succeed.
    EXPECT_FALSE(store.setByte(0, 0x41));
    EXPECT_TRUE(store.insertByte(0, 0x41));
    EXPECT_TRUE(store.setByte(0, 0x42));
    EXPECT_EQ(storeBytes(store), QByteArray("B"));
}

TEST(FileBinaryEdit, GrowthAndRemoval)
{
    FileBinaryEdit store{Path()};
    store.setData(QByteArray("\x01\x02\x03\x04", 4));
    // Inserting past the end fills the gap with zeros: offsets 4 to 9 become six zero bytes and
    // 0x41 lands at 10, making 11 bytes.
    ASSERT_TRUE(store.insertByte(10, 0x41));
    EXPECT_EQ(storeBytes(store), QByteArray("\x01\x02\x03\x04\0\0\0\0\0\0\x41", 11));
    ASSERT_TRUE(store.insertByte(1, 0x7F));
    EXPECT_EQ(storeBytes(store).left(3), QByteArray("\x01\x7F\x02", 3));
    ASSERT_TRUE(store.removeByte(1));
    // After the insertion and the removal the size is 11 again, so the last valid offset is 10 and
    // 11 is just past it.
    EXPECT_FALSE(store.removeByte(11));
    ASSERT_TRUE(store.resize(2));
    EXPECT_EQ(storeBytes(store), QByteArray("\x01\x02", 2));

    // Fixed: a removal zeroes the byte; nothing changes the size.
    store.setFixedSize(true);
    // The removal reports success although the size stays 2. An offset outside the store still
    // fails.
    ASSERT_TRUE(store.removeByte(1));
    EXPECT_EQ(storeBytes(store), QByteArray("\x01\0", 2));
    EXPECT_FALSE(store.removeByte(5));
    EXPECT_FALSE(store.insertByte(0, 1));
    EXPECT_FALSE(store.resize(8));
    EXPECT_EQ(store.size(), 2);

    // Read-only: not even a removal touches the bytes.
    store.setReadOnly(true);
    EXPECT_FALSE(store.removeByte(0));
    EXPECT_FALSE(store.setByte(0, 9));
    EXPECT_EQ(storeBytes(store), QByteArray("\x01\0", 2));
}

TEST(FileBinaryEdit, ReadOnlyImpliesFixedSize)
{
    FileBinaryEdit store{Path()};
    // The result tells whether the store is now writable: false after locking it, true after
    // unlocking it.
    EXPECT_FALSE(store.toggleReadOnly());
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_TRUE(store.isFixedSize());
    // The request is dropped, not kept for later. That is why the store is still fixed once it is
    // writable, until setFixedSize(false) is called again.
    store.setFixedSize(false);
    EXPECT_TRUE(store.isFixedSize()) << "a read-only store stays fixed";
    EXPECT_TRUE(store.toggleReadOnly());
    EXPECT_FALSE(store.isReadOnly());
    EXPECT_TRUE(store.isFixedSize()) << "writable again, still fixed";
    store.setFixedSize(false);
    EXPECT_FALSE(store.isFixedSize());
}

TEST(FileBinaryEdit, CountAndIndexOf)
{
    FileBinaryEdit store{Path()};
    store.setData(QByteArray("ABCAB"));
    EXPECT_EQ(store.count('A'), 2);
    EXPECT_EQ(store.count('Z'), 0);
    EXPECT_EQ(store.indexOf('A', 1), 3);
    EXPECT_EQ(store.indexOf('C', 3), -1) << "an earlier occurrence does not count";
    // The end is exclusive. The match at 3 covers bytes 3 and 4 and fits below 5, but not below 4.
    EXPECT_EQ(store.indexOf(QByteArray("AB"), 1, 5), 3);
    EXPECT_EQ(store.indexOf(QByteArray("AB"), 1, 4), -1) << "a match lies whole below the end";
    // The generic search through byteAt agrees with the store's own.
    EXPECT_EQ(store.BinaryEditInterface::indexOf(QByteArray("AB"), 1, 5), 3);
    EXPECT_EQ(store.BinaryEditInterface::indexOf(QByteArray("AB"), 1, 4), -1);
}

// The byte-sequence search against QByteArray::indexOf, on data of four
// letters, where every needle byte is common and the search changes its way.
TEST(FileBinaryEdit, SequenceSearchAgreesWithQByteArray)
{
    // A fixed seed makes a failure repeatable. The numbers are reduced with the remainder operator
    // because the standard fixes the output of mt19937 but not that of its distributions.
    std::mt19937 random(80);
    QByteArray data(300000, 'a');
    for (char& c : data)
        c = char('a' + random() % 4);
    FileBinaryEdit store{Path()};
    store.setData(data);
    for (int i = 0; i < 60; ++i) {
        // Lengths run from 3 to 16. Every third needle consists of a letter the data never holds,
        // so the search must come back empty. The others are cut from the data and do occur,
        // though perhaps outside the searched range.
        const int length = 3 + int(random() % 14);
        const QByteArray needle =
            i % 3 == 0 ? QByteArray(length, 'e') : data.mid(int(random() % unsigned(data.size() - length)), length);
        const int from = int(random() % unsigned(data.size()));
        // The end may equal the start, which gives an empty range, and may reach the size of the
        // data.
        const int end = from + int(random() % unsigned(data.size() - from + 1));
        int expected = data.indexOf(needle, from);
        // QByteArray takes no end, so a match running past it is discarded here. It was the first
        // one from the start position, and any later one would end further on still. If nothing
        // was found, the result is -1 either way.
        if (expected + needle.size() > end)
            expected = -1;
        EXPECT_EQ(store.indexOf(needle, from, end), expected) << i;
    }
}

// A store of the largest size: the search's sampling of the data must not
// step past the end of an int.
TEST(FileBinaryEdit, SequenceSearchCoversTheLargestStore)
{
    // Zeros everywhere but in the last two bytes, so the search has to cross the whole store to
    // find the pair. The reversed pair must not be found, as nothing follows the final b.
    QByteArray data(FileBinaryEdit::maximumSize, '\0');
    data[data.size() - 2] = 'a';
    data[data.size() - 1] = 'b';
    FileBinaryEdit store{Path()};
    store.setData(data);
    // Gives up the test's own hold on this very large buffer before searching.
    data.clear();
    EXPECT_EQ(store.indexOf(QByteArray("ab"), 0, store.size()), store.size() - 2);
    EXPECT_EQ(store.indexOf(QByteArray("ba"), 0, store.size()), -1);
}

// Every change of the bytes counts: a document changed only by insertions,
// removals or growth must not close unasked.
TEST(FileBinaryEdit, EveryChangeMarksModified)
{
    // The lambdas capture nothing and so convert to plain function pointers. Each returns the
    // store's own result, so a change that was refused fails the test instead of looking like an
    // unmarked one.
    const struct {
        const char* name;
        bool (*change)(FileBinaryEdit&);
    } cases[] = {
        {"setByte", [](FileBinaryEdit& s) { return s.setByte(0, 9); }},
        {"insertByte", [](FileBinaryEdit& s) { return s.insertByte(1, 9); }},
        {"removeByte", [](FileBinaryEdit& s) { return s.removeByte(0); }},
        {"resize", [](FileBinaryEdit& s) { return s.resize(10); }},
        {"insertBytes", [](FileBinaryEdit& s) { return s.insertBytes(0, QByteArray("xy")); }},
    };
    for (const auto& c : cases) {
        FileBinaryEdit store{Path()};
        // Setting the data does not count as a change, so the flag seen below comes from the one
        // call under test.
        store.setData(QByteArray("abc"));
        EXPECT_FALSE(store.isModified()) << c.name;
        ASSERT_TRUE(c.change(store)) << c.name;
        EXPECT_TRUE(store.isModified()) << c.name;
        store.clearModified();
        EXPECT_FALSE(store.isModified()) << c.name;
    }
    FileBinaryEdit store{Path()};
    store.setData(QByteArray("abc"));
    EXPECT_TRUE(store.resize(3));
    EXPECT_FALSE(store.isModified()) << "the same size is no change";
}

TEST(FileBinaryEdit, ReadsFilesAndRefusesTooLargeOnes)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/data.bin");
    writeBytes(name, QByteArray("\x00\x41\xe9", 3));
    FileBinaryEdit store{Path(name)};
    EXPECT_EQ(storeBytes(store), QByteArray("\x00\x41\xe9", 3));
    EXPECT_FALSE(store.isReadOnly());

    // The missing file gives an empty store and no error, only the read-only flag.
    FileBinaryEdit missing{Path(dir.path() + QStringLiteral("/missing.bin"))};
    EXPECT_EQ(missing.size(), 0);
    EXPECT_TRUE(missing.isReadOnly()) << "a file that does not exist is not writable";

    // 2 GiB of holes: refused before anything is read.
    const QString huge = dir.path() + QStringLiteral("/huge.bin");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Extends the file without writing data, so it takes hardly any disk space. The LL suffix
    // keeps the product in 64 bits: 2147483648 is one more than a 32-bit int can hold.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 2LL * 1024 * 1024 * 1024), 0);
    // Filled beforehand to show that a refused read empties the caller's buffer.
    QByteArray bytes("left over");
    EXPECT_FALSE(readWholeFile(huge, bytes));
    EXPECT_TRUE(bytes.isEmpty());
    FileBinaryEdit hugeStore{Path(huge)};
    EXPECT_EQ(hugeStore.size(), 0);
    // None of its bytes are held, so a save would replace them all.
    hugeStore.setData(QByteArray("x"));
    EXPECT_TRUE(hugeStore.isReadOnly());
    // The store's one byte must not replace the 2 GiB on disk, so the size is checked again after
    // the refused save.
    EXPECT_FALSE(hugeStore.save());
    EXPECT_EQ(QFileInfo(huge).size(), 2LL * 1024 * 1024 * 1024);
}

// A backup that cannot be made (its name over the file system's 255 bytes,
// or taken by a folder) is reported by the save, which saves all the same.
TEST(FileBinaryEdit, BackupsThatCannotBeMadeAreReported)
{
    // The length is that of the file name with its .bin ending. The suffix .bak.2 adds six, so 249
    // gives exactly 255 and fits while 250 does not. At 251 the four characters of .bak still
    // reach only 255, so the first backup is made and just the second fails.
    const struct {
        int length;
        int depth;
        const char* folder;
        const char* warning;
    } cases[] = {{249, 2, "", ""},
                 {250, 2, "", "without its older backups: can't make %1.bak.2: File name too long"},
                 {251, 2, "", "without its older backups: can't make %1.bak.2: File name too long"},
                 {20, 1, ".bak", "without a backup: can't make %1.bak: File exists"},
                 {20, 2, ".bak.2", "without its older backups: can't make %1.bak.2: File exists"}};
    const int depth = backupDepth();
    for (const auto& c : cases) {
        setBackupDepth(c.depth);
        SCOPED_TRACE(c.length);
        SCOPED_TRACE(c.folder);
        QTemporaryDir dir;
        const QString name = dir.path() + QLatin1Char('/') + QString(c.length - 4, QLatin1Char('n')) + ".bin";
        writeBytes(name, "v0");
        // A folder under the backup's name blocks it without any limit on length.
        if (*c.folder) {
            ASSERT_TRUE(QDir().mkdir(name + c.folder));
        }
        FileBinaryEdit store{Path(name)};
        // Two saves are needed to reach the second backup: the first moves v0 to .bak, the second
        // wants to pass it on to .bak.2 and puts v1 in its place.
        for (const char* text : {"v1", "v2"}) {
            store.setData(QByteArray(text));
            ASSERT_TRUE(store.save());
        }
        EXPECT_EQ(fileBytes(name), "v2");
        const QString warning = QString::fromLatin1(c.warning).replace("%1", name);
        EXPECT_EQ(store.saveWarning().toStdString(),
                  (warning.isEmpty() ? warning : "Saved " + name + ' ' + warning).toStdString());
        // The newest backup is missing only where a folder sits on its own name. Trouble with
        // .bak.2 must not cost v1.
        if (qstrcmp(c.folder, ".bak") != 0) {
            EXPECT_EQ(fileBytes(name + ".bak"), "v1");
        }
        if (c.length == 249) {
            EXPECT_EQ(fileBytes(name + ".bak.2"), "v0");
        }
    }
    // The depth is shared by the whole process, so the value found at the start is put back for
    // other tests.
    setBackupDepth(depth);
}

TEST(FileBinaryEdit, SaveRotatesNumberedBackups)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/image.bin");
    writeBytes(name, QByteArray("v0"));
    const int depth = backupDepth();
    setBackupDepth(2);
    FileBinaryEdit store{Path(name)};
    // Setting byte 0 marks the store modified, which setData alone does not, so the check after
    // the save proves that the flag was cleared. Three saves at depth 2 leave w3 in the file, w2
    // and w1 in the backups, and drop v0.
    for (const char* text : {"v1", "v2", "v3"}) {
        store.setData(QByteArray(text));
        store.setByte(0, 'w');
        ASSERT_TRUE(store.save()) << text;
        EXPECT_FALSE(store.isModified());
    }
    setBackupDepth(depth);
    EXPECT_EQ(fileBytes(name), QByteArray("w3"));
    EXPECT_EQ(fileBytes(name + QStringLiteral(".bak")), QByteArray("w2"));
    EXPECT_EQ(fileBytes(name + QStringLiteral(".bak.2")), QByteArray("w1"));
    EXPECT_FALSE(QFile::exists(name + QStringLiteral(".bak.3")));

    // What the store holds is what cmp finds on disk.
    const QString expected = dir.path() + QStringLiteral("/expected.bin");
    writeBytes(expected, store.bytes());
    EXPECT_TRUE(cmpEqual(name, expected));
}

TEST(FileBinaryEdit, ReadOnlyOrUntitledStoresDoNotSave)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/locked.bin");
    writeBytes(name, QByteArray("abc"));
    FileBinaryEdit store{Path(name)};
    // The file on disk is writable; the store's flag alone has to stop the save. The untitled
    // store fails for want of a path.
    store.setReadOnly(true);
    EXPECT_FALSE(store.save());
    FileBinaryEdit untitled{Path()};
    untitled.setData(QByteArray("x"));
    EXPECT_FALSE(untitled.save());
}

// A full disk leaves the file and the modified state as they were.
TEST(FileBinaryEdit, FullDiskKeepsFileAndModifiedState)
{
    SmallFileSystem disk(512);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted();
    const QString name = disk.path() + QStringLiteral("/firmware.bin");
    const QByteArray original(64 * 1024, 'o');
    writeBytes(name, original);
    FileBinaryEdit store{Path(name)};
    store.setData(QByteArray(200 * 1024, 'n'));
    // Marks the store modified, so that the failed save has a state to keep.
    ASSERT_TRUE(store.insertByte(0, 'n'));
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(fileBytes(name), original);
    // With space free again the same store saves its bytes, which shows that the failure lost
    // nothing in memory.
    disk.drain();
    EXPECT_TRUE(store.save());
    EXPECT_EQ(fileBytes(name), store.bytes());
}

// A save killed half-way leaves the previous file whole.
TEST(FileBinaryEdit, SaveKilledDuringTheWriteLeavesTheFile)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/big.bin");
    const QByteArray original(8 * 1024 * 1024, 'o');
    writeBytes(name, original);
    // The save writes its bytes under this name first, so the file's appearance tells the parent
    // that a write has begun. The parent polls for it at most 2000 times, a millisecond apart, and
    // then kills the child in any case.
    const QByteArray newName = QFile::encodeName(name + QStringLiteral(".new"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child loops until it is killed and never returns into the test framework or removes the
    // temporary folder.
    if (child == 0) {
        FileBinaryEdit store{Path(name)};
        store.setData(QByteArray(64 * 1024 * 1024, 'n'));
        // The x marks a complete new file, which the check at the end tells from the original by
        // size and first byte.
        store.setByte(0, 'x');
        for (;;)
            store.save();
    }
    // Killed once the new bytes are being written.
    for (int i = 0; i < 2000 && ::access(newName.constData(), F_OK) != 0; ++i)
        ::usleep(1000);
    ::kill(child, SIGKILL);
    // Waiting for the child's end makes sure that nothing is still writing when the file is read.
    int status = 0;
    ::waitpid(child, &status, 0);
    const QByteArray onDisk = fileBytes(name);
    // Both outcomes are valid because the kill may come after one of the saves has finished. What
    // must not appear is a file of any other size or a mixture of the two.
    EXPECT_TRUE(onDisk == original || (onDisk.size() == 64 * 1024 * 1024 && onDisk.startsWith('x')))
        << "the file holds " << onDisk.size() << " bytes";
}
