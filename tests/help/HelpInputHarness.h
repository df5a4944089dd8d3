#pragma once

// The help library's readers of outside bytes, shared by the fuzz targets and
// the mutation test: a compiled contents file loaded into a contents tree and
// a word index and then searched, arbitrary payloads of a drop, and style
// texts with the dialog size computed from them. Each returns false when a
// bound it promises does not hold.

#include "help/BookmarkDragObject.h"
#include "help/CompiledContents.h"
#include "help/ContentsListView.h"
#include "help/HelpIndex.h"
#include "help/WebStyle.h"

#include <QFile>
#include <QMimeData>

inline bool runCompiledContentsInput(const QByteArray& bytes, const QString& directory)
{
    const QString path = directory + QStringLiteral("/input.bin");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(bytes);
    }
    ContentsListView tree;
    HelpIndexList index;
    QList<QPair<QString, QString>> links;
    loadCompiledContentsFile(path, &tree, &index, nullptr, &links);
    // Every item and word came from bytes of the file.
    const int items = tree.allItems().size();
    if (items > bytes.size() / topicRecordSize + 1 || index.size() > bytes.size() / wordRecordSize ||
        links.size() > bytes.size() / quickLinkRecordSize)
        return false;
    QStringList query = index.words().mid(0, 3);
    query << QStringLiteral("timer") << QStringLiteral("timer");
    for (const HelpSearchResult& result : searchHelpIndex(index, &tree, query))
        if (result.hits <= 0 || !tree.findItemByUrl(result.url))
            return false;
    for (ContentsListViewItem* item : tree.allItems())
        item->pageItem();
    return true;
}

inline bool runBookmarkDropInput(const QByteArray& bytes)
{
    const char* const types[] = {"x-dravon/dravon-bookmark-item", "text/uri-list"};
    for (int mask = 1; mask < 4; ++mask) {
        QMimeData data;
        for (int bit = 0; bit < 2; ++bit)
            if (mask & (1 << bit))
                data.setData(QLatin1String(types[bit]), bytes);
        Bookmark bookmark;
        if (!BookmarkDragObject::canDecode(&data))
            return false;
        BookmarkDragObject::decode(&data, bookmark);
        // Whatever arrived can be dragged on again.
        BookmarkDragObject again(nullptr, nullptr, bookmark);
        Bookmark copy;
        if (!BookmarkDragObject::decode(&again, copy))
            return false;
    }
    return true;
}

inline bool runWebStyleInput(const QByteArray& bytes)
{
    const Style style = parseStyle(QString::fromUtf8(bytes));
    StyleMetrics metrics;
    metrics.available = QRect(10, 20, 1280, 1000);
    metrics.averageCharWidth = 7;
    metrics.lineHeight = 15;
    metrics.contentsSize = QSize(900, 5000);
    const StyledDialogGeometry geometry = styledDialogGeometry(style, metrics);
    if (geometry.width < 0 || geometry.width > 1280 || geometry.height < 0 || geometry.height > 1000)
        return false;
    if (geometry.hasOpacity && (geometry.opacity < 0 || geometry.opacity > 1))
        return false;
    alignedPosition(geometry.alignment, metrics.available, geometry.width, geometry.height);
    for (const char* perspective : {"Standard", "Debug", "Properties"})
        styleDockSite(style, QLatin1String(perspective));
    return true;
}
