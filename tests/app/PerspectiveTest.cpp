// Perspectives and windows: switching, the perspective buttons, toggling the
// docks, mirroring the left and right groups, HUDs and window toggles.

#include "MainWindowTestSupport.h"
#include "gui/docking/HUD.h"
#include "gui/docking/WindowGroup.h"
#include "gui/widgets/RezovoComboBoxQt4.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QUuid>

namespace windowtest {
namespace {

// Records the debug commands that the perspective buttons run.
class ButtonWindow : public PlainRezovoWindow {
public:
    // Does not call the base, so a click on Standard can be counted without stopping anything.
    void debugStopClicked() override { ++stops; }
    int stops = 0;
};

class PerspectiveTest : public MainWindowTest {
protected:
    // Takes the window from the test, which may pass a subclass, and hands it to the fixture as
    // owner. The tool windows are created before StartUp connects and shows the window, so they
    // are already present when it is laid out.
    void start(RezovoWindow* main)
    {
        window.reset(main);
        // Tool windows keep their placements per name: each test has its own.
        static int serial = 0;
        // The counter is static and goes on across the tests of one run, giving names such as
        // LeftTool1 and then LeftTool2.
        const QString suffix = QString::number(++serial);
        // This window and the next name the same group, which gives DockLeftTop two windows to
        // keep in order. The third one goes to the other side.
        left = new TestToolWindow(QStringLiteral("LeftTool") + suffix, QStringLiteral("^DockLeftTop"), main);
        leftPage = new TestToolWindow(QStringLiteral("LeftPage") + suffix, QStringLiteral("*DockLeftTop"), main);
        right = new TestToolWindow(QStringLiteral("RightTool") + suffix, QStringLiteral("^DockRightMiddle"), main);
        StartUp::connectWindow(main);
        StartUp::showWindow(main);
    }
    TestToolWindow* left = nullptr;
    TestToolWindow* leftPage = nullptr;
    TestToolWindow* right = nullptr;
};

TEST_F(PerspectiveTest, SameNameOrDisplayOffDoesNothing)
{
    start(new PlainRezovoWindow);
    EXPECT_EQ(window->activePerspective().toStdString(), "Standard");
    EXPECT_EQ(window->perspectiveBox()->currentText().toStdString(), "Standard");
    WindowGroup* leftTop = WindowGroup::group(QStringLiteral("DockLeftTop"));
    // The hidden tool window serves as a probe. Had the call with the current name applied the
    // perspective again, the window could have come back.
    leftTop->hideWidget(left);
    window->setPerspective(QStringLiteral("Standard"));
    EXPECT_FALSE(left->isVisible());

    // With the display off the request is refused, and the active name stays Standard. The same
    // call succeeds once the display is on again.
    window->setDisplayEnabled(false);
    window->setPerspective(QStringLiteral("Debug"));
    EXPECT_EQ(window->activePerspective().toStdString(), "Standard");
    window->setDisplayEnabled(true);
    window->setPerspective(QStringLiteral("Debug"));
    EXPECT_EQ(window->activePerspective().toStdString(), "Debug");
    EXPECT_EQ(window->perspectiveBox()->currentText().toStdString(), "Debug");
    // Switching must leave the display as it found it, here on.
    EXPECT_TRUE(window->displayEnabled());
}

TEST_F(PerspectiveTest, ButtonsSwitchAndStandardEndsASession)
{
    auto* main = new ButtonWindow;
    start(main);
    QAbstractButton* debug = main->addPerspectiveButton(main, QIcon(), QStringLiteral("Debug"));
    QAbstractButton* standard = main->addPerspectiveButton(main, QIcon(), QStringLiteral("Standard"));
    debug->click();
    EXPECT_EQ(main->activePerspective().toStdString(), "Debug");
    EXPECT_TRUE(debug->isChecked());
    // The checked state follows the active perspective, so checking one button unchecks the other.
    EXPECT_FALSE(standard->isChecked());

    // Without a session Stop is off: Standard only switches.
    standard->click();
    EXPECT_EQ(main->stops, 0);
    EXPECT_TRUE(standard->isChecked());
    // Running means there is a session to end. The earlier click left Standard active, so Debug is
    // chosen again before the same button is clicked, and now the click also runs the stop
    // command.
    main->setState(RezovoWindow::Running);
    main->setPerspective(QStringLiteral("Debug"));
    standard->click();
    EXPECT_EQ(main->stops, 1);
}

TEST_F(PerspectiveTest, ToggleDocksGoesToHideDocksAndBackByTheState)
{
    start(new PlainRezovoWindow);
    // Without a "Hide Docks" button the situation's perspective is chosen.
    window->viewToggleDocks();
    EXPECT_EQ(window->activePerspective().toStdString(), "Welcome");

    // The button makes the difference: from here on the toggle has a "Hide Docks" perspective to
    // go to.
    window->addPerspectiveButton(window.get(), QIcon(), QStringLiteral("Hide Docks"));
    window->viewToggleDocks();
    EXPECT_EQ(window->activePerspective().toStdString(), "Hide Docks");
    window->viewToggleDocks();
    EXPECT_EQ(window->activePerspective().toStdString(), "Welcome");
    window->viewToggleDocks();
    // The state changes while the docks are hidden. Toggling back picks the perspective for the
    // state at that moment, so it ends in Debug and not in Welcome, which was active before.
    window->setState(RezovoWindow::Running);
    window->viewToggleDocks();
    EXPECT_EQ(window->activePerspective().toStdString(), "Debug");
}

TEST_F(PerspectiveTest, ReverseLayoutTwiceRestoresPagedWindows)
{
    start(new PlainRezovoWindow);
    WindowGroup* leftTop = WindowGroup::group(QStringLiteral("DockLeftTop"));
    WindowGroup* rightTop = WindowGroup::group(QStringLiteral("DockRightTop"));
    WindowGroup* rightMiddle = WindowGroup::group(QStringLiteral("DockRightMiddle"));
    // Checks the starting layout first, because the comparison after two reversals is worthless if
    // the windows never stood there.
    ASSERT_TRUE(leftTop->holds(left));
    ASSERT_NE(leftTop->indexOfOpenWindow(leftPage), -1);
    // An editor in the default group shows that mirroring moves the docks only and leaves the
    // documents in place.
    auto* editor = new TestCodeDocument(QStringLiteral("/tmp/x.c"), window.get());
    window->defaultEditorGroup()->addWindow(editor, 3);
    // Noted because pages are taken out and put back, which could leave another page on top.
    QWidget* shownBefore = leftTop->currentWindow();

    window->reverseLayout();
    // Top goes to top and middle to middle: only the side changes, and the second window moves
    // along with the first.
    EXPECT_TRUE(rightTop->holds(left));
    EXPECT_NE(rightTop->indexOfOpenWindow(leftPage), -1);
    EXPECT_TRUE(WindowGroup::group(QStringLiteral("DockLeftMiddle"))->holds(right));
    EXPECT_TRUE(window->defaultEditorGroup()->holds(editor));

    window->reverseLayout();
    EXPECT_TRUE(leftTop->holds(left));
    EXPECT_NE(leftTop->indexOfOpenWindow(leftPage), -1);
    EXPECT_EQ(leftTop->currentWindow(), shownBefore);
    EXPECT_TRUE(rightMiddle->holds(right));
}

TEST_F(PerspectiveTest, ShowingAWindowInAHudShowsTheHud)
{
    start(new PlainRezovoWindow);
    auto* hud = new HUD(window.get(), QUuid::createUuid());
    // Moves the window out of its dock into the HUD, which is then hidden together with it.
    hud->leftGroup()->addWindow(right, 1);
    hud->hide();
    ASSERT_FALSE(hud->isVisible());
    // A widget is visible only if its parents are, so showing the window has to bring up the HUD
    // around it first.
    window->showWindow(right);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(right->isVisible());
}

TEST_F(PerspectiveTest, ToggleWindowHidesAndShowsWithoutTakingTheFocus)
{
    start(new PlainRezovoWindow);
    ASSERT_TRUE(left->isVisible());
    window->toggleWindow(left);
    EXPECT_FALSE(left->isVisible());
    window->toggleWindow(left);
    EXPECT_TRUE(left->isVisible());
    // The window comes back on screen, but the keyboard focus must stay where the user was
    // working.
    EXPECT_FALSE(left->hasFocus());
}

} // namespace
} // namespace windowtest
