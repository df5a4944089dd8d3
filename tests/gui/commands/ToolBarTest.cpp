// Tool bars that remember per perspective whether they are shown, and the
// forms and texts of the framework's tool button.

#include "ToolBarTestWidgets.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolBar.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/WidgetStrip.h"
#include "project/options/PropertyValue.h"
#include "qtx/Settings.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct ToolBarMainWindow : MainWindowInterface {
    QWidget* mainWidget() const override { return widget; }
    QString activePerspective() const override { return perspective; }
    bool restoringDockLayout() const override { return restoring; }
    bool usesBigPixmaps() const override { return big; }
    QString perspective = QStringLiteral("Debug");
    bool restoring = false;
    bool big = false;
    QWidget* widget = nullptr;
};

// Publishes the interface for one scope and clears it on the way out. Declare it after the window
// it publishes: locals are destroyed in reverse order, so the global pointer is cleared before the
// window is gone. It sets null and does not bring back an earlier interface.
struct PublishedToolBarWindow {
    explicit PublishedToolBarWindow(MainWindowInterface* window) { setMainWindowInterface(window); }
    ~PublishedToolBarWindow() { setMainWindowInterface(nullptr); }
};

} // namespace

TEST_F(SettingsTest, ToolBarRemembersItsVisibilityPerPerspective)
{
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    ToolBarMainWindow window;
    PublishedToolBarWindow published(&window);
    // The key is made of the bar's title, "T", followed by " Toolbar", and the perspective's name,
    // so renaming either one leads to a different stored value.
    const QString debugKey = QStringLiteral("Environment/T Toolbar/Perspectives/Debug/Show");

    QMainWindow main;
    auto* bar = new RezovoToolBar(QStringLiteral("T"), &main);
    EXPECT_EQ(bar->parentWidget(), &main);
    PropertyValue* debug = bar->perspectiveShowValue(QStringLiteral("Debug"), true);
    // Asking again returns the same object, and the default of the first call stands: the second
    // passes false, yet the default checked below is still "Yes".
    EXPECT_EQ(bar->perspectiveShowValue(QStringLiteral("Debug"), false), debug);
    const PropertyClass* showClass = debug->propertyClass();
    EXPECT_EQ(showClass->name(), debugKey);
    EXPECT_EQ(showClass->type(), unsigned(PropertyClass::Boolean));
    // The class cuts " Settings" from its group text.
    EXPECT_EQ(showClass->group(), QStringLiteral("Perspective"));
    EXPECT_EQ(showClass->title(), QStringLiteral("Show T Toolbar"));
    EXPECT_EQ(showClass->description(), QStringLiteral("Show or hide the T toolbar in the Debug perspective"));
    EXPECT_EQ(showClass->defaultValue(), QStringLiteral("Yes"));

    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(bar->isVisible());
    bar->hide();
    // Hiding the bar while Debug is the active perspective writes "No" under that perspective's
    // key.
    EXPECT_EQ(settings.store(1)->value(debugKey, QString()), QStringLiteral("No"));

    // Restoring the dock layout and switching perspectives write nothing.
    QSignalSpy changes(&settings, &EnvironmentSettings::settingChanged);
    // The show falls inside a layout restore and so must not be recorded. The stored "No" survives
    // it, and applying Debug hides the bar again.
    window.restoring = true;
    bar->show();
    window.restoring = false;
    bar->applyPerspective(QStringLiteral("Debug"));
    EXPECT_FALSE(bar->isVisible());
    // Never seen: hidden unless the definition listed it with Yes.
    bar->show();
    // The show above happened outside a restore and may itself be recorded. Clearing the spy here
    // leaves only the perspective switches to be counted.
    changes.clear();
    bar->applyPerspective(QStringLiteral("Release"));
    EXPECT_FALSE(bar->isVisible());
    // Nothing is stored for Edit, so the default given here decides and the switch shows the bar.
    bar->perspectiveShowValue(QStringLiteral("Edit"), true);
    bar->applyPerspective(QStringLiteral("Edit"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(changes.count(), 0);

    // Garbage reads as the default.
    for (const char* garbage : {"maybe", "", "Yes please", "2"}) {
        // Each text gets a perspective of its own, so no value from an earlier round can answer
        // for it.
        const QString perspective = QStringLiteral("G%1").arg(QString::fromLatin1(garbage));
        // Stored before the value object is first asked for, so the object meets the bad text from
        // the start.
        settings.setStoredValue(QStringLiteral("Environment/T Toolbar/Perspectives/%1/Show").arg(perspective),
                                QString::fromLatin1(garbage));
        bar->perspectiveShowValue(perspective, true);
        // The bar is still visible from the Edit switch, so a text wrongly read as "No" would show
        // up here by hiding it.
        bar->applyPerspective(perspective);
        EXPECT_TRUE(bar->isVisible()) << garbage;
    }

    // A bar without a title is left alone.
    RezovoToolBar untitled(&main, "untitled");
    untitled.show();
    // The same switch hid the titled bar above; without a title there is no key to remember the
    // state under.
    untitled.applyPerspective(QStringLiteral("Release"));
    EXPECT_TRUE(untitled.isVisible());

    // The decoration takes the bar's background and is 3 pixels wide.
    ToolBarDecoration decoration(bar);
    EXPECT_EQ(decoration.maximumWidth(), 3);
    EXPECT_EQ(decoration.backgroundRole(), bar->backgroundRole());
}

TEST(RezovoToolButton, FormsTextsAndStyles)
{
    QWidget parent;
    QTimer receiver;
    // The short text serves as both label and tool tip, while the longer one becomes the status
    // tip. A QTimer makes a handy receiver, since isActive tells whether the click reached its
    // slot.
    RezovoToolButton iconForm(QIcon(), QStringLiteral("Build"), QStringLiteral("Builds the project"), &receiver,
                              SLOT(start()), &parent, "build");
    EXPECT_EQ(iconForm.text(), QStringLiteral("Build"));
    EXPECT_EQ(iconForm.toolTip(), QStringLiteral("Build"));
    EXPECT_EQ(iconForm.statusTip(), QStringLiteral("Builds the project"));
    EXPECT_EQ(iconForm.objectName(), QStringLiteral("build"));
    iconForm.click();
    EXPECT_TRUE(receiver.isActive());

    RezovoToolButton arrow(Qt::DownArrow, &parent, "more");
    EXPECT_EQ(arrow.arrowType(), Qt::DownArrow);

    QFont bold = parent.font();
    bold.setBold(true);
    // This form takes two gradients and a font; the second gradient is the one read back as the
    // alternate.
    RezovoToolButton badge(RezovoLinearGradient(33), RezovoLinearGradient(14), QStringLiteral("3"), &parent, bold);
    EXPECT_TRUE(badge.font().bold());
    EXPECT_EQ(badge.alternateGradient(), RezovoLinearGradient(14));

    // A changed text on a button with a hover style drops the tool tip.
    badge.setText(QStringLiteral("4"), true);
    EXPECT_TRUE(badge.toolTip().isEmpty());
    RezovoToolButton plain(&parent);
    // With no hover style on the button, passing true copies the new text to the tool tip. Passing
    // false changes the text alone, so the tip still says "Run" after the text has become "Stop".
    plain.setText(QStringLiteral("Run"), true);
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Run"));
    plain.setText(QStringLiteral("Stop"), false);
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Run"));

    plain.setAllGradientsAndText(RezovoLinearGradient(13), RezovoLinearGradient(14), RezovoLinearGradient(15),
                                 RezovoLinearGradient(42), QStringLiteral("Go"));
    EXPECT_EQ(plain.normalGradient(), RezovoLinearGradient(13));
    EXPECT_EQ(plain.alternateGradient(), RezovoLinearGradient(14));
    EXPECT_EQ(plain.hoverGradient(), RezovoLinearGradient(15));
    EXPECT_EQ(plain.checkedGradient(), RezovoLinearGradient(42));
    EXPECT_EQ(plain.text(), QStringLiteral("Go"));
    // The tip "Run" was still set before this call, so the call itself must have removed it.
    EXPECT_TRUE(plain.toolTip().isEmpty());
    plain.setGradientsAndText(RezovoLinearGradient(46), RezovoLinearGradient(47), QStringLiteral("Now"));
    // In the form with two gradients the second one becomes the hover gradient.
    EXPECT_EQ(plain.hoverGradient(), RezovoLinearGradient(47));
    EXPECT_EQ(plain.text(), QStringLiteral("Now"));
}

TEST(RezovoToolButton, StripButtonsFollowThePixmapSize)
{
    PixmapSizeWindow mainWidget;
    ToolBarMainWindow window;
    window.widget = &mainWidget;
    PublishedToolBarWindow published(&window);
    WidgetStrip strip;
    RezovoToolButton button(&strip);
    EXPECT_EQ(button.iconSize(), QSize(22, 22));
    emit mainWidget.pixmapSizeChanged(true);
    EXPECT_EQ(button.iconSize(), QSize(32, 32));
    // The button already followed the signal above, so it was adopted when it was built into the
    // strip. Adopting it again must not add a second follower.
    adoptStripIconSize(&button);
    EXPECT_EQ(button.findChildren<StripIconSizeFollower*>().size(), 1);
    emit mainWidget.pixmapSizeChanged(false);
    EXPECT_EQ(button.iconSize(), QSize(22, 22));
}

TEST(RezovoToolButton, OpenPopupStripsTheMenusOwnShortcuts)
{
    RezovoToolButton button(nullptr, "menu-button");
    RezovoPopupMenu menu;
    const int id = menu.insertItem(QStringLiteral("&Clean"));
    menu.setAccel(QKeySequence(QStringLiteral("Ctrl+L")), id);
    button.setMenu(&menu);
    bool shown = false;
    // openPopup does not return until the menu closes, so the check and the hide are queued first
    // and run from the menu's event loop.
    QTimer::singleShot(0, [&] {
        shown = menu.isVisible();
        menu.hide();
    });
    button.openPopup();
    EXPECT_TRUE(shown);
    // The shortcut was set before the popup opened, so it is the opening that removed it.
    EXPECT_TRUE(menu.accel(id).isEmpty());
}
