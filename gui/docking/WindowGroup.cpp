/*
 * Keeps a set of windows as pages of one framed container with a heading, a context strip and a
 * page stack. Showing, hiding, adding and button clicks go through raiseWidget, which updates the
 * open list, history, buttons, stored state and current page together. allWindowList holds the
 * group's members, openWindowList those not hidden, and historyList decides which window comes up
 * when another closes. The registry, the display and perspective settings and the drag handler are
 * shared by the groups of the process. The event filter notices windows that are destroyed or
 * taken away.
 */
#include "WindowGroup.h"

#include "HUD.h"
#include "RezovoDockWindow.h"
#include "WindowGroupButtons.h"
#include "gui/commands/Actions.h"
#include "gui/commands/ProxyAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/Edit.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/FileType.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/style/FlowLayout.h"
#include "gui/style/RezovoMenuSeparator.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoWidgetStack.h"

#include "base/Trace.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// A window's caption as its group button shows it: the menu mnemonic of a
// caption such as "&Debug Terminal" is dropped (a button with it would take
// Alt+D from the menu bar's Debug menu); "&&" stays a literal ampersand.
QString buttonCaption(const QString& title)
{
    QString text;
    for (int i = 0; i < title.size(); ++i) {
        // A doubled ampersand is copied whole and skipped as a pair; single ones, also one at the
        // end, are dropped: "Save && &Run" becomes "Save && Run".
        if (title[i] == QLatin1Char('&') && i + 1 < title.size() && title[i + 1] == QLatin1Char('&'))
            text += QLatin1String("&&"), ++i;
        else if (title[i] != QLatin1Char('&'))
            text += title[i];
    }
    return text;
}

// byName keeps the latest group of a name, while all keeps the groups in creation order, those
// with equal names included. Groups register in the constructor and leave in the destructor.
struct WindowGroupRegistry {
    QMap<QString, WindowGroup*> byName;
    QList<WindowGroup*> all;
};

WindowGroupRegistry& groupRegistry()
{
    static WindowGroupRegistry registry;
    return registry;
}

WindowGroupDragHandler* windowGroupDrag = nullptr;

// The two display settings, made by the first group for the process.
struct WindowGroupDisplaySettings {
    std::unique_ptr<PropertyClass> headersClass;
    std::unique_ptr<PropertyClass> buttonsClass;
    std::unique_ptr<EnvironmentPropertyValue> headers;
    std::unique_ptr<EnvironmentPropertyValue> buttons;
};

WindowGroupDisplaySettings* windowGroupDisplay = nullptr;

const QString kGroupDockWindowHeaders = QStringLiteral("Environment/Dock Window Headers");
const QString kGroupDockWindowButtons = QStringLiteral("Environment/Dock Window Buttons");
const QString kGroupShowWidgetStrip = QStringLiteral("Text Editor/ShowWidgetStrip");
const QString kGroupEmptyDock = QStringLiteral("Empty Dock");

// Perspective settings by "perspective/title", kept for the process.
struct WindowGroupPerspectiveSetting {
    std::unique_ptr<PropertyClass> propertyClass;
    std::unique_ptr<EnvironmentPropertyValue> value;
};

// A std::map keeps its entries in place when others are added, and the values sit behind
// unique_ptr, so setting pointers handed out stay valid as the cache grows.
typedef std::map<QString, WindowGroupPerspectiveSetting> WindowGroupSettingCache;

WindowGroupSettingCache& groupStateSettingCache()
{
    static WindowGroupSettingCache cache;
    return cache;
}

WindowGroupSettingCache& groupHostSettingCache()
{
    static WindowGroupSettingCache cache;
    return cache;
}

// A setting cached for a title follows the default of the window asking for
// it: another window of the same title may have come before with another one.
void groupFollowDefault(WindowGroupPerspectiveSetting& entry, const QString& defaultText)
{
    if (entry.propertyClass->defaultValue() == defaultText)
        return;
    // The cached reading may rest on the old default, so it is dropped as well.
    entry.propertyClass->setDefaultValue(defaultText);
    entry.value->markUnread();
}

RezovoDockWindow* groupToolWindowOf(QWidget* window)
{
    return qobject_cast<RezovoDockWindow*>(window);
}

QString groupActivePerspective()
{
    MainWindowInterface* main = mainWindowInterface();
    return main ? main->activePerspective() : QString();
}

// The headers flag is read through the shared value once a group has made it; other names, and
// calls before that, go to the toolkit's settings with the fallback.
bool groupStoredBool(const QString& name, bool fallback)
{
    if (windowGroupDisplay && name == kGroupDockWindowHeaders)
        return windowGroupDisplay->headers->boolValue();
    return toolkitBoolSetting(name, fallback);
}

bool groupIsCodeDocument(QWidget* window)
{
    // Every text document is a code editor; the binary editor names itself.
    return editOf(window) && window->inherits("CodeEdit");
}

// Writes a flag through the value's integer setter, warning first when the
// setting is not Boolean.
void groupWriteFlag(EnvironmentPropertyValue* value, bool on)
{
    if (!value)
        return;
    if (value->propertyClass()->type() != PropertyClass::Boolean && (messageMask & 2))
        trace("warning", 1, "PropertyValue::setValue(int): Setting a non-Boolean property");
    value->setValue(on ? 1 : 0);
}

// The group whose slots the five display actions reach: the oldest group,
// and the action registry they were connected in. A registry made after the
// connection (or after every group had gone) gets connected by the next group.
WindowGroup* windowGroupActionTarget = nullptr;
QPointer<Actions> windowGroupConnectedActions;

void groupConnectDisplayActions(WindowGroup* group)
{
    // Called with null when the last group goes, which clears both the target and the remembered
    // registry. Without an action registry the remembered pointer stays null, so the next group
    // constructed tries again.
    windowGroupActionTarget = group;
    Actions* actions = Actions::instance();
    windowGroupConnectedActions = group ? actions : nullptr;
    if (!actions || !group)
        return;
    const struct {
        const char* action;
        const char* slot;
    } bindings[] = {
        {"ViewToggleDockTitles", SLOT(toggleDockTitles())},
        {"ViewShowDockToolbars", SLOT(showDockToolbars())},
        {"ViewHideDockToolbars", SLOT(hideDockToolbars())},
        {"ViewSingleDocumentButton", SLOT(singleDocumentButton())},
        {"ViewMultipleDocumentButtons", SLOT(multipleDocumentButtons())},
    };
    // Actions that are not registered are skipped. Qt drops these connections when the group is
    // destroyed, which is why the destructor connects the oldest group left in its place.
    for (const auto& binding : bindings)
        if (Q3Action* action = actions->findAction(QLatin1String(binding.action)))
            QObject::connect(action, SIGNAL(activated()), group, binding.slot);
}

// Takes every item out of the layout and its inner layouts, deleting the
// widgets with them.
void groupClearLayout(QLayout* layout)
{
    // takeAt(0) hands over ownership, so each item is deleted here. An inner layout is emptied
    // first, since its item is the layout object itself; spacers and layouts have no widget, and
    // deleting null does nothing.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout())
            groupClearLayout(inner);
        delete item->widget();
        delete item;
    }
}

} // namespace

WindowGroupDragHandler::~WindowGroupDragHandler() = default;

WindowGroup::WindowGroup(QWidget* parent, const char* name, const QString& title, unsigned flags)
    : RezovoFrame(parent, name, flags)
{
    setWindowTitle(title);
    WindowGroupRegistry& registry = groupRegistry();
    registry.byName.insert(objectName(), this);
    registry.all.append(this);

    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(false);

    buildHeader();

    // Has to exist before the steps below: buttonsMode is read from it, and the slots of the
    // display actions use its values without a check.
    if (!windowGroupDisplay) {
        windowGroupDisplay = new WindowGroupDisplaySettings;
        windowGroupDisplay->headersClass =
            std::make_unique<PropertyClass>(kGroupDockWindowHeaders, PropertyClass::Boolean, 0);
        windowGroupDisplay->headers =
            std::make_unique<EnvironmentPropertyValue>(windowGroupDisplay->headersClass.get(), 1);
        windowGroupDisplay->buttonsClass =
            std::make_unique<PropertyClass>(kGroupDockWindowButtons, PropertyClass::Boolean, 0);
        windowGroupDisplay->buttons =
            std::make_unique<EnvironmentPropertyValue>(windowGroupDisplay->buttonsClass.get(), 1);
    }
    if (!windowGroupActionTarget || !windowGroupConnectedActions || windowGroupConnectedActions != Actions::instance())
        groupConnectDisplayActions(registry.all.first());
    // Anything but a stored 1 counts as single-button mode.
    buttonsMode = windowGroupDisplay->buttons->intValue() == 1 ? 1 : 0;

    if (auto* store = dynamic_cast<EnvironmentSettings*>(environmentSettingsStore))
        connect(store, &EnvironmentSettings::settingChanged, this, &WindowGroup::settingChanged);
    connect(pageStack, QOverload<QWidget*>::of(&Q3WidgetStack::aboutToShow), this, &WindowGroup::widgetRaised);
    pageStack->installEventFilter(this);
    // The group filters its own events, so that the drag handler sees mouse and key events before
    // the group's own handlers do.
    installEventFilter(this);
    setTitleButtons();
}

WindowGroup::~WindowGroup()
{
    // The filters come off while the lists still exist, so that the destruction of child windows
    // afterwards is no longer reported to this group.
    pageStack->removeEventFilter(this);
    for (QWidget* window : allWindowList)
        window->removeEventFilter(this);
    WindowGroupRegistry& registry = groupRegistry();
    // A newer group may have taken over the name, as can happen with floating groups, which share
    // one; its entry has to stay.
    auto it = registry.byName.find(objectName());
    if (it != registry.byName.end() && it.value() == this)
        registry.byName.erase(it);
    registry.all.removeAll(this);
    if (windowGroupActionTarget == this)
        groupConnectDisplayActions(registry.all.isEmpty() ? nullptr : registry.all.first());
}

// Stacks three rows: heading, context strip and page stack. The stretch of 100 gives the spare
// height to the stack and, within the heading, the spare width to the document buttons, so the
// strip and the close button sit at the right end. The popups are made first because the head and
// options buttons both take allFilesPopup as their menu.
void WindowGroup::buildHeader()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    windowPopup = new RezovoPopupMenu(this);
    allFilesPopup = new RezovoPopupMenu(this);
    connect(windowPopup, &QMenu::aboutToShow, this, &WindowGroup::windowMenuAboutToShow);
    connect(windowPopup, &Q3PopupMenu::activated, this, &WindowGroup::windowMenuActivated);
    connect(allFilesPopup, &QMenu::aboutToShow, this, &WindowGroup::allFilesMenuAboutToShow);
    connect(allFilesPopup, &Q3PopupMenu::activated, this, &WindowGroup::allFilesMenuActivated);

    dockHeading = new QFrame(this);
    dockHeading->setObjectName(QStringLiteral("DockHeading"));
    auto* row = new QHBoxLayout(dockHeading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    headButton = new RezovoToolButton(RezovoLinearGradient(14), RezovoLinearGradient(15), kGroupEmptyDock, dockHeading);
    headButton->setMenu(allFilesPopup);
    headButton->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(headButton);

    documentFlow = new FlowLayout(-1);
    row->addLayout(documentFlow, 100);

    headStrip = new WidgetStrip(dockHeading);
    headStrip->setMargin(1);
    headStrip->show();
    row->addWidget(headStrip);

    optsButton = new RezovoToolButton(dockHeading);
    if (QIcon* options = optionsIcon())
        optsButton->setIcon(*options);
    optsButton->setAutoRaise(true);
    optsButton->setMenu(allFilesPopup);
    optsButton->setPopupMode(QToolButton::InstantPopup);
    optsButton->hide();
    row->addWidget(optsButton);
    row->addSpacing(2);

    auto* separator = new WidgetStripSeparator(dockHeading);
    separator->setEnabled(false);
    separator->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    row->addWidget(separator);

    closeBtn = new RezovoToolButton(dockHeading, "close-no-background");
    closeBtn->setText(QStringLiteral("Close"));
    closeBtn->setToolTip(QStringLiteral("Close"));
    if (QIcon* close = closeIcon())
        closeBtn->setIcon(*close);
    closeBtn->setAutoRaise(true);
    auto* closeMenu = new RezovoPopupMenu(closeBtn);
    closeMenu->insertItem(QStringLiteral("Close &All"), this, SLOT(closeAllWindows()));
    closeBtn->setMenu(closeMenu);
    closeBtn->setPopupMode(QToolButton::DelayedPopup);
    connect(closeBtn, &QToolButton::clicked, this, &WindowGroup::closeActive);
    row->addWidget(closeBtn);
    row->addSpacing(2);

    outer->addWidget(dockHeading, 0, Qt::AlignTop);

    ctxStrip = new WidgetStrip(this, "ContextStrip");
    ctxStrip->setMargin(1);
    ctxStrip->hide();
    outer->addWidget(ctxStrip, 0, Qt::AlignTop);

    pageStack = new RezovoWidgetStack(this);
    pageStack->setAutoFillBackground(false);
    pageStack->setEmptyText(QStringLiteral("Dock Here"));
    outer->addWidget(pageStack, 100);
}

const QList<WindowGroup*>& WindowGroup::groups()
{
    return groupRegistry().all;
}

WindowGroup* WindowGroup::group(const QString& name)
{
    return groupRegistry().byName.value(name, nullptr);
}

// Starts at the parent, so a group is not reported as its own holder; with nested groups the
// innermost wins. Null yields null.
WindowGroup* WindowGroup::groupOf(const QWidget* widget)
{
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* group = qobject_cast<WindowGroup*>(parent))
            return group;
    return nullptr;
}

QString WindowGroup::elidedWindowTitle(const QString& title)
{
    // 27 characters plus three dots make 30: a title of 31 is cut, one of 30 is left alone.
    if (title.size() > 30)
        return title.left(27) + QStringLiteral("...");
    return title;
}

void WindowGroup::setDragHandler(WindowGroupDragHandler* handler)
{
    windowGroupDrag = handler;
}

WindowGroupDragHandler* WindowGroup::dragHandler()
{
    return windowGroupDrag;
}

bool WindowGroup::dragInProgress()
{
    return windowGroupDrag && windowGroupDrag->isDragging();
}

QWidget* WindowGroup::currentWindow() const
{
    return currentPage.data();
}

int WindowGroup::indexOfOpenWindow(QWidget* window) const
{
    return openWindowList.indexOf(window);
}

QList<QWidget*> WindowGroup::otherWindows() const
{
    QList<QWidget*> others;
    for (QWidget* window : openWindowList)
        if (window != currentPage)
            others.append(window);
    return others;
}

void WindowGroup::setAutoHide(bool autoHide)
{
    autoHideGroup = autoHide;
}

// Settings.

EnvironmentPropertyValue* WindowGroup::perspectiveStateSetting(const QString& perspective, RezovoDockWindow* window)
{
    const QString title = window->windowTitle();
    // Windows with the same title share one entry per perspective; operator[] creates an empty
    // one, which the check below fills.
    WindowGroupPerspectiveSetting& entry = groupStateSettingCache()[perspective + QLatin1Char('/') + title];
    if (!entry.value) {
        const QString internal = QStringLiteral("(Internal)");
        // The order fits dockState(): a default site marked "^" gives 2 and so "Active".
        // setStateSetting writes the same numbers.
        const QStringList choices = {QStringLiteral("Hide"), QStringLiteral("Show"), QStringLiteral("Active")};
        entry.propertyClass = std::make_unique<PropertyClass>(
            QStringLiteral("Environment/%1/Perspectives/%2/State").arg(title, perspective), PropertyClass::Enumeration,
            choices, internal, internal, internal, internal, choices.at(window->defaultDockState(perspective)), 0);
        entry.value = std::make_unique<EnvironmentPropertyValue>(entry.propertyClass.get(), 1);
    }
    groupFollowDefault(entry, entry.propertyClass->choices().value(window->defaultDockState(perspective)));
    return entry.value.get();
}

// Remembers the name of the group that holds the window. addWindow writes it, except during a
// perspective switch; the default is the site name without its mark.
EnvironmentPropertyValue* WindowGroup::dockSiteHostSetting(const QString& perspective, RezovoDockWindow* window)
{
    const QString title = window->windowTitle();
    WindowGroupPerspectiveSetting& entry = groupHostSettingCache()[perspective + QLatin1Char('/') + title];
    if (!entry.value) {
        const QString internal = QStringLiteral("(Internal)");
        entry.propertyClass = std::make_unique<PropertyClass>(
            QStringLiteral("Environment/%1/Perspectives/%2/Dock Site Host").arg(title, perspective),
            PropertyClass::String, internal, internal, internal, internal, window->defaultDockSiteName(perspective), 0);
        entry.value = std::make_unique<EnvironmentPropertyValue>(entry.propertyClass.get(), 1);
    }
    groupFollowDefault(entry, window->defaultDockSiteName(perspective));
    return entry.value.get();
}

// Windows that are no tool windows have no stored state. During a perspective switch nothing is
// written, so the moves the switch makes do not overwrite the stored layout.
void WindowGroup::setStateSetting(QWidget* window, int state)
{
    if (perspectiveSwitchInProgress())
        return;
    RezovoDockWindow* tool = groupToolWindowOf(window);
    if (!tool)
        return;
    perspectiveStateSetting(groupActivePerspective(), tool)->setValue(state);
}

void WindowGroup::writeBoolSetting(EnvironmentPropertyValue* value, bool on)
{
    groupWriteFlag(value, on);
}

// Showing and hiding.

void WindowGroup::raiseWidget(QWidget* window, int mode)
{
    if (!window)
        return;
    // A window that is not a member of the group is just raised in the stack; lists, buttons and
    // settings stay untouched.
    if (!allWindowList.contains(window)) {
        pageStack->raiseWidget(window);
        return;
    }
    // Modes above 2 are stored as 2, the last state choice. This comes before the early return for
    // Hide, so that hiding is recorded too.
    setStateSetting(window, qMin(mode, 2));
    if (mode == Hide) {
        closeWindow(window, true);
        return;
    }

    // The first open window becomes current whatever the mode asked for, so a group with open
    // windows has a page to show.
    if (openWindowList.isEmpty())
        mode = qMax(mode, int(ShowCurrent));
    // A window opened in the background goes to the end of the history and is the last candidate
    // when others close; one made current goes to the front. With history A, B, opening C gives A,
    // B, C in the first case and C, A, B in the second.
    if (!openWindowList.contains(window)) {
        openWindowList.append(window);
        if (mode >= ShowCurrent)
            historyList.prepend(window);
        else
            historyList.append(window);
        if (toolWindowSet.contains(window))
            createToolButton(window);
        else if (buttonsMode == 1)
            createDocumentButton(window);
    } else if (mode >= ShowCurrent) {
        historyList.removeAll(window);
        historyList.prepend(window);
    }

    if (mode >= ShowCurrent) {
        // At most one button ends up checked. Signals are blocked because setChecked would emit
        // toggled, and buttonToggled would then call raiseWidget again or check the old button
        // once more.
        for (auto it = buttonMap.begin(); it != buttonMap.end(); ++it) {
            RezovoToolButton* button = it.value();
            const bool blocked = button->blockSignals(true);
            button->setChecked(it.key() == window);
            button->blockSignals(blocked);
        }
        headButton->setText(buttonCaption(window->windowTitle()), true);
        if (!perspectiveSwitchInProgress()) {
            // One tool window per group is to be stored as active, so the others with a button
            // drop to Show before this one gets 2.
            for (auto it = buttonMap.begin(); it != buttonMap.end(); ++it)
                if (it.key() != window && toolWindowSet.contains(it.key()))
                    setStateSetting(it.key(), Show);
            setStateSetting(window, 2);
        }
        setCurrentPage(window);
        updateButton(window);
        if (mode == ShowFocus)
            window->setFocus(Qt::OtherFocusReason);
    }
    updateVisibility();
}

void WindowGroup::setCurrentPage(QWidget* window)
{
    QWidget* previous = currentPage;
    // Nothing to switch, so the stack is not asked to raise and widgetRaised does not run from
    // here: the focus moves only if raiseWidget was called with ShowFocus.
    if (previous == window && pageStack->indexOf(window) >= 0) {
        window->show();
        return;
    }
    window->show();
    pageStack->addWidget(window);
    // Set before the stack is told to raise, so code reached through aboutToShow already sees the
    // new page.
    currentPage = window;
    // Emits aboutToShow, so widgetRaised runs for every new current page.
    pageStack->raiseWidget(window);
    // The old page leaves the stack after the new one is up. It stays in the open list and can be
    // raised again.
    if (previous && previous != window && pageStack->indexOf(previous) >= 0) {
        previous->hide();
        pageStack->removeWidget(previous);
    }
}

void WindowGroup::clearCurrentPage()
{
    // The pointer is cleared before the page is hidden, so handlers that run meanwhile find no
    // current page. A page that already has another parent is left alone.
    QWidget* page = currentPage;
    currentPage = nullptr;
    if (page && page->parentWidget() == pageStack) {
        page->hide();
        pageStack->removeWidget(page);
    }
    pageStack->update();
}

void WindowGroup::deleteButton(QWidget* window)
{
    RezovoToolButton* button = buttonMap.take(window);
    if (!button)
        return;
    // While a drag is on, the button may be the one the mouse was pressed on, so the drag handler
    // takes it over and deletes it after the release.
    auto* groupButton = qobject_cast<WindowGroupButton*>(button);
    if (groupButton && dragInProgress()) {
        button->hide();
        windowGroupDrag->deleteAfterDrag(groupButton);
    } else {
        button->hide();
        button->deleteLater();
    }
}

void WindowGroup::closeWindow(QWidget* window, bool touchWindow)
{
    // The window leaves the lists before another is raised, or the history would offer it again.
    // With history A, B, C, closing A brings up B; closing C raises A, which is current already.
    // touchWindow is false for a window that may be under destruction: it must not be hidden or
    // otherwise called.
    openWindowList.removeAll(window);
    historyList.removeAll(window);
    deleteButton(window);
    if (!historyList.isEmpty()) {
        raiseWidget(historyList.first(), ShowCurrent);
        return;
    }
    if (touchWindow)
        clearCurrentPage();
    else
        currentPage = nullptr;
    updateVisibility();
}

void WindowGroup::forgetWindow(QWidget* window)
{
    // openWindowList is not touched here, so the window has to be closed first, as the callers do.
    allWindowList.removeAll(window);
    documentList.removeAll(window);
    historyList.removeAll(window);
    toolWindowSet.remove(window);
    // Several windows may go in one pass; the flag folds their updates into one queued call, which
    // runs once control is back in the event loop.
    if (!titleButtonsQueued) {
        titleButtonsQueued = true;
        QMetaObject::invokeMethod(this, "updateTitleButtons", Qt::QueuedConnection);
    }
}

void WindowGroup::showWidget(QWidget* window, bool focus)
{
    raiseWidget(window, focus ? ShowFocus : ShowCurrent);
}

void WindowGroup::showWidget(QWidget* window)
{
    raiseWidget(window, ShowCurrent);
}

void WindowGroup::hideWidget(QWidget* window)
{
    raiseWidget(window, Hide);
}

void WindowGroup::removeWindow(QWidget* window)
{
    if (!window)
        return;
    raiseWidget(window, Hide);
    forgetWindow(window);
}

void WindowGroup::addWindow(QWidget* window, int mode)
{
    if (!window)
        return;
    WindowGroup* holder = groupOf(window);
    if (holder == this && allWindowList.contains(window)) {
        raiseWidget(window, mode);
        return;
    }
    // The old holder gives the window up before setParent below. When its stack then reports the
    // lost child, the window is no longer in its list and is not closed a second time.
    if (holder && holder != this && holder->allWindowList.contains(window)) {
        holder->raiseWidget(window, Hide);
        holder->forgetWindow(window);
        window->removeEventFilter(holder);
    }
    window->hide();
    // Clears the window-type bits and keeps the other flags, so a former top-level window becomes
    // a plain child of the stack.
    const Qt::WindowFlags kept = window->windowFlags() & ~Qt::WindowType_Mask;
    window->setParent(pageStack, kept);
    window->move(0, 0);
    window->installEventFilter(this);

    allWindowList.removeAll(window);
    allWindowList.append(window);
    if (groupToolWindowOf(window))
        toolWindowSet.insert(window);
    else if (editOf(window) && !documentList.contains(window))
        documentList.append(window);

    setTitleButtons();
    updateButton(nullptr);
    raiseWidget(window, mode);

    if (RezovoDockWindow* tool = groupToolWindowOf(window))
        if (!perspectiveSwitchInProgress())
            dockSiteHostSetting(groupActivePerspective(), tool)->setValue(objectName());
}

void WindowGroup::activateNextWindow(int direction)
{
    if (openWindowList.isEmpty())
        return;
    // Wraps round at both ends: with three windows, forward from 2 gives 0 and back from 0 gives
    // 2. Without a listed current page the index is -1; forward then starts at 0, and back does
    // nothing.
    const int index = openWindowList.indexOf(currentPage);
    if (direction > 0) {
        const int next = index < 0 || index + 1 >= openWindowList.size() ? 0 : index + 1;
        raiseWidget(openWindowList.at(next), ShowCurrent);
    } else {
        if (index < 0)
            return;
        const int previous = index == 0 ? openWindowList.size() - 1 : index - 1;
        raiseWidget(openWindowList.at(previous), ShowCurrent);
    }
}

void WindowGroup::windowForward()
{
    activateNextWindow(1);
}

void WindowGroup::windowBack()
{
    activateNextWindow(-1);
}

void WindowGroup::closeActive()
{
    QWidget* window = currentPage;
    if (!window)
        return;
    // An editor is asked to close itself; other windows are merely hidden and stay members of the
    // group.
    if (Edit* edit = editOf(window))
        edit->close(false);
    else
        raiseWidget(window, Hide);
}

void WindowGroup::closeAllWindows()
{
    // Closing changes openWindowList and may destroy windows, so the loop runs over a copy of
    // guarded pointers and skips those that have become null.
    const QList<QWidget*> snapshot = openWindowList;
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(snapshot.begin(), snapshot.end())) {
        if (!window)
            continue;
        if (Edit* edit = editOf(window))
            edit->close(false);
        else
            raiseWidget(window, Hide);
    }
}

void WindowGroup::buttonToggled(bool on)
{
    auto* button = qobject_cast<RezovoToolButton*>(sender());
    if (!button)
        return;
    // Clicking the checked button unchecks it. It is checked again with signals blocked, so the
    // current window's button stays down and no second toggled arrives.
    if (!on) {
        const bool blocked = button->blockSignals(true);
        button->setChecked(true);
        button->blockSignals(blocked);
        return;
    }
    for (auto it = buttonMap.begin(); it != buttonMap.end(); ++it)
        if (it.value() == button) {
            raiseWidget(it.key(), ShowCurrent);
            return;
        }
}

void WindowGroup::widgetRaised(QWidget* window)
{
    if (!window)
        return;
    if (historyList.contains(window)) {
        historyList.removeAll(window);
        historyList.prepend(window);
    }
    // Runs for a page newly raised in the stack, so such a page gets the focus under ShowCurrent
    // as well.
    window->setFocus(Qt::OtherFocusReason);
}

// Buttons.

void WindowGroup::createToolButton(QWidget* window)
{
    auto* button = new WindowGroupButton(window, headStrip);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setText(buttonCaption(window->windowTitle()), true);
    button->setBackgroundRole(QPalette::Window);
    if (!window->windowIcon().isNull())
        button->setIcon(window->windowIcon());
    headStrip->addWidget(button);
    connect(button, &QToolButton::toggled, this, &WindowGroup::buttonToggled);
    button->show();
    // A button left from before is replaced; deleteLater keeps it alive until control is back in
    // the event loop.
    if (RezovoToolButton* old = buttonMap.value(window))
        old->deleteLater();
    buttonMap.insert(window, button);
}

void WindowGroup::createDocumentButton(QWidget* document)
{
    auto* button = new WindowGroupButton(document, dockHeading, "tool-no-background");
    button->setAutoRaise(true);
    button->setGradientsAndText(RezovoLinearGradient(14), RezovoLinearGradient(15), document->windowTitle());
    // Document buttons go into the flow layout, where WindowDrag can reorder them; tool window
    // buttons sit in headStrip and keep their order.
    documentFlow->addWidget(button);
    button->setCheckable(true);
    connect(button, &QToolButton::toggled, this, &WindowGroup::buttonToggled);
    if (Edit* edit = editOf(document))
        button->setToolTip(edit->path().toString());
    if (RezovoToolButton* old = buttonMap.value(document))
        if (old != button)
            old->deleteLater();
    buttonMap.insert(document, button);
    button->show();
}

void WindowGroup::updateButton(QWidget* window)
{
    RezovoToolButton* target = nullptr;
    // With multiple buttons the window's own button is updated, so null, as passed by
    // updateTitleButtons, does nothing. With a single button the argument is ignored and the head
    // button shows the current page.
    if (buttonsMode == 1) {
        if (!window || !buttonMap.contains(window))
            return;
        target = buttonMap.value(window);
    } else {
        target = headButton;
        window = currentPage;
    }
    if (!target || !window)
        return;
    if (Edit* edit = editOf(window)) {
        // A modified document gets its own set of gradients, so unsaved changes show on the
        // button; the tooltip carries the path in both cases.
        if (edit->isModified()) {
            target->setAllGradientsAndText(RezovoLinearGradient(0xF02), RezovoLinearGradient(0xF11),
                                           RezovoLinearGradient(0xF11), RezovoLinearGradient(0xF11),
                                           window->windowTitle());
        } else {
            const QPalette& palette = target->palette();
            target->setAllGradientsAndText(
                RezovoLinearGradient(palette.color(QPalette::Window), palette.color(QPalette::WindowText)),
                RezovoLinearGradient(14), RezovoLinearGradient(13), RezovoLinearGradient(14), window->windowTitle());
        }
        target->setToolTip(edit->path().toString());
        return;
    }
    headButton->setGradientsAndText(RezovoLinearGradient(14), RezovoLinearGradient(15),
                                    elidedWindowTitle(buttonCaption(window->windowTitle())));
    headButton->setToolTip(QString());
}

void WindowGroup::setTitleButtons()
{
    // With multiple buttons, no document shows the head button alone, one shows neither, and two
    // or more show the options button, which opens the file list. In single mode the head button
    // opens that list.
    if (buttonsMode == 1) {
        optsButton->setVisible(documentList.size() > 1);
        headButton->setVisible(documentList.isEmpty());
    } else {
        headButton->setVisible(true);
        optsButton->setVisible(false);
    }
}

void WindowGroup::updateTitleButtons()
{
    titleButtonsQueued = false;
    setTitleButtons();
    updateButton(nullptr);
}

// Visibility and strips.

void WindowGroup::updateVisibility()
{
    // Hidden ancestors would keep the group invisible, so they are shown as well, up to but not
    // including a HUD or top-level window. An empty group is hidden only if it was set to hide
    // itself.
    if (!openWindowList.isEmpty()) {
        show();
        for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
            if (qobject_cast<HUD*>(parent) || parent->isWindow())
                break;
            parent->show();
        }
    } else {
        if (autoHideGroup)
            hide();
        headButton->setText(kGroupEmptyDock, true);
    }
    dockHeading->setVisible(groupStoredBool(kGroupDockWindowHeaders, true));
    updateContextStrip();
}

void WindowGroup::updateContextStrip()
{
    // An empty name means no strip. DiffDocument is tested first; code documents get a strip while
    // the setting allows it. The suffix is looked at before the environment state, so page.html
    // keeps HTMLStrip in states 2 and 3.
    QString name;
    QWidget* window = currentPage;
    if (window && window->inherits("DiffDocument")) {
        name = QStringLiteral("DiffStrip");
    } else if (window && groupIsCodeDocument(window) && toolkitBoolSetting(kGroupShowWidgetStrip, true)) {
        const QString suffix = QFileInfo(editOf(window)->path().toString()).completeSuffix();
        MainWindowInterface* main = mainWindowInterface();
        const int state = main ? main->environmentState() : 0;
        if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
            name = QStringLiteral("HTMLStrip");
        else if (state == 2 || state == 3)
            name = QStringLiteral("DebugStrip");
        else
            name = QStringLiteral("StandardStrip");
    }
    // updateVisibility comes here on each raise, so the strip is rebuilt only when its kind
    // changes.
    if (name == contextStrip)
        return;
    contextStrip = name;
    // The old widgets are deleted with their layout items before a new layout is made; otherwise
    // they would remain as children of the strip.
    if (QLayout* layout = ctxStrip->layout())
        groupClearLayout(layout);
    ctxStrip->createLayout();
    if (name.isEmpty()) {
        ctxStrip->hide();
        return;
    }
    if (currentGUIBuilder)
        currentGUIBuilder->populateMenuBarAware(ctxStrip, name);
    ctxStrip->show();
}

void WindowGroup::updateAllContextStrips()
{
    for (WindowGroup* group : groups())
        group->updateContextStrip();
}

// Settings reactions.

void WindowGroup::settingChanged(const QString& name)
{
    // The store may have changed behind the values' cached texts.
    if (name == kGroupDockWindowHeaders)
        windowGroupDisplay->headers->markUnread();
    else if (name == kGroupDockWindowButtons)
        windowGroupDisplay->buttons->markUnread();
    if (name == kGroupDockWindowHeaders) {
        updateVisibility();
    } else if (name == kGroupDockWindowButtons) {
        const int mode = windowGroupDisplay->buttons->intValue() == 1 ? 1 : 0;
        // A repeated notice of the same mode ends here, before buttons are made a second time.
        if (mode == buttonsMode)
            return;
        buttonsMode = mode;
        if (mode == 1) {
            for (QWidget* document : documentList) {
                createDocumentButton(document);
                updateButton(document);
            }
            // Raising the current page again checks its new button, which starts unchecked.
            if (currentPage)
                raiseWidget(currentPage, ShowCurrent);
        } else {
            // Just the documents' buttons go; tool windows keep theirs in both modes.
            for (QWidget* document : documentList)
                if (RezovoToolButton* button = buttonMap.take(document))
                    button->deleteLater();
        }
        setTitleButtons();
        updateButton(nullptr);
    } else if (name == kGroupShowWidgetStrip) {
        updateContextStrip();
    }
}

void WindowGroup::toggleDockTitles()
{
    // Writes the shared value and leaves the redraw to settingChanged, where the groups react to
    // the store's signal.
    writeBoolSetting(windowGroupDisplay->headers.get(), !windowGroupDisplay->headers->boolValue());
}

void WindowGroup::singleDocumentButton()
{
    windowGroupDisplay->buttons->setValue(0);
}

void WindowGroup::multipleDocumentButtons()
{
    windowGroupDisplay->buttons->setValue(1);
}

static void groupSetDockToolbars(WindowGroup* group, bool on)
{
    MainWindowInterface* main = mainWindowInterface();
    QWidget* root = main ? main->mainWidget() : nullptr;
    QList<RezovoDockWindow*> windows;
    // The tool windows below the main widget are preferred; without a main widget the process-wide
    // list serves, which is null until a tool window is made.
    if (root)
        windows = root->findChildren<RezovoDockWindow*>();
    else if (const QList<RezovoDockWindow*>* all = RezovoDockWindow::toolWindows())
        windows = *all;
    (void)group;
    // Windows without a strip are passed over, so no strip is created just to show or hide it.
    for (RezovoDockWindow* window : windows)
        if (window->hasDockToolbar() && window->dockToolbarSetting()) {
            groupWriteFlag(window->dockToolbarSetting(), on);
        }
}

void WindowGroup::showDockToolbars()
{
    groupSetDockToolbars(this, true);
}

void WindowGroup::hideDockToolbars()
{
    groupSetDockToolbars(this, false);
}

void WindowGroup::toggleToolbar()
{
    RezovoDockWindow* tool = groupToolWindowOf(currentPage);
    // hasDockToolbar is asked before dockToolbar, which would create a strip. The value written
    // below is the opposite of what is visible, not of what is stored.
    if (!tool || !tool->hasDockToolbar() || !tool->dockToolbarSetting())
        return;
    writeBoolSetting(tool->dockToolbarSetting(), !tool->dockToolbar()->isVisible());
}

static void groupSetShowWidgetStrip(QWidget* window, bool on)
{
    if (!groupIsCodeDocument(window))
        return;
    // When the store is not an EnvironmentSettings or has no such value, the flag goes to the
    // toolkit settings under the same name that updateContextStrip reads.
    auto* store = dynamic_cast<EnvironmentSettings*>(environmentSettingsStore);
    EnvironmentPropertyValue* value = store ? store->textEditorShowWidgetStrip : nullptr;
    if (!value) {
        setToolkitBoolSetting(kGroupShowWidgetStrip, on);
        return;
    }
    groupWriteFlag(value, on);
}

void WindowGroup::showEditorToolbar()
{
    groupSetShowWidgetStrip(currentPage, true);
}

void WindowGroup::hideEditorToolbar()
{
    groupSetShowWidgetStrip(currentPage, false);
}

void WindowGroup::dragTimerTimeout() {}

// Menus.

void WindowGroup::windowMenuAboutToShow()
{
    // Filled anew at each opening, since the entries depend on the current page and on what is
    // visible now. The lambda leaves out actions that are not registered.
    windowPopup->clear();
    Actions* actions = Actions::instance();
    auto addAction = [&](const char* name) {
        if (!actions)
            return;
        if (Q3Action* action = actions->findAction(QLatin1String(name)))
            windowPopup->insertActionItem(action);
    };
    if (QWidget* window = currentPage) {
        addAction("WindowCloseTab");
        addAction("WindowCloseOtherWindows");
        if (editOf(window)) {
            addAction("WindowCloseAllUnedited");
            if (groupIsCodeDocument(window)) {
                windowPopup->insertSeparator();
                addAction("FileSave");
                addAction("FileSaveAs");
                addAction("FileSaveCopyAs");
                addAction("FileSaveAndClose");
                windowPopup->insertSeparator();
                addAction("FileCopyFullPath");
                addAction("FileSelectInExplorer");
                windowPopup->insertSeparator();
                addAction("FilePrint");
                windowPopup->insertSeparator();
                if (ctxStrip->isVisible())
                    windowPopup->insertItem(QStringLiteral("Hide Toolbar"), this, SLOT(hideEditorToolbar()));
                else
                    windowPopup->insertItem(QStringLiteral("Show Toolbar"), this, SLOT(showEditorToolbar()));
            }
        } else if (RezovoDockWindow* tool = groupToolWindowOf(window)) {
            if (tool->hasDockToolbar()) {
                windowPopup->insertSeparator();
                if (tool->dockToolbar()->isVisible())
                    windowPopup->insertItem(QStringLiteral("Hide Toolbar"), tool, SLOT(hideToolbar()));
                else
                    windowPopup->insertItem(QStringLiteral("Show Toolbar"), tool, SLOT(showToolbar()));
            }
        }
    }
    windowPopup->insertSeparator();
    // Offers the mode that is not in force.
    addAction(buttonsMode == 1 ? "ViewSingleDocumentButton" : "ViewMultipleDocumentButtons");
    clearMenuShortcuts(windowPopup);
}

void WindowGroup::windowMenuActivated(int index)
{
    // The id is taken as a position in the open list: with three windows, 0 to 2 raise one and
    // other ids are ignored.
    if (index >= 0 && index < openWindowList.size())
        raiseWidget(openWindowList.at(index), ShowCurrent);
}

void WindowGroup::allFilesMenuAboutToShow()
{
    allFilesPopup->clear();
    auto* panel = new QWidget;
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    if (documentList.isEmpty()) {
        row->addSpacing(30);
        row->addWidget(new QLabel(QStringLiteral("No editors"), panel));
        row->addSpacing(30);
    } else {
        QList<QWidget*> sorted = documentList;
        // Sorted before grouping, so the documents of each type stay in title order; the map then
        // orders the columns by type name.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](QWidget* a, QWidget* b) { return a->windowTitle() < b->windowTitle(); });
        QMap<QString, QList<QWidget*>> byType;
        for (QWidget* document : sorted) {
            const QString suffix = QFileInfo(document->windowTitle()).suffix();
            // A title such as main.cpp is looked up as cpp. A suffix without a description ends up
            // under "(Other Files)".
            QString type = fileFilterList.extensionDescriptions.value(suffix);
            if (type.isEmpty())
                type = QStringLiteral("(Other Files)");
            byType[type].append(document);
        }
        bool first = true;
        for (auto it = byType.begin(); it != byType.end(); ++it) {
            if (!first) {
                auto* separator = new WidgetSeparator(3, panel, 2);
                separator->setFixedWidth(3);
                row->addWidget(separator);
            }
            first = false;
            auto* column = new QVBoxLayout;
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(new RezovoLabel(it.key(), panel, "SwitchHeading"), 1);
            column->addSpacing(5);
            for (QWidget* document : it.value()) {
                auto* button = new WindowButton(document, document, panel);
                connect(button, &QToolButton::clicked, this, &WindowGroup::windowButtonClicked);
                column->addWidget(button);
            }
            column->addStretch(100);
            row->addLayout(column);
        }
    }
    allFilesPopup->insertActionItem(new QTx::SingleWidgetAction(panel, allFilesPopup));
}

void WindowGroup::allFilesMenuActivated(int id)
{
    (void)id;
}

void WindowGroup::windowButtonClicked()
{
    auto* button = qobject_cast<WindowButton*>(sender());
    if (!button)
        return;
    if (MainWindowInterface* main = mainWindowInterface())
        main->focusWindow(button->window());
    // The click lands on a widget inside the panel, which does not close a menu by itself, so the
    // popup is closed here.
    allFilesPopup->close();
}

void WindowGroup::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QWidget* window = currentPage;
    if (window) {
        // The proxy target is set for as long as exec blocks and cleared afterwards. It is set
        // even for a page that takes no focus, so the menu does not depend on the focus to find
        // its page.
        ProxyAction::setProxyTarget(window);
        if (window->focusPolicy() != Qt::NoFocus) {
            window->setFocus(Qt::OtherFocusReason);
            if (MainWindowInterface* main = mainWindowInterface())
                main->updateGUI(window);
        }
    }
    windowPopup->exec(event->globalPos());
    ProxyAction::setProxyTarget(nullptr);
}

// Events.

bool WindowGroup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        if (watched != this && watched != pageStack && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            // Titles of windows without a button are not followed here. For a tool window the head
            // button changes only while that window is current, its own button in either case.
            if (buttonMap.contains(window)) {
                if (toolWindowSet.contains(window)) {
                    if (window == currentPage) {
                        headButton->setText(elidedWindowTitle(buttonCaption(window->windowTitle())), false);
                        headButton->setToolTip(QString());
                    }
                    buttonMap.value(window)->setText(buttonCaption(window->windowTitle()), true);
                } else if (Edit* edit = editOf(window)) {
                    RezovoToolButton* button = buttonMap.value(window);
                    button->setText(window->windowTitle(), false);
                    button->setToolTip(edit->path().toString());
                }
            }
        }
        break;
    case QEvent::ChildRemoved:
        if (watched == pageStack) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            // currentPage is cleared first so that raising the next window does not try to hide
            // the lost one. The loop must end after forgetWindow, which changes the list being
            // walked.
            for (QWidget* window : allWindowList)
                if (static_cast<QObject*>(window) == child) {
                    // The child may be half destroyed: nothing of it is read.
                    if (window == currentPage)
                        currentPage = nullptr;
                    closeWindow(window, false);
                    forgetWindow(window);
                    break;
                }
        }
        break;
    case QEvent::ContextMenu:
        // A right click during a drag opens no menu.
        if (watched == this && dragInProgress())
            return true;
        break;
    default:
        break;
    }
    // The handler's answer decides whether the event is consumed; events of the stack and of the
    // windows go to the base class.
    if (watched == this && windowGroupDrag)
        return windowGroupDrag->groupEvent(this, event);
    return RezovoFrame::eventFilter(watched, event);
}

void WindowGroup::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends no drop event to a widget that has not accepted the drag, so data without URLs does
    // not reach dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WindowGroup::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    MainWindowInterface* main = mainWindowInterface();
    if (!main)
        return;
    // URLs that are not local files are skipped; each local one goes to the main window together
    // with this group.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            main->openTextFile(url.toLocalFile(), Edit::Editable, QString(), QPixmap(), this);
}
