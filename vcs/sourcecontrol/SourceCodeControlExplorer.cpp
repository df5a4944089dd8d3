/*
 * Shows a provider's repository in a dialog, with the directories as a tree on the left and the
 * files of the current directory on the right. Opening a directory item calls back into the
 * dialog, which lists the subdirectories and adds an item for each. Making an item current lists
 * its files and keeps the names in the item for the next visit. Both listings go through
 * listNames(), which takes the source-control mutex. The provider is borrowed, so it must outlive
 * the dialog; when it is null, listing, creating and refreshing end in the error report.
 */
#include "SourceCodeControlExplorer.h"

#include "app/services/SourceControl.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/RezovoListView.h"
#include "images/Pixmaps.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QInputDialog>

namespace {

// Decodes local 8-bit text into a string of its own, so the result no longer depends on the
// provider's buffer. Null becomes an empty string.
QString providerText(const char* text)
{
    return QString::fromLocal8Bit(text ? text : "");
}

// The names of one listing; false (with the error reported) when refused.
bool listNames(SourceCodeControlSystemInterface* provider, const QString& directory, bool directories,
               QStringList* names)
{
    // Held from the listing call to the last nextEntry(), since the provider hands out the entries
    // one by one and another call in between could disturb them.
    QMutexLocker lock(&sourceControl().mutex());
    unsigned count = 0;
    if (!provider || !provider->listDirectory(directory.toLocal8Bit().constData(), directories, &count)) {
        // Released before the report, so that this lock keeps no other thread waiting while the
        // error is shown.
        lock.unlock();
        reportSourceControlError();
        return false;
    }
    // The names are appended to what the caller passed in. A count of 0 is a success without
    // names, which only the return value tells from a refusal.
    for (unsigned i = 0; i < count; ++i)
        *names << providerText(provider->nextEntry());
    return true;
}

} // namespace

SourceCodeControlExplorerDirectoryItem::SourceCodeControlExplorerDirectoryItem(RezovoListView* tree,
                                                                               const QString& path,
                                                                               SourceCodeControlExplorer* explorer)
    : RezovoListViewItem(tree, nullptr, path), m_path(path), m_explorer(explorer)
{
    setExpandable(true);
    updatePixmap();
}

// The path grows from the parent's: below a root "/repo", the item "src" gets "/repo/src" and its
// child "ui" gets "/repo/src/ui". These paths are what the provider is asked about.
SourceCodeControlExplorerDirectoryItem::SourceCodeControlExplorerDirectoryItem(
    SourceCodeControlExplorerDirectoryItem* parent, Q3ListViewItem* after, const QString& name,
    SourceCodeControlExplorer* explorer)
    : RezovoListViewItem(parent, after, name), m_path(parent->path() + QLatin1Char('/') + name), m_explorer(explorer)
{
    // Expandable before its children are known; setOpen() takes this back when the listing brings
    // none.
    setExpandable(true);
    updatePixmap();
}

// Children are fetched at the first opening only; an item that already has some is just opened or
// closed.
void SourceCodeControlExplorerDirectoryItem::setOpen(bool open)
{
    if (open && !firstChild()) {
        m_explorer->addSubdirectories(this);
        // Still no children, because the directory is empty or the listing was refused: the item
        // turns into a closed leaf.
        if (!firstChild()) {
            setExpandable(false);
            RezovoListViewItem::setOpen(false);
            updatePixmap();
            return;
        }
    }
    RezovoListViewItem::setOpen(open);
    updatePixmap();
}

void SourceCodeControlExplorerDirectoryItem::opened()
{
    setOpen(true);
}

void SourceCodeControlExplorerDirectoryItem::updatePixmap()
{
    // The root is the one item without a parent item, and it keeps the repository icon whether
    // open or closed.
    if (!parent())
        setPixmap(0, *sourceControlRepositoryIcon());
    else
        setPixmap(0, isOpen() ? *folderOpenIcon() : *folderClosedIcon());
}

SourceCodeControlExplorerFileItem::SourceCodeControlExplorerFileItem(RezovoListView* list, Q3ListViewItem* after,
                                                                     const QString& name)
    : RezovoListViewItem(list, after, name)
{
    setPixmap(0, *fileIcon());
}

SourceCodeControlExplorer::SourceCodeControlExplorer(QWidget* parent, const QString& header,
                                                     SourceCodeControlSystemInterface* provider, bool withCancel)
    : RezovoDialog(parent, nullptr, true), m_provider(provider)
{
    setCaption(QStringLiteral("Repository Explorer"));
    if (!header.isEmpty())
        setHeaderTitle(header);
    auto* box = new QHBoxLayout(mainFrame());
    box->setContentsMargins(20, 20, 20, 20);
    m_tree = new RezovoListView(mainFrame(), "repository-directories");
    m_tree->addColumn(QStringLiteral("Options"));
    m_files = new RezovoListView(mainFrame(), "repository-files");
    m_files->addColumn(QStringLiteral("Filename"));
    for (RezovoListView* list : {m_tree, m_files}) {
        list->setAllColumnsShowFocus(true);
        list->setResizeMode(Q3ListView::LastColumn);
        list->setMinimumSize(200, 400);
        list->header()->hide();
        // Sorting is off, so rows stay in the order the provider named them, which the "after"
        // arguments below build up.
        list->setSorting(-1);
        box->addWidget(list, 100);
    }
    buttonFrame(true);
    const int ok = 1 | DefaultButton | AcceptButton;
    if (withCancel)
        addButtons(ok, 2 | EscapeButton | RejectButton);
    else
        addButtons(ok);
    connect(m_tree, qOverload<Q3ListViewItem*>(&Q3ListView::currentChanged), this,
            &SourceCodeControlExplorer::directorySelected);
    connect(m_tree, &Q3ListView::contextMenuRequested, this, &SourceCodeControlExplorer::contextMenuRequested);
    connect(m_tree, &Q3ListView::expanded, this, [](Q3ListViewItem* item) {
        if (auto* directory = dynamic_cast<SourceCodeControlExplorerDirectoryItem*>(item))
            directory->opened();
    });

    QString root;
    if (m_provider) {
        // The inner scope frees the mutex before the root item is opened. The mutex is recursive,
        // so an outer lock here would still be held when listNames() reports an error.
        QMutexLocker lock(&sourceControl().mutex());
        root = providerText(m_provider->repositoryRoot());
    }
    auto* rootItem = new SourceCodeControlExplorerDirectoryItem(m_tree, root, this);
    rootItem->setOpen(true);
    m_tree->setFocus();
    m_tree->setCurrentItem(rootItem);
    // Called directly so that the file list is filled even if setCurrentItem() announced no
    // change. If it did, the names are already in the item and the provider is not asked twice.
    directorySelected(rootItem);
}

SourceCodeControlExplorer::~SourceCodeControlExplorer()
{
    // The tree announces its last current-item change while it is destroyed.
    disconnect(m_tree, nullptr, this, nullptr);
}

QString SourceCodeControlExplorer::selectedDirectory() const
{
    auto* item = dynamic_cast<SourceCodeControlExplorerDirectoryItem*>(m_tree->currentItem());
    return item ? item->path() : QString();
}

// The bare file name; its directory comes from selectedDirectory().
QString SourceCodeControlExplorer::selectedFile() const
{
    Q3ListViewItem* item = m_files->currentItem();
    return item ? item->text(0) : QString();
}

void SourceCodeControlExplorer::addSubdirectories(SourceCodeControlExplorerDirectoryItem* item)
{
    QStringList names;
    if (!listNames(m_provider, item->path(), true, &names))
        return;
    // A null "after" puts the first name at the top, and each new item then follows the one before
    // it.
    Q3ListViewItem* after = nullptr;
    for (const QString& name : names)
        after = new SourceCodeControlExplorerDirectoryItem(item, after, name, this);
}

void SourceCodeControlExplorer::directorySelected(Q3ListViewItem* item)
{
    auto* directory = dynamic_cast<SourceCodeControlExplorerDirectoryItem*>(item);
    if (!directory)
        return;
    // The item is marked as listed even after a refusal, so selecting it again shows the names it
    // has without another report.
    if (!directory->isListed()) {
        listNames(m_provider, directory->path(), false, &directory->fileNames());
        directory->setListed(true);
    }
    m_files->clear();
    Q3ListViewItem* after = nullptr;
    for (const QString& name : directory->fileNames())
        after = new SourceCodeControlExplorerFileItem(m_files, after, name);
}

RezovoPopupMenu* SourceCodeControlExplorer::createContextMenu()
{
    auto* menu = new RezovoPopupMenu(this, "repository-explorer-menu");
    menu->insertItem(QStringLiteral("New"), 0);
    menu->insertItem(QStringLiteral("Refresh"), 1);
    return menu;
}

// Acts on the item under the pointer, which need not be the current one. A click on empty space
// has no item and opens no menu.
void SourceCodeControlExplorer::contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int)
{
    auto* directory = dynamic_cast<SourceCodeControlExplorerDirectoryItem*>(item);
    if (!directory)
        return;
    RezovoPopupMenu* menu = createContextMenu();
    const int choice = execPopupMenu(menu, point, -1);
    delete menu;
    // Any result other than 0 and 1, the ids given in createContextMenu(), does nothing.
    if (choice == 1) {
        refreshDirectory(directory);
    } else if (choice == 0) {
        bool confirmed = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("New"), QStringLiteral("Name:"),
                                                   QLineEdit::Normal, QString(), &confirmed);
        if (confirmed)
            makeDirectory(directory, name);
    }
}

void SourceCodeControlExplorer::refreshDirectory(SourceCodeControlExplorerDirectoryItem* item)
{
    QMutexLocker lock(&sourceControl().mutex());
    if (!m_provider || !m_provider->refreshDirectory(item->path().toLocal8Bit().constData())) {
        lock.unlock();
        reportSourceControlError();
    }
}

void SourceCodeControlExplorer::makeDirectory(SourceCodeControlExplorerDirectoryItem* item, const QString& name)
{
    QMutexLocker lock(&sourceControl().mutex());
    if (!m_provider ||
        !m_provider->makeDirectory(item->path().toLocal8Bit().constData(), name.toLocal8Bit().constData())) {
        lock.unlock();
        reportSourceControlError();
        return;
    }
    // Deleting a child takes it out of the parent, so firstChild() moves on until none is left.
    // The old items must go first, or addSubdirectories() would add every name a second time
    // beside them.
    while (Q3ListViewItem* child = item->firstChild())
        delete child;
    addSubdirectories(item);
}
