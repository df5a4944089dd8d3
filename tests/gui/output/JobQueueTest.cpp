// JobQueue with real child processes: exit statuses, programs that cannot
// start, kills, command-line echo, the built-in copy, and hostile output.

#include "ToolTestSupport.h"

#include "gui/lists/TextLogWidget.h"
#include "gui/output/JobQueue.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs JobQueue on real commands and compares exit statuses, pane text and queue state with what
// is expected. A test appends jobs, attaches signal spies, calls start and then waits for
// allJobsDone, which runs the event loop that the child processes report through. The spies must
// be attached before start, because built-in copies finish inside that call. Two helpers flatten
// the recorded statuses and the pane's lines into lists, so one comparison also checks their
// order.
Job jobQueueShellJob(const QString& script, const QString& directory = QString())
{
    Job job;
    job.setArguments({QStringLiteral("sh"), QStringLiteral("-c"), script});
    job.setWorkingDirectory(directory);
    return job;
}

// Each spy entry is the argument list of one signal, and the status is its first argument.
QList<int> jobStatuses(const QSignalSpy& spy)
{
    QList<int> list;
    for (const QList<QVariant>& arguments : spy)
        list.append(arguments.at(0).toInt());
    return list;
}

// Includes the empty line that follows a final line end, which is why the expected lists close
// with an empty string.
QStringList jobPaneLines(const TextLogWidget& pane)
{
    QStringList lines;
    for (int i = 0; i < pane.lineCount(); ++i)
        lines.append(pane.plainLineText(i));
    return lines;
}

} // namespace

TEST(JobQueue, StatusesArePassedOnAndTheQueueGoesOn)
{
    TextLogWidget pane;
    JobQueue queue(nullptr, &pane, false);
    QSignalSpy done(&queue, &JobQueue::jobDone);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    Job missing;
    missing.setArguments({QStringLiteral("nosuchprog-zq"), QStringLiteral("x")});
    queue.append(QList<Job>{jobQueueShellJob(QStringLiteral("echo first; exit 2")), missing,
                            jobQueueShellJob(QStringLiteral("echo second"))});
    // Appended jobs make the queue busy even before start is called.
    EXPECT_TRUE(queue.isBusy());
    queue.start();
    ASSERT_TRUE(all.wait(10000));
    // The shell's own status 2 is passed on, a program that cannot start counts as 1, and the
    // third job still runs and gives 0.
    EXPECT_EQ(jobStatuses(done), (QList<int>{2, 1, 0}));
    EXPECT_EQ(all.count(), 1);
    EXPECT_FALSE(queue.isBusy());
    EXPECT_EQ(jobPaneLines(pane),
              (QStringList{QStringLiteral("first"), QStringLiteral("Can't start process nosuchprog-zq"),
                           QStringLiteral("second"), QString()}));
}

TEST(JobQueue, KillStopsTheRunningJobAndDropsTheRest)
{
    TextLogWidget pane;
    JobQueue queue(nullptr, &pane, false);
    QSignalSpy done(&queue, &JobQueue::jobDone);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    Job sleeper;
    // Sleeps for longer than the 10 second wait below, so the test can pass only if kill ends it.
    sleeper.setArguments({QStringLiteral("sleep"), QStringLiteral("30")});
    queue.append(QList<Job>{sleeper, jobQueueShellJob(QStringLiteral("echo never")),
                            jobQueueShellJob(QStringLiteral("echo never"))});
    queue.start();
    EXPECT_TRUE(queue.isRunning());
    // A second start while a job runs starts nothing beside it.
    queue.start();
    // The running job has already left the list, so two of the three remain. A second start that
    // launched another job would leave one.
    EXPECT_EQ(queue.jobs().size(), 2);
    queue.kill();
    ASSERT_TRUE(all.wait(10000));
    // Jobs dropped by kill report nothing; only the one that was running sends jobDone.
    EXPECT_EQ(done.count(), 1);
    EXPECT_NE(done.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(pane.text(false).contains(QStringLiteral("never")));
}

TEST(JobQueue, CommandLinesAreEchoedBeforeEachJob)
{
    QTemporaryDir dir;
    TextLogWidget pane;
    JobQueue queue(nullptr, &pane, true);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    // The trailing "/." makes the given path differ from its canonical form, so the echoed "cd"
    // line shows that the queue resolves it.
    Job job = jobQueueShellJob(QStringLiteral("pwd"), dir.path() + QStringLiteral("/."));
    job.setDescription(QStringLiteral("Showing the directory"));
    queue.append(job);
    queue.start();
    ASSERT_TRUE(all.wait(10000));
    const QString canonical = QDir(dir.path()).canonicalPath();
    // The order is description, directory, command line, then the program's own output.
    EXPECT_EQ(jobPaneLines(pane),
              (QStringList{QStringLiteral("Showing the directory"), QStringLiteral("cd ") + canonical,
                           QStringLiteral("sh -c pwd"), canonical, QString()}));
    EXPECT_EQ(job.commandText(), QStringLiteral("sh -c pwd"));
}

TEST(JobQueue, BuiltinCopyReportsSuccessAndFailure)
{
    QTemporaryDir dir;
    // The blank in the name checks that the copy takes its arguments as they are and that
    // commandText quotes them.
    QFile source(dir.path() + QStringLiteral("/a file.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("copied\n");
    source.close();
    TextLogWidget pane;
    JobQueue queue(nullptr, &pane, false);
    QSignalSpy done(&queue, &JobQueue::jobDone);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    Job good;
    good.setArguments({QStringLiteral("cp"), source.fileName(), dir.path() + QStringLiteral("/b.txt")});
    Job bad;
    bad.setArguments({QStringLiteral("cp"), dir.path() + QStringLiteral("/missing"),
                      dir.path() + QStringLiteral("/no/such/dir/c.txt")});
    queue.append(QList<Job>{good, bad});
    queue.start();
    EXPECT_EQ(all.count(), 1); // copies run inside the program, at once
    EXPECT_EQ(jobStatuses(done), (QList<int>{0, 1}));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/b.txt")));
    // The good copy writes nothing, so the pane holds just the failure message.
    EXPECT_EQ(jobPaneLines(pane), (QStringList{QStringLiteral("Copy failed"), QString()}));
    EXPECT_EQ(good.commandText(),
              QStringLiteral("copy \"%1\" \"%2\"").arg(source.fileName(), dir.path() + QStringLiteral("/b.txt")));
}

TEST(JobQueue, HostileOutputReachesTheBuildLogWhole)
{
    RecordingBuildLog log;
    // The group is opened by hand so that the test can see the queue close it at the end.
    log.beginGroup(QStringLiteral("Jobs"), 0);
    JobQueue queue(nullptr, &log, false);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    // Invalid UTF-8, a NUL byte, an escape sequence, a 200,000-byte line and
    // a last line without a line end; errors on standard error.
    queue.append(jobQueueShellJob(
        QStringLiteral("printf 'bad \\377\\376 nul '; head -c 1 /dev/zero; printf ' esc \\033[31mred\\n'; "
                       "head -c 200000 /dev/zero | tr '\\0' x; echo; "
                       "printf 'oops\\n' >&2; printf 'tail'")));
    queue.start();
    ASSERT_TRUE(all.wait(10000));
    EXPECT_FALSE(log.hasGroup()); // the queue ended the group it wrote into
    // A loose lower bound: 200,000 characters at 65,536 a line need at least four pieces, beside
    // the first line, "oops" and "tail".
    ASSERT_GE(log.rawLines.size(), 5);
    EXPECT_TRUE(log.rawLines.at(0).startsWith(QStringLiteral("bad ")));
    EXPECT_TRUE(log.rawLines.at(0).contains(QChar(0)));
    EXPECT_TRUE(log.rawLines.at(0).contains(QStringLiteral("\x1b[31mred")));
    // No other line printed by the script contains an x, so the sum over all lines shows that the
    // long one was split without loss.
    int xs = 0;
    for (const QString& line : log.rawLines) {
        EXPECT_LE(line.size(), 64 * 1024);
        xs += line.count(QLatin1Char('x'));
    }
    EXPECT_EQ(xs, 200000);
    // Standard error comes through its own stream, so its place among the other lines is left
    // open.
    EXPECT_TRUE(log.rawLines.contains(QStringLiteral("oops")));
    // Text without a line end has to be flushed when the process finishes, after everything else.
    EXPECT_EQ(log.rawLines.last(), QStringLiteral("tail"));
}
