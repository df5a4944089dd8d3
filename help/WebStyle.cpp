/*
 * Parses style text into a map and answers from that map how large a dialog should be, how it
 * behaves and where a tool window docks. parseStyle() comes first; its Style then goes to
 * styledDialogGeometry() or styleDockSite(), and the size and alignment found by the former suit
 * alignedPosition(). No widget or screen is touched here: the caller measures them and passes the
 * numbers in. Text that cannot be understood is no failure for the caller, as it falls back to a
 * zero length, centre alignment or a default flag.
 */
#include "WebStyle.h"

#include "base/Trace.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Numbers of the style are read as 64 bits and limited before use, so a
// hostile text cannot overflow the arithmetic.
qint64 styleInteger(const QString& text)
{
    // A text that is not a whole number, such as "12.5" or an empty one, gives 0, which
    // styledDialogGeometry() takes as unset.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

// Turns one value into pixels along one axis; the three lengths passed in must belong to that same
// axis. With a unitLength of 7, "40em" gives 280; with 1200 available, "50%" gives 600. The result
// may still be negative or far too large, as limitLength() comes later.
qint64 styleLength(const StyleValue& value, int unitLength, int autoLength, int available)
{
    switch (value.unit) {
    case FontRelative: {
        // Limited to int first: the product then fits in 64 bits.
        const qint64 count = std::clamp<qint64>(styleInteger(value.text), std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max());
        return count * unitLength;
    }
    case Auto:
        return autoLength;
    case Percent: {
        bool ok = false;
        const double percent = value.text.toDouble(&ok);
        if (!ok || !std::isfinite(percent))
            return 0;
        const double length = percent / 100.0 * available;
        // The range is tested while the length is still a double, because converting one that does
        // not fit is undefined. Too large becomes the largest int, too far below zero becomes 0.
        if (length >= double(std::numeric_limits<int>::max()) || length <= double(std::numeric_limits<int>::min()))
            return length > 0 ? std::numeric_limits<int>::max() : 0;
        return qint64(length);
    }
    // Pixels and Quoted both land here, so a quoted "300" counts as 300 pixels.
    default:
        return styleInteger(value.text);
    }
}

int limitLength(qint64 length, int available)
{
    // std::clamp needs a lower bound that is not above the upper one, so an available length below
    // 0 is raised to 0 first.
    return int(std::clamp<qint64>(length, 0, std::max(available, 0)));
}

// The comparison is exact: parseStyle() lower-cases unquoted values, but a quoted "Top" matches no
// row. Whatever matches none is centred.
StyleAlignment alignmentFromText(const QString& text)
{
    static const struct {
        const char* name;
        StyleAlignment alignment;
    } table[] = {{"none", AlignNone},
                 {"top", AlignTop},
                 {"bottom", AlignBottom},
                 {"left", AlignLeft},
                 {"right", AlignRight},
                 {"top-left", AlignTopLeft},
                 {"top-right", AlignTopRight},
                 {"bottom-left", AlignBottomLeft},
                 {"bottom-right", AlignBottomRight}};
    for (const auto& row : table)
        if (text == QLatin1String(row.name))
            return row.alignment;
    return AlignCentre;
}

// Tries the declaration of the perspective, then the general one: "Properties" with "dock-site"
// looks for "properties-dock-site", then "dock-site". Names in the style text keep their case, so
// they must be written in lower case to be found. The result points into the map and holds while
// the map lives unchanged.
const StyleValue* perspectiveDeclaration(const Style& style, const QString& perspective, const char* suffix)
{
    auto it = style.constFind(perspective.toLower() + QLatin1Char('-') + QLatin1String(suffix));
    if (it == style.constEnd())
        it = style.constFind(QLatin1String(suffix));
    return it == style.constEnd() ? nullptr : &it.value();
}

} // namespace

double aspectRatioValue(AspectRatio ratio)
{
    switch (ratio) {
    case FourByThree:
        return 1.333;
    case SixteenByNine:
        return 1.778;
    default:
        return 1.618;
    }
}

// Splits at semicolons, then at colons, and trims the parts: "width: 40EM" becomes the name
// "width" with the text "40" and the unit FontRelative. A name without a colon gets an empty text
// in Pixels.
Style parseStyle(const QString& text)
{
    Style style;
    const QStringList declarations = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& declaration : declarations) {
        const QStringList pieces = declaration.split(QLatin1Char(':'));
        const QString name = pieces.at(0).trimmed();
        StyleValue value;
        if (pieces.size() > 1) {
            const QString raw = pieces.at(1).trimmed();
            const QChar first = raw.isEmpty() ? QChar() : raw.at(0);
            // The search starts at 1, past the opening quote. Without a closing quote this is -1
            // and the value is read as unquoted, its quote mark kept.
            const int close = (first == QLatin1Char('\'') || first == QLatin1Char('"')) ? raw.indexOf(first, 1) : -1;
            if (close > 0) {
                value.text = raw.mid(1, close - 1);
                value.unit = Quoted;
            } else {
                QString lower = raw.toLower();
                if (lower.endsWith(QLatin1String("em"))) {
                    lower.chop(2);
                    value.unit = FontRelative;
                } else if (lower.endsWith(QLatin1String("px"))) {
                    lower.chop(2);
                    value.unit = Pixels;
                } else if (lower.endsWith(QLatin1Char('%'))) {
                    lower.chop(1);
                    value.unit = Percent;
                } else {
                    value.unit = lower == QLatin1String("auto") ? Auto : Pixels;
                }
                value.text = lower;
            }
        }
        // Inserting replaces, so the last of several declarations of one name wins.
        style.insert(name, value);
    }
    return style;
}

// Collects the known declarations, skips other names, then derives a missing side and limits both.
// With an averageCharWidth of 8 and enough room, "width: 40em; aspect-ratio: four-by-three" gives
// a width of 320 and a height of 320 / 1.333 = 240. With neither side declared both stay 0, so the
// caller must expect an empty size.
StyledDialogGeometry styledDialogGeometry(const Style& style, const StyleMetrics& metrics)
{
    StyledDialogGeometry result;
    AspectRatio ratio = Golden;
    const int availableWidth = metrics.available.width();
    const int availableHeight = metrics.available.height();
    qint64 width = 0;
    qint64 height = 0;
    // The map is walked in the order of its names, not of the text, so no branch may build on
    // another; what needs both sides waits until after the loop.
    for (auto it = style.constBegin(); it != style.constEnd(); ++it) {
        const QString& name = it.key();
        const StyleValue& value = it.value();
        if (name == QLatin1String("width")) {
            width = styleLength(value, metrics.averageCharWidth, metrics.contentsSize.width(), availableWidth);
        } else if (name == QLatin1String("height")) {
            height = styleLength(value, metrics.lineHeight, metrics.contentsSize.height(), availableHeight);
        } else if (name == QLatin1String("aspect-ratio")) {
            if (value.text == QLatin1String("golden"))
                ratio = Golden;
            else if (value.text == QLatin1String("four-by-three"))
                ratio = FourByThree;
            else if (value.text == QLatin1String("sixteen-by-nine"))
                ratio = SixteenByNine;
        } else if (name == QLatin1String("alignment")) {
            result.alignment = alignmentFromText(value.text);
        } else if (name == QLatin1String("resize")) {
            // "saved" sets both flags: a dialog whose size is saved is also resizable.
            result.resizable = value.text != QLatin1String("disabled");
            result.sizeSaved = value.text == QLatin1String("saved");
        } else if (name == QLatin1String("position")) {
            result.positionSaved = value.text == QLatin1String("saved");
        } else if (name == QLatin1String("opacity")) {
            bool ok = false;
            const double opacity = value.text.toDouble(&ok);
            // An unreadable opacity leaves hasOpacity false; a readable one is limited, so 1.5
            // becomes 1.
            if (ok && std::isfinite(opacity)) {
                result.hasOpacity = true;
                result.opacity = std::clamp(opacity, 0.0, 1.0);
            }
        } else if (name == QLatin1String("debug")) {
            result.debug = value.text == QLatin1String("enabled");
        }
    }
    // A negative length is as unset as a zero one.
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    const double factor = aspectRatioValue(ratio);
    // The ratio only fills in a side left at 0 and is ignored when both are given. The cap keeps a
    // huge height times the factor within what qint64 can hold.
    if (width == 0 && height != 0)
        width = qint64(std::min(double(height) * factor, double(std::numeric_limits<qint64>::max() / 2)));
    else if (width != 0 && height == 0)
        height = qint64(double(width) / factor);
    // Limiting comes last and side by side, so the ratio may be lost: a golden width of 1000 asks
    // for a height of 618, which an area 600 high cuts to 600.
    result.width = limitLength(width, availableWidth);
    result.height = limitLength(height, availableHeight);
    return result;
}

// In an area of 1200 by 800 at (0, 0), a dialog of 400 by 300 goes to (400, 250) when centred and
// to (800, 500) at the bottom right. One larger than the area gets negative coordinates at the
// right and bottom edges, so pass limited sizes.
QPoint alignedPosition(StyleAlignment alignment, const QRect& available, int width, int height)
{
    const int areaWidth = available.width();
    const int areaHeight = available.height();
    const int cx = available.left() + areaWidth / 2;
    const int cy = available.top() + areaHeight / 2;
    switch (alignment) {
    case AlignNone:
    case AlignTopLeft:
        return QPoint(0, 0);
    case AlignTop:
        return QPoint(cx - width / 2, 0);
    case AlignBottom:
        return QPoint(cx - width / 2, areaHeight - height);
    case AlignLeft:
        return QPoint(0, cy - height / 2);
    case AlignRight:
        return QPoint(areaWidth - width, cy - height / 2);
    case AlignTopRight:
        return QPoint(areaWidth - width, 0);
    case AlignBottomLeft:
        return QPoint(0, areaHeight - height);
    case AlignBottomRight:
        return QPoint(areaWidth - width, areaHeight - height);
    default:
        return QPoint(cx - width / 2, cy - height / 2);
    }
}

// Site and visibility are looked up separately, so a perspective can override one and inherit the
// other.
QString styleDockSite(const Style& style, const QString& perspective)
{
    const StyleValue* site = perspectiveDeclaration(style, perspective, "dock-site");
    if (!site)
        return QString();
    static const struct {
        const char* value;
        const char* site;
    } sites[] = {{"top-left", "DockLeftTop"},
                 {"middle-left", "DockLeftMiddle"},
                 {"bottom-left", "DockLeftBottom"},
                 {"top-right", "DockRightTop"},
                 {"middle-right", "DockRightMiddle"},
                 {"bottom-right", "DockRightBottom"},
                 {"edit-left", "DockEditLeft"},
                 {"edit-right", "DockEditRight"},
                 {"bottom-center", "DockBottom"},
                 {"bottom-center-left", "DockBottom"},
                 {"bottom-center-right", "DockBottomRight"}};
    QString result;
    for (const auto& row : sites)
        if (site->text == QLatin1String(row.value))
            result = QLatin1String(row.site);
    if (result.isNull() && (messageMask & 1))
        trace("error", 1, "unknown dock-site value: %s", site->text.toUtf8().constData());
    // Without this declaration, or with "hidden", the site stays unmarked. An unknown value has
    // the same effect but is traced when the lowest bit of messageMask is set.
    if (const StyleValue* visibility = perspectiveDeclaration(style, perspective, "dock-visibility")) {
        if (visibility->text == QLatin1String("visible"))
            result.prepend(QLatin1Char('*'));
        else if (visibility->text == QLatin1String("front"))
            result.prepend(QLatin1Char('^'));
        else if (visibility->text != QLatin1String("hidden") && (messageMask & 1))
            trace("error", 1, "unknown dock-visibility value: %s", visibility->text.toUtf8().constData());
    }
    return result;
}
