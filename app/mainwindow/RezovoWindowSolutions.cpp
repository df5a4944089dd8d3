// Project commands of the main window: the active project and configuration,
// menus built on demand, options and restart, and the source-control
// commands.

#include "RezovoWindow.h"

#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/docking/WindowGroup.h"
#include "gui/output/OutputWindow.h"
#include "gui/widgets/ListBoxTitle.h"
#include "gui/widgets/RezovoComboBox.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"

#include <QToolBar>

void RezovoWindow::runSourceControlOperation(int i)
{
    ProjectExplorerService* explorer = services().projectExplorer();
    if (explorer->currentItemKind() >= 0)
        explorer->runSourceControlCommand(i);
}

namespace {

// The index last chosen in the build-configuration box.
int lastConfigurationIndex = 0;

QStringList activeConfigurationNames()
{
    ProjectElement* project = services().projectExplorer()->activeProjectElement();
    if (!g_projectSystem || !project)
        return {};
    return configurationNames(g_projectSystem, project, ListPlatformVisible);
}

QStringList sortedProjectNames()
{
    if (!g_projectSystem || !g_projectSystem->hasSolution())
        return {};
    QStringList names = g_projectSystem->projectNames;
    names.sort();
    return names;
}

} // namespace

void RezovoWindow::activeProjectChanged(ProjectElement* e)
{
    m_activeProjectBox->clear();
    const QStringList names = sortedProjectNames();
    for (const QString& name : names)
        m_activeProjectBox->insertItem(*projectIcon(), name);
    const int index = e && g_projectSystem ? names.indexOf(g_projectSystem->projectName(e)) : -1;
    m_activeProjectBox->setCurrentIndex(index);
    setBuildConfiguration(m_buildConfigurationBox->currentText());
    const QString name = e ? e->name() : QString();
    for (const char* id : {"BuildBuildProject", "BuildRebuildProject", "BuildCleanProject", "BuildBatchBuildProject",
                           "BuildBatchRebuildProject", "BuildBatchCleanProject", "ExportBatchBuildProject"}) {
        if (auto* action =
                g_actions ? qobject_cast<RezovoAction*>(g_actions->findAction(QString::fromLatin1(id))) : nullptr)
            escapeMenuText(action, name);
    }
    services().search()->clearReferences();
    services().search()->invalidateSymbols();
    m_lastBuildResult = 0;
    reapplyState();
}

void RezovoWindow::setBuildConfiguration(int index)
{
    const QStringList names = activeConfigurationNames();
    if (index > names.size()) {
        const QSignalBlocker blocker(m_buildConfigurationBox);
        m_buildConfigurationBox->setCurrentItem(lastConfigurationIndex);
        editProjectConfigurations();
        return;
    }
    lastConfigurationIndex = index;
    const QString configuration = m_buildConfigurationBox->text(index);
    ProjectExplorerService* explorer = services().projectExplorer();
    explorer->refreshConfigurationItems();
    explorer->setBuildConfiguration(configuration);
    releaseCachedObjectFile();
    invalidateObjectFileViews();
    buildConfigurationChanged(explorer->activeProjectElement(), configuration);
    m_lastBuildResult = 0;
    m_packageDependenciesChecked = false;
}

void RezovoWindow::setBuildConfiguration(const QString& configuration)
{
    const QSignalBlocker blocker(m_buildConfigurationBox);
    m_buildConfigurationBox->clear();
    const QStringList names = activeConfigurationNames();
    for (const QString& name : names)
        m_buildConfigurationBox->insertItem(*buildConfigurationsIcon(), name);
    const int index = qMax(0, names.indexOf(configuration));
    lastConfigurationIndex = index;
    m_buildConfigurationBox->setCurrentItem(index);
    setBuildConfiguration(index);
    if (Q3ListBox* list = m_buildConfigurationBox->q3ListBox())
        new ListBoxSeparator(list);
    else
        m_buildConfigurationBox->insertItem(QString());
    m_buildConfigurationBox->insertItem(*buildConfigurationsIcon(), QStringLiteral("<Edit Build Configurations...>"));
}

void RezovoWindow::setActiveProject(const QString& project)
{
    services().projectExplorer()->setActiveProjectByName(project);
}

QList<QToolBar*> RezovoWindow::listedToolBars() const
{
    QList<QToolBar*> bars;
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!bar->windowTitle().isEmpty())
            bars.append(bar);
    }
    return bars;
}

void RezovoWindow::showAllToolbars()
{
    for (QToolBar* bar : listedToolBars())
        bar->show();
}

void RezovoWindow::hideAllToolbars()
{
    for (QToolBar* bar : listedToolBars())
        bar->hide();
}

void RezovoWindow::activeProjectSelected(int id)
{
    if (RezovoPopupMenu* menu = popupMenu(QStringLiteral("ActiveProjectMenu")))
        setActiveProject(menu->text(id));
}

void RezovoWindow::activeConfigurationSelected(int id)
{
    if (RezovoPopupMenu* menu = popupMenu(QStringLiteral("BuildConfigurationMenu")))
        setBuildConfiguration(menu->text(id));
}

void RezovoWindow::activePerspectiveSelected(int id)
{
    if (RezovoPopupMenu* menu = popupMenu(QStringLiteral("ActivePerspectiveMenu")))
        setPerspective(menu->text(id));
}

void RezovoWindow::logWindowSelected(int i)
{
    auto* output = qobject_cast<OutputWindow*>(toolWindow(QString::fromLatin1(ToolWindowRoles::Output)));
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("LogMenu"));
    if (!output || !menu)
        return;
    output->showPane(menu->text(i));
    showWindow(output);
}

void RezovoWindow::logMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("LogMenu"));
    auto* output = qobject_cast<OutputWindow*>(toolWindow(QString::fromLatin1(ToolWindowRoles::Output)));
    if (!menu)
        return;
    menu->clear();
    if (!output)
        return;
    const QStringList titles = output->paneTitles();
    for (int i = 0; i < titles.size(); ++i) {
        menu->insertItem(titles[i], i);
        menu->setItemChecked(i, output->isCurrentPane(titles[i]));
    }
    menu->disconnect(SIGNAL(activated(int)), this);
    connect(menu, SIGNAL(activated(int)), this, SLOT(logWindowSelected(int)));
}

void RezovoWindow::toolbarMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("ToolbarMenu"));
    if (!menu)
        return;
    menu->clear();
    for (QToolBar* bar : listedToolBars()) {
        const int id = menu->insertItem(bar->windowTitle());
        menu->setItemChecked(id, bar->isVisible());
        menu->connectItem(id, bar->toggleViewAction(), SLOT(trigger()));
    }
    menu->insertSeparator();
    if (g_actions) {
        for (const char* id : {"ShowAllToolbars", "HideAllToolbars"}) {
            if (Q3Action* action = g_actions->findAction(QString::fromLatin1(id)))
                action->addTo(menu);
        }
    }
    for (QAction* item : menu->QMenu::actions())
        item->setShortcut(QKeySequence());
}

void RezovoWindow::activeProjectMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("ActiveProjectMenu"));
    if (!menu)
        return;
    menu->clear();
    const QStringList names = sortedProjectNames();
    if (names.isEmpty()) {
        menu->setItemEnabled(menu->insertItem(QStringLiteral("(No Projects)"), 0), false);
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        menu->insertItem(names[i], i);
        menu->setItemChecked(i, names[i] == m_activeProjectBox->currentText());
    }
    menu->disconnect(SIGNAL(activated(int)), this);
    connect(menu, SIGNAL(activated(int)), this, SLOT(activeProjectSelected(int)));
}

void RezovoWindow::activeConfigurationMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("BuildConfigurationMenu"));
    if (!menu)
        return;
    menu->clear();
    const QStringList names = activeConfigurationNames();
    if (names.isEmpty()) {
        menu->setItemEnabled(menu->insertItem(QStringLiteral("(No Configurations)"), 0), false);
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        menu->insertItem(names[i], i);
        menu->setItemChecked(i, names[i] == m_buildConfigurationBox->currentText());
    }
    menu->disconnect(SIGNAL(activated(int)), this);
    connect(menu, SIGNAL(activated(int)), this, SLOT(activeConfigurationSelected(int)));
}

void RezovoWindow::activePerspectiveMenuAboutToShow()
{
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("ActivePerspectiveMenu"));
    if (!menu)
        return;
    menu->clear();
    for (const QString& name : perspectives()) {
        const int id = menu->insertItem(QIcon(*perspectiveIcon()), name);
        menu->setItemChecked(id, name == m_activePerspective);
    }
    menu->disconnect(SIGNAL(activated(int)), this);
    connect(menu, SIGNAL(activated(int)), this, SLOT(activePerspectiveSelected(int)));
}

void RezovoWindow::findBuildConfiguration()
{
    WindowGroup* group = defaultEditorGroup();
    if (group && group->currentWindow() && solutionLoaded())
        services().search()->chooseConfiguration(group->currentWindow());
}

void RezovoWindow::viewEnvironmentOptionsDialog(const QString& page)
{
    (void)page;
}

void RezovoWindow::viewEditorProperties() {}
void RezovoWindow::toolOptionsClicked() {}
void RezovoWindow::restoreDefaultEnvironmentSettingsClicked() {}
void RezovoWindow::restoreDefaultWindowSettingsClicked() {}
void RezovoWindow::removeAllUserDataClicked() {}

void RezovoWindow::activatedXtra(int id)
{
    (void)id;
}

void RezovoWindow::runXtra() {}
void RezovoWindow::VCSMenuAboutToShow() {}

bool RezovoWindow::addNewFileDialog(ProjectElement* target)
{
    (void)target;
    return false;
}

bool RezovoWindow::addExistingFileDialog(ProjectElement* target)
{
    (void)target;
    return false;
}

bool RezovoWindow::newProjectDialog(ProjectElement* target, int mode)
{
    (void)target;
    (void)mode;
    return false;
}

void RezovoWindow::addExistingFileToSelection() {}
void RezovoWindow::addNewFileToSelection() {}
void RezovoWindow::addExistingFileToActiveProject() {}
void RezovoWindow::addNewFileToActiveProject() {}
void RezovoWindow::addNewProjectToSolution() {}
void RezovoWindow::newProject() {}
void RezovoWindow::newFile() {}
void RezovoWindow::viewProjectProperties() {}
void RezovoWindow::editProjectConfigurations() {}
void RezovoWindow::editProjectDependencies() {}
void RezovoWindow::editBatchBuildConfigurations() {}
void RezovoWindow::viewProjectMacrosClicked() {}
