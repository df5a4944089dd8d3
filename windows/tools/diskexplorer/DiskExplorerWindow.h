#pragma once

// DiskExplorerWindow: a file-manager pane. A lazily filled folder tree beside
// the current folder's sortable listing, a box of visited locations, back,
// forward and up with drop-down histories, and a filter menu. "//" stands for
// the computer, whose listing is its volumes.

#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>

class DropdownAction;
class Q3ListView;
class Q3ListViewItem;
class RezovoAction;
class RezovoComboBoxQt4;
class RezovoListView;
class RezovoPopupMenu;
class RezovoSplitter;
class QComboBox;

// A row of the folder tree or of the listing; folder rows fill their
// children the first time they open.
class FileSystemItem : public RezovoListViewItem {
public:
    // Appended after the parent's last child; a null info makes a row
    // without file information.
    FileSystemItem(Q3ListViewItem* parent, const QFileInfo* info, bool folderItem);
    FileSystemItem(Q3ListView* parent, const QFileInfo* info, bool folderItem);
    ~FileSystemItem() override;

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    void setOpen(bool open) override;
    void setup() override;

    bool isFolderItem() const { return folderItem; }
    bool hasNoFileInformation() const { return noFileInformation; }
    QString name() const { return displayName; }
    const QFileInfo& fileInfo() const { return info; }
    bool isDir() const { return info.isDir(); }
    bool isFile() const { return info.isFile(); }

private:
    void refreshEntry();

    QPixmap icon;
    QFileInfo info;
    bool folderItem;
    bool noFileInformation;
    QString displayName;
    // The date column's text, made when first asked for.
    mutable QString modifiedText;
};

// Rows for one location under parent (top level when null): the volumes for
// "//", else the folder's entries without hidden ones, "." and ".."; with
// folderItems only its folders, as folder rows. nameFilters (wildcards)
// restrict the plain files. The number of rows made.
int populateFileSystemItems(Q3ListView* view, Q3ListViewItem* parent, const QString& path, bool folderItems,
                            const QStringList& nameFilters = QStringList());
// Inserts an item at index, at the end when index is negative.
void insertComboItem(QComboBox* box, const QPixmap& pixmap, const QString& text, int index);

class DiskExplorerWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    DiskExplorerWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
                       const char* name = nullptr, unsigned flags = 0);
    ~DiskExplorerWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    QString currentPath() const;
    RezovoListView* folderTree() const { return tree; }
    RezovoListView* fileList() const { return list; }
    RezovoComboBoxQt4* locationBox() const { return location; }
    const QStringList& locationPaths() const { return paths; }
    const QStringList& backHistory() const { return backList; }
    const QStringList& forwardHistory() const { return forwardList; }
    RezovoAction* upAction() const { return upButton; }
    DropdownAction* backAction() const { return backButton; }
    DropdownAction* forwardAction() const { return forwardButton; }
    RezovoPopupMenu* backMenu() const { return backPopup; }
    RezovoPopupMenu* forwardMenu() const { return forwardPopup; }
    RezovoPopupMenu* filterMenu() const { return filterPopup; }
    FileSystemItem* computerItem() const { return computer; }

    void goTo(const QString& path);

public slots:
    void refresh();

private slots:
    void directorySelected(Q3ListViewItem* item);
    void doubleClicked(Q3ListViewItem* item);
    void volumeActivated(int index);
    void up();
    void showFolders(bool show);
    void filterSelected(int index);
    void forward();
    void back();
    void forwardMenuAboutToShow();
    void backMenuAboutToShow();
    void forwardMultiple(int index);
    void backMultiple(int index);

private:
    void navigate(const QString& path);
    void updateFileList();
    void selectInTree();

    RezovoListView* tree = nullptr;
    RezovoListView* list = nullptr;
    RezovoComboBoxQt4* location = nullptr;
    // The current location's absolute path, or "//".
    QString current;
    QStringList paths;
    RezovoPopupMenu* filterPopup = nullptr;
    RezovoPopupMenu* forwardPopup = nullptr;
    RezovoPopupMenu* backPopup = nullptr;
    DropdownAction* filterButton = nullptr;
    QStringList nameFilters;
    QStringList forwardList;
    QStringList backList;
    DropdownAction* forwardButton = nullptr;
    DropdownAction* backButton = nullptr;
    RezovoAction* upButton = nullptr;
    FileSystemItem* computer = nullptr;
    RezovoSplitter* splitter = nullptr;
    RezovoAction* foldersButton = nullptr;
};
