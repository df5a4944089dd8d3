#pragma once

// HistoryListView: the list of one history store's records, grouped or flat,
// with the columns and sort order its window gives.

#include "gui/core/ToolkitInterfaces.h"
#include "gui/lists/RezovoListView.h"

#include <QList>

class HistoryManager;

class HistoryListView : public RezovoListView, public LocateInterface {
    Q_OBJECT
public:
    HistoryListView(HistoryManager* store, QWidget* parent, const char* name);
    ~HistoryListView() override;

    // The sort keys (three columns) and the columns by field kind;
    // the list refills itself in the given mode.
    void setColumns(const int sort[3], const QList<int>& columns, bool grouped);
    bool isGrouped() const { return m_grouped; }
    const QList<int>& fieldColumns() const { return m_columns; }

    // Selects the row below the selected one (the first when none is) and
    // opens it.
    void selectNextAndOpen();
    void locateNext() override { selectNextAndOpen(); }
    void locatePrevious() override;

signals:
    void openRecord(Q3ListViewItem* item);

public slots:
    // Refills the list grouped in group mode, else flat.
    void populate();

private:
    HistoryManager* m_store;
    QList<int> m_columns;
    int m_sort[3] = {0, 0, 0};
    bool m_grouped = true;
};
