/*
 * Passes the main window to each subsystem's installer in turn; main calls this between
 * createBuildSlots and StartUp::connectWindow, so the installers have run before the window is
 * wired, shown and given its files.
 */
#include "Installers.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/script/ScriptWindow.h"
#include "editor/CodeEditorInstaller.h"
#include "editor/language/LanguageSupport.h"
#include "help/HelpInstaller.h"
#include "packages/PackagesInstaller.h"
#include "vcs/diff/FileComparison.h"
#include "vcs/sourcecontrol/SourceControlInstaller.h"
#include "windows/UtilityWindowsInstaller.h"
#include "windows/breakpoints/BreakpointsInstaller.h"
#include "windows/explorer/ProjectExplorerInstaller.h"
#include "windows/projectdialogs/ProjectDialogsInstaller.h"

// No result is looked at, so the sequence goes on whatever a step achieved.
void runInstallers(RezovoWindow* window)
{
    // Each subsystem adds its install...(window) call here, in folder order.
    installCodeEditor(window);
    installLanguageSupport(window);
    installHelp(window);
    installPackages(window);
    installUtilityWindows(window);
    installProjectExplorer(window);
    installProjectDialogs(window);
    installFileComparison(window);
    installSourceControl(window);
    installBreakpointWindow(window);
    installScriptConsole(window);
}
