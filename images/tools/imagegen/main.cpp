// imagegen: renders every picture row of images/manifest.tsv to a PNG of
// exactly its size and writes the accessor tables that the images library
// compiles. Theme pictures are read from the icon themes (by default
// /usr/share/icons); the own drawings come from Families.cpp.
//
//   imagegen [--themes DIR] [--table-only] MANIFEST IMAGES_DIR
//   imagegen --contact-sheets DIR MANIFEST IMAGES_DIR
//
// The second form draws review sheets of the stored pictures.
//
// A missing or unreadable source, a picture of the wrong size or an empty
// picture stops the run with the row's name and status 1.

#include "Families.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

struct Row {
    int line = 0;
    QString accessor;
    int width = 0;
    int height = 0;
    QString kind;
    QString subject;
    QString source;
    QString licence;
    QStringList aliases;

    bool isPicture() const { return !kind.startsWith("icon"); }
    QString fileStem() const { return kind == "two-variant-pale" ? accessor + "Pale" : accessor; }
};

const QStringList& knownKinds()
{
    static const QStringList kinds = {"pixmap",   "two-variant", "two-variant-pale", "set",
                                      "pale-set", "icon",        "icon-two-variant", "icon-svg"};
    return kinds;
}

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "imagegen: %s\n", qPrintable(message));
    std::exit(1);
}

QList<Row> readManifest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(path + ": cannot open: " + file.errorString());
    QList<Row> rows;
    QSet<QString> seen;
    int line = 0;
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).remove('\n');
        ++line;
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        const QStringList fields = text.split('\t');
        const QString where = QString("%1:%2").arg(path).arg(line);
        if (fields.size() != 7)
            fail(where + QString(": %1 fields, expected 7").arg(fields.size()));
        Row row;
        row.line = line;
        row.accessor = fields[0];
        const QStringList size = fields[1].split('x');
        bool okW = false, okH = false;
        if (size.size() == 2) {
            row.width = size[0].toInt(&okW);
            row.height = size[1].toInt(&okH);
        }
        if (!okW || !okH || row.width <= 0 || row.height <= 0 || row.width > 4096 || row.height > 4096)
            fail(where + ": " + row.accessor + ": bad size " + fields[1]);
        row.kind = fields[2];
        if (!knownKinds().contains(row.kind))
            fail(where + ": " + row.accessor + ": unknown kind " + row.kind);
        row.subject = fields[3];
        row.source = fields[4];
        row.licence = fields[5];
        if (fields[6] != "-")
            row.aliases = fields[6].split(',');
        if (row.source.isEmpty() || row.licence.isEmpty())
            fail(where + ": " + row.accessor + ": no source or licence");
        if (seen.contains(row.fileStem() + "/" + row.kind.left(4)))
            fail(where + ": " + row.accessor + ": listed twice");
        seen.insert(row.fileStem() + "/" + row.kind.left(4));
        rows << row;
    }
    return rows;
}

void drawSvg(QImage* image, const QByteArray& document, const QString& what)
{
    QSvgRenderer renderer(document);
    if (!renderer.isValid())
        fail(what + ": the SVG document does not parse");
    QSizeF box = renderer.viewBoxF().size();
    if (box.isEmpty())
        box = renderer.defaultSize();
    const QSizeF fitted = box.scaled(image->size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((image->width() - fitted.width()) / 2, (image->height() - fitted.height()) / 2),
                        fitted);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
}

// Dark-blue and black line work becomes pale blue and white; coloured marks
// keep their colours.
void recolourPale(QImage* image)
{
    for (int y = 0; y < image->height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < image->width(); ++x) {
            const QColor colour = QColor::fromRgba(line[x]);
            if (colour.alpha() == 0)
                continue;
            const int hue = colour.hsvHue();
            const int saturation = colour.hsvSaturation();
            const int value = colour.value();
            QColor pale;
            if (saturation < 60 && value < 150)
                pale = QColor::fromHsv(0, 0, 255 - value / 4);
            else if (hue >= 190 && hue <= 260 && value < 170)
                pale = QColor::fromHsv(hue, std::min(saturation, 90), 240);
            else
                continue;
            pale.setAlpha(colour.alpha());
            line[x] = pale.rgba();
        }
    }
}

QImage render(const Row& row, const QString& themes)
{
    const QString what = QString("%1 (%2 line %3)").arg(row.accessor, row.kind).arg(row.line);
    QImage image(row.width, row.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QString source = row.source;
    bool pale = false;
    if (source.endsWith(" recolour=pale")) {
        pale = true;
        source.chop(int(qstrlen(" recolour=pale")));
    }
    if (source.startsWith("own:")) {
        QString error;
        const QString document = familySvg(source.mid(4), row.width, row.height, &error);
        if (document.isEmpty())
            fail(what + ": " + error);
        drawSvg(&image, document.toUtf8(), what);
    } else {
        const QStringList parts = source.split(' ');
        if (parts.size() != 3)
            fail(what + ": source is neither own nor package, version and file: " + source);
        // A theme file is named by its path under the themes directory.
        if (parts[2].startsWith('/') || parts[2].split('/').contains(".."))
            fail(what + ": the source file is not a path under the themes directory: " + parts[2]);
        const QString path = themes + "/" + parts[2];
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(what + ": cannot read " + path + ": " + file.errorString());
        const QByteArray bytes = file.readAll();
        if (path.endsWith(".svg")) {
            drawSvg(&image, bytes, what);
        } else {
            QImage picture;
            if (!picture.loadFromData(bytes) || picture.isNull())
                fail(what + ": cannot decode " + path);
            picture = picture.convertToFormat(QImage::Format_ARGB32);
            if (picture.size() != image.size())
                picture = picture.scaled(image.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter painter(&image);
            painter.drawImage(QPoint((image.width() - picture.width()) / 2, (image.height() - picture.height()) / 2),
                              picture);
        }
    }
    if (pale)
        recolourPale(&image);
    if (image.size() != QSize(row.width, row.height))
        fail(what + ": rendered at the wrong size");
    bool anyPixel = false;
    for (int y = 0; y < image.height() && !anyPixel; ++y)
        for (int x = 0; x < image.width() && !anyPixel; ++x)
            anyPixel = qAlpha(image.pixel(x, y)) != 0;
    if (!anyPixel && !row.source.startsWith("own:blank"))
        fail(what + ": the picture is fully transparent");
    return image;
}

void writeText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        fail(path + ": cannot write: " + file.errorString());
    file.write(text.toUtf8());
    if (!file.commit())
        fail(path + ": cannot write: " + file.errorString());
}

const char* const generatedNote = "// Generated by images/tools/imagegen from images/manifest.tsv: do not edit.\n";

void writeTables(const QList<Row>& rows, const QString& imagesDir)
{
    QString pictures = generatedNote;
    pictures += "// ZQ_PICTURE(index, file stem, width, height): every stored PNG, in the order of\n"
                "// the table in Pictures.S.\n";
    QString assembly = "/* Generated by images/tools/imagegen from images/manifest.tsv: do not edit.\n"
                       "   The stored PNG files, uncompressed, and the table of their addresses and\n"
                       "   byte lengths (images::StoredPicture). */\n"
                       "\t.section .rodata.zq_pictures,\"a\"\n";
    QString table = "\t.section .data.rel.ro.zq_pictures,\"aw\"\n\t.balign 8\n\t.globl zqStoredPictures\n"
                    "zqStoredPictures:\n";
    QString pixmaps = generatedNote;
    pixmaps += "// ZQ_PIXMAP(accessor, picture), ZQ_TWO_VARIANT_PIXMAP(accessor, normal picture,\n"
               "// pale picture), ZQ_PIXMAP_ALIAS(alias, accessor).\n";
    QString icons = generatedNote;
    icons += "// ZQ_PNG_ICON(accessor, 16 px picture), ZQ_TWO_VARIANT_ICON(accessor, normal\n"
             "// 16 px picture, pale 16 px picture), ZQ_SVG_ICON(accessor, document stem),\n"
             "// ZQ_ICON_ALIAS(alias, accessor).\n";
    QString header = "#pragma once\n\n";
    header += generatedNote;
    header += "// The pixmap accessors: each returns the same QPixmap* on every call, built\n"
              "// from its stored PNG on the first call and never freed.\n\n"
              "class QPixmap;\n\n";

    QHash<QString, int> pictureIndex; // file stem -> index
    QHash<QString, QString> kindOf;   // accessor -> icon or pixmap
    QStringList aliasLines;
    QStringList iconAliasLines;
    QList<int> recentSet; // pictures of the image sets before an icon
    QList<int> recentPale;
    int index = 0;
    for (const Row& row : rows) {
        if (row.isPicture()) {
            pictureIndex.insert(row.fileStem(), index);
            pictures +=
                QString("ZQ_PICTURE(%1, %2, %3, %4)\n").arg(index).arg(row.fileStem()).arg(row.width).arg(row.height);
            assembly += QString("zq_picture_%1:\n\t.incbin \"@ZQ_IMAGES_PNG_DIR@/%2.png\"\nzq_picture_%1_end:\n")
                            .arg(index)
                            .arg(row.fileStem());
            table += QString("\t.quad zq_picture_%1, zq_picture_%1_end - zq_picture_%1\n").arg(index);
            if (row.kind == "set")
                recentSet << index;
            if (row.kind == "pale-set")
                recentPale << index;
            ++index;
        }
        const QString comment = QString("%1x%2 %3").arg(row.width).arg(row.height).arg(row.subject);
        if (row.kind == "pixmap" || row.kind == "set" || row.kind == "pale-set") {
            pixmaps += QString("ZQ_PIXMAP(%1, %2)\n").arg(row.accessor).arg(index - 1);
            header += QString("// %1\nQPixmap* %2();\n").arg(comment, row.accessor);
            kindOf.insert(row.accessor, "pixmap");
        } else if (row.kind == "two-variant-pale") {
            const int normal = pictureIndex.value(row.accessor, -1);
            if (normal < 0)
                fail(row.accessor + ": pale picture without its normal picture before it");
            pixmaps += QString("ZQ_TWO_VARIANT_PIXMAP(%1, %2, %3)\n").arg(row.accessor).arg(normal).arg(index - 1);
            header += QString("// %1; pale on dark backgrounds\nQPixmap* %2();\n").arg(comment, row.accessor);
            kindOf.insert(row.accessor, "pixmap");
        } else if (row.kind == "icon" || row.kind == "icon-two-variant") {
            const bool two = row.kind == "icon-two-variant";
            if (recentSet.size() != 3 || recentPale.size() != (two ? 3 : 0))
                fail(row.accessor + ": an icon must follow its image sets (16, 22 and 32 px" +
                     (two ? QString(", normal then pale)") : QString(")")));
            if (two)
                icons +=
                    QString("ZQ_TWO_VARIANT_ICON(%1, %2, %3)\n").arg(row.accessor).arg(recentSet[0]).arg(recentPale[0]);
            else
                icons += QString("ZQ_PNG_ICON(%1, %2)\n").arg(row.accessor).arg(recentSet[0]);
            kindOf.insert(row.accessor, "icon");
        } else if (row.kind == "icon-svg") {
            QString stem = row.accessor;
            stem.chop(4);
            icons += QString("ZQ_SVG_ICON(%1, %2)\n").arg(row.accessor, stem);
            kindOf.insert(row.accessor, "icon");
        }
        if (row.kind.startsWith("icon")) {
            recentSet.clear();
            recentPale.clear();
        }
        if (row.kind == "two-variant")
            continue; // its aliases follow the loop, once the accessor exists
        for (const QString& alias : row.aliases) {
            if (row.kind.startsWith("icon"))
                iconAliasLines << QString("ZQ_ICON_ALIAS(%1, %2)\n").arg(alias, row.accessor);
            else
                aliasLines << QString("ZQ_PIXMAP_ALIAS(%1, %2)\n").arg(alias, row.accessor);
        }
    }
    // Aliases given on the normal row of a two-variant accessor.
    for (const Row& row : rows)
        if (row.kind == "two-variant")
            for (const QString& alias : row.aliases)
                aliasLines << QString("ZQ_PIXMAP_ALIAS(%1, %2)\n").arg(alias, row.accessor);
    if (!recentSet.isEmpty() || !recentPale.isEmpty())
        fail("image-set pictures after the last icon");
    header += "\n// Other names of the pictures above: each returns its picture's pointer.\n";
    for (const QString& line : aliasLines) {
        const QString alias = line.section('(', 1).section(',', 0, 0);
        const QString target = line.section(", ", 1).section(')', 0, 0);
        if (kindOf.contains(alias))
            fail(alias + ": an alias with the name of an accessor");
        header += QString("// %1\nQPixmap* %2();\n").arg(target, alias);
        pixmaps += line;
    }
    for (const QString& line : iconAliasLines)
        icons += line;
    header += "\nnamespace images {\n\n// The pixmap accessors' count and their names, in manifest order.\n"
              "constexpr int pixmapAccessorCount = " +
              QString::number(kindOf.size() - kindOf.keys(QString("icon")).size()) + ";\n\n} // namespace images\n";
    table += QString("\t.globl zqStoredPictureCount\n\t.balign 8\nzqStoredPictureCount:\n\t.quad %1\n").arg(index);
    writeText(imagesDir + "/generated/Pictures.inc", pictures);
    writeText(imagesDir + "/generated/Pictures.S.in", assembly + table + "\t.section .note.GNU-stack,\"\",@progbits\n");
    writeText(imagesDir + "/generated/PixmapAccessors.inc", pixmaps);
    writeText(imagesDir + "/generated/IconAccessors.inc", icons);
    writeText(imagesDir + "/Pixmaps.h", header);
}

// One review sheet per size group: every stored picture on a light and a dark
// square, its name below, sheet-<group>.png in the directory.
void writeContactSheets(const QList<Row>& rows, const QString& imagesDir, const QString& outDir)
{
    struct Group {
        const char* name;
        std::function<bool(const Row&)> holds;
    };
    const Group groups[] = {
        {"16", [](const Row& r) { return r.width == 16 && r.height == 16; }},
        {"20-32", [](const Row& r) { return r.width == r.height && r.width >= 20 && r.width <= 32; }},
        {"small",
         [](const Row& r) { return r.width <= 40 && r.height <= 40 && !(r.width == r.height && r.width >= 16); }},
        {"large", [](const Row& r) { return r.width > 40 || r.height > 40; }},
    };
    QDir().mkpath(outDir);
    QFont font("DejaVu Sans");
    font.setPixelSize(9);
    const QFontMetrics metrics(font);
    for (const Group& group : groups) {
        QList<const Row*> members;
        for (const Row& row : rows)
            if (row.isPicture() && group.holds(row))
                members << &row;
        if (members.isEmpty())
            continue;
        // Cells flow left to right, each as wide as its picture twice or its name.
        const int sheetWidth = 1800;
        QList<QRect> cells;
        int x = 0, y = 0, lineHeight = 0;
        for (const Row* row : members) {
            const QSize cell(std::max(120, 2 * row->width + 12), row->height + 14 + metrics.height());
            if (x > 0 && x + cell.width() > sheetWidth)
                x = 0, y += lineHeight, lineHeight = 0;
            cells << QRect(QPoint(x, y), cell);
            x += cell.width();
            lineHeight = std::max(lineHeight, cell.height());
        }
        QImage sheet(sheetWidth, y + lineHeight, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.setFont(font);
        for (int i = 0; i < members.size(); ++i) {
            const Row& row = *members[i];
            const QPoint at = cells[i].topLeft();
            const int cellWidth = cells[i].width();
            const QImage picture(imagesDir + "/png/" + row.fileStem() + ".png");
            const QRect light(at + QPoint(4, 4), QSize(row.width, row.height));
            const QRect dark = light.translated(row.width + 4, 0);
            painter.fillRect(light, QColor("#f0f0f0"));
            painter.fillRect(dark, QColor("#303030"));
            painter.drawImage(light.topLeft(), picture);
            painter.drawImage(dark.topLeft(), picture);
            painter.setPen(Qt::black);
            painter.drawText(QRect(at.x() + 2, at.y() + row.height + 8, cellWidth - 4, metrics.height()), Qt::AlignLeft,
                             metrics.elidedText(row.fileStem(), Qt::ElideMiddle, cellWidth - 4));
        }
        painter.end();
        const QString path = outDir + "/sheet-" + group.name + ".png";
        if (!sheet.save(path, "PNG"))
            fail("cannot write " + path);
        std::printf("%s\n", qPrintable(path));
    }
}

struct ThemePackage {
    const char* name;
    const char* upstream;
    const char* licence;
};

const ThemePackage themePackages[] = {
    {"tango-icon-theme", "http://tango.freedesktop.org/", "public domain"},
    {"breeze-icon-theme", "https://invent.kde.org/frameworks/breeze-icons", "LGPL-3+"},
    {"oxygen-icon-theme", "https://invent.kde.org/frameworks/oxygen-icons", "LGPL-3+"},
    {"adwaita-icon-theme", "https://gitlab.gnome.org/GNOME/adwaita-icon-theme", "CC-BY-SA-3.0 or LGPL-3"},
};

// ATTRIBUTION.md: per theme package its version, upstream, licence and the
// files taken with the pictures made from them.
void writeAttribution(const QList<Row>& rows, const QString& imagesDir)
{
    QString text = "# Attribution of the pictures\n\n"
                   "Generated by images/tools/imagegen from images/manifest.tsv: do not edit.\n\n"
                   "The pictures in png/ are rendered from the rows of manifest.tsv. A row whose\n"
                   "source begins with \"own:\" is a drawing of this project (own work, under the\n"
                   "project's terms): the geometric families, the neutral vendor-logo placeholders\n"
                   "and the maker and product pictures. The other rows are icons of the Debian\n"
                   "icon-theme packages below, rendered to the catalogue size; a source ending in\n"
                   "\"recolour=pale\" is that icon with its dark line work lightened. The licence\n"
                   "texts and each package's Debian copyright file are in licences/.\n";
    int own = 0;
    QMap<QString, QMap<QString, QStringList>> taken; // package version -> file -> pictures
    for (const Row& row : rows) {
        if (!row.isPicture())
            continue;
        if (row.source.startsWith("own:")) {
            ++own;
            continue;
        }
        const QStringList parts = row.source.split(' ');
        taken[parts[0] + " " + parts[1]][parts[2]] << row.fileStem();
    }
    text += QString("\nOwn drawings: %1 pictures.\n").arg(own);
    for (const ThemePackage& package : themePackages) {
        for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
            if (it.key().section(' ', 0, 0) != QLatin1String(package.name))
                continue;
            text += QString("\n## %1\n\n- Package: %1 %2 (Debian 12)\n- Upstream: %3\n- Licence: %4 "
                            "(licences/%1.copyright)\n- Files taken: %5, for %6 pictures\n\n")
                        .arg(package.name, it.key().section(' ', 1), package.upstream, package.licence)
                        .arg(it.value().size())
                        .arg([&] {
                            int n = 0;
                            for (const QStringList& pictures : it.value())
                                n += pictures.size();
                            return n;
                        }());
            text += "| file | pictures |\n|---|---|\n";
            for (auto file = it.value().cbegin(); file != it.value().cend(); ++file)
                text += QString("| %1 | %2 |\n").arg(file.key(), file.value().join(", "));
        }
    }
    writeText(imagesDir + "/ATTRIBUTION.md", text);
}

} // namespace

// LeakSanitizer (sanitizer builds): Qt's offscreen platform keeps blocks to
// the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString themes = "/usr/share/icons";
    bool tableOnly = false;
    QString sheets;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        if (option == "--themes" && !args.isEmpty())
            themes = args.takeFirst();
        else if (option == "--table-only")
            tableOnly = true;
        else if (option == "--contact-sheets" && !args.isEmpty())
            sheets = args.takeFirst();
        else
            fail("unknown option " + option);
    }
    if (args.size() != 2)
        fail("usage: imagegen [--themes DIR] [--table-only | --contact-sheets DIR] MANIFEST IMAGES_DIR");
    const QList<Row> rows = readManifest(args[0]);
    const QString imagesDir = args[1];
    if (!sheets.isEmpty()) {
        writeContactSheets(rows, imagesDir, sheets);
        return 0;
    }
    // Every picture renders and the tables check out before any file is
    // written, so a bad row leaves the committed files as they were.
    QList<QPair<QString, QImage>> pictures;
    if (!tableOnly)
        for (const Row& row : rows)
            if (row.isPicture())
                pictures.append({row.fileStem() + ".png", render(row, themes)});
    QDir().mkpath(imagesDir + "/generated");
    writeTables(rows, imagesDir);
    int written = 0;
    if (!tableOnly) {
        QDir().mkpath(imagesDir + "/png");
        QSet<QString> files;
        for (const auto& picture : pictures) {
            const QString path = imagesDir + "/png/" + picture.first;
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || !picture.second.save(&file, "PNG") || !file.commit())
                fail("cannot write " + path);
            files.insert(picture.first);
            ++written;
        }
        // Pictures whose rows are gone.
        for (const QString& name : QDir(imagesDir + "/png").entryList({"*.png"}, QDir::Files))
            if (!files.contains(name))
                QFile::remove(imagesDir + "/png/" + name);
    }
    writeAttribution(rows, imagesDir);
    std::printf("imagegen: %d rows, %d pictures written\n", int(rows.size()), written);
    return 0;
}
