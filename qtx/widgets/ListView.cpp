/*
 * Marks the span of a double click with a flag, by which setOpen tells calls made during it from
 * others.
 */
#include "ListView.h"

namespace QTx {

ListView::ListView(QWidget* parent, const char* name, Qt::WindowFlags f) : Q3ListView(parent, name, f) {}

ListView::~ListView() = default;

void ListView::contentsMouseDoubleClickEvent(QMouseEvent* e)
{
    inDoubleClick = true;
    Q3ListView::contentsMouseDoubleClickEvent(e);
    inDoubleClick = false;
}

void ListView::setOpen(Q3ListViewItem* item, bool open)
{
    if (inDoubleClick) {
        // A null item or a plain Q3ListViewItem fails the cast, so a double click leaves it as it
        // is.
        auto* own = dynamic_cast<ListViewItem*>(item);
        if (!own || !own->opensOnDoubleClick)
            return;
    }
    Q3ListView::setOpen(item, open);
}

} // namespace QTx
