#pragma once

// Free widget helpers: sizes in fixed aspect ratios, exact text widths, icons
// of several pixmaps, SVG and PNG images, meta-object lookups, the palette
// role of a Qt 3 background mode and window-flag changes.

#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QSize>

class QByteArray;
class QFont;
class QObject;
class QWidget;
struct QMetaObject;

// Aspect kinds: 1 16:9 (1.778), 2 golden (1.618), any other 4:3 (1.333).
// Computed sides are truncated to whole pixels.
QSize sizeForWidth(int width, int aspectKind);
QSize aspectSize(int height, int aspectKind);
// The width is characters times the font's average character width.
QSize sizeForCharacters(const QFont& font, int characters, int aspectKind);
// The same size as a dialog's proportional default size.
inline QSize fontProportionalSize(const QFont& font, int characters, int aspectKind)
{
    return sizeForCharacters(font, characters, aspectKind);
}
// The height is lines times the font's height.
QSize sizeForLines(const QFont& font, int lines, int aspectKind);

qreal textWidthF(const QFontMetricsF& metrics, const QString& text);
qreal charWidthF(const QFontMetricsF& metrics, QChar character);

// An icon of normal, off state holding every pixmap, to choose among sizes.
QIcon iconFromPixmaps(const QPixmap& first, const QPixmap& second);
QIcon iconFromPixmaps(const QPixmap& first, const QPixmap& second, const QPixmap& third);
QIcon iconFromPixmaps(const QPixmap& first, const QPixmap& second, const QPixmap& third, const QPixmap& fourth);

// The nearest ancestor (never the object itself) whose class is className.
QObject* findAncestorOfClass(const QObject* object, const char* className);

// The SVG scaled to fit the size, its aspect kept, centred (integer division);
// transparent where it does not reach and for an SVG that does not parse or
// has no size.
QImage renderSvg(const QByteArray& svg, const QSize& size);
// Null when the bytes are no PNG image.
QImage pngImage(const char* bytes, int length);

// The meta-object's index of the property or slot; -1 for one declared by a
// base class unless inherited ones are included.
int indexOfOwnProperty(const QMetaObject* metaObject, const char* name, bool includeInherited);
int indexOfOwnSlot(const QMetaObject* metaObject, const char* signature, bool includeInherited);

// The palette role of a Qt 3 background mode (Q3BackgroundMode); Window for
// the modes without one.
QPalette::ColorRole backgroundRoleForMode(int mode);

Qt::WindowFlags windowFlagsMasked(const QWidget* widget, Qt::WindowFlags mask);
void setWindowFlagsOn(QWidget* widget, Qt::WindowFlags flags);
void setWindowFlagsOff(QWidget* widget, Qt::WindowFlags flags);
