#pragma once

// The parts of an HTTP response header the threaded downloader acts on,
// collected one header line at a time as the transfer library hands them
// over: the status, "Content-Length", "Location" and the start of
// "Content-Range". Lines are outside bytes and read through a bounded cursor.

#include <QByteArray>
#include <QtGlobal>

class HttpResponseHeader {
public:
    // One line as received, with or without its line break. A status line
    // starts a new response (a proxy or a redirect may send several).
    void addLine(const char* data, size_t size);

    // The status of the current response, 0 before its status line.
    int statusCode() const { return m_status; }
    // The blank line after the fields has been seen.
    bool isComplete() const { return m_complete; }
    // -1 when absent or not a plain decimal number below 2^62.
    qint64 contentLength() const { return m_contentLength; }
    // The first byte position of "Content-Range: bytes N-M/T", -1 when absent
    // or malformed.
    qint64 contentRangeStart() const { return m_rangeStart; }
    const QByteArray& location() const { return m_location; }
    const QByteArray& proxyAuthenticate() const { return m_proxyAuthenticate; }

private:
    void reset();

    int m_status = 0;
    bool m_complete = false;
    qint64 m_contentLength = -1;
    qint64 m_rangeStart = -1;
    QByteArray m_location;
    QByteArray m_proxyAuthenticate;
};
