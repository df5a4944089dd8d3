/*
 * Rows of the bookmarks list, each carrying a path, a zero-based line and column, a number and a
 * colour. The setters ask the list to remeasure, repaint or sort, while text(), pixmap() and
 * compare() derive what the list shows and its order from the same fields. A drag goes through
 * toBookmark(), which turns the selected row into a one-based record.
 */
#include "BookmarkItem.h"

#include "gui/style/IndexedColourPixmap.h"
#include "help/BookmarkDragObject.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The flag colours are 1 to 25; anything else (a hand-edited session) is none.
constexpr int lastFlagColour = 25;

} // namespace

BookmarkItem::BookmarkItem(Q3ListView* list, Q3ListViewItem* after, const Path& path, int line, int column, int colour)
    : QObject(nullptr), RezovoListViewItem(list, after)
{
    setColor(colour);
    setPath(path.toString());
    setLine(line);
    setColumn(column);
    // After setPath(), which switches dragging by its text, so a new row starts draggable even
    // with a null path.
    setDragEnabled(true);
}

BookmarkItem::~BookmarkItem() = default;

void BookmarkItem::setExtra(const QString& text)
{
    m_extra = text;
}

void BookmarkItem::setPath(const QString& text)
{
    m_path = text;
    setDragEnabled(!text.isNull());
    widthChanged();
    repaint();
}

void BookmarkItem::setLine(int line)
{
    m_line = line;
    widthChanged();
    repaint();
}

// No repaint here: text() shows the path and line but not the column.
void BookmarkItem::setColumn(int column)
{
    m_column = column;
    widthChanged();
}

void BookmarkItem::setNumber(int number)
{
    m_number = number;
    if (Q3ListView* list = listView())
        list->sort();
}

void BookmarkItem::setColor(int colour)
{
    m_color = colour >= 0 && colour <= lastFlagColour ? colour : 0;
    repaint();
}

QString BookmarkItem::text(int column) const
{
    switch (column) {
    case 1: {
        const int slash = m_path.lastIndexOf(QLatin1Char('/'));
        return QStringLiteral("%1 : %2").arg(m_path.mid(slash + 1)).arg(m_line + 1);
    }
    case 2:
        return m_extra;
    default:
        return QString();
    }
}

const QPixmap* BookmarkItem::pixmap(int column) const
{
    return column == 0 ? indexedColourPixmap(m_color) : nullptr;
}

int BookmarkItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    const auto* that = dynamic_cast<const BookmarkItem*>(other);
    if (!that)
        return -1;
    // Colour order falls through to path, then line, so columns 0 and 1 differ only in that first
    // key; other columns use the base comparison.
    if (column != 0 && column != 1)
        return Q3ListViewItem::compare(other, column, ascending);
    if (column == 0 && m_color != that->m_color)
        return m_color < that->m_color ? -1 : 1;
    // Character codes, not the locale: rows of one file stay together.
    const int paths = QString::compare(m_path, that->m_path, Qt::CaseSensitive);
    if (paths != 0)
        return paths < 0 ? -1 : 1;
    if (m_line != that->m_line)
        return m_line < that->m_line ? -1 : 1;
    return Q3ListViewItem::compare(other, 2, ascending) < 0 ? -1 : 1;
}

// The item must not be null; dragObject() checks its selection first.
Bookmark BookmarkItem::toBookmark(const BookmarkItem* item)
{
    Bookmark record(item->m_path, item->m_line + 1, item->m_column + 1, item->m_extra, 0, item->m_color, 0, QString(),
                    0);
    const QDateTime now = QDateTime::currentDateTime();
    record.setField(23, now);
    record.setField(7, now);
    record.setField(8, now);
    return record;
}

BookmarkListView::BookmarkListView(QWidget* parent, const char* name) : RezovoListView(parent, name) {}

BookmarkListView::BookmarkListView(QWidget* parent, const QString& name)
    : RezovoListView(parent, name.toLatin1().constData())
{
}

QMimeData* BookmarkListView::dragObject()
{
    auto* item = dynamic_cast<BookmarkItem*>(selectedItem());
    if (!item)
        return nullptr;
    return new BookmarkDragObject(this, nullptr, BookmarkItem::toBookmark(item));
}

void BookmarkList::sort()
{
    // Stable, so rows on the same line keep their relative order from the list.
    std::stable_sort(begin(), end(),
                     [](const BookmarkItem* a, const BookmarkItem* b) { return a->line() < b->line(); });
}
