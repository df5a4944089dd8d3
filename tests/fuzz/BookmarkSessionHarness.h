// The bookmarks window's session element from arbitrary bytes: restored, every
// row's colour checked, saved, and the saved element restored and saved again
// to the same rows.
#pragma once

#include "windows/search/bookmarks/BookmarksWindow.h"

#include <QDomDocument>

namespace bookmarksession {

inline QString saveOf(BookmarksWindow& window)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Bookmarks"));
    document.appendChild(element);
    window.saveSession(document, element, QStringLiteral("/session"));
    return document.toString();
}

inline bool coloursInRange(BookmarksWindow& window)
{
    for (Q3ListViewItem* item = window.listView()->firstChild(); item; item = item->nextSibling()) {
        auto* row = dynamic_cast<BookmarkItem*>(item);
        if (!row || row->color() < 0 || row->color() > 25)
            return false;
    }
    return true;
}

// False when a colour leaves the flag colours or the saved output does not
// restore to the same rows.
inline bool runBookmarkSession(const QByteArray& bytes)
{
    static BookmarksWindow* window = new BookmarksWindow(QStringLiteral("Bookmarks"), nullptr, "Bookmarks");
    QDomDocument input;
    if (!input.setContent(bytes))
        return true;
    QDomElement root = input.documentElement();
    window->restoreSession(input, root, QStringLiteral("/session"));
    if (!coloursInRange(*window))
        return false;
    const QString first = saveOf(*window);
    QDomDocument again;
    if (!again.setContent(first))
        return false;
    QDomElement element = again.documentElement();
    window->restoreSession(again, element, QStringLiteral("/session"));
    return coloursInRange(*window) && saveOf(*window) == first;
}

} // namespace bookmarksession
