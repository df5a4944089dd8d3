// The debug commands of the main window against a recording edition window:
// which project, configuration and mode each hands over, the states around
// steps and their failures, automatic stepping, the call-frame selector and
// the end of a session.

#include "DebugTestSupport.h"

#include "app/services/ToolWindowRoles.h"
#include "gui/commands/Actions.h"
#include "gui/widgets/RezovoComboAction.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/model/ProjectElement.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace debugtest;

namespace {

// Hands out whatever the fixture stores in its two pointers. It owns neither element.
class ExplorerDouble : public ProjectExplorerService {
public:
    ProjectElement* activeProjectElement() const override { return active; }
    ProjectElement* currentElement() const override { return selected; }
    ProjectElement* active = nullptr;
    ProjectElement* selected = nullptr;
};

// Turns each request into a line of text in calls, in order of arrival. The fixture does not clear
// that list after a stop, so tests look for a line with contains and do not compare the whole
// list.
class ViewsDouble : public DebugViewsService {
public:
    QStringList callStackDescription() const override { return description; }
    void selectFrame(int index) override { calls.append(QStringLiteral("select %1").arg(index)); }
    void clearCallStack() override { calls.append(QStringLiteral("clear")); }
    void removeDisassemblyBreakpoints(bool remove) override
    {
        // The bool is formatted as a number, so the line ends in 0 or 1.
        calls.append(QStringLiteral("remove disassembly breakpoints %1").arg(remove));
    }
    void resetDisassembly() override { calls.append(QStringLiteral("reset disassembly")); }
    QStringList description;
    QStringList calls;
};

class DebugCommandsTest : public windowtest::MainWindowTest {
protected:
    // The order matters: the window factory, the document factory and the services are in place
    // before makeWindow, so that the window is built from the doubles. The state and the tool
    // windows need the finished window and come after it.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new EditionWindow; });
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &documents);
        explorer.active = &activeElement;
        explorer.selected = &selectedElement;
        services().setProjectExplorer(&explorer);
        services().setDebugViews(&views);
        makeWindow(true);
        // Valid only because the factory set above creates an EditionWindow; static_cast does not
        // check it.
        edition = static_cast<EditionWindow*>(window.get());
        edition->debuggerDouble = &debuggerDouble;
        edition->activeProject = &activeElement;
        edition->selectedProject = &selectedElement;
        // This name comes back in the recorded calls, as in "start active THUMB Debug 3".
        edition->buildConfigurationBox()->insertItem(QStringLiteral("THUMB Debug"));
        window->setDisplayEnabled(true);
        window->setState(RezovoWindow::Idle);
        breakpoints = new BreakpointsDouble;
        // The window becomes the owner and deletes the double with itself, so the fixture keeps a
        // plain pointer and must not delete it.
        breakpoints->setParent(window.get());
        window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Breakpoints), breakpoints);
        disassembly =
            new windowtest::TestToolWindow(QStringLiteral("Disassembly"), QStringLiteral("DockBottom"), window.get());
        window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Disassembly), disassembly);
        // Answers message boxes with 1 without showing them and keeps "heading: text" for the
        // tests to compare. It captures the fixture, so it must be removed before the fixture
        // goes.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes.append(heading + QStringLiteral(": ") + text);
            return 1;
        });
    }
    void TearDown() override
    {
        setMessageBoxTestHook(nullptr);
        // The window points to doubles that are members of the fixture. Those members die after
        // TearDown, so the window has to go here, while they still exist. The breakpoints and
        // disassembly pointers are dead from here on.
        window.reset();
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }

    // Calls a slot without arguments by its name. A name the window does not have makes
    // invokeMethod return false and fails the test, so a renamed slot does not pass unnoticed.
    void invoke(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), slot)) << slot; }
    // Brings the window to a fresh stop with the given frames, the innermost first; an empty list
    // gives a stop without frames. The frames are stored before the state changes, so they are
    // there when the window reacts to the stop.
    void stopWithFrames(const std::vector<quint32>& pcs)
    {
        debuggerDouble.setFrames(pcs);
        views.description.clear();
        // Runs backwards, since the description lists the outermost frame first: two frames give
        // "frame 1", "frame 0". The test comes before the decrement, so the unsigned index does
        // not wrap in the body and an empty list is skipped.
        for (size_t i = pcs.size(); i-- > 0;)
            views.description.append(QStringLiteral("frame %1").arg(i));
        // A window that is already stopped is sent through Running first, so that the stop below
        // is a real change of state.
        if (window->state() != RezovoWindow::Running)
            window->setState(RezovoWindow::Running);
        window->setState(RezovoWindow::Stopped);
        // Cleared last, so that calls caused by the state changes do not mix with those of the
        // command under test.
        edition->calls.clear();
    }

    DebugDocumentFactory documents;
    ProjectElement activeElement{QStringLiteral("Project")};
    ProjectElement selectedElement{QStringLiteral("Project")};
    ExplorerDouble explorer;
    ViewsDouble views;
    DebuggerDouble debuggerDouble;
    BreakpointsDouble* breakpoints = nullptr;
    windowtest::TestToolWindow* disassembly = nullptr;
    EditionWindow* edition = nullptr;
    QStringList boxes;
};

TEST_F(DebugCommandsTest, EachStartCommandHandsOverItsProjectConfigurationAndMode)
{
    // A recorded call names the operation, the project, the configuration and, for a start, the
    // mode as a number. A plain start gives 3, step into 7, reset 1, attach 0 and run to main 11.
    // Download and execute hand over the same call. From idle, step over starts with 11, as run to
    // main does, and step into with 7.
    const struct {
        const char* slot;
        const char* call;
    } rows[] = {
        {"debugStartActiveClicked", "start active THUMB Debug 3"},
        {"debugExecuteActiveClicked", "execute active THUMB Debug"},
        {"debugDownloadActiveClicked", "execute active THUMB Debug"},
        {"debugStepIntoActiveClicked", "start active THUMB Debug 7"},
        {"debugResetActiveClicked", "start active THUMB Debug 1"},
        {"debugAttachActiveClicked", "start active THUMB Debug 0"},
        {"debugVerifyActiveClicked", "verify active THUMB Debug"},
        {"debugRunToMainClicked", "start active THUMB Debug 11"},
        {"debugStartSelectedClicked", "start selected THUMB Debug 3"},
        {"debugStepIntoSelectedClicked", "start selected THUMB Debug 7"},
        {"debugResetSelectedClicked", "start selected THUMB Debug 1"},
        {"debugAttachSelectedClicked", "start selected THUMB Debug 0"},
        {"debugExecuteSelectedClicked", "execute selected THUMB Debug"},
        {"debugVerifySelectedClicked", "verify selected THUMB Debug"},
        // Stepping while idle starts a session.
        {"debugStepOverClicked", "start active THUMB Debug 11"},
        {"debugStepIntoClicked", "start active THUMB Debug 7"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        // The whole list is compared below, so it must hold the calls of this row alone.
        edition->calls.clear();
        invoke(row.slot);
        EXPECT_EQ(edition->calls, QStringList{QString::fromLatin1(row.call)});
        // The recording edition starts no real session, so the window stays idle and the next row
        // begins from the same state. The last two rows depend on that.
        EXPECT_EQ(window->state(), RezovoWindow::Idle);
    }
}

TEST_F(DebugCommandsTest, RunningCommandsSetTheStateBeforeTheOperation)
{
    const struct {
        const char* slot;
        const char* call;
    } rows[] = {
        {"debugContinueClicked", "go"},
        {"debugStepIntoClicked", "step into 0"},
        {"debugStepOverClicked", "step over 0"},
        {"debugStepOutClicked", "step out 1"},
        {"debugRunToClicked", "go"},
    };
    TempDir dir("zq-debug-commands");
    CodeDocument* editor =
        window->openTextFile(Path(QString::fromStdString(dir.write("main.c", "int main;\n"))), Edit::Editable);
    ASSERT_NE(editor, nullptr);
    window->show();
    // A widget gets the keyboard focus only in an active window, so the window is shown and
    // activated before setFocus, and the waiting events are handled afterwards.
    QApplication::setActiveWindow(window.get());
    editor->editWidget()->setFocus();
    QApplication::processEvents();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        stopWithFrames({0x100, 0x200});
        // Stays -1 if the operation never calls onStep, so a missing call fails the comparison
        // with Running.
        int stateAtCall = -1;
        // Records the state at the moment of the step, which the state after the command cannot
        // show. It refers to a variable of this round, so it has to be set again in the next one.
        edition->onStep = [&] { stateAtCall = window->state(); };
        invoke(row.slot);
        EXPECT_EQ(edition->calls, QStringList{QString::fromLatin1(row.call)});
        EXPECT_EQ(window->state(), RezovoWindow::Running);
        const QString slot = QString::fromLatin1(row.slot);
        // Picks step into and step over by the name of the slot. For continue, step out and run
        // to, only the state after the command is checked.
        if (slot.contains(QLatin1String("Step")) && !slot.contains(QLatin1String("Out"))) {
            EXPECT_EQ(stateAtCall, RezovoWindow::Running);
        }
    }
    // Continue does nothing unless stopped.
    edition->calls.clear();
    // The last row left the window running, so this is a continue on a running target.
    invoke("debugContinueClicked");
    EXPECT_TRUE(edition->calls.isEmpty());
}

TEST_F(DebugCommandsTest, GoStartsTheActiveProjectWhileStartingIsEnabledElseContinues)
{
    stopWithFrames({0x100});
    // The target is stopped here and could be continued. That a session is started all the same
    // shows that the enabled start action comes first.
    g_actions->findAction(QStringLiteral("Debug.StartActive"))->setEnabled(true);
    invoke("debugGoClicked");
    EXPECT_EQ(edition->calls, QStringList{QStringLiteral("start active THUMB Debug 3")});

    // The same command now meets a disabled start and an enabled continue, and so it lets the
    // target run.
    g_actions->findAction(QStringLiteral("Debug.StartActive"))->setEnabled(false);
    g_actions->findAction(QStringLiteral("Debug.Continue"))->setEnabled(true);
    edition->calls.clear();
    invoke("debugGoClicked");
    EXPECT_EQ(edition->calls, QStringList{QStringLiteral("go")});
    EXPECT_EQ(window->state(), RezovoWindow::Running);
}

TEST_F(DebugCommandsTest, AStepThatCannotSetItsBreakpointIsReportedAndLeavesTheTargetStopped)
{
    // With this setting at 0 the failure arrives in a message box, where the fixture's hook
    // collects it.
    setting("Environment/Error Display Mode")->setValue(0);
    for (const char* slot : {"debugStepIntoClicked", "debugStepOverClicked"}) {
        SCOPED_TRACE(slot);
        stopWithFrames({0x100});
        boxes.clear();
        breakpoints->calls.clear();
        edition->stepFailure = QStringLiteral("No hardware breakpoint left");
        invoke(slot);
        // The step commands set Running before the operation, as the test of the running commands
        // shows, so a failed step has to take that back.
        EXPECT_EQ(window->state(), RezovoWindow::Stopped);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Error reported: No hardware breakpoint left")});
        // Only a step into enables the breakpoints again first.
        EXPECT_EQ(breakpoints->calls.contains(QStringLiteral("enable all")),
                  QByteArray(slot) == "debugStepIntoClicked");
    }
}

TEST_F(DebugCommandsTest, BreakWhileNotRunningOnlyEndsAutomaticStepping)
{
    Q3Action* autoStep = g_actions->findAction(QStringLiteral("Debug.AutoStep"));
    // Without the blocker, setOn would emit its signal and start automatic stepping. Here only the
    // mark on the action is wanted, and the window's flag is set by hand to match it.
    QSignalBlocker quiet(autoStep);
    autoStep->setOn(true);
    window->setAutoStepping(true);
    // The window is idle, so there is nothing to halt and no call reaches the edition. The command
    // still clears both the flag and the mark.
    invoke("debugBreakClicked");
    EXPECT_TRUE(edition->calls.isEmpty());
    EXPECT_FALSE(window->autoStepping());
    EXPECT_FALSE(autoStep->isOn());

    stopWithFrames({0x100});
    // Once the target runs, the same command is passed on as a break.
    window->setState(RezovoWindow::Running);
    edition->calls.clear();
    invoke("debugBreakClicked");
    EXPECT_EQ(edition->calls, QStringList{QStringLiteral("break")});
}

TEST_F(DebugCommandsTest, AutomaticSteppingStepsUntilBreakAndThenAppliesTheStateAgain)
{
    stopWithFrames({0x100});
    int steps = 0;
    // Plays the target: each step posts a stop to the event loop instead of stopping at once, so
    // the step command has returned before the stop arrives.
    edition->onStep = [&] {
        // The target stops again a moment after each step.
        QTimer::singleShot(0, window.get(), [&] {
            window->setState(RezovoWindow::Stopped);
            // The third stop asks for a break. The target is stopped at that moment, so the
            // command ends the stepping without a call of its own, and three steps are all that is
            // recorded.
            if (++steps == 3)
                QMetaObject::invokeMethod(window.get(), "debugBreakClicked");
        });
    };
    Q3Action* autoStep = g_actions->findAction(QStringLiteral("Debug.AutoStep"));
    // Switching the action on does the stepping, and it is over when setOn returns: the recorded
    // steps are compared right after it, with no wait between.
    autoStep->setOn(true);
    EXPECT_EQ(edition->calls, (QStringList{QStringLiteral("step into 0"), QStringLiteral("step into 0"),
                                           QStringLiteral("step into 0")}));
    EXPECT_FALSE(window->autoStepping());
    EXPECT_FALSE(autoStep->isOn());
    EXPECT_EQ(window->state(), RezovoWindow::Stopped);
    // Shows that the actions were brought up to date for the stopped state once stepping had
    // ended.
    EXPECT_TRUE(g_actions->findAction(QStringLiteral("Debug.Continue"))->isEnabled());
}

TEST_F(DebugCommandsTest, TheFrameSelectorListsTheOutermostCallFirst)
{
    stopWithFrames({0x100, 0x200, 0x300, 0x400});
    RezovoComboAction* selector = window->callFrameBox();
    ASSERT_EQ(selector->count(), 4);
    EXPECT_EQ(window->currentFrameIndex(), 0);
    // Frame 0, the innermost, is the last of the four items, since the selector counts the other
    // way round: item = count - 1 - frame, here 4 - 1 - 0 = 3.
    EXPECT_EQ(selector->currentItem(), 3);
    for (int item = 0; item < 4; ++item) {
        window->callFrameSelected(item);
        // The same rule read backwards: item 0 selects frame 3 and item 3 selects frame 0.
        EXPECT_EQ(window->currentFrameIndex(), 4 - 1 - item);
        EXPECT_EQ(selector->currentItem(), item);
    }
    Q3Action* up = g_actions->findAction(QStringLiteral("Debug.FrameUp"));
    Q3Action* down = g_actions->findAction(QStringLiteral("Debug.FrameDown"));
    // Frame 3 is the outermost of four, so there is nothing further up. Up raises the frame index
    // and down lowers it, towards the innermost frame.
    window->setCurrentFrame(3);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    invoke("debugFrameDownClicked");
    EXPECT_EQ(window->currentFrameIndex(), 2);
    EXPECT_TRUE(up->isEnabled());
    // At the innermost frame the two are the other way round: down is disabled, and one step up
    // leads to frame 1.
    window->setCurrentFrame(0);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    invoke("debugFrameUpClicked");
    EXPECT_EQ(window->currentFrameIndex(), 1);
    EXPECT_EQ(window->currentFrame(), debuggerDouble.frame(1));
    // A change of frame is also passed to the call stack view, which gets the frame's index and
    // not the selector's item.
    EXPECT_TRUE(views.calls.contains(QStringLiteral("select 1")));

    // Without frames, and while running, the selector says so and is empty.
    stopWithFrames({});
    EXPECT_EQ(selector->count(), 0);
    window->setState(RezovoWindow::Running);
    // A running target has no current frame, so callers must be ready for null.
    EXPECT_EQ(window->currentFrame(), nullptr);
    EXPECT_EQ(selector->count(), 0);
}

TEST_F(DebugCommandsTest, ShowNextStatementMakesTheInnermostFrameCurrentAgain)
{
    stopWithFrames({0x100, 0x200});
    // Moves away from the innermost frame, so that the return to 0 below is the work of the
    // command.
    window->setCurrentFrame(1);
    invoke("debugShowNextClicked");
    // Exactly one reset: neither the stop nor the choice of frame 1 may cause one.
    EXPECT_EQ(debuggerDouble.resets, 1);
    EXPECT_EQ(window->currentFrameIndex(), 0);
}

TEST_F(DebugCommandsTest, NewBreakpointCommandsGoToTheBreakpointWindow)
{
    invoke("newSourceCodeBreakpoint");
    invoke("newFunctionBreakpoint");
    invoke("newDataBreakpoint");
    // The commands find the window by the role it was registered under in SetUp. The comparison
    // covers the order too, and there must be no further calls.
    EXPECT_EQ(breakpoints->calls,
              (QStringList{QStringLiteral("source"), QStringLiteral("function"), QStringLiteral("data")}));
}

TEST_F(DebugCommandsTest, StartingAndSwitchingASessionAnnounceItAndClearTheLineMarks)
{
    TempDir dir("zq-session-start");
    CodeDocument* opened =
        window->openTextFile(Path(QString::fromStdString(dir.write("main.c", "int main;\n"))), Edit::Editable);
    // The factory registered for text documents in SetUp supplies the DebugDocument, which counts
    // how often its line marks are cleared.
    auto* editor = dynamic_cast<DebugDocument*>(opened);
    ASSERT_NE(editor, nullptr);
    // Both signals write to one list, so the comparison at the end also checks their order and
    // that neither comes twice.
    QStringList announced;
    QObject::connect(window.get(), &RezovoWindow::startingDebugger,
                     [&](ProjectElement*, const QString& configuration) { announced << "start " + configuration; });
    QObject::connect(window.get(), &RezovoWindow::switchingDebugger,
                     [&](ProjectElement*, const QString& configuration) { announced << "switch " + configuration; });
    window->beginDebugSession(&activeElement, QStringLiteral("THUMB Debug"));
    EXPECT_EQ(window->state(), RezovoWindow::Running);
    EXPECT_EQ(editor->markClears, 1);
    window->switchDebugSession(&selectedElement, QStringLiteral("THUMB Release"));
    // The count runs on from the start, so 2 means that the switch cleared the marks once more.
    EXPECT_EQ(editor->markClears, 2);
    EXPECT_EQ(announced, (QStringList{QStringLiteral("start THUMB Debug"), QStringLiteral("switch THUMB Release")}));
}

TEST_F(DebugCommandsTest, EnteringTheDebugPerspectiveStopsTheTarget)
{
    window->setPerspective(QStringLiteral("Standard"));
    // Called from idle: both the perspective and the state have to change.
    window->enterDebugPerspective();
    EXPECT_EQ(window->activePerspective(), QStringLiteral("Debug"));
    EXPECT_EQ(window->state(), RezovoWindow::Stopped);
    // While debugging the perspective the user chose stays.
    window->setPerspective(QStringLiteral("Standard"));
    // Now a session is under way, and only the state may change when the target halts.
    window->setState(RezovoWindow::Running);
    window->enterDebugPerspective();
    EXPECT_EQ(window->activePerspective(), QStringLiteral("Standard"));
    EXPECT_EQ(window->state(), RezovoWindow::Stopped);
}

TEST_F(DebugCommandsTest, TheEndOfASessionResetsTheSessionsAnswersAndEditors)
{
    TempDir dir("zq-session-end");
    const std::string file = dir.write("main.c", "int main(void)\n{\n}\n");
    // Running and then stopped puts the window into a session, so that its end has something to
    // undo.
    window->setState(RezovoWindow::Running);
    window->setState(RezovoWindow::Stopped);
    CodeDocument* editor = window->openSourceLocation(Path(QString::fromStdString(file)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->projectTag(), QStringLiteral("Blinky"));
    // Lines are counted from 1. This read also fills the line cache, which the last check of the
    // test relies on.
    EXPECT_EQ(window->sourceFileLine(Path(QString::fromStdString(file)), 1), QStringLiteral("int main(void)"));
    // This answer, the next one and the perspective are set to the opposite of what is expected
    // after the end, so that each check needs a real reset.
    window->setMissingSourceAnswer(true);
    window->setUseMatchingRoots(false);
    window->setPerspective(QStringLiteral("Debug"));

    window->debugSessionEnded();
    EXPECT_EQ(window->state(), RezovoWindow::Idle);
    EXPECT_EQ(window->activePerspective(), QStringLiteral("Standard"));
    EXPECT_FALSE(window->missingSourceAnswer());
    EXPECT_TRUE(window->useMatchingRoots());
    EXPECT_FALSE(editor->hasAlternatePath());
    EXPECT_TRUE(views.calls.contains(QStringLiteral("reset disassembly")));
    // The line cache is gone: the file is read again.
    dir.write("main.c", "void changed(void)\n");
    EXPECT_EQ(window->sourceFileLine(Path(QString::fromStdString(file)), 1), QStringLiteral("void changed(void)"));
}

} // namespace
