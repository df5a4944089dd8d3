// The primitives through which every command changes the text of a code
// editor, and the two deletion commands.
#include "CodeEdit.h"

#include "RezovoClipboard.h"

#include <algorithm>

namespace {

// Positions never reach the buffer with a negative line or column.
CodeBufferPosition nonNegative(CodeBufferPosition p)
{
    // Line and column are clamped separately, so (-2, 5) becomes (0, 5).
    return CodeBufferPosition(std::max(p.line, 0), std::max(p.column, 0));
}

// Counts only space and tab, which is narrower than the isSpace test in leadingSpaceCount.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QString repeatedCharacter(QChar c, int n)
{
    // Counts below one give an empty string, so callers may pass a difference without checking its
    // sign.
    return n < 1 ? QString() : QString(n, c);
}

int leadingSpaceCount(const QString& text)
{
    int n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return n;
}

// Makes a position exist by appending line breaks at the end of the document and then spaces at
// the end of the line. A position that already exists changes nothing. The additions are recorded
// whenever playbackLevel is 0, even if the calling primitive was told not to record.
void CodeEdit::materializePosition(CodeBufferPosition at)
{
    at = nonNegative(at);
    if (!checkEditable())
        return;
    // Edits nest: the primitives call one another between beginEdit and endEdit. Every path that
    // has begun an edit must end it, early returns included.
    beginEdit(0, 0);
    const int count = document.lineCount();
    // The line itself is made too, so that undoing the insertion leaves no
    // line behind; an empty document gets its lines from one empty line.
    const int missing = count == 0 ? at.line : at.line - count + 1;
    if (missing > 0) {
        const CodeBufferPosition documentEnd =
            count == 0 ? CodeBufferPosition(0, 0) : CodeBufferPosition(count - 1, document.lineLength(count - 1));
        const QString breaks = repeatedCharacter(QLatin1Char('\n'), missing);
        const CodeBufferPosition after = document.insertText(documentEnd, breaks);
        emit numberOfLinesChanged(count + 1, document.lineCount() - count);
        ++editCounter;
        restartSkippedRangesTimer();
        if (playbackLevel == 0)
            recordAction(new CodeEditInsertAction(breaks, documentEnd, after));
        contentsChanged = true;
        pendingEditFlags |= EditRepaintAll | EditScrolled;
    }
    // Measured after the lines are added. The padding starts at the existing line end, so the
    // nested call of materializePosition finds nothing left to do and the recursion stops there.
    // That insertion also moves the caret.
    const int length = document.lineLength(at.line);
    if (at.column > length)
        insertTextAt(CodeBufferPosition(at.line, length), repeatedCharacter(QLatin1Char(' '), at.column - length),
                     playbackLevel == 0);
    endEdit(0);
}

void CodeEdit::insertTextAt(CodeBufferPosition at, const QString& text, bool record)
{
    insertTextAt(at, text, text.split(QLatin1Char('\n')), record);
}

// The parts must be the text split at its line breaks: the buffer receives both, while the undo
// action keeps only the text. The caret ends up behind the inserted text. An empty text still
// makes the position real and moves the caret, but records no insertion of its own.
void CodeEdit::insertTextAt(CodeBufferPosition at, const QString& text, const QStringList& parts, bool record)
{
    at = nonNegative(at);
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    // Lines that making the position real adds are announced there.
    materializePosition(at);
    const int before = document.lineCount();
    ++editCounter;
    restartSkippedRangesTimer();
    const CodeBufferPosition after = document.insertText(at, text, parts);
    if (document.lineCount() > before)
        emit numberOfLinesChanged(at.line + 1, document.lineCount() - before);
    setCaretPosition(after);
    if (record && !text.isEmpty()) {
        recordAction(new CodeEditInsertAction(text, at, after));
        contentsChanged = true;
    }
    endEdit(EditRepaintAll | EditScrolled);
}

// Accepts the two ends in either order and makes only the earlier one real. It doesn't place the
// caret at the gap, so callers that need it there set it themselves.
void CodeEdit::removeText(CodeBufferPosition from, CodeBufferPosition to, bool record)
{
    from = nonNegative(from);
    to = nonNegative(to);
    if (to < from)
        std::swap(from, to);
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    materializePosition(from);
    const int before = document.lineCount();
    ++editCounter;
    restartSkippedRangesTimer();
    // The action needs the removed text, so it has to be built before the buffer drops it.
    if (record && from != to) {
        recordAction(new CodeEditDeleteAction(document.text(from, to), from, to));
        contentsChanged = true;
    }
    document.removeText(from, to);
    if (document.lineCount() < before)
        emit numberOfLinesChanged(from.line + 2, document.lineCount() - before);
    endEdit(EditRepaintAll | EditScrolled);
}

void CodeEdit::insertText(const QString& text)
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    if (hasColumnSelection())
        insertTextInColumn(std::min(anchor, end), std::abs(anchor.line - end.line) + 1, text, true);
    else
        insertTextAt(caret, text, true);
    endEdit(EditRepaintAll);
}

void CodeEdit::deleteSelection()
{
    if (!checkEditable())
        return;
    beginEdit(0, 3);
    // A block whose corners share a column holds no text, so it is left as it is.
    if (!hasSelection() || (selectionMode == BlockSelection && anchor.column == end.column)) {
        endEdit(0);
        return;
    }
    // The block is not dropped but collapsed onto its left column over the same lines. Corners (5,
    // 8) and (2, 3) become anchor (2, 3) and end (5, 3), while the caret keeps its line.
    if (selectionMode == BlockSelection) {
        removeBlock(CodeEditSelection(anchor, end), true);
        const int left = std::min(anchor.column, end.column);
        const int top = std::min(anchor.line, end.line);
        const int bottom = std::max(anchor.line, end.line);
        anchor = CodeBufferPosition(top, left);
        end = CodeBufferPosition(bottom, left);
        setCaretPosition(CodeBufferPosition(caret.line, left));
        updateSelectionHighlight();
        endEdit(0);
        return;
    }
    const CodeBufferPosition first = std::min(anchor, end);
    removeText(first, std::max(anchor, end), true);
    setCaretPosition(first);
    dropSelection();
    endEdit(0);
}

// Works in one of two ways. Normally the whole text is inserted once for each of count lines. If
// the clipboard holds a block and the text has several lines, each line of the text goes to a line
// of its own instead. A negative count means as many lines as the text has.
void CodeEdit::insertTextInColumn(CodeBufferPosition at, int count, const QString& text, bool record)
{
    at = nonNegative(at);
    if (!checkEditable())
        return;
    // Saved up front because padding a short line goes through insertTextAt, which moves the
    // caret.
    const CodeBufferPosition caretBefore = caret;
    const int caretLine = caret.line;
    int added = 0;
    beginEdit(0, 0);
    ++editCounter;
    restartSkippedRangesTimer();
    const QStringList parts = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    int width = 0;
    if (parts.size() >= 2 && RezovoClipboard::instance()->isBlock()) {
        for (const QString& part : parts)
            width = std::max(width, int(part.size()));
    }
    const int n = count < 0 ? parts.size() : count;
    int step = 1;
    CodeBufferPosition target = caretBefore;
    // Lines are counted after the position is made real, since materializePosition announces its
    // own. Those that the text adds are summed up and announced once at the end.
    auto insertAt = [this, record, &added](const CodeBufferPosition& position, const QString& piece) {
        materializePosition(position);
        const int lines = document.lineCount();
        const CodeBufferPosition after = document.insertText(position, piece);
        added += document.lineCount() - lines;
        if (record && !piece.isEmpty()) {
            recordAction(new CodeEditInsertAction(piece, position, after));
            contentsChanged = true;
        }
        return after;
    };
    if (width == 0) {
        step = parts.size();
        CodeBufferPosition first;
        CodeBufferPosition last;
        for (int k = 0; k < n; ++k) {
            last = insertAt(CodeBufferPosition(at.line + k * step, at.column), text);
            if (k == 0)
                first = last;
        }
        // The caret stays on the block's corner: the top one or the bottom one.
        if (n > 0)
            target = at.line == caretLine ? first : last;
    } else {
        for (int k = 0; k < n; ++k) {
            const QString part = k < parts.size() ? parts.at(k) : QString();
            if (!part.isEmpty())
                insertAt(CodeBufferPosition(at.line + k, at.column), part);
        }
        // The caret moves by the widest part, whichever line it is on: parts of 2 and 4 characters
        // move it 4 columns.
        target = CodeBufferPosition(caretBefore.line, caretBefore.column + width);
    }
    setCaretPosition(target);
    if (count > 1) {
        // Distance between the first and last insertion: three copies of a two-line text span 2 *
        // 2 = 4 lines. The selection is rebuilt downwards if the caret was on the first line,
        // otherwise upwards.
        const int span = step * (n - 1);
        if (at.line == caretLine) {
            anchor = caret;
            end = CodeBufferPosition(caret.line + span, caret.column);
        } else {
            // A caret off the block's corners (the caller's) puts no corner above the document.
            anchor = CodeBufferPosition(std::max(caret.line - span, 0), caret.column);
            end = caret;
        }
        updateSelectionHighlight();
    }
    if (added > 0)
        emit numberOfLinesChanged(at.line + 1, added);
    endEdit(EditRepaintAll | EditScrolled);
}

// Differs from insertText when there is no column selection but the clipboard holds a block: the
// -1 lets the text decide how many lines are filled. The block test asks the clipboard, not the
// text passed in.
void CodeEdit::insertClipboardText(const QString& text)
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    if (hasColumnSelection())
        insertTextInColumn(std::min(anchor, end), std::abs(anchor.line - end.line) + 1, text, true);
    else if (RezovoClipboard::instance()->isBlock())
        insertTextInColumn(caret, -1, text, true);
    else
        insertTextAt(caret, text, true);
    endEdit(EditRepaintAll);
}

void CodeEdit::insertMultilineText(const QString& text)
{
    QString lines = text;
    // The pairs must go first; replacing single carriage returns before them would turn each pair
    // into two line breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    beginEdit(0, 2);
    insertText(lines);
    endEdit(0);
}

void CodeEdit::typeText(const QString& text)
{
    beginEdit(0, 8);
    insertText(text);
    endEdit(0);
}

// Puts each text in front of what its line already holds; no existing line is pushed down unless a
// text contains a break itself. The texts are not recorded for undo.
void CodeEdit::insertLinesAt(int firstLine, const QStringList& texts)
{
    beginEdit(0, 0);
    for (int i = 0; i < texts.size(); ++i)
        insertTextAt(CodeBufferPosition(firstLine + i, 0), texts.at(i), false);
    endEdit(EditRepaintAll);
}

void CodeEdit::replaceDocumentText(const QString& text, bool record)
{
    if (!checkEditable())
        return;
    const int before = document.lineCount();
    beginEdit(0, 0);
    const CodeBufferPosition last(before - 1, document.lineLength(before - 1));
    materializePosition(CodeBufferPosition(0, 0));
    // The old text is read before the removal because the delete action below needs it.
    const QString old = textLines().join(QLatin1Char('\n'));
    document.removeText(CodeBufferPosition(0, 0), last);
    document.insertText(CodeBufferPosition(0, 0), text);
    const int after = document.lineCount();
    if (after != before)
        emit numberOfLinesChanged(1, after - before);
    ++editCounter;
    restartSkippedRangesTimer();
    // Recorded in the order carried out, deletion before insertion. The insertion ends at the end
    // of the new document, since nothing else is left in it.
    if (record) {
        recordAction(new CodeEditDeleteAction(old, CodeBufferPosition(0, 0), last));
        recordAction(new CodeEditInsertAction(text, CodeBufferPosition(0, 0),
                                              CodeBufferPosition(after - 1, document.lineLength(after - 1))));
        contentsChanged = true;
    }
    endEdit(EditRepaintAll | EditScrolled);
}

// Removes the same column range from each line. No line break is touched, so the line count stays
// the same and no change of it is announced. The lines are cut off at the document's end, and each
// line that loses text gets its own undo action.
void CodeEdit::removeBlock(const CodeEditSelection& s, bool record)
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    ++editCounter;
    restartSkippedRangesTimer();
    const int left = std::max(0, std::min(s.anchor.column, s.end.column));
    const int right = std::max({0, s.anchor.column, s.end.column});
    const int top = std::max(0, std::min(s.anchor.line, s.end.line));
    const int bottom = std::min(std::max(s.anchor.line, s.end.line), document.lineCount() - 1);
    for (int i = bottom; i >= top; --i) {
        const CodeBufferPosition from(i, left);
        const CodeBufferPosition to(i, right);
        const QString t = document.text(from, to);
        // Lines too short to reach the block have nothing to remove and add no action.
        if (t.isEmpty())
            continue;
        if (record) {
            recordAction(new CodeEditDeleteAction(t, from, to));
            contentsChanged = true;
        }
        document.removeText(from, to);
    }
    endEdit(EditRepaintAll | EditScrolled);
}

// The columns may come in either order, but from.line must not be below to.line, or the loop does
// nothing.
void CodeEdit::replaceBlock(const CodeBufferPosition& from, const CodeBufferPosition& to, const QString& text,
                            bool record)
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    ++editCounter;
    restartSkippedRangesTimer();
    QStringList parts = text.split(QLatin1Char('\n'));
    const int left = std::max(0, std::min(from.column, to.column));
    const int right = std::max({0, from.column, to.column});
    for (int i = std::min(to.line, document.lineCount() - 1); i >= std::max(from.line, 0); --i) {
        const CodeBufferPosition s = characterPosition(CodeBufferPosition(i, left));
        const CodeBufferPosition e = characterPosition(CodeBufferPosition(i, right));
        const QString old = document.text(s, e);
        const QString replacement = parts.isEmpty() ? QString() : parts.takeLast();
        if (!old.isEmpty()) {
            document.removeText(s, e);
            if (record)
                recordAction(new CodeEditDeleteAction(old, s, e));
        }
        if (!replacement.isEmpty()) {
            // A block reaching past a short line's end: the line is padded
            // first, recorded, so that undo takes the padding away as well.
            const int length = document.lineLength(i);
            if (s.column > length) {
                const CodeBufferPosition lineEnd(i, length);
                const QString padding = repeatedCharacter(QLatin1Char(' '), s.column - length);
                const CodeBufferPosition padded = document.insertText(lineEnd, padding);
                if (record)
                    recordAction(new CodeEditInsertAction(padding, lineEnd, padded));
            }
            const CodeBufferPosition after = document.insertText(s, replacement);
            if (record)
                recordAction(new CodeEditInsertAction(replacement, s, after));
        }
        if (record && (!old.isEmpty() || !replacement.isEmpty()))
            contentsChanged = true;
    }
    endEdit(EditRepaintAll | EditScrolled);
}

// The width is in display columns, not characters, and startColumn matters because a first tab
// only reaches the next tab stop. With both tab sizes 4, start column 5 and width 12, the first
// tab covers 3 columns, two more cover 8 and one space covers the last.
QString CodeEdit::makeWhitespace(bool useTabs, int tabSize, int width, int startColumn) const
{
    if (width <= 0)
        return QString();
    if (!useTabs)
        return repeatedCharacter(QLatin1Char(' '), width);
    const int t = tabWidth();
    // Keeps the divisions below from dividing by zero.
    const int size = std::max(tabSize, 1);
    QString result;
    const int r = std::max(startColumn, 0) % t;
    if (width >= t - r) {
        result += QLatin1Char('\t');
        width -= t - r;
    }
    return result + repeatedCharacter(QLatin1Char('\t'), width / size) +
           repeatedCharacter(QLatin1Char(' '), width % size);
}

// Replaces the whole run of blanks around the position by one that is wider by the given width, so
// tabs are laid out afresh. With tabs of 4, widening the two spaces in "a  b" by 3 gives a tab and
// two spaces, and b moves from column 3 to 6. The caret ends behind the new run.
void CodeEdit::widenWhitespace(bool useTabs, CodeBufferPosition at, int width, bool record)
{
    if (width <= 0)
        return;
    at = nonNegative(at);
    const QString text = document.lineText(at.line);
    int j = at.column;
    // Past the end of the line both loops stop at once, so j equals i and the plain insertion
    // below pads the gap.
    while (j > 0 && j - 1 < text.size() && isBlank(text.at(j - 1)))
        --j;
    int i = at.column;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    if (j == i) {
        insertTextAt(at, makeWhitespace(useTabs, tabWidth(), width, visualPosition(at).column), record);
        return;
    }
    const CodeBufferPosition start(at.line, j);
    // Both display columns must be measured while the old blanks are still in the line.
    const int dj = visualPosition(start).column;
    const int di = visualPosition(CodeBufferPosition(at.line, i)).column;
    removeText(start, CodeBufferPosition(at.line, i), record);
    insertTextAt(start, makeWhitespace(useTabs, tabWidth(), width + di - dj, dj), record);
}

void CodeEdit::insertWhitespaceAtCaret(int width)
{
    widenWhitespace(options.useTabs, caret, width, true);
}

// Does nothing unless the position lies past the end of its line. Callers pass the caret itself,
// which the insertion moves, so the caret must be read again afterwards.
void CodeEdit::fillToCaret(const CodeBufferPosition& caretPosition)
{
    const int length = document.lineLength(caretPosition.line);
    if (caretPosition.column > length)
        widenWhitespace(options.useTabs, CodeBufferPosition(caretPosition.line, length), caretPosition.column - length,
                        true);
}

// The result is the column where the text ends, startColumn included, so it is a width only when
// starting from 0. With tabs of 8, "ab\tc" from 0 goes to 2, then 8, then 9.
int CodeEdit::displayWidth(const QString& text, int startColumn) const
{
    const int t = tabWidth();
    int d = startColumn;
    for (const QChar c : text)
        d = c == QLatin1Char('\t') ? (d / t + 1) * t : d + 1;
    return d;
}

int CodeEdit::indentWidth(int line) const
{
    const QString text = document.lineText(line);
    int n = 0;
    while (n < text.size() && isBlank(text.at(n)))
        ++n;
    return displayWidth(text.left(n), 0);
}

// Reading clears the flag, so a second call returns false until another change sets it.
bool CodeEdit::takeContentsChanged()
{
    const bool changed = contentsChanged;
    contentsChanged = false;
    return changed;
}

void CodeEdit::deleteForward()
{
    if (!checkEditable())
        return;
    // The argument is used up even when it is negative and nothing is deleted. Both 0 and 1 delete
    // once, 3 deletes three times.
    const int argument = commandArgument;
    commandArgument = 0;
    if (argument < 0)
        return;
    for (int repetition = 0; repetition < std::max(argument, 1); ++repetition) {
        if (selecting()) {
            deleteSelection();
            continue;
        }
        if (hasColumnSelection()) {
            // deleteSelection ignores a block with equal columns, so the end is moved one column
            // to the right first.
            end.column += 1;
            deleteSelection();
            continue;
        }
        const int last = document.lineCount() - 1;
        // At or past the end of the last line there is nothing ahead to delete.
        if (caret.line >= last && (caret.line > last || caret.column >= document.lineLength(last)))
            continue;
        recordCommand(8);
        beginEdit(0, 3);
        // Padding first lets the next line join at the caret's column: with spaces, a caret at
        // column 6 of a 3-character line gets three of them before the break is removed. The end
        // of the deletion is worked out afterwards, from the padded line.
        fillToCaret(caret);
        const CodeBufferPosition next = caret.column < document.lineLength(caret.line)
                                            ? CodeBufferPosition(caret.line, caret.column + 1)
                                            : CodeBufferPosition(caret.line + 1, 0);
        removeText(caret, next, true);
        endEdit(0);
    }
}

void CodeEdit::deleteBack()
{
    if (!checkEditable())
        return;
    recordCommand(7);
    beginEdit(0, 3);
    if (selecting()) {
        deleteSelection();
        endEdit(0);
        return;
    }
    if (hasColumnSelection()) {
        // Moves the anchor one column left so that the block has a width to delete; at column 0
        // nothing happens.
        if (anchor.column > 0) {
            anchor.column -= 1;
            deleteSelection();
        }
        endEdit(0);
        return;
    }
    // Returning here also keeps the column computed below from becoming -1.
    if (caret == CodeBufferPosition(0, 0)) {
        endEdit(0);
        return;
    }
    // Past the end of a line the gap is filled first, so the deletion takes one of the new blanks
    // and not the last real character.
    fillToCaret(caret);
    const CodeBufferPosition previous = caret.column == 0 && caret.line > 0
                                            ? CodeBufferPosition(caret.line - 1, document.lineLength(caret.line - 1))
                                            : CodeBufferPosition(caret.line, caret.column - 1);
    if (checkEditable())
        removeText(previous, caret, true);
    // removeText leaves the caret where it was, behind the removed character, so it is moved here.
    setCaretPosition(previous);
    endEdit(0);
}
