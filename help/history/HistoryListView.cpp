/*
 * Shows the entries of a history store either as a table or as a feed. setTableView() and
 * setFeedView() choose the mode and rebuild the columns; populate() then asks the store for
 * entries by the sort keys and starts a new heading where the primary key's text changes. The feed
 * gives an entry a title row and, if it has content, a description row, whose heights
 * layoutFeedItems() derives from the viewport width. Opening and dragging work on a row's own
 * bookmark, while pasted data goes into the store and the list is filled again.
 */
#include "HistoryListView.h"

#include "HistoryWindow.h"

#include "help/BookmarkDragObject.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/HistoryManager.h"
#include "gui/output/BookmarkFields.h"
#include "images/Pixmaps.h"
#include "qtx/TextHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QUrl>

namespace {

const int kMaximumEntries = 9999;
const QColor kRowRule(204, 204, 204);

// Remote content is shown as it came: nothing it names is loaded, neither
// from the network nor from local files.
class DescriptionDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // An image the document does not answer for is read from the file its
    // name gives, so every image gets a blank stand-in.
    QVariant loadResource(int type, const QUrl& name) override
    {
        (void)name;
        // Other kinds, such as a linked style sheet, get an invalid value and so are not read
        // either.
        if (type != QTextDocument::ImageResource)
            return QVariant();
        static const QImage blank = [] {
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            return image;
        }();
        return blank;
    }
};

// Tables nested deeper than this are laid out in time that grows steeply
// with the depth; the deeper table tags of remote content are dropped.
const int kMaximumTableDepth = 4;

// Copies the text piece by piece and leaves out table tags below the fourth level. The depth also
// counts the tables left out, so that closing tags pair up: with five nested tables the fifth
// opening tag raises the depth to 5 and is dropped, the first closing tag finds 5 and is dropped,
// and the next four are kept.
QString limitTableNesting(const QString& html)
{
    static const QRegularExpression tableTag(QStringLiteral("<(/?)table\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(QLatin1String("table"), Qt::CaseInsensitive))
        return html;
    QString result;
    result.reserve(html.size());
    int depth = 0;
    int from = 0;
    QRegularExpressionMatchIterator it = tableTag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += html.midRef(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const bool closing = !match.capturedRef(1).isEmpty();
        if (closing) {
            // The comparison sees the depth before it is lowered. A closing tag with no open table
            // is dropped and leaves the depth at 0.
            if (depth > 0 && depth-- <= kMaximumTableDepth)
                result += match.capturedRef(0);
        } else if (++depth <= kMaximumTableDepth) {
            result += match.capturedRef(0);
        }
    }
    result += html.midRef(from);
    return result;
}

// A location that reads as a local file: no scheme, the file scheme, or a
// drive letter.
bool namesLocalFile(const QString& text)
{
    const QUrl url(text);
    // A path such as c:/temp/a.txt parses with the one-letter scheme c, and a line of ordinary
    // words has no scheme, so both count as local.
    return url.scheme().size() <= 1 || url.isLocalFile();
}

HistoryWindow* windowOf(QWidget* widget)
{
    // The view may sit several widgets deep in its window, so the parents are walked upwards; a
    // view used outside a history window gets null.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* window = qobject_cast<HistoryWindow*>(w))
            return window;
    return nullptr;
}

// The entry of a hyperlink or news row; null for any other row.
Bookmark* rowBookmark(Q3ListViewItem* item)
{
    if (!item)
        return nullptr;
    // The static cast checks nothing itself, so the rtti value has to be compared first.
    if (item->rtti() == HyperlinkListViewItem::Rtti)
        return &static_cast<HyperlinkListViewItem*>(item)->bookmark();
    if (item->rtti() == RSSListViewItem::Rtti)
        return &static_cast<RSSListViewItem*>(item)->bookmark();
    return nullptr;
}

// The group heading texts of one population: the date kinds read today
// once, not once per entry, and work out a day's text once for a run of
// entries of that day.
class GroupTexts {
public:
    explicit GroupTexts(int kind) : m_kind(kind), m_today(QDate::currentDate()) {}

    QString text(Bookmark& entry)
    {
        switch (m_kind) {
        case FieldLastVisited:
            return dayText(entry.lastVisited);
        case FieldLastClosed:
            return dayText(entry.lastClosed);
        case FieldPublished:
            return dayText(entry.published);
        default:
            return entry.displayText(m_kind);
        }
    }

private:
    QString dayText(const QDateTime& time)
    {
        const QDate day = time.date();
        // An entry without a date has a null day, which equals the initial m_day. Without the flag
        // such a first entry would get an empty text instead of the one relativeDateText() gives.
        if (!m_dayKnown || day != m_day) {
            m_day = day;
            m_dayText = relativeDateText(day, m_today);
            m_dayKnown = true;
        }
        return m_dayText;
    }

    int m_kind;
    QDate m_today;
    QDate m_day;
    QString m_dayText;
    bool m_dayKnown = false;
};

} // namespace

QString bookmarkFieldName(int kind)
{
    return Bookmark::fieldTitle(kind);
}

// ---------------------------------------------------------------------------
// HistoryListView

HistoryListView::HistoryListView(HistoryManager* manager, QWidget* parent, const char* name)
    : RezovoListView(parent, name), m_manager(manager)
{
    // Column -1 turns sorting off.
    setSorting(-1, true);
    // The rows keep the store's order: a header click regroups (the window's
    // business), it never sorts the rows.
    disconnect(header(), &QHeaderView::sectionClicked, this, nullptr);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(this, QOverload<Q3ListViewItem*, const QPoint&, int>::of(&Q3ListView::doubleClicked), this,
            [this](Q3ListViewItem* item, const QPoint&, int) { openRSSItem(item); });
    connect(this, &Q3ListView::returnPressed, this, &HistoryListView::openRSSItem);
    // Description rows far from the visible part are skipped by the layout, so scrolling has to
    // run it again for those that come near.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutFeedItems(); });
}

HistoryListView::~HistoryListView() = default;

void HistoryListView::removeAllColumns()
{
    // Removing from the end keeps the indexes of the remaining columns unchanged.
    while (columns() > 0)
        removeColumn(columns() - 1);
}

void HistoryListView::setTableView(const HistorySortKeys& keys, const QList<int>& kinds)
{
    // The mode and the keys are set first because populate() reads both. The old rows go before
    // the columns change under them.
    m_mode = TableMode;
    m_sortKeys = keys;
    clear();
    header()->show();
    removeAllColumns();
    m_columnKinds.clear();
    for (int kind : kinds)
        addFieldColumn(kind);
    if (columns() > 0)
        header()->setSectionResizeMode(0, QHeaderView::Interactive);
    setAllColumnsShowFocus(true);
    populate();
}

void HistoryListView::setFeedView(const HistorySortKeys& keys)
{
    m_mode = FeedMode;
    m_sortKeys = keys;
    clear();
    header()->hide();
    removeAllColumns();
    addColumn(QStringLiteral("Title"));
    setAllColumnsShowFocus(true);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    populate();
    // New feed rows have no layout width yet; this pass measures their titles and descriptions for
    // the current viewport.
    layoutFeedItems();
}

void HistoryListView::setSortKeys(const HistorySortKeys& keys)
{
    // Equal keys return without a reload, so this call does not pick up changes in the store;
    // populate() does.
    if (keys == m_sortKeys)
        return;
    m_sortKeys = keys;
    if (columns() > 0)
        setColumnText(0, bookmarkFieldName(keys.primary));
    populate();
}

void HistoryListView::addFieldColumn(int kind)
{
    // An importance column has a blank title unless it comes first.
    const QString title = kind == FieldImportance && !m_columnKinds.isEmpty() ? QString() : bookmarkFieldName(kind);
    addColumn(title);
    // The kinds grow in step with the columns, since a row finds out what to show by looking up
    // its column's index here.
    m_columnKinds.append(kind);
}

int HistoryListView::columnKind(int column) const
{
    // An index outside the list gives 0, so with three columns a request for column 3 does not
    // fail.
    return m_columnKinds.value(column, 0);
}

void HistoryListView::populate()
{
    if (isTableMode())
        populateTable();
    else
        populateFeed();
}

void HistoryListView::populateTable()
{
    QList<Bookmark> entries;
    // Without a store the entries stay empty and the view is merely cleared.
    if (m_manager)
        entries = m_manager->items(m_sortKeys.primary, m_sortKeys.secondary, m_sortKeys.tertiary, kMaximumEntries);
    if (columns() > 0)
        header()->setSectionResizeMode(0, QHeaderView::Stretch);
    suspendSorting();
    clear();
    const int primary = m_sortKeys.primary;
    GroupTexts groupTexts(primary);
    QString group;
    QList<RezovoListViewItem*> headings;
    // Rows are chained each after the one before, which keeps the store's order; lastChild starts
    // afresh with a new group.
    Q3ListViewItem* lastTop = nullptr;
    Q3ListViewItem* lastChild = nullptr;
    // A heading gets its rows before it joins the view, which is then told
    // of each group once instead of each row.
    auto attach = [this](RezovoListViewItem* heading, const QString& text) {
        insertTopLevelItem(topLevelItemCount(), heading);
        heading->setHeadingStyle(1);
        heading->setText(0, text);
    };
    for (Bookmark& entry : entries) {
        if (primary != 0) {
            // The text is taken before the entry is moved into its row. The group text starts out
            // empty, so leading entries with an empty text get no heading: the texts "", "A", "A",
            // "B" give one plain top-level row, then a heading A with two rows and a heading B
            // with one.
            const QString text = groupTexts.text(entry);
            if (text != group) {
                if (!headings.isEmpty())
                    attach(headings.last(), group);
                group = text;
                headings.append(new RezovoListViewItem(static_cast<Q3ListView*>(nullptr), nullptr));
                lastChild = nullptr;
            }
        }
        // The row takes the copy the store made.
        if (!headings.isEmpty())
            lastChild = new HyperlinkListViewItem(headings.last(), lastChild, std::move(entry));
        else
            lastTop = new HyperlinkListViewItem(this, lastTop, std::move(entry));
    }
    // The loop attaches a group when the next one begins, so the last group is still waiting here.
    if (!headings.isEmpty())
        attach(headings.last(), group);
    for (RezovoListViewItem* heading : qAsConst(headings))
        heading->setOpen(true);
    resumeSorting();
}

void HistoryListView::populateFeed()
{
    clear();
    QList<Bookmark> entries;
    if (m_manager)
        entries = m_manager->items(m_sortKeys.primary, m_sortKeys.secondary, m_sortKeys.tertiary, kMaximumEntries);
    suspendSorting();
    const int primary = m_sortKeys.primary;
    GroupTexts groupTexts(primary);
    QString group;
    Q3ListViewItem* last = nullptr;
    for (Bookmark& entry : entries) {
        if (primary != 0) {
            const QString text = groupTexts.text(entry);
            if (text != group) {
                group = text;
                // Unlike in the table, a heading is a sibling of its rows here, not their parent.
                // The feed is one flat chain, which layoutFeedItems() relies on when it walks from
                // sibling to sibling.
                auto* heading = new RezovoListViewItem(this, last);
                heading->setText(0, text);
                heading->setPixmap(0, bookmarkPixmap(entry, primary));
                heading->setHeadingStyle(1);
                last = heading;
            }
        }
        // The entry is not moved into this row, because the description row below still reads it.
        auto* row = new RSSListViewItem(this, last, entry);
        row->setDragEnabled(true);
        last = row;
        // The simplified text serves just for this test: blank content or a lone empty paragraph
        // gets no description row.
        const QString content = entry.content.simplified();
        if (!content.isEmpty() && content != QLatin1String("<p></p>"))
            last = new RichTextItem(this, last, entry);
    }
    resumeSorting();
}

void HistoryListView::layoutFeedItems()
{
    if (isTableMode())
        return;
    const int width = viewport()->width();
    // A description row is laid out when it is new, or when it lies within a
    // screen of the visible part; the others keep their height until they
    // are scrolled near, so a resize costs the visible rows only.
    const int height = viewport()->height();
    // With the contents scrolled to 1000 and a viewport 400 high, the range is 600 to 1800. A row
    // at 500 that is 80 high ends at 580 and is left alone, unless it has not been laid out
    // before.
    const int top = contentsY() - height;
    const int bottom = contentsY() + 2 * height;
    int y = 0;
    for (Q3ListViewItem* item = firstChild(); item; item = item->nextSibling()) {
        if (item->rtti() == RSSListViewItem::Rtti) {
            // Title rows are not filtered by distance, as an unchanged width returns at once.
            static_cast<RSSListViewItem*>(item)->setLayoutWidth(width);
        } else if (item->rtti() == RichTextItem::Rtti) {
            auto* description = static_cast<RichTextItem*>(item);
            const bool near = y + item->height() >= top && y <= bottom;
            if (description->rememberedWidth() < 0 || near)
                description->layOut(width);
        }
        // The height is added after the layout, so the rows below are judged by where they now
        // stand.
        y += item->height();
    }
    if (columns() > 0)
        setColumnWidth(0, width);
}

void HistoryListView::viewportResizeEvent(QResizeEvent* event)
{
    RezovoListView::viewportResizeEvent(event);
    layoutFeedItems();
}

bool HistoryListView::canDecode(const QMimeData* source)
{
    return source && (source->hasFormat(QString::fromLatin1(BookmarkDragObject::mimeType())) || source->hasUrls() ||
                      source->hasText());
}

void HistoryListView::acceptData(const QMimeData* source)
{
    if (!source)
        return;
    Bookmark entry;
    // A bookmark or a list of links is preferred to plain text, which such data often carries as
    // well.
    if (source->hasFormat(QString::fromLatin1(BookmarkDragObject::mimeType())) || source->hasUrls()) {
        if (!BookmarkDragObject::decode(source, entry))
            return;
    } else if (source->hasText()) {
        const QString text = source->text();
        const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
        entry.title = firstLine;
        entry.content = text;
        // Plain text becomes the content and its first line the title. That line becomes the path
        // too, unless it reads as a local file, so pasted words do not turn into an entry that
        // opens a file.
        if (!namesLocalFile(firstLine))
            entry.path = firstLine;
    } else {
        return;
    }
    if (!m_manager)
        return;
    // The entry is stored first and then filed under Inbox, and populate() reloads the list so
    // that its row appears.
    m_manager->store(entry);
    m_manager->setCategory(entry, QStringLiteral("Inbox"));
    populate();
}

void HistoryListView::paste()
{
    const QMimeData* clipboardData = QApplication::clipboard()->mimeData();
    // canDecode() also answers for a null pointer, so the clipboard data needs no test of its own.
    if (canDecode(clipboardData))
        acceptData(clipboardData);
}

void HistoryListView::openRSSItem(Q3ListViewItem* item)
{
    Bookmark* entry = rowBookmark(item);
    // Headings and description rows carry no bookmark here, so activating one does nothing.
    if (!entry || !g_rezovoWindow)
        return;
    if (!mayOpen(*entry))
        return;
    // The row owns the bookmark and would take it along if the list were filled again during the
    // call, so a copy is passed on.
    const Bookmark copy = *entry;
    // The store is disabled just while the entry is being located, and it is enabled afterwards
    // whatever its state was before.
    if (m_manager)
        m_manager->setEnabled(false);
    g_rezovoWindow->locateBookmark(copy);
    if (m_manager)
        m_manager->setEnabled(true);
}

bool HistoryListView::mayOpen(const Bookmark& entry) const
{
    // News entries come from remote feeds, so they open with the two web schemes only; a file link
    // in a feed is refused. Entries of other stores are not restricted. QUrl gives the scheme in
    // lower case, so HTTPS passes as well.
    if (!m_manager || m_manager != g_rssHistory)
        return true;
    const QString scheme = QUrl(entry.path).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QMimeData* HistoryListView::dragObject()
{
    Q3ListViewItem* item = selectedItem();
    if (!item)
        item = currentItem();
    Bookmark* entry = rowBookmark(item);
    // A bookmark is found only for a real row, so item is not null when dragEnabled() is asked.
    // Null means that no drag starts.
    if (!entry || !item->dragEnabled())
        return nullptr;
    return new BookmarkDragObject(this, nullptr, *entry);
}

void HistoryListView::contentsDragEnterEvent(QDragEnterEvent* event)
{
    if (canDecode(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void HistoryListView::dragEnterEvent(QDragEnterEvent* event)
{
    contentsDragEnterEvent(event);
}

void HistoryListView::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt asks again while the pointer moves, so the answer has to match the one given on entry.
    if (canDecode(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void HistoryListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The digits 0 to 5 rate the entry, the key 3 giving 3. With Ctrl or Alt they go to the base
    // class. The key is consumed even when no history window is found.
    if (key >= Qt::Key_0 && key <= Qt::Key_5 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (HistoryWindow* window = windowOf(this))
            window->setRating(key - Qt::Key_0);
        event->accept();
        return;
    }
    RezovoListView::keyPressEvent(event);
}

void HistoryListView::locateNext()
{
    Q3ListViewItem* selected = selectedItem();
    Q3ListViewItem* next = nullptr;
    if (selected) {
        // A heading is opened first so that itemBelow() steps into its rows instead of past them.
        // After the last row the search wraps round to the first.
        setOpen(selected, true);
        next = selected->itemBelow();
        if (!next)
            next = firstChild();
    } else {
        next = firstChild();
    }
    if (!next)
        return;
    setSelected(next, true);
    setCurrentItem(next);
    ensureItemVisible(next);
    openRSSItem(next);
}

// ---------------------------------------------------------------------------
// HyperlinkListViewItem

HyperlinkListViewItem::HyperlinkListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, Bookmark bookmark)
    : RezovoListViewItem(parent, after), m_bookmark(std::move(bookmark))
{
    initialize();
}

HyperlinkListViewItem::HyperlinkListViewItem(Q3ListView* parent, Q3ListViewItem* after, Bookmark bookmark)
    : RezovoListViewItem(parent, after), m_bookmark(std::move(bookmark))
{
    initialize();
}

HyperlinkListViewItem::~HyperlinkListViewItem() = default;

void HyperlinkListViewItem::initialize()
{
    // An entry without a path has nothing to point to and cannot be dragged.
    setDragEnabled(!m_bookmark.path.isEmpty());
    setHeadingStyle(5);
}

HistoryListView* HyperlinkListViewItem::historyView() const
{
    // In a list of another type this is null, and text() and pixmap() then return nothing.
    return qobject_cast<HistoryListView*>(listView());
}

QString HyperlinkListViewItem::text(int column) const
{
    HistoryListView* list = historyView();
    if (!list || list->columnKinds().isEmpty())
        return QString();
    const int kind = list->columnKind(column);
    switch (kind) {
    case FieldImportance:
    case FieldRating:
    case FieldPin:
        // These kinds are drawn as icons by pixmap(), so their text stays empty.
        return QString();
    case FieldLastVisited:
    case FieldLastClosed:
    case FieldPublished:
        return m_bookmark.value(kind).toDateTime().toString(Qt::ISODate);
    case FieldSeverity:
        return m_bookmark.displayText(kind);
    default:
        return m_bookmark.title;
    }
}

const QPixmap* HyperlinkListViewItem::pixmap(int column) const
{
    HistoryListView* list = historyView();
    if (!list || list->columnKinds().isEmpty())
        return nullptr;
    if (column == 0) {
        const HistorySortKeys& keys = list->sortKeys();
        // Column 0 shows an icon for the field the list is grouped by, or for the secondary key
        // when there is no grouping. The keys (0, FieldSequence, 0) give the pin flag, and
        // (FieldCategory, FieldTitle, 0) give the category.
        int kind = keys.primary;
        if (kind == 0)
            kind = keys.secondary == FieldSequence ? FieldPinFlag : keys.secondary;
        return bookmarkLinkPixmap(m_bookmark, kind);
    }
    // Importance and rating columns read the same number. Importance shows one icon for 1 and 2,
    // another for 4 and 5 and none for 3.
    const int rating = m_bookmark.importance;
    switch (list->columnKind(column)) {
    case FieldImportance:
        if (rating == 1 || rating == 2)
            return lowImportanceIcon();
        if (rating == 4 || rating == 5)
            return exclamationIcon();
        return nullptr;
    case FieldRating: {
        const QPixmap* stars[] = {oneStarIcon(), twoStarsIcon(), threeStarsIcon(), fourStarsIcon(), fiveStarsIcon()};
        // The range test guards the array index: 4 picks stars[3], and 0 shows the unrated icon.
        return rating >= 1 && rating <= 5 ? stars[rating - 1] : unratedIcon();
    }
    case FieldPin:
        return m_bookmark.pinned ? pinnedIcon() : unpinnedIcon();
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// RSSListViewItem

RSSListViewItem::RSSListViewItem(Q3ListView* parent, Q3ListViewItem* after, const Bookmark& bookmark)
    : RezovoListViewItem(parent, after), m_bookmark(bookmark)
{
}

RSSListViewItem::~RSSListViewItem() = default;

QString RSSListViewItem::text(int column) const
{
    (void)column;
    return m_bookmark.title;
}

const QPixmap* RSSListViewItem::pixmap(int column) const
{
    (void)column;
    return rssFeedIcon();
}

int RSSListViewItem::width(const QFontMetrics& fm, const Q3ListView* lv, int column) const
{
    (void)fm;
    (void)lv;
    (void)column;
    // The title wraps, so the column gets the layout width and not the length of the title on one
    // line.
    return m_layoutWidth;
}

void RSSListViewItem::setup()
{
    RezovoListViewItem::setup();
    // The base class may set a height of its own, so the measured one is put back. Zero means that
    // the row has not been laid out yet.
    if (m_itemHeight > 0)
        setHeight(m_itemHeight);
}

QFont RSSListViewItem::boldFont() const
{
    QFont font = listView() ? listView()->font() : QFont();
    // Measuring and painting both take this font; if they differed, the wrapped title would not
    // fit the row height.
    font.setWeight(75);
    return font;
}

void RSSListViewItem::setLayoutWidth(int width)
{
    if (width == m_layoutWidth)
        return;
    m_layoutWidth = width;
    widthChanged();
    const QPixmap* icon = bookmarkLinkPixmap(m_bookmark, FieldTitle);
    // The 32 pixels are 16 between icon width and text start and 16 at the right. With a width of
    // 400 and an icon of 16 the text is 352 wide and is painted from 32 to 383.
    m_textWidth = width - 32 - (icon ? icon->width() : 0);
    const QFontMetrics fm(boldFont());
    // The height of 99999 leaves wrapping limited by the width alone, which is kept at 1 or more
    // for very narrow viewports.
    const QRect bounds = fm.boundingRect(QRect(0, 0, qMax(1, m_textWidth), 99999),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_bookmark.title);
    // paintCell() keeps 8 pixels above and 8 below the title, so 2 are spare: a title 30 high
    // makes a row of 48 and a text area of 32.
    setItemHeight(bounds.height() + 18);
}

void RSSListViewItem::setItemHeight(int height)
{
    m_itemHeight = height;
    setHeight(height);
    invalidateHeight();
}

void RSSListViewItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    const QRect cell(0, 0, width, height());
    if (isSelected())
        paintSelectionBackground(this, p, cg, cell);
    else
        p->fillRect(cell, cg.brush(QPalette::Base));
    if (column != 0) {
        RezovoListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    const QPixmap* icon = bookmarkLinkPixmap(m_bookmark, FieldTitle);
    const int iconWidth = icon ? icon->width() : 0;
    const int iconHeight = icon ? icon->height() : 0;
    if (icon)
        p->drawPixmap(8, (height() - 16 - iconHeight) / 2 + 8, *icon);
    // The font and pen are restored afterwards so that they do not carry over into later drawing.
    p->save();
    p->setFont(boldFont());
    p->setPen(cg.color(QPalette::Link));
    const QRect textRect(QPoint(iconWidth + 16, 8), QPoint(iconWidth + m_textWidth + 15, height() - 9));
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_bookmark.title);
    p->restore();
    // The rule separates two neighbouring title rows. Before a description it is left out, because
    // that row belongs to this title and draws the rule at its own lower edge.
    Q3ListViewItem* below = itemBelow();
    if (below && below->rtti() == Rtti) {
        p->setPen(kRowRule);
        p->drawLine(0, height() - 1, width, height() - 1);
    }
}

// ---------------------------------------------------------------------------
// RichTextItem

RichTextItem::RichTextItem(Q3ListView* parent, Q3ListViewItem* after, Bookmark& bookmark)
    : RezovoListViewItem(parent, after), m_bookmark(bookmark)
{
    m_text = std::make_unique<DescriptionDocument>();
    if (parent)
        m_text->setDefaultFont(parent->font());
    // Only the remote content has its tables limited; the footer is built here and has none.
    m_text->setHtml(limitTableNesting(bookmark.content) + footer(bookmark));
    // The description merely accompanies its title row, so it cannot be selected itself.
    setSelectable(false);
}

RichTextItem::~RichTextItem() = default;

QString RichTextItem::footer(Bookmark& bookmark)
{
    // An entry without a valid publishing date shows its creation date instead.
    const QDateTime date = bookmark.published.isValid() ? bookmark.published : bookmark.created();
    QString text =
        QStringLiteral("<p><font color=\"#808080\">Published: <b>") + date.toString() + QStringLiteral("</b>");
    // The name is escaped so that markup in it appears as plain text; an empty name leaves the
    // whole part out.
    if (!bookmark.project.isEmpty())
        text += QStringLiteral("&nbsp;&nbsp; Feed: <b><u><a href=\"\">") + bookmark.project.toHtmlEscaped() +
                QStringLiteral("</a></u></b>");
    return text + QStringLiteral("</font></p>");
}

void RichTextItem::layOut(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    // QTextDocument takes a negative width as no wrapping at all, so a narrow viewport is held at
    // 1.
    m_text->setTextWidth(qMax(1, width - 8 - kDescriptionLeft));
    // The document's height follows from the wrapping, so it is read after the width is set. A
    // height of 120.4 is cut to 120 and makes a row of 130.
    m_itemHeight = int(m_text->size().height()) + 10;
    setHeight(m_itemHeight);
    invalidateHeight();
}

void RichTextItem::setup()
{
    RezovoListViewItem::setup();
    if (m_itemHeight > 0)
        setHeight(m_itemHeight);
}

void RichTextItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    (void)column;
    (void)alignment;
    p->fillRect(QRect(QPoint(0, 0), QPoint(width - 1, height() - 1)), cg.brush(QPalette::Base));
    p->save();
    // The origin moves to the description's corner, so the clip below starts at negative offsets
    // to reach the cell's own edges.
    p->translate(kDescriptionLeft, kDescriptionTop);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = listView() ? listView()->palette() : cg;
    context.clip = QRectF(-kDescriptionLeft, -kDescriptionTop, width, m_text->size().height() + 2);
    p->setClipRect(context.clip);
    m_text->documentLayout()->draw(p, context);
    // Restoring brings back the cell's coordinates and lifts the clip, so the rule lands on the
    // last pixel line of the row.
    p->restore();
    p->setPen(kRowRule);
    p->drawLine(0, height() - 1, width, height() - 1);
}
