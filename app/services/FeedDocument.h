#pragma once

#include <QByteArray>

class HistoryManager;
class QDomDocument;
class QIODevice;

// A downloaded feed is outside input: a file above 32 MiB, or elements
// nested deeper than 256 levels, are refused before the document reader sees
// them, since its time and memory grow badly with nesting. Real feeds are a
// few levels deep and far below the size cap. False when the bytes are
// refused or are not a well-formed document.
bool readFeedDocument(QIODevice& device, QDomDocument& document);
bool readFeedDocument(const QByteArray& bytes, QDomDocument& document);

// A downloaded feed read into the store with the same bounds, straight from
// the bytes where the stream reader reads them as the document reader does
// (HistoryManager::parseFeedBytes), else through a document and parseFeed;
// the records are the same either way. False when the bytes are refused or
// are not a well-formed document (nothing is stored then).
bool readFeedInto(QIODevice& device, HistoryManager& store);
bool readFeedInto(const QByteArray& bytes, HistoryManager& store);
