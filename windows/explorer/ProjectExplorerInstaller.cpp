#include "ProjectExplorerInstaller.h"

#include "ProjectWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ProjectExplorerService.h"
#include "app/services/ProjectWindowHooks.h"
#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "app/services/ToolWindowRoles.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QFileInfo>

#include <QPointer>

namespace {

class ExplorerService : public ProjectExplorerService {
public:
    explicit ExplorerService(ProjectWindow* projectWindow) : explorer(projectWindow) {}

    QWidget* window() const override { return explorer; }
    bool owns(const QWidget* widget) const override
    {
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (w == explorer)
                return true;
        return false;
    }
    bool canDelete() const override { return explorer && explorer->canDelete(); }
    void refresh() override
    {
        if (explorer)
            explorer->refresh(false);
    }
    ProjectElement* activeProjectElement() const override
    {
        return explorer && explorer->activeProjectItem() ? explorer->activeProjectItem()->element() : nullptr;
    }
    ProjectElement* currentElement() const override { return explorer ? explorer->currentElement() : nullptr; }
    int currentItemKind() const override
    {
        auto* item = explorer ? dynamic_cast<ProjectItem*>(explorer->listView()->currentItem()) : nullptr;
        return item ? item->kind() : -1;
    }
    void setActiveProject() override
    {
        if (!explorer)
            return;
        ProjectItem* item = explorer->currentProjectItem();
        if (item && item->kind() == ProjectItem::Project)
            explorer->setActiveProjectItem(item);
        else
            explorer->setActiveProjectByName(QString());
    }
    void setActiveProjectByName(const QString& name) override
    {
        if (explorer)
            explorer->setActiveProjectByName(name);
    }
    void setBuildConfiguration(const QString& configuration) override
    {
        if (explorer)
            explorer->setBuildConfiguration(configuration);
    }
    void selectFileItem(const Path& path) override
    {
        if (explorer)
            explorer->selectFileItem(path);
    }
    bool loadSolution(const Path& path, ProjectLoadProgressInterface* progress) override
    {
        QString name = path.toString();
        return explorer && explorer->loadSolution(name, progress);
    }
    void closeSolution() override
    {
        if (explorer)
            explorer->closeSolution();
    }
    bool saveSolution() override { return explorer && explorer->saveSolution(); }
    bool solutionChangedOnDisk() const override
    {
        return g_projectSystem && g_projectSystem->solution() && g_projectSystem->solutionFilesChangedOnDisk();
    }
    void checkProjectChanged() override
    {
        if (explorer)
            explorer->checkProjectChanged();
    }
    bool isSolutionFile(const Path& path) const override
    {
        return QFileInfo(path.toString()).suffix() == QLatin1String("qvProject");
    }
    void snapshotBuildMarks() override
    {
        if (explorer)
            explorer->rememberItemSizes();
    }
    QObject* signalSource() const override { return explorer; }
    void setProjectWindowHooks(ProjectWindowHooks* hooks) override
    {
        if (explorer)
            explorer->setHooks(hooks);
    }

    QPointer<ProjectWindow> explorer;
};

} // namespace

void installProjectExplorer(RezovoWindow* window)
{
    if (!window)
        return;
    auto* explorer = new ProjectWindow(QStringLiteral("&Project Explorer"), *projectExplorerIcon(),
                                       "ProjectExplorerWindow", window, "$ide_project_explorer");
    g_projectWindow = explorer;
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::ProjectExplorer), explorer);
    window->registerSessionObject(QString::fromLatin1(SessionNames::ProjectExplorer), explorer);
    static ExplorerService* service = nullptr;
    delete service;
    service = new ExplorerService(explorer);
    services().setProjectExplorer(service);
}
