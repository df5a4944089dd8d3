// Finding and replacing, go-to operations, the status text, the tab-size
// commands, command codes with their enablement and the keyboard-macro
// recorder.

#include "CodeEdit.h"

#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "gui/core/EnvironmentSettings.h"
#include "qtx/NumberText.h"
#include "qtx/TextHelpers.h"

#include <QInputDialog>

#include <cstring>

namespace {

// Searches, replacements and go-to moves share the caret, the selection and two stored
// expressions. A find starts at the given position or beside the selection, and on success selects
// the match and puts the caret behind it, where the next find or replacement picks up. One stored
// expression keeps the captures for the next regular-expression replacement, the other is used to
// count matches. Moves and edits are bracketed by paired begin and end calls that can nest. Macro
// playback turns recorded command codes into slot calls through a table indexed by code.
bool settingOn(PropertyValue* value)
{
    return value && value->boolValue();
}

// The history is stored newest first by addToFindHistory, so its first entry is the text last
// searched for or used as the replacement. A missing property and an empty list both give an empty
// string.
QString firstEntry(PropertyValue* value)
{
    if (!value)
        return QString();
    const QStringList list = value->valueOrDefault(false);
    return list.isEmpty() ? QString() : list.first();
}

void setFlag(int& flags, int flag, bool on)
{
    flags = on ? flags | flag : flags & ~flag;
}

// The slots playback calls, by command code; empty where a code names no slot.
const char* const kCommandSlots[] = {
    "", "", "", "", "", "", "", "deleteBack", "deleteForward", "deleteWordLeft",
    // 10
    "deleteWordRight", "cut", "cutAppend", "cutLines", "cutLinesAppend", "cutMarked", "cutMarkedAppend", "copy",
    "copyAppend", "copyLines",
    // 20
    "copyLinesAppend", "copyMarked", "copyMarkedAppend", "find", "findNext", "findNext", "findPrev", "replace",
    "findNextFunction", "findPrevFunction",
    // 30
    "paste", "pasteAsString", "pasteAsComment", "pasteAsHTML", "pasteAll", "convertToString", "convertToHTML",
    "topOfWindow", "topOfWindowExtend", "bottomOfWindow",
    // 40
    "bottomOfWindowExtend", "undo", "redo", "undoAll", "redoAll", "enter", "breakLine", "downLine", "charLeft",
    "charLeftExtend",
    // 50
    "charLeftBlockExtend", "charRight", "charRightExtend", "charRightBlockExtend", "wordLeft", "wordLeftExtend",
    "wordRight", "wordRightExtend", "lineUp", "lineUpExtend",
    // 60
    "lineUpBlockExtend", "lineUpChunk", "lineDown", "lineDownExtend", "lineDownBlockExtend", "lineDownChunk",
    "lineStartToggle", "lineStartToggleExtend", "lineEnd", "lineEndExtend",
    // 70
    "lineIndent", "lineOutdent", "lineNextEnd", "commentSelection", "uncommentSelection", "sortAscending",
    "sortDescending", "pageUp", "pageUpExtend", "pageDown",
    // 80
    "pageDownExtend", "documentStart", "documentStartExtend", "documentEndExtend", "documentEnd", "selectAll",
    "selectLine", "selectWord", "tab", "backtab",
    // 90
    "tabify", "untabify", "uppercase", "lowercase", "uppercaseHex", "switchcase", "alignLeft", "alignRight", "center",
    "insertLineAbove",
    // 100
    "insertLineBelow", "bookmarkToggle", "bookmarkNext", "bookmarkPrev", "bookmarkFirst", "bookmarkLast",
    "bookmarkClearAll", "overwriteToggle", "matchDelimiter", "matchDelimiterExtend",
    // 110
    "deleteLine", "deleteWord", "deleteStartOfLine", "deleteEndOfLine", "deleteSentence", "", "transposeLines",
    "transposeWords"};

// Lies above the last index of kCommandSlots, which is 117, so typed text can't be mistaken for a
// command that has a slot.
const int kTypedText = 130;

} // namespace

CodeEdit* currentCodeEdit()
{
    return CodeEdit::currentCodeEdit;
}

// The output is reset first, so flags left from an earlier use don't survive, and without settings
// the caller gets plain defaults. Direction, wrapping and reporting are not set here: the callers
// add them.
void findParametersFromSettings(EnvironmentSettings* settings, FindParameters& out)
{
    out = FindParameters();
    if (!settings)
        return;
    out.searchText = firstEntry(settings->textEditorFindHistory);
    out.replaceText = firstEntry(settings->textEditorReplaceHistory);
    setFlag(out.flags, FindMatchCase, settingOn(settings->textEditorFindMatchCase));
    setFlag(out.flags, FindWholeWord, settingOn(settings->textEditorFindMatchWholeWord));
    setFlag(out.flags, FindRegExp, settingOn(settings->textEditorFindUseRegExp));
    setFlag(out.flags, FindGreedy, settingOn(settings->findGreedyRegExp));
}

void addToFindHistory(PropertyValue* history, const QString& text, bool force)
{
    if (!history || (text.isEmpty() && !force))
        return;
    QStringList list = history->valueOrDefault(false);
    // Removing the text before it is put in front keeps a repeated search from filling the list:
    // with a, b, c stored, searching for c again gives c, a, b. The list is then cut to ten
    // entries from the old end.
    list.removeOne(text);
    list.prepend(text);
    while (list.size() > 10)
        list.removeLast();
    history->setValueFromList(list);
}

// Finding.

void CodeEdit::setGotoExpression(const QRegExp& e, const FindParameters& params)
{
    setGotoExpression(e, (params.flags & FindWholeWord) != 0);
}

bool CodeEdit::find(CodeBufferPosition from, const QString& text, FindParameters params)
{
    // Inside an open edit the repaint is only noted in the pending flags. It is requested even if
    // nothing is found, since the goto expression is replaced below in either case.
    if (editLevel > 0)
        pendingEditFlags |= EditRepaintAll;
    const bool forward = !(params.flags & FindBackwards);
    const bool report = params.flags & FindReport;
    int startColumn = from.column;
    // Starting one column beside the selection's start keeps the search from finding the selected
    // match again. With a match selected at columns 4 to 7, a forward search starts at 5 and a
    // backward one at 3, although the caret stands at 7. FindFromPosition turns this off and uses
    // the given column as it is.
    if (!(params.flags & FindFromPosition) && selecting()) {
        const CodeBufferPosition earlier = std::min(anchor, end);
        startColumn = forward ? earlier.column + 1 : earlier.column - 1;
    }
    const int count = document.lineCount();
    const int firstLine = std::min(from.line, count);
    if (report)
        emit message(QStringLiteral("Ready"));
    QRegExp expression = makeFindRegExp(text, params.flags);
    lastFindExpression = expression;
    setGotoExpression(expression, params);

    int line = firstLine;
    int column = startColumn;
    bool wrapped = false;
    // Every line is visited at most twice: once before and once after wrapping.
    for (qint64 visits = 0; visits <= 2 * qint64(count) + 4; ++visits) {
        // A backward search from a selection at column 0 starts at column -1, and a start below
        // the last line has no text. Both fail this test and simply move on to the next line in
        // the search direction.
        if (column >= 0 && line >= 0 && line < count) {
            QString matched;
            const int p = findText(expression, document.lineText(line), column, params, &matched);
            if (p != -1) {
                // Kept with the captures of this match, which the next
                // replacement reads.
                lastFindExpression = expression;
                setSelection(
                    CodeEditSelection(CodeBufferPosition(line, p), CodeBufferPosition(line, p + matched.size())), true);
                // The selection must be set first, as the caret is placed at its later end. A
                // following find passes this caret and so starts on the line of the match.
                setCaretPosition(std::max(anchor, end));
                ensureCaretVisible(true);
                return true;
            }
        }
        // Tested after the search, so that the starting line is searched once more after wrapping,
        // this time from its far edge, which covers the part the first visit left out. A backward
        // search that began below the last line never comes back to that number: there the visit
        // limit of the loop ends it.
        if (line == firstLine && wrapped)
            break;
        if (forward) {
            if (line >= count) {
                if (!(params.flags & FindWrap))
                    return false;
                line = 0;
                column = 0;
                wrapped = true;
                if (report)
                    emit note(QStringLiteral("Passed the end of file"));
            } else {
                ++line;
                column = 0;
            }
        } else {
            if (line <= 0) {
                if (!(params.flags & FindWrap))
                    return false;
                line = count - 1;
                // An empty document has no last line, so the column becomes -1 and the text lookup
                // is skipped.
                column = line >= 0 ? document.lineLength(line) : -1;
                wrapped = true;
                if (report)
                    emit note(QStringLiteral("Passed the start of file"));
            } else {
                --line;
                column = document.lineLength(line);
            }
        }
    }
    if (report)
        emit error(QStringLiteral("Can't find '%1'").arg(text));
    return false;
}

void CodeEdit::findNext()
{
    FindParameters params;
    findParametersFromSettings(environmentSettings(), params);
    // The settings supply the text and the matching options. Direction, wrapping and reporting are
    // cleared and set again, so they depend on the command alone.
    params.flags &= ~(FindBackwards | FindReport | FindWrap | FindFromPosition);
    params.flags |= FindReport | FindWrap;
    beginEdit(EditCentreFar, 0);
    find(caret, params.searchText, params);
    endEdit(0);
}

void CodeEdit::findPrev()
{
    FindParameters params;
    findParametersFromSettings(environmentSettings(), params);
    params.flags &= ~(FindBackwards | FindReport | FindWrap | FindFromPosition);
    params.flags |= FindReport | FindWrap | FindBackwards;
    beginEdit(EditCentreFar, 0);
    find(caret, params.searchText, params);
    endEdit(0);
}

// Searches for the selection, or for the word at the caret when nothing is selected, and gives up
// if that selects nothing either. The stored search options are not read: case must match and the
// regular-expression flag stays off. The selection stays in place, so the find starts one column
// after its start.
void CodeEdit::findNextSelected()
{
    if (!selecting())
        selectWord();
    if (!selecting())
        return;
    // Taken before the search, because a successful find replaces the selection. The same text
    // goes into the history afterwards, which makes it the one findNext looks for.
    const QString text = selectedText();
    FindParameters params;
    params.flags = FindMatchCase | FindReport | FindWrap;
    beginEdit(EditCentreFar, 0);
    find(caret, text, params);
    endEdit(0);
    if (EnvironmentSettings* settings = environmentSettings())
        addToFindHistory(settings->textEditorFindHistory, text, false);
}

void CodeEdit::findPrevSelected()
{
    if (!selecting())
        selectWord();
    if (!selecting())
        return;
    const QString text = selectedText();
    FindParameters params;
    params.flags = FindMatchCase | FindReport | FindWrap | FindBackwards;
    beginEdit(EditCentreFar, 0);
    find(caret, text, params);
    endEdit(0);
    if (EnvironmentSettings* settings = environmentSettings())
        addToFindHistory(settings->textEditorFindHistory, text, false);
}

// The old text must lie within one line, because the end of the removal is reckoned as the start
// column plus its length. The text found there is not compared with it. The new text may add
// lines: the difference in line count is then signalled with the line number counted from 1. The
// caret ends up behind the inserted text.
void CodeEdit::replaceAt(CodeBufferPosition at, const QString& oldText, const QString& newText, bool record)
{
    if (!checkEditable())
        return;
    const int before = document.lineCount();
    beginEdit(0, 0);
    materializePosition(at);
    document.removeText(at, CodeBufferPosition(at.line, at.column + oldText.size()));
    const CodeBufferPosition after = document.insertText(at, newText);
    const int delta = document.lineCount() - before;
    if (delta != 0)
        emit numberOfLinesChanged(at.line + 1, delta);
    caret = after;
    ++editCounter;
    restartSkippedRangesTimer();
    // Without recording, the document text changes but neither an undo action nor the changed mark
    // is made, so a caller that passes false has to see to both itself.
    if (record) {
        recordAction(new CodeEditReplaceAction(oldText, newText, at));
        contentsChanged = true;
    }
    endEdit(EditRepaintAll | EditScrolled);
}

void CodeEdit::clearSelection()
{
    if (!selecting() && !hasSelection())
        return;
    anchor = CodeBufferPosition::none();
    end = CodeBufferPosition::none();
    selectionMode = StreamSelection;
    updateSelectionHighlight();
    requestRepaint();
}

void CodeEdit::replaceNext()
{
    FindParameters params;
    findParametersFromSettings(environmentSettings(), params);
    params.flags |= FindReport | FindWrap;
    if (hasSelection()) {
        QString replacement = params.replaceText;
        // The groups of the replacement are filled from the captures of the last successful find,
        // so this must happen before the find below overwrites that expression.
        if (params.flags & FindRegExp)
            expandReplacement(lastFindExpression, replacement);
        replaceAt(std::min(anchor, end), selectedText(), replacement, true);
        // With the old selection still set, the find below would start one column after its start,
        // inside the text just inserted. Once it is cleared, the search starts from the caret,
        // which replaceAt left behind the new text.
        clearSelection();
    }
    beginEdit(0, 0);
    find(caret, params.searchText, params);
    endEdit(EditRepaintAll);
}

void CodeEdit::replaceAll()
{
    FindParameters params;
    findParametersFromSettings(environmentSettings(), params);
    replaceAll(params);
}

bool CodeEdit::replaceInSelection() const
{
    SearchService* search = services().search();
    return findDialog && search && search->replaceInSelection(const_cast<CodeEdit*>(this));
}

// Replaces from the first line down and reads each line afresh after every replacement, since the
// columns behind it have shifted. The range is the whole document, or the selection if the search
// service asks for that and there is one. An empty pattern returns without a message, whereas a
// document that can't be edited reports 0 occurrences.
void CodeEdit::replaceAll(FindParameters params)
{
    QRegExp expression = makeFindRegExp(params);
    if (expression.pattern().isEmpty())
        return;
    // A refused document reports what it did: nothing.
    if (!checkEditable()) {
        emit message(QStringLiteral("0 occurrences have been replaced."));
        return;
    }
    const bool inSelection = replaceInSelection() && hasSelection();
    const bool block = inSelection && selectionMode == BlockSelection;
    CodeBufferPosition first(0, 0);
    CodeBufferPosition last = endPosition();
    if (inSelection) {
        first = std::min(anchor, end);
        last = std::max(anchor, end);
    }
    const bool wholeWord = params.flags & FindWholeWord;
    const bool regExp = params.flags & FindRegExp;
    beginEdit(0, 23);
    int count = 0;
    for (int line = first.line; line <= last.line && line < document.lineCount(); ++line) {
        // A stream selection limits only its first line on the left, while a block starts every
        // line at the same column.
        int column = line == first.line || block ? first.column : 0;
        for (;;) {
            QString matched;
            const QString text = document.lineText(line);
            const int p = findRegExp(expression, text, column, true, wholeWord, &matched);
            if (p == -1)
                break;
            // A match that begins inside the range but reaches past its end is left alone too.
            // Only the last line has such a limit, except in a block, where each line does.
            if ((line == last.line || block) && (p > last.column || p + matched.size() > last.column))
                break;
            QString replacement = params.replaceText;
            if (regExp)
                expandReplacement(expression, replacement);
            replaceAt(CodeBufferPosition(line, p), matched, replacement, true);
            // The end of the range moves with the text. In aXbX with the end at column 4,
            // replacing X by YZ makes the line aYZbX and the end 5. The second X, at columns 4 to
            // 5, still fits. With the end left at 4 it would be skipped.
            if (line == last.line)
                last.column += document.lineLength(line) - text.size();
            ++count;
            // Goes on behind the inserted text, so replacing a by aa doesn't find its own output
            // again and run without end.
            column = p + replacement.size();
        }
    }
    if (inSelection) {
        // The selection is set again with its moved end, in the same direction as before. The mode
        // is saved and put back around the call, so a block stays a block whatever setSelection
        // does to it.
        const CodeBufferPosition start = anchor <= end ? anchor : end;
        const int mode = selectionMode;
        setSelection(anchor <= end ? CodeEditSelection(start, last) : CodeEditSelection(last, start), false);
        selectionMode = mode;
        endEdit(EditRepaintAll);
    } else {
        endEdit(EditRepaintAll | EditClearSelection | EditClearColumnSelection);
    }
    emit message(count == 1 ? QStringLiteral("1 occurrence has been replaced.")
                            : QString::number(count) + QStringLiteral(" occurrences have been replaced."));
}

CodeBufferPosition CodeEdit::endPosition() const
{
    const int count = document.lineCount();
    // Line -1 marks an empty document. In replaceAll it makes the range empty, so the loop over
    // the lines doesn't run.
    if (count == 0)
        return CodeBufferPosition(-1, 0);
    return CodeBufferPosition(count - 1, document.lineLength(count - 1));
}

int CodeEdit::countGotoMatches()
{
    if (!hasGotoExpression())
        return 0;
    int count = 0;
    for (int line = 0; line < document.lineCount(); ++line)
        count += countMatches(gotoExpression, document.lineRecord(line)->text, 0, true, gotoWholeWord);
    return count;
}

// Gives the number of the selected match counted from 1, or 0 without a selection or expression.
// It adds the matches on the lines above to those that begin before the selection on its own line:
// two above and one to the left give 1 + 2 + 1 = 4. The whole-word setting is the one
// countGotoMatches uses, so the two numbers belong together.
int CodeEdit::currentGotoMatch()
{
    if (!selecting() || !hasGotoExpression())
        return 0;
    const CodeBufferPosition start = std::min(anchor, end);
    int number = 1;
    for (int line = 0; line < start.line && line < document.lineCount(); ++line)
        number += countMatches(gotoExpression, document.lineRecord(line)->text, 0, true, gotoWholeWord);
    const QString text = document.lineText(start.line);
    QString matched;
    int column = 0;
    for (;;) {
        const int p = findRegExp(gotoExpression, text, column, true, gotoWholeWord, &matched);
        if (p < 0 || p >= start.column)
            break;
        ++number;
        column = p + matched.size();
    }
    return number;
}

// Go to.

void CodeEdit::moveCaretTo(int line, int column)
{
    beginEdit(EditClearSelection | EditCentreFar | EditClearColumnSelection, 0);
    setCaretPosition(CodeBufferPosition(line - 1, column));
    ensureCaretVisible(true);
    endEdit(0);
}

void CodeEdit::gotoLine()
{
    bool ok = false;
    // The dialog counts lines from 1, the caret from 0. The upper limit lets the user go one line
    // past the last, and a cancelled dialog leaves the caret where it is.
    const int line = QInputDialog::getInt(this, QStringLiteral("Go To Line"), QStringLiteral("Enter line number"),
                                          caret.line + 1, 1, document.lineCount() + 1, 1, &ok);
    if (ok)
        gotoLine(line, -1);
}

void CodeEdit::gotoLine(int line, int column)
{
    beginEdit(EditClearSelection | EditCentreFar | EditClearColumnSelection, 0);
    setCaretPosition(CodeBufferPosition(line - 1, column - 1));
    // A negative column means that none was given, so the caret goes to the first non-space
    // character of the line. The line has to be set before, as that call works from the caret.
    if (column < 0)
        lineStartFirstNonSpace();
    ensureCaretVisible(true);
    endEdit(0);
}

void CodeEdit::gotoLine(int line)
{
    gotoLine(line, -1);
}

static void gotoLineWithText(CodeEdit* edit, int line, const QString& text, bool select)
{
    if (text.isEmpty()) {
        edit->gotoLine(line, -1);
        return;
    }
    int found = line - 1;
    int column = edit->document.lineText(found).indexOf(text);
    if (column < 0) {
        found = line;
        column = edit->document.lineText(found).indexOf(text);
    }
    if (column < 0) {
        edit->gotoLine(line, -1);
        return;
    }
    edit->beginEdit(EditClearSelection | EditCentreFar | EditClearColumnSelection, 0);
    edit->setCaretPosition(CodeBufferPosition(found, column));
    if (select)
        edit->setSelection(
            CodeEditSelection(CodeBufferPosition(found, column), CodeBufferPosition(found, column + text.size())),
            true);
    else
        edit->setGotoExpression(makeRegExp(text, false, true, false), false);
    edit->endEdit(0);
}

void CodeEdit::gotoLine(int line, const QString& text)
{
    gotoLineWithText(this, line, text, false);
}

void CodeEdit::gotoLineAndSelect(int line, const QString& text)
{
    gotoLineWithText(this, line, text, true);
}

void CodeEdit::gotoLine(int line, int column, const QString& text)
{
    if (text.isEmpty()) {
        gotoLine(line, column);
        return;
    }
    // Without a column the text itself has to show the place, so it is looked up on the line and
    // the one after.
    if (column < 0) {
        gotoLine(line, text);
        return;
    }
    beginEdit(EditClearSelection | EditCentreFar | EditClearColumnSelection, 0);
    setCaretPosition(CodeBufferPosition(line - 1, column));
    setGotoExpression(makeRegExp(text, false, true, false), false);
    endEdit(0);
}

void CodeEdit::putCursorOn(int column, int length)
{
    // A negative length leaves the text empty, so the goto expression is then made from an empty
    // string.
    const QString t = length < 0 ? QString() : document.lineText(caret.line).mid(column, length);
    setCaretShown(false);
    beginEdit(EditClearSelection | EditCentreFar | EditClearColumnSelection, 0);
    setCaretPosition(CodeBufferPosition(caret.line, column));
    clearSelection();
    setGotoExpression(makeRegExp(t, false, true, false), false);
    endEdit(0);
    setCaretShown(true);
}

void CodeEdit::putCursorOn(const QString& text)
{
    int line = caret.line;
    int column = document.lineText(line).indexOf(text);
    // Tries the caret's line, then the line above it, unlike the go-to with text, which tries the
    // line below.
    if (column < 0 && line >= 1) {
        --line;
        column = document.lineText(line).indexOf(text);
    }
    // Returns before the caret is hidden, so the hiding and showing calls below stay paired.
    if (column < 0)
        return;
    setCaretShown(false);
    beginEdit(EditClearSelection | EditCentreFar | EditClearColumnSelection, 0);
    clearSelection();
    setCaretPosition(CodeBufferPosition(line, column));
    // Text that begins with punctuation or a space still moves the caret, but leaves the earlier
    // goto expression as it was.
    if (!text.isEmpty() && text.at(0).isLetterOrNumber())
        setGotoExpression(makeRegExp(text, false, true, false), false);
    endEdit(0);
    setCaretShown(true);
}

// Status and small services.

QString CodeEdit::statusText() const
{
    auto number = [](int n) { return formatGroupedNumber(long(n), false); };
    // A block whose two columns are equal covers no characters, so it is shown as a caret
    // position.
    if (!hasSelection() || (selectionMode == BlockSelection && anchor.column == end.column))
        return QStringLiteral("Ln %1 Col %2").arg(number(caret.line + 1), number(visualPosition(caret).column + 1));
    const CodeBufferPosition first = std::min(anchor, end);
    const CodeBufferPosition last = std::max(anchor, end);
    if (first.line >= document.lineCount())
        return QString();
    if (selectionMode == BlockSelection)
        return QStringLiteral("Lns %1 Cols %2")
            .arg(number(std::abs(anchor.line - end.line) + 1), number(std::abs(anchor.column - end.column)));
    qint64 characters;
    if (first.line == last.line) {
        characters = last.column - first.column;
    } else {
        // Line breaks are not counted: from column 2 of a line of 5 characters to column 3 of the
        // next gives 5 - 2 + 3 = 6.
        characters = document.lineLength(first.line) - first.column;
        for (int line = first.line + 1; line < last.line; ++line)
            characters += document.lineLength(line);
        characters += last.column;
    }
    return QStringLiteral("Lns %1 Chs %2").arg(number(last.line - first.line + 1), number(int(characters)));
}

// The buffer comes from malloc and passes to the caller, who must release it with free. Each line,
// the last one too, ends in a newline, and a zero byte follows that the length leaves out: lines
// ab and c take 1 + 3 + 2 = 6 bytes and report 5. Characters outside Latin-1 are lost in the
// conversion. If the allocation fails, the result is null and the length 0.
char* CodeEdit::asciiText(int* length) const
{
    qint64 size = 1;
    for (int line = 0; line < document.lineCount(); ++line)
        size += document.lineLength(line) + 1;
    char* buffer = static_cast<char*>(std::malloc(size_t(size)));
    if (!buffer) {
        if (length)
            *length = 0;
        return nullptr;
    }
    char* out = buffer;
    for (int line = 0; line < document.lineCount(); ++line) {
        const QByteArray bytes = document.lineRecord(line)->text.toLatin1();
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
        out += bytes.size();
        *out++ = '\n';
    }
    *out = '\0';
    if (length)
        *length = int(size - 1);
    return buffer;
}

void CodeEdit::noteEdit()
{
    ++editCounter;
    restartSkippedRangesTimer();
}

void CodeEdit::setTabSize(int size)
{
    // Only the lower bound is enforced here, as a width of 0 makes no sense for a tab. The limits
    // of 2 and 16 belong to the stepping commands.
    options.tabSize = size <= 0 ? 1 : size;
    requestRepaint();
}

void CodeEdit::decreaseTabSize()
{
    if (options.tabSize > 2)
        setTabSize(options.tabSize - 1);
}

void CodeEdit::increaseTabSize()
{
    if (options.tabSize < 16)
        setTabSize(options.tabSize + 1);
}

// Command codes and keyboard macros.

bool CodeEdit::isCommandEnabled(int code) const
{
    switch (code) {
    case 1:
    case 28:
    case 29:
    case 123:
    case 124:
    case 125:
    case 126:
        return false;
    case 41:
    case 43:
        return !m_undoList.isEmpty();
    case 42:
    case 44:
        return !m_redoList.isEmpty();
    case 127:
        return documentHasFile && path().exists();
    case 128:
        return canCheckSyntax();
    case 129:
        return canTidyDocument();
    default:
        break;
    }
    const bool editing = (code >= 7 && code <= 16) || code == 30 || code == 45 || code == 46 || code == 70 ||
                         code == 71 || (code >= 73 && code <= 76) || (code >= 88 && code <= 100) || code == 110 ||
                         code == 113 || code == 114 || (code >= 116 && code <= 118) || code == 120 || code == 121;
    return editing ? canEdit() : true;
}

// The state is 0 when idle, 1 while recording and 2 while paused. A start is taken only when idle,
// so it can't wipe a recording that is paused.
void CodeEdit::startRecording()
{
    if (macroRecorderState != 0)
        return;
    macroRecorderState = 1;
    recordedCommands.clear();
}

void CodeEdit::pauseRecording()
{
    if (macroRecorderState == 1)
        macroRecorderState = 2;
}

void CodeEdit::resumeRecording()
{
    if (macroRecorderState == 2)
        macroRecorderState = 1;
}

void CodeEdit::stopRecording()
{
    // Keeps the recorded commands, from a running or a paused state, so that they can be played.
    // Cancelling resets the state in the same way but discards them.
    macroRecorderState = 0;
}

void CodeEdit::cancelRecording()
{
    macroRecorderState = 0;
    recordedCommands.clear();
}

void CodeEdit::playRecording()
{
    // Playback needs the idle state, so a macro can't be played into a recording that is under way
    // or paused.
    if (macroRecorderState != 0)
        return;
    // A copy: a played command must not change the list it is played from.
    const QList<RecordedCommand> commands = recordedCommands;
    const int slotCount = int(sizeof kCommandSlots / sizeof kCommandSlots[0]);
    for (const RecordedCommand& command : commands) {
        if (command.code == kTypedText) {
            insertText(command.text);
        } else if (command.code > 0 && command.code < slotCount && *kCommandSlots[command.code]) {
            // The slot is looked up by name at run time, so renaming one breaks its command
            // without an error from the compiler. The direct connection finishes each command
            // before the next starts, which matters since later ones build on the caret and
            // selection it leaves.
            QMetaObject::invokeMethod(this, kCommandSlots[command.code], Qt::DirectConnection);
        }
    }
}
