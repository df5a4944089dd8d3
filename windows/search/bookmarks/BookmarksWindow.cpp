/*
 * Keeps the list of bookmarks and the marks in open editors in step. Adding, recolouring and
 * removing a bookmark change the row and then, through markEditorLine() or seekLine(), the editor
 * that has the file open, if there is one. Navigation picks a row from a rows() snapshot, makes it
 * current and emits locateBookmark() with a one-based record. Line edits arrive through
 * editorLinesChanged(), which shifts or drops rows. The list view owns the rows, so
 * m_currentBookmark has to be moved whenever its row is deleted.
 */
#include "BookmarksWindow.h"

#include "BookmarkEditDialog.h"

#include "editor/CodeEdit.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/session/SessionDocument.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/NamedObjects.h"
#include "gui/style/IndexedColourPixmap.h"
#include "gui/style/PaletteStrip.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/FlagColours.h"
#include "project/options/PropertyClass.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QDomDocument>
#include <QDomElement>
#include <QTimer>
#include <QVBoxLayout>

namespace {

BookmarksWindow* theWindow = nullptr;
// Ordinary bookmarks take the next value; never reset.
int sequenceCounter = 0;
// Set while rows of deleted lines go: their lines are gone from the editor.
bool suppressEditorUnmark = false;

QString simplifiedLineText(CodeEdit* editor, int line)
{
    return editor->document.lineText(line).simplified();
}

// Null when there is no main window, no editor has the path open, or the editor found is not a
// CodeEdit. Callers then change only the list.
CodeEdit* editorOf(const QString& path)
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? dynamic_cast<CodeEdit*>(window->findCodeEditByPath(path)) : nullptr;
}

// Without a registry or an action of that name nothing is connected and nothing is reported. The
// connection is by string, so the slot has to be a declared slot of the receiver.
void connectRegistryAction(const char* name, QObject* receiver, const char* slot)
{
    if (!g_actions)
        return;
    if (Q3Action* action = g_actions->findAction(QString::fromLatin1(name)))
        QObject::connect(action, SIGNAL(activated()), receiver, slot);
}

void addRegistryAction(QWidget* widget, const char* name)
{
    if (!g_actions)
        return;
    if (Q3Action* action = g_actions->findAction(QString::fromLatin1(name)))
        action->addTo(widget);
}

} // namespace

// An unknown name gives 0, which BookmarkItem treats as no colour and addBookmark() as a request
// for the default.
int flagColorNumber(const QString& name)
{
    flagColorNames();
    return flagColorFills.value(name, 0);
}

// "Green" is used only when the setting itself is unavailable; a stored name that is not a known
// colour still gives 0.
int defaultBookmarkColor()
{
    EnvironmentSettings* settings = environmentSettings();
    const QString name = settings && settings->environmentBookmarkDefaultFill
                             ? settings->environmentBookmarkDefaultFill->value()
                             : QStringLiteral("Green");
    return flagColorNumber(name);
}

BookmarksWindow::BookmarksWindow(const QString& caption, QWidget* parent, const char* name)
    : RezovoDockWindow(caption, QIcon(), QString::fromLatin1(name), parent, name)
{
    theWindow = this;

    // The caption doubles as part of the property name, so the mnemonic marker has to go:
    // "&Bookmarks" gives "Windows/Bookmarks/Autoconfirm Delete".
    QString plainCaption = caption;
    plainCaption.remove(QLatin1Char('&'));
    const QString internal = QStringLiteral("(Internal)");
    m_autoconfirmClass =
        std::make_unique<PropertyClass>(QStringLiteral("Windows/%1/Autoconfirm Delete").arg(plainCaption), internal,
                                        internal, QStringLiteral("Autoconfirm Delete"), internal, true, 0);
    // Takes a raw pointer to the class object, so the class has to be created first and stay alive
    // as long as this value.
    m_autoconfirmDelete = std::make_unique<EnvironmentPropertyValue>(m_autoconfirmClass.get(), 1);

    m_defaultFillButton = new RezovoToolButton(this, "DefaultBookmarkWidget");
    m_defaultFillButton->hide();
    auto* menu = new RezovoPopupMenu(m_defaultFillButton);
    menu->addAction(new QTx::SingleWidgetAction(bookmarkPalette(menu), menu));
    connect(menu, &QMenu::triggered, menu, &QMenu::close);
    m_defaultFillButton->setMenu(menu);
    m_defaultFillButton->setPopupMode(QToolButton::DelayedPopup);
    m_defaultFillButton->setAutoRaise(true);
    m_defaultFillButton->setToolTip(QStringLiteral("Default Bookmark Fill"));
    if (const QPixmap* swatch = indexedColourPixmap(defaultBookmarkColor()))
        m_defaultFillButton->setIcon(QIcon(*swatch));
    registerNamedObject(m_defaultFillButton, QStringLiteral("DefaultBookmarkWidget"));
    // The palette went straight into the menu's widget action and no pointer to it was kept, so it
    // is looked up among the menu's children.
    const QList<PaletteStrip*> palettes = menu->findChildren<PaletteStrip*>();
    for (PaletteStrip* palette : palettes)
        connect(palette, SIGNAL(selected(QString)), this, SLOT(setDefaultBookmarkFill(QString)));

    if (EnvironmentSettings* settings = environmentSettings())
        connect(settings, &EnvironmentSettings::settingChanged, this, &BookmarksWindow::settingChanged);
    connectRegistryAction("BookmarkEdit", this, SLOT(editBookmark()));
    connectRegistryAction("BookmarkGoTo", this, SLOT(goToBookmark()));
    connectRegistryAction("BookmarkDelete", this, SLOT(deleteBookmark()));

    if (currentGUIBuilder)
        currentGUIBuilder->populate(dockToolbar(), QStringLiteral("BookmarkStrip"));

    m_list = new BookmarkListView(this, static_cast<const char*>(nullptr));
    m_list->setEmptyText(QStringLiteral("No bookmarks"), 3873, -1);
    m_list->addColumn(QString());
    m_list->addColumn(QStringLiteral("File Location"));
    m_list->addColumn(QStringLiteral("Text"));
    m_list->setItemMargin(1);
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    // Column 0 sorts by colour, then path, then line. The window-wide next, previous, first and
    // last steps follow this displayed order, so changing the sort changes where they lead.
    m_list->setSorting(0, true);
    boxLayout()->addWidget(m_list, 100);
    setFocusProxy(m_list);
    connect(m_list, QOverload<Q3ListViewItem*>::of(&Q3ListView::doubleClicked), this,
            QOverload<Q3ListViewItem*>::of(&BookmarksWindow::goToBookmark));
    connect(m_list, &Q3ListView::returnPressed, this, QOverload<Q3ListViewItem*>::of(&BookmarksWindow::goToBookmark));
    connect(m_list, &Q3ListView::contextMenuRequested, this, &BookmarksWindow::bookmarkContextMenuRequested);
}

BookmarksWindow::~BookmarksWindow()
{
    // A later window may have replaced this one as the instance; only the registered one clears
    // the pointer.
    if (theWindow == this)
        theWindow = nullptr;
}

BookmarksWindow* BookmarksWindow::instance()
{
    return theWindow;
}

QString BookmarksWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockRightMiddle");
}

QWidget* BookmarksWindow::bookmarkPalette(QWidget* parent)
{
    return new PaletteStrip(parent, "bookmark-palette", 1, true);
}

// Returns a separate list of pointers in display order. Callers may therefore delete rows while
// looping over it, as long as they don't touch a deleted row again.
QList<BookmarkItem*> BookmarksWindow::rows() const
{
    QList<BookmarkItem*> result;
    // firstChild() brings the order up to date; walking by index keeps the
    // walk linear (a sibling step searches the list).
    if (!m_list->firstChild())
        return result;
    const int count = m_list->topLevelItemCount();
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        if (auto* row = dynamic_cast<BookmarkItem*>(m_list->topLevelItem(i)))
            result.append(row);
    return result;
}

CodeEdit* BookmarksWindow::activeEditor() const
{
    auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface());
    return window ? dynamic_cast<CodeEdit*>(window->activeCodeEdit(true)) : nullptr;
}

// Colour 0 takes the mark off the line; any other number sets it.
void BookmarksWindow::markEditorLine(const BookmarkItem* item, int colour)
{
    if (CodeEdit* editor = editorOf(item->path()))
        editor->seekLine(item->line(), colour);
}

// Setting and removing.

BookmarkItem* BookmarksWindow::addBookmark(const Path& path, int line, int column, int number, int colour)
{
    // Zero stands for "no choice made", so a caller can't ask for an uncoloured bookmark through
    // this method.
    if (colour == 0)
        colour = defaultBookmarkColor();
    const QString text = path.toString();
    const QList<BookmarkItem*> all = rows();
    // A path and line hold one bookmark, so the old row is replaced. It has to go before the new
    // mark is set below, because removeBookmark() clears the editor's mark on that same line.
    for (BookmarkItem* row : all) {
        if (row->path() == text && row->line() == line) {
            removeBookmark(row);
            break;
        }
    }
    auto* item = new BookmarkItem(m_list, m_list->lastItem(), path, line, column, colour);
    // Only negative numbers are kept as given: -3 stays -3, while 0 or 7 is replaced by the next
    // counter value. Numbered bookmarks can thus be found again only under negative numbers.
    item->setNumber(number < 0 ? number : ++sequenceCounter);
    m_list->sort();
    m_list->setSelected(item, true);
    m_list->setCurrentItem(item);
    m_list->ensureItemVisible(item);
    if (CodeEdit* editor = editorOf(text)) {
        editor->seekLine(line, colour);
        // The line may lie outside the open document, for which there is no text to read; the row
        // then keeps an empty text column.
        if (line >= 0 && line < editor->document.lineCount())
            item->setExtra(simplifiedLineText(editor, line));
    }
    return item;
}

// Null is accepted, so callers can pass the result of a failed lookup or cast directly. The
// pointer is invalid to the caller afterwards.
void BookmarksWindow::removeBookmark(BookmarkItem* item)
{
    if (!item)
        return;
    // Has to come before the delete, since the path and line are read from the row.
    if (!suppressEditorUnmark)
        markEditorLine(item, 0);
    delete item;
    // Only the address is compared, as the row is already gone. The first remaining row takes
    // over, so next and previous never start from a deleted one.
    if (m_currentBookmark == item) {
        const QList<BookmarkItem*> remaining = rows();
        m_currentBookmark = remaining.isEmpty() ? nullptr : remaining.first();
    }
}

void BookmarksWindow::removeBookmarkAt(const Path& path, int line)
{
    const QString text = path.toString();
    const QList<BookmarkItem*> all = rows();
    for (BookmarkItem* row : all) {
        if (row->path() == text && row->line() == line) {
            removeBookmark(row);
            // Selection moves to the top of the list after a successful removal; if no row
            // matches, the selection stays as it was.
            if (Q3ListViewItem* first = m_list->firstChild()) {
                m_list->ensureItemVisible(first);
                m_list->setSelected(first, true);
                m_list->setCurrentItem(first);
            }
            return;
        }
    }
}

// Compares Path objects, whereas adding and removing compare the path text exactly. The result is
// in line order whatever the list is sorted by, which goToInDocument() relies on.
BookmarkList BookmarksWindow::bookmarksInDocument(const Path& path) const
{
    BookmarkList list;
    const QList<BookmarkItem*> all = rows();
    for (BookmarkItem* row : all)
        if (Path(row->path()) == path)
            list.append(row);
    list.sort();
    return list;
}

void BookmarksWindow::clearBookmark()
{
    if (CodeEdit* editor = activeEditor())
        removeBookmarkAt(editor->path(), editor->caret.line);
}

void BookmarksWindow::del()
{
    deleteBookmark();
}

void BookmarksWindow::deleteBookmark()
{
    // Acts on the current row, not the selected one; with no current row the cast gives null and
    // nothing happens.
    removeBookmark(dynamic_cast<BookmarkItem*>(m_list->currentItem()));
}

// Numbered bookmarks.

BookmarkItem* BookmarksWindow::findNumberedBookmark(int number) const
{
    const QList<BookmarkItem*> all = rows();
    for (BookmarkItem* row : all)
        if (row->number() == number)
            return row;
    return nullptr;
}

// The number moves to the caret: any row that holds it, in whichever file, is removed first. It
// has to be negative, or addBookmark() puts a counter value in its place and the next lookup
// fails.
void BookmarksWindow::dropNumberedBookmark(int number)
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    removeNumberedBookmark(number);
    const int colour = defaultBookmarkColor();
    editor->seekLine(editor->caret.line, colour);
    addBookmark(editor->path(), editor->caret.line, editor->caret.column, number, colour);
}

void BookmarksWindow::goToNumberedBookmark(int number)
{
    if (BookmarkItem* row = findNumberedBookmark(number))
        goToBookmark(row, QString());
}

void BookmarksWindow::removeNumberedBookmark(int number)
{
    removeBookmark(findNumberedBookmark(number));
}

// Going to bookmarks.

void BookmarksWindow::goToBookmark()
{
    goToBookmark(m_list->currentItem(), QString());
}

void BookmarksWindow::goToBookmark(Q3ListViewItem* item, const QString& message)
{
    auto* row = dynamic_cast<BookmarkItem*>(item);
    if (!row)
        return;
    // Selection, current row and m_currentBookmark are all updated before the signal, so receivers
    // see the list already on the target row.
    m_list->setSelected(row, true);
    m_list->setCurrentItem(row);
    m_list->ensureItemVisible(row);
    m_currentBookmark = row;
    Bookmark record = BookmarkItem::toBookmark(row);
    // The wrap notices from the stepping methods travel in this field; an empty message is
    // replaced by a text built from the row's object name.
    record.setField(1, message.isEmpty() ? QStringLiteral("At '%1'").arg(row->objectName()) : message);
    emit locateBookmark(record);
}

void BookmarksWindow::nextBookmark()
{
    const QList<BookmarkItem*> all = rows();
    if (all.isEmpty()) {
        emit message(QStringLiteral("No bookmarks"));
        return;
    }
    // With no current bookmark, or one no longer in the list, stepping starts at the first row
    // without a wrap notice. With three rows, index 2 fails the size test and wraps to index 0.
    const int at = all.indexOf(m_currentBookmark);
    if (!m_currentBookmark || at < 0)
        goToBookmark(all.first(), QString());
    else if (at + 1 < all.size())
        goToBookmark(all.at(at + 1), QString());
    else
        goToBookmark(all.first(), QStringLiteral("Search wrapped, now at first bookmark"));
}

void BookmarksWindow::prevBookmark()
{
    const QList<BookmarkItem*> all = rows();
    if (all.isEmpty()) {
        emit message(QStringLiteral("No bookmarks"));
        return;
    }
    // No current bookmark gives -1, which is handled like index 0: both go to the last row with
    // the wrap notice.
    const int at = m_currentBookmark ? all.indexOf(m_currentBookmark) : -1;
    if (at > 0)
        goToBookmark(all.at(at - 1), QString());
    else
        goToBookmark(all.last(), QStringLiteral("Search wrapped, now at last bookmark"));
}

void BookmarksWindow::firstBookmark()
{
    const QList<BookmarkItem*> all = rows();
    if (all.isEmpty())
        emit message(QStringLiteral("No bookmarks"));
    else
        goToBookmark(all.first(), QString());
}

void BookmarksWindow::lastBookmark()
{
    const QList<BookmarkItem*> all = rows();
    if (all.isEmpty())
        emit message(QStringLiteral("No bookmarks"));
    else
        goToBookmark(all.last(), QString());
}

// With edge set, the caret is ignored and the first or last bookmark of the document is taken.
// Otherwise the search starts from the caret line, not from m_currentBookmark.
void BookmarksWindow::goToInDocument(bool forward, bool edge)
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    const BookmarkList candidates = bookmarksInDocument(editor->path());
    if (candidates.isEmpty()) {
        emit message(QStringLiteral("No bookmarks in document"));
        return;
    }
    if (edge) {
        goToBookmark(forward ? candidates.first() : candidates.last(), QString());
        return;
    }
    const int caretLine = editor->caret.line;
    if (forward) {
        for (BookmarkItem* row : candidates)
            if (row->line() > caretLine)
                return goToBookmark(row, QString());
        goToBookmark(candidates.first(), QStringLiteral("Search wrapped, now at first bookmark"));
    } else {
        for (int i = candidates.size() - 1; i >= 0; --i)
            if (candidates.at(i)->line() < caretLine)
                return goToBookmark(candidates.at(i), QString());
        goToBookmark(candidates.last(), QStringLiteral("Search wrapped, now at last bookmark"));
    }
}

void BookmarksWindow::nextBookmarkInDocument()
{
    goToInDocument(true, false);
}

void BookmarksWindow::prevBookmarkInDocument()
{
    goToInDocument(false, false);
}

void BookmarksWindow::firstBookmarkInDocument()
{
    goToInDocument(true, true);
}

void BookmarksWindow::lastBookmarkInDocument()
{
    goToInDocument(false, true);
}

void BookmarksWindow::clearAllBookmarks(bool force)
{
    if (!m_list->firstChild())
        return;
    // Session restore passes force to skip the question. Otherwise only an answer of 1 goes on to
    // delete.
    if (!force) {
        const QString text = QStringLiteral("Are you sure you wish to delete all bookmarks from the ") + windowTitle() +
                             QStringLiteral(" list?");
        const int answer = showRezovoMessageBox(2, this, QString(), QStringLiteral("Delete all bookmarks"), text,
                                                0x1001, 0x302, 0, m_autoconfirmDelete.get());
        if (answer != 1)
            return;
    }
    // The first row is fetched afresh each time because the previous one has just been deleted.
    // Going through removeBookmark() also clears the marks in open editors.
    while (auto* first = dynamic_cast<BookmarkItem*>(m_list->firstChild()))
        removeBookmark(first);
}

void BookmarksWindow::clearAllBookmarksInDocument()
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    // The list is a copy taken beforehand, so deleting its rows one by one doesn't disturb the
    // loop.
    const BookmarkList list = bookmarksInDocument(editor->path());
    for (BookmarkItem* row : list)
        removeBookmark(row);
}

// Line tracking.

void BookmarksWindow::editorLinesChanged(const Path& path, int line, int delta)
{
    // Converts to the zero-based lines of the rows and splits by sign. A delta of 0 lands in
    // linesDeleted(), which returns at once for a zero count.
    if (delta > 0)
        linesInserted(path, line - 1, delta);
    else
        linesDeleted(path, line - 1, -delta);
}

// Remembers the answer for each path text, so a file with many bookmarks costs one Path
// construction and comparison per pass instead of one per row.
bool BookmarksWindow::PathMatcher::matches(const QString& text)
{
    const auto known = results.constFind(text);
    if (known != results.constEnd())
        return known.value();
    const bool equal = Path(text) == path;
    results.insert(text, equal);
    return equal;
}

void BookmarksWindow::linesInserted(const Path& path, int line, int count)
{
    PathMatcher document{path, {}};
    const QList<BookmarkItem*> all = rows();
    for (BookmarkItem* row : all)
        if (row->line() > line && document.matches(row->path()))
            row->setLine(row->line() + count);
}

void BookmarksWindow::linesDeleted(const Path& path, int line, int count)
{
    if (count == 0)
        return;
    const int end = line + count;
    PathMatcher document{path, {}};
    const QList<BookmarkItem*> all = rows();
    for (BookmarkItem* row : all) {
        if (!document.matches(row->path()))
            continue;
        if (row->line() >= line && row->line() < end) {
            // Unmarking by line number now would hit whatever text has moved up into the deleted
            // line's place. The flag covers just this one removal, so others still clear their
            // marks.
            suppressEditorUnmark = true;
            removeBookmark(row);
            suppressEditorUnmark = false;
        } else if (row->line() >= end) {
            row->setLine(row->line() - count);
        }
    }
}

// Colours and menus.

void BookmarksWindow::setBookmarkFlag(const QString& name)
{
    // Works on the selected row, while edit, delete and go-to use the current one.
    auto* row = dynamic_cast<BookmarkItem*>(m_list->selectedItem());
    if (!row)
        return;
    row->setColor(flagColorNumber(name));
    // Colour is the leading key when sorting by column 0, so the row may have to move.
    m_list->sort();
    markEditorLine(row, row->color());
}

// Only stores the name. The button's icon is redrawn in settingChanged(), which also covers
// changes made elsewhere.
void BookmarksWindow::setDefaultBookmarkFill(const QString& name)
{
    if (EnvironmentSettings* settings = environmentSettings())
        if (settings->environmentBookmarkDefaultFill)
            settings->environmentBookmarkDefaultFill->setValue(name);
}

void BookmarksWindow::settingChanged(const QString& key)
{
    if (key != QLatin1String("Environment/Bookmark Default Fill"))
        return;
    const QPixmap* swatch = indexedColourPixmap(defaultBookmarkColor());
    m_defaultFillButton->setIcon(swatch ? QIcon(*swatch) : QIcon());
}

void BookmarksWindow::bookmarkContextMenuRequested(Q3ListViewItem* item, const QPoint& position, int column)
{
    if (!dynamic_cast<BookmarkItem*>(item))
        return;
    auto* menu = new RezovoPopupMenu(this);
    QWidget* palette = nullptr;
    // The colour column offers just the palette; the other columns get the full menu with the
    // palette in its flag submenu. Either way the palette variable is set before the connections
    // below use it.
    if (column == 0) {
        palette = bookmarkPalette(menu);
        menu->addAction(new QTx::SingleWidgetAction(palette, menu));
    } else {
        addRegistryAction(menu, "BookmarkDelete");
        addRegistryAction(menu, "BookmarkGoTo");
        menu->insertSeparator();
        addRegistryAction(menu, "BookmarkClearAll");
        auto* flags = new RezovoPopupMenu(menu);
        palette = bookmarkPalette(flags);
        flags->addAction(new QTx::SingleWidgetAction(palette, flags));
        menu->insertItem(QStringLiteral("Fla&g"), flags);
    }
    connect(palette, SIGNAL(selected(QString)), this, SLOT(setBookmarkFlag(QString)));
    // The palette is an embedded widget rather than a plain menu entry, so choosing a colour has
    // to close the menu explicitly.
    connect(palette, SIGNAL(selected(QString)), menu, SLOT(close()));
    clearMenuShortcuts(menu);
    execPopupMenu(menu, position, 0);
    // The palette and the flag submenu are created under this menu, so they go with it.
    delete menu;
}

void BookmarksWindow::editBookmark()
{
    auto* row = dynamic_cast<BookmarkItem*>(m_list->currentItem());
    if (!row)
        return;
    // Lines and columns are one-based in records, hence the added 1. The record is declared before
    // the dialog because the dialog keeps a pointer to it.
    Bookmark record(row->path(), row->line() + 1, row->column() + 1, row->text(2), 0, 0, 0, QString(), 0);
    BookmarkEditDialog dialog(nullptr, &record, this, nullptr);
    dialog.exec();
}

// Session.

void BookmarksWindow::saveSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)directory;
    // Rows are written in display order, and restoreSession() appends them in the order of the
    // elements.
    const QList<BookmarkItem*> all = rows();
    for (BookmarkItem* row : all)
        saveObjectProperties(document, element, row, nullptr);
}

void BookmarksWindow::restoreSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)document;
    (void)directory;
    // Comes before the null check, so a session without a bookmarks element leaves the list empty
    // rather than keeping the previous session's rows. Forced, so that no question appears.
    clearAllBookmarks(true);
    if (element.isNull())
        return;
    // Sorting waits until every row is in: a restored number would sort the
    // whole list once per row.
    const int column = m_list->sortColumn();
    const bool ascending = m_list->sortOrder() == Qt::AscendingOrder;
    // The sort column and direction are read beforehand because this call replaces them.
    m_list->restoreSorting(-1, ascending);
    BookmarkItem* last = nullptr;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // The row is a blank with line and column at -1, filled in from the element's properties.
        // Placing it after the previous row keeps the saved order while sorting is off.
        last = new BookmarkItem(m_list, last ? last : m_list->lastItem(), Path(), -1, -1, 0);
        restoreObjectProperties(node.toElement(), last);
    }
    // Brings back the user's sort column and direction once all rows have their final values.
    m_list->setSorting(column, ascending);
}
