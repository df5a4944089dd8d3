/*
 * A set of independent functions without shared state. The size functions go through one table of
 * ratios and one truncating conversion, the icon functions build on each other by one pixmap at a
 * time, and renderSvg draws into a transparent image that it also returns when there is nothing to
 * draw. Null pointers are answered with an empty result or no action.
 */
#include "WidgetHelpers.h"

#include "qtx/q3/Q3Global.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace {

// Width divided by height.
double aspectRatio(int kind)
{
    switch (kind) {
    case 1:
        return 1.778;
    case 2:
        return 1.618;
    default:
        return 1.333;
    }
}

// Truncated toward zero, within int.
int wholePixels(double value)
{
    // Both tests are negated so that NaN, which fails every comparison, is caught here and gives
    // the minimum. Converting a double outside int's range would be undefined behaviour.
    if (!(value > -2147483648.0))
        return std::numeric_limits<int>::min();
    if (!(value < 2147483647.0))
        return std::numeric_limits<int>::max();
    return int(std::trunc(value));
}

// Whether the root element gives width and height or a viewBox; Qt would
// otherwise take the bounds of the drawing as the size.
bool svgDeclaresSize(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        // The first start element is the root, so the loop ends there; a parse error before it
        // also ends the loop, through atEnd, and gives false.
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            return (attributes.hasAttribute(QLatin1String("width")) &&
                    attributes.hasAttribute(QLatin1String("height"))) ||
                   attributes.hasAttribute(QLatin1String("viewBox"));
        }
    }
    return false;
}

QImage transparentImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialized pixels, so it must be filled before anything is drawn over
    // it.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QSize sizeForWidth(int width, int aspectKind)
{
    // Width 320 of kind 1 is 320 / 1.778 = 179.98, so the height is 179 and not 180.
    return QSize(width, wholePixels(width / aspectRatio(aspectKind)));
}

QSize aspectSize(int height, int aspectKind)
{
    // Height 100 of kind 2 is 161.8, so the width is 161.
    return QSize(wholePixels(height * aspectRatio(aspectKind)), height);
}

QSize sizeForCharacters(const QFont& font, int characters, int aspectKind)
{
    return sizeForWidth(characters * QFontMetrics(font).averageCharWidth(), aspectKind);
}

QSize sizeForLines(const QFont& font, int lines, int aspectKind)
{
    return aspectSize(lines * QFontMetrics(font).height(), aspectKind);
}

qreal textWidthF(const QFontMetricsF& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text);
}

qreal charWidthF(const QFontMetricsF& metrics, QChar character)
{
    return metrics.horizontalAdvance(character);
}

QIcon iconFromPixmaps(const QPixmap& first, const QPixmap& second)
{
    QIcon icon(first);
    // The constructor files the first pixmap as Normal and Off too, so this one stands beside it
    // as another size, not as another state.
    icon.addPixmap(second, QIcon::Normal, QIcon::Off);
    return icon;
}

QIcon iconFromPixmaps(const QPixmap& first, const QPixmap& second, const QPixmap& third)
{
    QIcon icon = iconFromPixmaps(first, second);
    icon.addPixmap(third, QIcon::Normal, QIcon::Off);
    return icon;
}

QIcon iconFromPixmaps(const QPixmap& first, const QPixmap& second, const QPixmap& third, const QPixmap& fourth)
{
    QIcon icon = iconFromPixmaps(first, second, third);
    icon.addPixmap(fourth, QIcon::Normal, QIcon::Off);
    return icon;
}

QObject* findAncestorOfClass(const QObject* object, const char* className)
{
    if (!object || !className)
        return nullptr;
    // The name is compared with the exact run-time class, namespace included, so an ancestor of a
    // class derived from className is passed over.
    for (QObject* ancestor = object->parent(); ancestor; ancestor = ancestor->parent())
        if (qstrcmp(ancestor->metaObject()->className(), className) == 0)
            return ancestor;
    return nullptr;
}

QImage renderSvg(const QByteArray& svg, const QSize& size)
{
    // Negative sides are raised to 0 first; an image without pixels is a null QImage.
    if (size.isEmpty())
        return transparentImage(size.expandedTo(QSize(0, 0)));
    QImage image = transparentImage(size);
    QSvgRenderer renderer;
    if (!svgDeclaresSize(svg) || !renderer.load(svg))
        return image;
    const QSize natural = renderer.defaultSize();
    if (natural.isEmpty())
        return image;
    // A drawing of 200 by 100 in 64 by 64 is scaled to 64 by 32 and later placed 16 pixels down.
    const QSize scaled = natural.scaled(size, Qt::KeepAspectRatio);
    // A very flat drawing can lose a side: 1000 by 1 in 10 by 10 scales to 10 by 0, which leaves
    // the image transparent.
    if (scaled.isEmpty())
        return image;
    QPainter painter(&image);
    if (scaled == size) {
        renderer.render(&painter);
        return image;
    }
    // The renderer fills the whole device it paints on, so a drawing of another shape gets an
    // image of its own size first.
    QImage part = transparentImage(scaled);
    {
        // The inner scope ends this painter before the part is drawn into the result.
        QPainter partPainter(&part);
        renderer.render(&partPainter);
    }
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, part);
    return image;
}

QImage pngImage(const char* bytes, int length)
{
    if (!bytes || length <= 0)
        return QImage();
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes), length, "PNG");
}

int indexOfOwnProperty(const QMetaObject* metaObject, const char* name, bool includeInherited)
{
    if (!metaObject || !name)
        return -1;
    const int index = metaObject->indexOfProperty(name);
    // Indices count the base classes' properties first: with 3 inherited ones the own start at 3,
    // so index 2 gives -1. A name not found is -1 already and stays so.
    return !includeInherited && index < metaObject->propertyOffset() ? -1 : index;
}

int indexOfOwnSlot(const QMetaObject* metaObject, const char* signature, bool includeInherited)
{
    if (!metaObject || !signature)
        return -1;
    // The lookup needs the normalized form, in which "f( const QString & )" is "f(QString)".
    const int index = metaObject->indexOfSlot(QMetaObject::normalizedSignature(signature).constData());
    return !includeInherited && index < metaObject->methodOffset() ? -1 : index;
}

QPalette::ColorRole backgroundRoleForMode(int mode)
{
    switch (mode) {
    case PaletteForeground:
        return QPalette::WindowText;
    case PaletteButton:
        return QPalette::Button;
    case PaletteLight:
        return QPalette::Light;
    case PaletteMidlight:
        return QPalette::Midlight;
    case PaletteDark:
        return QPalette::Dark;
    case PaletteMid:
        return QPalette::Mid;
    case PaletteText:
        return QPalette::Text;
    case PaletteBrightText:
        return QPalette::BrightText;
    case PaletteBase:
        return QPalette::Base;
    case PaletteBackground:
        return QPalette::Window;
    case PaletteShadow:
        return QPalette::Shadow;
    case PaletteHighlight:
        return QPalette::Highlight;
    case PaletteHighlightedText:
        return QPalette::HighlightedText;
    case PaletteButtonText:
        return QPalette::ButtonText;
    case PaletteLink:
        return QPalette::Link;
    case PaletteLinkVisited:
        return QPalette::LinkVisited;
    default:
        return QPalette::Window;
    }
}

Qt::WindowFlags windowFlagsMasked(const QWidget* widget, Qt::WindowFlags mask)
{
    return widget ? widget->windowFlags() & mask : Qt::WindowFlags();
}

void setWindowFlagsOn(QWidget* widget, Qt::WindowFlags flags)
{
    // Changing the flags of a window hides it, so a caller that wants it on screen must show it
    // again afterwards.
    if (widget)
        widget->setWindowFlags(widget->windowFlags() | flags);
}

void setWindowFlagsOff(QWidget* widget, Qt::WindowFlags flags)
{
    if (widget)
        widget->setWindowFlags(widget->windowFlags() & ~flags);
}
