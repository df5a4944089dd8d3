#pragma once

// BookmarkDragObject: the payload of a dragged bookmark-like item (history
// entry, help topic, news item): one Bookmark record under the type
// "x-dravon/dravon-bookmark-item", and the item's location as a URI list for
// other applications. decode() is what drop targets read.

#include "project/builder/Bookmark.h"

#include <QMimeData>
#include <QPixmap>
#include <QPoint>

class BookmarkDragObject : public QMimeData {
    Q_OBJECT
public:
    BookmarkDragObject(QObject* dragSource, const char* name, const Bookmark& bookmark);
    ~BookmarkDragObject() override;

    static const char* mimeType();

    const Bookmark& bookmark() const { return m_bookmark; }
    // The picture a drag shows and its hot spot.
    QPixmap pixmap() const { return m_pixmap; }
    QPoint hotSpot() const { return QPoint(11, 11); }

    QStringList formats() const override;
    bool hasFormat(const QString& type) const override;

    // One record of every field.
    static QByteArray encodeBookmark(const Bookmark& bookmark);
    // True when the source offers a bookmark record or a URI list.
    static bool canDecode(const QMimeData* source);
    // Fills the bookmark from a record (every field) or from the first entry
    // of a URI list; false, the bookmark unchanged, when neither is there.
    static bool decode(const QMimeData* source, Bookmark& bookmark);

protected:
    QVariant retrieveData(const QString& type, QVariant::Type preferred) const override;

private:
    Bookmark m_bookmark;
    QPixmap m_pixmap;
};
