/*
 * Connects the project explorer window to the rest of the program. installProjectExplorer creates
 * the window, publishes it through g_projectWindow, registers it as tool window and session
 * object, and hands out a service built over it. That service keeps no state but a guarded pointer
 * to the window: operations that need the window check the pointer and forward, turning elements
 * and paths into rows where the window works on rows. Once the window is gone, queries give null,
 * false or another neutral value and commands do nothing.
 */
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
    // Climbs the parent chain from the widget, so the explorer itself and anything nested in it
    // count as owned. A null widget gives false, and so does a destroyed explorer, because w is
    // never null inside the loop.
    bool owns(const QWidget* widget) const override
    {
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (w == explorer)
                return true;
        return false;
    }
    bool canDelete() const override { return explorer && explorer->canDelete(); }
    bool canCut() const override { return explorer && explorer->canCut(); }
    bool canCopy() const override { return explorer && explorer->canCopy(); }
    bool canPaste() const override { return explorer && explorer->canPaste(); }
    bool canRename() const override { return explorer && explorer->canRename(); }
    bool canUndo() const override { return explorer && explorer->canUndo(); }
    bool canRedo() const override { return explorer && explorer->canRedo(); }
    void projectPropertiesChanged(ProjectElement* element) override
    {
        if (explorer)
            explorer->projectPropertiesChanged(element);
    }
    bool addFileToProject(ProjectElement* folder, const QString& file, bool ask) override
    {
        // Files are added under a row, so a folder element that has none makes the call fail.
        ProjectItem* item = explorer && folder ? explorer->itemForElement(folder) : nullptr;
        // The leading :: picks the free function over this method of the same name. Its last
        // argument has the opposite sense of ask, hence the negation.
        return item && ::addFileToProject(explorer, item, file, !ask);
    }
    void focusProperties() override
    {
        if (explorer)
            explorer->focusProperties();
    }
    void setPerspective(const QString& perspective) override
    {
        if (explorer)
            explorer->setPerspective(perspective);
    }
    void editProperty() override
    {
        if (explorer)
            explorer->editProperty();
    }
    void importFile(ProjectElement* element, PropertyClass* option, const QString& configuration) override
    {
        // QWidget::window() gives the top-level window that holds the explorer, not the explorer
        // itself as this class's window() does.
        if (explorer)
            explorer->importFile(explorer->window(), element, option, configuration);
    }
    void openPropertyFile(ProjectElement* element, PropertyClass* option, const QString& configuration) override
    {
        if (explorer)
            explorer->openFileNamedByProperty(element, option, configuration);
    }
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
        // A current row that isn't a ProjectItem fails the cast and reports -1, as does having no
        // current row.
        auto* item = explorer ? dynamic_cast<ProjectItem*>(explorer->listView()->currentItem()) : nullptr;
        return item ? item->kind() : -1;
    }
    void setActiveProject() override
    {
        if (explorer)
            explorer->setActiveProject();
    }
    void setActiveProjectByName(const QString& name) override
    {
        if (explorer)
            explorer->selectActiveProjectByName(name);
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
        // This asks the project system alone, so the answer doesn't depend on the explorer window
        // still existing.
        return g_projectSystem && g_projectSystem->solution() && g_projectSystem->solutionFilesChangedOnDisk();
    }
    void checkProjectChanged() override
    {
        if (explorer)
            explorer->checkProjectChanged();
    }
    bool isSolutionFile(const Path& path) const override
    {
        // suffix() takes what follows the last dot and the comparison is case-sensitive:
        // "a.b.qvProject" matches, "a.qvproject" does not.
        return QFileInfo(path.toString()).suffix() == QLatin1String("qvProject");
    }
    void snapshotBuildMarks() override
    {
        if (explorer)
            explorer->rememberItemSizes();
    }
    void clearBuildStatus(ProjectElement* element) override
    {
        if (explorer)
            explorer->clearGeneratedRows(element, true);
    }
    void markElementBuilt(ProjectElement* element) override
    {
        if (explorer)
            explorer->markOutputsForUpdate(element, false);
    }
    // The sizes of the configuration left become the baselines the next
    // one's sizes show against.
    void refreshConfigurationItems() override
    {
        if (explorer)
            explorer->rememberItemSizes();
    }
    ProjectElement* addFolder(ProjectElement* parent, const QString& name, const QString& filter) override
    {
        // The window adds folders under rows, so the parent element is mapped to its row first;
        // the caller gets the new row's element, or null when no row was made.
        ProjectItem* row =
            explorer && parent ? explorer->addFolderItem(explorer->itemForElement(parent), name, filter) : nullptr;
        return row ? row->element() : nullptr;
    }
    ProjectElement* findFileElement(const Path& path) const override
    {
        return explorer ? explorer->findFileElement(path) : nullptr;
    }
    QObject* signalSource() const override { return explorer; }

    void updateSourceControlActions() override
    {
        if (explorer)
            explorer->updateSourceControlActions();
    }
    void connectSourceControl() override
    {
        if (explorer)
            explorer->connectSourceControl();
    }
    bool sourceControlConfigured() const override { return explorer && explorer->sourceControlConnected(); }
    void runSourceControlCommand(int operation) override
    {
        if (explorer)
            explorer->runSourceControlCommand(operation, {explorer->currentProjectItem()});
    }
    // The return value tells whether a row exists for the path. status is optional and is written
    // only when one does, so on false the caller's record is left as it was.
    bool itemForRelativePath(const QString& relativePath, SourceControlItemStatus* status) const override
    {
        ProjectItem* item = explorer ? explorer->firstItemForPath(relativePath) : nullptr;
        if (item && status)
            *status = item->sourceControlRecord();
        return item != nullptr;
    }
    QVector<int> sourceControlApplicability(const QStringList& relativePaths) const override
    {
        // Without an explorer the result is nine zero counts rather than an empty list, so it can
        // still be indexed.
        return explorer ? explorer->countApplicableItems(itemsOf(relativePaths)) : QVector<int>(9, 0);
    }
    void runSourceControlCommandOnPaths(const QStringList& relativePaths, int operation) override
    {
        if (explorer)
            explorer->runSourceControlCommand(operation, itemsOf(relativePaths));
    }
    void compareWithRepository(const QString& relativePath, const QString& revision) override
    {
        if (explorer)
            explorer->compareWithSourceControl(explorer->firstItemForPath(relativePath), revision);
    }

    // Maps paths to rows and drops those without one, so the result can be shorter than the input
    // and positions need not correspond. It uses explorer unchecked: callers must test it first,
    // as the two source control methods above do.
    QList<ProjectItem*> itemsOf(const QStringList& relativePaths) const
    {
        QList<ProjectItem*> items;
        for (const QString& path : relativePaths)
            if (ProjectItem* item = explorer->firstItemForPath(path))
                items << item;
        return items;
    }
    void setProjectWindowHooks(ProjectWindowHooks* hooks) override
    {
        if (explorer)
            explorer->setHooks(hooks);
    }

    // A QPointer turns null when the window is destroyed, which is what the null checks above rely
    // on. The service doesn't own the window.
    QPointer<ProjectWindow> explorer;
};

} // namespace

std::unique_ptr<ProjectExplorerService> makeProjectExplorerService(ProjectWindow* explorer)
{
    return std::make_unique<ExplorerService>(explorer);
}

void installProjectExplorer(RezovoWindow* window)
{
    if (!window)
        return;
    auto* explorer = new ProjectWindow(QStringLiteral("&Project Explorer"), *projectExplorerIcon(),
                                       "ProjectExplorerWindow", window, "$ide_project_explorer");
    // ProjectItem rows reach their window through this global, to queue updates when painted and
    // to leave the queue when destroyed.
    g_projectWindow = explorer;
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::ProjectExplorer), explorer);
    window->registerSessionObject(QString::fromLatin1(SessionNames::ProjectExplorer), explorer);
    static ProjectExplorerService* service = nullptr;
    // The static pointer keeps the service alive between calls. Installing again deletes the
    // former service before the next is built; on the first call the pointer is null and the
    // delete does nothing.
    delete service;
    service = makeProjectExplorerService(explorer).release();
    services().setProjectExplorer(service);
}
