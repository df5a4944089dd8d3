#pragma once

// A downloaded feed on one outside input, as far as the news window: the
// store's reading (FeedInputHarness.h), then the records shown in a flat
// table with every column kind and in feed mode at two widths, every cell
// read, the viewport painted and the tips asked for over a grid of points.
// Answers false when a view lost or invented a record: one table row and one
// news row per record (up to the views' 9,999), a description only right
// after its news row.

#include "HistoryDropHarness.h"

#include "tests/app/services/FeedInputHarness.h"

#include "help/history/HistoryWindow.h"

#include <QDomDocument>

inline bool runFeedViewInput(const QByteArray& bytes)
{
    if (!runFeedInput(bytes))
        return false;
    QDomDocument document;
    if (!readFeedDocument(bytes, document))
        return true;
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    store.parseFeed(document);

    HistoryListView view(&store, nullptr, "feed");
    view.resize(640, 400);
    view.setTableView(HistorySortKeys(0, FieldTitle, 0),
                      {FieldNone, FieldImportance, FieldRating, FieldLocation, FieldPin, FieldSite, FieldPublished,
                       FieldCategory, FieldChannel, FieldText});
    int rows = 0;
    for (Q3ListViewItem* item = view.firstChild(); item; item = item->nextSibling())
        ++rows;
    // The views show at most 9,999 records.
    const int shown = qMin(store.count(), 9999);
    if (rows != shown)
        return false;
    readEveryCell(view);
    RSSTip tip(view.viewport(), &view);
    auto askTips = [&] {
        for (int y = 0; y < view.viewport()->height(); y += 23)
            for (int x = 0; x < view.viewport()->width(); x += 37)
                tip.tipAt(QPoint(x, y));
    };
    askTips();

    view.setFeedView(HistorySortKeys(FieldPublished, FieldTitle, 0));
    for (const int width : {800, 120}) {
        view.resize(width, 400);
        view.layoutFeedItems();
        int news = 0;
        bool afterNews = false;
        for (Q3ListViewItem* item = view.firstChild(); item; item = item->itemBelow()) {
            if (item->rtti() == RSSListViewItem::Rtti) {
                ++news;
                afterNews = true;
            } else if (item->rtti() == RichTextItem::Rtti) {
                if (!afterNews)
                    return false;
                afterNews = false;
            } else {
                afterNews = false;
            }
        }
        if (news != shown)
            return false;
        readEveryCell(view);
        view.viewport()->grab();
        askTips();
    }
    return true;
}
