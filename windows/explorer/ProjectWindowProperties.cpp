// The explorer's options commands: the properties dialog with its undo on
// Cancel, stepping through option rows, and the reactions to the project
// system's notices of changed projects and options.

#include "ProjectWindow.h"
#include "PropertyListDialog.h"

#include "app/mainwindow/RezovoWindow.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QDateTime>

namespace {

enum PropertiesButton { PropertiesYes = 3, PropertiesNo = 4, PropertiesDefaultEscape = 0x300 };

// The function-local static is built on first use and handed out by reference, so the setter
// assigns straight to it. It stays empty until set, and focusProperties() then runs the dialog
// with exec().
ProjectWindow::PropertiesDialogRunner& propertiesDialogRunner()
{
    static ProjectWindow::PropertiesDialogRunner runner;
    return runner;
}

// Every row in tree order, rows of closed branches included.
QList<ProjectItem*> treeOrder(Q3ListView* view)
{
    QList<ProjectItem*> rows;
    QList<Q3ListViewItem*> stack;
    for (Q3ListViewItem* top = view->firstChild(); top; top = top->nextSibling()) {
        stack << top;
        while (!stack.isEmpty()) {
            Q3ListViewItem* item = stack.takeLast();
            if (auto* row = dynamic_cast<ProjectItem*>(item))
                rows << row;
            // Rows are taken from the end of the stack, so children are stored in reverse. A row
            // with children B and C leaves [C, B]; B and everything below it come out before C.
            QList<Q3ListViewItem*> children;
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                children.prepend(child);
            stack << children;
        }
    }
    return rows;
}

void showMainWindowMessage(const QString& text)
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->showMessage(text);
}

} // namespace

void ProjectWindow::setPropertiesDialogRunner(PropertiesDialogRunner runner)
{
    propertiesDialogRunner() = std::move(runner);
}

// Actions are found by object name below this window, so they must exist before the call; a
// missing one is skipped. The connections are not unique, so a second call would run each command
// twice per activation.
void ProjectWindow::connectPropertyActions()
{
    if (auto* action = findChild<RezovoAction*>(QStringLiteral("EditProjectExplorerProperties")))
        connect(action, &RezovoAction::activated, this, &ProjectWindow::focusProperties);
    if (auto* action = findChild<RezovoAction*>(QStringLiteral("ProjectExplorerNextProperty")))
        connect(action, &RezovoAction::activated, this, &ProjectWindow::nextProperty);
    if (auto* action = findChild<RezovoAction*>(QStringLiteral("ProjectExplorerPreviousProperty")))
        connect(action, &RezovoAction::activated, this, &ProjectWindow::previousProperty);
    connect(m_view, &Q3ListView::contextMenuRequested, this, &ProjectWindow::contextMenuRequested);
}

// May be called repeatedly, as UniqueConnection refuses a second identical connection. Before the
// project system exists nothing is connected, so the call has to be made again once it does.
void ProjectWindow::connectProjectSystem()
{
    if (!g_projectSystem)
        return;
    connect(g_projectSystem, &ProjectSystem::projectChanged, this, &ProjectWindow::projectChanged,
            Qt::UniqueConnection);
    connect(g_projectSystem, &ProjectSystem::propertyChanged, this, &ProjectWindow::propertyChanged,
            Qt::UniqueConnection);
    connect(g_projectSystem, &ProjectSystem::configurationsChanged, this, &ProjectWindow::configurationsChanged,
            Qt::UniqueConnection);
    connect(g_projectSystem, &ProjectSystem::fileSaved, this, &ProjectWindow::fileSaved, Qt::UniqueConnection);
}

void ProjectWindow::configurationsChanged(ProjectElement* element)
{
    (void)element;
    // The configuration box lists the new configurations; the chosen one
    // stays when it still exists.
    if (MainWindowInterface* window = mainWindowInterface())
        window->setBuildConfiguration(window->buildConfiguration());
    QList<Q3ListViewItem*> stack;
    for (Q3ListViewItem* top = m_view->firstChild(); top; top = top->nextSibling())
        stack << top;
    while (!stack.isEmpty()) {
        Q3ListViewItem* row = stack.takeLast();
        // The kind test works by enumerator order: a row numbered after File is passed over even
        // when it carries an element. The element that changed plays no part, so the whole tree is
        // marked.
        if (auto* item = dynamic_cast<ProjectItem*>(row))
            if (item->element() && item->kind() <= ProjectItem::File)
                markItem(item, ProjectItem::UpdateProperties);
        for (Q3ListViewItem* child = row->firstChild(); child; child = child->nextSibling())
            stack << child;
    }
    repaintAll();
    refresh(false);
}

// Edits reach the project system while the dialog is open, so OK has nothing left to store and
// Cancel has to take changes back.
void ProjectWindow::focusProperties()
{
    refresh(false);
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    // g_projectSystem is tested here because the Cancel branch uses it unchecked.
    if (!item || item->kind() == ProjectItem::ConfigurationGroup || !item->element() || !g_projectSystem)
        return;
    ProjectElement* element = item->element();
    auto* main = dynamic_cast<RezovoWindow*>(mainWindowInterface());
    auto* dialog = new PropertyListDialog(main, element, buildConfiguration());
    // Must be taken before the dialog runs: both the check for changes and the undo count from
    // this moment.
    const QDateTime start = QDateTime::currentDateTime();
    const int result = propertiesDialogRunner() ? propertiesDialogRunner()(dialog) : dialog->exec();
    // The dialog may have been left on another element; the work goes to the
    // row it was opened on.
    ProjectItem* elementItem = element->explorerItem();
    if (result == QDialog::Accepted) {
        if (elementItem && elementItem->element())
            requestItemWork(elementItem, ProjectItem::UpdateProperties);
        if (main)
            main->checkPackageDependencies();
    } else if (g_projectSystem->hasChangesSince(start)) {
        EnvironmentSettings* store = environmentSettings();
        PropertyValue* setting = store ? store->projectExplorerConfirmRejectPropertyChanges : nullptr;
        // Reached only when something changed. An answer other than Yes keeps the edits, and then
        // neither row work nor the package check is requested here.
        if (showRezovoMessageBox(2, this, QString(), QStringLiteral("Confirm forget changes"),
                                 QStringLiteral("Are you sure you wish to forget changes?"),
                                 PropertiesYes | RezovoMessageBox::answerWhenFalse,
                                 PropertiesNo | PropertiesDefaultEscape, 0, setting) == PropertiesYes) {
            // The undo goes before the row work and the package check, so both see the restored
            // values.
            g_projectSystem->revertChangesSince(start);
            if (elementItem && elementItem->element())
                requestItemWork(elementItem, ProjectItem::UpdateProperties);
            if (main)
                main->checkPackageDependencies();
        }
    }
    delete dialog;
}

void ProjectWindow::nextProperty()
{
    const QList<ProjectItem*> rows = treeOrder(m_view);
    // With no current row indexOf() gives -1 and the search begins at row 0. With rows Folder,
    // OptA, OptB and OptA current, it starts at index 2 and picks OptB; it does not wrap at the
    // end.
    const int current = rows.indexOf(dynamic_cast<ProjectItem*>(m_view->currentItem()));
    for (int i = current + 1; i < rows.size(); ++i) {
        if (rows[i]->kind() == ProjectItem::OptionRow) {
            m_view->setCurrentItem(rows[i]);
            m_view->setSelected(rows[i], true);
            m_view->ensureItemVisible(rows[i]);
            return;
        }
    }
    showMainWindowMessage(QStringLiteral("No more options"));
}

// Walks forward and keeps the latest option row seen before the current one. For OptA, Folder,
// OptB with OptB current the answer is OptA. Without a current row the walk runs to the end, so
// the last option row is chosen.
void ProjectWindow::previousProperty()
{
    ProjectItem* found = nullptr;
    Q3ListViewItem* current = m_view->currentItem();
    for (ProjectItem* row : treeOrder(m_view)) {
        if (row == current)
            break;
        if (row->kind() == ProjectItem::OptionRow)
            found = row;
    }
    if (!found) {
        showMainWindowMessage(QStringLiteral("No previous options"));
        return;
    }
    m_view->setCurrentItem(found);
    m_view->setSelected(found, true);
    m_view->ensureItemVisible(found);
}

// Refreshes file titles below the changed element, going down through folders only; rows nested
// under files or other kinds are not visited.
void ProjectWindow::projectChanged(ProjectElement* element)
{
    if (!element || !element->explorerItem())
        return;
    // A lambda held in auto could not name itself. The std::function is captured by reference so
    // that it can call itself, and must not outlive this call.
    const std::function<void(ProjectItem*)> walk = [&walk](ProjectItem* item) {
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling()) {
            auto* row = dynamic_cast<ProjectItem*>(child);
            if (!row)
                continue;
            if (row->kind() == ProjectItem::File)
                row->updateTitle();
            else if (row->kind() == ProjectItem::Folder)
                walk(row);
        }
    };
    walk(element->explorerItem());
}

// Marks the element's own row only; updateOptionRows() does the UpdateProperties work.
// Configuration and option are not needed, since that work rebuilds the row's options as a whole.
void ProjectWindow::propertyChanged(ProjectElement* element, const QString& configuration,
                                    const PropertyClass* definition)
{
    (void)configuration;
    (void)definition;
    if (element && element->explorerItem() && element->explorerItem()->element())
        markItem(element->explorerItem(), ProjectItem::UpdateProperties);
}

void ProjectWindow::toggleFavorite()
{
    (void)m_view->currentItem();
}

void ProjectWindow::setPerspective(const QString& name)
{
    RezovoWindow* main = dynamic_cast<RezovoWindow*>(mainWindowInterface());
    QAction* action = main ? main->findChild<RezovoAction*>(QStringLiteral("ViewProperties")) : nullptr;
    if (!action)
        return;
    // Signals are held back so that setChecked() only moves the check mark and does not set off
    // the action's handlers. The earlier blocking state is put back rather than cleared, so a
    // caller's block stays in force.
    const bool blocked = action->blockSignals(true);
    action->setChecked(name == QLatin1String("Properties"));
    action->blockSignals(blocked);
}
