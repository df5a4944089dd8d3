#include "HttpResponseHeader.h"

#include "base/ByteReader.h"

#include <string>

namespace {

// Header lines longer than this are ignored; nothing the downloader needs is
// longer, and it bounds what a hostile server can make us copy.
const size_t maxLineLength = 16384;

bool isBlank(uint8_t c)
{
    return c == ' ' || c == '\t';
}

// Decimal digits at the cursor up to a limit that keeps the value below
// 2^62; -1 when there are none or too many.
qint64 readDecimal(const ByteReader& reader, ByteCursor& cursor)
{
    qint64 value = 0;
    int digits = 0;
    while (!reader.atEnd(cursor)) {
        const size_t at = cursor.offset();
        const uint8_t c = reader.readU8(cursor);
        if (c < '0' || c > '9') {
            reader.seek(cursor, at);
            break;
        }
        if (++digits > 18)
            return -1;
        value = value * 10 + (c - '0');
    }
    return digits ? value : -1;
}

void skipBlanks(const ByteReader& reader, ByteCursor& cursor)
{
    while (!reader.atEnd(cursor)) {
        const size_t at = cursor.offset();
        if (!isBlank(reader.readU8(cursor))) {
            reader.seek(cursor, at);
            break;
        }
    }
}

bool startsWithNoCase(const QByteArray& text, const char* prefix)
{
    return text.toLower().startsWith(prefix);
}

} // namespace

void HttpResponseHeader::reset()
{
    *this = HttpResponseHeader();
}

void HttpResponseHeader::addLine(const char* data, size_t size)
{
    if (!data || size > maxLineLength)
        return;
    while (size > 0 && (data[size - 1] == '\n' || data[size - 1] == '\r'))
        --size;
    const ByteReader reader(data, size, false);
    ByteCursor cursor;
    if (size >= 5 && std::string(data, 5) == "HTTP/") {
        reset();
        while (!reader.atEnd(cursor) && !isBlank(reader.readU8(cursor))) {
        }
        skipBlanks(reader, cursor);
        const qint64 status = readDecimal(reader, cursor);
        m_status = status >= 100 && status <= 999 ? int(status) : 0;
        return;
    }
    if (size == 0) {
        m_complete = m_status != 0;
        return;
    }
    if (m_status == 0 || m_complete)
        return;

    size_t colon = 0;
    while (colon < size && data[colon] != ':')
        ++colon;
    if (colon == size)
        return;
    const QByteArray name = QByteArray(data, int(colon)).trimmed().toLower();
    reader.seek(cursor, colon + 1);
    skipBlanks(reader, cursor);
    const size_t valueStart = cursor.offset();
    const QByteArray value = QByteArray(data + valueStart, int(size - valueStart)).trimmed();

    if (name == "content-length") {
        const qint64 length = readDecimal(reader, cursor);
        m_contentLength = length >= 0 && reader.atEnd(cursor) ? length : -1;
    } else if (name == "location") {
        m_location = value;
    } else if (name == "proxy-authenticate") {
        m_proxyAuthenticate = value;
    } else if (name == "content-range") {
        m_rangeStart = -1;
        if (!startsWithNoCase(value, "bytes"))
            return;
        reader.seek(cursor, valueStart + 5);
        skipBlanks(reader, cursor);
        const qint64 start = readDecimal(reader, cursor);
        if (start >= 0 && !reader.atEnd(cursor) && reader.readU8(cursor) == '-')
            m_rangeStart = start;
    }
}
