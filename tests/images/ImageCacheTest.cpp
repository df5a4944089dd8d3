/*
 * Checks the pixmap cache on cells that the tests own and delete themselves. A case passes
 * cachedPixmap a null cell with PNG bytes made in memory, calls it twice, and reads
 * pixmapLoadCount around the calls to show that only the first one loads. The count covers the
 * whole process, so differences are compared, not absolute values. The theme flag is shared in the
 * same way, so its case puts it back to false.
 */
#include "images/ImageCache.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedMessages << message;
}

} // namespace

TEST(ImageCache, BuildsOncePerCell)
{
    const QByteArray good = pngBytes(7, 5);
    QPixmap* cell = nullptr;
    const int loads = images::pixmapLoadCount();
    QPixmap* first = images::cachedPixmap(&cell, reinterpret_cast<const uchar*>(good.data()), good.size());
    ASSERT_EQ(first, cell);
    EXPECT_EQ(QSize(7, 5), first->size());
    EXPECT_EQ(first, images::cachedPixmap(&cell, reinterpret_cast<const uchar*>(good.data()), good.size()));
    EXPECT_EQ(loads + 1, images::pixmapLoadCount());
    delete cell; // the test's own cell
}

// Damaged or truncated bytes: a null 0x0 pixmap, kept in the cell, never
// loaded again.
TEST(ImageCache, DamagedBytesGiveOneNullPixmap)
{
    const QByteArray good = pngBytes(16, 16);
    QByteArray flipped = good;
    // Byte 20 is the top byte of the height in the IHDR chunk. For height 16 it goes from 0x00 to
    // 0x5a, and the chunk's CRC no longer matches.
    flipped[20] = char(flipped[20] ^ 0x5a);
    const QByteArray cases[] = {good.left(good.size() / 2), good.left(8), flipped, QByteArray(), QByteArray("PNG")};
    capturedMessages.clear();
    // Collects Qt's messages during the decoding, so the last check can require silence.
    QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    for (const QByteArray& bytes : cases) {
        QPixmap* cell = nullptr;
        const int loads = images::pixmapLoadCount();
        QPixmap* first = images::cachedPixmap(&cell, reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
        ASSERT_NE(nullptr, first);
        EXPECT_TRUE(first->isNull());
        EXPECT_EQ(QSize(0, 0), first->size());
        EXPECT_EQ(first, images::cachedPixmap(&cell, reinterpret_cast<const uchar*>(bytes.data()), bytes.size()));
        EXPECT_EQ(loads + 1, images::pixmapLoadCount());
        delete cell;
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(QStringList(), capturedMessages);
}

TEST(ImageCache, DarkThemeFlagDefaultsToFalse)
{
    EXPECT_FALSE(useDarkThemeIcons());
    setUseDarkThemeIcons(true);
    EXPECT_TRUE(useDarkThemeIcons());
    setUseDarkThemeIcons(false);
    EXPECT_FALSE(useDarkThemeIcons());
}
