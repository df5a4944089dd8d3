// Package installation on a real tree of about 50 MB (the toolkit's and the
// C++ library's headers and a few shared libraries): the package system's
// installation (unpacking, a CRC-32 of every file, the description saved)
// beside "tar -xzf" of a tar.gz of the same tree followed by cksum over the
// unpacked files (target at most 1.0 x); wall time, fresh packages folders.
// And refreshing a list of 2,000 packages and rebuilding the package
// manager's list grouped by vendor (target under 300 ms).
#include "BenchSupport.h"

#include "packages/core/PackageArchive.h"
#include "packages/manager/PackageManagerListView.h"
#include "packages/system/PackageSystem.h"

#include "gui/core/EnvironmentSettings.h"
#include "project/macros/MacroTable.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Readings count from the steady clock's own arbitrary epoch, so only the difference of two of
// them means anything; a change of the system time does not disturb it.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string quoted(const QString& path)
{
    return "'" + path.toStdString() + "'";
}

// Going through sh lets a caller chain with &&, redirect output and set a variable for one
// command. Callers take a negative result as failure.
double timeShell(const std::string& command)
{
    const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};
    return timeProgram(argv);
}

// The package archive and the tarball of one tree, made once.
struct Fixture {
    // Each early return leaves ok false, which makes BM_InstallPackage skip instead of measuring
    // half a tree.
    Fixture() : scratch("bench-install")
    {
        if (scratch.path.empty())
            return;
        settings.setSavingEnabled(false);
        setEnvironmentSettings(&settings);
        settings.initialize();
        settings.environmentInternetCheckPackages->setBoolValue(false);
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        // Set before the steps that can fail: the list benchmark needs only this folder and still
        // runs when the tree or the tarball could not be made.
        root = QString::fromStdString(scratch.path);
        const QString tree = root + QStringLiteral("/tree/bench_tree");
        QStringList sources = {QStringLiteral("/usr/include/x86_64-linux-gnu/qt5/QtConcurrent")};
        if (!smokeRun())
            sources =
                QStringList{QStringLiteral("/usr/include/x86_64-linux-gnu/qt5"), QStringLiteral("/usr/include/c++/12"),
                            QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Core.so.5"),
                            QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Gui.so.5"),
                            QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Widgets.so.5")};
        QDir().mkpath(tree);
        for (const QString& source : sources) {
            // -L copies what a symbolic link points to. A shared library's .so.5 name is commonly
            // a link, which copied as such would dangle here and be passed over by find -type f.
            const std::vector<std::string> copy = {
                "cp", "-rL", "--preserve=timestamps,mode", source.toStdString(),
                (tree + QLatin1Char('/') + QFileInfo(source).fileName()).toStdString()};
            if (childCpuSeconds(copy) < 0)
                return;
        }
        PackageArchive archive;
        QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories);
        QStringList names;
        while (it.hasNext()) {
            // Names are relative to the parent of bench_tree, as in the tarball: a header from
            // /usr/include/c++/12 becomes bench_tree/12/vector in both.
            names << QDir(root + QStringLiteral("/tree")).relativeFilePath(it.next());
            bytes += it.fileInfo().size();
        }
        // QDirIterator promises no order; sorting gives the archive the same order for the same
        // tree.
        names.sort();
        for (const QString& name : names)
            archive.addFile(root + QStringLiteral("/tree/") + name, name);
        // Counted before the description is added, so the counter covers just the files that the
        // tarball holds too.
        files = names.size();
        archive.addData("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package name=\"bench_tree\" title=\"Bench "
                        "Tree\" version=\"1.0\" type=\"library\" author=\"Bench\" ovl_versions=\"8\"/>\n",
                        QDateTime::currentDateTimeUtc(), 0644, QStringLiteral("bench_tree_package.xml"));
        packageFile = root + QStringLiteral("/bench_tree.qvPackage");
        archive.write(packageFile, 7);
        tarball = root + QStringLiteral("/tree.tar.gz");
        // gzip, started by tar, takes its options from GZIP; the level matches the 7 given to the
        // archive above, so neither side unpacks data packed harder.
        ok = timeShell("GZIP=-7 tar -C " + quoted(root + QStringLiteral("/tree")) + " -czf " + quoted(tarball) +
                       " bench_tree") >= 0;
    }

    BenchTempDir scratch;
    EnvironmentSettings settings{false};
    QString root;
    QString packageFile;
    QString tarball;
    qint64 bytes = 0;
    int files = 0;
    bool ok = false;
};

// Built on the first call and shared by both benchmarks, so the costly copying and packing happens
// once even when the library calls a benchmark function repeatedly.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Installs the package, then runs the tar peer, in every round. The library's timer is paused
// around the preparation, the peer and the removal, while the counters come from separate
// wallSeconds sums.
void BM_InstallPackage(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("cannot make the tree, the archive or the tarball");
        return;
    }
    double ours = 0;
    double theirs = 0;
    int round = 0;
    for (auto _ : state) {
        const QString packages = f.root + QStringLiteral("/packages") + QString::number(round);
        const QString tarOut = f.root + QStringLiteral("/tar-out") + QString::number(round++);
        state.PauseTiming();
        PackageSystem system;
        setPackageSystem(&system);
        system.setPackagesDirectory(packages);
        // A list still being read in the background would compete with the installation being
        // timed.
        system.waitForList();
        QDir().mkpath(tarOut);
        state.ResumeTiming();
        const double start = wallSeconds();
        QString name = QStringLiteral("bench_tree");
        const bool installed = system.installPackage(f.packageFile, name, false);
        ours += wallSeconds() - start;
        state.PauseTiming();
        // The && makes a failed unpacking fail the whole command. cksum reads each unpacked file
        // back, the peer's counterpart to the CRC-32 taken while installing.
        const double peer = timeShell("tar -C " + quoted(tarOut) + " -xzf " + quoted(f.tarball) + " && find " +
                                      quoted(tarOut) + " -type f -exec cksum {} + >/dev/null");
        // The system is a local of this round, so it must be unregistered before the round ends
        // and destroys it.
        setPackageSystem(nullptr);
        QDir(packages).removeRecursively();
        QDir(tarOut).removeRecursively();
        state.ResumeTiming();
        if (!installed || peer < 0) {
            state.SkipWithError("an installation failed");
            return;
        }
        theirs += peer;
    }
    // The ratio is taken from the sums, not averaged over rounds: 0.9 s against 1.2 s over three
    // rounds gives 300 ms, 400 ms and 0.75, where below 1 means faster than tar and cksum.
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["tar_cksum_ms"] = 1000 * theirs / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["files"] = f.files;
    state.counters["MB"] = double(f.bytes) / 1e6;
    state.SetLabel("anchor: tar -xzf of a tar.gz (gzip -7) of the same tree and cksum over its files, wall time; "
                   "target 1.0");
}
// Wall time, because waits for the disk would not show in processor time.
BENCHMARK(BM_InstallPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefreshListAndRebuildManagerList(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.root.isEmpty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const int count = fullOrSmoke(2000, 200);
    const QString packages = f.root + QStringLiteral("/listed");
    PackageSystem system;
    setPackageSystem(&system);
    system.setPackagesDirectory(packages);
    system.waitForList();
    QString list = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<packages>\n");
    // Package 42 becomes vendor2_package42, version 2.2, type cpu since 42 divides by 3. The 40
    // vendors get 50 packages each in a full run and 5 in a smoke run.
    for (int i = 0; i < count; ++i)
        list += QStringLiteral("<package name=\"vendor%1_package%2\" title=\"Vendor%1 Board %2 Support Package\" "
                               "version=\"2.%3\" ovl_versions=\"8\" type=\"%4\" board_manufacturer=\"Vendor%1\" "
                               "board_name=\"Board %2\" cpu_manufacturer=\"Chip%1\" keywords=\"k%2;usb\" "
                               "md5=\"0123456789abcdef0123456789abcdef\"/>\n")
                    .arg(i % 40)
                    .arg(i)
                    .arg(i % 10)
                    .arg(QLatin1String(i % 3 ? "board" : "cpu"));
    list += QStringLiteral("</packages>\n");
    // Opening a QFile for writing creates no folders, so this has to come first.
    QDir().mkpath(packages + QStringLiteral("/downloads"));
    QFile file(system.availableListPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(list.toUtf8()) < 0) {
        state.SkipWithError("cannot write the list");
        return;
    }
    // Closing flushes the buffered text; the refresh below could otherwise read a truncated list.
    file.close();
    PackageManagerListView view;
    int rows = 0;
    double listSeconds = 0;
    double viewSeconds = 0;
    for (auto _ : state) {
        const double start = wallSeconds();
        // The list is read on a thread: the refresh ends when it has joined.
        system.refreshPackageList();
        system.waitForList();
        // One reading ends the list's share and the next line begins the view's, so the two
        // counters together cover the whole refresh.
        const double read = wallSeconds();
        view.refresh(true);
        rows = view.childCount();
        listSeconds += read - start;
        viewSeconds += wallSeconds() - read;
    }
    setPackageSystem(nullptr);
    state.counters["list_ms"] = 1000 * listSeconds / double(state.iterations());
    state.counters["view_ms"] = 1000 * viewSeconds / double(state.iterations());
    state.counters["packages"] = count;
    state.counters["top_rows"] = rows;
    state.SetLabel("anchor: none, absolute target under 300 ms for 2,000 packages");
}
// The list is read on another thread, whose work the main thread's processor time would miss.
BENCHMARK(BM_RefreshListAndRebuildManagerList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
