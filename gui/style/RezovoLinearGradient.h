#pragma once

// Colour styles: a gradient of stops with four edge-line colours and a text
// colour, chosen from the environment's table by a style code, and the
// painters of rounded badges and heading rows that use them.

#include <QBrush>
#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QPalette;

class RezovoLinearGradient {
public:
    // The low byte picks a row of the style table (1 to 62; 1 to 25 are the
    // flag colours); the edge bits pick the edges that take its edge colour.
    enum Fill {
        NoFill = 0,
        Red,
        Orange,
        Peach,
        Yellow,
        Green,
        Teal,
        Olive,
        Blue,
        Purple,
        Maroon,
        Steel,
        DarkSteel,
        Gray,
        DarkGray,
        Charcoal,
        DarkRed,
        DarkOrange,
        DarkPeach,
        DarkYellow,
        DarkGreen,
        DarkTeal,
        DarkOlive,
        DarkBlue,
        DarkPurple,
        DarkMaroon,
        ProgressFill = 58,
        ProgressRemainder = 59,
        TopEdge = 0x100,
        BottomEdge = 0x200,
        LeftEdge = 0x400,
        RightEdge = 0x800,
        AllEdges = 0xF00,
    };

    // Code 0, no stops, every colour invalid.
    RezovoLinearGradient() = default;
    // Every colour invalid, then setFill(code).
    explicit RezovoLinearGradient(int code);
    // Code 0, one stop at 0 in start, the text colour text, no edges.
    RezovoLinearGradient(const QColor& start, const QColor& text);

    // Stores code and replaces the stops by the table row of its low byte; the
    // row's edge colour goes to the edges named by the code's bits and its
    // text colour replaces the text colour. Colours the row does not name keep
    // their values. Low byte 0, 26 or above 62: no stops.
    void setFill(int code);
    int code() const { return fillCode; }

    // Replaces the stop at exactly position or inserts one.
    void setColorAt(float position, const QColor& color);
    // The colour of the stop at exactly position; invalid when there is none.
    QColor colorAt(float position) const;
    void clearStops() { stops.clear(); }
    const QMap<float, QColor>& colorStops() const { return stops; }

    // Sets the colour of every edge whose bit (TopEdge ...) is in flags.
    void setEdgeColor(int flags, const QColor& color);
    QColor leftColor() const { return left; }
    QColor rightColor() const { return right; }
    QColor topColor() const { return top; }
    QColor bottomColor() const { return bottom; }
    // True when all four edge colours are valid and equal.
    bool hasUniformEdge() const;
    void setTextColor(const QColor& color) { text = color; }
    QColor textColor() const { return text; }

    // Compares the text colour, the stops and the edges; not the code.
    bool operator==(const RezovoLinearGradient& other) const;
    bool operator!=(const RezovoLinearGradient& other) const { return !(*this == other); }

    // A linear gradient from p1 to p2 with all stops.
    QBrush brush(const QPointF& p1, const QPointF& p2) const;
    // A transparent pixmap of size painted top to bottom with that radius.
    QPixmap pixmap(const QSize& size, int radius) const;

    // Radius 0: the rectangle filled top to bottom (vertical) or left to right,
    // then a one-pixel line along each edge whose colour is valid. Radius > 0:
    // an antialiased rounded fill, outlined with a 0.25 px line when the four
    // edges are valid and equal. Nothing is filled without stops.
    void paint(QPainter* painter, const QRectF& rect, bool vertical, int radius) const;

    // The badge style of a list row in a state, built once.
    static const RezovoLinearGradient& forFill(bool focused, bool selected, bool hovered);

    // = paintRoundedBadge.
    static QRect drawBadge(const RezovoLinearGradient& style, QPainter* painter, const QString& text, const QFont& font,
                           const QRect& rect, int align, double fraction, int hPad, int vPad, int radius, int minWidth);

private:
    int fillCode = 0;
    QMap<float, QColor> stops;
    QColor left;
    QColor right;
    QColor top;
    QColor bottom;
    QColor text;
};

// Draws a rounded badge and returns its rectangle: text width + 2 * hPad wide
// (at least minWidth), font height + 1 + 2 * vPad high, placed in rect by
// align (AlignLeft, AlignHCenter, else right; AlignTop, AlignVCenter, else
// bottom), filled top to bottom, outlined with 0.5 px in the edge colour when
// the four edges are equal, the text centred in the style's text colour (the
// painter's pen without one), made readable on the fill (readableTextColor,
// with readableFill where no text colour can be). A badge wider than rect is as wide as rect, its text cut with an
// ellipsis. A fraction in 0..1 clips it to that part of its width; any other draws it whole.
QRect paintRoundedBadge(const RezovoLinearGradient& style, QPainter* painter, const QString& text, const QFont& font,
                        const QRect& rect, int align, double fraction, int hPad, int vPad, int radius, int minWidth);

// The contrast ratio of two colours by their relative luminance (WCAG 2):
// 1 for equal colours up to 21 for black on white.
double contrastRatio(const QColor& first, const QColor& second);
// Text on a background: preferred while it keeps a contrast of at least 4.5
// with it (with every stop of a fill), else black or white, whichever keeps
// more. A fill without stops keeps preferred.
QColor readableTextColor(const QColor& background, const QColor& preferred);
QColor readableTextColor(const RezovoLinearGradient& fill, const QColor& preferred);
// The fill with every stop on which the text falls short of 4.5 moved toward
// black (under light text) or white (under dark text) until it does not.
RezovoLinearGradient readableFill(const RezovoLinearGradient& fill, const QColor& text);

// Heading rows: (232,232,232) to (208,208,208) top to bottom, a (171,171,171)
// line along the bottom and a white line along the top.
void paintHeadingBackground(QPainter* painter, const QRect& rect);

// The flat-style switch: list painters use palette colours while it is set.
extern bool flatStyle;
inline bool& usePaletteColours = flatStyle;

// 0xE0E0E0, or the palette's Mid colour under flatStyle.
QColor listSeparatorColor(const QPalette& palette);
