#include "FeedDocument.h"

#include "HistoryManager.h"

#include "project/xmlpp/XmlPP.h"

#include <QDomDocument>
#include <QIODevice>
#include <QXmlStreamReader>

namespace {

const qint64 kMaximumSize = qint64(32) << 20;
const int kMaximumDepth = 256;

// Whether the bytes' markup can be read byte by byte: an encoding in which
// every byte of "<", ">", quotes, "!", "?" and "/" stands for that character
// (no other byte order mark, no NUL among the first bytes, and a declared
// encoding of that kind).
bool asciiMarkup(const QByteArray& bytes)
{
    const int head = qMin(bytes.size(), 4);
    for (int i = 0; i < head; ++i) {
        const uchar byte = uchar(bytes[i]);
        if (byte == 0 || byte == 0xfe || byte == 0xff)
            return false;
    }
    if (!bytes.startsWith("<?xml"))
        return true;
    const int close = bytes.indexOf("?>");
    const QByteArray declaration = bytes.left(close < 0 ? 256 : close).toLower();
    const int name = declaration.indexOf("encoding");
    if (name < 0)
        return true;
    int at = name + 8;
    while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '=' || declaration[at] == '\t' ||
                                       declaration[at] == '\r' || declaration[at] == '\n'))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return false;
    const int end = declaration.indexOf(declaration[at], at + 1);
    if (end < 0)
        return false;
    const QByteArray encoding = declaration.mid(at + 1, end - at - 1);
    static const char* const kPlain[] = {"utf-8", "utf8", "us-ascii", "ascii", "latin1"};
    for (const char* plain : kPlain) {
        if (encoding == plain)
            return true;
    }
    return encoding.startsWith("iso-8859-") || encoding.startsWith("windows-125");
}

// Whether no element of the markup is nested deeper than the maximum, found
// from the markup's own characters. Up to a reader's first error the count
// is the reader's own; past it the reader has stopped. A document type
// declaration may declare entities that hold markup, so such documents, and
// those of other encodings, go through a reader instead.
bool shallowEnough(const QByteArray& bytes)
{
    if (asciiMarkup(bytes) && !bytes.contains("<!DOCTYPE"))
        return XmlPP::nestingWithin(bytes, kMaximumDepth);
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaximumDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

// The device's bytes, or false when it holds more than a feed may.
bool readBounded(QIODevice& device, QByteArray& bytes)
{
    if (device.size() > kMaximumSize)
        return false;
    bytes = device.read(kMaximumSize + 1);
    return bytes.size() <= kMaximumSize;
}

} // namespace

bool readFeedDocument(QIODevice& device, QDomDocument& document)
{
    QByteArray bytes;
    return readBounded(device, bytes) && readFeedDocument(bytes, document);
}

bool readFeedDocument(const QByteArray& bytes, QDomDocument& document)
{
    return bytes.size() <= kMaximumSize && shallowEnough(bytes) && document.setContent(bytes);
}

bool readFeedInto(QIODevice& device, HistoryManager& store)
{
    QByteArray bytes;
    return readBounded(device, bytes) && readFeedInto(bytes, store);
}

bool readFeedInto(const QByteArray& bytes, HistoryManager& store)
{
    if (bytes.size() > kMaximumSize || !shallowEnough(bytes))
        return false;
    if (store.parseFeedBytes(bytes))
        return true;
    QDomDocument document;
    if (!document.setContent(bytes))
        return false;
    store.parseFeed(document);
    return true;
}
