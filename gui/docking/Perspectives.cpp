/*
 * Moves tool windows between window groups according to settings kept for each perspective.
 * switchPerspective drives a change: it saves splitter sizes, lets every group claim its windows,
 * updates tool bars, restores sizes and then updates the HUDs. A window's stored host names the
 * group that claims it, and the same setting helps decide whether a group is in use. A file-local
 * flag marks the time of placement for callers of perspectiveSwitchInProgress.
 */
#include "Perspectives.h"

#include "HUD.h"
#include "RezovoDockWindow.h"
#include "WindowGroup.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoToolBar.h"
#include "gui/core/Edit.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/RezovoSplitter.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

#include <QAction>

namespace {

bool perspectivePlacing = false;

QList<RezovoDockWindow*> perspectiveToolWindows()
{
    const QList<RezovoDockWindow*>* windows = RezovoDockWindow::toolWindows();
    return windows ? *windows : QList<RezovoDockWindow*>();
}

// The stored state index, or the window's default when the stored text is
// none of the three choices.
int perspectiveStoredState(EnvironmentPropertyValue* value, RezovoDockWindow* window, const QString& perspective)
{
    // The position in the choices is itself the dock state, so their order must match the state
    // values.
    const int index = value->propertyClass()->choices().indexOf(value->value());
    return index < 0 ? window->defaultDockState(perspective) : index;
}

} // namespace

bool WindowGroup::perspectiveSwitchInProgress()
{
    return perspectivePlacing;
}

void WindowGroup::placeWindowForPerspective(WindowGroup* group, const QString& perspective)
{
    if (!group)
        return;
    // The earlier value is put back at the end, so a nested call does not clear the flag for the
    // outer one.
    const bool wasPlacing = perspectivePlacing;
    perspectivePlacing = true;
    const QString name = group->objectName();
    for (RezovoDockWindow* window : perspectiveToolWindows()) {
        // With host "A" and an existing group A, only A takes the window; if no group A exists,
        // the group named by the window's default site does. Other groups pass it over.
        const QString host = dockSiteHostSetting(perspective, window)->value();
        int state = 0;
        if (host == name) {
            state = perspectiveStoredState(perspectiveStateSetting(perspective, window), window, perspective);
        } else if (!WindowGroup::group(host) && window->defaultDockSiteName(perspective) == name) {
            // A host that names no group (a removed HUD, damaged settings):
            // the window's default site takes it in its default state.
            state = window->defaultDockState(perspective);
        } else {
            continue;
        }
        if (state == Hide) {
            // The toggle action follows the window: keep it quiet meanwhile.
            QAction* toggle = window->toggleAction();
            // blockSignals returns the earlier state, which is restored below so that a block set
            // elsewhere survives.
            const bool blocked = toggle && toggle->blockSignals(true);
            window->hide();
            if (toggle) {
                toggle->setChecked(false);
                toggle->blockSignals(blocked);
            }
        }
        group->addWindow(window, state);
    }
    perspectivePlacing = wasPlacing;
}

void WindowGroup::resetLayout(const QString& perspective)
{
    MainWindowInterface* main = mainWindowInterface();
    QWidget* root = main ? main->mainWidget() : nullptr;
    const QList<RezovoDockWindow*> windows = root ? root->findChildren<RezovoDockWindow*>() : perspectiveToolWindows();
    const QString active = main ? main->activePerspective() : QString();
    for (RezovoDockWindow* window : windows) {
        WindowGroup* group = WindowGroup::group(window->defaultDockSiteName(perspective));
        if (!group)
            continue;
        group->addWindow(window, window->defaultDockState(perspective));
        // The defaults come from the perspective passed in, but the host is recorded for the
        // active one.
        dockSiteHostSetting(active, window)->setValue(group->objectName());
    }
    for (WindowGroup* group : groups())
        group->updateVisibility();
}

bool WindowGroup::isUsedInPerspective(WindowGroup* group, const QString& perspective)
{
    if (!group)
        return false;
    // An open editor window counts in every perspective; a tool window counts by its stored host,
    // even when its stored state is hidden.
    for (QWidget* window : group->openWindows())
        if (editOf(window))
            return true;
    const QString name = group->objectName();
    for (RezovoDockWindow* window : perspectiveToolWindows())
        if (dockSiteHostSetting(perspective, window)->value() == name)
            return true;
    return false;
}

void switchPerspective(QWidget* root, const QString& from, const QString& to)
{
    const QList<RezovoSplitter*> splitters = root ? root->findChildren<RezovoSplitter*>() : QList<RezovoSplitter*>();
    // Placing windows can change the sizes, so the old ones are saved first.
    for (RezovoSplitter* splitter : splitters)
        splitter->saveSizes(from);
    const QList<WindowGroup*> groups = WindowGroup::groups();
    for (WindowGroup* group : groups)
        WindowGroup::placeWindowForPerspective(group, to);
    if (root)
        for (RezovoToolBar* toolBar : root->findChildren<RezovoToolBar*>())
            if (!toolBar->windowTitle().isEmpty())
                toolBar->applyPerspective(to);
    // Sizes are restored once the windows are in place. The list made at the start is used again,
    // so no splitter in it may be destroyed in between.
    for (RezovoSplitter* splitter : splitters)
        splitter->restoreSizes(to);
    // HUDs come last because they look at the windows now open. This walks the live list, so
    // setPerspective must not add or remove HUDs.
    for (HUD* hud : HUD::huds())
        hud->setPerspective(to);
}
