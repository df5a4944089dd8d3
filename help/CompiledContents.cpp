/*
 * Reads and writes the big-endian layout of quick links, a topic tree and a word index. Reading
 * moves one cursor forward over the stream's bytes, and a failure sticks, so a caller may read
 * several fields and test ok() once afterwards. writeCompiledContents() emits the parts in a fixed
 * order, with writeTopic() for the tree, and a reader has to take them in that same order.
 */
#include "CompiledContents.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

// The reader points into m_bytes, not into the argument, so m_bytes has to stay declared before
// m_reader.
CompiledContentsStream::CompiledContentsStream(const QByteArray& bytes)
    : m_bytes(bytes), m_reader(m_bytes.constData(), size_t(m_bytes.size()), true)
{
}

size_t CompiledContentsStream::remaining() const
{
    if (!m_cursor.ok() || m_cursor.offset() >= m_reader.size())
        return 0;
    return m_reader.size() - m_cursor.offset();
}

qint32 CompiledContentsStream::readInt32()
{
    const ByteSpan span = m_reader.readBytes(m_cursor, 4);
    return span.data ? qint32(qFromBigEndian<quint32>(span.data)) : 0;
}

QString CompiledContentsStream::readString()
{
    const uint32_t length = quint32(readInt32());
    // The null marker is tested before the length check, which would reject it as an odd number.
    if (!m_cursor.ok() || length == 0xFFFFFFFFu)
        return QString();
    if (length % 2 != 0 || length > remaining()) {
        m_cursor.fail("bad string length");
        return QString();
    }
    const ByteSpan span = m_reader.readBytes(m_cursor, length);
    if (!span.data)
        return QString();
    QString text(int(length / 2), Qt::Uninitialized);
    QChar* out = text.data();
    for (uint32_t i = 0; i < length / 2; ++i)
        out[i] = QChar(ushort((span.data[2 * i] << 8) | span.data[2 * i + 1]));
    return text;
}

bool CompiledContentsStream::skip(size_t count)
{
    if (!m_reader.readBytes(m_cursor, count).data && count > 0)
        return false;
    return ok();
}

qint32 CompiledContentsStream::readCount(int recordSize)
{
    const qint32 count = readInt32();
    if (!ok() || count <= 0)
        return 0;
    // Dividing avoids the overflow that count * recordSize could meet. With 40 bytes left and
    // 16-byte records, 2 passes and 3 fails.
    if (size_t(count) > remaining() / size_t(recordSize)) {
        m_cursor.fail("count larger than the file");
        return 0;
    }
    return count;
}

QString compiledContentsPath(const QString& contentsFile)
{
    const QFileInfo info(contentsFile);
    return info.path() + QLatin1Char('/') + info.baseName() + QLatin1String(".bin");
}

namespace {

void writeTopic(QDataStream& stream, const CompiledTopic& topic)
{
    // The child count goes first and the sub-topics follow their parent's fields, the order in
    // which readTopic() consumes them.
    stream << qint32(topic.children.size()) << topic.title << topic.url << topic.pageNumber;
    for (const CompiledTopic& child : topic.children)
        writeTopic(stream, child);
}

} // namespace

QByteArray writeCompiledContents(const QList<QPair<QString, QString>>& quickLinks, const CompiledTopic& root,
                                 const QMap<QString, QList<CompiledIndexEntry>>& words)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the layout the same whichever Qt builds the program.
    stream.setVersion(QDataStream::Qt_4_8);
    stream << qint32(quickLinks.size());
    for (const auto& link : quickLinks)
        stream << link.first << link.second;
    writeTopic(stream, root);
    stream << qint32(words.size());
    for (auto it = words.constBegin(); it != words.constEnd(); ++it) {
        stream << it.key() << qint32(it.value().size());
        for (const CompiledIndexEntry& entry : it.value())
            stream << entry.first << entry.second;
    }
    return bytes;
}
