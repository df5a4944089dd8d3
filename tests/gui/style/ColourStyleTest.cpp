// Colour styles: the style table, the gradient operations, painting with and
// without corner radius, and rounded badges (pixel probes, and a reference
// image for a badge without text).

#include "gui/style/RezovoLinearGradient.h"

#include "GuiTestSupport.h"
#include "SchemePalettes.h"
#include "TextRecorder.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The canvas starts opaque white, so in most probes below a pure white pixel means that nothing
// was painted there.
QImage whiteStyleImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Each channel within tolerance.
::testing::AssertionResult styleColorNear(QRgb actual, const QColor& expected, int tolerance = 3)
{
    // Alpha is carried over but not compared. With the default tolerance of 3, an expected red of
    // 214 accepts 211 to 217.
    const QColor a = QColor::fromRgba(actual);
    if (std::abs(a.red() - expected.red()) <= tolerance && std::abs(a.green() - expected.green()) <= tolerance &&
        std::abs(a.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << a.name().toStdString() << " expected "
                                         << expected.name().toStdString();
}

QFont styleBadgeFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

} // namespace

TEST(ColourStyle, TableRowsEdgesAndText)
{
    // 0xF10 is row 16 with the four edge bits 0xF00 added. The row supplies the two stops and the
    // bits ask for the edge lines.
    const RezovoLinearGradient errors(0xF10);
    EXPECT_EQ(errors.code(), 0xF10);
    ASSERT_EQ(errors.colorStops().size(), 2);
    EXPECT_EQ(errors.colorAt(0), QColor(214, 36, 48));
    EXPECT_EQ(errors.colorAt(1), QColor(170, 29, 36));
    for (const QColor& edge : {errors.leftColor(), errors.rightColor(), errors.topColor(), errors.bottomColor()})
        EXPECT_EQ(edge, QColor(102, 18, 23));
    EXPECT_EQ(errors.textColor(), QColor(Qt::white));

    // The same row without edge bits has the same fill, but its edge colours stay invalid, which
    // is how a missing edge is reported.
    const RezovoLinearGradient plain(16);
    EXPECT_EQ(plain.colorAt(0), QColor(214, 36, 48));
    EXPECT_FALSE(plain.leftColor().isValid() || plain.rightColor().isValid() || plain.topColor().isValid() ||
                 plain.bottomColor().isValid());

    // Progress fill: as 54, edge bits ignored.
    const RezovoLinearGradient progress(58 | RezovoLinearGradient::AllEdges);
    EXPECT_FALSE(progress.leftColor().isValid() || progress.topColor().isValid());
    EXPECT_EQ(progress.colorStops(), RezovoLinearGradient(54).colorStops());
    // colorAt() looks a stop up by its position, so 0.41f has to be the very float the table was
    // built with.
    EXPECT_EQ(progress.colorAt(0.41f), QColor(34, 207, 29));
    EXPECT_EQ(RezovoLinearGradient(59).colorStops(), RezovoLinearGradient(57).colorStops());

    // Only the edges named by the bits; fixed edges for 27, 29 and 40.
    const RezovoLinearGradient topBottom(0x300 | 8);
    EXPECT_EQ(topBottom.topColor(), QColor(40, 81, 142));
    EXPECT_EQ(topBottom.bottomColor(), QColor(40, 81, 142));
    EXPECT_FALSE(topBottom.leftColor().isValid());
    EXPECT_TRUE(RezovoLinearGradient(27).hasUniformEdge());
    EXPECT_EQ(RezovoLinearGradient(29).leftColor(), QColor(125, 162, 206));
    // All four edge bits are set, yet the bottom edge stays invalid: the fixed edges of row 40 win
    // over the bits.
    const RezovoLinearGradient banner(0xF00 | 40);
    EXPECT_EQ(banner.topColor(), QColor(255, 218, 117));
    EXPECT_FALSE(banner.bottomColor().isValid());

    // Rows 0, 26 and above 62 have no stops; unnamed colours keep their values.
    for (int code : {0, 26, 63, 0xFF, 0xF3F, -1})
        EXPECT_TRUE(RezovoLinearGradient(code).colorStops().isEmpty()) << code;
    RezovoLinearGradient kept(0xF10);
    // Row 4 replaces the stops only. It names neither edge nor text colours, so those of 0xF10
    // must survive instead of being reset to invalid.
    kept.setFill(4);
    EXPECT_EQ(kept.leftColor(), QColor(102, 18, 23));
    EXPECT_EQ(kept.textColor(), QColor(Qt::white));
    EXPECT_EQ(kept.colorAt(0), QColor(255, 252, 179));
    EXPECT_EQ(RezovoLinearGradient(36).colorAt(1), QColor(255, 211, 74));
    // Row 36 has a stop at 1 but none at 0, so code that uses the stops cannot assume that a
    // gradient starts at 0.
    EXPECT_FALSE(RezovoLinearGradient(36).colorAt(0).isValid());
    EXPECT_EQ(RezovoLinearGradient(52).colorStops().size(), 4);
    EXPECT_EQ(RezovoLinearGradient(62).textColor(), QColor(Qt::white));
}

TEST(ColourStyle, OperationsAndEquality)
{
    const RezovoLinearGradient empty;
    EXPECT_EQ(empty.code(), 0);
    EXPECT_TRUE(empty.colorStops().isEmpty());
    EXPECT_FALSE(empty.textColor().isValid());

    // The second colour is the text colour and not the end of a gradient; the fill has a single
    // stop at 0.
    RezovoLinearGradient twoColours(QColor(1, 2, 3), QColor(4, 5, 6));
    EXPECT_EQ(twoColours.code(), 0);
    EXPECT_EQ(twoColours.colorAt(0), QColor(1, 2, 3));
    EXPECT_EQ(twoColours.textColor(), QColor(4, 5, 6));
    // Positions between stops are not interpolated: without a stop at 0.5 the answer is an invalid
    // colour.
    EXPECT_FALSE(twoColours.colorAt(0.5f).isValid());
    twoColours.setColorAt(0.5f, Qt::red);
    // Setting a position that already has a stop replaces its colour, which is why two keys remain
    // and not three.
    twoColours.setColorAt(0, Qt::blue);
    EXPECT_EQ(twoColours.colorStops().keys(), QList<float>({0.0f, 0.5f}));
    EXPECT_EQ(twoColours.colorAt(0), QColor(Qt::blue));
    // NaN compares false with any number, so it has no place among keys sorted by position, and
    // the call must leave both stops as they are.
    twoColours.setColorAt(std::nanf(""), Qt::green); // no stop that breaks the order
    EXPECT_EQ(twoColours.colorStops().size(), 2);
    twoColours.clearStops();
    EXPECT_TRUE(twoColours.colorStops().isEmpty());

    // The code is not compared: 0xF10 equals a style built by hand.
    RezovoLinearGradient byHand;
    byHand.setColorAt(0, QColor(214, 36, 48));
    byHand.setColorAt(1, QColor(170, 29, 36));
    byHand.setEdgeColor(RezovoLinearGradient::AllEdges, QColor(102, 18, 23));
    byHand.setTextColor(Qt::white);
    EXPECT_TRUE(byHand == RezovoLinearGradient(0xF10));
    // A copy is independent: changing its left edge leaves byHand alone, and that one edge is
    // enough to make the two unequal.
    RezovoLinearGradient copy = byHand;
    copy.setEdgeColor(RezovoLinearGradient::LeftEdge, Qt::black);
    EXPECT_TRUE(copy != byHand);
    EXPECT_TRUE(RezovoLinearGradient(0xF10) != RezovoLinearGradient(0xF00 | 17));
}

TEST(ColourStyle, PaintsEdgesFillsAndNothingWithoutStops)
{
    QImage image = whiteStyleImage(40, 20);
    {
        // The braces end the painter before the pixels are read and before image is assigned
        // again, since an image must not be replaced while a painter is active on it.
        QPainter painter(&image);
        RezovoLinearGradient(0xF10).paint(&painter, QRectF(0, 0, 40, 20), true, 0);
    }
    EXPECT_TRUE(styleColorNear(image.pixel(0, 10), QColor(102, 18, 23), 0));  // left edge
    EXPECT_TRUE(styleColorNear(image.pixel(39, 10), QColor(102, 18, 23), 0)); // right edge
    EXPECT_TRUE(styleColorNear(image.pixel(20, 0), QColor(102, 18, 23), 0));  // top edge
    EXPECT_TRUE(styleColorNear(image.pixel(20, 19), QColor(102, 18, 23), 0)); // bottom edge
    // Row 1 is the first row inside the edge line. Red falls from 214 to 170 over about 20 rows, a
    // little over 2 per row, so the outermost fill rows are already a few units off the stop
    // colours.
    EXPECT_TRUE(styleColorNear(image.pixel(20, 1), QColor(214, 36, 48), 6));  // top of the fill
    EXPECT_TRUE(styleColorNear(image.pixel(20, 18), QColor(170, 29, 36), 6)); // bottom of the fill

    // Left to right, no edges.
    image = whiteStyleImage(40, 20);
    {
        QPainter painter(&image);
        // Passing false runs the gradient across the width. The same fall of 44 is now spread over
        // 40 columns, about 1 per column, so a tolerance of 4 is enough.
        RezovoLinearGradient(16).paint(&painter, QRectF(0, 0, 40, 20), false, 0);
    }
    EXPECT_TRUE(styleColorNear(image.pixel(0, 10), QColor(214, 36, 48), 4));
    EXPECT_TRUE(styleColorNear(image.pixel(39, 10), QColor(170, 29, 36), 4));

    // A style without stops fills nothing (no black-to-white default).
    image = whiteStyleImage(20, 20);
    {
        QPainter painter(&image);
        RezovoLinearGradient(26).paint(&painter, QRectF(0, 0, 20, 20), true, 0);
        // The radius of 5 takes the default style through rounded painting as well, which must
        // leave the image just as white.
        RezovoLinearGradient().paint(&painter, QRectF(0, 0, 20, 20), true, 5);
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));

    // Rounded: the corner stays transparent in the pixmap, the middle is filled.
    const QPixmap rounded = RezovoLinearGradient(35).pixmap(QSize(30, 20), 8);
    const QImage roundedImage = rounded.toImage();
    // A new QPixmap has undefined contents, so a transparent corner requires the pixmap to be
    // cleared before the rounded shape is painted.
    EXPECT_EQ(qAlpha(roundedImage.pixel(0, 0)), 0);
    EXPECT_TRUE(styleColorNear(roundedImage.pixel(15, 10), QColor(110, 202, 98), 0));
}

TEST(ColourStyle, BadgeRectanglesByAlignmentAndMinimumWidth)
{
    const QFont font = styleBadgeFont();
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("12");
    // The side padding of 3 counts on both sides of the text.
    const int width = metrics.horizontalAdvance(text) + 2 * 3;
    // The height is the font's height plus 1, with the vertical padding of 2 above and below. Both
    // sizes have to follow the 3 and 2 passed to the calls below.
    const int height = metrics.height() + 1 + 2 * 2;
    const QRect area(10, 5, 200, 60);
    const RezovoLinearGradient style(0xF10);
    // The area spans x from 10 up to 210 and y from 5 up to 65, so a right-aligned badge starts at
    // 210 - width and a bottom-aligned one at 65 - height. An alignment of 0 is placed like right
    // and bottom.
    const struct {
        int align;
        QPoint topLeft;
    } cases[] = {
        {Qt::AlignLeft | Qt::AlignTop, QPoint(10, 5)},
        {Qt::AlignHCenter | Qt::AlignVCenter, QPoint(10 + (200 - width) / 2, 5 + (60 - height) / 2)},
        {Qt::AlignRight | Qt::AlignBottom, QPoint(210 - width, 65 - height)},
        {0, QPoint(210 - width, 65 - height)},
        {Qt::AlignLeft | Qt::AlignBottom, QPoint(10, 65 - height)},
    };
    for (const auto& c : cases) {
        QImage image = whiteStyleImage(220, 70);
        // Declared after the image, so that the painter is destroyed first at the end of each
        // pass.
        QPainter painter(&image);
        // The fraction of -1 paints the whole badge, and the minimum width of 0 leaves the width
        // to the text.
        const QRect badge = paintRoundedBadge(style, &painter, text, font, area, c.align, -1, 3, 2, 4, 0);
        EXPECT_EQ(badge, QRect(c.topLeft, QSize(width, height))) << c.align;
    }
    // The minimum width wins over a narrow text; the static alias is the same painter.
    const QRect wide =
        RezovoLinearGradient::drawBadge(style, nullptr, text, font, area, Qt::AlignRight, -1, 3, 2, 4, 30 + width);
    // The painter was null, so the call only works out the rectangle. The extra 30 pixels widen
    // the badge to the left, and its right edge stays on the area's.
    EXPECT_EQ(wide.width(), 30 + width);
    EXPECT_EQ(wide.right(), area.right());
}

TEST(ColourStyle, BadgeFractionClipsAndTextlessBadgeMatchesReference)
{
    const QFont font = styleBadgeFont();
    const RezovoLinearGradient style(0xF0F); // charcoal, black edges
    const QRect area(0, 0, 100, 30);
    // Both images get the same badge and differ only in the fraction, so their pixels can be
    // compared exactly.
    QImage whole = whiteStyleImage(100, 30);
    QImage half = whiteStyleImage(100, 30);
    QRect badge;
    {
        QPainter painter(&whole);
        // With no text and no side padding, the width comes from the minimum width alone: 80
        // pixels, starting at x = 0.
        badge = paintRoundedBadge(style, &painter, QString(), font, area, Qt::AlignLeft | Qt::AlignVCenter, -1, 0, 4, 6,
                                  80);
    }
    {
        QPainter painter(&half);
        // The fraction limits what is painted but not the returned rectangle, which is still that
        // of the whole badge.
        EXPECT_EQ(paintRoundedBadge(style, &painter, QString(), font, area, Qt::AlignLeft | Qt::AlignVCenter, 0.5, 0, 4,
                                    6, 80),
                  badge);
    }
    EXPECT_EQ(badge.width(), 80);
    const int midY = badge.center().y();
    // Whole: filled across; the fill at mid height lies between the two stops.
    EXPECT_NE(whole.pixel(20, midY), qRgb(255, 255, 255));
    EXPECT_NE(whole.pixel(70, midY), qRgb(255, 255, 255));
    // The badge covers columns 0 to 79, so column 90 lies outside it and keeps the white
    // background.
    EXPECT_EQ(whole.pixel(90, midY), qRgb(255, 255, 255));
    // Half: the left 40 pixels only.
    EXPECT_EQ(half.pixel(20, midY), whole.pixel(20, midY));
    // Half of 80 is 40, so column 39 is the last one painted. The next probe is at 41, one pixel
    // clear of the boundary.
    EXPECT_EQ(half.pixel(39, midY), whole.pixel(39, midY));
    EXPECT_EQ(half.pixel(41, midY), qRgb(255, 255, 255));
    EXPECT_EQ(half.pixel(70, midY), qRgb(255, 255, 255));
    // Rounded corners leave the rectangle's corner white.
    EXPECT_EQ(whole.pixel(badge.left(), badge.top()), qRgb(255, 255, 255));

    gui::saveScreenshot(whole, QStringLiteral("whole"));
    // Leaving out the text keeps differences in glyph rendering out of the comparison with the
    // stored image.
    EXPECT_TRUE(gui::matchesReference(whole, QStringLiteral("textless-badge"), 2, 4));
}

TEST(ColourStyle, HeadingSeparatorAndBadgeStates)
{
    QImage image = whiteStyleImage(30, 20);
    {
        QPainter painter(&image);
        paintHeadingBackground(&painter, QRect(0, 0, 30, 20));
    }
    EXPECT_EQ(image.pixel(5, 0), qRgb(255, 255, 255));
    // The last row is a separate, darker line. The gradient lies in rows 1 to 18 and runs from
    // about 232 down to about 208.
    EXPECT_EQ(image.pixel(5, 19), qRgb(171, 171, 171));
    EXPECT_TRUE(styleColorNear(image.pixel(5, 1), QColor(232, 232, 232), 3));
    EXPECT_TRUE(styleColorNear(image.pixel(5, 18), QColor(208, 208, 208), 3));

    QPalette palette;
    // An unlikely colour, so that a match can only come from the palette's Mid role.
    palette.setColor(QPalette::Mid, QColor(1, 2, 3));
    EXPECT_EQ(listSeparatorColor(palette), QColor(0xE0, 0xE0, 0xE0));
    usePaletteColours = true;
    EXPECT_EQ(listSeparatorColor(palette), QColor(1, 2, 3));
    flatStyle = false;

    // One style per state, built once; the states differ where they should.
    EXPECT_EQ(&RezovoLinearGradient::forFill(true, true, false), &RezovoLinearGradient::forFill(true, true, false));
    EXPECT_TRUE(RezovoLinearGradient::forFill(false, false, false) != RezovoLinearGradient::forFill(true, true, false));
    EXPECT_TRUE(RezovoLinearGradient::forFill(false, false, true).hasUniformEdge());
    EXPECT_TRUE(RezovoLinearGradient::forFill(false, true, false).textColor().isValid());
}

TEST(ColourStyle, ContrastRatiosAndReadableText)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so black and white
    // give 1.05 / 0.05 = 21 and equal colours give 1.
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(QColor(0x777777), QColor(0x777777)), 1.0);
    EXPECT_NEAR(contrastRatio(QColor(0x777777), Qt::white), 4.48, 0.01);
    // Here the lighter colour is passed first, in the line above the darker one; the order must
    // not matter.
    EXPECT_NEAR(contrastRatio(Qt::white, QColor(173, 0, 0)), 7.5, 0.1);
    // The preferred colour is kept where it reads well: grey 96 on white has about 6.3. White on
    // the green has only about 2 and black on the dark red about 2.8, both below the 4.5 that the
    // badge test demands, so the opposite colour is chosen.
    const struct {
        QColor background;
        QColor preferred;
        QColor chosen;
    } cases[] = {
        {Qt::white, QColor(96, 96, 96), QColor(96, 96, 96)},
        {QColor(110, 202, 98), Qt::white, Qt::black},
        {QColor(173, 0, 0), Qt::black, Qt::white},
        {QColor(0x1e1e1e), Qt::black, Qt::white},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readableTextColor(c.background, c.preferred), c.chosen) << c.background.name().toStdString();
    // A gradient counts every stop; a style without stops keeps the colour.
    RezovoLinearGradient split;
    split.setColorAt(0, Qt::white);
    split.setColorAt(1, QColor(0x303030));
    // The preferred grey has about 8 on the white stop but only about 1.6 on 0x303030, so looking
    // at the first stop alone would wrongly keep it. Neither black nor white reaches 4.5 on both
    // stops; at worst black has about 1.6 and white, on white, has 1.
    EXPECT_EQ(readableTextColor(split, QColor(0x505050)), Qt::black);
    EXPECT_EQ(readableTextColor(RezovoLinearGradient(), Qt::yellow), QColor(Qt::yellow));
}

// Badge text keeps a contrast of at least 4.5 with every stop of the fill it
// is painted on, for every style of the table under the pen of every
// scheme's palette.
TEST(ColourStyle, BadgeTextIsReadableOnEveryStyleInEveryScheme)
{
    const QFont font = styleBadgeFont();
    for (const SchemePalette& scheme : schemePalettes()) {
        for (int code = 1; code <= 62; ++code) {
            const RezovoLinearGradient style(code | RezovoLinearGradient::AllEdges);
            // Without stops there is no fill to measure the text against; row 26 is such a case.
            if (style.colorStops().isEmpty())
                continue;
            TextRecorder recorder(QSize(200, 40));
            QPainter painter(&recorder);
            // The scheme's text colour is the pen the badge starts from. Where it is hard to read
            // on the fill, the badge has to paint its text in another colour.
            painter.setPen(scheme.palette.color(QPalette::Text));
            paintRoundedBadge(style, &painter, QStringLiteral("12 Errors"), font, QRect(0, 0, 200, 40), Qt::AlignCenter,
                              -1, 5, 0, 7, 0);
            // The painting is finished before the recorder's texts are read.
            painter.end();
            ASSERT_EQ(recorder.texts().size(), 1);
            const QColor text = recorder.texts().first().colour;
            // The recorder must report one background colour per stop. With an empty list the loop
            // below would check nothing and the test would pass regardless.
            ASSERT_EQ(recorder.texts().first().background.size(), style.colorStops().size());
            for (const QColor& stop : recorder.texts().first().background)
                EXPECT_GE(contrastRatio(text, stop), 4.5)
                    << scheme.name.toStdString() << " style " << code << ": " << text.name().toStdString() << " on "
                    << stop.name().toStdString();
        }
    }
}
