/*
 * Checks the built-in pictures from three sides: the accessors and aliases, the stored PNG bytes
 * behind them, and the manifest and attribution text. The generated tables are included with
 * different macro definitions, which turn the same rows into the arrays and lists that the tests
 * walk. Accessors fill cells that last as long as the process, and the theme flag is shared as
 * well, so what ran earlier can change what a later case sees. Cases that depend on a fresh
 * process look at test_to_run_count.
 */
#include "images/ImageCache.h"
#include "images/Pixmaps.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QSet>
#include <QStringList>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

// Cases generated from the manifest through the accessor tables that imagegen
// writes, and checks of the manifest, the stored files and the attribution.

namespace {

QString imagesDir()
{
    return QDir::cleanPath(QString::fromStdString(ZQ_TEST_DATA_DIR) + "/../../images");
}

struct ManifestRow {
    QString accessor, size, kind, subject, source, licence, aliases;
};

// Empty lines and lines starting with # are skipped. A row without exactly seven fields is
// reported as a failure and left out, so f[6] is never read out of range and the remaining rows
// are still checked.
QList<ManifestRow> manifestRows()
{
    QFile file(imagesDir() + "/manifest.tsv");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<ManifestRow> rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('\t');
        EXPECT_EQ(7, f.size()) << qPrintable(line);
        if (f.size() == 7)
            rows << ManifestRow{f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
    }
    return rows;
}

// A two-variant accessor stores its normal picture as -1 - normal, so the sign tells the two kinds
// apart even for picture 0. Normal picture 2 becomes -3, and -1 - (-3) gives 2 again.
struct Accessor {
    const char* name;
    QPixmap* (*function)();
    int picture; // -1 for the two-variant accessors
};

// The included file holds all three kinds of row, so each macro must be defined even where its
// rows are not wanted; here the alias rows expand to nothing.
const Accessor accessors[] = {
#define ZQ_PIXMAP(accessor, picture) {#accessor, accessor, picture},
#define ZQ_TWO_VARIANT_PIXMAP(accessor, normal, pale) {#accessor, accessor, -1 - normal},
#define ZQ_PIXMAP_ALIAS(alias, accessor)
#include "images/generated/PixmapAccessors.inc"
#undef ZQ_PIXMAP
#undef ZQ_TWO_VARIANT_PIXMAP
#undef ZQ_PIXMAP_ALIAS
};

struct Alias {
    const char* name;
    QPixmap* (*alias)();
    QPixmap* (*accessor)();
};

const Alias aliases[] = {
#define ZQ_PIXMAP(accessor, picture)
#define ZQ_TWO_VARIANT_PIXMAP(accessor, normal, pale)
#define ZQ_PIXMAP_ALIAS(alias, accessor) {#alias, alias, accessor},
#include "images/generated/PixmapAccessors.inc"
#undef ZQ_PIXMAP
#undef ZQ_TWO_VARIANT_PIXMAP
#undef ZQ_PIXMAP_ALIAS
};

constexpr QImage::Format kPixmapFormat = QImage::Format_ARGB32_Premultiplied;

// Decodes straight from the stored bytes, without an accessor or a cell, so the result does not
// depend on the theme flag or on earlier calls.
QImage decoded(int picture)
{
    const images::StoredPicture stored = images::storedPicture(picture);
    return QImage::fromData(stored.data, int(stored.length), "PNG");
}

} // namespace

TEST(Pixmaps, EveryAccessorBuildsItsPictureOnceAtItsSize)
{
    // 1280 is 803 single and two-variant accessors plus 477 set pictures. The 4 pale twins have no
    // accessor in this table, which is why pictureTotal is 4 higher.
    EXPECT_EQ(1280, int(std::size(accessors)));
    EXPECT_EQ(images::pixmapAccessorCount, int(std::size(accessors)));
    for (const Accessor& accessor : accessors) {
        SCOPED_TRACE(accessor.name);
        // For a two-variant accessor this is the normal picture, whose size is expected whichever
        // variant was built.
        const int picture = accessor.picture >= 0 ? accessor.picture : -1 - accessor.picture;
        QPixmap* pixmap = accessor.function();
        ASSERT_NE(nullptr, pixmap);
        EXPECT_FALSE(pixmap->isNull());
        EXPECT_EQ(QSize(images::pictureWidth(picture), images::pictureHeight(picture)), pixmap->size());
        EXPECT_EQ(pixmap, accessor.function());
        if (accessor.picture >= 0) {
            EXPECT_EQ(pixmap, images::pictureCells[picture]);
        }
    }
}

TEST(Pixmaps, EveryAliasReturnsItsPicturesPointer)
{
    EXPECT_EQ(102, int(std::size(aliases))); // and two icon aliases
    for (const Alias& alias : aliases) {
        SCOPED_TRACE(alias.name);
        EXPECT_EQ(alias.accessor(), alias.alias());
    }
    // These pairs are written out by hand because the loop above takes both sides from the
    // generated table and would accept a wrong pairing in it.
    EXPECT_EQ(blankWideIcon(), listSpacerIcon());
    EXPECT_EQ(buildStepRunning3Icon(), clipboardWorking3Icon());
    EXPECT_EQ(switchOnIcon(), checkSliderOnIcon());
    EXPECT_EQ(warningShieldIcon(), messageWarningIcon());
}

TEST(Pixmaps, CatalogueSizesCallersLayOutBy)
{
    // The sizes are literal numbers, not values from the generated tables, so a size changed in
    // the manifest shows up here.
    EXPECT_EQ(QSize(16, 16), blankIcon()->size());
    EXPECT_EQ(QSize(16, 16), blankSquareIcon()->size());
    EXPECT_EQ(QSize(16, 10), blankWideIcon()->size());
    EXPECT_EQ(QSize(26, 16), switchOnIcon()->size());
    EXPECT_EQ(QSize(32, 32), informationShieldIcon()->size());
    EXPECT_EQ(QSize(7, 5), codeLineMarkerIcon()->size());
    EXPECT_EQ(QSize(10, 11), executionPointIcon()->size());
    EXPECT_EQ(QSize(590, 309), productPictureCircuitBoardIcon()->size());
    EXPECT_EQ(QSize(20, 20), buildStepRunning2Icon()->size());
}

// Only the three blank pictures are fully transparent.
TEST(Pixmaps, OnlyTheBlankPicturesAreFullyTransparent)
{
    const QSet<int> blank = {images::picture_blankIcon, images::picture_blankSquareIcon, images::picture_blankWideIcon};
    for (int picture = 0; picture < images::pictureTotal; ++picture) {
        const QImage image = decoded(picture).convertToFormat(QImage::Format_ARGB32);
        // Must come before the scan: a null image has no pixels, so the loops would leave
        // transparent true.
        ASSERT_FALSE(image.isNull()) << picture;
        bool transparent = true;
        // Both loops also test transparent, so the scan of a picture ends at its first pixel with
        // an alpha above 0.
        for (int y = 0; y < image.height() && transparent; ++y)
            for (int x = 0; x < image.width() && transparent; ++x)
                transparent = qAlpha(image.pixel(x, y)) == 0;
        EXPECT_EQ(blank.contains(picture), transparent) << picture;
    }
}

// The stored bytes are the committed files, whole and uncompressed.
TEST(Pixmaps, StoredPicturesAreTheCommittedFiles)
{
    QStringList stems;
// The index is dropped, so a stem's place in the list stands for its picture number. The rows must
// be in index order for stems[picture] to name the file behind storedPicture(picture).
#define ZQ_PICTURE(index, stem, width, height) stems << #stem;
#include "images/generated/Pictures.inc"
#undef ZQ_PICTURE
    ASSERT_EQ(images::pictureTotal, stems.size());
    // Equal counts mean that no extra PNG lies in the folder without a row in the table.
    EXPECT_EQ(stems.size(), QDir(imagesDir() + "/png").entryList({"*.png"}, QDir::Files).size());
    qint64 total = 0;
    for (int picture = 0; picture < stems.size(); ++picture) {
        QFile file(imagesDir() + "/png/" + stems[picture] + ".png");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        const QByteArray bytes = file.readAll();
        const images::StoredPicture stored = images::storedPicture(picture);
        // Stops the test on a length mismatch, since memcmp below reads bytes.size() bytes from
        // both sides.
        ASSERT_EQ(bytes.size(), stored.length) << qPrintable(stems[picture]);
        EXPECT_EQ(0, memcmp(bytes.constData(), stored.data, size_t(bytes.size()))) << qPrintable(stems[picture]);
        // A complete PNG ends with the IEND type and its fixed CRC, eight bytes together, so a
        // file cut short fails here.
        EXPECT_TRUE(bytes.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8))) << qPrintable(stems[picture]);
        total += stored.length;
    }
    EXPECT_GT(total, 0);
}

TEST(Pixmaps, EveryStoredFilePassesPngcheck)
{
    QStringList files;
    for (const QString& name : QDir(imagesDir() + "/png").entryList({"*.png"}, QDir::Files))
        files << imagesDir() + "/png/" + name;
    ASSERT_EQ(images::pictureTotal, files.size());
    QProcess pngcheck;
    // All files go into a single run, so one exit code covers the whole set.
    pngcheck.start("pngcheck", QStringList{"-q"} + files);
    ASSERT_TRUE(pngcheck.waitForFinished(30000)) << "pngcheck did not run (sh scripts/install-deps.sh)";
    EXPECT_EQ(QProcess::NormalExit, pngcheck.exitStatus());
    EXPECT_EQ(0, pngcheck.exitCode()) << pngcheck.readAllStandardOutput().constData();
    // 8 bits per sample, never interlaced.
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // 29 bytes reach exactly to the end of the IHDR data: 8 of signature, 4 of length, 4 of
        // type and 13 of data. Byte 24 is then the bit depth and byte 28 the interlace method.
        const QByteArray header = file.read(29);
        ASSERT_EQ(29, header.size());
        EXPECT_EQ(8, header[24]) << qPrintable(path);
        EXPECT_EQ(0, header[28]) << qPrintable(path);
    }
}

TEST(Pixmaps, ManifestRowsHaveSourcesLicencesAndAttribution)
{
    const QList<ManifestRow> rows = manifestRows();
    QFile attribution(imagesDir() + "/ATTRIBUTION.md");
    ASSERT_TRUE(attribution.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString attributionText = QString::fromUtf8(attribution.readAll());
    QMap<QString, int> kinds;
    QSet<QString> packages;
    for (const ManifestRow& row : rows) {
        SCOPED_TRACE(qPrintable(row.accessor));
        ++kinds[row.kind];
        EXPECT_FALSE(row.source.isEmpty());
        EXPECT_FALSE(row.licence.isEmpty());
        EXPECT_FALSE(row.subject.isEmpty());
        // Only kinds that start with "icon" may leave the licence as "-".
        if (!row.kind.startsWith("icon")) {
            EXPECT_NE("-", row.licence);
        }
        // A theme source is split into package name, a second word and the file's path. Other
        // sources, such as "own:dot colour=navy", fail the suffix test and are not looked up in
        // the attribution.
        const QStringList words = row.source.split(' ');
        if (words[0].endsWith("-icon-theme")) {
            ASSERT_GE(words.size(), 3);
            packages << words[0] + " " + words[1];
            EXPECT_TRUE(attributionText.contains(words[2])) << "not in ATTRIBUTION.md: " << qPrintable(words[2]);
        }
    }
    for (const QString& package : packages)
        EXPECT_TRUE(attributionText.contains(package)) << qPrintable(package);
    EXPECT_EQ(803, kinds["pixmap"] + kinds["two-variant"]);
    EXPECT_EQ(4, kinds["two-variant-pale"]);
    // Each set has three pictures, so 159 sets give 477 rows. The 63 pale sets are among them: 189
    // pale rows and 288 normal ones.
    EXPECT_EQ(159 * 3, kinds["set"] + kinds["pale-set"]);
    EXPECT_EQ(63 * 3, kinds["pale-set"]);
    EXPECT_EQ(33, kinds["icon"]);
    EXPECT_EQ(63, kinds["icon-two-variant"]);
    EXPECT_EQ(24, kinds["icon-svg"]);
    // The 807 are the 803 and 4 rows counted above, and the 477 are the set rows. Rows of the icon
    // kinds add no pictures to the total.
    EXPECT_EQ(807 + 477, images::pictureTotal);
}

// A two-variant accessor keeps the picture the flag chose at its first call.
TEST(Pixmaps, TwoVariantAccessorsKeepTheirFirstChoice)
{
    // Compared premultiplied, as a pixmap holds them: un-premultiplying rounds
    // faint pixels differently on different processors.
    const QImage normal = decoded(images::picture_executionPointIcon).convertToFormat(kPixmapFormat);
    const QImage pale = decoded(images::picture_executionPointIconPale).convertToFormat(kPixmapFormat);
    // If the two pictures were equal, none of the checks below could tell which one was chosen.
    ASSERT_NE(normal, pale);
    auto shows = [](QPixmap* pixmap) { return pixmap->toImage().convertToFormat(kPixmapFormat); };

    setUseDarkThemeIcons(false);
    // A fresh cell stands in for the accessor's own, so the first call happens here even if
    // another test has already used executionPointIcon.
    QPixmap* builtClear = nullptr;
    QPixmap* first = images::twoVariantPixmap(&builtClear, images::picture_executionPointIcon,
                                              images::picture_executionPointIconPale);
    EXPECT_EQ(normal, shows(first));
    setUseDarkThemeIcons(true);
    EXPECT_EQ(first, images::twoVariantPixmap(&builtClear, images::picture_executionPointIcon,
                                              images::picture_executionPointIconPale));
    EXPECT_EQ(normal, shows(first));

    // The flag is still true from above, so this second cell gets the pale picture on its first
    // call and must keep it after the flag is cleared.
    QPixmap* builtSet = nullptr;
    QPixmap* second =
        images::twoVariantPixmap(&builtSet, images::picture_executionPointIcon, images::picture_executionPointIconPale);
    EXPECT_EQ(pale, shows(second));
    setUseDarkThemeIcons(false);
    EXPECT_EQ(second, images::twoVariantPixmap(&builtSet, images::picture_executionPointIcon,
                                               images::picture_executionPointIconPale));
    EXPECT_EQ(pale, shows(second));
    delete builtClear; // the test's own cells
    delete builtSet;
}

// The real accessor, when nothing in this process called it before.
TEST(Pixmaps, BranchAccessorBuiltWithTheFlagSetIsPale)
{
    setUseDarkThemeIcons(true);
    QPixmap* branch = branchCollapsedIcon();
    // Cleared before any check, so the flag does not stay set for later tests.
    setUseDarkThemeIcons(false);
    const QImage pale = decoded(images::picture_branchCollapsedIconPale).convertToFormat(kPixmapFormat);
    const QImage normal = decoded(images::picture_branchCollapsedIcon).convertToFormat(kPixmapFormat);
    const QImage shown = branch->toImage().convertToFormat(kPixmapFormat);
    // In a shared process an earlier test may have built this pixmap with the flag clear, so
    // either picture is accepted here. Only a run with this test alone can insist on the pale one.
    EXPECT_TRUE(shown == pale || shown == normal);
    EXPECT_EQ(branch, branchCollapsedIcon());
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) { // its own process, as under CTest
        EXPECT_EQ(pale, shown);
    }
}

// Nothing is decoded before an accessor's first call.
TEST(Pixmaps, NothingIsDecodedBeforeTheFirstCall)
{
    if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1)
        GTEST_SKIP() << "needs a process of its own (CTest runs each case alone)";
    // Has to run before the accessor call below, which fills one of these cells and raises the
    // load count from 0 to 1.
    for (int picture = 0; picture < images::pictureTotal; ++picture)
        ASSERT_EQ(nullptr, images::pictureCells[picture]) << picture;
    EXPECT_EQ(0, images::pixmapLoadCount());
    QPixmap* folder = folderClosedIcon();
    EXPECT_EQ(1, images::pixmapLoadCount());
    EXPECT_EQ(folder, images::pictureCells[images::picture_folderClosedIcon]);
}
