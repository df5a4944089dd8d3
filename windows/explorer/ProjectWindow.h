#pragma once

// ProjectWindow: the project explorer, the dock window that shows the loaded
// solution as a tree of ProjectItem rows and keeps it current through work
// queues served in bounded slices, the name filter and the active project;
// it loads, saves and closes solutions and keeps its open rows in the
// session file. ProjectListView is its tree.

#include "ProjectItem.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/RezovoListView.h"

#include <QList>
#include <QStringList>

#include <functional>

class ProjectElement;
class ProjectLoadProgressInterface;
class ProjectWindowHooks;
class PropertyValue;
class QMenu;
class QTimer;
class RezovoAction;
class SearchBox;
class SolutionLoadError;

class ProjectListView : public RezovoListView {
    Q_OBJECT
public:
    explicit ProjectListView(QWidget* parent = nullptr, const char* name = nullptr);

public slots:
    // Opens the first dropped solution file through the main window.
    void listViewDropEvent(QDropEvent* event);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
};

class ProjectWindow : public RezovoDockWindow, public SessionObject {
    Q_OBJECT
    Q_PROPERTY(bool canDelete READ canDelete)
public:
    ProjectWindow(const QString& caption, const QPixmap& icon, const char* name, QWidget* parent,
                  const char* helpName = nullptr, unsigned flags = 0);
    ~ProjectWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

    ProjectListView* listView() const { return m_view; }
    SearchBox* searchBox() const { return m_searchBox; }
    QWidget* filterBar() const { return m_filterBar; }
    RezovoAction* nameFilterAction() const { return m_nameFilter; }

    // Queries of the main window.
    ProjectElement* currentElement() const;
    ProjectItem* currentProjectItem() const;
    ProjectItem* activeProjectItem() const { return m_activeProjectItem; }
    bool canDelete() const;
    bool canAddFolder() const;
    void selectFileItem(const Path& path);
    static ProjectItem* findItemByKind(ProjectItem* first, int kind);
    static int countProjects(ProjectElement* first);
    static bool hasChildNamed(ProjectElement* element, const QString& name);
    ProjectItem* findItemByNamePath(const QString& path) const;
    ProjectItem* itemForElement(ProjectElement* element) const;
    void selectElementItem(ProjectElement* element);
    void closeSolution();
    void collapseToKind(int kind);
    QString configurationName() const { return m_configuration; }
    void setBuildConfiguration(const QString& configuration) { m_configuration = configuration; }
    // The main window's build configuration, "Common" without one.
    static QString buildConfiguration();

    // Rows.
    ProjectItem* createItems(ProjectElement* first, ProjectItem* parent, ProjectLoadProgressInterface* progress,
                             int total, int* counter);
    void setActiveProjectItem(ProjectItem* item);
    void setActiveProjectByName(const QString& name);
    void rememberItemSizes();

    // Deferred work.
    void scheduleItemUpdate(ProjectItem* item);
    void scheduleRefresh(ProjectItem* item);
    void dequeueItem(ProjectItem* item);
    void requestItemWork(ProjectItem* item, int bits);
    void completeItemWork(ProjectItem* item, int bits);
    static bool acceptsSourceControlStatus(const ProjectItem* item);
    const QList<ProjectItem*>& updateQueue() const { return m_updateQueue; }
    const QList<ProjectItem*>& refreshQueue() const { return m_refreshQueue; }
    QTimer* workTimer() const { return m_workTimer; }
    // Milliseconds of a monotonic clock; tests give their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // The work run for an item's bits; tests give their own.
    void setItemWork(std::function<void(ProjectItem*, int)> work) { m_itemWork = std::move(work); }

    // Solutions. loadSolution replaces path by the solution file loaded from
    // a packaged solution.
    bool loadSolution(QString& path, ProjectLoadProgressInterface* progress);
    bool saveSolution();
    // Whether a solution file changed on disk since it was read or written.
    bool projectFilesChanged() const;
    // The edition's hooks where it extends the explorer; unchanged without.
    QMenu* extendContextMenu(QMenu* menu, ProjectElement* element, const QString& configuration);
    bool changeReloadsProperties(ProjectElement* element, const QString& option);
    QList<PropertyValue*> adjustPropertyList(const QList<PropertyValue*>& values, ProjectElement* element);
    // Writes a copy under the name (".qvProject" appended when missing) and
    // continues with it; on a failed write the loaded solution stays.
    bool saveSolutionAs(const QString& path);
    // The package name offered for the loaded solution.
    QString defaultPackageName() const;
    // Reloads after an outside change when the user agrees.
    void checkProjectChanged();
    bool sourceControlConnected() const { return m_sourceControlConnected; }

    void setHooks(ProjectWindowHooks* hooks) { m_hooks = hooks; }
    ProjectWindowHooks* hooks() const { return m_hooks; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Generated rows below element rows.
    void updateOutputRows(ProjectItem* item);
    void updateOptionRows(ProjectItem* item);
    void markOutputsForUpdate(ProjectElement* element, bool recursive);
    void clearGeneratedRows(ProjectElement* element, bool recursive);
    static ProjectItem* findChildRowByText(ProjectItem* parent, const QString& text);
    static void removeDependencyRows(ProjectItem* item);
    static void removeGeneratedChildRows(ProjectItem* item);
    // Sets an option of the project that holds the element.
    void setProjectFileOption(ProjectElement* element, const QString& option, const QString& configuration,
                              const QString& value);

signals:
    void message(const QString& text);
    void fileSaved(const Path& path);

public slots:
    void refresh(bool unused);
    void refresh() { refresh(false); }
    void refreshNext();
    void settingChanged(const QString& name);
    void collapseToSolutions() { collapseToKind(ProjectItem::Solution); }
    void collapseToProjects() { collapseToKind(ProjectItem::Project); }
    void collapseToFolders() { collapseToKind(ProjectItem::Folder); }
    void collapseToFiles() { collapseToKind(ProjectItem::File); }
    void filterTextChanged(const QString& text);
    void nameFilterToggled();
    void startNameFiltering();
    void cancelNameFiltering();
    void sourceControlFilterToggled();
    void processFiltering();
    void repaintAll();
    void saveProjectFileAs();
    void packageSolution();
    void useForSectionPlacement();
    void useForMemoryMap();
    void useForLinkerScript();
    void useForRegisterDefinitions();
    void useForTargetScript();
    void useForThreadsScript();

private slots:
    void currentChanged(Q3ListViewItem* item);

private:
    void reportLoadFailure(const SolutionLoadError& error, ProjectLoadProgressInterface* progress);
    void runItemWork(ProjectItem* item, int bits);
    void markFilterMatch(ProjectItem* item, QList<ProjectItem*>& kept);
    static void clearFilterHighlight(ProjectItem* item);
    void applyHeaderSettings(const QString& name);

    ProjectListView* m_view = nullptr;
    RezovoAction* m_nameFilter = nullptr;
    RezovoAction* m_sourceControlFilter = nullptr;
    SearchBox* m_searchBox = nullptr;
    QWidget* m_filterBar = nullptr;
    ProjectItem* m_activeProjectItem = nullptr;
    QString m_configuration = QStringLiteral("Common");
    QList<ProjectItem*> m_recentFileItems;
    bool m_sourceControlConnected = false;
    QList<ProjectItem*> m_refreshQueue;
    QList<ProjectItem*> m_updateQueue;
    QTimer* filterTimer = nullptr;
    QTimer* m_workTimer = nullptr;
    QString m_dtsCompiledFileName;
    QString m_dtsOverlayFileName;
    QString m_dtsFolder;
    ProjectWindowHooks* m_hooks = nullptr;
    std::function<qint64()> m_clock;
    std::function<void(ProjectItem*, int)> m_itemWork;
    bool m_headerShown = false;
};

extern ProjectWindow* g_projectWindow;
