/*
 * Frames a path for the running instance and checks it on arrival. A receiver gathers bytes until
 * singleInstanceFrameSize() reports a size it has reached, then decodes exactly that frame.
 */
#include "SingleInstanceMessage.h"

#include "base/ByteReader.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>

namespace {

const int kCountBytes = 4;

} // namespace

QByteArray encodeSingleInstanceMessage(const QString& message)
{
    const QByteArray text = message.toUtf8();
    if (text.size() > kMaximumSingleInstanceMessageBytes)
        return QByteArray();
    QByteArray frame;
    QDataStream stream(&frame, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, as the readers below expect. The text is appended
    // raw, because streaming a QByteArray would add a second count: "/a/b" gives 00 00 00 04 and 4
    // bytes, 8 in all.
    stream << quint32(text.size());
    frame.append(text);
    return frame;
}

int singleInstanceFrameSize(const QByteArray& received)
{
    const ByteReader reader(received.constData(), size_t(received.size()), true);
    ByteCursor cursor;
    const uint32_t count = reader.readU32(cursor);
    if (!cursor)
        return 0;
    // Tested while still unsigned, so a huge count cannot turn negative in the cast to int.
    if (count > uint32_t(kMaximumSingleInstanceMessageBytes))
        return -1;
    return kCountBytes + int(count);
}

QString decodeSingleInstanceMessage(const QByteArray& frame)
{
    if (singleInstanceFrameSize(frame) != frame.size())
        return QString();
    const ByteReader reader(frame.constData(), size_t(frame.size()), true);
    ByteCursor cursor(kCountBytes);
    const ByteSpan bytes = reader.readBytes(cursor, size_t(frame.size() - kCountBytes));
    if (!cursor || !reader.atEnd(cursor))
        return QString();
    const QByteArray text(reinterpret_cast<const char*>(bytes.data), int(bytes.size));
    const QString path = QString::fromUtf8(text);
    // Invalid UTF-8 does not come back unchanged; a NUL would cut the name at the system.
    if (path.toUtf8() != text || path.contains(QChar(0)))
        return QString();
    // Comparing with the cleaned form rejects detours: "/a/../b" cleans to "/b" and is refused.
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || !QFileInfo(path).isFile())
        return QString();
    return path;
}
