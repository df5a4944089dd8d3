#pragma once

// HistoryWindow: the tool window over one history store (files, projects,
// pages, favourites, tasks, news); ErrorsWindow is one over its own unsaved
// store of error records.

#include "project/builder/Bookmark.h"

#include "gui/docking/RezovoDockWindow.h"

#include <QList>
#include <QTimer>

#include <memory>

class EnvironmentPropertyValue;
class HistoryListView;
class HistoryManager;
class LocateInterface;
class PropertyClass;
class QToolButton;

class HistoryWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    HistoryWindow(HistoryManager* store, const QString& caption, const QIcon& icon, QWidget* parent, const char* name,
                  Qt::WindowFlags flags = {});
    ~HistoryWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    void setFlatSort(int first, int second, int third);
    void setViews(const QList<int>& groupColumns, const QList<int>& flatColumns, const int groupSort[3]);
    // Empties the list and the store.
    void clearAll();
    // Stores a record of a positive kind (while the store records) and
    // refills the list; a record of kind 0 or less changes nothing.
    void addItem(const Bookmark& record);
    void locateNextItem();
    LocateInterface* locateInterface() const;

    HistoryManager* store() const { return m_store; }
    const int* flatSort() const { return m_flatSort; }
    const int* groupSort() const { return m_groupSort; }
    QTimer& updateTimer() { return m_updateTimer; }
    HistoryListView* list() const { return m_list; }
    QToolButton* flatViewButton() const { return m_flatButton; }
    QToolButton* groupViewButton() const { return m_groupButton; }
    EnvironmentPropertyValue* autoconfirmDelete() const { return m_autoconfirmDelete.get(); }

public slots:
    void flatView();
    void groupView();
    void historyChanged();
    void updateHistory();

protected:
    HistoryManager* m_store;
    HistoryListView* m_list = nullptr;
    QTimer m_updateTimer;
    QList<int> m_groupColumns;
    QList<int> m_flatColumns;
    int m_groupSort[3] = {0, 1, 0};
    int m_flatSort[3] = {0, 0, 0};
    Bookmark m_scratch;

private:
    QToolButton* m_flatButton = nullptr;
    QToolButton* m_groupButton = nullptr;
    std::unique_ptr<PropertyClass> m_autoconfirmClass;
    std::unique_ptr<EnvironmentPropertyValue> m_autoconfirmDelete;
};
