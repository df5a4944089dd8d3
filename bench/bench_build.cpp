// A full rebuild of 200 small C files through the build-step generator and the
// command-line builder, next to the same compiler commands run by one shell
// script.
#include "BenchProject.h"
#include "BenchSupport.h"
#include "build/KelmarqBuilder.h"
#include "project/builder/Idler.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <chrono>

namespace {

using namespace bench;

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// The project of kFiles sources and the script that runs its commands.
struct Workspace : BenchProject {
    Workspace()
    {
        QStringList lines;
        QStringList objects;
        const QString projectDirectory = project->filePath();
        for (ProjectElement* file : qAsConst(files)) {
            const QString object = system.stepOutputFileName(BuildKind::CompileC, file, kConfiguration, true);
            objects.append(quoted(QDir(projectDirectory).relativeFilePath(object)));
            lines.append(QLatin1String(kCompile) + QStringLiteral(" -MF ") +
                         quoted(system.dependencyFileName(file, kConfiguration, object, true)) +
                         QStringLiteral(" -o ") + quoted(object) + QLatin1Char(' ') +
                         quoted(system.absoluteFilePath(file, kConfiguration)));
        }
        lines.append(QLatin1String(kLink) + QLatin1Char(' ') +
                     quoted(system.stepOutputFileName(BuildKind::Link, project, kConfiguration, true)) +
                     QLatin1Char(' ') + objects.join(QLatin1Char(' ')));
        script = dir.filePath(QStringLiteral("build.sh"));
        QFile out(script);
        out.open(QIODevice::WriteOnly);
        out.write("set -e\ncd " + quoted(projectDirectory).toLocal8Bit() + "\n" +
                  lines.join(QLatin1Char('\n')).toLocal8Bit() + "\n");
    }

    bool build(bool dryRun = false)
    {
        KelmarqBuilder builder(-1, false, dryRun, true, nullptr, true, false, false);
        Idler idler;
        system.generateBuildSteps(project, kConfiguration, &builder, &idler,
                                  BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner);
        const bool failed = system.buildFailed;
        system.buildFailed = false;
        return !failed;
    }

    QString script;
};

// Both take turns, each going first every other time, so that a changing
// machine load hits them alike.
void BM_RebuildAgainstShellLoop(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Workspace workspace;
    const QByteArray script = QFile::encodeName(workspace.script);
    const char* const shell[] = {"sh", script.constData(), nullptr};
    double generator = 0;
    double loop = 0;
    bool generatorFirst = true;
    for (auto _ : state) {
        for (const bool runGenerator : {generatorFirst, !generatorFirst}) {
            if (runGenerator) {
                const Clock::time_point start = Clock::now();
                if (!workspace.build()) {
                    state.SkipWithError("the generator's build failed");
                    return;
                }
                generator += std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                const double seconds = timeProgram(shell);
                if (seconds < 0) {
                    state.SkipWithError("the shell loop failed");
                    return;
                }
                loop += seconds;
            }
        }
        generatorFirst = !generatorFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["generator_s"] = generator / n;
    state.counters["shell_loop_s"] = loop / n;
    state.counters["ratio"] = generator / loop;
}

// The generator's own share: every decision and command line, nothing run.
void BM_GeneratorOnly(benchmark::State& state)
{
    Workspace workspace;
    for (auto _ : state)
        benchmark::DoNotOptimize(workspace.build(true));
}

} // namespace

BENCHMARK(BM_GeneratorOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildAgainstShellLoop)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
