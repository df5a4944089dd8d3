#pragma once

// BookmarksWindow: the tool window that owns every bookmark of the session.
// Editors set and clear bookmarks through it, the bookmark actions move
// through its rows, it follows line insertions and deletions, keeps the
// bookmarks in the session file and sends a location on every go-to.

#include "BookmarkItem.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"
#include "qtx/Path.h"

#include <QHash>

#include <memory>

class CodeEdit;
class EnvironmentPropertyValue;
class PropertyClass;
class RezovoToolButton;

// The colour number of "Environment/Bookmark Default Fill"; 0 for "Clear" or
// a name that is not a flag colour.
int defaultBookmarkColor();
// The flag colour number of a name; 0 when unknown.
int flagColorNumber(const QString& name);

class BookmarksWindow : public RezovoDockWindow, public LocateInterface, public SessionObject {
    Q_OBJECT
public:
    BookmarksWindow(const QString& caption, QWidget* parent, const char* name);
    ~BookmarksWindow() override;

    // The one bookmarks window; null while there is none.
    static BookmarksWindow* instance();

    QString defaultDockSite(const QString& perspective) override;
    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

    // Sets a bookmark (number 0: the next sequence number; -1 to -9: the
    // numbered bookmark), replacing one on the same line; colour 0 takes the
    // default fill.
    BookmarkItem* addBookmark(const Path& path, int line, int column, int number, int colour);
    void removeBookmarkAt(const Path& path, int line);
    BookmarkList bookmarksInDocument(const Path& path) const;
    void removeBookmark(BookmarkItem* item);
    BookmarkItem* findNumberedBookmark(int number) const;
    void dropNumberedBookmark(int number);
    void goToNumberedBookmark(int number);
    void removeNumberedBookmark(int number);

    BookmarkListView* listView() const { return m_list; }
    BookmarkItem* currentBookmark() const { return m_currentBookmark; }
    EnvironmentPropertyValue* autoconfirmDelete() const { return m_autoconfirmDelete.get(); }
    RezovoToolButton* defaultFillButton() const { return m_defaultFillButton; }

signals:
    void locateBookmark(const Bookmark& location);
    void message(const QString& text);

public slots:
    void clearBookmark();
    void del();
    void deleteBookmark();
    void editBookmark();
    void goToBookmark();
    void setBookmarkFlag(const QString& name);
    void dropBookmark1() { dropNumberedBookmark(-1); }
    void dropBookmark2() { dropNumberedBookmark(-2); }
    void dropBookmark3() { dropNumberedBookmark(-3); }
    void dropBookmark4() { dropNumberedBookmark(-4); }
    void dropBookmark5() { dropNumberedBookmark(-5); }
    void dropBookmark6() { dropNumberedBookmark(-6); }
    void dropBookmark7() { dropNumberedBookmark(-7); }
    void dropBookmark8() { dropNumberedBookmark(-8); }
    void dropBookmark9() { dropNumberedBookmark(-9); }
    void goToBookmark1() { goToNumberedBookmark(-1); }
    void goToBookmark2() { goToNumberedBookmark(-2); }
    void goToBookmark3() { goToNumberedBookmark(-3); }
    void goToBookmark4() { goToNumberedBookmark(-4); }
    void goToBookmark5() { goToNumberedBookmark(-5); }
    void goToBookmark6() { goToNumberedBookmark(-6); }
    void goToBookmark7() { goToNumberedBookmark(-7); }
    void goToBookmark8() { goToNumberedBookmark(-8); }
    void goToBookmark9() { goToNumberedBookmark(-9); }
    void nextBookmark();
    void prevBookmark();
    void firstBookmark();
    void lastBookmark();
    void clearAllBookmarks() { clearAllBookmarks(false); }
    void clearAllBookmarks(bool force);
    void nextBookmarkInDocument();
    void prevBookmarkInDocument();
    void firstBookmarkInDocument();
    void lastBookmarkInDocument();
    void clearAllBookmarksInDocument();
    void locateNext() override { nextBookmark(); }
    void locatePrevious() override { prevBookmark(); }

private slots:
    void bookmarkContextMenuRequested(Q3ListViewItem* item, const QPoint& position, int column);
    void setDefaultBookmarkFill(const QString& name);
    void goToBookmark(Q3ListViewItem* item, const QString& message);
    void goToBookmark(Q3ListViewItem* item) { goToBookmark(item, QString()); }
    void linesInserted(const Path& path, int line, int count);
    void linesDeleted(const Path& path, int line, int count);
    void editorLinesChanged(const Path& path, int line, int delta);
    void settingChanged(const QString& key);

private:
    // Whether row paths name the document, each distinct text compared once.
    struct PathMatcher {
        Path path;
        QHash<QString, bool> results;
        bool matches(const QString& text);
    };

    QList<BookmarkItem*> rows() const;
    CodeEdit* activeEditor() const;
    // The row's colour on its line in the open editor of its document.
    static void markEditorLine(const BookmarkItem* item, int colour);
    void goToInDocument(bool forward, bool edge);
    QWidget* bookmarkPalette(QWidget* parent);

    BookmarkListView* m_list = nullptr;
    BookmarkItem* m_currentBookmark = nullptr;
    RezovoToolButton* m_defaultFillButton = nullptr;
    std::unique_ptr<PropertyClass> m_autoconfirmClass;
    std::unique_ptr<EnvironmentPropertyValue> m_autoconfirmDelete;
};
