// The explorer's source-control status cycle over a git working copy of
// 2,000 files in 100 folders (100 of them modified), from
// refreshSourceControlStatus() to "Source control information is now up to
// date", beside git's own "git status --porcelain=v2" of the same working
// copy (target: ratio at most 1.5, and no single turn of the event loop
// over 100 ms while the cycle runs), with the best cycle's time before,
// during and after the background query. The provider's per-file revision
// look-ups are warmed by one cycle first, as an explorer that stays open
// has them. The recursive counts of the action states over 10,000 rows
// (target: under 20 ms). Smoke runs use 100 files in 10 folders.
#include "BenchSupport.h"

#include "tests/support/ZqPaths.h"

#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "project/environment/UserDirectory.h"
#include "toolchains/ARMProjectSystem.h"
#include "vcs/sourcecontrol/SourceCodeControlSystem.h"
#include "vcs/sourcecontrol/SourceControlInstaller.h"
#include "windows/explorer/ProjectWindow.h"
#include "windows/explorer/sourcecontrol/SourceControlRules.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int folders()
{
    return fullOrSmoke(100, 10);
}

int filesPerFolder()
{
    return fullOrSmoke(20, 10);
}

bool runGit(const QString& directory, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("git"), arguments);
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

// Writes the file and dates it the given seconds back: a working copy whose
// files all changed within the second git writes its index in stays "racy",
// and every status examines every file again until a later status rewrites
// the index, which makes git's time depend on where the second boundaries
// fall. Files edited a while ago, as in a real working copy, are not.
bool writeFile(const QString& path, const QByteArray& bytes, int secondsAgo)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    // The buffered bytes go out first: written later, they would date the
    // file again.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
}

// The working copy with its solution, committed, then every twentieth file
// changed, all of it dated before the index.
const QString& workingCopy()
{
    static BenchTempDir dir("bench-explorer-vcs");
    static const QString root = [] {
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        qputenv("GIT_AUTHOR_NAME", "Bench");
        qputenv("GIT_AUTHOR_EMAIL", "bench@example.org");
        qputenv("GIT_COMMITTER_NAME", "Bench");
        qputenv("GIT_COMMITTER_EMAIL", "bench@example.org");
        const QString path = QString::fromStdString(dir.path);
        QByteArray solution = "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Tree\" version=\"2\">\n"
                              "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                              "    <configuration Name=\"Common\" project_directory=\".\"/>\n";
        QStringList changed;
        for (int d = 0; d < folders(); ++d) {
            solution += "    <folder Name=\"d" + QByteArray::number(d) + "\">\n";
            for (int f = 0; f < filesPerFolder(); ++f) {
                const QString name = QStringLiteral("d%1/file%2.c").arg(d).arg(f);
                if (!writeFile(path + "/" + name, "int x;\n", 120))
                    return QString();
                if (f == 0)
                    changed << name;
                solution += "      <file file_name=\"" + name.toUtf8() + "\"/>\n";
            }
            solution += "    </folder>\n";
        }
        solution += "  </project>\n</solution>\n";
        if (!writeFile(path + "/Tree.qvProject", solution, 120) || !runGit(path, {"init", "-q", "-b", "main"}) ||
            !runGit(path, {"add", "-A"}) || !runGit(path, {"commit", "-q", "-m", "tree"}))
            return QString();
        for (const QString& name : changed)
            if (!writeFile(path + "/" + name, "int y;\n", 60))
                return QString();
        return path;
    }();
    return root;
}

double gitStatusSeconds(const QString& root)
{
    const auto start = std::chrono::steady_clock::now();
    if (!runGit(root, {"status", "--porcelain=v2"}))
        return -1;
    return seconds(start);
}

// The explorer over the ARM project system and the staged git provider.
struct Explorer {
    Explorer()
    {
        cachedRootUserDir() = QString::fromStdString(user.path);
        settings = std::make_unique<EnvironmentSettings>(false);
        settings->setSavingEnabled(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        system = std::make_unique<ARMProjectSystem>(QString(), QStringList(), false);
        g_projectSystem = system.get();
        const QString bin = QString::fromStdString(ZQ_REZOVO_DIR) + QStringLiteral("/bin");
        host.loadSourceControlProviders(bin + QStringLiteral("/scproviders.xml"), bin);
        host.loadAllSourceControlProviders();
        service = std::make_unique<SourceControlServiceImplementation>(&host);
        services().setSourceControl(service.get());
        window = std::make_unique<ProjectWindow>(QStringLiteral("Explorer"), QPixmap(), "Explorer", nullptr);
        g_projectWindow = window.get();
        window->resize(400, 800);
        window->show();
    }
    ~Explorer()
    {
        window->closeSolution();
        window.reset();
        services().setSourceControl(nullptr);
        host.setCurrentProvider(nullptr);
        g_projectSystem = nullptr;
        system.reset();
        setEnvironmentSettings(nullptr);
    }

    bool cycleReported() const
    {
        BuildLog* log = sourceControl().log();
        if (!log)
            return false;
        // By index from the end, where the report joins: walking by sibling
        // looks each row up again, which over thousands of rows would time
        // this poll instead of the explorer.
        Q3ListView* list = log->listView();
        for (int i = list->topLevelItemCount() - 1; i >= 0; --i)
            if (auto* row = dynamic_cast<BuildLogItem*>(list->topLevelItem(i)))
                if (row->text() == QLatin1String("Source control information is now up to date"))
                    return true;
        return false;
    }

    // Where a cycle's time goes: until the background status query's thread
    // starts, while it runs (git and reading its output), and after it ends.
    struct Phases {
        double beforeQuery = 0;
        double query = 0;
        double afterQuery = 0;
    };

    // One cycle: its seconds and the longest turn of the event loop, from
    // waking to blocking again. The loop sleeps while it has nothing to do,
    // as the application's does.
    double cycle(double* longestTurn, Phases* phases)
    {
        *longestTurn = 0;
        *phases = Phases();
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        auto turn = std::chrono::steady_clock::now();
        const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                            [&] { turn = std::chrono::steady_clock::now(); });
        const auto blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                               [&] { *longestTurn = std::max(*longestTurn, seconds(turn)); });
        const auto start = std::chrono::steady_clock::now();
        // Written on the query's thread, read here once it has ended.
        std::atomic<double> started{-1};
        std::atomic<double> ended{-1};
        QThread* query = sourceControl().statusThread();
        const auto threadStarted = QObject::connect(
            query, &QThread::started, query, [&] { started = seconds(start); }, Qt::DirectConnection);
        const auto threadEnded = QObject::connect(
            query, &QThread::finished, query, [&] { ended = seconds(start); }, Qt::DirectConnection);
        turn = start;
        window->refreshSourceControlStatus();
        double result = -1;
        while (seconds(start) < 600) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (window->refreshQueue().isEmpty() && window->updateQueue().isEmpty() && !sourceControlQueryRunning() &&
                cycleReported()) {
                result = seconds(start);
                break;
            }
        }
        *longestTurn = std::max(*longestTurn, seconds(turn));
        QObject::disconnect(awake);
        QObject::disconnect(blocking);
        query->wait();
        QObject::disconnect(threadStarted);
        QObject::disconnect(threadEnded);
        if (started >= 0 && ended >= started)
            *phases = Phases{started, ended - started, result - ended};
        return result;
    }

    BenchTempDir user{"bench-explorer-vcs-user"};
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<ARMProjectSystem> system;
    SourceCodeControlSystem host;
    std::unique_ptr<SourceControlServiceImplementation> service;
    std::unique_ptr<ProjectWindow> window;
};

void BM_StatusCycle(benchmark::State& state)
{
    const QString root = workingCopy();
    if (root.isEmpty()) {
        state.SkipWithError("the working copy could not be made with git");
        return;
    }
    double anchor = -1;
    for (int i = 0; i < fullOrSmoke(5, 1); ++i) {
        const double run = gitStatusSeconds(root);
        if (run > 0 && (anchor < 0 || run < anchor))
            anchor = run;
    }
    if (anchor <= 0) {
        state.SkipWithError("the anchor git status failed");
        return;
    }
    Explorer explorer;
    QString path = root + "/Tree.qvProject";
    if (!explorer.window->loadSolution(path, nullptr)) {
        state.SkipWithError("the solution did not load");
        return;
    }
    explorer.window->connectSourceControl();
    if (!explorer.window->sourceControlConnected()) {
        state.SkipWithError("the git provider did not connect");
        return;
    }
    double longest = 0;
    Explorer::Phases phases;
    Explorer::Phases bestPhases;
    explorer.cycle(&longest, &phases);
    double best = -1;
    double worstTurn = 0;
    for (auto _ : state) {
        const double run = explorer.cycle(&longest, &phases);
        if (run < 0) {
            state.SkipWithError("the status cycle did not end");
            return;
        }
        state.SetIterationTime(run);
        worstTurn = std::max(worstTurn, longest);
        if (best < 0 || run < best) {
            best = run;
            bestPhases = phases;
        }
    }
    int modified = 0;
    for (const QList<ProjectItem*>& items : explorer.window->sourceControlItemsByPath())
        for (ProjectItem* item : items)
            modified += (item->sourceControl.flags & SourceControlModified) ? 1 : 0;
    state.SetLabel("anchor: git status --porcelain=v2 on the same working copy (ratio = best cycle / best git of five, "
                   "target <= 1.5; longest_turn_ms target <= 100)");
    state.counters["files"] = folders() * filesPerFolder();
    state.counters["modified"] = modified;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["cycle_ms"] = best * 1000;
    state.counters["ratio"] = best / anchor;
    state.counters["longest_turn_ms"] = worstTurn * 1000;
    state.counters["before_query_ms"] = bestPhases.beforeQuery * 1000;
    state.counters["query_ms"] = bestPhases.query * 1000;
    state.counters["after_query_ms"] = bestPhases.afterQuery * 1000;
}
BENCHMARK(BM_StatusCycle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

// The counts of every operation over 10,000 rows, one per path, as the
// action states of a folder row take them.
void BM_RecursiveCounts(benchmark::State& state)
{
    const int rows = fullOrSmoke(10000, 1000);
    QList<std::pair<QString, SourceControlItemState>> tree;
    for (int i = 0; i < rows; ++i) {
        const int flags = 0x01 | (i % 7 == 0 ? 0x04 : 0) | (i % 13 == 0 ? 0x08 : 0) | (i % 101 == 0 ? 0x10 : 0);
        tree.append({QStringLiteral("/work/tree/d%1/file%2.c").arg(i / 10).arg(i % 10),
                     SourceControlItemState{SourceControlItemStatus::Controlled, flags, {}}});
    }
    double best = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QMap<QString, const SourceControlItemState*> byPath;
        for (const auto& row : tree)
            byPath.insert(row.first, &row.second);
        QList<SourceControlItemState> states;
        states.reserve(byPath.size());
        for (const SourceControlItemState* row : byPath)
            states << *row;
        benchmark::DoNotOptimize(countApplicableSourceControlItems(states, true, false));
        const double run = seconds(start);
        state.SetIterationTime(run);
        if (best < 0 || run < best)
            best = run;
    }
    state.SetLabel("anchor: none beyond the target (best_ms target < 20)");
    state.counters["rows"] = rows;
    state.counters["best_ms"] = best * 1000;
}
BENCHMARK(BM_RecursiveCounts)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
