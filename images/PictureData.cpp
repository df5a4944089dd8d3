/*
 * Gives access to the stored PNG files by picture number: bytes, catalogue size and the shared
 * pixmap cell, which loadPicture() fills when picturePixmap() finds it null.
 */
#include "ImageCache.h"

// The table that Pictures.S assembles from generated/Pictures.S.in: address
// and byte length of every stored PNG, in manifest order.
extern "C" const images::StoredPicture zqStoredPictures[];
extern "C" const qint64 zqStoredPictureCount;

static_assert(sizeof(images::StoredPicture) == 16, "Pictures.S writes two 8-byte words per picture");

namespace images {

namespace {

struct PictureSize {
    short width;
    short height;
};

// Rows land by position while the enum uses the explicit index, so the list must run 0, 1, 2 and
// so on; the assertion below checks just the count.
constexpr PictureSize pictureSizes[] = {
#define ZQ_PICTURE(index, stem, width, height) {width, height},
#include "images/generated/Pictures.inc"
#undef ZQ_PICTURE
};

static_assert(sizeof(pictureSizes) / sizeof(pictureSizes[0]) == pictureTotal, "one size per picture");

} // namespace

// Static storage starts zeroed, so every picture begins as not loaded.
QPixmap* pictureCells[pictureTotal];

StoredPicture storedPicture(int picture)
{
    Q_ASSERT(zqStoredPictureCount == pictureTotal && picture >= 0 && picture < pictureTotal);
    return zqStoredPictures[picture];
}

int pictureWidth(int picture)
{
    return pictureSizes[picture].width;
}

int pictureHeight(int picture)
{
    return pictureSizes[picture].height;
}

QPixmap* loadPicture(int picture)
{
    const StoredPicture stored = storedPicture(picture);
    return cachedPixmap(&pictureCells[picture], stored.data, stored.length);
}

} // namespace images
