// The build commands of the main window over a scheduler double: the thirty
// kinds, the closing lines of the build log, keeping the log, the package
// check and cancelling a running command.

#include "SolutionTestSupport.h"
#include "app/mainwindow/ExportBuilder.h"
#include "app/mainwindow/PlainRezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/output/OutputWindow.h"
#include "gui/output/RezovoBuilder.h"
#include "objfile/ObjectFileInterface.h"
#include "project/model/ProjectSystem.h"
#include "qtx/q3/Q3ListView.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

namespace doctest {
namespace {

// Checks what the main window's build commands ask of the scheduler and what they do with its
// answer. A free function stands in for the scheduler: it records each call, may run a hook in the
// middle of the build, and returns a preset result, so no project is really compiled. The calls,
// the result and the hook are file-level variables which the fixture resets before each test. The
// tests then compare the recorded calls with the log rows, message boxes, window state and
// doubles. Further doubles replace the package service and a window that refuses to stop its
// debugger.
struct SchedulerCall {
    ProjectElement* element;
    int flags;
    bool dependencies;
    bool batch;
    int slotCount;
    bool exporting;
};

// The scheduler is installed as a plain function without access to the fixture, so its record
// lives outside the class.
QList<SchedulerCall> calls;
// The values as the tests use them: 0 is up to date, 1 built something, 2 failed and 3 was
// terminated.
int schedulerResult = 1;
// Runs inside the scheduler call, with the window in the middle of its build. An empty function
// means no hook.
std::function<void(Builder**)> duringBuild;

// Takes the place of the real scheduler. The call is recorded before the hook runs, so the record
// exists whatever the hook does.
int recordingScheduler(ProjectSystem*, ProjectElement* element, const QString&, int slotCount, Builder** builders,
                       Idler*, int flags, bool dependencies, bool batch)
{
    // The first builder's dynamic type tells an export from an ordinary build, since no argument
    // says so directly.
    calls.append(
        {element, flags, dependencies, batch, slotCount, dynamic_cast<ExportBuilder*>(builders[0]) != nullptr});
    if (duringBuild)
        duringBuild(builders);
    // Read after the hook, so a hook can decide the result of the build it runs in, as the cancel
    // test does.
    return schedulerResult;
}

class BuildTest : public SolutionTest {
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        // These variables outlive a test, so leftovers from an earlier one are removed before the
        // double is installed.
        calls.clear();
        schedulerResult = 1;
        duringBuild = nullptr;
        RezovoWindow::setBuildScheduler(recordingScheduler);
    }
    void TearDown() override
    {
        RezovoWindow::setBuildScheduler(nullptr);
        // Hooks capture the fixture by pointer, so none may be left behind when the fixture goes.
        duringBuild = nullptr;
        SolutionTest::TearDown();
    }
    // Writes and opens the demo solution, passing the options on to the project text. The ASSERT
    // only leaves this helper; the calling test continues after a failure.
    void openDemo(const QByteArray& options = QByteArray())
    {
        window->openSolution(writeSolution(QStringLiteral("Demo.qvProject"), options));
        ASSERT_TRUE(g_projectSystem->hasSolution());
    }
    BuildLog* log() const { return mainBuildLogWidget(); }
    // Collects the first column of the top-level rows only. Rows inside a group are not visited,
    // so last() gives the closing line of a build.
    QStringList topRows() const
    {
        QStringList rows;
        for (Q3ListViewItem* item = log()->listView()->firstChild(); item; item = item->nextSibling())
            rows.append(item->text(0));
        return rows;
    }
};

// Whatever a build ends in, the sources it may have rewritten are read again
// and the open editors drop the marks of the previous log.
TEST_F(BuildTest, EveryBuildRereadsSourceLinesAndClearsTheEditorsMarks)
{
    openDemo();
    solutions.active = solutions.project(QStringLiteral("First"));
    const QString source = writeFile(QStringLiteral("lines.c"), "before\n");
    auto* editor = dynamic_cast<CodeEdit*>(window->openFile(Path(folder.path() + QStringLiteral("/one.c"))));
    ASSERT_NE(editor, nullptr);
    int round = 0;
    // All four results are tried, since the rereading must not depend on how the build ended.
    for (int result : {0, 1, 2, 3}) {
        SCOPED_TRACE(result);
        const QString text = QStringLiteral("round %1").arg(++round);
        // Reading the line first gives the window a chance to hold the old text. Without this the
        // check after the build could pass on a first read alone.
        EXPECT_FALSE(window->sourceFileLine(Path(source), 1).isEmpty());
        writeFile(QStringLiteral("lines.c"), text.toUtf8() + "\n");
        // The counter is compared with its value just before the build, so clears caused by
        // opening the file do not matter.
        const int clears = editor->diagnosticClears;
        schedulerResult = result;
        window->build(7);
        EXPECT_EQ(window->sourceFileLine(Path(source), 1), text);
        EXPECT_EQ(editor->diagnosticClears, clears + 1);
    }
}

// Clearing the log shows the transcript only by its setting and never takes
// the focus; showing the transcript raises its pane in any case.
TEST_F(BuildTest, BuildLogCommandsShowTheTranscriptByTheirSetting)
{
    auto* output = qobject_cast<OutputWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Output)));
    ASSERT_NE(output, nullptr);
    BuildLogInterface* other = window->createBuildLogPane(QStringLiteral("Other Tool"));
    ASSERT_NE(other, nullptr);
    // An unrelated field takes the focus, so that any later change of focus can be noticed.
    auto* focus = new QLineEdit(window.get());
    focus->show();
    focus->setFocus();
    QCoreApplication::processEvents();
    for (const char* shown : {"No", "Yes"}) {
        SCOPED_TRACE(shown);
        setting("Environment/Show Transcript On Build")->setPropertyValue(QString::fromLatin1(shown));
        // Each round begins with another pane current and the output window hidden. Otherwise the
        // log could already be in front and the check would prove nothing.
        output->showPane(QStringLiteral("Other Tool"));
        output->hide();
        log()->addMessage(QStringLiteral("left over"), 0);
        window->clearAndShowBuildLog();
        EXPECT_EQ(log()->listView()->childCount(), 0);
        const bool yes = QByteArray(shown) == "Yes";
        EXPECT_EQ(output->isVisible(), yes);
        // With No the other pane must stay current; with Yes the log must have replaced it.
        EXPECT_EQ(output->currentPane() == log(), yes);
        EXPECT_EQ(QApplication::focusWidget(), focus);
    }
    output->showPane(QStringLiteral("Other Tool"));
    output->hide();
    // The command is called by name through the meta-object, and it must raise the log although
    // the other pane was current and the window hidden.
    QMetaObject::invokeMethod(window.get(), "showTranscript");
    EXPECT_TRUE(output->isVisible());
    EXPECT_EQ(output->currentPane(), log());
}

// The explorer commands go to the explorer; a source-control operation only
// with an item selected there.
TEST_F(BuildTest, ExplorerCommandsNeedTheirItem)
{
    window->viewProjectProperties();
    EXPECT_EQ(solutions.propertyFocuses, 1);
    window->runSourceControlOperation(3);
    EXPECT_TRUE(solutions.sourceControlOperations.isEmpty());
    // From here on the explorer double reports a selected item, so the same operation that was
    // ignored above must now get through.
    solutions.itemKind = 0;
    window->runSourceControlOperation(3);
    window->runSourceControlOperation(5);
    EXPECT_EQ(solutions.sourceControlOperations, (QList<int>{3, 5}));
}

// Each build setting gives its bit of the flags word; "Show Build
// Information" gives it when off.
TEST_F(BuildTest, BuildSettingsGiveTheirFlagBits)
{
    openDemo();
    solutions.active = solutions.project(QStringLiteral("First"));
    // Each row names a setting, its bit and the state of the setting that produces the bit. Only
    // the first row gives its bit when the setting is off.
    const struct {
        const char* key;
        int bit;
        bool whenOn;
    } bits[] = {
        {"Environment/Build/Show Build Information", 0x8, false},
        {"Environment/Build/Keep Going On Error", 0x80, true},
        {"Environment/Build/Disable Unity Build", 0x400, true},
        {"Environment/Build/Show Command Lines", 0x800, true},
        {"Environment/Build/Parallel Project Building", 0x1000, true},
    };
    // Covers just the five bits under test, so other bits in the flags word cannot disturb the
    // comparison.
    const int mask = 0x8 | 0x80 | 0x400 | 0x800 | 0x1000;
    for (const auto& one : bits) {
        SCOPED_TRACE(one.key);
        for (const bool on : {false, true}) {
            // Every other setting is put in the state that gives no bit, so the masked word can
            // contain only the bit of the setting under test. For example, Show Build Information
            // is set to Yes while the others are tested, and Keep Going On Error to No.
            for (const auto& other : bits)
                setting(other.key)->setPropertyValue(
                    QString::fromLatin1((&other == &one ? on : !other.whenOn) ? "Yes" : "No"));
            calls.clear();
            window->build(7);
            ASSERT_EQ(calls.size(), 1);
            // The bit is expected when the state equals whenOn. For Show Build Information off,
            // false equals false and 0x8 is expected; for Keep Going On Error off, false differs
            // from true and 0 is expected.
            EXPECT_EQ(calls[0].flags & mask, on == one.whenOn ? one.bit : 0) << on;
        }
    }
    // The settings are put back to their defaults, so later tests do not start with this test's
    // last combination.
    for (const auto& one : bits)
        setting(one.key)->setPropertyValue(setting(one.key)->propertyClass()->defaultValue());
}

// An object file that reads nothing.
class EmptyObjectFile : public ObjectFileInterface {
public:
    unsigned codeSize() override { return 0; }
    unsigned dataSize() override { return 0; }
    unsigned constSize() override { return 0; }
    void rewindSymbols() override {}
    std::unique_ptr<SymbolInformation> nextSymbol() override { return nullptr; }
    std::unique_ptr<SymbolInformation> findSymbol(const QString&) override { return nullptr; }
    bool segments(std::vector<std::unique_ptr<SegmentInformation>>&) override { return false; }
    bool sections(std::vector<std::unique_ptr<SectionInformation>>&) override { return false; }
    Path path() override { return Path(); }
    void rewindCallGraph() override {}
    std::unique_ptr<SymbolInformation> nextCallGraphRoot() override { return nullptr; }
    bool callees(uint32_t, std::vector<CallSite>&) override { return false; }
};

// Only a build that made something drops the cached object file and the
// symbols; one up to date or failed keeps them.
TEST_F(BuildTest, OnlyABuildThatMadeSomethingDropsTheObjectFileAndSymbols)
{
    openDemo();
    solutions.active = solutions.project(QStringLiteral("First"));
    EmptyObjectFile objectFile;
    for (int result : {0, 2, 3, 1}) {
        SCOPED_TRACE(result);
        // Set anew in each round, because a build that made something is expected to have dropped
        // it.
        window->setCachedObjectFile(&objectFile);
        const int before = search.symbolInvalidations;
        schedulerResult = result;
        window->build(7);
        // Both sides are booleans, so one line covers both directions: dropped after result 1 and
        // kept after 0, 2 and 3.
        EXPECT_EQ(window->cachedObjectFile() == nullptr, result == 1);
        EXPECT_EQ(search.symbolInvalidations > before, result == 1);
    }
    // The object file is a local variable, so the window must not keep its address past the end of
    // the test.
    window->setCachedObjectFile(nullptr);
}

// "Save Project File On Build" saves the solution first; a failed save stops
// the build before it starts.
TEST_F(BuildTest, SaveProjectFileOnBuildSavesFirstAndAFailureStops)
{
    openDemo();
    solutions.active = solutions.project(QStringLiteral("First"));
    setting("Environment/Build/Save Project File On Build")->setPropertyValue(QStringLiteral("No"));
    EXPECT_TRUE(window->build(7));
    EXPECT_EQ(solutions.saves, 0);
    setting("Environment/Build/Save Project File On Build")->setPropertyValue(QStringLiteral("Yes"));
    EXPECT_TRUE(window->build(7));
    EXPECT_EQ(solutions.saves, 1);
    // Two builds have reached the scheduler so far, one without saving and one after a save.
    EXPECT_EQ(calls.size(), 2);
    solutions.failSaves = true;
    EXPECT_FALSE(window->build(7));
    // The failed attempt is counted as well, which shows that the save was tried, while the number
    // of scheduler calls stays at two.
    EXPECT_EQ(solutions.saves, 2);
    EXPECT_EQ(calls.size(), 2);
    // The refused build must not leave the window in a building state.
    EXPECT_EQ(window->state(), RezovoWindow::Idle);
    setting("Environment/Build/Save Project File On Build")->setPropertyValue(QStringLiteral("No"));
}

// Runs all thirty kinds against a table giving the element, operation, flags and answer for each.
// The solution, the active project and the selection are three different elements, so a kind that
// takes the wrong one is noticed.
TEST_F(BuildTest, EveryKindActsOnItsElementWithItsOperationAndResult)
{
    openDemo();
    ProjectElement* solution = g_projectSystem->solution();
    ProjectElement* active = solutions.project(QStringLiteral("First"));
    ProjectElement* selection = solutions.project(QStringLiteral("Second"));
    solutions.active = active;
    solutions.selection = selection;

    enum Op { Run, Clean, Export, Makefile };
    // element: S solution, A active project, L selection; flags of a run
    // (rebuild 0x1, force 0x2, link only 0x10); whether a failed run answers true.
    const struct {
        char element;
        Op op;
        int flags;
        bool dependencies;
        bool batch;
        bool trueWhenFailed;
    } kinds[30] = {
        {'S', Run, 0x0, false, false, false},  {'S', Run, 0x3, false, false, false},
        {'S', Clean, 0x7, false, false, true}, {'S', Run, 0x0, true, true, false},
        {'S', Run, 0x3, true, true, false},    {'S', Clean, 0x7, false, true, true},
        {'S', Export, 0xA, true, true, true},  {'A', Run, 0x0, true, false, false},
        {'A', Run, 0x3, true, false, false},   {'A', Clean, 0x7, true, false, true},
        {'A', Run, 0x0, true, true, false},    {'A', Run, 0x3, true, true, true},
        {'A', Clean, 0x7, true, true, true},   {'A', Export, 0xA, true, true, true},
        {'A', Run, 0x0, true, false, false},   {'L', Run, 0x2, false, false, false},
        {'L', Run, 0x12, false, false, false}, {'L', Run, 0x0, true, false, false},
        {'L', Run, 0x3, true, false, false},   {'L', Clean, 0x7, true, false, true},
        {'L', Export, 0xA, true, false, true}, {'L', Run, 0x0, true, true, false},
        {'L', Run, 0x3, true, true, false},    {'L', Clean, 0x7, true, true, true},
        {'L', Export, 0xA, true, true, true},  {'L', Run, 0x0, false, false, false},
        {'L', Run, 0x3, false, false, false},  {'L', Clean, 0x7, false, false, true},
        {'L', Export, 0xA, true, false, true}, {'L', Makefile, 0xA, false, false, true},
    };
    // The row's position in the table is the kind's number, so the order of the rows must not
    // change.
    for (int kind = 0; kind < 30; ++kind) {
        SCOPED_TRACE(kind);
        const auto& expected = kinds[kind];
        ProjectElement* element = expected.element == 'S' ? solution : expected.element == 'A' ? active : selection;
        // Each kind runs once with success and once with failure. The list is emptied before each
        // run, so the checks below look at the failed run's calls.
        for (int result : {1, 2}) {
            calls.clear();
            schedulerResult = result;
            const bool answer = window->build(kind);
            // Success always answers true. After a failure the table decides: kind 0 answers
            // false, kind 2, a clean, still answers true.
            EXPECT_EQ(answer, result == 1 || expected.trueWhenFailed) << "result " << result;
            EXPECT_EQ(window->state(), RezovoWindow::Idle);
        }
        ASSERT_FALSE(calls.isEmpty());
        // A makefile runs the scheduler once per project in build order.
        const SchedulerCall& call = calls.first();
        // Only the element and the export builder are compared for this kind; the flags and the
        // remaining columns of its row are not checked.
        if (expected.op == Makefile) {
            EXPECT_EQ(call.element, selection);
            EXPECT_TRUE(call.exporting);
            continue;
        }
        EXPECT_EQ(call.element, element);
        // The mask keeps the low five bits and drops the higher ones that come from settings. Kind
        // 16 expects 0x12, which is force 0x2 together with link only 0x10. Bit 0x8 lies inside
        // the mask, so the run rows also rely on Show Build Information being on.
        EXPECT_EQ(call.flags & 0x1F, expected.flags);
        EXPECT_EQ(call.dependencies, expected.dependencies);
        EXPECT_EQ(call.batch, expected.batch);
        EXPECT_EQ(call.exporting, expected.op == Export);
        // For a run the value is compared with itself, because its slot count is not fixed by the
        // table; the other operations must use exactly one slot.
        EXPECT_EQ(call.slotCount, expected.op == Run ? call.slotCount : 1);
    }

    calls.clear();
    // The numbers just past both ends of the table must be refused before the scheduler is
    // reached.
    EXPECT_FALSE(window->build(30));
    EXPECT_FALSE(window->build(-1));
    EXPECT_TRUE(calls.isEmpty());
}

// The kinds listed are the run kinds that answer false after a failure; kind 11, which answers
// true even then, is left out. The row written beforehand must survive, so refusing a build may
// not clear the log.
TEST_F(BuildTest, WithoutASolutionNoRunBuildKindBuildsOrClearsTheLog)
{
    log()->addSuccess(QStringLiteral("earlier"), 0);
    for (int kind : {0, 1, 3, 4, 7, 8, 10, 14, 15, 16, 17, 18, 21, 22, 25, 26}) {
        EXPECT_FALSE(window->build(kind)) << kind;
    }
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(topRows(), QStringList{QStringLiteral("earlier")});
}

// The processor count is passed in, so the result does not depend on the machine. Auto, 0 and an
// empty text use the processors, and 128 is the upper limit: Auto with 200 processors gives 128, 0
// with 6 gives 6, and 500 is cut to 128. A plain 3 stays 3 even with 200 processors.
TEST(BuildSlots, AutoUsesTheOnlineProcessorsUpToTheBuilderPlaces)
{
    const struct {
        const char* setting;
        long processors;
        int slotCount;
    } cases[] = {{"Auto", 200, 128}, {"3", 200, 3}, {"0", 6, 6}, {"", 2, 2}, {"500", 8, 128}};
    for (const auto& one : cases)
        EXPECT_EQ(RezovoWindow::parallelSlotCount(QString::fromLatin1(one.setting), one.processors), one.slotCount)
            << one.setting;
}

// Goes through the results 0, 1 and 2 in one log; the text for a terminated build is covered by
// the cancel test.
TEST_F(BuildTest, ClosingLinesFollowTheResult)
{
    openDemo();
    QSignalSpy messages(window.get(), SIGNAL(message(QString)));

    schedulerResult = 0;
    EXPECT_TRUE(window->build(0));
    EXPECT_EQ(topRows().last(), QStringLiteral("Build up to date"));

    schedulerResult = 1;
    // Writes two warnings inside a group while the build runs, as a real compile would, so the
    // closing line has something to count.
    duringBuild = [this](Builder**) {
        log()->beginGroup(QStringLiteral("First"), 0, -1);
        log()->addWarning(QStringLiteral("one.c:1: warning: a"));
        log()->addWarning(QStringLiteral("one.c:2: warning: b"));
        log()->endGroup();
    };
    // Forgets the messages of the first build, so the last one seen belongs to this build.
    messages.clear();
    EXPECT_TRUE(window->build(0));
    EXPECT_EQ(topRows().last(), QStringLiteral("Build complete"));
    auto* closing = dynamic_cast<BuildLogItem*>(log()->listView()->lastItem());
    ASSERT_NE(closing, nullptr);
    // The warnings sit in a group below the top level, and the closing item must still report
    // both.
    EXPECT_EQ(closing->warningCount(), 2);
    EXPECT_EQ(RezovoWindow::lastWarningCount(), 2);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().at(0).toString(), QStringLiteral("Build complete"));

    // Without this the failing build would write the two warnings again.
    duringBuild = nullptr;
    schedulerResult = 2;
    EXPECT_FALSE(window->build(0));
    EXPECT_EQ(topRows().last(), QStringLiteral("Build failed"));
}

TEST_F(BuildTest, ALogWrittenBeforeABuildIsKeptOnce)
{
    openDemo();
    log()->clear();
    log()->addMessage(QStringLiteral("Checking project status"), 0);
    // The request holds for one build only: the first build leaves the earlier row in place, the
    // second clears it.
    window->keepBuildLogOnce();
    window->build(7);
    EXPECT_TRUE(topRows().contains(QStringLiteral("Checking project status")));
    window->build(7);
    EXPECT_FALSE(topRows().contains(QStringLiteral("Checking project status")));
}

TEST_F(BuildTest, ABuildWhileStoppedIsCancelledWithAMessage)
{
    openDemo();
    // The window passes through Running to reach Stopped, the way a debug session does.
    window->setState(RezovoWindow::Running);
    window->setState(RezovoWindow::Stopped);
    // Only boxes raised by the build itself are to be counted below.
    boxes.clear();
    EXPECT_FALSE(window->build(0));
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].heading, QStringLiteral("Build cancelled"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("You cannot build while debugging."));
    // The state is put back, so that the fixture's teardown does not meet a window that is still
    // debugging.
    window->setState(RezovoWindow::Idle);
}

// A package service that records what it is asked and installs nothing. It knows a single package,
// and its list can be declared as still being read.
class RecordingPackages : public PackageService {
public:
    // Notes every question, including those answered with no. The title is written only together
    // with the answer true.
    bool needsInstalling(const QString& name, QString* title) const override
    {
        asked.append(name);
        if (name != QLatin1String("Known"))
            return false;
        *title = QStringLiteral("Known Package");
        return true;
    }
    bool runPackageManager(QWidget*, ManagerMode, const QStringList& packages) override
    {
        installs.append(packages);
        return true;
    }
    // Returning false means the list is ready and the callback is dropped, so the caller goes on
    // by itself. Returning true means the callback was kept and the test must run it later.
    bool whenPackageListRead(QObject*, std::function<void()> then) override
    {
        if (!listPending)
            return false;
        waiting.append(std::move(then));
        return true;
    }
    // Mutable because the question is a const method and must still leave a record.
    mutable QStringList asked;
    QList<QStringList> installs;
    bool listPending = false;
    QList<std::function<void()>> waiting;
};

TEST_F(BuildTest, ThePackageCheckAsksOnceForPackagesWithARecord)
{
    RecordingPackages packages;
    services().setPackages(&packages);
    openDemo("package_dependencies=\"Unrecorded\"");
    // Opening the solution has already run the check. The package is asked about, but without a
    // record no box appears.
    EXPECT_EQ(packages.asked, QStringList{QStringLiteral("Unrecorded")});
    EXPECT_TRUE(boxes.isEmpty());
    // A second check of the same solution must not ask again, so the count stays at one.
    window->checkPackageDependencies();
    EXPECT_EQ(packages.asked.size(), 1);

    window->closeSolution();
    // Drops the remembered result, so that opening the next solution checks again.
    window->invalidatePackageDependencies();
    // The scripted answer to the box; the installation expected below follows from it.
    answers = {3};
    // The known package is listed twice and must be installed only once, while the unrecorded one
    // must not be installed at all.
    openDemo("package_dependencies=\"Known;Unrecorded;Known\"");
    ASSERT_EQ(headings(), QStringList{QStringLiteral("Missing Packages")});
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("  - Known Package")));
    EXPECT_EQ(packages.installs, QList<QStringList>{QStringList{QStringLiteral("Known")}});
    // The service object is a local variable, so it is unregistered before it goes out of scope.
    services().setPackages(nullptr);
}

// While the package list is being read the check waits for it, once.
TEST_F(BuildTest, ThePackageCheckWaitsForThePackageList)
{
    RecordingPackages packages;
    packages.listPending = true;
    services().setPackages(&packages);
    answers = {3};
    openDemo("package_dependencies=\"Known\"");
    // A second request while the list is still pending; it must not lead to a second question
    // later.
    window->checkPackageDependencies();
    EXPECT_TRUE(packages.asked.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_FALSE(packages.waiting.isEmpty());
    // The list is declared ready before the callbacks run, otherwise a callback that checks again
    // would be put back in the queue.
    packages.listPending = false;
    for (const std::function<void()>& then : packages.waiting)
        then();
    // Two requests were made, but one question, one box and one installation are all that may
    // follow.
    EXPECT_EQ(packages.asked, QStringList{QStringLiteral("Known")});
    EXPECT_EQ(headings(), QStringList{QStringLiteral("Missing Packages")});
    EXPECT_EQ(packages.installs, QList<QStringList>{QStringList{QStringLiteral("Known")}});
    services().setPackages(nullptr);
}

// Runs a real command of 30 seconds and cancels it from a timer, so the cancel arrives in the
// middle of the build as a click would.
TEST_F(BuildTest, CancelHangsUpTheRunningCommandAndTheLogEndsTerminated)
{
    openDemo();
    duringBuild = [this](Builder** builders) {
        // The timer fires only while events are processed, which the loop below does.
        QTimer::singleShot(200, window.get(), &RezovoWindow::cancelBuild);
        builders[0]->startCommand(folder.path(), {QStringLiteral("sleep"), QStringLiteral("30")}, QString());
        QElapsedTimer clock;
        clock.start();
        // The limit of 20 seconds keeps the test from hanging if the command does not end.
        while (!builders[0]->commandFinished(nullptr, QString()) && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Turns the project system's cancel mark into the result the window gets: 3 when
        // cancelled, 1 otherwise.
        schedulerResult = g_projectSystem->buildCancelled ? 3 : 1;
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(window->build(0));
    // Fifteen seconds is less than both the loop's limit and the command's 30 seconds, so only a
    // command ended by the cancel can pass.
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(topRows().last(), QStringLiteral("Build terminated"));
}

// A window whose debugger is not to be stopped, as after "&No" to the
// question: no build kind starts.
class DebuggingWindow : public PlainRezovoWindow {
public:
    // Refuses each time and counts the questions, so a test can tell a refused build from one that
    // never asked.
    bool confirmStopDebugging() override
    {
        ++questions;
        return false;
    }
    int questions = 0;
};

// Repeats the build fixture with a main window that refuses to stop debugging.
class RefusedStopTest : public BuildTest {
protected:
    void SetUp() override
    {
        // The factory must be in place before the base SetUp, which brings up the window the test
        // uses.
        StartUp::setWindowFactory([] { return static_cast<RezovoWindow*>(new DebuggingWindow); });
        BuildTest::SetUp();
    }
    void TearDown() override
    {
        // The window is taken down first, and only then does the factory go back to its default.
        BuildTest::TearDown();
        StartUp::setWindowFactory(nullptr);
    }
};

TEST_F(RefusedStopTest, NoBuildStartsWhenTheDebuggerMayNotStop)
{
    openDemo();
    solutions.active = solutions.project(QStringLiteral("First"));
    log()->addMessage(QStringLiteral("kept"), 0);
    const QStringList rows = topRows();
    // One kind for each operation is tried: runs 0 and 7, clean 2, export 20 and makefile 29.
    for (int kind : {0, 2, 7, 20, 29}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(window->build(kind));
    }
    // The cast holds because the factory in SetUp made this window. Five kinds give five
    // questions, one for each build.
    EXPECT_EQ(static_cast<DebuggingWindow*>(window.get())->questions, 5);
    EXPECT_TRUE(calls.isEmpty());
    // The rows must be the same as before, so a refused build neither clears the log nor adds a
    // closing line.
    EXPECT_EQ(topRows(), rows);
}

} // namespace
} // namespace doctest
