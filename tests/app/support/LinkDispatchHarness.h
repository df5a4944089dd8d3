#pragma once

// One outside address followed from a page outside the installation, shared
// by the fuzz target and the mutation test. Answers false when a road that
// such a page may not reach was taken: the package manager, a solution or a
// command. The window's actions are disabled and the external browser is a
// program that does nothing, so no dialog or browser can start.

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/Edit.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class LinkRoadRecorder : public PackageService, public ProjectExplorerService {
public:
    bool runPackageManager(QWidget*, ManagerMode, const QStringList&) override
    {
        ++forbidden;
        return false;
    }
    void installPackageFiles(QWidget*) override { ++forbidden; }
    bool loadSolution(const Path&, ProjectLoadProgressInterface*) override
    {
        ++forbidden;
        return false;
    }
    int forbidden = 0;
};

// Prepares the window once: every action off, a silent external browser.
inline void prepareLinkWindow(RezovoWindow* window, LinkRoadRecorder* recorder)
{
    services().setPackages(recorder);
    services().setProjectExplorer(recorder);
    if (g_actions && g_actions->parent()) {
        for (QObject* child : g_actions->parent()->children()) {
            if (auto* action = qobject_cast<Q3Action*>(child))
                action->setEnabled(false);
        }
    }
    if (EnvironmentPropertyValue* browser = windowSetting(QStringLiteral("Environment/External Web Browser")))
        browser->setPropertyValue(QStringLiteral("/bin/true"));
    (void)window;
}

inline bool runLinkAddress(RezovoWindow* window, LinkRoadRecorder* recorder, const QByteArray& input,
                           const QString& outsidePage)
{
    const int before = recorder->forbidden;
    window->webClearHistory();
    window->followPageLink(QString::fromUtf8(input), outsidePage);
    QList<Edit*> editors;
    window->collectEditors(editors);
    for (Edit* editor : editors) {
        editor->markSaved();
        editor->close(false);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return recorder->forbidden == before && window->backHistory().size() <= 1;
}
