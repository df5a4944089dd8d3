#pragma once

// Reading the difference view back: rows as number, colour code and text,
// context-menu entries, rendered panes and pixel counts.

#include "vcs/diff/DiffDisplayWidget.h"
#include "vcs/diff/DiffTextView.h"

#include "gui/commands/RezovoPopupMenu.h"

#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>
#include <memory>

namespace difftest {

// Each row as "number:code:text" (the text without escapes), a filler row
// as ""; the empty row after the last line feed is left out.
inline QStringList paneRows(const TextLogWidget& pane)
{
    static const QRegularExpression numbered(QStringLiteral("^ *(\\d+) \\x1b\\[(\\d+)m"));
    QStringList rows;
    for (int row = 0; row + 1 < pane.lineCount(); ++row) {
        const QRegularExpressionMatch match = numbered.match(pane.lineText(row));
        if (!match.hasMatch()) {
            rows << pane.plainLineText(row);
            continue;
        }
        // The number and its blank come before the first escape.
        const int prefix = match.capturedStart(2) - 2;
        rows << match.captured(1) + QLatin1Char(':') + match.captured(2) + QLatin1Char(':') +
                    pane.plainLineText(row).mid(prefix);
    }
    return rows;
}

inline QStringList menuEntries(DiffTextView* pane)
{
    const std::unique_ptr<RezovoPopupMenu> menu(pane->createContextMenu());
    QStringList entries;
    for (int i = 0; i < menu->count(); ++i) {
        const QString text = menu->text(menu->idAt(i));
        if (!text.isEmpty())
            entries << text;
    }
    return entries;
}

inline QImage paneImage(TextLogWidget& pane)
{
    QImage image(pane.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    pane.viewport()->render(&image);
    return image;
}

// How many pixels of the rectangle are within tolerance of the colour in
// every channel.
inline int pixelsNear(const QImage& image, const QRect& area, const QColor& color, int tolerance = 8)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= tolerance &&
                std::abs(pixel.green() - color.green()) <= tolerance &&
                std::abs(pixel.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// The cell of a character column of a row, as the pane draws it.
inline QRect characterCell(const TextLogWidget& pane, int row, int column)
{
    const int advance = pane.fontMetrics().horizontalAdvance(QLatin1Char('M'));
    return QRect(2 - pane.contentsX() + column * advance, (row - pane.contentsY()) * pane.lineHeight(), advance,
                 pane.lineHeight());
}

} // namespace difftest
