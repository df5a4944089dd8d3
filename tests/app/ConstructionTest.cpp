// The main window right after construction and its first show: globals,
// state, hidden layout, timers, first action states, named widgets, status
// bar, splitter fractions and the editor group that stays.

#include "MainWindowTestSupport.h"
#include "app/services/HistoryManager.h"
#include "gui/core/NamedObjects.h"
#include "gui/docking/WindowGroup.h"
#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"
#include "gui/output/RezovoBuilder.h"
#include "gui/style/FluentRibbon.h"
#include "gui/style/RezovoSplitter.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/TextIconLabel.h"

#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace windowtest {
namespace {

// Records the backup depth the window hands to the editor.
class BackupDepthRecorder : public CodeEditorService {
public:
    // The window calls this while it is being constructed, so the value can be checked as soon as
    // makeWindow returns.
    void setBackupFileDepth(int value) override { depth = value; }
    // Starts at -1, so a window that hands over no depth at all can't be mistaken for one that
    // passes the expected 4.
    int depth = -1;
};

// Checks a window that has been built but neither shown nor started. The other tests build on this
// condition, for example by enabling the display and setting a state themselves.
TEST_F(MainWindowTest, ConstructionSetsTheGlobalsAndLeavesEverythingHidden)
{
    RezovoWindow* main = makeWindow();
    EXPECT_EQ(g_rezovoWindow, main);
    EXPECT_EQ(mainWindowInterface(), main);
    EXPECT_EQ(g_actions, Actions::instance());
    for (HistoryManager* store :
         {g_fileHistory, g_projectHistory, g_browserHistory, g_browserFavorites, g_browserFavoritesAutoAdded,
          g_packageFiles, g_taskHistory, g_rssHistory, g_waypoints})
        EXPECT_NE(store, nullptr);
    EXPECT_EQ(g_ribbon, main->ribbon());
    EXPECT_NE(g_noOpenEditorsAction, nullptr);
    // The array counts from 0 and the names from 1, so index 19 holds the action named with 20.
    EXPECT_EQ(g_showWindowActions[19]->objectName().toStdString(), "(ShowWindow20)");

    EXPECT_EQ(main->state(), RezovoWindow::NotSet);
    EXPECT_FALSE(main->displayEnabled());
    EXPECT_FALSE(main->guiUpdateTimer()->isActive());
    // Single-shot means that the timer has to be started again for each further update.
    EXPECT_TRUE(main->guiUpdateTimer()->isSingleShot());
    EXPECT_TRUE(main->ribbon()->isHidden());
    EXPECT_EQ(main->windowGroups().size(), 10);
    for (WindowGroup* group : main->windowGroups())
        EXPECT_TRUE(group->isHidden()) << group->objectName().toStdString();
    // findChildren searches the whole tree below the window, so splitters nested in other
    // splitters are covered too.
    for (RezovoSplitter* splitter : main->findChildren<RezovoSplitter*>())
        EXPECT_TRUE(splitter->isHidden()) << splitter->objectName().toStdString();
    EXPECT_EQ(main->objectName().toStdString(), "Main Window");
    EXPECT_EQ(main->defaultEditorGroup()->objectName().toStdString(), "DockEditLeft");
}

// Checks which actions start enabled and that a setting reaches the editor service. No state is
// set and no update is requested, so the values come from construction alone.
TEST_F(MainWindowTest, FirstActionStatesAndTheBackupDepthFromTheSettings)
{
    BackupDepthRecorder editor;
    // The service and the setting must both be in place before makeWindow, because the depth is
    // handed over during construction. The text "4" arrives as the number 4.
    services().setCodeEditor(&editor);
    setting("Text Editor/Backup File Depth")->setValue(QStringLiteral("4"));
    makeWindow();
    EXPECT_EQ(editor.depth, 4);
    for (const char* name :
         {"Browser.Back", "Browser.Forward", "EditUndo", "EditRedo", "EditUndoAll", "EditRedoAll",
          "JavaScriptStopScript", "MacroPauseRecording", "MacroStopRecording", "MacroCancelRecording"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    for (const char* name : {"MacroStartRecording", "MacroPlayRecording"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(window->undoButton()->isEnabled());
    EXPECT_FALSE(window->redoButton()->isEnabled());
}

TEST_F(MainWindowTest, NamedWidgetsAndTheEditorListActions)
{
    RezovoWindow* main = makeWindow();
    // The cast gives both sides the type QObject*, so the comparison is between addresses of the
    // same base object.
    EXPECT_EQ(findNamedObject(QStringLiteral("FindLineEdit")), static_cast<QObject*>(main->findLineEdit()));
    EXPECT_EQ(findNamedObject(QStringLiteral("SearchRezovo")), static_cast<QObject*>(main->searchBox()));
    EXPECT_EQ(findNamedObject(QStringLiteral("BuildConfigurationComboBox")),
              static_cast<QObject*>(main->buildConfigurationBox()));
    // Looking up a name that isn't registered gives null.
    EXPECT_EQ(findNamedObject(QStringLiteral("UndoMenu")), nullptr);
    // The entries of the window menu exist from the start but stay invisible until there are
    // editors to list.
    for (RezovoAction* windowAction : g_showWindowActions) {
        EXPECT_FALSE(windowAction->isVisible());
        EXPECT_TRUE(windowAction->isToggleAction());
    }
    // The box keeps what the user types out of its list.
    main->buildConfigurationBox()->setEditable(true);
    main->buildConfigurationBox()->setEditText(QStringLiteral("Typed"));
    EXPECT_EQ(main->buildConfigurationBox()->count(), 0);
}

// The build log is the output window's "Transcript" pane, which Show Build
// Log raises, from the first window of the process to the next.
TEST_F(MainWindowTest, TheBuildLogIsTheOutputWindowsTranscript)
{
    // The second round builds a new window in the same process, so a log still tied to the first
    // window's pane would show up here.
    for (int round = 0; round < 2; ++round) {
        RezovoWindow* main = makeWindow(true);
        auto* output = qobject_cast<OutputWindow*>(main->toolWindow(QStringLiteral("Output")));
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->paneTitles(), QStringList{QStringLiteral("Transcript")});
        // The pane is looked up by its title with the mnemonic marker, "&Transcript", while the
        // list of titles above gives it without the ampersand.
        EXPECT_EQ(output->pane(QStringLiteral("&Transcript")), mainBuildLogWidget());
        action("BuildShowLog")->activate();
        EXPECT_TRUE(output->isCurrentPane(QStringLiteral("&Transcript")));
        EXPECT_EQ(output->currentPane(), mainBuildLogWidget());
    }
}

TEST_F(MainWindowTest, StatusBarFieldsAndTheirSetting)
{
    // The setting is written before the window is made, because the bar's first visibility is
    // decided from it during construction.
    setting("Environment/Status Bar")->setBoolValue(false);
    RezovoWindow* main = makeWindow();
    EXPECT_TRUE(main->rezovoStatusBar()->isHidden());
    EXPECT_FALSE(action("ToggleStatusBar")->isOn());
    const QFontMetrics metrics(main->font());
    // The field is as wide as " OVR " with its two spaces, measured in the window's own font,
    // although it shows INS at first.
    EXPECT_EQ(main->insertModeLabel()->width(), metrics.horizontalAdvance(QStringLiteral(" OVR ")));
    // Equal minimum and maximum widths fix the field, so a change of its text can't move its
    // neighbours.
    EXPECT_EQ(main->insertModeLabel()->minimumWidth(), main->insertModeLabel()->maximumWidth());
    EXPECT_EQ(main->insertModeLabel()->text().toStdString(), "INS");
    EXPECT_EQ(main->clockLabel()->text().toStdString(), "00:00");
    EXPECT_TRUE(main->targetLabel()->isHidden());
    EXPECT_EQ(main->buildStatusLabel()->text(0).toStdString(), "");
    EXPECT_EQ(main->releaseUpdateIndicator(), nullptr);

    // A second window is built with the opposite value, so the bar and its action are seen to
    // follow the setting both ways.
    setting("Environment/Status Bar")->setBoolValue(true);
    makeWindow();
    EXPECT_FALSE(window->rezovoStatusBar()->isHidden());
    EXPECT_TRUE(action("ToggleStatusBar")->isOn());
}

// Fills the left, right and bottom docks, shows the window and measures how the main splitter
// divides its width, then empties one dock.
TEST_F(MainWindowTest, SplitterFractionsOnFirstShowAndTheEditorGroupStays)
{
    RezovoWindow* main = makeWindow();
    // The second text names the dock group after a caret: the window given "^DockBottom" is found
    // below in the group "DockBottom".
    auto* left = new TestToolWindow(QStringLiteral("LeftTool"), QStringLiteral("^DockLeftTop"), main);
    auto* right = new TestToolWindow(QStringLiteral("RightTool"), QStringLiteral("^DockRightTop"), main);
    auto* bottom = new TestToolWindow(QStringLiteral("BottomTool"), QStringLiteral("^DockBottom"), main);
    StartUp::connectWindow(main);
    main->resize(1000, 700);
    StartUp::showWindow(main);
    main->showNormal();
    // The size is set again after showNormal, because showing a window can change its geometry,
    // and processEvents then lets the layout settle before the sizes are read.
    main->resize(1000, 700);
    QApplication::processEvents();

    const QList<int> sizes = main->mainSplitter()->sizes();
    ASSERT_EQ(sizes.size(), 3);
    // The handles between the panes take some of the width, so the fractions are taken from the
    // sum of the panes and not from 1000. Panes of 200, 600 and 200 would give 0.2, 0.6 and 0.2.
    const double total = sizes[0] + sizes[1] + sizes[2];
    EXPECT_NEAR(sizes[0] / total, 0.2, 0.02);
    EXPECT_NEAR(sizes[1] / total, 0.6, 0.02);
    EXPECT_NEAR(sizes[2] / total, 0.2, 0.02);

    // Emptied, only the editor group stays.
    WindowGroup* bottomGroup = WindowGroup::group(QStringLiteral("DockBottom"));
    ASSERT_TRUE(bottomGroup->isVisible());
    // This was the only window the test put into the group, and a dock group with nothing in it
    // hides itself.
    bottomGroup->removeWindow(bottom);
    EXPECT_FALSE(bottomGroup->isVisible());
    EXPECT_TRUE(main->defaultEditorGroup()->isVisible());
    (void)left;
    (void)right;
}

} // namespace
} // namespace windowtest
