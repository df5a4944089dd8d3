/*
 * Exercises how a bookmark record is built, numbered, identified and streamed. One helper turns a
 * record into bytes and another parses bytes under a format version given by the caller, since the
 * bytes carry no version of their own. Round-trip tests chain the two, while the format tests
 * build their input or expected bytes separately, so that the writer and the reader are not merely
 * checked against each other. The damaged-input test relies on the stream status, which the
 * reading helper hands back on request.
 */
#include "project/builder/Bookmark.h"

#include "QtTestSupport.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

// The stream keeps the version a new QDataStream starts with. That is harmless here, because
// writeTo is expected to give the same bytes under any stream version.
QByteArray written(const Bookmark& bookmark)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    bookmark.writeTo(stream);
    return bytes;
}

// The version must be one whose elements are all present in the bytes, or the read runs past the
// end. The status is fetched after the whole record has been read, so it covers every element;
// pass null when it does not matter.
Bookmark readBack(const QByteArray& bytes, int version, QDataStream::Status* status = nullptr)
{
    QDataStream stream(bytes);
    Bookmark bookmark;
    bookmark.readFrom(stream, version);
    if (status)
        *status = stream.status();
    return bookmark;
}

// A record with every streamed field away from its default.
Bookmark fullRecord()
{
    Bookmark b(QStringLiteral("/p/src/main.c"), 42, 7, QStringLiteral("Main loop"), BookmarkWarning, 5, 4,
               QStringLiteral("Blinky"), 3);
    b.hits = 9;
    b.pinned = true;
    b.category = QStringLiteral("Work");
    b.content = QStringLiteral("<p>body</p>");
    b.contentType = QStringLiteral("html");
    b.published = QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
    b.lastVisited = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    // Local time and 999 milliseconds, where the two dates above are UTC, so that both the time
    // specification and the last millisecond have to survive.
    b.lastClosed = QDateTime(QDate(2024, 2, 3), QTime(23, 59, 58, 999), Qt::LocalTime);
    // The null text in the middle must keep its place between its neighbours, and the accented
    // letter needs more than ASCII. QString compares null and empty as equal, so the list
    // comparison does not tell those two apart.
    b.extraTexts = QStringList{QStringLiteral("one"), QString(), QStringLiteral("thr\u00e9e")};
    b.key = QStringLiteral("pkg;other");
    // Also not streamed: the round-trip test expects it to come back invalid.
    b.extraTime = QDateTime(QDate(2020, 1, 1), QTime(1, 1), Qt::UTC);
    return b;
}

// Qt 4 data-stream encodings, big-endian.
void appendInt(QByteArray& out, quint32 value)
{
    // Highest byte first: 12 becomes 00 00 00 0c. The parameter is unsigned, so -1 has to be
    // passed as 0xffffffff.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// The length prefix counts bytes, not characters: "/a" gives 00 00 00 04, then 00 2f 00 61. A null
// text would come out here with length 0, whereas the format marks it with 0xffffffff, so callers
// append that marker themselves.
void appendText(QByteArray& out, const QString& text)
{
    appendInt(out, quint32(text.size() * 2));
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xff));
    }
}

// Julian day, milliseconds since midnight, then 2 for Qt::UTC.
void appendUtcDateTime(QByteArray& out, const QDateTime& value)
{
    appendInt(out, quint32(value.date().toJulianDay()));
    // For 03:04:05.006 this is 10800000 + 240000 + 5000 + 6 = 11045006.
    appendInt(out, quint32(value.time().msecsSinceStartOfDay()));
    // The stream uses its own numbering for this byte. The enumerator Qt::UTC has the value 1, so
    // casting the specification would give the wrong byte.
    out.append(char(2));
}

TEST(Bookmark, ConstructionDefaultsAndTitleFromPath)
{
    const Bookmark plain;
    EXPECT_TRUE(plain.path.isEmpty());
    EXPECT_TRUE(plain.title.isEmpty());
    EXPECT_EQ(plain.line, -1);
    EXPECT_EQ(plain.column, -1);
    EXPECT_EQ(plain.hits, 0);
    EXPECT_EQ(plain.kind, BookmarkNone);
    EXPECT_FALSE(plain.pinned);
    EXPECT_FALSE(plain.uuidSet);
    EXPECT_FALSE(plain.createdSet);
    EXPECT_EQ(plain.cachedIcon, nullptr);
    // The accessors supply the fallback values. The raw importance stays 0 and the raw category
    // stays empty, as the version 1 case further down shows.
    EXPECT_EQ(plain.importanceOrNormal(), 3);
    EXPECT_EQ(plain.categoryOrDefault(), QStringLiteral("Uncategorized"));

    // With no title given, the constructor takes the last part of the path, so "/p/a.c" yields
    // "a.c".
    const Bookmark located(QStringLiteral("/p/a.c"), 10, 4, QString(), BookmarkError, 2, 5, QStringLiteral("App"), 6);
    EXPECT_EQ(located.title, QStringLiteral("a.c"));
    EXPECT_EQ(located.filePath(), QStringLiteral("/p/a.c"));
    EXPECT_EQ(located.line, 10);
    EXPECT_EQ(located.column, 4);
    EXPECT_EQ(located.kind, BookmarkError);
    EXPECT_EQ(located.colour, 2);
    EXPECT_EQ(located.importanceOrNormal(), 5);
    EXPECT_EQ(located.project, QStringLiteral("App"));
    EXPECT_EQ(located.length, 6);

    // A given title wins over the path, and with neither title nor path the title stays empty.
    EXPECT_EQ(Bookmark(QStringLiteral("/p/a.c"), 1, 1, QStringLiteral("T"), 0, 0, 0, QString(), 0).title,
              QStringLiteral("T"));
    EXPECT_TRUE(Bookmark(QString(), -1, -1, QString(), 0, 0, 0, QString(), 0).title.isEmpty());
}

TEST(Bookmark, SequenceNumbersIdentifyARecordAndItsCopies)
{
    const Bookmark first;
    const Bookmark second(QStringLiteral("/x"), 1, 1, QString(), 0, 0, 0, QString(), 0);
    const Bookmark third;
    EXPECT_GE(first.sequenceNumber, 1);
    // Consecutive numbers hold only while nothing else constructs a Bookmark in between, so adding
    // a record among these three lines breaks the expectations.
    EXPECT_EQ(second.sequenceNumber, first.sequenceNumber + 1);
    EXPECT_EQ(third.sequenceNumber, second.sequenceNumber + 1);

    // Copying takes over the number of the source and draws no new one.
    const Bookmark copy(second);
    EXPECT_EQ(copy.sequenceNumber, second.sequenceNumber);
    // Default construction draws third + 1 here, and the assignment then overwrites it. That
    // number is not handed out again, which is why the next new record gets third + 2.
    Bookmark assigned;
    assigned = first;
    EXPECT_EQ(assigned.sequenceNumber, first.sequenceNumber);
    EXPECT_EQ(Bookmark().sequenceNumber, third.sequenceNumber + 2);
}

TEST(Bookmark, LazyIdentifierAndCreationTime)
{
    Bookmark original;
    // Copied before the identifier exists, so it has none to share and later makes its own. The
    // copy taken after the first uuid() call carries the identifier along.
    Bookmark earlyCopy(original);
    const QUuid id = original.uuid();
    EXPECT_FALSE(id.isNull());
    EXPECT_TRUE(original.uuidSet);
    EXPECT_EQ(original.uuid(), id);
    EXPECT_NE(earlyCopy.uuid(), id);
    Bookmark lateCopy(original);
    EXPECT_EQ(lateCopy.uuid(), id);

    // The creation time is fixed by the first created() call, not by the constructor, so it must
    // lie between this moment and the one read after the call.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime created = original.created();
    EXPECT_TRUE(original.createdSet);
    EXPECT_GE(created, before);
    EXPECT_LE(created, QDateTime::currentDateTime());
    EXPECT_EQ(original.created(), created);
    // A copy made after the time is fixed keeps it instead of taking a new one.
    EXPECT_EQ(Bookmark(original).created(), created);
}

TEST(Bookmark, StreamRoundTripRestoresEveryStreamedField)
{
    Bookmark source = fullRecord();
    // Forces the source to have an identifier; otherwise the checks that the copy lacks it would
    // prove little.
    source.uuid();
    const QByteArray bytes = written(source);
    // Version 9 already covers all 18 elements, so the same bytes must also read without error as
    // 10 and 11.
    for (int version : {9, 10, 11}) {
        QDataStream::Status status;
        Bookmark copy = readBack(bytes, version, &status);
        EXPECT_EQ(status, QDataStream::Ok);
        EXPECT_EQ(copy.path, source.path);
        EXPECT_EQ(copy.title, source.title);
        EXPECT_EQ(copy.hits, 9);
        EXPECT_EQ(copy.lastVisited, source.lastVisited);
        EXPECT_EQ(copy.lastClosed, source.lastClosed);
        EXPECT_EQ(copy.importance, 4);
        EXPECT_EQ(copy.category, QStringLiteral("Work"));
        EXPECT_TRUE(copy.pinned);
        EXPECT_EQ(copy.extraTexts, source.extraTexts);
        EXPECT_EQ(copy.key, source.key);
        EXPECT_EQ(copy.project, QStringLiteral("Blinky"));
        EXPECT_EQ(copy.content, source.content);
        EXPECT_EQ(copy.contentType, QStringLiteral("html"));
        EXPECT_EQ(copy.published, source.published);
        EXPECT_EQ(copy.kind, BookmarkWarning);
        EXPECT_EQ(copy.colour, 5);
        EXPECT_EQ(copy.line, 42);
        // Not streamed: a new record with its own number and identifier.
        EXPECT_EQ(copy.column, -1);
        EXPECT_EQ(copy.length, 0);
        EXPECT_FALSE(copy.extraTime.isValid());
        // Must come before the uuid() call below, which creates an identifier and sets this flag.
        EXPECT_FALSE(copy.uuidSet);
        EXPECT_NE(copy.sequenceNumber, source.sequenceNumber);
        EXPECT_NE(copy.uuid(), source.uuid());
    }

    // An empty category does not survive: the writer puts out the fallback name, and the reader
    // then stores it as the real category. Invalid dates and line -1 do come back as they were.
    Bookmark empty;
    const Bookmark emptyCopy = readBack(written(empty), 10);
    EXPECT_EQ(emptyCopy.category, QStringLiteral("Uncategorized"));
    EXPECT_TRUE(emptyCopy.path.isEmpty());
    EXPECT_FALSE(emptyCopy.lastVisited.isValid());
    EXPECT_FALSE(emptyCopy.published.isValid());
    EXPECT_TRUE(emptyCopy.extraTexts.isEmpty());
    EXPECT_EQ(emptyCopy.line, -1);
}

// The bytes are those of the toolkit the format was defined with, whatever
// version the caller's stream has, and the caller's version is kept.
TEST(Bookmark, StreamBytesUseTheQt4Encoding)
{
    // Pinned, category, key, project, content and content type are left alone, so the expected
    // bytes also show how defaults are written.
    Bookmark b;
    b.path = QStringLiteral("/a");
    b.title = QStringLiteral("T");
    b.hits = 2;
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    b.lastVisited = when;
    b.lastClosed = when;
    b.published = when;
    b.importance = 1;
    b.extraTexts = QStringList{QStringLiteral("x")};
    b.kind = BookmarkError;
    b.colour = 3;
    b.line = 12;

    QByteArray expected;
    appendText(expected, QStringLiteral("/a"));
    appendText(expected, QStringLiteral("T"));
    appendInt(expected, 2);
    appendUtcDateTime(expected, when);
    appendUtcDateTime(expected, when);
    appendInt(expected, 1);
    // The fallback name is written although the category was not set.
    appendText(expected, QStringLiteral("Uncategorized"));
    // The pinned flag takes a full four-byte integer, not one byte.
    appendInt(expected, 0);
    // The list is its count followed by that many texts.
    appendInt(expected, 1);
    appendText(expected, QStringLiteral("x"));
    appendInt(expected, 0xffffffff); // null key
    appendInt(expected, 0xffffffff); // null project
    appendInt(expected, 0xffffffff); // null content
    appendInt(expected, 0xffffffff); // null content type
    appendUtcDateTime(expected, when);
    // The kind is stored as its enumerator's number, so renumbering the enumeration would change
    // the meaning of existing data.
    appendInt(expected, 4);
    appendInt(expected, 3);
    appendInt(expected, 0xffffffff); // reserved -1
    appendInt(expected, 12);

    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Qt 5 streams write the Julian day in eight bytes instead of four, so the bytes below match
    // only if writeTo switches the encoding itself and then restores the caller's version.
    stream.setVersion(QDataStream::Qt_5_15);
    b.writeTo(stream);
    EXPECT_EQ(stream.version(), QDataStream::Qt_5_15);
    // Compared as hexadecimal text so that a failure prints something readable.
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());

    QDataStream in(expected);
    in.setVersion(QDataStream::Qt_5_15);
    Bookmark read;
    read.readFrom(in, 9);
    EXPECT_EQ(in.version(), QDataStream::Qt_5_15);
    // The record must use up its bytes exactly; a leftover would be taken as the start of whatever
    // follows.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read.lastVisited, when);
    EXPECT_EQ(read.line, 12);
}

// An older writer wrote only the elements of its version; the reader takes
// exactly those and leaves the rest of the stream (here the next record's
// marker) alone, and the fields of later versions keep their defaults.
TEST(Bookmark, OlderVersionsReadTheirElementsOnly)
{
    const QDateTime when(QDate(2022, 3, 4), QTime(5, 6, 7), Qt::UTC);
    struct Case {
        int version;
        int elements;
    };
    // The second number is the running total of elements. Version 4 adds the text list, counted as
    // one element with its count, and the key, so 8 becomes 10.
    const Case cases[] = {{1, 5}, {2, 7}, {3, 8}, {4, 10}, {5, 14}, {6, 15}, {7, 16}, {8, 17}, {9, 18}};
    for (const Case& c : cases) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_8);
            const int n = c.elements;
            out << QStringLiteral("/v/file.c") << QStringLiteral("Title") << qint32(6) << when << when;
            // Each condition compares with the total of the version before, so a group is written
            // from the version that introduced it: 7 elements for version 2 pass this test but not
            // the next.
            if (n > 5)
                out << qint32(2) << QStringLiteral("Cat");
            if (n > 7)
                out << qint32(7);
            if (n > 8)
                out << qint32(2) << QStringLiteral("e1") << QStringLiteral("e2") << QStringLiteral("k");
            if (n > 10)
                out << QStringLiteral("Proj") << QStringLiteral("Body") << QStringLiteral("text") << when;
            if (n > 14)
                out << qint32(BookmarkFatal);
            if (n > 15)
                out << qint32(8);
            if (n > 16)
                out << qint32(-1);
            if (n > 17)
                out << qint32(77);
            // Reading one element too few or too many would make the marker come out wrong.
            out << qint32(0x5eed);
        }
        QDataStream in(bytes);
        Bookmark b;
        b.readFrom(in, c.version);
        in.setVersion(QDataStream::Qt_4_8);
        qint32 marker = 0;
        in >> marker;
        EXPECT_EQ(marker, 0x5eed) << "version " << c.version;
        EXPECT_TRUE(in.atEnd()) << "version " << c.version;

        EXPECT_EQ(b.path, QStringLiteral("/v/file.c"));
        EXPECT_EQ(b.title, QStringLiteral("Title"));
        EXPECT_EQ(b.hits, 6);
        EXPECT_EQ(b.lastClosed, when);
        // Version 1 leaves the raw 0, not the normal importance of 3. Pinned is written as 7
        // above, so a nonzero value other than 1 must also read as true.
        EXPECT_EQ(b.importance, c.version >= 2 ? 2 : 0) << c.version;
        EXPECT_EQ(b.category, c.version >= 2 ? QStringLiteral("Cat") : QString()) << c.version;
        EXPECT_EQ(b.pinned, c.version >= 3) << c.version;
        EXPECT_EQ(b.extraTexts.size(), c.version >= 4 ? 2 : 0) << c.version;
        EXPECT_EQ(b.key, c.version >= 4 ? QStringLiteral("k") : QString()) << c.version;
        EXPECT_EQ(b.project, c.version >= 5 ? QStringLiteral("Proj") : QString()) << c.version;
        EXPECT_EQ(b.published.isValid(), c.version >= 5) << c.version;
        EXPECT_EQ(b.kind, c.version >= 6 ? int(BookmarkFatal) : 0) << c.version;
        EXPECT_EQ(b.colour, c.version >= 7 ? 8 : 0) << c.version;
        EXPECT_EQ(b.line, c.version >= 9 ? 77 : -1) << c.version;
    }
}

TEST(Bookmark, PathsPassThroughTheUrlClassOnReading)
{
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        {"file:/x/y.c#12", "/x/y.c"},
        {"file:///x/y.c", "/x/y.c"},
        {"/x/y.c", "/x/y.c"},
        {"/x/my file.c", "/x/my file.c"},
        {"http://example.com/page.html#part", "http://example.com/page.html#part"},
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"www.example.com/news", "http://www.example.com/news"},
        {"", ""},
    };
    for (const auto& c : cases) {
        Bookmark b;
        b.path = QString::fromUtf8(c.stored);
        // Only the path after writing and reading is compared, so the stored form has to be one
        // that the writer accepts as it is.
        EXPECT_EQ(readBack(written(b), 10).path, QString::fromUtf8(c.read)) << c.stored;
    }
}

TEST(Bookmark, DamagedStreamsEndTheReadCleanly)
{
    Bookmark source = fullRecord();
    const QByteArray bytes = written(source);

    // Truncated anywhere: the read stops with a failed status, no crash.
    for (int size = 0; size < bytes.size(); size += 7) {
        QDataStream::Status status;
        // Steps of 7 put the cuts at changing offsets within the four-byte integers and two-byte
        // characters. The full size is excluded by the loop condition, and even zero bytes must
        // give a failed status.
        readBack(bytes.left(size), 10, &status);
        EXPECT_NE(status, QDataStream::Ok) << size;
    }

    // A huge list count with two texts behind it: the list stops at the end.
    QByteArray damaged;
    {
        QDataStream out(&damaged, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << QStringLiteral("/d") << QStringLiteral("t") << qint32(0) << QDateTime() << QDateTime();
        // Importance, category and pinned come first, then a count of 2147483647. Reserving space
        // for that count or looping it to the end would exhaust memory or time, so the reader has
        // to stop at the first failed text.
        out << qint32(0) << QStringLiteral("c") << qint32(0) << qint32(0x7fffffff) << QStringLiteral("a")
            << QStringLiteral("b");
    }
    QDataStream::Status status;
    const Bookmark b = readBack(damaged, 10, &status);
    EXPECT_NE(status, QDataStream::Ok);
    // Three allows for one entry left by the read that failed; the two real texts must be kept
    // either way.
    EXPECT_LE(b.extraTexts.size(), 3);
    EXPECT_EQ(b.extraTexts.mid(0, 2), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // A negative count reads no texts.
    QByteArray negative;
    {
        QDataStream out(&negative, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << QStringLiteral("/d") << QStringLiteral("t") << qint32(0) << QDateTime() << QDateTime();
        out << qint32(0) << QStringLiteral("c") << qint32(0) << qint32(-5) << QStringLiteral("key");
    }
    // Read as version 4 because these bytes end with the key; a later version would run out of
    // data and fail for that reason instead.
    const Bookmark n = readBack(negative, 4, &status);
    EXPECT_EQ(status, QDataStream::Ok);
    EXPECT_TRUE(n.extraTexts.isEmpty());
    EXPECT_EQ(n.key, QStringLiteral("key"));
}

} // namespace
