#pragma once

// The pending-changes tool window: one row per file whose source-control
// status waits to be committed or taken in, the source-control operations
// on the selected rows and the comparison of a row with the repository.

#include "app/services/SourceControlTypes.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QMap>
#include <QPointer>

#include <array>

class Q3ListViewItem;
class QSignalMapper;
class RezovoListView;
class RezovoPopupMenu;

// The 9x16 marks beside a row's icon: grey hourglass, red no-entry disc,
// orange exclamation mark, orange tick, green plus, orange cross, blue tick.
const QPixmap& sourceControlUnknownDecoration();
const QPixmap& sourceControlNotControlledDecoration();
const QPixmap& sourceControlConflictDecoration();
const QPixmap& sourceControlModifiedDecoration();
const QPixmap& sourceControlAddedDecoration();
const QPixmap& sourceControlRemovedDecoration();
const QPixmap& sourceControlCleanDecoration();

// The mark for a status.
QPixmap sourceControlStatusDecoration(const SourceControlItemStatus& status);

// The file-name part of a relative path.
QString sourceControlFileName(const QString& relativePath);

// The shown path: the repository path in front when there is one.
QString sourceControlShownPath(const QString& repositoryPath, const QString& relativePath);

class PendingChangesItem : public RezovoListViewItem {
public:
    PendingChangesItem(Q3ListView* parent, Q3ListViewItem* after, const SourceControlItemStatus& status,
                       const QString& repositoryPath);

    const SourceControlItemStatus& status() const { return m_status; }
    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    QPixmap decorationPixmap() const override;

private:
    SourceControlItemStatus m_status;
    QString m_repositoryPath;
    QPixmap m_decoration;
};

class PendingChangesWindow : public RezovoDockWindow {
    Q_OBJECT

public:
    PendingChangesWindow(QWidget* parent, const QString& caption, const char* name);
    ~PendingChangesWindow() override;

    // The one window; null while there is none.
    static PendingChangesWindow* instance();

    QString defaultDockSite(const QString& perspective) override;

    // Every status change of an explorer item.
    void statusChanged(const SourceControlItemStatus& status);
    void clear();
    // The relative paths of the selected rows whose explorer item exists.
    QStringList selectedProjectItems() const;
    // The repository path shown in front of relative paths.
    void setRepositoryPath(const QString& path) { m_repositoryPath = path; }

    RezovoListView* listView() const { return m_list; }
    RezovoAction* showLogAction() const { return m_showLog; }
    // The action of an operation code; null when there is none.
    RezovoAction* operationAction(int code) const;
    // The context menu's contents; the caller runs and deletes it.
    RezovoPopupMenu* createContextMenu();

public slots:
    void listViewDoubleClicked(Q3ListViewItem* item);
    void listViewContextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void showLog();
    void runVCS(int code);
    void selectAll();
    void selectionChanged();

private:
    RezovoListView* m_list = nullptr;
    RezovoAction* m_showLog = nullptr;
    std::array<RezovoAction*, SourceControlOperationCount> m_actions{};
    QSignalMapper* m_mapper = nullptr;
    QMap<QString, PendingChangesItem*> m_rows;
    QString m_repositoryPath;
};
