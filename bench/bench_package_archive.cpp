// Package archives on one real tree (the toolkit's and the C++ library's
// headers and a few shared libraries, over 1,000 files and 50 MB), side by
// side in the same run with GNU tar and gzip or bzip2 on a tar of the same
// tree: unpacking a version-1 zlib archive beside "tar -xzf" (target at most
// 0.9 x), writing at level 7 beside "GZIP=-7 tar -czf" (at most 1.0 x),
// unpacking a version-2 bzip2 archive beside "tar -xjf" (at most 1.0 x); wall
// time, fresh output directories. And reading a server list of 2,000
// packages and 200 installed descriptions (target under 150 ms).
#include "BenchSupport.h"

#include "packages/core/PackageArchive.h"
#include "packages/core/PackageDescriptionFile.h"
#include "packages/core/PackageInfo.h"
#include "project/macros/MacroTable.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The zero point of the steady clock is arbitrary, so only the difference of two calls means
// anything. Unlike the system clock it is not moved by time adjustments.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The tree, made once: copies keep their times.
struct Tree {
    // The constructor may return early, and ok then stays false. A caller must check ok before
    // using names or the tree directory.
    Tree() : scratch("bench-package-archive")
    {
        if (scratch.path.empty())
            return;
        root = QString::fromStdString(scratch.path);
        tree = root + QStringLiteral("/tree");
        // A smoke run copies this one small header directory; a full run replaces the list below.
        QStringList sources = {QStringLiteral("/usr/include/x86_64-linux-gnu/qt5/QtConcurrent")};
        if (!smokeRun()) {
            sources = QStringList{QStringLiteral("/usr/include/x86_64-linux-gnu/qt5"),
                                  QStringLiteral("/usr/include/c++/12"),
                                  QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Core.so.5"),
                                  QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Gui.so.5"),
                                  QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Widgets.so.5"),
                                  QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Network.so.5"),
                                  QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Xml.so.5"),
                                  QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Qml.so.5"),
                                  QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt5Quick.so.5"),
                                  QStringLiteral("/usr/include/linux")};
        }
        QDir().mkpath(tree);
        for (const QString& source : sources) {
            // Each source lands under its last path component, so "/usr/include/c++/12" becomes
            // "tree/12". Two sources ending in the same name would end up in one place.
            const std::string target = (tree + QLatin1Char('/') + QFileInfo(source).fileName()).toStdString();
            // -L copies what a symbolic link points to. A library name such as libQt5Core.so.5 is
            // usually a link, and the tree would otherwise hold a link instead of the large file.
            const std::vector<std::string> copy = {"cp", "-rL", "--preserve=timestamps,mode", source.toStdString(),
                                                   target};
            if (childCpuSeconds(copy) < 0)
                return;
        }
        // The filter returns files only, so empty directories do not reach names, although tar
        // packs them.
        QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // The relative path serves twice in fill(): as the name inside the archive and, behind
            // the tree directory, as the place to read from.
            names.append(QDir(tree).relativeFilePath(it.next()));
            // fileInfo() describes the entry that next() has just returned, so it has to come
            // after that call.
            bytes += it.fileInfo().size();
        }
        // The iterator promises no order. Sorting makes fill() add the files in the same order
        // each time.
        names.sort();
        // A copy that succeeds but brings no files is treated as a failure too.
        ok = !names.isEmpty();
    }

    // Archives and output directories go beside the tree directory, not into it, so they never
    // become input of a later packing.
    QString path(const char* name) const { return root + QLatin1Char('/') + QLatin1String(name); }
    // Adds the files under their relative names, so that unpacking rebuilds the tree below
    // whatever directory is given.
    void fill(PackageArchive& archive) const
    {
        for (const QString& name : names)
            archive.addFile(tree + QLatin1Char('/') + name, name);
    }

    BenchTempDir scratch;
    QString root;
    QString tree;
    QStringList names;
    // Sum of the file sizes, shown by report() as MB.
    qint64 bytes = 0;
    bool ok = false;
};

// The tree is copied on the first call and then shared by the three tar benchmarks. A run filtered
// down to the package list does not call this and copies nothing.
const Tree& tree()
{
    static const Tree instance;
    return instance;
}

// Runs a shell command line; its wall seconds, or -1 when it fails.
double timeShell(const std::string& command)
{
    // The shell is needed because the commands set GZIP in front of tar and redirect its messages,
    // which a plain argument vector cannot express.
    const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};
    return timeProgram(argv);
}

// Single quotes keep spaces and $ away from the shell. The path itself must not contain a single
// quote.
std::string quoted(const QString& path)
{
    return "'" + path.toStdString() + "'";
}

// Both times are sums over all iterations. For 3 iterations with ours 1.8 and theirs 2.4, this
// gives 600 ms, 800 ms and a ratio of 0.75. MB counts in millions of bytes, not in units of 1024.
void report(benchmark::State& state, double ours, double theirs, const char* anchor)
{
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["tar_ms"] = 1000 * theirs / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["files"] = double(tree().names.size());
    state.counters["MB"] = double(tree().bytes) / 1e6;
    state.SetLabel(anchor);
}

void BM_ExtractVersion1(benchmark::State& state)
{
    const Tree& t = tree();
    if (!t.ok) {
        state.SkipWithError("cannot copy the tree");
        return;
    }
    const QString archivePath = t.path("tree.qvPackage");
    const QString tarball = t.path("tree.tar.gz");
    {
        // The archive object lives in its own block and is gone before the loop, which opens the
        // written file through a new object each time.
        PackageArchive archive;
        t.fill(archive);
        archive.write(archivePath, 7);
    }
    // Only the sign of the result matters here, since packing is mere preparation. Newer gzip
    // versions print a warning about the GZIP variable, and the redirection drops it.
    if (timeShell("GZIP=-7 tar -C " + quoted(t.tree) + " -czf " + quoted(tarball) + " . 2>/dev/null") < 0) {
        state.SkipWithError("tar -czf failed");
        return;
    }
    double ours = 0;
    double theirs = 0;
    int round = 0;
    for (auto _ : state) {
        const QString out = t.path("out") + QString::number(round);
        // The increment sits on the second use, so both directories of a round carry the same
        // number and the next round gets new ones.
        const QString tarOut = t.path("tar-out") + QString::number(round++);
        // tar -C fails on a directory that does not exist, so it is made first, outside the timed
        // part. Our own output directory is left to extractAll().
        QDir().mkpath(tarOut);
        // Opening the archive is timed along with unpacking, as tar also has to open its tarball.
        const double start = wallSeconds();
        PackageArchive archive(archivePath);
        archive.extractAll(out, false);
        ours += wallSeconds() - start;
        // The pause keeps tar and the removal out of the time the library prints. The counters in
        // report() rest on our own two sums instead.
        state.PauseTiming();
        const double tar = timeShell("tar -C " + quoted(tarOut) + " -xzf " + quoted(tarball));
        // Both trees are removed in every round so they do not pile up on disk. This comes before
        // the check of tar, so a failed round is cleared away as well.
        QDir(out).removeRecursively();
        QDir(tarOut).removeRecursively();
        state.ResumeTiming();
        if (tar < 0) {
            state.SkipWithError("tar -xzf failed");
            return;
        }
        theirs += tar;
    }
    report(state, ours, theirs, "anchor: tar -xzf of a tar.gz (gzip -7) of the same tree, wall time; target 0.9");
}

void BM_WriteVersion1Level7(benchmark::State& state)
{
    const Tree& t = tree();
    if (!t.ok) {
        state.SkipWithError("cannot copy the tree");
        return;
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double start = wallSeconds();
        PackageArchive archive;
        // Adding the files is part of the measured work, because tar also has to collect its files
        // while it packs.
        t.fill(archive);
        // Each round writes to the same name, and so does tar below to its own file, so at most
        // one result of each remains.
        archive.write(t.path("written.qvPackage"), 7);
        ours += wallSeconds() - start;
        state.PauseTiming();
        const double tar = timeShell("GZIP=-7 tar -C " + quoted(t.tree) + " -czf " + quoted(t.path("written.tar.gz")) +
                                     " . 2>/dev/null");
        state.ResumeTiming();
        if (tar < 0) {
            state.SkipWithError("tar -czf failed");
            return;
        }
        theirs += tar;
    }
    report(state, ours, theirs, "anchor: GZIP=-7 tar -czf of the same tree, wall time; target 1.0");
}

void BM_ExtractVersion2Bzip2(benchmark::State& state)
{
    const Tree& t = tree();
    if (!t.ok) {
        state.SkipWithError("cannot copy the tree");
        return;
    }
    const QString archivePath = t.path("tree-bzip2.qvPackage");
    const QString tarball = t.path("tree.tar.bz2");
    {
        PackageArchive archive;
        // Version and compression are chosen before the files are added and the archive is
        // written.
        archive.setVersion(2);
        archive.setCompression(1);
        t.fill(archive);
        // Level 9 matches bzip2's own default, which tar -j uses in the command below.
        archive.write(archivePath, 9);
    }
    if (timeShell("tar -C " + quoted(t.tree) + " -cjf " + quoted(tarball) + " .") < 0) {
        state.SkipWithError("tar -cjf failed");
        return;
    }
    double ours = 0;
    double theirs = 0;
    int round = 0;
    for (auto _ : state) {
        // The prefix keeps these directories apart from those of the version-1 benchmark, which
        // works in the same scratch directory and also counts from 0.
        const QString out = t.path("bz-out") + QString::number(round);
        const QString tarOut = t.path("bz-tar-out") + QString::number(round++);
        QDir().mkpath(tarOut);
        const double start = wallSeconds();
        PackageArchive archive(archivePath);
        archive.extractAll(out, false);
        ours += wallSeconds() - start;
        state.PauseTiming();
        const double tar = timeShell("tar -C " + quoted(tarOut) + " -xjf " + quoted(tarball));
        QDir(out).removeRecursively();
        QDir(tarOut).removeRecursively();
        state.ResumeTiming();
        if (tar < 0) {
            state.SkipWithError("tar -xjf failed");
            return;
        }
        theirs += tar;
    }
    report(state, ours, theirs, "anchor: tar -xjf of a tar.bz2 (bzip2 -9) of the same tree, wall time; target 1.0");
}

// Everything follows from i, so two calls with the same i describe the same package and differ
// only by installed. For i = 45 the server entry is vendor5_package45 in version 2.5, of type cpu
// because 45 % 3 is 0, in Family 3, depending on vendor5_package5.
QString packageElement(int i, bool installed)
{
    const QString name = QStringLiteral("vendor%1_package%2").arg(i % 40).arg(i);
    // Each arg() replaces the lowest marker left, at all its places, so the order of the calls
    // must follow the numbers. Installed packages get version 1.x and server packages 2.x, so the
    // server's is the higher one.
    QString element =
        QStringLiteral("<package name=\"%1\" title=\"Vendor %2 Package %3\" version=\"%4.%5\" ovl_versions=\"8:4.20-\" "
                       "type=\"%6\" board_manufacturer=\"Vendor %2\" board_name=\"Board %3\" cpu_manufacturer=\"Chip\" "
                       "cpu_family=\"Family %7\" dependencies=\"vendor%2_package%8\" keywords=\"k%3;usb\" "
                       "md5=\"0123456789abcdef0123456789abcdef\" description=\"Support for board %3\">")
            .arg(name)
            .arg(i % 40)
            .arg(i)
            .arg(installed ? 1 : 2)
            .arg(i % 10)
            .arg(QLatin1String(i % 3 ? "board" : "cpu"))
            .arg(i % 7)
            .arg(i < 40 ? 0 : i - 40);
    element += QStringLiteral("<history><version name=\"2.%1\"><description>Fix %1</description></version>"
                              "<version name=\"1.0\"><description>First</description></version></history>")
                   .arg(i % 10);
    // $(PackagesDir) stays in the text as a macro; the benchmark below defines it. In "CPU%2A" the
    // marker is %2 and the A is plain text, so i = 45 gives CPU45A and CPU45B.
    element += QStringLiteral("<file file_name=\"$(PackagesDir)/%1/readme.htm\" title=\"Read Me\"/>"
                              "<targets><category name=\"Family\"><cpu name=\"CPU%2A\"/><cpu name=\"CPU%2B\"/>"
                              "</category></targets>")
                   .arg(name)
                   .arg(i);
    if (installed) {
        // Only installed descriptions carry a file list. The checksum is made up from both numbers
        // and printed in base 16: i = 1 and f = 2 give 33, written as 0x21.
        for (int f = 0; f < 20; ++f)
            element += QStringLiteral("<installed_file file_name=\"src/file%1.c\" crc32=\"0x%2\"/>")
                           .arg(f)
                           .arg(i * 31 + f, 0, 16);
    }
    return element + QStringLiteral("</package>");
}

void BM_ReadPackageList(benchmark::State& state)
{
    BenchTempDir scratch("bench-package-list");
    const QString root = QString::fromStdString(scratch.path);
    // The table is global. One that already exists is kept, and a new one is not deleted here, so
    // it stays for the rest of the process.
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    // The macro has to be defined before the lists are read, because the descriptions name their
    // files through it.
    systemMacroTable->defineMacro(QStringLiteral("PackagesDir"), root, QString());
    const int serverCount = fullOrSmoke(2000, 100);
    const int installedCount = fullOrSmoke(200, 10);
    // Reports false when the file cannot be opened or nothing is written. The file closes when the
    // lambda returns, so it is complete before it is loaded.
    auto save = [](const QString& path, const QString& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
    };
    QString server = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<packages>\n");
    for (int i = 0; i < serverCount; ++i)
        server += packageElement(i, false) + QLatin1Char('\n');
    server += QStringLiteral("</packages>\n");
    const QString serverFile = root + QStringLiteral("/available_packages.xml");
    QStringList installed;
    bool saved = save(serverFile, server);
    for (int i = 0; i < installedCount; ++i) {
        installed.append(root + QStringLiteral("/installed%1_package.xml").arg(i));
        // The step of 7 spreads the installed packages over the server list without repeats: 199 *
        // 7 = 1393 stays below 2000, and 9 * 7 = 63 below 100. Each one therefore has a server
        // entry of the same name. After a failed write the && skips the remaining ones.
        saved = saved && save(installed.last(), packageElement(i * 7 % serverCount, true));
    }
    if (!saved) {
        state.SkipWithError("cannot write the lists");
        return;
    }

    // As the package system reads them: each file loaded, then read into the list.
    double seconds = 0;
    // The part of seconds spent in list.read() alone; the difference between the two is mostly
    // loading the files.
    double reading = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        // A new list in each iteration, so that the packages of the previous one are not met
        // again.
        PackageList list;
        for (const QString& path : qAsConst(installed)) {
            PackageDescriptionFile description;
            description.load(path);
            const double read = threadCpuSeconds();
            // The first flag is true for installed descriptions and false for the server list,
            // which is read last.
            list.read(description.document(), true, true, true);
            reading += threadCpuSeconds() - read;
        }
        PackageDescriptionFile available;
        available.load(serverFile);
        const double read = threadCpuSeconds();
        list.read(available.document(), false, true, true);
        reading += threadCpuSeconds() - read;
        // The count is computed inside the measured time but outside reading. DoNotOptimize keeps
        // the compiler from dropping a result nobody uses.
        benchmark::DoNotOptimize(list.updateCount());
        seconds += threadCpuSeconds() - start;
    }
    const double n = double(state.iterations());
    state.counters["ms"] = 1000 * seconds / n;
    state.counters["list_read_ms"] = 1000 * reading / n;
    state.counters["packages"] = double(serverCount);
    state.SetLabel("no anchor: target under 150 ms (CPU, loading and parsing the files included)");
}

} // namespace

// The iteration count is fixed because a single round handles the whole tree several times over.
// UseRealTime makes the library go by wall time, as the counters do.
BENCHMARK(BM_ExtractVersion1)->Iterations(fullOrSmoke(3))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteVersion1Level7)->Iterations(fullOrSmoke(3))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractVersion2Bzip2)->Iterations(fullOrSmoke(3))->Unit(benchmark::kMillisecond)->UseRealTime();
// Without UseRealTime the library goes by CPU time, in line with the thread CPU seconds summed in
// the loop.
BENCHMARK(BM_ReadPackageList)->Iterations(fullOrSmoke(10))->Unit(benchmark::kMillisecond);

// This expands to main(), so an executable can contain it only once.
BENCHMARK_MAIN();
