// Edit steps, the caret and the selection, display columns, undo and the
// keyboard-macro hook of the code editor.
#include "CodeEdit.h"

#include "editor/tokenizers/CodeEditParser.h"
#include "gui/widgets/RezovoScrollBar.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// Caret, selection and undo lists are kept consistent by running changes inside nested steps. The
// outermost beginEdit() opens a transaction, inner ones just raise editLevel, and the last
// endEdit() scrolls, repaints, files the transaction and emits finished(). Setters for caret and
// selection open steps of their own, so they work alone as well as inside a command. Positions
// count characters while drawing counts display columns, and visualPosition() and
// characterPosition() convert between them. Undo and redo pass transactions between two lists, and
// the modified state compares the head of the undo list with the one noted by markSaved().
int CodeEdit::macroRecorderState = 0;
QList<RecordedCommand> CodeEdit::recordedCommands;

void CodeEdit::recordCommand(int code)
{
    recordCommand(code, QString());
}

// Commands are kept only while the state is 1. State and list are static, so the editors share one
// recording.
void CodeEdit::recordCommand(int code, const QString& text)
{
    if (macroRecorderState == 1)
        recordedCommands.append(RecordedCommand{code, text});
}

// Repainting.

void CodeEdit::repaintAll()
{
    update();
}

void CodeEdit::repaintLineStrip(int line)
{
    if (isLineVisible(line))
        update(0, lineY(line), width(), lineHeight);
}

void CodeEdit::repaintGutter(int fromLine, int toLine)
{
    const int first = std::max(std::min(fromLine, toLine), m_topLine);
    const int last = std::min(std::max(fromLine, toLine), m_topLine + visibleLines);
    if (first <= last)
        update(0, lineY(first), gutterWidth(), (last - first + 1) * lineHeight);
}

// Edit steps.

void CodeEdit::dropSelectionUnlessZeroWidth()
{
    // A block whose ends share a column has no width but still marks a column over several lines,
    // so it survives here; dropZeroWidthBlock() removes it.
    if (hasSelection() && (selectionMode == StreamSelection || anchor.column != end.column)) {
        anchor = end = CodeBufferPosition::none();
        selectionMode = StreamSelection;
        updateSelectionHighlight();
    }
}

void CodeEdit::dropZeroWidthBlock()
{
    if (hasColumnSelection()) {
        anchor = end = CodeBufferPosition::none();
        selectionMode = StreamSelection;
        updateSelectionHighlight();
    }
}

void CodeEdit::dropSelection()
{
    anchor = end = CodeBufferPosition::none();
    selectionMode = StreamSelection;
    updateSelectionHighlight();
    requestRepaint();
}

// Flags and kind count only in the outermost call; a nested one raises the level and returns. Each
// call needs its endEdit(), or the transaction stays open.
void CodeEdit::beginEdit(int flags, int transactionKind)
{
    if (editLevel++ > 0)
        return;
    openTransaction = new CodeEditTransaction(transactionKind);
    caretNearTop = caret.line - m_topLine <= caretMarginTop;
    caretNearBottom = caret.line - m_topLine >= visibleLines - caretMarginBottom;
    if (flags & EditClearSelection)
        dropSelectionUnlessZeroWidth();
    if (flags & EditClearColumnSelection)
        dropZeroWidthBlock();
    // Extending needs a fixed end: if either end is missing, or the block is a single point, the
    // selection starts at the caret.
    if (flags & EditExtendSelection) {
        if (!anchor.isValid() || !end.isValid() ||
            (selectionMode == BlockSelection && anchor.column == end.column && anchor.line == end.line))
            anchor = caret;
    }
    pendingEditFlags = flags;
    caretAtStepStart = caret;
}

void CodeEdit::beginEdit(int value)
{
    beginEdit(value << 9, 0);
}

// Flags of nested calls gather in pendingEditFlags, and the outermost call acts on their sum.
// Extending and clearing the selection, at the bottom, happen at whichever level asks for them.
// The order within the closing part matters: scrolling first, then highlight, painting and commit.
void CodeEdit::endEdit(int flags)
{
    pendingEditFlags |= flags;
    if (--editLevel <= 0) {
        editLevel = 0;
        // The highlight belongs to one caret position, so it is dropped here and, in mode 2,
        // worked out again below.
        if (delimiterHighlightShown) {
            delimiterHighlightShown = false;
            pendingEditFlags |= EditRepaintAll;
        }
        const int areaWidth = textAreaWidth();
        if (!(pendingEditFlags & EditKeepView) && areaWidth > 0) {
            const double x = columnX(visualPosition(caret));
            const double w = spaceWidth;
            // With a space 8 wide and m_leftColumn 30, x = -16 gives 30 - (2 + 10) = 18. On the
            // right, x = 840 in an area of 800 adds 5 + 10 columns.
            if (x < 0 || x > areaWidth) {
                // Ten columns further than needed.
                if (x < 0)
                    m_leftColumn = std::max(0, int(m_leftColumn - (-x / w + 10)));
                else
                    m_leftColumn = int(m_leftColumn + ((x - areaWidth) / w + 10));
                // m_leftColumn is already set; with signals blocked, moving the bar to match it
                // does not trigger another scroll.
                const bool blocked = horizontalScrollBar->blockSignals(true);
                horizontalScrollBar->setValue(m_leftColumn);
                horizontalScrollBar->blockSignals(blocked);
                pendingEditFlags |= EditRepaintAll | EditScrolled;
            }
        }
        if (!(pendingEditFlags & EditKeepView) && caretMarginsEnabled && visibleLines >= 13 && !caretNearTop &&
            !caretNearBottom) {
            // The new top puts the caret just inside the margin. With top 100, 30 visible lines
            // and a bottom margin of 3, a caret on 128 has r = 28 >= 27, so top becomes 128 + 1 -
            // 30 + 3 = 102 and r becomes 26.
            const int r = caret.line - m_topLine;
            int top = m_topLine;
            if (r <= caretMarginTop)
                top = std::max(0, caret.line - caretMarginTop - 1);
            else if (r >= visibleLines - caretMarginBottom)
                top =
                    std::min(document.lineCount() - 1, std::max(0, caret.line + 1 - visibleLines + caretMarginBottom));
            if (top != m_topLine) {
                m_topLine = top;
                const bool blocked = verticalScrollBar->blockSignals(true);
                verticalScrollBar->setValue(m_topLine);
                verticalScrollBar->blockSignals(blocked);
                pendingEditFlags |= EditRepaintAll | EditScrolled;
            }
        }
        // Runs after the scrolling, as the highlight depends on which lines are in view.
        if (options.mateMatchingMode == 2) {
            updateDelimiterHighlight(characterAt(caret));
            if (delimiterHighlightShown)
                pendingEditFlags |= EditRepaintAll;
        }
        if (pendingEditFlags & (EditRepaintAll | EditExtendSelection | EditClearSelection | EditClearColumnSelection)) {
            repaintAll();
        } else if (caret != caretAtStepStart) {
            caretBlinkTimer.stop();
            const bool wasShown = caretShown;
            caretShown = false;
            // Clearing caretPainted also matters for a blinking caret: setCaretShown() toggles it,
            // so starting from false the caret appears at once at its new place.
            if (caretPainted) {
                caretPainted = false;
                repaintLineStrip(caret.line);
            }
            if (caret.line != caretAtStepStart.line)
                repaintGutter(caretAtStepStart.line, caret.line);
            setCaretShown(wasShown);
        }
        // Must precede checkModifiedState(), since the modified state is read from the head of the
        // undo list.
        commitTransaction();
        checkModifiedState();
        if (pendingEditFlags & EditClosePopup)
            closeSuggestions();
        if ((flags & EditClearColumnSelection) && hasColumnSelection()) {
            dropZeroWidthBlock();
            repaintAll();
        }
        // A selection begun by an extending step and closed without extending
        // ends at the caret; no step leaves half a selection behind.
        if (anchor.isValid() && !end.isValid())
            end = caret;
        else if (!anchor.isValid() && end.isValid())
            end = CodeBufferPosition::none();
    }
    // The moving end follows the caret at nested levels too, so code inside a larger step sees the
    // current selection.
    if (flags & EditExtendSelection) {
        // A step opened without extending starts the selection where it began.
        if (!anchor.isValid())
            anchor = caretAtStepStart;
        end = caret;
        updateSelectionHighlight();
    }
    if (flags & EditClearSelection) {
        dropSelectionUnlessZeroWidth();
        requestRepaint();
    }
    // EditNoFinished passed to any endEdit() of the step suppresses the signal, as the flags were
    // gathered.
    if (editLevel == 0 && !(pendingEditFlags & EditNoFinished))
        emit finished();
}

// A step without actions, such as a plain caret move, leaves no undo entry and keeps the redo
// list. A step with actions empties the redo list, because those transactions no longer fit the
// text.
void CodeEdit::commitTransaction()
{
    CodeEditTransaction* transaction = openTransaction;
    openTransaction = nullptr;
    if (!transaction)
        return;
    if (transaction->isEmpty()) {
        delete transaction;
        return;
    }
    transaction->caretAfter = caret;
    clearRedoList();
    m_undoList.prepend(transaction);
}

// Takes ownership of the action: outside a step it is deleted at once, so the caller must not use
// it afterwards.
void CodeEdit::recordAction(CodeEditAction* action)
{
    if (openTransaction)
        openTransaction->append(action);
    else
        delete action;
}

// The caret and the selection.

void CodeEdit::setCaretPosition(CodeBufferPosition p, bool noClamp)
{
    // The line is limited in two stages: first to count + visible - 2, which with 50 lines and 20
    // visible is 68, and then, without virtual space, to the last line.
    const int count = document.lineCount();
    // A view of no whole line still counts one, so the last line stays in reach.
    const int visible = std::max(visibleLines, 1);
    if (p.line < 0)
        p = characterPosition(CodeBufferPosition(0, p.column));
    else if (p.line >= count + visible - 1)
        p = characterPosition(CodeBufferPosition(std::max(0, count + visible - 2), p.column));
    p.column = std::max(p.column, 0);
    // Holds the column from before the cut to the line's length: a request for column 40 on a line
    // of 10 characters puts the caret at 10 and keeps 40 here.
    desiredColumn = p.column;
    if (!options.virtualSpace && !noClamp) {
        const int last = std::max(count - 1, 0);
        if (p.line > last) {
            p = characterPosition(CodeBufferPosition(last, desiredColumn));
            desiredColumn = p.column;
        }
        // A block selection may stand beyond the text, so that its edge stays straight across
        // short lines.
        if (selectionMode != BlockSelection)
            p.column = std::min(p.column, document.lineLength(p.line));
    }
    if (p == caret)
        return;
    const bool moved = p.line != caret.line;
    const bool highlight = highlightCursorLine && moved;
    // The old line's strip has to be requested while caret still names that line.
    if ((caretShown && (caretPainted || highlight)) || (!caretShown && highlight)) {
        caretPainted = false;
        repaintLineStrip(caret.line);
    }
    caret = p;
    if (caretShown || highlight) {
        caretPainted = true;
        repaintLineStrip(caret.line);
    }
    ensureCaretVisible(false);
}

void CodeEdit::ensureCaretVisible(bool centre)
{
    // The empty step that follows runs the margin scrolling and highlight of endEdit(). Outside a
    // step it also emits finished(), so even a bare setCaretPosition() that moves the caret does
    // so.
    testCaretVisible(caret, centre, false);
    beginEdit(0, 0);
    endEdit(0);
}

// Anchor and end keep their order, which may run backwards, while the caret goes to the later of
// the two. If either end is none, both are cleared.
void CodeEdit::setSelection(const CodeEditSelection& s, bool forceStream)
{
    beginEdit(0, 0);
    // A selection is whole or absent, and never before the document.
    if (s.anchor == CodeBufferPosition::none() || s.end == CodeBufferPosition::none()) {
        anchor = end = CodeBufferPosition::none();
    } else {
        anchor = CodeBufferPosition(std::max(s.anchor.line, 0), std::max(s.anchor.column, 0));
        end = CodeBufferPosition(std::max(s.end.line, 0), std::max(s.end.column, 0));
    }
    setCaretPosition(std::max(anchor, end));
    if (forceStream)
        selectionMode = StreamSelection;
    updateSelectionHighlight();
    endEdit(EditRepaintAll);
}

// Stores the end as given: no clamping, no caret move and no highlight update. An index other than
// 0 or 1 is ignored.
void CodeEdit::setSelectionPosition(int index, const CodeBufferPosition& p)
{
    if (index == 0)
        anchor = p;
    else if (index == 1)
        end = p;
}

// True when there is text to act on. A block from (3,4) to (6,4) gives false here and true in
// hasColumnSelection(); a block from (3,4) to (3,4) gives false in both.
bool CodeEdit::selecting() const
{
    return hasSelection() && (selectionMode == StreamSelection || anchor.column != end.column);
}

bool CodeEdit::hasColumnSelection() const
{
    return hasSelection() && selectionMode == BlockSelection && anchor.column == end.column && anchor.line != end.line;
}

void CodeEdit::clearColumnSelection()
{
    if (hasColumnSelection())
        dropSelection();
}

// A tab runs to the next multiple of the tab width, other characters take one column. With a width
// of 4, position 2 in "a\tb" is display column 4. Positions past the text count one each: 5 gives
// 5 + 2 = 7.
CodeBufferPosition CodeEdit::visualPosition(const CodeBufferPosition& p) const
{
    if (p.column < 0)
        return CodeBufferPosition::none();
    if (p.column == 0)
        return CodeBufferPosition(p.line, 0);
    const QString text = document.lineText(p.line);
    const int t = tabWidth();
    const int inside = std::min(p.column, text.size());
    int d = 0;
    for (int i = 0; i < inside; ++i)
        d = text.at(i) == QLatin1Char('\t') ? (d / t + 1) * t : d + 1;
    return CodeBufferPosition(p.line, d + (p.column - inside));
}

// The inverse of visualPosition(). A display column inside a tab rounds up to the position after
// it: in "a\tb" with a width of 4, display column 2 gives position 2.
CodeBufferPosition CodeEdit::characterPosition(const CodeBufferPosition& p) const
{
    const QString text = document.lineText(p.line);
    if (!text.contains(QLatin1Char('\t')))
        return p;
    const int t = tabWidth();
    int d = 0;
    int i = 0;
    while (d < p.column && i < text.size()) {
        d = text.at(i) == QLatin1Char('\t') ? (d / t + 1) * t : d + 1;
        ++i;
    }
    // Past the end every display column is one position.
    if (d < p.column)
        i += p.column - d;
    return CodeBufferPosition(p.line, i);
}

QString CodeEdit::selectedText() const
{
    if (!hasSelection())
        return QString();
    if (selectionMode == BlockSelection) {
        // blockText() walks downward from its first argument, so the end on the upper line must be
        // passed first.
        const bool anchorFirst = anchor.line < end.line || (anchor.line == end.line && anchor.column <= end.column);
        return anchorFirst ? blockText(anchor, end) : blockText(end, anchor);
    }
    return document.text(std::min(anchor, end), std::max(anchor, end));
}

QString CodeEdit::blockText(const CodeBufferPosition& a, const CodeBufferPosition& b) const
{
    // Edges are compared in display columns and turned back into positions for each line, so the
    // rectangle stays straight when lines hold different tabs.
    const int da = visualPosition(a).column;
    const int db = visualPosition(b).column;
    const int left = std::min(da, db);
    const int right = std::max(da, db);
    QString text;
    for (int line = a.line; line <= b.line; ++line) {
        if (line > a.line)
            text += QLatin1Char('\n');
        text += document.text(characterPosition(CodeBufferPosition(line, left)),
                              characterPosition(CodeBufferPosition(line, right)));
    }
    return text;
}

// Undo and redo.

bool CodeEdit::isModified() const
{
    if (forcedModified)
        return true;
    // An empty list counts as identity 0. If transaction 7 was the head when saved, a new edit
    // makes the text modified, and undoing it brings 7 back to the head and the state back to
    // unmodified.
    const quint64 head = m_undoList.isEmpty() ? 0 : m_undoList.first()->identity();
    return head != savedTransaction;
}

static QStringList transactionNames(const QList<CodeEditTransaction*>& transactions)
{
    QStringList names;
    for (const CodeEditTransaction* transaction : transactions)
        names.append(transaction->description());
    return names;
}

QStringList CodeEdit::undoNames() const
{
    return transactionNames(m_undoList);
}

QStringList CodeEdit::redoNames() const
{
    return transactionNames(m_redoList);
}

// Also lifts forcedModified, which otherwise makes isModified() return true whatever the undo list
// holds.
void CodeEdit::markSaved()
{
    savedTransaction = m_undoList.isEmpty() ? 0 : m_undoList.first()->identity();
    forcedModified = false;
    checkModifiedState();
}

void CodeEdit::clearUndoHistory()
{
    clearUndoList();
    clearRedoList();
}

void CodeEdit::clearUndoList()
{
    qDeleteAll(m_undoList);
    m_undoList.clear();
}

void CodeEdit::clearRedoList()
{
    qDeleteAll(m_redoList);
    m_redoList.clear();
}

void CodeEdit::undo()
{
    recordCommand(41);
    if (!checkEditable() || m_undoList.isEmpty())
        return;
    beginEdit(EditClearSelection | EditClearColumnSelection, 0);
    CodeEditTransaction* transaction = m_undoList.takeFirst();
    // The transaction moves to the head of the redo list and stays owned by the editor, so redo()
    // takes back the latest undo first.
    m_redoList.prepend(transaction);
    ++playbackLevel;
    transaction->undo(this);
    --playbackLevel;
    endEdit(EditRepaintAll | EditClosePopup);
}

void CodeEdit::redo()
{
    recordCommand(42);
    if (!checkEditable() || m_redoList.isEmpty())
        return;
    beginEdit(0, 0);
    CodeEditTransaction* transaction = m_redoList.takeFirst();
    // Put on the undo list directly: commitTransaction() would empty the redo list, which further
    // redos still need.
    m_undoList.prepend(transaction);
    ++playbackLevel;
    transaction->redo(this);
    --playbackLevel;
    endEdit(EditClearColumnSelection | EditClosePopup | EditClearSelection | EditRepaintAll);
}

void CodeEdit::undoAll()
{
    recordCommand(43);
    if (!checkEditable())
        return;
    int count = 0;
    // With this outer step the steps inside undo() are nested, so the closing repaint and
    // finished() come once for the whole run.
    beginEdit(0, 0);
    while (!m_undoList.isEmpty()) {
        undo();
        ++count;
    }
    endEdit(0);
    emit message(QStringLiteral("Undone %1 actions").arg(count));
}

void CodeEdit::redoAll()
{
    recordCommand(44);
    if (!checkEditable())
        return;
    int count = 0;
    beginEdit(0, 0);
    while (!m_redoList.isEmpty()) {
        redo();
        ++count;
    }
    endEdit(0);
    emit message(QStringLiteral("Redone %1 actions").arg(count));
}

// Geometry and the caret's drawing state.

int CodeEdit::gutterWidth() const
{
    // Without an icon column the whole gutter is gone, line numbers included.
    if (gutterIconWidth < 1)
        return 0;
    int columnWidth = 0;
    if (lineNumberingMode == 5) {
        columnWidth = addressDigits() * digitWidth + 5;
    } else if (lineNumberingMode != 0) {
        const int lines = document.lineCount();
        // Room for at least three digits keeps the width steady in short files. With 1200 lines
        // and a digit width of 8, the number column takes 4 * 8 + 5 = 37.
        const int digits = lines < 1000 ? 3 : lines < 10000 ? 4 : 5;
        columnWidth = digits * digitWidth + 5;
    }
    return gutterIconWidth + columnWidth;
}

int CodeEdit::textAreaWidth() const
{
    return width() - gutterWidth() - (verticalScrollBar->isHidden() ? 0 : verticalScrollBar->width());
}

int CodeEdit::textAreaHeight() const
{
    return height() - (horizontalScrollBar->isHidden() ? 0 : horizontalScrollBar->height());
}

// Gives the x of a display column relative to the scrolled left edge; a negative value lies off to
// the left, which endEdit() uses to decide on scrolling. Fixed pitch is plain arithmetic: column
// 12 with m_leftColumn 10 and a width of 8 gives 16. Otherwise the advances of the styled
// characters before the column are added up.
double CodeEdit::columnX(const CodeBufferPosition& display, double* cellWidth)
{
    const double scrolled = m_leftColumn * spaceWidth;
    if (fixedPitch || display.line < 0 || display.line >= document.lineCount()) {
        if (cellWidth)
            *cellWidth = spaceWidth;
        return fixedPitch ? (display.column - m_leftColumn) * spaceWidth : display.column * spaceWidth - scrolled;
    }
    const ushort* styled =
        document.styledLine(display.line, tabWidth(), showWhitespace, std::max(display.column, 0) + 1);
    double x = 0;
    double cell = spaceWidth;
    int column = 0;
    bool reached = false;
    StyledRunReader runs(styled);
    while (!reached && runs.next()) {
        const QFontMetricsF metrics(styleFont(runs.style()));
        for (int k = 0; k < runs.length(); ++k) {
            const double advance = metrics.horizontalAdvance(QChar(runs.run()[k]));
            if (column == display.column) {
                cell = advance;
                reached = true;
                break;
            }
            x += advance;
            ++column;
        }
    }
    // Columns past the text are as wide as a space, so a caret in virtual space still has a place.
    if (!reached && column < display.column)
        x += (display.column - column) * spaceWidth;
    if (cellWidth)
        *cellWidth = cell;
    return x - scrolled;
}

int CodeEdit::caretStyle() const
{
    return globalOverwriteMode ? options.overwriteCaretStyle : options.insertCaretStyle;
}

// Returns the former state so that endEdit() can restore it after a move. With style bit 4 a call
// with true toggles the painted state and restarts the timer with half the flash time; blinkSlot()
// makes that same call, and this is what makes the caret blink. A flash time of 0 or less starts
// no timer.
bool CodeEdit::setCaretShown(bool on)
{
    const bool was = caretShown;
    caretShown = on;
    if (on) {
        if (caretStyle() & 4) {
            const int flash = QApplication::cursorFlashTime();
            if (flash > 0)
                caretBlinkTimer.start(flash / 2);
            caretPainted = !caretPainted;
            repaintLineStrip(caret.line);
        } else if (!caretPainted) {
            caretPainted = true;
            repaintLineStrip(caret.line);
        }
    } else {
        caretBlinkTimer.stop();
        if (caretPainted) {
            caretPainted = false;
            repaintLineStrip(caret.line);
        }
    }
    return was;
}

void CodeEdit::blinkSlot()
{
    setCaretShown(true);
}

void CodeEdit::caretOff()
{
    caretShown = false;
    caretBlinkTimer.stop();
    if (caretPainted) {
        caretPainted = false;
        repaintLineStrip(caret.line);
    }
}

void CodeEdit::caretOn()
{
    setCaretShown(true);
}

// Both ends of a range belong to it: 10 to 14 skips five lines.
bool CodeEdit::isLineSkipped(int line) const
{
    for (const CodeEditLineRange& range : skippedRanges) {
        if (line >= range.first && line <= range.last)
            return true;
    }
    return false;
}
