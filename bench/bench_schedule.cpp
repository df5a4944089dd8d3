// A full rebuild of 200 small C files through the build items and the
// scheduler, over 1, 2, 4 and as many slots as the machine has cores; each
// run reports its speed-up over one slot.
#include "BuildItems.h"
#include "KelmarqBuilder.h"
#include "StandardProjectSystem.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kConfiguration = QStringLiteral("Debug");
const int kFiles = 200;
const char kCompile[] = "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O1 -c -MD -MP";
const char kLink[] = "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -nostartfiles -specs=nosys.specs "
                     "-Wl,--entry=main -o";

class BenchSystem : public StandardProjectSystem {
public:
    BenchSystem() : StandardProjectSystem(QString(), {}, QString()) { g_projectSystem = this; }
    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString preprocessFile(ProjectElement*, const QString&, Builder*) override { return QString(); }
    QStringList compilerFlagList(ProjectElement*, const QString&) override { return {}; }
    void addTargetMacros(ProjectElement*, const QString&, MacroMap&) override {}
};

// The project of kFiles sources.
struct Workspace {
    Workspace()
    {
        solution = system.createSolution(QStringLiteral("bench"), dir.path());
        project = system.createProject(solution, QStringLiteral("app"), dir.filePath(QStringLiteral("app")),
                                       QStringLiteral("Executable"));
        system.updateSolution(nullptr);
        QDir().mkpath(dir.filePath(QStringLiteral("app")));
        const auto set = [this](const PropertyClass* option, const QString& value) {
            system.setProperty(project, option->name(), QStringLiteral("Common"), value);
        };
        set(system.external_c_compile_command, QLatin1String(kCompile) +
                                                   QStringLiteral(" -MF $(DependencyPath) -o $(TargetPath) "
                                                                  "$(InputPath)"));
        set(system.external_link_command, QLatin1String(kLink) + QStringLiteral(" $(TargetPath) $(Objects)"));
        set(system.linker_output_format, QStringLiteral("None"));
        set(system.linker_map_file, QStringLiteral("No"));

        for (int i = 0; i < kFiles; ++i) {
            const QString name = QStringLiteral("f%1.c").arg(i);
            QFile source(dir.filePath(QStringLiteral("app/") + name));
            source.open(QIODevice::WriteOnly);
            source.write(i == 0 ? "int main(void) { return 0; }\n"
                                : QStringLiteral("int f%1(int x) { return x * %1 + 1; }\n").arg(i).toLatin1());
            system.addFile(project, name);
        }
    }

    // A rebuild over the given slots, the first slot's builder as idler.
    bool build(int slotCount)
    {
        std::vector<std::unique_ptr<KelmarqBuilder>> builders;
        std::vector<Builder*> pointers;
        for (int slot = 0; slot < slotCount; ++slot) {
            builders.push_back(std::make_unique<KelmarqBuilder>(slot + 1, false, false, true, nullptr, true, false,
                                                                false));
            pointers.push_back(builders.back().get());
        }
        return buildSolutionItem(&system, project, kConfiguration, slotCount, pointers.data(),
                                 builders.front().get(), BuildAlwaysRebuild | BuildQuiet | BuildUntitled, true,
                                 false) == 1;
    }

    QTemporaryDir dir;
    BenchSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

// Seconds per rebuild by slot count, for the speed-up of the later runs.
std::map<int, double>& secondsBySlots()
{
    static std::map<int, double> seconds;
    return seconds;
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void BM_RebuildOverSlots(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int slotCount = static_cast<int>(state.range(0));
    Workspace workspace;
    // The builders print progress lines of their own; keep them out of the
    // benchmark's table.
    fflush(stdout);
    const int savedOutput = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    double seconds = 0;
    bool failed = false;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        failed = failed || !workspace.build(slotCount);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    fflush(stdout);
    dup2(savedOutput, 1);
    close(savedOutput);
    if (failed) {
        state.SkipWithError("the build failed");
        return;
    }
    seconds /= static_cast<double>(state.iterations());
    secondsBySlots()[slotCount] = seconds;
    state.counters["slots"] = slotCount;
    state.counters["rebuild_s"] = seconds;
    state.counters["load"] = loadAverage();
    const auto one = secondsBySlots().find(1);
    if (one != secondsBySlots().end()) {
        state.counters["speedup"] = one->second / seconds;
        state.counters["efficiency"] = one->second / seconds / slotCount;
    }
}

void slotCounts(benchmark::internal::Benchmark* benchmark)
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int slotCount : {1, 2, 4})
        benchmark->Arg(slotCount);
    if (cores > 4)
        benchmark->Arg(cores);
}

} // namespace

BENCHMARK(BM_RebuildOverSlots)->Apply(slotCounts)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
