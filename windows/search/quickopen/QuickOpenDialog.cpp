/*
 * Filters the entries of a virtual store by the typed text, then opens the chosen file or moves
 * the store into the chosen folder. The store's refreshVisuals signal leads back to applyFilter,
 * which rebuilds m_matched, the indices of the matching entries, and resizes the popup. The list
 * box holds rows for only the first part of m_matched, so code that moves the selection or scrolls
 * must call ensureRows first. Keys are seen by eventFilter on the line edit first, and those left
 * over reach keyPressEvent.
 */
#include "QuickOpenDialog.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DialogService.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "project/options/ConfigurationSets.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/q3/Q3PopupMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int layoutMargin = 4;
constexpr int visibleRowLimit = 20;
// The warning style of the "No match" badge.
constexpr int noMatchStyle = 3841;

QIcon registryIcon(const char* name)
{
    // Without a registry or an action of that name the button simply gets an empty icon.
    if (g_actions)
        if (Q3Action* action = g_actions->findAction(QString::fromLatin1(name)))
            return action->icon();
    return QIcon();
}

// A UTF-16 unit case-folded: a table for ASCII, Qt's folding otherwise.
inline ushort foldedUnit(ushort unit)
{
    if (unit < 0x80)
        return unit >= 'A' && unit <= 'Z' ? ushort(unit + ('a' - 'A')) : unit;
    // One unit folds to one unit, so a position found in folded text is also valid for
    // highlighting the original.
    return QChar::toCaseFolded(unit);
}

// The first position of the case-folded needle in text, letter case
// ignored as QString::indexOf does, without its per-call set-up; -1 when
// there is none.
int indexOfFolded(const QString& text, const QString& needle)
{
    const int length = needle.size();
    // An empty needle is found at 0, which is how an empty filter keeps every entry.
    if (length == 0)
        return 0;
    const ushort* haystack = text.utf16();
    const ushort* wanted = needle.utf16();
    // For "main.cpp" and "cpp" last is 8 - 3 = 5, which is where the match lies. A text shorter
    // than the needle makes last negative and the loop does not run.
    const int last = text.size() - length;
    for (int i = 0; i <= last; ++i) {
        if (foldedUnit(haystack[i]) != wanted[0])
            continue;
        // Unit 0 has matched already, and i + j stays inside the text because i is at most last.
        int j = 1;
        while (j < length && foldedUnit(haystack[i + j]) == wanted[j])
            ++j;
        if (j == length)
            return i;
    }
    return -1;
}

} // namespace

QuickOpenDynamicTip::QuickOpenDynamicTip(QWidget* viewport) : QTx::ToolTip(viewport) {}

void QuickOpenDynamicTip::maybeTip(const QPoint& position)
{
    // The tip sits on the viewport, so the list is found as the viewport's parent.
    auto* list = qobject_cast<RezovoListBox*>(widget() ? widget()->parentWidget() : nullptr);
    if (!list)
        return;
    Q3ListBoxItem* item = list->itemAt(position);
    // The rtti test must come before the static_cast below, as the list may hold other kinds of
    // item.
    if (!item || item->rtti() != MatchListBoxItem::RTTI)
        return;
    showText(list->itemRect(item), static_cast<MatchListBoxItem*>(item)->entry().value);
}

QList<MatchEntry> ConfigurationIterator::match(const QString& text)
{
    QList<MatchEntry> entries;
    MainWindowInterface* window = mainWindowInterface();
    ProjectElement* project = window ? window->activeProjectElement() : nullptr;
    if (!project)
        return entries;
    // Both sides are lower-cased. An empty text is found at 0 in each name, so all configurations
    // are returned with a highlight of length 0.
    const QString wanted = text.toLower();
    const QStringList names = configurationNames(project, 4);
    for (const QString& name : names) {
        const int at = name.toLower().indexOf(wanted);
        if (at < 0)
            continue;
        MatchEntry entry;
        entry.text = name;
        entry.matchStart = at;
        entry.matchLength = wanted.size();
        entry.icon = *buildConfigurationsIcon();
        entries.append(entry);
    }
    return entries;
}

QuickOpenDialog::QuickOpenDialog(const VirtualLocation& initialLocation, QWidget* parent, const char* name,
                                 unsigned flags)
    : RezovoFrame(parent, name, flags)
{
    setFrameStyle(QFrame::NoFrame);

    m_strip = new WidgetStrip(this, "quick-open-places");
    const struct {
        int kind;
        const char* text;
        QPixmap* (*icon)();
    } places[] = {{SolutionFiles, "Solution Files", solutionIcon},
                  {Home, "Home", homeIcon},
                  {Computer, "Computer", computerIcon},
                  {Macros, "Macros", macrosIcon}};
    for (const auto& place : places) {
        auto* action = new RezovoAction(QString::fromLatin1(place.text), QIcon(*place.icon()),
                                        QString::fromLatin1(place.text), QKeySequence(), this, place.text);
        // Stored under its kind, so that actionSelected can turn the sender back into a place.
        m_placeActions[place.kind] = action;
        action->addTo(m_strip);
        connect(action, SIGNAL(activated()), this, SLOT(actionSelected()));
    }
    // The stretch pushes Up, Back and Forward to the far end of the strip.
    m_strip->currentRow()->addStretch(100);
    m_upAction = new RezovoAction(QStringLiteral("Up"), QIcon(*upFolderIcon()), QStringLiteral("Up"), QKeySequence(),
                                  this, "Up");
    m_upAction->addTo(m_strip);
    connect(m_upAction, SIGNAL(activated()), this, SLOT(cdUp()));
    m_strip->addSeparator();
    m_backButton = new QToolButton(m_strip);
    m_backButton->setAutoRaise(true);
    m_backButton->setIcon(registryIcon("Browser.Back"));
    m_backButton->setToolTip(QStringLiteral("Back"));
    connect(m_backButton, &QToolButton::clicked, &m_store, &VirtualStore::back);
    m_strip->addWidget(m_backButton);
    m_forwardButton = new QToolButton(m_strip);
    m_forwardButton->setAutoRaise(true);
    m_forwardButton->setIcon(registryIcon("Browser.Forward"));
    m_forwardButton->setToolTip(QStringLiteral("Forward"));
    connect(m_forwardButton, &QToolButton::clicked, &m_store, &VirtualStore::forward);
    m_strip->addWidget(m_forwardButton);

    m_searchBox = new SearchBox(this, "quick-open-search", 0);
    m_lineEdit = m_searchBox->lineEdit();
    // The filter sees Tab, Escape, Ctrl+O and the loss of focus before the line edit does.
    m_lineEdit->installEventFilter(this);

    m_matchList = new RezovoListBox(this, "quick-open-list");
    m_matchList->setFrameStyle(QFrame::NoFrame);
    // A click must not move the focus to the list: eventFilter closes the popup as soon as the
    // line edit loses it.
    m_matchList->setFocusPolicy(Qt::NoFocus);
    m_matchList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows of one height, laid out in batches: a filter that keeps tens of
    // thousands of names measures one row, not every name.
    m_matchList->setUniformItemSizes(true);
    m_matchList->setLayoutMode(QListView::Batched);
    m_matchList->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(layoutMargin, layoutMargin, layoutMargin, layoutMargin);
    layout->setSpacing(0);
    // The height of everything but the list. applyFilter adds the list's height to it to fix the
    // popup's size, so whatever joins the layout must be counted here too.
    m_chromeHeight = m_searchBox->sizeHint().height() + 2 * layoutMargin;
    // For the open files the strip stays out of both the layout and the height.
    if (initialLocation.kind == OpenFiles) {
        m_strip->hide();
    } else {
        layout->addWidget(m_strip);
        layout->addSpacing(2);
        m_chromeHeight += m_strip->sizeHint().height() + 2;
    }
    layout->addWidget(m_searchBox);
    layout->addWidget(m_matchList);

    connect(m_lineEdit, &QLineEdit::textChanged, this, &QuickOpenDialog::textChanged);
    connect(m_searchBox, &SearchBox::closeClicked, this, &QuickOpenDialog::close);
    connect(m_matchList, &Q3ListBox::onItem, this, &QuickOpenDialog::listBoxOnItem);
    connect(m_matchList->verticalScrollBar(), &QScrollBar::valueChanged, this, &QuickOpenDialog::scrolled);
    connect(m_matchList, QOverload<Q3ListBoxItem*>::of(&Q3ListBox::clicked), this, &QuickOpenDialog::itemClicked);
    connect(&m_store, &VirtualStore::refreshVisuals, this, &QuickOpenDialog::refreshVisuals);
    setFocusProxy(m_lineEdit);

    // The first move comes after the connections, so that a refresh it raises reaches this dialog.
    m_store.forwardTo(initialLocation);
    m_tip = new QuickOpenDynamicTip(m_matchList->viewport());
}

QuickOpenDialog::~QuickOpenDialog() = default;

void QuickOpenDialog::clearLineEdit()
{
    // With signals on, clearing would run textChanged and filter the entries of the place being
    // left. The former blocking state is put back, not just switched off.
    const bool blocked = m_lineEdit->blockSignals(true);
    m_lineEdit->clear();
    m_lineEdit->blockSignals(blocked);
}

void QuickOpenDialog::clearBadge()
{
    m_lineEdit->setBadgeText(QString());
}

void QuickOpenDialog::textChanged()
{
    const QString text = m_lineEdit->text();
    // Only a lone "$" or "~" is a shortcut; "$(" or "~a" is filtered like other text.
    if (text == QLatin1String("$")) {
        clearLineEdit();
        m_store.forwardTo(locationForKind(Macros));
    } else if (text == QLatin1String("~")) {
        clearLineEdit();
        m_store.forwardTo(locationForKind(Home));
    } else {
        applyFilter();
    }
}

void QuickOpenDialog::applyFilter()
{
    // Outer blanks go and inner runs shrink to one, so "  Main   Win " filters as "main win".
    m_filterText = m_lineEdit->text().toLower().simplified();
    m_matchList->setUpdatesEnabled(false);
    m_matchList->clear();
    m_matched.clear();
    int current = -1;
    const QString folded = m_filterText.toCaseFolded();
    QList<MatchEntry>& entries = m_store.entries();
    for (int i = 0; i < entries.size(); ++i) {
        MatchEntry& entry = entries[i];
        // Case-blind search of the lower-cased filter, without a lower-cased
        // copy of every name.
        const int at = indexOfFolded(entry.text, folded);
        if (at < 0)
            continue;
        // The highlight is written into the store's own entry, and must be there before ensureRows
        // builds rows from the entries.
        entry.matchStart = at;
        entry.matchLength = m_filterText.size();
        // The size before the append is the row this entry is about to get. If entries 0, 2 and 5
        // match and 5 is the first to start with the filter, current becomes 2.
        if (current < 0 && entry.text.startsWith(m_filterText))
            current = m_matched.size();
        m_matched.append(i);
    }
    const int rows = m_matched.size();
    // Rows are made for what can be seen; the rest as the list is moved or
    // scrolled towards them.
    ensureRows(std::max(current, 0) + 2 * visibleRowLimit);
    m_matchList->setUpdatesEnabled(true);
    if (rows > 0)
        m_matchList->setCurrentItem(current < 0 ? 0 : current);
    // Rows share one height, so the first stands for all, and ensureRows has made it by now. With
    // 50 matches and rows of 18 pixels the list takes 20 * 18 = 360.
    const int listHeight = rows > 0 ? m_matchList->itemHeight(0) * std::min(rows, visibleRowLimit) : 0;
    m_matchList->setFixedHeight(listHeight + 1);
    if (rows > 0)
        m_matchList->ensureCurrentVisible();
    setFixedHeight((rows > 0 ? listHeight : 0) + m_chromeHeight);
    if (rows > 0) {
        m_matchList->show();
        clearBadge();
    } else {
        m_matchList->hide();
        m_lineEdit->setBadge(QStringLiteral("No match"), RezovoLinearGradient(noMatchStyle),
                             RezovoLinearGradient(noMatchStyle));
    }
}

void QuickOpenDialog::refreshVisuals()
{
    m_forwardButton->setEnabled(m_store.canGoForward());
    m_backButton->setEnabled(m_store.canGoBack());
    // A list kind has no parent directory; cdUp makes the same test.
    m_upAction->setEnabled(!isListKind(m_store.location().kind));
    // The line edit is read again, so text still standing after Back or Forward narrows the new
    // place as well.
    applyFilter();
    const QString title = folderTitle(m_store.location());
    if (m_lineEdit->description() != title)
        m_lineEdit->setDescription(title);
}

void QuickOpenDialog::actionSelected()
{
    // One slot serves all place buttons. Kinds without a button hold null and are passed over.
    for (int kind = 0; kind < int(m_placeActions.size()); ++kind)
        if (m_placeActions[kind] && m_placeActions[kind] == sender())
            m_store.forwardTo(locationForKind(kind));
}

void QuickOpenDialog::matchActivated(int index)
{
    itemClicked(m_matchList->item(index));
}

void QuickOpenDialog::itemClicked(Q3ListBoxItem* item)
{
    if (!item || item->rtti() != MatchListBoxItem::RTTI)
        return;
    // A copy, because moving the store refills the list and deletes the item that was clicked.
    const MatchEntry entry = static_cast<MatchListBoxItem*>(item)->entry();
    // Entries that start with "$" carry a directory as their value and are entered without a check
    // that it exists.
    if (entry.text.startsWith(QLatin1Char('$'))) {
        clearLineEdit();
        m_store.forwardTo(locationForDirectory(QDir(entry.value)));
        return;
    }
    const QFileInfo info(entry.value);
    // An entry whose file has gone is ignored and the popup stays open.
    if (!info.exists())
        return;
    if (info.isDir()) {
        clearLineEdit();
        m_store.forwardTo(locationForDirectory(QDir(info.absoluteFilePath())));
        return;
    }
    // From here on only the local copy of the entry is used, not the list or the store.
    close();
    if (auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface()))
        window->openFile(Path(entry.value), Edit::ModState(0));
}

void QuickOpenDialog::cdUp()
{
    const VirtualLocation location = m_store.location();
    if (isListKind(location.kind))
        return;
    clearLineEdit();
    QDir directory = location.directory;
    // A root has no parent, so Up leads to the list of drives and places: from C:/src to C:/, and
    // from there to Computer.
    if (directory.isRoot()) {
        m_store.forwardTo(locationForKind(Computer));
        return;
    }
    directory.cdUp();
    m_store.forwardTo(locationForDirectory(directory));
}

void QuickOpenDialog::syncItem(int index)
{
    (void)index;
}

void QuickOpenDialog::listBoxOnItem(Q3ListBoxItem* item)
{
    // The row under the mouse becomes the current one, so Return opens what the pointer shows.
    if (item && item->rtti() == MatchListBoxItem::RTTI)
        m_matchList->setCurrentItem(item);
}

bool QuickOpenDialog::close()
{
    // When the popup sits inside a menu, the menu has to go with it. The parent is looked up
    // before closing and used after it.
    auto* menu = qobject_cast<Q3PopupMenu*>(parentWidget());
    const bool closed = RezovoFrame::close();
    if (menu)
        menu->close();
    return closed;
}

void QuickOpenDialog::ensureRows(int count)
{
    const QList<MatchEntry>& entries = m_store.entries();
    const int wanted = std::min(count, int(m_matched.size()));
    // Rows are only ever appended, in the order of m_matched, so row n always shows match n. With
    // 25 rows made, a count of 60 and 45 matches, rows 25 to 44 are added.
    for (int row = m_matchList->count(); row < wanted; ++row) {
        const int index = m_matched.at(row);
        // m_matched dates from the last applyFilter; if the store has since moved to a shorter
        // list, an index may lie past its end.
        if (index >= entries.size())
            break;
        auto* item = new MatchListBoxItem(m_matchList, entries.at(index));
        item->setCustomHighlighting(false);
    }
}

void QuickOpenDialog::scrolled(int value)
{
    QScrollBar* bar = m_matchList->verticalScrollBar();
    // Close to the end of the rows made so far, 40 more are added. That raises the maximum, so
    // further scrolling gets here again until all matches have rows.
    if (value + visibleRowLimit >= bar->maximum())
        ensureRows(m_matchList->count() + 2 * visibleRowLimit);
}

void QuickOpenDialog::setCurrentRow(int row)
{
    const int count = matchCount();
    if (count == 0)
        return;
    row = std::max(0, std::min(row, count - 1));
    // The row must exist before it can be made current, and 20 more are made below it: row 30 asks
    // for 51 rows.
    ensureRows(row + visibleRowLimit + 1);
    m_matchList->setCurrentItem(row);
    m_matchList->ensureCurrentVisible();
}

void QuickOpenDialog::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool editFocused = m_lineEdit->hasFocus();
    const int current = m_matchList->currentItem();
    const int count = matchCount();
    // At least 1, so that paging arithmetic holds with no matches.
    const int page = std::max(1, std::min(count, visibleRowLimit));
    switch (event->key()) {
    case Qt::Key_Down:
        clearBadge();
        // Down stops at the last match, unlike Tab, which wraps round.
        if (current + 1 < count)
            setCurrentRow(current + 1);
        return;
    case Qt::Key_Up:
        clearBadge();
        if (current > 0)
            setCurrentRow(current - 1);
        return;
    case Qt::Key_Home:
        // While the line edit has the focus, plain Home and End belong to its text cursor; with
        // Ctrl they move the selection.
        if (control || !editFocused) {
            clearBadge();
            setCurrentRow(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (control || !editFocused) {
            clearBadge();
            setCurrentRow(count - 1);
            return;
        }
        break;
    case Qt::Key_PageUp:
        clearBadge();
        // The view and the selection move by the same page, so the selected row keeps its place on
        // the screen where the ends allow it.
        m_matchList->setTopItem(std::max(0, m_matchList->topItem() - page));
        setCurrentRow(current - page);
        return;
    case Qt::Key_PageDown:
        clearBadge();
        // The rows of the new page must exist before the view can move there. With the top at 10
        // and a page of 20, 70 rows are asked for and the new top is 30.
        ensureRows(m_matchList->topItem() + 3 * page);
        m_matchList->setTopItem(std::min(count - 1, m_matchList->topItem() + page));
        setCurrentRow(current + page);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // itemClicked ignores a null item, so Return with no matches does nothing.
        itemClicked(m_matchList->item(current));
        return;
    case Qt::Key_Alt:
        close();
        return;
    default:
        break;
    }
    event->ignore();
}

bool QuickOpenDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_lineEdit)
        return RezovoFrame::eventFilter(watched, event);
    // Losing the focus closes the popup. The event still goes on to the line edit, which has to
    // see it.
    if (event->type() == QEvent::FocusOut) {
        close();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return RezovoFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int count = matchCount();
    switch (key->key()) {
    case Qt::Key_O:
        // Ctrl alone, not Ctrl+Shift. The parent is fetched before close(), as the popup may be
        // deleted on closing, and is then used for the solution files popup.
        if (key->modifiers() == Qt::ControlModifier) {
            key->accept();
            QWidget* parent = parentWidget();
            close();
            services().dialogs()->openFromLocation(parent, SolutionFiles);
            return true;
        }
        break;
    case Qt::Key_Escape:
        close();
        return false;
    case Qt::Key_Tab:
        // Wraps round: with 5 matches row 4 is followed by row 0. The count is tested first to
        // avoid a division by zero.
        if (count > 0)
            setCurrentRow((m_matchList->currentItem() + 1) % count);
        // Swallowed even with no matches, since Tab would otherwise take the focus away and so
        // close the popup.
        return true;
    case Qt::Key_Backtab:
        // Adding count before the subtraction keeps the value from going negative: row 0 of 5
        // gives 4.
        if (count > 0)
            setCurrentRow((m_matchList->currentItem() + count - 1) % count);
        return true;
    default:
        break;
    }
    return RezovoFrame::eventFilter(watched, event);
}

void openQuickOpenPopup(int kind, QWidget* anchor)
{
    auto* popup = new QuickOpenDialog(locationForKind(kind), anchor, nullptr, 0x100C09);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedWidth(350);
    // 350 for the width and 30 more, so the popup's right edge lies 30 pixels inside the anchor's.
    // It is moved before it is shown, to avoid a visible jump.
    if (anchor)
        popup->move(anchor->mapToGlobal(anchor->rect().topRight()) - QPoint(380, 0));
    popup->show();
    popup->activateWindow();
    popup->setFocus();
}
