/*
 * Checks the SVG icons at four levels: the text of the embedded documents, the accessors that hand
 * out shared QIcon objects, the engine that renders and caches pictures, and the style text put
 * into a document before it is drawn. A table of named icons drives the first two tests; later
 * ones mostly build icons of their own, some from a plain square whose pixels can be counted
 * exactly. Style text, pixmap cache and engine serial numbers outlive a single test, so the
 * fixture clears the cache before and after each test and the style after it, and serial numbers
 * are compared with one read earlier in the same test.
 */
#include "images/Icons.h"
#include "images/SvgIcon.h"
#include "images/SvgIconDocuments.h"

#include "GuiTestSupport.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The path covers the whole 10 by 10 view box, so a 16 by 16 rendering has 16 * 16 = 256 drawn
// pixels. The empty style element is the slot that the style text replaces.
const char squareSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><style/>"
                         "<path d=\"M0 0 L10 0 L10 10 L0 10 Z\"/></svg>";

// Ties an accessor to the document it should draw. The name labels failures and picks the icons
// that are exceptions to the common view box or style count.
struct NamedIcon {
    const char* name;
    QIcon* (*accessor)();
    const char* document;
};

// The table has 24 rows, and that number is repeated as a literal in the accessor test, for the
// width of the picture sheet and for the limit on new engines. A new row means raising both.
const NamedIcon svgIcons[] = {
    {"autoRefreshIcon", autoRefreshIcon, autoRefreshIconSvg},
    {"backIcon", backIcon, backIconSvg},
    {"downIcon", downIcon, downIconSvg},
    {"forwardIcon", forwardIcon, forwardIconSvg},
    {"browserHomeIcon", browserHomeIcon, browserHomeIconSvg},
    {"upIcon", upIcon, upIconSvg},
    {"debugQuickWatchIcon", debugQuickWatchIcon, debugQuickWatchIconSvg},
    {"optionsIcon", optionsIcon, optionsIconSvg},
    {"copyIcon", copyIcon, copyIconSvg},
    {"editCutIcon", editCutIcon, editCutIconSvg},
    {"browserDecreaseTextSizeIcon", browserDecreaseTextSizeIcon, browserDecreaseTextSizeIconSvg},
    {"browserIncreaseTextSizeIcon", browserIncreaseTextSizeIcon, browserIncreaseTextSizeIconSvg},
    {"pasteIcon", pasteIcon, pasteIconSvg},
    {"redoIcon", redoIcon, redoIconSvg},
    {"undoIcon", undoIcon, undoIconSvg},
    {"closeIcon", closeIcon, closeIconSvg},
    {"filterIcon", filterIcon, filterIconSvg},
    {"toolOptionsIcon", toolOptionsIcon, toolOptionsIconSvg},
    {"reloadIcon", reloadIcon, reloadIconSvg},
    {"clearSearchIcon", clearSearchIcon, clearSearchIconSvg},
    {"cogIcon", cogIcon, cogIconSvg},
    {"editShowSuggestionsIcon", editShowSuggestionsIcon, editShowSuggestionsIconSvg},
    {"fuelPumpIcon", fuelPumpIcon, fuelPumpIconSvg},
    {"editSolutionAsTextIcon", editSolutionAsTextIcon, editSolutionAsTextIconSvg},
};

// A namespace variable because a Qt message handler is a plain function pointer and cannot carry a
// capture.
QStringList svgMessages;

void captureSvgMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    svgMessages << message;
}

// Restores the empty style text and an empty pixmap cache after a test.
class SvgIconTest : public ::testing::Test {
protected:
    void SetUp() override { QPixmapCache::clear(); }
    void TearDown() override
    {
        // The cache keys expected below hold serial, size, mode and state but no style, so a
        // picture drawn with one style would still be found after a change of style. Style and
        // cache are therefore reset together.
        setSvgIconStyle(QString(), QString());
        QPixmapCache::clear();
    }
};

// Counts each pixel whose alpha is not 0, so half transparent pixels on a smoothed edge count as
// well as solid ones.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

// How many drawn pixels are not black (their colour undone from the alpha).
int colouredPixels(const QImage& image)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb pixel = straight.pixel(x, y);
            // A pixel counts when it is visible and at least one channel is above 0: ff000000 adds
            // 0, ff808080 adds 1, and 00ffffff adds 0. Grey therefore counts as coloured, which
            // the disabled look relies on.
            count += qAlpha(pixel) != 0 && (qRed(pixel) | qGreen(pixel) | qBlue(pixel)) != 0;
        }
    return count;
}

} // namespace

TEST_F(SvgIconTest, EveryDocumentHasItsViewBoxOneStyleAndPathsWithoutPaint)
{
    // Lists just the exceptions; an icon not named here must have the view box "0 0 100 100".
    const std::map<std::string, std::string> viewBoxes = {
        {"autoRefreshIcon", "0 0 16 16"},
        {"reloadIcon", "0 0 16 16"},
        {"editCutIcon", "0 0 30 30"},
        {"filterIcon", "0 0 30 30"},
        {"browserDecreaseTextSizeIcon", "0 0 40 40"},
        {"browserIncreaseTextSizeIcon", "0 0 40 40"},
        {"clearSearchIcon", "-4.999 0 99.997 100"},
        {"editSolutionAsTextIcon", "0 0 24 24"},
    };
    for (const NamedIcon& icon : svgIcons) {
        SCOPED_TRACE(icon.name);
        const QByteArray text(icon.document);
        const auto known = viewBoxes.find(icon.name);
        const std::string viewBox = known == viewBoxes.end() ? "0 0 100 100" : known->second;
        // The match runs up to the closing bracket of the root element, so a further attribute
        // after the view box fails too.
        EXPECT_TRUE(text.startsWith(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"") +
                                    viewBox.c_str() + "\">"));
        EXPECT_FALSE(text.contains(" width=") || text.contains(" height="));
        // Plain substring searches over the whole text, so a fill rule or a stroke width is
        // refused as well. Paint given in the document could compete with the colour from the
        // style text.
        EXPECT_FALSE(text.contains("fill") || text.contains("stroke"));
        EXPECT_TRUE(text.contains("<path d="));
        const int styles = text.count("<style/>");
        EXPECT_EQ(styles, icon.name == std::string("toolOptionsIcon") ? 2 : 1);
        // One side is made a std::string so that the characters are compared; two char pointers
        // would compare addresses.
        const bool withId = icon.name == std::string("browserHomeIcon") || icon.name == std::string("filterIcon");
        EXPECT_EQ(text.count("<style id=\""), withId ? 1 : 0);
    }
}

TEST_F(SvgIconTest, AccessorsBuildOneIconEachAndRenderBlackAt16Pixels)
{
    // Reading the next serial number does not use it up; a new engine takes it and moves it on by
    // one.
    const unsigned firstSerial = SVGIconEngine::nextSerialNumber();
    // For review: every icon at 16 px, normal above disabled, shown 4 times.
    QImage sheet(24 * 20, 2 * 20, QImage::Format_ARGB32);
    // A QImage made from a size has undefined pixels, and black icons need a light ground to be
    // seen.
    sheet.fill(Qt::white);
    QPainter sheetPainter(&sheet);
    int column = 0;
    for (const NamedIcon& icon : svgIcons) {
        // Each cell is 20 pixels wide with a margin of 2 around the 16 pixel picture, so column 3
        // starts at 3 * 20 + 2 = 62. The disabled row lies 20 pixels lower, at 22.
        sheetPainter.drawPixmap(column * 20 + 2, 2, icon.accessor()->pixmap(16, 16));
        sheetPainter.drawPixmap(column * 20 + 2, 22, icon.accessor()->pixmap(16, 16, QIcon::Disabled));
        ++column;
    }
    sheetPainter.end();
    gui::saveScreenshot(sheet.scaled(sheet.size() * 4));
    for (const NamedIcon& icon : svgIcons) {
        SCOPED_TRACE(icon.name);
        QIcon* first = icon.accessor();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(icon.accessor(), first);
        EXPECT_FALSE(first->isNull());
        // The engine answers with a 16 by 16 picture whatever size is asked for, larger, smaller
        // or equal.
        for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(22, 22), QSize(8, 8)}) {
            const QPixmap pixmap = first->pixmap(size);
            EXPECT_EQ(pixmap.size(), QSize(16, 16));
        }
        const QImage image = first->pixmap(16, 16).toImage();
        EXPECT_GT(opaquePixels(image), 10);
        // With no style set and no paint in the document, SVG's default fill applies, which is
        // black.
        EXPECT_EQ(colouredPixels(image), 0);
    }
    // One engine for each accessor, made at its first call.
    EXPECT_LE(SVGIconEngine::nextSerialNumber() - firstSerial, 24u);
    const unsigned built = SVGIconEngine::nextSerialNumber();
    for (const NamedIcon& icon : svgIcons)
        icon.accessor();
    EXPECT_EQ(SVGIconEngine::nextSerialNumber(), built);
    EXPECT_EQ(arrowUpIcon(), upIcon());
    EXPECT_EQ(arrowDownIcon(), downIcon());
}

TEST_F(SvgIconTest, RenderingsAreCachedUnderSerialSizeModeAndState)
{
    // Read before the icon is built, so this is the number its engine receives and the one that
    // appears in its cache keys.
    const unsigned serial = SVGIconEngine::nextSerialNumber();
    QIcon icon;
    svgIcon(&icon, copyIconSvg, false);
    EXPECT_EQ(SVGIconEngine::nextSerialNumber(), serial + 1);
    const QString prefix = QStringLiteral("SVGIconEngine_") + QString::number(serial, 16) + QLatin1Char('_');

    struct Case {
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
        const char* packed;
    };
    // The expected words fit width << 26 | height << 15 | mode << 4 | state, cut to 32 bits, with
    // On as 0 and Off as 1. For 22 by 16, Selected, Off that is 58000000 + 80000 + 30 + 1 =
    // 58080031 in hexadecimal. A width of 4096 is shifted out altogether, which leaves 8000000 +
    // 20 + 1. The requested size goes into the key, although the picture is 16 by 16.
    const Case cases[] = {
        {QSize(16, 16), QIcon::Normal, QIcon::Off, "40080001"},
        {QSize(32, 32), QIcon::Normal, QIcon::Off, "ffffffff80100001"},
        {QSize(32, 32), QIcon::Disabled, QIcon::On, "ffffffff80100010"},
        {QSize(22, 16), QIcon::Selected, QIcon::Off, "58080031"},
        {QSize(4096, 4096), QIcon::Active, QIcon::Off, "8000021"},
    };
    // A word with its top bit set is a negative int, which QString prints in
    // hexadecimal sign-extended to 64 bits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        const QPixmap first = icon.pixmap(c.size, c.mode, c.state);
        ASSERT_EQ(first.size(), QSize(16, 16));
        QPixmap cached;
        ASSERT_TRUE(QPixmapCache::find(prefix + QLatin1String(c.packed), &cached));
        EXPECT_EQ(cached.cacheKey(), first.cacheKey());
        // A repeated request is the cached picture, not a new rendering.
        EXPECT_EQ(icon.pixmap(c.size, c.mode, c.state).cacheKey(), first.cacheKey());
    }

    // A copy of the icon shares the engine's entries; a dropped entry is
    // rendered again.
    const QIcon copy = icon;
    const qint64 normal = icon.pixmap(16, 16).cacheKey();
    EXPECT_EQ(copy.pixmap(16, 16).cacheKey(), normal);
    QPixmapCache::clear();
    const QPixmap again = icon.pixmap(16, 16);
    // The new rendering is a different pixmap with its own key, yet its pixels must equal those of
    // the picture now in the cache.
    EXPECT_NE(again.cacheKey(), normal);
    EXPECT_EQ(again.toImage(), icon.pixmap(16, 16).toImage());
}

TEST_F(SvgIconTest, DisabledModeHasTheStylesDisabledLook)
{
    const QImage normal = copyIcon()->pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = copyIcon()->pixmap(16, 16, QIcon::Disabled).toImage();
    ASSERT_EQ(disabled.size(), QSize(16, 16));
    EXPECT_NE(normal, disabled);
    // The normal picture is pure black, so a single visible pixel of another shade shows that the
    // disabled look was applied.
    EXPECT_GT(colouredPixels(disabled), 0);
}

TEST_F(SvgIconTest, EngineOwnsOnlyItsOwnCopyAndClonesShareTheSerial)
{
    // A writable copy, since the test later wipes it to show who still depends on it. Its size
    // includes the terminating zero.
    char text[sizeof squareSvg];
    std::memcpy(text, squareSvg, sizeof text);
    SVGIconEngine borrowing(text, false);
    EXPECT_EQ(borrowing.key(), QStringLiteral("SVGIconEngine"));
    EXPECT_EQ(borrowing.document(), text);
    std::unique_ptr<QIconEngine> borrowedClone(borrowing.clone());
    // clone() returns the base class, and the cast is valid because the engine clones to its own
    // type.
    auto* clone = static_cast<SVGIconEngine*>(borrowedClone.get());
    EXPECT_EQ(clone->document(), text);
    EXPECT_FALSE(clone->ownsDocument());
    EXPECT_EQ(clone->serialNumber(), borrowing.serialNumber());

    const unsigned serial = SVGIconEngine::nextSerialNumber();
    auto owning = std::make_unique<SVGIconEngine>(text, true);
    EXPECT_EQ(owning->serialNumber(), serial);
    EXPECT_NE(owning->document(), text);
    EXPECT_STREQ(owning->document(), squareSvg);
    std::unique_ptr<QIconEngine> ownedClone(owning->clone());
    auto* second = static_cast<SVGIconEngine*>(ownedClone.get());
    EXPECT_TRUE(second->ownsDocument());
    EXPECT_NE(second->document(), owning->document());
    EXPECT_EQ(second->serialNumber(), serial);
    // Equal keys let an icon and its copies find each other's renderings, even where each engine
    // holds a separate copy of the text.
    EXPECT_EQ(second->cacheKey(QSize(16, 16), QIcon::Normal, QIcon::Off),
              owning->cacheKey(QSize(16, 16), QIcon::Normal, QIcon::Off));
    // The clone keeps its text after its original is gone (ASan checks).
    owning.reset();
    // From here on the borrowing engine and its clone point at zeroed text, so only the owning
    // clone may still be asked for a picture.
    std::memset(text, 0, sizeof text);
    EXPECT_STREQ(second->document(), squareSvg);
    EXPECT_EQ(opaquePixels(second->pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage()), 256);
}

TEST_F(SvgIconTest, PaintScalesThePictureIntoTheRectangle)
{
    QIcon icon;
    svgIcon(&icon, squareSvg, true);
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(4, 4, 32, 32));
    }
    // The rectangle starts at 4 and is 32 wide, so it covers pixels 4 to 35. Both corners must be
    // solid, and columns 3 and 36 just outside must stay clear.
    EXPECT_EQ(qAlpha(canvas.pixel(4, 4)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(35, 35)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(3, 20)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(36, 20)), 0);
    svgIcon(nullptr, squareSvg, true); // nothing to construct into
}

TEST_F(SvgIconTest, StyleTextReplacesEveryEmptyStyleElementOnly)
{
    // With no style set the document comes back byte for byte.
    EXPECT_EQ(svgIconDocument(toolOptionsIconSvg), QByteArray(toolOptionsIconSvg));
    setSvgIconStyle(QStringLiteral("path{fill:#ff0000}"), QStringLiteral("text/css"));
    EXPECT_EQ(svgIconStyle(), QStringLiteral("<style type=\"text/css\">path{fill:#ff0000}</style>"));

    const QByteArray tool = svgIconDocument(toolOptionsIconSvg);
    EXPECT_EQ(tool.count("<style type=\"text/css\">path{fill:#ff0000}</style>"), 2);
    EXPECT_FALSE(tool.contains("<style/>"));
    // These two hold an empty style element and another with an id. Only the empty one takes the
    // style text; the one with the id must survive.
    for (const char* document : {browserHomeIconSvg, filterIconSvg}) {
        const QByteArray styled = svgIconDocument(document);
        EXPECT_EQ(styled.count("path{fill:#ff0000}"), 1);
        EXPECT_EQ(styled.count("<style id=\""), 1);
    }

    // The engine renders the styled document: red, not black.
    QIcon icon;
    svgIcon(&icon, toolOptionsIconSvg, false);
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int red = 0;
    // Only solid pixels with full red count, which leaves out smoothed edges. Black has a red
    // value of 0 and so cannot pass.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            red += qAlpha(image.pixel(x, y)) == 255 && qRed(image.pixel(x, y)) == 255;
    EXPECT_GT(red, 10);
}

TEST_F(SvgIconTest, DocumentsThatDoNotRenderGiveATransparentPicture)
{
    // Null, empty, cut off and non-SVG input, then two odd view boxes. In the one 100000 units
    // wide, a path of 9 units would come out at 9 * 16 / 100000 = 0.00144 pixels across a 16 pixel
    // picture.
    const char* const documents[] = {
        nullptr,
        "",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><path d=\"M0 0 L10",
        "\x89PNG\r\n\x1a\n not an svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100000 1\"><path d=\"M0 0 L9 0 L9 1 Z\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 0\"/>",
    };
    svgMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureSvgMessage);
    for (const char* document : documents) {
        SCOPED_TRACE(document ? document : "null");
        QIcon icon;
        svgIcon(&icon, document, true);
        const QPixmap pixmap = icon.pixmap(32, 32);
        EXPECT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(16, 16));
        EXPECT_EQ(opaquePixels(pixmap.toImage()), 0);
    }
    // The former handler goes back before the check, so that a later message is not swallowed by
    // this list. The list must be empty: a document that fails to render does so without a Qt
    // message.
    qInstallMessageHandler(previous);
    EXPECT_EQ(svgMessages, QStringList());
}
