// Painting: the gutter with its line numbers, the rows with their highlights,
// the text, the selection and the caret.
#include "CodeEdit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

QColor schemeColour(int index)
{
    if (index < 0 || index >= int(currentColorScheme.entries.size()))
        return QColor();
    return currentColorScheme.entries.at(size_t(index)).foreground;
}

// The line with its tabs expanded from display column 0.
QString expandTabs(const QString& text, int tabSize)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            out += QString(tabSize - out.size() % tabSize, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}

} // namespace

void CodeEdit::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int gutter = gutterWidth();
    const QPalette& pal = palette();
    const QColor background = schemeColour(ColorScheme::Background);
    painter.fillRect(QRect(gutter, 0, width() - gutter, height()), background.isValid() ? background : pal.base());
    if (gutter > 0) {
        painter.fillRect(QRect(0, 0, gutter - 2, height()), pal.button());
        painter.fillRect(QRect(gutter - 2, 0, 2, height()), pal.base());
    }
    const CodeBufferPosition caretDisplay = visualPosition(caret);
    const int caretY = caretShown && caretPainted && isLineVisible(caret) ? lineY(caret.line) : -1;
    const bool selectionExists = selecting();
    const int rows = visibleLines + 1;
    for (int row = 0; row < rows; ++row) {
        const int line = m_topLine + row;
        if (lineY(line) > event->rect().bottom())
            break;
        paintLine(painter, event, line, document.lineRecord(line), caretDisplay, selectionExists, caretY);
    }
}

void CodeEdit::paintSelectionExtent(QPainter& painter, int line, const QColor& colour)
{
    const CodeBufferPosition first = std::min(anchor, end);
    const CodeBufferPosition last = std::max(anchor, end);
    if (line < first.line || line > last.line)
        return;
    int from;
    int to;
    if (selectionMode == BlockSelection) {
        from = visualPosition(CodeBufferPosition(line, std::min(anchor.column, end.column))).column;
        to = visualPosition(CodeBufferPosition(line, std::max(anchor.column, end.column))).column;
        if (from == to)
            to = from;
    } else {
        from = line == first.line ? visualPosition(first).column : 0;
        to = line == last.line ? visualPosition(last).column : -1;
    }
    const int gutter = gutterWidth();
    const double left = gutter + columnX(CodeBufferPosition(line, from));
    const double right = to < 0 ? width() : gutter + columnX(CodeBufferPosition(line, to));
    const QRectF area(left, lineY(line), std::max(selectionMode == BlockSelection ? 1.0 : 0.0, right - left),
                      lineHeight);
    if (colour.isValid()) {
        painter.fillRect(area, colour);
    } else {
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(area, Qt::white);
        painter.restore();
    }
}

void CodeEdit::paintLine(QPainter& painter, QPaintEvent* event, int line, const CodeEditLine* record,
                         CodeBufferPosition caretDisplay, bool selectionExists, int caretY)
{
    (void)event;
    const int gutter = gutterWidth();
    const int y = lineY(line);
    const QRect row(gutter, y, width() - gutter, lineHeight);
    const QPalette& pal = palette();
    if (record) {
        if (highlightCursorLine && line == caret.line)
            painter.fillRect(row, schemeColour(ColorScheme::CursorLineHighlight));
        if (highlightBookmarkedLines && (record->flags & CodeEditLine::Bookmark) && bookmarkLineColour)
            painter.fillRect(row, *bookmarkLineColour);
        if (line == executionLine) {
            const QColor execution =
                schemeColour(hasFocus() ? ColorScheme::FocusedExecutionLine : ColorScheme::NonFocusedExecutionLine);
            if (execution.isValid())
                painter.fillRect(row, execution);
        }
    }
    if (selectionExists && hasSelection()) {
        QColor colour = schemeColour(ColorScheme::Selection);
        if (!colour.isValid())
            colour = pal.color(QPalette::Highlight);
        paintSelectionExtent(painter, line, colour);
    }
    if (record) {
        painter.save();
        painter.setClipRect(row);
        QColor text = schemeColour(ColorScheme::Text);
        if (!text.isValid())
            text = pal.color(QPalette::Text);
        if (isLineSkipped(line))
            text.setAlpha(inactiveCodeAlpha);
        painter.setPen(text);
        painter.setFont(textFont);
        QString shown = expandTabs(record->text, tabWidth());
        if (m_leftColumn > 0)
            shown = shown.mid(m_leftColumn);
        painter.drawText(QPointF(gutter, y + fontAscent), shown);
        painter.restore();
    }
    if (gutter > 0 && record && lineNumberingMode >= 1 && lineNumberingMode <= 4) {
        const int number = line + 1;
        const bool highlighted = line == caret.line;
        const bool shown = lineNumberingMode == 2 || highlighted || (lineNumberingMode == 3 && number % 5 == 0) ||
                           (lineNumberingMode == 4 && number % 10 == 0);
        if (shown) {
            painter.setFont(lineNumberFont);
            painter.setPen(pal.color(highlighted ? QPalette::Shadow : QPalette::Dark));
            painter.drawText(QRect(gutterIconWidth, y, gutter - gutterIconWidth - 5, lineHeight),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
        }
    }
    if (caretY == y) {
        const int style = caretStyle() & 3;
        const double x = gutter + columnX(caretDisplay);
        const QColor caretColour = schemeColour(style == 1 ? ColorScheme::OverwriteCursor : ColorScheme::InsertCursor);
        const QColor colour = caretColour.isValid() ? caretColour : pal.color(QPalette::Text);
        if (style == 2)
            painter.fillRect(QRectF(x, y, 2, lineHeight), colour);
        else if (style == 1)
            painter.fillRect(QRectF(x, y, spaceWidth, lineHeight), colour);
        else
            painter.fillRect(QRectF(x, y + lineHeight - 2, spaceWidth, 2), colour);
    }
}
