// 100,000 lines of real gcc warning output through BuildLog::processOutput
// with the GCC diagnostic parser into one build group (rows, entries, tracked
// lines and the text page), next to QPlainTextEdit::appendPlainText of the
// same lines in the same run (the anchor). Both widgets are shown and their
// pending events processed at the end. Target: the log at most 2 times the
// anchor's time.
// Second: the IDE builder (with its idler, a shown build log and a timer
// ticking in the event loop) rebuilding the 200-file project one command at
// a time, next to the command-line builder on the same project and steps.
// Target: at most 1.1 times the command-line builder's wall time.
// Third: the IDE builder rebuilding a project of 631 sources that draw four
// gcc -Wall warnings each (some 2,500 diagnostics into the shown log), next
// to a plain shell loop of the same commands recorded from a build (the
// anchor), their output into a file. Target: at most 1.03 times the loop.
// Both builder cases report the longest wait of a 10 ms timer during the
// build (longest_tick_gap_ms): what a key press or Stop Build would wait.
#include "BenchProject.h"
#include "BenchSupport.h"
#include "PlainTextAnchor.h"
#include "build/KelmarqBuilder.h"
#include "gui/output/BuildLog.h"
#include "gui/output/RezovoBuilder.h"
#include "toolchains/GCCDiagnosticParser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The standard error of gcc -Wall on a file of 400 functions that each draw
// three warnings (with their source lines and carets).
const QStringList& gccWarningLines()
{
    static const QStringList lines = [] {
        QTemporaryDir dir;
        QStringList read;
        if (!dir.isValid())
            return read;
        QFile source(dir.filePath(QStringLiteral("warnings.c")));
        if (!source.open(QIODevice::WriteOnly))
            return read;
        for (int i = 0; i < 400; ++i)
            source.write(QStringLiteral("int function_%1(int a)\n{\n    int unused_%1;\n    if (a = %1)\n"
                                        "        return a;\n}\n")
                             .arg(i)
                             .toUtf8());
        source.close();
        QProcess gcc;
        gcc.setWorkingDirectory(dir.path());
        gcc.start(QStringLiteral("gcc"), {QStringLiteral("-Wall"), QStringLiteral("-fsyntax-only"),
                                          QStringLiteral("-fno-diagnostics-color"), source.fileName()});
        if (!gcc.waitForFinished(120000))
            return read;
        return QString::fromUtf8(gcc.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }();
    return lines;
}

int lineCount()
{
    return fullOrSmoke(100000, 2000);
}

double processIntoLog(int& entries)
{
    BuildLog log(nullptr, "bench-build-log");
    log.resize(800, 600);
    log.show();
    log.setDiagnosticParser(new GCCDiagnosticParser);
    QCoreApplication::processEvents();
    const QStringList& lines = gccWarningLines();
    const auto start = Clock::now();
    log.beginGroup(QStringLiteral("Build"), 0x4000 | 0x20000);
    for (int i = 0; i < lineCount(); ++i)
        log.processOutput(lines.at(i % lines.size()), true);
    log.endGroup(QStringLiteral("Completed"), QString());
    QCoreApplication::processEvents();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    entries = log.entryCount();
    return seconds;
}

void BM_ProcessGccOutput(benchmark::State& state)
{
    if (gccWarningLines().isEmpty()) {
        state.SkipWithError("no gcc output");
        return;
    }
    double own = 0;
    double anchor = 0;
    int entries = 0;
    for (auto _ : state) {
        const double seconds = processIntoLog(entries);
        own += seconds;
        anchor += appendToPlainTextEdit(gccWarningLines(), lineCount());
        state.SetIterationTime(seconds);
    }
    state.counters["lines"] = double(lineCount());
    state.counters["entries"] = double(entries);
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: QPlainTextEdit::appendPlainText of the same lines "
                   "(ratio = BuildLog / QPlainTextEdit, target <= 2)");
}
BENCHMARK(BM_ProcessGccOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Swallows the command-line builder's console text.
class BuildLogBenchSink : public BuildOutput {
public:
    void write(FILE*, const QByteArray&) override {}
};

constexpr int kRebuildFlags = BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner;

double rebuildWithConsoleBuilder(bench::BenchProject& project, bool& failed)
{
    BuildLogBenchSink sink;
    KelmarqBuilder builder(-1, false, false, true, new GCCDiagnosticParser, true, false, false);
    builder.setOutput(&sink);
    Idler idler;
    const auto start = Clock::now();
    project.system.generateBuildSteps(project.project, bench::kConfiguration, &builder, &idler, kRebuildFlags);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    failed = project.system.buildFailed;
    project.system.buildFailed = false;
    return seconds;
}

// The rebuild's wall time; ticks counts a 10 ms timer's events, and
// longestGapMs is the longest wait between two of them during the build (how
// long a key or a repaint would have waited).
double rebuildWithIdeBuilder(bench::BenchProject& project, bool& failed, int& ticks, double& longestGapMs,
                             BuildLog* shown = nullptr)
{
    BuildLog own(nullptr, "bench-ide-build-log");
    BuildLog& log = shown ? *shown : own;
    log.resize(800, 600);
    log.show();
    QTimer timer;
    Clock::time_point lastTick;
    bool building = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        const Clock::time_point now = Clock::now();
        if (building)
            longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    });
    timer.start(10);
    QCoreApplication::processEvents();
    RezovoIdler idler(&log);
    RezovoBuilder builder(1, new GCCDiagnosticParser, &log, &idler, kRebuildFlags);
    const auto start = Clock::now();
    lastTick = start;
    building = true;
    idler.beginOperation(project.project, QStringLiteral("Building app"), bench::kConfiguration,
                         project.files.size() + 1);
    project.system.generateBuildSteps(project.project, bench::kConfiguration, &builder, &idler, kRebuildFlags);
    idler.endOperation(project.project, bench::kConfiguration);
    QCoreApplication::processEvents();
    building = false;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    failed = project.system.buildFailed;
    project.system.buildFailed = false;
    return seconds;
}

void BM_IdeBuilderRebuild(benchmark::State& state)
{
    bench::BenchProject project;
    // The best of alternating rebuilds: the machine's other load only adds.
    const int rounds = fullOrSmoke(3, 1);
    double own = 0;
    double anchor = 0;
    int ticks = 0;
    double longestGapMs = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            bool anchorFailed = false;
            bool ownFailed = false;
            const double anchorSeconds = rebuildWithConsoleBuilder(project, anchorFailed);
            const double seconds = rebuildWithIdeBuilder(project, ownFailed, ticks, longestGapMs);
            if (anchorFailed || ownFailed) {
                state.SkipWithError("the rebuild failed");
                return;
            }
            anchor = round == 0 ? anchorSeconds : std::min(anchor, anchorSeconds);
            own = round == 0 ? seconds : std::min(own, seconds);
        }
        state.SetIterationTime(own);
    }
    state.counters["files"] = double(bench::kFiles);
    state.counters["timer_ticks"] = double(ticks);
    state.counters["longest_tick_gap_ms"] = longestGapMs;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: the command-line builder on the same steps, best of alternating rebuilds "
                   "(ratio = IDE builder / command-line builder, target <= 1.1)");
}
BENCHMARK(BM_IdeBuilderRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Source number i: two functions that draw an unused-variable and a
// parentheses warning each from gcc -Wall; number 0 holds main as well.
QByteArray warningSource(int i)
{
    QByteArray text = i == 0 ? QByteArray("int main(void) { return 0; }\n") : QByteArray();
    for (const char* part : {"a", "b"})
        text += QStringLiteral("int g%1%2(int a)\n{\n    int unused_%2;\n    if (a = %1)\n        return a;\n"
                               "    return 0;\n}\n")
                    .arg(i)
                    .arg(QLatin1String(part))
                    .toLatin1();
    return text;
}

QString shellQuoted(QString word)
{
    return QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// The command-line builder, keeping each command it runs as a shell line.
class CommandRecorder : public KelmarqBuilder {
public:
    explicit CommandRecorder(QStringList& lines)
        : KelmarqBuilder(-1, false, false, true, nullptr, true, false, false), recorded(lines)
    {
    }
    void runCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override
    {
        record(directory, arguments);
        KelmarqBuilder::runCommand(directory, arguments, outputFile);
    }
    void startCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override
    {
        record(directory, arguments);
        KelmarqBuilder::startCommand(directory, arguments, outputFile);
    }
    void outputLine(bool, const char*) override {}

private:
    void record(const QString& directory, const QStringList& arguments)
    {
        QStringList words;
        for (const QString& word : arguments)
            words.append(shellQuoted(word));
        QString line = words.join(QLatin1Char(' '));
        if (!directory.isEmpty())
            line = QStringLiteral("cd ") + shellQuoted(directory) + QStringLiteral(" && ") + line;
        recorded.append(line);
    }

    QStringList& recorded;
};

// The recorded commands run one after another by sh, their standard output
// dropped and their diagnostics written to a file, as a shell loop does.
double runShellLoop(const QString& script, const QString& errors, bool& failed)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(errors);
    const auto start = Clock::now();
    shell.start(QStringLiteral("sh"), {script});
    failed = !shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_IdeBuilderBesideShellLoop(benchmark::State& state)
{
    const int sources = fullOrSmoke(631, 30);
    bench::BenchProject project(sources, QStringLiteral("-Wall"), warningSource);
    // A build of the command-line builder gives the commands and the objects.
    QStringList lines;
    {
        CommandRecorder recorder(lines);
        Idler idler;
        project.system.generateBuildSteps(project.project, bench::kConfiguration, &recorder, &idler, kRebuildFlags);
        if (project.system.buildFailed || lines.isEmpty()) {
            state.SkipWithError("the recorded build failed");
            return;
        }
    }
    const QString script = project.dir.filePath(QStringLiteral("commands.sh"));
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the shell script");
            return;
        }
        QTextStream(&file) << lines.join(QLatin1Char('\n')) << '\n';
    }
    const QString errors = project.dir.filePath(QStringLiteral("loop-errors.txt"));
    const int rounds = fullOrSmoke(3, 1);
    double own = 0;
    double anchor = 0;
    int ticks = 0;
    double longestGapMs = 0;
    int diagnostics = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            bool anchorFailed = false;
            bool ownFailed = false;
            const double anchorSeconds = runShellLoop(script, errors, anchorFailed);
            BuildLog log(nullptr, "bench-ide-build-log");
            const double seconds = rebuildWithIdeBuilder(project, ownFailed, ticks, longestGapMs, &log);
            diagnostics = log.entryCount();
            if (anchorFailed || ownFailed) {
                state.SkipWithError("a rebuild failed");
                return;
            }
            anchor = round == 0 ? anchorSeconds : std::min(anchor, anchorSeconds);
            own = round == 0 ? seconds : std::min(own, seconds);
        }
        state.SetIterationTime(own);
    }
    state.counters["commands"] = double(lines.size());
    state.counters["log_entries"] = double(diagnostics);
    state.counters["timer_ticks"] = double(ticks);
    state.counters["longest_tick_gap_ms"] = longestGapMs;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: the same commands in a plain shell loop, best of alternating rebuilds "
                   "(ratio = IDE builder / shell loop, target <= 1.03)");
}
BENCHMARK(BM_IdeBuilderBesideShellLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
