#pragma once

// Compiled contents files: the binary file beside a help contents file with
// its quick links, its table of contents and its word index, in the toolkit's
// data-stream encoding (big-endian 32-bit integers, strings as a byte length,
// 0xFFFFFFFF for null, then UTF-16 code units). Reading goes through a bounded
// cursor: it stops at the end of the bytes and refuses counts that the
// remaining bytes cannot hold.

#include "base/ByteReader.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// The largest compiled file read; a larger one is skipped.
constexpr qint64 maximumCompiledContentsSize = qint64(512) << 20;
// Topics nest at most this deep; a deeper one ends the reading.
constexpr int maximumTopicDepth = 256;
// The fewest bytes of one topic record and of one word record.
constexpr int topicRecordSize = 16;
constexpr int wordRecordSize = 8;
constexpr int quickLinkRecordSize = 8;
constexpr int indexEntrySize = 8;

class CompiledContentsStream {
public:
    explicit CompiledContentsStream(const QByteArray& bytes);
    CompiledContentsStream(const CompiledContentsStream&) = delete;
    CompiledContentsStream& operator=(const CompiledContentsStream&) = delete;

    // False once a read passed the end or met a malformed value; every later
    // read then answers 0 or a null string.
    bool ok() const { return m_cursor.ok(); }
    size_t remaining() const;
    qint32 readInt32();
    QString readString();
    // A record count that the remaining bytes can hold, at recordSize bytes
    // each at least; a negative count is 0, a larger one fails the stream.
    qint32 readCount(int recordSize);
    // The bytes read and the offset of the next read.
    const QByteArray& bytes() const { return m_bytes; }
    size_t offset() const { return m_cursor.offset(); }
    // Passes over count bytes; fails the stream when fewer remain.
    bool skip(size_t count);
    // Ends the reading: what follows is not to be trusted.
    void fail(const char* message) { m_cursor.fail(message); }

private:
    QByteArray m_bytes;
    ByteReader m_reader;
    ByteCursor m_cursor;
};

// The compiled file name of a contents file: its directory, "/", its name up
// to the first '.', and ".bin".
QString compiledContentsPath(const QString& contentsFile);

// A topic to write: title, URL as stored, page number, sub-topics.
struct CompiledTopic {
    QString title;
    QString url;
    qint32 pageNumber = 0;
    QList<CompiledTopic> children;
};

// One page entry of a word: page number and count.
typedef QPair<qint32, qint32> CompiledIndexEntry;

// The bytes of a compiled contents file.
QByteArray writeCompiledContents(const QList<QPair<QString, QString>>& quickLinks, const CompiledTopic& root,
                                 const QMap<QString, QList<CompiledIndexEntry>>& words);
