// Installed-file records: the CRC-32/BZIP2 values, their text, reading them
// back and finding the files changed since installation.
#include "PackageTestSupport.h"

#include "base/Checksums.h"
#include "packages/core/ConfinedPath.h"
#include "packages/core/PackageInfo.h"
#include "qtx/TextFileHelpers.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// CRC-32/BZIP2 bit by bit from its parameters: width 32, polynomial
// 0x04C11DB7, initial value 0xFFFFFFFF, not reflected, final XOR 0xFFFFFFFF;
// check value 0xFC891918.
quint32 referenceCrc(const QByteArray& bytes)
{
    // Starting from all ones and inverting at the end gives 0 for empty input, since 0xFFFFFFFF
    // XOR 0xFFFFFFFF is 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Not reflected means that each byte enters at the top, bits 24 to 31, and the register
        // shifts left. The cast to quint8 comes first because a negative char would otherwise be
        // sign-extended to 32 bits.
        crc ^= quint32(quint8(byte)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

TEST(InstalledFiles, CrcParametersAndText)
{
    // The reference is checked against the published value first, because the other comparisons
    // rest on it.
    EXPECT_EQ(referenceCrc("123456789"), 0xFC891918u);
    QTemporaryDir dir;
    // A fixed seed repeats the same bytes on each run.
    std::mt19937 random(7);
    // The sizes include the empty file and one above 65536 bytes, so that reading in blocks is
    // covered too.
    for (int size : {0, 1, 9, 1000, 70001}) {
        QByteArray bytes(size, '\0');
        for (char& byte : bytes)
            byte = char(random());
        if (size == 9)
            bytes = "123456789";
        const QString path = dir.filePath(QStringLiteral("f"));
        ASSERT_TRUE(writeBytes(path, bytes));
        // Starts at 1 so that a call which leaves it untouched is noticed, above all for the empty
        // file, whose result is 0.
        quint32 crc = 1;
        ASSERT_TRUE(regularFileCrc32(path, crc));
        EXPECT_EQ(crc, referenceCrc(bytes)) << size;
        quint32 qtxCrc = 1;
        ASSERT_TRUE(fileCrc32(path, qtxCrc));
        EXPECT_EQ(qtxCrc, crc);
    }
    EXPECT_EQ(installedFileCrcText(0), QStringLiteral("0x0"));
    EXPECT_EQ(installedFileCrcText(0xFC891918u), QStringLiteral("0xfc891918"));
    // Leading zeros are dropped and the digits are lower case: 0x00ab0000 becomes 0xab0000.
    EXPECT_EQ(installedFileCrcText(0x00ab0000u), QStringLiteral("0xab0000"));
}

TEST(InstalledFiles, RecordsWrittenAndRead)
{
    QDomDocument document;
    document.setContent(QStringLiteral("<package name=\"p\"><child><installed_file file_name=\"deep.c\" "
                                       "crc32=\"zz\"/></child></package>"));
    QMap<QString, quint32> records;
    records.insert(QStringLiteral("packages/p_package.xml"), 0);
    records.insert(QStringLiteral("b/second.c"), 0xABC);
    records.insert(QStringLiteral("a.c"), 0x1234);
    appendInstalledFileRecords(document.documentElement(), records);
    QStringList written;
    // Only direct children are looked at, which shows where the records are added. The existing
    // deep.c inside child therefore does not appear in the list.
    const QDomNodeList elements = document.documentElement().childNodes();
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement record = elements.item(i).toElement();
        if (record.tagName() == QLatin1String("installed_file"))
            written.append(record.attribute(QStringLiteral("file_name")) + QLatin1Char('=') +
                           record.attribute(QStringLiteral("crc32")));
    }
    // The records come out in the key order of the map, not in the order of insertion.
    EXPECT_EQ(written, QStringList({QStringLiteral("a.c=0x1234"), QStringLiteral("b/second.c=0xabc"),
                                    QStringLiteral("packages/p_package.xml=0x0")}));

    QDomDocument more;
    more.setContent(QStringLiteral("<package><installed_file file_name=\"a.c\" crc32=\"0xABC\"/>"
                                   "<installed_file file_name=\"b/second.c\" crc32=\"abc\"/>"
                                   "<installed_file file_name=\"twice\" crc32=\"1\"/>"
                                   "<installed_file file_name=\"twice\" crc32=\"2\"/></package>"));
    PackageSystemPackageInfo package;
    package.readInstalledFiles(document.documentElement());
    // Reading does go below the direct children. The text "zz" is no number and reads as 0; the
    // default of 99 tells this from a record that is absent.
    EXPECT_EQ(package.installedFiles.value(QStringLiteral("deep.c"), 99), 0u);
    EXPECT_EQ(package.installedFiles.value(QStringLiteral("a.c")), 0x1234u);
    package.readInstalledFiles(more.documentElement());
    // A second read adds to the records and overwrites those of the same name, here 0x1234 with
    // 0xABC. The numbers are hexadecimal with or without the 0x prefix.
    EXPECT_EQ(package.installedFiles.value(QStringLiteral("a.c")), 0xABCu);
    EXPECT_EQ(package.installedFiles.value(QStringLiteral("b/second.c")), 0xABCu);
    EXPECT_EQ(package.installedFiles.value(QStringLiteral("twice")), 2u);
    // The five are deep.c, a.c, b/second.c, packages/p_package.xml and twice, where the later of
    // the two values won.
    EXPECT_EQ(package.installedFiles.size(), 5);
    package.clearInstalledFiles();
    EXPECT_TRUE(package.installedFiles.isEmpty());
}

TEST(InstalledFiles, ModifiedFiles)
{
    QTemporaryDir dir;
    const QString packages = dir.filePath(QStringLiteral("packages-root"));
    setPackagesDirectory(packages);
    const struct {
        const char* name;
        const char* contents;
    } files[] = {{"same.c", "unchanged"},
                 {"sub/edited.h", "original"},
                 {"deleted.txt", "soon gone"},
                 {"packages/p_package.xml", "<package/>"}};
    PackageSystemPackageInfo package;
    for (const auto& f : files) {
        ASSERT_TRUE(writeBytes(packages + QLatin1Char('/') + QLatin1String(f.name), f.contents));
        package.installedFiles.insert(QLatin1String(f.name), referenceCrc(f.contents));
    }
    package.installedFiles[QStringLiteral("packages/p_package.xml")] = 0;
    // A record that reaches outside the installation directory is never looked at.
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("outside.txt")), "outside"));
    package.installedFiles.insert(QStringLiteral("../outside.txt"), 1);
    // Nothing has changed yet. The description's record of 0 and the wrong checksum of the outside
    // file must not count as modifications.
    EXPECT_TRUE(package.modifiedFiles().isEmpty());

    // The new content has the same length, so only the checksum can reveal the change.
    ASSERT_TRUE(writeBytes(packages + QStringLiteral("/sub/edited.h"), "originaL"));
    ASSERT_TRUE(QFile::remove(packages + QStringLiteral("/deleted.txt")));
    ASSERT_TRUE(writeBytes(packages + QStringLiteral("/packages/p_package.xml"), "<package changed=\"1\"/>"));
    // A deleted file is not reported as modified, and neither is the rewritten description.
    EXPECT_EQ(package.modifiedFiles(), QStringList({QStringLiteral("sub/edited.h")}));

    // With its own directory the package is looked for there.
    package.installationDirectory = dir.filePath(QStringLiteral("elsewhere"));
    // Nothing exists in that directory, so each record counts as a missing file and even the
    // edited header is no longer reported.
    EXPECT_TRUE(package.modifiedFiles().isEmpty());
}

} // namespace
