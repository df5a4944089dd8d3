// Window groups and tool windows: finding a widget's group, showing, hiding,
// toggling and focusing windows, switching perspectives, toggling the docks
// and mirroring the left and right groups.

#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/BusyCursor.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/Actions.h"
#include "gui/commands/ProxyAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/HUD.h"
#include "gui/docking/Perspectives.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/docking/WindowGroup.h"
#include "gui/style/RezovoSplitter.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "qtx/q3/Q3Action.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QToolButton>

namespace {

// The end of the widget's chain of focus proxies.
QWidget* focusProxyEnd(QWidget* widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// Restores the display however the switch ended.
class DisplaySuspension {
public:
    // The constructor turns nothing off. setPerspective() does that just before it creates the
    // object, and only the way back is tied to the scope.
    explicit DisplaySuspension(RezovoWindow* window) : m_window(window) {}
    ~DisplaySuspension() { m_window->setDisplayEnabled(true); }
    // A copy would enable the display as soon as the first of the two was destroyed.
    DisplaySuspension(const DisplaySuspension&) = delete;
    DisplaySuspension& operator=(const DisplaySuspension&) = delete;

private:
    RezovoWindow* m_window;
};

} // namespace

// setPerspective() compares button texts with these same words, so a change here needs the same
// change there.
QStringList RezovoWindow::builtinPerspectives()
{
    return {QStringLiteral("Welcome"), QStringLiteral("Standard"), QStringLiteral("Debug")};
}

QStringList RezovoWindow::perspectives() const
{
    QStringList names = builtinPerspectives();
    if (EnvironmentPropertyValue* user = windowSetting(QStringLiteral("Environment/Perspectives")))
        names += user->propertyValue().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return names;
}

// The name is both the button's text and its key in the map. The slot without arguments reads that
// text back to learn which perspective was clicked, so the text must stay equal to the name.
QAbstractButton* RezovoWindow::addPerspectiveButton(QWidget* parent, const QIcon& image, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setText(name);
    button->setIcon(image);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumSize(64, 56);
    button->setToolTip(QString());
    // setPerspective has two overloads; this picks the one without arguments, which finds the
    // button through sender().
    connect(button, &QAbstractButton::clicked, this, qOverload<>(&RezovoWindow::setPerspective));
    m_perspectiveButtons.insert(name, button);
    return button;
}

// The search includes the widget itself, and a null widget gives null.
WindowGroup* RezovoWindow::windowGroupOf(QWidget* widget) const
{
    for (QWidget* current = widget; current; current = current->parentWidget()) {
        if (current->inherits("WindowGroup"))
            return static_cast<WindowGroup*>(current);
    }
    return nullptr;
}

WindowGroup* RezovoWindow::focusWindowGroup() const
{
    return windowGroupOf(QApplication::focusWidget());
}

WindowGroup* RezovoWindow::currentWindowGroup(bool useCurrent) const
{
    // True asks for the left editor group wherever the focus is; false gives null when the focus
    // lies outside every group.
    return useCurrent ? m_groups[EditLeft] : focusWindowGroup();
}

QWidget* RezovoWindow::currentGroupWindow(bool useCurrent) const
{
    WindowGroup* group = currentWindowGroup(useCurrent);
    return group ? group->currentWindow() : nullptr;
}

// Climbs from the window to its top level and makes each step visible, so that a window deep
// inside hidden parents really appears. The focus goes to the window on request and otherwise back
// to where it was.
void RezovoWindow::showWindow(QWidget* window, bool andFocus)
{
    // Remembered because showing widgets and switching pages can move the focus.
    QWidget* previousFocus = focusWidget();
    if (window) {
        if (dynamic_cast<LocateInterface*>(window))
            m_locateTarget = window;
    }
    QWidget* dockWindow = nullptr;
    for (QWidget* widget = window; widget;) {
        // The innermost dock window on the way up is the page its group knows, and it is handed to
        // the group in place of a widget inside it.
        if (qobject_cast<RezovoDockWindow*>(widget) && !dockWindow)
            dockWindow = widget;
        if (qstrcmp(widget->metaObject()->className(), "HUD") == 0)
            widget->setVisible(true);
        QWidget* parent = widget->parentWidget();
        // A widget without a parent ends the walk and is not made visible here, except for a HUD,
        // which was shown just above.
        if (!parent)
            break;
        // A stack governs the visibility of its pages, so the page is passed over and the climb
        // goes on from the stack.
        if (parent->inherits("QWidgetStack") || parent->inherits("QStackedWidget")) {
            widget = parent;
            continue;
        }
        if (parent->inherits("WindowGroup"))
            static_cast<WindowGroup*>(parent)->showWidget(dockWindow ? dockWindow : window, andFocus);
        else
            widget->setVisible(true);
        widget = parent;
    }
    if (window && andFocus)
        window->setFocus(Qt::OtherFocusReason);
    else if (previousFocus)
        previousFocus->setFocus(Qt::OtherFocusReason);
}

void RezovoWindow::showWindow(QWidget* window)
{
    showWindow(window, false);
}

void RezovoWindow::focusWindow(QWidget* window)
{
    if (!window)
        return;
    // The window must be visible before the focus can settle in it; the focus then goes to the end
    // of the proxy chain, the widget that really takes the input.
    showWindow(window, true);
    if (QWidget* end = focusProxyEnd(window))
        end->setFocus(Qt::OtherFocusReason);
}

void RezovoWindow::focusEdit(Edit* e)
{
    if (!e || !e->editWidget())
        return;
    QWidget* widget = e->editWidget();
    // Editors of other kinds are left alone: nothing is shown and the focus does not move.
    if (widget->inherits("CodeEdit") || widget->inherits("BinaryEdit") || dynamic_cast<CodeDocument*>(e))
        focusWindow(widget);
}

// The nearest group is asked to hide the window as one of its pages. Only a window outside every
// group is hidden directly.
void RezovoWindow::hideWindow(QWidget* window)
{
    if (!window)
        return;
    for (QWidget* widget = window; widget; widget = widget->parentWidget()) {
        if (widget->inherits("WindowGroup")) {
            static_cast<WindowGroup*>(widget)->hideWidget(window);
            return;
        }
    }
    window->hide();
}

void RezovoWindow::toggleWindow(QWidget* window)
{
    if (!window)
        return;
    // isVisible() is also false when a parent is hidden, so a window inside a hidden group is
    // brought up, not hidden.
    if (window->isVisible())
        hideWindow(window);
    else
        showWindow(window, false);
}

void RezovoWindow::setVisible(QWidget* w, bool on)
{
    if (on)
        showWindow(w);
    else
        hideWindow(w);
}

namespace {

// A tool window by role, else by its window name.
QWidget* namedToolWindow(const RezovoWindow* window, const QString& name)
{
    // A role wins over a window that has the same text as its name. No match gives null, which the
    // callers pass on: hiding, toggling and focusing then do nothing.
    if (QWidget* byRole = window->toolWindow(name))
        return byRole;
    if (const QList<RezovoDockWindow*>* windows = RezovoDockWindow::toolWindows()) {
        for (RezovoDockWindow* tool : *windows) {
            if (tool->windowName() == name)
                return tool;
        }
    }
    return nullptr;
}

} // namespace

void RezovoWindow::showWindow(const QString& name)
{
    showWindow(namedToolWindow(this, name), false);
}

void RezovoWindow::hideWindow(const QString& name)
{
    hideWindow(namedToolWindow(this, name));
}

void RezovoWindow::toggleWindow(const QString& name)
{
    toggleWindow(namedToolWindow(this, name));
}

void RezovoWindow::focusWindow(const QString& name)
{
    focusWindow(namedToolWindow(this, name));
}

// Switches the layout with the display suspended, then tells the project explorer and returns the
// focus. The order matters: the last two steps run after the inner block has enabled the display
// again.
void RezovoWindow::setPerspective(const QString& name)
{
    BusyCursor busy;
    // The second test also turns away a call made while a switch is still in progress.
    if (name == m_activePerspective || !m_displayEnabled)
        return;
    // A guarded pointer, since the focused widget may be destroyed while the layout changes.
    QPointer<QWidget> focus = focusWidget();
    m_displayEnabled = false;
    QMainWindow::setUpdatesEnabled(false);
    // Both histories are off during the switch, so windows that come and go are not noted as
    // visits.
    if (g_fileHistory)
        g_fileHistory->setEnabled(false);
    if (g_browserHistory)
        g_browserHistory->setEnabled(false);
    {
        DisplaySuspension suspension(this);
        // Qt emits no clicked signal for setChecked(), so changing the buttons does not call the
        // slot again.
        for (const QPointer<QAbstractButton>& button : qAsConst(m_perspectiveButtons)) {
            if (button)
                button->setChecked(false);
        }
        if (QAbstractButton* button = m_perspectiveButtons.value(name))
            button->setChecked(true);
        // The old name is kept because the member is overwritten before switchPerspective() needs
        // both.
        const QString from = m_activePerspective;
        m_activePerspective = name;
        selectComboBoxText(m_perspectiveBox, name);
        switchPerspective(this, from, name);
        if (EnvironmentSettings* settings = environmentSettings())
            settings->setUserSetting(QStringLiteral("Active Perspective"), name);
        // The editor group is always part of the layout, also while empty.
        showWindow(m_groups[EditLeft]);
        m_groups[EditLeft]->updateVisibility();
    }
    services().projectExplorer()->setPerspective(name);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// Only a click brings the extra steps below; setPerspective(name) called directly changes the
// layout and no more.
void RezovoWindow::setPerspective()
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!button)
        return;
    const QString name = button->text();
    // Read before the switch, which overwrites it. It tells whether Debug was entered just now or
    // was already active.
    const QString previous = m_activePerspective;
    setPerspective(name);
    if (name == QLatin1String("Welcome")) {
        showDashboard();
    } else if (name == QLatin1String("Debug")) {
        if (previous != QLatin1String("Debug") && g_actions) {
            Q3Action* stepOver = g_actions->findAction(QStringLiteral("Debug.StepOver"));
            if (stepOver && stepOver->isEnabled())
                debugStepOverClicked();
        }
    } else if (name == QLatin1String("Standard")) {
        // A click on Standard ends a debug session if the stop action is enabled, whichever
        // perspective was active before.
        Q3Action* stop = g_actions ? g_actions->findAction(QStringLiteral("Debug.Stop")) : nullptr;
        if (stop && stop->isEnabled())
            debugStopClicked();
    }
}

void RezovoWindow::viewToggleDocks()
{
    // The editor to keep is chosen before the switch, which may move the focus; it gets the focus
    // back at the end.
    QWidget* target = ProxyAction::proxyTarget();
    CodeDocument* keep = codeDocumentOf(target);
    if (!keep)
        keep = currentCodeEdit();
    if (!keep)
        keep = codeDocumentOf(m_groups[EditLeft]->currentWindow());
    // Docks are hidden only if a button of that name was added. A second call, with that
    // perspective active, picks one by state: Debug while running or stopped, Standard with a
    // solution, otherwise Welcome.
    if (m_activePerspective != QLatin1String("Hide Docks") && m_perspectiveButtons.value(QStringLiteral("Hide Docks")))
        setPerspective(QStringLiteral("Hide Docks"));
    else if (m_state == Running || m_state == Stopped)
        setPerspective(QStringLiteral("Debug"));
    else if (solutionLoaded())
        setPerspective(QStringLiteral("Standard"));
    else
        setPerspective(QStringLiteral("Welcome"));
    if (keep)
        focusWindow(keep->editWidget());
}

// Works in three passes: note which windows are open and which are in front, move them, then bring
// the front ones forward again. The notes come first because each move changes the groups they are
// read from.
void RezovoWindow::reverseLayout()
{
    const QList<RezovoDockWindow*> windows = findChildren<RezovoDockWindow*>();
    QList<QWidget*> shown;
    QSet<QWidget*> paged;
    for (RezovoDockWindow* window : windows) {
        WindowGroup* group = windowGroupOf(window->parentWidget());
        if (!group)
            continue;
        if (group->currentWindow() == window)
            shown.append(window);
        if (group->indexOfOpenWindow(window) != -1)
            paged.insert(window);
    }
    for (RezovoDockWindow* window : windows) {
        WindowGroup* group = windowGroupOf(window->parentWidget());
        // Editor groups keep their windows; only the groups around them are mirrored.
        if (!group || group->objectName().contains(QLatin1String("Edit")))
            continue;
        QString target = group->objectName();
        // The second test must be an alternative to the first: a name such as "BottomLeft" becomes
        // "BottomRight" and would otherwise be turned straight back.
        if (target.contains(QLatin1String("Left")))
            target.replace(QLatin1String("Left"), QLatin1String("Right"));
        else if (target.contains(QLatin1String("Right")))
            target.replace(QLatin1String("Right"), QLatin1String("Left"));
        for (WindowGroup* candidate : WindowGroup::groups()) {
            // Windows that were open stay open in the new group, and the others are added hidden.
            if (candidate->objectName() == target)
                candidate->addWindow(window, paged.contains(window) ? WindowGroup::Show : WindowGroup::Hide);
        }
    }
    // Runs after all moves, because a window added later could otherwise cover one already brought
    // to the front.
    for (QWidget* window : shown)
        showWindow(window, false);
}
