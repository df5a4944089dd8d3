// The support report's system-files scan: the installation manifest read and
// the CRC-32 of every listed file checked, over the files of the staged
// installation (the program, its libraries and data), side by side in the
// same run with cksum over the same files (target at most 1.0 x); wall time.
#include "BenchSupport.h"

#include "app/support/SupportReport.h"
#include "qtx/TextFileHelpers.h"
#include "tests/support/ZqPaths.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The staged tree's regular files and a manifest of them in a scratch folder.
struct Installation {
    // Every early return leaves ok false and root empty, so a caller must test ok before using the
    // other fields.
    Installation() : scratch("bench-report")
    {
        const QString staged = QString::fromStdString(std::string(ZQ_REZOVO_DIR));
        QDirIterator it(staged, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!it.fileInfo().isSymLink() && QFileInfo(path).fileName() != QLatin1String("manifest.xml"))
                names.append(QDir(staged).relativeFilePath(path));
        }
        // Sorting comes before the smoke cut, so the five names kept do not depend on the order in
        // which the directory iterator delivers them.
        names.sort();
        if (smokeRun())
            names = names.mid(0, 5);
        if (scratch.path.empty() || names.isEmpty())
            return;
        QByteArray text = "<manifest>\n";
        for (const QString& name : names) {
            quint32 crc = 0;
            // One file whose CRC cannot be computed abandons the whole manifest, so a partial list
            // is never measured.
            if (!fileCrc32(staged + QLatin1Char('/') + name, crc))
                return;
            // The CRC is written in hexadecimal without padding: 48879 becomes "beef", not
            // "0000beef".
            text += "  <file file_name=\"" + name.toUtf8() + "\" crc32=\"" + QByteArray::number(crc, 16) + "\"/>\n";
            bytes += QFileInfo(staged + QLatin1Char('/') + name).size();
        }
        text += "</manifest>\n";
        manifest = QString::fromStdString(scratch.path) + QStringLiteral("/manifest.xml");
        QFile file(manifest);
        // A short write counts as failure. The local QFile closes when the constructor ends, which
        // flushes the text before the benchmark reads the manifest by path.
        ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        root = staged;
    }

    BenchTempDir scratch;
    QString root;
    QString manifest;
    QStringList names;
    qint64 bytes = 0;
    bool ok = false;
};

const Installation& installation()
{
    // Built on the first call, which the benchmark makes before its timed loop, and then shared by
    // later calls.
    static const Installation instance;
    return instance;
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_SystemFilesScan(benchmark::State& state)
{
    const Installation& tree = installation();
    if (!tree.ok) {
        state.SkipWithError("the staged installation has no files");
        return;
    }
    std::vector<std::string> arguments{"cksum"};
    for (const QString& name : tree.names)
        arguments.push_back((tree.root + QLatin1Char('/') + name).toStdString());
    // These pointers borrow the strings' buffers, so arguments must be complete first: a later
    // push_back could reallocate and leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    double ours = 0;
    double theirs = 0;
    int modified = 0;
    for (auto _ : state) {
        const double start = now();
        // A fresh list each turn keeps the manifest's parsing inside our measured time.
        QList<ManifestEntry> entries;
        readManifest(tree.manifest, &entries);
        // The count adds up over all iterations: one file reported in each of 5 turns gives 5.
        for (const ManifestEntry& entry : entries)
            modified += checkSystemFile(tree.root, entry).isEmpty() ? 0 : 1;
        ours += now() - start;
        const double cksum = timeProgram(argv.data());
        if (cksum < 0) {
            state.SkipWithError("cksum failed");
            return;
        }
        theirs += cksum;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["cksum_ms"] = 1000 * theirs / n;
    // Both totals cover the same iterations, so no division by n is needed: 0.4 s against 0.5 s
    // gives 0.8.
    state.counters["ratio"] = ours / theirs;
    state.counters["files"] = double(tree.names.size());
    state.counters["MB"] = double(tree.bytes) / 1e6;
    state.counters["modified"] = modified;
    state.SetLabel("anchor: cksum over the same files, wall time; target 1.0");
}

} // namespace

// The reported real time spans both our scan and the cksum run; the separate times are in the
// counters.
BENCHMARK(BM_SystemFilesScan)->Iterations(fullOrSmoke(5))->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
