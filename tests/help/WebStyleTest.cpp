/*
 * Checks how a style string becomes a dialog's size, flags, position and dock site. parseStyle
 * turns the text into named values with units, and styledDialogGeometry works out size and flags
 * from them and from the metrics of screen, font and contents. alignedPosition then places a
 * dialog by the resulting alignment, while styleDockSite reads the parsed style directly for a
 * named perspective.
 */
#include "help/WebStyle.h"

#include <gtest/gtest.h>

TEST(WebStyle, ParsesNamesAsWrittenAndValuesWithTheirUnits)
{
    const Style style = parseStyle(QStringLiteral(" WIDTH: 10; height:300PX ;width: 40em; caption: 'My Tool';"
                                                  "alignment: Top-Left; left: 50%; top: auto; link: http://a:b;"
                                                  "flag; ;"));
    // WIDTH and width are two entries here, 10 and 40em, because names keep their case. Values are
    // lowered instead: 300PX gets the unit Pixels and Top-Left becomes top-left, while the quoted
    // caption keeps its capitals.
    EXPECT_FALSE(style.contains(QStringLiteral("Width")));
    EXPECT_EQ(style.value(QStringLiteral("WIDTH")).text, QStringLiteral("10"));
    EXPECT_EQ(style.value(QStringLiteral("height")).text, QStringLiteral("300"));
    EXPECT_EQ(style.value(QStringLiteral("height")).unit, Pixels);
    EXPECT_EQ(style.value(QStringLiteral("width")).text, QStringLiteral("40"));
    EXPECT_EQ(style.value(QStringLiteral("width")).unit, FontRelative);
    EXPECT_EQ(style.value(QStringLiteral("caption")).text, QStringLiteral("My Tool"));
    EXPECT_EQ(style.value(QStringLiteral("caption")).unit, Quoted);
    EXPECT_EQ(style.value(QStringLiteral("alignment")).text, QStringLiteral("top-left"));
    EXPECT_EQ(style.value(QStringLiteral("left")).unit, Percent);
    EXPECT_EQ(style.value(QStringLiteral("top")).unit, Auto);
    // A second colon keeps only the text before it.
    EXPECT_EQ(style.value(QStringLiteral("link")).text, QStringLiteral("http"));
    // A name without a colon is stored with null text, so contains() tells it from a name that was
    // not given.
    EXPECT_TRUE(style.contains(QStringLiteral("flag")));
    EXPECT_TRUE(style.value(QStringLiteral("flag")).text.isNull());
    EXPECT_TRUE(parseStyle(QString()).isEmpty());
}

TEST(WebStyle, SizesFollowUnitsRatioAndTheScreen)
{
    StyleMetrics metrics;
    metrics.available = QRect(0, 0, 1000, 700);
    metrics.averageCharWidth = 7;
    metrics.lineHeight = 15;
    metrics.contentsSize = QSize(640, 480);
    // A missing side follows from the other by the aspect ratio, golden when none is named: 40em
    // is 40 * 7 = 280 wide, and 280 / 1.618 gives 173. Clipping comes afterwards, since the huge
    // width alone expects 700 high, not 1000 / 1.618 = 618. In 64 bits 2635249153387078803 * 7
    // would wrap to 5 and show up as a tiny dialog. Zero, negative and fractional counts leave a
    // side as if not given.
    const struct {
        const char* style;
        int width;
        int height;
    } cases[] = {
        {"width: 40em", 280, 173},
        {"height: 300px; aspect-ratio: four-by-three", 399, 300},
        {"height: 200; aspect-ratio: sixteen-by-nine", 355, 200},
        {"width: 150%; height: 10em", 1000, 150},
        {"width: auto; height: auto", 640, 480},
        {"WIDTH: 300", 0, 0},
        {"width: 300PX; height: 0", 300, 185},
        {"width: 2.5em", 0, 0},
        {"width: 99999999999999999999; height: 9999999999em", 1000, 700},
        // Counts whose product with the font size passes 2^64.
        {"width: 2635249153387078803em", 1000, 700},
        {"height: 1229782938247303442em", 1000, 700},
        {"width: -40; height: 100; aspect-ratio: golden", 161, 100},
        {"", 0, 0},
    };
    for (const auto& row : cases) {
        const StyledDialogGeometry geometry = styledDialogGeometry(parseStyle(QString::fromLatin1(row.style)), metrics);
        EXPECT_EQ(geometry.width, row.width) << row.style;
        EXPECT_EQ(geometry.height, row.height) << row.style;
    }
    const StyledDialogGeometry saved = styledDialogGeometry(
        parseStyle(QStringLiteral("resize: saved; position: saved; opacity: 0.5; debug: enabled")), metrics);
    EXPECT_TRUE(saved.sizeSaved && saved.positionSaved && saved.resizable && saved.debug && saved.hasOpacity);
    EXPECT_FALSE(styledDialogGeometry(parseStyle(QStringLiteral("resize: disabled")), metrics).resizable);
}

TEST(WebStyle, AlignmentsMeasureEdgesFromTheAvailableArea)
{
    // The area starts at (100, 50), but the expected points leave that offset out. Right and
    // bottom subtract the dialog: 1000 - 200 = 800 and 700 - 100 = 600.
    const QRect area(100, 50, 1000, 700);
    const struct {
        const char* value;
        QPoint at;
    } cases[] = {
        {"Top-Left", QPoint(0, 0)},   {"middle", QPoint(500, 350)},       {"top", QPoint(500, 0)},
        {"none", QPoint(0, 0)},       {"bottom-right", QPoint(800, 600)}, {"right", QPoint(800, 350)},
        {"bottom", QPoint(500, 600)}, {"left", QPoint(0, 350)},
    };
    for (const auto& row : cases) {
        const StyledDialogGeometry geometry =
            styledDialogGeometry(parseStyle(QStringLiteral("alignment: ") + QLatin1String(row.value)), StyleMetrics());
        EXPECT_EQ(alignedPosition(geometry.alignment, area, 200, 100), row.at) << row.value;
    }
}

TEST(WebStyle, DockSitesPerPerspective)
{
    // Visibility sets the prefix: * for visible, ^ for front, nothing for hidden. A key starting
    // with the perspective's lower-case name wins over the general one.
    const Style dashboard = parseStyle(QStringLiteral("dock-site: edit-left; properties-dock-visibility: visible; "
                                                      "dock-visibility: front"));
    EXPECT_EQ(styleDockSite(dashboard, QStringLiteral("Properties")), QStringLiteral("*DockEditLeft"));
    EXPECT_EQ(styleDockSite(dashboard, QStringLiteral("Standard")), QStringLiteral("^DockEditLeft"));
    const Style perPerspective = parseStyle(
        QStringLiteral("debug-dock-site: bottom-center-right; dock-site: top-right; dock-visibility: hidden"));
    EXPECT_EQ(styleDockSite(perPerspective, QStringLiteral("Debug")), QStringLiteral("DockBottomRight"));
    EXPECT_EQ(styleDockSite(perPerspective, QStringLiteral("Standard")), QStringLiteral("DockRightTop"));
    // Visibility alone names no place, so the answer stays null without a known site.
    EXPECT_TRUE(
        styleDockSite(parseStyle(QStringLiteral("dock-visibility: front")), QStringLiteral("Standard")).isNull());
    EXPECT_TRUE(styleDockSite(parseStyle(QStringLiteral("dock-site: nowhere")), QStringLiteral("Standard")).isNull());
}
