#include "OutlineListViewItem.h"

Q3ListViewItem* lastChildRow(Q3ListView* listView)
{
    const int count = listView ? listView->topLevelItemCount() : 0;
    return count ? static_cast<Q3ListViewItem*>(listView->topLevelItem(count - 1)) : nullptr;
}

Q3ListViewItem* lastChildRow(Q3ListViewItem* parent)
{
    const int count = parent ? parent->childCount() : 0;
    return count ? static_cast<Q3ListViewItem*>(parent->child(count - 1)) : nullptr;
}

OutlineListViewItem::OutlineListViewItem(Q3ListView* listView, int rowLine)
    : OutlineListViewItem(listView, lastChildRow(listView), rowLine)
{
}

OutlineListViewItem::OutlineListViewItem(Q3ListViewItem* parent, int rowLine)
    : OutlineListViewItem(parent, lastChildRow(parent), rowLine)
{
}

OutlineListViewItem::OutlineListViewItem(Q3ListView* listView, Q3ListViewItem* after, int rowLine)
    : RezovoListViewItem(listView, after), line(rowLine)
{
    if (headingStyle() != 5)
        setHeadingStyle(5);
}

OutlineListViewItem::OutlineListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, int rowLine)
    : RezovoListViewItem(parent, after), line(rowLine)
{
    if (headingStyle() != 5)
        setHeadingStyle(5);
}

QString OutlineListViewItem::searchText() const
{
    return text(0);
}
