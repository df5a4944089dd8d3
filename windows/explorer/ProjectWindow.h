#pragma once

// ProjectWindow: the project explorer, the dock window that shows the loaded
// solution as a tree of ProjectItem rows and keeps it current through work
// queues served in bounded slices, the name filter and the active project;
// it loads, saves and closes solutions and keeps its open rows in the
// session file. ProjectListView is its tree.

#include "CMakeListsSection.h"
#include "ProjectItem.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/RezovoListView.h"

#include "app/services/SourceControlInterface.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <memory>

class ProjectElement;
class ProjectLoadProgressInterface;
class ProjectWindowHooks;
class PropertyClass;
class PropertyListDialog;
class HistoryManager;
class QMimeData;
class PropertyValue;
class QDialog;
class QMenu;
class QTimer;
class DropdownAction;
class RezovoAction;
class RezovoPopupMenu;
class BuildLogItem;
class SearchBox;
class SolutionLoadError;

class ProjectListView : public RezovoListView {
    Q_OBJECT
public:
    explicit ProjectListView(QWidget* parent = nullptr, const char* name = nullptr);

public slots:
    // A dropped solution file opens through the main window; other drops go
    // to the explorer's drop on the row under the pointer.
    void listViewDropEvent(QDropEvent* event);

protected:
    QMimeData* dragObject() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
};

// One step of the explorer's undo and redo lists. target is the parent row
// of a removal or insertion, or the renamed row; name is what a rename step
// puts back.
struct ProjectUndoStep {
    enum Kind { ItemRemoved = 0, ItemInserted = 1, ItemRenamed = 2 };
    ProjectItem* target = nullptr;
    ProjectItem* child = nullptr;
    QString name;
    int kind = ItemRemoved;
};

class ProjectWindow : public RezovoDockWindow, public SessionObject, public SpotlightInterface {
    Q_OBJECT
    Q_PROPERTY(bool canDelete READ canDelete)
    Q_PROPERTY(bool canCut READ canCut)
    Q_PROPERTY(bool canCopy READ canCopy)
    Q_PROPERTY(bool canPaste READ canPaste)
    Q_PROPERTY(bool canRename READ canRename)
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)
public:
    ProjectWindow(const QString& caption, const QPixmap& icon, const char* name, QWidget* parent,
                  const char* helpName = nullptr, unsigned flags = 0);
    ~ProjectWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    bool restoresSessionElement() const override { return true; }
    void restoreSessionElement(const SessionElement* element, const QString& directory) override;

    ProjectListView* listView() const { return m_view; }
    SearchBox* searchBox() const { return m_searchBox; }
    QWidget* filterBar() const { return m_filterBar; }
    RezovoAction* nameFilterAction() const { return m_nameFilter; }
    QMenu* buildMenu() const;
    DropdownAction* buildDropdown() const { return m_buildDropdown; }
    DropdownAction* folderDropdown() const { return m_folderDropdown; }

    // Queries of the main window.
    ProjectElement* currentElement() const;
    ProjectItem* currentProjectItem() const;
    ProjectItem* activeProjectItem() const { return m_activeProjectItem; }
    bool canDelete() const;
    bool canAddFolder() const;
    void selectFileItem(const Path& path);
    // The file element whose path for the build configuration is the path:
    // first among the rows of recently opened files, then the first of the
    // solution; null when none.
    ProjectElement* findFileElement(const Path& path) const;
    static ProjectItem* findItemByKind(ProjectItem* first, int kind);
    // The projects that get rows: hidden elements and what they hold are
    // not counted.
    static int countProjects(ProjectElement* first);
    static bool hasChildNamed(ProjectElement* element, const QString& name);
    ProjectItem* findItemByNamePath(const QString& path) const;
    // The element's row; rows left to be made above it are made first.
    ProjectItem* itemForElement(ProjectElement* element) const;
    // Makes the rows deferred below row, one level: the view's order by
    // name, before the rows generated below it; folders among them defer
    // their own.
    static void createDeferredRows(ProjectItem* row);
    void selectElementItem(ProjectElement* element);
    void closeSolution();
    void collapseToKind(int kind);
    QString configurationName() const { return m_configuration; }
    // A new name refreshes and, when configuration-dependent rows show,
    // marks every element row's outputs.
    void setBuildConfiguration(const QString& configuration);
    // The main window's build configuration, "Common" without one.
    static QString buildConfiguration();

    // Rows.
    ProjectItem* createItems(ProjectElement* first, ProjectItem* parent, ProjectLoadProgressInterface* progress,
                             int total, int* counter);
    void setActiveProjectItem(ProjectItem* item);
    // Rows for a project added to the shown solution, as one undoable
    // insertion; the new row becomes current and the active project.
    void addProjectItems(ProjectElement* project);
    void selectActiveProjectByName(const QString& name);
    void rememberItemSizes();

    // Deferred work.
    void scheduleItemUpdate(ProjectItem* item);
    void scheduleRefresh(ProjectItem* item);
    void wakeWork();
    void waitForStatusQuery();
    // Whether every queued row has nothing left but the status the running
    // background query is bringing.
    bool onlyWaitingForStatusQuery() const;
    void dequeueItem(ProjectItem* item);
    // Both work queues emptied, their rows marked as in neither.
    void clearWorkQueues();
    // The item and every row below it leave the work queues.
    void dequeueItemTree(ProjectItem* item);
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
    // The questions of opening a packaged solution; tests give their own, an
    // empty function runs the dialog.
    struct PackageQuestions {
        // The directory to unpack into; empty cancels.
        std::function<QString(QWidget* parent, const QString& start)> directory;
        // A file on disk dated later than its member: QMessageBox::Yes
        // overwrites it, QMessageBox::No keeps it, anything else ends the
        // load.
        std::function<int(QWidget* parent, const QString& target)> overwrite;
        // One of the several solution files unpacked; empty cancels.
        std::function<QString(QWidget* parent, const QString& directory)> solution;
    };
    static void setPackageQuestions(PackageQuestions questions);
    bool saveSolution();
    // Whether a solution file, or the managed CMakeLists.txt, changed on disk
    // since it was read or written.
    bool projectFilesChanged() const;
    // Whether the path is the solution file or the managed CMakeLists.txt.
    bool isProjectFile(const Path& path) const;
    // The managed CMakeLists.txt section of the loaded solution.
    void readCMakeLists();
    // Rewrites the file whole; false (after saying why) when it could not
    // be written, and then no reload is queued.
    bool writeCMakeLists(const Path& file);
    const CMakeListsSection& cmakeSection() const { return m_cmake; }
    // Whether the row's file is a source of the managed CMakeLists.txt section.
    bool isListedInCMakeLists(ProjectItem* item) const;
    // Repaints the rows with elements at and below the row.
    void repaintItemTree(ProjectItem* item);
    // The edition's hooks where it extends the explorer; unchanged without.
    QMenu* extendContextMenu(QMenu* menu, ProjectElement* element, const QString& configuration);
    bool changeReloadsProperties(ProjectElement* element, const QString& option);
    QList<PropertyValue*> adjustPropertyList(const QList<PropertyValue*>& values, ProjectElement* element);
    // Writes a copy under the name (".qvProject" appended when missing) and
    // continues with it; on a failed write the loaded solution stays.
    bool saveSolutionAs(const QString& path);
    // Links the solution file into the loaded one with rows below the
    // solution's row; null (after saying why) when it cannot be loaded.
    ProjectElement* linkSolution(const QString& fileName);
    // The package name offered for the loaded solution.
    QString defaultPackageName() const;
    bool sourceControlConnected() const { return m_sourceControlConnected; }

    // Source control of the loaded solution.
    void connectSourceControl();
    void updateSourceControlActions();
    void updateSourceControlActionStates(ProjectItem* item);
    bool isSourceControlOperationApplicable(int code, ProjectItem* item);
    // Every item below first (its siblings included) that stands for one
    // file, by path; a later item of a path replaces an earlier one.
    void collectSourceControlItems(ProjectItem* first, QMap<QString, ProjectItem*>& byPath);
    QVector<int> countApplicableItems(const QList<ProjectItem*>& items);
    void markItemsForPath(const Path& path);
    ProjectItem* findItemForPath(const Path& path);
    void handleSourceControlStatusResults(const QString& path, const SourceControlFileStatus& status,
                                          const QString& errorText);
    void sourceControlStatusArrived(const QString& path, const SourceControlFileStatus& status,
                                    const QString& errorText)
    {
        handleSourceControlStatusResults(path, status, errorText);
    }
    void resolveUnknownItemsInFolder(const QList<ProjectItem*>& queue, const QString& folder);
    void applySourceControlStatus(const QString& path, const SourceControlFileStatus& status);
    void refreshItemSourceControlStatus(ProjectItem* item);
    ProjectItem* firstItemForPath(const QString& path) const;
    const QHash<QString, QList<ProjectItem*>>& sourceControlItemsByPath() const { return m_itemsByPath; }
    // Changes whenever the path table is emptied.
    quint64 sourceControlPathTable() const { return m_pathTable; }
    void registerSourceControlPath(ProjectItem* item, const QString& path);
    const SourceControlRepositoryInfo& repositoryInfo() const { return m_repositoryInfo; }
    bool sourceControlLoginKnown() const { return m_loginKnown; }
    QByteArray sourceControlUserName() const { return m_userName; }
    QByteArray sourceControlPassword() const { return m_password; }
    // The explorer's failure box of the provider's last operation.
    void reportSourceControlError();
    // The source-control entries of the item; with asSubmenu in a submenu
    // "Source Control".
    void addSourceControlMenu(ProjectItem* item, QMenu* menu, bool asSubmenu);
    // Runs the operation over the items: with the recursive bit over every
    // file below them, one item per path.
    void runSourceControlCommand(int code, const QList<ProjectItem*>& items);
    void compareWithSourceControl(ProjectItem* item, const QString& revision);
    const QStringList& temporaryFiles() const { return m_temporaryFiles; }
    // The items of the status cycle's counter.
    void countSourceControlResult() { ++m_cycleCounter; }

    // Editing.
    bool canCut() const { return canCopy(); }
    bool canCopy() const;
    bool canPaste() const;
    bool canRename() const;
    bool canUndo() const { return !m_undoList.isEmpty(); }
    bool canRedo() const { return !m_redoList.isEmpty(); }
    bool isProjectSelected() const;
    bool isSolutionSelected() const;
    static bool subtreeContains(Q3ListViewItem* item, Q3ListViewItem* other);
    const QList<ProjectUndoStep*>& undoList() const { return m_undoList; }
    const QList<ProjectUndoStep*>& redoList() const { return m_redoList; }
    ProjectElement* clipboardElement() const { return m_clipboard; }
    // Records a step; a new step empties the redo list.
    void recordStep(ProjectItem* target, ProjectItem* child, const QString& name, int kind);
    ProjectItem* addFolderItem(ProjectItem* parent, const QString& name, const QString& filter);
    void newFolder(ProjectItem* item, const QString& name, const QString& sourceDirectory, const QString& filter,
                   bool recurse, const QString& exclude);
    void storeDynamicFolderProperties(ProjectItem* folderItem, const QString& path, const QString& filter, bool recurse,
                                      const QString& exclude);
    void applyDynamicFolderProperties(ProjectItem* folderItem, const QString& path, const QString& filter, bool recurse,
                                      const QString& exclude);
    void removePropertyItem(ProjectItem* item);
    // A drop on a row: a file list adds files and dynamic folders, anything
    // else moves the current row.
    void dropOnItem(ProjectItem* target, const QMimeData* data);
    // Runs the new-folder dialog: false when it was cancelled, else the
    // name, source directory, filter, recurse and exclude it gave.
    using NewFolderDialogRunner = std::function<bool(QWidget* parent, QString& name, QString& source, QString& filter,
                                                     bool& recurse, QString& exclude)>;
    static void setNewFolderDialogRunner(NewFolderDialogRunner runner);
    // Runs the new-file dialog with the one choice of a C file that is
    // created and opened but added to no project; the file's path, or empty.
    using NewCFileRunner = std::function<QString(QWidget* parent, ProjectElement* target)>;
    static void setNewCFileRunner(NewCFileRunner runner);
    // Runs the dynamic-folder editor on the folder (null allowed).
    using DynamicFolderEditorRunner = std::function<void(QWidget* parent, ProjectElement* folder)>;
    static void setDynamicFolderEditorRunner(DynamicFolderEditorRunner runner);
    // Rows for the folder and file children of the row's element, into
    // folders.
    void createFolderItems(ProjectItem* item);

    // Opening and importing.
    void openItem(ProjectItem* item);
    void activateItem(Qt::KeyboardModifiers modifiers);
    void openFileNamedByProperty(ProjectElement* element, const PropertyClass* option, const QString& configuration);
    void importFile(QWidget* parent, ProjectElement* element, const PropertyClass* option,
                    const QString& configuration);
    void copyFileIntoProject(ProjectElement* file);
    void importDynamicFolderFiles(ProjectElement* folder);
    void forgetItem(ProjectItem* item);
    const QList<ProjectItem*>& recentFileItems() const { return m_recentFileItems; }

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

    // Runs the device-tree and CMake options dialogs and answers their
    // result; tests give their own, the default runs them modally.
    using DialogRunner = std::function<int(QDialog* dialog)>;
    static void setDialogRunner(DialogRunner runner);
    static int runDialog(QDialog* dialog);
    // Asks for an existing file to add to the managed CMakeLists.txt; empty
    // when cancelled. Tests give their own.
    using ExistingFileChooser = std::function<QString(QWidget* parent, const QString& directory)>;
    static void setExistingFileChooser(ExistingFileChooser chooser);
    // Runs the properties dialog and answers its result; tests give their
    // own, the default runs it modally.
    using PropertiesDialogRunner = std::function<int(PropertyListDialog* dialog)>;
    static void setPropertiesDialogRunner(PropertiesDialogRunner runner);
    // The context menu's entries for the row, by its kind.
    void fillContextMenu(QMenu* menu, ProjectItem* item);
    int addFavoritePropertyMenus(QMenu* menu, ProjectElement* element);
    int addFavoritePropertyEntries(QObject* parent, QMenu* menu, ProjectElement* element, const QString& configuration);
    void addBatchBuildMenu(QMenu* menu, ProjectItem* item);
    bool hasBatchBuildConfigurations(ProjectItem* item);
    void addToolActionsToMenu(QMenu* menu, ProjectElement* element, const QString& configuration);
    // A registry action, else one of the explorer's own.
    QAction* namedAction(const QString& name) const;
    // Files of the loaded solution whose names hold the text.
    void spotlight(const QString& text, HistoryManager* results) override;

signals:
    void message(const QString& text);
    // Declared for the environment's connections; never emitted.
    void warning(const QString& text);
    void progress(int done, int total, const char* text, const char* detail);
    void progress(int done, int total, const char* text);
    void progress(int done, int total);
    void progress(int done);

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
    // Links another solution into the loaded one, asking for its file.
    void importSolution();
    void runScript() { run(); }
    void useForSectionPlacement();
    void useForMemoryMap();
    void useForLinkerScript();
    void useForRegisterDefinitions();
    void useForTargetScript();
    void useForThreadsScript();
    // Runs the filters again soon while the pending-changes filter is on.
    void filteringChanged();

    // Editing commands on the current row.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void rename();
    void del();
    void remove() { del(); }
    void removeSelectedItem();

    // Opening commands on the current row.
    void open();
    void openAll();
    void quickView();
    void edit();
    void openInExplorer();
    void copyFullPath();
    void editProperty();
    void openFileFromProperty();
    void importFileFromProperty();
    void copyFileLocally();
    void importPackageFiles();
    void editProjectFileAsText();
    void setActiveProject();
    void projectPropertiesChanged(ProjectElement* element);
    // "Clear" removes the current element's flag for "Common"; any other
    // name sets it.
    void setFlag(const QString& flag);
    // For the build configuration only.
    void excludeFromBuild(bool exclude);
    void focusProperties();
    void setPerspective(const QString& name);
    void nextProperty();
    void previousProperty();
    void projectChanged(ProjectElement* element);
    // New or removed configurations: every element row's option rows are
    // built again.
    void configurationsChanged(ProjectElement* element);
    // Reloads after an outside change when the user agrees.
    void checkProjectChanged();
    void propertyChanged(ProjectElement* element, const QString& configuration, const PropertyClass* definition);
    void run();
    virtual void contextMenuRequested(Q3ListViewItem* item, const QPoint& position, int column);

    // Source control.
    void configureSourceControl();
    void disconnectSourceControl();
    void refreshSourceControlStatus();
    void fileSaved(const Path& path);
    void vcsCompare();
    void vcsMerge();
    void vcsSwitchBranch();
    void vcsShowSourceControlExplorer();

protected slots:
    virtual void removeDynamicFolder();
    virtual void reloadDynamicFolder();
    virtual void dynamicFolderProperties();
    virtual void importDynamicFolder();
    virtual void editDTSFile();
    virtual void editCMakeLists();
    virtual void addNewFileToCMakeLists();
    virtual void addExistingFileToCMakeLists();
    virtual void removeFileFromCMakeLists();
    virtual void editCMakeListsOptions();
    void newFolderClicked();
    void itemRenamed(Q3ListViewItem* item, int column);
    void doubleClicked(Q3ListViewItem* item);
    void returnPressed(Q3ListViewItem* item);
    void toggleFavorite();

private slots:
    void currentChanged(Q3ListViewItem* item);

protected:
    void customEvent(QEvent* event) override;

private:
    // Saves what the item's comparison or merge reads; false when an
    // editor could not save.
    bool saveBeforeComparison(ProjectItem* item);
    void closeSourceControl();
    // The download and verify actions name the active project.
    static void nameActiveProjectInActions(const QString& name);
    void storeSourceControlLogin();
    void sourceControlColumnMenu(Q3ListViewItem* item, const QPoint& point, int column);
    QString sourceControlTemporaryFile(ProjectItem* item, const char* suffix);
    void reportSlowSourceControl(const QString& format, qint64 milliseconds);
    // Starts the background status query of the item's folder, its log
    // group under parent (null: a top-level row).
    void launchStatusQuery(const QString& path, BuildLogItem* parent);
    // Starts the query of a refresh's first row while the other rows are
    // still being marked, when nothing answers it at once; false leaves the
    // row to the work queue.
    bool startEarlyStatusQuery(ProjectItem* item);
    void reportSourceControlFailureOn(const QString& heading);
    void reportLoadFailure(const SolutionLoadError& error, ProjectLoadProgressInterface* progress);
    void runItemWork(ProjectItem* item, int bits);
    void markFilterMatch(ProjectItem* item, QList<ProjectItem*>& kept);
    static void clearFilterHighlight(ProjectItem* item);
    void applyHeaderSettings(const QString& name);
    void markItem(ProjectItem* item, int bit);
    // Takes a row out of its parent row and its element out of the parent
    // element, or puts both back.
    void detachRow(ProjectItem* parent, ProjectItem* child);
    void attachRow(ProjectItem* parent, ProjectItem* child);
    // Undoes the step, or does it again.
    void applyStep(ProjectUndoStep* step, bool undoing);
    // The current row when it shows an element (kinds 0 to 3).
    ProjectItem* currentElementRow() const;
    bool elementRowModifiable(ProjectItem* item) const;
    void buildQuietly(ProjectElement* element, int flags);
    void suspendSorting();
    void resumeSorting();
    // Ends a suspension by sorting only the parent's rows and the new
    // row's subtree; ordered says the subtree's rows are in the view's order.
    void resumeSortingBelow(ProjectItem* parent, ProjectItem* row, bool ordered = false);
    // Rows for first and its siblings below parent, a row outside the view,
    // each level made whole and added at once; for the sort column 0 in the
    // view's order by name. False when some level waits for the view's sort.
    bool createDetachedItems(ProjectElement* first, ProjectItem* parent, int sortColumn, bool ascending);
    // Leaves the rows below a new folder row to be made when first needed.
    static void deferChildRows(ProjectItem* row);
    static bool sortChildrenByName(Q3ListViewItem* item, int column, bool ascending);
    // Sorts the rows below row; byNameOnly leaves what only the view can sort
    // and says whether there was any.
    bool sortBelow(ProjectItem* row, bool byNameOnly);
    // Copies source to destination with the overwrite question; false when
    // the command ends.
    bool copyIntoProject(QWidget* parent, const QString& source, const QString& destination);
    void clearEditingState();
    // Drops the steps that name a row of the subtree about to be deleted.
    void forgetRowsInSteps(ProjectItem* row);
    void connectPropertyActions();
    void connectProjectSystem();
    // The quiet builds after a paste run once from the event loop, so that
    // a run of pastes costs one build of each element.
    void scheduleQuietBuild(ProjectItem* row, int flags);
    void runQuietBuilds();

    ProjectListView* m_view = nullptr;
    RezovoPopupMenu* m_buildMenu = nullptr;
    DropdownAction* m_folderDropdown = nullptr;
    DropdownAction* m_buildDropdown = nullptr;
    RezovoAction* m_nameFilter = nullptr;
    RezovoAction* m_sourceControlFilter = nullptr;
    RezovoAction* m_editProperties = nullptr;
    SearchBox* m_searchBox = nullptr;
    QWidget* m_filterBar = nullptr;
    ProjectItem* m_activeProjectItem = nullptr;
    QString m_configuration = QStringLiteral("Common");
    QList<ProjectItem*> m_recentFileItems;
    bool m_sourceControlConnected = false;
    QByteArray m_userName;
    QByteArray m_password;
    bool m_loginKnown = false;
    // The login element's password of an old session, moved to the login
    // store when the login is next known.
    QByteArray m_sessionPassword;
    SourceControlRepositoryInfo m_repositoryInfo;
    QStringList m_temporaryFiles;
    std::unique_ptr<QTemporaryDir> m_temporaryDirectory;
    QHash<QString, QList<ProjectItem*>> m_itemsByPath;
    quint64 m_pathTable = 1;
    BuildLogItem* m_queryGroup = nullptr;
    QElapsedTimer m_queryClock;
    qint64 m_cycleStart = 0;
    bool m_cycleReport = false;
    int m_cycleCounter = 0;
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
    CMakeListsSection m_cmake;
    QString m_cmakeStartMarker;
    QString m_cmakeEndMarker;
    QList<ProjectUndoStep*> m_undoList;
    QList<ProjectUndoStep*> m_redoList;
    QSet<ProjectItem*> m_retainedItems;
    ProjectElement* m_clipboard = nullptr;
    QString m_clipboardDirectory;
    int m_sortSuspension = 0;
    int m_savedSortColumn = 0;
    bool m_savedSortAscending = true;
    // Option names offered as favourites in the context menu.
    QStringList m_favoriteProperties;
    QList<QPair<ProjectItem*, int>> m_quietBuilds;
    bool m_quietBuildPosted = false;
};

// Adds the file under the item's project; null when it is already there
// (quiet) or the user declined the duplicate.
ProjectItem* addFileToProject(ProjectWindow* window, ProjectItem* item, const QString& fileName, bool quiet);

// Copies the files and file options of the element's tree that lie outside
// its project into the project; files matching the ";"-separated no-copy
// patterns stay where they are.
void importNonLocalFiles(ProjectWindow* window, ProjectElement* element, bool copyFiles, bool copyUserIncludes,
                         bool createRelativeDirectories, const QString& noCopyFilter);

// Removes a property-group value and the options its group entry lists.
void removePropertyGroupValue(PropertyValue* value);

// A status code set on a row with its text, column image and style.
void setItemSourceControlStatus(ProjectItem* item, int state);
// A provider's record applied to every row registered under the path.
void applySourceControlStatusToPath(ProjectWindow* explorer, const QString& path,
                                    const SourceControlFileStatus& status);

extern ProjectWindow* g_projectWindow;
