/*
 * Draws colour swatches on demand and keeps them in a static table, so the returned pointers stay
 * valid and the caller must not delete them.
 */
#include "IndexedColourPixmap.h"

#include "RezovoLinearGradient.h"

#include <QPainter>
#include <QPixmap>

#include <memory>

const QPixmap* indexedColourPixmap(int n)
{
    static std::unique_ptr<QPixmap> table[64];
    static const QPixmap none;
    if (n < 0 || n >= 64)
        return &none;
    if (!table[n]) {
        auto pixmap = std::make_unique<QPixmap>(16, 16);
        pixmap->fill(Qt::transparent);
        QPainter painter(pixmap.get());
        // Numbers without a filled row in the style table, such as 0, 26 and 63, leave the swatch
        // transparent.
        RezovoLinearGradient(n | RezovoLinearGradient::AllEdges).paint(&painter, QRectF(0, 0, 16, 16), true, 5);
        painter.end();
        table[n] = std::move(pixmap);
    }
    return table[n].get();
}
