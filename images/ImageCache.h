#pragma once

// The cache cells behind the image accessors: one process-wide QPixmap* per
// accessor, built on the first call from PNG bytes kept in the program and
// never freed. The dark-background flag picks the pale pictures.

#include <QtGlobal>

class QPixmap;

// The dark-background flag: false at start; read by the two-variant
// accessors on their first call (pixmaps) or on every call (icons).
void setUseDarkThemeIcons(bool on);
bool useDarkThemeIcons();

namespace images {

// One stored PNG file: its bytes and exact length.
struct StoredPicture {
    const uchar* data;
    qint64 length;
};

// The number of stored pictures and picture i of them (0 <= i < count).
int pictureCount();
StoredPicture storedPicture(int index);

// Returns *cell, first creating an empty pixmap there and loading the bytes
// into it as "PNG" when the cell is null. Bytes that do not decode leave the
// pixmap null; it stays in the cell and is never loaded again.
QPixmap* cachedPixmap(QPixmap** cell, const uchar* data, qint64 length);

// The cell of stored picture i, shared by every accessor that shows it alone
// (plain accessors, image-set pictures and the icons over them).
QPixmap** pictureCell(int index);
inline QPixmap* picturePixmap(int index)
{
    QPixmap** cell = pictureCell(index);
    if (*cell)
        return *cell;
    StoredPicture picture = storedPicture(index);
    return cachedPixmap(cell, picture.data, picture.length);
}

// How many pixmaps cachedPixmap has created and loaded in this process.
int pixmapLoadCount();

} // namespace images
