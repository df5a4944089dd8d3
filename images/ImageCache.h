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

// The stored pictures, one PNG file each, by their file stem.
enum Picture : int {
#define ZQ_PICTURE(index, stem, width, height) picture_##stem = index,
#include "images/generated/Pictures.inc"
#undef ZQ_PICTURE
    pictureTotal
};

// One stored PNG file: its bytes and exact length.
struct StoredPicture {
    const uchar* data;
    qint64 length;
};

StoredPicture storedPicture(int picture);
// The catalogue size of a picture.
int pictureWidth(int picture);
int pictureHeight(int picture);

// Returns *cell, first creating an empty pixmap there and loading the bytes
// into it as "PNG" when the cell is null. Bytes that do not decode leave the
// pixmap null; it stays in the cell and is never loaded again.
QPixmap* cachedPixmap(QPixmap** cell, const uchar* data, qint64 length);

// The cells of the stored pictures, shared by every accessor that shows a
// picture alone: plain accessors, image-set pictures and the icons over them.
extern QPixmap* pictureCells[pictureTotal];
QPixmap* loadPicture(int picture);
inline QPixmap* picturePixmap(int picture)
{
    QPixmap* pixmap = pictureCells[picture];
    return pixmap ? pixmap : loadPicture(picture);
}

// A two-variant accessor over its own cell: on the first call the flag picks
// the pale or the normal picture; later calls return the same pixmap
// whatever the flag says.
inline QPixmap* twoVariantPixmap(QPixmap** cell, int normal, int pale)
{
    const bool dark = useDarkThemeIcons();
    if (*cell)
        return *cell;
    const StoredPicture stored = storedPicture(dark ? pale : normal);
    return cachedPixmap(cell, stored.data, stored.length);
}

// How many pixmaps cachedPixmap has created and loaded in this process.
int pixmapLoadCount();

} // namespace images
