// Selection commands, delimiter matching, line deletions and the whole
// document of the code editor.
#include "CodeEdit.h"

#include "editor/tokenizers/CodeEditParser.h"
#include "gui/widgets/RezovoScrollBar.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>

// Most commands here turn into a selection or a caret move, and the step functions (beginEdit,
// setSelection, setCaretPosition, endEdit) do the bookkeeping; the deletions select first and then
// delete that selection. Delimiter work goes through findMatchingDelimiter(), which starts from
// the caret and serves the jump, the block selection and the highlight. The whole-document
// functions replace or read the line list, and linesChanged() must follow a replacement to bring
// line flags and scroll range back in step. Lines and columns count from 0, and a selection's end
// is the position after its last character.
void CodeEdit::selectAll()
{
    const int last = document.lineCount() - 1;
    const CodeBufferPosition documentEnd =
        last < 0 ? CodeBufferPosition(0, 0) : CodeBufferPosition(last, document.lineLength(last));
    setSelection(CodeEditSelection(CodeBufferPosition(0, 0), documentEnd), true);
}

void CodeEdit::selectLine()
{
    setSelection(CodeEditSelection(CodeBufferPosition(caret.line, 0), CodeBufferPosition(caret.line + 1, 0)), true);
}

void CodeEdit::selectWord()
{
    selectWordAtCaret(true);
}

// Looks for the brace that encloses the caret and selects from it to just past its partner.
// Without such a pair s keeps its first value, which is the old selection or the empty range at
// the start of the document.
void CodeEdit::selectBlock()
{
    beginEdit(0, 0);
    CodeEditSelection s(CodeBufferPosition(0, 0), CodeBufferPosition(0, 0));
    if (selecting()) {
        s = CodeEditSelection(anchor, end);
        beginEdit(0, 0);
        setCaretPosition(std::min(anchor, end));
        // This clears anchor and end even though the step is nested, so the old range had to be
        // copied into s before.
        endEdit(EditClearSelection | EditClearColumnSelection);
    }
    // The walk goes left a character at a time as charLeft() would, counting
    // the braces it passes; only its end places the caret.
    auto left = [this](CodeBufferPosition p) {
        if (p.line >= 1 && p.column == 0)
            return CodeBufferPosition(p.line - 1, document.lineLength(p.line - 1));
        if (p == CodeBufferPosition(0, 0))
            return p;
        // Without virtual space a column beyond the text falls back to the line's end: from column
        // 12 on a line of 5 characters the walk goes to 5, not 11.
        const int column = options.virtualSpace ? p.column - 1 : std::min(p.column - 1, document.lineLength(p.line));
        return CodeBufferPosition(p.line, std::max(column, 0));
    };
    commandArgument = 0;
    CodeBufferPosition p = left(caret);
    int n = 0;
    while (p != CodeBufferPosition(0, 0)) {
        const QChar x = characterAt(p);
        if (x == QLatin1Char('}')) {
            ++n;
        } else if (x == QLatin1Char('{')) {
            // A '{' met while n is 0 has no '}' between it and the caret, so it encloses the
            // caret. In "{ a { b } c" with the caret after c, '}' raises n to 1, the inner '{'
            // lowers it to 0, and the outer '{' is taken.
            if (n < 1) {
                // The caret has to stand on the brace first, because findMatchingDelimiter() takes
                // its starting point from the caret.
                setCaretPosition(p);
                CodeBufferPosition near;
                CodeBufferPosition mate;
                bool found = false;
                findMatchingDelimiter(&near, &mate, false, &found);
                if (found)
                    s = CodeEditSelection(mate, near);
                break;
            }
            --n;
        }
        p = left(p);
    }
    endEdit(0);
    setSelection(s, true);
}

void CodeEdit::matchDelimiter()
{
    recordCommand(108);
    gotoMatchingDelimiter(false);
}

void CodeEdit::matchDelimiterExtend()
{
    recordCommand(109);
    gotoMatchingDelimiter(true);
}

// Shared by the plain and the extending command: the first moves the caret to the partner and
// drops the selection, the second selects the pair with the delimiters included.
void CodeEdit::gotoMatchingDelimiter(bool extend)
{
    CodeBufferPosition near(0, 0);
    CodeBufferPosition mate(0, 0);
    bool found = false;
    findMatchingDelimiter(&near, &mate, false, &found);
    if (!found) {
        QApplication::beep();
        return;
    }
    if (extend) {
        setSelection(CodeEditSelection(near, mate), true);
        // setSelection() leaves the caret at the later end. When the partner lies before the
        // caret, this moves it back there.
        setCaretPosition(mate);
        return;
    }
    beginEdit(0, 0);
    setCaretPosition(mate);
    endEdit(EditClearSelection | EditClearColumnSelection);
}

bool CodeEdit::isInComment(const CodeBufferPosition& p)
{
    if (!parser || p.line < 0 || p.line >= document.lineCount())
        return false;
    // Restyling comes before the line record is read, so that the parser's test works on the
    // restyled line.
    document.restyle();
    // The leading :: reaches the free function; without it the name would resolve to this method.
    return ::isInComment(*parser, *document.lineRecord(p.line), p.column);
}

// Line and column are both input and output: they hold the start, and on success the match. On
// failure they may have moved, so the caller can't reuse them as the start. A negative maxLines
// means no limit; 1 examines just the starting line.
bool CodeEdit::searchLines(QRegExp& expression, bool forward, int* column, int* line, int maxLines) const
{
    const int count = document.lineCount();
    if (*line < 0 || *line >= count)
        return false;
    for (int n = 0; maxLines < 0 || n < maxLines; ++n) {
        // A backward step from column 0 arrives as -1. QRegExp would read a negative offset as
        // counted from the end of the text, so the line is skipped instead and the search goes on
        // in the line above.
        if (*column >= 0) {
            const QString text = document.lineText(*line);
            const int found = forward ? expression.indexIn(text, *column) : expression.lastIndexIn(text, *column);
            if (found != -1) {
                *column = found;
                return true;
            }
        }
        if (forward) {
            if (*line + 1 >= count)
                return false;
            ++*line;
            *column = 0;
        } else {
            if (*line < 1)
                return false;
            --*line;
            *column = document.lineLength(*line);
        }
    }
    return false;
}

// Takes the delimiter nearest the caret on the caret's line and searches for its partner, forward
// from an opening one and backward from a closing one. The two results are outer edges: the
// opening side is reported before its character, the closing side after it, so the range between
// them covers both. They mean something only if found is true.
void CodeEdit::findMatchingDelimiter(CodeBufferPosition* near, CodeBufferPosition* mate, bool limitToView, bool* found)
{
    *near = CodeBufferPosition(0, 0);
    *mate = CodeBufferPosition(0, 0);
    *found = false;
    if (!parser || (caret.line < document.lineCount() && isInComment(caret)))
        return;
    const QString s = parser->bracketPairs();
    QRegExp any(QLatin1Char('[') + s + QLatin1Char(']'));
    const QString t = document.lineText(caret.line);
    const int m = std::min(caret.column, int(t.size()));
    const int b = any.indexIn(t, m);
    const int a = any.lastIndexIn(t, m);
    if (a < 0 && b < 0)
        return;
    // The nearer one wins: with the caret at 5 and delimiters at 3 and 6, the distances are 2 and
    // 1, so 6 is taken. At equal distance the left one is chosen.
    const int o = b >= 0 && (a < 0 || b - m < m - a) ? b : a;
    const int i = s.indexOf(t.at(o));
    // The pairs string is read in groups of four, the first two characters opening and the last
    // two closing. Index 6 has bit 2 set, so it closes, and 6 & ~3 gives 4, the start of its
    // group.
    const bool closing = i & 2;
    QRegExp pair(QLatin1Char('[') + s.mid(i & ~3, 4) + QLatin1Char(']'));
    *near = CodeBufferPosition(caret.line, closing ? o + 1 : o);
    const bool forward = !closing;
    // Openers add 1 and closers subtract 1, and the partner is where the sum reaches 0. In
    // "a(b(c)d)" from column 1, depth runs 1, 2 at column 3, 1 at column 5 and 0 at column 7, so
    // the mate is column 8.
    int depth = closing ? -1 : 1;
    int line = caret.line;
    int column = closing ? o - 1 : o + 1;
    // The limit goes to each searchLines() call, so its count starts anew after every hit.
    const int limit = limitToView ? visibleLines + 1 : -1;
    while (searchLines(pair, forward, &column, &line, limit)) {
        const CodeBufferPosition hit(line, column);
        // Delimiters in comments or on skipped lines don't change the depth.
        if (!isLineSkipped(line) && !isInComment(hit)) {
            const int index = s.indexOf(document.lineRecord(line)->text.at(column));
            depth += index & 2 ? -1 : 1;
            if (depth == 0) {
                *mate = forward ? CodeBufferPosition(line, column + 1) : hit;
                *found = true;
                return;
            }
        }
        column += forward ? 1 : -1;
    }
}

// Fills delimiterMatch for the delimiter at the caret. The early returns leave
// delimiterHighlightShown as it is; endEdit() clears it before calling here.
void CodeEdit::updateDelimiterHighlight(QChar c)
{
    if (options.mateMatchingMode == 0 || !parser || c.isNull() || !parser->bracketPairs().contains(c))
        return;
    if (isLineSkipped(caret.line) || isInComment(caret))
        return;
    CodeBufferPosition first;
    CodeBufferPosition second;
    findMatchingDelimiter(&first, &second, true, &delimiterHighlightShown);
    if (!delimiterHighlightShown)
        return;
    delimiterMatch.colour = currentColorScheme.entries[ColorScheme::BraceMatchConnector].foreground;
    if (second < first)
        std::swap(first, second);
    // After the swap, second is the position behind the closing delimiter; one column back gives
    // the character itself, which is what gets marked.
    if (options.mateMatchOffScreen || (isLineVisible(first.line) && isLineVisible(second.line)))
        second.column -= 1;
    else
        delimiterHighlightShown = false;
    delimiterMatch.first = first;
    delimiterMatch.second = second;
    delimiterMatch.firstStart = visualPosition(first);
    delimiterMatch.firstEnd = visualPosition(CodeBufferPosition(first.line, first.column + 1));
    delimiterMatch.secondStart = visualPosition(second);
    delimiterMatch.secondEnd = visualPosition(CodeBufferPosition(second.line, second.column + 1));
    auto alone = [this](int line) { return document.lineText(line).simplified().size() == 1; };
    const int indent = std::max(options.indentSize, 1);
    // Aligned means the same display column and a multiple of the indent: with an indent of 4, 8
    // and 8 pass, while 6 and 6 or 4 and 8 don't. The other colour is used only if both delimiters
    // stand alone on their lines.
    const bool aligned = delimiterMatch.firstStart.column == delimiterMatch.secondStart.column &&
                         delimiterMatch.firstStart.column % indent == 0;
    if (alone(first.line) && alone(second.line) && !aligned) {
        const QColor misaligned = currentColorScheme.entries[ColorScheme::BraceMatchMisalignedConnector].foreground;
        if (misaligned.isValid())
            delimiterMatch.colour = misaligned;
    }
}

// Sets the highlight straight from the given ranges, without a search; a list of other than one or
// two ranges turns it off. The next outermost endEdit() removes it again.
void CodeEdit::tieBraces(const QList<CodeEditSelection>& selections)
{
    if (selections.size() == 1 || selections.size() == 2) {
        delimiterHighlightShown = true;
        delimiterMatch.colour = currentColorScheme.entries[ColorScheme::BraceMatchConnector].foreground;
        const CodeEditSelection& one = selections.first();
        delimiterMatch.first = one.anchor;
        delimiterMatch.firstStart = visualPosition(one.anchor);
        delimiterMatch.firstEnd = visualPosition(one.end);
        if (selections.size() == 2) {
            const CodeEditSelection& two = selections.last();
            delimiterMatch.second = two.anchor;
            delimiterMatch.secondStart = visualPosition(two.anchor);
            delimiterMatch.secondEnd = visualPosition(two.end);
        } else {
            delimiterMatch.second = CodeBufferPosition::none();
            delimiterMatch.secondStart = delimiterMatch.secondEnd = CodeBufferPosition::none();
        }
    } else {
        delimiterHighlightShown = false;
    }
    requestRepaint();
}

// Deletions.

void CodeEdit::selectStreamAndDelete(const CodeBufferPosition& from, const CodeBufferPosition& to)
{
    setSelection(CodeEditSelection(from, to), true);
    deleteSelection();
}

void CodeEdit::deleteWord()
{
    recordCommand(111);
    selectWordAtCaret(true);
    deleteSelection();
}

void CodeEdit::deleteWordLeft()
{
    if (!checkEditable() || caret == CodeBufferPosition(0, 0))
        return;
    recordCommand(9);
    // One outer step puts the removal of an old selection and of the word into a single undo
    // entry.
    beginEdit(0, 3);
    if (selecting())
        deleteSelection();
    // Deleting may have moved the caret, so the extension to the word's start has to begin at its
    // present place.
    anchor = caret;
    wordLeftExtend();
    deleteSelection();
    endEdit(EditClearSelection | EditClearColumnSelection);
}

void CodeEdit::deleteWordRight()
{
    const int last = document.lineCount() - 1;
    if (!checkEditable() || (caret.line >= last && (caret.line > last || caret.column >= document.lineLength(last))))
        return;
    recordCommand(10);
    beginEdit(0, 3);
    if (selecting())
        deleteSelection();
    anchor = caret;
    wordRightExtend();
    deleteSelection();
    endEdit(EditClearSelection | EditClearColumnSelection);
}

void CodeEdit::deleteLine()
{
    const int repetitions = takeCommandArgument();
    for (int i = 0; i < repetitions; ++i) {
        recordCommand(110);
        selectLine();
        deleteSelection();
    }
}

void CodeEdit::deleteEndOfLine()
{
    recordCommand(113);
    selectStreamAndDelete(caret, caretLineEnd(0));
}

void CodeEdit::deleteStartOfLine()
{
    recordCommand(112);
    selectStreamAndDelete(caret, CodeBufferPosition(caret.line, 0));
}

void CodeEdit::deleteSentence()
{
    recordCommand(114);
    const int count = document.lineCount();
    int p = caret.line;
    while (p < count && document.lineText(p).trimmed().isEmpty())
        ++p;
    while (p < count && !document.lineText(p).trimmed().isEmpty())
        ++p;
    selectStreamAndDelete(caret, CodeBufferPosition(p, 0));
}

void CodeEdit::clear()
{
    beginEdit(0, 0);
    if (hasSelection())
        dropSelection();
    document.clear();
    clearUndoHistory();
    // Must follow the clearing of the history, so that the saved mark is taken from the empty
    // list; otherwise it would name a deleted transaction and the editor would count as modified.
    markSaved();
    linesChanged();
    endEdit(EditRepaintAll);
}

// The document as a whole.

void CodeEdit::setLines(const QStringList& lines)
{
    // Unlike clear(), this function does not itself reset the undo history, the saved mark or the
    // selection.
    document.clear();
    for (const QString& line : lines)
        document.appendLine(line);
    // Lines already coloured by a tokenizer need their states again.
    if (parser)
        document.setParser(parser);
    linesChanged();
    requestRepaint();
}

QStringList CodeEdit::textLines() const
{
    QStringList lines;
    lines.reserve(document.lineCount());
    for (int i = 0; i < document.lineCount(); ++i)
        lines.append(document.lineRecord(i)->text);
    return lines;
}

QString CodeEdit::documentText() const
{
    QString text;
    for (int i = 0; i < document.lineCount(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += document.lineRecord(i)->text;
    }
    return text;
}

void CodeEdit::setText(const QString& text)
{
    // split() turns an empty string into one empty line, hence the separate case for a document of
    // no lines. A final '\n' yields a last empty line, which documentText() writes back as the
    // same '\n'.
    setLines(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

// Goes by the character right of the caret. In "a += b1", column 2 gives "+", columns 5 and 6 give
// "b1", and column 7, the line's end, gives an empty string.
QString CodeEdit::wordAtCaret() const
{
    const QString t = document.lineText(caret.line);
    const int c = caret.column;
    if (c < 0 || c >= t.size())
        return QString();
    // \w of a regular expression: letters, digits, marks and "_".
    auto isWord = [](QChar ch) { return ch.isLetterOrNumber() || ch.isMark() || ch == QLatin1Char('_'); };
    if (isWord(t.at(c))) {
        int s = c;
        while (s > 0 && isWord(t.at(s - 1)))
            --s;
        int e = c;
        while (e < t.size() && isWord(t.at(e)))
            ++e;
        return t.mid(s, e - s);
    }
    return t.at(c).isSpace() ? QString() : QString(t.at(c));
}

// Editor and document hold the same pointer and must change together. The former parser is not
// deleted here.
void CodeEdit::setParser(CodeEditParser* newParser)
{
    parser = newParser;
    document.setParser(newParser);
    requestRepaint();
}

void CodeEdit::setSyntaxChecker(CodeSyntaxChecker* checker)
{
    syntaxChecker = checker;
    requestRepaint();
}

void CodeEdit::setLineBookmark(int line, int fill)
{
    CodeEditLine* record = document.seek(line);
    if (!record) {
        document.first();
        return;
    }
    // The old fill bits go first, or they would mix with the new ones. A fill of 0 therefore
    // removes the bookmark.
    record->flags &= ~(CodeEditLine::Bookmark | CodeEditLine::BookmarkFillMask);
    if (fill != 0)
        record->flags |=
            CodeEditLine::Bookmark | ((fill << CodeEditLine::BookmarkFillShift) & CodeEditLine::BookmarkFillMask);
    requestRepaint();
}

void CodeEdit::linesChanged()
{
    for (CodeEditLine* line = document.first(); line; line = document.next())
        line->flags &= ~CodeEditLine::BreakpointMarks;
    requestRepaint();
    // A smaller maximum can change the bar's value; with signals blocked no scroll handler runs
    // during the update. For 100 lines and 30 visible the maximum is 70.
    const bool blocked = verticalScrollBar->blockSignals(true);
    verticalScrollBar->setMaximum(std::max(0, document.lineCount() - visibleLines));
    verticalScrollBar->blockSignals(blocked);
}

void CodeEdit::setNumberOfLinesChanged(int line, int delta)
{
    for (auto it = skippedRanges.begin(); it != skippedRanges.end();) {
        if (it->first >= line) {
            it->first += delta;
            it->last += delta;
        } else if (it->last >= line) {
            it->last += delta;
            // A range whose end has met its start (or passed it) is gone.
            if (it->last <= it->first) {
                it = skippedRanges.erase(it);
                continue;
            }
        }
        if (it->last < 0) {
            it = skippedRanges.erase(it);
            continue;
        }
        // A range pushed partly above the document keeps its rest: 2 to 6 moved by -4 becomes -2
        // to 2, then 0 to 2.
        it->first = std::max(it->first, 0);
        ++it;
    }
}
