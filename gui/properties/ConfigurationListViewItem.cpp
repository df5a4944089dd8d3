/*
 * Adds a configuration row below its parent's other children and settles what happens when its
 * in-place rename ends. A kept name is reported to the editor from the event loop, not from inside
 * the rename, and an empty one restores the old name or hides the row.
 */
#include "ConfigurationListViewItem.h"

#include <QMetaObject>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

Q3ListViewItem* lastChildOf(Q3ListViewItem* parent)
{
    const int count = parent ? parent->childCount() : 0;
    QTreeWidgetItem* item = count ? parent->child(count - 1) : nullptr;
    return item && item->type() == Q3ListViewItem::ItemType ? static_cast<Q3ListViewItem*>(item) : nullptr;
}

// Compares addresses only and never reads through row, so it can be asked about a row that may
// already be deleted.
bool listHolds(Q3ListView* lv, const Q3ListViewItem* row)
{
    for (QTreeWidgetItemIterator it(lv); *it; ++it) {
        if (*it == row)
            return true;
    }
    return false;
}

} // namespace

ConfigurationListViewItem::ConfigurationListViewItem(Q3ListViewItem* parent, const QString& name, QObject* editor)
    : RezovoListViewItem(parent, lastChildOf(parent)), owner(editor), original(name)
{
    setText(0, name);
}

void ConfigurationListViewItem::okRename(int column)
{
    RezovoListViewItem::okRename(column);
    setRenameEnabled(0, false);
    if (!text(0).isEmpty()) {
        // The editor rebuilds its list, deleting this row, once the list has
        // finished the rename that called here.
        Q3ListView* lv = listView();
        QObject* target = owner;
        // Without a list or a living editor the new name stays in the row and nobody is told.
        if (!lv || !target)
            return;
        QPointer<Q3ListView> list(lv);
        ConfigurationListViewItem* row = this;
        // The target is the timer's context, so the call is dropped if the editor dies first.
        QTimer::singleShot(0, target, [target, list, row] {
            if (list && listHolds(list, row))
                QMetaObject::invokeMethod(target, "configurationRenamed", Qt::DirectConnection,
                                          Q_ARG(ConfigurationListViewItem*, row));
        });
        return;
    }
    if (!original.isEmpty())
        setText(0, original);
    else
        setVisible(false);
}

void ConfigurationListViewItem::cancelRename(int column)
{
    RezovoListViewItem::cancelRename(column);
    // A row created without a name and then cancelled has nothing to show, so it is hidden rather
    // than deleted.
    if (text(0).simplified().isEmpty())
        setVisible(false);
    setRenameEnabled(0, false);
}
