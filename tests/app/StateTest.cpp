// The environment state: every move of the state, the title forms, the
// signals, the build-result field, the target indicator and the display
// switch.

#include "MainWindowTestSupport.h"
#include "base/BuildIdentity.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/TextIconLabel.h"
#include "images/Pixmaps.h"

#include <QSignalSpy>

namespace windowtest {
namespace {

// The common start of every title: branding, " V" and version. States other than Idle add a word
// in brackets.
QString branded()
{
    return QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
}

class StateTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(true);
        window->setDisplayEnabled(true);
    }
    // Compares the pixels. QPixmap has no equality operator, and the label may hold a copy of the
    // icon.
    bool samePicture(const QPixmap& shown, const QPixmap* expected) { return shown.toImage() == expected->toImage(); }
};

TEST_F(StateTest, TitleFormsOfEveryState)
{
    window->setState(RezovoWindow::Idle);
    EXPECT_EQ(window->windowTitle(), branded());
    window->setState(RezovoWindow::Building);
    EXPECT_EQ(window->windowTitle(), branded() + QStringLiteral(" (Building)"));
    // The way from Building to Running leads through Idle; the move table below lists the direct
    // step as illegal.
    window->setState(RezovoWindow::Idle);
    window->setState(RezovoWindow::Running);
    EXPECT_EQ(window->windowTitle(), branded() + QStringLiteral(" (Running)"));
    window->setState(RezovoWindow::Stopped);
    EXPECT_EQ(window->windowTitle(), branded() + QStringLiteral(" (Stopped)"));
    // Auto-stepping replaces both words: Running and Stopped read Stepping alike, so the title
    // does not flicker between steps.
    window->setAutoStepping(true);
    window->setState(RezovoWindow::Running);
    EXPECT_EQ(window->windowTitle(), branded() + QStringLiteral(" (Stepping)"));
    window->setState(RezovoWindow::Stopped);
    EXPECT_EQ(window->windowTitle(), branded() + QStringLiteral(" (Stepping)"));
}

TEST_F(StateTest, SignalsOnlyOnChangesAndAgainAfterReapplying)
{
    QSignalSpy run(window.get(), &RezovoWindow::onDebugRun);
    QSignalSpy stop(window.get(), &RezovoWindow::onDebugStop);
    window->setState(RezovoWindow::Idle);
    window->setState(RezovoWindow::Running);
    window->setState(RezovoWindow::Running);
    EXPECT_EQ(run.count(), 1);
    // Reapplying sends the signal again although the state stays the same, which raises the count
    // from 1 to 2.
    window->reapplyState();
    EXPECT_EQ(run.count(), 2);
    EXPECT_EQ(window->state(), RezovoWindow::Running);
    window->setState(RezovoWindow::Stopped);
    window->setState(RezovoWindow::Stopped);
    window->reapplyState();
    // One signal from the move and one from reapplying; the repeated setState() in between adds
    // none. The run count stays at 2.
    EXPECT_EQ(stop.count(), 2);
    EXPECT_EQ(run.count(), 2);
}

TEST_F(StateTest, EveryLegalMoveAndAnIllegalOne)
{
    // Describes one step and whether it is allowed. Staying in the same state counts as legal, and
    // direction matters: 4 to 0 is allowed, 0 to 4 is not.
    struct Move {
        int from;
        int to;
        bool legal;
    };
    const Move moves[] = {
        {4, 0, true},  {4, 1, true},  {4, 2, true},  {4, 3, true},  {0, 1, true},  {1, 0, true},
        {0, 2, true},  {2, 3, true},  {3, 2, true},  {2, 0, true},  {3, 0, true},  {1, 1, true},
        {1, 2, false}, {1, 3, false}, {0, 3, false}, {3, 1, false}, {2, 1, false}, {0, 4, false},
    };
    for (const Move& move : moves)
        EXPECT_EQ(RezovoWindow::isLegalStateMove(move.from, move.to), move.legal) << move.from << " to " << move.to;

    // Every legal move, driven through the window in one walk.
    const int walk[] = {0, 1, 0, 2, 3, 2, 0, 2, 3, 0};
    // The walk passes through 0, 2 and 3 twice because a single chain cannot take both 2 to 0 and
    // 3 to 0 without going back.
    for (int state : walk) {
        window->setState(state);
        EXPECT_EQ(window->state(), state);
    }
}

TEST_F(StateTest, BuildResultField)
{
    TextIconLabel* field = window->buildStatusLabel();
    window->setBuildErrorCounts(0, 2, 0);
    // The first count is shown even when it is zero, while a zero in the third place leaves its
    // text empty.
    EXPECT_EQ(field->text(0).toStdString(), " 0 ");
    EXPECT_TRUE(samePicture(field->pixmap(0), errorIcon()));
    EXPECT_EQ(field->text(1).toStdString(), " 2 ");
    EXPECT_TRUE(field->text(2).isEmpty());

    window->setState(RezovoWindow::Idle);
    window->setState(RezovoWindow::Building);
    EXPECT_EQ(field->text(0).toStdString(), " Building ");
    window->setState(RezovoWindow::Idle);
    // Coming back from Building reports the outcome in words, in the same first place that held a
    // count before.
    EXPECT_EQ(field->text(0).toStdString(), " Built OK ");
    EXPECT_TRUE(samePicture(field->pixmap(0), buildSucceededIcon()));

    window->setBuildErrorCounts(3, 0, 1);
    // Here the window was Idle already, so no build has ended and the counts just set must stay: 3
    // in the first place and 1 in the third.
    window->setState(RezovoWindow::Idle);
    EXPECT_EQ(field->text(0).toStdString(), " 3 ");
    EXPECT_EQ(field->text(2).toStdString(), " 1 ");
}

TEST_F(StateTest, TargetIndicatorBlinksOnlyWhileRunning)
{
    TextIconLabel* indicator = window->targetStateLabel();
    window->setState(RezovoWindow::Idle);
    EXPECT_EQ(indicator->toolTip().toStdString(), "Idle");
    window->updateTargetFrameFromTimer();
    // Outside Running a tick of the timer leaves the blink picture showing.
    EXPECT_TRUE(samePicture(indicator->pixmap(0), targetRunningBlinkIcon()));

    window->setState(RezovoWindow::Running);
    EXPECT_EQ(indicator->toolTip().toStdString(), "Running");
    EXPECT_TRUE(samePicture(indicator->pixmap(0), targetRunningIcon()));
    // The first tick after the start still shows the running picture and the second one the blink
    // picture.
    window->updateTargetFrameFromTimer();
    EXPECT_TRUE(samePicture(indicator->pixmap(0), targetRunningIcon()));
    window->updateTargetFrameFromTimer();
    EXPECT_TRUE(samePicture(indicator->pixmap(0), targetRunningBlinkIcon()));

    // Auto-stepping keeps the running picture when the target stops.
    window->setAutoStepping(true);
    window->setState(RezovoWindow::Stopped);
    EXPECT_EQ(indicator->toolTip().toStdString(), "Stopped");
    // Only the picture is held back: the tool tip already says Stopped.
    EXPECT_FALSE(samePicture(indicator->pixmap(0), targetStoppedIcon()));
    window->setAutoStepping(false);
    // The state is the same as before, yet the call has to refresh the picture, now that
    // auto-stepping no longer holds it.
    window->setState(RezovoWindow::Stopped);
    EXPECT_TRUE(samePicture(indicator->pixmap(0), targetStoppedIcon()));
}

TEST_F(StateTest, NoSolutionDisablesBuildBreakpointAndConfigurationActions)
{
    window->setState(RezovoWindow::Idle);
    // The fixture loads no solution. The names are samples from building, exporting, breakpoints
    // and project choice, which depend on one.
    for (const char* name :
         {"BuildBuildSolution", "ExportMakefileSelection", "BuildCancelBuild", "ViewProjectConfigurations",
          "BreakpointToggle", "BreakpointNewDataBreakpoint", "ProjectSetActiveProject"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(window->buildConfigurationBox()->isEnabled());
}

TEST_F(StateTest, DisplaySwitchRefreshesOnlyOnAChange)
{
    window->setState(RezovoWindow::Idle);
    // A refresh would rebuild the window list: the count stays as noted.
    window->noteEditorChange(nullptr);
    window->setDisplayEnabled(true);
    // The display was on already, so the call does nothing and the noted change is still counted.
    EXPECT_EQ(window->editorChangeCount(), 1);
    window->setDisplayEnabled(false);
    EXPECT_FALSE(window->updatesEnabled());
    window->setDisplayEnabled(true);
    EXPECT_TRUE(window->updatesEnabled());
    // Going off and on again is a real change: the refresh runs and brings the count back to 0.
    EXPECT_EQ(window->editorChangeCount(), 0);
}

} // namespace
} // namespace windowtest
