// MainWindowInterface's window operations, which walk window groups and
// HUDs; they live with the window groups so that the seam itself needs none.

#include "HUD.h"
#include "RezovoDockWindow.h"
#include "WindowGroup.h"
#include "gui/core/MainWindowInterface.h"

#include <QUuid>
#include <QWidget>

namespace {

RezovoDockWindow* mainWindowNamedTool(const QString& name)
{
    // A null list counts as no windows, and the first window of that name wins.
    if (const QList<RezovoDockWindow*>* windows = RezovoDockWindow::toolWindows())
        for (RezovoDockWindow* window : *windows)
            if (window->windowName() == name)
                return window;
    return nullptr;
}

// The group holding the window or an ancestor of it, and that held widget.
WindowGroup* mainWindowHoldingGroup(QWidget* window, QWidget** held)
{
    // The search starts at the window itself, so the nearest holding group wins; held is written
    // only on success.
    for (QWidget* widget = window; widget; widget = widget->parentWidget()) {
        WindowGroup* group = WindowGroup::groupOf(widget);
        if (group && group->holds(widget)) {
            *held = widget;
            return group;
        }
    }
    return nullptr;
}

} // namespace

void MainWindowInterface::showWindow(const QString& name)
{
    if (RezovoDockWindow* window = mainWindowNamedTool(name))
        showWindow(window, false);
}

void MainWindowInterface::hideWindow(const QString& name)
{
    if (RezovoDockWindow* window = mainWindowNamedTool(name))
        hideWindow(static_cast<QWidget*>(window));
}

void MainWindowInterface::toggleWindow(const QString& name)
{
    if (RezovoDockWindow* window = mainWindowNamedTool(name))
        toggleWindow(static_cast<QWidget*>(window));
}

void MainWindowInterface::focusWindow(const QString& name)
{
    if (RezovoDockWindow* window = mainWindowNamedTool(name))
        focusWindow(static_cast<QWidget*>(window));
}

void MainWindowInterface::showWindow(QWidget* window, bool focus)
{
    QWidget* widget = window;
    // A widget stays invisible while an ancestor is hidden, so the walk climbs to the top-level
    // window. For a tool in a HUD, its group shows it, the walk goes on from the group through
    // splitter and scroll area, and the HUD is shown last. Another kind of top-level window is
    // left as it is.
    while (widget) {
        WindowGroup* group = WindowGroup::groupOf(widget);
        if (group && group->holds(widget)) {
            group->showWidget(widget, focus);
            widget = group;
            continue;
        }
        if (widget->isWindow()) {
            if (qobject_cast<HUD*>(widget))
                widget->show();
            break;
        }
        widget->show();
        widget = widget->parentWidget();
    }
}

void MainWindowInterface::hideWindow(QWidget* window)
{
    if (!window)
        return;
    QWidget* held = nullptr;
    // The group is given the widget it holds, which may be an ancestor: hiding an inner widget
    // alone would leave its window open in the group.
    if (WindowGroup* group = mainWindowHoldingGroup(window, &held))
        group->hideWidget(held);
    else
        window->hide();
}

void MainWindowInterface::toggleWindow(QWidget* window)
{
    if (!window)
        return;
    // isVisible is also false under a hidden ancestor, so toggling a tool in a hidden HUD shows
    // it.
    if (window->isVisible())
        hideWindow(window);
    else
        showWindow(window, false);
}

void MainWindowInterface::focusWindow(QWidget* window)
{
    if (!window)
        return;
    // Showing comes first because a widget that is not visible cannot take the focus at once.
    showWindow(window, true);
    QWidget* target = window;
    while (target->focusProxy())
        target = target->focusProxy();
    target->setFocus(Qt::OtherFocusReason);
}

void MainWindowInterface::focusEdit(Edit* edit)
{
    if (edit && edit->editWidget())
        focusWindow(edit->editWidget());
}

HUD* MainWindowInterface::createHUD()
{
    QWidget* parent = mainWidget();
    if (!parent)
        return nullptr;
    // The constructor also enters the new HUD in the stored list. It holds no windows yet, so it
    // stays hidden; the parent owns it.
    auto* hud = new HUD(parent, QUuid::createUuid());
    hud->hide();
    return hud;
}
