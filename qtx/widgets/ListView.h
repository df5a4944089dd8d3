#pragma once

// QTx::ListView and QTx::ListViewItem: a double click opens or closes only
// the items that allow it (QTx::ListViewItems whose opensOnDoubleClick is
// true); outside a double click every item opens and closes normally.

#include "qtx/q3/Q3ListView.h"

namespace QTx {

class ListViewItem : public Q3ListViewItem {
public:
    using Q3ListViewItem::Q3ListViewItem;

    bool opensOnDoubleClick = true;
};

class ListView : public Q3ListView {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~ListView() override;

    void setOpen(Q3ListViewItem* item, bool open) override;

protected:
    void contentsMouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool inDoubleClick = false;
};

} // namespace QTx
