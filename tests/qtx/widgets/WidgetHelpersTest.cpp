/*
 * Checks the free helper functions for widgets: sizes from ratios and fonts, SVG and PNG decoding,
 * icons, meta object lookups, palette roles and window flags. The tests share no state, and each
 * compares a helper with a fixed value or with what Qt itself reports. Bad input is covered beside
 * the normal cases: helpers answer it with a transparent or null image, a null pointer, -1, empty
 * flags or a default role.
 */
#include "qtx/q3/Q3Global.h"
#include "qtx/widgets/WidgetHelpers.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(AspectSizeTest, RatiosTruncateToWholePixels)
{
    // aspectSize takes a height and sizeForWidth a width, each with a ratio number. Ratio 1 is
    // 16:9, so height 90 gives 90 * 16 / 9 = 160, and width 100 gives 56.25, cut to 56. Ratio 0 is
    // 4:3, and the unknown ratio 7 gives a square.
    EXPECT_EQ(aspectSize(90, 1), QSize(160, 90));
    EXPECT_EQ(sizeForWidth(100, 0), QSize(100, 75));
    EXPECT_EQ(sizeForWidth(100, 1), QSize(100, 56));
    EXPECT_EQ(sizeForWidth(100, 2), QSize(100, 61));
    EXPECT_EQ(aspectSize(100, 2), QSize(161, 100));
    EXPECT_EQ(aspectSize(3, 7), QSize(3, 3));
    EXPECT_EQ(sizeForWidth(0, 1), QSize(0, 0));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    const QFontMetrics fm(font);
    // Characters are turned into a width by the average character width, lines into a height by
    // the line height, and the ratio then supplies the other side.
    EXPECT_EQ(sizeForCharacters(font, 10, 0), sizeForWidth(10 * fm.averageCharWidth(), 0));
    EXPECT_EQ(sizeForLines(font, 4, 1), aspectSize(4 * fm.height(), 1));
    EXPECT_NEAR(textWidthF(QFontMetricsF(font), QStringLiteral("iii")), 3 * charWidthF(QFontMetricsF(font), 'i'), 0.01);
}

// The size text goes into the opening tag as it stands, so one helper can make documents with a
// width and height, with just a viewBox, or with no size. The default body is a red rectangle that
// fills a 30 x 10 document.
QByteArray rectSvg(const char* size, const char* body = "<rect width='30' height='10' fill='#ff0000'/>")
{
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' ") + size + ">" + body + "</svg>";
}

TEST(RenderSvgTest, FitsCentredByIntegerDivision)
{
    const QImage image = renderSvg(rectSvg("width='30' height='10'"), QSize(32, 32));
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // 32 x 10 (32 * 10 / 30), at y = (32 - 10) / 2 = 11.
    EXPECT_EQ(qAlpha(image.pixel(16, 10)), 0);
    // The drawing covers rows 11 to 20 and the full width: rows 10 and 21 stay transparent,
    // columns 0 and 31 are red.
    EXPECT_EQ(image.pixelColor(16, 11), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(0, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(31, 20), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(16, 21)), 0);

    // The same aspect fills the image.
    const QImage exact = renderSvg(rectSvg("width='30' height='10'"), QSize(60, 20));
    EXPECT_EQ(exact.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(exact.pixelColor(59, 19), QColor(Qt::red));
}

// An image without pixels would also count as transparent, so the caller asserts the size first.
bool fullyTransparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)))
                return false;
    return true;
}

TEST(RenderSvgTest, BadOrSizelessSvgGivesATransparentImage)
{
    struct Case {
        const char* name;
        QByteArray svg;
    };
    // Besides unreadable text, these are documents whose declared size is missing, enormous or too
    // flat. For "flat" the scaled height is 32 * 1 / 100000 = 0 by integer division, which leaves
    // no row to draw.
    const Case cases[] = {
        {"no size", rectSvg("")},
        {"malformed", QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect")},
        {"not svg", QByteArray("\x89PNG\r\n\x1a\n garbage")},
        {"empty", QByteArray()},
        {"huge viewBox", rectSvg("viewBox='0 0 1000000000 1000000000'")},
        {"huge size", rectSvg("width='1e12' height='1e12'")},
        {"flat", rectSvg("width='100000' height='1'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        const QImage image = renderSvg(c.svg, QSize(32, 32));
        // The time limit shows that the cost does not follow the size a document declares.
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_EQ(image.size(), QSize(32, 32));
        EXPECT_TRUE(fullyTransparent(image));
    }
    // A target without area gives a null image, not a transparent one.
    EXPECT_TRUE(renderSvg(rectSvg("width='30' height='10'"), QSize(0, 5)).isNull());
}

TEST(ImageHelpersTest, PngBytesAndIconsOfSeveralPixmaps)
{
    // Unequal sides would expose a swapped width and height.
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    const QImage decoded = pngImage(png.constData(), png.size());
    EXPECT_EQ(decoded.size(), QSize(3, 2));
    EXPECT_EQ(decoded.pixelColor(2, 1), QColor(Qt::blue));
    // Ten bytes cut the PNG off just after its 8-byte signature, so decoding must fail.
    EXPECT_TRUE(pngImage(png.constData(), 10).isNull());
    EXPECT_TRUE(pngImage("not a png", 9).isNull());
    EXPECT_TRUE(pngImage(nullptr, 0).isNull());

    QPixmap small(16, 16), medium(24, 24), large(32, 32), huge(48, 48);
    EXPECT_EQ(iconFromPixmaps(small, large).availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    EXPECT_EQ(iconFromPixmaps(small, medium, large, huge).availableSizes().size(), 4);
    // The icon holds a 24 pixel pixmap, so it is used unscaled.
    EXPECT_EQ(iconFromPixmaps(small, medium, large).actualSize(QSize(24, 24)), QSize(24, 24));
}

TEST(MetaObjectHelpersTest, AncestorsAndOwnMembers)
{
    QWidget root;
    QFrame outer(&root);
    QFrame inner(&outer);
    // The search starts at the parent and compares the exact class name. That is why "QWidget"
    // skips outer, although a QFrame is a QWidget, and finds root.
    EXPECT_EQ(findAncestorOfClass(&inner, "QFrame"), &outer);
    EXPECT_EQ(findAncestorOfClass(&outer, "QFrame"), nullptr);
    EXPECT_EQ(findAncestorOfClass(&inner, "QWidget"), &root);
    EXPECT_EQ(findAncestorOfClass(&root, "QWidget"), nullptr);
    EXPECT_EQ(findAncestorOfClass(nullptr, "QWidget"), nullptr);

    const QMetaObject* mo = &QAbstractButton::staticMetaObject;
    // An own member has an index at or past the class's offset; deleteLater() and objectName come
    // from QObject and are found when the last argument lets inherited members in.
    EXPECT_GE(indexOfOwnSlot(mo, "animateClick(int)", false), mo->methodOffset());
    // The signature is normalised before the lookup, so extra spaces do not matter.
    EXPECT_EQ(indexOfOwnSlot(mo, "animateClick( int )", false), mo->indexOfSlot("animateClick(int)"));
    EXPECT_EQ(indexOfOwnSlot(mo, "deleteLater()", false), -1);
    EXPECT_EQ(indexOfOwnSlot(mo, "deleteLater()", true), mo->indexOfSlot("deleteLater()"));
    EXPECT_EQ(indexOfOwnSlot(mo, "missing()", true), -1);
    EXPECT_GE(indexOfOwnProperty(mo, "checkable", false), mo->propertyOffset());
    EXPECT_EQ(indexOfOwnProperty(mo, "objectName", false), -1);
    EXPECT_EQ(indexOfOwnProperty(mo, "objectName", true), 0);
}

TEST(BackgroundRoleTest, EveryQt3Mode)
{
    // Indexed by the mode number, so the order of the entries must follow the Qt3 modes; the
    // assertion below catches a missing or surplus one.
    const QPalette::ColorRole expected[] = {
        QPalette::Window,          QPalette::Window,     QPalette::Window, QPalette::WindowText,  QPalette::Button,
        QPalette::Light,           QPalette::Midlight,   QPalette::Dark,   QPalette::Mid,         QPalette::Text,
        QPalette::BrightText,      QPalette::Base,       QPalette::Window, QPalette::Shadow,      QPalette::Highlight,
        QPalette::HighlightedText, QPalette::ButtonText, QPalette::Link,   QPalette::LinkVisited, QPalette::Window,
    };
    static_assert(sizeof(expected) / sizeof(expected[0]) == X11ParentRelative + 1, "one role per mode");
    for (int mode = FixedColor; mode <= X11ParentRelative; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(backgroundRoleForMode(mode), expected[mode]);
    }
    // Numbers outside the table on either side fall back to Window.
    EXPECT_EQ(backgroundRoleForMode(-1), QPalette::Window);
    EXPECT_EQ(backgroundRoleForMode(1000), QPalette::Window);
}

TEST(WindowFlagHelpersTest, OnOffAndMasked)
{
    QWidget widget;
    widget.setWindowFlags(Qt::Window);
    setWindowFlagsOn(&widget, Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    EXPECT_TRUE(widget.windowFlags() & Qt::WindowStaysOnTopHint);
    // The mask keeps flags that are both asked for and set: the frameless hint is set, the bottom
    // hint is not.
    EXPECT_EQ(windowFlagsMasked(&widget, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint),
              Qt::FramelessWindowHint);
    setWindowFlagsOff(&widget, Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(widget.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(widget.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(windowFlagsMasked(nullptr, Qt::Window), Qt::WindowFlags());
}

} // namespace
