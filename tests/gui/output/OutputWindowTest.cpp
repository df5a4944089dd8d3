// OutputWindow and OutputLog: panes by name, the view chooser and its
// setting, the "Options" button, build-log panes and removal.

#include "ToolTestSupport.h"

#include "GuiTestSupport.h"

#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/output/OutputWindow.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "qtx/q3/Q3Action.h"

#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A build-log pane that records the views it was asked to show.
class FakeBuildLogPane : public QWidget, public RecordingBuildLog {
public:
    // Each showView call adds an entry, so repeated or missing calls show up as well as wrong
    // values.
    QList<int> views;
    int locatedNext = 0;
    void showView(int view) override { views.append(view); }
    void locateNext() override { ++locatedNext; }
};

std::unique_ptr<OutputWindow> makeOutputWindow()
{
    return std::make_unique<OutputWindow>(QStringLiteral("Output"), QIcon(), QStringLiteral("Output"));
}

// Setting the index from code does not send activated, which Qt keeps for a choice made by the
// user, so the signal is sent by hand.
void chooseEntry(QComboBox* chooser, int index)
{
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
}

} // namespace

TEST(OutputWindow, StartsInTheRememberedView)
{
    // Only the exact spelling "Output" selects view 1. Unknown text and the lower-case "output"
    // both fall back to view 0.
    const struct {
        const char* setting;
        int view;
    } cases[] = {{"Output", 1}, {"Tasks", 0}, {"Other", 0}, {"output", 0}};
    for (const auto& c : cases) {
        // The setting is stored before the window is made, because the starting view is checked
        // straight after construction.
        setToolkitSetting(QStringLiteral("Environment/Output Window View"), QString::fromUtf8(c.setting));
        auto window = makeOutputWindow();
        EXPECT_TRUE(window->isReady());
        EXPECT_EQ(window->currentView(), c.view) << c.setting;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Output"));
    }
    // Removes the stored value, so the setting does not carry over into later tests.
    setToolkitSetting(QStringLiteral("Environment/Output Window View"), QString());
    auto window = makeOutputWindow();
    EXPECT_EQ(window->defaultDockSite(QStringLiteral("Standard")), QStringLiteral("^DockBottom"));
    EXPECT_EQ(window->defaultDockSite(QStringLiteral("Debug")), QStringLiteral("DockBottom"));
}

TEST(OutputWindow, PanesAreFoundWithAndWithoutMnemonics)
{
    // The window is declared before the panes, so they are destroyed first, while the window still
    // lists them.
    auto window = makeOutputWindow();
    OutputLog transcript;
    OutputLog stapl;
    window->addPane(QStringLiteral("&Transcript"), &transcript);
    window->addPane(QStringLiteral("STAPL Log"), &stapl);
    ASSERT_EQ(window->paneChooser()->count(), 2);
    // The chooser shows the name without its mnemonic mark, though the pane was added as
    // "&Transcript".
    EXPECT_EQ(window->paneChooser()->itemText(0), QStringLiteral("Transcript"));
    EXPECT_EQ(window->paneChooser()->itemText(1), QStringLiteral("STAPL Log"));
    EXPECT_EQ(window->pane(QStringLiteral("&Transcript")), &transcript);
    // Either spelling finds the same pane, and a name that is not known gives null.
    EXPECT_EQ(window->pane(QStringLiteral("Transcript")), &transcript);
    EXPECT_EQ(window->pane(QStringLiteral("Nothing")), nullptr);
    // The names keep the mark as it was given to addPane; the titles are what the chooser shows.
    EXPECT_EQ(window->paneNames(), (QStringList{QStringLiteral("&Transcript"), QStringLiteral("STAPL Log")}));
    EXPECT_EQ(window->paneTitles(), (QStringList{QStringLiteral("Transcript"), QStringLiteral("STAPL Log")}));

    window->showPane(QStringLiteral("STAPL Log"));
    EXPECT_EQ(window->currentPane(), &stapl);
    window->showPane(QStringLiteral("&Transcript"));
    EXPECT_EQ(window->currentPane(), &transcript);
    transcript.append(QStringLiteral("Transcript line one\nTranscript line two"));
    window->resize(640, 200);
    window->show();
    EXPECT_FALSE(gui::saveScreenshot(window.get()).isEmpty());
    EXPECT_TRUE(window->isCurrentPane(QStringLiteral("&Transcript")));
    EXPECT_FALSE(window->isCurrentPane(QStringLiteral("STAPL Log")));
}

TEST(OutputWindow, OptionsButtonShowsOnlyThePanesActions)
{
    auto window = makeOutputWindow();
    OutputLog plain;
    OutputLog withActions;
    Q3Action first(nullptr);
    first.setText(QStringLiteral("First"));
    Q3Action second(nullptr);
    second.setText(QStringLiteral("Second"));
    window->addPane(QStringLiteral("Plain"), &plain);
    window->addPane(QStringLiteral("&Tool Log"), &withActions, {&first, &second});

    // A child widget is not visible until its window is, so without this the button checks would
    // say nothing about the options.
    window->show();
    ASSERT_EQ(window->optionsAction()->toolButtons().size(), 1);
    QToolButton* button = window->optionsAction()->toolButtons().first();
    EXPECT_FALSE(button->isVisible());
    window->showPane(QStringLiteral("Tool Log"));
    EXPECT_TRUE(window->optionsAction()->isVisible());
    EXPECT_TRUE(button->isVisible());
    QStringList texts;
    // The cast reaches the action list of QMenu itself, which holds the entries in the order they
    // were given to addPane.
    for (QAction* action : static_cast<QMenu*>(window->optionsMenu())->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));

    window->showPane(QStringLiteral("Plain"));
    EXPECT_FALSE(window->optionsAction()->isVisible());
    EXPECT_FALSE(button->isVisible());
    // The menu is emptied as well as hidden, so the actions of the previous pane cannot linger in
    // it.
    EXPECT_TRUE(static_cast<QMenu*>(window->optionsMenu())->actions().isEmpty());
}

TEST(OutputWindow, ViewChoiceReachesEveryBuildLogPane)
{
    setToolkitSetting(QStringLiteral("Environment/Output Window View"), QStringLiteral("Tasks"));
    auto window = makeOutputWindow();
    FakeBuildLogPane first;
    FakeBuildLogPane second;
    OutputLog text;
    window->addPane(QStringLiteral("Build"), &first);
    window->addPane(QStringLiteral("Tools"), &second);
    window->addPane(QStringLiteral("Text"), &text);
    window->showPane(QStringLiteral("Build"));
    // Adding the pane and showing it pass the current view on exactly once between them.
    EXPECT_EQ(first.views, QList<int>{0});

    chooseEntry(window->viewChooser(), 1);
    EXPECT_EQ(window->currentView(), 1);
    EXPECT_EQ(toolkitSetting(QStringLiteral("Environment/Output Window View")), QStringLiteral("Output"));
    // The pane in front hears of the new choice at once, as a second entry after the first.
    EXPECT_EQ(first.views, (QList<int>{0, 1}));
    chooseEntry(window->paneChooser(), 1);
    // The second pane was not in front when the view changed; it receives view 1 when it is
    // chosen, and nothing before that.
    EXPECT_EQ(second.views, QList<int>{1});

    // setView changes the pane only.
    window->setView(0);
    EXPECT_EQ(second.views, (QList<int>{1, 0}));
    EXPECT_EQ(window->currentView(), 1);

    // Goes to the pane in front, which is still the second one.
    window->locateNext();
    EXPECT_EQ(second.locatedNext, 1);

    // showOutputView leaves the chooser and so the stored text as they were.
    chooseEntry(window->viewChooser(), 0);
    window->showOutputView();
    EXPECT_EQ(window->currentView(), 1);
    EXPECT_EQ(window->viewChooser()->currentIndex(), 0);
    EXPECT_EQ(toolkitSetting(QStringLiteral("Environment/Output Window View")), QStringLiteral("Tasks"));
    EXPECT_EQ(second.views.last(), 1);

    // Clear All empties a build log and leaves other panes alone.
    second.addMessage(QStringLiteral("row"));
    // The second pane is in front, so it is the one cleared.
    window->clearAllAction()->activate();
    EXPECT_EQ(second.clears, 1);
    text.append(QStringLiteral("kept"));
    window->showPane(QStringLiteral("Text"));
    window->clearAllAction()->activate();
    EXPECT_EQ(text.plainLineText(0), QStringLiteral("kept"));
    window->locateNext(); // not a build log: nothing
    // Clears the stored choice that this test changed.
    setToolkitSetting(QStringLiteral("Environment/Output Window View"), QString());
}

TEST(OutputWindow, RemovedAndDeletedPanesLeaveTheChooser)
{
    auto window = makeOutputWindow();
    OutputLog a;
    OutputLog b;
    OutputLog c;
    // Made with new because the test deletes it while the window still holds it; the others live
    // on the stack.
    auto* d = new OutputLog;
    window->addPane(QStringLiteral("A"), &a);
    window->addPane(QStringLiteral("B"), &b);
    window->addPane(QStringLiteral("C"), &c);
    window->addPane(QStringLiteral("D"), d);
    window->removePane(QStringLiteral("B"));
    EXPECT_EQ(window->pane(QStringLiteral("B")), nullptr);
    // A removed pane is handed back without a parent and stays with the caller.
    EXPECT_EQ(b.parent(), nullptr);
    // With B gone the entries are A, C and D, so index 1 is now C.
    chooseEntry(window->paneChooser(), 1);
    EXPECT_EQ(window->currentPane(), &c);

    // No removePane call comes first: the window must notice the deletion itself and drop the
    // entry.
    delete d;
    EXPECT_EQ(window->paneChooser()->count(), 2);
    EXPECT_EQ(window->pane(QStringLiteral("D")), nullptr);
    EXPECT_EQ(window->paneTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // The remaining panes are stack objects, so the window has to release them before it goes;
    // deleting them as its children would free stack memory.
    window.reset();
    EXPECT_EQ(a.parent(), nullptr); // the window never deletes a pane
}

TEST(OutputLog, AppendSplitsLinesAndIgnoresTheColour)
{
    OutputLog log;
    QSignalSpy appended(&log, &TextLogWidget::textAppended);
    // Empty text adds nothing and sends no signal.
    log.append(QString());
    EXPECT_EQ(appended.count(), 0);
    // An empty log may count as zero lines or as one empty line, and either is accepted.
    EXPECT_LE(log.lineCount(), 1);
    EXPECT_TRUE(log.text(false).isEmpty());
    log.append(QStringLiteral("one\ntwo"), Qt::red);
    // The signal is sent once for each append, not once for each line in the text.
    EXPECT_EQ(appended.count(), 1);
    EXPECT_EQ(log.text(false), QStringLiteral("one\ntwo"));
}
