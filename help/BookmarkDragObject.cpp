#include "BookmarkDragObject.h"

#include "gui/output/BookmarkFields.h"

#include <QDataStream>
#include <QUrl>

namespace {

const QString bookmarkType = QStringLiteral("x-dravon/dravon-bookmark-item");
const QString uriListType = QStringLiteral("text/uri-list");

QUrl locationUrl(const QString& location)
{
    const QUrl url(location);
    // A one-letter scheme is a drive letter, not a scheme.
    if (url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(location);
}

} // namespace

BookmarkDragObject::BookmarkDragObject(QObject* dragSource, const char* name, const Bookmark& bookmark)
    : m_bookmark(bookmark)
{
    setParent(dragSource);
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_pixmap = bookmarkPixmap(m_bookmark, 1);
    if (!m_bookmark.path.isEmpty())
        setUrls({locationUrl(m_bookmark.path)});
}

BookmarkDragObject::~BookmarkDragObject() = default;

const char* BookmarkDragObject::mimeType()
{
    return "x-dravon/dravon-bookmark-item";
}

QStringList BookmarkDragObject::formats() const
{
    QStringList types{bookmarkType};
    types += QMimeData::formats();
    return types;
}

bool BookmarkDragObject::hasFormat(const QString& type) const
{
    return type == bookmarkType || QMimeData::hasFormat(type);
}

QVariant BookmarkDragObject::retrieveData(const QString& type, QVariant::Type preferred) const
{
    if (type == bookmarkType)
        return encodeBookmark(m_bookmark);
    return QMimeData::retrieveData(type, preferred);
}

QByteArray BookmarkDragObject::encodeBookmark(const Bookmark& bookmark)
{
    QByteArray record;
    QDataStream stream(&record, QIODevice::WriteOnly);
    bookmark.writeTo(stream);
    return record;
}

bool BookmarkDragObject::canDecode(const QMimeData* source)
{
    return source && (source->hasFormat(bookmarkType) || source->hasFormat(uriListType));
}

bool BookmarkDragObject::decode(const QMimeData* source, Bookmark& bookmark)
{
    if (!source)
        return false;
    if (source->hasFormat(bookmarkType)) {
        const QByteArray record = source->data(bookmarkType);
        QDataStream stream(record);
        bookmark.readFrom(stream, 9999);
        return true;
    }
    if (!source->hasFormat(uriListType))
        return false;
    const QList<QUrl> urls = source->urls();
    if (urls.isEmpty())
        return false;
    const QString first = urls.first().toString();
    bookmark = Bookmark(first, -1, -1, first, 0, 0, 0, QString(), 0);
    return true;
}
