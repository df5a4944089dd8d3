/*
 * Converts small GUI values to and from text, shortens text to a pixel width, and lays one pixmap
 * over another. A rectangle's text is written by rectToString and read back by rectFromString,
 * which turns malformed text into a null QRect; the PropertyValue forms wrap this pair and accept
 * a null pointer. Both combinePixmaps forms work pixel by pixel on ARGB32 image copies and replace
 * whole pixels, so nothing is blended.
 */
#include "GuiUtilities.h"

#include "project/options/PropertyValue.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <limits>

QString quoteIfBlank(const QString& text)
{
    return text.contains(QLatin1Char(' ')) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

QString substituteArg(const QString& text, const QString& value)
{
    if (!text.contains(QLatin1String("%1")))
        return text;
    QString result = text;
    // "Save%1" with "a.txt" gives "Save a.txt"; with an empty value it gives "Save", with no
    // trailing blank. Each "%1" is replaced, including the one inside "%10".
    return result.replace(QLatin1String("%1"), value.isEmpty() ? QString() : QLatin1Char(' ') + value);
}

QString rectToString(const QRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

void rectToString(PropertyValue* value, const QRect& rect)
{
    if (value)
        value->setValue(rectToString(rect));
}

QRect rectFromString(const QString& text)
{
    if (text.isNull())
        return QRect();
    // Empty parts are kept: "1,2,3," has four parts and fails at toInt, while "1,2,3,4," has five
    // and fails the count.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return QRect();
    }
    // QRect keeps x + width - 1 and y + height - 1: both must stay ints.
    const long long high = std::numeric_limits<int>::max();
    const long long low = std::numeric_limits<int>::min();
    // Axis 0 pairs x with width, axis 1 pairs y with height.
    for (int axis = 0; axis < 2; ++axis) {
        const long long start = numbers[axis];
        const long long size = numbers[axis + 2];
        // The sums are long long, so the test itself cannot overflow. A start of 2147483640 passes
        // with size 7 and is refused with size 8. The lower test matters only for size 0 at the
        // smallest int.
        if (size < 0 || start + size > high || start + size - 1 < low)
            return QRect();
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QRect rectFromPropertyValue(const PropertyValue* value)
{
    return value ? rectFromString(value->value()) : QRect();
}

QString elideText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (width < 1)
        return QString();
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString cut = text;
    // Halving first spares long texts many measurements: with room for 60 of 800 equally wide
    // characters, cut drops to 400, 200, then 100, and stops because 50 fit.
    while (cut.size() > 1 && metrics.horizontalAdvance(cut.left(cut.size() / 2)) > width)
        cut.truncate(cut.size() / 2);
    const QString dots = QStringLiteral("...");
    while (cut.size() > 1 && metrics.horizontalAdvance(cut + dots) > width)
        cut.chop(1);
    QString result = cut + dots;
    // Reached with one character left of the text: the dots themselves are trimmed, "W..." to
    // "W..", but not below two characters.
    while (result.size() > 2 && metrics.horizontalAdvance(result) > width)
        result.chop(1);
    return result;
}

void combinePixmaps(QPixmap& base, const QPixmap& overlay, int x, int y)
{
    QImage target = base.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage source = overlay.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < source.height(); ++row)
        for (int column = 0; column < source.width(); ++column) {
            const QRgb pixel = source.pixel(column, row);
            // x and y may be negative, and setPixel needs a position inside the image.
            if (qAlpha(pixel) == 255 && target.rect().contains(x + column, y + row))
                target.setPixel(x + column, y + row, pixel);
        }
    base = QPixmap::fromImage(target);
}

QPixmap combinePixmaps(const QPixmap& front, const QPixmap& back, int alignment)
{
    const QImage frontImage = front.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage backImage = back.toImage().convertToFormat(QImage::Format_ARGB32);
    const int width = qMax(frontImage.width(), backImage.width());
    const int height = qMax(frontImage.height(), backImage.height());
    QImage result(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; those that neither picture covers must end up
    // transparent.
    result.fill(Qt::transparent);
    for (int row = 0; row < backImage.height(); ++row)
        for (int column = 0; column < backImage.width(); ++column) {
            const QRgb pixel = backImage.pixel(column, row);
            if (qAlpha(pixel) == 255)
                result.setPixel(column, row, pixel);
        }
    // Left wins when both bits are set. The halves are truncated separately: width 16 with a front
    // of 5 gives 8 - 2 = 6.
    const int x = (alignment & 0x1)   ? 0
                  : (alignment & 0x2) ? width - frontImage.width()
                                      : width / 2 - frontImage.width() / 2;
    const int y = (alignment & 0x20)   ? 0
                  : (alignment & 0x40) ? height - frontImage.height()
                                       : height / 2 - frontImage.height() / 2;
    const bool frontAlpha = front.hasAlphaChannel();
    for (int row = 0; row < frontImage.height(); ++row)
        for (int column = 0; column < frontImage.width(); ++column) {
            const QRgb pixel = frontImage.pixel(column, row);
            if (frontAlpha && qAlpha(pixel) != 255)
                continue;
            if (result.rect().contains(x + column, y + row))
                result.setPixel(x + column, y + row, pixel | 0xff000000u);
        }
    return QPixmap::fromImage(result);
}
