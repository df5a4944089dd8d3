// Three real archives (version 1 zlib, version 2 zlib and bzip2) under
// deterministic damage: bit flips in the raw header, in the records and
// counts of the decompressed contents, and in the compressed data, and
// truncations at every record boundary. Every reader keeps its promises.
#include "ByteMutator.h"
#include "PackageInputHarness.h"
#include "PackageTestSupport.h"

#include <QDirIterator>

#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace {

struct Encoded {
    int headerSize;
    bool bzip2;
};

QByteArray inflateAll(const QByteArray& stream, bool bzip2)
{
    if (bzip2) {
        unsigned size = 64u << 20;
        QByteArray out(int(size), '\0');
        if (BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(stream.constData()),
                                       unsigned(stream.size()), 0, 0) != BZ_OK)
            return QByteArray();
        out.resize(int(size));
        return out;
    }
    uLongf size = 64u << 20;
    QByteArray out(int(size), '\0');
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stream.constData()),
                   uLong(stream.size())) != Z_OK)
        return QByteArray();
    out.resize(int(size));
    return out;
}

QByteArray deflateAll(const QByteArray& contents, bool bzip2)
{
    if (bzip2) {
        unsigned size = unsigned(contents.size()) + unsigned(contents.size()) / 50 + 1000;
        QByteArray out(int(size), '\0');
        BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(contents.constData()), unsigned(contents.size()),
                                 1, 0, 30);
        out.resize(int(size));
        return out;
    }
    uLongf size = compressBound(uLong(contents.size()));
    QByteArray out(int(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(contents.constData()),
              uLong(contents.size()), 1);
    out.resize(int(size));
    return out;
}

class ArchiveMutation : public ::testing::TestWithParam<int> {};

TEST_P(ArchiveMutation, ReadersKeepTheirPromises)
{
    const int variant = GetParam();
    const int version = variant == 0 ? 1 : 2;
    const bool bzip2 = variant == 2;
    const int headerSize = version == 1 ? 12 : 8;

    const QString tree = realHeaderTree() + QStringLiteral("/QtConcurrent");
    QTemporaryDir dir;
    PackageArchive source;
    source.setVersion(version);
    source.setCompression(bzip2 ? 1 : 0);
    QStringList names;
    QDirIterator it(tree, QDir::Files);
    while (it.hasNext())
        names.append(it.next());
    names.sort();
    for (const QString& name : qAsConst(names).mid(0, 12))
        source.addFile(name, QStringLiteral("include/") + QFileInfo(name).fileName());
    source.addData("<package name=\"p\" ovl_versions=\"8\"/>", QDateTime::fromSecsSinceEpoch(1), 0644,
                   QStringLiteral("p_package.xml"));
    const QString path = dir.filePath(QStringLiteral("real.qvPackage"));
    source.write(path, 6);
    const QByteArray archive = readBytes(path);
    ASSERT_TRUE(runPackageArchiveInput(archive));
    const QByteArray header = archive.left(headerSize);
    const QByteArray contents = inflateAll(archive.mid(headerSize), bzip2);
    ASSERT_FALSE(contents.isEmpty());
    auto withContents = [&](const QByteArray& changed) { return header + deflateAll(changed, bzip2); };

    // Where the records lie in the contents.
    std::vector<int> recordStarts;
    const std::vector<OracleMember> members = parseContents(contents, version);
    int at = version == 1 ? 8 : 20;
    for (const OracleMember& member : members) {
        recordStarts.push_back(at);
        at += version == 1 ? 1040 : 18 + member.name.size();
    }
    recordStarts.push_back(at);

    std::vector<QByteArray> inputs;
    for (int byte = 0; byte < headerSize; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = archive;
            flipped[byte] = char(flipped[byte] ^ (1 << bit));
            inputs.push_back(flipped);
        }
    }
    for (int byte = 0; byte < (version == 1 ? 8 : 20); ++byte) {
        QByteArray flipped = contents;
        flipped[byte] = char(flipped[byte] ^ 0x81);
        inputs.push_back(withContents(flipped));
    }
    // Every field of the first records: name, offset, size, mode or flag, time.
    const std::vector<int> fields = version == 1 ? std::vector<int>{0, 1, 1024, 1027, 1028, 1031, 1032, 1036}
                                                 : std::vector<int>{0, 1, 2, 5, 6, 9, 10, 13, 14, 18};
    for (size_t record = 0; record < 3; ++record) {
        for (const int field : fields) {
            for (const char mask : {char(0x01), char(0x80), char(0xFF)}) {
                QByteArray flipped = contents;
                const int position = recordStarts[record] + field;
                flipped[position] = char(flipped[position] ^ mask);
                inputs.push_back(withContents(flipped));
            }
        }
    }
    for (const int start : recordStarts) {
        inputs.push_back(withContents(contents.left(start)));
        inputs.push_back(withContents(contents.left(start + 1)));
    }
    std::mt19937 random(20240 + unsigned(variant));
    for (int i = 0; i < 48; ++i) {
        QByteArray flipped = archive;
        const int position = headerSize + int(random() % unsigned(archive.size() - headerSize));
        flipped[position] = char(flipped[position] ^ (1 << (random() % 8)));
        inputs.push_back(flipped);
        inputs.push_back(archive.left(headerSize + int(random() % unsigned(archive.size() - headerSize))));
    }
    // The uncompressed form of version 1 with the same damage to its records.
    if (version == 1) {
        for (const int start : recordStarts)
            inputs.push_back(contents.left(start + 1030));
    }

    int failures = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!runPackageArchiveInput(inputs[i]) && ++failures <= 5)
            ADD_FAILURE() << "input " << i << " broke a promise";
    }
    EXPECT_EQ(failures, 0) << "of " << inputs.size();
}

INSTANTIATE_TEST_SUITE_P(ThreeArchives, ArchiveMutation, ::testing::Values(0, 1, 2));

TEST(DescriptionAndListMutation, ReadersKeepTheirPromises)
{
    const QByteArray description =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package name=\"acme\" title=\"Acme \xc3\x9c\" version=\"4.10b\" ovl_versions=\"8:4.20-\" "
        "dependencies=\"cmsis;$(Board)\" dependents=\"*\" dependent_types=\"board\" replaces=\"old\">\n"
        "  <file file_name=\"$(PackagesDir)/a.htm\" title=\"A\" group=\"G\"/>\n"
        "  <files wildcard=\"*.htm\"/>\n"
        "  <history><version name=\"4.10\"><description>x &amp; <b>y</b></description></version></history>\n"
        "  <documentation><section name=\"S\"><a href=\"$(PackagesDir)/x\">x</a></section></documentation>\n"
        "  <targets><category name=\"C\"><cpu name=\"X\"/></category></targets>\n"
        "  <installed_file file_name=\"a.htm\" crc32=\"0x1\"/>\n"
        "</package>\n";
    ByteMutator mutator({"<package ", "\"", "<", ">", "/>", "&", ";", "-", ":", "$(", "\xc3", ""}, {16, 40}, 99);
    int failures = 0;
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = i == 0 ? description : mutator.mutate(description);
        if (!runPackageDescriptionInput(input) && ++failures <= 5)
            ADD_FAILURE() << "description: " << input.toStdString();
        if (!runPackageListInput(input) && ++failures <= 5)
            ADD_FAILURE() << "list: " << input.toStdString();
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
