// The explorer over real git working copies, with git's own status and log
// as the oracles of what the explorer shows and does.
#include "SourceControlExplorerFixture.h"
#include "tests/fuzz/SourceControlOutputHarness.h"

#include "ByteMutator.h"
#include "ZqPaths.h"

#include "base/Trace.h"

#include "app/services/SourceControl.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "vcs/sourcecontrol/SourceControlDialogs.h"
#include "windows/explorer/sourcecontrol/SourceControlForeground.h"
#include "windows/explorer/sourcecontrol/SourceControlLoginStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

namespace {

using namespace sctest;

// Every file row shows what git status says of its file, after a first
// "Unknown at Present" for all of them; the cycle reports once.
TEST_F(SourceControlExplorerTest, RowStatusFollowsGitStatus)
{
    writeFile(work + "/src/d.c", lines("d") + "committed\n");
    git(work, {"commit", "-q", "-am", "d"});
    writeFile(other + "/src/c.c", lines("c") + "pushed\n");
    git(other, {"commit", "-q", "-am", "pushed"});
    git(other, {"push", "-q"});
    git(work, {"fetch", "-q"});
    writeFile(work + "/src/a.c", lines("a") + "changed\n");
    writeFile(work + "/src/new.c", "new\n");
    git(work, {"add", "src/new.c"});
    git(work, {"rm", "-q", "src/b.c"});
    const QString porcelain = gitOut(work, {"status", "--porcelain=v2"});
    ASSERT_TRUE(porcelain.contains(".M N... 100644 100644 100644") && porcelain.contains("src/a.c"));
    ASSERT_TRUE(porcelain.contains("A. N...") && porcelain.contains("D. N..."));

    ASSERT_TRUE(load(work + "/S.qvProject"));
    window->connectSourceControl();
    ASSERT_TRUE(window->sourceControlConnected());
    for (const char* name : {"a.c", "b.c", "c.c", "d.c", "new.c"})
        EXPECT_EQ(fileRow(name)->sourceControl.statusText, "Unknown at Present") << name;
    settle();
    const struct {
        const char* name;
        int flags;
    } expected[] = {{"a.c", 0x04}, {"b.c", 0x20}, {"c.c", 0x08}, {"d.c", 0}, {"new.c", 0x40}};
    for (const auto& row : expected) {
        ProjectItem* item = fileRow(row.name);
        EXPECT_EQ(item->sourceControl.state, SourceControlItemStatus::Controlled) << row.name;
        EXPECT_EQ(item->sourceControl.flags & 0x7e, row.flags) << row.name;
    }
    EXPECT_EQ(fileRow("a.c", "Again")->sourceControl.flags & 0x7e, 0x04);
    // Each row's record has its own file's texts, though the rows before it
    // had others: the commit and author git names for the file, and a remote
    // revision only where the upstream changed it.
    for (const char* name : {"a.c", "c.c", "d.c"}) {
        const QString file = QStringLiteral("src/") + name;
        const SourceControlItemStatus& record = fileRow(name)->sourceControl;
        EXPECT_EQ(record.localRevision, gitOut(work, {"log", "-1", "--format=%h", "HEAD", "--", file})) << name;
        EXPECT_EQ(record.lastAuthor, gitOut(work, {"log", "-1", "--format=%an", "HEAD", "--", file})) << name;
        const QString upstream =
            file == "src/c.c" ? gitOut(work, {"log", "-1", "--format=%h", "@{u}", "--", file}) : QString();
        EXPECT_EQ(record.remoteRevision, upstream) << name;
    }
    EXPECT_FALSE(fileRow("c.c")->sourceControl.remoteRevision.isEmpty());
    EXPECT_NE(fileRow("d.c")->sourceControl.localRevision, fileRow("a.c")->sourceControl.localRevision);
    EXPECT_EQ(logTexts().count("Source control information is now up to date"), 1);
    EXPECT_TRUE(window->isSourceControlOperationApplicable(SourceControlUpdateOperation, fileRow("c.c")));
    // The record the pending changes and the dialogs list has the row's icon.
    for (const char* name : {"a.c", "d.c"})
        EXPECT_EQ(fileRow(name)->sourceControlRecord().icon.toImage(), fileRow(name)->pixmap(0)->toImage()) << name;

    // With annotations the row's status image is joined before an icon.
    const QPixmap base = *cFileIcon();
    EXPECT_EQ(fileRow("a.c")->sourceControlDecoratedPixmap(base).width(), base.width());
    settings->environmentProjectExplorerShowSourceControlAnnotation->setValue(QStringLiteral("Yes"));
    const QPixmap decorated = fileRow("a.c")->sourceControlDecoratedPixmap(base);
    EXPECT_EQ(decorated.width(), scModifiedIcon()->width() + 4 + base.width());
    EXPECT_EQ(fileRow("a.c")->decorationPixmap().toImage(), scModifiedIcon()->toImage());
}

// A real merge conflict shows flag 16; folder rows and a file beside the
// working copy whose directory only starts with the copy's name are not
// controllable.
TEST_F(SourceControlExplorerTest, ConflictsFoldersAndNeighboursOfTheWorkingCopy)
{
    writeFile(other + "/src/a.c", lines("a") + "theirs\n");
    git(other, {"commit", "-q", "-am", "theirs"});
    git(other, {"push", "-q"});
    writeFile(work + "/src/a.c", lines("a") + "mine\n");
    git(work, {"commit", "-q", "-am", "mine"});
    git(work, {"-c", "pull.rebase=false", "pull", "-q", "--no-edit"});
    ASSERT_TRUE(gitOut(work, {"status", "--porcelain=v2"}).contains("u UU")) << gitOut(work, {"status"}).toStdString();
    const QString neighbour = dir.path() + "/work2";
    writeFile(neighbour + "/a.c", "int n;\n");
    writeFile(work + "/S.qvProject",
              QByteArray(kSolution).replace("<file file_name=\"src/d.c\"/>", "<file file_name=\"src/d.c\"/><file "
                                                                             "file_name=\"../work2/a.c\"/>"));
    open();
    EXPECT_EQ(fileRow("a.c")->sourceControl.state, SourceControlItemStatus::Controlled);
    EXPECT_TRUE(fileRow("a.c")->sourceControl.flags & SourceControlConflict) << fileRow("a.c")->sourceControl.flags;
    EXPECT_EQ(fileRow("a.c")->sourceControl.statusIcon(), scConflictIcon());
    ProjectItem* outside = nullptr;
    for (ProjectItem* item : rows())
        if (item->kind() == ProjectItem::File && item->filePath().toString() == neighbour + "/a.c")
            outside = item;
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->sourceControl.statusText, "Not Controllable");
    EXPECT_EQ(row("Src")->sourceControl.state, SourceControlItemStatus::NotControllable);
    EXPECT_FALSE(window->isSourceControlOperationApplicable(SourceControlCommitOperation, row("Src")));
    EXPECT_TRUE(window->isSourceControlOperationApplicable(SourceControlResolvedOperation, fileRow("a.c")));
}

// A solution in a subfolder of the working copy: paths start at the top of
// the working copy and nothing is put before them.
TEST_F(SourceControlExplorerTest, SolutionInASubfolderShowsPathsOnce)
{
    writeFile(work + "/fw/S.qvProject", kSolution);
    for (const char* name : {"a.c", "b.c", "c.c", "d.c"})
        writeFile(work + "/fw/src/" + name, lines(name));
    git(work, {"add", "-A"});
    git(work, {"commit", "-q", "-m", "firmware"});
    writeFile(work + "/fw/src/a.c", "changed\n");
    ASSERT_TRUE(load(work + "/fw/S.qvProject"));
    window->connectSourceControl();
    ASSERT_TRUE(window->sourceControlConnected());
    settle();
    EXPECT_EQ(service->repositoryPath(), QString());
    EXPECT_EQ(fileRow("a.c")->sourceControl.flags & 0x7e, 0x04);
    window->runSourceControlCommand(SourceControlCommitOperation, {fileRow("a.c")});
    ASSERT_EQ(service->lastRows.size(), 1);
    EXPECT_EQ(service->lastRows[0].status.relativePath, QStringLiteral("fw/src/a.c"));
    EXPECT_EQ(lastFiles(), QStringList({"fw/src/a.c"}));
    window->closeSolution();
    EXPECT_EQ(service->repositoryPath(), QString());
}

// A row refreshed while the GUI thread holds the provider is logged and
// queued again, and gets its status back once the section ends.
TEST_F(SourceControlExplorerTest, RowRefreshedWhileTheProviderIsHeldWaits)
{
    open();
    ProjectItem* item = fileRow("a.c");
    ASSERT_TRUE(item);
    {
        SourceControlForegroundSection section(nullptr);
        ASSERT_TRUE(section.entered());
        window->refreshItemSourceControlStatus(item);
        EXPECT_TRUE(logTexts().contains("VCS lock held when refreshing src/a.c"))
            << logTexts().join('\n').toStdString();
        EXPECT_EQ(item->sourceControl.state, SourceControlItemStatus::Unknown);
        EXPECT_FALSE(window->refreshQueue().isEmpty() && window->updateQueue().isEmpty());
    }
    settle();
    EXPECT_EQ(item->sourceControl.state, SourceControlItemStatus::Controlled);
    EXPECT_EQ(item->sourceControl.statusText, fileRow("b.c")->sourceControl.statusText);

    // A dialog shown while the provider is held takes events: a row queued
    // for its status waits for the dialog's end instead of finding the
    // provider held again and again.
    const auto heldLines = [this] {
        const QStringList texts = logTexts();
        return std::count_if(texts.begin(), texts.end(),
                             [](const QString& text) { return text.startsWith("VCS lock held when refreshing"); });
    };
    const auto before = heldLines();
    window->requestItemWork(item, ProjectItem::UpdateSourceControl);
    window->vcsSwitchBranch();
    EXPECT_EQ(heldLines(), before) << logTexts().join('\n').toStdString();
    settle();
    EXPECT_EQ(fileRow("a.c")->sourceControl.state, SourceControlItemStatus::Controlled);
}

// Recorded provider error texts and their mutants go into the real
// "Version Control" log: one row per non-empty line, counted by its kind.
TEST(SourceControlLog, ErrorTextsLogOneRowPerLineUnderMutation)
{
    std::vector<QByteArray> seeds;
    const QDir dir(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR)) + "/explorer/vcs");
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        seeds.push_back(readSeedFile(dir.filePath(name)));
    ASSERT_GE(seeds.size(), 3u);
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runSourceControlOutput(seed)) << seed.toStdString();
    ByteMutator mutator({"svn: ", "warning: ", "error: ", "fatal: ", "\n", "\r\n", "\t", "Idle", "\xff", ""}, {16, 24},
                        20261219, &seeds);
    for (int i = 0; i < 1000; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runSourceControlOutput(input)) << "mutant " << i << ": " << input.toHex().toStdString();
    }
}

// A result still on its way when a new refresh starts is dropped, and not
// taken for the new query's.
TEST_F(SourceControlExplorerTest, LateResultIsDropped)
{
    open();
    SourceControlFileStatus modified;
    modified.flags = 0x05;
    QCoreApplication::postEvent(window.get(),
                                new SourceControlStatusUpdateEvent(modified, QStringLiteral("src/d.c"), QString()));
    window->refreshSourceControlStatus();
    settle();
    for (const char* name : {"a.c", "b.c", "c.c", "d.c"}) {
        EXPECT_EQ(fileRow(name)->sourceControl.state, SourceControlItemStatus::Controlled) << name;
        EXPECT_EQ(fileRow(name)->sourceControl.flags & 0x7e, 0) << name;
    }
    // A refresh while rows still wait queues them all again.
    window->refreshSourceControlStatus();
    settle();
    for (const char* name : {"a.c", "b.c", "c.c", "d.c"}) {
        EXPECT_EQ(fileRow(name)->sourceControl.state, SourceControlItemStatus::Controlled) << name;
        EXPECT_EQ(fileRow(name)->sourceControl.flags & 0x7e, 0) << name;
    }
}

// The recursive actions count the files they would touch, one per path.
TEST_F(SourceControlExplorerTest, RecursiveActionsCountFilesOnce)
{
    QObject parent;
    Actions actions(&parent);
    for (const char* name : {"a.c", "b.c", "c.c"})
        writeFile(work + "/src/" + name, "changed\n");
    open();
    SourceControlFileStatus conflicted;
    conflicted.flags = 0x01 | 0x10 | 0x04;
    window->applySourceControlStatus(QStringLiteral("src/d.c"), conflicted);
    const auto argument = [](const char* name) {
        auto* action = dynamic_cast<RezovoAction*>(Actions::instance()->findAction(QString::fromLatin1(name)));
        return action->isEnabled() ? action->menuArgument() : QStringLiteral("disabled");
    };
    window->listView()->setCurrentItem(row("Src"));
    window->updateSourceControlActions();
    EXPECT_EQ(argument("SourceControlCommitRecursive"), "(3 files)");
    EXPECT_EQ(argument("SourceControlCommitImmediateRecursive"), "(3 files)");
    EXPECT_EQ(argument("SourceControlResolvedRecursive"), "(1 file)");
    EXPECT_EQ(argument("SourceControlRevertRecursive"), "(4 files)");
    EXPECT_EQ(argument("SourceControlUpdateRecursive"), "disabled");
    EXPECT_EQ(argument("SourceControlLockRecursive"), "disabled");
    EXPECT_EQ(argument("SourceControlGetRecursive"), "(5 files)");
    // a.c shows twice below the project but counts once.
    window->listView()->setCurrentItem(projectRow());
    window->updateSourceControlActions();
    EXPECT_EQ(argument("SourceControlCommitRecursive"), "(3 files)");
    window->listView()->setCurrentItem(fileRow("a.c"));
    window->updateSourceControlActions();
    EXPECT_EQ(argument("SourceControlCommit"), QString());
    EXPECT_TRUE(Actions::instance()->findAction("SourceControlCommit")->isEnabled());
    EXPECT_TRUE(Actions::instance()->findAction("SourceControlCompare")->isEnabled());
    EXPECT_FALSE(Actions::instance()->findAction("SourceControlResolved")->isEnabled());
}

// Commit of a folder: immediate without a dialog and without a comment,
// skipping a row hidden by the name filter; through the real dialog with a
// typed comment, simplified; clearing "Show this dialog next time" makes
// the next commit immediate.
TEST_F(SourceControlExplorerTest, CommitFolderImmediateAndThroughTheDialog)
{
    for (const char* name : {"a.c", "b.c", "c.c"})
        writeFile(work + "/src/" + name, "changed once\n");
    open();
    window->runSourceControlCommand(SourceControlCommitOperation | SourceControlImmediate | SourceControlRecursive,
                                    {row("Src")});
    EXPECT_EQ(service->dialogs, 0);
    EXPECT_EQ(lastMessage(), "(no comment)");
    EXPECT_EQ(lastFiles(), QStringList({"src/a.c", "src/b.c", "src/c.c"}));
    settle();

    for (const char* name : {"a.c", "b.c", "c.c"})
        writeFile(work + "/src/" + name, "changed twice\n");
    window->refreshSourceControlStatus();
    settle();
    window->searchBox()->lineEdit()->setText(QStringLiteral("a.c"));
    window->processFiltering();
    ASSERT_FALSE(fileRow("b.c")->isVisible());
    service->answerDialogs = false;
    QString typedInto;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SourceCodeControlMultiDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->commentEdit()->setText(QStringLiteral("  fix\tthe   bug  "));
        ASSERT_TRUE(dialog->showNextTimeBox());
        dialog->showNextTimeBox()->setChecked(false);
        typedInto = dialog->comment();
        dialog->accept();
    });
    window->runSourceControlCommand(SourceControlCommitOperation | SourceControlRecursive, {projectRow()});
    EXPECT_EQ(typedInto, "fix the bug");
    EXPECT_EQ(lastMessage(), "fix the bug");
    EXPECT_EQ(lastFiles(), QStringList({"src/a.c"}));
    EXPECT_EQ(service->lastRows.size(), 3);
    EXPECT_TRUE(sourceControlImmediateSetting(SourceControlCommitOperation)->boolValue());

    window->searchBox()->lineEdit()->setText(QString());
    window->processFiltering();
    settle();
    const int dialogsBefore = service->dialogs;
    window->runSourceControlCommand(SourceControlCommitOperation | SourceControlRecursive, {row("Src")});
    EXPECT_EQ(service->dialogs, dialogsBefore);
    EXPECT_EQ(lastFiles(), QStringList({"src/b.c", "src/c.c"}));
    sourceControlImmediateSetting(SourceControlCommitOperation)->setBoolValue(false);
}

// A failing file asks whether to go on: OK continues, Cancel logs the
// cancellation; nothing applicable logs "Nothing to do".
TEST_F(SourceControlExplorerTest, FailuresAskAndNothingToDoIsLogged)
{
    open();
    git(work, {"branch", "--unset-upstream"});
    boxAnswer = [](const QString&) { return 1; };
    window->runSourceControlCommand(SourceControlGetOperation | SourceControlImmediate, {fileRow("a.c")});
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.first().startsWith("Get failed on " + work + "/src/a.c|")) << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains("git pull --ff-only"));
    EXPECT_TRUE(logTexts().contains("Get complete"));

    boxes.clear();
    boxAnswer = [](const QString&) { return 2; };
    window->runSourceControlCommand(SourceControlGetOperation | SourceControlImmediate | SourceControlRecursive,
                                    {row("Src")});
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(logTexts().contains("Get cancelled"));

    window->runSourceControlCommand(SourceControlResolvedOperation | SourceControlImmediate, {fileRow("d.c")});
    EXPECT_TRUE(logTexts().contains("Nothing to do"));
}

// Comparison: identical lines say so and leave no copy; changed lines open
// the comparison dialog; an external tool gets the copies as arguments.
TEST_F(SourceControlExplorerTest, CompareWithTheRepository)
{
    open();
    window->compareWithSourceControl(fileRow("d.c"), QString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), "File Difference|Files are identical.");
    EXPECT_TRUE(window->temporaryFiles().isEmpty());

    writeFile(work + "/src/a.c", lines("a") + "local\n");
    window->refreshSourceControlStatus();
    settle();
    const QString revision = fileRow("a.c")->sourceControl.localRevision;
    ASSERT_FALSE(revision.isEmpty());
    window->compareWithSourceControl(fileRow("a.c"), QString());
    ASSERT_EQ(service->diffs.size(), 1);
    EXPECT_TRUE(service->diffs.first().endsWith("|" + work + "/src/a.c|Compare editor copy to source control copy " +
                                                revision));

    const QString out = dir.path() + "/diff output.txt";
    settings->environmentSourceCodeControlDiffCommand->setValueFromList(
        {"/bin/sh", "-c", "diff -u \"$0\" \"$1\" > \"$2\"", "$(remotefile)", "$(localfile)", out});
    window->compareWithSourceControl(fileRow("a.c"), QString());
    QElapsedTimer clock;
    clock.start();
    while (!readFile(out).contains("+local") && clock.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_TRUE(readFile(out).contains("+local"));
    ASSERT_EQ(window->temporaryFiles().size(), 1);
    const QString copy = window->temporaryFiles().first();
    EXPECT_TRUE(copy.endsWith("/a.c_remote"));
    EXPECT_FALSE(copy.startsWith(QDir::tempPath() + "/a.c"));
    EXPECT_TRUE(QFileInfo::exists(copy));
    window->closeSolution();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// Merge through diff3: the merged text replaces the file after "Yes"; a
// tool that writes nothing changes nothing and leaves no copies.
TEST_F(SourceControlExplorerTest, MergeWithDiff3)
{
    QByteArray theirs = lines("a");
    theirs.replace("a line 8", "a line 8 theirs");
    writeFile(other + "/src/a.c", theirs);
    git(other, {"commit", "-q", "-am", "theirs"});
    git(other, {"push", "-q"});
    git(work, {"fetch", "-q"});
    QByteArray mine = lines("a");
    mine.replace("a line 2", "a line 2 mine");
    writeFile(work + "/src/a.c", mine);
    open();
    ProjectItem* item = fileRow("a.c");
    ASSERT_EQ(item->sourceControl.flags & 0x0c, 0x0c);
    window->listView()->setCurrentItem(item);

    settings->environmentSourceCodeControlMergeCommand->setValueFromList({"true"});
    window->vcsMerge();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(readFile(work + "/src/a.c"), mine);

    const QString wrapper = dir.path() + "/merge tool.sh";
    writeFile(wrapper, "#!/bin/sh\nout=$(diff3 -m \"$1\" \"$2\" \"$3\")\nprintf '%s\\n' \"$out\" > \"$2\"\n");
    QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner);
    settings->environmentSourceCodeControlMergeCommand->setValueFromList(
        {wrapper, "$(localfile)", "$(commonfile)", "$(remotefile)"});
    boxAnswer = [](const QString&) { return 3; };
    window->vcsMerge();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), "Save Merge|Do you want to overwrite " + work + "/src/a.c with the merged file");
    QByteArray merged = lines("a");
    merged.replace("a line 2", "a line 2 mine").replace("a line 8", "a line 8 theirs");
    EXPECT_EQ(readFile(work + "/src/a.c"), merged);
    EXPECT_TRUE(item->pendingWork & ProjectItem::UpdateSourceControl);
    EXPECT_EQ(mainWindow.editorRefreshes, 1);
}

// File names that look like options or hold blanks, quotes or a line feed
// reach git as one path each, through commit, compare and merge.
TEST_F(SourceControlExplorerTest, HostileNamesReachGitAsOnePathEach)
{
    const QStringList names = {"-x.c", "--all b.c", "q\"uote's.c", "line\nfeed.c"};
    QByteArray files;
    for (const QString& name : names) {
        writeFile(work + "/src/" + name, lines("h"));
        files += "<file file_name=\"src/" + name.toHtmlEscaped().replace("\n", "&#10;").toUtf8() + "\"/>";
    }
    writeFile(work + "/S.qvProject",
              QByteArray(kSolution).replace("<file file_name=\"src/d.c\"/>", "<file file_name=\"src/d.c\"/>" + files));
    git(work, {"add", "-A"});
    git(work, {"commit", "-q", "-m", "hostile"});
    for (const QString& name : names)
        writeFile(work + "/src/" + name, lines("h") + "changed\n");
    open();
    for (const QString& name : names) {
        ProjectItem* item = fileRow(name);
        ASSERT_TRUE(item) << name.toStdString();
        EXPECT_EQ(item->sourceControl.state, SourceControlItemStatus::Controlled) << name.toStdString();
        EXPECT_EQ(item->sourceControl.flags & 0x7e, 0x04) << name.toStdString();
    }

    // Compare: the external tool gets the local file as one argument.
    const QString out = dir.path() + "/arguments.txt";
    settings->environmentSourceCodeControlDiffCommand->setValueFromList(
        {"/bin/sh", "-c", "printf '%s|' \"$#\" \"$@\" > \"$0\"", out, "$(localfile)"});
    window->compareWithSourceControl(fileRow(names[3]), QString());
    QElapsedTimer clock;
    clock.start();
    while (readFile(out).isEmpty() && clock.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(readFile(out), "1|" + (work + "/src/" + names[3]).toUtf8() + "|");

    // Merge: the tool's argument is the common copy, named after the file.
    const QString tool = dir.path() + "/merge.sh";
    writeFile(tool, "#!/bin/sh\nprintf '%s|' \"$#\" \"$2\" > \"$3\"\nprintf 'merged\\n' > \"$1\"\n");
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    const QString mergeOut = dir.path() + "/merge arguments.txt";
    settings->environmentSourceCodeControlMergeCommand->setValueFromList(
        {tool, "$(commonfile)", "$(localfile)", mergeOut});
    window->listView()->setCurrentItem(fileRow(names[0]));
    boxAnswer = [](const QString&) { return 3; };
    window->vcsMerge();
    EXPECT_EQ(readFile(mergeOut), "3|" + (work + "/src/" + names[0]).toUtf8() + "|");
    EXPECT_EQ(readFile(work + "/src/" + names[0]), "merged\n");

    // Commit of the folder: exactly these files, each by its own name.
    window->runSourceControlCommand(SourceControlCommitOperation | SourceControlImmediate | SourceControlRecursive,
                                    {row("Src")});
    QStringList sorted;
    for (const QByteArray& name : git(work, {"show", "-z", "--name-only", "--format=", "HEAD"}).out.split('\0'))
        if (!name.trimmed().isEmpty())
            sorted << QString::fromUtf8(name).trimmed();
    QStringList expected;
    for (const QString& name : names)
        expected << "src/" + name;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted.join('|').toStdString(), expected.join('|').toStdString());
    EXPECT_TRUE(gitOut(work, {"status", "--porcelain"}).trimmed().isEmpty());
}

// A merged text that cannot replace the file leaves the file as it was and
// says so. Its directory takes no new file: read-only for a user, immutable
// for root.
TEST_F(SourceControlExplorerTest, MergeThatCannotReplaceTheFileKeepsIt)
{
    const QByteArray mine = lines("a") + "mine\n";
    writeFile(work + "/src/a.c", mine);
    open();
    ProjectItem* item = fileRow("a.c");
    ASSERT_EQ(item->sourceControl.state, SourceControlItemStatus::Controlled);
    window->listView()->setCurrentItem(item);
    const QString tool = dir.path() + "/writes.sh";
    writeFile(tool, "#!/bin/sh\nprintf 'merged\\n' > \"$1\"\n");
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    settings->environmentSourceCodeControlMergeCommand->setValueFromList({tool, "$(commonfile)"});

    const QString source = work + "/src";
    const bool root = geteuid() == 0;
    const auto seal = [&](bool on) {
        if (!root)
            return QFile::setPermissions(source,
                                         on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return QProcess::execute(QStringLiteral("chattr"),
                                 {on ? QStringLiteral("+i") : QStringLiteral("-i"), source}) == 0;
    };
    if (!seal(true) || QFile(source + "/probe").open(QIODevice::WriteOnly)) {
        seal(false);
        GTEST_SKIP() << "no way to make a directory unwritable here";
    }
    struct Unseal {
        std::function<bool(bool)> seal;
        ~Unseal() { seal(false); }
    } unseal{seal};
    boxAnswer = [](const QString&) { return 3; };
    window->vcsMerge();
    seal(false);
    ASSERT_EQ(boxes.size(), 2) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes[0].startsWith("Save Merge|Do you want to overwrite "));
    EXPECT_TRUE(boxes[1].startsWith("Save Merge|Cannot write " + source + "/a.c")) << boxes[1].toStdString();
    EXPECT_EQ(readFile(source + "/a.c"), mine);
    EXPECT_EQ(mainWindow.editorRefreshes, 0);
    EXPECT_EQ(QDir(source).entryList(QDir::Files).size(), 4);
}

// The login: the session file keeps the user name only, the password goes
// to the user's login store (owner only), an old session's password moves
// there, and closing the solution logs out so the next session has none.
TEST_F(SourceControlExplorerTest, LoginStaysOutOfTheSessionFile)
{
    ASSERT_TRUE(load(work + "/S.qvProject"));
    QDomDocument document;
    QDomElement old = document.createElement("ProjectExplorer");
    QDomElement login = document.createElement("SourceCodeControlLogin");
    login.setAttribute("user", "ada");
    login.setAttribute("password", QString::fromLatin1(QByteArray("s3cret").toBase64()));
    old.appendChild(login);
    window->restoreSession(document, old, work);
    EXPECT_EQ(window->sourceControlPassword(), "s3cret");
    window->connectSourceControl();
    ASSERT_TRUE(window->sourceControlConnected());

    SourceControlLoginStore store;
    QByteArray stored;
    EXPECT_TRUE(store.password(work + "/S.qvProject", "ada", &stored));
    EXPECT_EQ(stored, "s3cret");
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(store.fileName()) & others, QFileDevice::Permissions());

    QDomElement saved = document.createElement("ProjectExplorer");
    window->saveSession(document, saved, work);
    const QDomElement written = saved.firstChildElement("SourceCodeControlLogin");
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.attribute("user"), "ada");
    EXPECT_FALSE(written.hasAttribute("password"));

    QDomElement fresh = document.createElement("ProjectExplorer");
    fresh.appendChild(written.cloneNode().toElement());
    window->restoreSession(document, fresh, work);
    EXPECT_EQ(window->sourceControlPassword(), "s3cret");

    // Disconnecting forgets the login but keeps the provider for the
    // login dialog.
    window->disconnectSourceControl();
    EXPECT_FALSE(window->sourceControlConnected());
    EXPECT_TRUE(window->sourceControlUserName().isEmpty());
    EXPECT_NE(activeSourceControlProvider(), nullptr);
    EXPECT_EQ(fileRow("a.c")->sourceControl.statusText, "Not Controllable");
    window->restoreSession(document, fresh, work);
    window->connectSourceControl();
    ASSERT_TRUE(window->sourceControlConnected());

    window->closeSolution();
    EXPECT_FALSE(window->sourceControlConnected());
    EXPECT_TRUE(window->sourceControlUserName().isEmpty());
    QDomElement after = document.createElement("ProjectExplorer");
    window->saveSession(document, after, work);
    EXPECT_TRUE(after.firstChildElement("SourceCodeControlLogin").isNull());
}

// Reloading after an outside change of the solution file connects again
// and shows the working copy's status on the new rows.
TEST_F(SourceControlExplorerTest, ReloadAfterAnOutsideChangeConnectsAgain)
{
    open();
    writeFile(work + "/src/a.c", lines("a") + "changed\n");
    writeFile(work + "/S.qvProject",
              QByteArray(kSolution).replace("<folder Name=\"Again\">", "<folder Name=\"More\">"));
    QFile file(work + "/S.qvProject");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
    file.close();
    boxAnswer = [](const QString& heading) { return heading == QLatin1String("Project modified externally") ? 3 : 1; };
    window->checkProjectChanged();
    ASSERT_TRUE(fileRow("a.c", "More"));
    EXPECT_TRUE(window->sourceControlConnected());
    settle();
    EXPECT_EQ(fileRow("a.c")->sourceControl.state, SourceControlItemStatus::Controlled);
    EXPECT_EQ(fileRow("a.c")->sourceControl.flags & 0x7e, 0x04);
    EXPECT_EQ(fileRow("d.c")->sourceControl.flags & 0x7e, 0);
}

// The login's texts appear in no log line and no trace, through a whole
// connection, status round and commit.
TEST_F(SourceControlExplorerTest, LoginTextsReachNoLogOrTrace)
{
    writeFile(work + "/src/a.c", "changed\n");
    ASSERT_TRUE(load(work + "/S.qvProject"));
    QDomDocument document;
    QDomElement old = document.createElement("ProjectExplorer");
    QDomElement login = document.createElement("SourceCodeControlLogin");
    login.setAttribute("user", "zq-login-user");
    login.setAttribute("password", QString::fromLatin1(QByteArray("zq-secret-pw").toBase64()));
    old.appendChild(login);
    window->restoreSession(document, old, work);
    const int mask = messageMask;
    setMessageMask(0xff);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    window->connectSourceControl();
    settle();
    window->runSourceControlCommand(SourceControlCommitOperation | SourceControlImmediate, {fileRow("a.c")});
    settle();
    traceFlush();
    const std::string traced = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    setMessageMask(mask);
    ASSERT_TRUE(window->sourceControlConnected());
    EXPECT_EQ(lastFiles(), QStringList({"src/a.c"}));
    const QString logged = logTexts().join(QLatin1Char('\n'));
    for (const char* secret : {"zq-login-user", "zq-secret-pw"}) {
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret;
        EXPECT_EQ(traced.find(secret), std::string::npos) << secret;
    }
    EXPECT_FALSE(logged.isEmpty());
}

// Connecting names the provider in the configure action and enables the
// pending-changes filter; a refused login from the configure command shows
// the failure with the provider's command and error, then the login dialog
// again.
// A provider that knows a login connects with it, without a dialog, and the
// login is kept in the user's login store for the solution; saved files are
// told to it only when it controls them, and a saved merge is told to it.
TEST_F(SourceControlExplorerTest, AKnownLoginConnectsAndSavesAndMergesReachTheProvider)
{
    services().setSourceControl(nullptr);
    service.reset();
    host.reset();
    host = std::make_unique<HostFixture>(
        "<p><a name=\"Stub\" dll=\"libfake.so\"><property name=\"accept\" type=\"Boolean\" default=\"Yes\"/>"
        "<property name=\"name\" type=\"String\" default=\"" +
            work.toUtf8() + "\"/><property name=\"known_user\" type=\"String\" default=\"zoe\"/></a></p>",
        QMap<QString, QString>{{QStringLiteral("libfake.so"), QString::fromStdString(ZQ_FAKE_PROVIDER)}});
    service = std::make_unique<RecordingService>(host->host.get());
    services().setSourceControl(service.get());
    writeFile(dir.path() + "/work2/a.c", "int n;\n");
    writeFile(work + "/S.qvProject",
              QByteArray(kSolution).replace("<file file_name=\"src/d.c\"/>", "<file file_name=\"src/d.c\"/><file "
                                                                             "file_name=\"../work2/a.c\"/>"));
    ASSERT_TRUE(load(work + "/S.qvProject"));
    service->logins = 0;
    window->connectSourceControl();
    ASSERT_TRUE(window->sourceControlConnected());
    EXPECT_EQ(service->logins, 0);
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    ASSERT_TRUE(provider);
    QString command;
    {
        QMutexLocker lock(&sourceControl().mutex());
        command = QString::fromUtf8(provider->lastCommand());
    }
    EXPECT_TRUE(command.contains("connect=zoe;")) << command.toStdString();
    ProjectElement* solution = system->solution();
    solution->resolveFilePath(QStringLiteral("Common"));
    QByteArray password;
    EXPECT_TRUE(SourceControlLoginStore().password(solution->resolvedPath().toString(), "zoe", &password));
    EXPECT_EQ(password, QByteArray("stored-zoe"));

    // A saved file the provider controls is told to it; one outside the
    // working copy is not, and the window still refreshes.
    settle();
    ASSERT_EQ(fileRow("a.c")->sourceControl.state, SourceControlItemStatus::Controlled);
    const auto told = [&] {
        QMutexLocker lock(&sourceControl().mutex());
        return QString::fromUtf8(provider->lastCommand());
    };
    window->fileSaved(Path(work + "/src/a.c"));
    EXPECT_TRUE(told().contains("changed=src/a.c;")) << told().toStdString();
    const int before = told().count("changed=");
    window->fileSaved(Path(dir.path() + "/work2/a.c"));
    window->fileSaved(Path(work + "/S.qvProject.missing"));
    EXPECT_EQ(told().count("changed="), before) << told().toStdString();

    // A merge whose tool writes the merged text: saved over the file, and
    // the provider is told of the merge against the remote revision.
    const QString tool = dir.path() + "/merge.sh";
    writeFile(tool, "#!/bin/sh\nprintf 'merged\\n' > \"$1\"\n");
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    settings->environmentSourceCodeControlMergeCommand->setValueFromList({tool, "$(commonfile)"});
    boxAnswer = [](const QString&) { return 3; };
    settle();
    ASSERT_EQ(fileRow("a.c")->sourceControl.remoteRevision, QStringLiteral("2"));
    window->listView()->setCurrentItem(fileRow("a.c"));
    window->vcsMerge();
    EXPECT_EQ(readFile(work + "/src/a.c"), QByteArray("merged\n"));
    EXPECT_TRUE(told().contains("merged=src/a.c@2;")) << told().toStdString();
    window->disconnectSourceControl();
}

TEST_F(SourceControlExplorerTest, ConnectionNamesTheProviderAndARefusedLoginAsksAgain)
{
    QObject actionsHost;
    Actions actions(&actionsHost);
    auto* configure = dynamic_cast<RezovoAction*>(actions.findAction(QStringLiteral("SourceControlConfigure")));
    ASSERT_TRUE(configure);
    services().setSourceControl(nullptr);
    service.reset();
    host.reset();
    host = std::make_unique<HostFixture>(
        "<p><a name=\"Stub\" dll=\"libfake.so\"><property name=\"accept\" type=\"Boolean\" default=\"Yes\"/>"
        "<property name=\"name\" type=\"String\" default=\"" +
            work.toUtf8() + "\"/><property name=\"refuse\" type=\"Boolean\" default=\"No\"/></a></p>",
        QMap<QString, QString>{{QStringLiteral("libfake.so"), QString::fromStdString(ZQ_FAKE_PROVIDER)}});
    service = std::make_unique<RecordingService>(host->host.get());
    services().setSourceControl(service.get());
    ASSERT_TRUE(load(work + "/S.qvProject"));
    auto* pending =
        dynamic_cast<RezovoAction*>(window->namedAction(QStringLiteral("ToggleProjectSourceControlFilter")));
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->isEnabled());
    window->connectSourceControl();
    ASSERT_TRUE(window->sourceControlConnected());
    EXPECT_EQ(configure->menuArgument(), QStringLiteral("Stub"));
    EXPECT_TRUE(pending->isEnabled());

    // The configure command: refused once, then the dialog is cancelled.
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    ASSERT_TRUE(provider);
    {
        QMutexLocker lock(&sourceControl().mutex());
        provider->setOption("refuse", "Yes");
    }
    service->logins = 0;
    service->loginAnswers = {true, false};
    window->configureSourceControl();
    EXPECT_EQ(service->logins, 2);
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    // The box's rich text: "Command:\n\n…\n\nError:\n\n…" with its line breaks.
    EXPECT_TRUE(boxes[0].startsWith("Source control operation failed|Command:<br><br>")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("connect=ada;")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("<br><br>Error:<br><br>")) << boxes[0].toStdString();

    window->disconnectSourceControl();
    EXPECT_FALSE(pending->isEnabled());
    {
        QMutexLocker lock(&sourceControl().mutex());
        provider->setOption("refuse", "No");
    }
}

// A provider whose status query takes over a second: the slow round is
// logged; one that hangs past the bound leaves the operation abandoned
// with a box instead of a frozen window.
bool waitForQuery()
{
    QElapsedTimer clock;
    clock.start();
    while (!sourceControlQueryRunning() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return sourceControlQueryRunning();
}

TEST_F(SourceControlExplorerTest, SlowAndHungProviders)
{
    useSlowProvider(1100);
    ASSERT_TRUE(load(work + "/S.qvProject"));
    window->connectSourceControl();
    ASSERT_TRUE(window->sourceControlConnected());
    ASSERT_TRUE(waitForQuery());
    QElapsedTimer clock;

    SourceControlForegroundSection::setWaitLimit(200);
    clock.start();
    window->runSourceControlCommand(SourceControlCommitOperation | SourceControlImmediate, {fileRow("a.c")});
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains("does not answer"));
    SourceControlForegroundSection::setWaitLimit(30000);

    clock.restart();
    const auto slowReported = [this] {
        for (const QString& text : logTexts())
            if (text.startsWith("Threaded VCS query took ") && text.endsWith(" ms to deliver results"))
                return true;
        return false;
    };
    while (!slowReported() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(slowReported()) << logTexts().join('\n').toStdString();
}

// Rows that only wait for a running query leave the event loop idle (the
// work runs now and then instead of on every turn); the result still brings
// the rows their status and the cycle its report.
TEST_F(SourceControlExplorerTest, RowsWaitingForTheQueryLeaveTheLoopIdle)
{
    useSlowProvider(400);
    ASSERT_TRUE(load(work + "/S.qvProject"));
    window->connectSourceControl();
    ASSERT_TRUE(window->sourceControlConnected());
    ASSERT_TRUE(waitForQuery());
    int runs = 0;
    QObject::connect(window->workTimer(), &QTimer::timeout, [&runs] { ++runs; });
    QEventLoop idle;
    QTimer::singleShot(300, &idle, &QEventLoop::quit);
    idle.exec();
    ASSERT_TRUE(sourceControlQueryRunning());
    EXPECT_LT(runs, 60);
    EXPECT_FALSE(window->refreshQueue().isEmpty());

    settle();
    EXPECT_EQ(logTexts().count("Source control information is now up to date"), 1);
    EXPECT_TRUE(window->refreshQueue().isEmpty());
    for (const char* name : {"a.c", "b.c", "d.c"})
        EXPECT_NE(fileRow(name)->sourceControl.state, SourceControlItemStatus::Unknown) << name;
}

} // namespace
