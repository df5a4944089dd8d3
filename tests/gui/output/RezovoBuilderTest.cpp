// The IDE builder and idler with real child processes: directories of output
// files, built-in command words, echoed command lines, tool output as raw
// text and located rows, failures, cancelling, and the idler's project rows.

#include "GuiTestSupport.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/output/OutputWindow.h"
#include "gui/output/RezovoBuilder.h"
#include "project/builder/DiagnosticParser.h"
#include "project/builder/StandardDiagnosticParser.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "tests/project/TestProjectSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the builder and the idler with real child processes and checks the log's rows and raw
// text, the failed flag and the built marks. The fixture makes one log and a main window that
// registers itself globally, where a builder given no log finds it. Commands run inside groups
// opened and closed around them: runCommand waits for the child, while startCommand leaves the
// verdict to repeated commandFinished calls. The parser decides whether an output line is dropped,
// kept as raw text or also made a row. Waiting loops process events, since cancels and log changes
// arrive that way.
class BuilderTestProjectSystem : public TestProjectSystem {
public:
    // The three overrides answer with nothing because the tests hand command lines and output
    // paths to the builder directly.
    QString elementOutputFile(ProjectElement*, const QString&, int) override { return QString(); }
    QStringList compilerFlagList(ProjectElement*, const QString&) override { return {}; }
    QString dependencyFileName(ProjectElement*, const QString&, const QString&, bool) override { return QString(); }
};

// Records the elements marked built.
class BuilderTestMainWindow : public MainWindowInterface {
public:
    // Registers itself as the global main window and withdraws in the destructor, so just one such
    // object should be alive at a time.
    explicit BuilderTestMainWindow(BuildLogInterface* log) : mainLog(log) { setMainWindowInterface(this); }
    ~BuilderTestMainWindow() override { setMainWindowInterface(nullptr); }
    BuildLogInterface* mainBuildLog() override { return mainLog; }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    // Appends without looking for duplicates, so an element marked twice is counted twice.
    void markElementBuilt(ProjectElement* element) override { built.append(element); }
    // Borrowed from the fixture, which has to keep the log alive as long as this window.
    BuildLogInterface* mainLog;
    QList<ProjectElement*> built;
};

// "diag N: text" is a diagnostic of kind N; "noise" lines are dropped;
// records the commands that succeeded.
class BuilderTestParser : public DiagnosticParser {
public:
    // The counter belongs to the test, because the parser is handed over to the builder and the
    // test keeps no pointer to it. Null means that nobody counts.
    explicit BuilderTestParser(int* succeeded = nullptr) : successes(succeeded) {}
    bool isIgnoredLine(const QString& line) override { return line.startsWith(QLatin1String("noise")); }
    bool parseLine(const QString& line, Bookmark& item, bool) override
    {
        if (!line.startsWith(QLatin1String("diag ")))
            return false;
        // For "diag 4: broken", position 5 holds the kind 4 and the title starts at position 8,
        // giving "broken". Only a one-digit kind fits this layout.
        item.kind = line.mid(5, 1).toInt();
        item.title = line.mid(8);
        item.path = QStringLiteral("/src/a.c");
        item.line = 7;
        return true;
    }
    void commandSucceeded(ProjectElement*, const QString&, const QString&) override
    {
        if (successes)
            ++*successes;
    }
    int* successes;
};

class RezovoBuilderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The log comes first because the window stores a bare pointer to it.
        log = std::make_unique<BuildLog>(nullptr, "builder-test-log");
        window = std::make_unique<BuilderTestMainWindow>(log.get());
    }

    QStringList textLines() const
    {
        QStringList lines;
        for (int i = 0; i < log->textView()->lineCount(); ++i)
            lines.append(log->textView()->plainLineText(i));
        // Drops the empty lines at the end, so the expected lists need not allow for a final line
        // end.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Every row's text, depth-first.
    QStringList rowTexts() const
    {
        QStringList texts;
        collect(log->listView()->firstChild(), texts);
        return texts;
    }

    // Walks the siblings in a loop and their children by recursion; a null item, as in an empty
    // list, adds nothing.
    static void collect(Q3ListViewItem* item, QStringList& texts)
    {
        for (; item; item = item->nextSibling()) {
            texts.append(item->text(0));
            collect(item->firstChild(), texts);
        }
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Replaces a file that already exists. The QFile closes on return, so the bytes are on disk
    // before a command looks for them.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Members are destroyed from the last to the first: the window withdraws its registration,
    // then the log goes, and the directory is removed at the end.
    QTemporaryDir dir;
    BuilderTestProjectSystem system;
    std::unique_ptr<BuildLog> log;
    std::unique_ptr<BuilderTestMainWindow> window;
};

TEST_F(RezovoBuilderFixture, OutputDirectoryIsMadeOrTheCommandIsRefused)
{
    // The third argument is null, so the builder has to fetch the log from the registered main
    // window.
    RezovoBuilder builder(1, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(builder.buildLog(), log.get());
    const QString made = path("a/b/c/out.o");
    // A shell redirection does not create directories, so the file can exist only if the builder
    // made all three levels beforehand.
    builder.runCommand(dir.path(), {"sh", "-c", "echo x > a/b/c/out.o"}, made);
    EXPECT_TRUE(QFileInfo::exists(made));
    EXPECT_FALSE(system.buildFailed);

    // A directory under a regular file cannot be made: nothing runs.
    writeFile("plain", "x");
    // The touched file is the evidence: it would exist if the command had been run in spite of the
    // missing directory.
    builder.runCommand(dir.path(), {"touch", path("ran")}, path("plain/sub/out.o"));
    EXPECT_FALSE(QFileInfo::exists(path("ran")));
    EXPECT_TRUE(system.buildFailed);
    EXPECT_TRUE(rowTexts().contains(QStringLiteral("Error creating directory ") + path("plain/sub")));
}

TEST_F(RezovoBuilderFixture, OnlyTheProgramWordNamesABuiltinCommand)
{
    // A stand-in installation whose bin/rm records its arguments.
    const QString oldRezovo = rezovoDir();
    const QString oldBin = binDir();
    ASSERT_TRUE(QDir().mkpath(path("inst/bin")));
    writeFile("inst/bin/rm", "#!/bin/sh\necho \"$@\" > \"$0.args\"\n");
    // Without the execute permission the script could not be started in place of the real program.
    QFile::setPermissions(path("inst/bin/rm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Changes the installation directories for the whole process, which is why the old ones were
    // saved and are put back at the end.
    setRezovoDirFromExecutable(path("inst/bin/zq"), 1);

    RezovoBuilder builder(1, nullptr, log.get(), nullptr, 0);
    builder.runCommand(dir.path(), {"rm", "-f", "cp"}, QString());
    QFile args(path("inst/bin/rm.args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The script was run for the word "rm", while the argument "cp", a command word too, arrived
    // unchanged.
    EXPECT_EQ(args.readAll(), QByteArray("-f cp\n"));
    // "CP" is no built-in word: it is run as it is and is not found.
    builder.runCommand(dir.path(), {"CP", "a", "b"}, QString());
    EXPECT_TRUE(rowTexts().contains(QStringLiteral("Error starting process CP")));

    if (!oldBin.isEmpty())
        setRezovoDirFromExecutable(oldBin + QStringLiteral("/zq"), oldRezovo == oldBin ? 0 : 1);
}

TEST_F(RezovoBuilderFixture, EchoQuotesArgumentsWithBlanksOnlyWhenAsked)
{
    RezovoBuilder quiet(1, nullptr, log.get(), nullptr, 0);
    // With no flags set, a successful silent command leaves no row at all.
    quiet.runCommand(dir.path(), {"true", "a b"}, QString());
    EXPECT_TRUE(rowTexts().isEmpty());

    RezovoBuilder echoing(2, nullptr, log.get(), nullptr, BuildFlag::EchoCommands);
    echoing.runCommand(dir.path(), {"true", "a b", "c"}, QString());
    // Only the argument with a blank is quoted; "c" stays bare, and so does the program name.
    ASSERT_EQ(rowTexts(), QStringList{"true \"a b\" c"});
    auto* row = static_cast<BuildLogItem*>(log->listView()->firstChild());
    // Compared with the whole mask and not with zero, so both bits must be set.
    EXPECT_EQ(row->flags() & 0x100400, 0x100400);
    // Raw text carries the builder's number in front, here 2, while the row above has no such
    // prefix.
    EXPECT_EQ(textLines().last().toStdString(), "2> true \"a b\" c");
}

TEST_F(RezovoBuilderFixture, OutputLinesGoRawAndParsedIgnoredLinesNowhere)
{
    RezovoBuilder builder(3, new BuilderTestParser, log.get(), nullptr, 0);
    ProjectElement project(QStringLiteral("project"));
    builder.beginGroup(&project, QStringLiteral("Compiling"), QStringLiteral("Debug"), 0);
    builder.runCommand(dir.path(), {"sh", "-c", "echo noise here; echo plain; echo 'diag 4: broken' >&2"}, QString());
    builder.endGroup(&project, QStringLiteral("Debug"));

    // The diagnostic appears here as it was printed, prefix and all, even though it also became a
    // row.
    EXPECT_EQ(textLines(), (QStringList{"3> Compiling", "3> plain", "3> diag 4: broken"}));
    // The plain line stays out of the rows, and the diagnostic shows just its title, under the
    // group.
    EXPECT_EQ(rowTexts(), (QStringList{"Compiling", "broken"}));
    ASSERT_EQ(log->entryCount(), 1);
    EXPECT_EQ(log->entry(0).project.toStdString(), "PROJECT_NAME");
    EXPECT_EQ(log->entry(0).line, 7);
    // The group ended under "Debug", the configuration the main window reports as current, so the
    // element is marked built.
    EXPECT_EQ(window->built, QList<ProjectElement*>{&project});
}

TEST_F(RezovoBuilderFixture, RealGccErrorIsLocatedOnItsLine)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        GTEST_SKIP() << "gcc not installed";
    writeFile("bad.c", "int main(void)\n{\n    return nosuch;\n}\n");
    RezovoBuilder builder(1, new StandardDiagnosticParser, log.get(), nullptr, 0);
    builder.beginGroup(nullptr, QStringLiteral("Checking bad.c"), QString(), 0);
    builder.runCommand(dir.path(), {"gcc", "-fsyntax-only", path("bad.c")}, QString());
    builder.endGroup(nullptr, QString());

    EXPECT_TRUE(system.buildFailed);
    bool found = false;
    for (int i = 0; i < log->entryCount(); ++i)
        if (log->entry(i).kind == BookmarkError && log->entry(i).line == 3) {
            found = true;
            EXPECT_TRUE(log->entry(i).title.contains(QLatin1String("nosuch")));
            EXPECT_EQ(QFileInfo(log->entry(i).path).fileName().toStdString(), "bad.c");
        }
    EXPECT_TRUE(found);
    // The compiler's original line must still be found in the raw text.
    EXPECT_TRUE(textLines().join('\n').contains(QLatin1String("bad.c:3:")));
}

TEST_F(RezovoBuilderFixture, FailuresDeleteTheOutputAndSetTheFailedFlag)
{
    struct Case {
        QStringList arguments;
        const char* row; // the extra row, or none
    };
    const Case cases[] = {
        {{"sh", "-c", "exit 2"}, nullptr},
        {{"nosuchprog-zq", "x"}, "Error starting process nosuchprog-zq"},
    };
    // Waited for, or started as a parallel build starts it.
    for (bool wait : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.arguments.join(' ').toStdString() + (wait ? " waited" : " started"));
            // The log, the flag and the output file are shared by all rounds, so they are set up
            // afresh or one round could pass on the result of another.
            log->clear();
            system.buildFailed = false;
            // Neither command writes this file, so its disappearance shows that a failure deletes
            // even an output left from before.
            writeFile("out.o", "old");
            RezovoBuilder builder(1, nullptr, log.get(), nullptr, 0);
            if (wait) {
                builder.runCommand(dir.path(), c.arguments, path("out.o"));
            } else {
                builder.startCommand(dir.path(), c.arguments, path("out.o"));
                QElapsedTimer timer;
                timer.start();
                // Polls while processing events and gives up after 5 seconds, so a stuck child
                // cannot hang the test.
                while (!builder.commandFinished(nullptr, QString()) && timer.elapsed() < 5000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            EXPECT_FALSE(QFileInfo::exists(path("out.o")));
            EXPECT_TRUE(system.buildFailed);
            // A failing exit status adds no row of its own; only the program that could not start
            // does.
            EXPECT_EQ(rowTexts().join('\n').toStdString(), c.row ? c.row : "");
        }
}

TEST_F(RezovoBuilderFixture, StartedCommandsAreJudgedByPolling)
{
    int successes = 0;
    RezovoBuilder builder(1, new BuilderTestParser(&successes), log.get(), nullptr, 0);
    // The relative out.o is created in the directory passed as the first argument, the same place
    // the absolute output path names.
    builder.startCommand(dir.path(), {"sh", "-c", "echo done > out.o"}, path("out.o"));
    QElapsedTimer timer;
    timer.start();
    while (!builder.commandFinished(nullptr, QString()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The success is reported to the parser from within the polling, not when the command is
    // started.
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(QFileInfo::exists(path("out.o")));
    EXPECT_FALSE(system.buildFailed);
    // Asked again, or after a waited-for command: judged once only.
    EXPECT_TRUE(builder.commandFinished(nullptr, QString()));
    // A waited-for command without an output file leaves the parser's count where it was.
    builder.runCommand(dir.path(), {"true"}, QString());
    EXPECT_TRUE(builder.commandFinished(nullptr, QString()));
    EXPECT_EQ(successes, 1);

    // Writes the output before failing, so a half-made file is there to be deleted.
    builder.startCommand(dir.path(), {"sh", "-c", "echo part > out.o; exit 1"}, path("out.o"));
    timer.restart();
    while (!builder.commandFinished(nullptr, QString()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(QFileInfo::exists(path("out.o")));
    EXPECT_TRUE(system.buildFailed);
}

TEST_F(RezovoBuilderFixture, AskingAboutAQuietChildNeverWaitsForIt)
{
    RezovoBuilder builder(1, nullptr, log.get(), nullptr, 0);
    builder.startCommand(dir.path(), {"sleep", "30"}, QString());
    QElapsedTimer timer;
    timer.start();
    // Each wait here would keep the other slots' next commands from starting.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(builder.commandFinished(nullptr, QString()));
    // Ten questions within 200 ms leave less than 20 ms for each on average, far below the 30
    // seconds the child would sleep.
    EXPECT_LT(timer.elapsed(), 200);
    // Only asks the child to stop; the polling that follows collects the end and turns it into a
    // verdict.
    builder.terminate();
    timer.restart();
    while (!builder.commandFinished(nullptr, QString()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LT(timer.elapsed(), 5000);
    // A cancelled command counts as a failed build.
    EXPECT_TRUE(system.buildFailed);
}

TEST_F(RezovoBuilderFixture, WaitingForBuildersSleepsWhileTheirChildrenAreQuiet)
{
    RezovoIdler idler(log.get());
    RezovoBuilder busy(1, nullptr, log.get(), &idler, 0);
    RezovoBuilder childless(2, nullptr, log.get(), &idler, 0);
    busy.startCommand(dir.path(), {"sleep", "0.4"}, QString());
    Builder* both[] = {&busy, &childless};
    QElapsedTimer timer;
    timer.start();
    // Both builders are passed, and the second has no child. One that is free to go on is enough
    // for each of the five calls to return at once.
    for (int i = 0; i < 5; ++i)
        idler.waitForBuilders(2, both);
    // A builder without a child may go on at once.
    EXPECT_LT(timer.elapsed(), 50);
    timer.restart();
    // A count of 1 passes just the busy builder, so now each call has to sleep for a while.
    for (int i = 0; i < 5; ++i)
        idler.waitForBuilders(1, both);
    // Five waits of at least 20 ms each make 100 ms; returning sooner would mean that the loop
    // spins and burns processor time.
    EXPECT_GE(timer.elapsed(), 5 * 20);
    while (!busy.commandFinished(nullptr, QString()))
        idler.waitForBuilders(1, both);
    // The child sleeps 400 ms and the first part used up less than 50 of them, so at least 350
    // should remain. The limit of 300 leaves some slack.
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_FALSE(system.buildFailed);
}

TEST_F(RezovoBuilderFixture, CancellingHangsUpTheChildAndMarksTheGroup)
{
    RezovoIdler idler(log.get());
    RezovoBuilder builder(1, nullptr, log.get(), &idler, 0);
    ProjectElement project(QStringLiteral("project"));
    // Two groups are opened, the outer one without an element, to show which of them receives the
    // mark.
    builder.beginGroup(nullptr, QStringLiteral("Building"), QStringLiteral("Debug"), 0);
    builder.beginGroup(&project, QStringLiteral("Compiling"), QStringLiteral("Debug"), 0);
    // Stands in for output that was under way when the cancel came; it must be gone afterwards.
    writeFile("out.o", "partial");
    // The cancel arrives through the GUI events the builder processes while it waits.
    QTimer::singleShot(150, [&builder] { builder.terminate(); });
    QElapsedTimer timer;
    timer.start();
    builder.runCommand(dir.path(), {"sleep", "30"}, path("out.o"));
    // Far less than the 30 seconds of sleep, so runCommand returned because of the cancel.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(builder.isTerminated());
    EXPECT_FALSE(QFileInfo::exists(path("out.o")));
    EXPECT_TRUE(system.buildFailed);
    // The outermost group carries the mark and the "Terminated" status; the inner one, checked
    // below, stays unmarked.
    BuildLogItem* outer = builder.openGroups().first();
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(outer->isTerminated());
    EXPECT_EQ(outer->status().toStdString(), "Terminated");
    EXPECT_FALSE(builder.openGroups().last()->isTerminated());

    // The next command clears the mark.
    system.buildFailed = false;
    // Runs normally after the cancel and succeeds, so the failed flag set to false above must stay
    // false.
    builder.runCommand(dir.path(), {"true"}, QString());
    EXPECT_FALSE(builder.isTerminated());
    EXPECT_FALSE(system.buildFailed);
}

TEST_F(RezovoBuilderFixture, MessagesTakeTheirKindsUnderTheInnermostGroup)
{
    RezovoBuilder builder(1, nullptr, log.get(), nullptr, 0);
    builder.beginGroup(nullptr, QStringLiteral("Outer"), QString(), 0);
    builder.beginGroup(nullptr, QStringLiteral("Inner"), QString(), 0);
    builder.error(QStringLiteral("e"));
    builder.warning(QStringLiteral("w"));
    builder.note(QStringLiteral("n"));
    builder.verboseMessage(QStringLiteral("v"));
    builder.message(QStringLiteral("m"));
    BuildLogItem* inner = builder.openGroups().last();
    ASSERT_EQ(inner->childCount(), 5);
    // In the order of the calls above: the verbose message has kind 0, and a plain message is
    // filed as a note.
    const int kinds[] = {BookmarkError, BookmarkWarning, BookmarkNote, 0, BookmarkNote};
    int i = 0;
    for (Q3ListViewItem* row = inner->firstChild(); row; row = row->nextSibling(), ++i) {
        auto* item = static_cast<BuildLogItem*>(row);
        // The kind sits in the low eight bits of the flags, so the others are masked off before
        // comparing.
        EXPECT_EQ(item->flags() & 0xff, kinds[i]) << i;
    }
    // Three steps from the first child reach the fourth row, the verbose message, which is told
    // apart by a flag bit of its own and not by its kind.
    EXPECT_NE(static_cast<BuildLogItem*>(inner->firstChild()->nextSibling()->nextSibling()->nextSibling())->flags() &
                  0x800000,
              0);
    // Of the five messages only the error raises the group's count.
    EXPECT_EQ(inner->errorCount(), 1);
}

TEST_F(RezovoBuilderFixture, IdleTicksAnimateWithoutAddingRows)
{
    RezovoIdler idler(log.get());
    RezovoBuilder builder(1, nullptr, log.get(), &idler, 0);
    builder.beginGroup(nullptr, QStringLiteral("Building"), QString(), BuildLogItem::Timed);
    // Silent for 0.3 seconds, so whatever the log shows besides the group would come from the
    // idler.
    builder.runCommand(dir.path(), {"sleep", "0.3"}, QString());
    EXPECT_EQ(rowTexts(), QStringList{"Building"});
    EXPECT_EQ(textLines(), QStringList{"1> Building"});
}

TEST_F(RezovoBuilderFixture, IdlerRowsAndTheGroupsResumedUnderThem)
{
    RezovoIdler idler(log.get());
    ProjectElement solution(QStringLiteral("solution"));
    auto* project = new ProjectElement(QStringLiteral("project"));
    // Makes a chain of solution, project and file. The two children are created with new and left
    // to their parents, while the solution lives on the stack.
    solution.appendChild(project);
    auto* file = new ProjectElement(QStringLiteral("file"));
    project->appendChild(file);

    idler.beginOperation(project, QStringLiteral("Building P"), QStringLiteral("Debug"), 3);
    ASSERT_EQ(idler.operationList().size(), 1);
    BuildLogItem* row = idler.operationList().first().row;
    ASSERT_NE(row, nullptr);
    // The total is the step count 3 given to beginOperation.
    EXPECT_EQ(row->total(), 3);
    EXPECT_EQ(row->flags() & 0x14000, 0x14000);

    // A file's step counts in its project's row; another configuration has none.
    idler.updateOperation(file, QStringLiteral("Debug"));
    idler.updateOperation(file, QStringLiteral("Release"));
    // One of the two calls counted. The file has no operation itself, so its step went to the
    // project above it, and "Release" matched no running operation.
    EXPECT_EQ(row->done(), 1);

    RezovoBuilder builder(1, new BuilderTestParser, log.get(), &idler, 0);
    builder.resumeGroup(file, QStringLiteral("Debug"));
    builder.resumeGroup(file, QStringLiteral("Release"));
    ASSERT_EQ(builder.openGroups().size(), 2);
    EXPECT_EQ(builder.openGroups()[0], row);
    // The unmatched configuration still takes a place in the list, as null, so every resumeGroup
    // is balanced by one endGroup.
    EXPECT_EQ(builder.openGroups()[1], nullptr);
    // Messages after a none entry go to the top level.
    builder.note(QStringLiteral("top"));
    // Takes off the null entry, which makes the project's row the innermost group again. With no
    // element given, nothing is marked built.
    builder.endGroup(nullptr, QString());
    builder.note(QStringLiteral("inside"));
    // Just the second note is under the row; the first, written while the null entry was
    // innermost, is not.
    EXPECT_EQ(row->childCount(), 1);
    EXPECT_EQ(row->firstChild()->text(0).toStdString(), "inside");

    // Ending a file's operation ends the project's row and removes nothing.
    idler.endOperation(file, QStringLiteral("Debug"));
    EXPECT_TRUE(row->isCompleted());
    EXPECT_EQ(idler.operationList().size(), 1);
    // The mark goes to the file that was passed in, not to the project whose row was ended.
    EXPECT_EQ(window->built, QList<ProjectElement*>{file});
    // The entry leaves the list only when the operation is ended with the project it was begun
    // for.
    idler.endOperation(project, QStringLiteral("Debug"));
    EXPECT_TRUE(idler.operationList().isEmpty());

    // endGroup without an open group still sets the built mark.
    builder.dropGroups();
    builder.endGroup(project, QStringLiteral("Debug"));
    // The three marks are the file and the project from the two endOperation calls, and the
    // project again from endGroup.
    EXPECT_EQ(window->built.size(), 3);
    // "Release" is not the configuration the main window reports, so this end adds no mark.
    builder.endGroup(project, QStringLiteral("Release"));
    EXPECT_EQ(window->built.size(), 3);
}

TEST_F(RezovoBuilderFixture, ClearingTheLogDuringABuildDropsTheRowsHeld)
{
    RezovoIdler idler(log.get());
    ProjectElement project(QStringLiteral("project"));
    idler.beginOperation(&project, QStringLiteral("Building P"), QStringLiteral("Debug"), 2);
    RezovoBuilder builder(1, new BuilderTestParser, log.get(), &idler, 0);
    builder.resumeGroup(&project, QStringLiteral("Debug"));
    builder.beginGroup(&project, QStringLiteral("Compiling"), QStringLiteral("Debug"), 0);
    // The user clears the log from the event loop the builder runs.
    QTimer::singleShot(50, log.get(), [this] { log->clear(); });
    // The child stays silent for 0.3 seconds and the clear comes after 50 ms, so its diagnostic
    // arrives when the group rows are already gone.
    builder.runCommand(dir.path(), {"sh", "-c", "sleep 0.3; echo 'diag 4: late'"}, QString());
    // Clearing keeps both places and sets the rows to null, so the endGroup calls still to come
    // stay balanced.
    ASSERT_EQ(builder.openGroups().size(), 2);
    EXPECT_EQ(builder.openGroups()[0], nullptr);
    EXPECT_EQ(builder.elementGroupItem(), nullptr);
    // From here to the end of the operation each call works with rows that no longer exist and has
    // to skip them.
    builder.terminateGroup();
    builder.note(QStringLiteral("after"));
    builder.endGroup(&project, QStringLiteral("Debug"));
    idler.updateOperation(&project, QStringLiteral("Debug"));
    idler.endOperation(&project, QStringLiteral("Debug"));
    // With no group row left, both messages appear at the top level, and neither group is made
    // again.
    EXPECT_EQ(rowTexts(), (QStringList{"late", "after"}));
    EXPECT_EQ(log->entry(0).title.toStdString(), "late");
}

TEST_F(RezovoBuilderFixture, HostileOutputIsShownWithoutCrashing)
{
    // Invalid UTF-8, NUL bytes, escape sequences and a 1 MB line.
    writeFile("hostile.bin", QByteArray("bad \xff\xfe utf8\n") + QByteArray("nul\0inside\n", 11) +
                                 QByteArray("\x1b[31mred\x1b[0m\n") + QByteArray(1 << 20, 'x') + "\n");
    RezovoBuilder builder(1, new StandardDiagnosticParser, log.get(), nullptr, 0);
    builder.runCommand(dir.path(), {"cat", path("hostile.bin")}, QString());
    const QStringList lines = textLines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("1> bad ")));
    // Index 2 is the third line written, so the NUL in the second one did not split it.
    EXPECT_TRUE(lines[2].contains(QLatin1String("red")));
    // The long line arrives whole, in pieces of the text page's line limit.
    EXPECT_EQ(lines.join(QString()).count(QLatin1Char('x')), 1 << 20);
}

} // namespace
