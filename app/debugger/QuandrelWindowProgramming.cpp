// The project checks shared by programming and debugging: is the project
// built (offer the build), and the target transcript.

#include "QuandrelWindow.h"

#include "app/mainwindow/WindowSettings.h"
#include "app/services/BusyCursor.h"
#include "app/services/ToolWindowRoles.h"
#include "build/BuildItems.h"
#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QApplication>

bool QuandrelWindow::checkProjectStatus(ProjectElement* project, const QString& configuration)
{
    clearAndShowBuildLog();
    auto* log = dynamic_cast<BuildLog*>(mainBuildLog());
    if (log) {
        log->repaint();
        QApplication::processEvents();
        log->setBuilding(true);
        log->beginGroup(QStringLiteral("Checking project status"), 0x2100, -1);
    }
    int result = 0;
    {
        BusyCursor busy;
        NullBuilder builder;
        Builder* builders[] = {&builder};
        Idler idler;
        result = g_projectSystem ? buildSolutionItem(g_projectSystem, project, configuration, 1, builders, &idler, 0x4c,
                                                     true, false)
                                 : 0;
    }
    if (log)
        log->setBuilding(false);
    if (result == 0) {
        if (log)
            log->endGroup(QStringLiteral("Project up to date"), QString());
        return true;
    }
    if (log)
        log->endGroup(QStringLiteral("Project out of date"), QString());
    EnvironmentPropertyValue* buildFirst = windowSetting(QStringLiteral("Environment/Build/Build Before Debug"));
    if (!windowBoolSetting(QStringLiteral("Environment/Build/Build Before Debug"), false)) {
        const int answer = showRezovoMessageBox(
            2, this, QStringLiteral("Project System"), QStringLiteral("Project out of date"),
            QStringLiteral("The project '") + escapeMessageText(project->name()) +
                QStringLiteral("' is out of date and needs to be built.\n\nBuild the project before debugging?"),
            0x903, 0x4, 0x202, buildFirst);
        if (answer == 4)
            return true;
        if (answer != 3)
            return false;
    }
    keepBuildLogOnce();
    return build(project == activeProjectElement() ? 7 : 17, false, true);
}

void QuandrelWindow::showTargetTranscript(bool clear)
{
    if (!windowBoolSetting(QStringLiteral("Debugging/Show Transcript On Load"), true))
        return;
    BuildLog* log = targetLog();
    if (clear && log)
        log->clear();
    if (auto* output = outputWindow()) {
        output->showPane(QStringLiteral("&Target"));
        showWindow(output);
    }
}
