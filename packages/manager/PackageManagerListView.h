#pragma once

// The package manager's list: one row per known package with its title,
// version, type, status and the action chosen for it, optionally grouped
// under one logo row per vendor, narrowed by a search text with a small
// prefix language ("status:", "type:", "action:", "title:", "depends:"), a
// status filter and the legacy switch.

#include "packages/core/PackageInfo.h"

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QList>

struct DownloadInfo;

enum PackageAction { NoAction = 0, Install = 1, DownloadOnly = 2, Remove = 3, Reinstall = 4, Update = 5 };

QString packageActionText(int action);

class PackageManagerListViewItem : public RezovoListViewItem {
public:
    PackageManagerListViewItem(Q3ListView* list, PackageSystemPackageInfo* package, bool stripVendorPrefix,
                               Q3ListViewItem* after);
    PackageManagerListViewItem(Q3ListViewItem* parentRow, PackageSystemPackageInfo* package, bool stripVendorPrefix,
                               Q3ListViewItem* after);

    void setAction(PackageAction action);
    QString actionText() const { return packageActionText(action); }

    const QPixmap* pixmap(int column) const override;
    QColor columnBrush(int column) const override;
    QString badgeText(int column, int index) const override;

    PackageSystemPackageInfo* package;
    DownloadInfo* download = nullptr;
    PackageAction action = NoAction;
    PackageAction previousAction = NoAction;
    int operations = 0;
    QString errorText;
    int downloadPercent = 0;
    QString badge;

private:
    void fill(bool stripVendorPrefix);
};

class PackageManagerListView : public RezovoListView {
    Q_OBJECT
public:
    explicit PackageManagerListView(QWidget* parent = nullptr);
    ~PackageManagerListView() override;

    void applyFilter(bool selectFirst);
    PackageManagerListViewItem* selectedItem() const;
    PackageManagerListViewItem* findItem(const PackageSystemPackageInfo* package) const;
    QList<PackageManagerListViewItem*> selectedItems() const;
    QList<PackageManagerListViewItem*> visibleItems() const;
    QList<PackageManagerListViewItem*> items() const;
    bool hasVisibleItems() const { return !visibleItems().isEmpty(); }
    bool hasNoActions() const;

    bool statusFilterEnabled() const { return m_statusFilterEnabled; }
    PackageSystemPackageInfo::PackageStatus statusFilter() const { return m_statusFilter; }
    bool showLegacyPackages() const { return m_showLegacyPackages; }
    bool groupByVendor() const { return m_groupByVendor; }
    const QString& filterText() const { return m_filterText; }
    PackageAction defaultAction() const { return m_defaultAction; }
    void setDefaultAction(PackageAction action) { m_defaultAction = action; }

    // The marking operations; each reports with actionsChanged().
    void cycleAction(PackageManagerListViewItem* row);
    void installItems(const QList<PackageManagerListViewItem*>& rows);
    void removeItems(const QList<PackageManagerListViewItem*>& rows);
    void updateItems(const QList<PackageManagerListViewItem*>& rows);
    void cancelItems(const QList<PackageManagerListViewItem*>& rows);
    void downloadItems(const QList<PackageManagerListViewItem*>& rows);
    void reinstallItems(const QList<PackageManagerListViewItem*>& rows);
    void installMissingDependencies();
    // The entries of the context menu for the current selection, in order
    // ("" for the separator).
    QStringList contextMenuEntries() const;

signals:
    void actionsChanged();

public slots:
    void refresh(bool selectFirst = true);
    void filterStringChanged(const QString& text);
    void setStatusFilter(PackageSystemPackageInfo::PackageStatus status);
    void clearStatusFilter();
    void setShowLegacyPackages(bool show);
    void packageListRefreshDownloadError(const DownloadInfo& info);

protected slots:
    void refreshPackageList();
    void headerClicked(int column);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void mouseButtonClicked(int button, Q3ListViewItem* item, const QPoint& point, int column);
    void doubleClicked(Q3ListViewItem* item, const QPoint& point, int column);
    void installSelected();
    void removeSelected();
    void updateSelected();
    void cancelSelected();
    void reinstallSelected();
    void selectAll() override;

private:
    bool grouped() const;
    // Asks with the dependency warning; true for "&Yes".
    bool askDependencyWarning(QWidget* parent, const QString& opening, const QString& package,
                              const QString& requirement, const QList<PackageManagerListViewItem*>& rows,
                              const QString& question, const QString& advice) const;
    bool matchesFilter(const PackageManagerListViewItem* row, const QStringList& words) const;

    QString m_filterText;
    bool m_statusFilterEnabled = false;
    PackageSystemPackageInfo::PackageStatus m_statusFilter = PackageSystemPackageInfo::NotInstalled;
    bool m_showLegacyPackages = false;
    PackageAction m_defaultAction = NoAction;
    bool m_groupByVendor = false;
};
