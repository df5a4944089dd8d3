// Printing through the print layer: one page of styled lines at a time in
// the print font.
#include "CodeEdit.h"

#include "editor/tokenizers/CodeEditParser.h"
#include "gui/core/PrintContext.h"

#include <QPainter>

// The caller first starts the print, which stores the painter and measures the line height and
// ascent shared by the later steps. It then paginates, which fixes the lines per page, and prints
// pages by an index counted from 0. Pagination must come second, because it divides by that line
// height and yields no lines while the height is 0. Each printed line is tokenized on its own from
// its stored start state and drawn run by run.
void CodeEdit::beginPrint(PrintContext* context)
{
    printState.painter = context ? context->painter : nullptr;
    QPainter* painter = printState.painter;
    if (!painter)
        return;
    painter->setFont(printFont);
    printLineHeight = painter->fontMetrics().lineSpacing();
    printAscent = painter->fontMetrics().ascent();
    // The index is a set of style bits: 1 gives weight 75, 2 italic and 4 underline, so entry 5 is
    // heavy and underlined. Height and ascent keep the largest value of the eight, so lines of
    // mixed styles share one spacing and baseline.
    for (int i = 0; i < 8; ++i) {
        QFont font = printFont;
        font.setWeight((i & 1) ? 75 : 50);
        font.setItalic(i & 2);
        font.setUnderline(i & 4);
        printStyleFonts[i] = font;
        painter->setFont(font);
        printLineHeight = std::max(printLineHeight, painter->fontMetrics().lineSpacing());
        printAscent = std::max(printAscent, painter->fontMetrics().ascent());
    }
}

void CodeEdit::paginate(PrintContext* context)
{
    printState.body = context ? context->deviceRect : QRect();
    linesPerPage = printLineHeight > 0 ? printState.body.width() / printLineHeight : 0;
}

int CodeEdit::pageCount()
{
    // A body lower than one line holds nothing.
    const int perPage = printLineHeight > 0 ? printState.body.width() / printLineHeight : 0;
    if (perPage < 1)
        return 0;
    // Rounds up, so a part-filled last page counts: 50 lines per page and 101 lines give 150 / 50
    // = 3.
    return (perPage + document.lineCount() - 1) / perPage;
}

void CodeEdit::printPage(int page)
{
    QPainter* painter = printState.painter;
    if (!painter || linesPerPage < 1 || page < 0)
        return;
    CodeEditParser* tokenizer = document.parser();
    for (int i = 0; i < linesPerPage; ++i) {
        const qint64 n = qint64(page) * linesPerPage + i;
        const CodeEditLine* record = n < document.lineCount() ? document.lineRecord(int(n)) : nullptr;
        QString display = record ? CodeEditBuffer::displayText(record->text, tabWidth(), showWhitespace) : QString();
        // An escape character in the document itself would be read as a style change by the run
        // reader, so it is swapped out before styling.
        display.replace(QChar(styleEscape), QChar(0xFFFD));
        const ushort* styled = display.utf16();
        if (tokenizer && record) {
            tokenizer->state = std::max(record->startState, 0);
            ushort* out = styleBuffer(display.size());
            int braceDelta = 0;
            tokenizer->nextToken(display.utf16(), out, &braceDelta);
            styled = out;
        }
        const int y = i * printLineHeight + printAscent;
        double x = 0;
        StyledRunReader runs(styled);
        while (runs.next()) {
            const QString run = runs.text();
            const size_t entry = size_t(runs.style());
            const ColorSchemeEntry* scheme =
                entry < currentColorScheme.entries.size() ? &currentColorScheme.entries[entry] : nullptr;
            painter->setFont(printStyleFonts[scheme ? scheme->flags & 7 : 0]);
            painter->setPen(scheme ? scheme->foreground : QColor());
            painter->drawText(QPointF(x, y), run);
            x += painter->fontMetrics().horizontalAdvance(run);
        }
    }
}
