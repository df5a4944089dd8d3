// Copy, cut and paste through the system clipboard, and the text conversions
// of the paste forms.
#include "CodeEdit.h"
#include "RezovoClipboard.h"

#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "gui/core/EnvironmentSettings.h"
#include "qtx/TextFileHelpers.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>

// A nonzero editLevel silences the message, so the cuts and pasteText() call this after their
// endEdit().
void CodeEdit::clipboardMessage(const QString& text)
{
    if (editLevel == 0)
        emit message(text);
}

// Appending reads the system clipboard back and stores the joined text, blank or not. Otherwise
// blank text is stored only when the setting allows it, so with the setting off or no settings
// object, copying an empty line ("\n") leaves the clipboard as it was. Empty text counts as blank
// too, as when no line is marked.
void CodeEdit::copyTextToClipboard(const QString& text, bool append, bool block)
{
    RezovoClipboard* clipboard = RezovoClipboard::instance();
    if (append) {
        clipboard->setText(QApplication::clipboard()->text(QClipboard::Clipboard) + text, block);
        return;
    }
    EnvironmentSettings* settings = environmentSettings();
    const bool cutBlankLines = settings && settings->textEditorCutBlankLines->boolValue();
    // Blank text is all white space; the first other character settles it,
    // without a simplified copy of a selection that may be the document.
    if (cutBlankLines || std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); }))
        clipboard->setText(text, block);
}

QString CodeEdit::appendCharacter(const QString& text, char c)
{
    return text + QLatin1Char(c);
}

void CodeEdit::selectWholeLines()
{
    CodeBufferPosition first = std::min(anchor, end);
    CodeBufferPosition last = std::max(anchor, end);
    first.column = 0;
    // A selection that ends at column 0 holds nothing of that line, so the line is left out. From
    // (3, 5) to (5, 2) becomes (3, 0) to (6, 0), while (3, 5) to (5, 0) becomes (3, 0) to (5, 0).
    if (last.column != 0)
        last = CodeBufferPosition(last.line + 1, 0);
    setSelectionMode(StreamSelection);
    setSelection(CodeEditSelection(first, last), true);
    if (editLevel > 0)
        pendingEditFlags |= EditRepaintAll;
    else
        repaintAll();
}

void CodeEdit::copySelection(bool append)
{
    if (!selecting()) {
        // Without a selection globalCopyAction decides: 1 copies the line, 2 copies what
        // selectWord() selects, and other values copy nothing. copyLine() comes back here only
        // with a selection, so the two do not call each other forever.
        if (globalCopyAction == 1) {
            copyLine(append);
            return;
        }
        if (globalCopyAction != 2)
            return;
        selectWord();
        if (!selecting())
            return;
    }
    const QString text = selectedText();
    copyTextToClipboard(text, append, selectionMode == BlockSelection);
    emit textCopied(text);
    clipboardMessage(append ? QStringLiteral("Selection appended to clipboard")
                            : QStringLiteral("Selection copied to clipboard"));
}

void CodeEdit::copyLine(bool append)
{
    if (selecting()) {
        selectWholeLines();
        copySelection(append);
        return;
    }
    // The line break is part of the copy, so pasting it brings a whole line.
    const QString text = document.lineText(caret.line) + QLatin1Char('\n');
    copyTextToClipboard(text, append, false);
    emit textCopied(text);
    clipboardMessage(append ? QStringLiteral("Line appended to clipboard")
                            : QStringLiteral("Line copied to clipboard"));
}

// Gathers the marked lines in document order and leaves their marks on, unlike cutMarkedLines().
void CodeEdit::copyMarkedLines(bool append)
{
    QString text;
    for (int n = 0; n < document.lineCount(); ++n) {
        if (document.lineFlags(n) & CodeEditLine::Bookmark)
            text += document.lineText(n) + QLatin1Char('\n');
    }
    copyTextToClipboard(text, append, false);
    emit textCopied(text);
    clipboardMessage(append ? QStringLiteral("Marked lines appended to clipboard")
                            : QStringLiteral("Marked lines copied to clipboard"));
}

void CodeEdit::cutSelection(bool append)
{
    if (!checkEditable())
        return;
    if (!selecting()) {
        if (globalCutAction == 1) {
            cutLine(append);
            return;
        }
        if (globalCutAction != 2)
            return;
        selectWord();
        if (!selecting())
            return;
    }
    beginEdit(0, 1);
    materializePosition(caret);
    // The text must be read before deleteSelection() takes it out. copyTextToClipboard() may keep
    // blank text off the clipboard, but the deletion goes ahead either way.
    const QString text = selectedText();
    copyTextToClipboard(text, append, selectionMode == BlockSelection);
    emit textCut(text);
    deleteSelection();
    endEdit(EditClearSelection | EditRepaintAll);
    clipboardMessage(QStringLiteral("Selection cut to clipboard"));
}

void CodeEdit::cutLine(bool append)
{
    if (!checkEditable())
        return;
    if (selecting()) {
        selectWholeLines();
        cutSelection(append);
        return;
    }
    beginEdit(EditClearColumnSelection | EditClearSelection, 1);
    if (hasColumnSelection())
        materializePosition(std::min(anchor, end));
    const int line = caret.line;
    const QString text = document.lineText(line) + QLatin1Char('\n');
    copyTextToClipboard(text, append, false);
    emit textCut(text);
    // The range ends at column 0 of the next line so that the line's break goes with it.
    removeText(CodeBufferPosition(line, 0), CodeBufferPosition(line + 1, 0), true);
    endEdit(EditRepaintAll);
    clipboardMessage(append ? QStringLiteral("Line cut and appended to clipboard")
                            : QStringLiteral("Line cut to clipboard"));
}

void CodeEdit::cutMarkedLines(bool append)
{
    if (!checkEditable())
        return;
    beginEdit(0, 1);
    if (selecting()) {
        dropSelection();
        updateSelectionHighlight();
        pendingEditFlags |= EditRepaintAll;
    }
    documentStart();
    QList<int> marked;
    QString text;
    for (int n = 0; n < document.lineCount(); ++n) {
        const int flags = document.lineFlags(n);
        if (flags & CodeEditLine::Bookmark) {
            // The mark is cleared before the removal because CodeEditBuffer::removeText() keeps
            // the record of the first line in its range, flags included: a mark left on would pass
            // to the line that moves up.
            document.setLineFlags(n, flags & ~CodeEditLine::Bookmark);
            marked.append(n);
            text += document.lineText(n) + QLatin1Char('\n');
        }
    }
    for (int k = 0; k < marked.size(); ++k)
        removeText(CodeBufferPosition(marked.at(k) - k, 0), CodeBufferPosition(marked.at(k) - k + 1, 0), true);
    endEdit(0);
    emit textCut(text);
    copyTextToClipboard(text, append, false);
    clipboardMessage(QStringLiteral("Marked lines cut to clipboard"));
}

void CodeEdit::pasteText(const QString& clipboardText)
{
    // Recorded here and not in paste(), so a repeated paste is recorded once for each round, even
    // when the editor then refuses the change.
    recordCommand(30);
    if (!checkEditable())
        return;
    QString text = clipboardText;
    if (text.contains(QLatin1Char('\r'))) {
        // The pairs go first; otherwise "\r\n" would turn into two line breaks.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    beginEdit(0, 2);
    if (selecting())
        deleteSelection();
    if (!text.isEmpty())
        insertClipboardText(text);
    endEdit(EditClosePopup | EditRepaintAll);
    if (!text.isEmpty())
        clipboardMessage(QStringLiteral("Inserted from the clipboard"));
}

void CodeEdit::copy()
{
    // The command is recorded here because copySelection() and copyLine() can call each other, and
    // recording in them could count one command twice.
    recordCommand(17);
    copySelection(false);
}

void CodeEdit::copyAppend()
{
    recordCommand(18);
    copySelection(true);
}

void CodeEdit::copyLines()
{
    recordCommand(19);
    copyLine(false);
}

void CodeEdit::copyLinesAppend()
{
    recordCommand(20);
    copyLine(true);
}

void CodeEdit::copyMarked()
{
    recordCommand(21);
    copyMarkedLines(false);
}

void CodeEdit::copyMarkedAppend()
{
    recordCommand(22);
    copyMarkedLines(true);
}

void CodeEdit::cut()
{
    recordCommand(11);
    cutSelection(false);
}

void CodeEdit::cutAppend()
{
    recordCommand(12);
    cutSelection(true);
}

void CodeEdit::cutLines()
{
    recordCommand(13);
    cutLine(false);
}

void CodeEdit::cutLinesAppend()
{
    recordCommand(14);
    cutLine(true);
}

void CodeEdit::cutMarked()
{
    recordCommand(15);
    cutMarkedLines(false);
}

void CodeEdit::cutMarkedAppend()
{
    recordCommand(16);
    cutMarkedLines(true);
}

void CodeEdit::paste()
{
    // The argument is the number of pastes; 0 or less pastes nothing. The clipboard is read again
    // for each one.
    const int count = takeCommandArgument();
    for (int i = 0; i < count; ++i) {
        RezovoClipboard::instance();
        pasteText(QApplication::clipboard()->text(QClipboard::Clipboard));
    }
}

void CodeEdit::pasteAsString()
{
    pasteText(makeString(QApplication::clipboard()->text(QClipboard::Clipboard)));
}

void CodeEdit::pasteAsComment()
{
    pasteText(makeComment(QApplication::clipboard()->text(QClipboard::Clipboard)));
}

void CodeEdit::pasteAsHTML()
{
    pasteText(makeHTML(QApplication::clipboard()->text(QClipboard::Clipboard)));
}

void CodeEdit::pasteAll()
{
    SearchService* search = services().search();
    if (!checkEditable())
        return;
    beginEdit(0, 2);
    if (selecting())
        deleteSelection();
    const QString text = search ? search->clipboardRingAllEntries() : QString();
    if (!text.isEmpty())
        insertText(text);
    endEdit(EditRepaintAll);
    if (!text.isEmpty())
        emit message(QStringLiteral("Inserted from the clipboard ring"));
}

// The ring's current entry is inserted, put on the clipboard and left selected. That selection is
// how the next call knows it follows a cycle: while entry A is both selected and current, A is
// deleted, the ring steps to the entry before it and that one is inserted. Without such a
// selection the ring is not moved.
void CodeEdit::cycleClipboardRing()
{
    SearchService* search = services().search();
    if (!checkEditable())
        return;
    beginEdit(0, 2);
    QString text = search ? search->clipboardRingCurrentEntry() : QString();
    // The entry the previous cycle inserted gives way to the one before it.
    if (selecting() && selectedText() == text && search) {
        deleteSelection();
        search->clipboardRingPreviousEntry();
        text = search->clipboardRingCurrentEntry();
    }
    const CodeBufferPosition start = caret;
    insertText(text);
    RezovoClipboard::instance()->setText(text, false);
    setSelection(CodeEditSelection(start, caret), true);
    endEdit(0);
}

QString CodeEdit::makeString(const QString& text)
{
    QString result = text;
    // Backslashes must be doubled first, or the ones added for line breaks and quotes would be
    // doubled as well. The text a"b\c becomes "a\"b\\c".
    result.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    result.replace(QLatin1String("\n"), QLatin1String("\\n"));
    result.replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

QString CodeEdit::makeComment(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("*/"), QLatin1String("**"));
    return QStringLiteral("/*") + result + QStringLiteral("*/");
}

QString CodeEdit::makeHTML(const QString& text)
{
    return escapeHtml(text);
}

void CodeEdit::convertToString()
{
    if (!checkEditable() || !selecting())
        return;
    // Set before the text is read, so that reading and deleting both treat the selection as a
    // stream, even if it was made as a block.
    selectionMode = StreamSelection;
    beginEdit(0, 23);
    const QString text = makeString(selectedText());
    deleteSelection();
    insertText(text);
    endEdit(EditClearColumnSelection | EditClearSelection);
}

void CodeEdit::convertToHTML()
{
    if (!checkEditable() || !selecting())
        return;
    beginEdit(0, 23);
    if (selectionMode == BlockSelection) {
        const CodeBufferPosition first = std::min(anchor, end);
        const CodeBufferPosition last = std::max(anchor, end);
        const int left = std::min(anchor.column, end.column);
        const int right = std::max(anchor.column, end.column);
        // Each line's part of the block is escaped and replaced on its own. Escaping can lengthen
        // a line, but left and right still hold for the lines after it.
        for (int line = first.line; line <= last.line; ++line) {
            const CodeBufferPosition from(line, left), to(line, right);
            replaceBlock(from, to, makeHTML(blockText(from, to)), true);
        }
    } else {
        const QString text = makeHTML(selectedText());
        deleteSelection();
        insertText(text);
    }
    endEdit(EditClearColumnSelection | EditClearSelection);
}

void CodeEdit::swapAnchors()
{
    if (!selecting())
        return;
    beginEdit(EditExtendSelection, 0);
    // Kept because anchor is overwritten before the caret moves to its old place.
    const CodeBufferPosition oldAnchor = anchor;
    anchor = caret;
    setCaretPosition(oldAnchor);
    endEdit(EditExtendSelection | EditRepaintAll);
}
