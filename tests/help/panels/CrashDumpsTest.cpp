// The crash-dump folder: pruning and listing over files with set times, and
// a real crash of a child program handed to the reporter stand-in.

#include "help/crash/CrashDumps.h"

#include "project/environment/UserDirectory.h"
#include "tests/support/ZqPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Points the cached user folder at a temporary one, so the dump folder lies inside it and the
// tests do not touch the user's own dumps.
class CrashDumps : public ::testing::Test {
protected:
    void SetUp() override
    {
        cachedRootUserDir() = root.path();
        QDir().mkpath(crashDumpDirectory());
    }
    // The cached path is process-wide. It is cleared so that later tests do not inherit a folder
    // that is deleted along with this fixture.
    void TearDown() override { cachedRootUserDir().clear(); }

    // A file of the size whose modification time is the given days and
    // seconds before now.
    void dump(const QString& name, qint64 size, int daysAgo, int secondsAgo = 0)
    {
        QFile file(crashDumpDirectory() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing an empty file leaves a hole on file systems that support it, so even a 4 GiB
        // dump takes little disk space.
        ASSERT_TRUE(file.resize(size));
        // Set last, because resizing changes the modification time as well. A negative daysAgo
        // gives a time in the future: -1 is tomorrow.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo).addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
    }
    QStringList remaining() const
    {
        // Directories are listed too, so the sub.dmp folder made by the pruning test shows up
        // here.
        return QDir(crashDumpDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir root;
};

const qint64 MiB = 1 << 20;

} // namespace

// Two rules are checked, age and total size. With three dumps of 10 MiB the newest fits, but a
// second would make 20 MiB, over the 16 MiB limit, so only c.dmp stays. Two of 8 MiB make exactly
// 16 and both stay. A dump made 14 days back is slightly older than that once pruning runs, and
// still stays.
TEST_F(CrashDumps, PruningKeepsSixteenMebibytesOfTwoWeeks)
{
    struct File {
        const char* name;
        qint64 size;
        int daysAgo;
        int secondsAgo;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        // The names expected to survive. The sub.dmp folder is added in the loop, so a case need
        // not list it.
        QStringList kept;
    } cases[] = {
        {"three recent 10 MiB dumps",
         {{"a.dmp", 10 * MiB, 0, 300}, {"b.dmp", 10 * MiB, 0, 200}, {"c.dmp", 10 * MiB, 0, 100}},
         {"c.dmp"}},
        {"15 days old goes, 14 stays", {{"old.dmp", 1024, 15, 0}, {"fortnight.dmp", 1024, 14, 0}}, {"fortnight.dmp"}},
        {"dated tomorrow", {{"future.dmp", 1024, -1, 0}, {"now.dmp", 1024, 0, 0}}, {"now.dmp"}},
        {"exactly the limit", {{"a.dmp", 8 * MiB, 0, 20}, {"b.dmp", 8 * MiB, 0, 10}}, {"a.dmp", "b.dmp"}},
        {"an old dump after the total dropped",
         {{"a.dmp", 12 * MiB, 0, 300}, {"b.dmp", 12 * MiB, 0, 200}, {"c.dmp", 1024, 20, 0}},
         {"b.dmp"}},
        {"other files untouched",
         {{"big.bin", 40 * MiB, 30, 0}, {"notes.dmp.txt", 1024, 30, 0}},
         {"big.bin", "notes.dmp.txt", "sub.dmp"}},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty folder, or survivors of the case before would count
        // towards the total.
        QDir(crashDumpDirectory()).removeRecursively();
        // A directory with a dump's name: pruning must leave it in place in each case.
        QDir().mkpath(crashDumpDirectory() + QStringLiteral("/sub.dmp"));
        for (const File& file : c.files)
            dump(QString::fromLatin1(file.name), file.size, file.daysAgo, file.secondsAgo);
        pruneCrashDumps();
        QStringList kept = c.kept;
        if (!kept.contains(QStringLiteral("sub.dmp")))
            kept << QStringLiteral("sub.dmp");
        // entryList returns the names sorted, so the expected list has to be in the same order.
        kept.sort();
        EXPECT_EQ(remaining(), kept) << c.what;
    }
}

// Above 4 GiB in total the count must not wrap: a sparse dump of exactly
// 4 GiB beside a small one would count as 1 KiB in 32 bits.
TEST_F(CrashDumps, PruningCountsTotalsAboveFourGibibytes)
{
    // The cast comes before the shift, because 4 shifted left by 30 does not fit in an int.
    dump(QStringLiteral("a.dmp"), qint64(4) << 30, 0, 30);
    dump(QStringLiteral("c.dmp"), 1024, 0, 10);
    pruneCrashDumps();
    EXPECT_EQ(remaining(), QStringList{QStringLiteral("c.dmp")});
}

TEST_F(CrashDumps, ListsOldestFirstWithDateSizeAndPath)
{
    EXPECT_TRUE(listCrashDumps().isEmpty());
    dump(QStringLiteral("new.dmp"), 10, 0, 0);
    dump(QStringLiteral("old.dmp"), 2048, 3, 0);
    dump(QStringLiteral("skip.txt"), 1, 5, 0);
    const QStringList lines = listCrashDumps();
    ASSERT_EQ(lines.size(), 2);
    // Read back from the file and not computed again, so neither the passing time nor the file
    // system's rounding can upset the comparison.
    const QDateTime old = QFileInfo(crashDumpDirectory() + QStringLiteral("/old.dmp")).lastModified();
    // A line is date, size and path with two spaces between them. The crash test below splits
    // lines on that separator.
    EXPECT_EQ(lines[0], old.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("  2048  ") +
                            crashDumpDirectory() + QStringLiteral("/old.dmp"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  10  ") + crashDumpDirectory() + QStringLiteral("/new.dmp")));

    QDir(crashDumpDirectory()).removeRecursively();
    EXPECT_TRUE(listCrashDumps().isEmpty());
    // There is no result to compare: the call only has to cope with the folder being gone.
    pruneCrashDumps();
}

TEST_F(CrashDumps, ARealCrashLeavesOneDumpAndReachesTheReporterOnlyWhenAsked)
{
    const QString build = QString::fromStdString(std::string(ZQ_BUILD_DIR));
    const QString child = build + QStringLiteral("/tests/help/crash_child");
    const QString reports = defaultRootUserDir() + QStringLiteral("/crash-reports");
    // The run without the reporter must come first. It expects no reports folder at all, and the
    // second run creates one.
    for (const bool reporter : {false, true}) {
        // The folder is not made again here, so a dump is found below only if the crashing side
        // creates it.
        QDir(crashDumpDirectory()).removeRecursively();
        QProcess process;
        process.start(child, {root.path(), build + QStringLiteral("/rezovo"),
                              reporter ? QStringLiteral("1") : QStringLiteral("0")});
        ASSERT_TRUE(process.waitForFinished(30000));
        // A process killed by a signal would be reported as CrashExit. Here the crash is handled
        // inside the child, which then ends by itself with code 1.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << reporter;
        EXPECT_EQ(process.exitCode(), 1) << process.readAllStandardError().toStdString();
        const QStringList lines = listCrashDumps();
        ASSERT_EQ(lines.size(), 1) << reporter;
        // Splits on double spaces: field 0 is the date, field 1 the size, and the path is all that
        // follows. The single space inside the date does not split it, and a path with double
        // spaces stays whole.
        const QString dumpPath = lines[0].section(QStringLiteral("  "), 2);
        EXPECT_TRUE(dumpPath.endsWith(QStringLiteral(".dmp")));
        const QString report = reports + QLatin1Char('/') + QFileInfo(dumpPath).fileName();
        if (reporter) {
            // The reporter runs on after the crashed process ended.
            for (int wait = 0; wait < 100 && !QFile::exists(report); ++wait)
                QThread::msleep(50);
            // The loop above waits at most 100 times 50 ms, 5 seconds, before this check fails.
            EXPECT_TRUE(QFile::exists(report));
        } else {
            EXPECT_FALSE(QDir(reports).exists());
        }
    }
}
