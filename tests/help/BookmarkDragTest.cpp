/*
 * Checks how a bookmark travels through drag and drop data: written as a binary record with a list
 * of URLs beside it, and read back by decode(). The first test reads the record field by field to
 * fix its layout, then decodes it whole. The others feed decode() with hand-made payloads,
 * covering how locations are rewritten, the fallback to a bare URL list and the payloads it
 * refuses.
 */
#include "help/BookmarkDragObject.h"

#include <QDataStream>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

Bookmark sample()
{
    Bookmark bookmark(QStringLiteral("/src/main.c"), 42, 7, QStringLiteral("Main"), 4, 2, 5, QStringLiteral("Demo"), 3);
    // The category is left empty on purpose: the record is expected to carry "Uncategorized" in
    // its place.
    bookmark.category = QString();
    bookmark.key = QStringLiteral("pkg;Package");
    bookmark.pinned = true;
    bookmark.uuid();
    return bookmark;
}

} // namespace

TEST(BookmarkDrag, CarriesTheRecordAndTheLocation)
{
    BookmarkDragObject drag(nullptr, "drag", sample());
    // The bookmark's own format comes first, ahead of the URL list that other programs understand.
    EXPECT_EQ(drag.formats().first(), QStringLiteral("x-dravon/dravon-bookmark-item"));
    EXPECT_TRUE(drag.hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_EQ(drag.urls(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/src/main.c"))});
    EXPECT_TRUE(BookmarkDragObject::canDecode(&drag));

    // The record: every field, the reserved one written as -1.
    QByteArray record = drag.data(QStringLiteral("x-dravon/dravon-bookmark-item"));
    QDataStream stream(record);
    // QDateTime and other types are laid out differently from one stream version to another, so
    // the reader must use the version of the written record.
    stream.setVersion(QDataStream::Qt_4_8);
    QString text;
    qint32 number = 0;
    QDateTime time;
    QStringList texts;
    // Most values are read only to move the stream forward. Each read overwrites the last, so text
    // ends up with the category.
    stream >> text >> text >> number >> time >> time >> number >> text;
    EXPECT_EQ(text, QStringLiteral("Uncategorized"));
    stream >> number >> texts >> text >> text >> text >> text >> time >> number >> number;
    qint32 reserved = 0;
    qint32 line = 0;
    stream >> reserved >> line;
    EXPECT_EQ(reserved, -1);
    EXPECT_EQ(line, 42);
    // Nothing may be left over: an added field would show up here even if the earlier ones still
    // matched.
    EXPECT_TRUE(stream.atEnd());

    Bookmark dropped;
    ASSERT_TRUE(BookmarkDragObject::decode(&drag, dropped));
    EXPECT_EQ(dropped.path, QStringLiteral("/src/main.c"));
    EXPECT_EQ(dropped.title, QStringLiteral("Main"));
    EXPECT_EQ(dropped.line, 42);
    // The round trip is not complete: the column comes back as -1 and the uuid as not set, while
    // path, title, line, pin and key survive.
    EXPECT_EQ(dropped.column, -1);
    EXPECT_FALSE(dropped.uuidSet);
    EXPECT_TRUE(dropped.pinned);
    EXPECT_EQ(dropped.category, QStringLiteral("Uncategorized"));
    EXPECT_EQ(dropped.key, QStringLiteral("pkg;Package"));
}

TEST(BookmarkDrag, LocationsArriveAsPathsOrFullUrls)
{
    // A file URL loses both its scheme and its "#part"; the other URLs keep everything, and a bare
    // path passes unchanged.
    const struct {
        QString written;
        QString read;
    } cases[] = {
        {QStringLiteral("file:///doc/guide.htm#part"), QStringLiteral("/doc/guide.htm")},
        {QStringLiteral("http://example.org/a.htm#x"), QStringLiteral("http://example.org/a.htm#x")},
        {QStringLiteral("dynamic://packages/docs/x"), QStringLiteral("dynamic://packages/docs/x")},
        {QStringLiteral("/abs/file.c"), QStringLiteral("/abs/file.c")},
    };
    for (const auto& row : cases) {
        Bookmark bookmark;
        bookmark.path = row.written;
        QMimeData data;
        // Only the record is put in, without a URL list, so the location has to come from the
        // record.
        data.setData(QStringLiteral("x-dravon/dravon-bookmark-item"), BookmarkDragObject::encodeBookmark(bookmark));
        Bookmark dropped;
        ASSERT_TRUE(BookmarkDragObject::decode(&data, dropped));
        EXPECT_EQ(dropped.path, row.read) << row.written.toStdString();
    }
}

TEST(BookmarkDrag, UriListsGiveTheFirstEntryAndOtherPayloadsNothing)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/a/one.c")), QUrl::fromLocalFile(QStringLiteral("/a/two.c"))});
    Bookmark dropped;
    ASSERT_TRUE(BookmarkDragObject::decode(&files, dropped));
    // Taken from a URL list, the path stays a full URL, unlike the file URL in a record, which is
    // cut to a path. The title repeats it, and the line is -1 because a URL list carries none.
    EXPECT_EQ(dropped.path, QStringLiteral("file:///a/one.c"));
    EXPECT_EQ(dropped.title, QStringLiteral("file:///a/one.c"));
    EXPECT_EQ(dropped.line, -1);

    // Filled beforehand, so that the last check can show that a failed decode leaves its output
    // alone.
    Bookmark untouched = sample();
    QMimeData empty;
    // The format is present but has no entry, so having the format is not enough for decode() to
    // succeed.
    empty.setData(QStringLiteral("text/uri-list"), QByteArray());
    EXPECT_FALSE(BookmarkDragObject::decode(&empty, untouched));
    QMimeData text;
    // The text looks like a path, but plain text is not a format that is accepted.
    text.setText(QStringLiteral("/a/one.c"));
    EXPECT_FALSE(BookmarkDragObject::canDecode(&text));
    EXPECT_FALSE(BookmarkDragObject::decode(&text, untouched));
    EXPECT_EQ(untouched.path, QStringLiteral("/src/main.c"));
}
