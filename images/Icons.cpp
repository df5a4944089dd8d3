/*
 * Turns the stored pictures and SVG documents into the process-wide QIcon objects that the
 * accessors hand out. The macros below are templates for whole functions, and the generated list
 * included after them expands each of its rows into one accessor. Every accessor except an alias
 * keeps its icon in a static cell of its own, filled on the first call through newPngIcon() or
 * newSvgIcon(). PNG accessors get their pixmap from the picture cells of ImageCache.h, so the
 * pixmap is shared while the icon is not.
 */
#include "Icons.h"

#include "ImageCache.h"
#include "SvgIcon.h"
#include "SvgIconDocuments.h"

#include <QIcon>
#include <QPixmap>

namespace {

// An icon of the picture for mode Normal and state Off only; the toolkit
// derives the other looks from it. A null picture leaves the icon empty.
QIcon* newPngIcon(const QPixmap& picture)
{
    // Ownership passes to the accessor's static cell, which keeps the icon until the process ends;
    // callers must not delete it.
    QIcon* icon = new QIcon;
    icon->addPixmap(picture, QIcon::Normal, QIcon::Off);
    return icon;
}

// Unlike the PNG path this touches no picture cell and does not raise pixmapLoadCount().
QIcon* newSvgIcon(const char* document)
{
    QIcon* icon = new QIcon;
    svgIcon(icon, document, false);
    return icon;
}

} // namespace

// A PNG icon loads its picture on every call before it looks at its own cell,
// so that after the flag changed the picture it would choose now is loaded.
#define ZQ_PNG_ICON(name, picture)                                                                                     \
    QIcon* name()                                                                                                      \
    {                                                                                                                  \
        static QIcon* cell = nullptr;                                                                                  \
        QPixmap* pixmap = images::picturePixmap(picture);                                                              \
        if (!cell)                                                                                                     \
            cell = newPngIcon(*pixmap);                                                                                \
        return cell;                                                                                                   \
    }
// The flag is read on every call but shapes the icon only on the first. If it is switched on after
// that, the next call loads the pale picture into its cell and still returns the icon built from
// the normal one.
#define ZQ_TWO_VARIANT_ICON(name, picture, palePicture)                                                                \
    QIcon* name()                                                                                                      \
    {                                                                                                                  \
        static QIcon* cell = nullptr;                                                                                  \
        QPixmap* pixmap = images::picturePixmap(useDarkThemeIcons() ? palePicture : picture);                          \
        if (!cell)                                                                                                     \
            cell = newPngIcon(*pixmap);                                                                                \
        return cell;                                                                                                   \
    }
// The document is found by token pasting: the row for backIcon reads backIconSvg, so a document's
// name must be the accessor's name followed by Svg.
#define ZQ_SVG_ICON(name, stem)                                                                                        \
    QIcon* name()                                                                                                      \
    {                                                                                                                  \
        static QIcon* cell = nullptr;                                                                                  \
        if (!cell)                                                                                                     \
            cell = newSvgIcon(name##Svg);                                                                              \
        return cell;                                                                                                   \
    }
// An alias has no cell: it returns the same pointer as the accessor it names, so both names always
// show one icon.
#define ZQ_ICON_ALIAS(alias, name)                                                                                     \
    QIcon* alias()                                                                                                     \
    {                                                                                                                  \
        return name();                                                                                                 \
    }

#include "images/generated/IconAccessors.inc"

#undef ZQ_PNG_ICON
#undef ZQ_TWO_VARIANT_ICON
#undef ZQ_SVG_ICON
#undef ZQ_ICON_ALIAS
