/*
 * Keeps a dockable list of the open documents in step with the main window's editors, either flat
 * or in folders by file type. The settings store decides the layout: the two view toggles only
 * write the grouping setting, and settingChanged() applies it, clears the list and refreshes.
 * refreshList() otherwise updates in place, dropping items of closed documents, adding missing
 * ones and rewriting the texts. Save, close and activate work on selectedEdits(), and its size
 * decides which of these actions are enabled.
 */
#include "WindowsWindow.h"

#include "WindowGroup.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/Edit.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/FileType.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"

#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/NumberText.h"
#include "qtx/q3/Q3Action.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

const char kWindowsShowSizes[] = "Environment/Windows/Show Sizes";
const char kWindowsGrouping[] = "Environment/Windows/Grouping";
const char kWindowsShowTooltips[] = "Environment/Windows/Show Filename Tooltips";
const char kSizeDisplayUnit[] = "Environment/Size Display Unit";
const char kOtherFiles[] = "(Other Files)";

// The setting's value read afresh from the store; null without a store.
EnvironmentPropertyValue* windowsListSetting(const char* name)
{
    EnvironmentSettings* store = environmentSettings();
    if (!store)
        return nullptr;
    // The name is matched by its text, and a name that is none of these four yields null like a
    // missing store.
    const QLatin1String key(name);
    EnvironmentPropertyValue* value = nullptr;
    if (key == QLatin1String(kWindowsShowSizes))
        value = store->environmentWindowsShowSizes;
    else if (key == QLatin1String(kWindowsGrouping))
        value = store->environmentWindowsGrouping;
    else if (key == QLatin1String(kWindowsShowTooltips))
        value = store->environmentWindowsShowFilenameTooltips;
    else if (key == QLatin1String(kSizeDisplayUnit))
        value = store->environmentSizeDisplayUnit;
    if (value)
        value->markUnread();
    return value;
}

// The fallback applies when windowsListSetting() finds no value, so each caller chooses its own
// default.
bool windowsListBool(const char* name, bool fallback)
{
    EnvironmentPropertyValue* value = windowsListSetting(name);
    return value ? value->boolValue() : fallback;
}

// Without a value the result is 0, which settingChanged() takes as grouping by type.
int windowsListIndex(const char* name)
{
    EnvironmentPropertyValue* value = windowsListSetting(name);
    return value ? value->intValue() : 0;
}

QString windowsListSuffix(const Edit* edit)
{
    // suffix() is the part after the last dot: "a.tar.gz" gives "gz", and a name without a dot
    // gives an empty string.
    return QFileInfo(edit->path().toString()).suffix();
}

int windowsListSign(qint64 difference)
{
    // Reducing the 64-bit difference to -1, 0 or 1 keeps it from being cut to int: a difference of
    // 4294967296 bytes would become 0 and count as equal.
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

} // namespace

// Items.

WindowListViewItem::WindowListViewItem(Q3ListView* parent, Q3ListViewItem* after, Edit* edit)
    : RezovoListViewItem(parent, after), document(edit), widget(edit ? edit->editWidget() : nullptr), hadWidget(widget)
{
}

WindowListViewItem::WindowListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, Edit* edit)
    : RezovoListViewItem(parent, after), document(edit), widget(edit ? edit->editWidget() : nullptr), hadWidget(widget)
{
}

WindowListViewItem::~WindowListViewItem() = default;

// Lines and Size are compared as numbers, because as text "10" would sort before "9". The name
// column, folders and items without an editor fall through to the base class.
int WindowListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    if (auto* item = dynamic_cast<WindowListViewItem*>(other)) {
        Edit* mine = edit();
        Edit* theirs = item->edit();
        // One operand is widened before the subtraction, so it cannot overflow int.
        if (column == 1 && mine && theirs)
            return windowsListSign(qint64(mine->lineCount()) - theirs->lineCount());
        if (column == 2 && mine && theirs)
            return windowsListSign(mine->sizeInBytes() - theirs->sizeInBytes());
    }
    return RezovoListViewItem::compare(other, column, ascending);
}

SimpleFolderItem::SimpleFolderItem(Q3ListView* parent, Q3ListViewItem* after, const QString& text, bool isHeading)
    : RezovoListViewItem(parent, after), heading(isHeading)
{
    setText(0, text);
    if (isHeading)
        setHeadingStyle(2);
}

SimpleFolderItem::~SimpleFolderItem() = default;

void SimpleFolderItem::setOpen(bool open)
{
    // A heading stays open: setOpen(false) on it still passes true to the base class.
    RezovoListViewItem::setOpen(open || heading);
}

const QPixmap* SimpleFolderItem::pixmap(int column) const
{
    // Only the first column of an ordinary folder has an icon, and it follows the open state.
    if (column != 0 || heading)
        return nullptr;
    return isOpen() ? folderOpenIcon() : folderClosedIcon();
}

WindowListToolTip::WindowListToolTip(QWidget* viewport, RezovoListView* listView)
    : QTx::ToolTip(viewport), list(listView)
{
}

WindowListToolTip::~WindowListToolTip() = default;

void WindowListToolTip::maybeTip(const QPoint& pos)
{
    // The setting is read at each tip, so a change takes effect without rebuilding the list.
    if (!windowsListBool(kWindowsShowTooltips, true))
        return;
    // The cast gives null for a folder as well as for empty space, and neither has a path to show.
    auto* item = dynamic_cast<WindowListViewItem*>(list->itemAt(pos));
    if (!item || !item->edit())
        return;
    showText(list->itemRect(item), item->edit()->path().toString());
}

// The window.

WindowsWindow::WindowsWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                             const char* name, unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    list = new RezovoListView(this);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->addColumn(QStringLiteral("Name"));
    list->setColumnWidthMode(0, Q3ListView::Maximum);
    // The name column takes up whatever width the other columns leave, in line with the horizontal
    // scroll bar being off.
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->setSorting(0, true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->header()->setSortIndicatorShown(true);
    list->setAllColumnsShowFocus(true);
    toolTip = new WindowListToolTip(list->viewport(), list);

    saveAction = new RezovoAction(QStringLiteral("Save Selected"), QIcon(*saveIcon16()),
                                  QStringLiteral("&Save Selected"), QKeySequence(), this, "WindowsSaveSelected");
    saveAction->setStatusTip(QStringLiteral("Saves the selected windows"));
    closeAction = new RezovoAction(QStringLiteral("Close Selected"), QIcon(*closeWindowIcon()),
                                   QStringLiteral("&Close Selected"), QKeySequence(), this, "WindowsCloseSelected");
    closeAction->setStatusTip(QStringLiteral("Closes the selected windows"));
    activateAction =
        new RezovoAction(QStringLiteral("Activate Selected"), QIcon(*activateSelectedIcon()),
                         QStringLiteral("&Activate Selected"), QKeySequence(), this, "WindowsActivateSelected");
    activateAction->setStatusTip(QStringLiteral("Activates the selected window"));
    viewGroup = new Q3ActionGroup(this, nullptr, true);
    groupByTypeAction =
        new RezovoAction(QStringLiteral("Group By Type"), QIcon(*groupBySourceFileIcon()),
                         QStringLiteral("Group By &Type"), QKeySequence(), viewGroup, "WindowGroupByType", true);
    groupByTypeAction->setStatusTip(QStringLiteral("Groups the windows by the type of file they are editing"));
    alphabeticalAction = new RezovoAction(QStringLiteral("View Alphabetically"), QIcon(*sortAlphabeticallyIcon()),
                                          QStringLiteral("Sort &Alphabetically"), QKeySequence(), viewGroup,
                                          "WindowListAlphabetically", true);
    alphabeticalAction->setStatusTip(QStringLiteral("Displays the windows alphabetically"));
    viewGroup->add(groupByTypeAction);
    viewGroup->add(alphabeticalAction);

    WidgetStrip* strip = dockToolbar();
    if (currentGUIBuilder)
        currentGUIBuilder->populate(strip, QStringLiteral("WindowsWindowStrip"));

    connect(saveAction, &Q3Action::activated, this, &WindowsWindow::save);
    connect(closeAction, &Q3Action::activated, this, &WindowsWindow::close);
    connect(activateAction, &Q3Action::activated, this, &WindowsWindow::activate);
    connect(groupByTypeAction, &QAction::toggled, this, &WindowsWindow::groupByType);
    connect(alphabeticalAction, &QAction::toggled, this, &WindowsWindow::sortAlphabetically);
    connect(list, QOverload<Q3ListViewItem*>::of(&Q3ListView::doubleClicked), this, &WindowsWindow::activate);
    connect(list, &Q3ListView::returnPressed, this, &WindowsWindow::activate);
    connect(list, QOverload<>::of(&Q3ListView::selectionChanged), this, &WindowsWindow::selectionChanged);
    if (EnvironmentSettings* store = environmentSettings())
        connect(store, &EnvironmentSettings::settingChanged, this, &WindowsWindow::settingChanged);

    setFocusProxy(list);
    strip->setFocusProxy(list);
    boxLayout()->addWidget(list, 100);

    // The initial state is applied by hand, as no signal has reported it yet. The action states
    // come first, then the columns; the grouping call comes last and clears and refills the list,
    // so the final layout does not depend on what the columns call built.
    selectionChanged();
    settingChanged(QLatin1String(kWindowsShowSizes));
    settingChanged(QLatin1String(kWindowsGrouping));
}

WindowsWindow::~WindowsWindow()
{
    // The list goes with the widget's children after this part of the window;
    // its last selection change must not reach it.
    if (list)
        list->disconnect(this);
}

QString WindowsWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockRightMiddle");
}

QList<Edit*> WindowsWindow::selectedEdits() const
{
    QList<Edit*> edits;
    // Folders fail the cast, so selecting a folder does not select the documents in it.
    auto take = [&edits](Q3ListViewItem* item) {
        auto* windowItem = dynamic_cast<WindowListViewItem*>(item);
        if (windowItem && windowItem->isSelected() && windowItem->edit())
            edits.append(windowItem->edit());
    };
    // Two levels are walked, which is the depth refreshList() builds; documents nested deeper
    // would be missed. The result follows the order of the list.
    for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling()) {
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
            take(child);
        take(item);
    }
    return edits;
}

WindowListViewItem* WindowsWindow::findItem(Q3ListViewItem* first, Edit* edit)
{
    // Searches depth first, so the same call finds a document in a flat list and inside a folder.
    // A null first item ends the recursion.
    for (Q3ListViewItem* item = first; item; item = item->nextSibling()) {
        auto* windowItem = dynamic_cast<WindowListViewItem*>(item);
        if (windowItem && windowItem->edit() == edit)
            return windowItem;
        if (WindowListViewItem* found = findItem(item->firstChild(), edit))
            return found;
    }
    return nullptr;
}

void WindowsWindow::refresh()
{
    // During application shutdown the list is left as it is and the main window is not asked for
    // its editors.
    if (QCoreApplication::closingDown())
        return;
    refreshList(grouped, false);
    // The refresh may have deleted selected items or moved the selection, so the action states are
    // computed again.
    selectionChanged();
}

void WindowsWindow::sortAlphabetically(bool on)
{
    // Only the toggle being switched on writes the setting. Acting on the switch-off of the other
    // one as well would write the same value for the wrong reason.
    if (!on)
        return;
    // 1 stands for alphabetical order and 0 for grouping by type; the list itself is not touched
    // here.
    if (EnvironmentPropertyValue* value = windowsListSetting(kWindowsGrouping))
        value->setValue(1);
}

void WindowsWindow::groupByType(bool on)
{
    if (!on)
        return;
    if (EnvironmentPropertyValue* value = windowsListSetting(kWindowsGrouping))
        value->setValue(0);
}

// Acts on the selected documents, not on this panel, although the name hides QWidget::close(). The
// first document whose close() returns false ends the loop: those before it are already closed,
// those after it stay open.
void WindowsWindow::close()
{
    // Closing may destroy a document and, through the main window's refresh,
    // the items: the list is taken first.
    for (Edit* edit : selectedEdits())
        if (!edit->close(false))
            break;
}

void WindowsWindow::save()
{
    // A save that returns false ends the loop, and the remaining documents are not tried.
    for (Edit* edit : selectedEdits())
        if (!edit->save())
            break;
}

void WindowsWindow::print()
{
    if (list->selectedItem() && !QCoreApplication::closingDown())
        refresh();
}

void WindowsWindow::activate()
{
    const QList<Edit*> edits = selectedEdits();
    // Double click and Return call this directly, whatever the enabled state of the action, so the
    // count is checked here too. A selected folder alone gives an empty list and nothing happens.
    if (edits.size() != 1)
        return;
    if (MainWindowInterface* main = mainWindowInterface())
        main->focusEdit(edits.first());
}

void WindowsWindow::selectionChanged()
{
    const int count = selectedEdits().size();
    activateAction->setEnabled(count == 1);
    closeAction->setEnabled(count >= 1);
    saveAction->setEnabled(count >= 1);
}

// Names other than the two handled here are ignored. Both branches end in refresh(), since new
// columns need texts and a cleared list needs items.
void WindowsWindow::settingChanged(const QString& name)
{
    if (name == QLatin1String(kWindowsShowSizes)) {
        if (windowsListBool(kWindowsShowSizes, true)) {
            // The two columns are added only when Name stands alone, so repeated notifications do
            // not add them twice.
            if (list->columns() == 1) {
                list->setColumnAlignment(list->addColumn(QStringLiteral("Lines")), Qt::AlignRight);
                list->setColumnAlignment(list->addColumn(QStringLiteral("Size")), Qt::AlignRight);
            }
            list->setHeaderHidden(false);
            if (!(list->gridLines() & RezovoListView::VerticalGridLines))
                list->setGridLines(list->gridLines() | RezovoListView::VerticalGridLines);
        } else {
            // Removing column 1 shifts the later ones down, so the same index is removed until
            // only Name is left.
            while (list->columns() > 1)
                list->removeColumn(1);
            list->setHeaderHidden(true);
            list->setGridLines(list->gridLines() & ~RezovoListView::VerticalGridLines);
        }
        list->header()->resizeSections(QHeaderView::ResizeToContents);
        // Set again after the resize to contents, so that Name goes back to filling the remaining
        // width.
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        refresh();
    } else if (name == QLatin1String(kWindowsGrouping)) {
        // Any nonzero value means alphabetical.
        if (windowsListIndex(kWindowsGrouping) != 0) {
            alphabeticalAction->setOn(true);
            grouped = 0;
            // The list has to be emptied when the grouping changes: refreshList() skips documents
            // that already have an item, so old items would keep their place in or outside a
            // folder.
            list->clear();
            list->setRootIsDecorated(false);
        } else {
            groupByTypeAction->setOn(true);
            grouped = 1;
            list->clear();
            list->setRootIsDecorated(true);
        }
        refresh();
    }
}

// Works in three passes: remove, add, then update the texts and the selection. Items that remain
// valid are kept, and with them the open state of their folders. headingFolders only affects
// folders created during this call.
void WindowsWindow::refreshList(int groupedList, bool headingFolders)
{
    QList<Edit*> edits;
    MainWindowInterface* main = mainWindowInterface();
    // Without a main window the editor list stays empty, and the first pass then removes every
    // document item.
    if (main)
        main->collectEditors(edits);

    // Items of closed documents go, and folders they leave empty.
    for (Q3ListViewItem* item = list->firstChild(); item;) {
        // The next sibling is fetched before the item may be deleted; the loop over the children
        // does the same.
        Q3ListViewItem* next = item->nextSibling();
        auto* windowItem = dynamic_cast<WindowListViewItem*>(item);
        if (windowItem) {
            if (!edits.contains(windowItem->edit()))
                delete item;
        } else if (item->firstChild()) {
            for (Q3ListViewItem* child = item->firstChild(); child;) {
                Q3ListViewItem* nextChild = child->nextSibling();
                auto* childItem = dynamic_cast<WindowListViewItem*>(child);
                if (childItem && !edits.contains(childItem->edit()))
                    delete child;
                child = nextChild;
            }
            if (!item->firstChild())
                delete item;
        }
        item = next;
    }

    // Items of new documents.
    for (Edit* edit : edits) {
        if (findItem(list->firstChild(), edit))
            continue;
        if (groupedList) {
            // A suffix missing from the description table puts the document under "(Other Files)".
            const QString folderName =
                fileFilterList.extensionDescriptions.value(windowsListSuffix(edit), QLatin1String(kOtherFiles));
            Q3ListViewItem* folder = nullptr;
            for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling()) {
                if (!dynamic_cast<RezovoListViewItem*>(item))
                    break;
                // Folders are recognised by their text, so suffixes that share a description share
                // one folder.
                if (item->text(0) == folderName) {
                    folder = item;
                    break;
                }
            }
            if (!folder) {
                folder = new SimpleFolderItem(list, nullptr, folderName, headingFolders);
                folder->setOpen(true);
            }
            new WindowListViewItem(folder, nullptr, edit);
        } else {
            new WindowListViewItem(list, nullptr, edit);
        }
    }

    // Texts, and the active document as the one selected item.
    Edit* active = main ? main->activeEdit(true) : nullptr;
    const int unitStyle = windowsListIndex(kSizeDisplayUnit);
    WindowListViewItem* current = nullptr;
    for (Edit* edit : edits) {
        WindowListViewItem* item = findItem(list->firstChild(), edit);
        if (!item)
            continue;
        QWidget* widget = edit->editWidget();
        const QIcon windowIcon = widget ? widget->windowIcon() : QIcon();
        item->setPixmap(0, !windowIcon.isNull() ? windowIcon.pixmap(16, 16) : *fileIcon());
        // Only the file name is shown, with " *" appended while there are unsaved changes, as in
        // "main.c *". The full path is left to the tooltip.
        QString title = QFileInfo(edit->path().toString()).fileName();
        if (edit->isModified())
            title += QStringLiteral(" *");
        item->setText(0, title);
        // settingChanged() adds or removes Lines and Size together, so more than two columns means
        // both are present.
        if (list->columns() > 2) {
            const int lines = edit->lineCount();
            // A negative count is shown as blank, while 0 is shown as a number.
            item->setText(1, lines < 0 ? QString() : formatGroupedNumber(lines, false) + QLatin1Char(' '));
            const qint64 bytes = edit->sizeInBytes();
            // The sign is tested before the cast to uint64_t, which would turn -1 into
            // 18446744073709551615.
            item->setText(2, bytes < 0 ? QString()
                                       : formatFileSize(uint64_t(bytes), unitStyle, QStringLiteral("B"), false) +
                                             QLatin1Char(' '));
        }
        // Each refresh reduces the document selection to the active document; when there is no
        // active one, all document items are deselected.
        if (edit == active) {
            list->setCurrentItem(item);
            list->setSelected(item, true);
            current = item;
        } else {
            list->setSelected(item, false);
        }
    }
    // Sorting has to wait until the texts are set, and scrolling until the sort has given the
    // current item its final position.
    list->sort();
    if (current)
        list->ensureItemVisible(current);
}
