#include "Bookmark.h"

#include <QDataStream>
#include <QFileInfo>
#include <QUrl>

namespace {

// Every construction, not copying, takes the next number.
int sequenceCounter = 1;

const QString uncategorized = QStringLiteral("Uncategorized");

// A local file loses its fragment and protocol; any other address keeps them.
QString pathFromStream(const QString& text)
{
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isLocalFile())
        return url.toLocalFile();
    return url.toString();
}

// Restores the caller's stream version when the record is done.
class PinnedVersion {
public:
    PinnedVersion(QDataStream& stream, int version) : m_stream(stream), m_saved(stream.version())
    {
        stream.setVersion(version);
    }
    ~PinnedVersion() { m_stream.setVersion(m_saved); }
    PinnedVersion(const PinnedVersion&) = delete;
    PinnedVersion& operator=(const PinnedVersion&) = delete;

private:
    QDataStream& m_stream;
    int m_saved;
};

} // namespace

// Records are stored by the history store and dragged between processes;
// the encoding stays that of the toolkit the format was defined with.
const int Bookmark::streamVersion = QDataStream::Qt_4_8;

Bookmark::Bookmark() : sequenceNumber(sequenceCounter++) {}

Bookmark::Bookmark(const QString& givenPath, int givenLine, int givenColumn, const QString& givenTitle, int givenKind,
                   int givenColour, int givenImportance, const QString& givenProject, int givenLength)
    : path(givenPath), title(givenTitle.isEmpty() ? QFileInfo(givenPath).fileName() : givenTitle), line(givenLine),
      column(givenColumn), importance(givenImportance), sequenceNumber(sequenceCounter++), length(givenLength),
      kind(givenKind), project(givenProject), colour(givenColour)
{
}

QUuid Bookmark::uuid()
{
    if (!uuidSet) {
        m_uuid = QUuid::createUuid();
        uuidSet = true;
    }
    return m_uuid;
}

QDateTime Bookmark::created()
{
    if (!createdSet) {
        m_created = QDateTime::currentDateTime();
        createdSet = true;
    }
    return m_created;
}

QString Bookmark::categoryOrDefault() const
{
    return category.isEmpty() ? uncategorized : category;
}

int Bookmark::importanceOrNormal() const
{
    return importance == 0 ? 3 : importance;
}

void Bookmark::writeTo(QDataStream& stream) const
{
    PinnedVersion encoding(stream, streamVersion);
    stream << path << title << qint32(hits) << lastVisited << lastClosed;
    stream << qint32(importance) << categoryOrDefault();
    stream << qint32(pinned ? 1 : 0);
    stream << qint32(extraTexts.size());
    for (const QString& text : extraTexts)
        stream << text;
    stream << key << project << content << contentType << published;
    stream << qint32(kind) << qint32(colour) << qint32(-1) << qint32(line);
}

void Bookmark::readFrom(QDataStream& stream, int version)
{
    PinnedVersion encoding(stream, streamVersion);
    QString streamPath;
    qint32 value = 0;
    stream >> streamPath >> title >> value >> lastVisited >> lastClosed;
    path = pathFromStream(streamPath);
    hits = value;
    if (version >= 2) {
        stream >> value >> category;
        importance = value;
    }
    if (version >= 3) {
        stream >> value;
        pinned = value != 0;
    }
    if (version >= 4) {
        qint32 count = 0;
        stream >> count;
        extraTexts.clear();
        for (qint32 i = 0; i < count && !stream.atEnd() && stream.status() == QDataStream::Ok; ++i) {
            QString text;
            stream >> text;
            extraTexts.append(text);
        }
        stream >> key;
    }
    if (version >= 5)
        stream >> project >> content >> contentType >> published;
    if (version >= 6) {
        stream >> value;
        kind = value;
    }
    if (version >= 7) {
        stream >> value;
        colour = value;
    }
    if (version >= 8)
        stream >> value;
    if (version >= 9) {
        stream >> value;
        line = value;
    }
}
