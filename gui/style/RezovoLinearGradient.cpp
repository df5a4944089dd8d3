/*
 * Holds the table of numbered colour styles and paints fills, edges and text badges from them. A
 * style code names a table row in its low byte and carries edge bits beside it; setFill() unpacks
 * the row into colour stops, edge colours and a text colour, which paint(), pixmap() and the badge
 * code then use. Badges also pass through the contrast helpers, which first choose a readable text
 * colour and then shift the fill's stops where that is not enough. The remaining functions paint
 * heading backgrounds and choose the separator colour of lists.
 */
#include "RezovoLinearGradient.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Position 0 is the top or left end of the painted area and 1 the bottom or right end, following
// the direction paint() gives the gradient.
struct GradientStopEntry {
    float position;
    QRgb color;
};

enum GradientEdgeRule : unsigned char {
    EdgeNone,   // the row has no edge colour
    EdgeByBits, // the code's edge bits pick the edges
    EdgeAll,    // all four edges whatever the bits
    EdgeTop,    // the top edge only whatever the bits
};

// One style as constant data. Only the first stopCount entries of stops count, the rest are zero
// filler. The edge value has no meaning under EdgeNone, and hasText is needed because a packed
// colour has no value of its own for "none".
struct GradientRow {
    unsigned char stopCount;
    GradientStopEntry stops[4];
    GradientEdgeRule edgeRule;
    QRgb edge;
    bool hasText;
    QRgb text;
};

// Packs an opaque colour, as Qt's QRgb expects it: (242, 177, 177) becomes 0xfff2b1b1. The parts
// are not masked, so a value outside 0 to 255 would spill into its neighbours.
constexpr QRgb gradientRgb(int r, int g, int b)
{
    return 0xff000000u | (static_cast<unsigned>(r) << 16) | (static_cast<unsigned>(g) << 8) | static_cast<unsigned>(b);
}

constexpr QRgb gradientWhite = gradientRgb(255, 255, 255);
constexpr QRgb gradientBlack = gradientRgb(0, 0, 0);

// Two stops, an edge colour picked by the bits, a text colour or none.
constexpr GradientRow gradientTwoStops(QRgb a, QRgb b, QRgb edge, bool hasText = false, QRgb text = 0)
{
    return {2, {{0.0f, a}, {1.0f, b}}, EdgeByBits, edge, hasText, text};
}
constexpr GradientRow gradientTwoStopsNoEdge(QRgb a, QRgb b, bool hasText = false, QRgb text = 0)
{
    return {2, {{0.0f, a}, {1.0f, b}}, EdgeNone, 0, hasText, text};
}
// A single stop paints a flat colour wherever it lies, but its position still counts for colorAt()
// and for comparing styles. Row 36, with its stop at 1.0, is found at 1.0 and not at 0.
constexpr GradientRow gradientOneStop(float position, QRgb a, GradientEdgeRule rule, QRgb edge, bool hasText, QRgb text)
{
    return {1, {{position, a}}, rule, edge, hasText, text};
}
constexpr GradientRow gradientFourStops(QRgb a, float pb, QRgb b, float pc, QRgb c, QRgb d, bool hasText = false,
                                        QRgb text = 0)
{
    return {4, {{0.0f, a}, {pb, b}, {pc, c}, {1.0f, d}}, EdgeNone, 0, hasText, text};
}

// Shortens the table below and is undefined right after it. A row's place in the table is its
// style number, so inserting or removing a row would change the meaning of the codes that follow;
// the empty row 26 holds its place for that reason. The bound of 62 in setFill() has to match the
// table's size.
#define RGB3(r, g, b) gradientRgb(r, g, b)

// Rows 1 to 62 of the style table; index 0 is unused.
const GradientRow gradientTable[63] = {
    {0, {}, EdgeNone, 0, false, 0},
    gradientTwoStops(RGB3(242, 177, 177), RGB3(229, 106, 111), RGB3(167, 29, 35), true, gradientWhite),
    gradientTwoStops(RGB3(249, 204, 167), RGB3(244, 151, 88), RGB3(173, 77, 13), true, RGB3(32, 32, 32)),
    gradientTwoStops(RGB3(255, 233, 168), RGB3(255, 204, 83), RGB3(180, 128, 2)),
    gradientTwoStops(RGB3(255, 252, 179), RGB3(255, 249, 89), RGB3(154, 149, 25)),
    gradientTwoStops(RGB3(196, 232, 190), RGB3(134, 210, 126), RGB3(55, 126, 45)),
    gradientTwoStops(RGB3(185, 232, 218), RGB3(127, 211, 183), RGB3(44, 126, 101)),
    gradientTwoStops(RGB3(216, 225, 198), RGB3(179, 195, 142), RGB3(100, 116, 62)),
    gradientTwoStops(RGB3(183, 201, 238), RGB3(118, 157, 218), RGB3(40, 81, 142)),
    gradientTwoStops(RGB3(202, 187, 232), RGB3(149, 123, 210), RGB3(77, 49, 141), true, gradientWhite),
    gradientTwoStops(RGB3(227, 196, 210), RGB3(197, 135, 165), RGB3(129, 61, 95), true, gradientWhite),
    gradientTwoStops(RGB3(235, 233, 237), RGB3(199, 206, 222), RGB3(69, 86, 119)),
    gradientTwoStops(RGB3(124, 137, 164), RGB3(75, 89, 120), RGB3(47, 57, 77)),
    gradientTwoStops(RGB3(209, 209, 209), RGB3(168, 168, 168), RGB3(79, 79, 79), true, gradientBlack),
    gradientTwoStops(RGB3(128, 128, 128), RGB3(80, 80, 80), RGB3(51, 51, 51), true, gradientWhite),
    gradientTwoStops(RGB3(91, 91, 91), RGB3(7, 7, 7), RGB3(0, 0, 0), true, gradientWhite),
    gradientTwoStops(RGB3(214, 36, 48), RGB3(170, 29, 36), RGB3(102, 18, 23), true, gradientWhite),
    gradientTwoStops(RGB3(240, 109, 21), RGB3(177, 79, 13), RGB3(102, 46, 8), true, gradientWhite),
    gradientTwoStops(RGB3(216, 170, 64), RGB3(171, 123, 5), RGB3(102, 73, 1)),
    gradientTwoStops(RGB3(202, 196, 0), RGB3(153, 148, 0), RGB3(122, 122, 29)),
    gradientTwoStops(RGB3(68, 166, 57), RGB3(53, 121, 43), RGB3(44, 102, 37), true, gradientWhite),
    gradientTwoStops(RGB3(60, 176, 139), RGB3(46, 125, 100), RGB3(38, 102, 82)),
    gradientTwoStops(RGB3(134, 154, 85), RGB3(95, 108, 58), RGB3(67, 77, 41)),
    gradientTwoStops(RGB3(52, 103, 184), RGB3(42, 81, 145), RGB3(31, 58, 102), true, gradientWhite),
    gradientTwoStops(RGB3(105, 74, 179), RGB3(80, 50, 143), RGB3(43, 27, 77), true, gradientWhite),
    gradientTwoStops(RGB3(164, 79, 121), RGB3(130, 55, 95), RGB3(77, 37, 57), true, gradientWhite),
    {0, {}, EdgeNone, 0, false, 0}, // 26
    {2, {{0.0f, RGB3(250, 251, 253)}, {1.0f, RGB3(235, 243, 253)}}, EdgeAll, RGB3(184, 214, 251), true, gradientBlack},
    gradientTwoStops(RGB3(220, 235, 252), RGB3(193, 219, 252), RGB3(125, 162, 206), true, RGB3(8, 33, 99)),
    gradientOneStop(0.0f, gradientWhite, EdgeAll, RGB3(125, 162, 206), true, gradientBlack),
    gradientTwoStops(RGB3(239, 243, 249), RGB3(185, 214, 252), RGB3(125, 162, 206), true, gradientBlack),
    gradientOneStop(0.0f, gradientWhite, EdgeByBits, RGB3(192, 192, 192), true, RGB3(64, 64, 64)),
    gradientOneStop(0.0f, RGB3(240, 240, 240), EdgeByBits, RGB3(224, 224, 224), true, RGB3(96, 96, 96)),
    gradientOneStop(0.0f, RGB3(232, 232, 232), EdgeByBits, RGB3(224, 224, 224), true, RGB3(96, 96, 96)),
    gradientOneStop(0.0f, RGB3(80, 80, 80), EdgeByBits, RGB3(88, 88, 88), true, RGB3(160, 160, 160)),
    gradientOneStop(0.0f, RGB3(110, 202, 98), EdgeNone, 0, true, gradientWhite),
    gradientOneStop(1.0f, RGB3(255, 211, 74), EdgeNone, 0, true, gradientBlack),
    gradientOneStop(0.0f, RGB3(173, 0, 0), EdgeNone, 0, true, gradientWhite),
    gradientOneStop(0.0f, RGB3(51, 153, 255), EdgeNone, 0, true, gradientWhite),
    gradientOneStop(0.0f, gradientWhite, EdgeByBits, RGB3(173, 0, 0), true, RGB3(173, 0, 0)),
    {2, {{0.0f, RGB3(255, 245, 204)}, {1.0f, RGB3(255, 218, 117)}}, EdgeTop, RGB3(255, 218, 117), true, gradientBlack},
    gradientOneStop(0.0f, RGB3(227, 237, 255), EdgeNone, 0, true, gradientBlack),
    gradientTwoStopsNoEdge(RGB3(23, 119, 21), RGB3(64, 177, 60), true, gradientWhite),
    gradientTwoStopsNoEdge(RGB3(242, 177, 0), RGB3(254, 205, 72), true, gradientBlack),
    gradientTwoStopsNoEdge(RGB3(172, 0, 0), RGB3(221, 0, 0), true, gradientWhite),
    gradientTwoStopsNoEdge(RGB3(168, 168, 168), RGB3(209, 209, 209), true, gradientBlack),
    gradientTwoStopsNoEdge(RGB3(8, 65, 115), RGB3(24, 121, 156), true, gradientWhite),
    gradientTwoStopsNoEdge(RGB3(247, 178, 0), RGB3(255, 211, 74), true, gradientBlack),
    gradientTwoStopsNoEdge(RGB3(173, 0, 0), RGB3(235, 2, 0), true, gradientWhite),
    gradientTwoStops(RGB3(226, 246, 252), RGB3(184, 200, 217), RGB3(101, 147, 207)),
    gradientTwoStops(RGB3(93, 148, 213), RGB3(25, 86, 173), RGB3(69, 128, 200), true, gradientWhite),
    gradientTwoStops(RGB3(245, 245, 245), RGB3(214, 214, 214), RGB3(189, 189, 189)),
    gradientFourStops(RGB3(138, 176, 228), 0.49f, RGB3(156, 204, 239), 0.5f, RGB3(90, 174, 230), RGB3(130, 222, 249)),
    gradientTwoStops(RGB3(249, 252, 253), RGB3(211, 219, 233), RGB3(158, 182, 206)),
    gradientFourStops(RGB3(197, 255, 194), 0.4f, RGB3(142, 220, 152), 0.41f, RGB3(34, 207, 29), RGB3(40, 200, 35), true,
                      gradientWhite),
    gradientFourStops(RGB3(255, 197, 194), 0.4f, RGB3(249, 160, 131), 0.41f, RGB3(228, 23, 7), RGB3(247, 31, 15)),
    gradientFourStops(RGB3(206, 221, 240), 0.4f, RGB3(146, 188, 237), 0.41f, RGB3(84, 156, 230), RGB3(174, 219, 250)),
    gradientFourStops(RGB3(240, 240, 240), 0.4f, RGB3(209, 209, 209), 0.41f, RGB3(189, 181, 189), RGB3(229, 229, 229)),
    gradientFourStops(RGB3(197, 255, 194), 0.4f, RGB3(142, 220, 152), 0.41f, RGB3(34, 207, 29), RGB3(40, 200, 35), true,
                      gradientWhite), // 58 = 54
    gradientFourStops(RGB3(240, 240, 240), 0.4f, RGB3(209, 209, 209), 0.41f, RGB3(189, 181, 189),
                      RGB3(229, 229, 229)), // 59 = 57
    gradientTwoStopsNoEdge(RGB3(175, 252, 165), RGB3(175, 252, 165), true, gradientWhite),
    gradientTwoStopsNoEdge(RGB3(255, 229, 229), RGB3(255, 229, 229)),
    gradientOneStop(0.0f, RGB3(135, 206, 235), EdgeNone, 0, true, gradientWhite),
};

#undef RGB3

} // namespace

// Switches listSeparatorColor() from its fixed grey to the palette's colour.
bool flatStyle = false;

RezovoLinearGradient::RezovoLinearGradient(int code)
{
    setFill(code);
}

// Makes a flat style outside the table, with one stop at 0 and a text colour; no edge colour is
// set.
RezovoLinearGradient::RezovoLinearGradient(const QColor& start, const QColor& textColor) : text(textColor)
{
    stops.insert(0.0f, start);
}

// The low byte selects the row and the whole code is kept in fillCode. For 0xF21 the row is 0x21,
// or 33, a light grey whose edges are picked by the remaining bits. A row outside 1 to 62 leaves
// the style without stops, so no fill is painted.
void RezovoLinearGradient::setFill(int code)
{
    fillCode = code;
    stops.clear();
    const int row = code & 0xFF;
    if (row < 1 || row > 62)
        return;
    const GradientRow& entry = gradientTable[row];
    for (int i = 0; i < entry.stopCount; ++i)
        stops.insert(entry.stops[i].position, QColor::fromRgb(entry.stops[i].color));
    const QColor edge = QColor::fromRgb(entry.edge);
    switch (entry.edgeRule) {
    case EdgeNone:
        break;
    case EdgeByBits:
        // The full code can be passed because setEdgeColor() tests just the four edge flags in it.
        setEdgeColor(code, edge);
        break;
    case EdgeAll:
        // These rows bring their frame along, so the edge bits of the code are ignored.
        setEdgeColor(AllEdges, edge);
        break;
    case EdgeTop:
        top = edge;
        break;
    }
    // Rows without a text colour leave the member alone. Where it is invalid, paintRoundedBadge()
    // falls back to the painter's pen colour.
    if (entry.hasText)
        text = QColor::fromRgb(entry.text);
}

void RezovoLinearGradient::setColorAt(float position, const QColor& color)
{
    // NaN compares false with every number, so as a key it would upset the order of the stops.
    // Other positions are accepted even outside 0 to 1 and are clamped later in brush().
    if (std::isnan(position))
        return;
    stops.insert(position, color);
}

// Looks for a stop at exactly this position and does not interpolate. With stops at 0 and 1,
// asking for 0.5 gives an invalid colour.
QColor RezovoLinearGradient::colorAt(float position) const
{
    return stops.value(position);
}

// Flags can be combined, and an edge whose flag is missing keeps its colour. An invalid colour
// removes the edge, since painting skips invalid ones.
void RezovoLinearGradient::setEdgeColor(int flags, const QColor& color)
{
    if (flags & TopEdge)
        top = color;
    if (flags & BottomEdge)
        bottom = color;
    if (flags & LeftEdge)
        left = color;
    if (flags & RightEdge)
        right = color;
}

// A rounded outline is drawn in one stroke with one colour, so it needs four valid and equal
// edges.
bool RezovoLinearGradient::hasUniformEdge() const
{
    return left.isValid() && left == right && left == top && left == bottom;
}

// Compares what is painted and leaves fillCode out, so rows with the same content, such as 54 and
// 58, are equal when built with the same edge bits.
bool RezovoLinearGradient::operator==(const RezovoLinearGradient& other) const
{
    return text == other.text && stops == other.stops && left == other.left && right == other.right &&
           top == other.top && bottom == other.bottom;
}

// The line from p1 to p2 is where positions 0 to 1 fall. Callers check for stops first, because a
// Qt gradient without any runs from black to white instead of painting nothing.
QBrush RezovoLinearGradient::brush(const QPointF& p1, const QPointF& p2) const
{
    QLinearGradient gradient(p1, p2);
    for (auto it = stops.cbegin(); it != stops.cend(); ++it)
        gradient.setColorAt(std::clamp(static_cast<double>(it.key()), 0.0, 1.0), it.value());
    return QBrush(gradient);
}

QPixmap RezovoLinearGradient::pixmap(const QSize& size, int radius) const
{
    QPixmap result(size);
    // The transparent ground shows through at the rounded corners, which the painting leaves
    // untouched.
    result.fill(Qt::transparent);
    // An empty size gives a null pixmap, and a painter cannot be opened on that.
    if (result.isNull())
        return result;
    QPainter painter(&result);
    paint(&painter, QRectF(QPointF(0, 0), QSizeF(size)), true, radius);
    return result;
}

// Square and rounded shapes treat edges differently. With radius 0 or less, each valid edge
// becomes a strip one unit wide, so the sides may differ or be missing. With a radius, the outline
// appears only when all four edges agree; otherwise the fill stands without one.
void RezovoLinearGradient::paint(QPainter* painter, const QRectF& rect, bool vertical, int radius) const
{
    if (!painter || rect.isEmpty())
        return;
    const QPointF end = vertical ? rect.bottomLeft() : rect.topRight();
    if (radius <= 0) {
        if (!stops.isEmpty())
            painter->fillRect(rect, brush(rect.topLeft(), end));
        if (top.isValid())
            painter->fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), top);
        // For a QRectF, bottom() is the top plus the height, so the last row starts one above it:
        // a rect from 0 with height 16 has its strip at 15. The left and right strips are drawn
        // later and win the corners.
        if (bottom.isValid())
            painter->fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), bottom);
        if (left.isValid())
            painter->fillRect(QRectF(rect.left(), rect.top(), 1, rect.height()), left);
        if (right.isValid())
            painter->fillRect(QRectF(rect.right() - 1, rect.top(), 1, rect.height()), right);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    if (!stops.isEmpty()) {
        painter->setBrush(brush(rect.topLeft(), end));
        painter->drawRoundedRect(rect, radius, radius);
    }
    if (hasUniformEdge()) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(left, 0.25));
        painter->drawRoundedRect(rect, radius, radius);
    }
    painter->restore();
}

const RezovoLinearGradient& RezovoLinearGradient::forFill(bool focused, bool selected, bool hovered)
{
    // Plain rows: light grey, a frame when hovered; selected rows: light blue
    // with a frame in the focused list, mid grey otherwise.
    static const RezovoLinearGradient styles[8] = {
        RezovoLinearGradient(0x21),  RezovoLinearGradient(0xF21), RezovoLinearGradient(0xF0D),
        RezovoLinearGradient(0xF0D), RezovoLinearGradient(0x21),  RezovoLinearGradient(0xF21),
        RezovoLinearGradient(0xF1C), RezovoLinearGradient(0xF1C),
    };
    // The three states form a number from 0 to 7. A selected row in the focused list without hover
    // is 4 + 2 = 6, the light blue 0xF1C. Hovering changes unselected rows only, as entries 2 and
    // 3 and entries 6 and 7 are alike, and focus matters only for selected rows. The styles are
    // built on first use, so the returned reference stays valid.
    return styles[(focused ? 4 : 0) | (selected ? 2 : 0) | (hovered ? 1 : 0)];
}

QRect RezovoLinearGradient::drawBadge(const RezovoLinearGradient& style, QPainter* painter, const QString& text,
                                      const QFont& font, const QRect& rect, int align, double fraction, int hPad,
                                      int vPad, int radius, int minWidth)
{
    return paintRoundedBadge(style, painter, text, font, rect, align, fraction, hPad, vPad, radius, minWidth);
}

// Sizes and places the badge first and paints it afterwards, so a null painter can be used to
// learn the rectangle alone. Without a left or horizontal centre flag the badge sits at the right,
// and without a top or vertical centre flag at the bottom. The painter's state is restored before
// returning.
QRect paintRoundedBadge(const RezovoLinearGradient& style, QPainter* painter, const QString& text, const QFont& font,
                        const QRect& rect, int align, double fraction, int hPad, int vPad, int radius, int minWidth)
{
    const QFontMetrics metrics(font);
    // The padding counts on both sides: a text 40 wide with hPad 6 needs 52, and a minWidth of 60
    // raises that to 60.
    int width = std::max(metrics.horizontalAdvance(text) + 2 * hPad, minWidth);
    const int height = metrics.height() + 1 + 2 * vPad;
    // A badge never reaches past its rectangle: its text is cut with an
    // ellipsis instead.
    QString shown = text;
    if (width > rect.width()) {
        width = std::max(0, rect.width());
        // The padding is kept when space is short. In a rect 30 wide with hPad 6 the text is cut
        // to 18. The height is not limited in this way.
        shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, width - 2 * hPad));
    }
    // In a rect at x 10 and 100 wide, a badge 40 wide starts at 70 on the right, at 10 on the left
    // and at 40 when centred.
    int x = rect.x() + rect.width() - width;
    if (align & Qt::AlignLeft)
        x = rect.x();
    else if (align & Qt::AlignHCenter)
        x = rect.x() + (rect.width() - width) / 2;
    int y = rect.y() + rect.height() - height;
    if (align & Qt::AlignTop)
        y = rect.y();
    else if (align & Qt::AlignVCenter)
        y = rect.y() + (rect.height() - height) / 2;
    const QRect badge(x, y, width, height);
    if (!painter)
        return badge;

    painter->save();
    // The painter's pen must be read before it is set to NoPen below, as it supplies the colour
    // when the style has none. The text colour is settled first because readableFill() adjusts the
    // stops to suit it. A badge without text keeps its original fill.
    const QColor textColour =
        readableTextColor(style, style.textColor().isValid() ? style.textColor() : painter->pen().color());
    const QPen textPen(textColour);
    const RezovoLinearGradient fill = shown.isEmpty() ? style : readableFill(style, textColour);
    // A fraction from 0 to 1 shows only that share of the badge from the left, text and outline
    // included: 0.5 of a width of 60 leaves 30 visible. A value outside that range paints the
    // whole badge. Intersecting keeps a clip the caller has already set.
    if (fraction >= 0.0 && fraction <= 1.0)
        painter->setClipRect(QRect(x, y, static_cast<int>(width * fraction), height), Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    if (!fill.colorStops().isEmpty()) {
        painter->setBrush(fill.brush(badge.topLeft(), badge.bottomLeft()));
        painter->drawRoundedRect(badge, radius, radius);
    }
    if (style.hasUniformEdge()) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(style.leftColor(), 0.5));
        painter->drawRoundedRect(badge, radius, radius);
    }
    if (!shown.isEmpty()) {
        painter->setPen(textPen);
        painter->setFont(font);
        painter->drawText(badge, Qt::AlignCenter, shown);
    }
    painter->restore();
    return badge;
}

namespace {

// The relative luminance defined by WCAG, from 0 for black to 1 for white. The lambda turns an
// sRGB channel into linear light before the three are weighted, green counting most. Alpha is
// ignored.
double relativeLuminance(const QColor& color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// The least contrast of the text with any of the colours.
double worstContrast(const QColor& text, const QList<QColor>& backgrounds)
{
    // The largest possible ratio, black against white: (1 + 0.05) / (0 + 0.05) = 21. Starting
    // there lets the first background lower it.
    double worst = 21;
    for (const QColor& background : backgrounds)
        worst = std::min(worst, contrastRatio(text, background));
    return worst;
}

// Keeps the preferred colour if it reaches 4.5 on every background, or if there are none to
// compare with. Otherwise black or white wins by its weakest contrast, black on a tie. The winner
// may still fall short: on a fill from black to white, both have a worst contrast of 1, and black
// is returned.
QColor readableOn(const QList<QColor>& backgrounds, const QColor& preferred)
{
    constexpr double kReadable = 4.5;
    if (backgrounds.isEmpty() || worstContrast(preferred, backgrounds) >= kReadable)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return worstContrast(black, backgrounds) >= worstContrast(white, backgrounds) ? black : white;
}

} // namespace

// The lighter colour always goes on top, so the order of the arguments does not matter and the
// result runs from 1 to 21. Adding 0.05 also keeps black from causing a division by zero.
double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableTextColor(const QColor& background, const QColor& preferred)
{
    return readableOn({background}, preferred);
}

// Compares the text with the colours of the stops themselves, not with the blends between them. A
// style without stops returns the preferred colour.
QColor readableTextColor(const RezovoLinearGradient& fill, const QColor& preferred)
{
    return readableOn(fill.colorStops().values(), preferred);
}

// Moves the stops away from the text's brightness until they contrast with it. Light text, with a
// luminance above 0.5, pulls them towards black and other text towards white. Edges, text colour
// and stop positions are carried over with the copy.
RezovoLinearGradient readableFill(const RezovoLinearGradient& fill, const QColor& text)
{
    constexpr double kReadable = 4.5;
    const QColor target = relativeLuminance(text) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    RezovoLinearGradient readable = fill;
    for (auto it = fill.colorStops().cbegin(); it != fill.colorStops().cend(); ++it) {
        QColor stop = it.value();
        // Each stop is treated on its own, and one that already reaches 4.5 is left unchanged. The
        // mix grows by a tenth per step, so the shift ends at the first sufficient step and at
        // step 10 has become the target colour.
        for (int step = 1; step <= 10 && contrastRatio(text, stop) < kReadable; ++step) {
            const double t = step / 10.0;
            const QColor from = it.value().toRgb();
            // Mixing starts from the original stop each time, so the steps do not add up: at t
            // 0.3, a channel of 100 going towards white becomes 100 * 0.7 + 255 * 0.3 = 146.5. The
            // stop's alpha is kept.
            stop = QColor::fromRgbF(from.redF() * (1 - t) + target.redF() * t,
                                    from.greenF() * (1 - t) + target.greenF() * t,
                                    from.blueF() * (1 - t) + target.blueF() * t, from.alphaF());
        }
        readable.setColorAt(it.key(), stop);
    }
    return readable;
}

void paintHeadingBackground(QPainter* painter, const QRect& rect)
{
    if (!painter || rect.isEmpty())
        return;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor(232, 232, 232));
    gradient.setColorAt(1, QColor(208, 208, 208));
    painter->fillRect(rect, gradient);
    // For a QRect, bottom() is the last row inside it, so unlike in paint() nothing is subtracted.
    // The white top line is drawn last and wins in a heading one pixel high.
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), QColor(171, 171, 171));
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Qt::white);
}

QColor listSeparatorColor(const QPalette& palette)
{
    // A QColor made from a plain RGB number ignores the alpha byte, so this grey is opaque.
    return flatStyle ? palette.color(QPalette::Mid) : QColor(0xE0E0E0);
}
