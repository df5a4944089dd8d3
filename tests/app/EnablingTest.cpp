// Action enabling: the editor's command tables, the focus chain's slots, the
// code index, the debug table, dialogs and popups in front, and the window
// menu's editor list.

#include "MainWindowTestSupport.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/docking/WindowGroup.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace windowtest {
namespace {

// A window with a connected target of full capabilities and a debugger of
// a given frame count.
class DebuggerStub : public SymbolicDebuggerInterface {
public:
    // The number of frames is set by the test. Together with the window's current frame it decides
    // whether the frame actions are enabled.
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
    // Zero frames means that there is no call stack to move through, which is how the debug test
    // begins.
    int frames = 0;
};

class TargetWindow : public PlainRezovoWindow {
public:
    bool targetConnected() override { return connected; }
    // Hands out the address of a member, so the debugger belongs to the window and callers must
    // not delete it.
    SymbolicDebuggerInterface* debugger() override { return &stub; }
    bool connected = false;
    DebuggerStub stub;
};

// Reports an index that is available throughout, which leaves the busy flag as the one thing that
// changes between two updates.
class CodeIndexState : public LanguageService {
public:
    bool codeIndexAvailable() const override { return true; }
    bool codeIndexBusy() const override { return busy; }
    bool busy = false;
};

class EnablingTest : public MainWindowTest {
protected:
    // The base fixture is set up before the window is made. The window is then taken out of its
    // initial condition, with display off and state NotSet, so that updates have an effect.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(true);
        window->setDisplayEnabled(true);
        window->setState(RezovoWindow::Idle);
    }
    bool enabled(const char* name) { return action(name)->isEnabled(); }
};

// Each row names an action and the editor command that it depends on. The document offers just
// that command, then none, and the action must follow both times.
TEST_F(EnablingTest, EditorCommandsDecideTheEditingActions)
{
    struct Row {
        const char* action;
        int command;
    };
    const Row rows[] = {
        {"EditCut", 11},
        {"EditCopy", 17},
        {"EditPaste", 30},
        {"EditPasteAll", 34},
        {"EditCutAppend", 12},
        {"EditCopyMarked", 21},
        {"EditMatchDelimiter", 108},
        {"EditTabify", 90},
        {"EditCamelcase", 92},
        {"EditSplitcase", 93},
        {"EditComment", 73},
        {"EditTransposeLines", 116},
        {"EditIndent", 88},
        {"EditUndo", 41},
        {"EditRedoAll", 44},
        {"EditFormat", 122},
        {"EditFind", 23},
        {"EditReplace", 27},
        {"FileSave", 2},
        {"FilePrint", 6},
        {"BookmarkToggle", 101},
        {"ToolCheckSyntax", 128},
        {"EditToggleReadOnly", 127},
        {"EditShowSuggestions", 118},
    };
    auto* document = new TestCodeDocument(QStringLiteral("/tmp/a.c"), window.get());
    for (const Row& row : rows) {
        // With a single command on offer, the action can't be enabled by mistake through a
        // neighbouring row's command.
        document->commands = {row.command};
        window->updateGUI(document);
        EXPECT_TRUE(enabled(row.action)) << row.action;
        document->commands.clear();
        window->updateGUI(document);
        EXPECT_FALSE(enabled(row.action)) << row.action;
    }
    document->status = QStringLiteral("Ln 4, Col 2");
    document->readOnly = true;
    window->updateGUI(document);
    EXPECT_EQ(window->readOnlyLabel()->text().toStdString(), "R/O");
    EXPECT_EQ(window->editorStatusLabel()->text(0).toStdString(), "Ln 4, Col 2");
    // No commands are offered at this point, so going to a line needs an open document but no
    // command from it, while inserting a file stays off for this read-only document.
    EXPECT_TRUE(enabled("EditGoToLine"));
    EXPECT_FALSE(enabled("EditInsertFile"));
}

TEST_F(EnablingTest, WithoutAnEditorTheFocusChainDecides)
{
    // The line edit sits inside a plain panel, so the chain of parents above it holds no code
    // editor.
    auto* panel = new QWidget(window.get());
    auto* edit = new QLineEdit(panel);
    window->updateGUI(edit);
    // A line edit offers cut, copy, paste, select all, undo and redo.
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditSelectAll"})
        EXPECT_TRUE(enabled(name)) << name;
    // A line edit has no counterpart for these commands, so they go off even though plain cut and
    // paste are on.
    for (const char* name :
         {"EditCutAppend", "EditCopyLines", "EditPasteAll", "EditCutMarked", "FileSave", "EditGoToLine", "EditComment"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_EQ(window->editorStatusLabel()->text(0).toStdString(), "(No editor)");
    EXPECT_TRUE(window->readOnlyLabel()->text().isEmpty());
}

TEST_F(EnablingTest, NothingChangesWithADialogOrPopupInFront)
{
    auto* document = new TestCodeDocument(QStringLiteral("/tmp/a.c"), window.get());
    document->commands = {11};
    window->updateGUI(document);
    ASSERT_TRUE(enabled("EditCut"));
    // The commands are cleared without an update, so EditCut is now out of date on purpose. As
    // long as it stays enabled, the updates below are being held back.
    document->commands.clear();

    QDialog dialog(window.get());
    auto* inDialog = new QLineEdit(&dialog);
    // The dialog isn't shown; a focus widget that lies inside a dialog is enough to stop the
    // update.
    window->updateGUI(inDialog);
    EXPECT_TRUE(enabled("EditCut"));

    QMenu popup(window.get());
    popup.addAction(QStringLiteral("entry"));
    bool checked = false;
    // exec doesn't return until the popup closes, so the update has to come from a timer that
    // fires inside the popup's own event loop. The lambda then closes the popup, or the test would
    // hang.
    QTimer::singleShot(0, [&] {
        window->updateGUI(document);
        checked = true;
        popup.close();
    });
    popup.exec(QPoint(10, 10));
    // Shows that the timer did run; without this, the unchanged action would prove nothing.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(enabled("EditCut"));

    // The same call now takes effect, so it was the popup that held it back and not the document.
    window->updateGUI(document);
    EXPECT_FALSE(enabled("EditCut"));
}

TEST_F(EnablingTest, BusyCodeIndexTurnsOffEveryGoToAndFindSymbolAction)
{
    CodeIndexState index;
    // The services keep a pointer to this local object, so it is withdrawn again before the test
    // ends.
    services().setLanguage(&index);
    auto* document = new TestCodeDocument(QStringLiteral("/tmp/a.c"), window.get());
    const char* const names[] = {"EditGoToDefinition",   "EditGoToDeclaration", "EditFindNextFunction",
                                 "EditFindPrevFunction", "EditFindMethod",      "EditFindReferences",
                                 "EditFindInclude",      "EditFindSymbol"};
    window->updateGUI(document);
    for (const char* name : names)
        EXPECT_TRUE(enabled(name)) << name;
    index.busy = true;
    window->updateGUI(document);
    for (const char* name : names)
        EXPECT_FALSE(enabled(name)) << name;
    services().setLanguage(nullptr);
    window->updateGUI(document);
    // Without any language service there is no index to ask, which disables the action just as a
    // busy index does.
    EXPECT_FALSE(enabled("EditGoToDefinition"));
}

TEST_F(EnablingTest, WindowMenuListsOneMoreEditorThanTheSettingSays)
{
    window->noteEditorChange(nullptr);
    window->updateGUI(nullptr);
    EXPECT_TRUE(g_noOpenEditorsAction->isVisible());

    // With a setting of 2 and five open editors, three entries are shown, one more than the
    // setting says.
    setting("Environment/Max Window Menu Items")->setValue(QStringLiteral("2"));
    QList<TestCodeDocument*> documents;
    for (int i = 0; i < 5; ++i) {
        documents.append(new TestCodeDocument(QStringLiteral("/tmp/file%1.c").arg(i), window.get()));
        window->addEditor(documents.last());
    }
    window->updateGUI(nullptr);
    int shown = 0;
    for (RezovoAction* windowAction : g_showWindowActions)
        shown += windowAction->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(g_noOpenEditorsAction->isVisible());
    // The first editor added takes the first entry, so the list follows the order of adding here.
    EXPECT_EQ(g_showWindowActions[0]->toolTip().toStdString(), "Activates the window containing /tmp/file0.c.");
}

// Steps one window through idle, running, stopped and auto-stepping, and checks the debug actions
// after each change.
TEST_F(EnablingTest, DebugTableFollowsStateFramesAndTarget)
{
    // The window made by SetUp is destroyed before the next one is constructed, so the two don't
    // overlap while the constructor sets the global pointers.
    window.reset();
    auto* target = new TargetWindow;
    window.reset(target);
    target->createBuildSlots();
    StartUp::connectWindow(target);
    target->setDisplayEnabled(true);
    target->setState(RezovoWindow::Idle);

    // No solution: nothing to start.
    for (const char* name : {"Debug.Go", "Debug.StartActive", "DebugStart", "Debug.Stop", "Debug.StepInto"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("RestoreDefaultEnvironmentSettings"));

    // Three frames give the valid indexes 0 to 2, whose two ends are checked below.
    target->stub.frames = 3;
    target->setState(RezovoWindow::Running);
    EXPECT_TRUE(enabled("Debug.Stop"));
    EXPECT_TRUE(enabled("Debug.Break"));
    EXPECT_FALSE(enabled("Debug.Continue"));
    EXPECT_FALSE(enabled("RestoreDefaultEnvironmentSettings"));

    target->setState(RezovoWindow::Stopped);
    target->setCurrentFrame(0);
    // The table is worked out again by an explicit call after each change, so the checks don't
    // have to wait for a timer.
    target->updateDebugActions();
    // Up moves towards higher indexes: at frame 0 there is room above but none below, and at frame
    // 2, the last of three, it is the other way round.
    EXPECT_TRUE(enabled("Debug.FrameUp"));
    EXPECT_FALSE(enabled("Debug.FrameDown"));
    EXPECT_TRUE(enabled("Debug.StepOut"));
    EXPECT_TRUE(enabled("Debug.AutoStep"));
    EXPECT_FALSE(enabled("Debug.Break"));
    target->setCurrentFrame(2);
    target->updateDebugActions();
    EXPECT_FALSE(enabled("Debug.FrameUp"));
    EXPECT_TRUE(enabled("Debug.FrameDown"));

    // The state is still Stopped, yet auto-stepping makes the table treat the program as moving:
    // frames can't be changed and Break is offered.
    target->setAutoStepping(true);
    target->updateDebugActions();
    EXPECT_FALSE(enabled("Debug.FrameUp"));
    EXPECT_FALSE(enabled("Debug.FrameDown"));
    EXPECT_TRUE(enabled("Debug.Break"));
    EXPECT_FALSE(enabled("DebugQuickWatch"));

    target->connected = true;
    target->updateDebugActions();
    EXPECT_TRUE(enabled("DebugLocateMemory"));
}

TEST_F(EnablingTest, UndoAndRedoButtonsFollowTheCurrentCodeEditor)
{
    auto* document = new TestCodeDocument(QStringLiteral("/tmp/a.c"), window.get());
    window->defaultEditorGroup()->addWindow(document, 3);
    // No widget is passed to the update below, so the buttons depend on which editor is current.
    // The document therefore gets the focus in an active window first.
    window->show();
    QApplication::setActiveWindow(window.get());
    document->setFocus();
    QApplication::processEvents();
    // Only undo is made possible, so the two buttons must come out different.
    document->undoable = true;
    window->updateGUI(nullptr);
    EXPECT_TRUE(window->undoButton()->isEnabled());
    EXPECT_FALSE(window->redoButton()->isEnabled());
}

} // namespace
} // namespace windowtest
