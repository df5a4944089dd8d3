/*
 * Splits the dropped bytes at line breaks; a lambda turns each finished line into a local path or
 * drops it, counting entries towards the limit as it goes.
 */
#include "DropData.h"

#include "base/ByteReader.h"

#include <QFileInfo>
#include <QUrl>

QStringList droppedLocalFiles(const QByteArray& uriList)
{
    QStringList files;
    const ByteReader reader(uriList.constData(), static_cast<size_t>(uriList.size()), false);
    ByteCursor cursor;
    QByteArray line;
    int entries = 0;
    auto takeLine = [&] {
        const QByteArray text = line.trimmed();
        line.clear();
        if (text.isEmpty() || text.startsWith('#'))
            return;
        // Counted before the checks, so a rejected URI uses up the limit too; blank and comment
        // lines do not.
        ++entries;
        const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return;
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return;
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            files.append(path);
    };
    while (!reader.atEnd(cursor) && entries < kMaxDroppedFiles) {
        const uint8_t byte = reader.readU8(cursor);
        // CR LF ends a line twice; the second is empty and skipped.
        if (byte == '\n' || byte == '\r')
            takeLine();
        else
            line.append(static_cast<char>(byte));
    }
    // The last line may lack a line break.
    if (entries < kMaxDroppedFiles)
        takeLine();
    return files;
}
