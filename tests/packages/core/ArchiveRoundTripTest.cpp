// A real tree of over a thousand files through the oracle driver in each
// format and at several levels: the oracles decode the streams, the records
// match the layout tables and tar's listing of the same tree, and unpacking
// gives the tree back (diff -r) with its times.
#include "PackageTestSupport.h"

#include <QDirIterator>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// Packs one real directory tree with the archive program and compares the result with what tar,
// bzip2 and diff say about the same files. tarListing supplies the expected sizes and times, keyed
// by path relative to the tree; they serve first for the stored records and again for the unpacked
// files. The single test runs once for each pair of format and level, and its steps depend on
// their order: create, decode, list, extract, then extract again over the files just made.
struct TreeFile {
    quint64 size;
    // Seconds since 1970 in UTC, the unit of the archive's time field.
    qint64 time;
};

// Name, size and time of every file as GNU tar lists a tar of the tree.
std::map<QString, TreeFile> tarListing(const QString& tree, const QString& scratch)
{
    std::map<QString, TreeFile> files;
    // The tar file is kept outside the tree, or it could end up listing itself.
    const QString tarFile = scratch + QStringLiteral("/tree.tar");
    EXPECT_EQ(runProgram(QStringLiteral("tar"),
                         {QStringLiteral("-C"), tree, QStringLiteral("-cf"), tarFile, QStringLiteral(".")})
                  .status,
              0);
    QProcess tar;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // tar prints times in the local zone; with UTC set, the text can be read back without knowing
    // the machine's zone.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    tar.setProcessEnvironment(environment);
    const ProcessRun run =
        runProcess(tar, QStringLiteral("tar"), {QStringLiteral("--full-time"), QStringLiteral("-tvf"), tarFile}, 60000);
    EXPECT_EQ(run.status, 0);
    for (const QByteArray& line : run.out.split('\n')) {
        // "-rw-r--r-- root/root 1234 2023-01-01 10:00:00 ./QtCore/qfoo.h"
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Only regular files start with a dash. Directories are passed over, and so is the empty
        // piece after the last newline.
        if (fields.size() < 6 || !line.startsWith('-'))
            continue;
        // The name is cut from the untouched line, after the time and its spaces. Taking it from
        // the split fields would break names that contain spaces.
        const QByteArray clock = ' ' + fields.at(4) + ' ';
        QString name = QString::fromUtf8(line.mid(line.indexOf(clock) + clock.size()));
        if (name.startsWith(QLatin1String("./")))
            name.remove(0, 2);
        const QDateTime time = QDateTime::fromString(QString::fromLatin1(fields.at(3) + ' ' + fields.at(4)),
                                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // fromString yields a local time, so date and time are put together again as UTC; a plain
        // conversion would shift the value by the zone's offset.
        files[name] = {fields.at(2).toULongLong(), QDateTime(time.date(), time.time(), Qt::UTC).toSecsSinceEpoch()};
    }
    return files;
}

// The parameters are the driver's format option and the compression level.
class ArchiveRoundTrip : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(ArchiveRoundTrip, RealTreeAgainstOracles)
{
    const QString tree = realHeaderTree();
    ASSERT_FALSE(tree.isEmpty()) << "the toolkit's headers are not installed";
    const QString format = QLatin1String(std::get<0>(GetParam()));
    const int level = std::get<1>(GetParam());
    const int version = format == QLatin1String("-1") ? 1 : 2;
    QTemporaryDir scratch;
    const QString archive = scratch.filePath(QStringLiteral("tree.qvPackage"));

    const ProcessRun created =
        runProgram(pkgarchiveProgram(),
                   {QStringLiteral("create"), format, QStringLiteral("-level"), QString::number(level), archive, tree});
    ASSERT_EQ(created.status, 0) << created.err.toStdString();

    // The oracles decode the stream; its records follow the layout tables.
    const QByteArray bytes = readBytes(archive);
    // The version 2 header takes 8 bytes, so the bzip2 stream begins right after it and can be
    // tested by itself.
    if (format == QLatin1String("-2b")) {
        EXPECT_EQ(runProgram(QStringLiteral("bzip2"), {QStringLiteral("-t")}, bytes.mid(8)).status, 0);
    }
    const QByteArray contents = oracleContents(bytes);
    const std::vector<OracleMember> members = parseContents(contents, version);
    const std::map<QString, TreeFile> listed = tarListing(tree, scratch.path());
    // Guards against a nearly empty tree, with which the comparisons below would pass and prove
    // little.
    ASSERT_GE(listed.size(), 1000u);
    ASSERT_EQ(members.size(), listed.size());
    // Where the first member's data must begin. Version 1 has fixed records: 1000 members give 8 +
    // 1,040,000 = 1,040,008. In version 2 each record is 18 bytes plus its name, so a 13-letter
    // name takes 31.
    quint64 offset = version == 1 ? 8 + 1040 * members.size() : 20;
    if (version == 2) {
        for (const OracleMember& member : members)
            offset += 18 + quint64(member.name.size());
    }
    for (const OracleMember& member : members) {
        const auto it = listed.find(member.name);
        ASSERT_NE(it, listed.end()) << member.name.toStdString();
        EXPECT_EQ(member.size, it->second.size) << member.name.toStdString();
        EXPECT_EQ(qint64(member.time), it->second.time) << member.name.toStdString();
        EXPECT_EQ(member.offset, offset) << member.name.toStdString();
        if (version == 2) {
            struct stat status;
            ASSERT_EQ(::stat(QFile::encodeName(tree + QLatin1Char('/') + member.name).constData(), &status), 0);
            // The mask drops the set-user, set-group and sticky bits: a regular file with mode
            // 0644 is 0x81A4 and stays so.
            EXPECT_EQ(member.mode, status.st_mode & 0xE1FF) << member.name.toStdString();
        }
        // Each member must start where the one before ends, so gaps, overlaps and a different
        // order of data are all caught.
        offset += member.size;
    }
    // After the last member the sum must equal the length of the contents: nothing may trail
    // behind.
    EXPECT_EQ(quint64(contents.size()), offset);

    // The driver's listing shows the same records.
    const ProcessRun listing = runProgram(pkgarchiveProgram(), {QStringLiteral("list"), archive});
    ASSERT_EQ(listing.status, 0);
    const QList<QByteArray> lines = listing.out.trimmed().split('\n');
    ASSERT_EQ(size_t(lines.size()), members.size());
    // Lines and records are paired by position, so the listing must also keep the stored order.
    for (size_t i = 0; i < members.size(); ++i) {
        const QList<QByteArray> fields = lines.at(int(i)).split('\t');
        ASSERT_EQ(fields.size(), 4);
        EXPECT_EQ(QString::fromUtf8(fields.at(0)), members[i].name);
        EXPECT_EQ(fields.at(1).toUInt(), members[i].size);
        // The driver prints the mode in octal. For version 2 it shows the word without the special
        // bits.
        EXPECT_EQ(fields.at(2).toUInt(nullptr, 8), version == 1 ? members[i].mode : members[i].mode & 0xE1FF);
        EXPECT_EQ(fields.at(3).toUInt(), members[i].time);
    }

    // Unpacked, the tree is the same, with the same times.
    const QString out = scratch.filePath(QStringLiteral("out"));
    const ProcessRun extracted = runProgram(pkgarchiveProgram(), {QStringLiteral("extract"), archive, out});
    ASSERT_EQ(extracted.status, 0) << extracted.err.toStdString();
    // diff -r finds missing, extra and changed files but does not look at times, hence the loop
    // below.
    const ProcessRun diff = runProgram(QStringLiteral("diff"), {QStringLiteral("-r"), tree, out});
    EXPECT_EQ(diff.status, 0) << diff.out.left(2000).toStdString();
    EXPECT_TRUE(diff.out.isEmpty());
    for (const auto& [name, file] : listed) {
        EXPECT_EQ(QFileInfo(out + QLatin1Char('/') + name).lastModified().toSecsSinceEpoch(), file.time)
            << name.toStdString();
    }

    // Unpacking again without overwriting fails with the first file's path.
    const ProcessRun again = runProgram(pkgarchiveProgram(), {QStringLiteral("extract"), archive, out});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.startsWith("cannot overwrite file " + QFile::encodeName(out) + '/'))
        << again.err.toStdString();
}

// Three formats by three levels make nine runs.
INSTANTIATE_TEST_SUITE_P(FormatsAndLevels, ArchiveRoundTrip,
                         ::testing::Combine(::testing::Values("-1", "-2z", "-2b"), ::testing::Values(1, 7, 9)));

} // namespace
