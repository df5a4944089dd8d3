// Painting probed by pixels of the grabbed editor.
#include "EditorTestSupport.h"
#include "tests/support/Sanitizers.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>

#include <ctime>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using P = CodeBufferPosition;

QStringList xLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("x");
    return lines;
}

// Whether any pixel of the rectangle has the colour.
bool regionHas(const QImage& image, const QRect& rect, const QColor& colour)
{
    // Clipping keeps pixelColor inside the image. A rectangle wholly outside leaves an empty
    // range, so the loops do not run and the answer is false.
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // The comparison is exact. Blended pixels at the edge of a glyph do not count, which
            // is why callers turn off antialiasing or probe flat areas.
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

// An editor whose palette draws numbers in colours of their own.
std::unique_ptr<CodeEdit> numberedEditor(const QStringList& lines)
{
    auto edit = makeEditor(lines);
    QPalette palette = edit->palette();
    // Shadow is the palette role of highlighted line numbers and Dark that of plain ones. Two pure
    // colours let a test tell from a single pixel which kind was drawn.
    palette.setColor(QPalette::Shadow, Qt::red);
    palette.setColor(QPalette::Dark, Qt::blue);
    edit->setPalette(palette);
    // Without antialiasing the digits consist of pixels in exactly the pen's colour, as regionHas
    // needs.
    edit->lineNumberFont.setStyleStrategy(QFont::NoAntialias);
    return edit;
}

// Breakpoints and target addresses as a debugger's editor answers them.
class DebuggerEdit : public CodeEdit {
public:
    using CodeEdit::breakpointState;
    int breakpointState(int line, CodeEditLine* record, bool* tracepoint) override
    {
        (void)record;
        // The out parameter is optional, so it is written only when the caller passed a pointer.
        if (tracepoint)
            *tracepoint = false;
        return line == 2 ? 2 : 1;
    }
    quint32 lineAddress(int line) override { return line == 1 ? 0xFFFFFFFF : 0x08000000u + quint32(line) * 4; }
};

TEST_F(EditorTest, TheNumberColumnWidensWithTheLineCount)
{
    auto edit = makeEditor(xLines(999));
    edit->setLineNumbering(2);
    const int three = edit->gutterWidth();
    EXPECT_EQ(three, edit->iconGutterWidth() + 3 * edit->digitWidth + 5);
    edit->setLines(xLines(1000));
    EXPECT_EQ(edit->gutterWidth(), three + edit->digitWidth);
    edit->setIconGutterWidth(0);
    EXPECT_EQ(edit->gutterWidth(), 0) << "no icon gutter hides the numbers too";
}

TEST_F(EditorTest, LineNumbersOfEachModeAndTheHighlightedOnes)
{
    // Lines in `highlighted` must show red, those in `plain` blue and no red, and those in `none`
    // neither. Line indexes count from 0.
    struct Case {
        int mode;
        P anchor;
        P caret;
        QList<int> highlighted;
        QList<int> plain;
        QList<int> none;
    };
    const Case cases[] = {
        {4, P::none(), P(2, 0), {2}, {9, 19, 29}, {3, 10}},
        {3, P::none(), P(0, 0), {0}, {4, 9}, {5, 6}},
        {2, P::none(), P(0, 0), {0}, {1, 7}, {}},
        // The selection ends at the start of line 5, whose number stays plain.
        {1, P(5, 0), P(2, 4), {2, 4}, {}, {3, 5}},
    };
    for (const Case& c : cases) {
        auto edit = numberedEditor(xLines(40));
        edit->setLineNumbering(c.mode);
        if (c.anchor.isValid())
            edit->setSelection(CodeEditSelection(c.anchor, c.caret), true);
        edit->caret = c.caret;
        const QImage image = edit->grab().toImage();
        const int from = edit->iconGutterWidth();
        const int width = edit->gutterWidth() - from;
        // The probed rectangle starts behind the icon gutter and ends where the text begins, so
        // icons and text cannot pass for digits.
        auto row = [&](int line) { return QRect(from, edit->lineY(line), width, edit->lineHeight); };
        for (int line : c.highlighted)
            EXPECT_TRUE(regionHas(image, row(line), Qt::red)) << "mode " << c.mode << " line " << line;
        for (int line : c.plain) {
            EXPECT_TRUE(regionHas(image, row(line), Qt::blue)) << "mode " << c.mode << " line " << line;
            EXPECT_FALSE(regionHas(image, row(line), Qt::red)) << "mode " << c.mode << " line " << line;
        }
        for (int line : c.none) {
            EXPECT_FALSE(regionHas(image, row(line), Qt::blue) || regionHas(image, row(line), Qt::red))
                << "mode " << c.mode << " line " << line;
        }
    }
}

TEST_F(EditorTest, RowsShowBookmarksAndTheSelection)
{
    auto edit = makeEditor({"first line", "second line", "third line", "fourth"});
    edit->setHighlightBookmarkedLines(1);
    edit->setLineBookmark(1, 5);
    edit->setSelection(CodeEditSelection(P(2, 0), P(3, 0)), true);
    // The probe lies 300 pixels into the row, right of these short texts, so it reads the row's
    // background and no glyph.
    const int x = edit->gutterWidth() + 300;
    QColor selection = currentColorScheme.entries.at(ColorScheme::Selection).foreground;
    // A scheme may leave the selection colour unset; the palette's highlight colour is then the
    // one expected in the image.
    if (!selection.isValid())
        selection = edit->palette().color(QPalette::Highlight);
    QImage image = edit->grab().toImage();
    EXPECT_EQ(image.pixelColor(x, edit->lineY(1) + 1), QColor(QStringLiteral("#00FFFF")));
    EXPECT_EQ(image.pixelColor(x, edit->lineY(2) + 1), selection);
    EXPECT_NE(image.pixelColor(x, edit->lineY(3) + 1), selection) << "the selection ends at column 0";
}

// A font whose leading is negative (DejaVu Sans Mono): the underscores of
// a row are not painted over by the next row's background.
TEST_F(EditorTest, RowsKeepTheirDescenders)
{
    auto edit = makeEditor({"________", "________", "x"});
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    edit->textFont = font;
    // The font member was assigned directly, so the line height and cell width have to be
    // recomputed before anything is painted.
    edit->updateFontMetrics();
    const QFontMetrics metrics(edit->font());
    // With negative leading the font's own line spacing is smaller than ascent plus descent. Rows
    // of that height would overlap, and each row's background would cut off the descenders above
    // it.
    EXPECT_GE(edit->lineHeight, metrics.ascent() + metrics.descent());
    const QImage image = edit->grab().toImage();
    const QColor background = image.pixelColor(edit->gutterWidth() + 400, edit->lineY(0) + 1);
    // Both lines have another row below them that is painted later, so their underscores are the
    // ones at risk. Finding one pixel that is not background is enough.
    for (int line : {0, 1}) {
        const QRect row(edit->gutterWidth(), edit->lineY(line), 200, edit->lineHeight);
        bool inked = false;
        for (int y = row.top(); y <= row.bottom() && !inked; ++y)
            for (int x = row.left(); x <= row.right() && !inked; ++x)
                inked = image.pixelColor(x, y) != background;
        EXPECT_TRUE(inked) << "line " << line;
    }
}

TEST_F(EditorTest, WithoutIconGutterMarksColourWholeRows)
{
    // This editor is built directly because it needs the overridden answers, so the size that the
    // pixel positions rely on is set here.
    DebuggerEdit edit;
    edit.resize(800, 600);
    edit.setLines({"one", "two", "three", "four"});
    edit.setLineBookmark(1, 5);
    edit.setIconGutterWidth(0);
    const QImage image = edit.grab().toImage();
    // Without an icon gutter the row starts at x = 0, and the bookmark colour already shows in
    // that first pixel.
    EXPECT_EQ(image.pixelColor(0, edit.lineY(1) + 1), QColor(QStringLiteral("#00FFFF"))) << "bookmark: whole row";
    EXPECT_EQ(image.pixelColor(500, edit.lineY(2) + 1), QColor(QStringLiteral("#FFC0C0"))) << "set breakpoint";
    EXPECT_NE(image.pixelColor(500, edit.lineY(3) + 1), QColor(QStringLiteral("#FFC0C0")));

    // Once the gutter is back, the breakpoint appears as an icon there and the row keeps its
    // background. Pixel 15 is the middle of the 30-pixel gutter, and half the line height is the
    // middle of the row.
    edit.setIconGutterWidth(30);
    const QImage withGutter = edit.grab().toImage();
    EXPECT_NE(withGutter.pixelColor(500, edit.lineY(2) + 1), QColor(QStringLiteral("#FFC0C0")))
        << "with the gutter the row is filled only when asked";
    EXPECT_NE(withGutter.pixelColor(15, edit.lineY(2) + edit.lineHeight / 2), edit.palette().color(QPalette::Button))
        << "the breakpoint icon";
}

TEST_F(EditorTest, AddressColumnShowsKnownAddressesOnly)
{
    DebuggerEdit edit;
    edit.resize(800, 600);
    edit.setLines({"a", "b", "c"});
    edit.setLineNumbering(5);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Dark, Qt::blue);
    edit.setPalette(palette);
    // An address takes eight hexadecimal digits whatever the line count, so the width is the icon
    // gutter of 30, eight digit widths and the five pixels of spacing.
    EXPECT_EQ(edit.gutterWidth(), 30 + 8 * edit.digitWidth + 5);
    const QImage image = edit.grab().toImage();
    auto row = [&](int line) { return QRect(30, edit.lineY(line), 8 * edit.digitWidth, edit.lineHeight); };
    EXPECT_TRUE(regionHas(image, row(0), Qt::blue));
    EXPECT_FALSE(regionHas(image, row(1), Qt::blue)) << "no address known";
    // Painting asks lineAddress for each visible line and stores the answer in the line's record,
    // so this holds after the grab above.
    EXPECT_EQ(edit.document.lineRecord(2)->address, 0x08000008) << "cached in the line";
}

TEST_F(EditorTest, SelectionsWithoutColoursAreInvertedAndZeroWidthBlocksAreColumns)
{
    auto edit = makeEditor({"abcdef", "abcdef", "abcdef", "abcdef"});
    // The colour scheme is global and shared with the other tests, so the entry is put back at the
    // end. The checks are EXPECTs, which let the test run on to that line.
    const QColor saved = currentColorScheme.entries[ColorScheme::Selection].foreground;
    currentColorScheme.entries[ColorScheme::Selection].foreground = QColor(Qt::green);
    edit->setSelectionMode(BlockSelection);
    edit->setSelection(CodeEditSelection(P(0, 2), P(2, 2)), false);
    edit->setSelectionMode(BlockSelection);
    QImage image = edit->grab().toImage();
    const int x = edit->gutterWidth() + int(2 * edit->spaceWidth);
    for (int line = 0; line < 3; ++line) {
        const int y = edit->lineY(line) + 1;
        EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::green)) << line;
        EXPECT_NE(image.pixelColor(x + 1, y), QColor(Qt::green)) << "one pixel wide";
    }
    EXPECT_NE(image.pixelColor(x, edit->lineY(3) + 1), QColor(Qt::green));

    // With the scheme's colour unset and the palette's highlight invalid there is no selection
    // colour left, and the painter has to invert the pixels instead.
    currentColorScheme.entries[ColorScheme::Selection].foreground = QColor();
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Highlight, QColor());
    edit->setPalette(palette);
    edit->setSelectionMode(StreamSelection);
    edit->setSelection(CodeEditSelection(P(1, 0), P(1, 6)), true);
    image = edit->grab().toImage();
    const QColor background = image.pixelColor(edit->gutterWidth() + 500, edit->lineY(1) + 1);
    // One pixel below the row's top lies above the ink of the "a", so this is the inverted
    // background and not part of a glyph.
    const QColor inverted = image.pixelColor(edit->gutterWidth() + 1, edit->lineY(1) + 1);
    // Each colour channel must be complemented, so that white 0xFFFFFF becomes 0x000000. The mask
    // removes the alpha byte, which is not inverted.
    EXPECT_EQ(inverted.rgb() & 0xFFFFFF, ~background.rgb() & 0xFFFFFF);
    currentColorScheme.entries[ColorScheme::Selection].foreground = saved;
}

TEST_F(EditorTest, GuidesDelimiterTicksAndTheDragCaret)
{
    auto edit = makeEditor({"()", "", "", "x"});
    const QColor saved = currentColorScheme.entries[ColorScheme::Guide].foreground;
    currentColorScheme.entries[ColorScheme::Guide].foreground = QColor(Qt::magenta);
    edit->options.columnGuides = {80};
    // Scrolled by ten columns, the guide at column 80 appears 80 - 10 = 70 cells right of the
    // gutter. The next cell must not have it.
    edit->setLeftColumn(10);
    QImage image = edit->grab().toImage();
    const int g = edit->gutterWidth();
    EXPECT_EQ(image.pixelColor(int(g + 70 * edit->spaceWidth), edit->lineY(2) + 3), QColor(Qt::magenta));
    EXPECT_NE(image.pixelColor(int(g + 71 * edit->spaceWidth), edit->lineY(2) + 3), QColor(Qt::magenta));
    currentColorScheme.entries[ColorScheme::Guide].foreground = saved;
    edit->options.columnGuides.clear();
    edit->setLeftColumn(0);

    // "()": the opening one is boxed, the closing one only has its tick.
    edit->setCaretPosition(P(3, 0));
    // The match is filled in by hand, so the test covers the drawing alone and does not depend on
    // how delimiters are searched.
    edit->delimiterHighlightShown = true;
    CodeEditDelimiterMatch& match = edit->delimiterMatch;
    match.colour = Qt::red;
    match.first = match.firstStart = P(0, 0);
    match.firstEnd = P(0, 1);
    match.second = match.secondStart = P(0, 1);
    match.secondEnd = P(0, 2);
    image = edit->grab().toImage();
    const double sw = edit->spaceWidth;
    const int middleY = edit->lineY(0) + edit->lineHeight / 2;
    // At half the row's height, the box's left edge is the first pixel of the text area. The
    // closing delimiter's right edge would be the last pixel before column 2.
    EXPECT_EQ(image.pixelColor(g, middleY), QColor(Qt::red)) << "box of the opening one";
    EXPECT_NE(image.pixelColor(int(g + 2 * sw) - 1, middleY), QColor(Qt::red)) << "no box on the closing one";
    // The tick is above the middle of the closing delimiter's cell, one and a half cells from the
    // gutter and near the top of the row.
    EXPECT_EQ(image.pixelColor(int(g + sw + sw / 2), edit->lineY(0) + 1), QColor(Qt::red)) << "its tick";
    edit->delimiterHighlightShown = false;

    // The drop position: two pixels of a half-tone pattern.
    edit->setCaretPosition(P(1, 0));
    edit->caretShown = edit->caretPainted = true;
    edit->dragInProgress = true;
    image = edit->grab().toImage();
    const QColor text = edit->palette().color(QPalette::Text);
    const QRect bar(g, edit->lineY(1), 2, edit->lineHeight);
    int caretPixels = 0;
    // The comparison adds 1 for each matching pixel. More than none but fewer than the whole bar
    // means a pattern, and the check behind it limits the caret to two pixels.
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            caretPixels += image.pixelColor(x, y) == text;
    EXPECT_GT(caretPixels, 0);
    EXPECT_LT(caretPixels, bar.width() * bar.height()) << "half-tone, not solid";
    EXPECT_FALSE(regionHas(image, QRect(g + 2, edit->lineY(1), 4, edit->lineHeight), text));
    edit->dragInProgress = false;
}

TEST_F(EditorTest, InactiveLinesAndWhitespaceMarks)
{
    auto edit = makeEditor({"MMMM", "MMMM", "\tM M"});
    edit->skippedRanges.append(CodeEditLineRange{0, 0});
    edit->setInactiveCodeAlpha(40);
    edit->showWhitespace = true;
    const QImage image = edit->grab().toImage();
    // Returns the smallest grey value in the first 60 pixels of a row's text. It starts at 255, so
    // a row without ink gives its background's value.
    auto darkest = [&](int line) {
        int value = 255;
        for (int y = edit->lineY(line); y < edit->lineY(line) + edit->lineHeight; ++y)
            for (int x = edit->gutterWidth(); x < edit->gutterWidth() + 60; ++x)
                value = std::min(value, qGray(image.pixel(x, y)));
        return value;
    };
    EXPECT_GT(darkest(0), darkest(1) + 100) << "inactive text is faint";
    // At tab size 4 the tab becomes its mark and three blanks, so the text behind it keeps its
    // column. The space becomes one middle dot.
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("\tM M"), 4, true), QStringLiteral("\u00BB   M\u00B7M"));
    // The limit is 6 columns. "a" and its tab fill 4, "b" and its tab reach 8, which passes the
    // limit, so "c" is dropped but the second tab is still expanded in full.
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("a\tb\tc"), 4, false, 6), QStringLiteral("a   b   "))
        << "cut after the tab that reaches the limit";
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("abcdef"), 4, false, 2), QStringLiteral("ab"));
}

// Title lines, wavy underlines and a style past the colour scheme's end, as
// tokenizers write them.
class MarkingTokenizer : public CodeEditParser {
public:
    // Turns one line into the token stream that the painter reads: optional attributes, a style,
    // then the characters. The brace count is left untouched, as these lines have no nesting.
    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override
    {
        (void)braceDelta;
        TokenWriter writer(out, line);
        // Called without a length, fromUtf16 reads up to the terminating zero, so the line passed
        // in has to be zero-terminated.
        const QString text = QString::fromUtf16(line);
        if (text.startsWith(QLatin1String("TITLE")))
            writer.attribute(0x081E);
        writer.style(text.startsWith(QLatin1String("FAR")) ? 20 : StyleText);
        for (int i = 0; i < text.size(); ++i) {
            // The attribute is switched on before the four letters and off after them, so the
            // underline covers exactly this word wherever it stands in the line.
            if (text.midRef(i, 4) == QLatin1String("wavy")) {
                writer.attribute(0x011E);
                for (int k = 0; k < 4; ++k)
                    writer.put(text.at(i + k).unicode());
                writer.attribute(0x011F);
                // The four letters are already written. Adding 3 here and 1 in the loop header
                // continues directly behind them.
                i += 3;
            } else {
                writer.put(text.at(i).unicode());
            }
        }
        return writer.finish();
    }
};

// Whether any pixel of the rectangle differs from the colour.
bool regionInked(const QImage& image, const QRect& rect, const QColor& background)
{
    // The rectangle is cut to the image as in regionHas, so an area outside counts as having no
    // ink.
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

TEST_F(EditorTest, HighlightedRowsMatchesAndUnderlines)
{
    // Declared before the editor, the tokenizer is destroyed after it, so the pointer given to
    // setParser stays valid for the editor's whole life.
    MarkingTokenizer tokenizer;
    auto edit = makeEditor({"abcabc", "caret line", "executing", "TITLE of a part", "a wavy word", "plain"});
    const ColorScheme saved = currentColorScheme;
    currentColorScheme.entries[ColorScheme::FindHighlight].foreground = QColor(Qt::yellow);
    currentColorScheme.entries[ColorScheme::CursorLineHighlight].foreground = QColor(Qt::green);
    currentColorScheme.entries[ColorScheme::NonFocusedExecutionLine].foreground = QColor(Qt::magenta);
    edit->setParser(&tokenizer);
    // In "abcabc" the pattern matches columns 1 to 2 and 4 to 5. The probes at 1.5 and 4.5 cells
    // hit the two matches; those at 0.5 and 3.5 hit the "a" before each.
    edit->setGotoExpression(makeRegExp(QStringLiteral("bc"), false, true, false), false);
    edit->highlightCursorLine = 1;
    // Execution lines count from 1, so 3 marks the row with index 2, the one probed for magenta
    // below.
    edit->setExecutionLine(3);
    edit->setCaretPosition(P(1, 0));
    const QImage image = edit->grab().toImage();
    const int g = edit->gutterWidth();
    const double sw = edit->spaceWidth;
    // 600 pixels into the row there is no text left, so this shows how the whole row is filled.
    const int far = g + 600;
    auto top = [&](int line) { return edit->lineY(line) + 1; };

    EXPECT_EQ(image.pixelColor(int(g + 1.5 * sw), top(0)), QColor(Qt::yellow)) << "the first match";
    EXPECT_EQ(image.pixelColor(int(g + 4.5 * sw), top(0)), QColor(Qt::yellow)) << "the second match";
    EXPECT_NE(image.pixelColor(int(g + 0.5 * sw), top(0)), QColor(Qt::yellow));
    EXPECT_NE(image.pixelColor(int(g + 3.5 * sw), top(0)), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(far, top(1)), QColor(Qt::green)) << "the caret's row";
    EXPECT_EQ(image.pixelColor(far, top(2)), QColor(Qt::magenta)) << "the execution line";
    EXPECT_EQ(image.pixelColor(far, top(3)), CodeEdit::titleLineColour) << "a title line";
    // These rows have no mark of their own. None of the three row colours may spill onto them.
    for (int line : {0, 4, 5}) {
        const QColor c = image.pixelColor(far, top(line));
        EXPECT_TRUE(c != QColor(Qt::green) && c != QColor(Qt::magenta) && c != CodeEdit::titleLineColour) << line;
    }

    // The wavy underline runs under "wavy" only, along the row's bottom.
    const QColor wave(192, 0, 0);
    // The wave is looked for in the last four pixel rows of the line, below most of the letters.
    const int bottom = edit->lineY(4) + edit->lineHeight - 4;
    // In "a wavy word" the marked word covers columns 2 to 5. The two checks that follow probe the
    // columns before it and from 7 on, with a pixel of distance so that the wave's ends do not
    // count.
    EXPECT_TRUE(regionHas(image, QRect(int(g + 2 * sw), bottom, int(4 * sw), 4), wave));
    EXPECT_FALSE(regionHas(image, QRect(g, bottom, int(2 * sw) - 1, 4), wave));
    EXPECT_FALSE(regionHas(image, QRect(int(g + 7 * sw) + 1, bottom, int(4 * sw), 4), wave));
    EXPECT_FALSE(regionHas(image, QRect(g, edit->lineY(5), 300, edit->lineHeight), wave));
    currentColorScheme = saved;
}

TEST_F(EditorTest, CaretShapesConnectorAndWhitespaceMarks)
{
    auto edit = makeEditor({"(", "", "", "     )", "\tM M", "     "});
    const ColorScheme saved = currentColorScheme;
    currentColorScheme.entries[ColorScheme::InsertCursor].foreground = QColor(Qt::green);
    currentColorScheme.entries[ColorScheme::OverwriteCursor].foreground = QColor(Qt::green);
    const int g = edit->gutterWidth();
    const double sw = edit->spaceWidth;

    // Underline (0), block (1) and bar (2), each on the empty line 1.
    edit->setCaretPosition(P(1, 0));
    // Both flags are set by hand, so the caret is painted whatever its blinking state and without
    // keyboard focus.
    edit->caretShown = edit->caretPainted = true;
    const int y = edit->lineY(1);
    const int h = edit->lineHeight;
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        edit->options.insertCaretStyle = shape;
        const QImage image = edit->grab().toImage();
        // The helper takes a fractional x because cell widths are not whole numbers, and cuts it
        // to the pixel.
        auto green = [&](double x, int at) { return image.pixelColor(int(x), at) == QColor(Qt::green); };
        EXPECT_TRUE(green(g, y + h - 1)) << "every shape reaches the bottom";
        // The four probes together tell the shapes apart: left edge at half height, right edge at
        // half height, right edge at the bottom, and one pixel beyond the cell, which has to stay
        // free for each shape.
        EXPECT_EQ(green(g, y + h / 2), shape != 0) << "the underline is only at the bottom";
        EXPECT_EQ(green(g + sw - 1, y + h / 2), shape == 1) << "the block fills the cell";
        EXPECT_EQ(green(g + sw - 1, y + h - 1), shape != 2) << "the bar is two pixels";
        EXPECT_FALSE(green(g + sw + 1, y + h - 1));
    }
    // The caret is hidden for the rest of the test so that it adds no ink to the areas examined
    // below.
    edit->caretShown = false;

    // Delimiters three lines apart: a line down from below the first and
    // across to the second.
    edit->setCaretPosition(P(5, 0));
    edit->delimiterHighlightShown = true;
    CodeEditDelimiterMatch& match = edit->delimiterMatch;
    match.colour = Qt::red;
    match.first = match.firstStart = P(0, 0);
    match.firstEnd = P(0, 1);
    match.second = match.secondStart = P(3, 5);
    match.secondEnd = P(3, 6);
    QImage image = edit->grab().toImage();
    const int xa = g + int(sw / 2);
    const int xb = g + int(5 * sw) + int(sw / 2);
    EXPECT_TRUE(regionHas(image, QRect(xa - 1, edit->lineY(2), 3, 1), Qt::red)) << "down from the first";
    EXPECT_TRUE(regionHas(image, QRect(int(g + 3 * sw), edit->lineY(3) - 1, 1, 3), Qt::red)) << "across";
    EXPECT_FALSE(regionHas(image, QRect(xb + 3, edit->lineY(1), 40, 2 * h), Qt::red));
    edit->delimiterHighlightShown = false;

    // Tab and space marks are painted where the text shows nothing.
    const QColor background = image.pixelColor(g + 600, edit->lineY(4) + 1);
    const QRect tabCell(g, edit->lineY(4), int(sw) - 1, h);
    // At tab size 4 the tab of "\tM M" fills columns 0 to 3 and "M" stands at 4, so the space is
    // at 5. The cell is narrowed by a pixel on each side to keep out ink of the neighbouring
    // letters.
    const QRect spaceCell(int(g + 5 * sw) + 1, edit->lineY(4), int(sw) - 2, h);
    const QRect spaces(g, edit->lineY(5), int(5 * sw), h);
    // These checks come first on purpose: they prove that the cells are empty without marks, so
    // that ink found after showWhitespace is set must be the marks.
    EXPECT_FALSE(regionInked(image, tabCell, background));
    EXPECT_FALSE(regionInked(image, spaceCell, background));
    EXPECT_FALSE(regionInked(image, spaces, background));
    edit->showWhitespace = true;
    image = edit->grab().toImage();
    EXPECT_TRUE(regionInked(image, tabCell, background)) << "\u00BB";
    EXPECT_TRUE(regionInked(image, spaceCell, background)) << "\u00B7";
    EXPECT_TRUE(regionInked(image, spaces, background));
    currentColorScheme = saved;
}

TEST_F(EditorTest, ColumnsOfAProportionalLineAreMeasuredInTheirStylesFonts)
{
    MarkingTokenizer tokenizer;
    auto edit = makeEditor({"FAR away WWW", "near WWW"});
    const ColorScheme saved = currentColorScheme;
    // The tokenizer gives lines starting with "FAR" the style 20. Making that entry bold means the
    // first line is measured in another font than the second.
    currentColorScheme.entries[20].flags = 1; // bold
    edit->setParser(&tokenizer);
    edit->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // In a fixed-pitch font both lines would have the same advances and the comparison would say
    // nothing, so the test stops here if the font is not proportional.
    ASSERT_FALSE(edit->fixedPitch);
    // The addresses are compared because styleFont returns a reference into the styleFonts array,
    // whose index 1 is the bold font.
    EXPECT_EQ(&edit->styleFont(20), &edit->styleFonts[1]);
    EXPECT_EQ(&edit->styleFont(-1), &edit->styleFonts[0]) << "no entry: the plain font";
    const QFontMetricsF bold(edit->styleFonts[1]);
    const QFontMetricsF plain(edit->styleFonts[0]);
    // Character by character, as the painter places them.
    auto advances = [](const QFontMetricsF& metrics, const QString& text) {
        double x = 0;
        // Single advances are summed because measuring the whole string at once could include
        // kerning between letters, which would give a different position.
        for (const QChar c : text)
            x += metrics.horizontalAdvance(c);
        return x;
    };
    double cell = 0;
    // Column 9 follows the nine characters of "FAR away ". The out parameter receives the width of
    // the character standing there, the first "W", in the same bold font.
    EXPECT_DOUBLE_EQ(edit->columnX(P(0, 9), &cell), advances(bold, QStringLiteral("FAR away ")));
    EXPECT_DOUBLE_EQ(cell, bold.horizontalAdvance(QLatin1Char('W')));
    EXPECT_DOUBLE_EQ(edit->columnX(P(1, 5), &cell), advances(plain, QStringLiteral("near ")));
    currentColorScheme = saved;
}

// Plain ASCII in a fixed-pitch font is drawn glyph by glyph without
// shaping: it must come out as the shaped text does.
TEST_F(EditorTest, AsciiRunsLookAsShapedTextDoes)
{
    const QString text = QStringLiteral("int main(void) { return x_1 + 0x2F; } // ~`!@#$%^&*");
    auto edit = makeEditor({text});
    edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    // The test relies on the installed font: without a fixed-pitch one the editor would not take
    // the path compared here.
    ASSERT_TRUE(edit->fixedPitch);
    const ColorScheme saved = currentColorScheme;
    // Plain, bold and underlined, as the text style's entry says.
    for (const int flags : {0, 1, 4}) {
        SCOPED_TRACE(flags);
        currentColorScheme.entries[0].flags = flags;
        currentColorScheme.entries[0].foreground = QColor(Qt::black);
        const QImage painted = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The reference starts as a copy of the editor's image, so the gutter and the other rows
        // are identical and just the one text row is drawn anew.
        QImage shaped = painted.copy();
        QPainter painter(&shaped);
        const int g = edit->gutterWidth();
        const QRect row(g, edit->lineY(0), edit->width() - g, edit->lineHeight);
        // The row is cleared with the editor's own background colour, read 40 pixels from the
        // right edge, where the text has ended.
        painter.fillRect(row, painted.pixelColor(edit->width() - 40, edit->lineY(0) + 1));
        painter.setFont(edit->styleFonts[flags]);
        painter.setPen(Qt::black);
        // drawText takes the baseline, not the top of the line, so the ascent is added to the
        // row's y.
        painter.drawText(QPointF(g, edit->lineY(0) + edit->fontAscent), text);
        // Painting has to be finished before the pixels of the image are read for the comparison.
        painter.end();
        int differing = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + int(text.size() * edit->spaceWidth); ++x)
                differing += painted.pixel(x, y) != shaped.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
    currentColorScheme = saved;
}

// Rows painted into an image are kept and copied while they show the same;
// after each change the kept rows must look as a fresh paint does.
TEST_F(EditorTest, KeptRowsShowWhatAFreshPaintShows)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("static int value_%1 = compute(%1, \"text\"); /* note */").arg(i);
    // One line has tabs and letters outside ASCII, so rows that do not go through the plain ASCII
    // drawing are kept and compared as well.
    lines[3] = QStringLiteral("\tif (a) { b(); }\t// \u00e9t\u00e9");
    auto edit = makeEditor(lines);
    edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    edit->resize(500, 300);
    edit->lineNumberingMode = 2;
    edit->caretShown = edit->caretPainted = true;
    const ColorScheme saved = currentColorScheme;
    // The editor is rendered away from the image's corner, so a kept row copied to widget
    // coordinates instead of the target's would show as a difference.
    const QPoint offset(3, 5);
    QImage target(edit->size() + QSize(6, 10), QImage::Format_RGB32);
    auto kept = [&] {
        int rows = 0;
        // A row counts as kept when its key is filled; entries with an empty key hold no picture.
        for (const auto& row : edit->paintedRows)
            rows += !row.key.isEmpty();
        return rows;
    };
    // The steps build on each other, since the editor is not reset between them. Each changes one
    // thing that the painted rows depend on, so a row kept by mistake shows the state of the step
    // before.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"nothing", [] {}},
        {"typing",
         [&] {
             edit->setCaretPosition(P(2, 4));
             edit->insertText(QStringLiteral("xy"));
         }},
        {"caret hidden", [&] { edit->caretShown = false; }},
        {"caret shown on another line",
         [&] {
             edit->caretShown = true;
             edit->setCaretPosition(P(5, 7));
         }},
        {"stream selection",
         [&] {
             edit->caretShown = false;
             edit->setSelection(CodeEditSelection(P(4, 3), P(7, 9)), true);
         }},
        {"a longer selection", [&] { edit->setSelection(CodeEditSelection(P(4, 3), P(7, 20)), true); }},
        {"block selection",
         [&] {
             edit->setSelectionMode(BlockSelection);
             edit->setSelection(CodeEditSelection(P(6, 2), P(9, 12)), false);
         }},
        {"no selection",
         [&] {
             edit->setSelectionMode(StreamSelection);
             edit->setCaretPosition(P(8, 0));
         }},
        {"find highlight", [&] { edit->gotoExpression = QRegExp(QStringLiteral("compute")); }},
        {"find pattern", [&] { edit->gotoExpression = QRegExp(QStringLiteral("text")); }},
        {"no find", [&] { edit->gotoExpression = QRegExp(); }},
        {"bookmark",
         [&] {
             edit->setCaretPosition(P(10, 0));
             edit->bookmarkToggle();
         }},
        {"inactive lines",
         [&] {
             // The range is appended directly to the member, without a call that would ask for a
             // repaint, so the rows themselves have to notice the change.
             edit->skippedRanges.append(CodeEditLineRange{11, 13});
         }},
        {"execution line", [&] { edit->setExecutionLine(12); }},
        {"scheme colour", [&] { currentColorScheme.entries[0].foreground = QColor(Qt::darkRed); }},
        {"scheme background",
         [&] { currentColorScheme.entries[ColorScheme::Background].foreground = QColor(250, 250, 230); }},
        {"scrolled a line", [&] { edit->setTopLine(1); }},
        {"scrolled a page", [&] { edit->setTopLine(20); }},
        {"scrolled sideways", [&] { edit->setLeftColumn(3); }},
        {"line numbers every fifth", [&] { edit->lineNumberingMode = 3; }},
        {"focus", [&] { edit->setFocus(); }},
        {"bold text", [&] { currentColorScheme.entries[0].flags = 1; }},
        {"text size", [&] { edit->increaseTextSize(); }},
        {"a line changed under the view",
         [&] { edit->document.insertText(P(25, 0), QStringLiteral("zz"), {QStringLiteral("zz")}); }},
    };
    bool everKept = false;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        // The first paint keeps the rows it paints, the second copies them;
        // rows kept from the step before may be copied at once.
        for (int pass = 0; pass < 2; ++pass) {
            // Magenta is used by nothing in the editor, so any pixel that neither painting nor
            // copying reaches makes the comparison fail.
            target.fill(Qt::magenta);
            edit->render(&target, offset);
        }
        everKept = everKept || kept() > 0;
        // Without kept rows every row is painted; they are given back for
        // the next step.
        const auto rows = std::exchange(edit->paintedRows, {});
        const QByteArray frame = std::exchange(edit->paintedRowsFrame, {});
        const QImage fresh = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        edit->paintedRows = rows;
        edit->paintedRowsFrame = frame;
        // The target is larger than the editor, so just the part at the offset is compared. Both
        // images are RGB32, which keeps a difference in format from counting as one in content.
        EXPECT_EQ(target.copy(QRect(offset, edit->size())), fresh);
    }
    // Without these two checks the test would also pass if rows were not kept at all and each
    // frame were painted anew.
    EXPECT_TRUE(everKept);
    EXPECT_GT(kept(), 5);
    currentColorScheme = saved;
}

// The budget of one paint; the sanitizers' checks make every paint slower.
constexpr double paintBudgetMs = underAddressSanitizer ? 250 : 50;

// Thread CPU time of one full paint, in milliseconds.
double paintMilliseconds(CodeEdit& edit)
{
    QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
    timespec start{};
    timespec stop{};
    // The thread's CPU clock leaves out the time in which other processes run, so a busy machine
    // does not break the budget. The image is allocated before the clock starts.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    edit.render(&image);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &stop);
    // Seconds are multiplied by 1e3 and nanoseconds divided by 1e6. The second term may be
    // negative when a full second has passed in between, and the sum is still right.
    return (stop.tv_sec - start.tv_sec) * 1e3 + (stop.tv_nsec - start.tv_nsec) / 1e6;
}

TEST_F(EditorTest, LongAndTabOnlyLinesPaintInBoundedTime)
{
    QFont proportional(QStringLiteral("DejaVu Sans"), 10);
    struct Case {
        const char* name;
        QString line;
        int tabSize;
        bool proportionalFont;
    };
    // The last case expands 100,000 tabs of 32 columns to 3,200,000 columns. Painting must
    // therefore depend on what is visible and not on the length of the line.
    const Case cases[] = {
        {"a million characters", QString(1000000, QLatin1Char('x')), 4, false},
        {"a million characters, proportional", QString(1000000, QLatin1Char('w')), 4, true},
        {"tabs only at tab size 32", QString(100000, QLatin1Char('\t')), 32, false},
    };
    for (const Case& c : cases) {
        auto edit = makeEditor({c.line, c.line});
        edit->options.tabSize = c.tabSize;
        if (c.proportionalFont)
            edit->setFont(proportional);
        // Starting at column 500 makes the painter find its first visible character inside the
        // long line, not at its beginning.
        edit->setLeftColumn(500);
        // The first paint is not measured, so one-time work such as loading glyphs does not count;
        // the budget applies to repeated paints.
        paintMilliseconds(*edit);
        EXPECT_LT(paintMilliseconds(*edit), paintBudgetMs) << c.name;
    }
}

// Counts the scroll bars each bar draws.
class CountingStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // Draws are counted per widget, so the two bars of the editor and the plain bars made for
        // comparison do not mix. The call is then passed on and the bar looks as usual.
        if (control == CC_ScrollBar)
            ++draws[widget];
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    // drawComplexControl is const in QStyle, so the counter has to be mutable.
    mutable std::map<const QWidget*, int> draws;
};

// The editor's scroll bars are drawn again only when they change, and then
// show what the bar itself paints: in the shown window's backing store,
// against a plain bar in the same state and style, child of the same window.
TEST_F(EditorTest, ScrollBarsAreDrawnAgainOnlyWhenTheyChange)
{
    // setStyle does not take ownership. The style is declared before the editor so that it
    // outlives the scroll bars that use it.
    CountingStyle style;
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("line %1 of some text that is wider than the view, to scroll sideways").arg(i);
    auto edit = makeEditor(lines);
    edit->resize(400, 300);
    const QList<QScrollBar*> bars = edit->findChildren<QScrollBar*>();
    ASSERT_EQ(bars.size(), 2);
    for (QScrollBar* bar : bars)
        bar->setStyle(&style);
    // findChildren promises no useful order here, so the bars are told apart by their orientation.
    QScrollBar* vertical = bars[0]->orientation() == Qt::Vertical ? bars[0] : bars[1];
    QScrollBar* horizontal = vertical == bars[0] ? bars[1] : bars[0];
    // The backing store exists once the window is shown and its events are handled. The repaint
    // fills it before its content is read.
    edit->show();
    QApplication::processEvents();
    edit->repaint();
    // The cast below is valid only if the store paints into a QImage, so the test stops here on a
    // platform where it does not.
    ASSERT_EQ(edit->backingStore()->paintDevice()->devType(), int(QInternal::Image));
    const QImage& store = *static_cast<QImage*>(edit->backingStore()->paintDevice());

    // What the bar itself paints in its state now, beside what the window shows.
    auto sameAsItsOwnPaint = [&](QScrollBar* bar) {
        // The plain bar copies the range, steps, value and geometry of the real one. As a child of
        // the editor it also takes over its enabled state, which the last step needs.
        QScrollBar plain(bar->orientation(), edit.get());
        plain.setStyle(&style);
        plain.setRange(bar->minimum(), bar->maximum());
        plain.setPageStep(bar->pageStep());
        plain.setSingleStep(bar->singleStep());
        plain.setValue(bar->value());
        plain.setGeometry(bar->geometry());
        const QImage own = plain.grab().toImage().convertToFormat(store.format());
        // The store is measured in device pixels, so the bar's position in the window is
        // multiplied by the pixel ratio before the part is cut out.
        const QRect shown(bar->mapTo(edit.get(), QPoint()) * store.devicePixelRatio(), own.size());
        return own == store.copy(shown);
    };
    EXPECT_TRUE(sameAsItsOwnPaint(vertical));
    EXPECT_TRUE(sameAsItsOwnPaint(horizontal));

    // The two flags tell which bar must be drawn again after the change; a bar without its flag
    // must not be drawn at all.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool verticalChanges;
        bool horizontalChanges;
    };
    // The steps run on one editor in this order and add up. Doubling the lines, for example,
    // changes the vertical range but not the greatest line width, so the horizontal bar stays as
    // it is.
    const std::vector<Step> steps = {
        {"nothing changed", [] {}, false, false},
        {"a key typed on the same line",
         [&] {
             edit->setCaretPosition(P{3, 0});
         },
         false, false},
        {"scrolled down", [&] { edit->setTopLine(400); }, true, false},
        {"scrolled sideways", [&] { edit->setLeftColumn(7); }, false, true},
        {"lines added (range)", [&] { edit->setLines(lines + lines); }, true, false},
        {"lower view (page step, height)", [&] { edit->resize(400, 200); }, true, false},
        {"disabled", [&] { edit->setEnabled(false); }, true, true},
    };
    for (const Step& step : steps) {
        // The counters are cleared before the change, so drawing that happens during the change or
        // its events is counted too.
        style.draws.clear();
        step.change();
        QApplication::processEvents();
        edit->repaint();
        // For a bar that was not drawn the map has no entry, and the index operator then creates
        // one with the value 0.
        EXPECT_EQ(style.draws[vertical] > 0, step.verticalChanges) << step.name << ": vertical";
        EXPECT_EQ(style.draws[horizontal] > 0, step.horizontalChanges) << step.name << ": horizontal";
        style.draws.clear();
        // A second repaint with nothing changed has to do without drawing either bar, even right
        // after a step that changed both.
        edit->repaint();
        EXPECT_EQ(style.draws[vertical], 0) << step.name << ": vertical drawn again unchanged";
        EXPECT_EQ(style.draws[horizontal], 0) << step.name << ": horizontal drawn again unchanged";
        // The picture is checked after the repaint that drew no bar, so this compares what the
        // editor kept and not what the bar has just painted.
        EXPECT_TRUE(sameAsItsOwnPaint(vertical)) << step.name;
        EXPECT_TRUE(sameAsItsOwnPaint(horizontal)) << step.name;
    }
}

} // namespace
