#include "HistoryListView.h"

#include "app/services/HistoryManager.h"
#include "qtx/widgets/ListView.h"

#include <algorithm>

HistoryListView::HistoryListView(HistoryManager* store, QWidget* parent, const char* name)
    : RezovoListView(parent, name), m_store(store)
{
}

HistoryListView::~HistoryListView() = default;

void HistoryListView::setColumns(const int sort[3], const QList<int>& columns, bool grouped)
{
    std::copy(sort, sort + 3, m_sort);
    m_columns = columns;
    m_grouped = grouped;
    while (columnCount() > 0)
        removeColumn(0);
    for (int kind : columns)
        addColumn(Bookmark::fieldTitle(kind));
    populate();
}

void HistoryListView::populate()
{
    clear();
    if (!m_store)
        return;
    QList<Bookmark> records = m_store->items(m_sort[0], m_sort[1], m_sort[2]);
    Q3ListViewItem* last = nullptr;
    for (Bookmark& record : records) {
        auto* row = new QTx::ListViewItem(this, last);
        for (int i = 0; i < m_columns.size(); ++i)
            row->setText(i, record.displayText(m_columns.at(i)));
        last = row;
    }
}

void HistoryListView::selectNextAndOpen()
{
    Q3ListViewItem* selected = selectedItem();
    Q3ListViewItem* next = selected ? selected->itemBelow() : firstChild();
    if (!next)
        return;
    setSelected(next, true);
    setCurrentItem(next);
    emit openRecord(next);
}

void HistoryListView::locatePrevious()
{
    Q3ListViewItem* selected = selectedItem();
    Q3ListViewItem* previous = selected ? selected->itemAbove() : lastItem();
    if (!previous)
        return;
    setSelected(previous, true);
    setCurrentItem(previous);
    emit openRecord(previous);
}
