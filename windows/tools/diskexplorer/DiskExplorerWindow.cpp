/*
 * Shows the file system as a folder tree beside a file list, with a box of visited locations and a
 * back and forward history. Tree selections, double clicks, the Up button and the location box go
 * through goTo, which records history, while Back and Forward move entries between the two history
 * lists themselves. Both ways end in navigate, which sets the current path, refills the list and
 * selects the matching tree row with the tree's signals blocked, so that no second navigation
 * starts. Tree rows read their subfolders when first opened, through the same function that fills
 * the list.
 */
#include "DiskExplorerWindow.h"

#include "app/mainwindow/WindowSettings.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/RezovoSplitter.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/TextHelpers.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QHash>
#include <QHeaderView>
#include <QRegExp>

#include <sys/stat.h>
#include <time.h>

namespace {

// The entry's modification time in local time, from localtime_r: the
// conversion of QFileInfo::lastModified runs mktime, which checks the time
// zone file on every call, and a folder of many files pays for it per row.
QDateTime localModificationTime(const QFileInfo& info)
{
    struct stat status;
    // If either system call fails, Qt's slower conversion supplies the date.
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status) != 0)
        return info.lastModified();
    struct tm local;
    if (!::localtime_r(&status.st_mtime, &local))
        return info.lastModified();
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024. tm_gmtoff is
    // in seconds east of UTC, the unit Qt::OffsetFromUTC takes.
    return QDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                     QTime(local.tm_hour, local.tm_min, local.tm_sec), Qt::OffsetFromUTC, int(local.tm_gmtoff));
}

// Marks the level above the drives. It is not a folder to read, so the functions here test for it
// before they treat a path as a real one.
const QString ComputerPath = QStringLiteral("//");

// The display entry of a location: flags 13 gives the file name only, 0 the
// absolute path with native separators; "Computer" for "//".
struct FileEntry {
    QPixmap icon;
    QString text;
};

FileEntry makeEntry(const QString& path, const QFileInfo* info, bool nameOnly)
{
    static QFileIconProvider provider;
    FileEntry entry;
    if (path == ComputerPath) {
        entry.text = QStringLiteral("Computer");
        entry.icon = provider.icon(QFileIconProvider::Computer).pixmap(16, 16);
        return entry;
    }
    const QFileInfo fileInfo = info ? *info : QFileInfo(path);
    if (nameOnly) {
        entry.text = fileInfo.fileName();
        // The root folder has no file name, so its full path is shown instead of a blank row.
        if (entry.text.isEmpty())
            entry.text = QDir::toNativeSeparators(fileInfo.absoluteFilePath());
    } else {
        entry.text = QDir::toNativeSeparators(fileInfo.absoluteFilePath());
    }
    // One icon per kind of file: asking the provider for every file of a big
    // folder costs more than listing it.
    static QHash<QString, QPixmap> icons;
    // A suffix cannot contain "/", so the folder key never collides with a file's. "a.TXT" and
    // "b.txt" share the key "txt", and files without a suffix share one icon as well.
    const QString key = fileInfo.isDir() ? QStringLiteral("/") : fileInfo.suffix().toLower();
    auto found = icons.find(key);
    if (found == icons.end())
        found = icons.insert(key, provider.icon(fileInfo).pixmap(16, 16));
    entry.icon = *found;
    return entry;
}

QIcon iconOf(QPixmap* pixmap)
{
    return pixmap ? QIcon(*pixmap) : QIcon();
}

int sizeStyle()
{
    EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/Size Display Unit"));
    return value ? value->intValue() : 0;
}

// By index: walking the siblings costs a search for each step.
Q3ListViewItem* lastChild(Q3ListView* view, Q3ListViewItem* parent)
{
    // Null when there are no children yet, since the new row then has no sibling to follow.
    QTreeWidgetItem* last =
        parent ? (parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr)
               : (view->topLevelItemCount() ? view->topLevelItem(view->topLevelItemCount() - 1) : nullptr);
    return static_cast<Q3ListViewItem*>(last);
}

// The patterns of a filter entry: the text between its first and second "|".
QString filterPatterns(const QString& entry)
{
    // "C Files|c;h" gives "c;h".
    return entry.section(QLatin1Char('|'), 1, 1);
}

} // namespace

// Passing the last sibling places the new row after it, which keeps the order of the directory
// listing. The file information is copied, so callers may pass the address of a loop variable. A
// null pointer makes the "Computer" row.
FileSystemItem::FileSystemItem(Q3ListViewItem* parent, const QFileInfo* fileInfo, bool folder)
    : RezovoListViewItem(parent, lastChild(parent->listView(), parent)), info(fileInfo ? *fileInfo : QFileInfo()),
      folderItem(folder), noFileInformation(fileInfo == nullptr)
{
    refreshEntry();
}

FileSystemItem::FileSystemItem(Q3ListView* parent, const QFileInfo* fileInfo, bool folder)
    : RezovoListViewItem(parent, lastChild(parent, nullptr)), info(fileInfo ? *fileInfo : QFileInfo()),
      folderItem(folder), noFileInformation(fileInfo == nullptr)
{
    refreshEntry();
}

FileSystemItem::~FileSystemItem() = default;

void FileSystemItem::refreshEntry()
{
    // A folder shows its expand mark until opening finds it empty.
    setExpandable(folderItem);
    const FileEntry entry = makeEntry(noFileInformation ? ComputerPath : info.absoluteFilePath(),
                                      noFileInformation ? nullptr : &info, true);
    displayName = entry.text;
    icon = entry.icon;
    // A null text makes the next request for the date column work it out again.
    modifiedText = QString();
}

QString FileSystemItem::text(int column) const
{
    switch (column) {
    case 0:
        return displayName;
    case 1:
        if (noFileInformation || info.isDir())
            return QString();
        // The trailing space keeps the right-aligned size off the edge of the column.
        return formatFileSize(uint64_t(info.size()), sizeStyle(), QStringLiteral("B"), true) + QLatin1Char(' ');
    case 2:
        if (noFileInformation)
            return QString();
        // The date is worked out on first request and then kept. The leading space also means that
        // a stored text is never null, so null can stand for "not yet known".
        if (modifiedText.isNull())
            modifiedText = QLatin1Char(' ') + dateTimeText(localModificationTime(info));
        return modifiedText;
    default:
        return QString();
    }
}

const QPixmap* FileSystemItem::pixmap(int column) const
{
    return column == 0 && !icon.isNull() ? &icon : nullptr;
}

// Folders come before files whichever column is compared, so only two rows of the same kind reach
// the switch. Names are compared in lower case: "Makefile" and "makefile" count as equal.
int FileSystemItem::compare(Q3ListViewItem* item, int column, bool ascending) const
{
    (void)ascending;
    const auto* other = static_cast<const FileSystemItem*>(item);
    const bool dir = info.isDir();
    const bool otherDir = other->info.isDir();
    if (dir && !otherDir)
        return -1;
    if (!dir && otherDir)
        return 1;
    const auto byName = [&]() {
        const QString a = info.fileName().toLower();
        const QString b = other->info.fileName().toLower();
        return a < b ? -1 : a == b ? 0 : 1;
    };
    switch (column) {
    case 0:
        return byName();
    case 1:
        // The size column is blank for folders, so they are ordered by name there.
        if (dir)
            return byName();
        return info.size() < other->info.size() ? -1 : info.size() == other->info.size() ? 0 : 1;
    case 2: {
        const QDateTime a = info.lastModified();
        const QDateTime b = other->info.lastModified();
        return a < b ? -1 : a == b ? 0 : 1;
    }
    default:
        return 0;
    }
}

void FileSystemItem::setOpen(bool open)
{
    if (!folderItem)
        return;
    // The window's constructor adds the drives below this row, so there is nothing to read from
    // disk.
    if (noFileInformation) {
        RezovoListViewItem::setOpen(open);
        return;
    }
    if (!info.isDir())
        return;
    // The disk is read only while the row has no children; closing and reopening a filled folder
    // shows the same rows again.
    if (open && childCount() == 0) {
        const QString path = info.absoluteFilePath();
        const bool readable = QFileInfo(path).isReadable() && QDir(path).isReadable();
        if (readable && populateFileSystemItems(listView(), this, path, folderItem) > 0) {
            RezovoListViewItem::setOpen(true);
        } else {
            // An unreadable folder, or one without subfolders, loses its expand mark and stays
            // closed.
            setExpandable(false);
            RezovoListViewItem::setOpen(false);
        }
        return;
    }
    RezovoListViewItem::setOpen(open);
}

void FileSystemItem::setup()
{
    setExpandable(folderItem);
    RezovoListViewItem::setup();
}

// Adds rows and returns how many it made; setOpen uses a count of zero to recognize a folder with
// nothing to expand. Existing rows are left in place, so the caller must start from an empty list
// or an unfilled row. With folderItems set, files are skipped. A null parent puts the rows at the
// top level of the view.
int populateFileSystemItems(Q3ListView* view, Q3ListViewItem* parent, const QString& path, bool folderItems,
                            const QStringList& nameFilters)
{
    int made = 0;
    if (path == ComputerPath) {
        for (const QFileInfo& drive : QDir::drives()) {
            new FileSystemItem(view, &drive, folderItems);
            ++made;
        }
        return made;
    }
    QList<QRegExp> patterns;
    // Filters are bare extensions. "c" becomes "*.c", which must match the whole name, so "main.c"
    // passes but "main.cpp" does not. Case counts too: "MAIN.C" is left out.
    for (const QString& pattern : nameFilters)
        patterns.append(QRegExp(QStringLiteral("*.") + pattern, Qt::CaseSensitive, QRegExp::Wildcard));
    // Painting is held back while the rows are added, and the earlier state is restored rather
    // than forced on, in case the caller had already turned updates off.
    const bool updates = view->updatesEnabled();
    view->setUpdatesEnabled(false);
    QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (folderItems && !entry.isDir())
            continue;
        // Folders pass every filter so that the user can still go into them. An empty pattern list
        // lets every file through.
        if (!entry.isDir() && !patterns.isEmpty()) {
            bool matched = false;
            for (const QRegExp& pattern : patterns)
                matched = matched || pattern.exactMatch(entry.fileName());
            if (!matched)
                continue;
        }
        if (parent)
            new FileSystemItem(parent, &entry, folderItems);
        else
            new FileSystemItem(view, &entry, folderItems);
        ++made;
    }
    view->setUpdatesEnabled(updates);
    return made;
}

void insertComboItem(QComboBox* box, const QPixmap& pixmap, const QString& text, int index)
{
    // A negative index appends.
    box->insertItem(index < 0 ? box->count() : index, QIcon(pixmap), text);
}

DiskExplorerWindow::DiskExplorerWindow(const QString& caption, const QIcon& windowIcon, const QString& windowName,
                                       QWidget* parent, const char* name, unsigned flags)
    : RezovoDockWindow(caption, windowIcon, windowName, parent, name, flags), current(QDir::currentPath())
{
    backPopup = new RezovoPopupMenu(this);
    forwardPopup = new RezovoPopupMenu(this);
    backButton = new DropdownAction(QStringLiteral("Back"), iconOf(leftArrowIcon()), QStringLiteral("&Back"),
                                    QKeySequence(), this, backPopup, "DiskExplorerBack");
    backButton->setEnabled(false);
    forwardButton = new DropdownAction(QStringLiteral("Forward"), iconOf(rightArrowIcon()), QStringLiteral("&Forward"),
                                       QKeySequence(), this, forwardPopup, "DiskExplorerForward");
    forwardButton->setEnabled(false);
    upButton = new RezovoAction(QStringLiteral("Up"), iconOf(upFolderIcon()), QStringLiteral("&Up"), QKeySequence(),
                                this, "DiskExplorerUp");
    foldersButton = new RezovoAction(QStringLiteral("Folders"), iconOf(folderClosedIcon()), QStringLiteral("&Folders"),
                                     QKeySequence(), this, "DiskExplorerFolders", true);
    foldersButton->setOn(true);

    filterPopup = new RezovoPopupMenu(this);
    const QStringList& filters = fileFilterList.filters;
    for (int i = 0; i < filters.size(); ++i) {
        // The menu id is the filter's index, by which filterSelected finds the entry again. "C
        // Files|c;h" appears as "C Files", then a tab and "(*.c *.h)".
        const QString filterName = filters.at(i).section(QLatin1Char('|'), 0, 0);
        const QStringList parts = filterPatterns(filters.at(i)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filterPopup->insertItem(
            filterName + QStringLiteral("\t(*.") + parts.join(QStringLiteral(" *.")) + QLatin1Char(')'), i);
    }
    filterPopup->setCheckable(true);
    if (!filters.isEmpty())
        filterPopup->setItemChecked(0, true);
    connect(filterPopup, SIGNAL(activated(int)), this, SLOT(filterSelected(int)));
    filterButton = new DropdownAction(QStringLiteral("Filter"), iconOf(filterFlippedIcon()), QStringLiteral("Filter"),
                                      QKeySequence(), this, filterPopup, "DiskExplorerFilter");
    filterButton->setStatusTip(QStringLiteral("Filters the files in the disk explorer"));
    filterButton->setPopupOnClick(true);

    WidgetStrip* strip = dockToolbar();
    backButton->addTo(strip);
    forwardButton->addTo(strip);
    upButton->addTo(strip);
    strip->addSeparator();
    filterButton->addTo(strip);
    strip->addSeparator();
    foldersButton->addTo(strip);

    splitter = new RezovoSplitter(QList<float>{0.25f, 0.5f}, Qt::Horizontal, this, "Disk Explorer Main Splitter");
    location = new RezovoComboBoxQt4(this, "disk-explorer-combo:flat");
    // Each row of the box pairs with the entry of the same index in paths, so the box must not add
    // rows of its own.
    location->setInsertPolicy(QComboBox::NoInsert);
    location->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    tree = new RezovoListView(splitter, "DiskExplorerFolders");
    tree->addColumn(QStringLiteral("Folders"));
    tree->setAllColumnsShowFocus(true);
    tree->setResizeMode(Q3ListView::LastColumn);
    tree->setRootIsDecorated(true);
    list = new RezovoListView(splitter, "DiskExplorerFiles");
    list->addColumn(QStringLiteral("Name"));
    list->addColumn(QStringLiteral("Size"));
    list->addColumn(QStringLiteral("Date Modified"));
    list->setColumnAlignment(1, Qt::AlignRight);
    list->header()->setSortIndicatorShown(true);
    list->setAllColumnsShowFocus(true);
    list->setSorting(0, true);
    setFocusProxy(list);
    strip->setFocusProxy(list);

    connect(tree, SIGNAL(selectionChanged(Q3ListViewItem*)), this, SLOT(directorySelected(Q3ListViewItem*)));
    connect(list, SIGNAL(doubleClicked(Q3ListViewItem*)), this, SLOT(doubleClicked(Q3ListViewItem*)));
    // Expanding a row in the view calls the item's own setOpen, which reads the subfolders. If
    // this signal comes again for a filled row, the children are already there and are not read
    // twice.
    connect(tree, &Q3ListView::expanded, this, [](Q3ListViewItem* item) { item->setOpen(true); });
    connect(upButton, SIGNAL(activated()), this, SLOT(up()));
    connect(foldersButton, SIGNAL(toggled(bool)), this, SLOT(showFolders(bool)));
    connect(location, SIGNAL(activated(int)), this, SLOT(volumeActivated(int)));
    connect(forwardButton, SIGNAL(activated()), this, SLOT(forward()));
    connect(backButton, SIGNAL(activated()), this, SLOT(back()));
    connect(backPopup, SIGNAL(aboutToShow()), this, SLOT(backMenuAboutToShow()));
    connect(backPopup, SIGNAL(activated(int)), this, SLOT(backMultiple(int)));
    connect(forwardPopup, SIGNAL(aboutToShow()), this, SLOT(forwardMenuAboutToShow()));
    connect(forwardPopup, SIGNAL(activated(int)), this, SLOT(forwardMultiple(int)));

    boxLayout()->addWidget(location, 0);
    boxLayout()->addWidget(splitter, 100);

    // This must be set before a drive is selected below, because the selection can lead to
    // selectInTree, which starts from this row.
    computer = new FileSystemItem(tree, nullptr, true);
    const QFileInfoList drives = QDir::drives();
    for (const QFileInfo& drive : drives)
        new FileSystemItem(computer, &drive, true);
    if (Q3ListViewItem* first = computer->firstChild())
        tree->setSelected(first, true);
    computer->setOpen(true);
    // Selecting the first drive can run goTo and record the starting folder. The history is
    // emptied so that the window opens with nothing to go back to, and updateFileList then sets
    // the buttons to match.
    backList.clear();
    forwardList.clear();
    updateFileList();
    splitter->setSizes({width() / 3, 2 * width() / 3});
}

DiskExplorerWindow::~DiskExplorerWindow() = default;

QString DiskExplorerWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockBottom");
}

QString DiskExplorerWindow::currentPath() const
{
    return current;
}

void DiskExplorerWindow::refresh()
{
    // Rereads the file list only; folders already loaded in the tree stay as they are.
    updateFileList();
}

// Goes to a new place and records the step. The old path is saved before navigate overwrites it,
// and the forward history is dropped because it no longer follows from here. Going to the current
// path does nothing, so it leaves no duplicate in the history.
void DiskExplorerWindow::goTo(const QString& path)
{
    if (path == currentPath())
        return;
    backList.prepend(currentPath());
    forwardList.clear();
    navigate(path);
}

// Shows a path without touching the history, so each caller must update backList and forwardList
// first; the buttons are enabled from those lists on the way.
void DiskExplorerWindow::navigate(const QString& path)
{
    const FileEntry entry = makeEntry(path, nullptr, false);
    current = path == ComputerPath ? path : QDir(path).absolutePath();
    int found = -1;
    for (int i = 0; i < location->count(); ++i) {
        if (location->itemText(i) == entry.text) {
            found = i;
            break;
        }
    }
    // A place seen for the first time is added to the box and to paths together, which keeps their
    // indexes equal. Later visits reuse the row.
    if (found < 0) {
        insertComboItem(location, entry.icon, entry.text, -1);
        paths.append(current);
        found = location->count() - 1;
    }
    location->setCurrentIndex(found);
    updateFileList();
    selectInTree();
}

void DiskExplorerWindow::updateFileList()
{
    list->clear();
    populateFileSystemItems(list, nullptr, currentPath(), false, nameFilters);
    forwardButton->setEnabled(!forwardList.isEmpty());
    backButton->setEnabled(!backList.isEmpty());
    upButton->setEnabled(currentPath() != ComputerPath);
}

// Walks down from the first drive, one path part at a time. For "/home/user" it opens the drive
// row, finds "home", opens that and finds "user". For "/" there are no parts, so the drive row
// itself is selected.
void DiskExplorerWindow::selectInTree()
{
    // Without this, selecting the row would call directorySelected and navigate again from within
    // navigate.
    const QSignalBlocker blocker(tree);
    if (currentPath() == ComputerPath) {
        tree->setCurrentItem(computer);
        tree->setSelected(computer, true);
        tree->ensureItemVisible(computer);
        return;
    }
    const QStringList parts = currentPath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Q3ListViewItem* row = computer->firstChild();
    if (!row)
        return;
    for (const QString& part : parts) {
        // Opening the row creates its children, so it has to come before the search among them.
        row->setOpen(true);
        Q3ListViewItem* next = nullptr;
        for (Q3ListViewItem* child = row->firstChild(); child; child = child->nextSibling()) {
            if (child->text(0) == part) {
                next = child;
                break;
            }
        }
        // A part with no matching row, such as a hidden folder, leaves the tree's selection as it
        // was.
        if (!next)
            return;
        row = next;
    }
    tree->setCurrentItem(row);
    tree->setSelected(row, true);
    tree->ensureItemVisible(row);
}

void DiskExplorerWindow::directorySelected(Q3ListViewItem* item)
{
    if (!item)
        return;
    auto* row = static_cast<FileSystemItem*>(item);
    // The "Computer" row has no path of its own, so the marker stands in for it.
    goTo(row->hasNoFileInformation() ? ComputerPath : row->fileInfo().absoluteFilePath());
}

void DiskExplorerWindow::doubleClicked(Q3ListViewItem* item)
{
    if (!item)
        return;
    auto* row = static_cast<FileSystemItem*>(item);
    if (row->isDir()) {
        goTo(row->fileInfo().absoluteFilePath());
        return;
    }
    if (MainWindowInterface* window = mainWindowInterface())
        window->openFile(row->fileInfo().absoluteFilePath());
}

void DiskExplorerWindow::up()
{
    if (current == ComputerPath)
        return;
    // The parent of "/home/user" is "/home"; above a root folder comes the "Computer" level, where
    // going up ends.
    if (QDir(current).isRoot())
        goTo(ComputerPath);
    else
        goTo(QFileInfo(currentPath()).absolutePath());
}

void DiskExplorerWindow::volumeActivated(int index)
{
    if (index >= 0 && index < paths.size())
        goTo(paths.at(index));
}

void DiskExplorerWindow::showFolders(bool show)
{
    tree->setVisible(show);
}

void DiskExplorerWindow::filterSelected(int index)
{
    const QStringList& filters = fileFilterList.filters;
    if (index < 0 || index >= filters.size())
        return;
    const QString patterns = filterPatterns(filters.at(index));
    // The pattern "*" becomes an empty list, which populateFileSystemItems takes as no filter.
    // "c;h" becomes the two extensions "c" and "h".
    nameFilters = patterns == QLatin1String("*") ? QStringList() : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    filterPopup->setCheckable(true);
    // The check marks act as a single choice: the chosen filter is checked and the others are
    // cleared.
    for (int i = 0; i < filters.size(); ++i)
        filterPopup->setItemChecked(i, i == index);
    updateFileList();
}

// The nearest place is at the front of backList but at the end of forwardList. Each step therefore
// takes from the front of one and appends to the other, and forward does the reverse.
void DiskExplorerWindow::back()
{
    if (backList.isEmpty())
        return;
    forwardList.append(currentPath());
    navigate(backList.takeFirst());
}

void DiskExplorerWindow::forward()
{
    if (forwardList.isEmpty())
        return;
    backList.prepend(currentPath());
    navigate(forwardList.takeLast());
}

// Takes index + 1 steps back but navigates once, so the folders passed on the way are not read. At
// D with C, B, A behind, index 1 moves D and then C to forwardList, shows B and leaves A in
// backList.
void DiskExplorerWindow::backMultiple(int index)
{
    QString target = currentPath();
    for (int i = 0; i <= index && !backList.isEmpty(); ++i) {
        forwardList.append(target);
        target = backList.takeFirst();
    }
    navigate(target);
}

// Mirrors backMultiple. With D, C in forwardList and B current, index 1 puts B and then C at the
// front of backList and shows D.
void DiskExplorerWindow::forwardMultiple(int index)
{
    QString target = currentPath();
    for (int i = 0; i <= index && !forwardList.isEmpty(); ++i) {
        backList.prepend(target);
        target = forwardList.takeLast();
    }
    navigate(target);
}

// Rebuilt at each opening because the history changes between them. The id is the position in
// backList, so the first row means one step back in backMultiple.
void DiskExplorerWindow::backMenuAboutToShow()
{
    backPopup->clear();
    for (int i = 0; i < backList.size(); ++i) {
        const FileEntry entry = makeEntry(backList.at(i), nullptr, false);
        backPopup->insertItem(QIcon(entry.icon), abbreviatePath(entry.text, 0, 40), i);
    }
}

void DiskExplorerWindow::forwardMenuAboutToShow()
{
    forwardPopup->clear();
    for (int i = 0; i < forwardList.size(); ++i) {
        // Read from the end so that the nearest place comes first: a list of D, C shows C with id
        // 0 and D with id 1, matching the steps that forwardMultiple counts.
        const FileEntry entry = makeEntry(forwardList.at(forwardList.size() - 1 - i), nullptr, false);
        forwardPopup->insertItem(QIcon(entry.icon), abbreviatePath(entry.text, 0, 40), i);
    }
}
