/*
 * Shows a flat list of path pairs as rows, lets a context menu delete them, and gives the
 * remaining pairs back in row order.
 */
#include "PathMapEdit.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QHeaderView>

PathMapEdit::PathMapEdit(const QStringList& map, QWidget* parent, const char* name) : RezovoListView(parent, name)
{
    addColumn(QStringLiteral("Path"));
    addColumn(QString());
    addColumn(QStringLiteral("Mapping"));
    setHeaderHidden(true);
    // Turns sorting off, so the rows keep the order of the given map.
    setSorting(-1);
    Q3ListViewItem* after = nullptr;
    // Takes two entries at a time: five entries give two rows.
    for (int i = 0; i + 1 < map.size(); i += 2)
        after = new RezovoListViewItem(this, after, map.at(i), QStringLiteral("->"), map.at(i + 1));
    connect(this, SIGNAL(contextMenuRequested(Q3ListViewItem*, QPoint, int)), this,
            SLOT(showMenu(Q3ListViewItem*, QPoint, int)));
}

QStringList PathMapEdit::map() const
{
    QStringList pairs;
    // Column 1 holds just the arrow, so a pair is columns 0 and 2.
    for (Q3ListViewItem* item = firstChild(); item; item = item->nextSibling())
        pairs << item->text(0) << item->text(2);
    return pairs;
}

void PathMapEdit::deleteCurrentMapping()
{
    // With no current row this deletes null, which does nothing.
    delete currentItem();
}

void PathMapEdit::deleteAllMappings()
{
    // Deleting a row takes it out of the list, so the first child is fetched afresh each time.
    while (Q3ListViewItem* item = firstChild())
        delete item;
}

void PathMapEdit::showMenu(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)column;
    RezovoPopupMenu menu(this);
    const int one = menu.insertItem(QStringLiteral("Delete Mapping"), this, SLOT(deleteCurrentMapping()));
    menu.setItemEnabled(one, item != nullptr);
    const int all = menu.insertItem(QStringLiteral("Delete All Mappings"), this, SLOT(deleteAllMappings()));
    menu.setItemEnabled(all, firstChild() != nullptr);
    execPopupMenu(&menu, point, -1);
}
