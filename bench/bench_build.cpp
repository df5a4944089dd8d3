// A full rebuild of 200 small C files through the build-step generator and the
// command-line builder on N parallel slots, next to ninja -j N running the
// same compiler and linker commands from a generated build.ninja, both on the
// same N processors.
#include "BenchProcessors.h"
#include "BenchProject.h"
#include "BenchSupport.h"
#include "build/ConsoleBuild.h"
#include "build/KelmarqBuilder.h"
#include "project/builder/Idler.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

QByteArray ninjaEscaped(const QString& text)
{
    return QString(text).replace(QLatin1Char('$'), QStringLiteral("$$")).toLocal8Bit();
}

// The project of kFiles sources and a build.ninja of its commands: one edge
// per compile, the link after all of them. No edge writes its stamp, so every
// run runs every command.
struct Workspace : BenchProject {
    Workspace()
    {
        const QString projectDirectory = project->filePath();
        QByteArray text = "rule run\n  command = cd " + ninjaEscaped(quoted(projectDirectory)) + " && $cmd\n";
        QStringList objects;
        QByteArray compiled;
        for (int i = 0; i < files.size(); ++i) {
            ProjectElement* file = files.at(i);
            const QString object = system.stepOutputFileName(BuildKind::CompileC, file, kConfiguration, true);
            // The output directories exist before ninja runs, as the builder makes them.
            QDir().mkpath(QFileInfo(QDir(projectDirectory).filePath(object)).path());
            objects.append(quoted(QDir(projectDirectory).relativeFilePath(object)));
            const QString line = QLatin1String(kCompile) + QStringLiteral(" -MF ") +
                                 quoted(system.dependencyFileName(file, kConfiguration, object, true)) +
                                 QStringLiteral(" -o ") + quoted(object) + QLatin1Char(' ') +
                                 quoted(system.absoluteFilePath(file, kConfiguration));
            const QByteArray edge = 'c' + QByteArray::number(i);
            text += "build " + edge + ": run\n  cmd = " + ninjaEscaped(line) + '\n';
            compiled += ' ' + edge;
        }
        const QString link = QLatin1String(kLink) + QLatin1Char(' ') +
                             quoted(system.stepOutputFileName(BuildKind::Link, project, kConfiguration, true)) +
                             QLatin1Char(' ') + objects.join(QLatin1Char(' '));
        text += "build link: run |" + compiled + "\n  cmd = " + ninjaEscaped(link) + '\n';
        ninjaDirectory = dir.filePath(QStringLiteral("ninja"));
        emptyDirectory = dir.filePath(QStringLiteral("empty"));
        QDir().mkpath(ninjaDirectory);
        QDir().mkpath(emptyDirectory);
        QFile ninja(ninjaDirectory + QStringLiteral("/build.ninja"));
        ninja.open(QIODevice::WriteOnly);
        ninja.write(text);
        QFile empty(emptyDirectory + QStringLiteral("/build.ninja"));
        empty.open(QIODevice::WriteOnly);
        empty.write("rule run\n  command = true\nbuild nothing: phony\n");
    }

    // The command-line tool's build of the configuration on slotCount slots.
    bool build(int slotCount)
    {
        buildConfigurationInSlots(&system, project, kConfiguration,
                                  BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner, slotCount);
        const bool failed = system.buildFailed;
        system.buildFailed = false;
        return !failed;
    }

    // The generator alone: every decision and command line, nothing run.
    bool dryRun()
    {
        KelmarqBuilder builder(-1, false, true, true, nullptr, true, false, false);
        Idler idler;
        system.generateBuildSteps(project, kConfiguration, &builder, &idler,
                                  BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner);
        const bool failed = system.buildFailed;
        system.buildFailed = false;
        return !failed;
    }

    QString ninjaDirectory;
    QString emptyDirectory;
};

// This process and the children it starts on the first `processors`
// processors it may run on, until destroyed.
class Processors {
public:
    explicit Processors(int processors)
    {
        m_known = sched_getaffinity(0, sizeof(m_original), &m_original) == 0;
        if (!m_known)
            return;
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
            if (CPU_ISSET(cpu, &m_original)) {
                CPU_SET(cpu, &chosen);
                ++taken;
            }
        }
        sched_setaffinity(0, sizeof(chosen), &chosen);
    }
    ~Processors()
    {
        if (m_known)
            sched_setaffinity(0, sizeof(m_original), &m_original);
    }

private:
    cpu_set_t m_original;
    bool m_known = false;
};

// The builders print progress lines of their own; keep them out of the
// benchmark's table while they run.
class QuietOutput {
public:
    QuietOutput()
    {
        fflush(stdout);
        m_saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietOutput()
    {
        fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    int m_saved;
};

// The builder and ninja take turns, each going first every other time, so
// that a changing machine load hits them alike; the median of the rounds'
// ratios sees least of it. ninja's start-up, timed on a build file with
// nothing to do, is deducted: the builder runs in this process.
void BM_RebuildAgainstNinja(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int processors = static_cast<int>(state.range(0));
    Workspace workspace;
    const QByteArray jobs = QByteArray::number(processors);
    const QByteArray ninjaDirectory = QFile::encodeName(workspace.ninjaDirectory);
    const QByteArray emptyDirectory = QFile::encodeName(workspace.emptyDirectory);
    const char* const ninja[] = {"ninja", "-C", ninjaDirectory.constData(), "-j", jobs.constData(), nullptr};
    const char* const idle[] = {"ninja", "-C", emptyDirectory.constData(), nullptr};
    Processors restricted(processors);
    double builder = 0;
    double anchor = 0;
    double startUp = 0;
    std::vector<double> ratios;
    bool builderFirst = true;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (const bool runBuilder : {builderFirst, !builderFirst}) {
            if (runBuilder) {
                QuietOutput quiet;
                const Clock::time_point start = Clock::now();
                const bool built = workspace.build(processors);
                seconds[1] = std::chrono::duration<double>(Clock::now() - start).count();
                if (!built) {
                    state.SkipWithError("the builder's build failed");
                    return;
                }
            } else {
                const double idleSeconds = timeProgram(idle);
                const double ninjaSeconds = timeProgram(ninja);
                if (idleSeconds < 0 || ninjaSeconds < 0) {
                    state.SkipWithError("ninja is missing or failed");
                    return;
                }
                startUp += idleSeconds;
                seconds[0] = ninjaSeconds - idleSeconds;
            }
        }
        builder += seconds[1];
        anchor += seconds[0];
        ratios.push_back(seconds[1] / seconds[0]);
        builderFirst = !builderFirst;
    }
    std::sort(ratios.begin(), ratios.end());
    const double n = static_cast<double>(state.iterations());
    state.counters["builder_s"] = builder / n;
    state.counters["ninja_s"] = anchor / n;
    state.counters["ninja_startup_ms"] = startUp / n * 1e3;
    state.counters["ratio"] = builder / anchor;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.SetLabel("anchor: ninja -j " + std::to_string(processors) +
                   " on the same commands (its start-up deducted; the builder runs in this process)");
}

void BM_GeneratorOnly(benchmark::State& state)
{
    Workspace workspace;
    for (auto _ : state)
        benchmark::DoNotOptimize(workspace.dryRun());
    state.SetLabel("no anchor: the generator's own share of a build");
}

} // namespace

BENCHMARK(BM_GeneratorOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildAgainstNinja)
    ->ArgName("processors")
    ->Apply(processorCounts)
    ->Iterations(fullOrSmoke(4))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_MAIN();
