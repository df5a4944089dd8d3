#pragma once

// The package manager's "Select Packages" page: the package list under a
// tool strip with the search box, the refresh button and the display
// options, and an HTML pane describing the selected package or giving
// totals. Once a day, while the list is not kept up to date automatically,
// its first show offers to download the latest package list.

#include "PackageManagerListView.h"

#include <QPointer>
#include <QWidget>

class RezovoPopupMenu;
class RezovoWebWidget;
class SearchBox;
class WidgetStrip;

class PackageManagerPackagesWidget : public QWidget {
    Q_OBJECT
public:
    explicit PackageManagerPackagesWidget(QWidget* parent = nullptr);
    ~PackageManagerPackagesWidget() override;

    PackageManagerListView* listView() const { return m_list; }
    SearchBox* searchBox() const { return m_searchBox; }
    RezovoPopupMenu* optionsMenu() const { return m_menu; }
    void setFilterText(const QString& text);
    void setStatusFilter(PackageSystemPackageInfo::PackageStatus status);
    void clearStatusFilter();
    void setDefaultAction(PackageAction action) { m_list->setDefaultAction(action); }

    // What the pane shows and how often it was filled.
    const QString& detailsHtml() const { return m_detailsHtml; }
    int detailsRenderCount() const { return m_renderCount; }
    // Forgets the process-wide time of the last list prompt.
    static void resetCheckForPackagesTime();

public slots:
    void refresh();
    void setOptionMenu(int id);
    void selectionChanged();
    void optionMenuSelected(int id);
    void displayCheckForPackagesDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDetails(const QString& html);

    WidgetStrip* m_strip;
    SearchBox* m_searchBox;
    RezovoPopupMenu* m_menu;
    PackageManagerListView* m_list;
    PackageManagerListViewItem* m_shownRow = nullptr;
    RezovoWebWidget* m_details;
    bool m_shownOnce = false;
    QString m_detailsHtml;
    int m_renderCount = 0;
};
