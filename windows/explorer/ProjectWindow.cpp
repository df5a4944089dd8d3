/*
 * Runs the project explorer: it mirrors the loaded element tree as ProjectItem rows and keeps
 * their state, the filters and the actions in step with it. loadSolution opens the file and
 * createItems builds the rows, while closeSolution undoes both. Slow work on rows is asked for
 * through requestItemWork, waits in two queues and is run in short slices by refreshNext on a
 * timer. Rows point into elements, and the queues, the recent files and the active project point
 * to rows, so closing drops those pointers first, then the rows, then the elements.
 */
#include "ProjectWindow.h"

#include "ExplorerRules.h"
#include "LoadErrorLocation.h"
#include "ProjectItemDrag.h"
#include "ProjectSessionItem.h"
#include "ProjectTemplateChooser.h"
#include "SourceControlStatusOptions.h"
#include "gui/output/ProjectLoadProgress.h"
#include "windows/explorer/sourcecontrol/SourceControlForeground.h"
#include "windows/explorer/sourcecontrol/SourceControlLoginStore.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/BusyCursor.h"
#include "app/services/CodeDocument.h"
#include "app/services/FileDialog.h"
#include "app/services/ProjectWindowHooks.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "app/services/SourceControlService.h"
#include "app/session/SessionDocument.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "packages/core/PackageArchive.h"
#include "project/builder/Bookmark.h"
#include "project/builder/BuildLogInterface.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/PackageArchiveSink.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"
#include "project/model/SolutionSave.h"
#include "qtx/FileHelpers.h"

#include <QApplication>
#include <QPointer>

#include <QDir>
#include <QDomDocument>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>
#include <unordered_map>
#include <vector>

// The list's drop handler tests this for null before it forwards a drop, and the destructor clears
// it when it still names the window being destroyed.
ProjectWindow* g_projectWindow = nullptr;

namespace {

// These two names are used twice: to recognise a change in settingChanged, and by the constructor,
// which calls settingChanged with them to apply the stored values at start.
const char* const kStatisticsDisplay = "Environment/Project Explorer/Statistics Display";
const char* const kSourceControlColumn = "Environment/Project Explorer/Show Source Control Column";

// Every item of the tree in list order.
template <typename F> void forEachItem(Q3ListView* view, F f)
{
    QList<Q3ListViewItem*> stack;
    for (Q3ListViewItem* top = view->firstChild(); top; top = top->nextSibling()) {
        stack << top;
        while (!stack.isEmpty()) {
            Q3ListViewItem* item = stack.takeLast();
            // The callback runs before the row's children are read, so rows it adds below the row
            // are visited too. It must not delete the row, which is used again right after.
            f(item);
            QList<Q3ListViewItem*> children;
            // Prepending turns the children round, because takeLast takes from the end: A, B, C
            // are stacked as C, B, A, so A comes off first and its own children go on top of B.
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                children.prepend(child);
            stack << children;
        }
    }
}

// Answers false for any missing project file without asking the user. Both loadSolution and
// linkSolution pass it to the project system.
class ProjectWindowProjectFileNotFoundErrorHandler : public ProjectFileNotFoundErrorHandler {
public:
    bool fileNotFound(const QString&) override { return false; }
};

// A plain override cursor for the span of a load or a save.
} // namespace

ProjectListView::ProjectListView(QWidget* parent, const char* name) : RezovoListView(parent, name)
{
    setGridLines(0xA00);
    setTreeStepSize(treeStepSize() + 2);
    setItemMargin(1);
    addColumn(QStringLiteral("Project Items"));
    addColumn(QStringLiteral("=Code"));
    addColumn(QStringLiteral("=Data"));
    // Column 3 is the source-control column. It has no caption and shows the repository icon in
    // its header when that icon exists.
    addColumn(QString());
    for (int column = 1; column <= 3; ++column)
        setColumnAlignment(column, Qt::AlignRight);
    if (QPixmap* icon = sourceControlRepositoryIcon())
        model()->setHeaderData(3, Qt::Horizontal, QIcon(*icon), Qt::DecorationRole);
    header()->setSectionsClickable(true);
    // Column 0 takes the width the other columns leave, so the last section must not stretch as
    // well.
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    // The header starts hidden to match m_headerShown; settingChanged shows it once the size
    // columns or the source-control column are on.
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setSorting(0, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    connect(this, &Q3ListView::dropped, this, &ProjectListView::listViewDropEvent);
}

void ProjectListView::dragEnterEvent(QDragEnterEvent* event)
{
    // Files from outside arrive as URLs and rows of this tree under the private format. Whether
    // the row under the pointer takes the drop is decided later, in listViewDropEvent.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasFormat(QLatin1String(ProjectItemDrag::Format)))
        event->acceptProposedAction();
    else
        RezovoListView::dragEnterEvent(event);
}

void ProjectListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasFormat(QLatin1String(ProjectItemDrag::Format)))
        event->acceptProposedAction();
    else
        RezovoListView::dragMoveEvent(event);
}

void ProjectListView::listViewDropEvent(QDropEvent* event)
{
    if (!event)
        return;
    if (event->mimeData()->hasUrls()) {
        QStringList files;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        // A solution among the dropped local files is opened wherever in the list it lands, before
        // any row is looked at. If none is found, the drop goes on to the row below the pointer.
        const QString solution = ExplorerRules::solutionToOpen(files);
        if (!solution.isEmpty()) {
            if (MainWindowInterface* window = mainWindowInterface())
                window->openSolutionFile(solution);
            return;
        }
    }
    // The drop position is in contents coordinates, while itemAt is given viewport ones, so a
    // scrolled list would pick the wrong row without the conversion. A drop on empty space makes
    // the cast null and is ignored.
    auto* target = dynamic_cast<ProjectItem*>(itemAt(contentsToViewport(event->pos())));
    if (!target || !target->acceptDrop(event->mimeData()) || !g_projectWindow)
        return;
    event->acceptProposedAction();
    g_projectWindow->dropOnItem(target, event->mimeData());
}

ProjectWindow::ProjectWindow(const QString& caption, const QPixmap& icon, const char* name, QWidget* parent,
                             const char* helpName, unsigned flags)
    // The help name is the object name F1 looks for ("$" and the page).
    : RezovoDockWindow(caption, QIcon(icon), QStringLiteral("Project Explorer"), parent, helpName ? helpName : name,
                       flags)
{
    setWindowTitle(QStringLiteral("Project Explorer"));
    m_nameFilter = new RezovoAction(parent ? static_cast<QObject*>(parent) : this, "ToggleProjectNameFilter", true);
    m_nameFilter->setToolTip(QStringLiteral("Name Filter"));
    m_sourceControlFilter =
        new RezovoAction(*sourceControlModifiedIcon(), parent ? static_cast<QObject*>(parent) : this,
                         "ToggleProjectSourceControlFilter", true);
    m_sourceControlFilter->setToolTip(QStringLiteral("Pending Changes Filter"));
    m_sourceControlFilter->setEnabled(false);

    QObject* mainWindow = parent ? static_cast<QObject*>(parent) : this;
    // Picks the constructor by whether there is an image, so an icon getter that returns null
    // gives an action without an icon.
    const auto plain = [](QObject* owner, const char* actionName, const QPixmap* image) {
        return image ? new RezovoAction(*image, owner, actionName) : new RezovoAction(owner, actionName);
    };
    connect(plain(mainWindow, "CopyFileToProject", nullptr), &RezovoAction::activated, this,
            &ProjectWindow::copyFileLocally);
    connect(plain(mainWindow, "ImportPackageFiles", nullptr), &RezovoAction::activated, this,
            &ProjectWindow::importPackageFiles);
    connect(plain(mainWindow, "ImportDynamicFolder", nullptr), &RezovoAction::activated, this,
            &ProjectWindow::importDynamicFolder);
    connect(plain(mainWindow, "EditSolutionAsText", nullptr), &RezovoAction::activated, this,
            &ProjectWindow::editProjectFileAsText);
    connect(plain(mainWindow, "OpenDeviceTreeDialog", nullptr), &RezovoAction::activated, this,
            &ProjectWindow::editDTSFile);
    connect(new RezovoAction(mainWindow, "ProjectExplorerExcludeFromBuild", true), &QAction::toggled, this,
            &ProjectWindow::excludeFromBuild);
    connect(plain(mainWindow, "SaveSolutionAs", nullptr), &RezovoAction::activated, this,
            &ProjectWindow::saveProjectFileAs);
    connect(plain(mainWindow, "PackageSolution", nullptr), &RezovoAction::activated, this,
            &ProjectWindow::packageSolution);
    m_editProperties = plain(this, "EditProjectExplorerProperties", propertiesIcon());
    plain(this, "ProjectExplorerNextProperty", projectExplorerNextPropertyIcon());
    plain(this, "ProjectExplorerPreviousProperty", projectExplorerPreviousPropertyIcon());
    connect(plain(this, "ProjectExplorerCollapseSolutions", solutionIcon()), &RezovoAction::activated, this,
            &ProjectWindow::collapseToSolutions);
    connect(plain(this, "ProjectExplorerCollapseProjects", projectExplorerIcon()), &RezovoAction::activated, this,
            &ProjectWindow::collapseToProjects);
    connect(plain(this, "ProjectExplorerCollapseFolders", folderClosedIcon()), &RezovoAction::activated, this,
            &ProjectWindow::collapseToFolders);
    connect(plain(this, "ProjectExplorerCollapseFiles", fileIcon()), &RezovoAction::activated, this,
            &ProjectWindow::collapseToFiles);
    connect(plain(this, "ProjectExplorerCollapseAll", collapseIcon()), &RezovoAction::activated, this,
            [this] { m_view->collapseAll(); });
    connect(plain(this, "ProjectExplorerExpandAll", expandIcon()), &RezovoAction::activated, this,
            [this] { m_view->expandAll(); });

    // The build menu and the two drop-downs of the tool strip.
    const auto registryAction = [](const char* actionName) -> Q3Action* {
        Actions* actions = Actions::instance();
        return actions ? actions->findAction(QLatin1String(actionName)) : nullptr;
    };
    m_buildMenu = new RezovoPopupMenu(this);
    // A null entry stands for a separator. A name the registry does not know is left out, while
    // the separators round it stay.
    const char* const buildEntries[] = {
        "BuildCompile",           nullptr, "BuildBuildProject",       "BuildRebuildProject",
        "BuildCleanProject",      nullptr, "BuildBuildSolution",      "BuildRebuildSolution",
        "BuildCleanSolution",     nullptr, "BuildBatchBuildProject",  "BuildBatchRebuildProject",
        "BuildBatchCleanProject", nullptr, "BuildBatchBuildSolution", "BuildBatchRebuildSolution",
        "BuildBatchCleanSolution"};
    for (const char* entry : buildEntries) {
        if (!entry)
            m_buildMenu->addSeparator();
        else if (QAction* action = registryAction(entry))
            m_buildMenu->addAction(action);
    }
    clearMenuShortcuts(m_buildMenu);
    // Takes over the captions, icon and status tip once. Nothing here follows a later change of
    // the registry action, and a missing source leaves the drop-down as it was built.
    const auto copyTexts = [&](Q3Action* to, const char* from) {
        if (Q3Action* source = registryAction(from)) {
            to->setText(source->text());
            to->setMenuText(source->menuText());
            to->setIconSet(source->iconSet());
            to->setStatusTip(source->statusTip());
        }
    };
    m_folderDropdown = new DropdownAction(QString(), QIcon(), QString(), QKeySequence(), this, nullptr, nullptr);
    copyTexts(m_folderDropdown, "ProjectNewFolder");
    connect(m_folderDropdown, &RezovoAction::activated, this, &ProjectWindow::newFolderClicked);
    m_buildDropdown = new DropdownAction(this, m_buildMenu, "ProjectExplorerBuildAction");
    copyTexts(m_buildDropdown, "BuildBuildProject");
    connect(m_buildDropdown, &RezovoAction::activated, this, [] {
        if (auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface()))
            window->buildActiveProject();
    });
    if (currentGUIBuilder)
        currentGUIBuilder->populateMenuBarAware(dockToolbar(), QStringLiteral("ProjectWindowStrip"));

    m_filterBar = new QWidget(this);
    auto* barLayout = new QVBoxLayout(m_filterBar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    barLayout->addLayout(row);
    m_searchBox = new SearchBox(m_filterBar, "ProjectSearchBox");
    row->addWidget(m_searchBox, 100);
    m_filterBar->hide();
    // Stretch 0 against the view's 100 leaves the spare room to the tree, and the bar, hidden
    // until the name filter is on, takes no more than its own size.
    boxLayout()->addWidget(m_filterBar, 0);
    const Q3Action* focusFilter = registryAction("FocusProjectFilter");
    const QKeySequence focusKey = focusFilter ? focusFilter->shortcut() : QKeySequence();
    m_searchBox->setDescription(
        focusKey.isEmpty() ? QStringLiteral("Filter Project")
                           : QStringLiteral("Filter Project (%1)").arg(focusKey.toString(QKeySequence::NativeText)));

    m_view = new ProjectListView(this, "ProjectListView");
    m_view->setMessage(QStringLiteral("No project"));
    boxLayout()->addWidget(m_view, 100);
    m_searchBox->setListView(m_view, 1);
    // Giving focus to the dock window or its tool strip lands in the tree, so the keyboard works
    // on rows straight away.
    setFocusProxy(m_view);
    dockToolbar()->setFocusProxy(m_view);

    filterTimer = new QTimer(this);
    filterTimer->setSingleShot(true);
    // One shot runs one slice of row work. refreshNext must therefore arm the timer again while
    // rows are still queued, through wakeWork or waitForStatusQuery, or they would stay waiting.
    m_workTimer = new QTimer(this);
    m_workTimer->setSingleShot(true);
    connect(filterTimer, &QTimer::timeout, this, &ProjectWindow::processFiltering);
    connect(m_workTimer, &QTimer::timeout, this, &ProjectWindow::refreshNext);
    m_searchBox->setEscapeMode(3);
    connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, this, &ProjectWindow::filterTextChanged);
    connect(m_searchBox, &SearchBox::closeClicked, this, &ProjectWindow::cancelNameFiltering);
    connect(m_searchBox, &SearchBox::cancelClicked, this, &ProjectWindow::cancelNameFiltering);
    connect(m_nameFilter, &QAction::toggled, this, [this] { nameFilterToggled(); });
    connect(m_sourceControlFilter, &QAction::toggled, this, [this] { sourceControlFilterToggled(); });
    // Lets eventFilter see the search line lose focus, which closes a filter bar left empty.
    if (m_searchBox->lineEdit())
        m_searchBox->lineEdit()->installEventFilter(this);
    connect(m_view, QOverload<Q3ListViewItem*>::of(&Q3ListView::currentChanged), this, &ProjectWindow::currentChanged);
    connect(m_view, QOverload<Q3ListViewItem*, int>::of(&Q3ListView::itemRenamed), this, &ProjectWindow::itemRenamed);
    connect(m_view, QOverload<Q3ListViewItem*>::of(&Q3ListView::doubleClicked), this, &ProjectWindow::doubleClicked);
    connect(m_view, QOverload<Q3ListViewItem*>::of(&Q3ListView::returnPressed), this, &ProjectWindow::returnPressed);
    connect(m_view, &Q3ListView::contextMenuRequested, this, &ProjectWindow::sourceControlColumnMenu);
    // Paired with the destructor, which waits for the status thread and then sets the receiver
    // back to null, so that the thread does not keep a pointer to a destroyed window.
    sourceControl().statusThread()->setReceiver(this);
    if (EnvironmentSettings* store = environmentSettings())
        connect(store, &EnvironmentSettings::settingChanged, this, &ProjectWindow::settingChanged);
    createSourceControlStatusOptions();
    // The settings signal reports later changes, so the stored values are applied here by hand.
    // settingChanged works on m_view and its header, hence these calls come after the view is
    // built.
    settingChanged(QLatin1String(kStatisticsDisplay));
    settingChanged(QLatin1String(kSourceControlColumn));
    connectPropertyActions();
    connectProjectSystem();
}

ProjectWindow::~ProjectWindow()
{
    clearEditingState();
    // The queues are emptied while the rows still exist, because clearWorkQueues writes to each
    // queued row.
    clearWorkQueues();
    // The wait has an upper limit, so closing the window cannot hang on a slow status query. The
    // receiver is taken away after it.
    sourceControl().statusThread()->wait(static_cast<unsigned long>(SourceControlForegroundSection::waitLimit()));
    sourceControl().statusThread()->setReceiver(nullptr);
    if (g_projectWindow == this)
        g_projectWindow = nullptr;
    // Rows go before the element tree they point into.
    delete m_view;
    // The view is a child widget that the QWidget base would otherwise delete after this class's
    // own members are gone. Deleting it here keeps the window whole while the rows go.
    m_view = nullptr;
}

QMenu* ProjectWindow::buildMenu() const
{
    return m_buildMenu;
}

QString ProjectWindow::defaultDockSite(const QString& perspective)
{
    return ExplorerRules::defaultDockSite(perspective);
}

QString ProjectWindow::buildConfiguration()
{
    // Without a main window, or when it names no configuration, the answer is "Common", so callers
    // can resolve paths without testing for an empty name.
    MainWindowInterface* window = mainWindowInterface();
    const QString configuration = window ? window->buildConfiguration() : QString();
    return configuration.isEmpty() ? QStringLiteral("Common") : configuration;
}

// Applies one setting by its name. The blocks are tested one after another rather than as a chain,
// and the header check at the end runs for any name, so a new setting can be added to several of
// them.
void ProjectWindow::settingChanged(const QString& name)
{
    if (name == QLatin1String("Environment/Project Explorer/Properties Display") ||
        name == QLatin1String("Environment/Project Explorer/Common Properties Display")) {
        forEachItem(m_view, [this](Q3ListViewItem* item) {
            if (auto* row = dynamic_cast<ProjectItem*>(item)) {
                // The work is queued, not done here, so a large tree does not block the settings
                // dialog. The repaint shows the row at once with what it has.
                requestItemWork(row, ProjectItem::UpdateProperties);
                row->repaint();
            }
        });
    }
    // Marks all rows for new output work. requestItemWork ignores rows without an element and rows
    // that already have the bit, so calling it twice in one change costs little more than the
    // walk.
    const auto markOutputs = [this] {
        forEachItem(m_view, [this](Q3ListViewItem* item) {
            if (auto* row = dynamic_cast<ProjectItem*>(item))
                requestItemWork(row, ProjectItem::UpdateOutputs);
        });
    };
    if (name == QLatin1String("Environment/Project Explorer/Statistics Read-Only Data Handling"))
        markOutputs();
    if (name == QLatin1String(kStatisticsDisplay)) {
        const bool shown = environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay);
        for (int column = 1; column <= 2; ++column) {
            if (shown) {
                m_view->setColumnWidth(column, 60);
                m_view->setColumnWidthMode(column, Q3ListView::Maximum);
                m_view->setColumnHidden(column, false);
                m_view->header()->setSectionResizeMode(column, QHeaderView::Interactive);
            } else {
                // The hidden size columns go to a fixed width mode, so they are no longer sized by
                // their contents while nobody sees them.
                m_view->setColumnWidthMode(column, Q3ListView::Manual);
                m_view->setColumnHidden(column, true);
                m_view->header()->setSectionResizeMode(column, QHeaderView::Fixed);
            }
        }
        // Sizes are asked for when the columns come on; turning them off needs no new work.
        if (shown)
            markOutputs();
    }
    if (name == QLatin1String("Environment/Project Explorer/Dependencies Display") ||
        name == QLatin1String("Environment/Project Explorer/Show Output Files"))
        markOutputs();
    if (name == QLatin1String("Environment/Project Explorer/Show Source Control Annotation") ||
        name == QLatin1String("Environment/Project Explorer/Show Non-Local Overlay") ||
        name == QLatin1String("Environment/Project Explorer/Show Dynamic Overlay") ||
        name == QLatin1String("Environment/Project Explorer/Count Files") ||
        name == QLatin1String("Environment/Project Explorer/Count Projects") ||
        name == QLatin1String("Environment/Project Explorer/Show Modified Properties"))
        repaintAll();
    if (name == QLatin1String(kSourceControlColumn)) {
        const bool shown =
            environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowSourceControlColumn);
        m_view->setColumnWidthMode(3, Q3ListView::Manual);
        if (shown)
            m_view->setColumnWidth(3, 40);
        m_view->setColumnHidden(3, !shown);
        m_view->viewport()->update();
    }
    // One header serves both kinds of column: with statistics off and the source-control column on
    // it is shown. Comparing with m_headerShown keeps unrelated settings from laying out the view
    // again.
    const bool header = environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay) ||
                        environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowSourceControlColumn);
    if (header != m_headerShown) {
        m_headerShown = header;
        m_view->header()->setVisible(header);
        m_view->triggerUpdate();
    }
}

void ProjectWindow::repaintAll()
{
    m_view->viewport()->update();
}

void ProjectWindow::currentChanged(Q3ListViewItem* item)
{
    // The row just chosen does not wait for its turn in the queue: its pending work runs first, so
    // that refresh sets the actions from its present state. When no row is current, refresh still
    // runs and turns the actions off.
    if (auto* row = dynamic_cast<ProjectItem*>(item))
        runItemWork(row, row->pendingWork);
    refresh(false);
}

ProjectElement* ProjectWindow::currentElement() const
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    // Option rows and configuration groups count as no element here, so commands that act on the
    // current element do not act on a setting row. Other rows give what element() holds, which may
    // be null.
    if (!item || item->kind() == ProjectItem::OptionRow || item->kind() == ProjectItem::ConfigurationGroup)
        return nullptr;
    return item->element();
}

ProjectItem* ProjectWindow::currentProjectItem() const
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || item->kind() == ProjectItem::OptionRow || item->kind() == ProjectItem::ConfigurationGroup)
        return nullptr;
    return item;
}

// A row can be deleted when its element and the loaded solution can both be modified and the
// element lies below that solution.
bool ProjectWindow::canDelete() const
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    ProjectElement* element = item ? item->element() : nullptr;
    if (!element || !element->canModify())
        return false;
    ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
    ProjectElement* up = element;
    // With no solution loaded the walk ends at null, and the test after it returns before solution
    // is used.
    while (up && up != solution)
        up = up->parentElement();
    if (!up || !solution->canModify())
        return false;
    // A solution linked into the loaded one may go, but the loaded one itself may not.
    if (item->kind() == ProjectItem::Solution)
        return element != solution;
    return item->kind() == ProjectItem::Project || item->kind() == ProjectItem::Folder ||
           item->kind() == ProjectItem::File;
}

bool ProjectWindow::canAddFolder() const
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item)
        return false;
    // A dynamic folder is refused, so new folders go below projects and ordinary folders.
    return item->kind() == ProjectItem::Project ||
           (item->kind() == ProjectItem::Folder && !ProjectSystem::isDynamicFolder(item->element()));
}

ProjectElement* ProjectWindow::findFileElement(const Path& path) const
{
    const QString configuration = buildConfiguration();
    // The files used lately are tried before the whole tree is searched. An element's path depends
    // on the configuration, so it has to be resolved before resolvedPath is compared.
    for (ProjectItem* item : m_recentFileItems) {
        ProjectElement* element = item->element();
        if (!element || !element->isFile())
            continue;
        element->resolveFilePath(configuration);
        if (element->resolvedPath() == path)
            return element;
    }
    if (!g_projectSystem || !g_projectSystem->solution())
        return nullptr;
    ProjectElement* element =
        g_projectSystem->findElementByPath(g_projectSystem->solution(), configuration, path.toString());
    // The search may also end at an element that is not a file, such as a project with that path,
    // and the caller then gets null.
    return element && element->isFile() ? element : nullptr;
}

// Makes the row of a file current, trying the recent rows, then the active project, then the whole
// solution. The current row changes in any case; scrolling to it depends on the sync setting.
void ProjectWindow::selectFileItem(const Path& path)
{
    const bool sync = environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerSyncEditor);
    const QString configuration = buildConfiguration();
    for (ProjectItem* item : m_recentFileItems) {
        ProjectElement* element = item->element();
        if (!element || !element->isFile())
            continue;
        element->resolveFilePath(configuration);
        if (element->resolvedPath() == path) {
            m_view->setCurrentItem(item);
            if (sync)
                m_view->ensureItemVisible(item);
            return;
        }
    }
    if (!g_projectSystem || !g_projectSystem->solution())
        return;
    ProjectElement* element = nullptr;
    // A file that belongs to several projects is shown in the active one when it is there.
    if (m_activeProjectItem && m_activeProjectItem->element())
        element = g_projectSystem->findElementByPath(m_activeProjectItem->element(), configuration, path.toString());
    if (!element)
        element = g_projectSystem->findElementByPath(g_projectSystem->solution(), configuration, path.toString());
    // itemForElement answers null for a null element, so this one test covers both a path that was
    // not found and an element without a row.
    ProjectItem* item = itemForElement(element);
    if (!item)
        return;
    m_view->setCurrentItem(item);
    if (sync)
        m_view->ensureItemVisible(item);
    if (element->isFile() && item->kind() != ProjectItem::PathRow) {
        // Removing the row before putting it in front keeps it in the list once. The list holds
        // plain pointers to rows, so closeSolution empties it before the rows are deleted.
        m_recentFileItems.removeAll(item);
        m_recentFileItems.prepend(item);
    }
}

// Looks through the given row and its next siblings before it goes down a level. With a folder
// that holds project X and, beside it, project Y, the search among those siblings gives Y, though
// X stands higher in the tree.
ProjectItem* ProjectWindow::findItemByKind(ProjectItem* first, int kind)
{
    for (Q3ListViewItem* item = first; item; item = item->nextSibling())
        if (auto* row = dynamic_cast<ProjectItem*>(item))
            if (row->kind() == kind)
                return row;
    for (Q3ListViewItem* item = first; item; item = item->nextSibling())
        if (ProjectItem* found = findItemByKind(dynamic_cast<ProjectItem*>(item->firstChild()), kind))
            return found;
    return nullptr;
}

// Gives the total for the progress shown by createItems. It starts at first and goes on through
// its siblings, and does not look inside a project, which counts as one however many folders and
// files it has.
int ProjectWindow::countProjects(ProjectElement* first)
{
    int count = 0;
    for (ProjectElement* element = first; element;
         element = g_projectSystem ? g_projectSystem->nextSiblingElement(element) : nullptr) {
        // Hidden elements get no rows, so they take no step of the load.
        if (g_projectSystem && g_projectSystem->isHiddenElement(element))
            continue;
        if (element->isProject())
            ++count;
        else if (g_projectSystem)
            count += countProjects(g_projectSystem->firstChildElement(element));
    }
    return count;
}

bool ProjectWindow::hasChildNamed(ProjectElement* element, const QString& name)
{
    if (!element)
        return false;
    // Looks at direct children only and compares names with case.
    for (ProjectElement* child : element->childElements())
        if (child->name() == name)
            return true;
    return false;
}

// Follows a path such as "S;P;F": S is looked for among the top rows, P below S and F below P, and
// the row of F is returned. Empty parts are skipped, one missing name gives null, and so does an
// empty path.
ProjectItem* ProjectWindow::findItemByNamePath(const QString& path) const
{
    const QStringList parts = path.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    Q3ListViewItem* item = m_view->firstChild();
    ProjectItem* found = nullptr;
    for (int i = 0; i < parts.size(); ++i) {
        found = nullptr;
        for (; item; item = item->nextSibling()) {
            auto* row = dynamic_cast<ProjectItem*>(item);
            if (row && row->element() && row->element()->name() == parts.at(i)) {
                found = row;
                break;
            }
        }
        if (!found)
            return nullptr;
        item = found->firstChild();
    }
    return found;
}

ProjectItem* ProjectWindow::itemForElement(ProjectElement* element) const
{
    if (!element)
        return nullptr;
    // Rows below a closed parent may not have been built yet. The call goes up until it meets an
    // element that has a row, then each parent builds its children on the way back down. If no
    // ancestor has a row, the answer stays null.
    if (!element->explorerItem())
        if (ProjectItem* parent = itemForElement(element->parentElement()))
            parent->makeDeferredChildrenNow();
    return element->explorerItem();
}

void ProjectWindow::selectElementItem(ProjectElement* element)
{
    ProjectItem* item = itemForElement(element);
    if (!item)
        return;
    m_view->setCurrentItem(item);
    m_view->setSelected(item, true);
    m_view->ensureItemVisible(item);
}

void ProjectWindow::collapseToKind(int kind)
{
    m_view->collapseAll();
    // Opening just the ancestors leaves the rows of the wanted kind closed, unless one of them
    // stands above another: with a folder inside a folder, the outer one is opened.
    forEachItem(m_view, [this, kind](Q3ListViewItem* item) {
        auto* row = dynamic_cast<ProjectItem*>(item);
        if (!row || row->kind() != kind)
            return;
        for (Q3ListViewItem* up = item->parent(); up; up = up->parent())
            m_view->setOpen(up, true);
    });
    // The former current row may now be inside a closed branch, so the first row becomes current
    // instead.
    if (Q3ListViewItem* first = m_view->firstChild()) {
        m_view->setCurrentItem(first);
        m_view->ensureItemVisible(first);
    }
}

// Builds the rows for first and its following siblings, each with everything below it, and returns
// the last row made at this level, or null if there was none. progress and counter may be null, as
// linkSolution calls it.
ProjectItem* ProjectWindow::createItems(ProjectElement* first, ProjectItem* parent,
                                        ProjectLoadProgressInterface* progress, int total, int* counter)
{
    ProjectItem* previous = nullptr;
    ProjectItem* result = nullptr;
    for (ProjectElement* element = first; element; element = g_projectSystem->nextSiblingElement(element)) {
        // Configurations and hidden elements get no row, and nothing below them is visited.
        // countProjects leaves out hidden elements too, so the progress can reach its total.
        if (element->isConfiguration() || g_projectSystem->isHiddenElement(element))
            continue;
        const bool grouped = progress && (element->isSolution() || element->isProject());
        // The step stays open while the children are made, so the steps of inner projects nest in
        // that of their solution. The same flag guards endStep, which keeps the two paired.
        if (grouped)
            progress->beginStep(
                (element->isSolution() ? QStringLiteral("Preparing solution ") : QStringLiteral("Preparing project ")) +
                    g_punctuationProvider.singleQuoted(element->name()),
                0);
        // Passing the row made before as the one to follow keeps the element order, since
        // loadSolution switches sorting off while it builds.
        ProjectItem* item =
            parent ? new ProjectItem(parent, previous, element) : new ProjectItem(m_view, previous, element);
        item->linkElement();
        if (progress && element->isProject() && counter) {
            // The counter is shared by all levels of the recursion: with three projects the bar is
            // set to 1, 2 and 3 of 3, whatever folders they are in.
            ++*counter;
            progress->setProgress(*counter, total);
        }
        createItems(g_projectSystem->firstChildElement(element), item, progress, total, counter);
        if (grouped)
            progress->endStep();
        previous = item;
        result = item;
    }
    return result;
}

// Null leaves the present active project in place. Setting the same row again still selects it and
// tells the main window.
void ProjectWindow::setActiveProjectItem(ProjectItem* item)
{
    if (!item)
        return;
    // The pointer must name a living row or be null, because the old row is written to here;
    // closeSolution resets it for that reason.
    if (m_activeProjectItem && m_activeProjectItem != item)
        m_activeProjectItem->setBold(false);
    m_activeProjectItem = item;
    item->setBold(true);
    m_view->setCurrentItem(item);
    m_view->setSelected(item, true);
    m_view->ensureItemVisible(item);
    if (MainWindowInterface* window = mainWindowInterface())
        window->activeProjectElementChanged(item->element());
    nameActiveProjectInActions(item->name());
}

void ProjectWindow::selectActiveProjectByName(const QString& name)
{
    ProjectItem* chosen = nullptr;
    forEachItem(m_view, [&chosen, &name](Q3ListViewItem* item) {
        auto* row = dynamic_cast<ProjectItem*>(item);
        // The walk cannot be stopped from inside, so the test on chosen keeps the first project of
        // that name in tree order.
        if (!chosen && row && row->kind() == ProjectItem::Project && row->name() == name)
            chosen = row;
    });
    // An unknown or empty name falls back to a first project found by kind. In a solution without
    // projects this is null too, which setActiveProjectItem ignores.
    if (!chosen)
        chosen = findItemByKind(dynamic_cast<ProjectItem*>(m_view->firstChild()), ProjectItem::Project);
    setActiveProjectItem(chosen);
}

void ProjectWindow::rememberItemSizes()
{
    forEachItem(m_view, [](Q3ListViewItem* item) {
        if (auto* row = dynamic_cast<ProjectItem*>(item))
            row->rememberSizes();
    });
}

// Restarting an active zero timer costs a timer registration and changes
// nothing: it fires on the next turn of the event loop either way.
void ProjectWindow::wakeWork()
{
    if (!m_workTimer->isActive() || m_workTimer->interval() != 0)
        m_workTimer->start(0);
}

// Rows whose only work is a status the background query is bringing wait
// for its result, which wakes the work; the slow timer only covers a query
// that ends without one.
void ProjectWindow::waitForStatusQuery()
{
    m_workTimer->start(10);
}

// True when the slow timer is enough: a query is running and no queued row needs anything but its
// status. A row with outputs pending as well has 4 | 1 = 5, which differs from
// UpdateSourceControl, so the work goes on at once.
bool ProjectWindow::onlyWaitingForStatusQuery() const
{
    if (!m_sourceControlConnected || !sourceControlQueryRunning())
        return false;
    for (const QList<ProjectItem*>* queue : {&m_updateQueue, &m_refreshQueue})
        for (const ProjectItem* item : *queue)
            if (item->pendingWork != ProjectItem::UpdateSourceControl)
                return false;
    return true;
}

void ProjectWindow::scheduleItemUpdate(ProjectItem* item)
{
    if (!item || !item->pendingWork)
        return;
    // The update queue takes precedence: a row waiting for a mere status refresh moves over, as
    // refreshNext would otherwise drop its output and property work. One already in the update
    // queue keeps its place.
    if (item->queuedIn == ProjectItem::RefreshQueue)
        m_refreshQueue.removeOne(item);
    if (item->queuedIn != ProjectItem::UpdateQueue) {
        m_updateQueue.append(item);
        item->queuedIn = ProjectItem::UpdateQueue;
    }
    wakeWork();
}

void ProjectWindow::scheduleRefresh(ProjectItem* item)
{
    // A row in either queue stays where it is, so asking for a status does not take a row out of
    // the update queue.
    if (!item || item->queuedIn != ProjectItem::NotQueued)
        return;
    m_refreshQueue.append(item);
    item->queuedIn = ProjectItem::RefreshQueue;
    wakeWork();
}

// Forgets the queues but leaves each row's pendingWork as it is. requestItemWork queues nothing
// when no bit is new, so this suits callers that delete the rows next, as closeSolution and the
// destructor do.
void ProjectWindow::clearWorkQueues()
{
    for (QList<ProjectItem*>* queue : {&m_updateQueue, &m_refreshQueue}) {
        for (ProjectItem* item : *queue)
            item->queuedIn = ProjectItem::NotQueued;
        queue->clear();
    }
}

// Takes a row and the rows below it out of the queues and the quiet builds. All of these hold
// plain pointers, so this has to happen while the branch still exists.
void ProjectWindow::dequeueItemTree(ProjectItem* item)
{
    if (!item)
        return;
    dequeueItem(item);
    // By index: a sibling walk searches the parent's list for every row.
    for (int i = 0; i < item->childCount(); ++i)
        dequeueItemTree(dynamic_cast<ProjectItem*>(item->child(i)));
}

void ProjectWindow::dequeueItem(ProjectItem* item)
{
    if (!item)
        return;
    // A row is queued at most once, in the queue it names; refreshNext moves
    // the row it works on to the back, where it is found without a search.
    if (item->queuedIn != ProjectItem::NotQueued) {
        QList<ProjectItem*>& queue = item->queuedIn == ProjectItem::RefreshQueue ? m_refreshQueue : m_updateQueue;
        if (!queue.isEmpty() && queue.last() == item)
            queue.removeLast();
        else
            queue.removeOne(item);
        item->queuedIn = ProjectItem::NotQueued;
    }
    // Goes from the back, because removeAt moves the later entries down and a forward loop would
    // skip one.
    for (int i = m_quietBuilds.size() - 1; i >= 0; --i)
        if (m_quietBuilds[i].first == item)
            m_quietBuilds.removeAt(i);
    // The timer is woken even if nothing is queued any more: refreshNext writes the closing
    // message of a status cycle when it finds both queues empty.
    wakeWork();
}

bool ProjectWindow::acceptsSourceControlStatus(const ProjectItem* item)
{
    // Solutions and files have a status, and projects have one when they have a path of their own.
    // filePath() is not const, hence the cast.
    return item && (item->kind() == ProjectItem::Solution || item->kind() == ProjectItem::File ||
                    (item->kind() == ProjectItem::Project && !const_cast<ProjectItem*>(item)->filePath().isEmpty()));
}

// The way to ask for deferred work on a row. Bits add up until completeItemWork takes them off, so
// repeated requests before the work runs cost one run.
void ProjectWindow::requestItemWork(ProjectItem* item, int bits)
{
    if (!item || !item->element())
        return;
    // Folders, groups and similar rows cannot have a status. Taking the bit off here keeps them
    // from waiting for a result that would not come.
    if (!acceptsSourceControlStatus(item))
        bits &= ~ProjectItem::UpdateSourceControl;
    const int before = item->pendingWork;
    item->pendingWork |= bits;
    // Nothing new was asked for, so the row keeps its place and the timer is not touched.
    if (item->pendingWork == before)
        return;
    // The queue follows from all pending bits, not just the new ones. A row with properties (2)
    // waiting that is asked for a status (4) has 6 and goes to scheduleRefresh, which leaves it in
    // the update queue if it is already there.
    if (item->pendingWork & ProjectItem::UpdateSourceControl)
        scheduleRefresh(item);
    else
        scheduleItemUpdate(item);
}

// Work that is done, or given up, is taken off here. A row leaves its queue when its last bit
// goes; until then it is visited again in later slices.
void ProjectWindow::completeItemWork(ProjectItem* item, int bits)
{
    if (!item)
        return;
    item->pendingWork &= ~bits;
    if (!item->pendingWork)
        dequeueItem(item);
}

void ProjectWindow::runItemWork(ProjectItem* item, int bits)
{
    if (!item)
        return;
    // Work that is not pending is not repeated, so a caller may pass all bits, as refreshNext does
    // for the update queue.
    const int due = bits & item->pendingWork;
    if (!due)
        return;
    // When m_itemWork is set it gets the due bits in place of the steps below, and taking them off
    // the row is then left to it.
    if (m_itemWork) {
        m_itemWork(item, due);
        return;
    }
    if (due & ProjectItem::UpdateOutputs)
        updateOutputRows(item);
    // pendingWork is read again before each later step, because the step before may already have
    // finished or dropped that bit.
    if (due & item->pendingWork & ProjectItem::UpdateProperties)
        updateOptionRows(item);
    // Without a connection the status bit is done once it is taken; with
    // one it waits while a background query runs.
    if (due & item->pendingWork & ProjectItem::UpdateSourceControl) {
        if (!m_sourceControlConnected)
            completeItemWork(item, ProjectItem::UpdateSourceControl);
        else if (!sourceControlQueryRunning())
            refreshItemSourceControlStatus(item);
    }
}

// Runs one slice of the queued row work. Rows with updates come first, then those that need a
// status, until each has had one turn or the time is used up. What remains is left to the next
// shot of the timer.
void ProjectWindow::refreshNext()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    // m_clock replaces the stopwatch when it is set, and elapsed() then counts from its value at
    // the start of the slice.
    const qint64 started = m_clock ? m_clock() : 0;
    const auto elapsed = [&] { return m_clock ? m_clock() - started : stopwatch.elapsed(); };
    // The sizes at the start limit the slice to one turn for each row. Rows go round to the back
    // of their queue, so without these counts one that has to wait for a query would come up again
    // and again until the time ran out.
    int updates = m_updateQueue.size();
    int refreshes = m_refreshQueue.size();
    // Status queries answer from the provider on this thread: while
    // connected a slice ends sooner, so that with the painting and the log
    // that follow it the window never waits 100 ms.
    const qint64 budget = m_sourceControlConnected ? 75 : 499;
    // Reading the clock can cost as much as a status item: those look at
    // it once every eight.
    bool spent = false;
    int unchecked = 0;
    // For light work, calls one to seven repeat the last answer and the eighth reads the clock. A
    // call that is not light reads it at once and starts the count again.
    const auto overBudget = [&](bool light) {
        if (light && ++unchecked < 8)
            return spent;
        unchecked = 0;
        spent = elapsed() > budget;
        return spent;
    };
    // The rows a slice logs join the log together, after the slice.
    QPointer<BuildLog> heldLog = m_sourceControlConnected ? sourceControl().log() : nullptr;
    // The pointer is guarded because the log could be deleted while row work runs; its rows are
    // released after the loop if it is still there.
    if (heldLog)
        heldLog->holdRows();
    // The counts can be higher than what is left, as finished rows leave the queues, so each
    // branch also tests for an empty queue. Once the time is spent neither branch is taken and the
    // loop breaks.
    while (updates > 0 || refreshes > 0) {
        if (updates > 0 && !m_updateQueue.isEmpty() && !overBudget(false)) {
            ProjectItem* item = m_updateQueue.takeFirst();
            // The row goes to the back before its work runs: it stays queued if some work is left,
            // and dequeueItem finds it at the end if not.
            m_updateQueue.append(item);
            --updates;
            runItemWork(item,
                        ProjectItem::UpdateSourceControl | ProjectItem::UpdateOutputs | ProjectItem::UpdateProperties);
        } else if (refreshes > 0 && !m_refreshQueue.isEmpty() && !overBudget(true)) {
            ProjectItem* item = m_refreshQueue.takeFirst();
            m_refreshQueue.append(item);
            --refreshes;
            runItemWork(item, ProjectItem::UpdateSourceControl);
            // Rows never painted do not get their generated rows built.
            completeItemWork(item, ProjectItem::UpdateOutputs | ProjectItem::UpdateProperties);
            wakeWork();
        } else {
            break;
        }
    }
    if (heldLog)
        heldLog->releaseRows();
    if (!m_updateQueue.isEmpty() || !m_refreshQueue.isEmpty()) {
        // Rows that only wait for a running query are looked at again after 10 ms rather than on
        // each turn of the event loop, which would keep the processor busy for nothing.
        if (onlyWaitingForStatusQuery())
            waitForStatusQuery();
        else
            wakeWork();
        return;
    }
    // Both queues are empty from here on. The closing message is due when a status cycle asked for
    // it, and it waits for the background query to end.
    if (!m_cycleReport)
        return;
    if (sourceControlQueryRunning()) {
        waitForStatusQuery();
        return;
    }
    // Cleared before the message is written, so a cycle is reported once, however often the timer
    // fires afterwards.
    m_cycleReport = false;
    BuildLog* log = sourceControl().ensureLog();
    if (BuildLogItem* message = log->addMessage(
            0, log->groupItem(), QStringLiteral("Source control information is now up to date"), 0x1026000)) {
        // The message carries the time the cycle began, and its total and done counts are the same
        // number, so it stands as complete.
        message->setStartTime(QDateTime::fromMSecsSinceEpoch(m_cycleStart));
        message->setTotal(m_cycleCounter);
        message->setDone(m_cycleCounter);
        message->setCompleted();
    }
}

// Sets the actions and the tools menu from the current row. First it finds the element the row
// stands for, then it derives from it what may be changed, added, deleted or compiled. It must
// cope with no row and with rows that have no element.
void ProjectWindow::refresh(bool unused)
{
    (void)unused;
    MainWindowInterface* window = mainWindowInterface();
    Q3ListViewItem* current = m_view->currentItem();
    auto* item = dynamic_cast<ProjectItem*>(current);
    ProjectElement* element = nullptr;
    if (!item) {
        if (window)
            window->populateToolsMenu(nullptr);
    } else if (item->element()) {
        element = item->element();
        if (window)
            window->populateToolsMenu(element);
    } else {
        if (window)
            window->populateToolsMenuForFile(
                Bookmark(item->filePath().toString(), -1, -1, QString(), 0, 0, 0, QString(), 0));
        if (item->kind() == ProjectItem::OptionRow || item->kind() == ProjectItem::ConfigurationGroup) {
            // Setting rows have no element of their own, so the nearest solution, project, folder
            // or file above stands in. The range test needs those four kinds to stay next to each
            // other in the Kind values.
            for (Q3ListViewItem* up = item->parent(); up && !element; up = up->parent()) {
                auto* row = dynamic_cast<ProjectItem*>(up);
                if (row && row->kind() >= ProjectItem::Solution && row->kind() <= ProjectItem::File)
                    element = row->element();
            }
        }
    }
    const bool deletable = canDelete();
    // Without an element nothing is modifiable, which turns off the property, folder, add and
    // delete actions together.
    const bool modifiable = element && ExplorerRules::modifiableUpToSolution(element);
    if (m_editProperties)
        m_editProperties->setEnabled(modifiable);
    Actions* actions = Actions::instance();
    const auto registry = [actions](const char* name) {
        return actions ? dynamic_cast<RezovoAction*>(actions->findAction(QLatin1String(name))) : nullptr;
    };
    // The first test is about this row and the loaded solution; the second applies the explorer's
    // rule to the way up to the solution. Both have to hold.
    if (RezovoAction* action = registry("ProjectExplorerDelete"))
        action->setEnabled(deletable && modifiable);
    if (RezovoAction* action = registry("ProjectNewFolder"))
        action->setEnabled(modifiable && canAddFolder());
    m_folderDropdown->setEnabled(modifiable && canAddFolder());
    // Adding files depends on the active project as well as on the current row, so it is off until
    // some project is active.
    const bool addable = modifiable && m_activeProjectItem && m_activeProjectItem->element();
    for (const char* name : {"ProjectAddExistingItem", "ProjectAddNewFile"})
        if (RezovoAction* action = registry(name))
            action->setEnabled(addable);
    // While environmentState() is 1 the compile action is left as it stands, caption included.
    if ((!window || window->environmentState() != 1) && g_projectSystem) {
        if (RezovoAction* compile = registry("BuildCompile")) {
            // A file that has its own build step puts its name into the caption. For anything else
            // the name is cleared and the action is on for folders only.
            if (element && element->isFile() && g_projectSystem->hasOwnBuildStep(element, buildConfiguration())) {
                escapeMenuText(compile, element->name());
                compile->setEnabled(true);
            } else {
                escapeMenuText(compile, QString());
                compile->setEnabled(element && element->isFolder());
            }
        }
    }
    if (window)
        window->updateDebugActions();
    updateSourceControlActions();
    if (current)
        m_view->repaintItem(current);
}

void ProjectWindow::filterTextChanged(const QString& text)
{
    (void)text;
    // Starting over at each key means that typing "abc" quickly filters once, 100 ms after the c,
    // and not three times over a large tree.
    filterTimer->stop();
    filterTimer->start(100);
}

void ProjectWindow::nameFilterToggled()
{
    // Switching the action off by hand takes the same way as the close button. Switching it on
    // shows the bar but filters nothing until text is typed.
    if (!m_nameFilter->isOn()) {
        cancelNameFiltering();
        return;
    }
    m_filterBar->show();
    if (m_searchBox->lineEdit())
        m_searchBox->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void ProjectWindow::startNameFiltering()
{
    // When the filter is on already, its text is kept and just the focus moves there. Otherwise
    // the old text goes first, then the action is switched on and its toggled signal shows the bar
    // through nameFilterToggled.
    if (m_nameFilter->isOn()) {
        m_filterBar->show();
        if (m_searchBox->lineEdit())
            m_searchBox->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_searchBox->lineEdit()->setText(QString());
    m_nameFilter->setOn(true);
}

void ProjectWindow::cancelNameFiltering()
{
    // The focus moves away before the bar is hidden, and only if the search line has it, so that
    // cancelling does not take the focus from some other window. The active editor is preferred to
    // the tree.
    if (m_searchBox->lineEdit() && QApplication::focusWidget() == m_searchBox->lineEdit()) {
        if (MainWindowInterface* window = mainWindowInterface()) {
            if (QWidget* editor = window->activeEditWidget())
                editor->setFocus(Qt::OtherFocusReason);
            else
                m_view->setFocus(Qt::OtherFocusReason);
        }
    }
    {
        // Without the blocker the toggled signal would reach nameFilterToggled, which calls this
        // method again when the action is off.
        const QSignalBlocker blocker(m_nameFilter);
        m_nameFilter->setOn(false);
    }
    m_filterBar->hide();
    m_searchBox->lineEdit()->setText(QString());
    // Clearing the text above can start the timer through filterTextChanged, so it is stopped
    // after that, and the rows are brought back at once instead of 100 ms later.
    filterTimer->stop();
    processFiltering();
}

void ProjectWindow::sourceControlFilterToggled()
{
    processFiltering();
}

bool ProjectWindow::eventFilter(QObject* watched, QEvent* event)
{
    // An empty search line that loses the focus closes the filter. The call waits for the next
    // turn of the event loop because cancelling moves the focus and hides the line, which should
    // not happen inside the focus event. Returning false lets the event go on.
    if (m_searchBox && watched == m_searchBox->lineEdit() && event->type() == QEvent::FocusOut &&
        m_searchBox->text().simplified().isEmpty())
        QTimer::singleShot(0, this, &ProjectWindow::cancelNameFiltering);
    return false;
}

// Keeps a match together with the rows above it and opens those, since a match below a hidden or
// closed parent could not be seen. A parent of several matches is listed several times, which does
// no harm as the list just sets a flag.
void ProjectWindow::markFilterMatch(ProjectItem* item, QList<ProjectItem*>& kept)
{
    kept << item;
    for (Q3ListViewItem* up = item->parent(); up; up = up->parent()) {
        up->setOpen(true);
        if (auto* row = dynamic_cast<ProjectItem*>(up))
            kept << row;
    }
}

void ProjectWindow::clearFilterHighlight(ProjectItem* item)
{
    // Rows that already have the unmarked values (-1, 0 and red) are left alone, so a filter run
    // over a large tree does not touch rows without a mark.
    if (item->markedStart() != -1 || item->markedLength() != 0 || item->markedColour() != QColor(Qt::red))
        item->setMarkedRange(-1, 0, QColor(Qt::red));
}

// Applies both filters in three passes: all marks are reset, the matches and their parents are
// collected, then the visibility is set. With both filters on, a row has to satisfy both; parents
// are kept whether they match or not.
void ProjectWindow::processFiltering()
{
    m_view->setOverlayMessage(m_view->firstChild() ? QStringLiteral("No matches") : QStringLiteral("No project"));
    const QString text = m_searchBox->text().trimmed().toLower();
    const bool sourceControl = m_sourceControlFilter->isOn();
    // Keeps the view from reporting a change of current row at the end, which would run row work
    // and refresh from inside the filter.
    const QSignalBlocker blocker(m_view);
    // Showing and hiding rows keeps their order: no sort when it ends.
    const int sortColumn = m_view->sortColumn();
    const bool ascending = m_view->sortOrder() == Qt::AscendingOrder;
    m_view->restoreSorting(-1, ascending);
    QList<ProjectItem*> all;
    forEachItem(m_view, [&all](Q3ListViewItem* item) {
        if (auto* row = dynamic_cast<ProjectItem*>(item)) {
            row->filterMatched = false;
            clearFilterHighlight(row);
            all << row;
        } else if (!item->isVisible()) {
            // Rows that are not ProjectItems take no part in the filter and are shown again
            // whatever the text.
            item->setVisible(true);
        }
    });
    // Rows change visibility only when they must: each change costs the
    // view a layout step.
    if (text.isEmpty() && !sourceControl) {
        for (ProjectItem* item : all)
            if (!item->isVisible())
                item->setVisible(true);
    } else {
        QList<ProjectItem*> kept;
        for (ProjectItem* item : all) {
            // One of the three flags is enough: modified here, an update to fetch, or a conflict.
            if (sourceControl && !(item->sourceControl.flags &
                                   (SourceControlModified | SourceControlUpdateAvailable | SourceControlConflict)))
                continue;
            int position = 0;
            if (!text.isEmpty()) {
                // The search is in the shown title, so the position can be used for the mark
                // directly: "in" in "main.c" gives 2, and two characters are marked from there.
                position = item->text(0).indexOf(text, 0, Qt::CaseInsensitive);
                if (position < 0)
                    continue;
            }
            markFilterMatch(item, kept);
            if (!text.isEmpty())
                item->setMarkedRange(position, text.size(), QColor(Qt::red));
        }
        // The flag is set for all kept rows before any visibility changes, so a parent is not
        // hidden first and shown again for a later match.
        for (ProjectItem* item : kept)
            item->filterMatched = true;
        for (ProjectItem* item : all)
            if (item->isVisible() != item->filterMatched)
                item->setVisible(item->filterMatched);
    }
    m_view->restoreSorting(sortColumn, ascending);
    Q3ListViewItem* current = m_view->currentItem();
    // A hidden row cannot stay current. The row above is taken, or the one below when there is
    // none above; if nothing matched, the current row is left as it is.
    if (current && !current->isVisible()) {
        Q3ListViewItem* next = current->itemAbove();
        if (!next)
            next = current->itemBelow();
        if (next)
            m_view->setCurrentItem(next);
    }
    m_view->viewport()->update();
}

// Leaves the window without a solution. The steps are in order of who points to whom: pointers to
// rows are dropped, the rows are cleared, the status thread is waited for, and then the project
// system frees the elements.
void ProjectWindow::closeSolution()
{
    clearEditingState();
    m_queryGroup = nullptr;
    setSourceControlQueryRunning(false);
    m_cycleReport = false;
    m_itemsByPath.clear();
    // Rows note the number of the path table they were entered in. A new number marks such notes
    // as belonging to the table just cleared.
    ++m_pathTable;
    services().sourceControl()->clearPendingChanges();
    // From here to the clearing of the view nothing may follow a row pointer, so the queues, the
    // recent files and the active project are emptied first.
    clearWorkQueues();
    m_recentFileItems.clear();
    m_activeProjectItem = nullptr;
    m_view->clear();
    m_view->setMessage(QStringLiteral("No project"));
    // Runs after the rows are gone, so the filter pass it ends with has no rows to show again and
    // sets the "No project" overlay.
    cancelNameFiltering();
    sourceControl().statusThread()->wait(static_cast<unsigned long>(SourceControlForegroundSection::waitLimit()));
    if (g_projectSystem)
        g_projectSystem->closeSolution();
    closeSourceControl();
    setWindowTitle(QStringLiteral("Project Explorer"));
    nameActiveProjectInActions(QString());
    services().search()->stopReferenceSearch();
}

void ProjectWindow::nameActiveProjectInActions(const QString& name)
{
    Actions* actions = Actions::instance();
    for (const char* actionName : {"DebugDownloadActive", "DebugVerifyActive"})
        if (auto* action =
                dynamic_cast<RezovoAction*>(actions ? actions->findAction(QLatin1String(actionName)) : nullptr))
            escapeMenuText(action, name);
}

void ProjectWindow::saveSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)directory;
    if (auto* first = dynamic_cast<ProjectItem*>(m_view->firstChild()))
        for (Q3ListViewItem* item = first; item; item = item->nextSibling())
            if (auto* row = dynamic_cast<ProjectItem*>(item))
                row->saveOpenState(document, element, QString());
    // The password stays in the user's login store, never in the session.
    if (m_sourceControlConnected) {
        // The entry is written while connected only. Its absence has a meaning too:
        // restoreSessionElement then forgets the user name and the password.
        QDomElement login = document.createElement(QStringLiteral("SourceCodeControlLogin"));
        login.setAttribute(QStringLiteral("user"), QString::fromUtf8(m_userName));
        element.appendChild(login);
    }
}

namespace {

// The rows below one row (or the top rows) by element name, the first of a
// name kept: one open-addressed table over arrays, not a node per row.
class ChildrenByName {
public:
    // Enters the rows below parent, or the top rows when parent is null. Rows without an element
    // are left out, as they have no name to be found by.
    ChildrenByName(Q3ListView* view, Q3ListViewItem* parent)
    {
        const int count = parent ? parent->childCount() : view->topLevelItemCount();
        // The size is a power of two and at least twice the number of rows: 5 rows need 10 and get
        // 16, so the mask is 15. At least half of the slots thus stay free, which is what ends
        // each search loop.
        int size = 8;
        while (size < 2 * count)
            size *= 2;
        m_slots.assign(size_t(size), 0);
        m_mask = uint(size - 1);
        m_names.reserve(size_t(count));
        m_hashes.reserve(size_t(count));
        m_rows.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            auto* row = dynamic_cast<ProjectItem*>(parent ? parent->child(i) : view->topLevelItem(i));
            if (!row || !row->element())
                continue;
            QString name = row->element()->name();
            const uint hash = qHash(name);
            uint slot = hash & m_mask;
            // Steps to the next slot, wrapping round at the end, until it meets a free one or the
            // same name. The stored hashes are compared first, so names are rarely compared in
            // full.
            for (; m_slots[slot]; slot = (slot + 1) & m_mask)
                if (m_hashes[m_slots[slot] - 1] == hash && m_names[m_slots[slot] - 1] == name)
                    break;
            if (m_slots[slot])
                continue;
            m_names.push_back(std::move(name));
            m_hashes.push_back(hash);
            m_rows.push_back(row);
            // Taken after the push, so the size is the new row's index plus one and cannot be
            // confused with the 0 of a free slot.
            m_slots[slot] = int(m_rows.size());
        }
    }

    // Takes part of a path without making a string of it. This relies on Qt giving a QStringRef
    // the same hash as a QString with the same text.
    ProjectItem* find(const QStringRef& name) const
    {
        const uint hash = qHash(name);
        for (uint slot = hash & m_mask; m_slots[slot]; slot = (slot + 1) & m_mask) {
            const int at = m_slots[slot] - 1;
            if (m_hashes[at] == hash && m_names[at] == name)
                return m_rows[at];
        }
        return nullptr;
    }

private:
    // Index + 1 into the arrays; 0 is free.
    std::vector<int> m_slots;
    uint m_mask = 0;
    std::vector<QString> m_names;
    std::vector<uint> m_hashes;
    std::vector<ProjectItem*> m_rows;
};

} // namespace

void ProjectWindow::restoreSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)document;
    const SessionElement plain = sessionElementOf(element);
    // A null DOM element is passed on as a null pointer, which restoreSessionElement treats as
    // having no record: the login is forgotten and no row is opened.
    restoreSessionElement(element.isNull() ? nullptr : &plain, directory);
}

void ProjectWindow::restoreSessionElement(const SessionElement* element, const QString& directory)
{
    (void)directory;
    const SessionElement* login = element ? element->firstChild(QLatin1String("SourceCodeControlLogin")) : nullptr;
    // There are three cases: without a login entry the login is forgotten, with a user name it is
    // read, and an entry without a name leaves the known login as it is.
    if (!login) {
        m_userName.clear();
        m_password.clear();
        m_loginKnown = false;
    } else if (login->hasAttribute(QLatin1String("user"))) {
        m_userName = login->attribute(QLatin1String("user")).toUtf8();
        m_password.clear();
        m_sessionPassword.clear();
        if (g_projectSystem && g_projectSystem->solution()) {
            ProjectElement* solution = g_projectSystem->solution();
            // The login store is asked by solution path and user name, so the path has to be
            // resolved first. This also means that a solution must be loaded before its session is
            // restored.
            solution->resolveFilePath(QStringLiteral("Common"));
            SourceControlLoginStore().password(solution->resolvedPath().toString(), m_userName, &m_password);
        }
        // An old session kept the password here: it moves to the login
        // store once the login is known, and the next save drops it.
        if (m_password.isEmpty() && login->hasAttribute(QLatin1String("password"))) {
            m_password = decipherLoginText(login->attribute(QLatin1String("password")));
            m_sessionPassword = m_password;
        }
        m_loginKnown = true;
    }
    if (!element) {
        refresh(false);
        return;
    }
    // A record's name path is walked from the top as findItemByNamePath
    // walks it: the first sibling of a name wins. Each row's children are
    // named once, and only below the rows the records pass through.
    std::unordered_map<Q3ListViewItem*, ChildrenByName> childrenByName;
    const auto childNamed = [this, &childrenByName](Q3ListViewItem* parent, const QStringRef& name) -> ProjectItem* {
        // A null parent stands for the top rows and is a valid key. The table of a row is made
        // when a record first leads through it and is then used again for later records.
        auto found = childrenByName.find(parent);
        if (found == childrenByName.end())
            found = childrenByName.emplace(parent, ChildrenByName(m_view, parent)).first;
        return found->second.find(name);
    };
    // Records come parent first and siblings together: the row a record's
    // path leads to before its last name is kept for the next record with
    // the same text before that name.
    QString lastPrefix;
    bool lastPrefixKnown = false;
    ProjectItem* lastParent = nullptr;
    bool lastParentFound = false;
    for (const SessionElement& child : element->children) {
        // A "ProjectSessionItem" record's one property.
        if (child.name != QLatin1String("ProjectSessionItem"))
            continue;
        const QString path = child.attribute(QLatin1String("path"));
        // Trailing separators are left out, so "S;P;" is read as "S;P" and a path of nothing but
        // separators is skipped.
        int end = path.size();
        while (end > 0 && path.at(end - 1) == QLatin1Char(';'))
            --end;
        if (end == 0)
            continue;
        // Splits off the last name: for "S;P;F" the end is 5 and the cut is 3, which gives the
        // prefix "S;P" and the name "F". A single name has the cut -1, so the prefix is empty and
        // the name starts at 0.
        const int cut = path.lastIndexOf(QLatin1Char(';'), end - 1);
        const QStringRef prefix = path.leftRef(cut < 0 ? 0 : cut);
        // The flag is needed because lastPrefix starts out empty, as does the prefix of a top row:
        // without it a first record "S" would be taken for a repeat and skipped.
        if (!lastPrefixKnown || prefix != lastPrefix) {
            lastPrefix = prefix.toString();
            lastPrefixKnown = true;
            // Only rows with rows below them lead on.
            lastParent = nullptr;
            // Holds for an empty prefix, where the loop below does not run and lastParent stays
            // null, meaning the top rows. A name that leads nowhere sets it to false, and
            // following records with that prefix are skipped without a new search.
            lastParentFound = true;
            for (const QStringRef& part : lastPrefix.splitRef(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                lastParent = childNamed(lastParent, part);
                if (!lastParent || lastParent->childCount() == 0) {
                    lastParentFound = false;
                    break;
                }
            }
        }
        if (!lastParentFound)
            continue;
        ProjectItem* item = childNamed(lastParent, path.midRef(cut + 1, end - cut - 1));
        // A row without children has nothing to open, so an old record for it has no effect.
        if (item && item->childCount() > 0)
            item->setOpen(true);
    }
    refresh(false);
}

namespace {

ProjectWindow::PackageQuestions& packageQuestions()
{
    // Made on first use and shared by all callers. As long as a question is not set, loadSolution
    // shows the ordinary dialog for it.
    static ProjectWindow::PackageQuestions questions;
    return questions;
}

} // namespace

void ProjectWindow::setPackageQuestions(PackageQuestions questions)
{
    packageQuestions() = std::move(questions);
}

// Opens a solution file, or unpacks an archive first and opens the solution in it. path is also a
// result: after an archive it names the unpacked solution file. False means the user gave up or
// the load failed, and in the latter case the failure has been reported.
bool ProjectWindow::loadSolution(QString& path, ProjectLoadProgressInterface* progress)
{
    if (!g_projectSystem)
        return false;
    connectProjectSystem();
    if (PackageArchive::isArchive(path)) {
        const PackageQuestions& ask = packageQuestions();
        const QString directory =
            ask.directory ? ask.directory(this, QFileInfo(path).path())
                          : QFileDialog::getExistingDirectory(this, QStringLiteral("Directory for solution"),
                                                              QFileInfo(path).path(), QFileDialog::ShowDirsOnly);
        if (directory.isEmpty())
            return false;
        try {
            PackageArchive archive(path);
            for (const PackageArchiveFile* entry : archive.files()) {
                // A refused name is reported and passed over before a target path is made from it,
                // so such an entry is not written to disk.
                if (!PackageArchiveSink::isSafeEntryName(entry->name())) {
                    if (progress)
                        progress->addMessage(QStringLiteral("Skipped unsafe archive entry ") + entry->name());
                    continue;
                }
                const QString target = directory + QLatin1Char('/') + entry->name();
                const qint64 entryTime = entry->lastModified().toSecsSinceEpoch();
                const qint64 fileTime = fileModificationTime(target);
                // Times are compared in whole seconds. Equal times count as already unpacked and
                // the entry is skipped, so opening an archive again into the same directory
                // rewrites little.
                if (entryTime == fileTime)
                    continue;
                // A question comes up just for a file newer than its entry: with the entry at 100,
                // a file at 150 asks and one at 50 is replaced without asking. No keeps the file
                // and goes on with the next entry; any answer other than Yes or No ends the load,
                // with the earlier entries left on disk.
                if (fileTime > entryTime) {
                    const int answer =
                        ask.overwrite
                            ? ask.overwrite(this, target)
                            : QMessageBox::warning(
                                  this, QStringLiteral("Open Packaged Solution"),
                                  target + QStringLiteral(" exists and is dated later than package file - overwrite?"),
                                  QMessageBox::No | QMessageBox::Yes, QMessageBox::No);
                    if (answer == QMessageBox::No)
                        continue;
                    if (answer != QMessageBox::Yes)
                        return false;
                }
                archive.extractFileTo(entry, directory, true);
            }
        } catch (const HException&) {
            return false;
        }
        const QStringList solutions =
            QDir(directory).entryList(QStringList{QStringLiteral("*.qvProject")}, QDir::Files);
        // A single solution in the directory is taken without asking. With none or several the
        // user has to choose, and an empty answer ends the load.
        if (solutions.size() == 1)
            path = directory + QLatin1Char('/') + solutions.first();
        else
            path = ask.solution ? ask.solution(this, directory)
                                : QFileDialog::getOpenFileName(this, QStringLiteral("Open Solution"), directory,
                                                               QStringLiteral("Solution Files (*.qvProject)"));
        if (path.isEmpty())
            return false;
    }
    // Held in an optional so that the error paths can end the busy cursor before their message box
    // comes up; on other ways out it ends with the method.
    std::optional<BusyCursor> cursor(std::in_place);
    if (MainWindowInterface* main = mainWindowInterface())
        main->clearAndShowBuildLog();
    ProjectWindowProjectFileNotFoundErrorHandler notFound;
    MainWindowInterface* mainWindow = mainWindowInterface();
    ProjectWindowTemplateNotFoundErrorHandler chooser(mainWindow ? mainWindow->mainWidget() : this);
    // Opening a solution frees the open one's elements: their rows go first.
    if (g_projectSystem->solution())
        closeSolution();
    try {
        // Missing files and missing templates are answered by the two handlers during the load, so
        // this call may open the template dialog.
        g_projectSystem->openSolution(path, &notFound, &chooser, progress);
    } catch (const SolutionLoadError& error) {
        cursor.reset();
        reportLoadFailure(error, progress);
        return false;
    } catch (const HException& error) {
        cursor.reset();
        // Other errors are wrapped with the path, so that both kinds are reported in the same way.
        reportLoadFailure(SolutionLoadError(path, QString::fromUtf8(error.message.c_str())), progress);
        return false;
    }
    ProjectElement* solution = g_projectSystem->solution();
    if (!solution)
        return false;
    // Sorting is off while the rows are made, so they are not sorted again for each insertion. It
    // is switched back on for column 0 once the tree is complete.
    m_view->setSorting(-1, true);
    {
        // Holds back the view's signals, or currentChanged would run refresh and row work on a
        // half-built tree. The refresh queued at the end of the method makes up for it.
        const QSignalBlocker blocker(m_view);
        int counter = 0;
        createItems(solution, nullptr, progress, countProjects(solution), &counter);
        const QString names[] = {QStringLiteral("dts_compiled_file_name"), QStringLiteral("dts_overlay_file_name"),
                                 QStringLiteral("dts_folder")};
        QString* members[] = {&m_dtsCompiledFileName, &m_dtsOverlayFileName, &m_dtsFolder};
        for (int i = 0; i < 3; ++i)
            if (solution->hasProperty(names[i]))
                *members[i] = solution->property(names[i]);
        m_view->setSorting(0, true);
    }
    if (!solution->property(QStringLiteral("cmakelists_file_name")).isEmpty())
        readCMakeLists();
    m_configuration = QStringLiteral("Common");
    setWindowTitle(QStringLiteral("Project Explorer"));
    // Runs on the next turn of the event loop, after the caller has gone on with its own steps,
    // such as choosing the active project.
    QTimer::singleShot(0, this, [this] { refresh(false); });
    return true;
}

// Reports a failed load in three places: the build log, a message box, and the editor, opened at
// the error if it can be located. Without a main window the first and last are left out.
void ProjectWindow::reportLoadFailure(const SolutionLoadError& error, ProjectLoadProgressInterface* progress)
{
    // Puts a reason of several lines on one, as it goes into a single log row and into the message
    // text.
    const QString reason = error.reason.simplified();
    MainWindowInterface* window = mainWindowInterface();
    BuildLogInterface* log = window ? window->mainBuildLog() : nullptr;
    // The explorer's own log returns its rows, so the line can be completed and the group
    // coloured. Any other log gets the same texts through the plain interface.
    if (auto* buildLog = dynamic_cast<BuildLog*>(log)) {
        BuildLogItem* group = buildLog->beginGroup(QStringLiteral("Project load failed"), 0x100, -1);
        if (BuildLogItem* line = buildLog->addMessage(0, group, QStringLiteral("Reported error: ") + reason, 4))
            line->setCompleted();
        buildLog->endGroup(QString(), QString());
        if (group)
            group->setGradient(RezovoLinearGradient(37));
    } else if (log) {
        log->beginGroup(QStringLiteral("Project load failed"), 0x100);
        log->addMessage(QStringLiteral("Reported error: ") + reason, 4);
        log->endGroup(QString(), QString());
    }
    showRezovoMessageBox(3, this, QString(), QStringLiteral("Can't load project file"),
                         QStringLiteral("The project file '%1' is invalid.\n\n").arg(error.fileName) +
                             QStringLiteral("The reported error is '") + reason + QLatin1Char('\''),
                         1);
    // The solution file's own root attributes, read again from disk.
    QString cmakeLists;
    QString overlay;
    {
        // The load failed, so there may be no element tree to ask for these names. If the file
        // cannot be opened or is not well-formed, both stay empty and the later steps do without
        // them.
        QFile file(error.fileName);
        QDomDocument document;
        if (file.open(QIODevice::ReadOnly) && document.setContent(&file)) {
            cmakeLists = document.documentElement().attribute(QStringLiteral("cmakelists_file_name"));
            overlay = document.documentElement().attribute(QStringLiteral("dts_overlay_file_name"));
        }
        // Relative names are the solution directory's, not the working one's.
        const QDir directory = QFileInfo(error.fileName).absoluteDir();
        for (QString* name : {&cmakeLists, &overlay})
            if (!name->isEmpty() && QDir::isRelativePath(*name))
                *name = QDir::cleanPath(directory.filePath(*name));
    }
    LoadErrorLocation location;
    if (error.hasLocation) {
        location.file = error.fileName;
        location.line = error.line - 1;
        location.column = error.column < 0 ? 0 : error.column;
    } else if (progress) {
        // Without a position in the error itself, the messages gathered during the load are
        // searched for one, with the CMake file's name as a help.
        location = locateLoadError(progress->messages(), cmakeLists);
    }
    if (!window)
        return;
    // The located line gets the error mark.
    if (!location.file.isEmpty() && window->openFileAtCaret(location.file, location.line, location.column) &&
        location.line >= 0)
        if (auto* code = dynamic_cast<CodeDocument*>(window->findCodeEditByPath(location.file)))
            code->markErrorLine(location.line + 1);
    // An error in device tree input also opens the overlay file the solution names, next to the
    // place found above.
    if (location.deviceTree && !overlay.isEmpty())
        window->openFileAtCaret(overlay, -1, 0);
    window->showOutputPane(QStringLiteral("Output"));
}

namespace {

// Asks the user what to do when a solution file cannot be written. The result for the project
// system is the return value; ignore is kept for saveSolution, which reads it after the save has
// failed.
class ProjectWindowProjectFileSaveErrorHandler : public ProjectFileSaveErrorHandler {
public:
    explicit ProjectWindowProjectFileSaveErrorHandler(QWidget* owner) : parent(owner) {}
    bool handleSaveError(ProjectElement* solution) override
    {
        solution->resolveFilePath(ProjectWindow::buildConfiguration());
        const QString path = solution->resolvedPath().toString();
        const int answer = showRezovoMessageBox(2, parent, QString(), QStringLiteral("Cannot save solution"),
                                                QStringLiteral("Cannot open ") + path + QStringLiteral(" for writing."),
                                                7, 13, 2 | 0x100 | 0x200);
        // Answer 7 lets the failure pass: the file is not written, but saveSolution then returns
        // true to its caller.
        if (answer == 7) {
            ignore = true;
            return false;
        }
        // Answer 13 tries to make the file writable and hands on the outcome.
        if (answer == 13)
            return setFileWritable(path, true);
        // Another answer takes back an ignore given earlier in the same save.
        ignore = false;
        return false;
    }

    QWidget* parent;
    bool ignore = false;
};

} // namespace

// Saves the loaded solution files and announces the outcome through the message signal. True means
// saved, or that the user chose to ignore the failure.
bool ProjectWindow::saveSolution()
{
    if (!g_projectSystem || !g_projectSystem->solution())
        return false;
    ProjectWindowProjectFileSaveErrorHandler handler(mainWindowInterface() ? mainWindowInterface()->mainWidget()
                                                                           : this);
    try {
        g_projectSystem->saveSolutionFiles(&handler);
    } catch (const SolutionSaveError& error) {
        // The error may name the solution it concerns, which can be a linked one. If it does not,
        // the loaded solution is named in the message.
        ProjectElement* element = error.solution ? error.solution : g_projectSystem->solution();
        element->resolveFilePath(buildConfiguration());
        emit message(QStringLiteral("Can't open %1 for writing").arg(element->resolvedPath().toString()));
        return handler.ignore;
    }
    emit message(QStringLiteral("%1 saved").arg(QFileInfo(g_projectSystem->solutionFileName()).fileName()));
    return true;
}

// Writes a copy under the new name, closes the solution and loads the copy, so the window goes on
// with the new file. The copy is written first, because closing frees the elements it is made
// from.
bool ProjectWindow::saveSolutionAs(const QString& chosen)
{
    if (!g_projectSystem || !g_projectSystem->solution() || chosen.isEmpty())
        return false;
    QString name = chosen;
    // The loader and the file dialogs look for this ending, so "demo" is saved as
    // "demo.qvProject".
    if (!name.endsWith(QLatin1String(".qvProject")))
        name += QStringLiteral(".qvProject");
    // A read-only file of that name would stop the copy from being written, so it is removed
    // first.
    if (QFileInfo::exists(name) && !QFileInfo(name).isWritable())
        QFile::remove(name);
    ProjectElement* solution = g_projectSystem->solution();
    if (!g_projectSystem->writeSolutionFileCopy(solution, name)) {
        // Going on would close the solution and load a file that is not
        // there: the unsaved work stays loaded instead.
        emit message(QStringLiteral("Can't open %1 for writing").arg(name));
        showRezovoMessageBox(3, this, QString(), QStringLiteral("Cannot save solution"),
                             QStringLiteral("Cannot open ") + name + QStringLiteral(" for writing."), 1);
        return false;
    }
    // Taken as a copy before closeSolution, which resets the active row and deletes it.
    const QString activeName = m_activeProjectItem ? m_activeProjectItem->name() : QString();
    closeSolution();
    MainWindowInterface* window = mainWindowInterface();
    RezovoProjectLoadProgress progress(window ? window->mainBuildLog() : nullptr);
    // A separate string, since loadSolution takes the path by reference and may change it.
    QString path = name;
    if (!loadSolution(path, &progress))
        return false;
    selectActiveProjectByName(activeName);
    if (window)
        window->addProjectHistory(path, g_projectSystem->solution() ? g_projectSystem->solution()->name() : QString());
    return true;
}

QString ProjectWindow::defaultPackageName() const
{
    if (!g_projectSystem || !g_projectSystem->solution())
        return QString();
    const QFileInfo info(g_projectSystem->solutionFileName());
    // Replaces the last suffix only: "/work/demo.v2.qvProject" gives "/work/demo.v2.qvArchive".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".qvArchive");
}

// Offers to load the solution again after its files changed on disk. Loading again gives up
// changes made here, which is why the text differs when there are some.
void ProjectWindow::checkProjectChanged()
{
    if (!projectFilesChanged())
        return;
    const QString text =
        g_projectSystem->isSolutionModified()
            ? QStringLiteral("The project file been modified within %1 and has also been modified externally.")
                  .arg(QString::fromUtf8(ideName()))
            : QStringLiteral("The project file been modified externally.");
    const int answer =
        showRezovoMessageBox(2, this, QStringLiteral("Project System"), QStringLiteral("Project modified externally"),
                             text + QStringLiteral("\n\nDo you want to re-load the project?"), 3 | 0x100, 4 | 0x200);
    // Any answer but 3, closing the box included, keeps the loaded tree and accepts the files as
    // they now are.
    if (answer != 3) {
        g_projectSystem->acceptExternalChanges();
        return;
    }
    // The open rows and the login are carried over the reload in a session document that exists in
    // memory only. It has to be filled before closeSolution clears the rows.
    QDomDocument document;
    QDomElement state = document.createElement(QStringLiteral("session"));
    document.appendChild(state);
    saveSession(document, state, QString());
    QString path = g_projectSystem->solutionFileName();
    const QString activeName = m_activeProjectItem ? m_activeProjectItem->name() : QString();
    closeSolution();
    MainWindowInterface* window = mainWindowInterface();
    RezovoProjectLoadProgress progress(window ? window->mainBuildLog() : nullptr);
    if (!loadSolution(path, &progress))
        return;
    // The order matters: restoring needs the new rows and brings back the login, and the
    // connection is made last, when the login is known. If the load fails, none of this runs and
    // the window stays without a solution.
    restoreSession(document, state, QString());
    selectActiveProjectByName(activeName);
    connectSourceControl();
}

// This and the next two methods let the hooks object change the explorer's behaviour. Without one
// the menu and the values come back unchanged, and no option asks for a reload.
QMenu* ProjectWindow::extendContextMenu(QMenu* menu, ProjectElement* element, const QString& configuration)
{
    return m_hooks ? m_hooks->addProjectMenuItems(menu, element, configuration) : menu;
}

bool ProjectWindow::changeReloadsProperties(ProjectElement* element, const QString& option)
{
    return m_hooks && m_hooks->propertyNeedsRefresh(element, option);
}

QList<PropertyValue*> ProjectWindow::adjustPropertyList(const QList<PropertyValue*>& values, ProjectElement* element)
{
    return m_hooks ? m_hooks->filterPropertyValues(element, values) : values;
}

void ProjectWindow::saveProjectFileAs()
{
    if (!g_projectSystem || !g_projectSystem->solution())
        return;
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save Solution As"),
                                                      QFileInfo(g_projectSystem->solutionFileName()).path(),
                                                      QStringLiteral("Solution Files (*.qvProject)"));
    if (!name.isEmpty())
        saveSolutionAs(name);
}

void ProjectWindow::importSolution()
{
    ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
    if (!solution)
        return;
    solution->resolveFilePath(QStringLiteral("Common"));
    // The dialog opens in the directory of the loaded solution, which is why its path is resolved
    // first.
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Insert Link To Existing Solution"),
                                                      QFileInfo(solution->resolvedPath().toString()).absolutePath(),
                                                      QStringLiteral("Solution Files (*.qvProject)"));
    if (!name.isEmpty())
        linkSolution(name);
}

// Links another solution file into the loaded one and adds its rows below the loaded solution's
// row. Returns the new element, or null when nothing is loaded or the file cannot be read, which
// the user is told about.
ProjectElement* ProjectWindow::linkSolution(const QString& fileName)
{
    ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
    if (!solution)
        return nullptr;
    ProjectWindowProjectFileNotFoundErrorHandler notFound;
    ProjectElement* linked = nullptr;
    try {
        linked = g_projectSystem->importSolutionFile(solution, fileName, &notFound, nullptr);
    } catch (const SolutionLoadError& error) {
        const QString reason = error.reason.simplified();
        showRezovoMessageBox(error.hasLocation ? 3 : 2, this, QString(), QStringLiteral("Can't load project file"),
                             QStringLiteral("The project file '%1' is invalid.\n\n").arg(error.fileName) +
                                 QStringLiteral("The reported error is '") + reason + QLatin1Char('\''),
                             1);
        MainWindowInterface* window = mainWindowInterface();
        // As in reportLoadFailure, the line goes from counting from 1 to counting from 0, and an
        // unknown column becomes 0.
        if (error.hasLocation && window)
            window->openFileAtCaret(error.fileName, error.line - 1, error.column < 0 ? 0 : error.column);
        return nullptr;
    }
    if (!linked)
        return nullptr;
    // The rows are added to the tree that is there, without progress or counter, as createItems
    // allows. Without a row for the solution the element is linked all the same.
    if (ProjectItem* solutionItem = itemForElement(solution))
        createItems(linked, solutionItem, nullptr, 0, nullptr);
    refresh(false);
    return linked;
}

void ProjectWindow::packageSolution()
{
    if (!g_projectSystem || !g_projectSystem->solution())
        return;
    const QString name =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Package Solution As"), defaultPackageName(),
                                     QStringLiteral("Packaged Solution Files (*.qvArchive)"));
    if (name.isEmpty())
        return;
    // A failure while packing ends here as a message, so the exception does not leave the slot and
    // pass into Qt's event loop.
    try {
        g_projectSystem->packageSolution(g_projectSystem->solution(), name, QString());
    } catch (const HException& error) {
        emit message(QString::fromUtf8(error.message.c_str()));
    }
}
