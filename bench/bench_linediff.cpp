// The line-difference engine beside GNU diff (the anchor) on the same files
// in a temporary folder: a 100,000-line first file made of the corpus's C
// sources and two second versions of it, one with 20 clustered edits of a
// few dozen lines each (as successive versions differ) and one with edits
// spread evenly (every 200th line changed, every 500th deleted), which
// leaves a long compared middle full of equal lines such as "" and "}".
// The engine's time is the CPU time of reading both files and comparing
// the lines; diff's the CPU time of the child less its time on two tiny
// files (start-up). Targets: ratio = engine / diff at most 2 for the
// clustered edits and at most 4 for the spread ones. Also the difference
// view: DiffDisplayWidget::compare of the clustered pair until the panes
// have painted (target: under 2 s).
#include "BenchSupport.h"

#include "vcs/diff/DiffDisplayWidget.h"
#include "vcs/diff/DiffTextView.h"
#include "vcs/linediff/LineDiffEngine.h"

#include "tests/support/ZqPaths.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTextCodec>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

namespace {

int fileLines()
{
    return fullOrSmoke(100000, 10000);
}

// The corpus's C sources, one after the other, cut to the wanted lines.
QStringList sourceLines(int count)
{
    QStringList paths;
    QDirIterator it(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects"), {QStringLiteral("*.c")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    QStringList lines;
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (lines.size() >= count)
            break;
    }
    return lines.mid(0, count);
}

QStringList clusteredEdits(QStringList lines)
{
    std::mt19937 random(20);
    for (int edit = 0; edit < 20; ++edit) {
        const int at = int(random() % unsigned(lines.size() - 100));
        const int count = 20 + int(random() % 41);
        if (edit % 3 == 0) {
            for (int i = at; i < at + count; ++i)
                lines[i] += QStringLiteral(" /* revised */");
        } else if (edit % 3 == 1) {
            lines.erase(lines.begin() + at, lines.begin() + at + count);
        } else {
            for (int i = 0; i < count; ++i)
                lines.insert(at, QStringLiteral("    added_line_%1_%2();").arg(edit).arg(i));
        }
    }
    return lines;
}

QStringList spreadEdits(const QStringList& lines)
{
    QStringList edited;
    for (int i = 0; i < lines.size(); ++i) {
        if (i % 500 == 499)
            continue;
        edited << (i % 200 == 199 ? lines.at(i) + QStringLiteral(" // changed") : lines.at(i));
    }
    return edited;
}

struct Files {
    BenchTempDir dir{"bench-linediff"};
    std::string first;
    std::string clustered;
    std::string spread;
    std::string tiny1;
    std::string tiny2;
};

bool writeLines(const std::string& path, const QStringList& lines)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write((lines.join(QLatin1Char('\n')) + '\n').toUtf8()) > 0;
}

const Files* files()
{
    static Files made;
    static const bool ok = [] {
        const QStringList first = sourceLines(fileLines());
        if (first.size() < fileLines() || made.dir.path.empty())
            return false;
        made.first = made.dir.path + "/first.c";
        made.clustered = made.dir.path + "/clustered.c";
        made.spread = made.dir.path + "/spread.c";
        made.tiny1 = made.dir.path + "/tiny1.c";
        made.tiny2 = made.dir.path + "/tiny2.c";
        return writeLines(made.first, first) && writeLines(made.clustered, clusteredEdits(first)) &&
               writeLines(made.spread, spreadEdits(first)) && writeLines(made.tiny1, {QStringLiteral("a")}) &&
               writeLines(made.tiny2, {QStringLiteral("b")});
    }();
    return ok ? &made : nullptr;
}

// The comparison document's reading: UTF-8, split at line feeds.
QStringList readLines(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringList();
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(file.readAll());
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// diff's CPU seconds on two files; it exits 1 when they differ. -1 when it
// cannot run.
double diffCpuSeconds(const std::string& first, const std::string& second)
{
    const char* const argv[] = {"diff", first.c_str(), second.c_str(), nullptr};
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double bestDiffCpuSeconds(const std::string& first, const std::string& second, int runs)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const double seconds = diffCpuSeconds(first, second);
        if (seconds < 0)
            return -1;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}

void compareWithDiff(benchmark::State& state, bool spread, double target)
{
    const Files* made = files();
    if (!made) {
        state.SkipWithError("the corpus's C sources could not be written to a temporary folder");
        return;
    }
    const std::string& second = spread ? made->spread : made->clustered;
    const int runs = fullOrSmoke(7, 1);
    const double whole = bestDiffCpuSeconds(made->first, second, runs);
    const double startUp = bestDiffCpuSeconds(made->tiny1, made->tiny2, runs);
    if (whole < 0 || startUp < 0) {
        state.SkipWithError("the anchor GNU diff is missing or failed");
        return;
    }
    const double anchor = std::max(whole - startUp, 1e-6);
    double best = -1;
    int hunks = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        const QStringList first = readLines(made->first);
        const QStringList other = readLines(second);
        LineDiffEngine engine;
        hunks = engine.computeLineDiff(first, other).size();
        const double seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
        if (best < 0 || seconds < best)
            best = seconds;
    }
    state.counters["lines"] = double(fileLines());
    state.counters["hunks"] = double(hunks);
    state.counters["engine_ms"] = best * 1e3;
    state.counters["diff_ms"] = anchor * 1e3;
    state.counters["ratio"] = best / anchor;
    state.SetLabel("anchor: GNU diff on the same files, its start-up deducted (ratio = engine / diff, target <= " +
                   std::to_string(int(target)) + ")");
}

void BM_ClusteredEdits(benchmark::State& state)
{
    compareWithDiff(state, false, 2);
}
BENCHMARK(BM_ClusteredEdits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(7, 1));

void BM_SpreadEdits(benchmark::State& state)
{
    compareWithDiff(state, true, 4);
}
BENCHMARK(BM_SpreadEdits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(7, 1));

void BM_DisplayUntilPainted(benchmark::State& state)
{
    const Files* made = files();
    if (!made) {
        state.SkipWithError("the corpus's C sources could not be written to a temporary folder");
        return;
    }
    const QStringList first = readLines(made->first);
    const QStringList second = readLines(made->clustered);
    double worst = 0;
    for (auto _ : state) {
        DiffDisplayWidget display;
        display.resize(1000, 700);
        display.show();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        display.compare(first, second);
        display.leftPane()->viewport()->repaint();
        display.rightPane()->viewport()->repaint();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["lines"] = double(fileLines());
    state.counters["seconds"] = worst;
    state.SetLabel("anchor: none, target: under 2 s from compare to the panes painted");
}
BENCHMARK(BM_DisplayUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3, 1));

} // namespace
