/*
 * Creates the bookmarks and clipboard ring windows hidden, registers them with the main window and
 * puts a search service in place that forwards requests to them. The service tracks both windows,
 * and a request for one that is gone does nothing or returns an empty result.
 */
#include "NavigationWindowsInstaller.h"

#include "windows/search/bookmarks/BookmarksWindow.h"
#include "windows/search/clipboard/ClipboardRingWindow.h"
#include "windows/search/quickopen/QuickOpenDialog.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "app/services/ToolWindowRoles.h"
#include "images/Pixmaps.h"

#include <QPointer>

namespace {

// The bookmark, clipboard-ring and quick-open part of the search service;
// the rest goes to the service registered before it.
class NavigationService : public SearchService {
public:
    // The service is static and can outlive the windows; these pointers become null when a window
    // is destroyed.
    QPointer<BookmarksWindow> bookmarks;
    QPointer<ClipboardRingWindow> ring;

    void toggleBookmark(const Bookmark& location) override
    {
        if (!bookmarks)
            return;
        const Path path(location.path);
        const int line = location.line - 1;
        const BookmarkList rows = bookmarks->bookmarksInDocument(path);
        for (BookmarkItem* row : rows) {
            if (row->line() == line) {
                bookmarks->removeBookmarkAt(path, line);
                // Returns at once, so the loop does not go on over rows after one has been
                // removed.
                return;
            }
        }
        bookmarks->addBookmark(path, line, location.column - 1, 0, location.colour);
    }
    void addBookmark(const QString& file, int line, int column, int number, int fill) override
    {
        // Line and column pass through unchanged, so callers must already count as the window
        // does, unlike in toggleBookmark.
        if (bookmarks)
            bookmarks->addBookmark(Path(file), line, column, number, fill);
    }
    void removeBookmark(const QString& file, int line) override
    {
        if (bookmarks)
            bookmarks->removeBookmarkAt(Path(file), line);
    }
    QList<QPair<int, int>> documentBookmarks(const QString& file) const override
    {
        QList<QPair<int, int>> marks;
        // Each pair holds the line first and the colour second.
        if (bookmarks)
            for (BookmarkItem* row : bookmarks->bookmarksInDocument(Path(file)))
                marks.append({row->line(), row->color()});
        return marks;
    }
    QString clipboardRingCurrentEntry() const override { return ring ? ring->currentText() : QString(); }
    QString clipboardRingAllEntries() const override { return ring ? ring->allText() : QString(); }
    void clipboardRingPreviousEntry() override
    {
        if (ring)
            ring->cycle();
    }
    // Needs neither window, so it works without them.
    void quickOpen(int location, QWidget* parent) override { openQuickOpenPopup(location, parent); }
};

} // namespace

void installNavigationWindows(RezovoWindow* window)
{
    if (!window)
        return;
    // Static because services() is given its address, which must stay valid after this function
    // returns.
    static NavigationService service;
    auto* bookmarks = new BookmarksWindow(QStringLiteral("&Bookmarks"), window, "Bookmarks");
    bookmarks->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Bookmarks), bookmarks);
    window->registerSessionObject(QString::fromLatin1(SessionNames::Bookmarks), bookmarks);
    auto* ring = new ClipboardRingWindow(QStringLiteral("Clipboard Ring"), window, "ClipboardRing");
    ring->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::ClipboardRing), ring);
    // The pointers are set before the service is handed over, so its first request already finds
    // the windows.
    service.bookmarks = bookmarks;
    service.ring = ring;
    services().setSearch(&service);
}
