/*
 * Replays a byte string as an editing session on a BinaryEditModel over a FileBinaryEdit and
 * judges the result. After each operation binaryEditInRange checks the positions, and the baseline
 * is renewed while the history is empty. At the end the history is undone, redone and undone
 * again, with the bytes compared to the baseline after both undo passes. Insert mode belongs to
 * the model class and not to one model, so it is saved before the run and put back after it.
 */
#pragma once

// A byte file and a sequence of editing operations decoded from outside
// bytes, run through the binary editor's widget-free model. Byte 0 holds the
// flags (bit 0 fixed size, bit 1 insert mode, bit 2 text mode, bits 3 to 5
// the rows of the view), bytes 1 and 2 the length of the file that follows;
// the rest are operations, some with an argument byte. Answers false when
// the cursor, the selection, the top row or the history leave their ranges,
// or when undoing everything does not restore the bytes as they were when
// the history last began.

#include "windows/binary/BinaryEditModel.h"
#include "windows/binary/FileBinaryEdit.h"

#include <QByteArray>
#include <QString>

// Stands in for the widget by answering the row count. The rows can change in the middle of a run,
// and zero rows is among the cases tried.
class BinaryEditHarnessView : public BinaryEditView {
public:
    int visibleRows() const override { return rows; }
    int rows = 0;
};

// Checks what has to hold between any two operations. It only reads the model, so it can be called
// after every step.
inline bool binaryEditInRange(const BinaryEditModel& model)
{
    const int64_t size = model.store()->size();
    // A row shows 16 bytes, so the top offset has to be the start of a row.
    if (size < 0 || model.top() % 16 != 0)
        return false;
    // The cursor stands on an existing byte, 0 to size - 1; an empty file has none and allows only
    // 0.
    if (size == 0 ? model.cursor() != 0 : int64_t(model.cursor()) >= size)
        return false;
    // The anchor may equal the size, one past the last byte, so that a selection can include that
    // byte.
    if (int64_t(model.anchor()) > size)
        return false;
    // The index names the last applied entry; -1 means that none is applied.
    if (model.historyIndex() < -1 || model.historyIndex() >= int(model.history().size()))
        return false;
    // No address may be bookmarked twice, so each pair is compared once.
    const auto& marks = model.bookmarks();
    for (size_t i = 0; i < marks.size(); ++i)
        for (size_t j = i + 1; j < marks.size(); ++j)
            if (marks[i] == marks[j])
                return false;
    return true;
}

// Input shorter than the three header bytes passes without a run. A failed check ends the
// operations early, but control still reaches the line that restores insert mode.
inline bool runBinaryEdit(const QByteArray& input)
{
    if (input.size() < 3)
        return true;
    const uint8_t flags = uint8_t(input[0]);
    // The length is big-endian, cut to 12 bits and then to the bytes present: 0x12 0x34 gives
    // 0x234, or 564, but in an input of 10 bytes only 7.
    const int length = std::min((uint8_t(input[1]) << 8 | uint8_t(input[2])) & 0x0FFF, input.size() - 3);
    const QByteArray original = input.mid(3, length);
    const QByteArray operations = input.mid(3 + length);

    BinaryEditHarnessView view;
    // Flags 0x2A, binary 101010, give 5 rows and insert mode.
    view.rows = (flags >> 3) & 7;
    auto* store = new FileBinaryEdit(Path());
    store->setData(original);
    store->setFixedSize(flags & 1);
    // The view is declared before the model that gets its address, so it is destroyed after it.
    BinaryEditModel model(store, &view);
    const bool insertWas = BinaryEditModel::insertMode();
    BinaryEditModel::setInsertMode(flags & 2);
    model.setTextMode(flags & 4);

    QByteArray baseline = original;
    bool ok = true;
    for (int i = 0; i < operations.size() && ok; ++i) {
        const uint8_t op = uint8_t(operations[i]);
        // The byte after the operation, or 0 at the end. Cases that consume it advance i
        // themselves.
        const uint8_t argument = i + 1 < operations.size() ? uint8_t(operations[i + 1]) : 0;
        // The top bit extends the selection: 0x85 is case 5, charRight, with extend set.
        const bool extend = op & 0x80;
        switch (op & 0x7F) {
        case 0:
            model.documentStart(extend);
            break;
        case 1:
            model.documentEnd(extend);
            break;
        case 2:
            model.lineStart(extend);
            break;
        case 3:
            model.lineEnd(extend);
            break;
        case 4:
            model.charLeft(extend);
            break;
        case 5:
            model.charRight(extend);
            break;
        case 6:
            model.wordLeft(extend);
            break;
        case 7:
            model.wordRight(extend);
            break;
        case 8:
            model.lineUp(extend);
            break;
        case 9:
            model.lineDown(extend);
            break;
        case 10:
            model.pageUp();
            break;
        case 11:
            model.pageDown();
            break;
        case 12:
            model.sectorUp();
            break;
        case 13:
            model.sectorDown();
            break;
        case 14:
            model.selectAll();
            break;
        case 15:
            model.typeCharacter(argument);
            ++i;
            break;
        case 16:
            model.del();
            break;
        case 17:
            model.deleteBack();
            break;
        case 18:
            model.undo();
            break;
        case 19:
            model.redo();
            break;
        case 20:
            model.bookmarkToggle();
            break;
        case 21:
            model.bookmarkNext();
            break;
        case 22:
            model.bookmarkPrev();
            break;
        case 23:
            model.bookmarkClearAll();
            break;
        case 24:
            model.findNextValue(uint32_t(argument));
            ++i;
            break;
        case 25: {
            // One to eight characters, cut to what follows the argument. With 10 bytes, i = 6 and
            // argument 12, 5 are wanted and 2 remain, so i ends on 9, the last byte. For an
            // operation in the last place the remainder is -1, hence the max with 0.
            const int count = std::min(argument % 8 + 1, operations.size() - i - 2);
            model.findNextValue(QString::fromLatin1(operations.constData() + i + 2, std::max(count, 0)));
            i += 1 + std::max(count, 0);
            break;
        }
        case 26: {
            const int count = std::min(int(argument), operations.size() - i - 2);
            model.paste(operations.mid(i + 2, std::max(count, 0)));
            i += 1 + std::max(count, 0);
            break;
        }
        case 27:
            // Targets run from -100 to 9335, so they can fall before the start and past the end of
            // the file.
            model.moveCursor(int64_t(argument) * 37 - 100);
            break;
        case 28:
            model.moveWithinData(int64_t(argument) * 997);
            ++i;
            break;
        case 29:
            model.toggleExtendFile();
            break;
        case 30:
            model.toggleReadOnly();
            break;
        case 31:
            model.setTextMode(!model.isTextMode());
            break;
        case 32:
            BinaryEditModel::setInsertMode(!BinaryEditModel::insertMode());
            break;
        case 33:
            view.rows = argument % 9;
            ++i;
            break;
        case 34:
            model.setTop(uint32_t(argument) * 16);
            ++i;
            break;
        default:
            // Other values are typed as they are, top bit included: 0x41 types character 65.
            model.typeCharacter(op);
            break;
        }
        ok = binaryEditInRange(model);
        // An empty history means that undo cannot go back past this point, so the present bytes
        // are what a full undo has to reach.
        if (model.history().empty())
            baseline = static_cast<FileBinaryEdit*>(model.store())->bytes();
    }

    // Every step back, then forward and back again, keeps its promise.
    if (ok) {
        while (model.canUndo() && ok) {
            model.undo();
            ok = binaryEditInRange(model);
        }
        ok = ok && static_cast<FileBinaryEdit*>(model.store())->bytes() == baseline;
        while (model.canRedo() && ok) {
            model.redo();
            ok = binaryEditInRange(model);
        }
        const int redone = model.historyIndex();
        // After all redo steps the index is on the last entry, or below 0 when there is nothing to
        // redo.
        ok = ok && (redone < 0 || redone == int(model.history().size()) - 1);
        while (model.canUndo() && ok)
            model.undo();
        ok = ok && static_cast<FileBinaryEdit*>(model.store())->bytes() == baseline;
    }
    // Without this the mode set by one input would carry over into the next.
    BinaryEditModel::setInsertMode(insertWas);
    return ok;
}
