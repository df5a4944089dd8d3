/*
 * Checks that one action drives the widgets made from it, and that input on those widgets comes
 * back to the action. The container decides what is made: a tool bar, strip or ribbon panel gets a
 * button or combo box, a menu gets an entry. The action keeps a list of its buttons or combos,
 * through which later changes of state, menu or items reach them. The proxy action instead holds a
 * slot signature and looks for a receiver when it is activated. That search reads global state,
 * the proxy target and the main window interface, so the test sets both back to null.
 */
#include "ActionTestWidgets.h"

#include "gui/commands/DropdownAction.h"
#include "gui/commands/FluentToolButton.h"
#include "gui/commands/ProxyAction.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/FluentRibbon.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboAction.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Answers only the question for the active editor. The editor is not owned and may be null.
class ProxyFakeMainWindow : public MainWindowInterface {
public:
    QWidget* editor = nullptr;
    QWidget* activeEditWidget() const override { return editor; }
};

} // namespace

TEST(RezovoActionButtons, ToolButtonsFollowTheActionAndActivateIt)
{
    QWidget window;
    // The last argument makes the action checkable, and its buttons follow.
    RezovoAction action(QStringLiteral("Run"), QString(), QKeySequence(), &window, "Run", true);
    RezovoAction alternate(QStringLiteral("Run All"), QString(), QKeySequence(), &window, "RunAll");
    action.setAlternateAction(&alternate);
    QToolBar bar(&window);
    ASSERT_TRUE(action.addTo(&bar));
    ASSERT_EQ(action.toolButtons().size(), 1);
    auto* button = qobject_cast<RezovoToolButton*>(action.toolButtons().first());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isCheckable());
    EXPECT_EQ(button->text(), QStringLiteral("Run"));

    // A click on the button toggles the action; a shift-click runs the other.
    QSignalSpy toggled(&action, &QAction::toggled);
    QSignalSpy other(&alternate, &Q3Action::activated);
    button->click();
    EXPECT_TRUE(action.isOn());
    EXPECT_EQ(toggled.count(), 1);
    // The signal is emitted directly, so this covers the link from the button to the alternate
    // action and not the detection of the Shift key.
    emit button->shiftClicked();
    EXPECT_EQ(other.count(), 1);
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());

    // A strip takes the button into its current row.
    WidgetStrip strip(&window);
    ASSERT_TRUE(action.addTo(&strip));
    // The newest button is last in the action's list, and it is the first item of the strip's row.
    EXPECT_EQ(strip.currentRow()->indexOf(action.toolButtons().last()), 0);

    FluentRibbon ribbon;
    FluentPanel panel(QStringLiteral("Build"), &ribbon);
    // Inside a ribbon panel the same call makes a fluent button, and true asks for the large form
    // with a 32 pixel icon above the text.
    QToolButton* fluent = action.createToolButton(&panel, true);
    ASSERT_NE(qobject_cast<FluentToolButton*>(fluent), nullptr);
    EXPECT_EQ(fluent->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(fluent->iconSize(), QSize(32, 32));

    // A menu gets a plain entry and no button.
    QMenu menu;
    EXPECT_EQ(action.createToolButton(&menu, false), nullptr);
    EXPECT_TRUE(menu.actions().contains(&action));
    // The tool bar, the strip and the panel gave one button each. The menu added none.
    EXPECT_EQ(action.toolButtons().size(), 3);
}

TEST(ProxyAction, CallsTheTargetThenTheFocusChainThenTheActiveEditor)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* holder = new ProxyCopyTarget(&window);
    auto* field = new QWidget(holder);
    // A plain widget takes no focus by default, and the search has to start from a focused one.
    field->setFocusPolicy(Qt::StrongFocus);
    auto* target = new ProxyCopyTarget(&window);
    layout->addWidget(holder);
    layout->addWidget(target);
    window.show();
    QApplication::setActiveWindow(&window);
    // The application reports a focus widget only while its window is active, so the test cannot
    // go on before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    ProxyAction proxy(nullptr, SLOT(copy()));
    // The SLOT macro puts a code digit in front of the signature. The action drops it, so the
    // plain text "copy()" used further down works equally well.
    EXPECT_EQ(proxy.slotSignature(), QByteArray("copy()"));
    // The focused field has no copy() slot, so the search moves up to its parent, the holder.
    proxy.activated();
    EXPECT_EQ(holder->copies, 1);

    // An explicit target comes before the focus chain: the target's count rises to 1 and the
    // holder's stays at 1.
    ProxyAction::setProxyTarget(target);
    EXPECT_EQ(ProxyAction::proxyTarget(), target);
    proxy.activated();
    EXPECT_EQ(target->copies, 1);
    EXPECT_EQ(holder->copies, 1);
    ProxyAction::setProxyTarget(nullptr);
    // Without an explicit target the focus widget is reported, even though it lacks the slot
    // itself.
    EXPECT_EQ(ProxyAction::proxyTarget(), field);

    // Nobody on the focus chain: the main window's active editor.
    ProxyCopyTarget editor;
    ProxyFakeMainWindow mainWindow;
    mainWindow.editor = &editor;
    setMainWindowInterface(&mainWindow);
    ProxyAction paste(nullptr, "copy()");
    field->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    paste.activated();
    // Cleared as soon as the call is over, because the global pointer would otherwise outlive the
    // local main window.
    setMainWindowInterface(nullptr);
    EXPECT_EQ(editor.copies, 1);

    // No widget has the slot: nothing happens.
    ProxyAction missing(nullptr, "undo()");
    EXPECT_EQ(missing.receiver(), nullptr);
    missing.activated();
}

TEST(DropdownAction, ButtonCarriesTheMenuAndAMenuGetsASubmenu)
{
    QWidget window;
    QMenu first;
    first.addAction(QStringLiteral("One"));
    DropdownAction action(QStringLiteral("History"), QIcon(), QStringLiteral("&History"), QKeySequence(), &window,
                          &first, "History");
    QToolBar bar(&window);
    ASSERT_TRUE(action.addTo(&bar));
    QToolButton* button = action.toolButtons().value(0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), &first);
    // In this mode only the arrow opens the menu, and a click on the rest triggers the action.
    // After setPopupOnClick the whole button opens it.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    action.setPopupOnClick(true);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);

    QMenu second;
    // The button already on the tool bar must switch to the new menu too.
    action.setMenu(&second);
    EXPECT_EQ(button->menu(), &second);

    QMenu popup;
    // A menu gets a single entry that opens the action's current menu, and that menu takes its
    // title from the action's menu text.
    ASSERT_TRUE(action.addTo(&popup));
    ASSERT_EQ(popup.actions().size(), 1);
    EXPECT_EQ(popup.actions().first()->menu(), &second);
    EXPECT_EQ(second.title(), QStringLiteral("&History"));
}

TEST(RezovoComboAction, CombosMirrorTheItemsAndReportActivation)
{
    QWidget window;
    RezovoComboAction action(QStringLiteral("Configuration"), QString(), QKeySequence(), &window, "Configuration");
    QToolBar first(&window);
    WidgetStrip second(&window);
    // One item is added before the first combo exists and one after, so both the copying at
    // creation and the later update are covered.
    action.insertItem(QStringLiteral("Debug"));
    ASSERT_TRUE(action.addTo(&first));
    action.insertItem(QStringLiteral("Release"));
    ASSERT_TRUE(action.addTo(&second));
    const QList<QComboBox*> combos = action.comboBoxes();
    ASSERT_EQ(combos.size(), 2);
    EXPECT_EQ(combos[0]->count(), 2);
    EXPECT_EQ(combos[1]->count(), 2);
    EXPECT_EQ(combos[0]->minimumWidth(), 130);
    EXPECT_EQ(second.currentRow()->indexOf(combos[1]), 0);

    action.setCurrentItem(1);
    EXPECT_EQ(combos[0]->currentText(), QStringLiteral("Release"));
    QSignalSpy activated(&action, &RezovoComboAction::activated);
    // Emits the combo's signal as a user's choice would. The action reports the index once and
    // moves the other combo to the same entry.
    combos[1]->activated(0);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 0);
    EXPECT_EQ(combos[0]->currentIndex(), 0);

    // The text is shown as a placeholder, so no entry may stay current. The second argument also
    // decides the text colour, white here.
    action.setComboText(QStringLiteral("(none)"), 0xF10);
    EXPECT_EQ(combos[1]->currentIndex(), -1);
    EXPECT_EQ(combos[1]->placeholderText(), QStringLiteral("(none)"));
    EXPECT_EQ(combos[1]->palette().color(QPalette::ButtonText), QColor(Qt::white));
    // An index past the two entries leaves no current item and is not clamped to the last one.
    action.setCurrentItem(7);
    EXPECT_EQ(action.currentItem(), -1);
    action.clear();
    EXPECT_EQ(action.count(), 0);
    EXPECT_EQ(combos[0]->count(), 0);
}
