#include "images/Icons.h"
#include "images/ImageCache.h"
#include "images/Pixmaps.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>

// Which picture an icon shows is decided by the first call in the process, so
// each case below runs in a process of its own: a child that starts this test
// program afresh and runs the case's body alone (failing checks make it exit
// with 1).
namespace {

class IconsTest : public ::testing::Test {
protected:
    void SetUp() override { ::testing::FLAGS_gtest_death_test_style = "threadsafe"; }
};

bool iconCheckFailed = false;

void iconCheck(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "iconCheckFailed: %s\n", what);
        iconCheckFailed = true;
    }
}

#define ZQ_CHECK(condition) iconCheck(condition, #condition)

[[noreturn]] void iconCheckFinish()
{
    std::exit(iconCheckFailed ? 1 : 0);
}

QImage iconImage(const QIcon* icon)
{
    return icon->pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage iconImage(const QPixmap* pixmap)
{
    return pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST_F(IconsTest, SetPictureAndIconShareOnePixmapInEitherOrder)
{
    EXPECT_EXIT(
        {
            // The pixmap accessor first, then the icon.
            int loads = images::pixmapLoadCount();
            QPixmap* picture = threadsRefreshIcon();
            ZQ_CHECK(images::pixmapLoadCount() == loads + 1);
            QIcon* icon = refreshIcon();
            ZQ_CHECK(images::pixmapLoadCount() == loads + 1);
            ZQ_CHECK(threadsRefreshIcon() == picture);
            ZQ_CHECK(iconImage(icon) == iconImage(picture));

            // The icon first, then the pixmap accessor.
            loads = images::pixmapLoadCount();
            icon = editFindIcon();
            ZQ_CHECK(images::pixmapLoadCount() == loads + 1);
            picture = findLinkIcon();
            ZQ_CHECK(images::pixmapLoadCount() == loads + 1);
            ZQ_CHECK(editFindIcon() == icon);
            ZQ_CHECK(iconImage(icon) == iconImage(picture));

            // The 22 and 32 px pictures are their own and in no icon.
            ZQ_CHECK(refreshIcon22()->size() == QSize(22, 22));
            ZQ_CHECK(refreshIcon32()->size() == QSize(32, 32));
            ZQ_CHECK(deleteIconPale22()->size() == QSize(22, 22));
            ZQ_CHECK(deleteIconPale32()->size() == QSize(32, 32));
            ZQ_CHECK(refreshIcon()->availableSizes() == QList<QSize>{QSize(16, 16)});
            ZQ_CHECK(refreshIcon()->pixmap(32, 32).size() == QSize(16, 16));
            iconCheckFinish();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(IconsTest, FlagSetBeforeTheFirstCallGivesThePaleSet)
{
    EXPECT_EXIT(
        {
            setUseDarkThemeIcons(true);
            const int loads = images::pixmapLoadCount();
            QIcon* icon = deleteIcon();
            ZQ_CHECK(images::pixmapLoadCount() == loads + 1);
            ZQ_CHECK(iconImage(icon) == iconImage(deleteIconPale16()));
            ZQ_CHECK(iconImage(icon) != iconImage(deleteIcon16()));
            // Setting the flag back changes nothing built.
            setUseDarkThemeIcons(false);
            ZQ_CHECK(deleteIcon() == icon);
            ZQ_CHECK(iconImage(icon) == iconImage(deleteIconPale16()));
            iconCheckFinish();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(IconsTest, FlagSetAfterTheFirstCallKeepsTheIconAndLoadsThePalePicture)
{
    EXPECT_EXIT(
        {
            ZQ_CHECK(!useDarkThemeIcons());
            QIcon* icon = deleteIcon();
            QIcon* refresh = refreshIcon();
            QIcon* copy = copyIcon();
            const QImage normal = iconImage(deleteIcon16());
            ZQ_CHECK(iconImage(icon) == normal);

            setUseDarkThemeIcons(true);
            const int loads = images::pixmapLoadCount();
            ZQ_CHECK(deleteIcon() == icon);
            ZQ_CHECK(iconImage(icon) == normal);
            // That call loaded the pale picture; its own accessor finds it.
            ZQ_CHECK(images::pixmapLoadCount() == loads + 1);
            QPixmap* pale = deleteIconPale16();
            ZQ_CHECK(images::pixmapLoadCount() == loads + 1);
            ZQ_CHECK(iconImage(pale) != normal);
            ZQ_CHECK(deleteIcon() == icon);
            ZQ_CHECK(images::pixmapLoadCount() == loads + 1);

            // Single-image and SVG icons do not depend on the flag.
            ZQ_CHECK(refreshIcon() == refresh);
            ZQ_CHECK(copyIcon() == copy);
            iconCheckFinish();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(IconsTest, EveryIconAccessorBuildsOneIconOf16Pixels)
{
    struct Entry {
        const char* name;
        QIcon* (*accessor)();
    };
#define ZQ_PNG_ICON(name, picture) {#name, name},
#define ZQ_TWO_VARIANT_ICON(name, picture, palePicture) {#name, name},
#define ZQ_SVG_ICON(name, stem) {#name, name},
#define ZQ_ICON_ALIAS(alias, name)
    const Entry entries[] = {
#include "images/generated/IconAccessors.inc"
    };
#undef ZQ_PNG_ICON
#undef ZQ_TWO_VARIANT_ICON
#undef ZQ_SVG_ICON
#undef ZQ_ICON_ALIAS
    EXPECT_EQ(std::size(entries), 120u);
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        QIcon* icon = entry.accessor();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(entry.accessor(), icon);
        EXPECT_FALSE(icon->isNull());
        EXPECT_EQ(icon->pixmap(32, 32).size(), QSize(16, 16));
    }
    EXPECT_EQ(arrowUpIcon(), upIcon());
    EXPECT_EQ(arrowDownIcon(), downIcon());
}
