#include "FeedDocument.h"

#include <QDomDocument>
#include <QIODevice>
#include <QXmlStreamReader>

#include <cstring>

namespace {

const qint64 kMaximumSize = qint64(32) << 20;
const int kMaximumDepth = 256;

bool startsWith(const char* at, const char* end, const char* text)
{
    const size_t length = std::strlen(text);
    return size_t(end - at) >= length && std::memcmp(at, text, length) == 0;
}

// Past the first occurrence of text at or after at; end when there is none.
const char* pastText(const char* at, const char* end, const char* text)
{
    const size_t length = std::strlen(text);
    while (at < end) {
        const char* found = static_cast<const char*>(std::memchr(at, text[0], size_t(end - at)));
        if (!found)
            return end;
        if (size_t(end - found) >= length && std::memcmp(found, text, length) == 0)
            return found + length;
        at = found + 1;
    }
    return end;
}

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
// from the markup's own characters (comments, CDATA sections, processing
// instructions and quoted attribute values skipped). Up to a reader's first
// error the count is the reader's own; past it the reader has stopped. A
// document type declaration may declare entities that hold markup, so such
// documents, and those of other encodings, go through a reader instead.
bool shallowEnough(const QByteArray& bytes)
{
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    if (asciiMarkup(bytes) && !bytes.contains("<!DOCTYPE")) {
        int depth = 0;
        while (at < end) {
            at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at)));
            if (!at)
                return true;
            ++at;
            if (startsWith(at, end, "/")) {
                --depth;
                continue;
            }
            if (startsWith(at, end, "?")) {
                at = pastText(at + 1, end, "?>");
                continue;
            }
            if (startsWith(at, end, "!--")) {
                at = pastText(at + 3, end, "-->");
                continue;
            }
            if (startsWith(at, end, "![CDATA[")) {
                at = pastText(at + 8, end, "]]>");
                continue;
            }
            // A start tag, up to its ">" outside quoted values.
            while (at < end && *at != '>') {
                if (*at == '"' || *at == '\'') {
                    const char* close = static_cast<const char*>(std::memchr(at + 1, *at, size_t(end - at - 1)));
                    at = close ? close + 1 : end;
                } else {
                    ++at;
                }
            }
            if (at < end && at[-1] != '/' && ++depth > kMaximumDepth)
                return false;
        }
        return true;
    }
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

} // namespace

bool readFeedDocument(QIODevice& device, QDomDocument& document)
{
    if (device.size() > kMaximumSize)
        return false;
    const QByteArray bytes = device.read(kMaximumSize + 1);
    return bytes.size() <= kMaximumSize && readFeedDocument(bytes, document);
}

bool readFeedDocument(const QByteArray& bytes, QDomDocument& document)
{
    return bytes.size() <= kMaximumSize && shallowEnough(bytes) && document.setContent(bytes);
}
