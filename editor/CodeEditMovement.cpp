// Caret movement, scrolling and the position helpers of the code editor.
#include "CodeEdit.h"

#include "gui/widgets/RezovoScrollBar.h"
#include "qtx/TextHelpers.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// Flags of the plain moves, which drop both kinds of selection; the extending moves pass
// EditExtendSelection in their place.
const int clearing = EditClearSelection | EditClearColumnSelection;
// A flag of the character moves, carried in the same int as the Edit flags and tested by
// moveCharLeft and moveCharRight. Set, a step past the edge of a line goes on to the neighbouring
// line; clear, just the column changes.
const int wrapping = 0x4;

bool isBlankLine(const QString& text)
{
    // An empty line counts as blank too.
    return text.trimmed().isEmpty();
}

// Gives the size of the text, not -1, when no other character is found, so a caller can tell a
// blank line by comparing the result with size(). Four spaces and a letter give 4, three spaces
// give 3, an empty text 0.
int firstNonSpace(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

} // namespace

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Position helpers.

QChar CodeEdit::characterAt(const CodeBufferPosition& p) const
{
    // The column equal to the line length, where the caret stands at the end of a line, is out of
    // range here as well: no character lies there. Callers get a null character and need no check
    // of their own.
    if (p.line < 0 || p.line >= document.lineCount() || p.column < 0 || p.column >= document.lineLength(p.line))
        return QChar(0);
    return document.lineRecord(p.line)->text.at(p.column);
}

QChar CodeEdit::characterBeforeCaret() const
{
    // The caret may stand beyond the text of its line, and then no character precedes it. In a
    // line of four characters, column 4 gives the last one and column 5 a null character.
    if (caret.column <= 0 || caret.column > document.lineLength(caret.line))
        return QChar(0);
    return characterAt(CodeBufferPosition(caret.line, caret.column - 1));
}

CodeBufferPosition CodeEdit::caretLineEnd(int extra) const
{
    // The extra is added as it is, without a clamp: 0 is the place just after the last character,
    // a positive value lies beyond the text.
    return CodeBufferPosition(caret.line, document.lineLength(caret.line) + extra);
}

int CodeEdit::takeCommandArgument()
{
    // Zero means that no argument was given and counts as one repetition. Reading the argument
    // also resets it, so it serves one command and must be taken once, before the loop. A negative
    // argument makes the loops of the callers run no rounds.
    const int argument = commandArgument == 0 ? 1 : commandArgument;
    commandArgument = 0;
    return argument;
}

bool CodeEdit::hasGotoExpression() const
{
    // Both tests are needed: the expression left by clearGotoExpression has an empty pattern,
    // which validity alone does not rule out.
    return gotoExpression.isValid() && !gotoExpression.pattern().isEmpty();
}

void CodeEdit::clearGotoExpression()
{
    gotoExpression = QRegExp();
}

void CodeEdit::setGotoExpression(const QRegExp& e, bool wholeWord)
{
    // The two members belong together: the painting of a row hands both to the search and
    // highlights what it finds, as long as the pattern is valid and not empty.
    gotoExpression = e;
    gotoWholeWord = wholeWord;
}

void CodeEdit::setGotoText(const QString& text, bool wholeWord, bool greedy)
{
    gotoExpression = makeRegExp(text, false, true, greedy);
    gotoWholeWord = wholeWord;
}

// Vertical moves.

void CodeEdit::verticalMove(int direction, int flags)
{
    beginEdit(flags, 0);
    // The wanted column is a character column of the present line. It is turned into a visual
    // column here and back into a character column on the target line, so the caret keeps its
    // place on the screen where the lines hold different tabs. With tabs of 4, column 1 behind a
    // leading tab is visual column 4, which is character column 4 in a line without tabs.
    const int d = visualPosition(CodeBufferPosition(caret.line, desiredColumn)).column;
    const int line = caret.line + direction;
    setCaretPosition(characterPosition(CodeBufferPosition(line, d)));
    endEdit(flags);
}

void CodeEdit::moveLineUp(int flags)
{
    verticalMove(-1, flags);
}

void CodeEdit::moveLineDown(int flags)
{
    verticalMove(1, flags);
}

// A move by whole lines: a selection first collapses to its edge on the
// side of the move.
void CodeEdit::moveLinesFromSelection(int lines)
{
    // The sign gives the direction and the magnitude the number of steps: -5 makes five upward
    // calls of verticalMove.
    const bool up = lines < 0;
    const int count = up ? -lines : lines;
    const auto move = [this, up, count](int flags) {
        for (int i = 0; i < count; ++i)
            verticalMove(up ? -1 : 1, flags);
    };
    if (!selecting()) {
        move(EditClearColumnSelection);
        return;
    }
    // The outer edit joins the collapse and the steps. Its clearing flag waits for the closing
    // endEdit, after anchor and end have been read.
    beginEdit(0, 0);
    setCaretPosition(up ? std::min(anchor, end) : std::max(anchor, end));
    move(0);
    endEdit(EditClearSelection);
}

void CodeEdit::lineUp()
{
    recordCommand(58);
    moveLinesFromSelection(-1);
}

void CodeEdit::lineUpExtend()
{
    recordCommand(59);
    moveLineUp(EditExtendSelection);
}

void CodeEdit::lineUpBlockExtend()
{
    recordCommand(60);
    // Set before the move, so that the selection is already a block when it is extended.
    // lineUpExtend leaves the mode as it finds it.
    selectionMode = BlockSelection;
    moveLineUp(EditExtendSelection);
}

void CodeEdit::lineUpChunk()
{
    recordCommand(61);
    // The five lines count from the upper edge of a selection, as the single step does.
    moveLinesFromSelection(-5);
}

void CodeEdit::lineDown()
{
    recordCommand(62);
    moveLinesFromSelection(1);
}

void CodeEdit::lineDownExtend()
{
    recordCommand(63);
    moveLineDown(EditExtendSelection);
}

void CodeEdit::lineDownBlockExtend()
{
    recordCommand(64);
    selectionMode = BlockSelection;
    moveLineDown(EditExtendSelection);
}

void CodeEdit::lineDownChunk()
{
    recordCommand(65);
    moveLinesFromSelection(5);
}

// Line boundaries.

void CodeEdit::moveLineStartToggle(int flags)
{
    beginEdit(flags, 0);
    const QString text = document.lineText(caret.line);
    int target = 0;
    // A line indented by four takes the caret from column 9 to 4, from 4 to 0 and from 0 back to
    // 4. A blank line has no text to stop at and gives column 0.
    if (!isBlankLine(text)) {
        const int i = firstNonSpace(text);
        target = caret.column == i ? 0 : i;
    }
    setCaretPosition(CodeBufferPosition(caret.line, target));
    endEdit(flags);
}

void CodeEdit::moveLineEnd(int flags)
{
    beginEdit(flags, 0);
    setCaretPosition(caretLineEnd(0));
    endEdit(flags);
}

void CodeEdit::moveDocumentEnd(int flags)
{
    beginEdit(flags, 0);
    // Keeps the line number at 0 for a document without lines, where the count less one would be
    // -1.
    const int last = std::max(document.lineCount() - 1, 0);
    setCaretPosition(CodeBufferPosition(last, document.lineLength(last)));
    endEdit(flags);
}

void CodeEdit::lineStartToggle()
{
    recordCommand(66);
    moveLineStartToggle(clearing);
}

void CodeEdit::lineStartToggleExtend()
{
    recordCommand(67);
    moveLineStartToggle(EditExtendSelection);
}

void CodeEdit::lineStart()
{
    // Goes to column 0 whatever the indent, unlike the toggle, and records no command.
    beginEdit(clearing, 0);
    setCaretPosition(CodeBufferPosition(caret.line, 0));
    endEdit(clearing);
}

// The first non-space character of the caret line; a line of spaces or
// nothing gives its end (blankToEnd) or column 0.
void CodeEdit::moveToFirstNonSpace(bool blankToEnd)
{
    // Works on the line the caret is on and opens no edit of its own: each caller brackets the
    // call, and one that wants another line must move the caret there first.
    const QString text = document.lineText(caret.line);
    const int i = firstNonSpace(text);
    // The condition is read as a whole before the choice: three spaces give column 3 with
    // blankToEnd and 0 without it, and an empty line gives 0 either way.
    setCaretPosition(CodeBufferPosition(caret.line, i < text.size() || blankToEnd ? i : 0));
}

void CodeEdit::lineStartFirstNonSpace()
{
    beginEdit(clearing, 0);
    moveToFirstNonSpace(true);
    endEdit(clearing);
}

void CodeEdit::textStart()
{
    beginEdit(0, 0);
    moveToFirstNonSpace(false);
    endEdit(0);
}

void CodeEdit::lineEnd()
{
    recordCommand(68);
    moveLineEnd(clearing);
}

void CodeEdit::lineEndExtend()
{
    recordCommand(69);
    moveLineEnd(EditExtendSelection);
}

void CodeEdit::lineNextEnd()
{
    recordCommand(72);
    // The commands called below open edits and record themselves; this outer edit encloses their
    // moves.
    beginEdit(0, 0);
    setCaretPosition(CodeBufferPosition(caret.line, 0));
    lineStart();
    lineDown();
    // When the line below is blank the caret stays where lineDown put it; otherwise it goes on to
    // the end of that line.
    if (!isBlankLine(document.lineText(caret.line)))
        lineEnd();
    endEdit(0);
}

void CodeEdit::limitCursor()
{
    beginEdit(0, 0);
    // Pulls back a caret standing beyond the text, as a move to the right with virtual space can
    // leave it; a caret within the text is not touched.
    if (caret.column > document.lineLength(caret.line))
        setCaretPosition(caretLineEnd(0));
    endEdit(0);
}

void CodeEdit::downLine()
{
    setCaretPosition(caret);
}

// Pages, the document and the view.

void CodeEdit::movePageUp(int flags)
{
    beginEdit(flags, 0);
    const int d = visualPosition(CodeBufferPosition(caret.line, desiredColumn)).column;
    // View and caret move by the same number of lines, so the caret keeps its row: top 100 and
    // caret 110 with 40 visible lines become 60 and 70. Near the start both stop at 0.
    setTopLine(m_topLine - visibleLines);
    const int line = std::max(caret.line - visibleLines, 0);
    setCaretPosition(characterPosition(CodeBufferPosition(line, d)));
    endEdit(flags | EditRepaintAll);
}

void CodeEdit::movePageDown(int flags)
{
    beginEdit(flags, 0);
    const int d = visualPosition(CodeBufferPosition(caret.line, desiredColumn)).column;
    setTopLine(m_topLine + visibleLines);
    // The limit is the last row of the view when the last line has been scrolled to its top. With
    // 100 lines and 40 visible, setTopLine stops at 99, and 99 + 39 is the 138 allowed here.
    const int line = std::min(caret.line + visibleLines, document.lineCount() + visibleLines - 2);
    setCaretPosition(characterPosition(CodeBufferPosition(line, d)));
    endEdit(flags | EditRepaintAll);
}

void CodeEdit::pageUp()
{
    recordCommand(77);
    movePageUp(clearing);
}

void CodeEdit::pageUpExtend()
{
    recordCommand(78);
    movePageUp(EditExtendSelection);
}

void CodeEdit::pageDown()
{
    recordCommand(79);
    movePageDown(clearing);
}

void CodeEdit::pageDownExtend()
{
    recordCommand(80);
    movePageDown(EditExtendSelection);
}

void CodeEdit::documentStart()
{
    recordCommand(81);
    beginEdit(clearing, 0);
    setCaretPosition(CodeBufferPosition(0, 0));
    endEdit(clearing);
}

void CodeEdit::documentStartExtend()
{
    recordCommand(82);
    beginEdit(EditExtendSelection, 0);
    setCaretPosition(CodeBufferPosition(0, 0));
    endEdit(EditExtendSelection);
}

void CodeEdit::documentEnd()
{
    recordCommand(84);
    moveDocumentEnd(clearing);
}

void CodeEdit::documentEndExtend()
{
    recordCommand(83);
    moveDocumentEnd(EditExtendSelection);
}

void CodeEdit::moveByWindowEdge(int line, int flags)
{
    beginEdit(flags, 0);
    // The line has to be set first, because moveToFirstNonSpace reads the line of the caret; the
    // column carried over is replaced at once.
    setCaretPosition(CodeBufferPosition(line, caret.column));
    moveToFirstNonSpace(true);
    endEdit(flags);
}

void CodeEdit::topOfWindow()
{
    recordCommand(37);
    moveByWindowEdge(m_topLine, clearing);
}

void CodeEdit::topOfWindowExtend()
{
    recordCommand(38);
    moveByWindowEdge(m_topLine, EditExtendSelection);
}

void CodeEdit::bottomOfWindow()
{
    recordCommand(39);
    moveByWindowEdge(m_topLine + visibleLines - 1, clearing);
}

void CodeEdit::bottomOfWindowExtend()
{
    recordCommand(40);
    moveByWindowEdge(m_topLine + visibleLines - 1, EditExtendSelection);
}

// Scrolling.

void CodeEdit::setTopLine(int line)
{
    // The last line may be scrolled up to the top, but not beyond. An empty document makes the
    // inner minimum -1, which the outer maximum turns into 0.
    const int top = line < 1 ? 0 : std::max(0, std::min(line, document.lineCount() - 1));
    if (top == m_topLine)
        return;
    // The edit level is read before beginEdit runs, so EditNoFinished is added when the scroll
    // stands alone and not when it happens inside an edit already open.
    beginEdit(EditKeepView | (editLevel == 0 ? EditNoFinished : 0), 0);
    m_topLine = top;
    // Without the block the bar would answer setValue with a signal of its own. The earlier state
    // is put back rather than false, so that a block set by a caller survives.
    const bool blocked = verticalScrollBar->blockSignals(true);
    verticalScrollBar->setValue(m_topLine);
    verticalScrollBar->blockSignals(blocked);
    // Added while the edit is open, so that closing it finds the request.
    pendingEditFlags |= EditRepaintAll;
    endEdit(0);
}

void CodeEdit::setLeftColumn(int column)
{
    // Negative columns become 0; there is no upper limit. No edit is opened here, so the repaint
    // is requested directly.
    column = std::max(column, 0);
    if (column == m_leftColumn)
        return;
    m_leftColumn = column;
    // The bar's range may be narrower than the column; its echo must not
    // move the column.
    const bool blocked = horizontalScrollBar->blockSignals(true);
    horizontalScrollBar->setValue(m_leftColumn);
    horizontalScrollBar->blockSignals(blocked);
    requestRepaint();
}

void CodeEdit::scrollWindow(int lines)
{
    beginEdit(EditKeepView, 0);
    setTopLine(m_topLine + lines);
    endEdit(0);
}

void CodeEdit::scrollUp()
{
    // The text travels up, so the top line grows by one.
    scrollWindow(1);
}

void CodeEdit::scrollDown()
{
    scrollWindow(-1);
}

void CodeEdit::scrollTop()
{
    setTopLine(caret.line);
}

void CodeEdit::scrollMiddle()
{
    setTopLine(caret.line - visibleLines / 2);
}

void CodeEdit::scrollBottom()
{
    setTopLine(caret.line - visibleLines + 1);
}

void CodeEdit::lineScrollUp()
{
    beginEdit(0, 0);
    // The scroll comes first, as the caret is moved only if the new view has left it behind.
    scrollUp();
    moveCaretYToVisibleArea();
    endEdit(0);
}

void CodeEdit::lineScrollDown()
{
    beginEdit(0, 0);
    scrollDown();
    moveCaretYToVisibleArea();
    endEdit(0);
}

void CodeEdit::moveCaretYToVisibleArea()
{
    // Takes the nearest row of the view and changes nothing if the caret is already in it. The
    // visual column is kept as in verticalMove. The scrolling commands above hold the edit open
    // around it.
    int line;
    if (caret.line < m_topLine)
        line = m_topLine;
    else if (caret.line >= m_topLine + visibleLines)
        line = m_topLine + visibleLines - 1;
    else
        return;
    const int d = visualPosition(CodeBufferPosition(caret.line, desiredColumn)).column;
    setCaretPosition(characterPosition(CodeBufferPosition(line, d)));
}

bool CodeEdit::testCaretVisible(CodeBufferPosition pos, bool centre, bool test)
{
    // The result tells whether the line lies outside the view less its margins. With test set
    // nothing is scrolled for that answer; without it the view is moved as well. Disabled margins
    // count as 0.
    const int top = caretMarginsEnabled ? caretMarginTop : 0;
    const int bottom = caretMarginsEnabled ? caretMarginBottom : 0;
    const int line = pos.line;
    const int t = m_topLine;
    const int v = visibleLines;
    // Centring is asked for by the caller or by a flag of the edit in progress; without an open
    // edit the pending flag does not count.
    const bool centreFar = centre || (pendingEditFlags & EditCentreFar && editLevel > 0);
    // With no whole row in view there is nothing to compare with: the line is put at the top,
    // whatever test says, and the result is false.
    if (v < 1) {
        setTopLine(line - top);
        return false;
    }
    if (line < t + top) {
        if (test)
            return true;
        if (line < t - 5 && centreFar)
            scrollMiddle();
        else
            setTopLine(line - top);
        return true;
    }
    if (line < t + v - bottom)
        return false;
    if (test)
        return true;
    if (line >= t + v + 5 && centreFar)
        scrollMiddle();
    else
        setTopLine(line - v + 1 + bottom);
    return true;
}

// Character and word moves.

void CodeEdit::moveCharLeft(int flags)
{
    beginEdit(flags, 0);
    CodeBufferPosition target(caret.line, caret.column - 1);
    // From column 0 the caret goes to the end of the line above; at the very start of the document
    // it stays. Without the flag the column less one is passed on as it is.
    if (flags & wrapping) {
        if (caret.line >= 1 && caret.column == 0)
            target = CodeBufferPosition(caret.line - 1, document.lineLength(caret.line - 1));
        else if (caret == CodeBufferPosition(0, 0))
            target = caret;
    }
    setCaretPosition(target);
    endEdit(0);
}

void CodeEdit::moveCharRight(int flags)
{
    beginEdit(flags, 0);
    CodeBufferPosition target(caret.line, caret.column + 1);
    // The comparison includes a caret beyond the text. On the last line the caret stays; elsewhere
    // it goes to column 0 of the next line. Without the flag it walks on past the end, which is
    // how virtual space is entered.
    if ((flags & wrapping) && caret.column >= document.lineLength(caret.line))
        target = caret.line >= document.lineCount() - 1 ? caret : CodeBufferPosition(caret.line + 1, 0);
    setCaretPosition(target);
    endEdit(flags);
}

void CodeEdit::charLeft()
{
    const int repetitions = takeCommandArgument();
    for (int i = 0; i < repetitions; ++i) {
        recordCommand(48);
        // Collapsing the selection to its left edge uses up one repetition. Each round calls
        // recordCommand for itself.
        if (selecting()) {
            beginEdit(0, 0);
            setCaretPosition(std::min(anchor, end));
            endEdit(EditClearSelection);
        } else {
            moveCharLeft(wrapping | EditClearColumnSelection);
        }
    }
}

void CodeEdit::charLeftNoWrap()
{
    const int repetitions = takeCommandArgument();
    for (int i = 0; i < repetitions; ++i) {
        recordCommand(48);
        if (selecting()) {
            beginEdit(0, 0);
            setCaretPosition(std::min(anchor, end));
            endEdit(EditClearSelection);
        } else {
            beginEdit(EditClearColumnSelection, 0);
            setCaretPosition(CodeBufferPosition(caret.line, caret.column - 1));
            endEdit(0);
        }
    }
}

void CodeEdit::charLeftExtend()
{
    recordCommand(49);
    // The extending flag is held by this outer edit; the move inside is given just the wrapping.
    beginEdit(EditExtendSelection, 0);
    moveCharLeft(wrapping);
    endEdit(EditExtendSelection | EditRepaintAll);
}

void CodeEdit::charLeftBlockExtend()
{
    // Tested before anything is recorded or the mode is changed, so at column 0 the command leaves
    // no trace. A block does not wrap to the line above.
    if (caret.column == 0)
        return;
    recordCommand(50);
    selectionMode = BlockSelection;
    beginEdit(EditExtendSelection, 0);
    setCaretPosition(CodeBufferPosition(caret.line, caret.column - 1));
    endEdit(EditExtendSelection | EditRepaintAll);
}

void CodeEdit::charRight()
{
    const int repetitions = takeCommandArgument();
    for (int i = 0; i < repetitions; ++i) {
        recordCommand(51);
        if (selecting()) {
            beginEdit(0, 0);
            setCaretPosition(std::max(anchor, end));
            endEdit(EditClearSelection);
        } else {
            // With virtual space the wrapping is left out, so the caret goes on past the end of
            // the line.
            moveCharRight(EditClearColumnSelection | (options.virtualSpace ? 0 : wrapping));
        }
    }
}

void CodeEdit::charRightNoWrap()
{
    const int repetitions = takeCommandArgument();
    for (int i = 0; i < repetitions; ++i) {
        recordCommand(51);
        if (selecting()) {
            beginEdit(0, 0);
            setCaretPosition(std::max(anchor, end));
            endEdit(EditClearSelection);
        } else {
            beginEdit(EditClearColumnSelection, 0);
            setCaretPosition(CodeBufferPosition(caret.line, caret.column + 1));
            endEdit(EditClearColumnSelection);
        }
    }
}

void CodeEdit::charRightExtend()
{
    recordCommand(52);
    moveCharRight(EditExtendSelection | (options.virtualSpace ? 0 : wrapping));
}

void CodeEdit::charRightBlockExtend()
{
    recordCommand(53);
    selectionMode = BlockSelection;
    beginEdit(EditExtendSelection, 0);
    setCaretPosition(CodeBufferPosition(caret.line, caret.column + 1));
    endEdit(EditExtendSelection);
}

void CodeEdit::moveWordRight(int flags)
{
    const QString t = document.lineText(caret.line);
    const int n = t.size();
    int c = caret.column;
    CodeBufferPosition target;
    // In "foo  += bar" the caret goes from column 1 over the word and the two spaces to 5, and
    // from 5 to 8. From column 3, in the spaces, it goes to 5.
    if (c < n) {
        if (isWordCharacter(t.at(c))) {
            while (c < n && isWordCharacter(t.at(c)))
                ++c;
            while (c < n && t.at(c).isSpace())
                ++c;
        } else if (t.at(c).isSpace()) {
            while (c < n && t.at(c).isSpace())
                ++c;
        } else {
            // Spaces are not word characters either, so this loop also passes those behind an
            // operator and stops at the next word.
            while (c < n && !isWordCharacter(t.at(c)))
                ++c;
        }
        target = CodeBufferPosition(caret.line, c);
    } else {
        // At or beyond the end of the text the move goes to the first non-space character of the
        // next line, or to its end if that is blank. On the last line it returns before an edit is
        // opened, so the flags have no effect.
        if (caret.line >= document.lineCount() - 1)
            return;
        target = CodeBufferPosition(caret.line + 1, firstNonSpace(document.lineText(caret.line + 1)));
    }
    beginEdit(flags, 0);
    setCaretPosition(target);
    endEdit(flags);
}

void CodeEdit::moveWordLeft(int flags)
{
    int line = caret.line;
    int c;
    if (caret.column == 0) {
        if (line == 0)
            return;
        // The scan goes on from the end of the line above, so from column 0 the caret reaches the
        // start of the last run there rather than the line's end.
        --line;
        c = document.lineLength(line);
    } else {
        // A caret beyond the text is brought back to its end, which keeps the indexes below in
        // range.
        c = std::min(caret.column, document.lineLength(line));
    }
    const QString t = document.lineText(line);
    if (c > 0) {
        while (c > 0 && t.at(c - 1).isSpace())
            --c;
        if (c > 0) {
            if (isWordCharacter(t.at(c - 1))) {
                while (c > 0 && isWordCharacter(t.at(c - 1)))
                    --c;
            } else {
                // Takes spaces along with the operator: in "foo += bar" a move from column 7 stops
                // at 3, right behind the word, not at 4.
                while (c > 0 && !isWordCharacter(t.at(c - 1)))
                    --c;
            }
        }
    }
    beginEdit(flags, 0);
    setCaretPosition(CodeBufferPosition(line, c));
    endEdit(flags);
}

void CodeEdit::moveWordLeftEnd(int flags)
{
    int line = caret.line;
    int c;
    if (caret.column == 0) {
        if (line == 0)
            return;
        --line;
        c = document.lineLength(line);
    } else {
        c = std::min(caret.column, document.lineLength(line));
    }
    const QString t = document.lineText(line);
    int target = 0;
    if (c > 0) {
        // Leaves the run the caret is in or behind, then the spaces before it, and lands on the
        // last character of what precedes: in "foo bar" column 7 gives column 2. From a space just
        // the second step is needed. Unlike in moveWordLeft, an operator run ends at a space here.
        const QChar x = t.at(c - 1);
        if (isWordCharacter(x)) {
            while (c > 0 && isWordCharacter(t.at(c - 1)))
                --c;
        } else if (!x.isSpace()) {
            while (c > 0 && !isWordCharacter(t.at(c - 1)) && !t.at(c - 1).isSpace())
                --c;
        }
        while (c > 0 && t.at(c - 1).isSpace())
            --c;
        target = std::max(c - 1, 0);
    }
    beginEdit(flags, 0);
    setCaretPosition(CodeBufferPosition(line, target));
    endEdit(flags);
}

void CodeEdit::wordLeft()
{
    recordCommand(54);
    moveWordLeft(clearing);
}

void CodeEdit::wordLeftExtend()
{
    recordCommand(55);
    moveWordLeft(EditExtendSelection);
}

void CodeEdit::wordLeftEnd()
{
    recordCommand(54);
    moveWordLeftEnd(clearing);
}

void CodeEdit::wordLeftEndExtend()
{
    recordCommand(54);
    moveWordLeftEnd(EditExtendSelection);
}

void CodeEdit::wordRight()
{
    recordCommand(56);
    moveWordRight(clearing);
}

void CodeEdit::wordRightExtend()
{
    recordCommand(57);
    moveWordRight(EditExtendSelection);
}

void CodeEdit::wordRightEnd()
{
    recordCommand(56);
    moveWordRight(clearing);
}

void CodeEdit::wordRightEndExtend()
{
    recordCommand(56);
    moveWordRight(EditExtendSelection);
}
