#pragma once

// HistoryListView: the list of one history store's entries, either as a
// table of hyperlink rows under group headings or as a news feed of bold
// titles with their descriptions; it opens, drags and takes entries, sets
// ratings from the digit keys and steps through its rows.

#include "HistorySortKeys.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "project/builder/Bookmark.h"

#include <QList>
#include <QTextDocument>
#include <QVector>

#include <memory>

class HistoryManager;
class QMimeData;

class HistoryListView : public RezovoListView, public LocateInterface {
    Q_OBJECT
public:
    enum Mode { FeedMode = 0, TableMode = 1, NewView = 2 };

    HistoryListView(HistoryManager* manager, QWidget* parent, const char* name);
    ~HistoryListView() override;

    HistoryManager* manager() const { return m_manager; }
    // Shows another store (not owned); the rows follow at the next population.
    void setManager(HistoryManager* manager) { m_manager = manager; }
    int mode() const { return m_mode; }
    bool isTableMode() const { return m_mode != FeedMode; }

    // Table mode with these sort keys and one column per field kind.
    void setTableView(const HistorySortKeys& keys, const QList<int>& kinds);
    // Feed mode: one "Title" column, no header.
    void setFeedView(const HistorySortKeys& keys);
    // Relabels header section 0 after the primary key and repopulates;
    // nothing when the keys are the current ones.
    void setSortKeys(const HistorySortKeys& keys);
    const HistorySortKeys& sortKeys() const { return m_sortKeys; }

    void addFieldColumn(int kind);
    // The field kind of a column; 0 outside the recorded columns.
    int columnKind(int column) const;
    const QVector<int>& columnKinds() const { return m_columnKinds; }

    // Offers a bookmark record, a URI list or plain text.
    static bool canDecode(const QMimeData* source);
    // Stores a dropped or pasted entry in the "Inbox" category and
    // repopulates; other data is ignored.
    void acceptData(const QMimeData* source);

    // News locations come from other people's feeds: of the news store only
    // web pages open; every other store's entries do.
    bool mayOpen(const Bookmark& entry) const;

    void populateTable();
    void populateFeed();
    // Feed mode only: lays news rows and the description rows near the
    // visible part out for the viewport width (new description rows always).
    void layoutFeedItems();

    void locateNext() override;
    void locatePrevious() override {}

public slots:
    void populate();
    void paste();
    // Opens the entry of a hyperlink or news row without recording it in
    // this list's store.
    void openRSSItem(Q3ListViewItem* item);

protected:
    QMimeData* dragObject() override;
    void contentsDragEnterEvent(QDragEnterEvent* event);
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void viewportResizeEvent(QResizeEvent* event) override;

private:
    void removeAllColumns();

    int m_mode = NewView;
    QVector<int> m_columnKinds;
    HistorySortKeys m_sortKeys;
    HistoryManager* m_manager;
};

// The row of one entry in table mode: per column the field its kind names,
// as text or icon.
class HyperlinkListViewItem : public RezovoListViewItem {
public:
    // The row keeps the bookmark: pass a copy, or move the caller's in.
    HyperlinkListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, Bookmark bookmark);
    HyperlinkListViewItem(Q3ListView* parent, Q3ListViewItem* after, Bookmark bookmark);
    ~HyperlinkListViewItem() override;

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    int rtti() const override { return Rtti; }

    Bookmark& bookmark() const { return m_bookmark; }

    enum { Rtti = 0x4801 };

private:
    void initialize();
    HistoryListView* historyView() const;

    mutable Bookmark m_bookmark;
};

// The row of one entry in feed mode: its link icon and bold, wrapped title.
class RSSListViewItem : public RezovoListViewItem {
public:
    RSSListViewItem(Q3ListView* parent, Q3ListViewItem* after, const Bookmark& bookmark);
    ~RSSListViewItem() override;

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    int width(const QFontMetrics& fm, const Q3ListView* lv, int column) const override;
    void setup() override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;
    int rtti() const override { return Rtti; }

    void setLayoutWidth(int width);
    void setItemHeight(int height);
    int layoutWidth() const { return m_layoutWidth; }
    int itemHeight() const { return m_itemHeight; }
    Bookmark& bookmark() const { return m_bookmark; }

    enum { Rtti = 0x4802 };

private:
    QFont boldFont() const;

    mutable Bookmark m_bookmark;
    int m_layoutWidth = 0;
    int m_itemHeight = 0;
    int m_textWidth = 0;
};

// The description row under a news row: the entry's content as rich text
// with a grey "Published" footer. Not selectable.
class RichTextItem : public RezovoListViewItem {
public:
    // Gives the bookmark a creation time when it has neither that nor a
    // publication time.
    RichTextItem(Q3ListView* parent, Q3ListViewItem* after, Bookmark& bookmark);
    ~RichTextItem() override;

    void setup() override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;
    int rtti() const override { return Rtti; }

    // Lays the text out for a row of the width; nothing when it already is.
    void layOut(int width);
    int rememberedWidth() const { return m_width; }
    int itemHeight() const { return m_itemHeight; }
    QTextDocument* document() const { return m_text.get(); }
    const Bookmark& bookmark() const { return m_bookmark; }

    // The footer: publication (or creation) date and channel.
    static QString footer(Bookmark& bookmark);

    enum { Rtti = 0x4803 };

private:
    Bookmark m_bookmark;
    std::unique_ptr<QTextDocument> m_text;
    int m_width = -1;
    int m_itemHeight = -1;
};

// Where a description row draws its rich text.
constexpr int kDescriptionLeft = 32;
constexpr int kDescriptionTop = 4;
