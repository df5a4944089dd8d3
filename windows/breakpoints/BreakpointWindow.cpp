/*
 * Keeps the dockable tree of breakpoints, where groups are top-level items and rows sit beneath
 * them, and keeps it in step with the debugger, the editor and the saved session. User commands
 * find or create a row, fill in its fields, and pass it to changeState(), which signals the source
 * line and applies the state to the target. applyBreakpoints() then pushes rows again in a fixed
 * order. Rows come in two kinds, told apart by isBreakpoint: real breakpoints, and exception rows
 * that updateExceptions() rebuilds on connect and disconnect. Dialog commands load program symbols
 * first and unload them afterwards.
 */
#include "BreakpointWindow.h"

#include "BreakpointDialogs.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/services/CodeDocument.h"
#include "app/services/DialogService.h"
#include "app/services/Services.h"
#include "base/HException.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/options/EscapedList.h"
#include "project/options/PropertyValueList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QDomElement>
#include <QInputDialog>
#include <QVBoxLayout>

namespace {

// Set by the constructor and returned by instance(). If a second window is built it takes over,
// and the destructor of the earlier one then leaves the pointer alone.
BreakpointWindow* theWindow = nullptr;

// Also the lookup key for the default group: createGroup() reuses a group that already has this
// name, so a restored group called "Breakpoints" becomes the default one.
const QString defaultGroupName = QStringLiteral("Breakpoints");

// Adds a shared action to a menu or toolbar by name. With no registry, or no action found under
// the name, nothing is added and nothing is reported, so a misspelt name shows up just as a
// missing entry.
void addRegistryAction(QWidget* widget, const char* name)
{
    if (g_actions)
        if (Q3Action* action = g_actions->findAction(QString::fromLatin1(name)))
            action->addTo(widget);
}

} // namespace

BreakpointWindow::BreakpointWindow(RezovoWindow* mainWindow, QWidget* parent)
    : RezovoDockWindow(QStringLiteral("Breakpoints"), *breakpointsIcon(), QStringLiteral("Breakpoints"), parent,
                       "Breakpoints"),
      m_mainWindow(mainWindow)
{
    theWindow = this;
    if (m_mainWindow) {
        // Both signals lead to the same slot because updateExceptions() first drops the old
        // exception groups and then asks whatever debugger is present, which covers arriving and
        // leaving alike.
        connect(m_mainWindow, SIGNAL(onConnect()), this, SLOT(updateExceptions()));
        connect(m_mainWindow, SIGNAL(onDisconnect()), this, SLOT(updateExceptions()));
    }
    // This action is built here instead of being fetched from the registry, and it calls
    // goToSource() on this window directly.
    m_goToSourceAction = new RezovoAction(*goToSourceCodeIcon(), this, "breakpoint-go-to-source");
    m_goToSourceAction->setText(QStringLiteral("Go To Source Code"));
    connect(m_goToSourceAction, SIGNAL(activated()), this, SLOT(goToSource()));

    WidgetStrip* strip = dockToolbar();
    auto* newBreakpoint = new RezovoToolButton(strip, "newbreakpoint");
    newBreakpoint->setAutoRaise(true);
    newBreakpoint->setIcon(QIcon(*newBreakpointIcon()));
    auto* newBreakpointMenu = new RezovoPopupMenu(newBreakpoint);
    addRegistryAction(newBreakpointMenu, "BreakpointNewSourceCodeBreakpoint");
    addRegistryAction(newBreakpointMenu, "BreakpointNewFunctionBreakpoint");
    addRegistryAction(newBreakpointMenu, "BreakpointNewDataBreakpoint");
    newBreakpoint->setMenu(newBreakpointMenu);
    newBreakpoint->setPopupMode(QToolButton::InstantPopup);
    adoptStripIconSize(newBreakpoint);
    strip->addWidget(newBreakpoint);
    strip->addSeparator();
    addRegistryAction(strip, "BreakpointToggleEnable");
    addRegistryAction(strip, "BreakpointDelete");
    strip->addSeparator();
    m_goToSourceAction->addTo(strip);
    strip->addSeparator();
    addRegistryAction(strip, "BreakpointDeleteAll");
    addRegistryAction(strip, "BreakpointDisableAll");
    addRegistryAction(strip, "BreakpointEnableAll");
    strip->addSeparator();
    addRegistryAction(strip, "BreakpointNewGroup");
    strip->addSeparator();
    addRegistryAction(strip, "BreakpointProperties");

    m_list = new RezovoListView(this, "breakpoint-list");
    m_list->setAllColumnsShowFocus(true);
    m_list->addColumn(QString());
    m_list->setHeaderHidden(true);
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setRootIsDecorated(false);
    // A sort column of -1 turns sorting off, so groups and rows keep the order in which they were
    // inserted.
    m_list->setSorting(-1);
    m_list->setEmptyText(QStringLiteral("No breakpoints"));
    boxLayout()->addWidget(m_list, 100);
    // Must come after m_list exists, because finding or creating a group walks the list. It also
    // makes the default group active, so new rows have a parent from the start.
    defaultGroup();
    setFocusProxy(m_list);
    strip->setFocusProxy(m_list);
    connect(m_list, &Q3ListView::contextMenuRequested, this, &BreakpointWindow::contextMenuRequested);
    connect(m_list, QOverload<Q3ListViewItem*>::of(&Q3ListView::doubleClicked), this, &BreakpointWindow::doubleClicked);
    connect(m_list, &Q3ListView::returnPressed, this, &BreakpointWindow::goToSource);
}

// Rows are destroyed here, while the members of this window are still alive and instance() still
// returns it. The child list widget itself goes later, in the base class destructor.
BreakpointWindow::~BreakpointWindow()
{
    clear();
    if (theWindow == this)
        theWindow = nullptr;
}

BreakpointWindow* BreakpointWindow::instance()
{
    return theWindow;
}

QString BreakpointWindow::defaultDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Debug") ? QStringLiteral("*DockBottom") : QStringLiteral("DockBottom");
}

// Null when there is no main window or when that window has no debugger, so callers test the
// result before use.
SymbolicDebuggerInterface* BreakpointWindow::debugger() const
{
    return m_mainWindow ? m_mainWindow->debugger() : nullptr;
}

// True both while the program runs and while it is stopped. commitEditedBreakpoint() relies on it
// to decide whether to replace a row, and loadSymbolsForDialog() to decide whether to leave
// symbols alone.
bool BreakpointWindow::debuggingActive() const
{
    if (!m_mainWindow)
        return false;
    const int state = m_mainWindow->environmentState();
    return state == RezovoWindow::Running || state == RezovoWindow::Stopped;
}

QString BreakpointWindow::debugFileName(const Path& path) const
{
    return m_mainWindow ? m_mainWindow->debugFileNameForPath(path.toString()) : path.toString();
}

// Builds a fresh list of the group items in display order. Callers can delete groups while looping
// over the result, since the loop does not walk the tree itself.
QList<BreakpointGroupItem*> BreakpointWindow::groups() const
{
    QList<BreakpointGroupItem*> list;
    const int count = m_list->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        // The tree may hold plain QTreeWidgetItem objects, so the item type is checked before the
        // cast to Q3ListViewItem, and rtti() is checked before the cast to a group.
        QTreeWidgetItem* raw = m_list->topLevelItem(i);
        if (raw->type() != Q3ListViewItem::ItemType)
            continue;
        auto* item = static_cast<Q3ListViewItem*>(raw);
        if (item->rtti() == BreakpointGroupItem::RTTI)
            list.append(static_cast<BreakpointGroupItem*>(item));
    }
    return list;
}

// Flattens the groups into one snapshot, exception rows included. Code that wants real breakpoints
// alone has to test isBreakpoint.
QList<BreakpointListItem*> BreakpointWindow::allRows() const
{
    QList<BreakpointListItem*> list;
    for (BreakpointGroupItem* group : groups())
        list += group->rows();
    return list;
}

// Returns the first match in display order, or null. When several rows share a location, the later
// ones are not reached through this lookup.
BreakpointListItem* BreakpointWindow::findBreakpoint(const Path& path, int line) const
{
    for (BreakpointListItem* row : allRows())
        if (row->matches(path, line))
            return row;
    return nullptr;
}

// Compares with the text shown in column 0, not with the expression field, so a row can be found
// this way only while its displayed text is up to date. The comparison is case-sensitive.
BreakpointListItem* BreakpointWindow::findBreakpointByText(const QString& text) const
{
    for (BreakpointListItem* row : allRows())
        if (row->text(0) == text)
            return row;
    return nullptr;
}

BreakpointGroupItem* BreakpointWindow::findGroup(const QString& name) const
{
    for (BreakpointGroupItem* group : groups())
        if (group->name() == name)
            return group;
    return nullptr;
}

// Returns null for no selection, for a group and for an exception row. That is why deleting,
// editing and going to source have no effect on exception rows.
BreakpointListItem* BreakpointWindow::selectedBreakpointItem() const
{
    Q3ListViewItem* item = m_list->selectedItem();
    if (!item || item->rtti() != BreakpointListItem::RTTI)
        return nullptr;
    auto* row = static_cast<BreakpointListItem*>(item);
    return row->isBreakpoint ? row : nullptr;
}

BreakpointGroupItem* BreakpointWindow::selectedGroup() const
{
    Q3ListViewItem* item = m_list->selectedItem();
    return item && item->rtti() == BreakpointGroupItem::RTTI ? static_cast<BreakpointGroupItem*>(item) : nullptr;
}

// Group names act as unique keys: asking for an existing name returns that group instead of adding
// a second one. A new group is parented to the list, which owns it.
BreakpointGroupItem* BreakpointWindow::createGroup(const QString& name)
{
    if (BreakpointGroupItem* group = findGroup(name))
        return group;
    return new BreakpointGroupItem(m_list, name);
}

// Creates or finds the default group on first use and caches it. Filling the cache also switches
// the active group to it, so a caller that wants another group active must set that afterwards, as
// restoreSession() does.
BreakpointGroupItem* BreakpointWindow::defaultGroup()
{
    if (!m_defaultGroup) {
        m_defaultGroup = createGroup(defaultGroupName);
        m_defaultGroup->setBold(true);
        // An empty default group stays hidden, which lets the list look empty until there is
        // something to show.
        if (!m_defaultGroup->firstChild())
            m_defaultGroup->setVisible(false);
        setActiveGroup(m_defaultGroup);
    }
    return m_defaultGroup;
}

// Never leaves new rows without a parent: when no group is active, it falls back to the default
// one. The explicit setActiveGroup() is needed because defaultGroup() activates the group only
// when its cache was empty.
BreakpointGroupItem* BreakpointWindow::activeGroup()
{
    if (!m_activeGroup)
        setActiveGroup(defaultGroup());
    return m_activeGroup;
}

// Moves the bold mark from the old active group to the new one; null just removes it. The old
// group is dereferenced here, so code that deletes the active group must null m_activeGroup itself
// and not call this afterwards with a stale pointer.
void BreakpointWindow::setActiveGroup(BreakpointGroupItem* group)
{
    if (m_activeGroup == group)
        return;
    if (m_activeGroup) {
        m_activeGroup->setBold(false);
        m_activeGroup->repaint();
    }
    m_activeGroup = group;
    if (m_activeGroup) {
        m_activeGroup->setBold(true);
        m_activeGroup->repaint();
    }
}

void BreakpointWindow::setActiveGroup()
{
    if (BreakpointGroupItem* group = selectedGroup())
        setActiveGroup(group);
}

void BreakpointWindow::newBreakpointGroup()
{
    bool ok = false;
    const QString name = QInputDialog::getText(nullptr, QStringLiteral("New Breakpoint Group"),
                                               QStringLiteral("Group name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    // Entering a name that already exists adds no group; the existing one is made active and
    // selected.
    BreakpointGroupItem* group = createGroup(name);
    setActiveGroup(group);
    selectRow(group);
}

void BreakpointWindow::deleteBreakpointGroup()
{
    BreakpointGroupItem* group = selectedGroup();
    if (!group)
        return;
    const int answer = showRezovoMessageBox(
        3, this, QString(), QStringLiteral("Confirm delete"),
        escapeMessageText(QStringLiteral("Delete breakpoint group '") + group->name() + QStringLiteral("'?")), 3,
        4 | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton);
    if (answer != 3)
        return;
    // Rows go through changeState() before the group is deleted, so the signal is sent and the
    // target is updated while their data still exists.
    setRowsOf(group->rows(), BreakpointRemoved);
    // Both cached pointers are dropped before the delete. The next activeGroup() call then finds
    // or creates a default group again.
    if (m_activeGroup == group)
        m_activeGroup = nullptr;
    if (m_defaultGroup == group)
        m_defaultGroup = nullptr;
    delete group;
    refreshViews();
}

// The row starts out blank under the active group. Callers fill in its location or expression
// before calling changeState(), since that is when those fields are used.
BreakpointListItem* BreakpointWindow::newRow(bool isBreakpoint)
{
    return new BreakpointListItem(activeGroup(), isBreakpoint);
}

void BreakpointWindow::selectRow(Q3ListViewItem* item)
{
    m_list->setSelected(item, true);
    m_list->setCurrentItem(item);
    m_list->ensureItemVisible(item);
}

// The common route for a state change. The signal goes out before applyToTarget(), so a directly
// connected receiver that asks this window for the state still sees the previous one. It also
// means filename and line are read before the row is changed.
void BreakpointWindow::changeState(BreakpointListItem* item, int state)
{
    emit sourceBreakpointStateChanged(item->filename, item->line);
    item->applyToTarget(state);
}

// Works on the list it is handed, not on the tree, so a row that leaves its group during a change
// does not upset the loop. It does not repaint; callers follow it with refreshViews().
void BreakpointWindow::setRowsOf(const QList<BreakpointListItem*>& rows, int state)
{
    for (BreakpointListItem* row : rows)
        changeState(row, state);
}

void BreakpointWindow::refreshViews()
{
    m_list->triggerUpdate();
    if (m_mainWindow)
        m_mainWindow->updateEditor(true);
}

// Changes the row at this location, or creates one if the wanted state is BreakpointEnabled.
// Asking to disable or remove a breakpoint that does not exist only refreshes the views.
void BreakpointWindow::setBreakpoint(const Path& path, int line, int state)
{
    if (BreakpointListItem* row = findBreakpoint(path, line)) {
        changeState(row, state);
        applyBreakpoints();
    } else if (state == BreakpointEnabled) {
        BreakpointListItem* created = newRow(true);
        created->filename = path;
        created->line = line;
        changeState(created, BreakpointEnabled);
        selectRow(created);
    }
    refreshViews();
}

// Same scheme as the location version, but the existing row is sought by its displayed text, so
// path and line matter only when a new row is created.
void BreakpointWindow::setBreakpoint(const Path& path, int line, const QString& expression, int state)
{
    if (BreakpointListItem* row = findBreakpointByText(expression)) {
        changeState(row, state);
        applyBreakpoints();
    } else if (state == BreakpointEnabled) {
        BreakpointListItem* created = newRow(true);
        created->filename = path;
        created->line = line;
        created->expression = expression;
        changeState(created, BreakpointEnabled);
        selectRow(created);
    }
    refreshViews();
}

void BreakpointWindow::setBreakpoint(uint address, int state)
{
    // The address becomes lower-case hex without padding, and that text is both the search key and
    // the new row's expression. For example, 43981 gives "0xabcd", and a row shown as "0xABCD"
    // would not match.
    const QString text = QStringLiteral("0x") + QString::number(address, 16);
    if (BreakpointListItem* row = findBreakpointByText(text)) {
        changeState(row, state);
        applyBreakpoints();
    } else if (state == BreakpointEnabled) {
        BreakpointListItem* created = newRow(true);
        created->expression = text;
        created->setTrigger(QStringLiteral("Execute"));
        changeState(created, BreakpointEnabled);
        selectRow(created);
    }
    refreshViews();
}

// Unlike the overloads that take a state, this one does not look for an existing row, so calling
// it twice with the same arguments gives two rows.
void BreakpointWindow::setBreakpoint(const Path& path, int line, const QString& expression)
{
    BreakpointListItem* created = newRow(true);
    created->filename = path;
    created->line = line;
    created->expression = expression;
    changeState(created, BreakpointEnabled);
    selectRow(created);
}

// An existing row is removed whatever its state, so toggling a line with a disabled breakpoint
// deletes it and does not enable it.
void BreakpointWindow::toggleBreakpoint(const Path& path, int line)
{
    if (BreakpointListItem* row = findBreakpoint(path, line)) {
        changeState(row, BreakpointRemoved);
        refreshViews();
    } else {
        setBreakpoint(path, line, BreakpointEnabled);
    }
}

void BreakpointWindow::toggleBreakpointEnable()
{
    Q3ListViewItem* item = m_list->selectedItem();
    // The selection is read directly and not through selectedBreakpointItem(), so that exception
    // rows can be switched on and off here too.
    if (item && item->rtti() == BreakpointListItem::RTTI) {
        auto* row = static_cast<BreakpointListItem*>(item);
        // An invalid breakpoint counts as switched on: the first toggle disables it and the next
        // one tries to enable it again.
        if (row->state() == BreakpointEnabled || row->state() == BreakpointInvalid)
            changeState(row, BreakpointDisabled);
        else if (row->state() == BreakpointDisabled)
            changeState(row, BreakpointEnabled);
    }
    applyBreakpoints();
    refreshViews();
}

void BreakpointWindow::deleteBreakpoint()
{
    BreakpointListItem* row = selectedBreakpointItem();
    if (!row)
        return;
    changeState(row, BreakpointRemoved);
    applyBreakpoints();
    refreshViews();
}

// A double click on a real breakpoint opens its source, while on an exception row, which has no
// location, it flips the enabled state. Groups are ignored.
void BreakpointWindow::doubleClicked()
{
    Q3ListViewItem* item = m_list->selectedItem();
    if (!item || item->rtti() != BreakpointListItem::RTTI)
        return;
    if (static_cast<BreakpointListItem*>(item)->isBreakpoint)
        goToSource();
    else
        toggleBreakpointEnable();
}

void BreakpointWindow::goToSource()
{
    BreakpointListItem* row = selectedBreakpointItem();
    if (!row || !row->expression.isEmpty() || row->filename.isEmpty() || row->line == 0 || !m_mainWindow)
        return;
    // The stored path is first mapped by the main window to the name used for debugging, and the
    // editor is located by that name.
    CodeDocument* editor = m_mainWindow->locateTextEditor(Path(debugFileName(row->filename)), 0, row->line);
    if (!editor)
        return;
    m_mainWindow->focusEdit(editor);
    editor->gotoLine(row->line, -1, QString());
}

// Covers exception rows as well as real breakpoints, because allRows() returns both;
// enableAllBreakpoints() has the same reach.
void BreakpointWindow::disableAllBreakpoints()
{
    setRowsOf(allRows(), BreakpointDisabled);
    refreshViews();
}

void BreakpointWindow::enableAllBreakpoints()
{
    setRowsOf(allRows(), BreakpointEnabled);
    refreshViews();
}

void BreakpointWindow::deleteAllBreakpoints()
{
    setRowsOf(allRows(), BreakpointRemoved);
    refreshViews();
}

// Goes further than deleteAllBreakpoints() by destroying the groups too. Removal is applied first,
// while the rows can still reach the target, and only then is the tree emptied.
void BreakpointWindow::clearAllBreakpoints()
{
    deleteAllBreakpoints();
    clear();
}

void BreakpointWindow::disableBreakpointGroup()
{
    if (BreakpointGroupItem* group = selectedGroup()) {
        setRowsOf(group->rows(), BreakpointDisabled);
        refreshViews();
    }
}

void BreakpointWindow::enableBreakpointGroup()
{
    if (BreakpointGroupItem* group = selectedGroup()) {
        setRowsOf(group->rows(), BreakpointEnabled);
        refreshViews();
    }
}

void BreakpointWindow::nextBreakpoint()
{
    Q3ListViewItem* item = m_list->selectedItem();
    // Steps among items on the same level as the selection and wraps to the top of the list when
    // there is no next one or nothing is selected.
    Q3ListViewItem* next = item ? item->nextSibling() : nullptr;
    if (!next)
        next = m_list->firstChild();
    if (next) {
        selectRow(next);
        goToSource();
    }
}

void BreakpointWindow::previousBreakpoint()
{
    Q3ListViewItem* item = m_list->selectedItem();
    // Goes by what is displayed above the selection, so it can cross from one group into another,
    // and wraps to the last item at the top.
    Q3ListViewItem* previous = item ? item->itemAbove() : nullptr;
    if (!previous)
        previous = m_list->lastItem();
    if (previous) {
        selectRow(previous);
        goToSource();
    }
}

// Describes the menu as strings of three kinds: "-" for a separator, the display text of a command
// of this window, or the name of a registry action. contextMenuRequested() turns them into
// entries, so the menu's content can be worked out without building a widget.
QStringList BreakpointWindow::contextMenuEntries(Q3ListViewItem* item) const
{
    const QString rule = QStringLiteral("-");
    const QStringList newBreakpoints{QStringLiteral("BreakpointNewSourceCodeBreakpoint"),
                                     QStringLiteral("BreakpointNewFunctionBreakpoint"),
                                     QStringLiteral("BreakpointNewDataBreakpoint")};
    QStringList entries;
    if (!item) {
        entries << QStringLiteral("BreakpointNewGroup") << rule << newBreakpoints;
    } else if (item->rtti() == BreakpointGroupItem::RTTI) {
        entries << QStringLiteral("BreakpointEnableGroup") << QStringLiteral("BreakpointDisableGroup");
        // Exception groups can only be enabled or disabled, since updateExceptions() creates and
        // deletes them and they are not meant to receive user breakpoints.
        if (!static_cast<BreakpointGroupItem*>(item)->isExceptionGroup)
            entries << rule << QStringLiteral("Set as &Active Group") << rule << QStringLiteral("BreakpointNewGroup")
                    << QStringLiteral("BreakpointDeleteGroup") << rule << newBreakpoints;
    } else if (item->rtti() == BreakpointListItem::RTTI) {
        auto* row = static_cast<BreakpointListItem*>(item);
        entries << QStringLiteral("BreakpointToggleEnable");
        if (row->isBreakpoint) {
            entries << rule << QStringLiteral("EditDelete") << rule;
            // Offered under the same condition that goToSource() checks first: a row with an
            // expression has no source line to open.
            if (row->expression.isEmpty())
                entries << QStringLiteral("Go To Source Code") << rule;
            entries << QStringLiteral("BreakpointNewGroup") << rule << QStringLiteral("BreakpointDeleteAll")
                    << QStringLiteral("BreakpointEnableAll") << QStringLiteral("BreakpointDisableAll") << rule
                    << QStringLiteral("Edit Breakpoint") << QStringLiteral("Set Ignore Count");
            if (row->counter != 0)
                entries << QStringLiteral("Reset Ignore Count");
            entries << rule << QStringLiteral("Pr&operties");
        }
    }
    return entries;
}

void BreakpointWindow::contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)column;
    struct PlainEntry {
        const char* text;
        const char* slot;
    };
    // Texts must match those from contextMenuEntries() exactly, ampersands included. A text
    // without a match here is taken for a registry action name and normally leads to no entry at
    // all.
    static const PlainEntry plainEntries[] = {
        {"Set as &Active Group", SLOT(setActiveGroup())}, {"Go To Source Code", SLOT(goToSource())},
        {"Edit Breakpoint", SLOT(editBreakpoint())},      {"Set Ignore Count", SLOT(setIgnoreCount())},
        {"Reset Ignore Count", SLOT(resetIgnoreCount())}, {"Pr&operties", SLOT(breakpointProperties())},
    };
    RezovoPopupMenu menu(this);
    for (const QString& entry : contextMenuEntries(item)) {
        if (entry == QLatin1String("-")) {
            menu.insertSeparator();
            continue;
        }
        bool plain = false;
        for (const PlainEntry& candidate : plainEntries) {
            if (entry == QLatin1String(candidate.text)) {
                if (entry == QLatin1String("Go To Source Code"))
                    menu.insertItem(QIcon(*goToSourceCodeIcon()), entry, this, candidate.slot);
                else if (entry == QLatin1String("Pr&operties"))
                    menu.insertItem(QIcon(*propertiesIcon()), entry, this, candidate.slot);
                else if (entry == QLatin1String("Edit Breakpoint"))
                    menu.setItemEnabled(menu.insertItem(entry, this, candidate.slot), debugger() != nullptr);
                else
                    menu.insertItem(entry, this, candidate.slot);
                plain = true;
            }
        }
        if (!plain)
            addRegistryAction(&menu, entry.toLatin1().constData());
    }
    if (menu.count() == 0)
        return;
    clearMenuShortcuts(&menu);
    execPopupMenu(&menu, point, 0);
}

void BreakpointWindow::setIgnoreCount()
{
    BreakpointListItem* row = selectedBreakpointItem();
    if (!row)
        return;
    bool ok = false;
    // The current count is the starting value, and the range runs from 0 to the largest 32-bit
    // signed integer. Cancelling leaves the row as it was.
    const int count = QInputDialog::getInt(this, QStringLiteral("Breakpoint"), QStringLiteral("Ignore Count:"),
                                           row->counter, 0, 2147483647, 1, &ok);
    if (!ok)
        return;
    row->counter = count;
    commitEditedBreakpoint(row);
}

void BreakpointWindow::resetIgnoreCount()
{
    if (BreakpointListItem* row = selectedBreakpointItem())
        commitEditedBreakpoint(row);
}

void BreakpointWindow::saveSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    QStringList names;
    for (BreakpointGroupItem* group : groups())
        names.append(group->name());
    element.setAttribute(QStringLiteral("groups"), joinEscapedList(names));
    // activeGroup() is used and not the raw pointer, because the pointer can be null after a group
    // was deleted.
    element.setAttribute(QStringLiteral("active_group"), activeGroup()->name());
    for (BreakpointListItem* row : allRows())
        if (row->isBreakpoint)
            row->save(document, element, directory);
    if (!caughtExceptions.isEmpty()) {
        QDomElement exceptions = document.createElement(QStringLiteral("Exceptions"));
        exceptions.setAttribute(QStringLiteral("set"), joinEscapedList(caughtExceptions));
        element.appendChild(exceptions);
    }
}

void BreakpointWindow::restoreSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)document;
    if (element.isNull())
        return;
    BreakpointGroupItem* remembered = nullptr;
    const QString activeName = element.attribute(QStringLiteral("active_group"));
    // Groups are created before any row, which preserves their order and keeps groups without
    // rows. A row naming a group outside this list still gets one through createGroup().
    for (const QString& name : splitEscapedList(element.attribute(QStringLiteral("groups")), false)) {
        BreakpointGroupItem* group = createGroup(name);
        if (name == activeName)
            remembered = group;
    }
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("BreakpointListItem")) {
            // Removed entries and those of type "Exception" are skipped; caught exceptions come
            // back through the "Exceptions" element instead.
            if (child.attribute(QStringLiteral("state")).toInt() == BreakpointRemoved ||
                child.attribute(QStringLiteral("type")) == QLatin1String("Exception"))
                continue;
            BreakpointGroupItem* group = createGroup(child.attribute(QStringLiteral("group")));
            auto* row = new BreakpointListItem(group, true);
            row->restore(child, directory);
        } else if (child.tagName() == QLatin1String("Exceptions")) {
            // Only the names are stored here. They take effect the next time updateExceptions()
            // builds its rows.
            caughtExceptions = splitEscapedList(child.attribute(QStringLiteral("set")), false);
        }
    }
    // Clearing both pointers makes defaultGroup() look the group up again and judge its visibility
    // by the restored rows. That call also makes the default group active, so the remembered group
    // has to be set last.
    setActiveGroup(nullptr);
    m_defaultGroup = nullptr;
    defaultGroup();
    if (remembered)
        setActiveGroup(remembered);
}

// Pushes all rows to the target again and returns how many real breakpoints ended up enabled.
// Exception rows are reapplied too but not counted.
int BreakpointWindow::applyBreakpoints()
{
    const QList<BreakpointListItem*> rows = allRows();
    // Rows that name a particular hardwareBreakpoint go first, then hardware rows that leave it
    // blank, then the rest. A row with a free choice is thus tried only after those that ask for a
    // specific one.
    for (BreakpointListItem* row : rows)
        if (row->useHWbreakpoint && !row->hardwareBreakpoint.isEmpty())
            row->reapply();
    for (BreakpointListItem* row : rows)
        if (row->useHWbreakpoint && row->hardwareBreakpoint.isEmpty())
            row->reapply();
    for (BreakpointListItem* row : rows)
        if (!row->useHWbreakpoint)
            row->reapply();
    // Removed rows are kept in a list apart from the groups, so they need their own pass. The loop
    // runs over a copy, which stays valid if reapply() alters that list.
    const QList<BreakpointListItem*> removed = removedBreakpointItems();
    for (BreakpointListItem* row : removed)
        row->reapply();
    refreshViews();
    int set = 0;
    // The rows are fetched and counted afresh, because a row's state is known only after it has
    // been reapplied.
    for (BreakpointListItem* row : allRows())
        if (row->isBreakpoint && row->state() == BreakpointEnabled)
            ++set;
    return set;
}

// Puts edited fields into effect, so callers must change the row before calling this. In both
// branches the breakpoint ends up enabled, even if it was disabled before the edit.
void BreakpointWindow::commitEditedBreakpoint(BreakpointListItem* item)
{
    if (debuggingActive() && item->currentDebuggerBreakpoint()) {
        // A row already bound to a debugger breakpoint in a live session is not changed in place:
        // a new row is built from it and enabled, and the old one is then removed. Callers should
        // not use their pointer to the old row afterwards.
        auto* replacement = new BreakpointListItem(item);
        selectRow(replacement);
        changeState(replacement, BreakpointEnabled);
        item->applyToTarget(BreakpointRemoved);
    } else {
        changeState(item, BreakpointEnabled);
    }
    applyBreakpoints();
}

// Marks and selects the row that explains the current stop. Every hit mark is cleared first, so at
// most one row carries it, and if nothing matches the selection stays empty.
void BreakpointWindow::showStopLocation()
{
    m_list->clearSelection();
    const QList<BreakpointListItem*> rows = allRows();
    for (BreakpointListItem* row : rows) {
        row->hit = false;
        row->updateText();
    }
    BreakpointListItem* found = nullptr;
    SymbolicDebuggerInterface* current = debugger();
    if (debuggingActive() && current) {
        try {
            const QList<DebuggerStopRecord> records = current->stopRecords();
            // Only the latest stop record counts. If it carries a breakpoint, the row owning that
            // same object is sought; otherwise the stop may be due to an exception, whose name is
            // compared with the rows of exception groups.
            if (!records.isEmpty() && records.last().breakpoint) {
                for (BreakpointListItem* row : rows) {
                    if (row->currentDebuggerBreakpoint() == records.last().breakpoint) {
                        found = row;
                        break;
                    }
                }
            } else {
                const QString name = current->stoppedException();
                if (!name.isNull())
                    for (BreakpointGroupItem* group : groups())
                        if (group->isExceptionGroup)
                            for (BreakpointListItem* row : group->rows())
                                if (row->expression == name)
                                    found = row;
            }
        } catch (const HException&) {
        } catch (const DebuggerBreakpointFailure&) {
        }
    }
    if (found) {
        found->hit = true;
        found->updateText();
        selectRow(found);
    }
    m_list->triggerUpdate();
}

// Detaches all rows from their debugger breakpoints and frees the removed ones. With clearRows
// set, rows whose file is the pseudo path "disassembly" are deleted as well.
void BreakpointWindow::removeDisassemblyBreakpoints(bool clearRows)
{
    const Path disassembly(QStringLiteral("disassembly"));
    for (BreakpointListItem* row : allRows()) {
        if (clearRows && row->filename == disassembly) {
            delete row;
            // The row no longer exists at this point, so the call below must be skipped.
            continue;
        }
        row->clearDebuggerBreakpoints();
    }
    // Deletes through a copy, so the walk stays valid even if the shared list changes meanwhile;
    // clear() then drops the pointers to the freed rows.
    qDeleteAll(QList<BreakpointListItem*>(removedBreakpointItems()));
    removedBreakpointItems().clear();
}

void BreakpointWindow::editorLinesChanged(const Path& path, int line, int count)
{
    QList<BreakpointListItem*> moved;
    for (BreakpointListItem* row : allRows()) {
        if (!(row->filename == path) || row->line < line)
            continue;
        if (count <= 0 && row->line < line - count)
            changeState(row, BreakpointRemoved);
        else
            moved.append(row);
    }
    // Moved rows change only their text: the view repaints once at the end
    // rather than once per row.
    QAbstractItemModel* model = m_list->model();
    const bool wasBlocked = model->blockSignals(true);
    for (BreakpointListItem* row : moved) {
        row->line += count;
        row->updateText();
    }
    // Puts back the earlier setting instead of plain false, so a caller that had already blocked
    // the model keeps it blocked. The explicit viewport update replaces the notifications that
    // were held back.
    model->blockSignals(wasBlocked);
    m_list->viewport()->update();
    if (count <= 0)
        applyBreakpoints();
}

// A location without a row reports BreakpointRemoved, so callers need no separate "not found"
// case. isTrace is written on every call, and is false when there is no row.
int BreakpointWindow::breakpointStateAt(const Path& path, int line, bool& isTrace) const
{
    BreakpointListItem* row = findBreakpoint(path, line);
    isTrace = row && row->isTraceAction();
    return row ? row->state() : BreakpointRemoved;
}

int BreakpointWindow::breakpointStateByText(const QString& text, bool& isTrace) const
{
    BreakpointListItem* row = findBreakpointByText(text);
    isTrace = row && row->isTraceAction();
    return row ? row->state() : BreakpointRemoved;
}

// When it returns false, text is left untouched.
bool BreakpointWindow::breakpointTipText(const Path& path, int line, QString& text) const
{
    BreakpointListItem* row = findBreakpoint(path, line);
    if (!row)
        return false;
    text = row->statusText();
    return true;
}

void BreakpointWindow::selectBreakpointAt(const Path& path, int line)
{
    if (BreakpointListItem* row = findBreakpoint(path, line))
        selectRow(row);
}

void BreakpointWindow::clear()
{
    // The cached group pointers are reset before the list destroys the groups they point to, so
    // nothing can follow them during or after the clearing.
    m_activeGroup = nullptr;
    m_defaultGroup = nullptr;
    m_list->clear();
    qDeleteAll(QList<BreakpointListItem*>(removedBreakpointItems()));
    removedBreakpointItems().clear();
}

// Rebuilds the exception groups in two steps: undo what the previous run added, then ask the
// present debugger for its groups and names. Without a debugger it stops after the first step,
// leaving caughtExceptions intact for the next connection.
void BreakpointWindow::updateExceptions()
{
    for (BreakpointGroupItem* group : groups()) {
        if (!group->isExceptionGroup)
            continue;
        // A group listed here belongs to the user and was only borrowed. It loses its mark and
        // icon and any exception rows, but the group and its breakpoints survive, unlike the
        // generated groups deleted below.
        if (m_clashingGroups.contains(group->name())) {
            group->isExceptionGroup = false;
            group->setPixmap(0, QPixmap());
            for (BreakpointListItem* row : group->rows())
                if (!row->isBreakpoint)
                    delete row;
            continue;
        }
        if (m_activeGroup == group)
            m_activeGroup = nullptr;
        if (m_defaultGroup == group)
            m_defaultGroup = nullptr;
        delete group;
    }
    m_clashingGroups.clear();
    SymbolicDebuggerInterface* current = debugger();
    if (!current)
        return;
    try {
        // The old choices are copied out before the list is emptied, because each new row below
        // still needs them to decide whether it starts enabled.
        const QStringList saved = caughtExceptions;
        caughtExceptions.clear();
        for (const QString& name : current->exceptionGroups()) {
            BreakpointGroupItem* group = findGroup(name);
            if (group && !group->isExceptionGroup) {
                // A user's group of that name keeps its rows and gets no
                // exception rows.
                m_clashingGroups.append(name);
                group->isExceptionGroup = true;
                group->setPixmap(0, *exceptionGroupIcon());
                continue;
            }
            group = createGroup(name);
            group->setPixmap(0, *exceptionGroupIcon());
            group->isExceptionGroup = true;
            for (const QString& exception : current->exceptionNames(name)) {
                auto* row = new BreakpointListItem(group, false);
                row->expression = exception;
                const bool caught =
                    saved.isEmpty() ? current->isExceptionCaughtByDefault(exception) : saved.contains(exception);
                row->applyToTarget(caught ? BreakpointEnabled : BreakpointDisabled);
                row->updateText();
            }
        }
    } catch (const HException& e) {
        showRezovoMessageBox(1, this, QString(), QStringLiteral("Exceptions"),
                             escapeMessageText(QString::fromStdString(e.message)), 1);
    } catch (const DebuggerBreakpointFailure& e) {
        showRezovoMessageBox(1, this, QString(), QStringLiteral("Exceptions"), escapeMessageText(e.message), 1);
    }
}

void BreakpointWindow::buildPropertyList(BreakpointListItem* item, PropertyValueList& list) const
{
    m_propertyClasses.buildPropertyList(item, debugger(), list);
}

void BreakpointWindow::breakpointProperties()
{
    BreakpointListItem* row = selectedBreakpointItem();
    if (!row)
        return;
    PropertyValueList values(true);
    buildPropertyList(row, values);
    // The commit below follows however the dialog was closed, as no result is examined here.
    services().dialogs()->editProperties(m_mainWindow, QStringLiteral("Set breakpoint properties"), &values);
    commitEditedBreakpoint(row);
}

// Brackets the dialog with symbol loading. The flag from the load step is handed to the unload
// step, so symbols are unloaded only if this call loaded them.
void BreakpointWindow::sourceBreakpointFlow(const Path& path, int line)
{
    const bool loaded = loadSymbolsForDialog();
    runSourceBreakpointDialog(path, line);
    unloadSymbolsForDialog(loaded);
}

void BreakpointWindow::runSourceBreakpointDialog(const Path& path, int line)
{
    SourceCodeBreakpointDialog dialog(m_mainWindow, debugger());
    // Line -1 means there is no location to suggest, and the dialog opens with its own contents.
    if (line != -1) {
        dialog.fileNameEdit->setText(path.toString());
        dialog.lineNumberCombo->setEditText(QString::number(line));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    BreakpointListItem* row = newRow(true);
    row->filename = Path(dialog.fileNameEdit->text());
    // Text that is not a number yields 0, the value goToSource() treats as having no line.
    row->line = dialog.lineNumberCombo->currentText().toInt();
    row->useHWbreakpoint = dialog.hardwareCheck->isChecked();
    row->hardwareBreakpoint = dialog.hardwareCombo->currentText();
    row->action = dialog.actionCombo->currentText();
    changeState(row, BreakpointEnabled);
    selectRow(row);
    refreshViews();
}

void BreakpointWindow::expressionBreakpointFlow(bool isFunction)
{
    const bool loaded = loadSymbolsForDialog();
    ExpressionBreakpointDialog dialog(m_mainWindow, isFunction, debugger());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Symbols are needed only while the dialog is open, so they are unloaded before the early
    // return. The dialog object still exists, and its fields can be read below.
    unloadSymbolsForDialog(loaded);
    // Accepting with an empty expression is treated like cancelling, since an empty expression is
    // what marks a row as a file-and-line breakpoint elsewhere.
    if (!accepted || dialog.expressionEdit->text().isEmpty())
        return;
    BreakpointListItem* row = newRow(true);
    row->expression = dialog.expressionEdit->text();
    row->useHWbreakpoint = dialog.hardwareCheck->isChecked();
    row->hardwareBreakpoint = dialog.hardwareCombo->currentText();
    row->action = dialog.actionCombo->currentText();
    row->isFunctionBreakpoint = isFunction;
    row->setTrigger(dialog.triggerCombo->currentText());
    changeState(row, BreakpointEnabled);
    selectRow(row);
}

void BreakpointWindow::newSourceCodeBreakpoint()
{
    sourceBreakpointFlow(Path(), -1);
}

void BreakpointWindow::newFunctionBreakpoint()
{
    expressionBreakpointFlow(true);
}

void BreakpointWindow::newDataBreakpoint()
{
    expressionBreakpointFlow(false);
}

void BreakpointWindow::editBreakpoint()
{
    BreakpointListItem* row = selectedBreakpointItem();
    if (!row)
        return;
    const bool loaded = loadSymbolsForDialog();
    editItem(row);
    unloadSymbolsForDialog(loaded);
}

// Edits the breakpoint on this line if there is one; otherwise opens the creation dialog with the
// location already filled in.
void BreakpointWindow::editBreakpoint(const Path& path, int line)
{
    if (BreakpointListItem* row = findBreakpoint(path, line))
        editItem(row);
    else
        newSourceBreakpoint(path, line);
}

void BreakpointWindow::newSourceBreakpoint(const Path& path, int line)
{
    sourceBreakpointFlow(path, line);
}

// Chooses the dialog by whether the row has an expression, fills it from the row, and writes back
// only when it is accepted. Cancelling returns before the commit, so the row and its state stay as
// they were.
void BreakpointWindow::editItem(BreakpointListItem* item)
{
    if (!item)
        return;
    if (item->expression.isEmpty()) {
        SourceCodeBreakpointDialog dialog(m_mainWindow, debugger());
        dialog.fileNameEdit->setText(debugFileName(item->filename));
        // The first file is selected before the line number is set, so nothing this call does to
        // the line box can override the row's own line.
        if (Q3ListViewItem* first = dialog.fileList->firstChild())
            dialog.selectionChanged(first);
        // Picks the line from the offered entries when it is among them; otherwise the number is
        // typed in as free text, so a line missing from the list is kept.
        const int at = dialog.lineNumberCombo->findText(QString::number(item->line));
        if (at >= 0)
            dialog.lineNumberCombo->setCurrentIndex(at);
        else
            dialog.lineNumberCombo->setEditText(QString::number(item->line));
        if (!item->action.isEmpty())
            dialog.actionCombo->setCurrentText(item->action);
        dialog.hardwareCheck->setChecked(item->useHWbreakpoint);
        if (item->useHWbreakpoint && !item->hardwareBreakpoint.isEmpty())
            dialog.hardwareCombo->setCurrentText(item->hardwareBreakpoint);
        if (dialog.exec() != QDialog::Accepted)
            return;
        item->filename = Path(dialog.fileNameEdit->text());
        item->line = dialog.lineNumberCombo->currentText().toInt();
        item->useHWbreakpoint = dialog.hardwareCheck->isChecked();
        item->hardwareBreakpoint = dialog.hardwareCombo->currentText();
        item->action = dialog.actionCombo->currentText();
    } else {
        ExpressionBreakpointDialog dialog(m_mainWindow, item->isFunctionBreakpoint, debugger());
        dialog.expressionEdit->setText(item->expression);
        if (!item->trigger.isEmpty())
            dialog.triggerCombo->setCurrentText(item->trigger);
        if (!item->action.isEmpty())
            dialog.actionCombo->setCurrentText(item->action);
        dialog.hardwareCheck->setChecked(item->useHWbreakpoint);
        if (item->useHWbreakpoint) {
            // Runs before the hardware choice is restored, so that any change it makes to that box
            // comes before the saved value and not after it.
            dialog.actionChanged(item->action);
            dialog.hardwareCombo->setCurrentText(item->hardwareBreakpoint);
        }
        if (dialog.exec() != QDialog::Accepted)
            return;
        item->setTrigger(dialog.triggerCombo->currentText());
        item->expression = dialog.expressionEdit->text();
        item->useHWbreakpoint = dialog.hardwareCheck->isChecked();
        item->hardwareBreakpoint = dialog.hardwareCombo->currentText();
        item->action = dialog.actionCombo->currentText();
    }
    commitEditedBreakpoint(item);
}

// Returns true only if symbols were actually loaded here, which is what unloadSymbolsForDialog()
// expects. During a session, without a debugger or without an active project element it does
// nothing and the dialog still opens.
bool BreakpointWindow::loadSymbolsForDialog()
{
    SymbolicDebuggerInterface* current = debugger();
    // The order of these tests matters: a missing main window gives a null debugger, so
    // m_mainWindow is not dereferenced in that case.
    if (debuggingActive() || !current || !m_mainWindow->activeProjectElement())
        return false;
    const QString output = m_mainWindow->activeProjectOutputFile();
    // The path is stored so that unloading names the same program as loading did. If the project
    // reports no output file, the previously stored path is used.
    if (!output.isEmpty())
        symbolsProgramPath = output;
    try {
        current->loadProgramSymbols(Path(symbolsProgramPath), false);
    } catch (const HException& e) {
        showRezovoMessageBox(3, this, QString(), QStringLiteral("Breakpoints"),
                             escapeMessageText(QString::fromStdString(e.message)), 1);
        return false;
    }
    return true;
}

void BreakpointWindow::unloadSymbolsForDialog(bool loaded)
{
    SymbolicDebuggerInterface* current = debugger();
    if (!loaded || !current)
        return;
    try {
        // A failed unload is ignored, and the stored path is cleared in either case so that the
        // next load starts from the project's current output.
        current->unloadProgramSymbols(Path(symbolsProgramPath));
    } catch (const HException&) {
    }
    symbolsProgramPath.clear();
}
