// duvurov_import on copies of one STM32CubeF0 example: the time per project and
// the peak memory of one import run over many copies, the start-up on an empty
// directory next to an empty Qt program's, and a -build run on N processors
// next to the same compiler and linker commands run by ninja -j N.
#include "BenchProcessors.h"
#include "BenchSupport.h"
#include "build/ConsoleBuild.h"
#include "build/KelmarqBuilder.h"
#include "import/DuvurovImport.h"
#include "project/macros/MacroTable.h"
#include "project/macros/RezovoMacros.h"
#include "project/model/ProjectElement.h"
#include "project/options/ConfigurationSets.h"
#include "project/standard/StandardProjectSystem.h"
#include "qtx/Directories.h"
#include "toolchains/ARMProjectSystem.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const QString kTool = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/duvurov_import");
const QString kRepository = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0");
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
    result.cpuSeconds =
        usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}

// runChild on the first `processors` processors this process may run on; the
// child inherits the mask.
ChildRun runChildOn(int processors, const QStringList& arguments)
{
    cpu_set_t original;
    if (sched_getaffinity(0, sizeof(original), &original) != 0)
        return runChild(arguments);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
        if (CPU_ISSET(cpu, &original)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    sched_setaffinity(0, sizeof(chosen), &chosen);
    const ChildRun run = runChild(arguments);
    sched_setaffinity(0, sizeof(original), &original);
    return run;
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
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long peakKiB = 0;
    for (auto _ : state) {
        const ChildRun run = runChild({kTool, copies.directory()});
        if (run.status != 0) {
            state.SkipWithError("the import run failed");
            return;
        }
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    for (int i = 0; i < count; ++i) {
        if (!QFileInfo(QFileInfo(copies.projectFile(i)).path() + QStringLiteral("/project.qvProject")).isFile()) {
            state.SkipWithError("a copy was not imported");
            return;
        }
    }
    // The first run writes every file; the later ones find them unchanged.
    state.counters["fresh_cpu_ms_per_project"] = cpuSeconds.front() / count * 1000;
    std::sort(seconds.begin(), seconds.end());
    std::sort(cpuSeconds.begin(), cpuSeconds.end());
    state.counters["ms_per_project"] = seconds[seconds.size() / 2] / count * 1000;
    // The wall-clock time also holds the waits for the disk (each file is synced).
    state.counters["cpu_ms_per_project"] = cpuSeconds[cpuSeconds.size() / 2] / count * 1000;
    state.counters["peak_rss_MiB"] = peakKiB / 1024.0;
    state.SetLabel("no anchor: the median run's time per project (a re-import), start-up included");
}

// One import of the example whose .cproject holds `count` copies of its
// Debug configuration, each with its own name and source exclusions: the
// time and peak memory must grow no faster than the number of configurations.
void BM_ManyConfigurations(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CorpusCopies copies(1);
    const QString cprojectFile = QFileInfo(copies.projectFile(0)).path() + QStringLiteral("/.cproject");
    QFile file(cprojectFile);
    if (!copies.ok || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot copy the corpus project");
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    static const QRegularExpression configuration(QStringLiteral("<cconfiguration .*?</cconfiguration>"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch first = configuration.match(text);
    if (!first.hasMatch()) {
        state.SkipWithError("the example has no configuration");
        return;
    }
    QString configurations;
    for (int i = 0; i < count; ++i) {
        QString copy = first.captured(0);
        copy.replace(QStringLiteral("name=\"Debug\""), QStringLiteral("name=\"Configuration%1\"").arg(i));
        copy.replace(QStringLiteral("excluding=\"\""),
                     QStringLiteral("excluding=\"Example/User/main.c|Drivers/CMSIS|missing%1.c\"").arg(i));
        configurations += copy;
    }
    const QByteArray generated =
        (text.left(first.capturedStart()) + configurations + text.mid(first.capturedEnd()).remove(configuration))
            .toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(generated) != generated.size()) {
        state.SkipWithError("cannot write the generated .cproject");
        return;
    }
    file.close();

    double seconds = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        const ChildRun run =
            runChild({kTool, QFileInfo(cprojectFile).path(), QStringLiteral("-device"), QStringLiteral("STM32F030R8")});
        if (run.status != 0) {
            state.SkipWithError("the import run failed");
            return;
        }
        seconds += run.seconds;
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_configuration"] = seconds / n / count * 1000;
    state.counters["peak_rss_MiB"] = peakKiB / 1024.0;
    state.counters["cproject_MiB"] = generated.size() / 1048576.0;
    state.counters["rss_per_cproject_byte"] = peakKiB * 1024.0 / generated.size();
    state.SetLabel("no anchor: growth with the number of configurations");
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// One command of a recorded build: its configuration, the element of its
// innermost group (a file's compile or the project's own steps) and its line.
struct RecordedCommand {
    int configuration;
    ProjectElement* element;
    QString line;
};

// A command-line builder that runs every command as the tool's does and
// records each, with its directory, as a shell command line.
class RecordingBuilder : public KelmarqBuilder {
public:
    RecordingBuilder(std::vector<RecordedCommand>& commands, int configuration)
        : KelmarqBuilder(-1, false, false, true, nullptr, true, false, false), m_commands(commands),
          m_configuration(configuration)
    {
    }
    void beginGroup(ProjectElement* element, const QString& title, const QString& configuration, int logFlags) override
    {
        m_groups.push_back(element);
        KelmarqBuilder::beginGroup(element, title, configuration, logFlags);
    }
    void endGroup(ProjectElement* element, const QString& configuration) override
    {
        if (!m_groups.empty())
            m_groups.pop_back();
        KelmarqBuilder::endGroup(element, configuration);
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
        m_commands.push_back({m_configuration, m_groups.empty() ? nullptr : m_groups.back(), line});
    }

    std::vector<RecordedCommand>& m_commands;
    int m_configuration;
    std::vector<ProjectElement*> m_groups;
};

QString ninjaEscaped(QString text)
{
    return text.replace(QLatin1Char('$'), QStringLiteral("$$"));
}

// The recorded commands as a build.ninja of the tool's order: a file's
// commands one after another, the files of a configuration side by side, the
// project's own commands (link, post-link) once they have all ended, and each
// configuration after the one before it. No edge writes its stamp, so every
// run runs every command.
QByteArray ninjaFile(const std::vector<RecordedCommand>& commands)
{
    // Per configuration, in order: its files' command lists, then its own.
    std::map<int, std::vector<std::pair<ProjectElement*, QStringList>>> files;
    std::map<int, QStringList> own;
    for (const RecordedCommand& command : commands) {
        const QString line = QLatin1Char('(') + command.line + QLatin1Char(')');
        if (!command.element || !command.element->isFile()) {
            own[command.configuration].append(line);
            continue;
        }
        auto& list = files[command.configuration];
        auto edge = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == command.element; });
        if (edge == list.end())
            list.push_back({command.element, {line}});
        else
            edge->second.append(line);
    }
    const auto build = [](const QByteArray& output, const QByteArray& inputs, const QByteArray& after,
                          const QStringList& lines) {
        return "build " + output + ": run" + inputs + (after.isEmpty() ? QByteArray() : " || " + after) +
               "\n  cmd = " + ninjaEscaped(lines.join(QStringLiteral(" && "))).toLocal8Bit() + '\n';
    };
    QByteArray text = "rule run\n  command = $cmd\n";
    QByteArray after;
    const int last = commands.empty() ? -1 : commands.back().configuration;
    for (int c = 0; c <= last; ++c) {
        const QByteArray prefix = 'c' + QByteArray::number(c);
        QByteArray inputs;
        int n = 0;
        for (const auto& edge : files[c]) {
            const QByteArray output = prefix + "f" + QByteArray::number(n++);
            text += build(output, QByteArray(), after, edge.second);
            inputs += ' ' + output;
        }
        if (own[c].isEmpty() && inputs.isEmpty())
            continue;
        const QByteArray end = prefix + "end";
        if (own[c].isEmpty())
            text += "build " + end + ": phony" + inputs + '\n';
        else
            text += build(end, " |" + inputs, after, own[c]);
        after = end;
    }
    return text;
}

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
    g_projectSystem =
        createArmProjectSystem(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"), QStringList(), 0);
}

// Imports and builds the project in-process as the tool does one command at a
// time, every configuration, writing the commands it runs into a build.ninja;
// the number of failed configurations, or -1 when the project does not import.
int recordBuild(const QString& projectFile, const QString& ninjaPath, QStringList& configurations, int& commandCount)
{
    startLikeTheTool();
    ProjectSystem* system = g_projectSystem;
    system->openSolution(importDuvurovProject(projectFile), nullptr, nullptr, nullptr);
    ProjectElement* project = system->projectNames.isEmpty()
                                  ? nullptr
                                  : system->findProject(system->solution(), system->projectNames.first());
    if (!project)
        return -1;
    std::vector<RecordedCommand> commands;
    int failures = 0;
    for (const QString& configuration : configurationNames(project, ListPlatformVisible)) {
        RecordingBuilder builder(commands, configurations.size());
        Idler idler;
        static_cast<StandardProjectSystem*>(system)->generateBuildSteps(project, configuration, &builder, &idler,
                                                                        BuildFlag::AlwaysRebuild | BuildFlag::Quiet |
                                                                            BuildFlag::NoBanner);
        configurations.append(configuration + (system->buildFailed ? QStringLiteral(" (failed)") : QString()));
        if (system->buildFailed)
            ++failures;
        system->buildFailed = false;
    }
    system->closeSolution();
    QFile ninja(ninjaPath);
    if (!ninja.open(QIODevice::WriteOnly))
        return -1;
    ninja.write(ninjaFile(commands));
    commandCount = int(commands.size());
    return failures;
}

// One copy of the example with its recorded commands, shared by every case.
struct RecordedProject {
    RecordedProject() : copies(1)
    {
        if (!copies.ok)
            return;
        ninjaDirectory = copies.dir.filePath(QStringLiteral("ninja"));
        QDir().mkpath(ninjaDirectory);
        try {
            failures = recordBuild(copies.projectFile(0), ninjaDirectory + QStringLiteral("/build.ninja"),
                                   configurations, commands);
        } catch (...) {
        }
    }

    CorpusCopies copies;
    QString ninjaDirectory;
    QStringList configurations;
    int commands = 0;
    int failures = -1;
};

// The tool's -build run of one project (import, then every configuration
// rebuilt) on N processors, so with N parallel slots, against its compiler
// and linker commands run by ninja -j N on the same processors, both cold
// processes. The runs take turns, a different one going first each time; the
// median of the rounds' ratios and the ratio of the fastest runs see least of
// a changing machine load. ninja keeps going after a failed command.
void BM_BuildAgainstNinja(benchmark::State& state)
{
    static RecordedProject recorded;
    if (!recorded.copies.ok) {
        state.SkipWithError("cannot copy the corpus project");
        return;
    }
    if (recorded.failures < 0) {
        state.SkipWithError("the project does not import");
        return;
    }
    const int processors = static_cast<int>(state.range(0));
    const QString jobs = QString::number(processors);
    const QStringList tool{kTool, recorded.copies.directory(), QStringLiteral("-build")};
    const QStringList ninja{QStringLiteral("ninja"),
                            QStringLiteral("-C"),
                            recorded.ninjaDirectory,
                            QStringLiteral("-k"),
                            QStringLiteral("0"),
                            QStringLiteral("-j"),
                            jobs};
    double total[2] = {0, 0};
    double cpu[2] = {0, 0};
    double fastest[2] = {1e9, 1e9};
    std::vector<double> ratios;
    bool toolFirst = true;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (const bool runTool : {toolFirst, !toolFirst}) {
            const ChildRun run = runChildOn(processors, runTool ? tool : ninja);
            const bool expected =
                runTool ? run.status == (recorded.failures ? 1 : 0) : run.status == 0 || recorded.failures > 0;
            if (run.seconds < 0 || !expected) {
                state.SkipWithError(runTool ? "the tool's build went otherwise than in-process" : "ninja failed");
                return;
            }
            const int r = runTool ? 0 : 1;
            seconds[r] = run.seconds;
            total[r] += run.seconds;
            cpu[r] += run.cpuSeconds;
            fastest[r] = std::min(fastest[r], run.seconds);
        }
        ratios.push_back(seconds[0] / seconds[1]);
        toolFirst = !toolFirst;
    }
    std::sort(ratios.begin(), ratios.end());
    const double n = static_cast<double>(state.iterations());
    state.counters["tool_s"] = total[0] / n;
    state.counters["ninja_s"] = total[1] / n;
    state.counters["ratio"] = total[0] / total[1];
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["fastest_ratio"] = fastest[0] / fastest[1];
    state.counters["cpu_ratio"] = cpu[0] / cpu[1];
    state.SetLabel("anchor: ninja -j " + std::to_string(processors) + " on the same " +
                   std::to_string(recorded.commands) + " commands (both cold processes; the tool also imports): " +
                   recorded.configurations.join(QStringLiteral(", ")).toStdString());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The tool on an empty directory against a Qt program that makes its
// application object and returns, both cold processes taking turns.
void BM_StartUpOnEmptyDirectory(benchmark::State& state)
{
    QTemporaryDir empty;
    const QStringList tool{kTool, empty.path()};
    const QStringList qt{QString::fromStdString(ZQ_EMPTY_QT_PROGRAM)};
    std::vector<double> seconds[2];
    bool toolFirst = true;
    for (auto _ : state) {
        for (const bool runTool : {toolFirst, !toolFirst}) {
            const ChildRun run = runChild(runTool ? tool : qt);
            if (run.status != 0) {
                state.SkipWithError(runTool ? "the tool failed" : "the empty Qt program failed");
                return;
            }
            seconds[runTool ? 0 : 1].push_back(run.seconds);
        }
        toolFirst = !toolFirst;
    }
    const double ours = median(seconds[0]);
    const double anchor = median(seconds[1]);
    state.counters["tool_ms"] = ours * 1e3;
    state.counters["empty_qt_ms"] = anchor * 1e3;
    state.counters["ratio"] = ours / anchor;
    state.SetLabel("anchor: an empty QCoreApplication program (both cold processes; medians)");
}

// A project whose 2,000 sources lie under its own folder, its one source
// entry that folder, with 10 configurations that exclude 50 sub-folders
// between them: the sample's first configuration ten times over.
bool writeRootFolderProject(const QString& directory)
{
    if (!copyTree(QString::fromStdString(ZQ_SAMPLE_DIR), directory))
        return false;
    QFile file(directory + QStringLiteral("/.cproject"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    static const QRegularExpression configuration(QStringLiteral("<cconfiguration .*?</cconfiguration>"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression entries(QStringLiteral("<sourceEntries>.*?</sourceEntries>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch first = configuration.match(text);
    if (!first.hasMatch())
        return false;
    QString configurations;
    for (int i = 0; i < 10; ++i) {
        QString copy = first.captured(0);
        copy.replace(QStringLiteral("name=\"Debug\""), QStringLiteral("name=\"Cfg%1\"").arg(i));
        QStringList excluded;
        for (int k = 0; k < 5; ++k)
            excluded.append(QStringLiteral("module%1/part%2").arg(i * 5 + k, 2, 10, QLatin1Char('0')).arg(k));
        copy.replace(entries, QStringLiteral("<sourceEntries><entry excluding=\"%1\" kind=\"sourcePath\" "
                                             "name=\"\"/></sourceEntries>")
                                  .arg(excluded.join(QLatin1Char('|'))));
        configurations += copy;
    }
    const QByteArray generated =
        (text.left(first.capturedStart()) + configurations + text.mid(first.capturedEnd()).remove(configuration))
            .toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(generated) != generated.size())
        return false;
    file.close();
    int written = 3;
    for (int module = 0; module < 50; ++module) {
        for (int part = 0; part < 5; ++part) {
            const QString folder =
                directory + QStringLiteral("/module%1/part%2").arg(module, 2, 10, QLatin1Char('0')).arg(part);
            if (!QDir().mkpath(folder))
                return false;
            for (int f = 0; f < 8 && written < 2000; ++f, ++written) {
                QFile source(folder + QStringLiteral("/f%1.c").arg(f));
                if (!source.open(QIODevice::WriteOnly) || source.write("int x;\n") != 7)
                    return false;
            }
        }
    }
    return true;
}

// The tool's import of that project (no -build) against find PROJECT -type f
// over the same tree, both cold processes taking turns; medians.
void BM_RootFolderAgainstFind(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("rootfolder"));
    if (!writeRootFolderProject(project)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    const QStringList tool{kTool, project};
    const QStringList find{QStringLiteral("find"), project, QStringLiteral("-type"), QStringLiteral("f")};
    std::vector<double> seconds[2];
    std::vector<double> cpuSeconds[2];
    bool toolFirst = true;
    for (auto _ : state) {
        for (const bool runTool : {toolFirst, !toolFirst}) {
            const ChildRun run = runChild(runTool ? tool : find);
            if (run.status != 0) {
                state.SkipWithError(runTool ? "the import failed" : "find failed");
                return;
            }
            seconds[runTool ? 0 : 1].push_back(run.seconds);
            cpuSeconds[runTool ? 0 : 1].push_back(run.cpuSeconds);
        }
        toolFirst = !toolFirst;
    }
    if (!QFileInfo(project + QStringLiteral("/project.qvProject")).isFile()) {
        state.SkipWithError("no solution was written");
        return;
    }
    const double ours = median(seconds[0]);
    const double anchor = median(seconds[1]);
    state.counters["tool_ms"] = ours * 1e3;
    state.counters["find_ms"] = anchor * 1e3;
    state.counters["ratio"] = ours / anchor;
    // The processor time of each, which a loaded machine disturbs less.
    state.counters["cpu_ratio"] = median(cpuSeconds[0]) / median(cpuSeconds[1]);
    state.SetLabel("anchor: find PROJECT -type f over 2,000 sources (both cold processes; medians)");
}

} // namespace

BENCHMARK(BM_ImportCopies)
    ->Arg(fullOrSmoke(50, 2))
    ->Arg(fullOrSmoke(200, 3))
    ->Iterations(fullOrSmoke(3))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_RootFolderAgainstFind)->Iterations(fullOrSmoke(31, 3))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpOnEmptyDirectory)->Iterations(fullOrSmoke(41, 3))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManyConfigurations)
    ->ArgName("configurations")
    ->Arg(fullOrSmoke(100, 10))
    ->Arg(fullOrSmoke(400, 20))
    ->Arg(fullOrSmoke(800, 30))
    ->Arg(fullOrSmoke(3200, 40))
    ->Iterations(fullOrSmoke(3))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_BuildAgainstNinja)
    ->ArgName("processors")
    ->Apply(processorCounts)
    ->Iterations(fullOrSmoke(3))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_MAIN();
