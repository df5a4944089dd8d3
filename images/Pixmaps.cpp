#include "Pixmaps.h"

#include "ImageCache.h"

#include <QPixmap>

// One accessor per picture row of the manifest. A plain accessor shares the
// cell of its stored picture; a two-variant accessor has a cell of its own,
// filled on its first call with the picture the dark-background flag picks
// then.

#define ZQ_PIXMAP(accessor, picture)                                                                                   \
    QPixmap* accessor()                                                                                                \
    {                                                                                                                  \
        return images::picturePixmap(picture);                                                                         \
    }
#define ZQ_TWO_VARIANT_PIXMAP(accessor, normal, pale)                                                                  \
    QPixmap* accessor()                                                                                                \
    {                                                                                                                  \
        static QPixmap* cell = nullptr;                                                                                \
        return images::twoVariantPixmap(&cell, normal, pale);                                                          \
    }
#define ZQ_PIXMAP_ALIAS(alias, accessor)                                                                               \
    QPixmap* alias()                                                                                                   \
    {                                                                                                                  \
        return accessor();                                                                                             \
    }
#include "images/generated/PixmapAccessors.inc"
#undef ZQ_PIXMAP
#undef ZQ_TWO_VARIANT_PIXMAP
#undef ZQ_PIXMAP_ALIAS
