// Tool windows: dock sites, actions, the process-wide list and the tool strip.

#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/core/NamedObjects.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/style/WidgetStrip.h"

#include "GuiTestSupport.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QSignalSpy>

namespace {

// Gives the tests a window whose default site depends on the perspective. A leading mark in the
// returned string carries the dock state and the rest is the site name; the base class's
// defaultDockSiteName() and defaultDockState() split the two, which DockSitesAndStates checks.
class SiteWindow : public RezovoDockWindow {
public:
    SiteWindow(const QString& caption, const QString& name, QWidget* parent = nullptr)
        : RezovoDockWindow(caption, QIcon(), name, parent, "site-window")
    {
    }
    QString defaultDockSite(const QString& perspective) override
    {
        // "^DockBottom" must come apart as site "DockBottom" and state 2.
        if (perspective == QLatin1String("A"))
            return QStringLiteral("^DockBottom");
        // The other mark, "*", stands for state 1 on "DockRightMiddle".
        if (perspective == QLatin1String("B"))
            return QStringLiteral("*DockRightMiddle");
        // Every other perspective gets an unmarked name, which reads as state 0.
        return QStringLiteral("DockLeftTop");
    }
};

// Records the main-window calls and shows or hides the window as asked.
class ToolWindowHost : public MainWindowInterface {
public:
    void showWindow(const QString& name) override { record(QStringLiteral("show ") + name, true); }
    void hideWindow(const QString& name) override { record(QStringLiteral("hide ") + name, false); }
    void toggleWindow(const QString& name) override
    {
        // The new visibility is the opposite of the present one. Without a window the test
        // short-circuits to false, and record() then only logs the call.
        record(QStringLiteral("toggle ") + name, window && !window->isVisible());
    }
    void focusWindow(const QString& name) override { record(QStringLiteral("focus ") + name, true); }

    // Logs the call before looking at the window, so a request is counted even when there is no
    // window to act on.
    void record(const QString& call, bool visible)
    {
        calls.append(call);
        if (window)
            window->setVisible(visible);
    }
    QStringList calls;
    // Not owned. Null makes the host refuse requests: they are logged, but no visibility changes.
    QWidget* window = nullptr;
};

} // namespace

// Runs first in its own process too: no tool window exists yet.
TEST(ToolWindow, ListStartsWithTheFirstWindow)
{
    // Read before any window is built. When other tests ran earlier in the same process the list
    // may already exist, so null is remembered here rather than demanded.
    const bool none = RezovoDockWindow::toolWindows() == nullptr;
    {
        SiteWindow first(QStringLiteral("First"), QStringLiteral("First"));
        SiteWindow second(QStringLiteral("Second"), QStringLiteral("Second"));
        ASSERT_NE(RezovoDockWindow::toolWindows(), nullptr);
        // A copy of the list, so the checks below work on one fixed state of it.
        const QList<RezovoDockWindow*> windows = *RezovoDockWindow::toolWindows();
        ASSERT_GE(windows.size(), 2);
        // Counted from the end, because windows of other tests may stand before these two. With
        // exactly two entries, first is at 0 and second at 1.
        EXPECT_EQ(windows.at(windows.size() - 2), &first);
        EXPECT_EQ(windows.last(), &second);
    }
    // Both windows are gone here, but the list itself must still exist, since it is used without a
    // null check. Destroyed windows must leave no null entries behind.
    EXPECT_FALSE(RezovoDockWindow::toolWindows()->contains(nullptr));
    if (none) {
        // Only a process that began without a list can expect an empty one; otherwise earlier
        // windows could still be in it.
        EXPECT_TRUE(RezovoDockWindow::toolWindows()->isEmpty());
    }
}

TEST(ToolWindow, DockSitesAndStates)
{
    SiteWindow window(QStringLiteral("Sites"), QStringLiteral("Sites"));
    const struct {
        const char* perspective;
        const char* site;
        int state;
    } cases[] = {{"A", "DockBottom", 2}, {"B", "DockRightMiddle", 1}, {"C", "DockLeftTop", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perspective);
        EXPECT_EQ(window.defaultDockSiteName(QLatin1String(c.perspective)), QLatin1String(c.site));
        EXPECT_EQ(window.defaultDockState(QLatin1String(c.perspective)), c.state);
    }
    // An empty site string has no mark to strip and gives an empty name. A lone "^" still gives
    // state 2, so the state depends on the mark and not on a name after it.
    EXPECT_EQ(RezovoDockWindow::dockSiteName(QString()), QString());
    EXPECT_EQ(RezovoDockWindow::dockState(QStringLiteral("^")), 2);
}

TEST(ToolWindow, ActionsReachTheMainWindowAndTheToggleFollowsVisibility)
{
    SiteWindow window(QStringLiteral("&Output"), QStringLiteral("Output"));
    window.boxLayout()->addWidget(new QLabel(QStringLiteral("content")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("&Output"));
    EXPECT_EQ(window.windowName(), QStringLiteral("Output"));
    // The action names are a verb plus the window name, not the caption: "&Output" must not bring
    // its ampersand into "FocusOutput".
    EXPECT_EQ(window.focusAction()->objectName(), QStringLiteral("FocusOutput"));
    EXPECT_EQ(window.showAction()->objectName(), QStringLiteral("ShowOutput"));
    EXPECT_EQ(window.hideAction()->objectName(), QStringLiteral("HideOutput"));
    EXPECT_EQ(window.toggleAction()->objectName(), QStringLiteral("ToggleOutput"));
    EXPECT_EQ(findNamedObject(QStringLiteral("ToggleOutput")), window.toggleAction());
    EXPECT_TRUE(window.toggleAction()->isToggleAction());
    EXPECT_FALSE(window.toggleAction()->isOn());

    // Without a main window the actions do nothing.
    window.showAction()->activate();
    EXPECT_FALSE(window.isVisible());

    ToolWindowHost host;
    // The window is set before the host is registered, so the first action already finds something
    // to show.
    host.window = &window;
    setMainWindowInterface(&host);
    // The host answers a focus request by showing the window. The toggle was not touched itself,
    // so its being on comes from the visibility alone.
    window.focusAction()->activate();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.toggleAction()->isOn());
    window.hideAction()->activate();
    EXPECT_FALSE(window.toggleAction()->isOn());
    window.showAction()->activate();
    EXPECT_TRUE(window.toggleAction()->isOn());

    // A user's toggle asks the main window, and the state follows the result.
    window.toggleAction()->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.toggleAction()->isOn());
    window.toggleAction()->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.toggleAction()->isOn());
    EXPECT_EQ(host.calls,
              QStringList({"focus Output", "hide Output", "show Output", "toggle Output", "toggle Output"}));

    // A toggle the main window refuses falls back to the visibility.
    host.window = nullptr;
    // The host logs this request but leaves the window visible, as the last toggle left it. The
    // action must therefore end up on, whatever the trigger did to its own state.
    window.toggleAction()->trigger();
    EXPECT_TRUE(window.toggleAction()->isOn());

    // The window hidden by other means switches the toggle off.
    window.hide();
    EXPECT_FALSE(window.toggleAction()->isOn());
    // The host is declared after the window and is destroyed first, so the global pointer is
    // cleared before it can dangle.
    setMainWindowInterface(nullptr);
}

TEST(ToolWindow, ToolStripFollowsTheDockToolbarSetting)
{
    SiteWindow window(QStringLiteral("S&trip"), QStringLiteral("Strip"));
    QLabel* content = new QLabel(QStringLiteral("content"));
    window.boxLayout()->addWidget(content);
    EXPECT_FALSE(window.hasDockToolbar());
    // The setting's path has "Strip" without the ampersand of the caption "S&trip".
    EXPECT_EQ(window.dockToolbarSetting()->propertyClass()->name(), QStringLiteral("Environment/Strip/Dock Toolbar"));
    EXPECT_EQ(window.dockToolbarSetting()->propertyClass()->title(), QStringLiteral("Show Toolbar"));
    EXPECT_TRUE(window.dockToolbarSetting()->boolValue());

    // The first call creates the strip and later calls return the same one. It goes in at index 0,
    // above content that was added earlier.
    WidgetStrip* strip = window.dockToolbar();
    EXPECT_EQ(window.dockToolbar(), strip);
    EXPECT_TRUE(window.hasDockToolbar());
    EXPECT_EQ(strip->objectName(), QStringLiteral("DockToolbar"));
    EXPECT_EQ(window.boxLayout()->itemAt(0)->widget(), strip);
    EXPECT_EQ(window.boxLayout()->itemAt(1)->widget(), content);
    strip->addWidget(new QLabel(QStringLiteral("Show:")));
    strip->currentRow()->addStretch(100);
    window.resize(240, 120);
    window.show();
    EXPECT_TRUE(strip->isVisible());
    gui::saveScreenshot(&window);

    // Hiding goes through the setting, and the strip follows it. Writing the setting directly, as
    // below, must show the strip again just the same.
    window.hideToolbar();
    EXPECT_FALSE(window.dockToolbarSetting()->boolValue());
    EXPECT_FALSE(strip->isVisible());
    window.dockToolbarSetting()->setValue(1);
    EXPECT_TRUE(strip->isVisible());
}

// A tool strip wider than its window sets no least width on the window (a
// dock of such windows would widen the main window past the screen); a
// window narrower than the strip clips the tools at the right, each keeping
// its own width.
TEST(ToolWindow, AWideToolStripSetsNoLeastWidthAndIsClippedNotSqueezed)
{
    SiteWindow window(QStringLiteral("Wide"), QStringLiteral("Wide"));
    window.boxLayout()->addWidget(new QLabel(QStringLiteral("x")));
    WidgetStrip* strip = window.dockToolbar();
    QList<QLabel*> tools;
    for (int i = 0; i < 3; ++i) {
        auto* tool = new QLabel(QStringLiteral("tool %1").arg(i));
        // Three tools of 200 need at least 600 pixels, far more than the 100 that the window's
        // least width must stay under.
        tool->setMinimumWidth(200);
        strip->addWidget(tool);
        tools.append(tool);
    }
    strip->currentRow()->addStretch(1);
    window.resize(900, 100);
    window.show();
    // Layout changes are posted as events, so they are handled here before sizes are read.
    QApplication::processEvents();
    EXPECT_LT(window.minimumSizeHint().width(), 100);
    EXPECT_LT(window.minimumWidth(), 100);
    // Only the width demand is dropped; the strip must still ask for enough height to show its
    // tools.
    EXPECT_GE(strip->minimumSizeHint().height(), tools[0]->minimumSizeHint().height());

    window.resize(250, 100);
    QApplication::processEvents();
    EXPECT_EQ(strip->width(), 250);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tools[i]->width(), 200) << i;
        // Offsets of exactly 200 mean no squeezing and no gaps. In a strip 250 wide the second
        // tool is cut off and the third starts beyond the right edge.
        EXPECT_EQ(tools[i]->x(), tools[0]->x() + 200 * i) << i;
    }
    // Wide enough again, the layout follows the window.
    window.resize(900, 100);
    QApplication::processEvents();
    EXPECT_GE(tools[0]->width(), 200);
    // At 900 the last tool ends inside the strip, so nothing is clipped any more.
    EXPECT_LE(tools[2]->geometry().right(), strip->width());
}

class ToolWindowSettings : public SettingsTest {};

TEST_F(ToolWindowSettings, StripSettingIsStoredAndSharedByCaption)
{
    EnvironmentSettings settings(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    {
        SiteWindow window(QStringLiteral("Shared"), QStringLiteral("Shared"));
        // Same caption, hence the same settings key. Both windows need a strip of their own for
        // the visibility checks below.
        SiteWindow twin(QStringLiteral("Shared"), QStringLiteral("Shared"));
        window.dockToolbar();
        twin.dockToolbar();
        window.show();
        twin.show();
        window.hideToolbar();
        EXPECT_FALSE(window.dockToolbar()->isVisible());
        // The other window of that caption reads the stored key again.
        EXPECT_FALSE(twin.dockToolbar()->isVisible());
    }
    // Built after the other two are destroyed, so the false it reads can only come from the stored
    // settings.
    SiteWindow later(QStringLiteral("Shared"), QStringLiteral("Shared"));
    EXPECT_FALSE(later.dockToolbarSetting()->boolValue());
    later.showToolbar();
    EXPECT_TRUE(later.dockToolbarSetting()->boolValue());
    // Cleared while the settings object still lives; it is a local and goes at the end of the
    // test.
    setEnvironmentSettings(nullptr);
}

// A child that writes settings while it is destroyed, as a splitter saving
// its sizes does, outlives the window's own members.
TEST_F(ToolWindowSettings, ChildWritingSettingsWhileDestroyedIsSafe)
{
    EnvironmentSettings settings(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    class WritesOnDestruction : public QObject {
    public:
        explicit WritesOnDestruction(QObject* parent) : QObject(parent) {}
        ~WritesOnDestruction() override
        {
            // The key is that of the dying window's own toolbar setting, so a listener still tied
            // to the window would be called after its members have gone.
            emit environmentSettings()->settingChanged(QStringLiteral("Environment/Leaving/Dock Toolbar"));
        }
    };
    auto* window = new SiteWindow(QStringLiteral("Leaving"), QStringLiteral("Leaving"));
    // Owned by the window through the parent link; Qt deletes children in the base class
    // destructors, after those of the derived classes.
    new WritesOnDestruction(window);
    QSignalSpy spy(&settings, &EnvironmentSettings::settingChanged);
    delete window;
    // Exactly one signal shows that the child's destructor ran within the delete and that nothing
    // else announced a change.
    EXPECT_EQ(spy.count(), 1);
    setEnvironmentSettings(nullptr);
}
