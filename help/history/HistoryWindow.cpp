#include "HistoryWindow.h"

#include "HistoryListView.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/HistoryManager.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int kRefreshDelay = 400;
const int kStarWidth = 16;

Bookmark* hyperlinkBookmark(Q3ListViewItem* item)
{
    if (!item || item->rtti() != HyperlinkListViewItem::Rtti)
        return nullptr;
    return &static_cast<HyperlinkListViewItem*>(item)->bookmark();
}

} // namespace

// ---------------------------------------------------------------------------
// RSSTip

RSSTip::RSSTip(QWidget* viewport, HistoryListView* view) : QTx::ToolTip(viewport), m_view(view) {}

RSSTip::~RSSTip() = default;

QString RSSTip::tipAt(const QPoint& pos, QRect* rect) const
{
    Q3ListViewItem* item = m_view->itemAt(pos);
    if (!item)
        return QString();
    const QRect row = m_view->itemRect(item);
    switch (item->rtti()) {
    case HyperlinkListViewItem::Rtti: {
        const Bookmark& entry = static_cast<HyperlinkListViewItem*>(item)->bookmark();
        QHeaderView* header = m_view->header();
        const int column = header->logicalIndexAt(pos.x());
        if (rect)
            *rect =
                QRect(header->sectionViewportPosition(column), row.top(), header->sectionSize(column), row.height());
        switch (m_view->columnKind(column)) {
        case 1:
        case 4:
            return entry.path;
        case 3:
            return QStringLiteral("Set rating for this item");
        case 10:
            if (entry.path.endsWith(QLatin1String(".rss")) || entry.path.endsWith(QLatin1String(".xml")) ||
                entry.path.endsWith(QLatin1String(".atom")))
                return QStringLiteral("Subscribe to feed");
            return entry.path.isEmpty() ? QString() : QStringLiteral("Pin item to the dashboard");
        default:
            return QString();
        }
    }
    case RichTextItem::Rtti: {
        QTextDocument* text = static_cast<RichTextItem*>(item)->document();
        const QPointF inText = pos - row.topLeft() - QPoint(kDescriptionLeft, kDescriptionTop);
        if (rect)
            *rect = QRect(pos - QPoint(10, 10), pos + QPoint(10, 10));
        return text->documentLayout()->anchorAt(inText);
    }
    default:
        return QString();
    }
}

void RSSTip::maybeTip(const QPoint& pos)
{
    QRect rect;
    const QString text = tipAt(pos, &rect);
    // Titles and links may come from other people's feeds: shown as text.
    if (!text.isEmpty())
        showText(rect, Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap));
}

// ---------------------------------------------------------------------------
// HistoryWindow

HistoryWindow::HistoryWindow(HistoryManager* manager, const QString& caption, const QIcon& icon, QWidget* parent,
                             const char* name, Qt::WindowFlags flags)
    : RezovoDockWindow(caption, icon, QString::fromLatin1(name), parent, name),
      m_manager(manager), m_columns{0}, m_headingCycle{0}
{
    if (flags)
        setWindowFlags(windowFlags() | flags);
    QString plainCaption = caption;
    plainCaption.remove(QLatin1Char('&'));
    const QString internal = QStringLiteral("(Internal)");
    m_autoconfirmClass =
        std::make_unique<PropertyClass>(QStringLiteral("Windows/%1/Autoconfirm Delete").arg(plainCaption), internal,
                                        internal, QStringLiteral("Autoconfirm Delete"), internal, true, 0);
    m_autoconfirmDelete = std::make_unique<EnvironmentPropertyValue>(m_autoconfirmClass.get(), 1);

    WidgetStrip* strip = dockToolbar();
    m_flatButton = new QToolButton(strip);
    m_flatButton->setText(QStringLiteral("Flat View"));
    connect(m_flatButton, &QToolButton::clicked, this, &HistoryWindow::flatView);
    strip->addWidget(m_flatButton);
    m_groupButton = new QToolButton(strip);
    m_groupButton->setText(QStringLiteral("Group View"));
    connect(m_groupButton, &QToolButton::clicked, this, &HistoryWindow::groupView);
    strip->addWidget(m_groupButton);
    strip->hide();

    m_view = new HistoryListView(manager, this, "history-list");
    m_view->setAllColumnsShowFocus(true);
    m_view->setItemMargin(1);
    connect(m_view, &Q3ListView::returnPressed, this, &HistoryWindow::linkClicked);
    connect(m_view, QOverload<Q3ListViewItem*, const QPoint&, int>::of(&Q3ListView::pressed), this,
            &HistoryWindow::itemPressed);
    connect(m_view, QOverload<Q3ListViewItem*, const QPoint&, int>::of(&Q3ListView::clicked), this,
            &HistoryWindow::itemClicked);
    connect(m_view, &Q3ListView::contextMenuRequested, this, &HistoryWindow::contextMenuRequested);
    connect(m_view, &Q3ListView::dropped, this, &HistoryWindow::dropped);
    connect(m_view->header(), &QHeaderView::sectionClicked, this, &HistoryWindow::headerClicked);
    if (manager)
        connect(manager, &HistoryManager::changed, this, &HistoryWindow::historyChanged);
    m_tip = new RSSTip(m_view->viewport(), m_view);
    boxLayout()->addWidget(m_view, 100);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HistoryWindow::updateHistory);
    groupView();
}

HistoryWindow::~HistoryWindow() = default;

QString HistoryWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockLeftMiddle");
}

void HistoryWindow::setViews(const QList<int>& groupColumns, const QList<int>& flatColumns, const int groupSort[3])
{
    m_columns = groupColumns;
    m_flatColumns = flatColumns;
    m_groupKeys = HistorySortKeys(groupSort[0], groupSort[1], groupSort[2]);
}

void HistoryWindow::clearAll()
{
    m_view->clear();
    if (m_manager)
        m_manager->clear();
}

void HistoryWindow::addItem(const Bookmark& record)
{
    if (record.kind <= 0)
        return;
    if (m_manager) {
        Bookmark copy = record;
        m_manager->store(copy);
    }
    m_view->populate();
}

LocateInterface* HistoryWindow::locateInterface() const
{
    return m_view;
}

void HistoryWindow::locateNextItem()
{
    if (m_view)
        m_view->locateNext();
}

void HistoryWindow::flatView()
{
    if (m_flatColumns.isEmpty())
        m_view->setFeedView(m_flatKeys);
    else
        m_view->setTableView(m_flatKeys, m_flatColumns);
}

void HistoryWindow::groupView()
{
    m_view->setTableView(m_groupKeys, m_columns);
}

void HistoryWindow::historyChanged()
{
    m_timer.start(kRefreshDelay);
}

void HistoryWindow::updateHistory()
{
    refreshNow();
}

void HistoryWindow::refreshNow()
{
    m_timer.stop();
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_view->populate();
    m_view->layoutFeedItems();
    selectBookmark(m_current);
    m_stale = false;
}

void HistoryWindow::showEvent(QShowEvent* event)
{
    RezovoDockWindow::showEvent(event);
    if (m_stale)
        m_timer.start(kRefreshDelay);
}

void HistoryWindow::openBookmark()
{
    linkClicked(m_view->currentItem());
}

void HistoryWindow::editBookmark()
{
    Bookmark* entry = hyperlinkBookmark(m_view->currentItem());
    if (!entry)
        return;
    Bookmark copy = *entry;
    services().search()->editHistoryEntry(m_manager, copy, this);
}

void HistoryWindow::removeBookmark()
{
    Bookmark* entry = hyperlinkBookmark(m_view->currentItem());
    if (!entry || !m_manager)
        return;
    Bookmark copy = *entry;
    m_manager->removeItem(copy);
    refreshNow();
}

int HistoryWindow::confirm(const QString& heading, const QString& text)
{
    return showRezovoMessageBox(2, this, QString(), heading, text, 0x1001, 0x302, 0, m_autoconfirmDelete.get());
}

void HistoryWindow::removeAllBookmarks()
{
    if (!m_manager || m_manager->isEmpty())
        return;
    QString title = windowTitle();
    const int answer = confirm(QStringLiteral("Delete all bookmarks"),
                               QStringLiteral("Are you sure you wish to delete all bookmarks from the ") + title +
                                   QStringLiteral(" list?"));
    if (answer != 1)
        return;
    m_manager->clear();
    refreshNow();
}

void HistoryWindow::removeUnpinnedBookmarks()
{
    if (!m_manager || m_manager->items(FieldPin, 0, 0, 9999).isEmpty())
        return;
    const int answer = confirm(QStringLiteral("Delete unpinned bookmarks"),
                               QStringLiteral("Are you sure you wish to delete all unpinned bookmarks from the ") +
                                   windowTitle() + QStringLiteral(" list?"));
    if (answer != 1)
        return;
    for (Bookmark& entry : m_manager->items(FieldPin, 0, 0, 9999))
        if (!entry.pinned)
            m_manager->removeItem(entry);
}

void HistoryWindow::linkClicked(Q3ListViewItem* item)
{
    Bookmark* entry = hyperlinkBookmark(item);
    if (!entry)
        return;
    Bookmark copy = *entry;
    if (g_rezovoWindow && m_view->mayOpen(copy))
        g_rezovoWindow->locateBookmark(copy);
    selectBookmark(copy);
}

void HistoryWindow::itemClicked(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)point;
    Bookmark* entry = hyperlinkBookmark(item);
    if (!entry || column != 0)
        return;
    if (!entry->path.isEmpty())
        linkClicked(item);
    else if (item->firstChild())
        item->setOpen(!item->isOpen());
}

void HistoryWindow::itemPressed(Q3ListViewItem* item, const QPoint& point, int column)
{
    Bookmark* entry = hyperlinkBookmark(item);
    if (!entry || entry->path.isEmpty() || !m_manager)
        return;
    switch (m_view->columnKind(column)) {
    case FieldPin: {
        m_current = *entry;
        const bool pinned = !m_manager->isPinned(*entry);
        m_manager->setPinned(*entry, pinned);
        entry->pinned = pinned;
        m_view->repaintItem(item);
        refreshNow();
        break;
    }
    case FieldRating: {
        m_current = *entry;
        const int x = m_view->viewport()->mapTo(this, m_view->contentsToViewport(point)).x();
        const QHeaderView* header = m_view->header();
        const int edge = header->mapTo(this, QPoint(header->sectionViewportPosition(1), 0)).x();
        const int stars = qBound(0, (x - edge) / kStarWidth, 5);
        m_view->setSelected(item, true);
        setRating(stars);
        refreshNow();
        break;
    }
    default:
        break;
    }
}

void HistoryWindow::setRating(int stars)
{
    Q3ListViewItem* item = m_view->selectedItem();
    Bookmark* entry = hyperlinkBookmark(item);
    if (!entry || entry->path.isEmpty())
        return;
    if (m_manager)
        m_manager->setRating(*entry, stars);
    // The row draws its stars from its own copy.
    entry->importance = stars >= 1 && stars <= 5 ? stars : 0;
    m_view->repaintItem(item);
}

void HistoryWindow::headerClicked(int section)
{
    int key;
    if (section != 0) {
        key = m_view->columnKind(section);
    } else {
        const int at = m_headingCycle.indexOf(m_view->sortKeys().primary);
        if (m_headingCycle.isEmpty())
            key = 0;
        else if (at < 0 || at == m_headingCycle.size() - 1)
            key = m_headingCycle.first();
        else
            key = m_headingCycle.at(at + 1);
    }
    m_view->setSortKeys(HistorySortKeys(key, FieldTitle, 0));
    m_timer.stop();
    selectBookmark(m_current);
}

void HistoryWindow::contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)column;
    if (item)
        m_view->setCurrentItem(item);
    delete m_menu;
    m_menu = new RezovoPopupMenu(this);
    Bookmark* entry = hyperlinkBookmark(item);
    QPointer<QAction> openWithItem;
    if (entry && !entry->path.isEmpty()) {
        m_menu->addAction(QStringLiteral("&Open"), this, &HistoryWindow::openBookmark);
        m_menu->addAction(QStringLiteral("&Edit..."), this, &HistoryWindow::editBookmark);
        RezovoPopupMenu* openWith =
            g_rezovoWindow ? g_rezovoWindow->popupMenu(QStringLiteral("OpenWithMenu")) : nullptr;
        if (openWith) {
            g_rezovoWindow->fillOpenWithMenu(*entry);
            openWithItem = m_menu->addAction(QStringLiteral("Open Wit&h"));
            openWithItem->setMenu(openWith);
        }
        m_menu->addAction(QStringLiteral("&Remove"), this, &HistoryWindow::removeBookmark);
    } else if (entry) {
        m_menu->addAction(QStringLiteral("&Open Group"), this, &HistoryWindow::openBookmark);
        m_menu->addAction(QStringLiteral("&Remove Group"), this, &HistoryWindow::removeBookmark);
    }
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Remove &All"), this, &HistoryWindow::removeAllBookmarks);
    m_menu->addAction(QStringLiteral("Remove &Unpinned"), this, &HistoryWindow::removeUnpinnedBookmarks);
    execPopupMenu(m_menu, point, 0);
    // The main window's menu is only lent: it gets its own title back.
    if (openWithItem)
        openWithItem->setMenu(nullptr);
}

void HistoryWindow::dropped(QDropEvent* event)
{
    if (!HistoryListView::canDecode(event->mimeData()))
        return;
    m_view->acceptData(event->mimeData());
    event->acceptProposedAction();
}

void HistoryWindow::selectBookmark(Bookmark& bookmark)
{
    const QUuid key = bookmark.uuid();
    m_current = bookmark;
    for (Q3ListViewItem* item = m_view->firstChild(); item; item = item->itemBelow()) {
        Bookmark* entry = hyperlinkBookmark(item);
        if (entry && entry->uuid() == key) {
            m_view->setSelected(item, true);
            m_view->setCurrentItem(item);
            m_view->ensureItemVisible(item);
            m_current = *entry;
            return;
        }
    }
}

Bookmark HistoryWindow::previousBookmark() const
{
    return m_manager ? m_manager->previousItem(m_current) : Bookmark();
}

Bookmark HistoryWindow::nextBookmark() const
{
    return m_manager ? m_manager->nextItem(m_current) : Bookmark();
}

Bookmark HistoryWindow::previousSnapPoint() const
{
    return m_manager ? m_manager->previousPinnedItem(m_current) : Bookmark();
}

Bookmark HistoryWindow::nextSnapPoint() const
{
    return m_manager ? m_manager->nextPinnedItem(m_current) : Bookmark();
}

void HistoryWindow::recordLocation(Bookmark& location)
{
    if (!m_manager || !m_manager->isEnabled())
        return;
    Bookmark current = m_current;
    if (m_manager->isPinned(current)) {
        if (current.path == location.path && current.sequenceNumber != m_manager->lastSequence()) {
            current.line = location.line;
            current.title = location.title;
            m_manager->store(current);
            return;
        }
        const Bookmark next = m_manager->nextItem(current);
        if (!next.path.isEmpty() && next.path != location.path)
            m_manager->removeFrom(next);
    } else if (!current.path.isEmpty()) {
        m_manager->removeFrom(current);
    }
    m_manager->store(location);
    m_current = location;
}

void HistoryWindow::setPlaceholderText(const QString& text)
{
    m_view->setEmptyText(text, 3873);
}
