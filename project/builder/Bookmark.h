#pragma once

// Bookmark: value record of one located item (a place in a file or a web
// address) shared by build-log diagnostics, find results, bookmarks, history
// and news, with a versioned stream form for saving and dragging.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

class QDataStream;
class QPixmap;

class Bookmark {
public:
    Bookmark();
    Bookmark(const QString& path, int line, int column, const QString& title, int kind, int colour, int importance,
             const QString& project, int length);

    // Created on first use, then fixed for this record and later copies.
    QUuid uuid();
    // The time of the first call.
    QDateTime created();

    // Writes the field of a list column's kind (1 title, 2 and 3 the shared
    // importance, 4 path, 7 last visited, 8 last closed, 9 category, 12
    // published, 13 content, 16 channel, 23 created); other kinds write
    // nothing. The cached pictures are dropped in every case.
    void setField(int code, const QVariant& value);

    QString categoryOrDefault() const;
    int importanceOrNormal() const;
    const QString& filePath() const { return path; }

    // All streamed elements; no version number.
    void writeTo(QDataStream& stream) const;
    // Reads the elements that the writer's version holds; the others keep
    // their values.
    void readFrom(QDataStream& stream, int version);

    // Encoding of the stream form, independent of the caller's stream.
    static const int streamVersion;

    // Columns of list views: a field code's title (empty above 26), whether
    // its natural order is largest or latest first, its sortable value and
    // its display text.
    static QString fieldTitle(int code);
    static bool isDescendingField(int code);
    QVariant value(int code);
    QString displayText(int code);
    // The texts of the code-2 (importance) and code-3 (rating) choice lists,
    // indexed by importance.
    static const QStringList& importanceTexts();
    static const QStringList& ratingTexts();
    // "(None)", "Find", "Note", "Warning", "Error", "Fatal" for kinds 0 to 5.
    static QString kindName(int kind);
    // The directory of a local file, else the host without a leading "www.";
    // computed once.
    QString siteText();
    // The title names the person as an author or commenter.
    bool titleMentions(const QString& name) const;

    QString path;
    QString title;
    int line = -1;
    int column = -1;
    int hits = 0;
    int importance = 0;
    int sequenceNumber;
    int length = 0;
    bool pinned = false;
    int kind = 0;
    QString category;
    QString project;
    QString content;
    QString contentType;
    QDateTime published;
    QDateTime lastVisited;
    QDateTime lastClosed;
    QDateTime extraTime;
    QStringList extraTexts;
    QString key;
    bool uuidSet = false;
    bool createdSet = false;
    bool siteCached = false;
    QString site;
    int colour = 0;
    // Points into the process-wide image cache; not owned.
    const QPixmap* cachedIcon = nullptr;
    int cachedIconField = 0;

private:
    QUuid m_uuid;
    QDateTime m_created;
};

// Values of Bookmark::kind.
enum BookmarkKind { BookmarkNone, BookmarkFind, BookmarkNote, BookmarkWarning, BookmarkError, BookmarkFatal };

// Suffix (as written) to file category name, filled by the main window.
QMap<QString, QString>& fileCategoryTable();
// The table's name for the suffix, or "(Other Files)".
QString fileCategory(const QMap<QString, QString>& table, const QString& suffix);
