/*
 * Turns an SVG text into an icon that draws itself on demand. svgIcon hands QIcon a new engine;
 * paint asks pixmap for a picture, and on a cache miss pixmap puts the style text into the
 * document, renders it small, lets the application style adapt it to the mode and stores it. The
 * serial counter and the style text are plain globals shared by all engines, and the finished
 * pictures live in Qt's shared pixmap cache.
 */
#include "SvgIcon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <cstring>

namespace {

// Every engine takes the next number; clones share their original's.
unsigned svgSerialCounter = 0;
QString svgStyleText;

const int svgRenderSide = 16;

char* svgCopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// The document fitted into side x side pixels, its aspect kept; a
// transparent square when it does not parse or has no extent.
QImage svgRenderFitted(const QByteArray& document, int side)
{
    QSvgRenderer renderer;
    QSize size;
    if (renderer.load(document))
        size = renderer.defaultSize();
    // At side 16 a 100 x 50 document becomes 16 x 8: the longer side fills the square and the
    // image itself is not padded.
    if (!size.isEmpty())
        size = size.scaled(side, side, Qt::KeepAspectRatio);
    QImage image(size.isEmpty() ? QSize(side, side) : size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before the painter draws over it.
    image.fill(Qt::transparent);
    if (!size.isEmpty()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

} // namespace

void svgIcon(QIcon* storage, const char* utf8Svg, bool copy)
{
    if (!storage)
        return;
    *storage = QIcon(new SVGIconEngine(utf8Svg, copy));
}

void setSvgIconStyle(const QString& text, const QString& type)
{
    // An empty style element changes nothing, so empty text clears the style.
    if (text.isEmpty()) {
        svgStyleText.clear();
        return;
    }
    svgStyleText = QLatin1String("<style type=\"") + type + QLatin1String("\">") + text + QLatin1String("</style>");
}

QString svgIconStyle()
{
    return svgStyleText;
}

QByteArray svgIconDocument(const char* utf8Svg)
{
    // The bytes are copied, so the replacement leaves the caller's text alone. A null document
    // becomes an empty one, which does not parse and so draws as a transparent square.
    QByteArray document(utf8Svg ? utf8Svg : "");
    if (!svgStyleText.isEmpty())
        document.replace("<style/>", svgStyleText.toUtf8());
    return document;
}

SVGIconEngine::SVGIconEngine(const char* utf8Svg, bool copy) : SVGIconEngine(utf8Svg, copy, svgSerialCounter++) {}

SVGIconEngine::SVGIconEngine(const char* utf8Svg, bool copy, unsigned serialNumber)
    : text(copy ? svgCopyText(utf8Svg) : utf8Svg), owned(copy), serial(serialNumber)
{
}

SVGIconEngine::~SVGIconEngine()
{
    if (owned)
        delete[] text;
}

unsigned SVGIconEngine::nextSerialNumber()
{
    return svgSerialCounter;
}

QString SVGIconEngine::key() const
{
    return QStringLiteral("SVGIconEngine");
}

QIconEngine* SVGIconEngine::clone() const
{
    // An owning engine's clone copies the text again and frees its own copy; otherwise both share
    // the pointer. Passing the serial on lets the clone find its original's cached pictures.
    return new SVGIconEngine(text, owned, serial);
}

QString SVGIconEngine::cacheKey(const QSize& size, QIcon::Mode mode, QIcon::State state) const
{
    // Packed in 32 bits (what is shifted out is dropped) and printed as a
    // signed int.
    quint32 packed = quint32(size.width()) << 11 | quint32(size.height());
    // For 16 x 16, Normal (0) and Off (1), the result is 40080001 in hex.
    packed = (packed << 11 | quint32(mode)) << 4 | quint32(state);
    return QLatin1String("SVGIconEngine_") + QString::number(serial, 16) + QLatin1Char('_') +
           QString::number(qint32(packed), 16);
}

QPixmap SVGIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    const QString cacheName = cacheKey(size, mode, state);
    QPixmap result;
    if (QPixmapCache::find(cacheName, &result))
        return result;
    result = QPixmap::fromImage(svgRenderFitted(svgIconDocument(text), svgRenderSide));
    // The widget style and its palette need a QApplication; under any other application object the
    // picture stays as rendered.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = QApplication::palette();
        const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, result, &option);
        if (!styled.isNull())
            result = styled;
    }
    if (!result.isNull())
        QPixmapCache::insert(cacheName, result);
    return result;
}

void SVGIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    if (!painter)
        return;
    // The picture has at most 16 pixels a side, and drawPixmap stretches it over the whole of
    // rect.
    const QPixmap picture = pixmap(rect.size(), mode, state);
    if (!picture.isNull())
        painter->drawPixmap(rect, picture);
}
