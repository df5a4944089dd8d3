// Line-oriented commands of the code editor: comments, sorting, joining,
// duplicating and exchanging lines and words, trailing white space, casts and
// moving the selected lines; with the small caret and selection members.
#include "editor/CodeEdit.h"

#include "qtx/TextHelpers.h"

#include <algorithm>

namespace {

// Edits whole lines and words by changing the document through removeText, insertTextAt and the
// selection, then putting the caret and selection back by hand. Commands share caret, anchor, end
// and selectionMode, which the editing calls may move, so positions needed later are copied before
// the first change. A change sits between beginEdit and endEdit, and a path that returns early
// after beginEdit must still call endEdit. Line ranges are half-open: last is the line after the
// final one. Sorting is the one heavy computation; it works on a list of strings and leaves the
// document to its caller.
const QString lineComment = QStringLiteral("//");

// Sorts in QString's order (UTF-16 code units, a prefix first) from the most
// significant end, four units at a time: each pass orders 64-bit keys held
// beside the lines, so that shared beginnings are read once per pass rather
// than once per comparison. Equal keys go on to the next four units.
void sortInCodeUnitOrder(QStringList& lines, bool descending)
{
    // The text pointer borrows from the strings in lines, so lines must stay unchanged until the
    // sorted list is built. The index leads back to the string itself.
    struct Item {
        quint64 key;
        const ushort* text;
        int length;
        int index;
    };
    const int n = lines.size();
    if (n < 2)
        return;
    std::vector<Item> items(size_t(n), Item{0, nullptr, 0, 0});
    for (int i = 0; i < n; ++i)
        items[size_t(i)] = Item{0, lines.at(i).utf16(), int(lines.at(i).size()), i};
    // The first unit lands in the top 16 bits, so comparing keys as unsigned numbers compares the
    // units from left to right. Units past the end count as 0: "ab" at depth 0 gives
    // 0x0061006200000000, which sorts before "abc".
    auto fill = [](Item& item, int depth) {
        quint64 key = 0;
        for (int k = 0; k < 4; ++k) {
            const int at = depth + k;
            key = (key << 16) | (at < item.length ? item.text[at] : 0);
        }
        item.key = key;
    };
    struct Range {
        int begin;
        int end;
        int depth;
    };
    // Ranges still to be ordered, whose lines agree on all units before depth. They never overlap,
    // so the order in which they are taken does not matter. An explicit stack keeps long identical
    // lines from causing deep recursion.
    std::vector<Range> pending{{0, n, 0}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        Item* const first = items.data() + range.begin;
        Item* const last = items.data() + range.end;
        for (Item* item = first; item != last; ++item)
            fill(*item, range.depth);
        std::sort(first, last, [](const Item& a, const Item& b) { return a.key < b.key; });
        for (Item* run = first; run != last;) {
            Item* next = run + 1;
            while (next != last && next->key == run->key)
                ++next;
            // A run of one line is already in its final place. "int a" and "int b" tie on "int "
            // at depth 0, are both longer than 4, and are told apart at depth 4.
            if (next - run > 1) {
                // Lines that end within the key are prefixes of the others:
                // shorter first, then the rest on the next four units.
                const int reach = range.depth + 4;
                // Padding makes a line that has ended look the same as one holding real zero
                // units, so the length decides here. Only lines longer than reach go on, which is
                // also what ends the loop: depth grows by 4 until no line is long enough.
                Item* const ended = std::partition(run, next, [reach](const Item& i) { return i.length <= reach; });
                std::sort(run, ended, [](const Item& a, const Item& b) { return a.length < b.length; });
                if (next - ended > 1)
                    pending.push_back({int(ended - items.data()), int(next - items.data()), reach});
            }
            run = next;
        }
    }
    QStringList sorted;
    sorted.reserve(n);
    // Lines that compare equal have identical text, so walking backwards gives the descending
    // order without a second sort or any visible change among duplicates.
    if (descending) {
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            sorted.append(lines.at(item->index));
    } else {
        for (const Item& item : items)
            sorted.append(lines.at(item.index));
    }
    lines.swap(sorted);
}

} // namespace

// Caret and selection members.

void CodeEdit::setCaretColumn(int column, bool noClamp)
{
    setCaretPosition(CodeBufferPosition(caret.line, column), noClamp);
}

void CodeEdit::setCaretLine(int line, bool noClamp)
{
    setCaretPosition(CodeBufferPosition(line, caret.column), noClamp);
}

void CodeEdit::moveCaretBy(int lines, int columns)
{
    // Only the lower bounds are applied here: moving by -5 columns from column 3 gives column 0,
    // on the same line.
    setCaretPosition(CodeBufferPosition(std::max(caret.line + lines, 0), std::max(caret.column + columns, 0)));
}

void CodeEdit::moveCaretToStart(int flags)
{
    beginEdit(flags, 0);
    setCaretPosition(CodeBufferPosition(0, 0));
    endEdit(flags);
}

void CodeEdit::repaintCaretLine()
{
    // The rectangle starts at x 0 and spans the whole widget width, so anything drawn beside the
    // text on that line is repainted too.
    if (isLineVisible(caret.line))
        update(QRect(0, lineY(caret.line), width(), lineHeight));
}

void CodeEdit::addCaretRestorePoint(CodeBufferPosition p)
{
    recordAction(new CodeEditCaretRestorePointAction(p));
}

void CodeEdit::addSelectionRestorePoint(const CodeEditSelection& s, int mode)
{
    recordAction(new CodeEditSelectionRestorePointAction(s.anchor, s.end, mode));
}

void CodeEdit::addCaretRestorePoint()
{
    addCaretRestorePoint(caret);
}

void CodeEdit::addSelectionRestorePoint()
{
    addSelectionRestorePoint(CodeEditSelection(anchor, end), selectionMode);
}

void CodeEdit::removeRangeIfEditable(CodeBufferPosition a, CodeBufferPosition b)
{
    // The two positions may come in either order; they are sorted before the removal.
    if (checkEditable())
        removeText(std::min(a, b), std::max(a, b), true);
}

// Comments.

void CodeEdit::commentSelection()
{
    recordCommand(73);
    if (!checkEditable())
        return;
    beginEdit(0, 13);
    if (selecting()) {
        const CodeEditLineRange range = selectedLineRange();
        // Lines that already start with the marker get another one, so uncommenting the same lines
        // later takes off one pair and brings back the earlier text: "//a" becomes "////a", then
        // "//a" again.
        for (int line = range.first; line < range.last; ++line)
            insertTextAt(CodeBufferPosition(line, 0), lineComment, true);
        setSelection(CodeEditSelection(CodeBufferPosition(range.first, 0), CodeBufferPosition(range.last, 0)), true);
    } else {
        // The caret is copied first, so its new place does not depend on where the insertion
        // leaves it. It moves with its character: column 5 becomes 7.
        const CodeBufferPosition at = caret;
        insertTextAt(CodeBufferPosition(at.line, 0), lineComment, true);
        setCaretPosition(CodeBufferPosition(at.line, at.column + 2));
    }
    endEdit(0);
}

void CodeEdit::uncommentSelection()
{
    recordCommand(74);
    if (!checkEditable())
        return;
    if (selecting()) {
        beginEdit(0, 14);
        const CodeEditLineRange range = selectedLineRange();
        // Bounds the loop to existing lines even if the range ends beyond the document.
        const int last = std::min(range.last, document.lineCount());
        for (int line = range.first; line < last; ++line) {
            // Only a marker at column 0 is removed, and only one per line; other lines in the
            // range stay as they are.
            if (document.lineText(line).startsWith(lineComment))
                removeText(CodeBufferPosition(line, 0), CodeBufferPosition(line, 2), true);
        }
        setSelection(CodeEditSelection(CodeBufferPosition(range.first, 0), CodeBufferPosition(range.last, 0)), true);
        endEdit(0);
        return;
    }
    // Tested before beginEdit, so that a line without a marker opens no edit at all.
    if (!document.lineText(caret.line).startsWith(lineComment))
        return;
    beginEdit(0, 14);
    const CodeBufferPosition at = caret;
    removeText(CodeBufferPosition(at.line, 0), CodeBufferPosition(at.line, 2), true);
    // A caret inside the marker, at column 1, would come out at -1 without the lower bound.
    setCaretPosition(CodeBufferPosition(at.line, std::max(0, at.column - 2)));
    endEdit(0);
}

void CodeEdit::swapCommentSelection()
{
    // One line decides for the whole selection: the first selected one, or the caret's line when
    // nothing is selected. Later lines are not looked at.
    const int line = selecting() ? selectedLineRange().first : caret.line;
    if (document.lineText(line).trimmed().startsWith(lineComment))
        uncommentSelection();
    else
        commentSelection();
}

// Sorting.

void CodeEdit::sortLines(bool descending)
{
    recordCommand(descending ? 76 : 75);
    if (!checkEditable() || !selecting())
        return;
    beginEdit(0, descending ? 16 : 15);
    auto sorted = [descending](QStringList lines) {
        sortInCodeUnitOrder(lines, descending);
        return lines.join(QLatin1Char('\n'));
    };
    // A block selection sorts only the selected pieces of the lines; the text to either side of
    // the block stays where it is.
    if (selectionMode == BlockSelection) {
        replaceSelection(sorted(selectedText().split(QLatin1Char('\n'))));
    } else {
        const CodeEditLineRange range = selectedLineRange();
        const int last = std::min(range.last, document.lineCount());
        QStringList lines;
        lines.reserve(std::max(last - range.first, 0));
        for (int line = range.first; line < last; ++line)
            lines.append(document.lineText(line));
        // With no lines, last - 1 would name a line before the range.
        if (!lines.isEmpty()) {
            const CodeBufferPosition from(range.first, 0);
            // The removal stops at the end of the last line's text and leaves its break in place.
            // The joined text has breaks only between lines, so the number of lines stays the
            // same.
            removeText(from, CodeBufferPosition(last - 1, document.lineLength(last - 1)), true);
            sortInCodeUnitOrder(lines, descending);
            insertTextAt(from, lines.join(QLatin1Char('\n')), lines, true);
        }
        setSelection(CodeEditSelection(CodeBufferPosition(range.first, 0), CodeBufferPosition(range.last, 0)), true);
    }
    endEdit(0);
}

void CodeEdit::sortAscending()
{
    sortLines(false);
}

void CodeEdit::sortDescending()
{
    sortLines(true);
}

// Joining.

void CodeEdit::joinLines()
{
    beginEdit(0, 0);
    // Joining deletes a stretch that runs across a line break, which calls for a stream selection.
    // The former mode is not put back here.
    selectionMode = StreamSelection;
    joinSelectedLines(false);
    endEdit(0);
}

void CodeEdit::joinLinesWithoutSpace()
{
    beginEdit(0, 0);
    selectionMode = StreamSelection;
    joinSelectedLines(true);
    endEdit(0);
}

void CodeEdit::joinSelectedLines(bool withoutSpace)
{
    // The argument is a repeat count, with 0 meaning one join. It is cleared before the editable
    // check, so it is used up even when nothing is joined.
    int n = commandArgument == 0 ? 1 : commandArgument;
    commandArgument = 0;
    if (!checkEditable())
        return;
    if (selecting()) {
        const CodeBufferPosition later = std::max(anchor, end);
        n = later.line - std::min(anchor, end).line - (later.column == 0 ? 1 : 0);
        n = std::max(n, 1);
    }
    for (int i = 0; i < n; ++i) {
        const CodeBufferPosition p = selecting() ? std::min(anchor, end) : caret;
        // The last line has nothing below it to join, so the remaining rounds do nothing.
        if (p.line >= document.lineCount() - 1)
            continue;
        const QString t = document.lineText(p.line);
        const QString u = document.lineText(p.line + 1);
        // A space is added only where text would otherwise run together: "a +" and "   b" become
        // "a + b", while an empty first line or one ending in white space gets none.
        const bool space = !withoutSpace && !t.isEmpty() && !t.at(t.size() - 1).isSpace();
        setSelection(CodeEditSelection(CodeBufferPosition(p.line, t.size()),
                                       CodeBufferPosition(p.line + 1, leadingSpaceCount(u))),
                     true);
        deleteSelection();
        if (space)
            insertTextAt(CodeBufferPosition(p.line, t.size()), QStringLiteral(" "), true);
        // Returning to the same position makes the next round join the following line onto this
        // one.
        setCaretPosition(p);
    }
}

// Line commands.

void CodeEdit::duplicateLine()
{
    if (!checkEditable())
        return;
    beginEdit(EditClearSelection | EditClearColumnSelection, 23);
    // The copy goes in ahead of the existing text, which moves down a line. The old position is
    // therefore restored first and then taken down one line.
    const CodeBufferPosition at = caret;
    const QString t = document.lineText(caret.line);
    lineStart();
    insertText(t + QLatin1Char('\n'));
    setCaretPosition(at);
    lineDown();
    endEdit(0);
}

void CodeEdit::transposeLines()
{
    recordCommand(116);
    beginEdit(0, 17);
    selectLine();
    const QString t = selectedText();
    deleteSelection();
    // The first line has no line above to pass, so it changes places with the one below instead.
    if (caret.line == 0) {
        lineDown();
        insertText(t);
        lineUp();
    } else {
        lineUp();
        insertText(t);
    }
    endEdit(0);
}

void CodeEdit::transposeWords()
{
    recordCommand(117);
    beginEdit(0, 18);
    const CodeBufferPosition start = caret;
    const CodeBufferPosition origin(0, 0);
    // From a gap between words, the caret goes left to the nearest word, across lines if need be;
    // the next loop then goes to that word's beginning without leaving the line.
    while (!isWordCharacter(characterAtCaret()) && caret != origin)
        charLeft();
    limitCursor();
    while (caret != origin && caret.column > 0 && isWordCharacter(characterBeforeCaret()))
        charLeft();
    CodeBufferPosition wordStart = caret;
    const QString expression = QStringLiteral("[\\w_]+");
    FindParameters params;
    params.flags = FindRegExp | FindWholeWord | FindGreedy;
    if (!find(caret, expression, params)) {
        setCaretPosition(start);
        endEdit(EditRepaintAll);
        return;
    }
    const QString w1 = selectedText();
    deleteSelection();
    params.flags |= FindBackwards;
    // The first word is already deleted at this point, so when no earlier word is found it has to
    // be inserted again before the caret returns to its start.
    if (!find(caret, expression, params)) {
        setCaretPosition(wordStart);
        insertText(w1);
        dropSelection();
        setCaretPosition(start);
        endEdit(EditRepaintAll);
        return;
    }
    const QString w2 = selectedText();
    deleteSelection();
    insertText(w1);
    // Putting w1 in place of w2 earlier on the same line shifts the gap by the difference in
    // length. In "foo quux", wordStart goes from 4 to 4 + 4 - 3 = 5, giving "quux foo". On another
    // line the column is unaffected.
    if (wordStart.line == caret.line)
        wordStart.column += w1.size() - w2.size();
    setCaretPosition(wordStart);
    insertText(w2);
    setCaretPosition(wordStart);
    endEdit(EditRepaintAll);
}

void CodeEdit::deleteTrailingWhitespace()
{
    if (!checkEditable())
        return;
    // The caret is held as a visual position and converted back at the end, after its line may
    // have become shorter.
    const CodeBufferPosition display = visualPosition(caret);
    beginEdit(0, 3);
    auto strip = [this](int line) {
        const QString text = document.lineText(line);
        int keep = text.size();
        while (keep > 0 && text.at(keep - 1).isSpace())
            --keep;
        // Asks whether editing is allowed only when there is something to remove, and leaves
        // unchanged lines out of the edit.
        if (keep == text.size() || !checkEditable())
            return;
        beginEdit(0, 0);
        removeText(CodeBufferPosition(line, keep), CodeBufferPosition(line, text.size()), true);
        endEdit(0);
    };
    if (!selecting()) {
        for (int line = 0; line < document.lineCount(); ++line)
            strip(line);
    } else {
        const CodeBufferPosition first = std::min(anchor, end);
        const CodeBufferPosition last = std::max(anchor, end);
        for (int line = first.line; line <= last.line && line < document.lineCount(); ++line)
            strip(line);
        anchor = CodeBufferPosition(anchor.line, 0);
        if (end.column != 0)
            end = CodeBufferPosition(end.line + 1, 0);
        // The selection ends were assigned directly, so the highlight and the repaint have to be
        // requested here.
        updateSelectionHighlight();
        pendingEditFlags |= EditRepaintAll;
    }
    // The widened selection stays, so that the stripped lines show.
    endEdit(selecting() ? 0 : EditClearSelection | EditClearColumnSelection);
    setCaretPosition(characterPosition(display));
}

void CodeEdit::cast(const QString& type)
{
    if (macroRecorderState == 1)
        return;
    beginEdit(0, 23);
    if (selecting()) {
        const CodeBufferPosition s = std::min(anchor, end);
        CodeBufferPosition e = std::max(anchor, end);
        if (selectionMode == BlockSelection) {
            e = CodeBufferPosition(std::max(anchor.line, end.line), std::max(anchor.column, end.column));
        }
        insertTextAt(s, QLatin1Char('(') + type + QStringLiteral(")("), true);
        // The opening part goes in first and pushes the end along when both are on one line. For
        // "int" and a selection from 4 to 7, "(int)(" adds 6, so the closing bracket goes in at
        // 13.
        if (s.line == e.line)
            e.column += type.size() + 3;
        insertTextAt(e, QStringLiteral(")"), true);
    } else {
        insertText(type + QLatin1Char(' '));
    }
    endEdit(EditRepaintAll | EditClearSelection | EditClearColumnSelection);
}

// Moving the selected lines.

void CodeEdit::moveSelectedLines(int direction)
{
    // A block selection of zero width counts as none, and the caret's line moves alone.
    const bool selected = hasSelection() && (selectionMode == StreamSelection || anchor.column != end.column);
    int first = caret.line;
    int last = caret.line + 1;
    int spanned = 1;
    if (selected) {
        const int low = std::min(anchor.line, end.line);
        const int high = std::max(anchor.line, end.line);
        first = low;
        // The line at high is left out only when both ends are at column 0; spanned still counts
        // it.
        last = high + (std::max(anchor.column, end.column) > 0 ? 1 : 0);
        spanned = high - low + 1;
    }
    // Going down, first + spanned is the line below the block, and it must come before the
    // document's last line.
    if (direction < 0 ? first == 0 : !(first + spanned < document.lineCount() - 1))
        return;
    beginEdit(0, 4);
    addCaretRestorePoint();
    if (selected)
        addSelectionRestorePoint();
    const CodeBufferPosition oldCaret = caret;
    const CodeBufferPosition oldAnchor = anchor;
    const CodeBufferPosition oldEnd = end;
    const int mode = selectionMode;
    QString t = document.text(CodeBufferPosition(first, 0), CodeBufferPosition(last, 0));
    CodeBufferPosition from(first, 0);
    CodeBufferPosition to(last, 0);
    // The document's last line has no break of its own: the break before it
    // goes with it, so that the line it passes keeps its own text.
    if (last >= document.lineCount()) {
        // Only an upward move gets here, since the check above keeps downward moves clear of the
        // last line; first is then at least 1 and line first - 1 exists. The added break separates
        // the moved text from the line it passes.
        t += QLatin1Char('\n');
        from = CodeBufferPosition(first - 1, document.lineLength(first - 1));
        to = CodeBufferPosition(document.lineCount() - 1, document.lineLength(document.lineCount() - 1));
    }
    if (checkEditable())
        removeText(from, to, true);
    insertTextAt(CodeBufferPosition(first + direction, 0), t, true);
    setCaretPosition(CodeBufferPosition(oldCaret.line + direction, oldCaret.column));
    if (selected) {
        anchor = CodeBufferPosition(oldAnchor.line + direction, oldAnchor.column);
        end = CodeBufferPosition(oldEnd.line + direction, oldEnd.column);
        selectionMode = mode;
        updateSelectionHighlight();
    }
    endEdit(0);
}

void CodeEdit::moveSelectedLineUp()
{
    moveSelectedLines(-1);
}

void CodeEdit::moveSelectedLineDown()
{
    moveSelectedLines(1);
}
