#pragma once

#include <QByteArray>

class QDomDocument;
class QIODevice;

// A downloaded feed is outside input: a file above 32 MiB, or elements
// nested deeper than 256 levels, are refused before the document reader sees
// them, since its time and memory grow badly with nesting. Real feeds are a
// few levels deep and far below the size cap. False when the bytes are
// refused or are not a well-formed document.
bool readFeedDocument(QIODevice& device, QDomDocument& document);
bool readFeedDocument(const QByteArray& bytes, QDomDocument& document);
