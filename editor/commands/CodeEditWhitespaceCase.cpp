// Tabify and untabify, and the case conversions of the code editor.
#include "editor/CodeEdit.h"

namespace {

enum CaseConversion { ToUpper, ToLower, SwitchCase };

QChar convertCase(QChar c, CaseConversion how)
{
    switch (how) {
    case ToUpper:
        return c.toUpper();
    case ToLower:
        return c.toLower();
    case SwitchCase:
        break;
    }
    if (c.toUpper() != c)
        return c.toUpper();
    return c.toLower();
}

QString convertCase(QString text, CaseConversion how)
{
    for (QChar& c : text)
        c = convertCase(c, how);
    return text;
}

} // namespace

QString spaceString(int n)
{
    return repeatedCharacter(QLatin1Char(' '), n);
}

int CodeEdit::whitespaceWidth(const QString& text, int startColumn) const
{
    const int t = tabWidth();
    int d = startColumn;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            d = (d / t + 1) * t;
        else if (c.isSpace())
            ++d;
        else
            break;
    }
    return d - startColumn;
}

void CodeEdit::convertLineWhitespace(int line, const QString& lineText, bool useTabs)
{
    if (lineText.isNull())
        return;
    const int t = tabWidth();
    const int n = lineText.size();
    const QChar* text = lineText.constData();
    QString converted;
    bool changed = false;
    // One pass: the display column of the original text is tracked as the
    // runs are rewritten, since every rewritten run keeps its width. The new
    // text is made only from the first run that changes.
    int column = 0;
    int i = 0;
    while (i < n) {
        if (!text[i].isSpace()) {
            if (changed)
                converted += text[i];
            ++column;
            ++i;
            continue;
        }
        const int runStart = i;
        const int start = column;
        while (i < n && text[i].isSpace()) {
            column = text[i] == QLatin1Char('\t') ? (column / t + 1) * t : column + 1;
            ++i;
        }
        // makeWhitespace's rule, written straight into the line.
        int width = column - start;
        int tabs = 0;
        if (useTabs) {
            const int toStop = t - start % t;
            if (width >= toStop) {
                tabs = 1 + (width - toStop) / t;
                width = (width - toStop) % t;
            }
        }
        const int length = tabs + width;
        bool same = length == i - runStart;
        for (int k = 0; same && k < length; ++k)
            same = text[runStart + k] == (k < tabs ? QLatin1Char('\t') : QLatin1Char(' '));
        if (same && !changed)
            continue;
        if (!changed) {
            converted.reserve(useTabs ? n : n + n * (t - 1));
            converted.append(text, runStart);
            changed = true;
        }
        for (int k = 0; k < tabs; ++k)
            converted += QLatin1Char('\t');
        for (int k = 0; k < width; ++k)
            converted += QLatin1Char(' ');
    }
    if (!changed || line < 0 || line >= document.lineCount() || !checkEditable())
        return;
    // The line's text is replaced in place, recorded as the removal of the
    // old text and the insertion of the new; the line keeps its marks.
    beginEdit(0, 0);
    ++editCounter;
    const CodeBufferPosition start(line, 0);
    document.setLineText(line, converted);
    recordAction(new CodeEditDeleteAction(lineText, start, CodeBufferPosition(line, n)));
    const CodeBufferPosition after(line, converted.size());
    recordAction(new CodeEditInsertAction(converted, start, after));
    contentsChanged = true;
    setCaretPosition(after);
    endEdit(EditRepaintAll | EditScrolled);
}

void CodeEdit::convertWhitespace(int first, int last, bool useTabs)
{
    const CodeBufferPosition display = visualPosition(caret);
    beginEdit(0, useTabs ? 20 : 21);
    const int count = document.lineCount();
    if (first >= 0 && first < count) {
        for (int line = first; line <= last && line < count; ++line)
            convertLineWhitespace(line, document.lineText(line), useTabs);
        restartSkippedRangesTimer();
    }
    setCaretPosition(characterPosition(display));
    endEdit(EditRepaintAll | EditClearSelection | EditClearColumnSelection);
}

void CodeEdit::tabify(int first, int last)
{
    convertWhitespace(first, last, true);
}

void CodeEdit::untabify(int first, int last)
{
    convertWhitespace(first, last, false);
}

CodeEditLineRange CodeEdit::spannedLines() const
{
    CodeEditLineRange range;
    if (selecting()) {
        range.first = std::min(anchor, end).line;
        range.last = std::max(anchor, end).line;
    } else {
        range.first = range.last = caret.line;
    }
    return range;
}

void CodeEdit::tabify()
{
    const CodeEditLineRange range = spannedLines();
    tabify(range.first, range.last);
}

void CodeEdit::untabify()
{
    const CodeEditLineRange range = spannedLines();
    untabify(range.first, range.last);
}

void CodeEdit::replaceSelection(const QString& text)
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    if (hasSelection() && selectionMode == StreamSelection) {
        deleteSelection();
        insertText(text);
    } else if (selecting()) {
        const CodeBufferPosition first = std::min(anchor, end);
        const CodeBufferPosition last = std::max(anchor, end);
        replaceBlock(visualPosition(first), visualPosition(last), text, true);
    }
    endEdit(0);
}

void CodeEdit::replaceCharacterAtCaret(QChar c)
{
    beginEdit(0, 0);
    removeText(caret, CodeBufferPosition(caret.line, caret.column + 1), true);
    insertTextAt(caret, QString(c), true);
    endEdit(0);
}

void CodeEdit::insertIndentWhitespace(CodeBufferPosition at, int width, bool recordUndo)
{
    widenWhitespace(options.useTabs, at, width, recordUndo);
}

void CodeEdit::convertSelectionCase(int how, int transactionKind, bool hexPrefix)
{
    if (!checkEditable())
        return;
    beginEdit(0, transactionKind);
    const CodeBufferPosition a = anchor;
    const CodeBufferPosition e = end;
    const bool had = selecting();
    QString text = convertCase(selectedText(), CaseConversion(how));
    if (hexPrefix)
        text.replace(QLatin1String("0X"), QLatin1String("0x"));
    replaceSelection(text);
    if (had)
        setSelection(CodeEditSelection(a, e), false);
    endEdit(0);
}

void CodeEdit::uppercaseSelection()
{
    convertSelectionCase(ToUpper, 10, false);
}

void CodeEdit::lowercaseSelection()
{
    convertSelectionCase(ToLower, 11, false);
}

void CodeEdit::uppercaseHexSelection()
{
    convertSelectionCase(ToUpper, 10, true);
}

void CodeEdit::switchcaseSelection()
{
    convertSelectionCase(SwitchCase, 12, false);
}

void CodeEdit::camelcaseSelection()
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    QString result;
    bool underscorePending = false;
    for (const QChar c : selectedText()) {
        if (c == QLatin1Char('_')) {
            if (underscorePending)
                result += c;
            underscorePending = true;
            continue;
        }
        result += underscorePending && c.isLetter() ? c.toUpper() : c;
        underscorePending = false;
    }
    if (underscorePending)
        result += QLatin1Char('_');
    replaceSelection(result);
    endEdit(EditClearSelection | EditClearColumnSelection);
}

void CodeEdit::splitcaseSelection()
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    QString result;
    bool afterLower = false;
    for (const QChar c : selectedText()) {
        if (c.category() == QChar::Letter_Lowercase) {
            result += c;
            afterLower = true;
        } else if (c.category() == QChar::Letter_Uppercase && afterLower) {
            result += QLatin1Char('_');
            result += c.toLower();
            afterLower = false;
        } else {
            result += c;
            afterLower = false;
        }
    }
    replaceSelection(result);
    endEdit(EditClearSelection | EditClearColumnSelection);
}

void CodeEdit::convertCharacterCase(int how, int transactionKind)
{
    if (!checkEditable())
        return;
    beginEdit(0, transactionKind);
    if (caret.line < document.lineCount() && caret.column < document.lineLength(caret.line))
        replaceCharacterAtCaret(convertCase(characterAtCaret(), CaseConversion(how)));
    else
        charRight();
    endEdit(0);
}

void CodeEdit::uppercaseCharacter()
{
    convertCharacterCase(ToUpper, 10);
}

void CodeEdit::lowercaseCharacter()
{
    convertCharacterCase(ToLower, 11);
}

void CodeEdit::switchcaseCharacter()
{
    convertCharacterCase(SwitchCase, 12);
}

void CodeEdit::uppercaseWord()
{
    selectWord();
    uppercaseSelection();
}

void CodeEdit::lowercaseWord()
{
    selectWord();
    lowercaseSelection();
}

void CodeEdit::switchcaseWord()
{
    selectWord();
    switchcaseSelection();
}

void CodeEdit::uppercase()
{
    recordCommand(92);
    if (!checkEditable())
        return;
    if (selecting())
        uppercaseSelection();
    else
        uppercaseWord();
}

void CodeEdit::lowercase()
{
    recordCommand(93);
    if (!checkEditable())
        return;
    if (selecting())
        lowercaseSelection();
    else
        lowercaseWord();
}

void CodeEdit::uppercaseHex()
{
    recordCommand(94);
    if (!checkEditable())
        return;
    if (!selecting())
        selectWord();
    uppercaseHexSelection();
}

void CodeEdit::switchcase()
{
    recordCommand(95);
    if (!checkEditable())
        return;
    if (selecting())
        switchcaseSelection();
    else
        switchcaseWord();
}

void CodeEdit::camelcase()
{
    if (!selecting())
        selectWord();
    camelcaseSelection();
}

void CodeEdit::splitcase()
{
    if (!selecting())
        selectWord();
    splitcaseSelection();
}
