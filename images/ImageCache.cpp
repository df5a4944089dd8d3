#include "ImageCache.h"

#include <QPixmap>
#include <QtGlobal>

namespace {

bool darkThemeIcons = false;
int imageLoads = 0;
QtMessageHandler outerHandler = nullptr;

// The PNG reader reports damaged data as warnings; a picture that does not
// decode stays empty without a message.
void dropPngMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("libpng")))
        return;
    if (outerHandler)
        outerHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

} // namespace

void setUseDarkThemeIcons(bool on)
{
    darkThemeIcons = on;
}

bool useDarkThemeIcons()
{
    return darkThemeIcons;
}

namespace images {

QPixmap* cachedPixmap(QPixmap** cell, const uchar* data, qint64 length)
{
    if (*cell)
        return *cell;
    // A throwing allocation or constructor leaves the cell null, so the next
    // call tries again; after this point the cell keeps the pixmap.
    *cell = new QPixmap;
    ++imageLoads;
    if (length > 0 && length <= 0x7fffffff) {
        // Restores the outer handler also when the decoder throws.
        struct QuietPngReader {
            QuietPngReader() { outerHandler = qInstallMessageHandler(dropPngMessages); }
            ~QuietPngReader() { qInstallMessageHandler(outerHandler); }
        } quiet;
        (*cell)->loadFromData(data, uint(length), "PNG", Qt::AutoColor);
    }
    return *cell;
}

int pixmapLoadCount()
{
    return imageLoads;
}

} // namespace images
