#pragma once

// A downloaded feed on one outside input, shared by the fuzz target and the
// mutation test: the bytes read as a downloaded feed is (with its bounds)
// into a news store twice, then every column of every record read. Answers false when the store broke one of its
// promises: no untitled record, no two records of one path and title, no
// more records than the document has entries, and a second reading leaving
// the same number of records; or when the reading straight from the bytes
// takes a document that the document reader refuses, or gives records that
// differ in any streamed field (null and empty texts apart) from those of
// the document.

#include "app/services/FeedDocument.h"
#include "app/services/HistoryManager.h"

#include <QByteArray>
#include <QDataStream>
#include <QDomDocument>
#include <QPair>
#include <QSet>

#include <algorithm>

// Every record in its stream form, in one order.
inline QList<QByteArray> streamedRecords(const HistoryManager& store)
{
    QList<QByteArray> records;
    for (const Bookmark& record : store.items()) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        record.writeTo(stream);
        stream << record.published.timeSpec() << record.published.offsetFromUtc();
        records.append(bytes);
    }
    std::sort(records.begin(), records.end());
    return records;
}

inline bool runFeedInput(const QByteArray& bytes)
{
    QDomDocument document;
    const bool read = readFeedDocument(bytes, document);
    HistoryManager streamed(QString(), HistoryManager::SamePathAndTitle);
    const bool direct = streamed.parseFeedBytes(bytes);
    if (!read)
        return !direct;
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    store.parseFeed(document);
    if (direct && streamedRecords(streamed) != streamedRecords(store))
        return false;
    HistoryManager downloaded(QString(), HistoryManager::SamePathAndTitle);
    if (!readFeedInto(bytes, downloaded) || streamedRecords(downloaded) != streamedRecords(store))
        return false;
    const int count = store.count();
    const int entries = document.elementsByTagName(QStringLiteral("entry")).size() +
                        document.elementsByTagName(QStringLiteral("item")).size();
    if (count > entries)
        return false;
    store.parseFeed(document);
    if (store.count() != count)
        return false;
    QSet<QPair<QString, QString>> seen;
    for (Bookmark record : store.items()) {
        if (record.title.isEmpty() || record.title != record.title.simplified() || record.category.isEmpty())
            return false;
        const QPair<QString, QString> identity(record.path, record.title);
        if (seen.contains(identity))
            return false;
        seen.insert(identity);
        for (int code = 1; code <= 26; ++code) {
            record.value(code);
            record.displayText(code);
        }
    }
    return true;
}
