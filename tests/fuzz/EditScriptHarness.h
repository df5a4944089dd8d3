/*
 * Bytes are decoded one at a time into operations on a CodeEdit, and the outcome of each operation
 * is checked before the next is read. Reader turns bytes into small numbers, positions and texts;
 * Model repeats the text primitives on a plain list of lines. runEditScript() gives the primitives
 * to both sides and compares the lines; after other operations the model takes over the editor's
 * text, so there only invariantsHold() and the undo test of text commands can fail. Steps still
 * open at the end are closed before undoAll(), whose result has to be the starting text.
 */
#pragma once

// An edit script decoded from outside bytes and run on a small document in a
// code editor: text primitives (positions anywhere, virtual or negative),
// block and stream selections, commands, nested steps, undo and redo. Shared
// by the fuzz target and the editor's mutation test; needs a QApplication.
// Answers false when the editor broke one of its promises: after every
// primitive the lines equal a model of the primitives' rules; after every
// operation no line holds a line break, the caret is not negative and the
// selection is whole or absent; and undoing everything gives the start back.

#include "editor/CodeEdit.h"
#include "editor/RezovoClipboard.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

namespace editscript {

// The text primitives' rules on plain lines.
class Model {
public:
    explicit Model(const QStringList& start) : lines(start) {}

    // Negative parts count as 0, then the position is made real before the text goes in: column 3
    // of an empty line gives three spaces followed by the text.
    void insertAt(int line, int column, const QString& text)
    {
        line = std::max(line, 0);
        column = std::max(column, 0);
        materialize(line, column);
        bufferInsert(line, column, text);
    }
    void remove(int l1, int c1, int l2, int c2)
    {
        CodeBufferPosition a(std::max(l1, 0), std::max(c1, 0));
        CodeBufferPosition b(std::max(l2, 0), std::max(c2, 0));
        if (b < a)
            std::swap(a, b);
        materialize(a.line, a.column);
        bufferRemove(a, b);
    }
    // The corners may come in any order. Rows past the last line are cut off and nothing is made
    // real: columns 4 and 2 turn "abcdef" into "abef", while a row of two characters or fewer
    // stays as it is.
    void removeBlock(int l1, int c1, int l2, int c2)
    {
        const int left = std::max(0, std::min(c1, c2));
        const int right = std::max({0, c1, c2});
        const int top = std::max(0, std::min(l1, l2));
        const int bottom = std::min(std::max(l1, l2), int(lines.size()) - 1);
        for (int i = bottom; i >= top; --i) {
            if (!lines.at(i).mid(left, right - left).isEmpty())
                bufferRemove(CodeBufferPosition(i, left), CodeBufferPosition(i, right));
        }
    }
    // The text goes in either as a block, part k on row k, or whole, count times. A negative count
    // means once for each part. An empty text has no parts, so it then does nothing, but with a
    // positive count it still makes the position real.
    void column(int line, int col, int count, const QString& text, bool block)
    {
        line = std::max(line, 0);
        col = std::max(col, 0);
        const QStringList parts = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        int width = 0;
        if (parts.size() >= 2 && block) {
            for (const QString& part : parts)
                width = std::max(width, int(part.size()));
        }
        const int n = count < 0 ? parts.size() : count;
        for (int k = 0; k < n; ++k) {
            if (width == 0) {
                materialize(line + k * int(parts.size()), col);
                bufferInsert(line + k * int(parts.size()), col, text);
            } else if (k < parts.size() && !parts.at(k).isEmpty()) {
                materialize(line + k, col);
                bufferInsert(line + k, col, parts.at(k));
            }
        }
    }

    QStringList lines;

private:
    void materialize(int line, int column)
    {
        const int count = lines.size();
        const int missing = count == 0 ? line : line - count + 1;
        if (missing > 0) {
            if (count == 0)
                bufferInsert(0, 0, QString(missing, QLatin1Char('\n')));
            else
                bufferInsert(count - 1, lines.last().size(), QString(missing, QLatin1Char('\n')));
        }
        const int length = line < lines.size() ? lines.at(line).size() : 0;
        // The nested call asks for column length, which needs no padding, so the recursion ends
        // after one level. Columns count characters; a tab is one.
        if (column > length)
            insertAt(line, length, QString(column - length, QLatin1Char(' ')));
    }
    // No clamping or padding happens here: callers make the position real first, or text meant for
    // a column past the end of a line would land at that end.
    void bufferInsert(int line, int column, const QString& text)
    {
        if (text.isEmpty())
            return;
        const QStringList parts = text.split(QLatin1Char('\n'));
        if (parts.size() == 1) {
            const QString old = line >= 0 && line < lines.size() ? lines.at(line) : QString();
            const QString changed = old.left(column) + text + old.mid(column);
            if (line == lines.size())
                lines.append(changed);
            else if (line >= 0 && line < lines.size())
                lines[line] = changed;
            return;
        }
        if (line >= 0 && line < lines.size()) {
            // Kept because the line is overwritten next and its tail belongs behind the last part:
            // X, a line break and Y at column 2 of "abcd" give "abX" and "Ycd".
            const QString old = lines.at(line);
            lines[line] = old.left(column) + parts.first();
            for (int i = 1; i < parts.size() - 1; ++i)
                lines.insert(line + i, parts.at(i));
            lines.insert(line + parts.size() - 1, parts.last() + old.mid(column));
        } else {
            lines += parts;
        }
    }
    void bufferRemove(const CodeBufferPosition& a, const CodeBufferPosition& b)
    {
        // Reached with an empty document: a start of (0, 0) adds no line in materialize().
        if (a.line < 0 || a.line >= lines.size())
            return;
        if (a.line == b.line) {
            lines[a.line] = lines.at(a.line).left(a.column) + lines.at(a.line).mid(b.column);
            return;
        }
        // An end past the last line has no tail, so everything behind a goes. Otherwise the tail
        // joins the start line: "abc" and "def", removed from (0, 1) to (1, 2), become "af".
        const QString tail = b.line < lines.size() ? lines.at(b.line).mid(b.column) : QString();
        lines[a.line] = lines.at(a.line).left(a.column) + tail;
        const int last = std::min(b.line, int(lines.size()) - 1);
        for (int i = last; i > a.line; --i)
            lines.removeAt(i);
    }
};

// Reads small numbers, texts and positions off the input; zeros past its end.
class Reader {
public:
    explicit Reader(const QByteArray& input) : bytes(input) {}

    bool atEnd() const { return at >= bytes.size(); }
    // The cast keeps bytes from 128 up positive; a negative value would break the ranges made with
    // % and the table indexes in runEditScript().
    int byte() { return at < bytes.size() ? static_cast<unsigned char>(bytes.at(at++)) : 0; }
    // -2 to range - 3: negative, real and virtual.
    int number(int range) { return byte() % range - 2; }
    CodeBufferPosition position(const CodeEdit& edit)
    {
        // Read into a variable first, as the order in which arguments are evaluated is not fixed
        // and the same bytes have to give the same position. With five lines the range is -2 to 8,
        // up to four lines past the last; the column runs from -2 to 37.
        const int line = number(edit.lineCount() + 6);
        return CodeBufferPosition(line, number(40));
    }
    QString text()
    {
        static const QString alphabet = QStringLiteral("ab {}()[]_\t\n\r/*\u00e9\u20ac");
        QString s;
        // Up to six characters, among them tab, both line-end characters and two outside ASCII.
        // Past the end of the input the length byte is 0 and the text empty.
        for (int n = byte() % 7; n > 0; --n)
            s += alphabet.at(byte() % alphabet.size());
        return s;
    }

private:
    QByteArray bytes;
    int at = 0;
};

inline bool invariantsHold(const CodeEdit& edit)
{
    for (const QString& line : edit.textLines()) {
        if (line.contains(QLatin1Char('\n')))
            return false;
    }
    if (edit.caret.line < 0 || edit.caret.column < 0)
        return false;
    // Inside an open step one end of the selection may be set without the other; outside, both are
    // set or neither.
    if (edit.editLevel == 0 && edit.anchor.isValid() != edit.end.isValid())
        return false;
    return (edit.anchor.isValid() || edit.anchor == CodeBufferPosition::none()) &&
           (edit.end.isValid() || edit.end == CodeBufferPosition::none());
}

constexpr int kMostLines = 1000;

// failure, when given, tells which operation broke which promise.
inline bool runEditScript(const QByteArray& input, QString* failure = nullptr)
{
    const QStringList start = {QStringLiteral("int f(int a) {"), QStringLiteral("\treturn a[0] + (b);"),
                               QStringLiteral("}"), QString(), QStringLiteral("/* c */ x")};
    CodeEdit edit;
    edit.resize(400, 300);
    edit.options.tabSize = 4;
    edit.visibleLines = 10;
    edit.setLines(start);
    Model model(start);
    Reader reader(input);
    int operations = 0;
    // A script ends once its document passes kMostLines: inserts in a column
    // multiply the lines, and every operation compares them all.
    while (!reader.atEnd() && operations++ < 300 && edit.lineCount() <= kMostLines) {
        // 0 to 3 are primitives with a rule in Model, 4 to 18 are checked without one. 17 has no
        // case of its own and ends in the inner default. Changing the 19 or the numbering gives
        // stored inputs another meaning.
        const int opcode = reader.byte() % 19;
        bool primitive = true;
        switch (opcode) {
        case 0: {
            const CodeBufferPosition p = reader.position(edit);
            // Model splits at line feeds only, so carriage returns are taken out before either
            // side gets the text.
            const QString text = reader.text().remove(QLatin1Char('\r'));
            edit.insertTextAt(p, text, true);
            model.insertAt(p.line, p.column, text);
            break;
        }
        case 1: {
            const CodeBufferPosition a = reader.position(edit);
            const CodeBufferPosition b = reader.position(edit);
            edit.removeText(a, b, true);
            model.remove(a.line, a.column, b.line, b.column);
            break;
        }
        case 2: {
            const CodeBufferPosition a = reader.position(edit);
            const CodeBufferPosition b = reader.position(edit);
            edit.removeBlock(CodeEditSelection(a, b), true);
            model.removeBlock(a.line, a.column, b.line, b.column);
            break;
        }
        case 3: {
            const CodeBufferPosition p = reader.position(edit);
            const int count = reader.number(7);
            const QString text = reader.text().remove(QLatin1Char('\r'));
            const bool block = reader.byte() & 1;
            // insertTextInColumn() is passed no block flag: the clipboard is the only thing set
            // differently for the two modes, so it is set up again before each insert, while the
            // model gets block directly.
            RezovoClipboard::instance()->changed(QClipboard::Clipboard);
            if (block)
                RezovoClipboard::instance()->setText(QStringLiteral("-"), true);
            edit.insertTextInColumn(p, count, text, true);
            model.column(p.line, p.column, count, text, block);
            break;
        }
        default:
            primitive = false;
            break;
        }
        if (!primitive) {
            switch (opcode) {
            case 4:
                edit.options.virtualSpace = reader.byte() & 1;
                edit.setCaretPosition(reader.position(edit), reader.byte() & 1);
                break;
            case 5: {
                const CodeBufferPosition a = reader.position(edit);
                const CodeBufferPosition b = reader.position(edit);
                edit.selectionMode = reader.byte() & 1 ? BlockSelection : StreamSelection;
                edit.setSelection(CodeEditSelection(a, b), false);
                break;
            }
            case 6:
                edit.typeText(reader.text());
                break;
            case 7:
                edit.commandArgument = reader.number(6);
                edit.deleteForward();
                break;
            case 8:
                edit.deleteBack();
                break;
            case 9:
            case 10:
                // Undo plays whole transactions; inside an open step it has
                // no place.
                if (edit.editLevel == 0) {
                    if (opcode == 9)
                        edit.undo();
                    else
                        edit.redo();
                }
                break;
            case 11:
                if (edit.editLevel < 3)
                    edit.beginEdit(reader.byte() << 1, reader.byte() % 25);
                break;
            case 12:
                if (edit.editLevel > 0)
                    edit.endEdit(reader.byte() << 1);
                break;
            case 13: {
                // The byte picks an entry modulo the table's size, so an added move needs no other
                // change, but it shifts which move a stored input reaches.
                void (CodeEdit::*const moves[])() = {
                    &CodeEdit::lineUp,      &CodeEdit::lineDownExtend,       &CodeEdit::lineDownBlockExtend,
                    &CodeEdit::pageDown,    &CodeEdit::pageUpExtend,         &CodeEdit::charRightBlockExtend,
                    &CodeEdit::charLeft,    &CodeEdit::wordRightExtend,      &CodeEdit::wordLeftEnd,
                    &CodeEdit::lineEnd,     &CodeEdit::lineStartToggle,      &CodeEdit::documentEndExtend,
                    &CodeEdit::topOfWindow, &CodeEdit::bottomOfWindowExtend, &CodeEdit::lineScrollDown,
                    &CodeEdit::lineNextEnd};
                (edit.*moves[reader.byte() % (sizeof(moves) / sizeof(moves[0]))])();
                break;
            }
            case 14: {
                void (CodeEdit::*const deletions[])() = {&CodeEdit::deleteLine,      &CodeEdit::deleteWordLeft,
                                                         &CodeEdit::deleteWordRight, &CodeEdit::deleteSentence,
                                                         &CodeEdit::deleteEndOfLine, &CodeEdit::deleteStartOfLine,
                                                         &CodeEdit::deleteWord,      &CodeEdit::deleteSelection};
                edit.commandArgument = reader.number(5);
                (edit.*deletions[reader.byte() % (sizeof(deletions) / sizeof(deletions[0]))])();
                break;
            }
            case 15: {
                void (CodeEdit::*const selections[])() = {&CodeEdit::selectBlock,    &CodeEdit::selectAll,
                                                          &CodeEdit::selectWord,     &CodeEdit::selectLine,
                                                          &CodeEdit::matchDelimiter, &CodeEdit::matchDelimiterExtend};
                (edit.*selections[reader.byte() % (sizeof(selections) / sizeof(selections[0]))])();
                break;
            }
            case 16:
                if (reader.byte() & 1)
                    edit.insertClipboardText(reader.text());
                else
                    edit.insertMultilineText(reader.text());
                break;
            case 18: {
                // A text command on the current selection; outside an open
                // step, one undo must give the text back and one redo redo it.
                void (CodeEdit::*const commands[])() = {&CodeEdit::tabify,
                                                        &CodeEdit::untabify,
                                                        &CodeEdit::uppercase,
                                                        &CodeEdit::camelcase,
                                                        &CodeEdit::splitcase,
                                                        &CodeEdit::switchcase,
                                                        &CodeEdit::columnTidy,
                                                        &CodeEdit::columnize,
                                                        &CodeEdit::alignLeft,
                                                        &CodeEdit::alignRight,
                                                        &CodeEdit::center,
                                                        &CodeEdit::commentSelection,
                                                        &CodeEdit::uncommentSelection,
                                                        &CodeEdit::sortAscending,
                                                        &CodeEdit::sortDescending,
                                                        &CodeEdit::joinLines,
                                                        &CodeEdit::duplicateLine,
                                                        &CodeEdit::transposeLines,
                                                        &CodeEdit::transposeWords,
                                                        &CodeEdit::deleteTrailingWhitespace,
                                                        &CodeEdit::moveSelectedLineUp,
                                                        &CodeEdit::moveSelectedLineDown};
                const int which = reader.byte() % int(sizeof(commands) / sizeof(commands[0]));
                const QStringList before = edit.textLines();
                const int steps = edit.undoList().size();
                (edit.*commands[which])();
                const QStringList after = edit.textLines();
                // A command that adds no step is not tested, since undo() would then take back an
                // earlier operation. Inside an open step the test is left out too.
                if (edit.editLevel == 0 && edit.undoList().size() == steps + 1) {
                    edit.undo();
                    const bool restored = edit.textLines() == before;
                    edit.redo();
                    if (!restored || edit.textLines() != after) {
                        if (failure)
                            *failure = QStringLiteral("text command %1 not undone exactly").arg(which);
                        return false;
                    }
                }
                break;
            }
            default:
                edit.replaceDocumentText(reader.text(), true);
                break;
            }
            // These operations have no rule in Model. Taking over the editor's lines makes the
            // comparison below true for them and gives the next primitive the right starting
            // point.
            model.lines = edit.textLines();
        }
        const bool same = edit.textLines() == model.lines;
        if (!same || !invariantsHold(edit)) {
            // The counter is already raised, so the first operation is reported as 1. The lines
            // follow, joined by bars, the editor's before the model's.
            if (failure)
                *failure = QStringLiteral("operation %1 (code %2): caret %3,%4 anchor %5,%6 end %7,%8 level %9\n")
                               .arg(operations)
                               .arg(opcode)
                               .arg(edit.caret.line)
                               .arg(edit.caret.column)
                               .arg(edit.anchor.line)
                               .arg(edit.anchor.column)
                               .arg(edit.end.line)
                               .arg(edit.end.column)
                               .arg(edit.editLevel) +
                           edit.textLines().join(QLatin1Char('|')) + QStringLiteral("\nexpected\n") +
                           model.lines.join(QLatin1Char('|'));
            return false;
        }
    }
    // A script may run out between a beginEdit() and its endEdit(); undo plays whole transactions,
    // so open steps are closed first.
    while (edit.editLevel > 0)
        edit.endEdit(0);
    edit.undoAll();
    if (failure && edit.textLines() != start)
        *failure = QStringLiteral("undo all: ") + edit.textLines().join(QLatin1Char('|'));
    return edit.textLines() == start;
}

} // namespace editscript
