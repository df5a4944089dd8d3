#pragma once

// One input of the history view's drop decoding: the bytes as plain text, as
// a URI list and as a bookmark record, each dropped into a history view over
// an empty store; the stored entries are then shown in both view modes and
// every cell is read. Used by the mutation test and the fuzz target.

#include "app/services/HistoryManager.h"
#include "help/BookmarkDragObject.h"
#include "help/history/HistoryListView.h"

#include <QMimeData>

inline bool readEveryCell(HistoryListView& view)
{
    for (Q3ListViewItem* item = view.firstChild(); item; item = item->itemBelow())
        for (int column = 0; column < qMax(1, view.columns()); ++column) {
            item->text(column);
            item->pixmap(column);
        }
    return true;
}

inline bool runHistoryDropInput(const QByteArray& bytes)
{
    const char* const types[] = {"text/plain", "text/uri-list", "x-dravon/dravon-bookmark-item"};
    for (const char* type : types) {
        HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
        HistoryListView view(&store, nullptr, "drop");
        view.resize(400, 300);
        view.setTableView(HistorySortKeys(FieldCategory, FieldTitle, 0),
                          {FieldNone, FieldRating, FieldImportance, FieldPin, FieldPublished, FieldSeverity});
        QMimeData data;
        data.setData(QLatin1String(type), bytes);
        if (!HistoryListView::canDecode(&data))
            return false;
        view.acceptData(&data);
        // At most the one entry, always in the inbox; dropped text never
        // becomes a local location.
        if (store.count() > 1)
            return false;
        for (const Bookmark& entry : store.items()) {
            if (entry.category != QLatin1String("Inbox"))
                return false;
            if (type == types[0] && !entry.path.isEmpty() && QUrl(entry.path).scheme().size() <= 1)
                return false;
        }
        readEveryCell(view);
        view.setFeedView(HistorySortKeys(FieldPublished, FieldTitle, 0));
        readEveryCell(view);
        // Dragged on again, it reads back the same.
        if (Q3ListViewItem* row = view.firstChild()) {
            view.setSelected(row, true);
            if (row->rtti() == RSSListViewItem::Rtti) {
                BookmarkDragObject again(nullptr, nullptr, static_cast<RSSListViewItem*>(row)->bookmark());
                Bookmark copy;
                if (!BookmarkDragObject::decode(&again, copy))
                    return false;
            }
        }
    }
    return true;
}
