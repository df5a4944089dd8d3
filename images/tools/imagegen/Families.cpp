/*
 * Builds a small SVG document from a one-line description such as "ball colour=red symbol=cross".
 * familySvg splits the line, picks the family by its first word and passes the parameters on; the
 * drawing functions put shapes together as text, share the colour table and the marks of symbol,
 * and finish with svg, which adds the root element. Nothing but the constant colour table is kept
 * between calls. An empty string on the way back means an unknown family or emblem style, whereas
 * unknown colours and marks fall back without an error.
 */
#include "Families.h"

#include <QColor>
#include <QHash>
#include <QStringList>

#include <cmath>

// The own drawings: each family writes one SVG document from its parameters.
// Coordinates are in a 16-unit box unless the family names another view box.

namespace {

// The table is built on the first call and handed out by reference afterwards. Its keys are lower
// case and are compared exactly.
const QHash<QString, QString>& namedColours()
{
    static const QHash<QString, QString> colours = {
        {"red", "#cc2020"},    {"darkred", "#8a1010"}, {"green", "#2e9a2e"},     {"blue", "#2a62c9"},
        {"navy", "#1b2f7a"},   {"cyan", "#1fa8c8"},    {"teal", "#168a8a"},      {"yellow", "#e8c020"},
        {"orange", "#e8811a"}, {"grey", "#8a8a8a"},    {"darkgrey", "#4a4a4a"},  {"white", "#ffffff"},
        {"black", "#202020"},  {"magenta", "#c02ab0"}, {"purple", "#7a3ac0"},    {"pink", "#e870a0"},
        {"gold", "#e8b010"},   {"silver", "#b8b8c0"},  {"olive", "#7a8a20"},     {"violet", "#8a50d0"},
        {"brown", "#8a5a2a"},  {"pale", "#a8c8f0"},    {"lightgrey", "#c8c8c8"}, {"beige", "#e8d8a0"},
    };
    return colours;
}

// A missing or misspelt name yields the fallback, so "colour=gren" draws in blue and reports
// nothing. A value such as "#ff0000" is not a key either and ends the same way.
QString colourValue(const QString& name, const QString& fallback = "#2a62c9")
{
    return namedColours().value(name, fallback);
}

// The factor is a percentage by which the brightness is divided: 150 turns #ffffff into #aaaaaa.
// name() gives the "#rrggbb" form that the SVG attributes need.
QString darker(const QString& colour, int factor = 150)
{
    return QColor(colour).darker(factor).name();
}

// The counterpart of darker multiplies the brightness, so white stays white. Gradients and
// highlights use it to derive a second tone from one named colour.
QString lighter(const QString& colour, int factor = 150)
{
    return QColor(colour).lighter(factor).name();
}

// Shapes are drawn pointing right and turned from there. Angles grow clockwise because y points
// down in SVG, so "down" is 90. An empty, unknown or "right" direction leaves the shape as drawn.
double rotationOf(const QString& direction)
{
    if (direction == "down")
        return 90;
    if (direction == "left")
        return 180;
    if (direction == "up")
        return 270;
    return 0;
}

// The turn is about (8, 8), so it keeps a shape in place only when that shape was drawn for the
// 16-unit box.
QString rotated(const QString& body, const QString& direction)
{
    const double angle = rotationOf(direction);
    if (angle == 0)
        return body;
    return QString("<g transform=\"rotate(%1 8 8)\">%2</g>").arg(angle).arg(body);
}

QString svg(const QString& body, int width = 16, int height = 16)
{
    // The body has to go in last. A chained arg() call fills the lowest-numbered marker left in
    // the whole string, so a percent sign followed by a digit inside the body would be taken for a
    // marker by a later call.
    return QString("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\">%3</svg>")
        .arg(width)
        .arg(height)
        .arg(body);
}

// A mark in the middle of a 16-unit box, drawn in one colour.
QString symbol(const QString& name, const QString& colour)
{
    // Line marks use this attribute set and solid marks the one below; a mark with both, such as
    // the question mark, passes the two together. The stroke width is left to the mark itself.
    const QString stroke = QString("fill=\"none\" stroke=\"%1\" stroke-linecap=\"round\" "
                                   "stroke-linejoin=\"round\"")
                               .arg(colour);
    const QString fill = QString("fill=\"%1\"").arg(colour);
    if (name == "check")
        return QString("<polyline points=\"4.2,8.4 7,11.2 11.8,4.8\" stroke-width=\"2.2\" %1/>").arg(stroke);
    // Both names give the same cross; the colour comes from the caller.
    if (name == "cross" || name == "redcheck")
        return QString("<path d=\"M5 5L11 11M11 5L5 11\" stroke-width=\"2.2\" %1/>").arg(stroke);
    if (name == "exclamation")
        return QString("<rect x=\"7\" y=\"3.2\" width=\"2\" height=\"6.8\" rx=\"0.8\" %1/>"
                       "<circle cx=\"8\" cy=\"12.4\" r=\"1.2\" %1/>")
            .arg(fill);
    if (name == "question")
        return QString("<path d=\"M5.6 6.2A2.5 2.5 0 1 1 9.2 8.4C8.3 8.9 8 9.4 8 10.2\" stroke-width=\"1.8\" %1/>"
                       "<circle cx=\"8\" cy=\"12.6\" r=\"1.1\" %2/>")
            .arg(stroke, fill);
    if (name == "info")
        return QString("<circle cx=\"8\" cy=\"4.6\" r=\"1.2\" %1/><rect x=\"7\" y=\"6.6\" width=\"2\" height=\"6\" "
                       "rx=\"0.6\" %1/>")
            .arg(fill);
    if (name == "play")
        return QString("<polygon points=\"6,4.2 12,8 6,11.8\" %1/>").arg(fill);
    if (name == "pause")
        return QString("<rect x=\"5\" y=\"4.5\" width=\"2.2\" height=\"7\" %1/><rect x=\"8.8\" y=\"4.5\" "
                       "width=\"2.2\" height=\"7\" %1/>")
            .arg(fill);
    if (name == "stop")
        return QString("<rect x=\"5\" y=\"5\" width=\"6\" height=\"6\" %1/>").arg(fill);
    if (name == "plus")
        return QString("<path d=\"M8 4V12M4 8H12\" stroke-width=\"2.2\" %1/>").arg(stroke);
    if (name == "bar")
        return QString("<path d=\"M4.5 8H11.5\" stroke-width=\"2.2\" %1/>").arg(stroke);
    if (name == "dot")
        return QString("<circle cx=\"8\" cy=\"8\" r=\"2.2\" %1/>").arg(fill);
    if (name == "j")
        return QString("<path d=\"M9.5 4V10A2 2 0 0 1 5.5 10\" stroke-width=\"2\" %1/>").arg(stroke);
    if (name.startsWith("arrow")) {
        // The direction is whatever follows the first five letters: "arrowdown" gives "down" and a
        // turn of 90 degrees, while a bare "arrow" gives an empty rest and points right.
        const QString direction = name.mid(5).isEmpty() ? QString("right") : name.mid(5);
        return rotated(QString("<path d=\"M4 8H11M8 4.8L11.4 8L8 11.2\" stroke-width=\"2\" %1/>").arg(stroke),
                       direction);
    }
    if (name == "undo" || name == "restart" || name == "refresh")
        return QString("<path d=\"M11.5 10A4 4 0 1 1 10.6 5\" stroke-width=\"1.8\" %1/>"
                       "<polygon points=\"9,3 12.6,3.6 11,6.8\" %2/>")
            .arg(stroke, fill);
    // The mirror image of the mark above, with x replaced by 16 - x and the arc's sweep flag
    // flipped: 11.5 becomes 4.5, and the arrowhead's 12.6 becomes 3.4.
    if (name == "redo")
        return QString("<path d=\"M4.5 10A4 4 0 1 0 5.4 5\" stroke-width=\"1.8\" %1/>"
                       "<polygon points=\"7,3 3.4,3.6 5,6.8\" %2/>")
            .arg(stroke, fill);
    if (name == "stepinto")
        return QString("<path d=\"M8 3.5V10.5M5 7.8L8 11L11 7.8M4.5 13H11.5\" stroke-width=\"1.8\" %1/>").arg(stroke);
    if (name == "stepoutb")
        return QString("<path d=\"M8 12.5V5.5M5 8.2L8 5L11 8.2M4.5 3H11.5\" stroke-width=\"1.8\" %1/>").arg(stroke);
    if (name == "stepover")
        return QString("<path d=\"M3.8 10A4.3 4.3 0 0 1 12.2 8.6M12.6 5.4L12.4 9L9 8.2M7 12.5H9\" stroke-width=\"1.7\" "
                       "%1/>")
            .arg(stroke);
    // An unknown or empty name draws nothing. Callers wrap the mark in other shapes or in the root
    // element, so the picture still comes out, only without its mark, and familySvg sees no error.
    return QString();
}

QString ball(const QString& colourName, const QString& mark, const QString& markColourName)
{
    const QString colour = colourValue(colourName);
    // Light discs get a dark mark and the others a white one, so that it stays readable. A mark
    // colour given by name overrides this choice.
    QString markColour = colourName == "white" || colourName == "yellow" || colourName == "lightgrey"
                             ? QString("#303030")
                             : QString("#ffffff");
    if (!markColourName.isEmpty())
        markColour = colourValue(markColourName);
    // The gradient's centre lies up and left of the middle, which puts the light tone there and
    // the dark tone at the rim. Several strings given to one arg() call are filled in together, so
    // the text of the mark is not searched for markers.
    return svg(QString("<defs><radialGradient id=\"g\" cx=\"0.38\" cy=\"0.32\" r=\"0.72\">"
                       "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"0.45\" stop-color=\"%2\"/>"
                       "<stop offset=\"1\" stop-color=\"%3\"/></radialGradient></defs>"
                       "<circle cx=\"8\" cy=\"8\" r=\"7\" fill=\"url(#g)\" stroke=\"%3\" stroke-width=\"0.8\"/>%4")
                   .arg(lighter(colour, 160), colour, darker(colour), symbol(mark, markColour)));
}

QString arrow(const QString& colourName, const QString& direction, const QString& style, const QString& second)
{
    const QString colour = colourValue(colourName);
    QString body;
    // This style is two open chevrons drawn as lines; the others are a filled polygon. An unknown
    // or empty style falls through to the slim polygon with a darker outline.
    if (style == "double") {
        body = QString("<path d=\"M2.5 3.5L7 8L2.5 12.5M8.5 3.5L13 8L8.5 12.5\" fill=\"none\" stroke=\"%1\" "
                       "stroke-width=\"2.2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>")
                   .arg(colour);
    } else {
        const QString shape = style == "bold" ? "1.5,5.5 8,5.5 8,1.5 14.5,8 8,14.5 8,10.5 1.5,10.5"
                                              : "2,6.5 8.5,6.5 8.5,3 14,8 8.5,13 8.5,9.5 2,9.5";
        QString fill = colour;
        QString outline = darker(colour);
        // The comma joins both assignments into one statement, so both depend on the condition
        // although there are no braces. Splitting them into two statements needs braces.
        if (style == "outlined")
            fill = "#ffffff", outline = colour;
        if (style == "outlinedblack")
            outline = "#000000";
        body = QString("<polygon points=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"0.9\" "
                       "stroke-linejoin=\"round\"/>")
                   .arg(shape, fill, outline);
        if (style == "bar")
            body += QString("<rect x=\"13.6\" y=\"2.5\" width=\"1.6\" height=\"11\" fill=\"%1\"/>").arg(colour);
    }
    QString result = rotated(body, direction);
    // The pair replaces everything built above, so style and direction have no effect once a
    // second colour is given.
    if (!second.isEmpty()) {
        // Two arrows: the first above pointing its way, the second below the other way.
        const QString top = QString("<polygon points=\"2,3 9,3 9,0.8 14,4.5 9,8.2 9,6 2,6\" fill=\"%1\"/>").arg(colour);
        // Turning about (8, 11.5) makes the shape point left: its tip at 14,11 lands at 2,12.
        const QString bottom =
            QString("<g transform=\"rotate(180 8 11.5)\"><polygon points=\"2,9.5 9,9.5 9,7.3 14,11 9,"
                    "14.7 9,12.5 2,12.5\" fill=\"%1\"/></g>")
                .arg(colourValue(second));
        result = top + bottom;
    }
    return svg(result);
}

QString triangle(const QString& colourName, const QString& direction, bool outline, bool twice)
{
    const QString colour = colourValue(colourName, "#8a8a8a");
    // The corner triangle returns early, so the doubled form does not apply to it and it is not
    // rotated. Its outline form has no fill and lets the background through, while the outline
    // form further down is filled with white.
    if (direction == "downright")
        return svg(QString("<polygon points=\"12,4 12,12 4,12\" fill=\"%1\" stroke=\"%2\" stroke-width=\"1\"/>")
                       .arg(outline ? QString("none") : colour, darker(colour)));
    QString body;
    // The doubled form is always solid: outline is not looked at here.
    if (twice)
        body = QString("<polygon points=\"3,2.5 9,5.5 3,8.5\" fill=\"%1\"/><polygon points=\"3,8 9,11 3,14\" "
                       "fill=\"%1\"/>")
                   .arg(colour);
    else
        body = QString("<polygon points=\"4.5,2.5 12.5,8 4.5,13.5\" fill=\"%1\" stroke=\"%2\" stroke-width=\"1\" "
                       "stroke-linejoin=\"round\"/>")
                   .arg(outline ? QString("#ffffff") : colour, outline ? colour : darker(colour));
    return svg(rotated(body, direction));
}

QString chevron(const QString& colourName, const QString& direction, bool twice, const QString& circle)
{
    const QString colour = colourValue(colourName);
    QString body;
    // familySvg passes "none" when the line has no circle parameter. Any other word draws a disc,
    // and a colour missing from the table gives the pale one.
    if (circle != "none") {
        const QString disc = colourValue(circle, "#a8c8f0");
        body += QString("<circle cx=\"8\" cy=\"8\" r=\"7\" fill=\"%1\" stroke=\"%2\" stroke-width=\"0.8\"/>")
                    .arg(disc, darker(disc, 120));
    }
    // A line in the chosen colour could vanish on a blue disc, so there the chevron is white
    // whatever the colour parameter says.
    const QString stroke = QString("fill=\"none\" stroke=\"%1\" stroke-width=\"2\" stroke-linecap=\"round\" "
                                   "stroke-linejoin=\"round\"")
                               .arg(circle == "blue" ? QString("#ffffff") : colour);
    // The lines are drawn pointing up and turned by 180 degrees for "down"; any other direction
    // counts as up.
    if (twice)
        body += QString("<g transform=\"rotate(%1 8 8)\"><polyline points=\"3.5,7 8,2.5 12.5,7\" %2/>"
                        "<polyline points=\"3.5,13 8,8.5 12.5,13\" %2/></g>")
                    .arg(direction == "down" ? 180 : 0)
                    .arg(stroke);
    else
        body += QString("<g transform=\"rotate(%1 8 8)\"><polyline points=\"4.5,10 8,6.5 11.5,10\" %2/></g>")
                    .arg(direction == "down" ? 180 : 0)
                    .arg(stroke);
    return svg(body);
}

QString square(const QString& colourName, bool rounded, const QString& size, const QString& second, bool hollow)
{
    const QString colour = colourValue(colourName);
    // The hollow form has fixed measures, so size, rounding and the second colour are ignored.
    if (hollow)
        return svg(QString("<rect x=\"2\" y=\"2\" width=\"12\" height=\"12\" fill=\"none\" stroke=\"%1\" "
                           "stroke-width=\"2.5\"/><rect x=\"6\" y=\"6\" width=\"4\" height=\"4\" fill=\"%1\"/>")
                       .arg(colour));
    // The inset alone sets the size: "large" gives a side of 13, "small" one of 7, and anything
    // else an inset of 3 and a side of 10. Deriving the side from it keeps the square centred, and
    // a rounded corner of a side of 10 has radius 2.5.
    const double inset = size == "large" ? 1.5 : size == "small" ? 4.5 : 3;
    const double side = 16 - 2 * inset;
    QString body = QString("<rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" fill=\"%4\" stroke=\"%5\" "
                           "stroke-width=\"0.8\"/>")
                       .arg(inset)
                       .arg(side)
                       .arg(rounded ? side / 4 : 0.5)
                       .arg(colour, darker(colour));
    // The second colour covers the upper left half. With inset 3 and side 10 the corners are 13,3,
    // then 3,3, then 3,13, so the diagonal runs from the upper right to the lower left.
    if (!second.isEmpty())
        body += QString("<polygon points=\"%1,%2 %2,%2 %2,%1\" fill=\"%3\"/>")
                    .arg(inset + side)
                    .arg(inset)
                    .arg(colourValue(second));
    return svg(body);
}

QString shield(const QString& kind)
{
    // The starting values are the blue information shield, which is also what an unknown or
    // missing kind gets. The other kinds change only what differs from it.
    QString colour = "#2a62c9";
    QString mark = "info";
    QString markColour = "#ffffff";
    if (kind == "warning")
        colour = "#e8c020", mark = "exclamation", markColour = "#202020";
    else if (kind == "question")
        mark = "question";
    else if (kind == "error")
        colour = "#cc2020", mark = "cross";
    else if (kind == "success")
        colour = "#2e9a2e", mark = "check";
    return svg(QString("<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
                       "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/>"
                       "</linearGradient></defs>"
                       "<path d=\"M8 0.8L14.4 3V8C14.4 11.6 11.6 14 8 15.3C4.4 14 1.6 11.6 1.6 8V3Z\" "
                       "fill=\"url(#g)\" stroke=\"%3\" stroke-width=\"0.7\"/>%4")
                   .arg(lighter(colour, 130), colour, darker(colour), symbol(mark, markColour)));
}

// Returns ten points around the centre, alternating between the full radius and 0.45 of it, at
// steps of 36 degrees. It starts at -90 degrees, which is straight up because y points down. For
// centre 8,8.6 and radius 7.4 the first point is 8.00,1.20 and the second 9.96,5.91. Two decimals
// are enough for the drawing and keep the text short.
QString starPath(double x, double y, double radius)
{
    QStringList points;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? radius * 0.45 : radius;
        const double a = -M_PI / 2 + i * M_PI / 5;
        points << QString("%1,%2").arg(x + r * std::cos(a), 0, 'f', 2).arg(y + r * std::sin(a), 0, 'f', 2);
    }
    return points.join(' ');
}

QString stars(int count)
{
    QString body;
    // Five stars are drawn whatever the count is, 16 units apart in a box 80 wide. A count of 3
    // lights those at x 8, 24 and 40; zero or less lights none, and more than five lights all of
    // them.
    for (int i = 0; i < 5; ++i) {
        const bool lit = i < count;
        body += QString("<polygon points=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"0.8\"/>")
                    .arg(starPath(8 + 16 * i, 8.6, 7), lit ? QString("#f0c020") : QString("none"),
                         lit ? QString("#b08010") : QString("#a0a0a0"));
    }
    return svg(body, 80, 16);
}

QString switchPicture(const QString& state)
{
    // These values are the off position, with the knob at the left of a white track. An unknown
    // state keeps them, and "third" puts the knob at 13, the middle of the 26-unit box.
    QString track = "#ffffff";
    double knob = 7;
    if (state == "on")
        track = "#34a853", knob = 19;
    else if (state == "third")
        track = "#f0a020", knob = 13;
    return svg(QString("<rect x=\"1\" y=\"2.5\" width=\"24\" height=\"11\" rx=\"5.5\" fill=\"%1\" stroke=\"#909090\" "
                       "stroke-width=\"1\"/><circle cx=\"%2\" cy=\"8\" r=\"6.2\" fill=\"#fafafa\" stroke=\"#808080\" "
                       "stroke-width=\"1\"/>")
                   .arg(track)
                   .arg(knob),
               26, 16);
}

QString clipboard(int lines, const QString& mark)
{
    QString body = "<rect x=\"3\" y=\"2.5\" width=\"14\" height=\"16\" rx=\"1.5\" fill=\"#b0783a\" stroke=\"#704818\" "
                   "stroke-width=\"0.8\"/><rect x=\"5\" y=\"4.5\" width=\"10\" height=\"12.5\" fill=\"#ffffff\"/>"
                   "<rect x=\"7\" y=\"1.2\" width=\"6\" height=\"3.2\" rx=\"1\" fill=\"#909090\" stroke=\"#606060\" "
                   "stroke-width=\"0.6\"/>";
    // The lines start at y 7.5 and follow every 2.3 units. The sheet ends at y 17, so the fifth
    // line at 16.7 is the last that fits and a sixth would lie below it.
    for (int i = 0; i < lines; ++i)
        body += QString("<path d=\"M6.5 %1H13.5\" stroke=\"#3050a0\" stroke-width=\"1.1\"/>").arg(7.5 + 2.3 * i);
    // The mark is scaled to 0.8 and moved so that its centre at (8, 8) falls on 9.9,10.4, close to
    // the middle of the sheet. A cross or "redcheck" is red, and any other mark is green.
    if (!mark.isEmpty())
        body += QString("<g transform=\"translate(3.5 4) scale(0.8)\">%1</g>")
                    .arg(symbol(mark, mark == "cross"      ? QString("#cc2020")
                                      : mark == "redcheck" ? QString("#cc2020")
                                                           : QString("#2e9a2e")));
    return svg(body, 20, 20);
}

QString card(const QString& colourName, const QString& badge)
{
    const QString colour = colourValue(colourName);
    QString body = QString("<path d=\"M2 2H17L20 5V14H2Z\" fill=\"%1\" stroke=\"%2\" stroke-width=\"0.8\"/>")
                       .arg(colour, darker(colour));
    for (int i = 0; i < 5; ++i)
        body += QString("<rect x=\"%1\" y=\"10.5\" width=\"2\" height=\"3\" fill=\"#e8c050\"/>").arg(4 + 3 * i);
    if (badge != "none") {
        // Badge words are translated into a mark that symbol knows and a colour. The conditions
        // run one after another and a badge may pass several: "redsquare" first gets its red and
        // then its "stop" mark. A word none of them names goes to symbol unchanged in dark grey,
        // and if symbol does not know it either, only the white disc is left.
        QString mark = badge;
        QString markColour = "#202020";
        if (badge == "lock" || badge == "checklock")
            mark = "bar", markColour = "#303030";
        if (badge == "check")
            markColour = "#2e9a2e";
        if (badge == "cross" || badge == "redsquare")
            markColour = "#cc2020";
        if (badge == "redsquare")
            mark = "stop";
        if (badge == "plus")
            markColour = "#2e9a2e";
        if (badge == "brush" || badge == "coiledstrip" || badge == "box")
            mark = "dot", markColour = badge == "brush" ? "#c08030" : "#606060";
        // Scaled by 0.75 and moved 9 units to the right, the badge is centred on 15,6. The
        // translucent disc under it separates the mark from the card's colour.
        body += QString("<g transform=\"translate(9 0) scale(0.75)\"><circle cx=\"8\" cy=\"8\" r=\"6\" "
                        "fill=\"#ffffff\" opacity=\"0.85\"/>%1</g>")
                    .arg(symbol(mark, markColour));
        // This badge shows two marks: the bar drawn above on the disc, and a smaller green check
        // in the upper left corner.
        if (badge == "checklock")
            body += QString("<g transform=\"translate(0 0) scale(0.6)\">%1</g>").arg(symbol("check", "#2e9a2e"));
    }
    return svg(body, 22, 16);
}

QString flag(const QString& colourName, bool pennant)
{
    const QString colour = colourValue(colourName);
    // The pennant is a straight triangle; otherwise the cloth is a waving shape. Both start at x
    // 4, under the edge of the pole, so no gap shows between them.
    const QString cloth =
        pennant ? QString("<polygon points=\"4,2 14,5.5 4,9\" fill=\"%1\"/>").arg(colour)
                : QString("<path d=\"M4 2.5C7 1 9 4 13 2.5V9C9 10.5 7 7.5 4 9Z\" fill=\"%1\"/>").arg(colour);
    return svg(QString("<rect x=\"3\" y=\"1.5\" width=\"1.3\" height=\"13.5\" fill=\"#505050\"/>") + cloth);
}

// A symbol gem: a diamond, or a block for the variables, with a padlock or a
// key badge for the private and protected kinds.
QString gem(const QString& colourName, const QString& shape, const QString& badge)
{
    const QString colour = colourValue(colourName);
    QString body;
    // Any shape other than "block" is the diamond. The block is a hexagon whose inner lines meet
    // at 8,8 and make it look like a cube.
    if (shape == "block")
        body = QString("<polygon points=\"8,2 14,5 14,11 8,14 2,11 2,5\" fill=\"%1\" stroke=\"%2\" "
                       "stroke-width=\"0.8\"/><polyline points=\"2,5 8,8 14,5\" fill=\"none\" "
                       "stroke=\"%3\" stroke-width=\"0.8\"/><path d=\"M8 8V14\" stroke=\"%3\" stroke-width=\"0.8\"/>")
                   .arg(colour, darker(colour), lighter(colour, 140));
    else
        body = QString("<polygon points=\"8,1.5 14.5,8 8,14.5 1.5,8\" fill=\"%1\" stroke=\"%2\" stroke-width=\"0.8\"/>"
                       "<polygon points=\"8,3.5 12.5,8 8,8 3.5,8\" fill=\"%3\" opacity=\"0.6\"/>")
                   .arg(colour, darker(colour), lighter(colour, 150));
    // The badge goes on last so that it covers the lower left of the gem. A word other than "lock"
    // or "key" adds nothing.
    if (badge == "lock")
        body += "<rect x=\"1\" y=\"10\" width=\"6\" height=\"5\" rx=\"0.8\" fill=\"#e8c020\" stroke=\"#604800\" "
                "stroke-width=\"0.7\"/><path d=\"M2.5 10V8.5A1.5 1.5 0 0 1 5.5 8.5V10\" fill=\"none\" "
                "stroke=\"#604800\" stroke-width=\"1\"/>";
    else if (badge == "key")
        body += "<circle cx=\"3\" cy=\"12.5\" r=\"2\" fill=\"none\" stroke=\"#b08010\" stroke-width=\"1.3\"/>"
                "<path d=\"M4.6 12.5H8.5M7.5 12.5V14.3\" stroke=\"#b08010\" stroke-width=\"1.3\"/>";
    return svg(body);
}

QString escaped(QString text)
{
    // The ampersand has to come first: "a<b" becomes "a&lt;b", but in the other order the new
    // ampersand would be replaced too and give "a&amp;lt;b". The parameter is a copy, so the
    // caller's string does not change.
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

// A framed picture with a name in plain DejaVu Sans, fitted to the frame.
QString placeholder(const QString& text, int width, int height)
{
    // A letter is taken to be 0.62 of the font size wide, and 12 units stay free for the margins.
    // In a box of 120 x 40, ten letters allow 108 / 6.2 = 17.4, but the height allows only 16.8,
    // and the smaller wins. The width must exceed 12 for a positive size. With an empty text the
    // division gives infinity and the height decides.
    const double byWidth = (width - 12) / (0.62 * text.size());
    const double size = std::min(height * 0.42, byWidth);
    // SVG places text by its baseline, so it is set 0.36 of the font size below the middle to look
    // centred. The frame is inset by half its line width, which keeps the line inside the picture.
    return svg(QString("<rect x=\"0.5\" y=\"0.5\" width=\"%1\" height=\"%2\" fill=\"#f6f6f6\" stroke=\"#9a9a9a\" "
                       "stroke-width=\"1\"/><text x=\"%3\" y=\"%4\" font-family=\"DejaVu Sans\" font-size=\"%5\" "
                       "fill=\"#404040\" text-anchor=\"middle\">%6</text>")
                   .arg(width - 1)
                   .arg(height - 1)
                   .arg(width / 2.0)
                   .arg(height / 2.0 + size * 0.36)
                   .arg(size, 0, 'f', 1)
                   .arg(escaped(text)),
               width, height);
}

// The product's chip emblem in a 100-unit box.
QString chipEmblem()
{
    QString pins;
    for (int i = 0; i < 5; ++i) {
        // The positions are 24, 36, 48, 60 and 72. One number serves all four sides, as x for the
        // upper and lower pins and as y for the left and right ones, and the last pin ends at 77,
        // within the body that spans 16 to 84.
        const int at = 24 + i * 12;
        pins += QString("<rect x=\"%1\" y=\"6\" width=\"5\" height=\"10\" fill=\"#b0b0b8\"/>"
                        "<rect x=\"%1\" y=\"84\" width=\"5\" height=\"10\" fill=\"#b0b0b8\"/>"
                        "<rect x=\"6\" y=\"%1\" width=\"10\" height=\"5\" fill=\"#b0b0b8\"/>"
                        "<rect x=\"84\" y=\"%1\" width=\"10\" height=\"5\" fill=\"#b0b0b8\"/>")
                    .arg(at);
    }
    // The pins touch the body at 16 and 84, and it is drawn after them. The path on top is stroked
    // without a fill.
    return pins + "<rect x=\"16\" y=\"16\" width=\"68\" height=\"68\" rx=\"6\" fill=\"#1f2a44\"/>"
                  "<path d=\"M34 34H66L36 66H68\" fill=\"none\" stroke=\"#f0a030\" stroke-width=\"8\" "
                  "stroke-linejoin=\"round\" stroke-linecap=\"round\"/>";
}

QString emblem(const QString& style, int width, int height)
{
    // The emblem is scaled from its 100-unit box to the shorter side and centred along the longer
    // one: for 200 x 100 it is moved by 50,0 at scale 1. Styles with a layout of their own call
    // chipEmblem again with other measures.
    const QString chip = QString("<g transform=\"translate(%1 %2) scale(%3)\">%4</g>")
                             .arg((width - std::min(width, height)) / 2.0)
                             .arg((height - std::min(width, height)) / 2.0)
                             .arg(std::min(width, height) / 100.0)
                             .arg(chipEmblem());
    // The named variant begins with the same word and is kept out here, because it needs room for
    // text and is laid out further down. Other styles with this beginning draw the plain emblem,
    // and the "Ball" one puts a disc behind it.
    if (style.startsWith("productEmblem") && style != "productEmblemWithName")
        return svg(style == "productEmblemBall" ? QString("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#dfe8f6\"/>")
                                                          .arg(width / 2.0)
                                                          .arg(height / 2.0)
                                                          .arg(std::min(width, height) / 2.0) +
                                                      chip
                                                : chip,
                   width, height);
    if (style == "productChipEmblem")
        return svg(QString("<rect width=\"%1\" height=\"%2\" rx=\"8\" fill=\"#e8edf4\"/>").arg(width).arg(height) +
                       chip,
                   width, height);
    if (style == "productEmblemWithName" || style == "maker" || style == "wordmark" || style == "monogram") {
        const QString name = style == "productEmblemWithName" ? "Zarqin Orvelle"
                             : style == "maker"               ? "Dravon Associates"
                                                              : "Zarqin";
        // The monogram leaves before the name is measured, since it shows a single letter whose
        // size follows the height alone.
        if (style == "monogram")
            return svg(QString("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#1f2a44\"/><text x=\"%1\" y=\"%4\" "
                               "font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"%5\" fill=\"#f0a030\" "
                               "text-anchor=\"middle\">D</text>")
                           .arg(width / 2.0)
                           .arg(height / 2.0)
                           .arg(height * 0.46)
                           .arg(height * 0.5 + height * 0.2)
                           .arg(height * 0.56),
                       width, height);
        // The mark is the width kept free at the left for the emblem, a square as high as the
        // picture, or nothing for the two styles that are text only.
        const double mark = style == "wordmark" || style == "maker" ? 0 : height;
        // The same width estimate as in placeholder, with 8 units kept free. For 300 x 60 with the
        // emblem and a name of 14 letters, the width allows 232 / 8.68 = 26.7 and the height 27,
        // so the size is 26.7. The picture must be wider than the mark plus 8.
        const double size = std::min(height * 0.45, (width - mark - 8) / (0.62 * name.size()));
        QString body;
        if (mark > 0)
            body = QString("<g transform=\"scale(%1)\">%2</g>").arg(height / 100.0).arg(chipEmblem());
        body += QString("<text x=\"%1\" y=\"%2\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"%3\" "
                        "fill=\"#1f2a44\" text-anchor=\"middle\">%4</text>")
                    .arg(mark + (width - mark) / 2.0)
                    .arg(height / 2.0 + size * 0.36)
                    .arg(size, 0, 'f', 1)
                    .arg(name);
        return svg(body, width, height);
    }
    if (style.startsWith("productPicture") || style == "aboutPicture") {
        QString body = QString("<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
                               "<stop offset=\"0\" stop-color=\"#1f2a44\"/><stop offset=\"1\" stop-color=\"%3\"/>"
                               "</linearGradient></defs><rect width=\"%1\" height=\"%2\" fill=\"url(#g)\"/>")
                           .arg(width)
                           .arg(height)
                           .arg(style == "productPictureCircuitBoard" ? "#1e6a3a" : "#3a5a8c");
        // Each faint line starts at the left edge, steps up by 10 units and runs on to the right
        // edge. In a picture of 400 x 240 the line with i = 3 starts at y 80, turns at x 140 and
        // continues at y 70. The i % 5 spreads the turns between 20 and 40 percent of the width.
        for (int i = 0; i < 12; ++i)
            body += QString("<path d=\"M0 %1H%2V%3H%4\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.12\" "
                            "stroke-width=\"3\"/>")
                        .arg(20 + i * height / 12)
                        .arg(width * (0.2 + 0.05 * (i % 5)))
                        .arg(10 + i * height / 12)
                        .arg(width);
        const double side = height * 0.55;
        // The end of the style's name chooses the emblem's place: 8 percent from the left edge, 8
        // percent from the right edge, or the middle for any other ending.
        const double left = style.endsWith("Left")    ? width * 0.08
                            : style.endsWith("Right") ? width * 0.92 - side
                                                      : (width - side) / 2;
        body += QString("<g transform=\"translate(%1 %2) scale(%3)\">%4</g>")
                    .arg(left)
                    .arg(height * 0.12)
                    .arg(side / 100)
                    .arg(chipEmblem());
        body += QString("<text x=\"%1\" y=\"%2\" font-family=\"DejaVu Sans\" font-size=\"%3\" fill=\"#ffffff\" "
                        "text-anchor=\"middle\">Zarqin Orvelle</text>")
                    .arg(width / 2.0)
                    .arg(height * 0.88)
                    .arg(height * 0.09);
        return svg(body, width, height);
    }
    if (style == "helpBooksPicture") {
        QString body;
        const char* colours[] = {"#2a62c9", "#cc2020", "#2e9a2e", "#e8a020"};
        // The books stand at x 10, 31, 52 and 73. Every second one starts 8 units lower and is 8
        // shorter, so all of them end at y 110. These numbers are fixed, so the picture must be at
        // least that high to show them whole.
        for (int i = 0; i < 4; ++i)
            body +=
                QString("<rect x=\"%1\" y=\"%2\" width=\"18\" height=\"%3\" rx=\"2\" fill=\"%4\" stroke=\"#303030\" "
                        "stroke-width=\"1\"/>")
                    .arg(10 + i * 21)
                    .arg(30 + (i % 2) * 8)
                    .arg(80 - (i % 2) * 8)
                    .arg(colours[i]);
        body += "<circle cx=\"66\" cy=\"30\" r=\"14\" fill=\"#ffffff\" fill-opacity=\"0.6\" stroke=\"#303030\" "
                "stroke-width=\"4\"/><path d=\"M76 40L92 56\" stroke=\"#303030\" stroke-width=\"6\" "
                "stroke-linecap=\"round\"/><text x=\"66\" y=\"37\" font-family=\"DejaVu Sans\" font-size=\"20\" "
                "font-weight=\"bold\" fill=\"#2a62c9\" text-anchor=\"middle\">?</text>";
        return svg(body, width, height);
    }
    if (style == "pixelFontStrip") {
        QString body;
        // Twenty cells, each 8 units wide, get single pixels in rows 1 to 6. The remainders leave
        // some rows empty and shift the others by one to five units, so the pattern looks
        // irregular but comes out the same on each run.
        for (int i = 0; i < 20; ++i)
            for (int y = 1; y < 7; ++y)
                if ((i * 7 + y * 3) % 5 != 0)
                    body += QString("<rect x=\"%1\" y=\"%2\" width=\"1\" height=\"1\" fill=\"#202020\"/>")
                                .arg(i * 8 + 1 + (i + y) % 5)
                                .arg(y);
        return svg(body, width, height);
    }
    if (style.startsWith("searchAnimation")) {
        // The last character is the frame number, and the turn starts at zero: frame 1 gives 0
        // degrees and frame 2 gives 90. The turning point of 17.5,17.5 is the middle of a 35-unit
        // picture.
        const int frame = style.right(1).toInt();
        return svg(QString("<g transform=\"rotate(%1 17.5 17.5)\"><circle cx=\"14\" cy=\"14\" r=\"8\" fill=\"#dfe8f6\" "
                           "stroke=\"#404040\" stroke-width=\"3\"/><path d=\"M20 20L29 29\" stroke=\"#404040\" "
                           "stroke-width=\"4\" stroke-linecap=\"round\"/></g>")
                       .arg((frame - 1) * 90),
                   width, height);
    }
    if (style == "colourBars") {
        const char* colours[] = {"#cc2020", "#e8a020", "#e8e020", "#2e9a2e", "#2a62c9", "#7a3ac0"};
        QString body;
        // The bars are as wide as their spacing, so they touch and fill x 1.5 to 19.5 without
        // gaps.
        for (int i = 0; i < 6; ++i)
            body += QString("<rect x=\"%1\" y=\"2\" width=\"3\" height=\"16\" fill=\"%2\"/>")
                        .arg(1.5 + i * 3)
                        .arg(colours[i]);
        return svg(body, width, height);
    }
    // This style and the next two use the 16-unit default box, so the requested width and height
    // do not reach the document.
    if (style == "dottedArrowTile")
        return svg("<path d=\"M2 8H11\" stroke=\"#2a62c9\" stroke-width=\"2\" stroke-dasharray=\"1.5 1.5\"/>"
                   "<polygon points=\"10,4.5 14.5,8 10,11.5\" fill=\"#2a62c9\"/>");
    if (style == "blueStripes")
        return svg("<rect x=\"2\" y=\"2.5\" width=\"12\" height=\"2.2\" fill=\"#2a62c9\"/><rect x=\"2\" y=\"6.9\" "
                   "width=\"12\" height=\"2.2\" fill=\"#5a8ae0\"/><rect x=\"2\" y=\"11.3\" width=\"12\" height=\"2.2\" "
                   "fill=\"#2a62c9\"/>");
    // The order gives the three areas: green fills the whole triangle, red covers its left half,
    // and blue goes over the lower part of both.
    if (style == "colourTriangle")
        return svg("<polygon points=\"8,1.5 14.8,13.8 1.2,13.8\" fill=\"#2e9a2e\"/><polygon points=\"8,1.5 8,13.8 "
                   "1.2,13.8\" fill=\"#cc2020\"/><polygon points=\"8,8 14.8,13.8 1.2,13.8\" fill=\"#2a62c9\"/>");
    // The empty string is what tells familySvg that the style is unknown.
    return QString();
}

} // namespace

// Callers must pass a valid error pointer, as it is written without a test. It is written only on
// failure, and the returned text is then empty. The width and height matter to the blank,
// placeholder and emblem families; the others choose their own box.
QString familySvg(const QString& drawing, int width, int height, QString* error)
{
    const QStringList words = drawing.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        *error = "empty family";
        return QString();
    }
    QHash<QString, QString> p;
    for (int i = 1; i < words.size(); ++i) {
        // The first equals sign divides name and value, so "colour=red" gives "colour" and "red",
        // and a value may contain further equals signs. A word without one, or beginning with one,
        // is skipped. If a name occurs twice, the later value wins. Words are split at spaces, so
        // a placeholder's text uses underscores in their place.
        const int eq = words[i].indexOf('=');
        if (eq > 0)
            p.insert(words[i].left(eq), words[i].mid(eq + 1));
    }
    const QString family = words[0];
    QString result;
    // A parameter missing from the line arrives as an empty string or as zero, which the drawing
    // functions turn into their defaults. A misspelt parameter name therefore goes unnoticed. A
    // new family needs a branch in this chain and a result that is never empty when it succeeds.
    if (family == "blank")
        result = svg(QString(), width, height);
    else if (family == "ball")
        result = ball(p.value("colour"), p.value("symbol"), p.value("mark"));
    else if (family == "dot")
        result = svg(QString("<circle cx=\"8\" cy=\"8\" r=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"0.8\"/>")
                         .arg(p.value("small") == "1" ? 3 : 5)
                         .arg(colourValue(p.value("colour")), darker(colourValue(p.value("colour")))));
    else if (family == "ring")
        result =
            svg(QString("<circle cx=\"8\" cy=\"8\" r=\"5.6\" fill=\"#ffffff\" fill-opacity=\"0.6\" stroke=\"%1\" "
                        "stroke-width=\"2\"/><g transform=\"translate(2.4 2.4) scale(0.7)\">%2</g>")
                    .arg(colourValue(p.value("colour")), symbol(p.value("symbol"), colourValue(p.value("colour")))));
    else if (family == "square")
        result = square(p.value("colour"), p.value("rounded") == "1", p.value("size"), p.value("second"),
                        p.value("hollow") == "1");
    else if (family == "triangle")
        result = triangle(p.value("colour"), p.value("dir"), p.value("outline") == "1", p.value("double") == "1");
    else if (family == "arrow")
        result = arrow(p.value("colour"), p.value("dir"), p.value("style"), p.value("second"));
    else if (family == "chevron")
        result = chevron(p.value("colour"), p.value("dir"), p.value("double") == "1", p.value("circle", "none"));
    else if (family == "cross")
        result = svg(QString("<path d=\"M3.5 3.5L12.5 12.5M12.5 3.5L3.5 12.5\" stroke=\"%1\" stroke-width=\"%2\" "
                             "stroke-linecap=\"round\"/>")
                         .arg(colourValue(p.value("colour"), "#202020"))
                         .arg(p.value("weight") == "thin" ? 1.4 : 2.6));
    else if (family == "check")
        result = svg(QString("<polyline points=\"2.8,8.6 6.4,12 13.2,3.8\" fill=\"none\" stroke=\"%1\" "
                             "stroke-width=\"2.6\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>")
                         .arg(colourValue(p.value("colour"))));
    else if (family == "plus" || family == "exclamation")
        result = svg(symbol(family, colourValue(p.value("colour"))));
    else if (family == "pause")
        result = svg(symbol("pause", colourValue(p.value("colour"))));
    else if (family == "hourglass")
        result =
            svg(QString("<path d=\"M4 2H12M4 14H12M5 2C5 6 8 7 8 8C8 9 5 10 5 14M11 2C11 6 8 7 8 8C8 9 11 10 11 "
                        "14\" fill=\"none\" stroke=\"%1\" stroke-width=\"1.4\"/><polygon points=\"6,13 10,13 8,10\" "
                        "fill=\"%1\"/>")
                    .arg(colourValue(p.value("colour"), "#8a8a8a")));
    else if (family == "gem")
        result = gem(p.value("colour"), p.value("shape"), p.value("badge"));
    else if (family == "star")
        result = svg(QString("<polygon points=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"0.8\"/>")
                         .arg(starPath(8, 8.6, 7.4), colourValue(p.value("colour"), "#e8b010"),
                              darker(colourValue(p.value("colour"), "#e8b010"))));
    else if (family == "shield")
        result = shield(p.value("kind"));
    else if (family == "stars")
        result = stars(p.value("count").toInt());
    else if (family == "switch")
        result = switchPicture(p.value("state"));
    else if (family == "clipboard")
        result = clipboard(p.value("lines").toInt(), p.value("mark"));
    else if (family == "card")
        result = card(p.value("colour"), p.value("badge", "none"));
    else if (family == "flag")
        result = flag(p.value("colour"), p.value("pennant") == "1");
    else if (family == "placeholder")
        result = placeholder(QString(p.value("text")).replace('_', ' '), width, height);
    else if (family == "emblem")
        result = emblem(p.value("style"), width, height);
    // svg always returns at least the root element, so even "blank" is not empty. Only a family
    // without a branch, or an emblem style that was not recognised, gets here with nothing.
    if (result.isEmpty())
        *error = "unknown family or style: " + drawing;
    return result;
}
