// Debug sessions of the edition window against a recording target and
// recording debuggers: the start's order of work by mode, the start-up
// breakpoints, the polls, execute and verify, the target I/O services, the
// project switching and the status controls.

#include "EditionTestSupport.h"

#include "app/debugger/CycleCounterLabel.h"
#include "app/debugger/DebugTerminalLink.h"
#include "app/debugger/InterruptAction.h"
#include "app/script/ScriptWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/TextIconLabel.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectSystem.h"
#include "target/TargetPropertyTypes.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <random>

namespace editiontest {

namespace {

// Remembers the expression it was set with, so that a deletion can be recorded by name and stopAt
// can find the breakpoint again.
class RecordedBreakpoint : public DebuggerBreakpoint {
public:
    explicit RecordedBreakpoint(const QString& text) : expression(text) {}
    QString expression;
};

// A debugger that records what the window asks of it and stops when told.
class RecordingDebugger : public SymbolicDebuggerInterface {
public:
    // The record belongs to the test and is shared by the debuggers of a session, so one list
    // shows the order of calls across projects. It must outlive the debugger.
    RecordingDebugger(const QString& projectName, QStringList* record) : name(projectName), log(record) {}
    // Frees the breakpoints still set. Those removed through deleteBreakpoint have already left
    // the list, so none is freed twice.
    ~RecordingDebugger() override { qDeleteAll(breakpoints); }

    // The stack depth is whatever the test put into frames; the lookups that follow find nothing.
    int frameCount() override { return frames; }
    quint32 frameAddress(int) override { return 0; }
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    // Keeps only the expression and the temporary flag of its arguments, as in "App: break main
    // temporary". The caller gets a pointer, but the debugger goes on owning the breakpoint.
    DebuggerBreakpoint* setBreakpoint(const EvaluationContext&, const QString& expression, const QString&, int,
                                      bool temporary, bool, int, const QString&, const QString&,
                                      const QString&) override
    {
        // Thrown before anything is recorded or stored, so a refused breakpoint leaves no line in
        // the record.
        if (expression == failOn)
            throw DebuggerBreakpointFailure(QStringLiteral("no symbol ") + expression);
        add(QStringLiteral("break %1%2").arg(expression, temporary ? QStringLiteral(" temporary") : QString()));
        auto* breakpoint = new RecordedBreakpoint(expression);
        breakpoints.append(breakpoint);
        return breakpoint;
    }
    // Accepts null and records it as "delete none". The cast holds because every breakpoint the
    // window can pass back was made by setBreakpoint above.
    void deleteBreakpoint(DebuggerBreakpoint* breakpoint) override
    {
        auto* recorded = static_cast<RecordedBreakpoint*>(breakpoint);
        add(QStringLiteral("delete ") + (recorded ? recorded->expression : QStringLiteral("none")));
        breakpoints.removeOne(recorded);
        // The breakpoint leaves both lists before it is freed; otherwise hitBreakpoints could hand
        // out a dangling pointer after the window deletes the one it stopped at.
        hits.removeOne(recorded);
        delete recorded;
    }
    QList<DebuggerBreakpoint*> hitBreakpoints() override { return hits; }
    void loadSymbols(const Path& path, quint32 offset) override
    {
        // Records the bare file name, so the temporary directory stays out of the expected texts,
        // and the offset in hexadecimal without a prefix: 0x1000 becomes "1000" and 12 becomes
        // "c".
        add(QStringLiteral("symbols %1 %2").arg(QFileInfo(path.toString()).fileName()).arg(offset, 0, 16));
    }
    void unloadSymbols(const Path& path) override { add(QStringLiteral("unload ") + path.toString()); }
    void startAtEntryPoint(const QString& entryPoint, bool stopAtEntry) override
    {
        // The flag prints as 0 or 1, so "App: start 0x20000001 1" is a start that stops at the
        // entry point.
        add(QStringLiteral("start %1 %2").arg(entryPoint).arg(stopAtEntry));
    }
    void attach() override { add(QStringLiteral("attach")); }
    void clearRegisterDescriptions(bool leaveRunning) override
    {
        add(QStringLiteral("registers cleared %1").arg(leaveRunning));
    }
    void go() override
    {
        add(QStringLiteral("go"));
        // Resuming takes back the stop, so the next poll reports a running program until stopAt is
        // called again.
        stopped = false;
    }
    void stop() override { add(QStringLiteral("stop")); }
    bool poll() override
    {
        // Takes precedence over stopped, so a test can let a debugger that already stands still
        // fail on its next poll.
        if (pollThrows)
            throw HException("Remote connection closed");
        return stopped;
    }
    bool canSetInterrupts() override { return settable; }
    void setTraceEnabled(bool on) override { add(QStringLiteral("trace %1").arg(on)); }
    bool interruptsEnabled() override { return interrupts; }
    // Stores the new state as well as recording it, so the window reads back what it set.
    void setInterruptsEnabled(bool on) override
    {
        add(QStringLiteral("interrupts %1").arg(on));
        interrupts = on;
    }

    // The breakpoint of the expression that the program stops at.
    void stopAt(const QStringList& expressions)
    {
        // Collects the hits anew from the breakpoints that are still set. An expression whose
        // breakpoint was deleted adds nothing, and an empty list gives a stop without any
        // breakpoint hit.
        hits.clear();
        for (DebuggerBreakpoint* breakpoint : breakpoints)
            if (expressions.contains(static_cast<RecordedBreakpoint*>(breakpoint)->expression))
                hits.append(breakpoint);
        stopped = true;
    }
    // Every line starts with the project's name, as in "App: go", which tells the debuggers of a
    // session with several projects apart.
    void add(const QString& text) { log->append(name + QStringLiteral(": ") + text); }

    QString name;
    QStringList* log;
    // Owns the breakpoints; hits holds pointers to some of the same objects and owns nothing.
    QList<DebuggerBreakpoint*> breakpoints;
    QList<DebuggerBreakpoint*> hits;
    // Expression that setBreakpoint refuses. A test can set it only after a connect, because that
    // is when the debugger is made.
    QString failOn;
    bool stopped = false;
    bool pollThrows = false;
    bool interrupts = true;
    bool settable = true;
    int frames = 0;
};

// The user's breakpoints, as many as a test says, and the call stack lines.
class BreakpointsDouble : public DebugViewsService {
public:
    // The number returned decides whether the option "Only With No Breakpoints Set" lets the
    // initial breakpoint be set.
    int applyBreakpoints() override { return userBreakpoints; }
    QStringList callStackDescription() const override { return stack; }
    bool openLoadFileDisassemblyAt(const Path& path, unsigned address) override
    {
        opened.append(QStringLiteral("%1 %2").arg(QFileInfo(path.toString()).fileName()).arg(address, 0, 16));
        return true;
    }
    int userBreakpoints = 0;
    QStringList stack;
    QStringList opened;
};

// A terminal window that only counts how often it was shown.
class TerminalDouble : public QWidget {
public:
    // Qt sends this event when a hidden widget becomes visible. Showing a widget that is already
    // visible does not raise the count.
    void showEvent(QShowEvent*) override { ++shown; }
    int shown = 0;
};

// A program linked into the recording target's RAM.
const char kSessionProgram[] = "int counter; int main(void);\n"
                               "void Reset(void) { main(); for (;;) {} }\n"
                               "int main(void) { return counter; }\n";

} // namespace

// Runs sessions without a real target: the window talks to a RecordingTarget and to
// RecordingDebugger objects, and a test compares what they recorded. The usual order is to write
// the solution, connect, clear the records and then start, so that only the start's own calls are
// left to compare. Time does not pass by itself either; tests call the polls and timer slots
// directly.
class SessionTest : public EditionTest {
protected:
    void SetUp() override
    {
        EditionTest::SetUp();
        services().setDebugViews(&views);
        edition->realStop = true;
        // Called by the window for each project it debugs. Because the debuggers are appended in
        // the order they are made, index 0 belongs to the first project and index 1 to its
        // dependent one.
        edition->debuggerFactory = [this](ProjectElement* project) {
            auto* made = new RecordingDebugger(project ? project->name() : QString(), &record);
            // Matches the three call stack lines that the poll test puts into views.
            made->frames = 3;
            // The list only observes. Tests that run several sessions clear it after each one, so
            // that first() does not return the debugger of an ended session.
            debuggers.append(made);
            return made;
        };
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // Ends the session while the record and the views, which the debuggers and the window
        // still use, are alive.
        if (edition)
            edition->connectTargetInterface(nullptr, false, nullptr, QString());
        // A start moves into the project's working directory.
        QDir::setCurrent(workingDirectory);
        EditionTest::TearDown();
    }

    // Builds the program when the compiler is there; an empty text when not.
    QString buildProgram()
    {
        // A missing compiler, a source that cannot be written and a failed compilation all give an
        // empty text, and callers skip their test on it.
        if (!missingProgram({"arm-none-eabi-gcc"}).empty())
            return QString();
        const QString source = dir.filePath(QStringLiteral("program.c"));
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(kSessionProgram);
        file.close();
        const QString elf = dir.filePath(QStringLiteral("program.elf"));
        int status = 0;
        // The code is linked at 0x20000000 and Reset comes first in the source, so Reset has that
        // address. Bit 0 marks Thumb code, so the entry point is 0x20000001, the value the
        // expected start lines contain.
        commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -g -nostdlib -Wl,--entry=Reset "
                      "-Wl,-Ttext=0x20000000 -o " +
                          shellQuote(elf.toStdString()) + " " + shellQuote(source.toStdString()) + " 2>&1",
                      &status);
        return status == 0 ? elf : QString();
    }
    // A solution of two externally built executables, App and Other.
    void writeSolution(const QString& program, const QString& appOptions)
    {
        const QString solution = dir.filePath(QStringLiteral("session.qvProject"));
        QFile file(solution);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both projects name the same program. The options are pasted into App's Common
        // configuration as raw XML attributes, so the caller has to escape their values. Passing
        // both texts in one arg call replaces the markers in a single pass, so a percent sign in
        // an option is not taken for another marker.
        const QString text =
            QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                           "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                           "  <project Name=\"App\"><configuration Name=\"Common\" "
                           "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\" %2/>"
                           "</project>\n"
                           "  <project Name=\"Other\"><configuration Name=\"Common\" "
                           "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\"/>"
                           "</project>\n</solution>\n")
                .arg(program, appOptions);
        file.write(text.toUtf8());
        file.close();
        ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
        app = explorer.project(QStringLiteral("App"));
        explorer.active = app;
    }
    // Connects App in the Debug configuration without a prompt. This is also the point at which
    // the debuggers are made.
    void connect(RecordingTarget& target)
    {
        edition->connectTargetInterface(&target, false, app, QStringLiteral("Debug"));
        ASSERT_TRUE(edition->targetConnected());
    }
    // The errors shown, in a box or in the status bar.
    QString errorsShown() const
    {
        // Errors may end up in a box or in the status bar, so both are joined and tests search the
        // result for a part of the text.
        return boxes.join(QLatin1Char('\n')) + QLatin1Char('\n') + edition->rezovoStatusBar()->currentMessage();
    }
    // Debugger of the first project, or null when no connect has made one.
    RecordingDebugger* first() { return debuggers.isEmpty() ? nullptr : debuggers.first(); }

    // Taken when the fixture is constructed, before any start has moved the process to another
    // directory, so that TearDown can go back to it.
    QString workingDirectory = QDir::currentPath();
    QTemporaryDir dir;
    BreakpointsDouble views;
    QStringList record;
    QList<RecordingDebugger*> debuggers;
    ProjectElement* app = nullptr;
};

TEST_F(SessionTest, DownloadWithoutAnExecutableThrowsBeforeAnything)
{
    // The solution loads, but its projects name no program file.
    writeSolution(QString(), QString());
    // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and a start that throws nothing fails as well.
    EXPECT_THROW(
        {
            try {
                edition->debugStart(app, QStringLiteral("Debug"), 3);
            } catch (const HException& error) {
                EXPECT_EQ(error.message, "No executable to load");
                throw;
            }
        },
        HException);
    // The exception has to come before a target is chosen or the state changes, or the window
    // would be left in half a session.
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_EQ(edition->state(), RezovoWindow::Idle);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(SessionTest, StartUpBreakpointsFollowTheOptions)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    struct Case {
        const char* options;
        int userBreakpoints;
        QStringList expected;
    };
    // Each expected list also fixes the order: breakpoints are set before the start, since the
    // program could otherwise run past them. The first row names no initial breakpoint and still
    // expects one at main, which is the default.
    const Case cases[] = {
        // The completion point and the initial breakpoint, the entry point as start.
        {"debug_startup_completion_point=\"init\"",
         0,
         {"App: break init temporary", "App: break main temporary", "App: start 0x20000001 0"}},
        // With a user breakpoint set, no initial breakpoint.
        {"debug_startup_completion_point=\"init\" debug_initial_breakpoint_set_option=\"Only With No Breakpoints "
         "Set\"",
         1,
         {"App: break init temporary", "App: start 0x20000001 0"}},
        {"debug_startup_completion_point=\"init\" debug_initial_breakpoint_set_option=\"Only With No Breakpoints "
         "Set\"",
         0,
         {"App: break init temporary", "App: break main temporary", "App: start 0x20000001 0"}},
        {"debug_startup_completion_point=\"init\" debug_initial_breakpoint_set_option=\"Never\"",
         0,
         {"App: break init temporary", "App: start 0x20000001 0"}},
        {"debug_startup_completion_point=\"init\" debug_initial_breakpoint_set_option=\"On Entry\"",
         0,
         {"App: break init temporary", "App: break 0x20000001 temporary", "App: start 0x20000001 0"}},
        // One breakpoint serves as startup completion and initial breakpoint.
        {"debug_startup_completion_point=\"main\"", 0, {"App: break main temporary", "App: start 0x20000001 0"}},
        // Starting from the entry point turned off: all ones.
        {"debug_startup_completion_point=\"init\" debug_start_from_entry_point_symbol=\"No\"",
         0,
         {"App: break init temporary", "App: break main temporary", "App: start 0xffffffff 0"}},
    };
    // One target serves all the rows. Stopping a session disconnects it, so each round connects it
    // again.
    RecordingTarget& target = makeTarget();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.options);
        writeSolution(program, QString::fromLatin1(row.options));
        views.userBreakpoints = row.userBreakpoints;
        connect(target);
        // Cleared after the connect, so that only the lines of the start itself are compared.
        record.clear();
        edition->debugStart(app, QStringLiteral("Debug"), 3);
        QStringList breakpointsAndStart;
        // Symbol loading and other calls are left out, so the table above holds just the lines
        // that depend on the options.
        for (const QString& line : record)
            if (line.contains(QLatin1String(": break ")) || line.contains(QLatin1String(": start ")))
                breakpointsAndStart.append(line);
        EXPECT_EQ(breakpointsAndStart, row.expected) << record.join('\n').toStdString();
        EXPECT_TRUE(record.contains(QStringLiteral("App: symbols program.elf 0"))) << record.join('\n').toStdString();
        EXPECT_EQ(edition->state(), RezovoWindow::Running);
        EXPECT_TRUE(edition->debugTimer()->isActive());
        // A stop both ends the session and disconnects, so the window is idle and has no current
        // target afterwards.
        edition->debugStopClicked();
        EXPECT_EQ(edition->state(), RezovoWindow::Idle);
        EXPECT_EQ(edition->currentTarget(), nullptr);
        explorer.closeSolution();
        // The session's debuggers are finished, and their pointers must not be used in the next
        // round.
        debuggers.clear();
    }
}

TEST_F(SessionTest, PollContinuesAtTheCompletionPointAloneAndStopsElsewhere)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    // The two breakpoints have different places, so reaching the completion point can be told from
    // reaching the initial breakpoint. The shared case has a test of its own below.
    writeSolution(program, QStringLiteral("debug_initial_breakpoint=\"main\" debug_startup_completion_point=\"init\""));
    RecordingTarget& target = makeTarget();
    connect(target);
    edition->debugStart(app, QStringLiteral("Debug"), 3);
    RecordingDebugger* debugger = first();
    ASSERT_NE(debugger, nullptr);

    // Nothing stopped yet: the tick changes nothing.
    edition->pollDebugger();
    EXPECT_EQ(edition->state(), RezovoWindow::Running);

    record.clear();
    // Only the start-up completion point is hit. The window deletes its temporary breakpoint and
    // resumes, so a user never sees this stop, and the poll timer keeps running.
    debugger->stopAt({QStringLiteral("init")});
    edition->pollDebugger();
    EXPECT_EQ(record, QStringList({"App: delete init", "App: go"}));
    EXPECT_EQ(edition->state(), RezovoWindow::Running);
    EXPECT_TRUE(edition->debugTimer()->isActive());

    record.clear();
    // Here the initial breakpoint is hit. It is deleted too, but no "go" follows: the session
    // stays stopped and polling ends.
    debugger->stopAt({QStringLiteral("main")});
    edition->pollDebugger();
    EXPECT_EQ(record, QStringList({"App: delete main"}));
    EXPECT_EQ(edition->state(), RezovoWindow::Stopped);
    EXPECT_FALSE(edition->debugTimer()->isActive());
    // The frame combo lists the outermost frame first; frame 0 is its last line.
    views.stack = QStringList{QStringLiteral("Reset()"), QStringLiteral("main()"), QStringLiteral("leaf()")};
    // Rebuilds the frame list from the three lines just put into views.
    edition->updateDebugState();
    edition->setCurrentFrame(0);
    EXPECT_EQ(edition->frameCombo()->count(), 3);
    // With three lines and the outermost frame on top, frame 0 is at index 3 - 1 - 0 = 2.
    EXPECT_EQ(edition->frameCombo()->currentIndex(), 2);

    // A failure in the tick disconnects and is shown, without leaving the slot.
    debugger->pollThrows = true;
    // The stop above turned the timer off, so it is started again to put the failing poll into the
    // situation of a running session.
    edition->debugTimer()->start(1);
    edition->pollDebugger();
    // The failure must not escape as an exception. It shows as a disconnect, an idle window and a
    // line in the target log.
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_EQ(edition->state(), RezovoWindow::Idle);
    EXPECT_TRUE(targetLogRows().join('\n').contains(QStringLiteral("Remote connection closed")));
}

// One breakpoint at main is both the start-up completion point and the
// initial breakpoint: reaching it is a stop.
TEST_F(SessionTest, TheSharedStartUpBreakpointStaysAStop)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    writeSolution(program, QStringLiteral("debug_initial_breakpoint=\"main\" debug_startup_completion_point=\"main\""));
    RecordingTarget& target = makeTarget();
    connect(target);
    edition->debugStart(app, QStringLiteral("Debug"), 3);
    RecordingDebugger* debugger = first();
    ASSERT_NE(debugger, nullptr);
    // Both options name main, yet only one breakpoint is set; a second one at the same place would
    // be left over after the stop.
    ASSERT_EQ(record.filter(QStringLiteral(": break ")), QStringList{"App: break main temporary"});
    record.clear();
    debugger->stopAt({QStringLiteral("main")});
    edition->pollDebugger();
    // No "go" follows the deletion, unlike at a breakpoint that is only the completion point.
    EXPECT_EQ(record, QStringList({"App: delete main"}));
    EXPECT_EQ(edition->state(), RezovoWindow::Stopped);
    EXPECT_FALSE(edition->debugTimer()->isActive());
}

TEST_F(SessionTest, ModesDecideResetDownloadAndAttach)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    RecordingTarget& target = makeTarget();
    // The reset field stands for the recorded call "reset 1 1" and the download field for exactly
    // one download call. debuggerCalls lists only the trace, start and attach lines, in order.
    struct Case {
        int mode;
        QString options;
        bool reset;
        bool download;
        QStringList debuggerCalls;
    };
    // The trace window's switch reaches the debugger at every start.
    auto* trace = new TraceWindowDouble;
    // The window becomes the parent and will delete the trace window; the Qt::Window flag keeps it
    // a window of its own.
    trace->setParent(edition, Qt::Window);
    edition->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Trace), trace);
    // Mode 0 attaches and touches nothing else. Mode 7 is mode 3 with bit 4 added, and in the
    // expected calls it differs only in the start's last flag, 1 instead of 0, the stop at the
    // entry point.
    const Case cases[] = {
        {0, QString(), false, false, {"App: trace 1", "App: attach"}},
        {3, QString(), true, true, {"App: trace 1", "App: start 0x20000001 0"}},
        {7, QString(), true, true, {"App: trace 1", "App: start 0x20000001 1"}},
        {3,
         QStringLiteral("debug_initial_breakpoint_set_option=\"Never\""),
         true,
         true,
         {"App: trace 1", "App: start 0x20000001 0"}},
        // A project whose symbols only are loaded is started, not downloaded.
        {3,
         QStringLiteral("debug_load_additional_projects=\"App\""),
         true,
         false,
         {"App: trace 1", "App: start 0x20000001 0"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mode);
        writeSolution(program, row.options);
        connect(target);
        // The connect leaves calls of its own, so both records are emptied before the start that
        // is being checked.
        target.calls.clear();
        record.clear();
        edition->debugStart(app, QStringLiteral("Debug"), row.mode);
        // The reset's second flag is the mode's download bit, whatever the project.
        EXPECT_EQ(target.calls.contains(QStringLiteral("reset 1 1")), row.reset)
            << target.calls.join('\n').toStdString();
        // Exactly one file is downloaded or none; the last row expects none although its reset
        // still takes place.
        EXPECT_EQ(target.calls.filter(QStringLiteral("download ")).size(), row.download ? 1 : 0);
        QStringList runControl;
        // Breakpoint and symbol lines are passed over; the table covers only how the debugger is
        // set running.
        for (const QString& line : record)
            if (line.contains(QLatin1String(": start ")) || line.endsWith(QLatin1String(": attach")) ||
                line.contains(QLatin1String(": trace ")))
                runControl.append(line);
        EXPECT_EQ(runControl, row.debuggerCalls) << record.join('\n').toStdString();
        // Attaching runs the target's attach hook, sets no breakpoint.
        EXPECT_EQ(target.calls.contains(QStringLiteral("attach")), row.mode == 0);
        if (row.mode == 0) {
            EXPECT_TRUE(record.filter(QStringLiteral("break")).isEmpty());
        }
        edition->debugStopClicked();
        explorer.closeSolution();
        debuggers.clear();
    }
}

TEST_F(SessionTest, ExecuteStartsAndVerifyChecksThenBothDisconnect)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    writeSolution(program, QString());
    RecordingTarget& target = makeTarget();
    connect(target);
    // Downloads, starts and disconnects in one command, so no session is left to stop.
    edition->debugExecute(app, QStringLiteral("Debug"));
    EXPECT_EQ(target.calls.filter(QStringLiteral("download ")).size(), 1) << target.calls.join('\n').toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("App: start 0x20000001 0"))) << record.join('\n').toStdString();
    EXPECT_EQ(edition->currentTarget(), nullptr);

    // The command above has disconnected, so verify needs a connection of its own.
    connect(target);
    target.calls.clear();
    boxes.clear();
    edition->debugVerify(app, QStringLiteral("Debug"));
    // One program file gives one verify call. Its success is reported in a box, and the target is
    // let go again afterwards.
    EXPECT_EQ(target.calls.filter(QStringLiteral("verify ")).size(), 1) << target.calls.join('\n').toStdString();
    EXPECT_EQ(boxes, QStringList({"Verify complete | Verifier has found no errors."}));
    EXPECT_EQ(edition->currentTarget(), nullptr);
}

TEST_F(SessionTest, FailedInitialBreakpointIsShownAndTheStartGoesOn)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    writeSolution(program, QStringLiteral("debug_initial_breakpoint=\"nowhere\""));
    RecordingTarget& target = makeTarget();
    connect(target);
    // The connect has already made the debugger and the start has yet to set its breakpoints, so
    // this is the moment to make one fail.
    first()->failOn = QStringLiteral("nowhere");
    edition->debugStart(app, QStringLiteral("Debug"), 3);
    // The text is the window's own prefix followed by the message of the debugger's exception.
    EXPECT_TRUE(errorsShown().contains(QStringLiteral("Failed to set initial breakpoint: no symbol nowhere")))
        << errorsShown().toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("App: start 0x20000001 0")));
    // A breakpoint that cannot be set is reported and no more; the program still starts.
    EXPECT_EQ(edition->state(), RezovoWindow::Running);
}

TEST_F(SessionTest, DisconnectionPollSkipsWhileBusyOrAScriptRunsAndReportsALoss)
{
    writeSolution(QString(), QString());
    RecordingTarget& target = makeTarget();
    connect(target);
    // The target is still connected, so the poll finds nothing to report.
    edition->pollExternalDisconnection();
    EXPECT_NE(edition->currentTarget(), nullptr);
    // The loss is in place from here on. The next two polls must miss it, each for its own reason,
    // and only the last one may report it.
    target.connected = false;
    // A busy target is not asked.
    target.busy = true;
    edition->pollExternalDisconnection();
    EXPECT_NE(edition->currentTarget(), nullptr);
    target.busy = false;
    // Nor while the script console runs a line.
    installScriptConsole(edition);
    auto* script = qobject_cast<ScriptWindow*>(edition->toolWindow(QString::fromLatin1(ToolWindowRoles::Script)));
    ASSERT_NE(script, nullptr);
    // Running a line makes the console create its script context, which the next lines need.
    script->console()->process(QStringLiteral("1"));
    ASSERT_NE(script->console()->context, nullptr);
    // Sets the counter of running scripts by hand, as if a line were being executed during the
    // poll.
    script->console()->context->running = 1;
    edition->pollExternalDisconnection();
    EXPECT_NE(edition->currentTarget(), nullptr);
    script->console()->context->running = 0;
    // With neither a busy target nor a running script in the way, the same poll now finds the
    // loss, disconnects and logs it.
    edition->pollExternalDisconnection();
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_TRUE(targetLogRows().contains(QStringLiteral("Target connection has been lost")))
        << targetLogRows().join('\n').toStdString();
}

// Restart resets and downloads again unless the target restarts in place;
// the server's error and stop requests reach only a session's debugger; a
// start works in the project's working directory.
TEST_F(SessionTest, RestartServerErrorsAndStopRequests)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    const QString work = dir.filePath(QStringLiteral("work"));
    // The directory has to exist before the start tries to change into it.
    QDir().mkpath(work);
    writeSolution(program, QStringLiteral("debug_working_directory=\"%1\"").arg(work));
    RecordingTarget& target = makeTarget();
    connect(target);

    // Idle: neither reaches a debugger nor shows a box.
    edition->targetServerError(QStringLiteral("server fell over"));
    edition->stopTarget();
    // Without a session, both the error and the stop request are dropped.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(record.filter(QStringLiteral(": stop")).isEmpty());

    edition->debugStart(app, QStringLiteral("Debug"), 3);
    // The current directory is reported with symbolic links resolved, and the temporary directory
    // may be reached through one, so the expected path is resolved too.
    EXPECT_EQ(QDir::currentPath(), QDir(work).canonicalPath());
    // Both rounds restart the same session. The record is cleared in each, so the start line must
    // come from that restart.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        target.restartInPlace = inPlace;
        target.calls.clear();
        record.clear();
        edition->debugRestartClicked();
        // A restart's reset carries 0 as its second flag, where a start in a downloading mode
        // carries 1. It takes place even if the target restarts in place; only the download
        // depends on that.
        EXPECT_TRUE(target.calls.contains(QStringLiteral("reset 1 0"))) << target.calls.join('\n').toStdString();
        EXPECT_EQ(target.calls.filter(QStringLiteral("download ")).size(), inPlace ? 0 : 1)
            << target.calls.join('\n').toStdString();
        EXPECT_TRUE(record.contains(QStringLiteral("App: start 0x20000001 0"))) << record.join('\n').toStdString();
        EXPECT_EQ(edition->state(), RezovoWindow::Running);
    }

    record.clear();
    edition->stopTarget();
    EXPECT_EQ(record, QStringList{"App: stop"});
    record.clear();
    edition->targetServerError(QStringLiteral("server fell over"));
    // A server error during a session stops the program and is also shown in a box, while the
    // plain stop request above shows nothing.
    EXPECT_EQ(record, QStringList{"App: stop"});
    EXPECT_EQ(boxes, QStringList{"Target server error | server fell over"});
    edition->debugStopClicked();
}

// The start's options: up to four more symbol files at their addresses,
// the transcript hidden and the terminal cleared when the settings say so,
// a log file that cannot be opened reported, and the end of the session
// telling the debugger whether the target is left running.
TEST_F(SessionTest, StartOptionsLoadSymbolsHideTheTranscriptAndClearTheTerminal)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    // The directory "missing" is never created, so this log file cannot be opened.
    const QString log = dir.filePath(QStringLiteral("missing/terminal.log"));
    // Slots 2 and 4 stay unset and must be skipped. Addresses may be written either way: "0x1000"
    // is recorded as 1000 and the decimal "12" as c, while the file without an address loads at 0.
    writeSolution(program, QStringLiteral("external_debug_symbols_file_name=\"/s/zero.elf\" "
                                          "external_debug_symbols_file_name1=\"/s/one.elf\" "
                                          "external_debug_symbols_load_address1=\"0x1000\" "
                                          "external_debug_symbols_file_name3=\"/s/three.elf\" "
                                          "external_debug_symbols_load_address3=\"12\" "
                                          "debug_terminal_log_file=\"%1\" debug_leave_target_running=\"Yes\"")
                               .arg(log));
    auto* output = new QWidget;
    output->setParent(edition, Qt::Window);
    edition->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Output), output);
    // Shown beforehand, because hiding can only be observed on a window that was visible.
    output->show();
    setting("Debugging/Hide Transcript On Successful Load")->setBoolValue(true);
    setting("Environment/Clear Debug Terminal On Run")->setBoolValue(true);
    RecordingTarget& target = makeTarget();
    connect(target);
    // Leaves text from before the start, so that clearing the terminal has something to remove.
    edition->debugTerminal()->appendOutput(QStringLiteral("left over\n"));
    ASSERT_FALSE(edition->debugTerminal()->transcript().isEmpty());

    edition->debugStart(app, QStringLiteral("Debug"), 3);
    // The program's own symbols come first, then the additional files in the order of their slots.
    EXPECT_EQ(record.filter(QStringLiteral(": symbols ")),
              (QStringList{"App: symbols program.elf 0", "App: symbols zero.elf 0", "App: symbols one.elf 1000",
                           "App: symbols three.elf c"}));
    EXPECT_FALSE(output->isVisible());
    EXPECT_TRUE(edition->debugTerminal()->transcript().isEmpty());
    EXPECT_TRUE(errorsShown().contains(QStringLiteral("Cannot open debug terminal log file '") + log + "'"))
        << errorsShown().toStdString();
    // The log file that failed to open is reported, but it does not keep the session from running.
    EXPECT_EQ(edition->state(), RezovoWindow::Running);
    record.clear();
    edition->debugStopClicked();
    // The 1 is the option to leave the target running, passed on to the debugger when the session
    // ends.
    EXPECT_TRUE(record.contains(QStringLiteral("App: registers cleared 1"))) << record.join('\n').toStdString();
}

TEST_F(SessionTest, TerminalIsShownOncePerStartAndExitEndsOnlyASession)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    // Registered in the role of the debug terminal, so the window shows this counter when the
    // program asks for input.
    auto* terminal = new TerminalDouble;
    terminal->setParent(edition, Qt::Window);
    edition->registerToolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal), terminal);
    writeSolution(program, QString());
    RecordingTarget& target = makeTarget();
    connect(target);

    // Idle: an exit changes nothing.
    edition->targetExit(3);
    // An exit report without a session must not disconnect the target.
    EXPECT_NE(edition->currentTarget(), nullptr);

    edition->debugStart(app, QStringLiteral("Debug"), 3);
    edition->inputRequested();
    edition->inputRequested();
    EXPECT_EQ(terminal->shown, 1);
    // Hides the terminal as a user would. This matters for the check: showing a visible widget
    // sends no show event, so only a request after hiding proves that the window is not brought up
    // a second time.
    terminal->hide();
    edition->inputRequested();
    EXPECT_EQ(terminal->shown, 1);
    EXPECT_FALSE(terminal->isVisible());

    // The program's exit ends the session.
    edition->targetExit(3);
    // During a session the same call ends it and disconnects.
    EXPECT_EQ(edition->currentTarget(), nullptr);
    EXPECT_EQ(edition->state(), RezovoWindow::Idle);

    connect(target);
    edition->debugStart(app, QStringLiteral("Debug"), 3);
    edition->inputRequested();
    // A new start allows the terminal to be shown once more, so the count goes from 1 to 2.
    EXPECT_EQ(terminal->shown, 2);
}

// The project's debug terminal log file: a symbolic link put where it was
// is not followed, and the start says so; a plain file gets the output.
TEST_F(SessionTest, DebugTerminalLogFileThatCannotOpenIsReported)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    const QString log = dir.filePath(QStringLiteral("terminal.log"));
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    {
        // The block closes the file before the link to it is made, so its content is on disk by
        // then.
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("kept\n");
    }
    // The first argument is the existing file and the second the link to create, so the project's
    // log path now leads to elsewhere.txt.
    ASSERT_TRUE(QFile::link(target, log));
    writeSolution(program, QStringLiteral("debug_terminal_log_file=\"%1\"").arg(log));
    RecordingTarget& target0 = makeTarget();
    connect(target0);
    edition->debugStart(app, QStringLiteral("Debug"), 3);
    EXPECT_TRUE(
        errorsShown().contains(QStringLiteral("Cannot open debug terminal log file '") + log + QStringLiteral("'")))
        << errorsShown().toStdString();
    // Reads the linked file itself. Unchanged content shows that the start neither truncated it
    // nor wrote to it through the link.
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept\n"));
    // Ends the first session, so that the second start opens the log file from scratch.
    edition->connectTargetInterface(nullptr, false, nullptr, QString());

    // A plain file in its place opens without a word.
    boxes.clear();
    // Removes the link only; the file it pointed to stays.
    QFile::remove(log);
    connect(target0);
    edition->debugStart(app, QStringLiteral("Debug"), 3);
    EXPECT_FALSE(errorsShown().contains(QStringLiteral("Cannot open debug terminal log file")));
    EXPECT_TRUE(edition->debugTerminal()->logFileOpen());
    edition->debugTerminal()->writeText(QStringLiteral("out\n"));
    // Closing writes out what is buffered, so it has to happen before the file is read back.
    edition->debugTerminal()->closeLogFile();
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // An exact comparison: the log holds the terminal's text and nothing in addition.
    EXPECT_EQ(written.readAll(), QByteArray("out\n"));
}

TEST_F(SessionTest, DebugLoadKeepsTheSymbolsWhenItsBreakpointFails)
{
    writeSolution(QString(), QString());
    RecordingTarget& target = makeTarget();
    connect(target);
    // Makes the breakpoint that belongs to the loaded file fail, while loading its symbols still
    // works.
    first()->failOn = QStringLiteral("missing_symbol");
    record.clear();
    edition->debugLoad(QStringLiteral("/tmp/extra.elf"), 0x1000, QStringLiteral("missing_symbol"));
    // One line only: no unload follows the failure, so the symbols stay loaded, and the refused
    // breakpoint left no trace in the record.
    EXPECT_EQ(record, QStringList({"App: symbols extra.elf 1000"}));
    EXPECT_TRUE(errorsShown().contains(QStringLiteral("failed to set debug_load breakpoint at no symbol")))
        << errorsShown().toStdString();

    record.clear();
    edition->debugUnload(QString());
    // The failed load left no breakpoint behind, so the window passes null to deleteBreakpoint,
    // which records "delete none".
    EXPECT_EQ(record, QStringList({"App: unload ", "App: delete none"}));
}

TEST_F(SessionTest, TwoProjectSessionSwitchesAndLabelsEachProject)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    writeSolution(program, QStringLiteral("debug_dependent_projects=\"Other\""));
    RecordingTarget& target = makeTarget();

    // Without a session the menu offers one disabled item.
    edition->switchProjectMenuAboutToShow();
    ASSERT_EQ(edition->switchProjectMenu()->count(), 1);
    // Text and state are asked for by item id, which need not equal the position, so it is looked
    // up first.
    const int none = edition->switchProjectMenu()->idAt(0);
    EXPECT_EQ(edition->switchProjectMenu()->text(none), QStringLiteral("(Not connected)"));
    EXPECT_FALSE(edition->switchProjectMenu()->isItemEnabled(none));

    connect(target);
    // App and its dependent project Other, in that order; the indexes used below refer to this
    // list.
    ASSERT_EQ(edition->debugProjects().size(), 2);
    // Idle: a switch changes the current entry and the selectors only.
    record.clear();
    edition->switchProjectSelected(1);
    EXPECT_EQ(edition->debuggedProjectName(), QStringLiteral("Other"));
    EXPECT_TRUE(record.isEmpty()) << record.join('\n').toStdString();
    // There are two entries, so index 2 lies past the end. It must be ignored and leave Other
    // selected.
    edition->switchProjectSelected(2);
    EXPECT_EQ(edition->debuggedProjectName(), QStringLiteral("Other"));
    // Back to App, so that the session below starts with the first project as the current one.
    edition->switchProjectSelected(0);

    edition->debugStart(app, QStringLiteral("Debug"), 3);
    EXPECT_EQ(edition->projectCombo()->count(), 2);
    edition->switchProjectMenuAboutToShow();
    // During a session the menu is rebuilt with one item per project, and here the ids equal the
    // indexes in the project list.
    ASSERT_EQ(edition->switchProjectMenu()->count(), 2);
    EXPECT_EQ(edition->switchProjectMenu()->text(0), QStringLiteral("App"));
    EXPECT_TRUE(edition->switchProjectMenu()->isItemChecked(0));
    EXPECT_FALSE(edition->switchProjectMenu()->isItemChecked(1));

    // Both programs stand stopped (the recording target never runs): each
    // label item carries the stopped pixmap and the device type, the current
    // one in bold.
    target.deviceTypeValue->setValue(QStringLiteral("Board X"));
    // The timer's slot is called directly, so the test does not wait for a tick.
    edition->updateTargetFrameFromTimer();
    TextIconLabel* label = edition->targetStateLabel();
    EXPECT_TRUE(label->isBold(0));
    EXPECT_FALSE(label->isBold(1));
    EXPECT_FALSE(label->pixmap(1).isNull());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(label->text(i), QStringLiteral(" Board X ")) << i;

    // While the target is busy the items are not asked for: the first one
    // blinks as a single session's does.
    target.busy = true;
    // The device type is changed while the target is busy. The second item still reads "Board X"
    // below, which shows that it was not refreshed.
    target.deviceTypeValue->setValue(QStringLiteral("Board Y"));
    edition->setState(RezovoWindow::Running);
    QList<QImage> blinks;
    // Two ticks give the two phases of the blinking icon. The test does not fix which phase comes
    // first, so it checks that they differ and that both icons occur.
    for (int i = 0; i < 2; ++i) {
        edition->updateTargetFrameFromTimer();
        blinks << label->pixmap(0).toImage();
    }
    EXPECT_NE(blinks[0], blinks[1]);
    EXPECT_TRUE(blinks.contains(targetRunningIcon()->toImage()));
    EXPECT_TRUE(blinks.contains(targetRunningBlinkIcon()->toImage()));
    EXPECT_EQ(label->text(1), QStringLiteral(" Board X "));
    EXPECT_EQ(label->pixmap(1).toImage(), targetStoppedIcon()->toImage());
    target.busy = false;
    // Leaves the running state again, so that the switches below start from a stopped session.
    edition->setState(RezovoWindow::Stopped);

    // Switching to a program stopped at a breakpoint shows it stopped.
    debuggers.at(1)->stopAt({});
    edition->switchProjectSelected(1);
    EXPECT_EQ(edition->state(), RezovoWindow::Stopped);
    // The debugger must change along with the project: index 1 is Other's and index 0, checked
    // after the switch back, is App's.
    EXPECT_EQ(edition->debugger(), debuggers.at(1));
    edition->switchDebugProject(explorer.project(QStringLiteral("App")));
    EXPECT_EQ(edition->debugger(), debuggers.at(0));
}

TEST_F(SessionTest, CycleCounterTextsAndCommands)
{
    struct Case {
        unsigned word;
        unsigned count;
        const char* text;
    };
    // Each word is combined with 0x14F when the target is made, so the first row becomes 0x134F.
    // The expected texts show that 0x200 yields cycles, even together with 0x1000, and that 0x1000
    // without it yields instructions. The counts 999 and 1000 lie on either side of the first
    // thousands separator.
    const Case cases[] = {
        {0x1200, 1234567, " 1,234,567 Cycles "},
        {0x1000, 1234567, " 1,234,567 Instructions "},
        {0x200, 999, " 999 Cycles "},
        {0x200, 1000, " 1,000 Cycles "},
    };
    for (const Case& row : cases) {
        // The word is given when the target is made, so every row needs a target of its own.
        RecordingTarget& target = makeTarget("Counter", row.word | 0x14F);
        target.cycles = row.count;
        edition->connectTargetInterface(&target, false, nullptr, QString());
        edition->updateCycleCounterLabel();
        EXPECT_EQ(edition->cycleCounterLabel()->text(0), QString::fromLatin1(row.text));
        edition->connectTargetInterface(nullptr, false, nullptr, QString());
    }

    RecordingTarget& target = makeTarget("Counter", 0x214F);
    edition->connectTargetInterface(&target, false, nullptr, QString());
    // Holds the slot's name, the call the target must record, and which of the three actions are
    // enabled after it.
    struct Command {
        const char* slot;
        const char* call;
        bool reset, pause, start;
    };
    // After a pause only the start action remains enabled. After a start or a reset the counter
    // runs, so reset and pause are enabled and start is not.
    const Command commands[] = {
        {"cycleCounterPause", "counter 0 0", false, false, true},
        {"cycleCounterStart", "counter 1 0", true, true, false},
        {"cycleCounterReset", "counter 1 1", true, true, false},
    };
    for (const Command& command : commands) {
        target.calls.clear();
        // Calls the slot by its name, so the method has to stay known to Qt's meta-object system
        // under exactly this name.
        QMetaObject::invokeMethod(edition, command.slot);
        EXPECT_EQ(target.calls, QStringList({QString::fromLatin1(command.call)}));
        EXPECT_EQ(edition->findChild<RezovoAction*>(QStringLiteral("DebugCycleCounterReset"))->isEnabled(),
                  command.reset);
        EXPECT_EQ(edition->findChild<RezovoAction*>(QStringLiteral("DebugCycleCounterPause"))->isEnabled(),
                  command.pause);
        EXPECT_EQ(edition->findChild<RezovoAction*>(QStringLiteral("DebugCycleCounterStart"))->isEnabled(),
                  command.start);
    }

    // The label is a field of the status bar; a double click resets.
    edition->connectTargetInterface(nullptr, false, nullptr, QString());
    RecordingTarget& counting = makeTarget("Counting", 0x1200 | 0x14F);
    edition->connectTargetInterface(&counting, false, nullptr, QString());
    edition->applyDebugProject(nullptr, QString());
    CycleCounterLabel* label = edition->cycleCounterLabel();
    // Being a child of the status bar is what makes the label one of its fields and not a window
    // of its own.
    EXPECT_EQ(label->parentWidget(), edition->statusBar());
    EXPECT_FALSE(label->isHidden());
    counting.calls.clear();
    QTest::mouseDClick(label, Qt::LeftButton);
    // The same call that the reset command makes, so a double click also starts the counter from
    // zero.
    EXPECT_EQ(counting.calls, QStringList({"counter 1 1"}));
    edition->connectTargetInterface(nullptr, false, nullptr, QString());
    // The counter belongs to the target, so its label disappears with the connection.
    EXPECT_TRUE(label->isHidden());
}

TEST_F(SessionTest, InterruptProcessingFollowsTheDebugger)
{
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    writeSolution(program, QStringLiteral("debug_initial_breakpoint=\"main\""));
    RecordingTarget& target = makeTarget();
    connect(target);
    edition->debugStart(app, QStringLiteral("Debug"), 3);
    RecordingDebugger* debugger = first();
    ASSERT_NE(debugger, nullptr);
    // The actions are found by object name; the assertion below catches a renamed one before it is
    // used.
    auto* enable = edition->findChild<RezovoAction*>(QStringLiteral("DebugEnableInterrupts"));
    auto* disable = edition->findChild<RezovoAction*>(QStringLiteral("DebugDisableInterrupts"));
    ASSERT_TRUE(enable && disable);
    // Running: neither can be switched.
    edition->updateDebugActions();
    EXPECT_FALSE(enable->isEnabled());
    // Brings the session to a stop, the only state in which this test expects interrupt processing
    // to be switchable.
    debugger->stopAt({QStringLiteral("main")});
    edition->pollDebugger();
    ASSERT_EQ(edition->state(), RezovoWindow::Stopped);
    edition->updateDebugActions();
    EXPECT_TRUE(enable->isEnabled());
    EXPECT_TRUE(disable->isEnabled());
    // Reflects the debugger's own state, which starts with interrupts on.
    EXPECT_TRUE(enable->isOn());

    // Enabling what the debugger already processes asks it nothing.
    record.clear();
    edition->debugInterruptsClicked();
    EXPECT_TRUE(record.filter(QStringLiteral("interrupts")).isEmpty()) << record.join('\n').toStdString();
    // Switching the action on is enough to reach the debugger; no slot is called by hand here.
    disable->setOn(true);
    EXPECT_EQ(record.filter(QStringLiteral("interrupts")), QStringList({"App: interrupts 0"}));
    // The two actions exclude each other, so turning one on turns the other off.
    EXPECT_FALSE(enable->isOn());

    // A debugger that cannot switch leaves both disabled, one shown on.
    debugger->settable = false;
    // Puts interrupts back on after they were disabled above, so the display has to follow the
    // debugger's state and not the last click.
    debugger->interrupts = true;
    edition->updateDebugActions();
    EXPECT_FALSE(enable->isEnabled());
    EXPECT_FALSE(disable->isEnabled());
    EXPECT_TRUE(enable->isOn());
    EXPECT_FALSE(disable->isOn());
}

TEST_F(SessionTest, InterruptSourcesRaiseOnlyAfterAChoice)
{
    RecordingTarget& target = makeTarget("Interrupts", 0x14F);
    edition->connectTargetInterface(&target, false, nullptr, QString());
    target.calls.clear();
    // No source has been added or chosen yet, so there is nothing to raise.
    edition->interruptPressed();
    EXPECT_TRUE(target.calls.isEmpty());
    edition->addInterruptSource(11, QStringLiteral("UART"), QStringLiteral("UART receive"));
    edition->addInterruptSource(17, QStringLiteral("Timer"), QStringLiteral("Timer overflow"));
    target.calls.clear();
    // Chooses the source at index 1, Timer, whose number 17 must then reach the target.
    edition->interruptSources().at(1)->setOn(true);
    edition->interruptPressed();
    EXPECT_EQ(target.calls, QStringList({"raise 17"}));
    // The sources are exclusive: choosing one switches the other off.
    EXPECT_FALSE(edition->interruptSources().at(0)->isOn());
    // Toggling a source off keeps the choice.
    edition->interruptSources().at(1)->setOn(false);
    target.calls.clear();
    edition->interruptPressed();
    // Still one call, although no source is shown as switched on.
    EXPECT_EQ(target.calls.size(), 1);
}

} // namespace editiontest

namespace editiontest {

namespace {

// Texts near the seeds: characters inserted, deleted and replaced, drawn
// from what expressions, macros and command lines are made of.
QStringList mutations(const QStringList& seeds, int count, unsigned seed)
{
    static const QString alphabet = QStringLiteral("0123456789abcdefxX+-*/%()<>$ \"'\\;=&|~!^.,:_{}");
    // A fixed seed gives the same numbers on every run, so a failing text can be produced again.
    // The numbers are reduced with a plain remainder, because the results of the standard
    // distributions may differ between libraries.
    std::mt19937 random(seed);
    // The seeds come first and unchanged, so they are tried as they stand. A count no larger than
    // the number of seeds returns just the seeds.
    QStringList texts = seeds;
    while (texts.size() < count) {
        QString text = seeds.at(int(random() % unsigned(seeds.size())));
        // Between one and four edits per text, which keeps the result close enough to its seed to
        // get past the first checks of a parser.
        const int edits = 1 + int(random() % 4);
        for (int i = 0; i < edits; ++i) {
            // The position may equal the length, which lets an insertion append: "16" with an x at
            // position 2 becomes "16x". Removing and replacing need an existing character, so at
            // that position they do nothing, and an empty text can only grow.
            const int at = text.isEmpty() ? 0 : int(random() % unsigned(text.size() + 1));
            const QChar c = alphabet.at(int(random() % unsigned(alphabet.size())));
            switch (random() % 3) {
            case 0:
                text.insert(at, c);
                break;
            case 1:
                if (at < text.size())
                    text.remove(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = c;
                break;
            }
        }
        texts.append(text);
    }
    return texts;
}

} // namespace

// Upload texts and the option texts of the commands: each ends in an error
// or a bounded run, never a crash.
TEST_F(SessionTest, MutatedUploadAndOptionTextsEndInAnErrorOrABoundedRun)
{
    RecordingTarget& target = makeTarget();
    edition->connectTargetInterface(&target, false, nullptr, QString());
    const QString file = dir.filePath(QStringLiteral("upload.bin"));
    // The seeds contain a plain address, a sum, a number far too long for any integer, a prefix
    // without digits, the highest 32-bit address, a negative number and a shift that leaves the
    // 32-bit range.
    const QStringList addresses = mutations(
        {QStringLiteral("0x20000000"), QStringLiteral("0x20000000 + 4*4"), QString(40, QLatin1Char('9')),
         QStringLiteral("0x"), QStringLiteral("0xFFFFFFFF"), QStringLiteral("-1"), QStringLiteral("(1<<31)*2")},
        300, 81);
    // Among the sizes are zero, one just beyond 32 bits and one of forty digits, so that limits
    // and overflow are reached as well as ordinary lengths.
    const QStringList sizes = mutations({QStringLiteral("16"), QStringLiteral("0x10000"), QStringLiteral("0"),
                                         QStringLiteral("0x100000000"), QString(40, QLatin1Char('1'))},
                                        300, 82);
    int uploads = 0;
    // Both lists have 300 entries, so every address meets the size at the same index. The first
    // pair is the unchanged 0x20000000 with 16.
    for (int i = 0; i < addresses.size(); ++i) {
        // An HException is an accepted outcome for a damaged text. Any other exception leaves the
        // loop and fails the test.
        try {
            edition->uploadTargetMemory(QString(), file, QStringLiteral("Intel Hex"), addresses.at(i),
                                        sizes.at(i % sizes.size()));
            ++uploads;
        } catch (const HException&) {
        }
    }
    // Without this the loop would also pass if every upload were refused, and nothing beyond the
    // parsing would be exercised.
    EXPECT_GT(uploads, 0);
    edition->connectTargetInterface(nullptr, false, nullptr, QString());

    // Only the second half needs the compiler, so the uploads above are checked even on a machine
    // where the test is skipped here.
    const QString program = buildProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is missing";
    // Forty texts are enough here, since each one goes through a whole session: load, connect,
    // start and stop.
    const QStringList arguments = mutations({QStringLiteral("-v --count 3"), QStringLiteral("$(ProjectName) \"a b\""),
                                             QStringLiteral(">out.txt <in.txt 2>&1")},
                                            40, 83);
    for (const QString& text : arguments) {
        // The texts contain quotes, angle brackets and ampersands. Escaping keeps the project file
        // well-formed, so the mutations reach the argument handling and not the XML reader.
        writeSolution(program, QStringLiteral("debug_command_arguments=\"%1\"").arg(text.toHtmlEscaped()));
        if (!app)
            continue;
        connect(target);
        edition->debugStart(app, QStringLiteral("Debug"), 3);
        edition->debugStopClicked();
        explorer.closeSolution();
        debuggers.clear();
    }
    // However odd the arguments were, the last stop must have left no target connected.
    EXPECT_EQ(edition->currentTarget(), nullptr);
}

} // namespace editiontest
