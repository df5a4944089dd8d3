#pragma once

// The repository explorer: a tree of the repository's directories and the
// file names of the selected one, each listed once, on demand, through the
// active provider; directories can be created and refreshed.

#include "app/services/SourceControlInterface.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/widgets/RezovoDialog.h"

#include <QStringList>

class Q3ListViewItem;
class RezovoListView;
class RezovoPopupMenu;
class SourceCodeControlExplorer;

class SourceCodeControlExplorerDirectoryItem : public RezovoListViewItem {
public:
    // The root, named by the provider's path.
    SourceCodeControlExplorerDirectoryItem(RezovoListView* tree, const QString& path,
                                           SourceCodeControlExplorer* explorer);
    SourceCodeControlExplorerDirectoryItem(SourceCodeControlExplorerDirectoryItem* parent, Q3ListViewItem* after,
                                           const QString& name, SourceCodeControlExplorer* explorer);

    QString path() const { return m_path; }
    bool isListed() const { return m_listed; }
    void setListed(bool listed) { m_listed = listed; }
    QStringList& fileNames() { return m_fileNames; }

    void setOpen(bool open) override;
    // The tree opened the item itself.
    void opened();
    void updatePixmap();

private:
    QString m_path;
    bool m_listed = false;
    QStringList m_fileNames;
    SourceCodeControlExplorer* m_explorer;
};

class SourceCodeControlExplorerFileItem : public RezovoListViewItem {
public:
    SourceCodeControlExplorerFileItem(RezovoListView* list, Q3ListViewItem* after, const QString& name);
};

class SourceCodeControlExplorer : public RezovoDialog {
    Q_OBJECT

public:
    SourceCodeControlExplorer(QWidget* parent, const QString& header, SourceCodeControlSystemInterface* provider,
                              bool withCancel);
    ~SourceCodeControlExplorer() override;

    QString selectedDirectory() const;
    QString selectedFile() const;
    void addSubdirectories(SourceCodeControlExplorerDirectoryItem* item);

    RezovoListView* directoryTree() const { return m_tree; }
    RezovoListView* fileList() const { return m_files; }
    // The directory item's menu: "New" (0) and "Refresh" (1).
    RezovoPopupMenu* createContextMenu();
    // The menu's commands on a directory item.
    void refreshDirectory(SourceCodeControlExplorerDirectoryItem* item);
    void makeDirectory(SourceCodeControlExplorerDirectoryItem* item, const QString& name);

public slots:
    void directorySelected(Q3ListViewItem* item);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);

private:
    SourceCodeControlSystemInterface* m_provider;
    RezovoListView* m_tree;
    RezovoListView* m_files;
};
