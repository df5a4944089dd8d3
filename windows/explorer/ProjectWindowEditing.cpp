// The explorer's editing commands: undo and redo of row removals,
// insertions and renames, its own clipboard, delete, rename, new folders,
// dynamic folders, option removal and the drag of a row.

#include "FileNameRules.h"
#include "ProjectItemDrag.h"
#include "ProjectWindow.h"

#include "build/BuildItems.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "project/standard/PropertyValueGroupValue.h"

#include "app/mainwindow/RezovoWindow.h"

#include <QCollator>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// Edits of rows are kept as steps in two lists: recordStep adds to the undo list, and undo and
// redo move a step across while applyStep plays it in either direction. A removed row is detached,
// not deleted, and waits with its element in m_retainedItems, so the pointers in the steps stay
// valid; code that does delete rows drops the steps that touch them first. Quiet builds wanted
// after a paste are queued and run from the event loop. The sorting code orders only the rows that
// are new, to spare the view a sort of the whole tree.
enum EditingButton { Ok = 1, Yes = 3, No = 4, DefaultEscape = 0x300 };

bool unityBuildDisabled()
{
    EnvironmentSettings* store = environmentSettings();
    return store && store->environmentBuildDisableUnityBuild && store->environmentBuildDisableUnityBuild->boolValue();
}

ProjectWindow::NewFolderDialogRunner& newFolderDialogRunner()
{
    // Empty until a runner is set, and newFolderClicked then does nothing.
    static ProjectWindow::NewFolderDialogRunner runner;
    return runner;
}

// Relies on the order of the kinds in ProjectItem: whatever lies between these two must be a
// group, because removePropertyItem deletes such a row once it is empty.
bool isGroupKind(int kind)
{
    return kind >= ProjectItem::OptionsGroup && kind <= ProjectItem::OutputFilesGroup;
}

void reapplyMainWindowState()
{
    if (MainWindowInterface* window = mainWindowInterface())
        if (auto* main = dynamic_cast<RezovoWindow*>(window))
            main->reapplyState();
}

} // namespace

void ProjectWindow::setNewFolderDialogRunner(NewFolderDialogRunner runner)
{
    newFolderDialogRunner() = std::move(runner);
}

QMimeData* ProjectListView::dragObject()
{
    Q3ListViewItem* item = selectedItem();
    return item ? new ProjectItemDrag(item, this) : nullptr;
}

// A result that is not null has an element and a kind from Solution to File, so callers use
// element() without testing it. The range test relies on the order of the kinds.
ProjectItem* ProjectWindow::currentElementRow() const
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || !item->element() || item->kind() < ProjectItem::Solution || item->kind() > ProjectItem::File)
        return nullptr;
    return item;
}

// Both the element and the nearest solution above it must allow changes; in a linked solution that
// is the linked one, not the root. An element with no solution above it cannot be modified. The
// row must have an element.
bool ProjectWindow::elementRowModifiable(ProjectItem* item) const
{
    ProjectElement* element = item->element();
    if (!element->canModify())
        return false;
    ProjectElement* solution = element;
    while (solution && !solution->isSolution())
        solution = solution->parentElement();
    return solution && solution->canModify();
}

bool ProjectWindow::canCopy() const
{
    ProjectItem* item = currentElementRow();
    if (!item || !elementRowModifiable(item))
        return false;
    // A solution row can be copied only as an imported one, and del limits the removal of
    // solutions in the same way.
    if (item->kind() == ProjectItem::Solution)
        return g_projectSystem && g_projectSystem->isImportedSolution(item->element());
    return true;
}

bool ProjectWindow::canPaste() const
{
    if (!m_clipboard)
        return false;
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item)
        return false;
    const int kind = item->kind();
    // Files and folders can go onto a project, a folder or a file, where paste uses the file's
    // parent; a project can go onto a solution only.
    if (kind == ProjectItem::Project || kind == ProjectItem::Folder || kind == ProjectItem::File)
        return m_clipboard->isFolder() || m_clipboard->isFile();
    return kind == ProjectItem::Solution && m_clipboard->isProject();
}

bool ProjectWindow::canRename() const
{
    ProjectItem* item = currentElementRow();
    return item && item->kind() != ProjectItem::File && elementRowModifiable(item);
}

bool ProjectWindow::isProjectSelected() const
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    return item && item->kind() == ProjectItem::Project;
}

bool ProjectWindow::isSolutionSelected() const
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    return item && item->kind() == ProjectItem::Solution;
}

// An item contains itself. A null other answers false, which forgetRowsInSteps needs, since the
// step of a rename has no child.
bool ProjectWindow::subtreeContains(Q3ListViewItem* item, Q3ListViewItem* other)
{
    for (Q3ListViewItem* up = other; up; up = up->parent())
        if (up == item)
            return true;
    return false;
}

// The step only points to the rows; they belong to the tree or, while detached, to
// m_retainedItems. For a rename, child is null and name holds the old name.
void ProjectWindow::recordStep(ProjectItem* target, ProjectItem* child, const QString& name, int kind)
{
    // A redo after a new edit would put back rows the edit may have moved.
    qDeleteAll(m_redoList);
    m_redoList.clear();
    auto* step = new ProjectUndoStep;
    step->target = target;
    step->child = child;
    step->name = name;
    step->kind = kind;
    m_undoList.append(step);
}

// Takes the row out of the view and its element out of the model and deletes neither. Both rows
// must have an element and g_projectSystem must be set, as nothing is tested here.
void ProjectWindow::detachRow(ProjectItem* parent, ProjectItem* child)
{
    // An open rename editor belongs to a row in the view, so it is closed before a row leaves.
    if (m_view->isRenaming())
        m_view->cancelRenaming();
    dequeueItemTree(child);
    parent->takeItem(child);
    g_projectSystem->removeChild(parent->element(), child->element());
    parent->updateTitle();
    // From here on the set is what keeps track of the row and its element, until attachRow puts
    // them back or clearEditingState deletes them.
    m_retainedItems.insert(child);
    if (child->element()->isProject() || child->element()->isSolution())
        g_projectSystem->updateSolution(nullptr);
}

void ProjectWindow::attachRow(ProjectItem* parent, ProjectItem* child)
{
    parent->insertItem(child);
    g_projectSystem->appendChild(parent->element(), child->element());
    parent->updateTitle();
    // A row left in the set would be deleted by clearEditingState while it is still in the tree.
    m_retainedItems.remove(child);
    if (child->element()->isProject() || child->element()->isSolution())
        g_projectSystem->updateSolution(nullptr);
}

void ProjectWindow::undo()
{
    if (m_undoList.isEmpty())
        return;
    // The step moves to the other list directly and not through recordStep, which would empty the
    // redo list.
    ProjectUndoStep* step = m_undoList.takeLast();
    applyStep(step, true);
    m_redoList.append(step);
    refresh(false);
}

void ProjectWindow::redo()
{
    if (m_redoList.isEmpty())
        return;
    ProjectUndoStep* step = m_redoList.takeLast();
    applyStep(step, false);
    m_undoList.append(step);
    refresh(false);
}

void ProjectWindow::applyStep(ProjectUndoStep* step, bool undoing)
{
    switch (step->kind) {
    case ProjectUndoStep::ItemRenamed: {
        // The step keeps the other name, so that the next undo or redo
        // swaps them back.
        ProjectElement* element = step->target->element();
        const QString current = element->name();
        element->setName(step->name);
        step->target->updateTitle();
        step->name = current;
        if (element->isProject() || element->isSolution())
            g_projectSystem->updateSolution(nullptr);
        break;
    }
    // Undoing an insertion and redoing a removal are the same act, so both pairs of calls are
    // mirrored in these two cases.
    case ProjectUndoStep::ItemInserted:
        if (undoing)
            detachRow(step->target, step->child);
        else
            attachRow(step->target, step->child);
        break;
    case ProjectUndoStep::ItemRemoved:
        if (undoing)
            attachRow(step->target, step->child);
        else
            detachRow(step->target, step->child);
        break;
    }
}

void ProjectWindow::copy()
{
    ProjectItem* item = currentElementRow();
    if (!item || !g_projectSystem)
        return;
    // The clipboard owns a copy of its own, so later changes to the original, or its removal, do
    // not reach it.
    delete m_clipboard;
    m_clipboard = g_projectSystem->copyElementTree(item->element());
    // The copy stands outside the solution, so the directory that its relative file name counts
    // from has to be remembered separately.
    m_clipboardDirectory = item->element()->directory();
    refresh(false);
}

void ProjectWindow::cut()
{
    if (!currentElementRow())
        return;
    // The copy comes first, because the removal takes the row away and makes another one current.
    copy();
    removeSelectedItem();
    refresh(false);
}

void ProjectWindow::buildQuietly(ProjectElement* element, int flags)
{
    if (!element || !g_projectSystem)
        return;
    if (unityBuildDisabled())
        flags |= 0x400;
    NullBuilder builder;
    Builder* builders[] = {&builder};
    Idler idler;
    buildSolutionItem(g_projectSystem, element, buildConfiguration(), 1, builders, &idler, flags, false, false);
}

// The same row with the same flags is queued once, and one timer serves the whole queue. Two files
// pasted into one project before the event loop runs give two builds with 7 but a single project
// build with 0x17.
void ProjectWindow::scheduleQuietBuild(ProjectItem* row, int flags)
{
    if (!row || !row->element())
        return;
    const QPair<ProjectItem*, int> build(row, flags);
    if (!m_quietBuilds.contains(build))
        m_quietBuilds << build;
    if (!m_quietBuildPosted) {
        m_quietBuildPosted = true;
        QTimer::singleShot(0, this, &ProjectWindow::runQuietBuilds);
    }
}

void ProjectWindow::runQuietBuilds()
{
    // The flag and the queue are reset before the first build, so a build asked for while these
    // run is queued with a timer of its own and is not lost.
    m_quietBuildPosted = false;
    const QList<QPair<ProjectItem*, int>> builds = m_quietBuilds;
    m_quietBuilds.clear();
    for (const auto& build : builds) {
        // A row taken out by undo waits outside the tree; its element is
        // no longer part of the solution.
        Q3ListViewItem* top = build.first;
        while (top->parent())
            top = top->parent();
        // A detached row's topmost ancestor is not the view's first row, so comparing with that
        // row tells whether the queued row is still in the tree.
        if (top->listView() == m_view && top == m_view->firstChild())
            buildQuietly(build.first->element(), build.second);
    }
}

void ProjectWindow::removeSelectedItem()
{
    ProjectItem* item = currentElementRow();
    if (!item)
        return;
    if (m_view->isRenaming())
        m_view->cancelRenaming();
    // A row without a parent, such as the root solution, cannot be removed.
    auto* parent = dynamic_cast<ProjectItem*>(item->parent());
    if (!parent || !parent->element())
        return;
    const int kind = item->kind();
    // Done while the element is still in place, since its project can no longer be found through
    // its parents once it is detached.
    if (kind == ProjectItem::Project || kind == ProjectItem::Folder || kind == ProjectItem::File)
        buildQuietly(ProjectSystem::enclosingProject(item->element()), 0x17);

    // The row to select afterwards is chosen now, because its neighbours can be found from item
    // only while item is in the tree. The next sibling is preferred.
    Q3ListViewItem* next = item->nextSibling();
    if (!dynamic_cast<ProjectItem*>(next))
        next = item->itemBelow();
    if (next && subtreeContains(item, next))
        next = nullptr;
    for (Q3ListViewItem* below = next; !next && below; below = below->itemBelow())
        if (!subtreeContains(item, below))
            next = below;
    if (!dynamic_cast<ProjectItem*>(next))
        next = item->itemAbove();
    if (!dynamic_cast<ProjectItem*>(next))
        next = nullptr;

    forgetItem(item);
    detachRow(parent, item);
    // The parent is stored in the step, since the detached row no longer knows where it came from.
    recordStep(parent, item, QString(), ProjectUndoStep::ItemRemoved);

    if (kind == ProjectItem::Project)
        parent->updateTitle();
    if ((kind == ProjectItem::Folder || kind == ProjectItem::File) && next) {
        m_view->setCurrentItem(next);
        m_view->setSelected(next, true);
    }
    // The active project may be the removed row or lie below it. The links inside the detached
    // subtree still hold, so subtreeContains works here even after the removal.
    if ((kind == ProjectItem::Solution || kind == ProjectItem::Project) && m_activeProjectItem &&
        subtreeContains(item, m_activeProjectItem)) {
        m_activeProjectItem->setBold(false);
        // Cleared before the successor is set, so that setActiveProjectItem does not meet the
        // removed row as the current one. The first project found from the root takes over.
        m_activeProjectItem = nullptr;
        setActiveProjectItem(findItemByKind(dynamic_cast<ProjectItem*>(m_view->firstChild()), ProjectItem::Project));
    }
    reapplyMainWindowState();
}

void ProjectWindow::del()
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item)
        return;
    const auto confirmRemoval = [this, item](const QString& what) {
        // The contents are mentioned only when there are child rows, and not for a solution, where
        // merely the link goes.
        const QString text = item->firstChild() && item->kind() != ProjectItem::Solution
                                 ? QStringLiteral("Are you sure you want to remove %1 and all its contents?")
                                 : QStringLiteral("Are you sure you want to remove %1?");
        return showRezovoMessageBox(2, this, QString(), QStringLiteral("Confirm removal"), text.arg(what), Yes,
                                    No | DefaultEscape) == Yes;
    };
    const QString quotedText = QLatin1Char('\'') + item->text(0) + QLatin1Char('\'');
    switch (item->kind()) {
    case ProjectItem::Solution:
        // The solution that is open can never be removed, only a linked one, and the text speaks
        // of the link accordingly.
        if (item->element() && g_projectSystem->isImportedSolution(item->element()) &&
            item->element() != g_projectSystem->solution() &&
            confirmRemoval(QStringLiteral("the link to solution ") + quotedText)) {
            removeSelectedItem();
            refresh(false);
        }
        break;
    case ProjectItem::Project:
        if (confirmRemoval(QStringLiteral("the project ") + quotedText))
            removeSelectedItem();
        break;
    case ProjectItem::Folder:
        // A folder without child rows goes without a question, as a file does; the removal is
        // recorded as a step, so undo can bring it back.
        if (!item->firstChild() || confirmRemoval(QStringLiteral("the folder ") + quotedText))
            removeSelectedItem();
        break;
    case ProjectItem::File:
        removeSelectedItem();
        break;
    case ProjectItem::OptionRow:
        removePropertyItem(item);
        break;
    case ProjectItem::ConfigurationGroup: {
        EnvironmentSettings* store = environmentSettings();
        PropertyValue* setting = store ? store->projectExplorerConfirmConfigurationFolderDelete : nullptr;
        if (showRezovoMessageBox(2, this, QString(), QStringLiteral("Confirm multiple property removal"),
                                 QStringLiteral("Are you sure you wish to remove all properties set in "
                                                "configuration '%1'?")
                                     .arg(item->text(0)),
                                 Yes | RezovoMessageBox::answerWhenFalse, No | DefaultEscape, 0, setting) != Yes)
            break;
        // removePropertyItem also deletes group rows that it leaves empty, so taking the last
        // child deletes item itself. The loop therefore stops with one child left, while item can
        // still be asked for its count.
        while (item->childCount() >= 2)
            removePropertyItem(static_cast<ProjectItem*>(item->firstChild()));
        Q3ListViewItem* last = item->firstChild();
        while (last && last->nextSibling())
            last = last->nextSibling();
        // item may be gone after this call and is not used again.
        if (auto* row = dynamic_cast<ProjectItem*>(last))
            removePropertyItem(row);
        break;
    }
    default:
        break;
    }
}

void removePropertyGroupValue(PropertyValue* value)
{
    auto* groupValue = dynamic_cast<PropertyValueGroupValue*>(value);
    if (!groupValue || !g_projectSystem)
        return;
    ProjectElement* element = groupValue->element();
    const QString configuration = groupValue->configuration();
    PropertyValueGroupClass* group = groupValue->group();
    // The group's own value goes first. When the group has no entry for its default value there is
    // nothing more to undo, and the method ends below.
    g_projectSystem->removePropertyValue(element, group, configuration);
    XMLElement* entry = group ? group->findGroupEntry(group->defaultValue()) : nullptr;
    if (!entry)
        return;
    for (XMLElement* child : groupChildElements(entry)) {
        if (!isGroupElementNamed(child, "property"))
            continue;
        const QString name = groupAttribute(child, "name");
        const QString own = groupAttribute(child, "configuration");
        // A property entry may name a configuration of its own, which wins over the group's: one
        // marked "Debug" is removed from Debug even if the group was set in Common. Names without
        // a known property class are skipped.
        if (PropertyClass* option = g_projectSystem->findPropertyClass(name))
            g_projectSystem->removePropertyValue(element, option, own.isEmpty() ? configuration : own);
    }
}

void ProjectWindow::removePropertyItem(ProjectItem* item)
{
    if (!item || item->kind() != ProjectItem::OptionRow)
        return;
    auto* parent = dynamic_cast<ProjectItem*>(item->parent());
    // The title of a configuration group is the configuration's name; an option outside such a
    // group belongs to "Common".
    const QString configuration =
        parent && parent->kind() == ProjectItem::ConfigurationGroup ? parent->text(0) : QStringLiteral("Common");
    ProjectItem* owner = parent;
    // Group and option kinds come after File in the enumeration, so this climbs to the first
    // solution, project, folder or file row.
    while (owner && owner->kind() > ProjectItem::File)
        owner = dynamic_cast<ProjectItem*>(owner->parent());
    PropertyValue* value = item->value();
    if (owner && owner->element() && value && g_projectSystem) {
        if (dynamic_cast<PropertyValueGroupValue*>(value))
            removePropertyGroupValue(value);
        else
            g_projectSystem->removePropertyValue(owner->element(), value->propertyClass(), configuration);
    }
    // The row goes after the model is changed, because the value used above was taken from it.
    delete item;
    Q3ListViewItem* up = parent;
    while (auto* group = dynamic_cast<ProjectItem*>(up)) {
        if (!isGroupKind(group->kind()) || group->firstChild())
            break;
        // The parent is read before the group is deleted. The climb ends at the first row that
        // still has children or is no group, so an options group goes too when its last
        // configuration group was emptied.
        up = group->parent();
        delete group;
    }
    if (Q3ListViewItem* current = m_view->currentItem())
        m_view->setSelected(current, true);
}

void ProjectWindow::paste()
{
    ProjectItem* current = currentElementRow();
    if (!current || !m_clipboard || !g_projectSystem)
        return;
    ProjectItem* target = current;
    // A file cannot take children here, so pasting on one puts the copy beside it.
    if (target->kind() == ProjectItem::File)
        target = dynamic_cast<ProjectItem*>(target->parent());
    if (!target || !target->element())
        return;
    // The rows waiting below the target come first, without the copy.
    target->makeDeferredChildrenNow();
    const QString configuration = buildConfiguration();
    // A second copy is made, so the clipboard can be pasted again. Until appendChild takes it, the
    // copy belongs to this method, which is why a refusal has to delete it.
    ProjectElement* copy = g_projectSystem->copyElementTree(m_clipboard);
    if (copy->isFile()) {
        ProjectElement* project = ProjectSystem::enclosingProject(current->element());
        copy->resolveFilePath(configuration);
        if (project && g_projectSystem->containsFile(project, configuration, copy->resolvedPath().toString()) &&
            showRezovoMessageBox(2, this, QString(), QStringLiteral("File exists in project"),
                                 QStringLiteral("The file '%1' exists in the project.\n\nContinue and add the file "
                                                "to the project?")
                                     .arg(copy->name()),
                                 Yes, No | DefaultEscape) != Yes) {
            delete copy;
            return;
        }
        const QString expanded = g_projectSystem->expandMacros(m_clipboard, m_clipboard->fileName(), configuration);
        // The stored name counted from the original's directory: with "/w/a" remembered and "x.c"
        // stored, the source is "/w/a/x.c". That path is then written anew for the receiving
        // project's directory.
        const QString source =
            QDir::isRelativePath(expanded) ? m_clipboardDirectory + QLatin1Char('/') + expanded : expanded;
        copy->setFileName(relativeOrAbsoluteFilePath(project ? project->directory() : QString(), source));
        copy->setModified(true);
    } else {
        ProjectElement* parent = target->element();
        // Folders and projects get a name that is free among the target's children. A file keeps
        // its name, so for files the question above stands in for this.
        copy->setName(FileNameRules::pasteName(copy->name(),
                                               [parent](const QString& name) { return hasChildNamed(parent, name); }));
    }
    g_projectSystem->appendChild(target->element(), copy);
    target->updateTitle();
    if (copy->isProject())
        g_projectSystem->updateSolution(nullptr);
    suspendSorting();
    ProjectItem* after = nullptr;
    // Finds the last row, so that the new one is made behind it.
    for (Q3ListViewItem* child = target->firstChild(); child; child = child->nextSibling())
        after = static_cast<ProjectItem*>(child);
    auto* row = new ProjectItem(target, after, copy);
    row->linkElement();
    // The copy's rows are made and sorted outside the view, where a row
    // and its title tell no model, and go in with one insertion.
    target->takeItem(row);
    // A count of 1 means that this paste alone holds sorting back, so resumeSortingBelow will
    // really resume it. Inside an outer suspension sorting the new rows now would be wasted.
    const bool sorting = m_sortSuspension == 1 && m_savedSortColumn >= 0;
    // A folder opens closed: its rows wait until it opens or a walk
    // reaches them.
    bool ordered = true;
    if (copy->isFolder())
        deferChildRows(row);
    else
        ordered = createDetachedItems(g_projectSystem->firstChildElement(copy), row, sorting ? m_savedSortColumn : -1,
                                      m_savedSortAscending);
    // Pairs with suspendSorting above. The row was taken out of the target, and this call also
    // puts it back in.
    resumeSortingBelow(target, row, ordered);
    if (copy->isFolder() || copy->isFile()) {
        // Posted and not run here, so the paste returns at once. A project without a row gives
        // null, which scheduleQuietBuild ignores.
        scheduleQuietBuild(row, 7);
        if (ProjectElement* project = ProjectSystem::enclosingProject(copy))
            scheduleQuietBuild(project->explorerItem(), 0x17);
    }
    refresh(false);
    recordStep(target, row, QString(), ProjectUndoStep::ItemInserted);
}

void ProjectWindow::rename()
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || item->kind() == ProjectItem::OptionRow)
        return;
    item->startRename(0);
}

void ProjectWindow::itemRenamed(Q3ListViewItem* listItem, int column)
{
    (void)column;
    auto* item = dynamic_cast<ProjectItem*>(listItem);
    if (!item || !item->element())
        return;
    const QString name = item->text(0);
    ProjectElement* element = item->element();
    // An empty or unchanged name is no edit: the title is set again from the element and no step
    // is recorded.
    if (name.isEmpty() || name == element->name()) {
        item->updateTitle();
        return;
    }
    if (hasChildNamed(element->parentElement(), name)) {
        showRezovoMessageBox(3, this, QString(), QStringLiteral("Rename error"),
                             escapeMessageText(name + QStringLiteral(" is already in use")), Ok);
    } else {
        // Recorded before setName, while the element still has the old name that undo needs.
        recordStep(item, nullptr, element->name(), ProjectUndoStep::ItemRenamed);
        element->setName(name);
        if (element->isSolution() || element->isProject())
            g_projectSystem->updateSolution(nullptr);
    }
    // Serves both outcomes: after a refused name it brings the old title back, after an accepted
    // one it shows the new one.
    item->updateTitle();
    refresh(false);
}

ProjectItem* ProjectWindow::addFolderItem(ProjectItem* parent, const QString& name, const QString& filter)
{
    if (!parent || !parent->element() || !g_projectSystem)
        return nullptr;
    // The rows waiting below the parent come first, without the new one.
    parent->makeDeferredChildrenNow();
    ProjectElement* folder = g_projectSystem->addFolder(parent->element(), name, filter);
    if (!folder)
        return nullptr;
    // addFolder can hand back an element that already has a row; making another would show it
    // twice, and no step is recorded as nothing was inserted.
    if (ProjectItem* existing = folder->explorerItem())
        return existing;
    // The folder's own parent decides where the row goes; the row passed in is used only when that
    // parent has none.
    ProjectItem* parentRow = folder->parentElement() ? itemForElement(folder->parentElement()) : parent;
    if (!parentRow)
        parentRow = parent;
    auto* row = new ProjectItem(parentRow, nullptr, folder);
    row->linkElement();
    recordStep(parentRow, row, QString(), ProjectUndoStep::ItemInserted);
    return row;
}

void ProjectWindow::newFolderClicked()
{
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item || !newFolderDialogRunner())
        return;
    QString name, source, filter, exclude;
    bool recurse = false;
    QWidget* parent = mainWindowInterface() ? mainWindowInterface()->mainWidget() : nullptr;
    if (newFolderDialogRunner()(parent ? parent : this, name, source, filter, recurse, exclude))
        newFolder(item, name, source, filter, recurse, exclude);
}

void ProjectWindow::newFolder(ProjectItem* item, const QString& name, const QString& sourceDirectory,
                              const QString& filter, bool recurse, const QString& exclude)
{
    if (!item || !item->element() || !g_projectSystem)
        return;
    if (g_projectSystem->findFolder(item->element(), name)) {
        showRezovoMessageBox(3, this, QStringLiteral("Project System"), QStringLiteral("Folder Name in use"),
                             QStringLiteral("The selected folder name is already in the project."), Ok);
        return;
    }
    ProjectItem* folder = addFolderItem(item, name, QString());
    // Only a source directory makes the folder a dynamic one; with an empty one it stays a plain
    // folder and filter, recurse and exclude are not used.
    if (folder && !sourceDirectory.isEmpty())
        storeDynamicFolderProperties(folder, sourceDirectory, filter, recurse, exclude);
}

void ProjectWindow::storeDynamicFolderProperties(ProjectItem* folderItem, const QString& path, const QString& filter,
                                                 bool recurse, const QString& exclude)
{
    if (!folderItem || !folderItem->element())
        return;
    EnvironmentSettings* store = environmentSettings();
    const QStringList macros = store && store->environmentProjectExplorerFilenameReplaceMacros
                                   ? store->environmentProjectExplorerFilenameReplaceMacros->valueOrDefault(false)
                                   : QStringList();
    ProjectElement* project = ProjectSystem::enclosingProject(folderItem->element());
    // The path is turned into the form in which it is stored, using the listed macros and the
    // project's directory. reloadDynamicFolder skips this step, as the path it reads is already in
    // that form.
    const QString stored = FileNameRules::storedFolderPath(
        path, macros, [](const QString& name) { return lookupMacro(systemMacroTable, name); },
        project ? project->directory() : QString());
    applyDynamicFolderProperties(folderItem, stored, filter, recurse, exclude);
}

void ProjectWindow::suspendSorting()
{
    // Suspensions nest: only the outermost one saves the column and order and switches sorting
    // off. An inner one would find sorting off already and save -1 over the real column.
    if (m_sortSuspension++ == 0) {
        m_savedSortColumn = m_view->sortColumn();
        m_savedSortAscending = m_view->sortOrder() == Qt::AscendingOrder;
        m_view->setSorting(-1);
    }
}

void ProjectWindow::resumeSorting()
{
    // A call without a matching suspension does nothing, so the count cannot fall below zero.
    if (m_sortSuspension > 0 && --m_sortSuspension == 0)
        m_view->setSorting(m_savedSortColumn, m_savedSortAscending);
}

// Takes the place of resumeSorting after one row was added. Here ordered tells whether the rows
// below the new one are already in their final order.
void ProjectWindow::resumeSortingBelow(ProjectItem* parent, ProjectItem* row, bool ordered)
{
    const bool resumed = m_sortSuspension > 0 && --m_sortSuspension == 0;
    // Only the new row's siblings and its own rows are out of order; a sort
    // of the whole tree would cost as much again for the rows around them.
    if (resumed)
        m_view->restoreSorting(m_savedSortColumn, m_savedSortAscending);
    const bool sorted = resumed && m_savedSortColumn >= 0;
    // The row is still outside the view, as paste leaves it.
    if (!row->treeWidget()) {
        // The view sorts only rows inside it: what the names cannot order
        // waits for the insertion.
        const bool inOrder = !sorted || ordered || sortBelow(row, true);
        parent->QTreeWidgetItem::addChild(row);
        if (!inOrder)
            sortBelow(row, false);
    } else if (sorted) {
        sortBelow(row, false);
    }
    // The parent's children are sorted last, which moves the new row to its place among its
    // siblings.
    if (sorted)
        parent->sortChildItems(m_savedSortColumn, m_savedSortAscending);
}

// With byNameOnly, levels that the names cannot order are left as they are and the result is
// false; otherwise the view's own sort does them and the result is true.
bool ProjectWindow::sortBelow(ProjectItem* row, bool byNameOnly)
{
    bool ordered = true;
    // A list of open rows takes the place of recursion. The order of the visits does not matter,
    // since each row's children are sorted independently.
    QList<Q3ListViewItem*> open{row};
    while (!open.isEmpty()) {
        Q3ListViewItem* item = open.takeLast();
        if (item->childCount() > 1 && !sortChildrenByName(item, m_savedSortColumn, m_savedSortAscending)) {
            if (byNameOnly)
                ordered = false;
            else
                item->sortChildItems(m_savedSortColumn, m_savedSortAscending);
        }
        for (int i = 0; i < item->childCount(); ++i)
            if (auto* child = dynamic_cast<Q3ListViewItem*>(item->child(i)))
                open << child;
    }
    return ordered;
}

namespace {

template <typename Key, typename MakeKey, typename Compare>
bool orderByKey(std::vector<ProjectItem*>& rows, int column, bool ascending, bool& moved, bool fresh,
                const MakeKey& makeKey, const Compare& compare)
{
    struct Entry {
        ProjectItem* row;
        int group;
        Key key;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (ProjectItem* row : rows) {
        // Up to this point only entries was filled, so returning false leaves rows untouched.
        if (row->kind() == ProjectItem::Solution)
            return false;
        const bool named = fresh && (row->kind() == ProjectItem::File || row->kind() == ProjectItem::Folder);
        entries.push_back({row, row->sortGroup(), makeKey(named ? row->name() : row->key(column, ascending))});
    }
    const auto less = [&compare](const Entry& a, const Entry& b) {
        // The sort group decides before the key, so rows of different groups never mix: group 1
        // with "z" comes before group 2 with "a".
        return a.group != b.group ? a.group < b.group : compare(a.key, b.key) < 0;
    };
    // Rows already in ascending order are left alone and moved stays false. A descending order
    // always goes through the sort and counts as moved.
    if (std::is_sorted(entries.begin(), entries.end(), less) && ascending)
        return true;
    // Descending swaps the arguments instead of reversing the result, so rows that compare equal
    // keep their present order both ways. The groups are reversed along with the names.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return ascending ? less(a, b) : less(b, a); });
    for (size_t i = 0; i < entries.size(); ++i)
        rows[i] = entries[i].row;
    moved = true;
    return true;
}

// Puts rows in the order ProjectItem::compare gives them by their names, with
// each row's sort key made once instead of once per comparison. Only rows
// without a solution among them, sorted by name: false leaves them as they
// are, for the view's sort. moved says whether the order changed. Rows just
// made show their names as titles: a file's or folder's key is its name.
bool orderByName(std::vector<ProjectItem*>& rows, int column, bool ascending, bool& moved, bool fresh = false)
{
    moved = false;
    if (column != 0)
        return false;
    // None or one row is in order as it stands, for column 0.
    if (rows.size() < 2)
        return true;
    QCollator collator;
    // The C locale's collator compares the UTF-16 code units, case
    // sensitive, as QString does: the names are their own keys.
    if (collator.locale().language() == QLocale::C)
        return orderByKey<QString>(
            rows, column, ascending, moved, fresh, [](const QString& name) { return name; },
            [](const QString& a, const QString& b) { return QString::compare(a, b); });
    return orderByKey<QCollatorSortKey>(
        rows, column, ascending, moved, fresh, [&collator](const QString& name) { return collator.sortKey(name); },
        [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b); });
}

// Adds rows under parent in their order, in one step: after its rows, or
// before the one at index at.
void addRowsInOrder(QTreeWidgetItem* parent, const std::vector<ProjectItem*>& rows, int at = -1)
{
    QList<QTreeWidgetItem*> children;
    children.reserve(int(rows.size()));
    for (ProjectItem* row : rows)
        children << row;
    if (at < 0)
        parent->addChildren(children);
    else
        parent->insertChildren(at, children);
}

} // namespace

// The order ProjectItem::compare gives the rows below item by their names.
// Only rows without a solution among them, sorted by name: false leaves the
// others to the view's sort.
bool ProjectWindow::sortChildrenByName(Q3ListViewItem* item, int column, bool ascending)
{
    if (column != 0 || item->childCount() < 2)
        return false;
    std::vector<ProjectItem*> rows;
    rows.reserve(size_t(item->childCount()));
    for (int i = 0; i < item->childCount(); ++i) {
        auto* row = dynamic_cast<ProjectItem*>(item->child(i));
        // A child of another class cannot be ordered here; nothing has been moved yet, so the
        // view's sort finds all children in place.
        if (!row)
            return false;
        rows.push_back(row);
    }
    bool moved = false;
    if (!orderByName(rows, column, ascending, moved))
        return false;
    // Rows already in order are not taken out and put back, which would disturb the view for
    // nothing.
    if (!moved)
        return true;
    // takeChildren only releases the rows; the same pointers are in rows and go back in their new
    // order.
    item->takeChildren();
    addRowsInOrder(item, rows);
    return true;
}

// Returns whether all levels made here are in order. A negative sortColumn asks for no sorting, so
// the rows keep element order and the result is true.
bool ProjectWindow::createDetachedItems(ProjectElement* first, ProjectItem* parent, int sortColumn, bool ascending)
{
    bool ordered = true;
    std::vector<ProjectItem*> rows;
    Q3ListViewItem* const outside = nullptr;
    for (ProjectElement* element = first; element; element = g_projectSystem->nextSiblingElement(element)) {
        if (element->isConfiguration() || g_projectSystem->isHiddenElement(element))
            continue;
        auto* item = new ProjectItem(outside, nullptr, element);
        item->linkElement();
        // A row's own children are added while it is still without a parent, so the tree grows
        // from the bottom up and the view hears of none of it.
        if (!createDetachedItems(g_projectSystem->firstChildElement(element), item, sortColumn, ascending))
            ordered = false;
        rows.push_back(item);
    }
    bool moved = false;
    if (sortColumn >= 0 && !orderByName(rows, sortColumn, ascending, moved, true))
        ordered = false;
    if (rows.empty())
        return ordered;
    addRowsInOrder(parent, rows);
    return ordered;
}

// Marks the row only if at least one child would get a row: a folder holding nothing but
// configurations or hidden elements is left unmarked.
void ProjectWindow::deferChildRows(ProjectItem* row)
{
    ProjectElement* first = row->element() ? g_projectSystem->firstChildElement(row->element()) : nullptr;
    for (ProjectElement* element = first; element; element = g_projectSystem->nextSiblingElement(element)) {
        if (!element->isConfiguration() && !g_projectSystem->isHiddenElement(element)) {
            row->setChildrenDeferred(true);
            return;
        }
    }
}

void ProjectWindow::createDeferredRows(ProjectItem* row)
{
    if (!row->element() || !g_projectSystem)
        return;
    std::vector<ProjectItem*> rows;
    Q3ListViewItem* const outside = nullptr;
    for (ProjectElement* element = g_projectSystem->firstChildElement(row->element()); element;
         element = g_projectSystem->nextSiblingElement(element)) {
        // A row added since, by a command on this element, stays.
        if (element->isConfiguration() || g_projectSystem->isHiddenElement(element) || element->explorerItem())
            continue;
        auto* item = new ProjectItem(outside, nullptr, element);
        item->linkElement();
        // One level is made at a time; a folder among the new rows is marked in turn and filled
        // when it is needed.
        if (element->isFolder())
            deferChildRows(item);
        rows.push_back(item);
    }
    if (rows.empty())
        return;
    Q3ListView* view = row->listView();
    // A row outside any view has no sorting to follow: column is -1, and ordered below is true
    // without any work.
    const int column = view ? view->sortColumn() : -1;
    const bool ascending = !view || view->sortOrder() == Qt::AscendingOrder;
    bool moved = false;
    const bool ordered = column < 0 || orderByName(rows, column, ascending, moved, true);
    // Taken before the insertion, since rows that were there already have to be merged with the
    // new ones afterwards.
    const bool alone = row->childCount() == 0;
    // Rows coming into a sorted view would have it sort the whole tree.
    if (column >= 0)
        view->Q3ListView::setSorting(-1);
    addRowsInOrder(row, rows, 0);
    if (column >= 0) {
        view->restoreSorting(column, ascending);
        // New rows that were ordered by name and have no older siblings need no further sort.
        if (!ordered || !alone)
            row->sortChildItems(column, ascending);
    }
}

void ProjectWindow::applyDynamicFolderProperties(ProjectItem* folderItem, const QString& path, const QString& filter,
                                                 bool recurse, const QString& exclude)
{
    if (!folderItem || !folderItem->element() || !g_projectSystem)
        return;
    ProjectElement* folder = folderItem->element();
    // The element's old children go with their rows; the rows first, since a
    // row unlinks itself from its element.
    QList<ProjectItem*> oldRows;
    // The rows are collected first, because deleting one during the walk would lose the link to
    // its next sibling.
    for (Q3ListViewItem* child = folderItem->firstChild(); child; child = child->nextSibling())
        if (auto* row = dynamic_cast<ProjectItem*>(child))
            oldRows << row;
    // The rows are about to be deleted for good, so no undo or redo step may go on pointing to
    // them.
    for (ProjectItem* row : oldRows)
        forgetRowsInSteps(row);
    suspendSorting();
    forgetItem(folderItem);
    for (ProjectItem* row : oldRows) {
        dequeueItemTree(row);
        delete row;
    }
    g_projectSystem->setDynamicFolderProperties(folder, path, filter, recurse, exclude);
    createFolderItems(folderItem);
    refresh(false);
    resumeSorting();
}

void ProjectWindow::forgetRowsInSteps(ProjectItem* row)
{
    // A step counts when its target or its child is the row or lies anywhere below it.
    const auto touches = [row](const ProjectUndoStep* step) {
        return subtreeContains(row, step->target) || subtreeContains(row, step->child);
    };
    for (QList<ProjectUndoStep*>* list : {&m_undoList, &m_redoList})
        for (int i = list->size() - 1; i >= 0; --i)
            if (touches(list->at(i)))
                delete list->takeAt(i);
}

void ProjectWindow::clearEditingState()
{
    // The steps go first; deleting them leaves the rows they point to alone.
    qDeleteAll(m_undoList);
    m_undoList.clear();
    qDeleteAll(m_redoList);
    m_redoList.clear();
    for (ProjectItem* row : m_retainedItems) {
        // The element is read before its row is deleted and is itself deleted after it, since a
        // row unlinks itself from its element. Only detached rows are in the set, so the tree
        // loses nothing.
        ProjectElement* element = row->element();
        delete row;
        delete element;
    }
    m_retainedItems.clear();
    delete m_clipboard;
    m_clipboard = nullptr;
    m_clipboardDirectory.clear();
}

void ProjectWindow::dropOnItem(ProjectItem* target, const QMimeData* mime)
{
    if (!target || !mime)
        return;
    QStringList paths;
    if (mime->hasUrls())
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    // Without local files the drop is taken for a row dragged inside the explorer and is carried
    // out as copy, remove and paste.
    if (paths.isEmpty()) {
        Q3ListViewItem* selected = m_view->selectedItem();
        if (!selected)
            selected = m_view->currentItem();
        // A row cannot go onto itself or into its own subtree, which would leave the tree together
        // with it.
        if (!selected || subtreeContains(selected, target))
            return;
        auto* current = dynamic_cast<ProjectItem*>(m_view->currentItem());
        if (current && current->kind() != ProjectItem::OptionRow &&
            current->kind() != ProjectItem::ConfigurationGroup) {
            copy();
            removeSelectedItem();
            refresh(false);
        }
        ProjectItem* pasteTarget =
            target->kind() == ProjectItem::File ? dynamic_cast<ProjectItem*>(target->parent()) : target;
        if (!pasteTarget)
            return;
        // paste works on the current row, so the target has to be made current first; the removal
        // above may have chosen another one.
        m_view->setCurrentItem(pasteTarget);
        m_view->setSelected(pasteTarget, true);
        paste();
        return;
    }
    if (target->kind() == ProjectItem::File)
        target = dynamic_cast<ProjectItem*>(target->parent());
    if (!target || !target->element() || !(target->element()->isProject() || target->element()->isFolder()))
        return;
    const int column = m_view->sortColumn();
    const bool ascending = m_view->sortOrder() == Qt::AscendingOrder;
    // Sorting is off while the paths are added, so the view sorts once at the end and not after
    // each row.
    m_view->setSorting(-1);
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            // The file name is empty for a path that ends in a slash: for "/a/b/" the directory's
            // name "b" is used in its place.
            const QString name = info.fileName().isEmpty() ? QDir(path).dirName() : info.fileName();
            // A dropped directory becomes a dynamic folder that takes all names matching "*.*" but
            // does not go into subdirectories. If the name is in use, newFolder says so and the
            // loop goes on with the next path.
            newFolder(target, name, info.absoluteFilePath(), QStringLiteral("*.*"), false, QString());
        } else {
            addFileToProject(this, target, info.absoluteFilePath(), true);
        }
    }
    // A view that was not sorted before comes back sorted by column 0, ascending; otherwise the
    // saved column and order return.
    m_view->setSorting(column < 0 ? 0 : column, column < 0 ? true : ascending);
}
