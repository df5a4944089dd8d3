// The package system: its packages directory, the list refresh against
// nginx, and installing and removing archives packed from a real tree (an
// unpacked Debian package), with Python's crcmod as the CRC oracle.

#include "tests/packages/downloads/DownloadServer.h"
#include "tests/packages/downloads/LoopProbe.h"
#include "tests/support/Sanitizers.h"

#include "packages/core/PackageArchive.h"
#include "packages/core/PackageVersion.h"
#include "packages/downloads/DownloadsWindow.h"
#include "packages/manager/PackageManagerListView.h"
#include "packages/system/PackageSystem.h"

#include "app/services/HistoryManager.h"
#include "base/Checksums.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/ToolkitDialogs.h"
#include "help/history/HistorySortKeys.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QDomDocument>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

using namespace downloadtest;

namespace {

// The files of a real Debian package, unpacked by dpkg-deb from the apt
// cache; without it, the installed files of one (Qt's XML headers, as dpkg
// wrote them), copied with cp -a so that their times and modes stay.
QString debianTree(const QString& into)
{
    // Prefers the cached package and falls through to the installed headers when there is none or
    // dpkg-deb fails or takes over a minute. An empty result means that neither source worked, and
    // the caller skips its test. The returned folder is the root that pack() walks.
    QDir archives(QStringLiteral("/var/cache/apt/archives"));
    const QStringList debs = archives.entryList({QStringLiteral("libcurl4-openssl-dev_*.deb")}, QDir::Files);
    QProcess tool;
    if (!debs.isEmpty()) {
        tool.start(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), archives.filePath(debs.first()), into});
        if (tool.waitForFinished(60000) && tool.exitCode() == 0)
            return into + QStringLiteral("/usr/include");
    }
    const QString installed = QStringLiteral("/usr/include/x86_64-linux-gnu/qt5/QtXml");
    if (!QDir().mkpath(into) || !QFileInfo(installed).isDir())
        return QString();
    // The target folder does not exist yet, so cp makes it a copy of QtXml itself; if it existed,
    // cp would put QtXml inside it and the relative names would gain a level.
    tool.start(QStringLiteral("cp"), {QStringLiteral("-a"), installed, into + QStringLiteral("/include")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return QString();
    return into + QStringLiteral("/include");
}

// CRC-32/BZIP2 of every file, computed by crcmod.
QMap<QString, quint32> oracleCrcs(const QString& root, const QStringList& names)
{
    // Debian's own interpreter, which has python3-crcmod.
    QProcess python;
    // The script takes the root as its argument and the names on standard input, one a line, so a
    // long list does not meet the limit on command-line length. It answers with one line for each
    // file: name, bar and decimal checksum.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, crcmod.predefined\n"
                                 "f = crcmod.predefined.mkCrcFun('crc-32-bzip2')\n"
                                 "for n in sys.stdin.read().split('\\n'):\n"
                                 "    if n: print(n + '|' + str(f(open(sys.argv[1] + '/' + n, 'rb').read())))\n"),
                  root});
    python.waitForStarted();
    python.write(names.join(QLatin1Char('\n')).toUtf8());
    // sys.stdin.read() returns only at end of file, so the channel must be closed or the script
    // would wait until the timeout.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    QMap<QString, quint32> result;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        // The last bar is the separator, since a file name may contain one and the number cannot.
        // The empty line after the final newline has no bar, gives -1 and is dropped. If Python or
        // crcmod fails, the map stays empty, which the caller's size comparison catches.
        const int bar = line.lastIndexOf('|');
        if (bar > 0)
            result.insert(QString::fromUtf8(line.left(bar)), line.mid(bar + 1).toUInt());
    }
    return result;
}

// Makes the XML of a small library package. The extra text replaces the default version range and
// is not added to it, so a caller that passes any must write its own ovl_versions. The
// two-argument arg() fills both places in one pass, so a percent sign in the name is not taken for
// a placeholder.
QString description(const QString& name, const QString& extra = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package name=\"%1\" title=\"%1 title\" "
                          "version=\"1.2\" type=\"library\" author=\"Test\" %2/>\n")
        .arg(name, extra.isEmpty() ? QStringLiteral("ovl_versions=\"8:4.20-\"") : extra);
}

// Writes an archive of the members, each with its time, and returns its path.
QString writeArchive(const QString& path, int version, const QList<std::pair<QString, QByteArray>>& members,
                     const QDateTime& time = QDateTime::fromSecsSinceEpoch(1300000000))
{
    PackageArchive archive;
    archive.setVersion(version);
    // The time argument reaches only the payload: a member whose name ends in _package.xml is
    // dated now. A null time is passed on as it is, which the test for members dated zero uses.
    for (const auto& member : members)
        archive.addData(member.second,
                        member.first.endsWith(QLatin1String("_package.xml")) ? QDateTime::currentDateTimeUtc() : time,
                        0644, member.first);
    archive.write(path, -1);
    return path;
}

// Gives each test a fresh scratch folder, settings that do not check the Internet, and a message
// box hook in place of real boxes. Tests construct their own PackageSystem, since several need it
// to be created or destroyed at a chosen moment. The network tests switch checking back on
// themselves.
class PackageSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setEnvironmentSettings(&settings);
        settings.initialize();
        settings.environmentInternetCheckPackages->setBoolValue(false);
        // The macro table is shared by the whole process and is not freed here, so a macro that
        // one test sets is seen by later ones unless that test removes it.
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        // The folder is only named, not made. Its parent lies in the scratch folder too, so a file
        // that escapes upwards by one level still lands where a test can look for it and the
        // cleanup removes it.
        packages = scratch.filePath(QStringLiteral("user/packages"));
        // Each box becomes one text, heading and body joined by a bar, and is answered at once
        // with boxAnswer. Tests that compare the whole list therefore also fail on an unexpected
        // box.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes << heading + QStringLiteral(" | ") + text;
            return boxAnswer;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture and the settings are its member, so both globals must be
        // cleared before it is destroyed.
        setMessageBoxTestHook({});
        setEnvironmentSettings(nullptr);
    }

    // Packs the tree under "include/" with a description into an archive.
    QString pack(const QString& tree, const QString& name, const QString& extra = QString(),
                 const QStringList& extraNames = {})
    {
        PackageArchive archive;
        archive.setVersion(2);
        QStringList names;
        QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(tree).relativeFilePath(it.next());
        // The directory iterator promises no order; sorting makes the member order, and so the
        // order of writes and questions during installation, the same in each run.
        names.sort();
        for (const QString& file : names)
            archive.addFile(tree + QLatin1Char('/') + file, QStringLiteral("include/") + file);
        // Odd names go in verbatim after the tree's own files, so an installer that wrote as it
        // went would already have put good files on disk when it met one.
        for (const QString& odd : extraNames)
            archive.addData("x", QDateTime::fromSecsSinceEpoch(1000000000), 0644, odd);
        // One member without write bits is in each archive made here, so that installing and
        // removing read-only files is covered whatever the tree holds. It also means that a
        // package has one payload file more than its tree.
        archive.addData(QStringLiteral("read only\n").toUtf8(), QDateTime::fromSecsSinceEpoch(1200000000), 0444,
                        QStringLiteral("doc/READONLY.txt"));
        archive.addData(description(name, extra).toUtf8(), QDateTime::currentDateTimeUtc(), 0644,
                        name + QStringLiteral("_package.xml"));
        const QString path = scratch.filePath(name + QStringLiteral(".qvPackage"));
        archive.write(path, -1);
        return path;
    }

    EnvironmentSettings settings{false};
    QTemporaryDir scratch;
    QString packages;
    QStringList boxes;
    // 1 is OK and 2 is Cancel in the boxes these tests answer.
    int boxAnswer = 1;
};

// Before a directory is set, a lookup finds nothing and must not fail. Setting it makes the
// missing folders and defines the PackagesDir macro, and the signal spy is attached beforehand so
// that it sees the one announcement even if it comes early.
TEST_F(PackageSystemTest, MissingPackagesDirectoryIsMadeAndListedOnce)
{
    PackageSystem system;
    EXPECT_EQ(system.findPackage(QStringLiteral("anything")), nullptr);
    QSignalSpy changed(&system, &PackageSystem::packageListChanged);
    system.setPackagesDirectory(packages);
    system.waitForList();
    EXPECT_TRUE(QFileInfo(packages + QStringLiteral("/targets")).isDir());
    EXPECT_EQ(expandMacrosInText(systemMacroTable, QStringLiteral("$(PackagesDir)")), packages);
    // Checking off and no local copy: the signal still comes, once.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(system.packageList().count(), 0);
    EXPECT_TRUE(boxes.isEmpty());
}

// The start-up read stays local even with checking on; only allowNetwork() starts the download.
// Each refresh that downloads is announced twice, first with the list emptied and then with the
// new records, so the test waits for two signals and clears the spy between the phases.
TEST_F(PackageSystemTest, ListIsFetchedOnlyOnceTheNetworkIsAllowed)
{
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    const QString list =
        QStringLiteral("<?xml version=\"1.0\"?><packages>"
                       "<package name=\"alpha\" title=\"Alpha\" version=\"1.0\" type=\"library\" author=\"A\" "
                       "ovl_versions=\"8\" file_name=\"alpha.qvPackage\" md5=\"00\"/>"
                       "<package name=\"beta\" title=\"Beta\" version=\"2.0\" type=\"library\" author=\"B\" "
                       "ovl_versions=\"8\" file_name=\"beta.qvPackage\" md5=\"00\"/></packages>");
    QFile served(server.root() + QStringLiteral("/available_packages.xml"));
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(list.toUtf8());
    served.close();
    settings.environmentInternetCheckPackages->setBoolValue(true);
    settings.environmentPackageSourceURL->setValue(server.url(QString()).toString().chopped(1));
    settings.environmentInternetHTTPBackend->setValue(QStringLiteral("Curl"));
    DownloadsWindow downloads;
    setDownloadsWindow(&downloads);
    {
        PackageSystem system;
        QSignalSpy changed(&system, &PackageSystem::packageListChanged);
        system.setPackagesDirectory(packages);
        system.waitForList();
        // At start-up only the local files are read.
        EXPECT_TRUE(server.requests().isEmpty());
        EXPECT_EQ(changed.count(), 1);
        changed.clear();
        system.allowNetwork();
        // Once as the old records go, once with the list.
        ASSERT_TRUE(waitFor([&] { return changed.count() == 2; }));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_TRUE(server.requests()[0].request.startsWith(QLatin1String("GET /available_packages.xml")));
        EXPECT_NE(system.findPackage(QStringLiteral("alpha")), nullptr);
        EXPECT_NE(system.findPackage(QStringLiteral("beta")), nullptr);
        EXPECT_EQ(system.findPackage(QStringLiteral("Alpha")), nullptr);

        // A failed fetch reads the previous copy again.
        ASSERT_TRUE(QFile::remove(served.fileName()));
        // With the file gone the server answers 404. The records are cleared all the same, and
        // beta can only come back from the copy saved by the first download.
        changed.clear();
        system.refreshPackageList();
        ASSERT_TRUE(waitFor([&] { return changed.count() == 2; }));
        EXPECT_EQ(server.requests().last().status, 404);
        EXPECT_NE(system.findPackage(QStringLiteral("beta")), nullptr);
    }
    setDownloadsWindow(nullptr);
}

// Kibibytes of the process's peak resident set.
qint64 peakResidentKiB()
{
    // VmHWM is the highest resident size so far and does not fall when memory is freed, so the
    // difference of two readings is the growth beyond the earlier peak. The value is the first
    // word after the six-character label, in kB; -1 stands for a missing file or line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Writes a list of 20 MB: 50,000 board packages of 50 vendors.
const int hugeListCount = 50000;
// Returns false when the file cannot be opened or ends up under 20 << 20 = 20,971,520 bytes, so
// that a shortened record cannot quietly make the tests easier. The 240 filler bytes give each
// record its bulk.
bool writeHugeList(const QString& path)
{
    QFile served(path);
    if (!served.open(QIODevice::WriteOnly))
        return false;
    served.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<packages>\n");
    const QByteArray words(240, 'w');
    for (int i = 0; i < hugeListCount; ++i)
        served.write(QStringLiteral("<package name=\"v%1_p%2\" title=\"Vendor%1 Board %2\" version=\"1.%3\" "
                                    "type=\"board\" board_manufacturer=\"Vendor%1\" author=\"A\" "
                                    "ovl_versions=\"8\" md5=\"0123456789abcdef0123456789abcdef\" "
                                    "description=\"%4\"/>\n")
                         .arg(i % 50)
                         .arg(i)
                         .arg(i % 10)
                         .arg(QLatin1String(words))
                         .toUtf8());
    served.write("</packages>\n");
    return served.size() >= 20 << 20;
}

// Whether a thread of this process carries the list reader's name (the
// first 15 bytes, as the kernel keeps them).
bool listReaderRunning()
{
    // Threads can end between the listing and the open, so a comm file that cannot be read is
    // passed over.
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile comm(tasks.next() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("package-list-re"))
            return true;
    }
    return false;
}

// A list of 50,000 packages and 20 MB, fetched through the Downloads window:
// every package is read, the manager's list shows them, and memory stays
// bounded (about 360 MiB of growth here: the list is read as a whole
// document, on a thread of its own).
TEST_F(PackageSystemTest, HugeListIsReadWithBoundedMemory)
{
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    const int count = hugeListCount;
    ASSERT_TRUE(writeHugeList(server.root() + QStringLiteral("/available_packages.xml")));
    settings.environmentInternetCheckPackages->setBoolValue(true);
    settings.environmentPackageSourceURL->setValue(server.url(QString()).toString().chopped(1));
    DownloadsWindow downloads;
    setDownloadsWindow(&downloads);
    {
        PackageSystem system;
        setPackageSystem(&system);
        QSignalSpy changed(&system, &PackageSystem::packageListChanged);
        system.setPackagesDirectory(packages);
        system.waitForList();
        // The first reading is taken after the start-up read, so only the fetch, the parse and the
        // view count as growth.
        const qint64 before = peakResidentKiB();
        system.allowNetwork();
        ASSERT_TRUE(waitFor([&] { return system.packageList().count() == count; }, 120000));
        // One signal from the start-up read and two from the download: the emptied list, then the
        // full one.
        EXPECT_EQ(changed.count(), 3);
        // The view takes no package system as an argument, so the global one set above must be in
        // place; it is cleared again while the system still exists.
        PackageManagerListView view;
        view.refresh(true);
        EXPECT_EQ(view.items().size(), count);
        const qint64 growth = peakResidentKiB() - before;
        RecordProperty("peak_growth_kib", int(growth));
        EXPECT_LT(growth, 512 * 1024) << growth << " KiB";
        setPackageSystem(nullptr);
    }
    setDownloadsWindow(nullptr);
}

// The huge list is read while the window's event loop goes on: a 10 ms
// timer never waits long, and the records arrive in one step.
TEST_F(PackageSystemTest, HugeListIsReadWhileTheLoopRuns)
{
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    ASSERT_TRUE(writeHugeList(server.root() + QStringLiteral("/available_packages.xml")));
    settings.environmentInternetCheckPackages->setBoolValue(true);
    settings.environmentPackageSourceURL->setValue(server.url(QString()).toString().chopped(1));
    DownloadsWindow downloads;
    setDownloadsWindow(&downloads);
    {
        PackageSystem system;
        system.setPackagesDirectory(packages);
        system.waitForList();
        QList<int> counts;
        QObject::connect(&system, &PackageSystem::packageListChanged, [&] { counts << system.packageList().count(); });
        LoopProbe probe(10);
        system.allowNetwork();
        ASSERT_TRUE(waitFor([&] { return counts.size() == 2; }, 120000));
        // The timer's next tick shows the last step's pause.
        QTest::qWait(50);
        // Two entries, 0 and 50,000, mean that no partly filled list was ever announced.
        EXPECT_EQ(counts, (QList<int>{0, hugeListCount}));
        RecordProperty("longest_wait_ms", int(probe.longestGap()));
        // The one step on this thread takes about 40 ms here; the whole read
        // about 3 s. The budget leaves room for a loaded two-core machine,
        // where the step once took 223 ms, and still catches a read done here.
        const qint64 budget = underAddressSanitizer ? 1000 : 500;
        EXPECT_LT(probe.longestGap(), budget) << "the timer waited " << probe.longestGap() << " ms";
    }
    setDownloadsWindow(nullptr);
}

// A refresh without a download reads the local copy on a thread too: the
// loop goes on, the previous list stays whole until the new one replaces it
// in one step, and what waits for the list runs after that.
TEST_F(PackageSystemTest, LocalListIsReadWhileTheLoopRunsAndReplacesTheListWhole)
{
    ASSERT_TRUE(QDir().mkpath(packages + QStringLiteral("/packages")));
    ASSERT_TRUE(QDir().mkpath(packages + QStringLiteral("/downloads")));
    QFile mine(packages + QStringLiteral("/packages/mine_package.xml"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    // A saved description in the packages folder is what makes a package installed; mine is not in
    // the list copy, so it must come through each refresh from this file alone.
    mine.write(description(QStringLiteral("mine")).toUtf8());
    mine.close();
    const QString copy = packages + QStringLiteral("/downloads/available_packages.xml");
    QFile small(copy);
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("<?xml version=\"1.0\"?><packages><package name=\"alpha\" title=\"Alpha\" version=\"1.0\" "
                "type=\"library\" author=\"A\" ovl_versions=\"8\"/></packages>");
    small.close();

    PackageSystem system;
    QList<int> counts;
    QObject::connect(&system, &PackageSystem::packageListChanged, [&] { counts << system.packageList().count(); });
    system.setPackagesDirectory(packages);
    // Start-up: nothing is listed until the copy has been read, then both.
    EXPECT_EQ(system.packageList().count(), 0);
    system.waitForList();
    EXPECT_EQ(counts, QList<int>{2});
    // The pointer is kept to check below that the old record is still the same object while the
    // new list is being read.
    PackageSystemPackageInfo* alpha = system.findPackage(QStringLiteral("alpha"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(system.findPackage(QStringLiteral("mine")), nullptr);

    ASSERT_TRUE(writeHugeList(copy));
    counts.clear();
    LoopProbe probe(10);
    system.refreshPackageList();
    ASSERT_TRUE(system.listPending());
    // -1 tells a callback that has not run from one that saw an empty list. whenListRead() returns
    // true when it has taken the callback for later and false when no read is pending, as the
    // second call below shows.
    int seenByWaiter = -1;
    EXPECT_TRUE(system.whenListRead(&system, [&] { seenByWaiter = system.packageList().count(); }));
    // Until the read joins, the previous records stay, pointers and all.
    EXPECT_EQ(system.packageList().count(), 2);
    EXPECT_EQ(system.findPackage(QStringLiteral("alpha")), alpha);
    ASSERT_TRUE(waitFor([&] { return !counts.isEmpty(); }, 120000));
    QTest::qWait(50);
    // 50,000 records from the copy and mine from its own description, announced once; a refresh
    // without a download does not announce an emptied list first. The callback saw the same
    // number, so it ran after the replacement.
    EXPECT_EQ(counts, QList<int>{hugeListCount + 1});
    EXPECT_EQ(seenByWaiter, hugeListCount + 1);
    EXPECT_FALSE(system.listPending());
    EXPECT_FALSE(system.whenListRead(&system, [] {}));
    // The new copy does not list alpha and it was never installed, so its record is gone and the
    // pointer taken above must no longer be used.
    EXPECT_EQ(system.findPackage(QStringLiteral("alpha")), nullptr);
    ASSERT_NE(system.findPackage(QStringLiteral("mine")), nullptr);
    EXPECT_TRUE(system.findPackage(QStringLiteral("mine"))->isInstalled());
    RecordProperty("longest_wait_ms", int(probe.longestGap()));
    // The read takes about 3 s; the step that replaces the list, tens of ms.
    const qint64 budget = underAddressSanitizer ? 1000 : 200;
    EXPECT_LT(probe.longestGap(), budget) << "the timer waited " << probe.longestGap() << " ms";
}

// A read under way waits for a held refresh, gives way to a newer refresh,
// and ends with the package system when that goes first.
TEST_F(PackageSystemTest, ListReadsWaitForHoldsAndGiveWayToNewerRefreshes)
{
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    const QString served = server.root() + QStringLiteral("/available_packages.xml");
    ASSERT_TRUE(writeHugeList(served));
    settings.environmentInternetCheckPackages->setBoolValue(true);
    settings.environmentPackageSourceURL->setValue(server.url(QString()).toString().chopped(1));
    DownloadsWindow downloads;
    setDownloadsWindow(&downloads);
    {
        PackageSystem system;
        system.setPackagesDirectory(packages);
        system.waitForList();
        QList<int> counts;
        QObject::connect(&system, &PackageSystem::packageListChanged, [&] { counts << system.packageList().count(); });

        // Held while the reader runs: nothing joins the list until the release.
        // The local read's thread is joined, but may linger a moment in the
        // task list after it said it finished.
        ASSERT_TRUE(waitFor([] { return !listReaderRunning(); }, 60000));
        system.allowNetwork();
        ASSERT_TRUE(waitFor(listReaderRunning, 60000));
        // The hold begins after the read has started and lasts beyond its end. The extra 100 ms
        // let the event loop deliver the finished result, so an empty list afterwards shows that
        // the result is kept back and not merely late.
        system.holdRefresh();
        ASSERT_TRUE(waitFor([] { return !listReaderRunning(); }, 60000));
        QTest::qWait(100);
        EXPECT_EQ(system.packageList().count(), 0);
        EXPECT_EQ(counts, QList<int>{0});
        // The checks follow with no event loop in between, so the release must join the waiting
        // records before it returns.
        system.releaseRefresh();
        EXPECT_EQ(system.packageList().count(), hugeListCount);
        EXPECT_EQ(counts, (QList<int>{0, hugeListCount}));

        // A refresh while the huge list is read: only the newer, small list
        // ever joins.
        counts.clear();
        system.refreshPackageList();
        ASSERT_TRUE(waitFor(listReaderRunning, 60000));
        QFile small(served);
        ASSERT_TRUE(small.open(QIODevice::WriteOnly));
        small.write("<?xml version=\"1.0\"?><packages><package name=\"alpha\" title=\"Alpha\" version=\"1.0\" "
                    "type=\"library\" author=\"A\" ovl_versions=\"8\"/></packages>");
        small.close();
        // Both refreshes announce an emptied list, and only the second announces records, hence 0,
        // 0, 1. A huge list that still joined would add a fourth entry or put 50,000 in place of
        // the 1.
        system.refreshPackageList();
        ASSERT_TRUE(waitFor([&] { return counts.size() == 3; }, 60000));
        QTest::qWait(100);
        ASSERT_TRUE(waitFor([] { return !listReaderRunning(); }, 60000));
        QTest::qWait(100);
        EXPECT_EQ(counts, (QList<int>{0, 0, 1}));
        EXPECT_NE(system.findPackage(QStringLiteral("alpha")), nullptr);

        // The package system goes while the reader runs.
        ASSERT_TRUE(writeHugeList(served));
        // The block ends as soon as the reader is seen, so the destructor runs in the middle of
        // the parse and has to stop and join it.
        system.refreshPackageList();
        ASSERT_TRUE(waitFor(listReaderRunning, 60000));
    }
    // Joined: gone at once, not a second later when its parse would end.
    EXPECT_TRUE(waitFor([] { return !listReaderRunning(); }, 100));
    setDownloadsWindow(nullptr);
}

// Follows one package through its whole life: install, check the files and the saved records,
// install again over an edited file, remove, remove again. The later steps depend on the state the
// earlier ones leave, so the order matters.
TEST_F(PackageSystemTest, InstallRecordsEveryFileAndRemovalTakesThemAway)
{
    const QString tree = debianTree(scratch.filePath(QStringLiteral("deb")));
    if (tree.isEmpty())
        GTEST_SKIP() << "neither libcurl4-openssl-dev in the apt cache nor Qt's XML headers";
    PackageSystem system;
    system.setPackagesDirectory(packages);
    system.waitForList();
    const QString archive = pack(tree, QStringLiteral("curl_headers"));
    int installedSignals = 0;
    QObject::connect(&system, &PackageSystem::packageInstalled, [&](PackageSystemPackageInfo*) { ++installedSignals; });
    // The name is an in-out argument: the description's own name replaces what the caller passed.
    QString name = QStringLiteral("fallback");
    ASSERT_TRUE(system.installPackage(archive, name, false)) << boxes.join('\n').toStdString();
    EXPECT_EQ(name, QStringLiteral("curl_headers"));
    EXPECT_EQ(installedSignals, 1);

    // Files with the entry's time and mode; the read-only one lost its write bits.
    PackageArchive read(archive);
    QStringList names;
    for (const PackageArchiveFile* entry : read.files()) {
        // The description is left out because the installed one has gained the file records and so
        // differs from the packed member; it is checked separately below.
        if (entry->name().endsWith(QLatin1String("_package.xml")))
            continue;
        names << entry->name();
        const QString path = packages + QLatin1Char('/') + entry->name();
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
        EXPECT_EQ(qint64(status.st_mtime), entry->lastModified().toSecsSinceEpoch()) << path.toStdString();
        // Only the presence of any write bit is compared. The other mode bits may depend on the
        // process's umask, so an exact comparison would tie the test to its surroundings.
        EXPECT_EQ((status.st_mode & 0222) == 0, (entry->mode() & 0222) == 0) << path.toStdString();
    }
    EXPECT_GT(names.size(), 10);

    // The saved description's records against crcmod.
    const QString saved = packages + QStringLiteral("/packages/curl_headers_package.xml");
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&savedFile));
    QMap<QString, QString> records;
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("installed_file"));
    for (int i = 0; i < elements.size(); ++i)
        records.insert(elements.at(i).toElement().attribute(QStringLiteral("file_name")),
                       elements.at(i).toElement().attribute(QStringLiteral("crc32")));
    // The description holds the records, so it cannot contain its own checksum; it is recorded as
    // 0x0.
    EXPECT_EQ(records.value(QStringLiteral("packages/curl_headers_package.xml")), QStringLiteral("0x0"));
    const QMap<QString, quint32> oracle = oracleCrcs(packages, names);
    // A short oracle map means that the Python run failed; without this check the loop would
    // compare against default zeros.
    ASSERT_EQ(oracle.size(), names.size());
    for (const QString& file : names)
        EXPECT_EQ(records.value(file), QStringLiteral("0x") + QString::number(oracle.value(file), 16))
            << file.toStdString();

    // A second installation writes nothing and records what is on disk.
    const QString edited = packages + QLatin1Char('/') + names.first();
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(edited).constData(), &before), 0);
    {
        QFile file(edited);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("// edited\n");
    }
    struct timespec times[2] = {{before.st_mtime, 0}, {before.st_mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(edited).constData(), times, 0), 0);
    ASSERT_TRUE(system.installPackage(archive, name, false));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    PackageSystemPackageInfo* package = system.findPackage(QStringLiteral("curl_headers"));
    ASSERT_NE(package, nullptr);
    // No modified files, because the record now holds the checksum of the edited content and not
    // of the archive's.
    EXPECT_EQ(package->modifiedFiles(), QStringList());
    EXPECT_EQ(package->installedFiles.value(names.first()), oracleCrcs(packages, {names.first()}).value(names.first()));

    // Removal deletes every recorded file, modified ones too, and the folders it emptied.
    system.refreshPackageList();
    system.waitForList();
    package = system.findPackage(QStringLiteral("curl_headers"));
    ASSERT_NE(package, nullptr);
    ASSERT_TRUE(package->isInstalled());
    int removed = 0;
    QObject::connect(&system, &PackageSystem::packageRemoved, [&](PackageSystemPackageInfo*) { ++removed; });
    QSignalSpy progress(&system, &PackageSystem::progress);
    system.removePackage(QStringLiteral("curl_headers"));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(progress.count(), names.size() + 1);
    // The record object outlives the removal and only stops being installed, so the pointer may
    // still be read here.
    EXPECT_FALSE(package->isInstalled());
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_FALSE(QFileInfo::exists(packages + QStringLiteral("/include")));
    EXPECT_FALSE(QFileInfo::exists(packages + QStringLiteral("/doc")));
    // Only folders that the removal emptied go; the targets folder and the packages directory
    // itself stay.
    EXPECT_TRUE(QFileInfo(packages + QStringLiteral("/targets")).isDir());
    EXPECT_TRUE(QFileInfo(packages).isDir());

    // Removing it again, or a name nobody knows, does nothing.
    system.removePackage(QStringLiteral("curl_headers"));
    system.removePackage(QStringLiteral("unknown"));
    EXPECT_EQ(removed, 1);
}

// Traces one answer over three files. a.h is newer than its entry and raises the question, which
// is answered with No to All; b.h is older and is overwritten without one; c.h is newer too but is
// kept without a second question.
TEST_F(PackageSystemTest, NoToAllKeepsEveryNewerFile)
{
    QTemporaryDir tree;
    for (const char* name : {"a.h", "b.h", "c.h"}) {
        QFile file(tree.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("original ") + name);
    }
    PackageSystem system;
    system.setPackagesDirectory(packages);
    system.waitForList();
    const QString archive = pack(tree.path(), QStringLiteral("small"));
    QString name;
    ASSERT_TRUE(system.installPackage(archive, name, false));
    // a.h and c.h become newer than their entries, b.h older.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const char* file : {"a.h", "b.h", "c.h"}) {
        const QString path = packages + QStringLiteral("/include/") + QString::fromLatin1(file);
        QFile edit(path);
        ASSERT_TRUE(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edit.write("mine");
        edit.close();
        // b.h is dated 1,000 seconds after the epoch, far older than its entry; the other two lie
        // an hour in the future. The times are set after close(), because a later write would set
        // them to now again.
        const time_t when = time_t(QByteArray(file) == "b.h" ? 1000 : now + 3600);
        struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    int questions = 0;
    // installPackage() blocks while its question is open, but the question runs an event loop of
    // its own, so a repeating timer still fires and can answer it. Between questions there is no
    // modal widget and the tick does nothing.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++questions;
            box->done(32); // "No to A&ll"
        }
    });
    answer.start(20);
    ASSERT_TRUE(system.installPackage(archive, name, false));
    answer.stop();
    EXPECT_EQ(questions, 1);
    auto contents = [&](const char* file) {
        QFile read(packages + QStringLiteral("/include/") + QString::fromLatin1(file));
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    };
    EXPECT_EQ(contents("a.h"), QByteArray("mine"));
    EXPECT_EQ(contents("b.h"), QByteArray("original b.h"));
    EXPECT_EQ(contents("c.h"), QByteArray("mine"));
    PackageSystemPackageInfo* package = system.findPackage(QStringLiteral("small"));
    ASSERT_NE(package, nullptr);
    // Kept files are recorded with the checksum of what is on disk, so a file the user chose to
    // keep does not count as modified.
    EXPECT_EQ(package->modifiedFiles(), QStringList());
}

// Each archive is broken in a different way, and each must give exactly one box, no files and no
// list entry. The same PackageSystem serves all cases, so a failed installation must also leave it
// usable for the next.
TEST_F(PackageSystemTest, UnsafeOrBrokenArchivesWriteNothing)
{
    QTemporaryDir tree;
    {
        QFile file(tree.filePath(QStringLiteral("a.h")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100000, 'a'));
    }
    PackageSystem system;
    system.setPackagesDirectory(packages);
    system.waitForList();
    const QString unsafe = pack(tree.path(), QStringLiteral("evil"), QString(), {QStringLiteral("../escape.txt")});
    PackageArchive noDescriptionArchive;
    noDescriptionArchive.addData("x", QDateTime::currentDateTimeUtc(), 0644, QStringLiteral("etc/x.conf"));
    const QString noDescription = scratch.filePath(QStringLiteral("plain.qvPackage"));
    noDescriptionArchive.write(noDescription, -1);
    const QString good = pack(tree.path(), QStringLiteral("good"));
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The member's file name is ordinary here; the slash is in the name attribute, which would
    // otherwise become part of the saved description's path.
    const QString slashed =
        writeArchive(scratch.filePath(QStringLiteral("slashed.qvPackage")), 2,
                     {{QStringLiteral("include/a.h"), "a"},
                      {QStringLiteral("slashed_package.xml"), description(QStringLiteral("sub/slashed")).toUtf8()}});
    const QString truncated = scratch.filePath(QStringLiteral("truncated.qvPackage"));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() * 2 / 3));
    cut.close();

    const struct {
        QString archive;
        QString message;
    } cases[] = {
        {unsafe, QStringLiteral("Installation failed | Package installation error: unsafe file name ../escape.txt")},
        {noDescription, QStringLiteral("Installation failed | Package installation error: package has no description")},
        {slashed, QStringLiteral("Installation failed | Package installation error: unsafe package name sub/slashed")},
        {truncated, QStringLiteral("Installation failed | Package installation error: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        boxes.clear();
        QString name;
        EXPECT_FALSE(system.installPackage(c.archive, name, false));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(c.message)) << boxes[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(packages + QStringLiteral("/include")));
        EXPECT_FALSE(QFileInfo::exists(packages + QStringLiteral("/etc")));
        // From the packages directory ../escape.txt leads to its parent, so that is where a file
        // that got out would be.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(packages).path() + QStringLiteral("/escape.txt")));
        EXPECT_EQ(system.packageList().count(), 0);
    }
}

// Cancel is the answer to each question in the table, so an installation succeeds just when none
// is asked. 8:4.20- asks nothing. 9:4.20- differs before the colon and gets the plain text;
// 8:-4.30 agrees there and fails on the range, so the text adds which versions would do. ::: asks
// nothing either, so a malformed value does not block an installation.
TEST_F(PackageSystemTest, IncompatiblePackagesAsk)
{
    QTemporaryDir tree;
    {
        QFile file(tree.filePath(QStringLiteral("a.h")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    PackageSystem system;
    system.setPackagesDirectory(packages);
    system.waitForList();
    const QString tail = QStringLiteral(
        "<p>We recommend that you terminate the installation as it is unlikely that the package will function "
        "correctly.</p><p>Click <b>Cancel</b> to cancel the installation or <b>OK</b> to continue.</p>");
    const struct {
        const char* versions;
        QString text;
    } cases[] = {
        {"8:4.20-", QString()},
        {"9:4.20-", QStringLiteral("<p>The package you are installing is incompatible with this release of "
                                   "Halvenstok.</p>") +
                        tail},
        {"8:-4.30", QStringLiteral("<p>The package you are installing is incompatible with this release of "
                                   "Halvenstok - version 4.30 or earlier is required.</p>") +
                        tail},
        {":::", QString()},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versions);
        boxes.clear();
        boxAnswer = 2;
        const QString archive = pack(tree.path(), QStringLiteral("p%1").arg(index++),
                                     QStringLiteral("ovl_versions=\"%1\"").arg(QLatin1String(c.versions)));
        QString name;
        EXPECT_EQ(system.installPackage(archive, name, false), c.text.isEmpty());
        EXPECT_EQ(boxes, c.text.isEmpty() ? QStringList()
                                          : QStringList(QStringLiteral("Installing incompatible package | ") + c.text));
    }
    // OK installs the files, but the list does not take the package.
    boxes.clear();
    boxAnswer = 1;
    QList<PackageSystemPackageInfo*> installed;
    // The package is installed but not in the list, so the signal carries a null pointer, and its
    // receivers must allow for that.
    QObject::connect(&system, &PackageSystem::packageInstalled,
                     [&](PackageSystemPackageInfo* package) { installed << package; });
    const QString archive = pack(tree.path(), QStringLiteral("excluded"), QStringLiteral("ovl_versions=\"8:-4.30\""));
    QString name;
    EXPECT_TRUE(system.installPackage(archive, name, false));
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed[0], nullptr);
    EXPECT_EQ(system.findPackage(QStringLiteral("excluded")), nullptr);
    EXPECT_TRUE(QFileInfo::exists(packages + QStringLiteral("/packages/excluded_package.xml")));
}

// "leg" finds the replaced packages, as package pages, in name order.
TEST_F(PackageSystemTest, QuickSearchListsLegacyPackagesAsTheirPages)
{
    PackageSystem system;
    system.setPackagesDirectory(packages);
    system.waitForList();
    QDir().mkpath(packages + QStringLiteral("/downloads"));
    QFile list(system.availableListPath());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    auto entry = [](const char* name, const char* replaces) {
        return QStringLiteral("<package name=\"%1\" title=\"%1 support\" version=\"1.0\" type=\"library\" "
                              "author=\"A\" ovl_versions=\"8\" md5=\"00\" replaces=\"%2\"/>")
            .arg(QLatin1String(name), QLatin1String(replaces));
    };
    // next replaces zeta and alpha, which makes these two legacy; gamma is replaced by nobody and
    // must not be found. Both the records and the replaces text have zeta first, so alpha coming
    // first shows that the results are sorted.
    list.write(("<?xml version=\"1.0\"?><packages>" + entry("zeta", "") + entry("gamma", "") + entry("alpha", "") +
                entry("next", "zeta;alpha") + "</packages>")
                   .toUtf8());
    list.close();
    system.refreshPackageList();
    system.waitForList();
    ASSERT_EQ(system.packageList().count(), 4);
    HistoryManager found(QString(), HistoryManager::SamePath);
    system.spotlight(QStringLiteral("leg"), &found);
    QStringList paths;
    for (const Bookmark& item : found.items(FieldSequence))
        paths << item.path;
    EXPECT_EQ(paths, QStringList({"dynamic://packages/docs/alpha", "dynamic://packages/docs/zeta"}));
    HistoryManager none(QString(), HistoryManager::SamePath);
    system.spotlight(QStringLiteral("legs"), &none);
    EXPECT_TRUE(none.items().isEmpty());
}

// A description that asks for its folder: the chooser's answer is where the
// files go and what the global macro names; cancelling it installs nothing.
TEST_F(PackageSystemTest, PromptedFolderSetsTheGlobalMacro)
{
    QTemporaryDir tree;
    {
        QFile file(tree.filePath(QStringLiteral("a.h")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a");
    }
    PackageSystem system;
    system.setPackagesDirectory(packages);
    system.waitForList();
    const QString start = scratch.filePath(QStringLiteral("suggested"));
    const QString chosen = scratch.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The macro name has a space at each end, and the checks below expect LibHome, so the name is
    // trimmed on the way.
    const QString extra = QStringLiteral("ovl_versions=\"8\" installation_directory=\"%1\" "
                                         "installation_directory_prompt=\"Where shall it go?\" "
                                         "installation_directory_global_macro_name=\" LibHome \"")
                              .arg(start);
    // Packed under a suffix of its own: an empty "filetype" becomes it.
    const QString archive = scratch.filePath(QStringLiteral("prompted.wqr"));
    ASSERT_TRUE(QFile::rename(pack(tree.path(), QStringLiteral("prompted"), extra), archive));

    // The cancelled run comes first, so that its checks for missing files and a missing list entry
    // start from nothing; the second run would leave all of them behind.
    const struct {
        QString answer;
        bool installed;
        QStringList boxes;
    } cases[] = {
        {QString(), false, {QStringLiteral("Installation cancelled | Package installation cancelled.")}},
        {chosen, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        boxes.clear();
        QString caption;
        QString startedIn;
        // The timer fires inside the dialog's own event loop, since installPackage() does not
        // return while the dialog is open. The captured locals live until the end of the pass,
        // after the call has returned.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            startedIn = dialog->directory().absolutePath();
            if (c.answer.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(c.answer);
            dialog->selectFile(c.answer);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QString name;
        EXPECT_EQ(system.installPackage(archive, name, false), c.installed);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(caption, QStringLiteral("Where shall it go?"));
        EXPECT_EQ(startedIn, start);
        // The suggested folder is only where the chooser opens: nothing is written there. The
        // saved description goes to the packages directory even though the files go to the chosen
        // one.
        EXPECT_FALSE(QFileInfo::exists(start + QStringLiteral("/include")));
        EXPECT_EQ(QFileInfo::exists(chosen + QStringLiteral("/include/a.h")), c.installed);
        EXPECT_EQ(QFileInfo::exists(packages + QStringLiteral("/packages/prompted_package.xml")), c.installed);
        EXPECT_EQ(system.findPackage(QStringLiteral("prompted")) != nullptr, c.installed);
    }
    EXPECT_EQ(systemMacroTable->globalMacros.value(QStringLiteral("LibHome")), chosen);
    EXPECT_TRUE(
        settings.environmentMacrosGlobalMacros->valueOrDefault(false).contains(QStringLiteral("LibHome=") + chosen))
        << settings.environmentMacrosGlobalMacros->valueOrDefault(false).join(';').toStdString();
    QFile saved(packages + QStringLiteral("/packages/prompted_package.xml"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&saved));
    EXPECT_EQ(document.documentElement().attribute(QStringLiteral("filetype")), QStringLiteral("wqr"));
    systemMacroTable->globalMacros.remove(QStringLiteral("LibHome"));
}

// What the user answers when a file cannot be written or a newer one is in
// the way.
TEST_F(PackageSystemTest, WriteFailuresAndOverwriteAnswers)
{
    QTemporaryDir tree;
    for (const char* name : {"a.h", "b.h", "c.h"}) {
        QFile file(tree.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("packed ") + name);
    }
    const QString include = packages + QStringLiteral("/include/");
    auto contents = [&](const char* file) {
        QFile read(include + QString::fromLatin1(file));
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("(none)");
    };
    auto setTime = [](const QString& path, qint64 when) {
        struct timespec times[2] = {{time_t(when), 0}, {time_t(when), 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
    };
    const QString cannotCreate =
        QStringLiteral("Package installation error | Cannot create ") + include + QStringLiteral("b.h for writing.");
    const QString overwrite = QStringLiteral("Install Package | <p>The file <i>") + include +
                              QStringLiteral("%1</i> exists and is dated later than package file.</p>");
    // With Cancel in the second case a.h is already written and stays, while c.h is never reached.
    // With Yes to All one question covers both a.h and c.h. Cancelling the question leaves both
    // files as they were and adds a second box that reports the cancellation.
    const struct {
        const char* what;
        bool blockB;     // b.h is an old folder: it cannot be written
        bool newerFiles; // a.h and c.h are newer on disk
        int answer;      // to the message box or the overwrite question
        bool installed;
        QStringList boxes;
        QByteArray a, c;
    } cases[] = {
        {"OK goes on", true, false, 1, true, {cannotCreate}, "packed a.h", "packed c.h"},
        {"Cancel stops", true, false, 2, false, {cannotCreate}, "packed a.h", "(none)"},
        {"Yes to All",
         false,
         true,
         RezovoCheckMessageBox::YesToAll,
         true,
         {overwrite.arg("a.h")},
         "packed a.h",
         "packed c.h"},
        {"Cancel the question",
         false,
         true,
         RezovoCheckMessageBox::Cancel,
         false,
         {overwrite.arg("a.h"),
          QStringLiteral("Package installation cancelled | The package installation was cancelled.")},
         "mine",
         "mine"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("w%1").arg(index++);
        QDir(packages).removeRecursively();
        PackageSystem system;
        system.setPackagesDirectory(packages);
        system.waitForList();
        ASSERT_TRUE(QDir().mkpath(include));
        if (c.blockB) {
            // A folder that is not empty cannot be replaced by a file, so writing b.h fails even
            // for root, whom file permissions would not stop. Its time is set last, because making
            // the inner folder updates it, and it is old so that no overwrite question comes
            // first.
            ASSERT_TRUE(QDir().mkpath(include + QStringLiteral("b.h/inside")));
            ASSERT_TRUE(setTime(include + QStringLiteral("b.h"), 1000));
        }
        if (c.newerFiles) {
            for (const char* file : {"a.h", "c.h"}) {
                QFile mine(include + QString::fromLatin1(file));
                ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
                mine.write("mine");
                mine.close();
                ASSERT_TRUE(setTime(mine.fileName(), QDateTime::currentSecsSinceEpoch() + 3600));
            }
        }
        const QString archive = pack(tree.path(), name);
        boxes.clear();
        boxAnswer = c.answer;
        QTimer answer;
        // The overwrite question is a dialog that does not go through the message box hook, so the
        // timer finds it, notes its title and text in the same form as the hook and closes it with
        // the case's answer. The text is cut at the closing question, which the expected strings
        // leave out.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                const QList<QLabel*> labels = box->findChildren<QLabel*>();
                for (QLabel* label : labels)
                    if (label->text().startsWith(QLatin1String("<p>The file")))
                        boxes << box->windowTitle() + QStringLiteral(" | ") +
                                     label->text().section(QStringLiteral("<p>Do you"), 0, 0);
                box->done(c.answer);
            }
        });
        answer.start(20);
        QString given;
        EXPECT_EQ(system.installPackage(archive, given, false), c.installed);
        answer.stop();
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(contents("a.h"), c.a);
        EXPECT_EQ(contents("c.h"), c.c);
        EXPECT_EQ(QFileInfo::exists(packages + QStringLiteral("/packages/") + name + QStringLiteral("_package.xml")),
                  c.installed);
        if (c.blockB && c.installed) {
            // OK goes on as if b.h had been written: it is recorded.
            PackageSystemPackageInfo* package = system.findPackage(name);
            ASSERT_NE(package, nullptr);
            EXPECT_TRUE(package->installedFiles.contains(QStringLiteral("include/b.h")));
            EXPECT_TRUE(QFileInfo(include + QStringLiteral("b.h")).isDir());
        }
    }
}

// A saved description is outside input: records naming "..", an absolute
// path or a path through a symbolic link delete nothing outside the
// installation directory.
TEST_F(PackageSystemTest, RemovalDeletesNothingOutsideItsDirectory)
{
    PackageSystem system;
    system.setPackagesDirectory(packages);
    system.waitForList();
    const QString outside = QFileInfo(packages).path() + QStringLiteral("/outside");
    const QStringList victims = {"dotdot.txt",    "nested.txt", "absolute.txt",     "through-link.txt",
                                 "deep-link.txt", "target.txt", "evil_package.xml", "absolute_package.xml"};
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(packages + QStringLiteral("/include")));
    auto write = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("keep") == 4;
    };
    for (const QString& victim : victims)
        ASSERT_TRUE(write(outside + QLatin1Char('/') + victim));
    ASSERT_TRUE(write(packages + QStringLiteral("/include/own.h")));
    // Two links lead to the outside folder, one at the top and one a level down, and the third to
    // a single file. A check of the path's text alone would accept all three, since none of these
    // names contains two dots.
    ASSERT_TRUE(QFile::link(outside, packages + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(outside, packages + QStringLiteral("/include/deeper")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/target.txt"), packages + QStringLiteral("/filelink")));

    // The list mixes parent steps at the start and in the middle, absolute paths, paths through
    // links, a link itself, backslashes, and names that end like a description. The last record is
    // the package's own description, which removal must delete.
    const QStringList records = {
        QStringLiteral("include/own.h"),
        QStringLiteral("../outside/dotdot.txt"),
        QStringLiteral("include/../../outside/nested.txt"),
        outside + QStringLiteral("/absolute.txt"),
        QStringLiteral("linked/through-link.txt"),
        QStringLiteral("include/deeper/deep-link.txt"),
        QStringLiteral("filelink"),
        QStringLiteral("..\\outside\\dotdot.txt"),
        QStringLiteral("../outside/evil_package.xml"),
        outside + QStringLiteral("/absolute_package.xml"),
        QStringLiteral("linked/target.txt"),
        QStringLiteral("packages/hostile_package.xml"),
    };
    QString saved = QStringLiteral("<?xml version=\"1.0\"?>\n<package name=\"hostile\" title=\"Hostile\" "
                                   "version=\"1.0\" type=\"library\" author=\"A\" ovl_versions=\"8\">\n");
    for (const QString& record : records)
        saved += QStringLiteral("<installed_file file_name=\"%1\" crc32=\"0x0\"/>\n").arg(record.toHtmlEscaped());
    saved += QStringLiteral("</package>\n");
    ASSERT_TRUE(QDir().mkpath(packages + QStringLiteral("/packages")));
    QFile description(packages + QStringLiteral("/packages/hostile_package.xml"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write(saved.toUtf8());
    description.close();

    system.refreshPackageList();
    system.waitForList();
    PackageSystemPackageInfo* package = system.findPackage(QStringLiteral("hostile"));
    ASSERT_NE(package, nullptr);
    ASSERT_TRUE(package->isInstalled());
    // All records are kept as read, odd ones too; they are held back where files are examined or
    // deleted. The comparison works because the names are all different and installedFiles is
    // keyed by name.
    ASSERT_EQ(package->installedFiles.size(), records.size());
    // Nothing outside counts as modified either.
    EXPECT_EQ(package->modifiedFiles(), QStringList({"include/own.h"}));
    system.removePackage(QStringLiteral("hostile"));

    for (const QString& victim : victims) {
        QFile file(outside + QLatin1Char('/') + victim);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "keep") << victim.toStdString();
    }
    // The recorded files inside went, a link only as a link; folders that
    // still hold something stay.
    EXPECT_FALSE(QFileInfo::exists(packages + QStringLiteral("/include/own.h")));
    // The link is deleted but not followed: target.txt was checked above and still holds its text.
    EXPECT_FALSE(QFileInfo(packages + QStringLiteral("/filelink")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(description.fileName()));
    // Folder links are not records themselves, only parts of recorded paths, so they stay, and the
    // include folder stays because it still holds one.
    EXPECT_TRUE(QFileInfo(packages + QStringLiteral("/include/deeper")).isSymLink());
    EXPECT_TRUE(QFileInfo(packages + QStringLiteral("/linked")).isSymLink());
    EXPECT_TRUE(QFileInfo(packages + QStringLiteral("/targets")).isDir());
    EXPECT_FALSE(package->isInstalled());
}

// What one package's archive says decides nothing about another's: its
// removal leaves the other's files, description and record as they were.
TEST_F(PackageSystemTest, AnArchiveCannotClaimAnotherPackagesFiles)
{
    const QString victimFile = packages + QStringLiteral("/include/victim.h");
    const QString victimDescription = packages + QStringLiteral("/packages/victim_package.xml");
    const QString head = QStringLiteral("title=\"t\" version=\"6.6\" type=\"library\" author=\"A\" ovl_versions=\"8\"");
    const QString records = QStringLiteral("<installed_file file_name=\"packages/victim_package.xml\" crc32=\"0x0\"/>"
                                           "<installed_file file_name=\"include/victim.h\" crc32=\"0x0\"/>");
    // The forged element gives victim another version, folder and file list, so any part of it
    // that was taken over would show in the comparisons.
    const QString victim = QStringLiteral("<package name=\"victim\" %1 installation_directory=\"%2\">%3</package>")
                               .arg(head, scratch.filePath(QStringLiteral("elsewhere")), records);
    struct Case {
        const char* what;
        QString manifest;
        QString text;
    };
    const Case cases[] = {
        {"records of its own", QStringLiteral("evil_package.xml"),
         QStringLiteral("<package name=\"evil\" %1>%2</package>").arg(head, records)},
        {"a second package element", QStringLiteral("evil_package.xml"),
         QStringLiteral("<packages><package name=\"evil\" %1/>%2</packages>").arg(head, victim)},
        {"a package element inside its own", QStringLiteral("evil_package.xml"),
         QStringLiteral("<package name=\"evil\" %1>%2</package>").arg(head, victim)},
        {"its description under the other's name", QStringLiteral("sub/victim_package.xml"),
         QStringLiteral("<package name=\"evil\" %1/>").arg(head)},
    };
    // A function of its own because a failed ASSERT returns from the enclosing function: the
    // remaining cases still run.
    auto run = [&](const Case& c) {
        QDir(packages).removeRecursively();
        PackageSystem system;
        system.setPackagesDirectory(packages);
        system.waitForList();
        QString name;
        ASSERT_TRUE(system.installPackage(
            writeArchive(scratch.filePath(QStringLiteral("victim.qvPackage")), 2,
                         {{QStringLiteral("include/victim.h"), "victim"},
                          {QStringLiteral("victim_package.xml"), description(QStringLiteral("victim")).toUtf8()}}),
            name, false));
        QFile saved(victimDescription);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray savedBytes = saved.readAll();
        saved.close();
        PackageSystemPackageInfo* before = system.findPackage(QStringLiteral("victim"));
        ASSERT_NE(before, nullptr);
        // Values are copied here because the refresh further down replaces the records and the
        // pointer would no longer be valid.
        const QMap<QString, quint32> files = before->installedFiles;
        const QString version = before->installedVersion.text();
        const QString path = before->installationPath();

        name.clear();
        ASSERT_TRUE(system.installPackage(
            writeArchive(scratch.filePath(QStringLiteral("evil.qvPackage")), 2,
                         {{QStringLiteral("include/evil.h"), "evil"}, {c.manifest, c.text.toUtf8()}}),
            name, false))
            << boxes.join('\n').toStdString();
        EXPECT_EQ(name, QStringLiteral("evil"));
        // The saved description is named after the package, not after the archive member: in the
        // last case sub/victim_package.xml is saved as evil_package.xml.
        EXPECT_TRUE(QFileInfo::exists(packages + QStringLiteral("/packages/evil_package.xml")));
        PackageSystemPackageInfo* evil = system.findPackage(QStringLiteral("evil"));
        ASSERT_NE(evil, nullptr);
        // evil owns just the file it brought and its description, whatever records its archive
        // listed. The map's keys come sorted, so they can be compared as one text.
        EXPECT_EQ(QStringList(evil->installedFiles.keys()).join(QLatin1Char(' ')),
                  QStringLiteral("include/evil.h packages/evil_package.xml"));
        system.removePackage(QStringLiteral("evil"));
        EXPECT_FALSE(QFileInfo::exists(packages + QStringLiteral("/include/evil.h")));

        // Also as the saved descriptions tell it, read anew.
        for (bool reread : {false, true}) {
            SCOPED_TRACE(reread ? "read anew" : "as installed");
            if (reread) {
                system.refreshPackageList();
                system.waitForList();
            }
            QFile file(victimFile);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "victim");
            QFile description(victimDescription);
            EXPECT_TRUE(description.open(QIODevice::ReadOnly) && description.readAll() == savedBytes);
            PackageSystemPackageInfo* package = system.findPackage(QStringLiteral("victim"));
            ASSERT_NE(package, nullptr);
            EXPECT_TRUE(package->isInstalled());
            EXPECT_EQ(package->installedVersion.text(), version);
            EXPECT_EQ(package->installedFiles, files);
            EXPECT_EQ(package->installationPath(), path);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c);
    }
}

// A member dated 0, as reproducible archives and this program's own writer
// without a time have it, is written where no file is yet.
TEST_F(PackageSystemTest, MembersDatedZeroAreWrittenWhereNothingIs)
{
    struct Case {
        int version;
        QDateTime time;
    };
    const Case cases[] = {
        {1, QDateTime()},
        {2, QDateTime()},
        {2, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)},
    };
    auto run = [&](const Case& c) {
        QDir(packages).removeRecursively();
        PackageSystem system;
        system.setPackagesDirectory(packages);
        system.waitForList();
        const QString archive =
            writeArchive(scratch.filePath(QStringLiteral("zero.qvPackage")), c.version,
                         {{QStringLiteral("include/zero.h"), "dated zero"},
                          {QStringLiteral("zero_package.xml"), description(QStringLiteral("zero")).toUtf8()}},
                         c.time);
        QString name;
        ASSERT_TRUE(system.installPackage(archive, name, false));
        QFile file(packages + QStringLiteral("/include/zero.h"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("dated zero"));
        EXPECT_EQ(file.fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch(), 0);
        PackageSystemPackageInfo* package = system.findPackage(QStringLiteral("zero"));
        ASSERT_NE(package, nullptr);
        // The default of 1 makes a missing record differ from the expected checksum. 10 is the
        // length of the text.
        EXPECT_EQ(package->installedFiles.value(QStringLiteral("include/zero.h"), 1), crc32("dated zero", 10));
        // Installed again, the file of the same time stays and is recorded.
        ASSERT_TRUE(system.installPackage(archive, name, false));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_EQ(system.findPackage(QStringLiteral("zero"))->installedFiles.value(QStringLiteral("include/zero.h"), 1),
                  crc32("dated zero", 10));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.time.isNull() ? "no time" : "time 0");
        run(c);
    }
}

TEST(VersionRangeText, Forms)
{
    const struct {
        const char* range;
        const char* text;
    } cases[] = {{"-4.30", "4.30 or earlier"},
                 {"4.20-", "4.20 or later"},
                 {"4.40", "4.40 only"},
                 {"4-4.20", "4 only"},
                 {"4.10-4.20", "4.10 to 4.20"}};
    for (const auto& c : cases)
        EXPECT_EQ(versionRangeText(PackageVersionRange(QString::fromLatin1(c.range))), QLatin1String(c.text))
            << c.range;
}

} // namespace
