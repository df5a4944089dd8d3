/*
 * Replays recorded edits on the editor in either direction. A transaction owns its actions and
 * walks them backwards to undo and forwards to redo, so each one meets the text its stored
 * positions were taken from. Text actions change the document and then place the caret, while
 * restore points act on undo alone. The transaction's kind number picks its menu text from a fixed
 * table.
 */
#include "CodeEditUndo.h"

#include "CodeEdit.h"

CodeEditAction::~CodeEditAction() = default;

QString CodeEditAction::shortText(const QString& text)
{
    return text.size() <= 10 ? text : text.left(10) + QLatin1String("...");
}

void CodeEditInsertAction::undo(CodeEdit* edit)
{
    // Removal goes by position alone and does not compare the text, so start and end must enclose
    // exactly what was inserted.
    edit->removeText(start, end, false);
    edit->setCaretPosition(start);
}

void CodeEditInsertAction::redo(CodeEdit* edit)
{
    edit->insertTextAt(start, text, false);
    edit->setCaretPosition(end);
}

QString CodeEditInsertAction::description() const
{
    return QStringLiteral("Insert \"%1\"").arg(shortText(text));
}

void CodeEditDeleteAction::undo(CodeEdit* edit)
{
    edit->insertTextAt(start, text, false);
    edit->setCaretPosition(end);
}

void CodeEditDeleteAction::redo(CodeEdit* edit)
{
    edit->removeText(start, end, false);
    edit->setCaretPosition(start);
}

QString CodeEditDeleteAction::description() const
{
    return QStringLiteral("Delete \"%1\"").arg(shortText(text));
}

// Adding a length to the column finds the end only because both texts lie on one line. Replacing
// "foo" by "count" at column 4 removes columns 4 to 7 and leaves the caret at 9.
void CodeEditReplaceAction::exchange(CodeEdit* edit, const QString& present, const QString& wanted)
{
    edit->removeText(at, CodeBufferPosition(at.line, at.column + present.size()), false);
    edit->insertTextAt(at, wanted, false);
    edit->setCaretPosition(CodeBufferPosition(at.line, at.column + wanted.size()));
}

void CodeEditReplaceAction::undo(CodeEdit* edit)
{
    exchange(edit, newText, oldText);
}

void CodeEditReplaceAction::redo(CodeEdit* edit)
{
    exchange(edit, oldText, newText);
}

QString CodeEditReplaceAction::description() const
{
    return QStringLiteral("Replace \"%1\"").arg(shortText(oldText));
}

// The caret goes to the end of each line as it changes; the view follows the
// first and the last of them.
void CodeEditLineTextsAction::undo(CodeEdit* edit)
{
    if (lines.empty())
        return;
    // Goes backwards so that a line recorded twice ends with its oldest text.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // The lines are written straight to the document, not through removeText and insertTextAt,
        // so the edit counter is raised here for each line and the timer restarted once after the
        // loop.
        ++edit->editCounter;
        edit->document.setLineText(it->line, it->oldText);
    }
    edit->restartSkippedRangesTimer();
    // The last line is visited first, so the caret comes to rest on the first; redo visits them
    // the other way round.
    edit->setCaretPosition(CodeBufferPosition(lines.back().line, lines.back().oldText.size()));
    edit->setCaretPosition(CodeBufferPosition(lines.front().line, lines.front().oldText.size()));
}

void CodeEditLineTextsAction::redo(CodeEdit* edit)
{
    // front and back below need at least one line.
    if (lines.empty())
        return;
    for (const Line& changed : lines) {
        ++edit->editCounter;
        edit->document.setLineText(changed.line, changed.newText);
    }
    edit->restartSkippedRangesTimer();
    edit->setCaretPosition(CodeBufferPosition(lines.front().line, lines.front().newText.size()));
    edit->setCaretPosition(CodeBufferPosition(lines.back().line, lines.back().newText.size()));
}

QString CodeEditLineTextsAction::description() const
{
    if (lines.size() == 1)
        return QStringLiteral("Replace \"%1\"").arg(shortText(lines.front().oldText));
    return QStringLiteral("Replace %1 lines").arg(lines.size());
}

void CodeEditCaretRestorePointAction::undo(CodeEdit* edit)
{
    edit->setCaretPosition(caret);
}

QString CodeEditCaretRestorePointAction::description() const
{
    return QStringLiteral("Caret positioned at %1, %2").arg(caret.column).arg(caret.line);
}

// Sets only the selection fields; the caret stays where the other actions put it.
void CodeEditSelectionRestorePointAction::undo(CodeEdit* edit)
{
    edit->anchor = anchor;
    edit->end = end;
    edit->selectionMode = selectionMode;
}

QString CodeEditSelectionRestorePointAction::description() const
{
    return QStringLiteral("Text Selected");
}

namespace {

// Raised before use, so the first transaction gets 1 and no transaction has 0. There is no
// locking, so transactions must be created on one thread.
quint64 nextTransactionSerial = 0;

// Indexed by kind, so the order is fixed: an entry put in the middle would rename every later
// kind. Kinds 8 and 9 share the text "Typing".
const char* const transactionKindTexts[] = {"Macro",
                                            "Cut",
                                            "Paste",
                                            "Delete",
                                            "Move",
                                            "Copy",
                                            "Indent",
                                            "Outdent",
                                            "Typing",
                                            "Typing",
                                            "Make Uppercase",
                                            "Make Lowercase",
                                            "Switch Case",
                                            "Comment",
                                            "Uncomment",
                                            "Sort Ascending",
                                            "Sort Descending",
                                            "Transpose Lines",
                                            "Transpose Words",
                                            "Template Expansion",
                                            "Tabify",
                                            "Untabify",
                                            "Align",
                                            "Macro"};

} // namespace

CodeEditTransaction::CodeEditTransaction(int kind) : transactionKind(kind), serial(++nextTransactionSerial) {}

QString CodeEditTransaction::kindDescription(int kind)
{
    // Taken from the table itself, so the range check follows when entries are added at the end.
    const int count = int(sizeof(transactionKindTexts) / sizeof(transactionKindTexts[0]));
    return QString::fromLatin1(kind >= 0 && kind < count ? transactionKindTexts[kind] : "Macro");
}

QString CodeEditTransaction::description() const
{
    return kindDescription(transactionKind);
}

// Takes ownership: the action must come from new and must not be deleted by the caller.
void CodeEditTransaction::append(CodeEditAction* action)
{
    actions.emplace_back(action);
}

// The other transaction must not be this one, as growing the vector would invalidate the running
// loop. Its caretAfter is not taken over.
void CodeEditTransaction::append(CodeEditTransaction& other)
{
    for (std::unique_ptr<CodeEditAction>& action : other.actions)
        actions.push_back(std::move(action));
    // Moving leaves null pointers behind; clearing them makes the other transaction properly empty
    // and harmless to replay.
    other.actions.clear();
}

void CodeEditTransaction::undo(CodeEdit* edit)
{
    // Later positions assume the earlier edits are in place. After "ab" at column 0 and "c" at
    // column 2, undo must take out "c" before "ab".
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        (*it)->undo(edit);
}

void CodeEditTransaction::redo(CodeEdit* edit)
{
    for (const std::unique_ptr<CodeEditAction>& action : actions)
        action->redo(edit);
}
