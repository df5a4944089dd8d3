// duvurov_import on copies of one STM32CubeF0 example: the time per project and
// the peak memory of one import run over many copies, and a -build run next to
// the same compiler and linker commands run by a plain shell script.
#include "ARMProjectSystem.h"
#include "ConfigurationSets.h"
#include "Directories.h"
#include "DuvurovImport.h"
#include "KelmarqBuilder.h"
#include "MacroTable.h"
#include "ProjectElement.h"
#include "RezovoMacros.h"
#include "StandardProjectSystem.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const QString kTool = QStringLiteral(ZQ_REZOVO_DIR "/bin/duvurov_import");
const QString kRepository = QStringLiteral(ZQ_CORPUS_DIR "/cdt-projects/STM32CubeF0");
// Its links climb seven levels from the project to the repository's Drivers.
const QString kExample = QStringLiteral("Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
const QString kCopies = QStringLiteral("Projects/STM32F0308-Discovery/Examples/Bench");
const QString kProject = QStringLiteral("SW4STM32/STM32F0308-Discovery/.project");

// Copies a tree, every file writable so that an import may write beside it.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target) ||
            !QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner))
            return false;
    }
    return true;
}

// The repository's drivers and utilities with `count` copies of the example
// side by side under one directory, which holds no other project.
struct CorpusCopies {
    explicit CorpusCopies(int count)
    {
        ok = copyTree(kRepository + QStringLiteral("/Drivers"), dir.filePath(QStringLiteral("Drivers"))) &&
             copyTree(kRepository + QStringLiteral("/Utilities"), dir.filePath(QStringLiteral("Utilities")));
        for (int i = 0; ok && i < count; ++i)
            ok = copyTree(kRepository + QLatin1Char('/') + kExample, example(i));
    }
    QString directory() const { return dir.filePath(kCopies); }
    QString example(int i) const { return directory() + QStringLiteral("/copy%1").arg(i, 3, 10, QLatin1Char('0')); }
    QString projectFile(int i) const { return example(i) + QLatin1Char('/') + kProject; }

    QTemporaryDir dir;
    bool ok = false;
};

struct ChildRun {
    double seconds = -1;
    // User and system time of the program and the children it waited for.
    double cpuSeconds = 0;
    int status = -1;
    long peakKiB = 0;
};

// Runs a program to its end with its output discarded; wait4 gives the
// child's own peak resident size.
ChildRun runChild(const QStringList& arguments)
{
    std::vector<QByteArray> words;
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    ChildRun result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKiB = usage.ru_maxrss;
    result.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}

// One import run of the tool over `count` copies (no -build): the time per
// project and the tool's peak resident size, which must not grow with the
// number of projects.
void BM_ImportCopies(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CorpusCopies copies(count);
    if (!copies.ok) {
        state.SkipWithError("cannot copy the corpus project");
        return;
    }
    double seconds = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        const ChildRun run = runChild({kTool, copies.directory()});
        if (run.status != 0) {
            state.SkipWithError("the import run failed");
            return;
        }
        seconds += run.seconds;
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    for (int i = 0; i < count; ++i) {
        if (!QFileInfo(QFileInfo(copies.projectFile(i)).path() + QStringLiteral("/project.qvProject")).isFile()) {
            state.SkipWithError("a copy was not imported");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_project"] = seconds / n / count * 1000;
    state.counters["peak_rss_MiB"] = peakKiB / 1024.0;
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// A command-line builder that runs every command as the tool's does and
// writes each, with its directory, as a line of a shell script.
class RecordingBuilder : public KelmarqBuilder {
public:
    explicit RecordingBuilder(QStringList& lines)
        : KelmarqBuilder(-1, false, false, true, nullptr, true, false, false), m_lines(lines)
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
    // The builder's own programs live in the installation's bin directory;
    // a redirection is left to the shell.
    void record(const QString& directory, const QStringList& arguments)
    {
        static const QStringList builtins{QStringLiteral("cp"), QStringLiteral("xmlcp"), QStringLiteral("mkhdr"),
                                          QStringLiteral("chmod"), QStringLiteral("rm")};
        static const QStringList redirections{QStringLiteral(">"),   QStringLiteral("1>"), QStringLiteral(">>"),
                                              QStringLiteral("1>>"), QStringLiteral("2>"), QStringLiteral("2>>")};
        QStringList words;
        for (int i = 0; i < arguments.size(); ++i) {
            const QString& word = arguments.at(i);
            const bool hasFile = i + 1 < arguments.size();
            if (i == 0 && builtins.contains(word)) {
                words.append(quoted(rezovoDir() + QStringLiteral("/bin/") + word));
            } else if (hasFile && redirections.contains(word)) {
                words.append(word + quoted(arguments.at(++i)));
            } else if (hasFile && (word == QLatin1String("&>") || word == QLatin1String("&>>"))) {
                words.append(word.mid(1) + quoted(arguments.at(++i)) + QStringLiteral(" 2>&1"));
            } else {
                words.append(quoted(word));
            }
        }
        QString line = words.join(QLatin1Char(' '));
        if (!directory.isEmpty())
            line = QStringLiteral("cd ") + quoted(directory) + QStringLiteral(" && ") + line;
        m_lines.append(line);
    }

    QStringList& m_lines;
};

// The tool's start-up, once per process: macros, installation directory and
// the ARM project system.
void startLikeTheTool()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    systemMacroTable = new MacroTable;
    setRezovoDirFromExecutable(kTool, 1);
    registerRezovoMacros(rezovoDir());
    g_projectSystem = createArmProjectSystem(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"),
                                             QStringList(), 0);
}

// Imports and builds the project in-process as the tool does, every
// configuration, writing the commands it runs into a script; the number of
// failed configurations, or -1 when the project does not import.
int recordBuildScript(const QString& projectFile, const QString& scriptPath, QStringList& configurations)
{
    startLikeTheTool();
    ProjectSystem* system = g_projectSystem;
    system->openSolution(importDuvurovProject(projectFile), nullptr, nullptr, nullptr);
    ProjectElement* project = system->projectNames.isEmpty()
                                  ? nullptr
                                  : system->findProject(system->solution(), system->projectNames.first());
    if (!project)
        return -1;
    QStringList lines{QStringLiteral("set +e")};
    int failures = 0;
    for (const QString& configuration : configurationNames(project, 4)) {
        RecordingBuilder builder(lines);
        Idler idler;
        static_cast<StandardProjectSystem*>(system)->generateBuildSteps(project, configuration, &builder, &idler,
                                                                        0x10a);
        configurations.append(configuration + (system->buildFailed ? QStringLiteral(" (failed)") : QString()));
        if (system->buildFailed)
            ++failures;
        system->buildFailed = false;
    }
    system->closeSolution();
    lines.append(QStringLiteral("exit 0"));
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly))
        return -1;
    script.write(lines.join(QLatin1Char('\n')).toLocal8Bit() + '\n');
    return failures;
}

// The tool's -build run of one project (import, then every configuration
// rebuilt) against its compiler and linker commands run one after another by
// sh. Both take turns, each going first every other time; the median of the
// pairs' ratios and the ratio of the fastest runs see least of a changing
// machine load.
void BM_BuildAgainstShellScript(benchmark::State& state)
{
    CorpusCopies copies(1);
    if (!copies.ok) {
        state.SkipWithError("cannot copy the corpus project");
        return;
    }
    const QString script = copies.dir.filePath(QStringLiteral("build.sh"));
    QStringList configurations;
    int failures = -1;
    try {
        failures = recordBuildScript(copies.projectFile(0), script, configurations);
    } catch (...) {
    }
    if (failures < 0) {
        state.SkipWithError("the project does not import");
        return;
    }
    state.SetLabel(configurations.join(QStringLiteral(", ")).toStdString());

    double tool = 0;
    double shell = 0;
    double toolCpu = 0;
    double shellCpu = 0;
    double toolFastest = 1e9;
    double shellFastest = 1e9;
    std::vector<double> ratios;
    bool toolFirst = true;
    for (auto _ : state) {
        double pair[2] = {0, 0};
        for (const bool runTool : {toolFirst, !toolFirst}) {
            const ChildRun run = runTool ? runChild({kTool, copies.directory(), QStringLiteral("-build")})
                                         : runChild({QStringLiteral("sh"), script});
            if (run.seconds < 0 || (runTool && run.status != (failures ? 1 : 0))) {
                state.SkipWithError(runTool ? "the tool's build went otherwise than in-process"
                                            : "the shell script failed");
                return;
            }
            (runTool ? tool : shell) += run.seconds;
            (runTool ? toolCpu : shellCpu) += run.cpuSeconds;
            pair[runTool ? 0 : 1] = run.seconds;
            double& fastest = runTool ? toolFastest : shellFastest;
            fastest = std::min(fastest, run.seconds);
        }
        ratios.push_back(pair[0] / pair[1]);
        toolFirst = !toolFirst;
    }
    std::sort(ratios.begin(), ratios.end());
    const double n = static_cast<double>(state.iterations());
    state.counters["tool_s"] = tool / n;
    state.counters["shell_script_s"] = shell / n;
    state.counters["ratio"] = tool / shell;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["fastest_ratio"] = toolFastest / shellFastest;
    state.counters["cpu_ratio"] = toolCpu / shellCpu;
}

} // namespace

BENCHMARK(BM_ImportCopies)->Arg(50)->Arg(200)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_BuildAgainstShellScript)->Iterations(9)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
