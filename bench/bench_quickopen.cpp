// Quick open narrowing 100,000 real file names (the last path component of
// every file the installed Debian packages list) one keystroke at a time,
// "m", "ma", "mai", "main": the filter, the list refill and the sizing, next
// to fzf --filter --exact --no-sort on the same names (its start-up on one
// name taken off). Target: at most 30 ms a keystroke and a ratio of at most
// 1.0. ZQ_BENCH_SMOKE=1: 5,000 names.
#include "BenchSupport.h"

#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "windows/search/quickopen/QuickOpenDialog.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <chrono>
#include <fstream>

namespace {

const char* const kKeystrokes[] = {"m", "ma", "mai", "main"};

QStringList installedFileNames(int count)
{
    QStringList names;
    const QDir info(QStringLiteral("/var/lib/dpkg/info"));
    for (const QString& list : info.entryList({QStringLiteral("*.list")}, QDir::Files, QDir::Name)) {
        QFile file(info.filePath(list));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd() && names.size() < count) {
            const QString path = QString::fromUtf8(file.readLine()).trimmed();
            const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            if (!name.isEmpty())
                names.append(name);
        }
        if (names.size() >= count)
            break;
    }
    return names;
}

void BM_QuickOpenNarrowing(benchmark::State& state)
{
    const QStringList names = installedFileNames(fullOrSmoke(100000, 5000));
    if (names.size() < 1000) {
        state.SkipWithError("too few installed file names");
        return;
    }
    QuickOpenDialog popup(VirtualLocation{Folder, QDir(QStringLiteral("/nonexistent"))}, nullptr, nullptr, 0);
    QList<MatchEntry>& entries = popup.store().entries();
    for (const QString& name : names) {
        MatchEntry entry;
        entry.text = name;
        entry.value = QStringLiteral("/usr/") + name;
        entries.append(entry);
    }
    const bool blocked = popup.lineEdit()->blockSignals(true);
    double total = 0;
    int keystrokes = 0;
    int rows = 0;
    for (auto _ : state) {
        for (const char* text : kKeystrokes) {
            popup.lineEdit()->setText(QString::fromLatin1(text));
            const auto start = std::chrono::steady_clock::now();
            popup.applyFilter();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++keystrokes;
            rows = popup.matchCount();
        }
        state.SetIterationTime(total / keystrokes * 4);
    }
    popup.lineEdit()->blockSignals(blocked);
    const double perKeystroke = total / keystrokes;

    BenchTempDir dir("bench-quickopen");
    const std::string all = dir.path + "/names";
    const std::string one = dir.path + "/one";
    {
        std::ofstream out(all);
        for (const QString& name : names)
            out << name.toStdString() << '\n';
        std::ofstream tiny(one);
        tiny << "main.c\n";
    }
    double peer = 0;
    for (const char* text : kKeystrokes) {
        // fzf exits with 1 when nothing matches; the shell's time includes it.
        const std::string filter = std::string("fzf --filter=") + text + " --exact --no-sort < ";
        const double work = anchorWorkCpuSeconds({"sh", "-c", filter + all + "; exit 0"},
                                                 {"sh", "-c", filter + one + "; exit 0"}, fullOrSmoke(3, 1));
        if (work < 0) {
            state.SkipWithError("fzf did not run");
            return;
        }
        peer += work;
    }
    peer /= 4;
    state.counters["names"] = names.size();
    state.counters["rows_main"] = rows;
    state.counters["ms_per_keystroke"] = perKeystroke * 1000;
    state.counters["ratio_fzf"] = peer > 0 ? perKeystroke / peer : 0;
    state.SetLabel("anchor: fzf --filter --exact --no-sort on the same names; ratio_fzf = popup / fzf per keystroke "
                   "(target <= 1.0), ms_per_keystroke target <= 30");
}
BENCHMARK(BM_QuickOpenNarrowing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3));

} // namespace
