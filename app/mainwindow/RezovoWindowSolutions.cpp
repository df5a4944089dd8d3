// Solution, build and project commands of the main window: solution loading
// and closing, the build commands, the active project and configuration,
// menus built on demand, options and restart, and the source-control
// commands. Until they are filled in, each does nothing and answers null or
// false; a window without a solution may always close.

#include "RezovoWindow.h"

void RezovoWindow::closeSolution() {}

bool RezovoWindow::saveSession()
{
    return false;
}

bool RezovoWindow::saveAll()
{
    return true;
}

void RezovoWindow::openQuickClicked() {}
void RezovoWindow::openFromSolutionClicked() {}
void RezovoWindow::openInFileExplorer() {}
void RezovoWindow::openInFileEditor() {}
void RezovoWindow::fileOpenFileClicked() {}
void RezovoWindow::fileOpenSolutionClicked() {}
void RezovoWindow::fileCloseClicked() {}
void RezovoWindow::fileSaveAllClicked() {}
void RezovoWindow::findSymbolClicked() {}
void RezovoWindow::fileSaveAllAndExit() {}
void RezovoWindow::helpHelpClicked() {}

bool RezovoWindow::build(int a)
{
    return build(a, true, false);
}

bool RezovoWindow::build(int a, bool showSummary, bool alreadyChecked)
{
    (void)a;
    (void)showSummary;
    (void)alreadyChecked;
    return false;
}

void RezovoWindow::runSourceControlOperation(int i)
{
    (void)i;
}

void RezovoWindow::buildAndDebug() {}
void RezovoWindow::buildAndRun() {}
void RezovoWindow::reloadProject() {}
void RezovoWindow::openLastProject() {}
void RezovoWindow::projectHistoryChanged() {}

void RezovoWindow::checkPackageDependencies()
{
    m_packageDependenciesChecked = true;
}

void RezovoWindow::invalidatePackageDependencies()
{
    m_packageDependenciesChecked = false;
}

void RezovoWindow::clearAndShowBuildLog() {}
void RezovoWindow::showTranscript() {}
void RezovoWindow::enableBackgroundBuild() {}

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

bool RezovoWindow::unloadSolution(const QString& caption)
{
    (void)caption;
    return true;
}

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

QString RezovoWindow::activeProjectOutputFile()
{
    return QString();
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
void RezovoWindow::buildActiveProject() {}
