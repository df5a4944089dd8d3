/*
 * Stores a document as a vector of line records and colours lines on request. Text changes edit
 * the records, mark them dirty and set restyleNeeded; the tokenizing waits for restyle(), which
 * styledLine() calls before it colours a line. firstDirtyLine and dirtyLines let that pass skip
 * the clean start of the document and stop early, so code that changes dirty marks must keep both
 * right. Tokenizer output goes to one static scratch array shared by all buffers, so a styled line
 * must be used before the next one is made.
 */
#include "CodeEditBuffer.h"

#include "editor/tokenizers/CodeEditParser.h"
#include "editor/tokenizers/SpellingDictionary.h"

#include <QStringList>

#include <algorithm>

// A later call may grow the vector and move its data, so an earlier pointer is good only until
// then.
ushort* styleBuffer(int textLength)
{
    static QVector<ushort> buffer;
    const int size = codeEditBufferSize(textLength);
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

QString CodeEditBuffer::lineText(int n) const
{
    return n >= 0 && n < lines.size() ? lines.at(n).text : QString();
}

int CodeEditBuffer::lineLength(int n) const
{
    return n >= 0 && n < lines.size() ? lines.at(n).text.size() : 0;
}

CodeEditLine* CodeEditBuffer::lineRecord(int n)
{
    return n >= 0 && n < lines.size() ? &lines[n] : nullptr;
}

const CodeEditLine* CodeEditBuffer::lineRecord(int n) const
{
    return n >= 0 && n < lines.size() ? &lines.at(n) : nullptr;
}

int CodeEditBuffer::lineFlags(int n) const
{
    return n >= 0 && n < lines.size() ? lines.at(n).flags : 0;
}

void CodeEditBuffer::setLineFlags(int n, int flags)
{
    if (n >= 0 && n < lines.size())
        lines[n].flags = flags;
}

CodeEditLine* CodeEditBuffer::first()
{
    if (lines.isEmpty())
        return nullptr;
    cursor = 0;
    return &lines[0];
}

CodeEditLine* CodeEditBuffer::next()
{
    if (cursor < 0 || cursor + 1 >= lines.size())
        return nullptr;
    return &lines[++cursor];
}

CodeEditLine* CodeEditBuffer::previous()
{
    if (cursor < 1 || cursor >= lines.size())
        return nullptr;
    return &lines[--cursor];
}

CodeEditLine* CodeEditBuffer::seek(int n)
{
    if (n < 0 || n >= lines.size())
        return nullptr;
    cursor = n;
    return &lines[n];
}

// Expects n in range. The count rises only when the mark changes, so a line marked twice counts
// once and setClean() brings the count back to match.
void CodeEditBuffer::markDirty(int n)
{
    CodeEditLine& line = lines[n];
    if (!line.dirty) {
        line.dirty = true;
        ++dirtyLines;
    }
    firstDirtyLine = std::min(firstDirtyLine, n);
}

void CodeEditBuffer::setClean(CodeEditLine& line)
{
    if (line.dirty) {
        line.dirty = false;
        --dirtyLines;
    }
}

void CodeEditBuffer::insertLines(int at, int count)
{
    if (count <= 0)
        return;
    lines.insert(at, count, CodeEditLine());
    dirtyLines += count;
    firstDirtyLine = std::min(firstDirtyLine, at);
}

// Dirty lines must leave the count before their records go, or restyle() would keep looking for
// lines that no longer exist. The cursor falls back to the last line, or to -1 when none is left.
void CodeEditBuffer::removeLines(int at, int count)
{
    if (count <= 0)
        return;
    for (int i = at; i < at + count; ++i) {
        if (lines.at(i).dirty)
            --dirtyLines;
    }
    lines.remove(at, count);
    firstDirtyLine = std::min(firstDirtyLine, at);
    if (cursor >= lines.size())
        cursor = lines.size() - 1;
}

void CodeEditBuffer::setLineText(int n, const QString& text)
{
    if (n == lines.size())
        insertLines(n, 1);
    if (n < 0 || n >= lines.size())
        return;
    lines[n].text = text;
    markDirty(n);
    restyleNeeded = true;
}

CodeBufferPosition CodeEditBuffer::insertText(const CodeBufferPosition& at, const QString& text)
{
    restyleNeeded = true;
    if (text.isEmpty())
        return at;
    // Within one line the line's own string takes the text in place.
    if (at.line >= 0 && at.line < lines.size() && at.column >= 0 && !text.contains(QLatin1Char('\n'))) {
        QString& line = lines[at.line].text;
        // The clamp puts text meant for a column past the end at the end of the line;
        // QString::insert would otherwise lengthen the string to reach that column.
        line.insert(std::min(at.column, line.size()), text);
        markDirty(at.line);
        return CodeBufferPosition(at.line, at.column + text.size());
    }
    const QStringList parts = text.split(QLatin1Char('\n'));
    const int k = parts.size() - 1;
    const int line = at.line;
    if (k == 0) {
        const QString old = lineText(line);
        setLineText(line, old.left(at.column) + text + old.mid(at.column));
        return CodeBufferPosition(line, at.column + text.size());
    }
    // The first part joins the head of the line, the last part takes its tail and the others
    // become lines of their own. Inserting "x\ny\nz" at column 2 of "abcd" has k = 2 and gives
    // "abx", "y" and "zcd"; the returned column is 1, the length of "z".
    if (line >= 0 && line < lines.size()) {
        const QString old = lines.at(line).text;
        lines[line].text = old.left(at.column) + parts.first();
        markDirty(line);
        insertLines(line + 1, k);
        for (int i = 1; i < k; ++i)
            lines[line + i].text = parts.at(i);
        lines[line + k].text = parts.last() + old.mid(at.column);
    } else {
        const int first = lines.size();
        insertLines(first, k + 1);
        for (int i = 0; i <= k; ++i)
            lines[first + i].text = parts.at(i);
    }
    return CodeBufferPosition(line + k, parts.last().size());
}

void CodeEditBuffer::removeText(const CodeBufferPosition& from, const CodeBufferPosition& to)
{
    if (from.line < 0 || from.line >= lines.size())
        return;
    if (from.line == to.line && from.column >= 0 && to.column >= from.column) {
        lines[from.line].text.remove(from.column, to.column - from.column);
    } else if (from.line == to.line) {
        const QString old = lines.at(from.line).text;
        lines[from.line].text = old.left(from.column) + old.mid(to.column);
    } else {
        lines[from.line].text = lines.at(from.line).text.left(from.column) + lineText(to.line).mid(to.column);
        const int last = std::min(to.line, lines.size() - 1);
        removeLines(from.line + 1, last - from.line);
    }
    markDirty(from.line);
    restyleNeeded = true;
}

void CodeEditBuffer::removeText(const CodeEditSelection& selection)
{
    removeText(selection.first(), selection.last());
}

void CodeEditBuffer::appendLine(const QString& text)
{
    appendLine(QString(text));
}

// A default record is already dirty, so only the counters need to follow. After a restyle
// firstDirtyLine equals the old line count, which is just the index of the new line.
void CodeEditBuffer::appendLine(QString&& text)
{
    CodeEditLine line;
    line.text = std::move(text);
    lines.append(std::move(line));
    ++dirtyLines;
    firstDirtyLine = std::min(firstDirtyLine, lines.size() - 1);
}

void CodeEditBuffer::clear()
{
    lines.clear();
    cursor = -1;
    firstDirtyLine = 0;
    dirtyLines = 0;
}

QString CodeEditBuffer::text(const CodeBufferPosition& from, const CodeBufferPosition& to) const
{
    if (from.line == to.line) {
        if (from.column == to.column)
            return QString();
        return lineText(from.line).mid(from.column, to.column - from.column);
    }
    if (from.line < 0 || from.line >= lines.size())
        return QString(QLatin1String(""));
    QString result = lines.at(from.line).text.mid(from.column);
    for (int i = from.line + 1; i < lines.size(); ++i) {
        result += QLatin1Char('\n');
        if (i >= to.line) {
            result += lines.at(i).text.left(to.column);
            break;
        }
        result += lines.at(i).text;
    }
    return result;
}

QString CodeEditBuffer::text(const CodeEditSelection& selection) const
{
    return text(selection.first(), selection.last());
}

CodeBufferPosition CodeEditBuffer::nextPosition(const CodeBufferPosition& p, bool wrap) const
{
    if (wrap && p.column >= lineLength(p.line))
        return CodeBufferPosition(p.line + 1, 0);
    return CodeBufferPosition(p.line, p.column + 1);
}

CodeBufferPosition CodeEditBuffer::previousPosition(const CodeBufferPosition& p, bool wrap) const
{
    // Without wrap column 0 steps to -1; with it position (0, 0) stays put.
    if (!wrap)
        return CodeBufferPosition(p.line, p.column - 1);
    if (p.line >= 1 && p.column == 0)
        return CodeBufferPosition(p.line - 1, lineLength(p.line - 1));
    return CodeBufferPosition(p.line, std::max(p.column - 1, 0));
}

void CodeEditBuffer::setParser(CodeEditParser* parser)
{
    tokenizer = parser;
    restyleNeeded = true;
    // States of another tokenizer mean nothing to this one.
    for (int i = 0; i < lines.size(); ++i)
        markDirty(i);
}

// Needs a tokenizer, which restyle() checks first. Only the state left in the tokenizer matters
// here: the styles land in the scratch array and are dropped. An uncomputed state of -1 counts as
// 0.
int CodeEditBuffer::tokenizeLine(int n, int state)
{
    const QString& text = lines.at(n).text;
    ushort* out = styleBuffer(text.size());
    int braceDelta = 0;
    tokenizer->state = std::max(state, 0);
    tokenizer->nextToken(text.utf16(), out, &braceDelta);
    return tokenizer->state;
}

void CodeEditBuffer::restyle()
{
    if (!tokenizer || !restyleNeeded)
        return;
    restyleNeeded = false;
    SpellingDictionaryWithheld withheld;
    const int count = lines.size();
    int i = firstDirtyLine;
    // Lines before the first dirty one keep their states; a dirty line takes
    // the state the line before it ends in, and the states after it are
    // carried on until one is already what it would become.
    while (i < count && dirtyLines > 0) {
        if (!lines.at(i).dirty) {
            ++i;
            continue;
        }
        lines[i].startState = -1;
        // The state a line ends in is not stored, so it is found by tokenizing the line before
        // once more from its start state.
        int incoming = i == 0 ? 0 : tokenizeLine(i - 1, lines.at(i - 1).startState);
        while (i < count) {
            CodeEditLine& line = lines[i];
            if (line.dirty)
                setClean(line);
            else if (line.startState == incoming)
                break;
            line.startState = incoming;
            incoming = tokenizeLine(i, incoming);
            ++i;
        }
    }
    firstDirtyLine = count;
}

QString CodeEditBuffer::displayText(const QString& text, int tabSize, bool showWhitespace, int maxColumns)
{
    if (!showWhitespace && !text.contains(QLatin1Char('\t')))
        return maxColumns < text.size() ? text.left(std::max(maxColumns, 0)) : text;
    const int t = std::max(tabSize, 1);
    // The length first, then the characters in place: lines of tabs expand
    // to many times their length.
    const QChar* source = text.constData();
    const int size = text.size();
    // Columns are counted in 64 bits because tabs multiply the length. With t = 4, "a\tb" counts
    // 1, 4, 5; with maxColumns 3 the loop stops at 4, after the tab, so the whole tab is kept.
    qint64 length = 0;
    int used = 0;
    for (; used < size && length < maxColumns; ++used)
        length = source[used] == QLatin1Char('\t') ? (length / t + 1) * t : length + 1;
    // A display text beyond what a string holds is cut.
    constexpr qint64 longestDisplay = qint64(1) << 29;
    QString result(int(std::min(length, longestDisplay)), Qt::Uninitialized);
    QChar* out = result.data();
    const QChar* const limit = out + result.size();
    int d = 0;
    for (int i = 0; i < used && out < limit; ++i) {
        const QChar c = source[i];
        if (c == QLatin1Char('\t')) {
            // The next tab stop is limited to the result's size, so a tab at the cut cannot write
            // past the string.
            const int next = std::min<qint64>((qint64(d) / t + 1) * t, result.size());
            *out++ = showWhitespace ? QChar(0x00BB) : QChar(QLatin1Char(' '));
            for (++d; d < next; ++d)
                *out++ = QLatin1Char(' ');
        } else {
            *out++ = c == QLatin1Char(' ') && showWhitespace ? QChar(0x00B7) : c;
            ++d;
        }
    }
    return result;
}

const ushort* CodeEditBuffer::styledLine(int n, int tabSize, bool showWhitespace, int maxColumns)
{
    if (n < 0 || n >= lines.size())
        return nullptr;
    static QString display;
    display = displayText(lines.at(n).text, tabSize, showWhitespace, maxColumns);
    if (!tokenizer)
        return display.replace(QChar(styleEscape), QChar(0xFFFD)).utf16();
    // This must come first: it supplies the start state, and it writes to the same scratch array
    // the display text is tokenized into.
    restyle();
    tokenizer->state = std::max(lines.at(n).startState, 0);
    ushort* out = styleBuffer(display.size());
    int braceDelta = 0;
    tokenizer->nextToken(display.utf16(), out, &braceDelta);
    return out;
}

bool isInComment(const CodeEditParser& parser, const CodeEditLine& line, int column)
{
    const QString head = line.text.left(std::max(column, 0));
    for (const QString& marker : parser.lineCommentStarts) {
        if (!marker.isEmpty() && head.contains(marker))
            return true;
    }
    const QString& open = parser.blockCommentStart;
    const QString& close = parser.blockCommentEnd;
    if (open.isEmpty() || close.isEmpty())
        return false;
    bool inside = line.startState == 1;
    int i = 0;
    while (i < head.size()) {
        const QString& marker = inside ? close : open;
        const int found = head.indexOf(marker, i);
        if (found < 0)
            break;
        inside = !inside;
        i = found + 2;
    }
    return inside;
}
