// Source-control status and commits through the provider host and the git
// provider beside plain git on the same generated working copy: 10,000
// files in 1,000 folders, 200 modified, 50 added and 50 untracked (a tenth
// of that in a smoke run).
// - Status: the status of every item through the host, the provider and
//   the state rules (one full query, then every item from the cache)
//   against "git status --porcelain=v2 -z --untracked-files=all" (target:
//   ratio at most 1.3, wall-clock, as both are mostly child processes).
// - The pending-changes window filled with its 250 rows (target: under
//   100 ms).
// - Committing the 200 modified files in one operation run against
//   "git commit" of the same paths (target: ratio at most 1.5).
#include "BenchSupport.h"

#include "tests/support/ZqPaths.h"

#include "app/services/SourceControl.h"
#include "vcs/sourcecontrol/PendingChangesWindow.h"
#include "vcs/sourcecontrol/SourceCodeControlSystem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// The value has to stay at 50 or more: make() puts its new files into d0 to d49 without creating
// those folders, and it picks its 200 modified files from the ones committed here.
int folders()
{
    return fullOrSmoke(1000, 100);
}

const int kFilesPerFolder = 10;

bool runGit(const QString& directory, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(QStringLiteral("git"), arguments);
    // The wait lasts at most ten minutes and also fails when git cannot be started. The exit
    // status is tested before the exit code, because the code means nothing after a crash.
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Paths are relative to the root with forward slashes, as git takes them on its command line; the
// same strings later go to the provider. Folder 5 and file 0 give d5/f0.c.
QString fileName(int folder, int file)
{
    return QStringLiteral("d%1/f%2.c").arg(folder).arg(file);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Opening for writing empties an existing file but creates no folder, so the parent must
    // exist. A short write counts as a failure.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The working copy: committed files, then the changes of the benchmark.
struct WorkingCopy {
    BenchTempDir dir{"bench-vcs"};
    QString root;
    // Filled in two steps: first the committed files, then the 50 staged and 50 untracked ones,
    // which makes 10,100 items in a full run.
    QStringList paths;
    QStringList modified;

    bool make()
    {
        // The variables are set in this process, so that every git started from it inherits them.
        // Without an identity git refuses to commit on a machine that has none configured, and
        // skipping the system-wide configuration keeps its settings out of the measurement.
        qputenv("GIT_AUTHOR_NAME", "Bench");
        qputenv("GIT_AUTHOR_EMAIL", "bench@example.org");
        qputenv("GIT_COMMITTER_NAME", "Bench");
        qputenv("GIT_COMMITTER_EMAIL", "bench@example.org");
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        root = QString::fromStdString(dir.path);
        if (root.isEmpty() || !runGit(root, {"init", "-q", "-b", "main"}))
            return false;
        for (int folder = 0; folder < folders(); ++folder) {
            QDir().mkpath(root + QStringLiteral("/d%1").arg(folder));
            for (int file = 0; file < kFilesPerFolder; ++file) {
                paths << fileName(folder, file);
                if (!writeFile(root + QLatin1Char('/') + paths.last(), "int x;\n"))
                    return false;
            }
        }
        // Everything is committed before the first change, so that the later writes show as
        // modifications against HEAD.
        if (!runGit(root, {"add", "-A"}) || !runGit(root, {"commit", "-q", "-m", "initial"}))
            return false;
        // Computed while paths holds only committed files. In a full run the step is 10000 / 200 =
        // 50, which picks f0.c of every fifth folder; in a smoke run it is 5, which picks f0.c and
        // f5.c of each folder.
        const int step = paths.size() / 200;
        for (int i = 0; i < 200; ++i) {
            modified << paths[i * step];
            // The new text has the same length as the old one, so the file size alone does not
            // give the change away to git.
            if (!writeFile(root + QLatin1Char('/') + modified.last(), "int y;\n"))
                return false;
        }
        // Only the new files are named to git add. The untracked ones must stay unknown to the
        // index, and the 200 modified ones stay unstaged.
        QStringList added = {"add", "--"};
        for (int i = 0; i < 50; ++i) {
            const QString name = QStringLiteral("d%1/new%2.c").arg(i).arg(i);
            const QString untracked = QStringLiteral("d%1/untracked%2.c").arg(i).arg(i);
            if (!writeFile(root + QLatin1Char('/') + name, "new\n") ||
                !writeFile(root + QLatin1Char('/') + untracked, "untracked\n"))
                return false;
            added << name;
            paths << name << untracked;
        }
        return runGit(root, added);
    }
};

// Made on the first call and shared by the status and commit benchmarks. When make() fails the
// pointer stays null for the rest of the run, and each benchmark skips itself. The order of
// registration matters: the commit benchmark leaves the 200 files committed, so the status
// benchmark has to come first to find them modified.
WorkingCopy* workingCopy()
{
    static std::unique_ptr<WorkingCopy> copy = [] {
        auto made = std::make_unique<WorkingCopy>();
        return made->make() ? std::move(made) : nullptr;
    }();
    return copy.get();
}

// The host over the staged git provider, connected to the working copy.
struct Connected {
    SourceCodeControlSystem host;
    // Stays null unless a provider was found for the root and connected to it, so callers must
    // test it before use.
    SourceCodeControlSystemInterface* provider = nullptr;

    explicit Connected(const QString& root)
    {
        const QString bin = QString::fromStdString(ZQ_REZOVO_DIR) + QStringLiteral("/bin");
        host.loadSourceControlProviders(bin + QStringLiteral("/scproviders.xml"), bin);
        host.loadAllSourceControlProviders();
        SourceControlRepositoryInfo info;
        SourceControlProvider* found = host.findProviderFor(root, &info);
        SourceControlCredentials none;
        // The lookup above fills info, and the connection is made with it, so the two cannot be
        // swapped. The provider becomes the current one only after connecting.
        if (found && found->interface->connect(&none, &info)) {
            host.setCurrentProvider(found);
            provider = found->interface;
        }
    }
};

// Returns wall-clock seconds including the start of the process, or -1 on failure. The output goes
// to the null device, so that reading it through a pipe adds nothing to the time.
double gitStatusSeconds(const QString& root)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess process;
    process.setWorkingDirectory(root);
    process.setStandardOutputFile(QStringLiteral("/dev/null"));
    process.start(QStringLiteral("git"), {"status", "--porcelain=v2", "-z", "--untracked-files=all"});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return seconds(start);
}

void BM_StatusOfEveryItem(benchmark::State& state)
{
    WorkingCopy* copy = workingCopy();
    if (!copy) {
        state.SkipWithError("the working copy could not be made with git");
        return;
    }
    Connected connected(copy->root);
    if (!connected.provider) {
        state.SkipWithError("the git provider did not load or connect");
        return;
    }
    const int runs = fullOrSmoke(5, 1);
    double anchor = -1;
    for (int i = 0; i < runs; ++i) {
        const double run = gitStatusSeconds(copy->root);
        // Keeps the fastest run, since disturbances only make a run slower. A failed run gives -1
        // and is passed over; if all fail, anchor stays negative and the test below ends the
        // benchmark before the division.
        if (run > 0 && (anchor < 0 || run < anchor))
            anchor = run;
    }
    if (anchor <= 0) {
        state.SkipWithError("the anchor git status failed");
        return;
    }
    // Converted ahead of the timed loop, so that the conversion to UTF-8 is not charged to the
    // provider.
    std::vector<QByteArray> paths;
    for (const QString& path : copy->paths)
        paths.push_back(path.toUtf8());
    double best = -1;
    int pending = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Drops the cached statuses inside the timed part, so that each iteration pays for a full
        // query again and not just for cache lookups.
        connected.provider->purgeStatus();
        pending = 0;
        for (const QByteArray& path : paths) {
            SourceControlFileStatus status;
            connected.provider->fileStatus(path.constData(), nullptr);
            connected.provider->fileStatus(path.constData(), &status);
            const int itemState = sourceControlStateOfFlags(status.flags);
            benchmark::DoNotOptimize(sourceControlStatusText(itemState, status.flags));
            // The mask covers bits 2 to 6. Flags of 0x05 leave 0x04 and count as pending, 0x41
            // leaves 0x40 and counts too, while 0x01 alone leaves nothing. The count restarts with
            // each iteration, so the counter shows the last one.
            pending += (status.flags & 0x7c) != 0 ? 1 : 0;
        }
        const double run = seconds(start);
        state.SetIterationTime(run);
        if (best < 0 || run < best)
            best = run;
    }
    // The provider's query also lists ignored files and the branch headers;
    // its one log of revisions and authors is kept while HEAD stays.
    state.SetLabel("anchor: git status --porcelain=v2 -z --untracked-files=all on the same working copy; the "
                   "provider adds --ignored --branch (ratio = provider / git, target <= 1.3)");
    state.counters["items"] = double(paths.size());
    state.counters["pending"] = pending;
    state.counters["git_status_ms"] = anchor * 1e3;
    // Fastest against fastest: both sides are minimums, so one slow run on either side does not
    // shift the ratio.
    state.counters["ratio"] = best / anchor;
}
BENCHMARK(BM_StatusOfEveryItem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PendingChangesFill(benchmark::State& state)
{
    std::vector<SourceControlItemStatus> rows;
    for (int i = 0; i < 250; ++i) {
        SourceControlItemStatus status;
        status.state = SourceControlItemStatus::Controlled;
        // The first 200 rows get one set of flags and the last 50 another, in the proportion of
        // modified to added files in the working copy.
        status.flags = i < 200 ? 0x05 : 0x41;
        status.relativePath = QStringLiteral("d%1/f%2.c").arg(i).arg(i);
        status.statusText = sourceControlStatusText(status.state, status.flags);
        status.lastAuthor = QStringLiteral("Bench");
        rows.push_back(status);
    }
    for (auto _ : state) {
        // Built before the clock starts and destroyed after the time is recorded, so only filling
        // and showing are measured. A new window for each iteration keeps earlier rows out.
        PendingChangesWindow window(nullptr, QStringLiteral("Pending Changes"), "PendingChanges");
        const auto start = std::chrono::steady_clock::now();
        for (const SourceControlItemStatus& status : rows)
            window.statusChanged(status);
        window.show();
        // Showing only queues much of the layout and painting work; handling the events here
        // brings it into the measured time.
        QApplication::processEvents();
        state.SetIterationTime(seconds(start));
    }
    state.SetLabel("anchor: none, target: under 100 ms for 250 rows");
}
BENCHMARK(BM_PendingChangesFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CommitInOneRun(benchmark::State& state)
{
    WorkingCopy* copy = workingCopy();
    if (!copy) {
        state.SkipWithError("the working copy could not be made with git");
        return;
    }
    Connected connected(copy->root);
    if (!connected.provider) {
        state.SkipWithError("the git provider did not load or connect");
        return;
    }
    double anchor = -1;
    double best = -1;
    int round = 0;
    for (auto _ : state) {
        // git commits the 200 files, then the provider commits them changed again.
        for (const QString& path : copy->modified)
            writeFile(copy->root + QLatin1Char('/') + path, QByteArray("int g") + QByteArray::number(round) + ";\n");
        // With paths after the dashes git commits just these files and leaves the 50 staged
        // additions out, so every round commits the same set.
        QStringList arguments = {"commit", "-q", "-m", "plain", "--"};
        arguments += copy->modified;
        const auto gitStart = std::chrono::steady_clock::now();
        if (!runGit(copy->root, arguments)) {
            state.SkipWithError("the anchor git commit failed");
            return;
        }
        const double gitRun = seconds(gitStart);
        for (const QString& path : copy->modified)
            writeFile(copy->root + QLatin1Char('/') + path, QByteArray("int p") + QByteArray::number(round) + ";\n");
        // The number goes into the file text, int g0 and int p0 in the first round, int g1 and int
        // p1 in the next. Each commit thus finds new content; with unchanged files git would have
        // nothing to commit and would fail.
        ++round;
        const auto start = std::chrono::steady_clock::now();
        // The commits are bracketed as one operation, and success is read from its end. The clock
        // covers the whole bracket, so work put off until the end is counted as well.
        connected.provider->beginOperation();
        for (const QString& path : copy->modified)
            connected.provider->commit(path.toUtf8().constData(), "bench");
        const bool ok = connected.provider->endOperation();
        const double run = seconds(start);
        if (!ok) {
            state.SkipWithError("the provider's commit failed");
            return;
        }
        state.SetIterationTime(run);
        anchor = anchor < 0 ? gitRun : std::min(anchor, gitRun);
        best = best < 0 ? run : std::min(best, run);
    }
    state.SetLabel("anchor: git commit of the same 200 paths (ratio = provider / git, target <= 1.5)");
    state.counters["git_commit_ms"] = anchor * 1e3;
    state.counters["ratio"] = best / anchor;
}
BENCHMARK(BM_CommitInOneRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
