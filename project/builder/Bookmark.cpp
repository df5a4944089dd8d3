/*
 * Holds a located item, streams it in a versioned layout and presents its fields to list views by
 * integer code. setField and value share one code numbering, and displayText falls back on value
 * for codes that need no special wording. The identifier, creation time and site text are computed
 * on first request and guarded by flags, so reading them can change the record. writeTo and
 * readFrom must agree on field order, and the caller has to keep the version number beside the
 * record.
 */
#include "Bookmark.h"

#include "qtx/TextHelpers.h"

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
    // fromUserInput accepts plain paths as well as addresses: "/src/a.c" becomes a file URL and
    // comes back as "/src/a.c".
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isLocalFile())
        return url.toLocalFile();
    return url.toString();
}

// Restores the caller's stream version when the record is done.
class PinnedVersion {
public:
    // The old version is saved in the initializer list, before the body overwrites it.
    PinnedVersion(QDataStream& stream, int version) : m_stream(stream), m_saved(stream.version())
    {
        stream.setVersion(version);
    }
    ~PinnedVersion() { m_stream.setVersion(m_saved); }
    // A copy would restore the saved version a second time, when it is destroyed itself.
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

// An empty title falls back to the file name, so "/src/main.c" is titled "main.c".
Bookmark::Bookmark(const QString& givenPath, int givenLine, int givenColumn, const QString& givenTitle, int givenKind,
                   int givenColour, int givenImportance, const QString& givenProject, int givenLength)
    : path(givenPath), title(givenTitle.isEmpty() ? QFileInfo(givenPath).fileName() : givenTitle), line(givenLine),
      column(givenColumn), importance(givenImportance), sequenceNumber(sequenceCounter++), length(givenLength),
      kind(givenKind), project(givenProject), colour(givenColour)
{
}

QUuid Bookmark::uuid()
{
    // A copy taken before the first call has no identifier yet and will draw a different one.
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

void Bookmark::setField(int code, const QVariant& value)
{
    switch (code) {
    case 1:
        title = value.toString();
        break;
    case 2:
    case 3:
        // Stored raw: after writing 0, value(3) gives 0 but value(2) gives 3.
        importance = value.toInt();
        break;
    case 4:
        path = value.toString();
        // Makes siteText derive the site again from the new path.
        siteCached = false;
        break;
    case 7:
        lastVisited = value.toDateTime();
        break;
    case 8:
        lastClosed = value.toDateTime();
        break;
    case 9:
        category = value.toString();
        break;
    case 12:
        published = value.toDateTime();
        break;
    case 13:
        content = value.toString();
        break;
    case 16:
        project = value.toString();
        break;
    case 23:
        m_created = value.toDateTime();
        // Without the flag, the next created() would replace this time with the current one.
        createdSet = true;
        break;
    default:
        break;
    }
    cachedIcon = nullptr;
    cachedIconField = 0;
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
    // Types such as QDateTime are encoded differently by different stream versions, so reader and
    // writer pin the same one.
    PinnedVersion encoding(stream, streamVersion);
    stream << path << title << qint32(hits) << lastVisited << lastClosed;
    // An empty category is written as its default text, so it reads back as "Uncategorized" and no
    // longer as empty.
    stream << qint32(importance) << categoryOrDefault();
    stream << qint32(pinned ? 1 : 0);
    stream << qint32(extraTexts.size());
    for (const QString& text : extraTexts)
        stream << text;
    stream << key << project << content << contentType << published;
    // The -1 fills the slot that readFrom skips from version 8 on; dropping it would make readers
    // take the line number for that slot.
    stream << qint32(kind) << qint32(colour) << qint32(-1) << qint32(line);
}

// The layout only grows at its end, so each threshold adds the elements of that version: a version
// 3 record stops after the pinned state. Passing a version higher than the writer's would read
// into whatever follows the record.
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
        // The count comes from the stream, so the loop also stops at its end or on a read error; a
        // negative count reads no texts.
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

QString Bookmark::fieldTitle(int code)
{
    // The position is the field code, so unused codes need their empty entries to keep later
    // titles in place.
    static const char* const titles[] = {
        "Title",    "Title",    "Importance", "Rating",    "", "File", "",        "Last Visited", "Last Closed",
        "Category", "Pin",      "Site",       "Published", "", "",     "Project", "Channel",      "",
        "",         "Severity", "Line",       "",          "", "",     "",        "File Type",    "Relevance"};
    if (code < 0 || code >= int(sizeof(titles) / sizeof(titles[0])))
        return QString();
    return QString::fromLatin1(titles[code]);
}

bool Bookmark::isDescendingField(int code)
{
    // Codes outside the range count as descending, which puts the most hits first for code 26.
    if (code < 1 || code > 25)
        return true;
    switch (code) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 10:
    case 12:
    case 13:
    case 14:
    case 18:
    case 19:
    case 23:
        return true;
    default:
        return false;
    }
}

const QStringList& Bookmark::importanceTexts()
{
    static const QStringList texts{QStringLiteral("Unrated"), QStringLiteral("Lowest"), QStringLiteral("Low"),
                                   QStringLiteral("Normal"),  QStringLiteral("High"),   QStringLiteral("Highest")};
    return texts;
}

const QStringList& Bookmark::ratingTexts()
{
    static const QStringList texts{QStringLiteral("Unrated"), QStringLiteral("1 Star"),  QStringLiteral("2 Stars"),
                                   QStringLiteral("3 Stars"), QStringLiteral("4 Stars"), QStringLiteral("5 Stars")};
    return texts;
}

QString Bookmark::kindName(int kind)
{
    static const char* const names[] = {"(None)", "Find", "Note", "Warning", "Error", "Fatal"};
    if (kind < 0 || kind > 5)
        return QString();
    return QString::fromLatin1(names[kind]);
}

QString Bookmark::siteText()
{
    if (siteCached)
        return site;
    const QUrl url(path);
    const QString scheme = url.scheme();
    if (scheme.isEmpty() || scheme == QLatin1String("file")) {
        // A path without a scheme is used as it is: "/src/a.c" gives "/src".
        site = QFileInfo(scheme.isEmpty() ? path : url.toLocalFile()).absolutePath();
    } else {
        site = url.host();
        if (site.startsWith(QLatin1String("www.")))
            site = site.mid(site.indexOf(QLatin1Char('.')) + 1);
    }
    siteCached = true;
    return site;
}

bool Bookmark::titleMentions(const QString& name) const
{
    // Both patterns are case-sensitive and may stand anywhere in the title: "Notes - Ann" mentions
    // Ann, "Ann's notes" does not.
    return title.contains(QStringLiteral(" - ") + name) || title.contains(QStringLiteral("- comment added by ") + name);
}

// Not const, because codes 11, 22 and 23 may compute and store their result. Codes without a case
// give an invalid variant, which displayText turns into an empty string.
QVariant Bookmark::value(int code)
{
    switch (code) {
    case 0:
        return QString();
    case 1:
        return title;
    case 2:
        return importanceOrNormal();
    case 3:
        return importance;
    case 4:
        return path;
    case 5:
        // Going through QUrl leaves a query or fragment out of the file name.
        return QFileInfo(QUrl(path).path()).fileName();
    case 6:
    case 26:
        return hits;
    case 7:
        return lastVisited;
    case 8:
        return lastClosed;
    case 9:
        return categoryOrDefault();
    case 10:
    case 21:
        return pinned;
    case 11:
        return siteText();
    case 12:
        return published;
    case 15:
    case 16:
        return project;
    case 17:
        return key;
    case 19:
        return kind;
    case 20:
        return line;
    case 22:
        return uuid().toString();
    case 23:
        return created();
    case 24:
        return sequenceNumber;
    case 25:
        // suffix() is the part after the last dot, so "a.tar.gz" is looked up as "gz".
        return fileCategory(fileCategoryTable(), QFileInfo(path).suffix());
    default:
        return QVariant();
    }
}

QString Bookmark::displayText(int code)
{
    switch (code) {
    case 2:
        // QStringList::value gives an empty string for an index outside the list, so an importance
        // of 9 shows nothing.
        return importanceTexts().value(importanceOrNormal());
    case 3:
        return ratingTexts().value(importance);
    case 10:
        return pinned ? QStringLiteral("Pinned") : QStringLiteral("Unpinned");
    case 19:
        return kindName(kind);
    case 7:
    case 8:
    case 12:
        return relativeDateText(value(code).toDateTime().date());
    case 26:
        return QStringLiteral("%1 hits").arg(hits);
    default:
        return value(code).toString();
    }
}

QMap<QString, QString>& fileCategoryTable()
{
    // Created on the first call and shared by all callers, so changes through the reference affect
    // later lookups by value(25).
    static QMap<QString, QString> table;
    return table;
}

QString fileCategory(const QMap<QString, QString>& table, const QString& suffix)
{
    // Comparing with constEnd tells a missing suffix from one stored with an empty name, which is
    // returned as it is.
    const auto found = table.constFind(suffix);
    return found == table.constEnd() ? QStringLiteral("(Other Files)") : found.value();
}
