#include "ProjectExplorerInstaller.h"

#include "ProjectWindow.h"
#include "SessionDocument.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/CodeDocument.h"
#include "app/services/ProjectExplorerService.h"
#include "app/services/ProjectWindowHooks.h"
#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/docking/WindowGroup.h"
#include "gui/widgets/RezovoWidgetStack.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QFileInfo>
#include <QStackedWidget>

#include <QPointer>
#include <algorithm>

namespace {

// The first window group of that object name, or null.
WindowGroup* findWindowGroupByName(const QByteArray& name)
{
    for (WindowGroup* group : WindowGroup::groups())
        if (group->objectName().toUtf8() == name)
            return group;
    return nullptr;
}

// The editors among the group's pages, in page order.
QList<Edit*> windowGroupEditors(WindowGroup* group, const QList<Edit*>& editors)
{
    QList<QPair<int, Edit*>> pages;
    for (Edit* edit : editors) {
        QWidget* page = edit->editWidget();
        QWidget* stack = group->stack();
        while (page && page->parentWidget() != stack)
            page = page->parentWidget();
        if (page)
            pages << qMakePair(group->stack()->indexOf(page), edit);
    }
    std::stable_sort(pages.begin(), pages.end(),
                     [](const QPair<int, Edit*>& a, const QPair<int, Edit*>& b) { return a.first < b.first; });
    QList<Edit*> ordered;
    for (const auto& page : pages)
        ordered << page.second;
    return ordered;
}

// The main window as the session file sees it.
class MainWindowSessionHost : public SessionHost {
public:
    explicit MainWindowSessionHost(RezovoWindow* mainWindow) : window(mainWindow) {}

    QMap<QString, SessionObject*> sessionObjects() const override { return window->sessionObjects(); }
    QObject* mainWindowObject() const override { return window; }

    QList<SessionEditor> openEditors() const override
    {
        QList<Edit*> editors;
        window->collectEditors(editors);
        CodeDocument* active = window->activeCodeEdit(false);
        QList<WindowGroup*> groups;
        QMap<WindowGroup*, QList<Edit*>> byGroup;
        for (Edit* edit : editors) {
            if (!edit || edit->path().isEmpty())
                continue;
            WindowGroup* group = WindowGroup::groupOf(edit->editWidget());
            if (!groups.contains(group))
                groups << group;
            byGroup[group] << edit;
        }
        QList<SessionEditor> list;
        for (WindowGroup* group : groups) {
            const QList<Edit*> inGroup = group ? windowGroupEditors(group, byGroup.value(group)) : byGroup.value(group);
            for (Edit* edit : inGroup) {
                SessionEditor record;
                record.path = edit->path().toString();
                record.windowGroup = group ? group->objectName() : QString();
                if (auto* code = dynamic_cast<CodeDocument*>(edit)) {
                    record.code = true;
                    record.plainText = code->editorKind() == CodeDocument::SourceEditor;
                    record.selected = code == active;
                    record.y = code->caretLine() - 1;
                    record.x = code->caretColumn();
                    record.top = code->firstVisibleLine() - 1;
                    record.left = code->firstVisibleColumn();
                    if (!code->codecName().isEmpty())
                        record.codecName = code->codecName();
                } else if (edit->editWidget() && edit->editWidget()->inherits("BinaryEdit")) {
                    record.binary = true;
                }
                list << record;
            }
        }
        return list;
    }

    void applySessionProperties() override
    {
        if (g_projectWindow)
            g_projectWindow->setActiveProjectByName(window->activeProject());
    }

    QObject* openBinary(const QString& path, const QString& group) override
    {
        Edit* edit =
            window->openBinaryFile(Path(path), Edit::Editable, QPixmap(), findWindowGroupByName(group.toUtf8()));
        return edit ? edit->editWidget() : nullptr;
    }

    QObject* openText(const QString& path, const QString& codec, const QString& group, int line, int column, int top,
                      int left) override
    {
        CodeDocument* code =
            window->openTextFile(Path(path), Edit::Editable, codec, QPixmap(), findWindowGroupByName(group.toUtf8()));
        if (!code)
            return nullptr;
        code->moveCaretTo(line + 1, column);
        code->setFirstVisibleLine(qMax(0, top) + 1);
        code->setFirstVisibleColumn(qMax(0, left));
        return code->editWidget();
    }

    QObject* openByType(const QString& path) override
    {
        Edit* edit = window->openFile(Path(path));
        return edit ? edit->editWidget() : nullptr;
    }

    void activateEditor(QObject* editor) override
    {
        if (auto* widget = qobject_cast<QWidget*>(editor))
            window->showWindow(widget, true);
    }

    RezovoWindow* window;
};

class ExplorerService : public ProjectExplorerService {
public:
    ExplorerService(ProjectWindow* projectWindow, RezovoWindow* mainWindow) : explorer(projectWindow), host(mainWindow)
    {
    }

    QWidget* window() const override { return explorer; }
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
        ProjectItem* item = explorer && folder ? folder->explorerItem() : nullptr;
        return item && ::addFileToProject(explorer, item, file, !ask);
    }
    void editProperty() override
    {
        if (explorer)
            explorer->editProperty();
    }
    void importFile(ProjectElement* element, PropertyClass* option, const QString& configuration) override
    {
        if (explorer)
            explorer->importFile(host.window, element, option, configuration);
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
    bool writeSessionFile(const QString& fileName) override { return ::writeSessionFile(host, fileName); }
    bool readSessionFile(const QString& fileName) override { return ::readSessionFile(host, fileName); }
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
    MainWindowSessionHost host;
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
    service = new ExplorerService(explorer, window);
    services().setProjectExplorer(service);
}
