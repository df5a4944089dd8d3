/*
 * Runs the help dock window: a toolbar with a search box, and a stack showing either the contents
 * tree or the search results. Typing restarts m_searchTimer; its timeout, like the Return key,
 * runs doSearch(), which raises the results, or the tree when the text holds no words. Clicks and
 * topic steps pass through contentsClicked() or resultClicked() to followLink(), and
 * updateTopicActions() keeps the previous and next actions in line with the visible list.
 * populatePackages() rebuilds the installed packages' topics under three headings, delayed by
 * m_packageTimer when the store of documented files changes.
 */
#include "HelpContentsWindow.h"

#include "CompiledContents.h"
#include "ContentsListView.h"
#include "HelpSystem.h"
#include "HelpTokeniser.h"
#include "MainWindowCalls.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoWidgetStack.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/Directories.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QUrl>

HelpContentsWindow* g_helpContentsWindow = nullptr;

namespace {

// The position is the heading number that populatePackages() chooses: 1 for CPU or core support, 2
// for board support, 0 for everything else.
const char* const headingTitles[3] = {"Libraries", "CPU Support", "Board Support"};
const QString packagesUrl = QStringLiteral("dynamic://packages");
const QString packageDocsUrl = QStringLiteral("dynamic://packages/docs/");

// Null when there is no action registry yet or it has no such action; the callers then leave the
// action out.
Q3Action* registryAction(const char* name)
{
    Actions* actions = Actions::instance();
    return actions ? actions->findAction(QLatin1String(name)) : nullptr;
}

void setRegistryActionEnabled(const char* name, bool enabled)
{
    if (Q3Action* action = registryAction(name))
        action->setEnabled(enabled);
}

// A null item or one of another class gives an empty string, so stepTopic() passes over it like a
// topic without a page.
QString topicUrl(Q3ListViewItem* item)
{
    auto* topic = dynamic_cast<ContentsListViewItem*>(item);
    return topic ? topic->url() : QString();
}

} // namespace

HelpSearchList::HelpSearchList(QWidget* parent, const char* name) : RezovoListView(parent, name)
{
    addColumn(QStringLiteral("Topic"));
    header()->hide();
    setSorting(-1);
    setResizeMode(Q3ListView::LastColumn);
    setAllColumnsShowFocus(true);
    setItemMargin(1);
}

HelpSearchList::~HelpSearchList() = default;

// Chaining each item after the previous one keeps the order of the search. The URL in column 1 is
// what resultClicked() follows; the total is stored in hexadecimal, so 26 becomes "1a".
HelpSearchListItem::HelpSearchListItem(HelpSearchList* list, Q3ListViewItem* after, const HelpSearchResult& result)
    : RezovoListViewItem(list, after, result.title, result.url, QString::number(result.total, 16))
{
}

const QPixmap* HelpSearchListItem::pixmap(int column) const
{
    return column == 0 ? helpIcon() : nullptr;
}

HelpContentsWindow::HelpContentsWindow(const QString& caption, const QIcon& icon, const QString& windowName,
                                       QWidget* parent, const char* name, unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    // Starting a running single-shot timer begins its wait again, so a burst of changes ends in
    // one search or one rebuild.
    m_searchTimer.setSingleShot(true);
    m_packageTimer.setSingleShot(true);

    m_searchAction = new RezovoAction(this, "HelpSearch");
    connect(m_searchAction, &Q3Action::activated, this, &HelpContentsWindow::focusSearchEdit);

    WidgetStrip* strip = dockToolbar();
    strip->createLayout();
    for (const char* action : {"HelpPrevTopic", "HelpNextTopic"})
        if (Q3Action* registered = registryAction(action))
            registered->addTo(strip);
    m_searchBox = new SearchBox(strip, "help-search-line-edit:flat", 2);
    m_searchBox->lineEdit()->setPlaceholderText(QStringLiteral("Search Help"));
    m_searchBox->setMinimumWidth(150);
    connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, this, &HelpContentsWindow::searchTextChanged);
    connect(m_searchBox->lineEdit(), &QLineEdit::returnPressed, this, &HelpContentsWindow::doSearch);
    connect(m_searchBox->lineEdit(), &QLineEdit::editingFinished, this, &HelpContentsWindow::editingFinished);
    connect(&m_searchTimer, &QTimer::timeout, this, &HelpContentsWindow::doSearch);
    if (QBoxLayout* row = strip->currentRow()) {
        row->addSpacing(20);
        row->addStretch(100);
    }
    strip->addWidget(m_searchBox);

    m_stack = new RezovoWidgetStack(this);
    m_tree = new ContentsListView(m_stack);
    m_results = new HelpSearchList(m_stack);
    m_results->setEmptyText(QStringLiteral("No results"));
    m_stack->addWidget(m_tree);
    m_stack->addWidget(m_results);
    boxLayout()->addWidget(m_stack, 100);
    m_stack->raiseWidget(m_tree);

    connect(m_results, qOverload<Q3ListViewItem*>(&Q3ListView::clicked), this, &HelpContentsWindow::resultClicked);
    connect(m_results, &Q3ListView::returnPressed, this, &HelpContentsWindow::resultClicked);
    connect(m_tree, qOverload<Q3ListViewItem*>(&Q3ListView::clicked), this, &HelpContentsWindow::contentsClicked);
    connect(m_tree, &Q3ListView::returnPressed, this, &HelpContentsWindow::contentsClicked);
    connect(m_tree, qOverload<Q3ListViewItem*>(&Q3ListView::doubleClicked), this,
            &HelpContentsWindow::contentsDoubleClicked);
    connect(m_tree, &Q3ListView::contextMenuRequested, m_tree, &ContentsListView::showContextMenu);

    // Focus given to the window or its toolbar goes to the tree, so the keyboard works there at
    // once.
    setFocusProxy(m_tree);
    strip->setFocusProxy(m_tree);

    // The store is held as a plain QObject, so signal and slot are matched by name at run time;
    // renaming either one breaks the link without a compile error.
    if (QObject* store = documentedFilesStore())
        connect(store, SIGNAL(changed()), this, SLOT(deferredPopulatePackages()));
    // qOverload<>() picks the version without arguments, which fetches the current entries itself.
    connect(&m_packageTimer, &QTimer::timeout, this, qOverload<>(&HelpContentsWindow::populatePackages));
}

HelpContentsWindow::~HelpContentsWindow()
{
    // The pointer is reset only if it names this window, so destroying one window does not
    // unregister another.
    if (g_helpContentsWindow == this)
        g_helpContentsWindow = nullptr;
}

QString HelpContentsWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockRightTop");
}

RezovoLineEdit* HelpContentsWindow::searchEdit() const
{
    return m_searchBox->lineEdit();
}

QWidget* HelpContentsWindow::visibleList() const
{
    return m_stack->visibleWidget();
}

void HelpContentsWindow::find()
{
    focusSearchEdit();
}

void HelpContentsWindow::focusSearchEdit()
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->focusWindow(static_cast<QWidget*>(this));
    if (EnvironmentPropertyValue* setting = dockToolbarSetting())
        setting->setValue(true);
    showToolbar();
    // Clearing a text that was not empty starts the search timer; when it fires, doSearch() finds
    // no words and brings the tree back.
    searchEdit()->clear();
    searchEdit()->setFocus();
}

// QLineEdit emits returnPressed before editingFinished, so after Return doSearch() has already
// raised its list and that one gets the focus.
void HelpContentsWindow::editingFinished()
{
    if (QWidget* list = visibleList())
        list->setFocus();
}

void HelpContentsWindow::searchTextChanged()
{
    // Half a second without a change starts the search: edits at 0, 200 and 400 ms lead to a
    // single search at 900 ms.
    m_searchTimer.start(500);
}

void HelpContentsWindow::doSearch()
{
    // Return and showHelpOnKeyword() come here while the timer may still run; stopping it prevents
    // a second search for the same text.
    m_searchTimer.stop();
    const QStringList words = tokeniseSearchText(searchEdit()->text());
    if (words.isEmpty()) {
        m_stack->raiseWidget(m_tree);
        updateTopicActions();
        return;
    }
    m_results->clear();
    Q3ListViewItem* after = nullptr;
    for (const HelpSearchResult& result : searchHelpIndex(m_index, m_tree, words))
        after = new HelpSearchListItem(m_results, after, result);
    // Selecting the first result gives nextTopicItem() a place to step from.
    if (Q3ListViewItem* first = m_results->firstChild())
        m_results->setSelected(first, true);
    m_stack->raiseWidget(m_results);
    updateTopicActions();
}

void HelpContentsWindow::showHelpOnKeyword(const QString& keyword)
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->showWindow(static_cast<QWidget*>(this));
    searchEdit()->setText(keyword.simplified());
    // Called directly rather than left to the timer, because the results must be there before the
    // first one can be opened.
    doSearch();
    if (Q3ListViewItem* first = m_results->firstChild())
        resultClicked(first);
}

QList<Bookmark> HelpContentsWindow::spotlightResults(const QString& text)
{
    QList<Bookmark> found;
    const QString wanted = text.toLower();
    for (ContentsListViewItem* item : m_tree->allItems()) {
        const QString url = item->url();
        // The match is made on the whole title, chapter number included. Topics without a page are
        // left out, and an empty text matches all the others.
        if (url.isEmpty() || !item->text(0).toLower().contains(wanted))
            continue;
        QString title = item->text(0);
        int start = 0;
        // Drops a leading chapter number: for "2.1 Timers" the loop stops at the space, and
        // simplified() removes that to leave "Timers".
        while (start < title.size() && (title.at(start).isDigit() || title.at(start) == QLatin1Char('.')))
            ++start;
        title = title.mid(start).simplified();
        found.append(Bookmark(url, -1, -1, title, 1, 0, 0, QStringLiteral("Contents"), 0));
    }
    return found;
}

void HelpContentsWindow::spotlight(const QString& text, HistoryManager* history)
{
    if (!history)
        return;
    for (Bookmark& bookmark : spotlightResults(text))
        addToHistory(history, bookmark);
}

ContentsListViewItem* HelpContentsWindow::findContentsItem(const QString& url)
{
    // The index is ordered by normalised URLs, so the wanted one has to be brought to the same
    // form first.
    return m_tree->findItemByUrl(normaliseHelpUrl(url));
}

void HelpContentsWindow::syncContents(const QString& url)
{
    ContentsListViewItem* item = findContentsItem(url);
    if (!item && url.contains(QLatin1Char('#')))
        item = m_tree->findItemByUrl(url.left(url.indexOf(QLatin1Char('#'))));
    if (item) {
        // Emptying the search text also ends a shown search: the timer it starts leads doSearch()
        // to raise the tree.
        searchEdit()->clear();
        m_tree->setCurrentItem(item);
        m_tree->ensureItemVisible(item);
    }
    updateTopicActions();
}

QStringList HelpContentsWindow::contentsPath(Q3ListViewItem* item) const
{
    QStringList path;
    for (Q3ListViewItem* node = item; node; node = node->parent()) {
        auto* topic = dynamic_cast<ContentsListViewItem*>(node);
        // The URL is put in front first and the title before it, so the list reads title, URL from
        // the outermost item inwards: chapter, its URL, page, its URL.
        path.prepend(topic ? topic->url() : node->text(1));
        path.prepend(node->text(0));
    }
    return path;
}

QString HelpContentsWindow::homePage()
{
    return rezovoDir() + QLatin1String("/html/home.htm");
}

// Finds the neighbour in the visible list without moving to it, starting from the selected item or
// else the current one. In the tree it goes on past topics with an empty URL, such as the
// "Uncategorized" group; in the results the direct neighbour is taken. Null means there is nowhere
// to go, which disables the action.
Q3ListViewItem* HelpContentsWindow::stepTopic(bool down) const
{
    if (visibleList() == m_tree) {
        Q3ListViewItem* item = m_tree->selectedItem();
        if (!item)
            item = m_tree->currentItem();
        if (!item)
            return nullptr;
        for (item = down ? item->itemBelow() : item->itemAbove(); item;
             item = down ? item->itemBelow() : item->itemAbove())
            if (!topicUrl(item).isEmpty())
                return item;
        return nullptr;
    }
    Q3ListViewItem* item = m_results->selectedItem();
    if (!item)
        item = m_results->currentItem();
    if (!item)
        return nullptr;
    return down ? item->itemBelow() : item->itemAbove();
}

Q3ListViewItem* HelpContentsWindow::nextTopicItem() const
{
    return stepTopic(true);
}

Q3ListViewItem* HelpContentsWindow::previousTopicItem() const
{
    return stepTopic(false);
}

void HelpContentsWindow::updateTopicActions()
{
    setRegistryActionEnabled("HelpNextTopic", nextTopicItem() != nullptr);
    setRegistryActionEnabled("HelpPrevTopic", previousTopicItem() != nullptr);
}

void HelpContentsWindow::nextTopic()
{
    setTopic(nextTopicItem());
}

void HelpContentsWindow::previousTopic()
{
    setTopic(previousTopicItem());
}

void HelpContentsWindow::setTopic(Q3ListViewItem* item)
{
    if (!item)
        return;
    // An item is followed only in the list that is on show. The step then acts like a click, so a
    // solution file still asks first and an external topic is selected but not opened.
    if (visibleList() == m_tree && item->listView() == m_tree) {
        m_tree->setCurrentItem(item);
        m_tree->ensureItemVisible(item);
        contentsClicked(item);
    } else if (visibleList() == m_results && item->listView() == m_results) {
        m_results->setCurrentItem(item);
        m_results->ensureItemVisible(item);
        resultClicked(item);
    }
    updateTopicActions();
}

void HelpContentsWindow::resultClicked(Q3ListViewItem* item)
{
    if (item)
        followLink(item->text(1));
    updateTopicActions();
}

void HelpContentsWindow::contentsClicked(Q3ListViewItem* item)
{
    // Done before the early returns, because the selection has moved even when the topic opens
    // nothing.
    updateTopicActions();
    auto* topic = dynamic_cast<ContentsListViewItem*>(item);
    if (!topic || topic->url().isEmpty() || topic->isExternal)
        return;
    const QString url = topic->url();
    // Taking the suffix from the URL's path keeps an anchor or query from becoming part of it.
    const QString suffix = QFileInfo(QUrl(url).path()).suffix();
    if (suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("wqp"), Qt::CaseInsensitive) == 0) {
        const QString text =
            QStringLiteral("You selected a solution file.  Continue and load '%1'?").arg(topic->text(0));
        // Any answer other than 1 keeps the current solution and leaves the link unfollowed.
        if (showRezovoMessageBox(2, this, QString(), QStringLiteral("Change solution?"), escapeMessageText(text), 1,
                                 2 | 0x100 | 0x200) != 1)
            return;
    }
    followLink(url);
}

void HelpContentsWindow::contentsDoubleClicked(Q3ListViewItem* item)
{
    auto* topic = dynamic_cast<ContentsListViewItem*>(item);
    // A single click has already followed the other topics; external ones wait for the double
    // click.
    if (topic && !topic->url().isEmpty() && topic->isExternal)
        followLink(topic->url());
}

void HelpContentsWindow::deferredPopulatePackages()
{
    // Each change starts the second anew, so a run of store changes rebuilds the tree once, after
    // the last one.
    m_packageTimer.start(1000);
}

void HelpContentsWindow::populatePackages()
{
    populatePackages(documentedFileEntries());
}

ContentsListViewItem* HelpContentsWindow::packageHeading(int index) const
{
    return index >= 0 && index < 3 ? m_headings[index] : nullptr;
}

// Drops the pointers without deleting the items. It has to be called when the tree's items were
// deleted elsewhere, or ensureHeading() would work on dead ones.
void HelpContentsWindow::forgetPackageHeadings()
{
    for (ContentsListViewItem*& heading : m_headings)
        heading = nullptr;
}

// Works on a reference into m_headings, so a new heading is stored at once. An existing one keeps
// its place in the tree and loses only its children. The index must be 0 to 2.
ContentsListViewItem* HelpContentsWindow::ensureHeading(int index)
{
    ContentsListViewItem*& heading = m_headings[index];
    if (heading) {
        // Deleting a child takes it out of its parent, so child(0) is the next one each time and
        // null at the end.
        while (QTreeWidgetItem* child = heading->child(0))
            delete child;
    } else {
        heading = new ContentsListViewItem(m_tree, QLatin1String(headingTitles[index]), packagesUrl);
        heading->showsInstalledCount = true;
    }
    return heading;
}

void HelpContentsWindow::populatePackages(const QList<Bookmark>& entries)
{
    // This rebuild covers a pending one, so the timer need not fire again.
    m_packageTimer.stop();
    m_tree->resetUrlIndex();
    for (int i = 0; i < 3; ++i)
        ensureHeading(i);
    if (entries.isEmpty()) {
        // With no entries left the headings go too, and the null pointers let the next call make
        // new ones.
        for (ContentsListViewItem*& heading : m_headings) {
            delete heading;
            heading = nullptr;
        }
        return;
    }
    QString currentPackages;
    ContentsListViewItem* packageItem = nullptr;
    ContentsListViewItem* groupItem = nullptr;
    QString groupText;
    Bookmark package;
    QString packageName;
    for (const Bookmark& entry : entries) {
        const QString packages = entry.key;
        // Entries of one package have to be adjacent: only a change of key starts a new package
        // item, so a key that came back later would get a second one. Groups within a package work
        // the same way.
        if (!packageItem || packages != currentPackages) {
            currentPackages = packages;
            // Without this reset, a package starting with the category that ended the previous one
            // would add its documents to the wrong group.
            groupItem = nullptr;
            // The key is a name and an optional title: "abc;ABC CPU Support" gives the name "abc"
            // and heading 1, while "abc" alone serves as both and goes under heading 0.
            const QStringList parts = packages.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            packageName = parts.value(0);
            const QString packageTitle = parts.size() > 1 ? parts.at(1) : packageName;
            package = entry;
            package.title = packageTitle;
            package.path = packageDocsUrl + packageName;
            int heading = 0;
            // Board support is tested first, so a title naming both board and CPU support goes
            // under heading 2.
            if (packageTitle.contains(QLatin1String("Board Support")))
                heading = 2;
            else if (packageTitle.contains(QLatin1String("CPU Support")) ||
                     packageTitle.contains(QLatin1String("Core Support")))
                heading = 1;
            packageItem = new ContentsListViewItem(m_headings[heading], package);
            packageItem->setDragEnabled(true);
        }
        // A compiled contents file becomes a topic tree directly under the package item instead of
        // a document entry, and without a help system it is passed over.
        if (entry.path.endsWith(QLatin1String("contents.bin"))) {
            if (g_helpSystem)
                g_helpSystem->loadCompiledContents(entry.path, packageItem);
            continue;
        }
        const QString group = entry.category.isEmpty() ? QStringLiteral("Uncategorized") : entry.category;
        // The comparison uses the stored category, not the shown one, so "ZZ" entries stay
        // together under "Other Files".
        if (!groupItem || group != groupText) {
            groupText = group;
            const QString shown = group == QLatin1String("ZZ") ? QStringLiteral("Other Files") : group;
            Bookmark groupRecord = package;
            // Only the package documentation group has a page of its own. The others get an empty
            // path, which makes them undraggable and lets stepTopic() skip them.
            groupRecord.path =
                group == QLatin1String("Package Documentation") ? packageDocsUrl + packageName : QString();
            groupRecord.title = shown;
            groupRecord.category = shown;
            groupItem = new ContentsListViewItem(packageItem, groupRecord);
            groupItem->setOpen(true);
            groupItem->setDragEnabled(!groupRecord.path.isEmpty());
        }
        auto* document = new ContentsListViewItem(groupItem, entry);
        document->setDragEnabled(!entry.path.isEmpty());
    }
    // All three headings exist here, since ensureHeading() ran for each; those that received no
    // package are hidden, not deleted.
    for (ContentsListViewItem* heading : m_headings)
        heading->setVisible(heading->childCount() > 0);
}
