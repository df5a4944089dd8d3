#pragma once

// HistoryWindow: the tool window over one history store (files, projects,
// pages, favourites, tasks, news, the navigation trail). It offers the
// commands on entries, regroups by the first column's header, refreshes
// shortly after its store changes and keeps a current entry, which the
// navigation trail uses as its position. ErrorsWindow is one over its own
// unsaved store of error records.

#include "HistorySortKeys.h"

#include "gui/docking/RezovoDockWindow.h"
#include "project/builder/Bookmark.h"
#include "qtx/widgets/ToolTip.h"

#include <QList>
#include <QPoint>
#include <QTimer>

#include <memory>

class EnvironmentPropertyValue;
class HistoryListView;
class HistoryManager;
class LocateInterface;
class PropertyClass;
class Q3ListViewItem;
class QDropEvent;
class QToolButton;
class RezovoPopupMenu;

// The tips of a history view's rows: the location of an entry, or the link
// under the pointer in a news description.
class RSSTip : public QTx::ToolTip {
    Q_OBJECT
public:
    RSSTip(QWidget* viewport, HistoryListView* view);
    ~RSSTip() override;

    // The tip at a viewport point; empty when there is none.
    QString tipAt(const QPoint& pos, QRect* rect = nullptr) const;

protected:
    void maybeTip(const QPoint& pos) override;

private:
    HistoryListView* m_view;
};

class HistoryWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    HistoryWindow(HistoryManager* manager, const QString& caption, const QIcon& icon, QWidget* parent, const char* name,
                  Qt::WindowFlags flags = {});
    ~HistoryWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    // Group-view columns and the kinds header section 0 steps through.
    void setColumns(const QList<int>& kinds) { m_columns = kinds; }
    void setHeadingCycle(const QList<int>& kinds) { m_headingCycle = kinds; }
    void setGroupSortKeys(const HistorySortKeys& keys) { m_groupKeys = keys; }
    void setFlatSortKeys(const HistorySortKeys& keys) { m_flatKeys = keys; }
    const QList<int>& columns() const { return m_columns; }
    const QList<int>& headingCycle() const { return m_headingCycle; }
    const HistorySortKeys& groupSortKeys() const { return m_groupKeys; }
    const HistorySortKeys& flatSortKeys() const { return m_flatKeys; }

    // Windows whose flat view is a table of its own columns (the errors
    // window) rather than the news feed.
    void setFlatSort(int first, int second, int third) { m_flatKeys = HistorySortKeys(first, second, third); }
    void setViews(const QList<int>& groupColumns, const QList<int>& flatColumns, const int groupSort[3]);
    // Empties the list and the store.
    void clearAll();
    // Stores a record of a positive kind (while the store records) and
    // refills the list; a record of kind 0 or less changes nothing.
    void addItem(const Bookmark& record);
    LocateInterface* locateInterface() const;
    // Selects and opens the row below the selected one (the first without
    // a selection).
    void locateNextItem();

    // The entry becomes current (given a key when it has none); the first
    // table row of that key is selected and shown.
    void selectBookmark(Bookmark& bookmark);
    // Rates the selected row's entry; 1 to 5 stars, anything else unrated.
    void setRating(int stars);
    Bookmark currentBookmark() const { return m_current; }
    Bookmark previousBookmark() const;
    Bookmark nextBookmark() const;
    Bookmark previousSnapPoint() const;
    Bookmark nextSnapPoint() const;
    // Records a visited location in the navigation trail.
    void recordLocation(Bookmark& location);
    void setPlaceholderText(const QString& text);

    HistoryManager* store() const { return m_manager; }
    HistoryManager* manager() const { return m_manager; }
    HistoryListView* list() const { return m_view; }
    HistoryListView* view() const { return m_view; }
    QTimer& updateTimer() { return m_timer; }
    bool isStale() const { return m_stale; }
    QToolButton* flatViewButton() const { return m_flatButton; }
    QToolButton* groupViewButton() const { return m_groupButton; }
    EnvironmentPropertyValue* autoconfirmDelete() const { return m_autoconfirmDelete.get(); }
    RSSTip* tip() const { return m_tip; }
    // The context menu while it runs, else the last one run; null before.
    RezovoPopupMenu* contextMenu() const { return m_menu; }

public slots:
    void flatView();
    void groupView();
    void historyChanged();
    void updateHistory();
    void openBookmark();
    void editBookmark();
    void removeBookmark();
    void removeAllBookmarks();
    void removeUnpinnedBookmarks();
    void linkClicked(Q3ListViewItem* item);
    void headerClicked(int section);
    void itemClicked(Q3ListViewItem* item, const QPoint& point, int column);
    void itemPressed(Q3ListViewItem* item, const QPoint& point, int column);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void dropped(QDropEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    // Stops the timer; repopulates and reselects when visible, else marks
    // the window stale.
    void refreshNow();
    // Answer 1 when the user agrees (or confirmation is off).
    int confirm(const QString& heading, const QString& text);

    bool m_stale = false;
    HistoryListView* m_view = nullptr;
    HistoryManager* m_manager;
    QTimer m_timer;
    QList<int> m_columns;
    QList<int> m_headingCycle;
    HistorySortKeys m_groupKeys{0, 1, 0};
    HistorySortKeys m_flatKeys{0, 0, 0};
    Bookmark m_current;
    QList<int> m_flatColumns;

private:
    QToolButton* m_flatButton = nullptr;
    QToolButton* m_groupButton = nullptr;
    std::unique_ptr<PropertyClass> m_autoconfirmClass;
    std::unique_ptr<EnvironmentPropertyValue> m_autoconfirmDelete;
    RSSTip* m_tip = nullptr;
    RezovoPopupMenu* m_menu = nullptr;
};
