#pragma once

// Undo records of the code editor: the actions one edit step recorded (text
// inserted, removed or replaced, and restore points of the caret and the
// selection) and the transaction that holds them as one undo step.

#include "CodeEditBuffer.h"

#include <QString>

#include <deque>
#include <memory>
#include <vector>

class CodeEdit;

class CodeEditAction {
public:
    virtual ~CodeEditAction();
    virtual void undo(CodeEdit* edit) = 0;
    virtual void redo(CodeEdit* edit) = 0;
    virtual QString description() const = 0;

protected:
    // The text itself up to 10 characters, else its first 10 and "...".
    static QString shortText(const QString& text);
};

class CodeEditInsertAction : public CodeEditAction {
public:
    CodeEditInsertAction(const QString& inserted, const CodeBufferPosition& from, const CodeBufferPosition& to)
        : text(inserted), start(from), end(to)
    {
    }
    void undo(CodeEdit* edit) override;
    void redo(CodeEdit* edit) override;
    QString description() const override;

    QString text;
    CodeBufferPosition start;
    CodeBufferPosition end;
};

class CodeEditDeleteAction : public CodeEditAction {
public:
    CodeEditDeleteAction(const QString& removed, const CodeBufferPosition& from, const CodeBufferPosition& to)
        : text(removed), start(from), end(to)
    {
    }
    void undo(CodeEdit* edit) override;
    void redo(CodeEdit* edit) override;
    QString description() const override;

    QString text;
    CodeBufferPosition start;
    CodeBufferPosition end;
};

// Both texts start at the position, on one line.
class CodeEditReplaceAction : public CodeEditAction {
public:
    CodeEditReplaceAction(const QString& before, const QString& after, const CodeBufferPosition& position)
        : oldText(before), newText(after), at(position)
    {
    }
    void undo(CodeEdit* edit) override;
    void redo(CodeEdit* edit) override;
    QString description() const override;

    QString oldText;
    QString newText;
    CodeBufferPosition at;

private:
    void exchange(CodeEdit* edit, const QString& present, const QString& wanted);
};

// Whole lines' texts replaced in place, as tabify and untabify change them:
// one record for any number of lines, each with its old and its new text.
class CodeEditLineTextsAction : public CodeEditAction {
public:
    struct Line {
        int line;
        QString oldText;
        QString newText;
    };
    void undo(CodeEdit* edit) override;
    void redo(CodeEdit* edit) override;
    QString description() const override;

    // A deque grows without moving the lines it holds.
    std::deque<Line> lines;
};

// Brings the caret back on undo; nothing on redo.
class CodeEditCaretRestorePointAction : public CodeEditAction {
public:
    explicit CodeEditCaretRestorePointAction(const CodeBufferPosition& position) : caret(position) {}
    void undo(CodeEdit* edit) override;
    void redo(CodeEdit*) override {}
    QString description() const override;

    CodeBufferPosition caret;
};

// Brings the selection back on undo; nothing on redo.
class CodeEditSelectionRestorePointAction : public CodeEditAction {
public:
    CodeEditSelectionRestorePointAction(const CodeBufferPosition& from, const CodeBufferPosition& to, int mode)
        : anchor(from), end(to), selectionMode(mode)
    {
    }
    void undo(CodeEdit* edit) override;
    void redo(CodeEdit*) override {}
    QString description() const override;

    CodeBufferPosition anchor;
    CodeBufferPosition end;
    int selectionMode;
};

// One undo step: its actions in recording order and the command kind that
// names it in the undo and redo menus.
class CodeEditTransaction {
public:
    explicit CodeEditTransaction(int kind);
    CodeEditTransaction(const CodeEditTransaction&) = delete;
    CodeEditTransaction& operator=(const CodeEditTransaction&) = delete;

    int kind() const { return transactionKind; }
    // The kind's menu text; "Macro" for 0, 23 and unknown kinds.
    QString description() const;
    static QString kindDescription(int kind);
    bool isEmpty() const { return actions.empty(); }
    int actionCount() const { return int(actions.size()); }
    const CodeEditAction* action(int i) const { return actions.at(size_t(i)).get(); }
    void append(CodeEditAction* action);
    // Moves every action of the other transaction here.
    void append(CodeEditTransaction& other);
    // Last action first.
    void undo(CodeEdit* edit);
    // First action first.
    void redo(CodeEdit* edit);
    // Unique for the life of the process; never reused after deletion.
    quint64 identity() const { return serial; }

    CodeBufferPosition caretAfter;

private:
    std::vector<std::unique_ptr<CodeEditAction>> actions;
    int transactionKind;
    quint64 serial;
};
