#pragma once

// OutlineListViewItem: the base of the outline window's rows. A row knows
// the zero-based document line it stands for, and the text the editor looks
// for on that line when the user goes to the row. Rows are appended after
// their last sibling, so they keep the order in which they were made.

#include "gui/lists/RezovoListViewItem.h"

class OutlineListViewItem : public RezovoListViewItem {
public:
    OutlineListViewItem(Q3ListView* listView, int line);
    OutlineListViewItem(Q3ListViewItem* parent, int line);

    // The text the editor highlights on the row's line.
    virtual QString searchText() const;

    int line;

protected:
    // Placed after the given sibling (first when null), as plain list rows are.
    OutlineListViewItem(Q3ListView* listView, Q3ListViewItem* after, int line);
    OutlineListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, int line);
};

// The last top-level row of the list or the last child of the row; null
// when there is none.
Q3ListViewItem* lastChildRow(Q3ListView* listView);
Q3ListViewItem* lastChildRow(Q3ListViewItem* parent);
