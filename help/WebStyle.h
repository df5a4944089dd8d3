#pragma once

// The style text of web dialogs and web tool windows: declarations in the
// manner of CSS ("width: 40em; aspect-ratio: golden; dock-site: edit-left")
// parsed into a map, the dialog size and place they ask for, and the dock
// site of a tool window per perspective.

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

enum StyleUnit { Pixels = 0, FontRelative = 1, Percent = 2, Auto = 3, Quoted = 4 };

// One declared value: its text without the unit (lower-cased unless quoted).
struct StyleValue {
    QString text;
    StyleUnit unit = Pixels;
};

// Declaration names (case-sensitive) to values.
typedef QMap<QString, StyleValue> Style;

// Width divided by height.
enum AspectRatio { FourByThree = 0, SixteenByNine = 1, Golden = 2 };
double aspectRatioValue(AspectRatio ratio);

enum StyleAlignment {
    AlignNone,
    AlignCentre,
    AlignTop,
    AlignBottom,
    AlignLeft,
    AlignRight,
    AlignTopLeft,
    AlignTopRight,
    AlignBottomLeft,
    AlignBottomRight
};

Style parseStyle(const QString& text);

// What applying a style to a dialog needs of the screen, the font and the page.
struct StyleMetrics {
    QRect available;
    int averageCharWidth = 0;
    int lineHeight = 0;
    QSize contentsSize;
};

// The size and behaviour a style asks of a dialog. Width and height are
// limited to the available area and never negative.
struct StyledDialogGeometry {
    int width = 0;
    int height = 0;
    StyleAlignment alignment = AlignCentre;
    bool resizable = true;
    bool sizeSaved = false;
    bool positionSaved = false;
    bool hasOpacity = false;
    double opacity = 1.0;
    bool debug = false;
};
StyledDialogGeometry styledDialogGeometry(const Style& style, const StyleMetrics& metrics);

// The top left of a width by height rectangle aligned in the available area;
// edges are measured from 0 and from the area's width and height.
QPoint alignedPosition(StyleAlignment alignment, const QRect& available, int width, int height);

// The dock site a style gives a tool window in the perspective, marked "*"
// (shown) or "^" (shown in front); a null text without a dock site.
QString styleDockSite(const Style& style, const QString& perspective);
