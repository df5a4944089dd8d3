// Project commands of the main window: the active project and configuration,
// menus built on demand, options and restart, and the source-control
// commands.

#include "RezovoWindow.h"

#include "app/services/Services.h"

void RezovoWindow::runSourceControlOperation(int i)
{
    ProjectExplorerService* explorer = services().projectExplorer();
    if (explorer->currentItemKind() >= 0)
        explorer->runSourceControlCommand(i);
}

void RezovoWindow::activeProjectChanged(ProjectElement* e)
{
    (void)e;
}

void RezovoWindow::setBuildConfiguration(int index)
{
    (void)index;
}

void RezovoWindow::setBuildConfiguration(const QString& configuration)
{
    (void)configuration;
}

void RezovoWindow::setActiveProject(const QString& project)
{
    (void)project;
}

void RezovoWindow::showAllToolbars() {}
void RezovoWindow::hideAllToolbars() {}

void RezovoWindow::activeProjectSelected(int id)
{
    (void)id;
}

void RezovoWindow::activeConfigurationSelected(int id)
{
    (void)id;
}

void RezovoWindow::activePerspectiveSelected(int id)
{
    (void)id;
}

void RezovoWindow::logWindowSelected(int i)
{
    (void)i;
}

void RezovoWindow::logMenuAboutToShow() {}
void RezovoWindow::toolbarMenuAboutToShow() {}
void RezovoWindow::activeProjectMenuAboutToShow() {}
void RezovoWindow::activeConfigurationMenuAboutToShow() {}
void RezovoWindow::activePerspectiveMenuAboutToShow() {}
void RezovoWindow::findBuildConfiguration() {}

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
