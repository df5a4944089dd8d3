#pragma once

// Small text helpers of the toolkit: version texts, menu-text arguments and
// the stored text form of a window geometry.

#include "qtx/VersionText.h"

#include <QRect>
#include <QString>

class QFontMetrics;
class QPixmap;

class PropertyValue;

// text with its "%1" replaced by " " + value, or by nothing when value is
// empty; a text without "%1" is returned unchanged.
QString substituteArg(const QString& text, const QString& value);

// The text in double quotes when it contains a blank, as echoed command words.
QString quoteIfBlank(const QString& text);

// "x,y,width,height".
QString rectToString(const QRect& rect);
// Sets the value's text to rectToString(rect); nothing for a null value.
void rectToString(PropertyValue* value, const QRect& rect);
// The rectangle of a "x,y,width,height" text; a null QRect() when the text is
// null, has not exactly four comma-separated integers, has a negative width or
// height, or reaches past the int range.
QRect rectFromString(const QString& text);
QRect rectFromPropertyValue(const PropertyValue* value);

// The text shortened with "..." until it fits width in metrics; empty for a
// width below 1.
QString elideText(const QString& text, const QFontMetrics& metrics, int width);

// Draws the fully opaque pixels of overlay onto base with its top left at
// (x, y); pixels outside base are dropped.
void combinePixmaps(QPixmap& base, const QPixmap& overlay, int x, int y);
// A new picture as large as the larger of the two: the fully opaque pixels
// of back at the top left, then front over it (only its opaque pixels when
// it has an alpha channel). Alignment: 0x1 left, 0x2 right, else centred;
// 0x20 top, 0x40 bottom, else centred.
QPixmap combinePixmaps(const QPixmap& front, const QPixmap& back, int alignment);
