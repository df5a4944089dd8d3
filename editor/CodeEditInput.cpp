// Key presses, the numeric argument, line breaks with smart indentation, and
// the indentation commands.
#include "CodeEdit.h"

#include "gui/core/EnvironmentSettings.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegExp>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Turns key presses and input-method text into edits of the document. A press is offered to an
// open suggestion popup, then to the key bindings, then to a running numeric argument, and only
// what is left over is inserted as text. Compound edits are bracketed by beginEdit and endEdit,
// which nest, so a command can call others and still form one edit. Typed characters and line
// breaks share smartIndent, while the tab and indentation commands rewrite leading white space
// through widenWhitespace. The line-break and tab commands call recordCommand first and check that
// the document is editable before changing it.
constexpr int shiftBit = 0x02000000;
constexpr int controlBit = 0x04000000;
constexpr int altBit = 0x08000000;
// A further digit is taken only while the argument is below a tenth of this, so the largest value
// reached is 9999 * 10 + 9 = 99999.
constexpr int maximumCommandArgument = 100000;
// How often a deletion asked inside a nested loop is asked again.
constexpr int deferredDeleteRetryMs = 50;

// A control keyword counts only as a word between white space (or the ends);
// only its first occurrence is looked at.
bool holdsControlKeyword(const QString& text)
{
    static const char* const keywords[] = {"if", "else", "while", "do", "for", "switch"};
    for (const char* keyword : keywords) {
        const QString word = QLatin1String(keyword);
        const int at = text.indexOf(word);
        if (at < 0)
            continue;
        // For "if (a)" the word is at 0 and after is 2, where a space follows, so it counts. In
        // "endif" the match at 3 has a letter before it and does not.
        const int after = at + word.size();
        if ((at == 0 || text.at(at - 1).isSpace()) && (after == text.size() || text.at(after).isSpace()))
            return true;
    }
    return false;
}

} // namespace

// Keys.

bool CodeEdit::event(QEvent* event)
{
    // Key presses are taken here because QWidget::event would use Tab and Backtab to move the
    // focus. Returning true does not hide an unwanted key from the parent: Qt also looks at the
    // accepted flag, which keyPressEvent clears with ignore().
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    // Composed text arrives as a commit string and not as a key press. An event with only
    // preliminary text inserts nothing, but is accepted all the same.
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (!input->commitString().isEmpty() && checkEditable())
            typeText(input->commitString());
        event->accept();
        return true;
    }
    // Level 1 is the thread's main loop, so a higher level means that the deletion is being
    // delivered inside a nested one.
    if (event->type() == QEvent::DeferredDelete && QThread::currentThread()->loopLevel() > 1) {
        // A modal box or a drag of this editor may still be running: ask
        // again later, once that loop has ended. Posting again at once would
        // come straight back and keep the nested loop busy.
        QTimer::singleShot(deferredDeleteRetryMs, this, &QObject::deleteLater);
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Tries the handlers in a fixed order and stops at the first that takes the key. The order
// matters: the popup must see arrows and Return before their bindings do, and a bound key must not
// also type its text.
void CodeEdit::keyPressEvent(QKeyEvent* event)
{
    // Noted before suggestionKey can close the popup, so that text typed into an open popup asks
    // for suggestions again even when suggesting while typing is switched off.
    suggestionsWereOpen = activeSuggestionPopup;
    suggestionsRequested = false;
    if (event->key() == 0) {
        event->accept();
        return;
    }
    // Key and modifiers are folded into one number with the same bit values as Qt's modifiers, so
    // Control+A becomes 0x41 | 0x04000000 = 0x04000041. Meta is not folded in. A comparison of k
    // with a bare key constant therefore also demands that Shift, Control and Alt are up.
    int k = event->key();
    if (event->modifiers() & Qt::ShiftModifier)
        k |= shiftBit;
    if (event->modifiers() & Qt::ControlModifier)
        k |= controlBit;
    if (event->modifiers() & Qt::AltModifier)
        k |= altBit;

    // Escape drops a block selection that has no width but spans several lines. There is no return
    // here, so the key still reaches the popup and its binding.
    if (k == Qt::Key_Escape && anchor.isValid() && end.isValid() && selectionMode == BlockSelection &&
        anchor.column == end.column && anchor.line != end.line) {
        dropSelection();
        updateSelectionHighlight();
        // Inside an open edit the repaint is only noted in the pending flags; outside one it has
        // to be made at once.
        if (editLevel > 0)
            pendingEditFlags |= EditRepaintAll;
        else
            repaintAll();
    }
    // A false result means that the editor must still handle the key, even if the popup has just
    // been closed.
    if (activeSuggestionPopup && suggestionKey(event, k))
        return;
    // A key that yields text makes the pending request out of date; the end of this method starts
    // the timer again if suggestions are wanted. Bare modifier keys have no text and leave it
    // running.
    if (!event->text().isEmpty())
        suggestionsTimer.stop();

    const QString slot = keyBinding(k);
    if (!slot.isEmpty()) {
        // The binding holds a slot signature, of which only the name is passed on: "enter()"
        // becomes "enter". Without a parenthesis indexOf gives -1, and left(-1) returns the whole
        // string. The method must be known to the meta-object system under that name.
        QMetaObject::invokeMethod(this, slot.left(slot.indexOf(QLatin1Char('('))).toLatin1().constData());
        event->accept();
        commandArgument = 0;
    } else if (k >= Qt::Key_0 && k <= Qt::Key_9 && commandArgument != 0) {
        // Further digits of a long argument are dropped rather than overflow.
        if (commandArgument < maximumCommandArgument / 10)
            commandArgument = commandArgument * 10 + (k - Qt::Key_0);
        event->accept();
    } else {
        const bool control = event->modifiers() & Qt::ControlModifier;
        const bool alt = event->modifiers() & Qt::AltModifier;
        // The X server gives Control+Space the text NUL, which would leave
        // Shift+Control+Space nothing to turn into a middle dot.
        const bool shiftControlSpace = event->key() == Qt::Key_Space && control && !alt &&
                                       (event->modifiers() & Qt::ShiftModifier) &&
                                       (event->text().isEmpty() || event->text() == QChar(0));
        const QString text = shiftControlSpace ? QStringLiteral(" ") : event->text();
        const ushort first = text.isEmpty() ? 0 : text.at(0).unicode();
        // Refuses presses that have no printable text. An unbound F5 has empty text, and Control+B
        // gives U+0002 with Control but not Alt. Control and Alt together pass the middle test,
        // since AltGr is reported that way on some systems. Keys above 0xFFFFFF are Qt's special
        // keys, such as Escape.
        if ((first < 32) && (text.isEmpty() || control != alt || event->key() > 0xFFFFFF)) {
            event->ignore();
        } else if (!checkEditable()) {
            event->accept();
        } else {
            event->accept();
            // The newest undo step stands first in the list. It is remembered before this key adds
            // its own, so that the two can be joined afterwards.
            CodeEditTransaction* const previous = m_undoList.isEmpty() ? nullptr : m_undoList.first();
            // The pointer stays hidden until mouseMoveEvent sets a cursor again.
            if (options.hideCursorWhenTyping)
                setCursor(Qt::BlankCursor);
            bool surrounded = false;
            const bool streamSelection = hasSelection() && selectionMode == StreamSelection && selecting();
            if (streamSelection && event->key() == Qt::Key_Slash &&
                environmentSettingOn(&EnvironmentSettings::textEditorAutoComment)) {
                // The comment commands toggle the selected lines' comments.
                QMetaObject::invokeMethod(this, "swapCommentSelection");
                surrounded = true;
            } else if (streamSelection && environmentSettingOn(&EnvironmentSettings::textEditorAutoSurround)) {
                // Either half of a pair puts both halves around the selection, so typing ")" over
                // abc gives (abc). Keys not listed here go on to the insertion below, which
                // replaces the selection.
                switch (event->key()) {
                case Qt::Key_QuoteDbl:
                    surround(QStringLiteral("\""), QStringLiteral("\""));
                    surrounded = true;
                    break;
                case Qt::Key_ParenLeft:
                case Qt::Key_ParenRight:
                    surround(QStringLiteral("("), QStringLiteral(")"));
                    surrounded = true;
                    break;
                case Qt::Key_Less:
                case Qt::Key_Greater:
                    surround(QStringLiteral("<"), QStringLiteral(">"));
                    surrounded = true;
                    break;
                case Qt::Key_BraceLeft:
                case Qt::Key_BraceRight:
                    surround(QStringLiteral("{"), QStringLiteral("}"));
                    surrounded = true;
                    break;
                default:
                    break;
                }
            }
            if (!surrounded) {
                // Kind 9 marks an edit made by typing; the merge test below accepts only a
                // previous step of that kind.
                beginEdit(0, 9);
                // Only plain insertion may join the previous undo step, never a replacement of
                // selected or overwritten text. In mode 1 a space starts a new step and the
                // letters after it join that step, so "ab cd" is undone as " cd" and then "ab".
                // Mode 2 joins spaces too.
                bool mayMerge = false;
                // Read before the deletions below, which may change the selection.
                const bool columnCaret = hasColumnSelection();
                if (globalOverwriteMode &&
                    (!hasSelection() || (selectionMode == BlockSelection && anchor.column == end.column))) {
                    // In overwrite mode the character under the caret is deleted first and the
                    // typed one takes its place. Where there is none, the key is a plain insertion
                    // and may merge.
                    if (!characterAt(caret).isNull() || columnCaret)
                        deleteForward();
                    else
                        mayMerge = (globalUndoMode == 1 && text != QLatin1String(" ")) || globalUndoMode == 2;
                } else if (selecting()) {
                    del();
                } else {
                    mayMerge = (globalUndoMode == 1 && text != QLatin1String(" ")) || globalUndoMode == 2;
                }
                QString typed = text;
                if (typed == QLatin1String(" ") && control && (event->modifiers() & Qt::ShiftModifier))
                    typed = QString(QChar(0x00B7));
                fillToCaret(caret);
                // Must be worked out after the deletion and before insertText, as both can move
                // the caret. Typing continues the previous step only if the caret is where that
                // step left it and nothing has been undone since.
                const bool merge = mayMerge && previous && m_redoList.isEmpty() && previous->kind() == 9 &&
                                   previous->caretAfter == caret;
                insertText(typed);
                recordCommand(130, typed);
                // Runs inside the same edit, so undo takes back the character and the new
                // indentation together. It changes the line only when a lone brace has just been
                // typed.
                smartIndent(false);
                endEdit(0);
                if (environmentSettingOn(&EnvironmentSettings::textEditorSuggestCompletionWhileTyping) ||
                    suggestionsWereOpen)
                    suggestionsRequested = true;
                if (options.mateMatchingMode != 0)
                    updateDelimiterHighlight(typed.at(0));
                // An edit that added no step of its own, for instance because it is nested in an
                // outer one, leaves previous at the head. Without this test previous would be
                // appended to itself and then deleted.
                if (merge && !m_undoList.isEmpty() && m_undoList.first() != previous) {
                    CodeEditTransaction* committed = m_undoList.takeFirst();
                    previous->append(*committed);
                    // Moved forward so that the next typed character finds the caret in the
                    // expected place and can merge as well.
                    previous->caretAfter = committed->caretAfter;
                    delete committed;
                }
            } else if (options.mateMatchingMode != 0) {
                updateDelimiterHighlight(text.at(0));
            }
        }
    }
    // Started last, after the edit has ended, and marked as not explicitly asked for.
    if (suggestionsRequested) {
        explicitSuggestions = false;
        suggestionsTimer.start();
    }
    if (event->isAccepted() && selecting()) {
        if (editLevel > 0)
            pendingEditFlags |= EditRepaintAll;
        else
            repaintAll();
    }
}

// Returns true when the popup has used up the key. Otherwise the key goes on to the editor, and
// the popup has been closed unless the key was a bare Shift or Control.
bool CodeEdit::suggestionKey(QKeyEvent* event, int k)
{
    SuggestionPopupInterface* popup = activeSuggestionPopup;
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        closeSuggestions();
        return false;
    }
    Q3ListBox* first = popup->firstList();
    Q3ListBox* second = popup->secondList();
    auto hasSelected = [](Q3ListBox* list) { return list && list->isVisible() && list->selectedItem(); };
    // The switch uses the key with its modifier bits, so Shift+Down is not a popup key: it falls
    // through to the closing code and then acts in the editor.
    switch (k) {
    case Qt::Key_Home:
    case Qt::Key_End:
        // With nothing selected in a visible list, Home and End belong to the text: the popup
        // closes and the key carries on.
        if (hasSelected(first) || hasSelected(second)) {
            if (k == Qt::Key_Home)
                popup->home();
            else
                popup->end();
            event->accept();
            return true;
        }
        break;
    case Qt::Key_Up:
        popup->cursorUp();
        event->accept();
        return true;
    case Qt::Key_Down:
        popup->cursorDown();
        event->accept();
        return true;
    case Qt::Key_PageDown:
        popup->pageDown();
        event->accept();
        return true;
    case Qt::Key_PageUp:
        if (first && first->isVisible()) {
            // A page is the number of whole rows in view. With a height of 200 and rows of 16 that
            // is 12, so item 20 becomes 8 and item 5 stops at 0. Both lower bounds of 1 matter:
            // one prevents a division by zero, the other a page of no rows.
            const int rows = std::max(1, first->viewport()->height() / std::max(1, first->itemHeight()));
            first->setCurrentItem(std::max(0, first->currentItem() - rows));
            first->setTopItem(std::max(0, first->topItem() - rows));
        } else {
            popup->cursorUp();
        }
        event->accept();
        return true;
    default:
        break;
    }
    // Shift alone may be the start of a capital letter, so the popup stays open. The plain key is
    // compared because k can carry the modifier's own bit.
    if (event->key() == Qt::Key_Shift)
        return false;
    if (event->key() == Qt::Key_Control) {
        // Holding Control fades the popup so that the text behind it shows; keyReleaseEvent makes
        // it opaque again.
        popup->setWindowOpacity(0.15);
        return false;
    }
    const bool tabSelects = environmentSettings() &&
                            environmentSettings()->textEditorSuggestionSelectionKey->value() == QLatin1String("Tab");
    // Only one of the two ways accepts a suggestion, and Return and Enter are the default when
    // there are no settings. The other key closes the popup and then does its usual work in the
    // text.
    const bool accepting =
        (k == Qt::Key_Tab && tabSelects) || ((k == Qt::Key_Return || k == Qt::Key_Enter) && !tabSelects);
    if (accepting) {
        Q3ListBoxItem* item = first ? first->selectedItem() : nullptr;
        // The rtti check must come before the cast, since the list may hold items of another
        // class.
        if (item && item->rtti() == SuggestionBoxText::RTTI) {
            // Held by value, so it does not depend on the list item while the text changes and the
            // popup closes.
            const CodeTemplate chosen = static_cast<SuggestionBoxText*>(item)->codeTemplate();
            const bool call = expandTemplate(chosen);
            closeSuggestions();
            event->accept();
            // A true result from expandTemplate asks for new suggestions at once, marked as
            // explicit. Otherwise the timer is stopped, so that a pending request cannot reopen
            // the popup.
            if (call) {
                explicitSuggestions = true;
                suggestionsTimer.start(0);
            } else {
                suggestionsTimer.stop();
            }
            return true;
        }
    }
    closeSuggestions();
    return false;
}

void CodeEdit::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control && activeSuggestionPopup)
        activeSuggestionPopup->setWindowOpacity(1.0);
    QWidget::keyReleaseEvent(event);
}

// Returning true tells Qt that the focus change has been dealt with, so Tab never leaves the
// editor.
bool CodeEdit::focusNextPrevChild(bool next)
{
    (void)next;
    setFocus(Qt::OtherFocusReason);
    return true;
}

// The numeric argument.

void CodeEdit::setArgument(int digit)
{
    // A zero is stored without a message; other digits are reported to the user.
    commandArgument = digit;
    if (digit != 0)
        emit message(QStringLiteral("Argument: %1").arg(commandArgument));
}

// Key bindings invoke slots by name and without arguments, so there is one slot for each digit.
void CodeEdit::setArgument0()
{
    setArgument(0);
}
void CodeEdit::setArgument1()
{
    setArgument(1);
}
void CodeEdit::setArgument2()
{
    setArgument(2);
}
void CodeEdit::setArgument3()
{
    setArgument(3);
}
void CodeEdit::setArgument4()
{
    setArgument(4);
}
void CodeEdit::setArgument5()
{
    setArgument(5);
}
void CodeEdit::setArgument6()
{
    setArgument(6);
}
void CodeEdit::setArgument7()
{
    setArgument(7);
}
void CodeEdit::setArgument8()
{
    setArgument(8);
}
void CodeEdit::setArgument9()
{
    setArgument(9);
}

// Inserts a real tab character whatever options.useTabs says, unlike tab(), which fills up to the
// next tab stop.
void CodeEdit::insertHardTab()
{
    insertCharacter('\t');
}

void CodeEdit::insertCharacter(char c)
{
    if (checkEditable())
        insertText(QString(QLatin1Char(c)));
}

// Also the way in which keyPressEvent and tab() remove a selection before putting text in its
// place.
void CodeEdit::del()
{
    if (checkEditable())
        deleteForward();
}

// Wraps the selection, or else the word at the caret. If there is no word either, it inserts an
// empty pair and leaves the caret between the halves.
void CodeEdit::surround(const QString& before, const QString& after)
{
    if (macroRecorderState == 1)
        return;
    beginEdit(0, 23);
    const CodeBufferPosition c0 = caret;
    if (!selecting())
        selectWordAtCaret(false);
    if (!selecting()) {
        insertText(before);
        const CodeBufferPosition mid = caret;
        insertText(after);
        setCaretPosition(mid, true);
    } else {
        // A selection can run backwards, so its ends are put in order first.
        const CodeBufferPosition s = std::min(anchor, end);
        CodeBufferPosition e = std::max(anchor, end);
        insertTextAt(s, before, true);
        // On a single line the first insertion pushes the end along. With columns 4 to 7 selected
        // and "(" inserted at 4, the ")" belongs at 8. On different lines the end column is
        // unaffected.
        if (e.line == s.line)
            e.column += before.size();
        insertTextAt(e, after, true);
        setCaretPosition(CodeBufferPosition(c0.line, c0.column + after.size()));
    }
    endEdit(EditClearColumnSelection | EditClearSelection | EditRepaintAll);
}

// Line breaks.

void CodeEdit::enter()
{
    // Recorded before the check, so the command is noted even when the document cannot be edited.
    recordCommand(45);
    if (!checkEditable())
        return;
    beginEdit(0, 8);
    if (selecting())
        deleteSelection();
    const int l = caret.line;
    // Both widths belong to the line as it is before the break and must be read before any text is
    // inserted.
    int indent = indentWidth(l);
    const int vc = visualPosition(caret).column;
    // In overwrite mode Enter breaks nothing and only moves the caret to the next line, under the
    // current indentation in mode 1 and to column 0 otherwise.
    if (globalOverwriteMode) {
        setCaretPosition(options.indentMode == 1 ? characterPosition(CodeBufferPosition(l + 1, indent))
                                                 : CodeBufferPosition(l + 1, 0),
                         true);
    } else {
        const int n = l < document.lineCount() ? document.lineLength(l) : 0;
        // An empty line has no indentation of its own, but the caret can stand in virtual space on
        // it. With the caret at column 8, the new line also starts at 8.
        if (n == 0)
            indent = caret.column;
        // Pulls the caret back to the end of the text, so that the break goes there and not into
        // virtual space.
        if (n < caret.column)
            setCaretPosition(CodeBufferPosition(l, n));
        insertText(QStringLiteral("\n"));
        if (options.indentMode == 1) {
            // On an empty new line only the caret is moved and no blanks are written, so no
            // trailing white space is left behind.
            if (document.lineLength(caret.line) == 0)
                setCaretPosition(CodeBufferPosition(caret.line, indent), true);
            else
                widenWhitespace(options.useTabs, caret, std::min(indent, vc), true);
        }
    }
    smartIndent(true);
    endEdit(0);
}

void CodeEdit::breakLine()
{
    recordCommand(46);
    if (!checkEditable())
        return;
    beginEdit(0, 8);
    if (selecting())
        deleteSelection();
    // Kept as a visual column, since tabs make character columns differ between lines. After the
    // break the caret returns to this place.
    const CodeBufferPosition p = visualPosition(caret);
    QMetaObject::invokeMethod(this, "enter");
    setCaretPosition(characterPosition(p));
    endEdit(0);
}

void CodeEdit::insertLineAbove()
{
    recordCommand(99);
    if (!checkEditable())
        return;
    beginEdit(0, 8);
    if (selecting())
        deleteSelection();
    // Breaking at the start pushes the present line down, and the step up then puts the caret on
    // the new line. insertLineBelow needs no such step, because enter already ends on the new
    // line.
    QMetaObject::invokeMethod(this, "lineStart");
    QMetaObject::invokeMethod(this, "enter");
    QMetaObject::invokeMethod(this, "lineUp");
    endEdit(0);
}

void CodeEdit::insertLineBelow()
{
    recordCommand(100);
    if (!checkEditable())
        return;
    beginEdit(0, 8);
    if (selecting())
        deleteSelection();
    QMetaObject::invokeMethod(this, "lineEnd");
    QMetaObject::invokeMethod(this, "enter");
    endEdit(0);
}

// Re-indents the caret's line from the lines above it, in mode 2 only. It scans up to contextLines
// lines, counts open levels, and remembers a reference line together with its depth. The new
// indentation is that of the reference line plus the difference in depth. For example, after "a =
// 1;" indented by 4 comes "if (x)", which opens one level; with an indent size of 4 the next line
// gets 4 + 4 = 8.
void CodeEdit::smartIndent(bool afterEnter)
{
    if (options.indentMode != 2)
        return;
    const int l = caret.line;
    const int c = caret.column;
    // true: a brace level; false: a pending single-statement level. The
    // bottom brace level is never removed.
    std::vector<bool> levels{true};
    // Stays equal to levels.size() - 1: pushes raise it, and pop is called only above the bottom
    // level.
    int depth = 0;
    int referenceLine = -1;
    int referenceDepth = 0;
    bool inComment = false;
    bool reindent = afterEnter;
    const auto pop = [&] {
        if (levels.size() > 1)
            levels.pop_back();
        --depth;
    };
    for (int n = std::max(0, l - options.contextLines); n <= l; ++n) {
        QString t = n < document.lineCount() ? document.lineText(n) : QString();
        if (n < l) {
            const int lineComment = t.indexOf(QLatin1String("//"));
            if (lineComment >= 0)
                t.truncate(lineComment);
            if (inComment) {
                const int close = t.indexOf(QLatin1String("*/"));
                if (close < 0) {
                    t.clear();
                } else {
                    t = t.mid(close + 2);
                    inComment = false;
                }
            }
            int open;
            while (!inComment && (open = t.indexOf(QLatin1String("/*"))) >= 0) {
                const int close = t.indexOf(QLatin1String("*/"), open + 2);
                if (close >= 0) {
                    t.remove(open, close + 2 - open);
                } else {
                    t.truncate(open);
                    inComment = true;
                }
            }
            // The first test that matches decides, and the brace comes first, so that "for (;;) {"
            // counts as an opened block in spite of its semicolons.
            if (t.contains(QLatin1Char('{'))) {
                // A brace after a control statement turns the pending level into a brace level and
                // adds none, so "if (x)" followed by "{" indents once and not twice.
                if (!levels.back()) {
                    levels.back() = true;
                } else {
                    levels.push_back(true);
                    ++depth;
                }
            } else if (t.contains(QLatin1Char('}'))) {
                if (depth > 0)
                    pop();
                // The closed block was also the statement that pending levels were waiting for.
                // After "if (a)", "while (b)", "{" and "}" both pending levels end here and the
                // depth is 0 again.
                while (depth > 0 && !levels.back())
                    pop();
            } else if (t.contains(QLatin1Char(';'))) {
                while (depth > 0 && !levels.back())
                    pop();
                referenceLine = n;
                referenceDepth = depth;
            } else if (holdsControlKeyword(t)) {
                levels.push_back(false);
                ++depth;
            } else {
                referenceLine = n;
                referenceDepth = depth;
            }
            continue;
        }
        static const QRegExp openAlone(QStringLiteral("^\\s*\\{\\s*$"));
        static const QRegExp closeAlone(QStringLiteral("^\\s*\\}\\s*$"));
        if (openAlone.exactMatch(t)) {
            // While typing, the line moves only if the brace stands just left of the caret. With
            // four blanks, "{" and the caret at 5, the index 4 equals 5 - 1.
            reindent = afterEnter || t.indexOf(QLatin1Char('{')) == c - 1;
            // With indented braces a level is added unless a pending statement already gives one.
            // Otherwise the pending level is dropped, and the brace lines up with its statement.
            if (options.indentOpenBrace) {
                if (levels.back()) {
                    levels.push_back(true);
                    ++depth;
                }
            } else if (!levels.back()) {
                pop();
            }
        } else if (closeAlone.exactMatch(t)) {
            reindent = afterEnter || t.indexOf(QLatin1Char('}')) == c - 1;
            // A closing brace belongs one level further out than the contents of its block, unless
            // the options indent it with them.
            if (depth > 0 && !options.indentCloseBrace)
                pop();
        }
    }
    if (!reindent)
        return;
    const int v = visualPosition(caret).column;
    const int m = indentWidth(l);
    const int h = referenceLine < 0 ? 0 : indentWidth(referenceLine);
    // The difference can be negative. If the reference line is indented by 8 at depth 1 and a
    // closing brace brings the depth to 0, a size of 4 gives 8 - 4 = 4.
    const int w = h + (depth - referenceDepth) * std::max(1, options.indentSize);
    if (checkEditable())
        removeText(CodeBufferPosition(l, 0), characterPosition(CodeBufferPosition(l, m)), true);
    widenWhitespace(options.useTabs, CodeBufferPosition(l, 0), w, true);
    // The caret keeps its distance from the start of the text. After "}" typed at 4, v is 5 and m
    // is 4; with a new width of 0 the caret lands at 1, right behind the brace.
    setCaretPosition(characterPosition(CodeBufferPosition(l, std::max(0, w + v - m))));
}

// Indentation.

void CodeEdit::indentLine(int line)
{
    beginEdit(EditClearSelection | EditClearColumnSelection, 0);
    if (!document.lineText(line).simplified().isEmpty())
        widenWhitespace(options.useTabs, CodeBufferPosition(line, 0), std::max(1, options.indentSize), true);
    endEdit(0);
}

void CodeEdit::outdentLine(int line)
{
    if (!checkEditable())
        return;
    beginEdit(EditClearSelection | EditClearColumnSelection, 0);
    const int size = std::max(1, options.indentSize);
    // Worked out first, because rewriting the white space can move the caret.
    const CodeBufferPosition target(caret.line, std::max(0, caret.column - size));
    const int w = indentWidth(line);
    removeText(CodeBufferPosition(line, 0), characterPosition(CodeBufferPosition(line, w)), true);
    // Takes off one step at most: with a size of 4, a width of 6 becomes 2 and a width of 3
    // becomes 0.
    widenWhitespace(options.useTabs, CodeBufferPosition(line, 0), w - std::min(w, size), true);
    if (caret.line == line)
        setCaretPosition(target);
    endEdit(0);
}

// Cuts the same number of columns from the lines of a block, so that they stay aligned, and
// returns that number for the caller to shift its selection by. A negative delta works to the left
// of the given column, a positive one to the right.
int CodeEdit::outdentBlock(CodeBufferPosition topLeft, int delta, int lineCount, bool recordUndo)
{
    if (!checkEditable())
        return 0;
    const int c = topLeft.column;
    const int from = delta < 0 ? std::max(0, c + delta) : c;
    const int to = delta < 0 ? c : c + delta;
    const int last = std::min(document.lineCount(), topLeft.line + lineCount);
    // The widest text found in the strip, without trailing blanks, sets what must be kept. With
    // column 8 and delta -4 the strip is 4 to 8; if one line has a letter at 4, m is 1 and columns
    // 5 to 8 go, which removes 3.
    int m = 0;
    for (int line = topLeft.line; line < last; ++line) {
        QString text = blockText(CodeBufferPosition(line, from), CodeBufferPosition(line, to));
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        m = std::max(m, int(text.size()));
    }
    if (from + m >= to)
        return 0;
    const int removed = to - from - m;
    beginEdit(0, 0);
    ++editCounter;
    restartSkippedRangesTimer();
    for (int line = topLeft.line; line < last; ++line) {
        // Both ends are limited to the line's length, so a line that ends before the cut is
        // skipped.
        const CodeBufferPosition a(line, std::min(from + m, document.lineLength(line)));
        const CodeBufferPosition b(line, std::min(to, document.lineLength(line)));
        if (a == b)
            continue;
        // The undo action needs the text and so must be created before the removal.
        if (recordUndo)
            recordAction(new CodeEditDeleteAction(document.text(a, b), a, b));
        document.removeText(a, b);
    }
    endEdit(EditRepaintAll | EditScrolled);
    return removed;
}

// Has three uses: it indents the lines of a stream selection, inserts a column of blanks for a
// block selection, or moves the text at the caret to the next tab stop. The first two need a
// selection that spans at least two lines.
void CodeEdit::tab()
{
    recordCommand(88);
    if (!checkEditable())
        return;
    const int size = std::max(1, options.indentSize);
    const bool present = hasSelection() && selecting();
    const int spanned = hasSelection() ? std::abs(anchor.line - end.line) + 1 : 1;
    if (present && selectionMode == StreamSelection && spanned >= 2) {
        beginEdit(0, 6);
        const CodeBufferPosition first = std::min(anchor, end);
        const CodeBufferPosition later = std::max(anchor, end);
        const int endLine = later.column == 0 ? later.line : later.line + 1;
        for (int line = first.line; line < endLine; ++line) {
            if (options.tabIndentsPreprocessor || !document.lineText(line).startsWith(QLatin1Char('#')))
                indentLine(line);
        }
        // The selection is stretched to whole lines and ends at column 0, so pressing Tab again
        // works on the same lines.
        setSelection(CodeEditSelection(CodeBufferPosition(first.line, 0), CodeBufferPosition(endLine, 0)), true);
        endEdit(0);
        return;
    }
    if (hasSelection() && selectionMode == BlockSelection && spanned >= 2) {
        const int left = std::min(anchor.column, end.column);
        const int top = std::min(anchor.line, end.line);
        if (present) {
            // The distance to the next tab stop: with a size of 4, column 6 gives 2 and column 8
            // gives a full 4.
            const int w = size - visualPosition(CodeBufferPosition(caret.line, left)).column % size;
            beginEdit(0, 0);
            insertTextInColumn(CodeBufferPosition(top, left), spanned, repeatedCharacter(QLatin1Char(' '), w), true);
            // The corners and the caret move with the inserted blanks, so the same text stays
            // selected.
            anchor.column += w;
            end.column += w;
            setCaretPosition(CodeBufferPosition(caret.line, caret.column + w), true);
            endEdit(EditRepaintAll);
        } else {
            const int w = size - visualPosition(caret).column % size;
            insertTextInColumn(CodeBufferPosition(top, left), spanned, repeatedCharacter(QLatin1Char(' '), w), true);
        }
        return;
    }
    if (present)
        del();
    const int v = visualPosition(caret).column;
    beginEdit(0, 8);
    fillToCaret(caret);
    widenWhitespace(options.useTabs, caret, size - v % size, true);
    endEdit(0);
}

void CodeEdit::backtab()
{
    recordCommand(89);
    if (!checkEditable())
        return;
    const int size = std::max(1, options.indentSize);
    const bool block = hasSelection() && selectionMode == BlockSelection;
    const int spanned = hasSelection() ? std::abs(anchor.line - end.line) + 1 : 1;
    if (block && (anchor.column != end.column || spanned >= 2)) {
        beginEdit(0, 0);
        const int left = std::min(anchor.column, end.column);
        const int top = std::min(anchor.line, end.line);
        // The block may have less free space than one step, so everything below is shifted by what
        // was really removed.
        const int removed = outdentBlock(CodeBufferPosition(top, left), -size, spanned, true);
        anchor.column -= removed;
        end.column -= removed;
        setCaretPosition(CodeBufferPosition(caret.line, caret.column - removed), true);
        endEdit(0);
        return;
    }
    if (hasSelection() && selecting()) {
        beginEdit(0, 7);
        const CodeBufferPosition first = std::min(anchor, end);
        const CodeBufferPosition later = std::max(anchor, end);
        const int endLine = later.column == 0 ? later.line : later.line + 1;
        for (int line = first.line; line < endLine; ++line)
            outdentLine(line);
        setSelection(CodeEditSelection(CodeBufferPosition(first.line, 0), CodeBufferPosition(endLine, 0)), true);
        endEdit(0);
        return;
    }
    const int v = visualPosition(caret).column;
    if (v == 0)
        return;
    beginEdit(0, 0);
    // Without a selection only the caret moves, back to the previous tab stop, and no text is
    // deleted. With a size of 4, column 6 gives 6 - 1 - 1 = 4 and column 8 gives 8 - 3 - 1 = 4.
    setCaretPosition(characterPosition(CodeBufferPosition(caret.line, v - (v - 1) % size - 1)));
    endEdit(0);
}

void CodeEdit::lineIndent()
{
    recordCommand(70);
    if (!checkEditable())
        return;
    beginEdit(EditClearSelection | EditClearColumnSelection, 6);
    const CodeBufferPosition target(caret.line, caret.column + std::max(1, options.indentSize));
    indentLine(caret.line);
    setCaretPosition(target);
    endEdit(0);
}

void CodeEdit::lineOutdent()
{
    recordCommand(71);
    if (!checkEditable())
        return;
    beginEdit(EditClearSelection | EditClearColumnSelection, 6);
    // outdentLine also puts the caret back, so no target is needed here as it is in lineIndent.
    outdentLine(caret.line);
    endEdit(0);
}
