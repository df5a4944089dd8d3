#pragma once

// BookmarkItem: one bookmark of the session, which is also its row in the
// bookmarks window; BookmarkListView holds the rows and drags them out, and
// BookmarkList is a document's rows in line order.

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "project/builder/Bookmark.h"
#include "qtx/Path.h"

#include <QList>
#include <QObject>

class BookmarkItem : public QObject, public RezovoListViewItem {
    Q_OBJECT
    Q_PROPERTY(QString extra READ extra WRITE setExtra)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(int line READ line WRITE setLine)
    Q_PROPERTY(int column READ column WRITE setColumn)
    Q_PROPERTY(int number READ number WRITE setNumber)
    Q_PROPERTY(int color READ color WRITE setColor)

public:
    // The row goes after `after`; line and column are zero-based.
    BookmarkItem(Q3ListView* list, Q3ListViewItem* after, const Path& path, int line, int column, int colour);
    ~BookmarkItem() override;

    QString extra() const { return m_extra; }
    QString path() const { return m_path; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    int number() const { return m_number; }
    int color() const { return m_color; }

    void setExtra(const QString& text);
    void setPath(const QString& text);
    void setLine(int line);
    void setColumn(int column);
    // Re-sorts the list.
    void setNumber(int number);
    // A number outside the flag colours counts as none.
    void setColor(int colour);

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;

    // The location record of the row: one-based line and column, stamped now.
    static Bookmark toBookmark(const BookmarkItem* item);

private:
    QString m_extra;
    QString m_path;
    int m_line = -1;
    int m_column = -1;
    int m_number = 0;
    int m_color = 0;
};

class BookmarkListView : public RezovoListView {
    Q_OBJECT
public:
    BookmarkListView(QWidget* parent, const char* name);
    BookmarkListView(QWidget* parent, const QString& name);

protected:
    // The selected bookmark as a bookmark payload; null without one.
    QMimeData* dragObject() override;
};

// A document's rows, not owned (the list view owns them).
class BookmarkList : public QList<BookmarkItem*> {
public:
    // Orders the rows by ascending line.
    void sort();
};
