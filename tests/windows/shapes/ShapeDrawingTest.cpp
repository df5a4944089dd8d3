// How shapes draw: exact pixels of the handle markers, the page's grid, the
// star's vertices and arrow heads, and the outlines against ImageMagick's
// drawing of the same polygons, ellipses and polyline.

#include "RecordingPaintDevice.h"

#include "windows/shapes/ShapeKinds.h"

#include "GuiTestSupport.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

// A new QImage holds uninitialised pixels, so the fill is required. Format_RGB32 reads back with
// full alpha, which lets pixels be compared directly with qRgb values.
QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// No render hints are set here, so the callback draws without antialiasing unless it asks for it.
// That matches the +antialias references and keeps the outline in one exact colour.
QImage drawn(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage image = whiteImage(width, height);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// Formats points the way ImageMagick's polygon and polyline commands take them: (20,15) and
// (140,15) become "20,15 140,15".
QString pointList(const QPolygon& polygon)
{
    QStringList points;
    for (const QPoint& p : polygon)
        points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return points.join(QLatin1Char(' '));
}

// ImageMagick's picture of the drawing commands on white, without
// antialiasing.
QImage imageMagick(const QTemporaryDir& dir, const QString& name, QSize size, const QStringList& commands)
{
    const QString file = dir.path() + QLatin1Char('/') + name + QStringLiteral("-reference.png");
    // ImageMagick works through its arguments in order: the size must come before the xc:white
    // canvas it applies to, and antialiasing must be off before the drawing commands that follow.
    QStringList arguments{QStringLiteral("-size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                          QStringLiteral("xc:white"), QStringLiteral("+antialias")};
    // The PNG24: prefix forces plain 8-bit RGB, so a picture of few colours is not written with a
    // palette.
    arguments << commands << QStringLiteral("-depth") << QStringLiteral("8") << QStringLiteral("PNG24:") + file;
    QProcess convert;
    convert.start(QStringLiteral("convert"), arguments);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The code therefore goes on after a failure, and a picture that was not
    // written loads as a null image.
    EXPECT_TRUE(convert.waitForFinished(30000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// compare -metric AE: the number of pixels that differ.
int differingPixels(const QTemporaryDir& dir, const QString& name, const QImage& ours, const QImage& reference)
{
    const QString oursFile = dir.path() + QLatin1Char('/') + name + QStringLiteral("-ours.png");
    const QString referenceFile = dir.path() + QLatin1Char('/') + name + QStringLiteral("-masked-reference.png");
    ours.save(oursFile);
    reference.save(referenceFile);
    QProcess compare;
    // compare prints the metric on standard error, which is why the count is read from there;
    // null: discards the difference picture it would otherwise write.
    compare.start(QStringLiteral("compare"),
                  {QStringLiteral("-metric"), QStringLiteral("AE"), oursFile, referenceFile, QStringLiteral("null:")});
    // The exit code is not checked, since compare also returns non-zero when the pictures merely
    // differ.
    EXPECT_TRUE(compare.waitForFinished(30000));
    bool ok = false;
    const int count = QString::fromLatin1(compare.readAllStandardError()).trimmed().toInt(&ok);
    EXPECT_TRUE(ok);
    // -1 can't be mistaken for a match: the caller accepts a count of 0 and nothing else.
    return ok ? count : -1;
}

// Searches the 3 by 3 block centred on (x, y), the pixel itself included. Positions outside the
// image are skipped, so this works on the border too. The colour must match exactly.
bool nearColour(const QImage& image, int x, int y, QRgb colour)
{
    for (int v = -1; v <= 1; ++v)
        for (int u = -1; u <= 1; ++u)
            if (image.rect().contains(x + u, y + v) && image.pixel(x + u, y + v) == colour)
                return true;
    return false;
}

// A pixel next to one of another colour.
bool onEdge(const QImage& image, int x, int y)
{
    // The centre is compared with itself and never counts, so a pixel in a flat area gives false.
    // Beyond the image border there is nothing to differ from.
    for (int v = -1; v <= 1; ++v)
        for (int u = -1; u <= 1; ++u)
            if (image.rect().contains(x + u, y + v) && image.pixel(x + u, y + v) != image.pixel(x, y))
                return true;
    return false;
}

// Qt strokes one-pixel lines pixel by pixel, ImageMagick as thin polygons,
// so slanted edges differ by a pixel here and there: the outlines must lie
// within a pixel of each other, and everything off the edges (interiors,
// shadows, background and their colours) must be the same.
::testing::AssertionResult agreeWithinAPixel(const QTemporaryDir& dir, const QString& name, const QImage& ours,
                                             const QImage& reference, QRgb outline)
{
    // The masks are painted on copies, while the loop keeps reading the untouched pictures.
    // Blanking pixels in the pictures being read would create new edges and spread the mask.
    QImage oursMasked = ours;
    QImage referenceMasked = reference;
    int outlinePixels = 0;
    int strayPixels = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            // The outline is checked in both directions: ours must have reference outline nearby,
            // and the reference must have ours nearby. One direction alone would miss a line that
            // is absent from one picture.
            if (ours.pixel(x, y) == outline) {
                ++outlinePixels;
                strayPixels += !nearColour(reference, x, y, outline);
            }
            if (reference.pixel(x, y) == outline)
                strayPixels += !nearColour(ours, x, y, outline);
            // An edge in either picture blanks the pixel in both, so what remains to compare is
            // flat area in both pictures, where the colours must be equal.
            if (onEdge(ours, x, y) || onEdge(reference, x, y)) {
                oursMasked.setPixel(x, y, qRgb(255, 255, 255));
                referenceMasked.setPixel(x, y, qRgb(255, 255, 255));
            }
        }
    const int offEdges = differingPixels(dir, name, oursMasked, referenceMasked);
    // The minimum of 100 outline pixels keeps an empty drawing, or one in the wrong outline
    // colour, from passing for want of anything to compare.
    if (outlinePixels >= 100 && strayPixels == 0 && offEdges == 0)
        return ::testing::AssertionSuccess();
    gui::saveScreenshot(ours, name + QStringLiteral("-ours"));
    gui::saveScreenshot(reference, name + QStringLiteral("-reference"));
    return ::testing::AssertionFailure() << name.toStdString() << ": " << outlinePixels << " outline pixels, "
                                         << strayPixels << " more than a pixel away, " << offEdges
                                         << " differing off the edges";
}

// The pixels of each colour in the box around (x, y), as letters.
QStringList markerPixels(const QImage& image, int x, int y)
{
    // Gives nine rows of nine letters, so row 4, letter 4 is (x, y) itself. The whole box must lie
    // inside the image, as there is no bounds check here. A colour outside the four known ones
    // shows as '?', which makes a blended pixel visible in a failed comparison.
    QStringList rows;
    for (int v = -4; v <= 4; ++v) {
        QString row;
        for (int u = -4; u <= 4; ++u) {
            const QRgb pixel = image.pixel(x + u, y + v);
            row += pixel == qRgb(255, 255, 255)       ? '.'
                   : pixel == qRgb(0, 0, 0)           ? 'k'
                   : pixel == QColor(Qt::green).rgb() ? 'g'
                   : pixel == QColor(Qt::blue).rgb()  ? 'b'
                                                      : '?';
        }
        rows << row;
    }
    return rows;
}

// A rectangle without a canvas, which serves here to call drawHandle and is never painted itself.
class Handles : public ShapeRectangle {
public:
    Handles() : ShapeRectangle(nullptr) {}
};

} // namespace

TEST(ShapeDrawing, HandleMarkers)
{
    Handles shape;
    // Kind 11 is drawn on grey so that its white edges show.
    QImage image = whiteImage(60, 20);
    {
        // The inner block ends the painter before the image is read. The black band covers x 45 to
        // 59, which holds the whole box from 48 to 56 around the connection marker at x 52.
        QPainter painter(&image);
        painter.fillRect(QRect(45, 0, 15, 20), Qt::black);
        int x = 10;
        // The markers are centred at x 10, 22 and 34. At 12 pixels apart their nine-pixel boxes (6
        // to 14, 18 to 26, 30 to 38) do not overlap.
        for (int kind : {HandleParameter, HandleEndPoint, HandleControlPoint}) {
            shape.drawHandle(&painter, ShapeHandle{x, 10, kind});
            x += 12;
        }
        shape.drawHandle(&painter, ShapeHandle{52, 10, HandleConnectionPoint});
    }
    gui::saveScreenshot(image.scaled(image.size() * 8));
    // The outer ring of dots matters as much as the pattern: it shows that the marker covers 7 by
    // 7 pixels and paints nothing beyond them.
    EXPECT_EQ(markerPixels(image, 10, 10), (QStringList{
                                               ".........",
                                               ".ggggggg.",
                                               ".ggkgkgg.",
                                               ".gkgkgkg.",
                                               ".ggkgkgg.",
                                               ".gkgkgkg.",
                                               ".ggkgkgg.",
                                               ".ggggggg.",
                                               ".........",
                                           }))
        << "kind 8: the checker of twelve pixels, no outline";
    EXPECT_EQ(markerPixels(image, 22, 10), (QStringList{
                                               ".........",
                                               ".kkkkkkk.",
                                               ".kgggggk.",
                                               ".kggkggk.",
                                               ".kgkkkgk.",
                                               ".kggkggk.",
                                               ".kgggggk.",
                                               ".kkkkkkk.",
                                               ".........",
                                           }))
        << "kind 9: the plus";
    const QStringList ellipse = markerPixels(image, 34, 10);
    // Row 4 runs through the centre, and letters 3 to 5 are x 33 to 35. The ellipse is checked at
    // a few telling places rather than pixel by pixel: its middle, one corner of its box, and the
    // rows just above and below.
    EXPECT_EQ(ellipse[4].mid(3, 3), QStringLiteral("ggg")) << "kind 10 is green inside";
    EXPECT_EQ(ellipse[1].at(1), QLatin1Char('.')) << "and round";
    EXPECT_EQ(ellipse[0], QStringLiteral("........."));
    EXPECT_EQ(ellipse[8], QStringLiteral("........."));
    // Kind 11 on black: the blue cross and its white edges.
    QStringList cross;
    // On the black band 'k' is background and '.' is a white edge pixel, so they are rewritten as
    // blanks and 'w' to keep the expected picture readable.
    for (const QString& row : markerPixels(image, 52, 10))
        cross << QString(row).replace(QLatin1Char('k'), QLatin1Char(' ')).replace(QLatin1Char('.'), QLatin1Char('w'));
    EXPECT_EQ(cross, (QStringList{
                         "         ",
                         "  w   w  ",
                         " wbw wbw ",
                         "  wbwbw  ",
                         "   wbw   ",
                         "  wbwbw  ",
                         " wbw wbw ",
                         "  w   w  ",
                         "         ",
                     }))
        << cross.join(QLatin1Char('\n')).toStdString();
}

TEST(ShapeDrawing, PageGrid)
{
    for (int width : {400, 41, 800}) {
        ShapePage page(10, 10, width, 300, nullptr);
        // A new device for each width, because recorded lines pile up in the engine and would be
        // counted again.
        RecordingPaintDevice device;
        {
            QPainter painter(&device);
            page.paint(&painter);
        }
        int vertical = 0;
        int horizontal = 0;
        for (const RecordedLine& recorded : device.engine.lines) {
            // The grid is recognised by its dotted pen; other lines the page draws are passed
            // over.
            if (recorded.pen.style() != Qt::DotLine)
                continue;
            EXPECT_EQ(recorded.pen.color(), QColor(Qt::lightGray));
            if (recorded.line.x1() == recorded.line.x2())
                ++vertical;
            else
                ++horizontal;
        }
        // The spacing is the width divided by 40 in whole pixels, and the same spacing is used
        // downwards. Width 400 gives 10 and so 300 / 10 = 30 horizontal lines, 800 gives 20 and 15
        // lines, and 41 gives 1 and 300 lines. The vertical count stays at 40 whatever the
        // remainder.
        EXPECT_EQ(vertical, 40) << width;
        EXPECT_EQ(horizontal, 300 / (width / 40)) << width;
    }
    // Narrower than 40 pixels: no grid, and no division by zero.
    ShapePage narrow(0, 0, 39, 50, nullptr);
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        narrow.paint(&painter);
    }
    // The page may still draw other lines at this width; what must be absent is the dotted pen. In
    // whole numbers 39 / 40 is 0, which could not serve as a spacing.
    for (const RecordedLine& recorded : device.engine.lines)
        EXPECT_NE(recorded.pen.style(), Qt::DotLine);
}

TEST(ShapeDrawing, ArrowHeads)
{
    // The tip comes first, then two corners 9 pixels behind it and 3 to either side. Angles are in
    // radians with y growing downwards, so M_PI / 2 points down and its corners lie above the tip
    // at y 41. Polygons compare point by point, so the order of the corners counts too.
    const struct {
        double angle;
        QPolygon head;
    } cases[] = {
        {0, QPolygon({QPoint(50, 50), QPoint(41, 53), QPoint(41, 47)})},
        {M_PI / 2, QPolygon({QPoint(50, 50), QPoint(47, 41), QPoint(53, 41)})},
        {M_PI, QPolygon({QPoint(50, 50), QPoint(59, 47), QPoint(59, 53)})},
        {-M_PI / 2, QPolygon({QPoint(50, 50), QPoint(53, 59), QPoint(47, 59)})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(arrowHead(QPoint(50, 50), c.angle), c.head) << c.angle;

    // A line's head is drawn at its end, pointing along it.
    class Line : public ShapeObjectLine {
    public:
        using ShapeObjectLine::ShapeObjectLine;
        int handleCount() const override { return 0; }
        ShapeHandle handle(int) const override { return ShapeHandle(); }
    };
    // The line runs from x 10 to x 50 at constant y, which is angle 0 with the tip at (50, 50), so
    // the first case above is the expected head.
    Line line(nullptr);
    line.setStart(ShapePoint(10, 50));
    line.setEnd(ShapePoint(50, 50));
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        line.paint(&painter);
    }
    // Fatal, because the next line indexes the list and an empty one would be read out of range.
    ASSERT_EQ(device.engine.polygons.size(), 1);
    EXPECT_EQ(device.engine.polygons[0], cases[0].head);
}

// Outlines against ImageMagick: interiors and colours must match; edges may
// differ by one pixel in ten.
TEST(ShapeDrawing, OutlinesAgreeWithImageMagick)
{
    QTemporaryDir dir;
    // Fill, shadow, outline and background are four different colours, so a swapped or missing one
    // shows up in the comparison off the edges.
    const QColor fill(QStringLiteral("#3060c0"));
    const QColor shadow(QStringLiteral("#808080"));

    class Star : public ShapeStar {
    public:
        using ShapeStar::ShapeStar;
        int handleCount() const override { return 0; }
        ShapeHandle handle(int) const override { return ShapeHandle(); }
    };
    class Cross : public ShapeCross {
    public:
        using ShapeCross::ShapeCross;
        int handleCount() const override { return 0; }
        ShapeHandle handle(int) const override { return ShapeHandle(); }
    };
    const int x = 20;
    const int y = 15;
    const int w = 121;
    const int h = 80;
    const QSize size(180, 120);
    ShapeRectangle rectangle(x, y, w, h, nullptr);
    ShapeDiamond diamond(x, y, w, h, nullptr);
    Star star(x, y, w, h, 5, nullptr);
    Cross cross(x, y, w, h, nullptr);
    // The rectangle's corners are its last covered pixels, x 140 and y 94, while the diamond below
    // reaches one further, to x 141 and y 95. With w / 2 = 60 its top and bottom points lie at x
    // 80.
    const QPolygon rectanglePoints(
        {QPoint(x, y), QPoint(x + w - 1, y), QPoint(x + w - 1, y + h - 1), QPoint(x, y + h - 1)});
    const QPolygon diamondPoints(
        {QPoint(x + w / 2, y), QPoint(x + w, y + h / 2), QPoint(x + w / 2, y + h), QPoint(x, y + h / 2)});
    // The rectangle and diamond have their points worked out here independently. The star and
    // cross supply their own outline(), so for them this checks the painting and not where the
    // vertices lie.
    const struct {
        const char* name;
        ShapeObject* shape;
        QPolygon polygon;
    } polygons[] = {{"rectangle", &rectangle, rectanglePoints},
                    {"diamond", &diamond, diamondPoints},
                    {"star", &star, star.outline()},
                    {"cross", &cross, cross.outline()}};
    for (const auto& p : polygons) {
        for (bool withShadow : {false, true}) {
            p.shape->setBrush(QBrush(fill));
            // An invalid QColor stands for no shadow; the reference then has none either, so a
            // stray shadow would fail.
            p.shape->setShadowColor(withShadow ? shadow : QColor());
            const QString name = QString::fromLatin1(p.name) + (withShadow ? QStringLiteral("-shadow") : QString());
            const QImage ours =
                drawn(size.width(), size.height(), [&](QPainter& painter) { p.shape->paint(&painter); });
            QStringList commands;
            // The shadow goes first so that the shape covers it, as the same polygon moved by (5,
            // 5) and without a stroke.
            if (withShadow)
                commands << QStringLiteral("-fill") << shadow.name() << QStringLiteral("-stroke")
                         << QStringLiteral("none") << QStringLiteral("-draw")
                         << QStringLiteral("fill-rule nonzero polygon ") + pointList(p.polygon.translated(5, 5));
            commands << QStringLiteral("-fill") << fill.name() << QStringLiteral("-stroke") << QStringLiteral("black")
                     << QStringLiteral("-strokewidth") << QStringLiteral("1") << QStringLiteral("-draw")
                     << QStringLiteral("fill-rule nonzero polygon ") + pointList(p.polygon);
            const QImage reference = imageMagick(dir, name, size, commands);
            EXPECT_TRUE(agreeWithinAPixel(dir, name, ours, reference, qRgb(0, 0, 0)));
        }
    }

    // The width passed is 120, so centre and radii come out whole: centre (80, 55), radii 60 and
    // 40. The zero-width pen set next is Qt's cosmetic pen, one pixel wide at any scale.
    ShapeOval oval(x, y, w - 1, h, nullptr);
    oval.setPen(QPen(Qt::black, 0));
    for (bool withShadow : {false, true}) {
        oval.setBrush(QBrush(fill));
        oval.setShadowColor(withShadow ? shadow : QColor());
        const QString name = withShadow ? QStringLiteral("oval-shadow") : QStringLiteral("oval");
        const QImage ours = drawn(size.width(), size.height(), [&](QPainter& painter) { oval.paint(&painter); });
        // dx moves the ellipse along both axes. For the shadow, ellipse(5) gives "ellipse 85,60
        // 60,40 0,360".
        const auto ellipse = [&](int dx) {
            return QStringLiteral("ellipse %1,%2 %3,%4 0,360")
                .arg(x + dx + (w - 1) / 2.0)
                .arg(y + dx + h / 2.0)
                .arg((w - 1) / 2.0)
                .arg(h / 2.0);
        };
        QStringList commands;
        if (withShadow)
            commands << QStringLiteral("-fill") << shadow.name() << QStringLiteral("-stroke") << QStringLiteral("none")
                     << QStringLiteral("-draw") << ellipse(5);
        commands << QStringLiteral("-fill") << fill.name() << QStringLiteral("-stroke") << QStringLiteral("black")
                 << QStringLiteral("-strokewidth") << QStringLiteral("1") << QStringLiteral("-draw") << ellipse(0);
        const QImage reference = imageMagick(dir, name, size, commands);
        EXPECT_TRUE(agreeWithinAPixel(dir, name, ours, reference, qRgb(0, 0, 0)));
    }
}

// The connector's curve is the polyline of its 50 de Casteljau samples.
TEST(ShapeDrawing, ConnectorPolylineAgreesWithImageMagick)
{
    QTemporaryDir dir;
    ShapeObjectBezierCurve connector(nullptr);
    // The expected samples below are built from the four curve points alone, so this position must
    // not shift the curve.
    connector.setX(300);
    connector.setY(5);
    connector.setStart(ShapePoint(20, 150));
    connector.setEnd(ShapePoint(260, 40));
    connector.setStartControl(ShapePoint(40, 10));
    connector.setEndControl(ShapePoint(150, 190));
    const QSize size(320, 200);
    QImage ours = drawn(size.width(), size.height(), [&](QPainter& painter) { connector.paint(&painter); });

    // The samples by the curve's own arithmetic: three passes of truncated
    // linear interpolation.
    QPolygon samples;
    // Both ends are included, which makes 51 points: t = 0 gives the start (20, 150) and t = 1 the
    // end (260, 40).
    for (int i = 0; i <= 50; ++i) {
        const double t = i / 50.0;
        double px[4] = {20, 40, 150, 260};
        double py[4] = {150, 10, 190, 40};
        // Works in place, so k must ascend: px[k + 1] has to hold the previous pass's value when
        // it is read. Truncating after each step is part of the result. At t = 0.5 the x values go
        // from 20, 40, 150, 260 to 30, 95, 205, then 62, 150, then 106; y ends at 98.
        for (int pass = 3; pass > 0; --pass)
            for (int k = 0; k < pass; ++k) {
                px[k] = int(px[k] * (1 - t) + px[k + 1] * t);
                py[k] = int(py[k] * (1 - t) + py[k + 1] * t);
            }
        samples << QPoint(int(px[0]), int(py[0]));
    }
    // Checked before the pictures, so that a wrong sample is told apart from a wrong stroke.
    EXPECT_EQ(samples, QPolygon(connector.samples()));
    const QImage reference = imageMagick(dir, QStringLiteral("connector"), size,
                                         {QStringLiteral("-fill"), QStringLiteral("none"), QStringLiteral("-stroke"),
                                          QStringLiteral("black"), QStringLiteral("-strokewidth"), QStringLiteral("1"),
                                          QStringLiteral("-draw"), QStringLiteral("polyline ") + pointList(samples)});
    // The arrow head and the caption box are not part of the curve.
    QImage masked = reference;
    // The same areas are blanked in both pictures, so they can't disagree there: 29 by 29 pixels
    // around the end point and 41 by 29 around the middle sample, (106, 98).
    for (QImage* image : {&ours, &masked}) {
        QPainter painter(image);
        painter.fillRect(QRect(samples.last() - QPoint(14, 14), QSize(29, 29)), Qt::white);
        painter.fillRect(QRect(samples[25] - QPoint(20, 14), QSize(41, 29)), Qt::white);
    }
    EXPECT_TRUE(agreeWithinAPixel(dir, QStringLiteral("connector"), ours, masked, qRgb(0, 0, 0)));
}
