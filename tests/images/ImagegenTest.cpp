/*
 * Runs the imagegen program from outside and judges it by its exit code, its error text and the
 * files it leaves. For the small manifests, writeTheme first fills a temporary theme tree, then
 * runImagegen writes the manifest beside it and sends the output to an images folder in the same
 * directory. The last case feeds in the committed manifest instead and compares the generated text
 * files with the committed ones byte for byte.
 */
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

// imagegen run as a child process on small manifests and a theme tree of its
// own: each picture at exactly its size, and a bad row stops the run with the
// row's name before any picture of it is written.

namespace {

// exitCode stays -1 unless the process ended normally, so a crash cannot pass for the 1 expected
// from a rejected row.
struct ImagegenRun {
    int exitCode = -1;
    QString errors;
};

ImagegenRun runImagegen(const QTemporaryDir& dir, const QString& manifest)
{
    QFile file(dir.filePath("manifest.tsv"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# accessor\tsize\tkind\tsubject\tsource\tlicence\taliases\n");
    file.write(manifest.toUtf8());
    file.close();
    QProcess process;
    process.start(QString::fromStdString(ZQ_IMAGEGEN),
                  {"--themes", dir.filePath("themes"), file.fileName(), dir.filePath("images")});
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Returns void because ASSERT_TRUE needs it; a failed assertion leaves this function but not the
// calling test.
void writeTheme(const QTemporaryDir& dir)
{
    QDir().mkpath(dir.filePath("themes/T/16x16/actions"));
    // The source is 24x24 although its folder says 16x16, so a 16x16 goIcon shows that the picture
    // was scaled to the row's size.
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    image.save(dir.filePath("themes/T/16x16/actions/go.png"));
    image.fill(Qt::transparent);
    image.save(dir.filePath("themes/T/16x16/actions/clear.png"));
    QFile svg(dir.filePath("themes/T/16x16/actions/up.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 20\"><rect width=\"10\" height=\"20\"/></svg>");
}

} // namespace

TEST(Imagegen, RendersEachRowAtItsSize)
{
    QTemporaryDir dir;
    writeTheme(dir);
    // The two dotIcon rows share one accessor: the pale row writes dotIconPale.png beside
    // dotIcon.png. A "-" in the last field means no aliases.
    const ImagegenRun run =
        runImagegen(dir, "goIcon\t16x16\tpixmap\tgo\tpkg 1 T/16x16/actions/go.png\tpublic domain\t-\n"
                         "upIcon\t9x16\tpixmap\tup\tpkg 1 T/16x16/actions/up.svg\tpublic domain\tupAlias\n"
                         "dotIcon\t13x13\ttwo-variant\tdot\town:dot colour=navy\town work\t-\n"
                         "dotIcon\t13x13\ttwo-variant-pale\tdot\town:dot colour=navy recolour=pale\t"
                         "own work\t-\n"
                         "wideIcon\t16x10\tpixmap\tblank\town:blank\town work\t-\n");
    ASSERT_EQ(0, run.exitCode) << qPrintable(run.errors);
    const struct {
        const char* file;
        QSize size;
    } pictures[] = {{"goIcon", {16, 16}},
                    {"upIcon", {9, 16}},
                    {"dotIcon", {13, 13}},
                    {"dotIconPale", {13, 13}},
                    {"wideIcon", {16, 10}}};
    for (const auto& picture : pictures) {
        const QImage image(dir.filePath(QString("images/png/%1.png").arg(picture.file)));
        EXPECT_EQ(picture.size, image.size()) << picture.file;
    }
    // The pale twin lightens the navy line work.
    const QImage normal(dir.filePath("images/png/dotIcon.png"));
    const QImage pale(dir.filePath("images/png/dotIconPale.png"));
    // Pixel (6, 6) is the centre of the 13x13 dot, so both samples fall on the drawing and not on
    // its border.
    EXPECT_GT(QColor(pale.pixel(6, 6)).value(), QColor(normal.pixel(6, 6)).value());
    QFile table(dir.filePath("images/generated/PixmapAccessors.inc"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QByteArray rows = table.readAll();
    // Picture numbers follow the row order from 0: goIcon is 0, upIcon is 1, dotIcon is 2 and its
    // pale twin is 3. The two-variant line therefore names 2 and 3.
    EXPECT_TRUE(rows.contains("ZQ_PIXMAP(goIcon, 0)"));
    EXPECT_TRUE(rows.contains("ZQ_TWO_VARIANT_PIXMAP(dotIcon, 2, 3)"));
    EXPECT_TRUE(rows.contains("ZQ_PIXMAP_ALIAS(upAlias, upIcon)"));
}

TEST(Imagegen, BadRowsStopWithTheRowsName)
{
    // The message is text that the error output must contain: the row's accessor, or for the row
    // with three fields the wanted field count, 7. The escapeIcon path would resolve to the
    // existing go.png, so that row can fail only because of the ".." in it, not because of a
    // missing file.
    const struct {
        const char* row;
        const char* message;
    } cases[] = {
        {"lostIcon\t16x16\tpixmap\tlost\tpkg 1 T/16x16/actions/lost.png\tpublic domain\t-\n", "lostIcon"},
        {"brokenIcon\t16x16\tpixmap\tbroken\tpkg 1 T/16x16/actions/broken.png\tpublic domain\t-\n", "brokenIcon"},
        {"badSvgIcon\t16x16\tpixmap\tbad\tpkg 1 T/16x16/actions/broken.svg\tpublic domain\t-\n", "badSvgIcon"},
        {"clearIcon\t16x16\tpixmap\tclear\tpkg 1 T/16x16/actions/clear.png\tpublic domain\t-\n", "clearIcon"},
        {"sizeIcon\t16y16\tpixmap\tsize\town:dot colour=red\town work\t-\n", "sizeIcon"},
        {"hugeIcon\t100000x16\tpixmap\thuge\town:dot colour=red\town work\t-\n", "hugeIcon"},
        {"kindIcon\t16x16\tpicture\tkind\town:dot colour=red\town work\t-\n", "kindIcon"},
        {"familyIcon\t16x16\tpixmap\tfamily\town:teapot\town work\t-\n", "familyIcon"},
        {"fieldsIcon\t16x16\tpixmap\n", "7"},
        {"sourceIcon\t16x16\tpixmap\tsource\t\town work\t-\n", "sourceIcon"},
        {"escapeIcon\t16x16\tpixmap\tescape\tpkg 1 T/../T/16x16/actions/go.png\tpublic domain\t-\n", "escapeIcon"},
        {"rootIcon\t16x16\tpixmap\troot\tpkg 1 /etc/passwd\tpublic domain\t-\n", "rootIcon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QTemporaryDir dir;
        writeTheme(dir);
        QFile broken(dir.filePath("themes/T/16x16/actions/broken.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // The PNG signature is whole and only what follows is junk, so looking at the first eight
        // bytes is not enough to reject this file.
        broken.write("\x89PNG\r\n\x1a\n-- truncated");
        broken.close();
        QFile badSvg(dir.filePath("themes/T/16x16/actions/broken.svg"));
        ASSERT_TRUE(badSvg.open(QIODevice::WriteOnly));
        badSvg.write("<svg");
        badSvg.close();
        // The good row comes first, so a tool that wrote each picture as it read the rows would
        // leave goIcon.png behind and fail the last check.
        const ImagegenRun run = runImagegen(
            dir, QString("goIcon\t16x16\tpixmap\tgo\tpkg 1 T/16x16/actions/go.png\tpublic domain\t-\n") + c.row);
        EXPECT_EQ(1, run.exitCode);
        EXPECT_TRUE(run.errors.contains(c.message)) << qPrintable(run.errors);
        // Nothing is written, not even the picture of the good row.
        EXPECT_FALSE(QFile::exists(dir.filePath("images/generated/PixmapAccessors.inc")));
        EXPECT_FALSE(QFile::exists(dir.filePath("images/png/goIcon.png")));
    }
}

// The committed tables and attribution are what the committed manifest gives.
TEST(Imagegen, CommittedTablesMatchTheManifest)
{
    const QString images = QDir::cleanPath(QString::fromStdString(ZQ_TEST_DATA_DIR) + "/../../images");
    QTemporaryDir dir;
    QProcess process;
    // No theme folder is passed: with --table-only the text files must come from the manifest
    // alone.
    process.start(QString::fromStdString(ZQ_IMAGEGEN), {"--table-only", images + "/manifest.tsv", dir.path()});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(0, process.exitCode()) << process.readAllStandardError().constData();
    for (const char* file : {"generated/Pictures.inc", "generated/Pictures.S.in", "generated/PixmapAccessors.inc",
                             "generated/IconAccessors.inc", "Pixmaps.h", "ATTRIBUTION.md"}) {
        SCOPED_TRACE(file);
        QFile committed(images + "/" + file);
        QFile generated(dir.filePath(file));
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
        ASSERT_TRUE(generated.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE makes a mismatch print the hint and not the contents of two
        // whole files.
        EXPECT_TRUE(committed.readAll() == generated.readAll()) << "run sh scripts/images.sh";
    }
}
