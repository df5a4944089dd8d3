// The explorer's context menu, built afresh for the row it is asked on from
// the row's kind, its element and the menu settings, and the explorer's
// part of the quick search.

#include "ProjectWindow.h"
#include "PropertyEditorDelegate.h"

#include "ExplorerRules.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/services/HistoryManager.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/PaletteStrip.h"
#include "images/Pixmaps.h"
#include "project/builder/Bookmark.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QFileInfo>

namespace {

// Control starts in contextMenuRequested, which makes the row current, has fillContextMenu switch
// on its kind, then runs and deletes the menu. Shared commands are looked up by name through
// namedAction, and a name that is not found simply leaves no entry; entries of the explorer's own
// come from addEntry and call a ProjectWindow slot. Slots such as run and del take their row from
// the view's current item, so the row must be current before the menu is used. spotlight stands
// apart: it walks the solution's elements rather than the rows, so elements whose rows are not
// made yet are found too.
RezovoWindow* mainRezovoWindow()
{
    // The cast gives null both when there is no main window and when it is of another class, so
    // each caller tests the result.
    return dynamic_cast<RezovoWindow*>(mainWindowInterface());
}

// The action is created by the menu and goes with it, its connection included. A null icon gives a
// plain text entry.
QAction* addEntry(QMenu* menu, const QString& text, const QPixmap* icon, QObject* receiver,
                  void (ProjectWindow::*slot)())
{
    QAction* action = icon ? menu->addAction(QIcon(*icon), text) : menu->addAction(text);
    // The cast is unchecked: receiver has to be a ProjectWindow, since slot is a member of that
    // class.
    QObject::connect(action, &QAction::triggered, static_cast<ProjectWindow*>(receiver), slot);
    return action;
}

// The element a row belongs to: its own, or that of the nearest row above
// with one.
ProjectElement* owningElement(ProjectItem* item)
{
    for (Q3ListViewItem* row = item; row; row = row->parent())
        if (auto* projectRow = dynamic_cast<ProjectItem*>(row); projectRow && projectRow->element())
            return projectRow->element();
    return nullptr;
}

// The climb begins with the row itself, so a project row answers with itself. A row of another
// class is stepped over and does not end the climb.
ProjectItem* enclosingProjectRow(ProjectItem* item)
{
    for (Q3ListViewItem* row = item; row; row = row->parent())
        if (auto* projectRow = dynamic_cast<ProjectItem*>(row);
            projectRow && projectRow->kind() == ProjectItem::Project)
            return projectRow;
    return nullptr;
}

// A null row answers false, so the result of enclosingProjectRow can be passed straight in.
bool isCMakeProjectRow(ProjectItem* row)
{
    return row && !row->filePath().toString().isEmpty();
}

// The file type's open entry: "&Open" when editing is offered and the
// default, "&Edit" when it is offered only.
void addOpenEntry(QMenu* menu, ProjectWindow* window, const Path& path)
{
    RezovoWindow* main = mainRezovoWindow();
    FileType* type = main ? lookupFileType(main->fileTypes(), path) : nullptr;
    // No main window, an unknown file type and a type that cannot be edited all end the same way,
    // with no entry in the menu.
    if (!type || !(type->actions() & FileActionEdit))
        return;
    if (type->defaultActions() & FileActionEdit)
        addEntry(menu, QStringLiteral("&Open"), openFileIcon(), window, &ProjectWindow::open);
    else
        addEntry(menu, QStringLiteral("&Edit"), nullptr, window, &ProjectWindow::edit);
}

// Whether the name is plainly relative and stays below its directory: no
// macro, no root, drive or resource prefix, no backslash and no "..".
bool staysBelowItsDirectory(const QString& name)
{
    if (name.isEmpty() || name.at(0) == QLatin1Char('/'))
        return false;
    // It starts as a null character, so a name that begins with a single '.' is not taken for a
    // pair of dots.
    QChar previous;
    for (const QChar c : name) {
        // "src/a.c" passes and "../a.c" does not. A pair of dots is refused anywhere, so "a..b.c"
        // answers false as well; that costs no more than a full resolve in fileLeavesProject.
        if (c == QLatin1Char('$') || c == QLatin1Char(':') || c == QLatin1Char('\\') ||
            (c == QLatin1Char('.') && previous == QLatin1Char('.')))
            return false;
        previous = c;
    }
    return true;
}

// Whether the file's resolved path leaves its project's directory. A
// resolved name answers from the element; a plainly relative name needs
// no resolving.
bool fileLeavesProject(ProjectElement* file, const QString& configuration)
{
    if (file->isPathResolved())
        return !file->isInsideProject();
    if (staysBelowItsDirectory(file->fileName()))
        return false;
    // Only names with a macro, a root, a ".." and the like get this far. The resolve has to come
    // first, because isInsideProject is given no configuration and can only answer from what the
    // element holds.
    file->resolveFilePath(configuration);
    return !file->isInsideProject();
}

// Whether any file below the element leaves its project's directory; the
// walk stops at the first one.
bool hasFileOutsideProject(ProjectElement* element, const QString& configuration)
{
    for (XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        auto* child = dynamic_cast<ProjectElement*>(node);
        if (!child)
            break;
        if (child->isFile() && fileLeavesProject(child, configuration))
            return true;
        // A file is tested before whatever lies below it, and a true answer unwinds all levels at
        // once. Testing firstChild here saves the recursive call for leaves.
        if (child->firstChild() && hasFileOutsideProject(child, configuration))
            return true;
    }
    return false;
}

bool fileTypeRuns(const Path& path)
{
    RezovoWindow* main = mainRezovoWindow();
    FileType* type = main ? lookupFileType(main->fileTypes(), path) : nullptr;
    return type && (type->actions() & FileActionRun);
}

} // namespace

// Looks in the shared Actions first, then among this window's own actions, then among its
// parent's; the first match wins and null means none has the name.
QAction* ProjectWindow::namedAction(const QString& name) const
{
    if (Actions* actions = Actions::instance())
        if (Q3Action* action = actions->findAction(name))
            return action;
    // Only direct children count, so an action of the same name inside a submenu or a nested
    // widget is not picked up by mistake.
    if (auto* own = findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
        return own;
    return parentWidget() ? parentWidget()->findChild<QAction*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

void ProjectWindow::contextMenuRequested(Q3ListViewItem* row, const QPoint& position, int column)
{
    // The source-control column has a menu of its own.
    if (!row || column == 3)
        return;
    // Selected and current are separate states in the view, and both are set: the row is read back
    // through currentItem just below, and the commands behind the entries do the same.
    m_view->setSelected(row, true);
    m_view->setCurrentItem(row);
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item)
        return;
    auto* menu = new RezovoPopupMenu(this, "ProjectExplorerContextMenu");
    fillContextMenu(menu, item);
    // This has to follow the filling, since it works on the entries the menu has by then.
    clearMenuShortcuts(menu);
    // The qualified call reaches QWidget's own list of actions whatever the popup class declares
    // under that name. An empty menu is never shown, which is how a row with nothing to offer
    // stays silent.
    if (!menu->QWidget::actions().isEmpty()) {
        // Index 1 is passed only when the list has an entry there; with a single entry -1 goes in
        // its place.
        int index = 1;
        if (menu->QWidget::actions().size() < 2)
            index = -1;
        execPopupMenu(menu, position, index);
    }
    // Deleting the menu takes the entries and submenus made for it. Actions found by namedAction
    // are only listed in it and live on for the next request.
    delete menu;
}

// Entries appear in the order of the calls, so moving a line moves the entry. Solution, project,
// folder and file rows without an element return before anything is added, and the caller then
// shows no menu.
void ProjectWindow::fillContextMenu(QMenu* menu, ProjectItem* item)
{
    if (!g_projectSystem)
        return;
    const QString configuration = buildConfiguration();
    const QString position =
        environmentSettingText(&EnvironmentSettings::environmentProjectExplorerContextMenuPropertiesPosition);
    // Two flags rather than one: a setting with any other text leaves both false, and then neither
    // topBlock nor bottomBlock adds anything.
    const bool top = position == QLatin1String("Yes");
    const bool bottom = position == QLatin1String("No");
    ProjectElement* element = item->element();
    QAction* properties = namedAction(QStringLiteral("EditProjectExplorerProperties"));
    // The same action object goes into each menu that wants it, so its enabled and checked state
    // is shared with the other places that show it.
    const auto add = [&](QMenu* into, const char* name) {
        if (QAction* action = namedAction(QLatin1String(name)))
            into->addAction(action);
    };
    // Properties come before the favourites here and after them in bottomBlock, so the properties
    // entry is the outermost one at either end.
    const auto topBlock = [&](bool favourites) {
        if (!top)
            return;
        if (properties)
            menu->addAction(properties);
        if (favourites)
            addFavoritePropertyMenus(menu, element);
    };
    // The menu is an argument here, because project and file rows may have moved on to the menu
    // extendContextMenu returned by the time this runs.
    const auto bottomBlock = [&](QMenu* into, bool favourites) {
        if (!bottom)
            return;
        into->addSeparator();
        if (favourites)
            addFavoritePropertyMenus(into, element);
        if (properties)
            into->addAction(properties);
    };
    const auto setExcludeCheck = [&](QMenu* into) {
        auto* exclude = namedAction(QStringLiteral("ProjectExplorerExcludeFromBuild"));
        if (!exclude)
            return;
        // setChecked emits signals when the state changes. Holding them back keeps the mere
        // opening of a menu from looking like the user's own toggle to whatever listens.
        const bool blocked = exclude->blockSignals(true);
        exclude->setChecked(g_projectSystem->isExcludedFromBuild(element, configuration));
        // Restores the earlier state instead of passing false, so a block that was already in
        // force stays in force.
        exclude->blockSignals(blocked);
        into->addAction(exclude);
    };

    switch (item->kind()) {
    case ProjectItem::Solution: {
        if (!element)
            return;
        topBlock(true);
        menu->addSeparator();
        for (const char* name :
             {"BuildBuildSelection", "BuildRebuildSelection", "BuildCleanSelection", "ExportBuildSelection"})
            add(menu, name);
        addBatchBuildMenu(menu, item);
        add(menu, "ViewProjectConfigurations");
        menu->addSeparator();
        for (const char* name : {"ProjectAddNewProject", "ProjectAddLinkToSolution", "EditSolutionAsText",
                                 "SaveSolutionAs", "PackageSolution"})
            add(menu, name);
        addEntry(menu, QStringLiteral("Select in File &Explorer"), selectInExplorerIcon(), this,
                 &ProjectWindow::openInExplorer);
        addSourceControlMenu(item, menu, true);
        extendContextMenu(menu, element, configuration);
        menu->addSeparator();
        add(menu, "EditPaste");
        // Removal is offered for an imported solution only; del refuses the others as well.
        if (g_projectSystem->isImportedSolution(element))
            add(menu, "EditRemove");
        add(menu, "EditRename");
        bottomBlock(menu, true);
        break;
    }
    case ProjectItem::Project: {
        if (!element)
            return;
        topBlock(true);
        menu->addSeparator();
        for (const char* name : {"BuildBuildSelection", "BuildRebuildSelection", "BuildCleanSelection",
                                 "ExportBuildSelection", "ExportMakefileSelection"})
            add(menu, name);
        // A project with dependencies gets a submenu of commands that leave those out, with the
        // link command inside it. Without dependencies the submenu would say the same as the main
        // entries, so the link command alone goes directly into the menu.
        if (!g_projectSystem->propertyValueByName(element, QStringLiteral("project_dependencies"), configuration)
                 .isEmpty()) {
            auto* only = new QMenu(QStringLiteral("Project Only"), menu);
            for (const char* name : {"BuildBuildSelectionOnly", "BuildRebuildSelectionOnly", "BuildCleanSelectionOnly",
                                     "ExportBuildSelectionOnly"})
                add(only, name);
            only->addSeparator();
            add(only, "BuildLink");
            menu->addMenu(only);
        } else {
            add(menu, "BuildLink");
        }
        addBatchBuildMenu(menu, item);
        add(menu, "ViewProjectConfigurations");
        menu->addSeparator();
        if (item != m_activeProjectItem)
            add(menu, "ProjectSetActiveProject");
        for (const char* name : {"ProjectAddNewFileToSelection", "ProjectAddExistingFileToSelection",
                                 "ProjectNewFolder", "EditSolutionAsText", "ImportPackageFiles"})
            add(menu, name);
        if (g_projectSystem->isExecutableProject(element, configuration)) {
            auto* debug = new QMenu(QStringLiteral("Debug"), menu);
            for (const char* name :
                 {"DebugStart", "DebugStepIntoSelected", "DebugReset", "DebugExecute", "DebugAttach", "DebugVerify"})
                add(debug, name);
            menu->addMenu(debug);
        }
        add(menu, "ViewProjectDependencies");
        addSourceControlMenu(item, menu, true);
        menu->addSeparator();
        // A project row with a file path is changed through its CMakeLists.txt, so cut, copy,
        // paste, remove and rename are offered in the other branch only.
        if (isCMakeProjectRow(item)) {
            addEntry(menu, QStringLiteral("Open CMakeLists.txt in Editor"), markupIcon(), this,
                     &ProjectWindow::editCMakeLists);
            // The entries that write into the list need the start marker in its head; without it
            // only opening is offered. The marker is tested for being empty first, because
            // contains answers true for an empty text.
            if (!m_cmakeStartMarker.isEmpty() && m_cmake.head.contains(m_cmakeStartMarker)) {
                addEntry(menu, QStringLiteral("Add New File To CMakeLists.txt"), newFileIcon(), this,
                         &ProjectWindow::addNewFileToCMakeLists);
                addEntry(menu, QStringLiteral("Add Existing File To CMakeLists.txt"), addExistingFileIcon(), this,
                         &ProjectWindow::addExistingFileToCMakeLists);
                menu->addSeparator();
                addEntry(menu, QStringLiteral("Edit Compile Options In CMakeLists.txt"), nullptr, this,
                         &ProjectWindow::editCMakeListsOptions);
            }
        } else {
            for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditRemove", "EditRename"})
                add(menu, name);
        }
        // The returned menu replaces only this method's copy of the pointer, so the bottom block
        // goes into whichever menu comes back while the caller still runs and deletes its own.
        menu = extendContextMenu(menu, element, configuration);
        bottomBlock(menu, true);
        break;
    }
    case ProjectItem::Folder: {
        if (!element)
            return;
        const bool dynamic = ProjectSystem::isDynamicFolder(element);
        // Favourite properties are left out for a dynamic folder, here and in the bottom block
        // alike.
        topBlock(!dynamic);
        menu->addSeparator();
        // A folder can also sit directly below a solution. It then has no project to compile in,
        // be excluded from or copy files to.
        const bool inProject = ProjectSystem::enclosingProject(element) != nullptr;
        if (inProject)
            add(menu, "BuildCompile");
        addToolActionsToMenu(menu, element, configuration);
        const bool modifiable = ExplorerRules::modifiableUpToSolution(element);
        if (!dynamic) {
            menu->addSeparator();
            if (inProject && modifiable)
                setExcludeCheck(menu);
            for (const char* name :
                 {"ProjectAddNewFileToSelection", "ProjectAddExistingFileToSelection", "ProjectNewFolder"})
                add(menu, name);
            // The walk comes last in the condition, as it may visit the whole subtree and resolve
            // paths; the two cheap tests spare it for folders that could not use the answer.
            if (inProject && modifiable && hasFileOutsideProject(element, configuration))
                add(menu, "CopyFileToProject");
            addSourceControlMenu(item, menu, true);
            menu->addSeparator();
            for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditRemove", "EditRename"})
                add(menu, name);
        } else {
            // Inside a dynamic folder the outer one holds the settings, so setup, synchronising,
            // converting, removing and importing are offered only on the outermost folder.
            if (!ProjectSystem::isDynamicFolder(element->parentElement())) {
                menu->addSeparator();
                addEntry(menu, QStringLiteral("Setup..."), nullptr, this, &ProjectWindow::dynamicFolderProperties);
                addEntry(menu, QStringLiteral("&Synchronize with Disk"), nullptr, this,
                         &ProjectWindow::reloadDynamicFolder);
                addEntry(menu, QStringLiteral("&Convert to Regular Folder"), nullptr, this,
                         &ProjectWindow::removeDynamicFolder);
                add(menu, "EditRemove");
                add(menu, "ImportDynamicFolder");
            }
            addSourceControlMenu(item, menu, true);
        }
        bottomBlock(menu, !dynamic);
        // The test for an empty name keeps an unset m_dtsFolder from matching a folder that has no
        // name.
        if (!m_dtsFolder.isEmpty() && element->name() == m_dtsFolder) {
            menu->addSeparator();
            add(menu, "OpenDeviceTreeDialog");
        }
        break;
    }
    case ProjectItem::File: {
        if (!element)
            return;
        // A file directly in a dynamic folder gets no favourites, no exclude check and no cut,
        // copy or remove entries.
        const bool inDynamic = ProjectSystem::isDynamicFolder(element->parentElement());
        topBlock(!inDynamic);
        menu->addSeparator();
        if (g_projectSystem->producesOutput(element, configuration)) {
            add(menu, "BuildCompile");
            add(menu, "ExportBuildSelection");
        }
        const Path path = item->filePath();
        addOpenEntry(menu, this, path);
        addToolActionsToMenu(menu, element, configuration);
        menu->addSeparator();
        const bool modifiable = ExplorerRules::modifiableUpToSolution(element);
        if (!inDynamic) {
            const QString type =
                g_projectSystem->propertyValueByName(element, QStringLiteral("project_type"), configuration);
            const QString kind = g_projectSystem->classifyFileByExtension(element, configuration);
            const bool executable =
                type == QLatin1String("Executable") || type == QLatin1String("Externally Built Executable");
            // In an executable project a file of these four kinds gets a "Use This" entry in place
            // of the exclude check. The same memory map file in a project of another type falls
            // through to the last branch and gets the check, provided it can be modified.
            if (executable && kind == QLatin1String("Section Placement"))
                addEntry(menu, QStringLiteral("Use This Section Placement File"), nullptr, this,
                         &ProjectWindow::useForSectionPlacement);
            else if (executable && kind == QLatin1String("Memory Map"))
                addEntry(menu, QStringLiteral("Use This Memory Map File"), nullptr, this,
                         &ProjectWindow::useForMemoryMap);
            else if (executable && kind == QLatin1String("Register Definitions"))
                addEntry(menu, QStringLiteral("Use This Register Definitions File"), nullptr, this,
                         &ProjectWindow::useForRegisterDefinitions);
            else if (executable && kind == QLatin1String("Linker Script"))
                addEntry(menu, QStringLiteral("Use This Linker Script File"), nullptr, this,
                         &ProjectWindow::useForLinkerScript);
            else if (modifiable)
                setExcludeCheck(menu);
            // isInsideProject answers from the resolved path, so the resolve for this
            // configuration comes first. For one file it is done outright, without the shortcuts
            // the folder walk takes.
            element->resolveFilePath(configuration);
            if (!element->isInsideProject() && modifiable)
                add(menu, "CopyFileToProject");
        }
        addEntry(menu, QStringLiteral("Copy Full Path"), nullptr, this, &ProjectWindow::copyFullPath);
        addEntry(menu, QStringLiteral("Select in File &Explorer"), selectInExplorerIcon(), this,
                 &ProjectWindow::openInExplorer);
        // The palette is a widget, which a menu cannot list by itself, so a widget action carries
        // it. Strip, action and submenu hang below the main menu and go with it.
        auto* flags = new RezovoPopupMenu(menu, "FlagMenu");
        flags->setTitle(QStringLiteral("Fla&g"));
        auto* strip = new PaletteStrip(flags, "flag-palette", 0, true);
        connect(strip, QOverload<const QString&>::of(&PaletteStrip::selected), this, &ProjectWindow::setFlag);
        flags->addAction(new QTx::SingleWidgetAction(strip, flags));
        menu->addMenu(flags);
        addSourceControlMenu(item, menu, true);
        menu->addSeparator();
        if (fileTypeRuns(path))
            addEntry(menu, QStringLiteral("Run"), nullptr, this, &ProjectWindow::run);
        // Under a CMake project the list decides: a file named in it can be taken out of it,
        // another gets no entry here, and cut, copy and remove are withheld from both.
        if (isCMakeProjectRow(enclosingProjectRow(item))) {
            if (isListedInCMakeLists(item))
                addEntry(menu, QStringLiteral("Remove File From CMakeLists.txt"), deleteIcon16(), this,
                         &ProjectWindow::removeFileFromCMakeLists);
        } else if (!inDynamic) {
            for (const char* name : {"EditCut", "EditCopy", "EditRemove"})
                add(menu, name);
        }
        menu = extendContextMenu(menu, element, configuration);
        bottomBlock(menu, !inDynamic);
        break;
    }
    case ProjectItem::OptionRow: {
        // An option row may have no value; option is then null and only the edit and remove
        // entries below are offered.
        const PropertyClass* option = item->value() ? item->value()->propertyClass() : nullptr;
        ProjectElement* owner = owningElement(item);
        if (option && (option->type() == PropertyClass::FileName || option->type() == PropertyClass::ProjFileName)) {
            addEntry(menu, QStringLiteral("&Open"), openFileIcon(), this, &ProjectWindow::openFileFromProperty);
            const QString stored = item->value() ? item->value()->value() : QString();
            // The stored text is tested before any macro is expanded: "$(PackagesDir)/x.c" can be
            // imported, while "src/x.c" or the same package path written out in full cannot.
            if (owner && ExplorerRules::modifiableUpToSolution(owner) &&
                (stored.startsWith(QLatin1String("$(PackagesDir)")) ||
                 stored.startsWith(QLatin1String("$(RezovoDir)"))))
                addEntry(menu, QStringLiteral("&Import"), nullptr, this, &ProjectWindow::importFileFromProperty);
            menu->addSeparator();
        }
        addEntry(menu, QStringLiteral("&Edit..."), nullptr, this, &ProjectWindow::editProperty);
        addEntry(menu, QStringLiteral("Remo&ve"), deleteIcon16(), this, &ProjectWindow::del);
        break;
    }
    // These entries work from the row's path alone, so no element is needed here.
    case ProjectItem::PathRow: {
        const Path path = item->filePath();
        addOpenEntry(menu, this, path);
        if (QAction* openWith = namedAction(QStringLiteral("OpenWithMenu")))
            menu->addAction(openWith);
        addEntry(menu, QStringLiteral("Copy Full Path"), nullptr, this, &ProjectWindow::copyFullPath);
        addEntry(menu, QStringLiteral("Select in File &Explorer"), selectInExplorerIcon(), this,
                 &ProjectWindow::openInExplorer);
        break;
    }
    case ProjectItem::OptionsGroup:
        // The row has no need of an element of its own, as the nearest one above serves. The
        // position setting plays no part here, but the setting that hides favourites still does.
        addFavoritePropertyMenus(menu, owningElement(item));
        break;
    case ProjectItem::ConfigurationGroup: {
        ProjectElement* owner = owningElement(item);
        // Without a modifiable owner the menu stays empty and is not shown.
        if (owner && ExplorerRules::modifiableUpToSolution(owner))
            addEntry(menu, QStringLiteral("Remo&ve"), deleteIcon16(), this, &ProjectWindow::del);
        break;
    }
    default:
        break;
    }
}

void ProjectWindow::addToolActionsToMenu(QMenu* menu, ProjectElement* element, const QString& configuration)
{
    if (RezovoWindow* main = mainRezovoWindow())
        main->addToolsForItem(menu, element, configuration);
}

// True for a project with at least one batch configuration and for a solution with such a project,
// also through a linked solution below it. Folder rows answer false and are not searched.
bool ProjectWindow::hasBatchBuildConfigurations(ProjectItem* item)
{
    ProjectElement* element = item ? item->element() : nullptr;
    if (!element || !g_projectSystem)
        return false;
    if (element->isSolution()) {
        // A row of another class becomes null in the cast, which the first test of the recursive
        // call turns into false.
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
            if (hasBatchBuildConfigurations(dynamic_cast<ProjectItem*>(child)))
                return true;
        return false;
    }
    if (element->isProject())
        return !expandBatchBuildConfigurations(g_projectSystem, element, buildConfiguration()).isEmpty();
    return false;
}

void ProjectWindow::addBatchBuildMenu(QMenu* menu, ProjectItem* item)
{
    // Asked before the submenu is made, so that no empty batch menu shows up.
    if (!hasBatchBuildConfigurations(item))
        return;
    auto* batch = new QMenu(QStringLiteral("Batc&h"), menu);
    for (const char* name : {"BatchBuildBuildSelection", "BatchBuildRebuildSelection", "BatchBuildCleanSelection",
                             "BatchExportBuildSelection"})
        if (QAction* action = namedAction(QLatin1String(name)))
            batch->addAction(action);
    menu->addMenu(batch);
}

// Returns the number of entries added in all groups together; 0 also covers favourites that are
// switched off or settings that are missing.
int ProjectWindow::addFavoritePropertyMenus(QMenu* menu, ProjectElement* element)
{
    EnvironmentSettings* store = environmentSettings();
    if (!element || !g_projectSystem || !store || !store->environmentProjectExplorerContextMenuShowFavorites ||
        !store->environmentProjectExplorerContextMenuShowFavorites->boolValue())
        return 0;
    int count = 0;
    ProjectElement* solution = element;
    // The list of configurations is asked of the topmost element, so it is the same for whatever
    // row the menu opened on.
    while (solution->parentElement())
        solution = solution->parentElement();
    for (const QString& configuration : solution->inheritedConfigurations(buildConfiguration())) {
        if (configuration == QLatin1String("Common"))
            continue;
        auto* group = new QMenu(configuration, menu);
        group->setIcon(QIcon(*favoriteIcon()));
        // Whether the group has entries is known only after trying to fill it, so it is made first
        // and deleted again when nothing went in.
        const int added = addFavoritePropertyEntries(this, group, element, configuration);
        if (added) {
            menu->addMenu(group);
            count += added;
        } else {
            delete group;
        }
    }
    // Without the folder setting the common entries go straight into the caller's menu, so common
    // must not be deleted in that case even when nothing was added.
    QMenu* common = menu;
    const bool folder = store->environmentProjectExplorerContextMenuCommonFolder &&
                        store->environmentProjectExplorerContextMenuCommonFolder->boolValue();
    if (folder) {
        common = new QMenu(QStringLiteral("Common"), menu);
        common->setIcon(QIcon(*favoriteIcon()));
    }
    const int added = addFavoritePropertyEntries(this, common, element, QStringLiteral("Common"));
    count += added;
    if (folder) {
        if (added)
            menu->addMenu(common);
        else
            delete common;
    }
    return count;
}

int ProjectWindow::addFavoritePropertyEntries(QObject* parent, QMenu* menu, ProjectElement* element,
                                              const QString& configuration)
{
    if (m_favoriteProperties.isEmpty() || !g_projectSystem)
        return 0;
    std::unique_ptr<PropertyValueList> values(g_projectSystem->elementPropertyList(element, configuration));
    if (!values)
        return 0;
    values->sortByTitle();
    int count = 0;
    for (PropertyValue* value : *values) {
        const PropertyClass* option = value ? value->propertyClass() : nullptr;
        if (!option || !m_favoriteProperties.contains(option->name()))
            continue;
        // An option that does not vary by configuration is listed under "Common" only, or it would
        // be repeated in each configuration's group.
        if (configuration != QLatin1String("Common") && !option->perConfiguration())
            continue;
        QString text;
        QString tip;
        // Only a value stored on this element for this configuration is shown; otherwise the entry
        // reads "Not set", whatever the listed value holds.
        if (ProjectElement::hasOwnProperty(element->configurationChild(configuration), option->name())) {
            const QString shown = value->value();
            // A text of 42 characters is shown whole; one of 43 is cut to its first 40 and three
            // dots. The tool tip carries the full text either way.
            text = option->title() + QStringLiteral(": ") +
                   (shown.size() > 42 ? shown.left(40) + QStringLiteral("...") : shown);
            tip = shown;
        } else {
            text = option->title() + QChar(0x21e5) + QStringLiteral("Not set");
        }
        QAction* action = menu->addAction(QIcon(*favoriteIcon()), text);
        action->setToolTip(tip);
        auto* delegate = new PropertyEditorDelegate(parent, value);
        connect(action, &QAction::triggered, delegate, &PropertyEditorDelegate::editProperty);
        ++count;
    }
    return count;
}

void ProjectWindow::run()
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || item->kind() != ProjectItem::File)
        return;
    if (RezovoWindow* main = mainRezovoWindow())
        main->runFile(Path(item->filePathText()));
}

void ProjectWindow::spotlight(const QString& text, HistoryManager* results)
{
    if (!g_projectSystem || !g_projectSystem->solution() || !results)
        return;
    const QString wanted = text.toLower();
    const QString configuration = buildConfiguration();
    // A std::function is used because the walk calls itself, which a lambda held in an auto
    // variable could not do by name.
    const std::function<void(ProjectElement*)> walk = [&](ProjectElement* element) {
        for (ProjectElement* child : element->childElements()) {
            if (child->isConfiguration())
                continue;
            if (child->isFile()) {
                child->resolveFilePath(configuration);
                const QString path = QFileInfo(child->resolvedPath().toString()).absoluteFilePath();
                // Both sides are in lower case and only the file's own name is searched: "MAIN"
                // finds "src/main.c", but "src" does not. An empty text matches every file.
                if (QFileInfo(path).fileName().toLower().contains(wanted)) {
                    Bookmark result(path, -1, -1, path, 5, 0, 0, QStringLiteral("Projects"), 0);
                    results->addItem(result);
                }
            }
            // The walk goes on below files as well as folders and projects; only configurations
            // are passed over with all they hold.
            walk(child);
        }
    };
    walk(g_projectSystem->solution());
}
