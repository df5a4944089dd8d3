// Painting: the gutter with its line numbers and icons, the rows with their
// highlights and marks, the styled text, the selection, the delimiter boxes,
// the column guides and the caret.
#include "CodeEdit.h"
#include "editor/tokenizers/CodeEditParser.h"

#include "gui/style/IndexedColourPixmap.h"
#include "qtx/TextHelpers.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>

#include <cstring>

namespace {

// An index outside the scheme gives an invalid colour, as an entry without a colour may. Callers
// test isValid() and then take a palette colour or leave the item out.
QColor schemeColour(int index)
{
    if (index < 0 || index >= int(currentColorScheme.entries.size()))
        return QColor();
    return currentColorScheme.entries.at(size_t(index)).foreground;
}

// The result is not null: an index outside the scheme gives a shared empty entry. Other results
// point into the scheme's own list and hold just until that list changes, so they are not to be
// kept.
const ColorSchemeEntry* schemeEntry(int index)
{
    static const ColorSchemeEntry none;
    if (index < 0 || index >= int(currentColorScheme.entries.size()))
        return &none;
    return &currentColorScheme.entries.at(size_t(index));
}

// Attribute bits a run may carry besides its entry.
constexpr int wavyUnderline = 0x100;

// Printable ASCII in a fixed-pitch font drawn as its glyphs, one to a cell,
// without the text shaping that a plain drawText does at every paint. The
// glyphs of a font are looked up once; a font whose face is not the one
// asked for (a synthetic bold or italic), lacks a glyph or whose glyphs are
// not one cell wide is left to drawText.
class AsciiGlyphs {
public:
    // Each refusal comes before the first call on the painter, so after false the caller can draw
    // the same text with drawText and nothing appears twice.
    bool draw(QPainter& painter, const QPointF& baseline, const ushort* text, int length, const QFont& font,
              double cell)
    {
        for (int k = 0; k < length; ++k) {
            if (text[k] < 0x20 || text[k] > 0x7E)
                return false;
        }
        const Face& face = faceOf(font, cell);
        if (!face.usable)
            return false;
        QVector<quint32> glyphs(length);
        QVector<QPointF> positions(length);
        for (int k = 0; k < length; ++k) {
            glyphs[k] = face.glyphs[text[k] - 0x20];
            // Each place is computed from the column rather than summed from the advances, so
            // rounding does not build up along the row.
            positions[k] = QPointF(k * cell, 0);
        }
        QGlyphRun run;
        run.setRawFont(face.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        // A raw font carries no underline; it has to be passed on through the run.
        run.setUnderline(font.underline());
        painter.drawGlyphRun(baseline, run);
        return true;
    }

    // Has the font engine render every glyph at each sub-pixel offset a row
    // of the columns may put it at, once per face, so that the first paint
    // of new text does not: drawn into a scratch image, where nearly all of
    // them fall outside.
    void prepare(const QFont& font, double cell, int columns)
    {
        Face& face = faceOf(font, cell);
        if (!face.usable || face.prepared)
            return;
        // Marked before the work, once for each face in the table; a face that is replaced and
        // looked up again starts unmarked.
        face.prepared = true;
        QImage scratch(8, 8, QImage::Format_RGB32);
        QPainter painter(&scratch);
        QVector<quint32> glyphs(columns);
        QVector<QPointF> positions(columns);
        // One glyph repeated along a row meets the offsets a text row can give it: with a cell of
        // 7.25 the fractions 0, .25, .5 and .75 come round again and again.
        for (int k = 0; k < columns; ++k)
            positions[k] = QPointF(k * cell, 0);
        QGlyphRun run;
        run.setRawFont(face.raw);
        run.setPositions(positions);
        // Starts at 1 because entry 0 is the space, which has nothing to render.
        for (int c = 1; c < 95; ++c) {
            glyphs.fill(face.glyphs[c]);
            run.setGlyphIndexes(glyphs);
            painter.drawGlyphRun(QPointF(0, 4), run);
        }
    }

private:
    // The outcome of one lookup, kept for failures too: usable stays false for an unfit font, and
    // the next paint learns that without examining it again.
    struct Face {
        QFont font;
        double cell = 0;
        QRawFont raw;
        quint32 glyphs[95] = {};
        bool usable = false;
        bool prepared = false;
    };
    Face& faceOf(const QFont& font, double cell)
    {
        for (Face& face : faces) {
            // The cell belongs to the key because the advances were checked against it; the same
            // font with another cell width is a new face.
            if (face.cell == cell && face.font == font)
                return face;
        }
        // The slots are reused in turn, so the seventeenth face takes the place of the first. A
        // reference returned earlier may then describe another font: use it before the next
        // lookup.
        Face& face = faces[next];
        next = (next + 1) % int(std::size(faces));
        // Clears the marks of the slot's former face; otherwise usable and prepared would be
        // carried over to the new font.
        face = Face();
        face.font = font;
        face.cell = cell;
        face.raw = QRawFont::fromFont(font);
        // Font and cell are already stored at this point, so each early return below leaves a face
        // that will be found again and is not usable.
        if (!face.raw.isValid() || face.raw.weight() != QFontInfo(font).weight() ||
            face.raw.style() != QFontInfo(font).style() || font.bold() != QFontInfo(font).bold() ||
            font.italic() != QFontInfo(font).italic())
            return face;
        QChar printable[95];
        for (int c = 0; c < 95; ++c)
            printable[c] = QChar(0x20 + c);
        int count = 95;
        if (!face.raw.glyphIndexesForChars(printable, 95, face.glyphs, &count) || count != 95)
            return face;
        QPointF advances[95];
        if (!face.raw.advancesForGlyphIndexes(face.glyphs, advances, 95))
            return face;
        for (int c = 0; c < 95; ++c) {
            // Glyph 0 stands for a missing character and is let through for the space alone. The
            // width must match closely because errors add up: an advance of 8.02 in a cell of 8
            // would be two pixels off after 100 columns.
            if ((c > 0 && face.glyphs[c] == 0) || std::abs(advances[c].x() - cell) > 0.01)
                return face;
        }
        face.usable = true;
        return face;
    }

    Face faces[16];
    int next = 0;
};

AsciiGlyphs& asciiGlyphs()
{
    // Built on first use, so that no font object is made during static initialisation, and shared
    // by the editors. Widgets paint in the GUI thread, so the table has no lock.
    static AsciiGlyphs glyphs;
    return glyphs;
}

// The parts of a kept row's key.
template <typename T> void put(QByteArray& key, const T& value)
{
    // Takes the bytes of the value as they lie in memory, which suits plain numbers and flags but
    // not types with pointers or padding; colours, positions and texts have overloads for that
    // reason.
    key.append(reinterpret_cast<const char*>(&value), int(sizeof value));
}

void put(QByteArray& key, const QColor& colour)
{
    // The validity is stored beside the value, so that an invalid colour and a valid, fully
    // transparent black give different keys.
    put(key, colour.isValid() ? colour.rgba() : QRgb(0));
    put(key, colour.isValid());
}

void put(QByteArray& key, const CodeBufferPosition& position)
{
    put(key, position.line);
    put(key, position.column);
}

void put(QByteArray& key, const QString& text)
{
    // The length goes first, so that neighbouring texts cannot be confused: "ab" and "c" give
    // other bytes than "a" and "bc".
    put(key, int(text.size()));
    key.append(reinterpret_cast<const char*>(text.utf16()), int(text.size() * sizeof(ushort)));
}

} // namespace

void CodeEdit::prepareGlyphs()
{
    // A width of 1000 and a cell of 8 give 127 columns, two of them spare for characters cut at
    // the edges. The limit of 400 bounds the work in a very wide window.
    if (fixedPitch && spaceWidth > 0)
        asciiGlyphs().prepare(styleFont(0), spaceWidth, std::min(int(width() / spaceWidth) + 2, 400));
}

const QFont& CodeEdit::styleFont(int style) const
{
    // The low three bits of an entry's flags choose one of eight fonts; a style outside the scheme
    // gets font 0.
    return styleFonts[style >= 0 && size_t(style) < currentColorScheme.entries.size()
                          ? currentColorScheme.entries[size_t(style)].flags & 7
                          : 0];
}

const QColor CodeEdit::titleLineColour(224, 224, 255);

const QPixmap* CodeEdit::bookmarkFillPixmap(int fill)
{
    // A null result is allowed: drawGutterPixmap draws nothing for it.
    return fill > 0 ? indexedColourPixmap(fill) : nullptr;
}

void CodeEdit::drawGutterPixmap(QPainter& painter, int line, const QPixmap* pixmap)
{
    if (!pixmap || pixmap->isNull())
        return;
    painter.drawPixmap((gutterIconWidth - pixmap->width()) / 2, lineY(line) + (lineHeight - pixmap->height()) / 2,
                       *pixmap);
}

void CodeEdit::paintEvent(QPaintEvent* event)
{
    if (document.lineCount() < m_topLine + visibleLines)
        viewPastEnd();
    QPainter painter(this);
    const QRect area = event->rect();
    const int gutter = gutterWidth();
    const QPalette& pal = palette();
    if (gutter > 0) {
        painter.fillRect(QRect(0, 0, std::max(0, gutter - 2), height()) & area, pal.button());
        painter.fillRect(QRect(gutter - 2, 0, 2, height()) & area, pal.base());
    }
    CodeBufferPosition caretDisplay = CodeBufferPosition::none();
    int caretY = -1;
    // With the caret hidden caretY stays -1, which matches no row, so paintRow draws none.
    if (caretShown && caretPainted) {
        caretDisplay = visualPosition(caret);
        caretY = (caretDisplay.line - m_topLine) * lineHeight;
    }
    const bool selectionExists = hasSelection();
    // A change of frame (a horizontal scroll, say) drops the rows kept; a
    // paint whose rows cannot be kept (a strip, another device) leaves them.
    const QByteArray frame = rowFrameKey(painter, area);
    paintingKeptRows = !frame.isEmpty();
    if (paintingKeptRows) {
        if (frame != paintedRowsFrame) {
            paintedRowsFrame = frame;
            paintedRows.clear();
        }
        // The loop below paints visibleLines + 1 consecutive lines, the last perhaps cut off, and
        // each gets a slot of its own.
        paintedRows.resize(visibleLines + 1);
    }
    int rows = 0;
    const CodeEditLine* record = document.seek(m_topLine);
    for (int i = 0; i <= visibleLines; ++i) {
        // Past the end of the document the record is null, yet the row is still painted, as
        // background and gutter. The list is advanced no further from there.
        paintLine(painter, event, m_topLine + i, record, caretDisplay, selectionExists, caretY);
        ++rows;
        if (record)
            record = document.next();
    }
    const QColor background = schemeColour(ColorScheme::Background);
    painter.fillRect(QRect(gutterIconWidth, rows * lineHeight, width(), height()),
                     background.isValid() ? background : pal.color(QPalette::Base));

    const QColor guide = schemeColour(ColorScheme::Guide);
    for (const int column : options.columnGuides) {
        // The guides are drawn over the finished rows, after paintLine has kept its copies, so the
        // kept images hold no guides and the frame key need not name them. With a gutter of 40,
        // cells of 8 and 10 columns scrolled off, column 80 falls at x = 600.
        const int x = int(gutter + (column - m_leftColumn) * spaceWidth);
        painter.setPen(guide);
        painter.drawLine(x, 0, x, height());
    }

    const CodeEditDelimiterMatch& match = delimiterMatch;
    // The line joining two delimiters also lies over the rows and not in the kept images. A match
    // without a second position has nothing to join.
    if (delimiterHighlightShown && match.colour.isValid() && match.secondStart.line >= 0) {
        const int firstLeft = int(columnX(match.firstStart));
        const int secondLeft = int(columnX(match.secondStart));
        const int xa = gutter + firstLeft + (int(columnX(match.firstEnd)) - firstLeft) / 2;
        const int xb = gutter + secondLeft + (int(columnX(match.secondEnd)) - secondLeft) / 2;
        const int ya = lineY(match.firstStart.line);
        const int yb = lineY(match.secondStart.line);
        // Starts at the bottom of the first delimiter's row, or at its top if both are on one
        // line; the ticks drawn by paintRow meet it there.
        const int start = ya == yb ? ya : ya + lineHeight;
        painter.save();
        // Keeps the line out of the gutter when a delimiter has been scrolled off to the left.
        painter.setClipRect(QRect(gutter, 0, textAreaWidth(), textAreaHeight()));
        painter.setPen(QPen(match.colour, 1));
        // If the second delimiter is further right the line goes down first and then right, along
        // the top of the second row. Otherwise it goes left below the first row and then down.
        if (xa < xb) {
            painter.drawLine(xa, start, xa, yb);
            painter.drawLine(xa, yb, xb, yb);
        } else {
            painter.drawLine(xa, start, xb, start);
            painter.drawLine(xb, start, xb, yb);
        }
        painter.restore();
    }

    if (refreshAfterLoad && hasFocus()) {
        // Cleared at once, so that later paints do not start the timer again.
        refreshAfterLoad = false;
        skippedRangesTimer.setSingleShot(true);
        skippedRangesTimer.start(1000);
    }
}

void CodeEdit::paintSelectionExtent(QPainter& painter, int line, const QColor& colour)
{
    double left;
    double right;
    if (selectionMode == BlockSelection) {
        // A block covers the same two character columns in each line; they are converted line by
        // line, as tabs may shift them. Edges scrolled off to the left are held at 0.
        left = std::max(0.0, columnX(visualPosition(CodeBufferPosition(line, std::min(anchor.column, end.column)))));
        right = std::max(0.0, columnX(visualPosition(CodeBufferPosition(line, std::max(anchor.column, end.column)))));
        // A block without width over several lines is shown as a stroke one pixel wide, or it
        // could not be seen.
        if (left == right && anchor.line != end.line)
            right = left + 1;
    } else {
        const CodeBufferPosition first = std::min(anchor, end);
        const CodeBufferPosition last = std::max(anchor, end);
        left = line == first.line ? std::max(0.0, columnX(visualPosition(first))) : 0;
        right = line == last.line ? std::max(0.0, columnX(visualPosition(last))) : textAreaWidth();
    }
    const int g = gutterWidth();
    const int x = int(g + left);
    // The width is the difference of two rounded edges rather than a rounded width, so the fill
    // ends at the pixel where the next character begins.
    painter.fillRect(QRect(x, lineY(line), int(g + right) - x, lineHeight), colour);
}

bool CodeEdit::lineNumberHighlighted(int line, bool selectionExists) const
{
    bool highlighted = line == caret.line;
    if (selectionExists) {
        int anchorLine = anchor.line;
        if (anchor.line > caret.line && anchor.column == 0)
            --anchorLine;
        highlighted = highlighted || line == anchorLine;
    }
    return highlighted;
}

QByteArray CodeEdit::rowFrameKey(const QPainter& painter, const QRect& area)
{
    QByteArray key;
    // Rows are kept for an image of 32-bit pixels at one pixel a point, painted whole.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    // An empty key tells paintEvent that rows cannot be kept in this paint. The device type is
    // tested before the cast to an image further down.
    if (!target || target->devType() != QInternal::Image || dragInProgress)
        return key;
    const auto* image = static_cast<const QImage*>(target);
    // paintLine copies four bytes a pixel and finds a row in the image by adding an offset, so
    // another depth, scaling or rotation is ruled out. A strip narrower than the widget would
    // leave part of the copied row unpainted.
    if (image->depth() != 32 || image->devicePixelRatio() != 1 || devicePixelRatioF() != 1 ||
        painter.deviceTransform().type() > QTransform::TxTranslate || area.left() > 0 || area.right() < width() - 1)
        return key;
    const QPalette& pal = palette();
    const QColor background = schemeColour(ColorScheme::Background);
    // What shows through a translucent background depends on what lay below it, so such a row
    // cannot be used again.
    if (!pal.button().isOpaque() || (background.isValid() ? background : pal.color(QPalette::Base)).alpha() != 255)
        return key;
    // An icon higher than a row reaches into its neighbours.
    if (gutterIconWidth >= 1) {
        for (const QPixmap* icon : marginIcons) {
            if (icon && icon->height() > lineHeight)
                return key;
        }
    }
    // The frame key holds what is common to the rows; paintLine adds what belongs to one row. A
    // new setting that changes the look of a row needs an entry in one of the two, or old images
    // will go on being shown.
    key.reserve(1024);
    put(key, logicalDpiX());
    put(key, logicalDpiY());
    put(key, width());
    put(key, lineHeight);
    put(key, fontAscent);
    put(key, gutterWidth());
    put(key, gutterIconWidth);
    put(key, textAreaWidth());
    put(key, spaceWidth);
    put(key, fixedPitch);
    put(key, m_leftColumn);
    put(key, pal.cacheKey());
    put(key, int(pal.currentColorGroup()));
    for (const ColorSchemeEntry& entry : currentColorScheme.entries) {
        put(key, entry.flags);
        put(key, entry.foreground);
        put(key, entry.background);
    }
    const QFont* fonts[] = {&styleFonts[0], &styleFonts[1], &styleFonts[2], &styleFonts[3], &styleFonts[4],
                            &styleFonts[5], &styleFonts[6], &styleFonts[7], &textFont,      &lineNumberFont};
    for (size_t i = 0; i < std::size(fonts); ++i) {
        // A font cannot be stored as bytes, so the fonts are compared with those of the last key
        // and a counter goes into the key instead. It just rises, so even a return to an earlier
        // font gives a new frame. paintedRowsFonts needs a slot for each font listed.
        if (*fonts[i] != paintedRowsFonts[i]) {
            paintedRowsFonts[i] = *fonts[i];
            ++paintedRowsFontGeneration;
        }
    }
    put(key, paintedRowsFontGeneration);
    put(key, digitWidth);
    put(key, lineNumberingMode);
    // The number of digits matters in address mode alone; elsewhere a fixed 0 avoids needless new
    // frames.
    put(key, lineNumberingMode == 5 ? addressDigits() : 0);
    put(key, titleLineColour);
    put(key, bookmarkLineColour ? *bookmarkLineColour : QColor());
    put(key, breakpointLineColour ? *breakpointLineColour : QColor());
    put(key, highlightBookmarkedLines);
    put(key, highlightBreakpointLines);
    put(key, highlightCursorLine);
    put(key, showDiagnosticIcons);
    // The cache key changes with the contents of a pixmap. The 0 for a missing icon is given the
    // same type, so that it takes as many bytes.
    for (const QPixmap* icon : marginIcons)
        put(key, icon ? icon->cacheKey() : qint64(0));
    put(key, inactiveCodeAlpha);
    put(key, hasFocus());
    put(key, tabWidth());
    put(key, showWhitespace);
    put(key, caretStyle());
    put(key, selectionMode);
    const bool finding = gotoExpression.isValid() && !gotoExpression.isEmpty();
    put(key, finding);
    // The pattern and the way it is applied are stored here; the text it is matched against goes
    // into the key of each row.
    if (finding) {
        put(key, gotoExpression.pattern());
        put(key, int(gotoExpression.caseSensitivity()));
        put(key, int(gotoExpression.patternSyntax()));
        put(key, gotoExpression.isMinimal());
        put(key, gotoWholeWord);
    }
    return key;
}

void CodeEdit::paintLine(QPainter& painter, QPaintEvent* event, int line, const CodeEditLine* record,
                         CodeBufferPosition caretDisplay, bool selectionExists, int caretY)
{
    const QRect area = event->rect();
    const int y = lineY(line);
    // The bottom of a QRect is its last pixel, not the one after it, hence the strict comparison
    // on that side.
    if (area.top() >= y + lineHeight || y > area.bottom())
        return;
    document.restyle();
    const int g = gutterWidth();
    // A negative address means that it has not been worked out. This is done when a row is first
    // painted in address mode, and the result is stored in the record.
    if (record && lineNumberingMode == 5 && g > 0 && record->address < 0)
        const_cast<CodeEditLine*>(record)->address = lineAddress(line);

    // The styled form: runs separated by a marker and one code unit.
    // A copy: measuring columns below styles lines into the same buffer.
    static QString styledText;
    styledText.clear();
    if (record) {
        // In a fixed-pitch font nothing right of the paint rectangle is needed.
        const int columns =
            fixedPitch ? int(m_leftColumn + (area.right() + 1 - g) / spaceWidth) + 2 : std::numeric_limits<int>::max();
        // The columns scrolled off count too, since the styled form starts at column 0. With 10 of
        // them, a gutter of 40, cells of 8 and a rectangle ending at pixel 799, 107 columns are
        // asked for. A proportional font takes the whole line.
        const ushort* s = document.styledLine(line, tabWidth(), showWhitespace, std::max(columns, 1));
        styledText.setUtf16(s, StyledRunReader::size(s));
    }
    // For a row past the end this is an empty, terminated string, so paintRow may still read its
    // first unit.
    const ushort* styled = styledText.utf16();
    bool tracepoint = false;
    const int state = breakpointState(line, const_cast<CodeEditLine*>(record), &tracepoint);

    // Everything the row shows besides what the frame key holds.
    // Lines keep their slot while the view scrolls vertically.
    const int row = line >= 0 && !paintedRows.isEmpty() ? line % paintedRows.size() : -1;
    QByteArray key;
    if (paintingKeptRows && row >= 0) {
        key = paintedRowsFrame;
        put(key, line);
        put(key, record != nullptr);
        const int flags = record ? record->flags : 0;
        put(key, flags);
        put(key, record ? record->address : qint64(0));
        put(key, isLineSkipped(line));
        put(key, state);
        put(key, tracepoint);
        put(key, line == executionLine);
        put(key, line == caret.line);
        put(key, selectionExists);
        put(key, lineNumberHighlighted(line, selectionExists));
        const bool selected =
            selectionExists && line >= std::min(anchor.line, end.line) && line <= std::max(anchor.line, end.line);
        put(key, selected);
        // The ends of the selection enter the keys of the selected rows alone, so the rows outside
        // it stay valid while it grows or shrinks.
        if (selected) {
            put(key, anchor);
            put(key, end);
        }
        const CodeEditDelimiterMatch& match = delimiterMatch;
        const bool delimiter =
            delimiterHighlightShown && (line == match.firstStart.line || line == match.secondStart.line);
        put(key, delimiter);
        // The caret is part of this because paintRow leaves out the box of the delimiter it stands
        // at.
        if (delimiter) {
            put(key, match.colour);
            for (const CodeBufferPosition& p : {match.first, match.second, match.firstStart, match.firstEnd,
                                                match.secondStart, match.secondEnd, caret})
                put(key, p);
        }
        put(key, y == caretY);
        // Stored for the caret's row alone, so a blink or a move within the line leaves the other
        // rows kept.
        if (y == caretY)
            put(key, caretDisplay);
        // A find pattern may look past the columns shown.
        if (record && gotoExpression.isValid() && !gotoExpression.isEmpty())
            put(key, record->text);
        const int size = StyledRunReader::size(styled);
        put(key, size);
        key.append(reinterpret_cast<const char*>(styled), int(size * sizeof(ushort)));
        if ((flags & CodeEditLine::Bookmark) && gutterIconWidth >= 1) {
            const QPixmap* fill =
                bookmarkFillPixmap((flags & CodeEditLine::BookmarkFillMask) >> CodeEditLine::BookmarkFillShift);
            // An icon higher than the row would reach into the rows beside it; dropping the key
            // has this row painted directly. The margin icons are tested for the same reason in
            // rowFrameKey.
            if (fill && fill->height() > lineHeight)
                key.clear();
            else
                put(key, fill ? fill->cacheKey() : qint64(0));
        }
    }
    if (key.isEmpty()) {
        paintRow(painter, area, line, record, styled, state, tracepoint, caretDisplay, selectionExists, caretY);
        return;
    }
    // The row's place in the image painted.
    auto* target = static_cast<QImage*>(painter.paintEngine()->paintDevice());
    const QTransform toDevice = painter.deviceTransform();
    // From widget to image coordinates: with the widget 50 pixels down in the image, a row at y =
    // 20 lies at 70.
    const QRect place = QRect(0, y, width(), lineHeight).translated(qRound(toDevice.dx()), qRound(toDevice.dy()));
    PaintedRow& kept = paintedRows[row];
    // A hit copies the whole row, gutter included, in place of painting it. Size and format are
    // compared as well, since the image painted into may have changed.
    if (kept.key == key && kept.image.size() == place.size() && kept.image.format() == target->format()) {
        painter.save();
        // The kept pixels replace those below and are not blended with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, y, kept.image);
        painter.restore();
        return;
    }
    // paintRow adds the cell glyphs it draws to this counter and sets it far below zero for shaped
    // text, so that later glyphs cannot bring it back up to the limit.
    rowGlyphs = 0;
    paintRow(painter, area, line, record, styled, state, tracepoint, caretDisplay, selectionExists, caretY);
    // Kept as painted when none of it was clipped away and its text was
    // all cell glyphs; a row of a few characters is painted faster than
    // copied.
    const QRegion clip = painter.paintEngine()->systemClip();
    // The copy is read back from the painted image, where pixels held back by a clip would still
    // show what was there before; hence the test that the clip covers the whole row.
    if (rowGlyphs < 12 || !target->rect().contains(place) || (!clip.isEmpty() && !(QRegion(place) - clip).isEmpty())) {
        kept.key.clear();
        return;
    }
    if (kept.image.size() != place.size() || kept.image.format() != target->format())
        kept.image = QImage(place.size(), target->format());
    // Copied line by line because the two images differ in width, and so in the length of a scan
    // line. The four bytes a pixel rest on the depth tested in rowFrameKey.
    for (int k = 0; k < place.height(); ++k)
        std::memcpy(kept.image.scanLine(k), target->constScanLine(place.top() + k) + place.left() * 4,
                    size_t(place.width()) * 4);
    kept.key = key;
}

void CodeEdit::paintRow(QPainter& painter, const QRect& area, int line, const CodeEditLine* record,
                        const ushort* styled, int breakpoint, bool tracepoint, CodeBufferPosition caretDisplay,
                        bool selectionExists, int caretY)
{
    // Painted from back to front: background, gutter, line marks, found text, selection, delimiter
    // boxes, characters and finally the caret. A fill moved further down would cover what was
    // drawn before it.
    const int y = lineY(line);
    const bool inactive = isLineSkipped(line);
    const int g = gutterWidth();
    const QPalette& pal = palette();
    const QRect row(g, y, width(), lineHeight);
    const QColor background = schemeColour(ColorScheme::Background);
    painter.fillRect(row, background.isValid() ? background : pal.color(QPalette::Base));
    if (g > 0)
        painter.fillRect(QRect(0, y, g, lineHeight), pal.button());

    if (record && lineNumberingMode != 0 && g > 0) {
        painter.setFont(lineNumberFont);
        const int baseline = y + fontAscent;
        if (lineNumberingMode == 5) {
            // This value marks a line without an address to show, as against a negative one, which
            // is still to be worked out.
            if (record->address != 0xFFFFFFFF) {
                const int digits = addressDigits();
                painter.setPen(pal.color(QPalette::Dark));
                // Padded with zeros to the common number of digits, with the space of one digit
                // left at the right: 401000 in eight digits reads 00401000.
                painter.drawText(g - (digits + 1) * digitWidth, baseline,
                                 QString::asprintf("%0*X", digits, uint(record->address)));
            }
        } else {
            const bool highlighted = lineNumberHighlighted(line, selectionExists);
            const int number = line + 1;
            // A highlighted line shows its number in each mode but 0 and 5. Otherwise mode 2
            // numbers every line, mode 3 every fifth and mode 4 every tenth, counted from 1; in
            // another mode the highlighted numbers stand alone.
            const bool shown = highlighted || lineNumberingMode == 2 || (lineNumberingMode == 3 && number % 5 == 0) ||
                               (lineNumberingMode == 4 && number % 10 == 0);
            if (shown) {
                const QString text = QString::number(number);
                painter.setPen(pal.color(highlighted ? QPalette::Shadow : QPalette::Dark));
                // Right-aligned by counting digits, ending 7 pixels before the edge of the gutter.
                painter.drawText(g - 7 - digitWidth * text.size(), baseline, text);
            }
        }
    }

    if (record && line == caret.line && !selectionExists && highlightCursorLine)
        painter.fillRect(row, schemeColour(ColorScheme::CursorLineHighlight));
    if (styled[0] == styleEscape && styled[1] == 0x081E)
        painter.fillRect(row, titleLineColour);

    const int state = breakpoint;
    const QColor execution =
        schemeColour(hasFocus() ? ColorScheme::FocusedExecutionLine : ColorScheme::NonFocusedExecutionLine);
    const int flags = record ? record->flags : 0;
    const bool bookmarked = flags & CodeEditLine::Bookmark;
    // Without a column for icons the marks can be seen only as row colours, so the two highlight
    // switches are not asked. With icons the fills depend on the switches. The execution line is
    // filled last in both cases and covers the others.
    if (gutterIconWidth < 1) {
        if (bookmarked && bookmarkLineColour)
            painter.fillRect(QRect(0, y, width(), lineHeight), *bookmarkLineColour);
        if (state == 2 && breakpointLineColour)
            painter.fillRect(row, *breakpointLineColour);
        if (line == executionLine && execution.isValid())
            painter.fillRect(row, execution);
    } else {
        if (bookmarked && highlightBookmarkedLines && bookmarkLineColour)
            painter.fillRect(row, *bookmarkLineColour);
        if (state == 2 && highlightBreakpointLines && breakpointLineColour)
            painter.fillRect(row, *breakpointLineColour);
        if (line == executionLine && execution.isValid())
            painter.fillRect(row, execution);
        if (bookmarked)
            drawGutterPixmap(
                painter, line,
                bookmarkFillPixmap((flags & CodeEditLine::BookmarkFillMask) >> CodeEditLine::BookmarkFillShift));
        // A tracepoint takes the icon three places on: 3, 4 and 5 in place of 0, 1 and 2. State 0
        // has no icon while addresses are shown.
        const QPixmap* stateIcon = nullptr;
        switch (state) {
        case 0:
            if (lineNumberingMode != 5)
                stateIcon = marginIcons[9];
            break;
        case 2:
            stateIcon = marginIcons[tracepoint ? 3 : 0];
            break;
        case 3:
            stateIcon = marginIcons[tracepoint ? 4 : 1];
            break;
        case 4:
            stateIcon = marginIcons[tracepoint ? 5 : 2];
            break;
        default:
            break;
        }
        drawGutterPixmap(painter, line, stateIcon);
        if (showDiagnosticIcons) {
            // A line with both marks shows the error.
            if (flags & CodeEditLine::ErrorMark)
                drawGutterPixmap(painter, line, marginIcons[6]);
            else if (flags & CodeEditLine::WarningMark)
                drawGutterPixmap(painter, line, marginIcons[7]);
        }
        // Drawn last, so that it lies over the other icons of the line.
        if (line == executionLine)
            drawGutterPixmap(painter, line, marginIcons[10]);
    }

    // Keeps text that is scrolled off to the left from running over the gutter just painted. The
    // clip is taken off at the end, or the next row could not paint its own gutter.
    painter.setClipRect(QRect(g, 0, width(), height()));

    const QColor find = schemeColour(ColorScheme::FindHighlight);
    if (record && find.isValid() && gotoExpression.isValid() && !gotoExpression.isEmpty()) {
        // Searched with the tabs expanded, so that the places found are visual columns, which
        // columnX expects.
        const QString text = CodeEditBuffer::displayText(record->text, tabWidth(), false);
        QString matched;
        for (int from = 0; from <= text.size();) {
            const int c = findRegExp(gotoExpression, text, from, true, gotoWholeWord, &matched);
            if (c < 0)
                break;
            const int left = g + int(columnX(CodeBufferPosition(line, c)));
            const int right = g + int(columnX(CodeBufferPosition(line, c + matched.size())));
            painter.fillRect(QRect(left, y, right - left, lineHeight), find);
            // Goes on one character after the start of the match, not after its end: overlapping
            // matches are found, as "aa" at 0 and 1 in "aaa", and an empty match cannot hold up
            // the loop.
            from = c + 1;
        }
    }

    const bool selected =
        selectionExists && line >= std::min(anchor.line, end.line) && line <= std::max(anchor.line, end.line);
    QColor selection = schemeColour(ColorScheme::Selection);
    if (!selection.isValid())
        selection = pal.color(QPalette::Highlight);
    // Filled before the characters are drawn, so that they stay readable on it.
    if (selected && selection.isValid())
        paintSelectionExtent(painter, line, selection);

    if (delimiterHighlightShown) {
        const CodeEditDelimiterMatch& match = delimiterMatch;
        const QColor fill = schemeColour(ColorScheme::BraceMatchFill);
        const bool second = match.secondStart.line >= 0;
        // A tick is a short stroke in the middle of the delimiter, 1 at the top of the row and 2
        // at the bottom, leading to the line paintEvent draws later. It appears even where the box
        // is left out.
        auto box = [&](const CodeBufferPosition& start, const CodeBufferPosition& stop, bool drawBox, int tick) {
            painter.save();
            painter.setPen(match.colour.isValid() ? QPen(match.colour, 1) : QPen(Qt::NoPen));
            painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
            const int x1 = int(g + columnX(start));
            const int w = int(g + columnX(stop)) - x1;
            if (drawBox)
                painter.drawRect(x1, y + 2, w - 1, lineHeight - 5);
            const int middle = int(x1 + w / 2.0);
            if (tick == 1)
                painter.drawLine(middle, y, middle, y + 3);
            else if (tick == 2)
                painter.drawLine(middle, y + lineHeight - 3, middle, y + lineHeight);
            painter.restore();
        };
        if (line == match.firstStart.line) {
            if (!second) {
                box(match.firstStart, match.firstEnd, true, 0);
            } else {
                // No box where the caret stands at the match position, nor where both positions
                // are the same and one box is enough.
                const bool drawBox = caret != match.first && match.firstStart != match.secondStart;
                // The tick points towards the partner: down if it is further below, up if it is on
                // the same line, none if it is above.
                const int tick = match.secondStart.line == match.firstStart.line  ? 1
                                 : match.secondStart.line > match.firstStart.line ? 2
                                                                                  : 0;
                box(match.firstStart, match.firstEnd, drawBox, tick);
            }
        }
        if (second && line == match.secondStart.line) {
            // In a pair with nothing between, as in "()", the second box is left out, since the
            // two would touch.
            const bool adjacent = match.secondStart.line == match.firstStart.line &&
                                  match.secondStart.column == match.firstStart.column + 1;
            const bool drawBox = caret != match.second && !adjacent;
            box(match.secondStart, match.secondEnd, drawBox, match.colour.isValid() ? 1 : 0);
        }
    }

    // The runs; only those meeting the paint rectangle are drawn.
    double x = g - m_leftColumn * spaceWidth;
    // x is the place of column 0 and may lie left of the gutter: a gutter of 40 with 10 columns of
    // 8 scrolled off gives -40. The loop ends at the right edge of the rectangle, so later runs
    // are not even read.
    StyledRunReader runs(styled);
    while (x < area.right() + 1 && runs.next()) {
        const ushort* p = runs.run();
        const int length = runs.length();
        const int runAttributes = runs.attributes();
        const ColorSchemeEntry* scheme = schemeEntry(runs.style());
        // Two attribute bits of the run are moved to the lowest places and joined to those of the
        // entry: a run can add to the entry's font style but take nothing away.
        const QFont& font = styleFonts[(scheme->flags & 7) | ((runAttributes >> 9) & 3)];
        // Only the characters meeting the paint rectangle are drawn: lines
        // may be a million characters long.
        int first = 0;
        int last = length;
        double firstX = x;
        double runWidth;
        if (fixedPitch) {
            runWidth = length * spaceWidth;
            // One character to spare on the left and up to two on the right allow for those cut by
            // the edges. With x = -40, cells of 8 and a rectangle from 200 to 399, characters 29
            // to 56 are drawn.
            first = std::clamp(int((area.left() - x) / spaceWidth) - 1, 0, length);
            last = std::clamp(int((area.right() + 1 - x) / spaceWidth) + 2, first, length);
            firstX = x + first * spaceWidth;
        } else {
            const QFontMetricsF metrics(font);
            double at = x;
            // -1 means that no character has reached the rectangle so far. The widths are added up
            // one by one from the start of the run, as they differ.
            first = -1;
            int k = 0;
            for (; k < length && at < area.right() + 1; ++k) {
                const double advance = metrics.horizontalAdvance(QChar(p[k]));
                if (first < 0 && at + advance > area.left()) {
                    first = k;
                    firstX = at;
                }
                at += advance;
            }
            // The run ends before the rectangle: first and last become equal and nothing is drawn,
            // but its width still moves x on.
            if (first < 0) {
                first = k;
                firstX = at;
            }
            last = k;
            // For a run cut off at the right edge this is the width measured so far, which is
            // enough to end the outer loop.
            runWidth = at - x;
        }
        if (x + runWidth > area.left() && last > first) {
            QColor colour = scheme->foreground.isValid() ? scheme->foreground : pal.color(QPalette::Text);
            // Fades the characters of a skipped line; the fills of the row keep their strength.
            if (inactive)
                colour.setAlpha(inactiveCodeAlpha);
            if (scheme->background.isValid())
                painter.fillRect(QRectF(x, y, runWidth, lineHeight), scheme->background);
            if (runAttributes & wavyUnderline) {
                static const int wave[] = {-1, -2, -3, -2};
                painter.setPen(QColor(192, 0, 0));
                // k counts from the start of the run, not from the edge of the rectangle, so a
                // partial repaint continues the same wave.
                for (int k = std::max(0, int(area.left() - x)); k < runWidth && x + k <= area.right(); ++k)
                    painter.drawPoint(QPointF(x + k, y + lineHeight + wave[k % 4]));
            }
            painter.setFont(font);
            painter.setPen(colour);
            if (fixedPitch && asciiGlyphs().draw(painter, QPointF(firstX, y + fontAscent), p + first, last - first,
                                                 font, spaceWidth)) {
                rowGlyphs += last - first;
            } else {
                painter.drawText(QPointF(firstX, y + fontAscent), QString::fromUtf16(p + first, last - first));
                // Shaped text may reach into the rows beside.
                rowGlyphs = std::numeric_limits<int>::min();
            }
        }
        // Runs left of the rectangle count as well, or the ones after them would be out of place.
        x += runWidth;
    }
    painter.setFont(textFont);

    // The way without a valid colour: white combined by exclusive or inverts the pixels, so it has
    // to come after the characters.
    if (selected && !selection.isValid()) {
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        paintSelectionExtent(painter, line, Qt::white);
        painter.restore();
    }

    if (y == caretY) {
        // Starts as the width of a space; columnX is given its address and may replace it with the
        // width of the character's own cell, which the block and the underline use.
        double cell = spaceWidth;
        const double caretX = g + columnX(caretDisplay, &cell);
        const int style = caretStyle() & 3;
        const QColor chosen = schemeColour(style == 1 ? ColorScheme::OverwriteCursor : ColorScheme::InsertCursor);
        const QColor colour = chosen.isValid() ? chosen : pal.color(QPalette::Text);
        // During a drag the caret is a dotted bar whatever the style. Otherwise style 2 is a bar
        // of two pixels, style 1 fills the cell, and the rest underline it.
        if (dragInProgress)
            painter.fillRect(QRectF(caretX, y, 2, lineHeight), QBrush(colour, Qt::Dense4Pattern));
        else if (style == 2)
            painter.fillRect(QRectF(caretX, y, 2, lineHeight), colour);
        else if (style == 1)
            painter.fillRect(QRectF(caretX, y, cell, lineHeight), colour);
        else
            painter.fillRect(QRectF(caretX, y + lineHeight - 2, cell, 2), colour);
    }
    painter.setClipping(false);
}
