/*
 * Builds and serves the help contents tree. readTopicTree() hangs a root item in the tree and lets
 * it read its sub-topics from a compiled stream; other items are made straight from a title and
 * URL or from a bookmark. An item keeps its raw URL as the text of column 1 and caches the normal
 * form, which the lookups and the context menu use. The two lookup indexes hold bare item pointers
 * and are built on demand, so an item deleted while in the view reports to itemDeleted(), which
 * empties both.
 */
#include "ContentsListView.h"

#include "BookmarkDragObject.h"
#include "CompiledContents.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "images/Pixmaps.h"
#include "qtx/Directories.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// A plain path has no scheme and counts as a file: "/opt/a.htm" gives "file", so the context menu
// treats it like a file URL.
QString urlProtocol(const QString& text)
{
    const QString scheme = QUrl(text).scheme();
    return scheme.isEmpty() ? QStringLiteral("file") : scheme;
}

bool hasScheme(const QString& text)
{
    // A one-letter scheme would be a drive letter.
    return QUrl(text).scheme().size() > 1;
}

// The constructors pass this as the item to insert after, so topics keep the order in which they
// are made. It is null for an empty view.
Q3ListViewItem* lastTopLevelTopic(Q3ListView* view)
{
    const int count = view->topLevelItemCount();
    return count ? dynamic_cast<Q3ListViewItem*>(view->topLevelItem(count - 1)) : nullptr;
}

Q3ListViewItem* lastChildTopic(Q3ListViewItem* parent)
{
    const int count = parent->childCount();
    return count ? dynamic_cast<Q3ListViewItem*>(parent->child(count - 1)) : nullptr;
}

} // namespace

QString normaliseHelpUrl(const QString& text)
{
    const QUrl url(text);
    if (!url.isLocalFile())
        return text;
    QString result = text;
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) {
        result = path;
        if (QFileInfo(path).isRelative())
            result = QFileInfo(rezovoDir() + QLatin1String("/html/") + path).absoluteFilePath();
    }
    return QDir::cleanPath(result);
}

ContentsListViewItem::ContentsListViewItem(Q3ListViewItem* parent, const Bookmark& bookmark)
    : RezovoListViewItem(parent, lastChildTopic(parent)), link(bookmark)
{
    initialise(bookmark.title, bookmark.path);
    setHeadingStyle(5);
}

ContentsListViewItem::ContentsListViewItem(ContentsListView* parent, const QString& title, const QString& url)
    : RezovoListViewItem(parent, lastTopLevelTopic(parent))
{
    initialise(title, url);
    setHeadingStyle(1);
    setOpen(true);
}

ContentsListViewItem::ContentsListViewItem(Q3ListViewItem* parent, const QString& title, const QString& url)
    : RezovoListViewItem(parent, lastChildTopic(parent))
{
    initialise(title, url);
    setHeadingStyle(5);
}

ContentsListViewItem::~ContentsListViewItem()
{
    // The cast gives null for an item that hangs in no view, and then there is no index to empty.
    if (auto* contents = dynamic_cast<ContentsListView*>(listView()))
        contents->itemDeleted(this);
}

void ContentsListViewItem::initialise(const QString& title, const QString& url)
{
    setText(0, title);
    setText(1, url);
    isExternal = url.startsWith(QLatin1String("external-file:")) || url.endsWith(QLatin1String(".pdf"));
}

QString ContentsListViewItem::url() const
{
    // The cache holds only while column 1 keeps its text. Code that sets a new URL has to reset
    // m_urlKnown, as takeFields() does, or lookups go on using the old one.
    if (!m_urlKnown) {
        m_url = normaliseHelpUrl(text(1));
        m_urlKnown = true;
    }
    return m_url;
}

ContentsListViewItem* ContentsListViewItem::pageItem()
{
    ContentsListViewItem* item = this;
    for (;;) {
        if (!item->url().contains(QLatin1Char('#')))
            return item;
        // The cast is null at the top of the tree, which ends the climb even when every item on
        // the way has an anchor.
        auto* up = dynamic_cast<ContentsListViewItem*>(item->parent());
        if (!up)
            return item;
        item = up;
    }
}

const QPixmap* ContentsListViewItem::pixmap(int column) const
{
    if (column != 0 || !parent())
        return nullptr;
    // Sub-topics decide before the URL does, so a topic with both a page and children shows a
    // book, not a page icon.
    if (childCount() > 0)
        return isOpen() ? bookOpenIcon() : helpContentsWindowIcon();
    const QString raw = text(1);
    const QUrl parsed(raw);
    const QString protocol = parsed.scheme();
    // The path leaves out query and anchor, so "a.htm#part" still ends in ".htm".
    const QString path = parsed.path();
    if (protocol == QLatin1String("dynamic"))
        return packageLinkIcon();
    if (path.endsWith(QLatin1String(".htm")) || path.endsWith(QLatin1String(".html")))
        return isWeb ? webPageIcon() : helpPageIcon();
    if (path.endsWith(QLatin1String(".pdf")))
        return pdfFileIcon();
    if (protocol.isEmpty() || protocol == QLatin1String("file")) {
        if (MainWindowInterface* window = mainWindowInterface()) {
            if (FileType* type = window->fileTypeFor(path)) {
                // The caller receives a pointer, so the icon is kept in a member that outlives
                // this call.
                m_fileTypeIcon = type->pixmap();
                return &m_fileTypeIcon;
            }
        }
    }
    return htmlFileIcon();
}

QString ContentsListViewItem::badgeText(int column, int index) const
{
    if (column == 0 && index == 0 && showsInstalledCount)
        return QStringLiteral("%1 installed").arg(childCount());
    return QString();
}

namespace {

// One topic record's own fields.
struct TopicFields {
    qint32 children = 0;
    QString title;
    QString url;
    qint32 page = 0;
    bool web = false;
};

bool readTopicFields(CompiledContentsStream& stream, const QString& baseDirectory, TopicFields& fields)
{
    // These reads follow the order in which writeTopic() writes. A failed read yields 0 or a null
    // string, so one test after the last field is enough.
    fields.children = stream.readCount(topicRecordSize);
    fields.title = stream.readString();
    fields.url = stream.readString();
    fields.page = stream.readInt32();
    if (!stream.ok())
        return false;
    // Every URL with a scheme is absolute; a path takes the folder of the
    // compiled file.
    if (hasScheme(fields.url)) {
        const QString scheme = QUrl(fields.url).scheme();
        fields.web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    } else if (!fields.url.isEmpty()) {
        // With the base "/opt/docs", the stored path "../a.htm" becomes "/opt/a.htm". An empty URL
        // stays empty and marks a topic without a page.
        fields.url = QDir::cleanPath(baseDirectory + QLatin1Char('/') + fields.url);
    }
    return true;
}

} // namespace

void ContentsListViewItem::takeFields(const QString& title, const QString& url, qint32 page, bool web)
{
    if (text(0) != title)
        setText(0, title);
    if (text(1) != url)
        setText(1, url);
    // url() may have cached the normal form of the earlier text, so it has to be computed anew.
    m_urlKnown = false;
    isWeb = web;
    pageNumber = page;
    // The flag, not the number, tells that a page is known, so page 0 can be looked up as well.
    hasPageNumber = true;
}

// The topic's own fields come first, then its sub-topics in file order. A failure part way leaves
// the items made so far in the tree, owned by their parents.
bool ContentsListViewItem::readTopic(CompiledContentsStream& stream, const QString& baseDirectory)
{
    TopicFields fields;
    if (!readTopicFields(stream, baseDirectory, fields))
        return false;
    takeFields(fields.title, fields.url, fields.page, fields.web);
    // Depth first without recursion: each level keeps how many of its
    // sub-topics are still to be read.
    struct Level {
        ContentsListViewItem* item;
        qint32 pending;
    };
    // For a root with children A and B, where A has one child, the stack holds root(2), then
    // root(1) and A(1). A drops to 0 and is popped, and root goes on with B.
    std::vector<Level> levels;
    levels.push_back({this, fields.children});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.pending == 0) {
            levels.pop_back();
            continue;
        }
        // Counted down before the push below, because push_back() may move the vector's storage
        // and leave the reference level dangling.
        --level.pending;
        if (!readTopicFields(stream, baseDirectory, fields))
            return false;
        // Made before its URL is known, as every read topic: never external.
        auto* child = new ContentsListViewItem(level.item, fields.title, QString());
        child->takeFields(fields.title, fields.url, fields.page, fields.web);
        if (fields.children > 0) {
            // The stack includes the starting topic, so with 256 levels open another topic that
            // has children fails the stream, while one without children is still accepted.
            if (int(levels.size()) >= maximumTopicDepth) {
                stream.fail("topics nested too deep");
                return false;
            }
            levels.push_back({child, fields.children});
        }
    }
    return stream.ok();
}

ContentsListView::ContentsListView(QWidget* parent, const char* name) : RezovoListView(parent, name)
{
    addColumn(QStringLiteral("Title"));
    // Column -1 turns sorting off, so the topics stay in the order of the contents file.
    setSorting(-1);
    header()->hide();
    header()->setSectionsClickable(false);
    setResizeMode(Q3ListView::LastColumn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
}

ContentsListView::~ContentsListView()
{
    // The items go before the indexes they would report to.
    m_urlIndex.clear();
    m_pageIndex.clear();
    // The qualified call deletes the items without running this class's own clear(), which would
    // also touch the selection.
    QTreeWidget::clear();
}

ContentsListViewItem* ContentsListView::readTopicTree(CompiledContentsStream& stream, Q3ListViewItem* parent,
                                                      const QString& baseDirectory)
{
    // The smallest record takes 16 bytes: child count, two string lengths and page number, 4 each.
    // With fewer left, no empty root is added to the tree.
    if (!stream.ok() || stream.remaining() < size_t(topicRecordSize))
        return nullptr;
    ContentsListViewItem* root = parent ? new ContentsListViewItem(parent, QString(), QString())
                                        : new ContentsListViewItem(this, QString(), QString());
    m_pageIndex.clear();
    m_pageIndexBuilt = false;
    // The sub-topics are read while the root hangs in no view, so the view
    // hears of the whole subtree once instead of once per change of an item.
    QTreeWidgetItem* above = root->QTreeWidgetItem::parent();
    // The position is noted before the root is taken out, so that it returns to the same place
    // among its siblings.
    const int index = above ? above->indexOfChild(root) : indexOfTopLevelItem(root);
    if (above)
        above->takeChild(index);
    else
        takeTopLevelItem(index);
    root->readTopic(stream, baseDirectory);
    if (above)
        above->insertChild(index, root);
    else
        insertTopLevelItem(index, root);
    // A QTreeWidgetItem's expanded state is held by its view, so the root is opened only once it
    // is back in the tree.
    root->setOpen(true);
    return root;
}

// Walks the tree with an explicit stack. Children are pushed last to first, so they are popped
// first to last: A with children B and C, followed by D, gives A, B, C, D. Items of another class
// are left out, but their children are still visited.
QVector<ContentsListViewItem*> ContentsListView::allItems() const
{
    QVector<ContentsListViewItem*> items;
    std::vector<QTreeWidgetItem*> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* node = stack.back();
        stack.pop_back();
        if (auto* item = dynamic_cast<ContentsListViewItem*>(node))
            items.append(item);
        for (int i = node->childCount() - 1; i >= 0; --i)
            stack.push_back(node->child(i));
    }
    return items;
}

ContentsListViewItem* ContentsListView::findItemByUrl(const QString& url)
{
    if (m_urlIndex.isEmpty()) {
        m_urlIndex = allItems();
        // The stable sort keeps items with equal URLs in tree order, and lower_bound() then lands
        // on the uppermost of them.
        std::stable_sort(m_urlIndex.begin(), m_urlIndex.end(),
                         [](ContentsListViewItem* a, ContentsListViewItem* b) { return a->url() < b->url(); });
    }
    const auto it =
        std::lower_bound(m_urlIndex.begin(), m_urlIndex.end(), url,
                         [](ContentsListViewItem* item, const QString& text) { return item->url() < text; });
    if (it != m_urlIndex.end() && (*it)->url() == url)
        return *it;
    return nullptr;
}

ContentsListViewItem* ContentsListView::findItemByPage(int pageNumber)
{
    if (!m_pageIndexBuilt) {
        m_pageIndex.clear();
        // Items come in tree order and a number already present is not replaced, so the first item
        // of a page wins. The separate flag lets an index without entries count as built.
        for (ContentsListViewItem* item : allItems())
            if (item->hasPageNumber && !m_pageIndex.contains(item->pageNumber))
                m_pageIndex.insert(item->pageNumber, item);
        m_pageIndexBuilt = true;
    }
    return m_pageIndex.value(pageNumber);
}

void ContentsListView::resetUrlIndex()
{
    m_urlIndex.clear();
}

void ContentsListView::itemDeleted(ContentsListViewItem* item)
{
    (void)item;
    // The item's sub-topics go with it without a view to tell: forget all.
    m_urlIndex.clear();
    m_pageIndex.clear();
    m_pageIndexBuilt = false;
}

void ContentsListView::clear()
{
    clearSelection();
    // The indexes point at the items, so they are emptied before the items are deleted.
    m_urlIndex.clear();
    m_pageIndex.clear();
    m_pageIndexBuilt = false;
    RezovoListView::clear();
}

void ContentsListView::showContextMenu(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)column;
    if (!item)
        return;
    // The menu's slot acts on the selected item, so the clicked one has to be selected before the
    // menu opens.
    setSelected(item, true);
    RezovoPopupMenu menu(this);
    if (auto* topic = dynamic_cast<ContentsListViewItem*>(item)) {
        const QString url = topic->url();
        const QString protocol = urlProtocol(url);
        if (!url.isEmpty() && (protocol == QLatin1String("http") || protocol == QLatin1String("file")))
            menu.insertItem(QStringLiteral("&Open With External Browser"), this, SLOT(openWithExternalBrowser()));
    }
    if (menu.count() > 0)
        execPopupMenu(&menu, point, 0);
}

void ContentsListView::addToBookmarks() {}

void ContentsListView::openWithExternalBrowser()
{
    auto* topic = dynamic_cast<ContentsListViewItem*>(selectedItem());
    if (!topic)
        return;
    if (MainWindowInterface* window = mainWindowInterface())
        window->externalBrowserShowURL(topic->url());
}

QMimeData* ContentsListView::dragObject()
{
    auto* topic = dynamic_cast<ContentsListViewItem*>(selectedItem());
    // A topic without a page, such as a plain group heading, yields no payload.
    if (!topic || topic->url().isEmpty())
        return nullptr;
    return new BookmarkDragObject(nullptr, nullptr, topic->link);
}
