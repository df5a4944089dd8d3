#pragma once

// The help contents tree: topics (a title with the URL of its page) read from
// compiled contents files and from the documentation of installed packages,
// the normal form of help URLs, topic icons, lookups by URL and by page
// number, the context menu and dragging a topic as a bookmark.

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "project/builder/Bookmark.h"

#include <QHash>
#include <QPixmap>
#include <QVector>

class CompiledContentsStream;
class ContentsListView;

// A local-file URL (a relative path under $(RezovoDir)/html/) as a cleaned
// absolute path; every other text unchanged.
QString normaliseHelpUrl(const QString& url);

class ContentsListViewItem : public RezovoListViewItem {
public:
    // Sub-topic made from a bookmark: its title and path (heading style 5).
    ContentsListViewItem(Q3ListViewItem* parent, const Bookmark& bookmark);
    // Top-level topic (heading style 1, opened).
    ContentsListViewItem(ContentsListView* parent, const QString& title, const QString& url);
    // Sub-topic (heading style 5).
    ContentsListViewItem(Q3ListViewItem* parent, const QString& title, const QString& url);
    ~ContentsListViewItem() override;

    // The normalised URL, computed on first use.
    QString url() const;
    // The item of the page this topic belongs to: the nearest item upwards
    // whose URL has no '#', else the topmost anchor item of the chain.
    ContentsListViewItem* pageItem();

    const QPixmap* pixmap(int column) const override;
    // "%1 installed" on the category headings.
    QString badgeText(int column, int index) const override;

    // Reads the topic and its sub-topics from a compiled contents stream;
    // false when the stream ended or was malformed (what was read stays).
    bool readTopic(CompiledContentsStream& stream, const QString& baseDirectory);

    Bookmark link;
    bool isExternal = false;
    bool isWeb = false;
    bool hasPageNumber = false;
    int pageNumber = 0;
    bool showsInstalledCount = false;

private:
    void initialise(const QString& title, const QString& url);
    // The fields of a compiled topic record.
    void takeFields(const QString& title, const QString& url, qint32 page, bool web);

    mutable QString m_url;
    mutable bool m_urlKnown = false;
    mutable QPixmap m_fileTypeIcon;
};

class ContentsListView : public RezovoListView {
    Q_OBJECT
public:
    explicit ContentsListView(QWidget* parent = nullptr, const char* name = nullptr);
    ~ContentsListView() override;

    // Reads one compiled file's root topic as the last top-level item, or as
    // the last child of parent, and opens it; null when no root was read.
    ContentsListViewItem* readTopicTree(CompiledContentsStream& stream, Q3ListViewItem* parent,
                                        const QString& baseDirectory);
    // The item whose normalised URL equals url (already normalised).
    ContentsListViewItem* findItemByUrl(const QString& url);
    // The first item in tree order with that page number.
    ContentsListViewItem* findItemByPage(int pageNumber);
    // Empties the URL index without touching the items.
    void resetUrlIndex();
    // Every ContentsListViewItem in tree order.
    QVector<ContentsListViewItem*> allItems() const;

    // An item of the view is being deleted: the indexes forget it.
    void itemDeleted(ContentsListViewItem* item);

public slots:
    void clear() override;
    void showContextMenu(Q3ListViewItem* item, const QPoint& point, int column);
    void addToBookmarks();
    void openWithExternalBrowser();

protected:
    QMimeData* dragObject() override;

private:
    QVector<ContentsListViewItem*> m_urlIndex;
    // Page numbers to their first item; built on first lookup, emptied when
    // items come or go.
    QHash<int, ContentsListViewItem*> m_pageIndex;
    bool m_pageIndexBuilt = false;
};
