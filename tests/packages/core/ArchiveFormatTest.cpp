// The archive layout of both format versions, checked byte by byte and
// against the oracles' decoding of the compressed streams.
#include "PackageTestSupport.h"

#include "packages/core/PackageArchive.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDateTime kFormatTime = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

QByteArray writtenArchive(PackageArchive& archive, int level = -1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qvPackage"));
    archive.write(path, level);
    return readBytes(path);
}

PackageArchive* archiveOf(int version, int compression)
{
    auto* archive = new PackageArchive;
    archive->setVersion(version);
    archive->setCompression(compression);
    return archive;
}

TEST(ArchiveFormat, EmptyArchivesOfEachVersion)
{
    struct Case {
        int version, compression;
        QByteArray header;
        QByteArray contents;
    } cases[] = {
        {1, 0,
         QByteArray::fromHex("7af431b2"
                             "01000000"
                             "0000000d"),
         QByteArray::fromHex("c8c35241"
                             "00000000")},
        {2, 0,
         QByteArray::fromHex("b1c6f571"
                             "0200"
                             "0000"),
         QByteArray(20, '\0')},
        {2, 1,
         QByteArray::fromHex("b1c6f571"
                             "0210"
                             "0000"),
         QByteArray(20, '\0')},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PackageArchive> archive(archiveOf(c.version, c.compression));
        const QByteArray bytes = writtenArchive(*archive);
        EXPECT_EQ(bytes.left(c.header.size()).toHex(), c.header.toHex());
        EXPECT_EQ(oracleContents(bytes).toHex(), c.contents.toHex());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty"));
        ASSERT_TRUE(writeBytes(path, bytes));
        const PackageArchive read(path);
        EXPECT_TRUE(read.files().isEmpty());
        EXPECT_EQ(read.version(), c.version);
        EXPECT_EQ(read.compression(), c.compression);
    }
    // bzip2 itself accepts the stream.
    std::unique_ptr<PackageArchive> archive(archiveOf(2, 1));
    EXPECT_EQ(runProgram(QStringLiteral("bzip2"), {QStringLiteral("-t")}, writtenArchive(*archive).mid(8)).status, 0);
}

TEST(ArchiveFormat, Version1OffsetsSizesAndSizeHint)
{
    PackageArchive archive;
    archive.addData("12345", kFormatTime, 0644, QStringLiteral("five"));
    archive.addData("", kFormatTime, 0444, QStringLiteral("empty"));
    archive.addData("abcdefg", kFormatTime.addSecs(1), 0600, QStringLiteral("dir/seven"));
    const QByteArray bytes = writtenArchive(archive);
    const QByteArray contents = oracleContents(bytes);
    const std::vector<OracleMember> members = parseContents(contents, 1);
    ASSERT_EQ(members.size(), 3u);
    const struct {
        const char* name;
        quint32 offset, size, mode;
    } expected[] = {{"five", 3128, 5, 0666}, {"empty", 3133, 0, 0444}, {"dir/seven", 3133, 7, 0666}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(members[i].name.toStdString(), expected[i].name);
        EXPECT_EQ(members[i].offset, expected[i].offset);
        EXPECT_EQ(members[i].size, expected[i].size);
        EXPECT_EQ(members[i].mode, expected[i].mode);
    }
    EXPECT_EQ(members[2].time, 1700000001u);
    EXPECT_EQ(contents.mid(3128), QByteArray("12345abcdefg"));
    // The read-only flag is a 4-byte word; the rest of the name field is zero.
    EXPECT_EQ(contents.mid(8 + 1040 + 1032, 4).toHex(), QByteArray("01000000"));
    EXPECT_EQ(contents.mid(8 + 4, 1020), QByteArray(1020, '\0'));

    PackageArchive one;
    one.addData(QByteArray(100, 'x'), kFormatTime, 0644, QStringLiteral("hundred"));
    // 2 x 1040 + 100 = 2180, + 21 + 13.
    EXPECT_EQ(writtenArchive(one).mid(8, 4).toHex(), QByteArray("000008a6"));
}

TEST(ArchiveFormat, NameLengthLimits)
{
    const struct {
        int version;
        int length;
        bool fits;
    } cases[] = {{1, 1023, true}, {1, 1024, false}, {2, 65535, true}, {2, 65536, false}};
    for (const auto& c : cases) {
        PackageArchive archive;
        archive.setVersion(c.version);
        const QString name(c.length, QLatin1Char('n'));
        archive.addData("data", kFormatTime, 0644, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a"));
        if (!c.fits) {
            EXPECT_EQ(thrownMessage([&] { archive.write(path, 1); }), "filename too long") << c.length;
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }
        archive.write(path, 1);
        PackageArchive read(path);
        ASSERT_EQ(read.files().size(), 1);
        EXPECT_EQ(read.files().first()->name(), name);
        EXPECT_EQ(read.readFile(name), QByteArray("data"));
    }
}

TEST(ArchiveFormat, UncompressedVersion1ReadsLikeCompressed)
{
    PackageArchive archive;
    archive.addData("first", kFormatTime, 0644, QStringLiteral("a.txt"));
    archive.addData("second!", kFormatTime.addSecs(60), 0444, QStringLiteral("b/c.txt"));
    const QByteArray contents = oracleContents(writtenArchive(archive));

    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(writeBytes(plain, contents));
    PackageArchive read(plain);
    ASSERT_EQ(read.files().size(), 2);
    EXPECT_EQ(read.version(), 1);
    const PackageArchiveFile* second = read.files().at(1);
    EXPECT_EQ(second->name(), QStringLiteral("b/c.txt"));
    EXPECT_EQ(second->mode(), 0444);
    EXPECT_EQ(second->lastModified(), kFormatTime.addSecs(60));
    EXPECT_EQ(read.readFile(second), QByteArray("second!"));
    EXPECT_EQ(read.readFile(QStringLiteral("a.txt")), QByteArray("first"));

    // A name field without a NUL is a name of 1024 characters.
    QByteArray record = contents.left(8 + 1040);
    record.replace(8, 1024, QByteArray(1024, 'q'));
    record[4] = 1;
    record.replace(8 + 1024, 4, QByteArray::fromHex("18040000")); // offset 1048
    record.replace(8 + 1028, 4, QByteArray::fromHex("03000000"));
    record += "xyz";
    ASSERT_TRUE(writeBytes(plain, record));
    PackageArchive longName(plain);
    ASSERT_EQ(longName.files().size(), 1);
    EXPECT_EQ(longName.files().first()->name(), QString(1024, QLatin1Char('q')));
    EXPECT_EQ(longName.readFile(longName.files().first()), QByteArray("xyz"));
}

TEST(ArchiveFormat, ModesByVersion)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        mode_t mode;
        int version1, version2;
    } cases[] = {{"exec", 0755, 0666, 0100755}, {"readonly", 0444, 0444, 0100444}, {"plain", 0640, 0666, 0100640}};
    for (const auto& c : cases) {
        const QString file = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(writeBytes(file, c.name));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
    }
    for (int version : {1, 2}) {
        PackageArchive archive;
        archive.setVersion(version);
        for (const auto& c : cases)
            archive.addFile(dir.filePath(QLatin1String(c.name)), QLatin1String(c.name));
        const QString path = dir.filePath(QStringLiteral("v%1").arg(version));
        archive.write(path, -1);
        PackageArchive read(path);
        const QString out = dir.filePath(QStringLiteral("out%1").arg(version));
        read.extractAll(out, false);
        for (const auto& c : cases) {
            const int expected = version == 1 ? c.version1 : c.version2;
            EXPECT_EQ(read.findFile(QLatin1String(c.name))->mode(), expected) << c.name << " v" << version;
            struct stat status;
            ASSERT_EQ(::stat(QFile::encodeName(out + QLatin1Char('/') + QLatin1String(c.name)).constData(), &status),
                      0);
            EXPECT_EQ(int(status.st_mode & 07777), expected & 0777) << c.name << " v" << version;
        }
    }
}

TEST(ArchiveFormat, Recognition)
{
    QTemporaryDir dir;
    PackageArchive v2;
    v2.setVersion(2);
    v2.addData("x", kFormatTime, 0644, QStringLiteral("x"));
    QByteArray version2 = writtenArchive(v2);
    QByteArray method2 = version2;
    method2[5] = 0x20;
    QByteArray versionField1 = version2;
    versionField1[4] = 0x01;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error; // null: an archive
        bool isArchive;
    } cases[] = {
        {"short", QByteArray::fromHex("7af431b20100"), "unsupported package file format", false},
        {"text", "<?xml version=\"1.0\"?>\n<package name=\"x\"/>\n", "unsupported package file format", false},
        {"v1 header, no zlib stream", QByteArray::fromHex("7af431b2010000000000000d") + "garbage!",
         "unsupported package file format", false},
        {"v2 naming version 1", versionField1, "unsupported package file format", false},
        {"v2", version2, nullptr, true},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        EXPECT_EQ(PackageArchive::isArchive(path), c.isArchive) << c.name;
        EXPECT_EQ(thrownMessage([&] { PackageArchive archive(path); }), c.error ? c.error : "no exception") << c.name;
    }
    // An unknown compression method fails also the mere test.
    const QString unknown = dir.filePath(QStringLiteral("method2"));
    ASSERT_TRUE(writeBytes(unknown, method2));
    EXPECT_EQ(thrownMessage([&] { PackageArchive::isArchive(unknown); }), "unsupported compression algorithm");
    EXPECT_EQ(thrownMessage([&] { PackageArchive archive(unknown); }), "unsupported compression algorithm");
    const QString missing = dir.filePath(QStringLiteral("missing.qvPackage"));
    EXPECT_EQ(thrownMessage([&] { PackageArchive archive(missing); }), missing.toStdString() + " does not exist");
    EXPECT_FALSE(PackageArchive::isArchive(missing));
}

TEST(ArchiveFormat, ArchiveAtAnOffset)
{
    PackageArchive archive;
    archive.addData("payload", kFormatTime, 0644, QStringLiteral("p"));
    const QByteArray compressed = writtenArchive(archive);
    const QByteArray plain = oracleContents(compressed);
    QTemporaryDir dir;
    for (const QByteArray& bytes : {compressed, plain}) {
        const QString path = dir.filePath(QStringLiteral("joined"));
        ASSERT_TRUE(writeBytes(path, QByteArray(333, '#') + bytes));
        PackageArchive read;
        read.readContents(path, 333);
        ASSERT_EQ(read.files().size(), 1);
        EXPECT_EQ(read.readFile(QStringLiteral("p")), QByteArray("payload"));
    }
}

} // namespace
