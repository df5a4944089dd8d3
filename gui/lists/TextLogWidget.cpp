/*
 * Scrolling text pane that stores each line as raw text, terminal escapes included, and works out
 * columns and colours by scanning it. Text enters through append and its variants, which extend or
 * close the last line; lastParse tracks how far that line has been read, and its final attributes
 * become the startAttributes of the next line. Painting, copying and searching rescan a line from
 * those startAttributes, and rows and columns outside the scan count visible characters, not raw
 * positions. Changes are bracketed by beginUpdate and endUpdate: the outermost endUpdate trims,
 * clamps rows, follows the end, syncs the scroll bars, reports movement and repaints. The contents
 * width comes from a map of the closed lines' lengths, with the still growing last line looked at
 * separately.
 */
#include "TextLogWidget.h"

#include "gui/core/ToolkitHooks.h"
#include "qtx/TextHelpers.h"
#include "qtx/q3/Q3PopupMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Attributes: foreground entry (bits 0-2), background entry (bits 3-5),
// bold (bit 6), underline (bit 7).
constexpr quint32 kTextLogDefaultAttributes = 7u << 3;
constexpr quint32 kTextLogBold = 1u << 6;
constexpr quint32 kTextLogUnderline = 1u << 7;
constexpr ushort kTextLogEscape = 27;

inline int textLogForeground(quint32 attributes)
{
    return int(attributes & 7u);
}

// The default attributes give 7 here, the entry paintEvent leaves unfilled unless bgIndex is 7
// too.
inline int textLogBackground(quint32 attributes)
{
    return int((attributes >> 3) & 7u);
}

// Applies the parameters of "ESC [ params m" found in text[from, to).
void textLogApplySgr(const QString& text, int from, int to, quint32& attributes)
{
    // Starting at 0 makes an empty parameter count as 0, so "ESC [ m" resets the attributes just
    // like "ESC [ 0 m".
    int value = 0;
    // Codes not listed leave the attributes alone. From the default 56, code 31 replaces bits 0-2
    // with 1 and gives 57; code 44 then replaces bits 3-5 with 4 and gives 33.
    auto apply = [&attributes](int code) {
        if (code == 0)
            attributes = kTextLogDefaultAttributes;
        else if (code == 1)
            attributes |= kTextLogBold;
        else if (code == 22)
            attributes &= ~kTextLogBold;
        else if (code == 4)
            attributes |= kTextLogUnderline;
        else if (code == 24)
            attributes &= ~kTextLogUnderline;
        else if (code >= 30 && code <= 37)
            attributes = (attributes & ~7u) | quint32(code - 30);
        else if (code >= 40 && code <= 47)
            attributes = (attributes & ~(7u << 3)) | (quint32(code - 40) << 3);
    };
    // For "1;31" the separator applies 1 and the end of the range applies 31. Characters that are
    // neither digits nor separators are skipped without ending the number.
    for (int i = from; i < to; ++i) {
        const ushort c = text.at(i).unicode();
        if (c >= '0' && c <= '9') {
            // Escapes are short; a long number just saturates.
            value = std::min(value * 10 + (c - '0'), 100000);
        } else if (c == ';' || c == ':') {
            // A colon is taken like a semicolon, so each colon-separated part is applied as a code
            // of its own.
            apply(value);
            value = 0;
        }
    }
    // The last parameter has no separator behind it, so it is applied here.
    apply(value);
}

// One pass over a line's characters from the state's position: escape
// sequences are consumed (SGR ones change the attributes), every other
// character is visible. visible(rawStart, rawLength, column, attributes) gets
// the runs of visible characters.
struct TextLogScan {
    // Raw index of the next character to read; a later scan of the same, longer text goes on from
    // here.
    int position = 0;
    // A scan from the start of a line needs the line's startAttributes put here first, or colours
    // carried over from earlier lines are lost.
    quint32 attributes = kTextLogDefaultAttributes;
    // Raw index of the ESC of an unfinished sequence, -1 when none is open. It outlives the scan,
    // so a sequence split over two appended pieces is still recognised.
    int escapeStart = -1;
    // Visible characters counted so far, which is also the column of the next one.
    int visibleLength = 0;
};

// In "ab", "ESC[31m", "cd" joined together, the runs are raw 0-1 at column 0 with the old
// attributes and raw 7-8 at column 2 with the new ones. The text may have grown since the state
// was saved, but what lies before its position must be unchanged.
template <typename Visible> void textLogScan(const QString& text, TextLogScan& state, Visible&& visible)
{
    const QChar* data = text.constData();
    const int size = text.size();
    // Negative while no run is open. It is local, so a run ends with the scan even if the next
    // scan continues with visible text.
    int runStart = -1;
    int runColumn = 0;
    auto flush = [&](int end) {
        if (runStart >= 0)
            visible(runStart, end - runStart, runColumn, state.attributes);
        runStart = -1;
    };
    for (int i = state.position; i < size; ++i) {
        const ushort c = data[i].unicode();
        if (state.escapeStart >= 0) {
            // Number of characters since the ESC: 1 is the one right after it, which decides what
            // kind of escape this is.
            const int collected = i - state.escapeStart;
            if (collected == 1) {
                // A bracket opens a sequence with parameters, so escapeStart stays set and the
                // next characters are collected.
                if (c == '[')
                    continue;
                state.escapeStart = -1;
                // A two-character escape.
                if (c >= 0x40 && c <= 0x5F)
                    continue;
                // Anything else: the lone ESC is dropped and c is text.
            } else if (collected >= TextLogWidget::kMaxEscapeLength) {
                // An overlong sequence is given up: what was collected stays hidden, and c is
                // handled below like a character outside an escape.
                state.escapeStart = -1;
            } else if (c >= 0x20 && c <= 0x3F) {
                // Parameter and intermediate characters: they stay hidden until a final character
                // ends the sequence.
                continue;
            } else if (c >= 0x40 && c <= 0x7E) {
                // Sequences with another final character are consumed without effect. The + 2
                // skips ESC and the bracket: with ESC at 5, "ESC[1m" hands over the range from 7
                // to 8, which is the digit.
                if (c == 'm')
                    textLogApplySgr(text, state.escapeStart + 2, i, state.attributes);
                state.escapeStart = -1;
                continue;
            } else {
                // A control or non-ASCII character breaks the sequence off. It falls through, so
                // it becomes text, or opens a new escape if it is an ESC.
                state.escapeStart = -1;
            }
        }
        if (c == kTextLogEscape) {
            // The run is reported before the escape is read, because flush passes the current
            // attributes and the escape may change them.
            flush(i);
            state.escapeStart = i;
            continue;
        }
        if (runStart < 0) {
            runStart = i;
            // Taken before the count below goes up, so it is the column of the run's first
            // character.
            runColumn = state.visibleLength;
        }
        ++state.visibleLength;
    }
    // Reports the run that reaches the end of the text. An escape still open then stays open in
    // the state.
    flush(size);
    state.position = size;
}

// Indexed by set (0 normal, 1 bold) and then by entry. paletteColor reads entries 1 to 6 here and
// takes 0 and 7 from the widget's palette.
const QColor kTextLogStandardColors[2][8] = {{Qt::black, QColor(170, 0, 0), QColor(0, 170, 0), QColor(170, 85, 0),
                                              QColor(0, 0, 170), QColor(170, 0, 170), QColor(0, 170, 170), Qt::white},
                                             {Qt::black, QColor(255, 85, 85), QColor(85, 255, 85), QColor(255, 255, 85),
                                              QColor(85, 85, 255), QColor(255, 85, 255), QColor(85, 255, 255),
                                              Qt::white}};

} // namespace

// The viewport pointer is held because updates use it constantly; setupViewport refreshes it when
// the viewport is exchanged.
TextLogWidget::TextLogWidget(QWidget* parent) : QAbstractScrollArea(parent), viewportWidget(viewport())
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the whole area itself, so filling it beforehand would be wasted work.
    viewport()->setAutoFillBackground(false);
    // Owned by the widget through its parent, and idle until setCaretBlinkInterval starts it.
    caretTimer = new QTimer(this);
    connect(caretTimer, &QTimer::timeout, this, &TextLogWidget::toggleCaret);
    updateScrollBars();
}

TextLogWidget::~TextLogWidget() = default;

// Gives the raw text with its escapes; a row out of range gives a null string.
QString TextLogWidget::lineText(int row) const
{
    if (row < 0 || row >= lineCount())
        return QString();
    return lines[size_t(row)].text;
}

// Gives what the user sees of the row: rowSlice leaves out the escapes, so an index into the
// result is a column.
QString TextLogWidget::plainLineText(int row) const
{
    if (row < 0 || row >= lineCount())
        return QString();
    return rowSlice(row, 0, lines[size_t(row)].visibleLength, false);
}

// Line ends go between lines and not after the last one. After "a\n" is appended to an empty pane
// there are two lines, "a" and an empty one, so the same "a\n" comes back.
QString TextLogWidget::text(bool withEscapes) const
{
    QString result;
    for (int row = 0; row < lineCount(); ++row) {
        if (row > 0)
            result += QLatin1Char('\n');
        result += withEscapes ? lines[size_t(row)].text : plainLineText(row);
    }
    return result;
}

// Keeps lengthCounts, which maps a visible length to the number of closed lines that have it. The
// last line is left out because its length can still change. In a full pane, closing one line of
// 80 and trimming another of 80 gives +1 and -1, and the map is not touched.
void TextLogWidget::countLength(int length, int delta)
{
    // Counts only add up, so changes of one length are summed here and
    // reach the map when another length comes or the width is asked.
    if (length != heldLength) {
        settleLengthCounts();
        heldLength = length;
    }
    heldDelta += delta;
}

// Const because contentsWidth must settle the held change before it reads the map.
void TextLogWidget::settleLengthCounts() const
{
    const int delta = heldDelta;
    // heldLength is kept, so further changes of that length go on adding up.
    heldDelta = 0;
    if (delta == 0)
        return;
    auto it = lengthCounts.find(heldLength);
    if (delta > 0) {
        if (it == lengthCounts.end())
            lengthCounts.emplace(heldLength, delta);
        else
            it->second += delta;
    } else if (it != lengthCounts.end()) {
        it->second += delta;
        // Emptied entries must go: contentsWidth takes the last key as the widest line present.
        if (it->second <= 0)
            lengthCounts.erase(it);
    }
}

// Closes the last line, opens a new one and fills it with text from the given position. A negative
// length means up to the end, 0 leaves the line empty. References to lines taken before this call
// must be fetched again afterwards.
void TextLogWidget::addLine(const QString& text, int from, int length)
{
    quint32 start = kTextLogDefaultAttributes;
    if (!lines.empty()) {
        // The line before is closed: an escape left open there is dropped.
        start = lastParse.attributes;
        // From now on its length is final, apart from popLastLine, which takes the count back when
        // the line becomes the last one again.
        countLength(lines.back().visibleLength, 1);
    }
    lines.push_back(Line());
    ++lineTotal;
    // Emptied when it was kept (popFirstLine).
    if (!spareText.isNull())
        lines.back().text.swap(spareText);
    lines.back().startAttributes = start;
    // Parsing restarts at position 0 of the new line, while the attributes carry on, so a colour
    // set on one line lasts into the next.
    lastParse = ParseState();
    lastParse.attributes = start;
    if (length != 0 && from < text.size())
        extendLastLine(text, from, length);
    // A limit leaves at least one line, so the line just added survives the trim.
    trimLines();
}

// Appends to the last line and wraps at kMaxLineLength. Line ends are not looked for here: append
// splits at them first. A negative length means the rest of the text.
void TextLogWidget::extendLastLine(const QString& text, int from, int length)
{
    if (lines.empty()) {
        addLine(text, from, length);
        return;
    }
    const int end = length < 0 ? text.size() : from + length;
    while (from < end) {
        // Fetched anew on each round, because addLine may have put another line at the back.
        Line& last = lines.back();
        // With room for 10 characters and 25 to add, 10 are taken, the next round finds the line
        // full and opens a new one, and the other 15 go there.
        const int room = kMaxLineLength - last.text.size();
        if (room <= 0) {
            addLine(QString());
            continue;
        }
        const int take = std::min(room, end - from);
        // A take as long as the text can only start at 0, so the string can be appended as a
        // whole.
        if (take == text.size())
            last.text += text;
        else
            last.text.append(text.constData() + from, take);
        from += take;
        parseLastLineTail();
    }
}

// Reads only what was added since lastParse.position, so a line built from many small pieces is
// not scanned again for each of them. The result goes to lastParse and to the line's
// visibleLength, which must agree.
void TextLogWidget::parseLastLineTail()
{
    Line& last = lines.back();
    // Plain text up to the next escape only counts.
    if (lastParse.escapeStart < 0) {
        const QChar* characters = last.text.constData();
        const int size = last.text.size();
        int i = lastParse.position;
        while (i < size && characters[i].unicode() != kTextLogEscape)
            ++i;
        // Everything up to i is visible. If an ESC stopped the loop, the full scan below goes on
        // from that point with these counts.
        lastParse.visibleLength += i - lastParse.position;
        lastParse.position = i;
        if (i == size) {
            last.visibleLength = lastParse.visibleLength;
            return;
        }
    }
    TextLogScan state;
    state.position = lastParse.position;
    state.attributes = lastParse.attributes;
    state.escapeStart = lastParse.escapeStart;
    state.visibleLength = lastParse.visibleLength;
    // The runs themselves are not needed, just the length, attributes and open escape left in the
    // state.
    textLogScan(last.text, state, [](int, int, int, quint32) {});
    lastParse.position = state.position;
    lastParse.attributes = state.attributes;
    lastParse.escapeStart = state.escapeStart;
    lastParse.visibleLength = state.visibleLength;
    last.visibleLength = state.visibleLength;
}

// Needed whenever the last line was shortened or replaced: lastParse can move forward but not
// back, so the line is read again from its startAttributes.
void TextLogWidget::reparseLastLine()
{
    if (lines.empty()) {
        lastParse = ParseState();
        return;
    }
    lastParse = ParseState();
    lastParse.attributes = lines.back().startAttributes;
    parseLastLineTail();
}

// Keeps the rows on the same text after lines were removed at the front. With 5 removed, row 12
// becomes 7, and row 3, whose line is gone, becomes 0.
void TextLogWidget::shiftRows(int removed)
{
    auto shift = [removed](int& row) { row = std::max(0, row - removed); };
    shift(topLine);
    shift(caretRow);
    shift(anchorRow);
    shift(endRow);
}

void TextLogWidget::clampRows(int visibleLines)
{
    if (visibleLines < 0)
        visibleLines = visibleLineCount();
    // Asked after every line: written out rather than as a loop over the rows.
    const int last = std::max(0, lineCount() - 1);
    caretRow = std::min(caretRow, last);
    anchorRow = std::min(anchorRow, last);
    endRow = std::min(endRow, last);
    // The last page stays full: 100 lines with 24 visible allow a topLine of at most 76.
    topLine = std::min(topLine, std::max(0, lineCount() - visibleLines));
}

// The pane must have a line. Rows are not adjusted here; trimLines does that once for the whole
// batch.
void TextLogWidget::popFirstLine()
{
    // A single line is also the last one, which was not counted.
    if (lineTotal > 1)
        countLength(lines.front().visibleLength, -1);
    // A short line's storage is emptied while it is at hand and kept for the
    // next line added.
    QString& text = lines.front().text;
    const int room = text.capacity();
    // Larger storage is freed with its line, so that one huge line does not keep its memory in
    // spareText.
    if (room <= kReusedLineCapacity) {
        // Storage shared with another QString must not be written in place, or that string would
        // be emptied too.
        if (room > 0 && text.isDetached()) {
            // Its own storage is emptied in place, without a library call.
            QString::DataPtr storage = text.data_ptr();
            storage->size = 0;
            // QString data ends in a zero character, so the terminator moves along with the size.
            storage->data()[0] = 0;
        } else {
            text.truncate(0);
        }
        // What spareText held before moves into the line and goes away with it below.
        spareText.swap(text);
    }
    lines.pop_front();
    --lineTotal;
    // The next line trimmed was last touched a whole pane ago: its storage is
    // fetched now, while other work goes on.
    if (!lines.empty()) {
        Line& next = lines.front();
        // The header and the start of the characters, without reading the
        // header here.
        const char* storage = reinterpret_cast<const char*>(next.text.data_ptr());
        __builtin_prefetch(storage);
        __builtin_prefetch(storage + 32);
        // Four lines share a cache line; a prefetch past the block is harmless.
        __builtin_prefetch(&next + 4);
    }
}

// The pane must have a line. The line that becomes the last one can grow again, so lastParse is
// rebuilt for it.
void TextLogWidget::popLastLine()
{
    lines.pop_back();
    --lineTotal;
    // The line before becomes the last one, which is not counted.
    if (!lines.empty())
        countLength(lines.back().visibleLength, -1);
    reparseLastLine();
}

// A maxLines of 0 means no limit. With a limit of 1000 and 1005 lines, 5 go from the front and all
// rows move up by 5.
void TextLogWidget::trimLines()
{
    if (maxLines <= 0 || lineCount() <= maxLines)
        return;
    const int removed = lineCount() - maxLines;
    for (int i = 0; i < removed; ++i)
        popFirstLine();
    shiftRows(removed);
    // Just recorded: the repaint is made by an endUpdate.
    pendingFlags |= UpdateRepaint;
}

// Splits at line ends: the piece before the first one extends the last line and each line end
// opens a new line. "ab\ncd\n" extends by "ab", then adds "cd" and an empty line that later text
// continues.
void TextLogWidget::append(const QString& text)
{
    if (text.isEmpty())
        return;
    // Listeners are told before the text is in the pane.
    if (appendListeners.load(std::memory_order_relaxed) > 0)
        emit textAppended(text);
    beginUpdate();
    // The usual piece, plain text and its line end, is taken in one pass.
    const int plain = text.size() - 1;
    const QChar* characters = text.constData();
    // The short way is right only if each new character adds exactly one column: no escape may be
    // open, the last line must be parsed to its end, and the piece must fit without wrapping.
    bool plainLine = !lines.empty() && characters[plain] == QLatin1Char('\n') && lastParse.escapeStart < 0 &&
                     lastParse.position == lines.back().text.size() &&
                     lines.back().text.size() <= kMaxLineLength - plain;
    // An ESC or an inner line end sends the text the general way; nothing has been changed by
    // then.
    for (int i = 0; plainLine && i < plain; ++i) {
        const ushort c = characters[i].unicode();
        plainLine = c != '\n' && c != kTextLogEscape;
    }
    if (plainLine) {
        Line& last = lines.back();
        last.text.append(characters, plain);
        // For "abc\n" position and visible length both grow by 3, just as parseLastLineTail would
        // have it.
        lastParse.position += plain;
        lastParse.visibleLength += plain;
        last.visibleLength = lastParse.visibleLength;
        // Stands for the line end; it also counts the finished line and carries its attributes on.
        addLine(QString());
        endUpdate(UpdateRepaint | UpdateScroll);
        return;
    }
    int from = text.indexOf(QLatin1Char('\n'));
    if (from < 0) {
        extendLastLine(text);
    } else {
        extendLastLine(text, 0, from);
        if (lines.empty())
            addLine(QString());
        while (from >= 0) {
            const int next = text.indexOf(QLatin1Char('\n'), from + 1);
            // A length of -1 takes the rest of the text, which is empty when the text ends in a
            // line end.
            addLine(text, from + 1, next < 0 ? -1 : next - from - 1);
            from = next;
        }
    }
    endUpdate(UpdateRepaint | UpdateScroll);
}

// Tells whether swapping the string in gives the same result as append. That needs an empty,
// unread last line, no listener waiting for the text, and plain characters throughout. The
// capacity limit is the one popFirstLine uses for storage worth reusing.
bool TextLogWidget::canTakeLine(const QString& text, int length) const
{
    if (appendListeners.load(std::memory_order_relaxed) != 0 || lines.empty() || !lines.back().text.isEmpty() ||
        lastParse.position != 0 || lastParse.escapeStart >= 0 || text.capacity() > kReusedLineCapacity)
        return false;
    // Both characters that stop the take are under 0x20: most characters
    // cost one comparison.
    const QChar* characters = text.constData();
    for (int i = 0; i < length; ++i) {
        const ushort c = characters[i].unicode();
        if (c < 0x20 && (c == '\n' || c == kTextLogEscape))
            return false;
    }
    return true;
}

// Like append, but a single plain line is swapped in instead of copied. The caller's string comes
// back empty either way, so it can be filled again.
void TextLogWidget::appendTaking(QString& text)
{
    const int plain = text.size() - 1;
    if (plain < 0 || text.at(plain) != QLatin1Char('\n') || !canTakeLine(text, plain)) {
        append(text);
        text.resize(0);
        return;
    }
    takeLine(text, plain);
}

// Call only after canTakeLine has agreed for the same text and length: nothing is checked or
// parsed here.
void TextLogWidget::takeLine(QString& text, int length)
{
    beginUpdate();
    // The empty line's storage goes back to the caller.
    Line& last = lines.back();
    last.text.swap(text);
    // Cuts off the line end that appendTaking leaves behind the given length.
    if (last.text.size() != length)
        last.text.resize(length);
    // The characters are known to be plain, so raw and visible length are equal and the attributes
    // stay as they were.
    lastParse.position = length;
    lastParse.visibleLength = length;
    last.visibleLength = length;
    addLine(QString());
    endUpdate(UpdateRepaint | UpdateScroll);
}

// Takes a line without its line end. When it cannot be swapped in, the line end is added and the
// text goes the usual way, so listeners get it with the line end.
void TextLogWidget::appendLineTaking(QString& text)
{
    const int size = text.size();
    if (!canTakeLine(text, size)) {
        text += QLatin1Char('\n');
        appendTaking(text);
        return;
    }
    takeLine(text, size);
}

// Each entry becomes a new line behind the current last one, even if that one is empty. Line ends
// inside an entry are not split, and textAppended is not emitted.
void TextLogWidget::appendLines(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    beginUpdate();
    for (const QString& line : texts)
        addLine(line);
    endUpdate(UpdateRepaint | UpdateScroll);
}

void TextLogWidget::removeLastLines(int n)
{
    if (n < 1 || lines.empty())
        return;
    beginUpdate();
    for (int i = 0; i < n && !lines.empty(); ++i)
        popLastLine();
    // endUpdate clamps as well, but inside an outer bracket it returns early; the rows must be
    // valid before the caller goes on.
    clampRows();
    endUpdate(UpdateRepaint | UpdateScroll);
}

// Counts raw characters, escapes included, and one for each line end. With lines "ab" and "cd", n
// = 3 removes "cd" and the line end and leaves "ab".
void TextLogWidget::removeTrailingText(int n)
{
    if (n < 1 || lines.empty())
        return;
    beginUpdate();
    while (n > 0 && !lines.empty()) {
        Line& last = lines.back();
        if (last.text.isEmpty()) {
            // The only line left is kept when it is empty, since there is no line end before it to
            // remove.
            if (lineTotal == 1)
                break;
            // The line end before an empty last line.
            popLastLine();
            --n;
            continue;
        }
        const int take = std::min(n, last.text.size());
        last.text.chop(take);
        n -= take;
        reparseLastLine();
    }
    clampRows();
    endUpdate(UpdateRepaint | UpdateScroll);
}

void TextLogWidget::clearLastLine()
{
    if (lines.empty())
        return;
    beginUpdate();
    // Colours reached by the removed text stay in force. This has to come before the reparse,
    // which starts from startAttributes.
    lines.back().startAttributes = lastParse.attributes;
    lines.back().text.clear();
    reparseLastLine();
    endUpdate(UpdateRepaint);
}

// Removes the last visible character and keeps the escapes behind it. If the line shows nothing,
// the line end before it is removed instead and the line joins the one above.
void TextLogWidget::removeLastCharacter()
{
    if (lines.empty())
        return;
    beginUpdate();
    Line& last = lines.back();
    int at = -1;
    TextLogScan state;
    state.attributes = last.startAttributes;
    // Each run overwrites the result, so the end of the last run remains; -1 means no visible
    // character.
    textLogScan(last.text, state, [&at](int rawStart, int rawLength, int, quint32) { at = rawStart + rawLength - 1; });
    if (at >= 0) {
        // ESCs right before a visible character were dropped as lone ones.
        int from = at;
        // Left in place, such an ESC would join the character that follows next and change what is
        // visible.
        while (from > 0 && last.text.at(from - 1).unicode() == kTextLogEscape)
            --from;
        last.text.remove(from, at + 1 - from);
        reparseLastLine();
    } else if (lineTotal > 1) {
        // Copied first, because popLastLine destroys the line. Put on the line above, the escapes
        // keep the attributes for later text.
        const QString escapes = last.text;
        popLastLine();
        extendLastLine(escapes);
    }
    clampRows();
    endUpdate(UpdateRepaint | UpdateScroll);
}

QString TextLogWidget::lastLineText() const
{
    return lines.empty() ? QString() : lines.back().text;
}

// Drops the text and the view position but keeps settings such as the line limit and the colours.
void TextLogWidget::clear()
{
    beginUpdate();
    lines.clear();
    lineTotal = 0;
    lengthCounts.clear();
    // No line has this length. A held change left over from the old lines would otherwise be
    // settled into the emptied map.
    heldLength = -1;
    heldDelta = 0;
    lastParse = ParseState();
    caretRow = caretCol = anchorRow = anchorCol = endRow = endCol = 0;
    topLine = 0;
    xOffset = 0;
    // Makes the pane follow the text that comes next.
    atEnd = true;
    endUpdate(UpdateRepaint);
}

// Zero or a negative count lifts the limit; a lower limit trims the oldest lines at once.
void TextLogWidget::setMaximumLines(int count)
{
    beginUpdate();
    maxLines = std::max(0, count);
    trimLines();
    endUpdate(UpdateRepaint);
}

// Set 0 holds the normal colours and set 1 those of bold text. An invalid colour brings the
// default of that entry back.
void TextLogWidget::setPaletteColor(int index, int set, const QColor& color)
{
    if (index < 0 || index > 7 || set < 0 || set > 1)
        return;
    colors[set][index] = color.isValid() ? color : QColor();
    repaintContents();
}

// Looks for a colour set by hand first, then the widget's palette for entries 0 and 7, then the
// standard table.
QColor TextLogWidget::paletteColor(int index, int set) const
{
    if (index < 0 || index > 7 || set < 0 || set > 1)
        return QColor();
    if (colors[set][index].isValid())
        return colors[set][index];
    if (index == 0)
        return palette().color(QPalette::Text);
    if (index == 7)
        return palette().color(QPalette::Base);
    return kTextLogStandardColors[set][index];
}

// Cells with this background entry are painted with backgroundBrush instead of a palette colour. A
// value outside 0 to 7 stores -1, which matches no cell.
void TextLogWidget::setBackgroundIndex(int index)
{
    bgIndex = index >= 0 && index <= 7 ? index : -1;
    repaintContents();
}

QBrush TextLogWidget::backgroundBrush() const
{
    return palette().brush(QPalette::Base);
}

void TextLogWidget::setAlwaysShowVerticalScrollBar(bool always)
{
    alwaysVertical = always;
    setVerticalScrollBarPolicy(always ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

// Takes effect at the next outermost endUpdate with UpdateScroll, and then only if the pane was at
// its end.
void TextLogWidget::setFollowEnd(bool follow)
{
    followEnd = follow;
}

void TextLogWidget::setCaretVisible(bool visible)
{
    // A steady caret that stays as it is needs no restart and no repaint.
    if (visible == caretShown && visible == caretOn && caretBlinkMs == 0)
        return;
    caretShown = visible;
    caretOn = visible;
    setCaretBlinkInterval(caretBlinkMs);
}

// Zero or a negative interval gives a steady caret. caretBlinkMs is nonzero only while the timer
// runs, which setCaretVisible uses to recognise a steady caret.
void TextLogWidget::setCaretBlinkInterval(int milliseconds)
{
    caretTimer->stop();
    caretBlinkMs = 0;
    caretOn = caretShown;
    if (caretShown && milliseconds > 0) {
        caretTimer->start(milliseconds);
        caretBlinkMs = milliseconds;
    }
    markDirty(UpdateRepaint);
}

void TextLogWidget::markDirty(int flags)
{
    // Inside an update bracket the outermost endUpdate repaints once.
    if (depth > 0)
        pendingFlags |= flags;
    else
        viewportWidget->update();
}

// Flips just the blink phase; paintEvent draws the caret when caretShown and caretOn are both set.
void TextLogWidget::toggleCaret()
{
    caretOn = !caretOn;
    viewport()->update();
}

// Brackets may nest. Each needs its endUpdate, or the pane stops settling and repainting.
void TextLogWidget::beginUpdate()
{
    ++depth;
}

// Inner calls just pass their flags on. The outermost one works in a fixed order: trimming sets
// the line count, the count limits the top line, and the bars and the signal need the final
// offsets.
void TextLogWidget::endUpdate(int flags)
{
    pendingFlags |= flags;
    if (depth > 1) {
        --depth;
        return;
    }
    const int applied = pendingFlags;
    pendingFlags = 0;
    trimLines();
    QWidget* const port = viewportWidget;
    const int visibleLines = linesInHeight(port->height());
    clampRows(visibleLines);
    const int lastTop = std::max(0, lineCount() - visibleLines);
    // Kept in a register: compared with the reported offsets below, where a
    // load of both offsets at once would wait for this store.
    int top = topLine;
    // atEnd still describes the pane before this update, so a user who has scrolled up is not
    // pulled back down by new text.
    if ((applied & UpdateScroll) && followEnd && atEnd)
        top = lastTop;
    topLine = top;
    // Content that became narrower (trimmed, removed) takes the offset along.
    // A hidden pane shows no bars: they are brought up to date when it shows,
    // and at the left edge it has no offset to take along either.
    const bool shown = isVisible();
    if (shown || xOffset > 0) {
        const int contents = contentsWidth();
        const int width = port->width();
        // The limit matches the bar's maximum in updateScrollBars. Contents of 804 in a width of
        // 600 leave 204 to spare, so the offset may reach 205.
        const int spare = contents - width;
        xOffset = std::min(xOffset, spare < 0 ? 0 : spare + 1);
        if (shown)
            updateScrollBars(visibleLines, contents, width);
    }
    if (!shown)
        barsStale = true;
    // Kept for the next update, which follows the end only if this one finished there.
    atEnd = top >= lastTop;
    // Closed before the signal, so that a slot changing the pane opens an outermost bracket of its
    // own and is not swallowed by this one.
    depth = 0;
    if (xOffset != reportedX || top != reportedY) {
        // Stored before emitting, so an update made by a slot does not report the same position
        // again.
        reportedX = xOffset;
        reportedY = top;
        emit contentsMoving(xOffset, top);
    }
    // A hidden pane has nothing to paint.
    if (applied & UpdateImmediate)
        port->repaint();
    else if ((applied & (UpdateRepaint | UpdateScroll | UpdateTrim)) && shown && port->isVisible())
        port->update();
}

// The empty bracket runs the full settling of endUpdate and paints at once, or when an enclosing
// bracket ends.
void TextLogWidget::repaintContents()
{
    beginUpdate();
    endUpdate(UpdateRepaint | UpdateImmediate);
}

// Zero means not measured yet; changeEvent resets it with the font. At least 1, because heights
// are divided by it.
int TextLogWidget::lineHeight() const
{
    if (cachedLineHeight == 0)
        cachedLineHeight = std::max(1, fontMetrics().lineSpacing());
    return cachedLineHeight;
}

// One width serves all columns: painting and hit testing both multiply or divide by it, which
// relies on a fixed-pitch font.
int TextLogWidget::characterAdvance() const
{
    if (cachedAdvance == 0)
        cachedAdvance = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
    return cachedAdvance;
}

// The 4 pixels are 2 on each side, matching the left margin in paintEvent. 100 columns of 8 pixels
// give 804.
int TextLogWidget::contentsWidth() const
{
    settleLengthCounts();
    int widest = lengthCounts.empty() ? 0 : lengthCounts.rbegin()->first;
    if (!lines.empty())
        widest = std::max(widest, lines.back().visibleLength);
    return widest * characterAdvance() + 4;
}

int TextLogWidget::visibleWidth() const
{
    return viewport()->width();
}

int TextLogWidget::visibleLineCount() const
{
    return linesInHeight(viewportWidget->height());
}

// Counts whole lines and gives at least 1: a height of 410 with 16 per line makes 25, the partly
// visible line not included.
int TextLogWidget::linesInHeight(int height) const
{
    // Asked at every update with the same height: the division is kept.
    const int spacing = lineHeight();
    if (height != cachedPortHeight || spacing != cachedPortSpacing) {
        cachedPortHeight = height;
        cachedPortSpacing = spacing;
        cachedPortLines = std::max(1, height / spacing);
    }
    return cachedPortLines;
}

namespace {

// Only a range that opens or closes changes what the scroll area lays out
// (whether the bar shows); every other change of the bar is made with its
// signals held, since a rangeChanged posts a relayout and a valueChanged
// comes back as a scroll the pane has already made.
void syncScrollBar(QScrollBar* bar, int maximum, int page, int single, int value)
{
    // The bar is open when its range is not empty; this compares the present state with the wanted
    // one.
    const bool opensOrCloses = (bar->maximum() > bar->minimum()) != (maximum > 0);
    if (opensOrCloses)
        bar->setRange(0, maximum);
    // Placed after the opening or closing setRange, whose signal has to reach the scroll area.
    const QSignalBlocker blocker(bar);
    if (!opensOrCloses && (bar->minimum() != 0 || bar->maximum() != maximum))
        bar->setRange(0, maximum);
    // The steps are set only when they change: each set notifies the bar.
    if (bar->pageStep() != page)
        bar->setPageStep(page);
    if (bar->singleStep() != single)
        bar->setSingleStep(single);
    // Last, because the bar clamps a value to the range it has at that moment.
    bar->setValue(value);
}

} // namespace

// Negative arguments are measured here; endUpdate passes the values it already has.
void TextLogWidget::updateScrollBars(int visibleLines, int contents, int width)
{
    if (visibleLines < 0)
        visibleLines = visibleLineCount();
    if (contents < 0)
        contents = contentsWidth();
    if (width < 0)
        width = visibleWidth();
    // The values stand in the order of BarState's members.
    const BarState wanted{std::max(0, lineCount() - visibleLines),
                          visibleLines,
                          topLine,
                          std::max(0, contents - width + 1),
                          std::max(1, width),
                          characterAdvance(),
                          xOffset};
    // A range change posts an event to the scroll area: each bar is set only
    // when something it shows changed. A bar moved by the user moves the
    // offsets first (scrollContentsBy).
    const bool vertical = wanted.lastTop != syncedBars.lastTop || wanted.pageLines != syncedBars.pageLines ||
                          wanted.top != syncedBars.top;
    const bool horizontal = wanted.lastX != syncedBars.lastX || wanted.pageWidth != syncedBars.pageWidth ||
                            wanted.advance != syncedBars.advance || wanted.x != syncedBars.x;
    if (!vertical && !horizontal)
        return;
    // Recorded before the bars change, so a call that comes back here meanwhile compares with the
    // new values.
    syncedBars = wanted;
    // Makes scrollContentsBy ignore the movement the bars report while they are being set.
    syncingBars = true;
    if (vertical)
        syncScrollBar(verticalScrollBar(), wanted.lastTop, wanted.pageLines, 1, wanted.top);
    // Contents exactly as wide as the pane give a lastX of 1, and no bar is needed; one pixel more
    // gives 2 and opens it.
    if (horizontal)
        syncScrollBar(horizontalScrollBar(), wanted.lastX > 1 ? wanted.lastX : 0, wanted.pageWidth, wanted.advance,
                      wanted.x);
    syncingBars = false;
}

// The signal carries the new offset while xOffset still has the old one. The value must be in
// range already; setContentsPos sees to that.
void TextLogWidget::setHorizontalOffset(int x)
{
    emit contentsMoving(x, topLine);
    xOffset = x;
    syncingBars = true;
    horizontalScrollBar()->setValue(x);
    syncingBars = false;
}

void TextLogWidget::setVerticalOffset(int y)
{
    emit contentsMoving(xOffset, y);
    topLine = y;
    syncingBars = true;
    verticalScrollBar()->setValue(y);
    syncingBars = false;
}

// Accepts any position and brings it into range. With 204 pixels to spare, an x of 300 becomes
// 205, the bar's maximum.
void TextLogWidget::setContentsPos(int x, int y)
{
    beginUpdate();
    if (x < 0) {
        x = 0;
    } else {
        const int spare = contentsWidth() - visibleWidth();
        if (x > spare)
            x = spare < 0 ? 0 : spare + 1;
    }
    const int lastTop = std::max(0, lineCount() - visibleLineCount());
    y = std::max(0, std::min(y, lastTop));
    if (x != xOffset)
        setHorizontalOffset(x);
    if (y != topLine)
        setVerticalOffset(y);
    // The setters have emitted contentsMoving themselves, so endUpdate must not find a difference
    // and emit it again.
    reportedX = xOffset;
    reportedY = topLine;
    atEnd = y >= lastTop;
    // Without UpdateScroll, so the pane stays where it was put.
    endUpdate(UpdateRepaint);
}

void TextLogWidget::setContentsCenterLine(int row)
{
    setContentsPos(xOffset, row - visibleLineCount() / 2);
}

// Reached when a bar's value changes. The deltas are ignored, since the bars already hold the new
// offsets.
void TextLogWidget::scrollContentsBy(int, int)
{
    if (syncingBars)
        return;
    xOffset = horizontalScrollBar()->value();
    topLine = verticalScrollBar()->value();
    // Dragging the bar back to the bottom makes the pane follow new text again.
    atEnd = topLine >= std::max(0, lineCount() - visibleLineCount());
    if (xOffset != reportedX || topLine != reportedY) {
        reportedX = xOffset;
        reportedY = topLine;
        emit contentsMoving(xOffset, topLine);
    }
    viewport()->update();
}

// Catches up with the bars that endUpdate left alone while the pane was hidden.
void TextLogWidget::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!barsStale)
        return;
    barsStale = false;
    // Set from the bars as they are, not as they were last set.
    syncedBars = BarState();
    updateScrollBars();
    // The scroll area lays its bars out now rather than after the first paint.
    QEvent request(QEvent::LayoutRequest);
    // Handled before the call returns, so the event can live on the stack.
    QCoreApplication::sendEvent(this, &request);
}

// Runs when the viewport is exchanged. The held pointer has to follow, as the old viewport is
// deleted.
void TextLogWidget::setupViewport(QWidget* viewport)
{
    QAbstractScrollArea::setupViewport(viewport);
    viewportWidget = viewport;
}

// The number of visible lines may have changed: UpdateScroll keeps a pane that was at its end
// there.
void TextLogWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    beginUpdate();
    endUpdate(UpdateRepaint | UpdateScroll);
}

// Counts listeners so that append can skip the signal and canTakeLine can allow the swap when
// there are none.
void TextLogWidget::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&TextLogWidget::textAppended))
        ++appendListeners;
    QAbstractScrollArea::connectNotify(signal);
}

void TextLogWidget::disconnectNotify(const QMetaMethod& signal)
{
    // A disconnection of everything names no signal: the count stays, and
    // the signal is still emitted, which is harmless.
    if (signal == QMetaMethod::fromSignal(&TextLogWidget::textAppended)) {
        // The count must not fall below 0. If another thread changes it first, the exchange fails
        // and reloads count, and the test is made again.
        int count = appendListeners.load();
        while (count > 0 && !appendListeners.compare_exchange_weak(count, count - 1)) {
        }
    }
    QAbstractScrollArea::disconnectNotify(signal);
}

// A new font makes the cached measures wrong. They are reset before the bracket, which works out
// lines, widths and bars from them.
void TextLogWidget::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        cachedLineHeight = 0;
        cachedAdvance = 0;
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        beginUpdate();
        endUpdate(UpdateRepaint);
    }
}

// Brings any position into the text. The column may equal the visible length, which puts the caret
// behind the last character; an empty pane gives 0, 0.
void TextLogWidget::setCaretPosition(int line, int column)
{
    const int last = lineCount() - 1;
    const int row = std::max(0, std::min(line, last));
    // The caret is mostly put on the last line.
    const int length = lines.empty() ? 0 : (row == last ? lines.back() : lines[size_t(row)]).visibleLength;
    const int col = std::max(0, std::min(column, length));
    if (row == caretRow && col == caretCol)
        return;
    caretRow = row;
    caretCol = col;
    markDirty(UpdateRepaint);
}

// Sets the anchor for 0 and the moving end otherwise. A row past the last line means the end of
// the text, whatever the column; other positions are clamped to their line.
void TextLogWidget::setSelectionPoint(int which, int row, int column)
{
    int r = 0;
    int c = 0;
    if (!lines.empty()) {
        if (row >= lineCount()) {
            r = lineCount() - 1;
            c = lines.back().visibleLength;
        } else {
            r = std::max(0, row);
            c = std::max(0, std::min(column, lines[size_t(r)].visibleLength));
        }
    }
    if (which == 0) {
        anchorRow = r;
        anchorCol = c;
    } else {
        endRow = r;
        endCol = c;
    }
    markDirty(UpdateRepaint);
}

bool TextLogWidget::hasSelection() const
{
    return anchorRow != endRow || anchorCol != endCol;
}

// Gives the two points in text order, since dragging upwards leaves the end before the anchor.
void TextLogWidget::orderedSelection(int& startRow, int& startCol, int& stopRow, int& stopCol) const
{
    if (anchorRow < endRow || (anchorRow == endRow && anchorCol <= endCol)) {
        startRow = anchorRow;
        startCol = anchorCol;
        stopRow = endRow;
        stopCol = endCol;
    } else {
        startRow = endRow;
        startCol = endCol;
        stopRow = anchorRow;
        stopCol = anchorCol;
    }
}

// Cuts visible columns from up to, but not including, to. In "ab", "ESC[31m", "cd" joined
// together, columns 1 to 3 give "bc", or with escapes the raw piece from "b" through the escape to
// "c".
QString TextLogWidget::rowSlice(int row, int from, int to, bool withEscapes) const
{
    if (row < 0 || row >= lineCount() || to <= from)
        return QString();
    const Line& line = lines[size_t(row)];
    // The whole line is returned as stored, so escapes before the first and after the last visible
    // character are kept too.
    if (withEscapes && from == 0 && to >= line.visibleLength)
        return line.text;
    QString result;
    TextLogScan state;
    state.attributes = line.startAttributes;
    int rawFrom = -1;
    int rawTo = line.text.size();
    textLogScan(line.text, state, [&](int rawStart, int rawLength, int column, quint32) {
        // Part of this run that lies in the wanted columns; the differences to column turn it back
        // into raw positions.
        const int lo = std::max(from, column);
        const int hi = std::min(to, column + rawLength);
        if (lo >= hi)
            return;
        if (withEscapes) {
            if (rawFrom < 0)
                rawFrom = rawStart + (lo - column);
            // Moves on with each run, so the final piece spans the escapes between the runs.
            rawTo = rawStart + (hi - column);
        } else {
            result += line.text.midRef(rawStart + (lo - column), hi - lo);
        }
    });
    if (withEscapes)
        return rawFrom < 0 ? QString() : line.text.mid(rawFrom, rawTo - rawFrom);
    return result;
}

// The first and last row are cut at the selection's columns and rows between are taken whole.
// copyEscapes decides whether the escapes go along.
QString TextLogWidget::selectedText() const
{
    if (!hasSelection())
        return QString();
    int startRow, startCol, stopRow, stopCol;
    orderedSelection(startRow, startCol, stopRow, stopCol);
    QString result;
    for (int row = startRow; row <= stopRow && row < lineCount(); ++row) {
        const int from = row == startRow ? startCol : 0;
        const int to = row == stopRow ? stopCol : lines[size_t(row)].visibleLength;
        if (row > startRow)
            result += QLatin1Char('\n');
        result += rowSlice(row, from, to, copyEscapes);
    }
    return result;
}

void TextLogWidget::copy()
{
    const QString selected = selectedText();
    // Without a selection the clipboard keeps what it has.
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void TextLogWidget::paste()
{
    if (!pasteAllowed)
        return;
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        keyInput(text);
}

void TextLogWidget::selectAll()
{
    setSelectionPoint(0, 0, 0);
    // The row behind the last line stands for the end of the text.
    setSelectionPoint(1, lineCount(), 0);
}

// paste hands its text here, and this implementation drops it: the pane does not insert pasted
// text itself.
void TextLogWidget::keyInput(const QString&) {}

void TextLogWidget::find()
{
    runFindDialog(this);
}

// Searches row by row from the caret, without wrapping around, so a match cannot span lines. A hit
// is selected, gets the caret and is scrolled into view.
bool TextLogWidget::find(const QRegExp& pattern, bool backwards, bool wholeWord)
{
    if (lines.empty() || pattern.isEmpty())
        return false;
    QRegExp expression(pattern);
    if (wholeWord) {
        QString source = pattern.pattern();
        // The pattern is rebuilt as a regular expression below, so a fixed string must have its
        // special characters escaped.
        if (pattern.patternSyntax() == QRegExp::FixedString)
            source = QRegExp::escape(source);
        // The group makes both word boundaries hold for the whole pattern: "a|b" becomes
        // "\b(?:a|b)\b".
        expression = QRegExp(QStringLiteral("\\b(?:") + source + QStringLiteral(")\\b"), pattern.caseSensitivity(),
                             QRegExp::RegExp2);
    }
    if (!expression.isValid())
        return false;
    int row = caretRow;
    int column = caretCol;
    while (row >= 0 && row < lineCount()) {
        const QString text = plainLineText(row);
        int at = -1;
        int length = 0;
        if (backwards) {
            // One before the caret, which stands at the start of the previous hit, so that hit is
            // not found again.
            const int from = column - 1;
            at = from < 0 ? -1 : boundedIndexIn(expression, text, from, false, &length);
        } else {
            at = boundedIndexIn(expression, text, std::min(column, text.size()), true, &length);
        }
        // An empty match would select nothing, so the search moves on to the next row.
        if (at >= 0 && length > 0) {
            setSelectionPoint(0, row, at);
            setSelectionPoint(1, row, at + length);
            // The caret goes to the side the search is heading for, so repeating the call finds
            // the next hit.
            setCaretPosition(row, backwards ? at : at + length);
            if (row < topLine || row >= topLine + visibleLineCount())
                setContentsCenterLine(row);
            return true;
        }
        if (backwards) {
            --row;
            // One past the end makes up for the column - 1 above: a line of 10 characters is
            // searched from 10.
            column = row >= 0 ? lines[size_t(row)].visibleLength + 1 : 0;
        } else {
            ++row;
            column = 0;
        }
    }
    return false;
}

// The enabled states are those at the moment the menu is built.
void TextLogWidget::addContextMenuItems(Q3PopupMenu* menu)
{
    const int copyId = menu->insertItem(QStringLiteral("&Copy"), this, SLOT(copy()), QKeySequence::Copy);
    menu->setItemEnabled(copyId, hasSelection());
    const int pasteId = menu->insertItem(QStringLiteral("&Paste"), this, SLOT(paste()), QKeySequence::Paste);
    menu->setItemEnabled(pasteId, pasteAllowed && !QApplication::clipboard()->text().isEmpty());
    menu->insertItem(QStringLiteral("Clea&r"), this, SLOT(clear()));
    menu->insertSeparator();
    menu->insertItem(QStringLiteral("Select &All"), this, SLOT(selectAll()), QKeySequence::SelectAll);
}

void TextLogWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // exec returns once the menu has closed, so a local menu lives long enough.
    Q3PopupMenu menu(this);
    addContextMenuItems(&menu);
    menu.exec(event->globalPos());
}

void TextLogWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        // One line stays in view as context: with 24 visible lines a page moves by 23.
        const int page = std::max(1, visibleLineCount() - 1);
        setContentsPos(xOffset, topLine + (event->key() == Qt::Key_PageUp ? -page : page));
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    // With pasting switched off, the key goes on to the base class.
    if (event == QKeySequence::Paste && pasteAllowed) {
        paste();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Above the pane counts as its top row, below the text as the last line. With topLine 10 and lines
// of 16 pixels, y = 50 is row 13. An empty pane gives 0.
int TextLogWidget::rowAt(int y) const
{
    const int row = topLine + std::max(0, y) / lineHeight();
    return std::min(row, std::max(0, lineCount() - 1));
}

int TextLogWidget::columnAt(int row, int x) const
{
    if (row < 0 || row >= lineCount())
        return 0;
    const int advance = characterAdvance();
    // Rounds to the nearest gap between characters, less the 2 pixel margin. At 8 pixels per
    // column and no offset, x = 13 gives 15 / 8 = 1 and x = 15 gives 17 / 8 = 2.
    const int column = (x + xOffset - 2 + advance / 2) / advance;
    return std::max(0, std::min(column, lines[size_t(row)].visibleLength));
}

void TextLogWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lines.empty()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int row = rowAt(event->pos().y());
    const int column = columnAt(row, event->pos().x());
    // Both points on the same spot clear the old selection and set the anchor for a drag.
    setSelectionPoint(0, row, column);
    setSelectionPoint(1, row, column);
    setCaretPosition(row, column);
}

void TextLogWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || lines.empty())
        return;
    const int row = rowAt(event->pos().y());
    setSelectionPoint(1, row, columnAt(row, event->pos().x()));
    // Uses the end point as setSelectionPoint clamped it, so the caret sits at the end of the
    // selection.
    setCaretPosition(endRow, endCol);
}

void TextLogWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lines.empty())
        return;
    const int row = rowAt(event->pos().y());
    setSelectionPoint(0, row, 0);
    setSelectionPoint(1, row, lines[size_t(row)].visibleLength);
}

// Draws just the visible rows and columns in layers: pane background, then for each run its
// background, the highlight and the text, with the caret on top.
void TextLogWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    if (bgIndex == 7)
        painter.fillRect(area, backgroundBrush());
    else
        painter.fillRect(area, paletteColor(7, 0));

    const QFont normalFont = font();
    QFont boldFont = normalFont;
    boldFont.setBold(true);
    const QFontMetrics metrics(normalFont);
    const int advance = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    const int height = lineHeight();
    const int ascent = metrics.ascent();
    const int left = 2 - xOffset;
    // A stop row of -1 lets no row pass the test below when nothing is selected.
    int selStartRow = 0, selStartCol = 0, selStopRow = -1, selStopCol = 0;
    if (hasSelection())
        orderedSelection(selStartRow, selStartCol, selStopRow, selStopCol);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightedText = palette().color(QPalette::HighlightedText);
    // One column to spare on each side for partly visible ones. An offset of 80, a width of 640
    // and 8 pixels per column give columns 9 up to 91.
    const int firstColumn = std::max(0, xOffset / advance - 1);
    const int lastColumn = (xOffset + area.width()) / advance + 1;

    // The 2 extra rows cover the partly visible line that the division drops at the bottom.
    const int last = std::min(lineCount(), topLine + area.height() / height + 2);
    for (int row = topLine; row < last; ++row) {
        const Line& line = lines[size_t(row)];
        const int y = (row - topLine) * height;
        int selFrom = 0;
        int selTo = 0;
        if (row >= selStartRow && row <= selStopRow) {
            selFrom = row == selStartRow ? selStartCol : 0;
            // One column more than the text marks the line end as selected; it is drawn after the
            // runs.
            selTo = row == selStopRow ? selStopCol : line.visibleLength + 1;
        }
        TextLogScan state;
        state.attributes = line.startAttributes;
        textLogScan(line.text, state, [&](int rawStart, int rawLength, int column, quint32 attributes) {
            // Only the part of the run inside the viewport.
            const int lo = std::max(column, firstColumn);
            const int hi = std::min(column + rawLength, lastColumn);
            if (lo >= hi)
                return;
            // Bold text changes both the font and the colour set.
            const int set = (attributes & kTextLogBold) ? 1 : 0;
            const int background = textLogBackground(attributes);
            QRect cell(left + lo * advance, y, (hi - lo) * advance, height);
            // Entry 7 needs no fill when the pane background already has that colour.
            if (background != 7 || bgIndex == 7) {
                if (background == bgIndex)
                    painter.fillRect(cell, backgroundBrush());
                else
                    painter.fillRect(cell, paletteColor(background, 0));
            }
            QString piece = line.text.mid(rawStart + (lo - column), hi - lo);
            // A control character such as a tab counts as one column in the scan, so it must take
            // exactly one cell here as well.
            for (QChar& ch : piece) {
                if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
                    ch = QLatin1Char(' ');
            }
            QFont runFont = set ? boldFont : normalFont;
            runFont.setUnderline(attributes & kTextLogUnderline);
            painter.setFont(runFont);
            const int sLo = std::max(lo, selFrom);
            const int sHi = std::min(hi, selTo);
            if (sLo < sHi)
                painter.fillRect(QRect(left + sLo * advance, y, (sHi - sLo) * advance, height), highlight);
            // The highlighted text colour is used when the whole drawn part is selected; a partly
            // selected run keeps its own colour over the highlight.
            painter.setPen(sLo < sHi && sLo == lo && sHi == hi ? highlightedText
                                                               : paletteColor(textLogForeground(attributes), set));
            painter.drawText(left + lo * advance, y + ascent, piece);
        });
        // Shows the selected line end as one cell, so empty lines inside a selection are visible
        // too.
        if (selTo > line.visibleLength && row < selStopRow)
            painter.fillRect(QRect(left + line.visibleLength * advance, y, advance, height), highlight);
    }
    if (caretShown && caretOn && caretRow >= topLine && caretRow < last) {
        painter.setPen(paletteColor(0, 0));
        const int x = left + caretCol * advance;
        const int y = (caretRow - topLine) * height;
        painter.drawLine(x, y, x, y + height - 1);
    }
}
