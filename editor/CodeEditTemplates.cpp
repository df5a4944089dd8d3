// Code templates: expansion at the caret, the explicit suggestions request
// and the popup's closing.
#include "CodeEdit.h"

#include <QRegExp>

// Clears itself when the popup is destroyed elsewhere, so the null test in closeSuggestions also
// covers a popup that is already gone.
QPointer<SuggestionPopupInterface> CodeEdit::activeSuggestionPopup;

void CodeEdit::closeSuggestions()
{
    SuggestionPopupInterface* popup = activeSuggestionPopup;
    // Cleared before hide, so a call that comes back here while the popup is hiding finds nothing
    // left to close.
    activeSuggestionPopup = nullptr;
    if (!popup)
        return;
    popup->hide();
    // Deletion waits for the event loop, which lets the popup be closed from within one of its own
    // handlers.
    popup->deleteLater();
}

// Swaps the prefix and suffix around the caret for the expansion, all between beginEdit and
// endEdit so that it undoes as one step. The number 19 is the index of "Template Expansion" in the
// transaction kind table.
bool CodeEdit::expandTemplate(const CodeTemplate& t)
{
    beginEdit(0, 19);
    const CodeBufferPosition at = caret;
    const int startColumn = std::max(0, at.column - t.prefixLength);
    const bool column = hasColumnSelection();
    int firstLine = at.line;
    int lastLine = at.line;
    if (column) {
        firstLine = std::min(anchor.line, end.line);
        lastLine = std::max(anchor.line, end.line);
        removeBlock(CodeEditSelection(CodeBufferPosition(firstLine, startColumn),
                                      CodeBufferPosition(lastLine, at.column + t.suffixLength)),
                    true);
        // The selection collapses to zero width but keeps its lines, so the expansion goes into
        // each of them.
        anchor = CodeBufferPosition(firstLine, startColumn);
        end = CodeBufferPosition(lastLine, startColumn);
        setCaretPosition(CodeBufferPosition(at.line, startColumn), true);
        updateSelectionHighlight();
    } else {
        removeText(CodeBufferPosition(at.line, startColumn), CodeBufferPosition(at.line, at.column + t.suffixLength),
                   true);
        setCaretPosition(CodeBufferPosition(at.line, startColumn), true);
    }

    QString text = t.expansion;
    const QStringList lines = text.split(QLatin1Char('\n'));
    int markLine = 0;
    int mark = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const int bar = lines.at(i).indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            markLine = i;
            mark = bar;
            break;
        }
    }
    // Every bar is removed, though only the first one found above sets the mark.
    text.remove(QRegExp(QStringLiteral("\\|")));
    // Read after the removal, because the caret has moved back to where the prefix began.
    const CodeBufferPosition start = caret;
    const QString indent(start.column, QLatin1Char(' '));
    const QString indentedBreak = QStringLiteral("\n") + indent;
    // A final line break is set aside while the others are indented, so no stray spaces follow it:
    // at column 2, "a;\nb;\n" becomes "a;\n  b;\n".
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
        text.replace(QLatin1Char('\n'), indentedBreak);
        text += QLatin1Char('\n');
    } else {
        text.replace(QLatin1Char('\n'), indentedBreak);
    }
    // One sum fits every line, since the first starts at start.column and the later ones are
    // indented by it. "for (|)" at column 4 has mark 5, giving column 9.
    const CodeBufferPosition marked(start.line + markLine, start.column + mark);
    if (column) {
        insertTextInColumn(CodeBufferPosition(firstLine, start.column), lastLine - firstLine + 1, text, true);
        if (mark > 0) {
            anchor = CodeBufferPosition(firstLine, start.column + mark);
            end = CodeBufferPosition(lastLine, start.column + mark);
            setCaretPosition(marked, true);
        }
    } else {
        insertTextAt(start, text, true);
        if (mark > 0)
            setCaretPosition(marked, true);
    }
    endEdit(0);
    emit message(QStringLiteral("Expanded template '%1'").arg(t.name));
    // The bars are gone by now, so "max(|)" ends in "()" and yields true.
    return mark > 0 && text.endsWith(QLatin1String("()"));
}

void CodeEdit::showSuggestions()
{
    explicitSuggestions = true;
    suggestionsTimer.start(0);
}

// Finds the whole word touching the caret from the left, including the part after it: in "foo bar"
// with the caret at column 5 it gives "bar", 4 and 7. Without a word, only word is set, to empty,
// so test it before reading the two columns.
void CodeEdit::wordBeforeCaret(QString* word, int* wordStart, int* wordEnd) const
{
    word->clear();
    const QString text = document.lineText(caret.line);
    // The caret may stand beyond the end of the line.
    const int column = std::min(caret.column, int(text.size()));
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    if (column < 1 || !isWord(text.at(column - 1)))
        return;
    const QRegExp boundary(QStringLiteral("[^\\w_]"));
    const int before = text.lastIndexOf(boundary, column - 1);
    int after = text.indexOf(boundary, column);
    if (after < 0)
        after = text.size();
    *wordStart = before + 1;
    *wordEnd = after;
    *word = text.mid(*wordStart, *wordEnd - *wordStart);
}
