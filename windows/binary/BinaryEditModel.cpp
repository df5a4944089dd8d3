/*
 * Holds the editing rules between a byte store and a view: cursor, selection anchor, top row,
 * half-byte position, undo history, bookmarks and search. Movement goes mostly through moveCursor,
 * which scrolls, clamps, drops the selection and may grow the store. An edit is made in the store
 * first and recorded only when the store accepts it; undo and redo replay the records with
 * m_restoring set, so that moving the cursor records nothing new. The view is told of changes
 * through callbacks and may be absent.
 */
#include "BinaryEditModel.h"

#include "FileBinaryEdit.h"

#include <algorithm>

namespace {

// One flag for all models in the program: switching the mode in one editor switches it in the
// others.
bool sharedInsertMode = false;

// Clears the low four bits, so 37 gives 32. Negative values round down as well, -5 to -16, which
// pageDown can produce before it limits the result to 0.
int64_t rowStart(int64_t position)
{
    return position & ~int64_t(15);
}

} // namespace

BinaryEditView::~BinaryEditView() = default;

// A null store is replaced by an empty FileBinaryEdit without a path, so the methods can use
// m_store without a test. The model takes ownership of the store.
BinaryEditModel::BinaryEditModel(BinaryEditInterface* store, BinaryEditView* view)
    : m_store(store ? store : new FileBinaryEdit(Path())), m_view(view)
{
}

BinaryEditModel::~BinaryEditModel() = default;

// Destroys the previous store but leaves cursor, history and bookmarks; a caller that changes
// documents has to reset them, as BinaryEdit::load does with position and history.
void BinaryEditModel::setStore(BinaryEditInterface* store)
{
    m_store.reset(store ? store : new FileBinaryEdit(Path()));
}

bool BinaryEditModel::insertMode()
{
    return sharedInsertMode;
}

void BinaryEditModel::setInsertMode(bool insert)
{
    sharedInsertMode = insert;
}

void BinaryEditModel::resetPosition()
{
    m_top = m_cursor = m_anchor = 0;
    m_textMode = false;
}

// The top is always the start of a row of 16 bytes: 37 becomes 32.
void BinaryEditModel::setTop(uint32_t top)
{
    m_top = top & ~15u;
}

// m_historyIndex names the last action in effect; -1 means there is nothing to undo. Entries after
// it can be redone.
void BinaryEditModel::clearHistory()
{
    m_history.clear();
    m_historyIndex = -1;
}

bool BinaryEditModel::isBookmarked(uint32_t position) const
{
    return std::find(m_bookmarks.begin(), m_bookmarks.end(), position) != m_bookmarks.end();
}

// The visible bytes, 320 for 20 rows. 0 stands for no view or no rows, and moveCursor then does
// not scroll down to follow the cursor.
int64_t BinaryEditModel::pageSize() const
{
    return m_view ? int64_t(std::max(m_view->visibleRows(), 0)) * 16 : 0;
}

void BinaryEditModel::repaint()
{
    if (m_view)
        m_view->repaintView();
}

void BinaryEditModel::finished()
{
    if (m_view)
        m_view->editFinished();
}

void BinaryEditModel::sizeChanged()
{
    if (m_view)
        m_view->sizeChanged();
}

// A position outside 32 bits is answered here, because the cast would wrap it round to a different
// byte. The result is 0 when there is no byte, so a caller who must tell that from a real 0 passes
// ok.
uint8_t BinaryEditModel::byteAt(int64_t position, bool* ok) const
{
    uint8_t value = 0;
    bool found = false;
    if (position >= 0 && position <= int64_t(UINT32_MAX))
        m_store->byteAt(uint32_t(position), value, found);
    if (ok)
        *ok = found;
    return found ? value : 0;
}

// A new action discards those that could be redone. With five actions and two undone the index is
// 2: the list is cut to three, the new one is added and the index becomes 3.
void BinaryEditModel::record(int32_t kind, int32_t position, int32_t oldValue, int32_t newValue)
{
    if (m_historyIndex < 0)
        m_history.clear();
    else
        m_history.resize(size_t(m_historyIndex) + 1);
    m_history.push_back(BinaryEditAction{kind, position, oldValue, newValue});
    m_historyIndex = int(m_history.size()) - 1;
}

// Places the cursor, scrolls it into view and ends the selection. A negative position leaves the
// cursor where it is but still ends the selection, which callers near byte 0 rely on.
void BinaryEditModel::moveCursor(int64_t position)
{
    const int64_t page = pageSize();
    const uint32_t oldTop = m_top;
    const int oldSize = m_store->size();
    if (hasSelection())
        repaint();
    if (m_store->size() == 0) {
        m_top = 0;
        m_cursor = 0;
        // The cursor needs a byte to stand on; growing an empty store is an
        // edit like any other, undone with the rest.
        if (!m_restoring && m_store->resize(1))
            record(BinaryEditAction::Resize, 0, 0, 1);
    }
    // A target above the top makes its row the first one; a target below the page makes its row
    // the last one. With 320 bytes visible from 0, position 325 gives rowStart(325 + 16 - 320) =
    // 16, so the rows from 16 to 320 are shown.
    if (position >= 0) {
        int64_t cursor = std::min<int64_t>(position, UINT32_MAX);
        if (int64_t(m_top) > cursor)
            m_top = uint32_t(rowStart(cursor));
        else if (page > 0 && int64_t(m_top) + page <= cursor)
            m_top = uint32_t(rowStart(cursor + 16 - page));
        const int64_t size = m_store->size();
        // Not while restoring: an undo that leaves the cursor past the end must not add the bytes
        // again.
        if (cursor >= size && !m_store->isFixedSize() && !m_restoring) {
            // Moving past the end of a growable store appends zero bytes.
            if (cursor < FileBinaryEdit::maximumSize && m_store->resize(uint32_t(cursor + 1))) {
                // Moving from a size of 10 to position 20 resizes to 21; the record keeps both
                // sizes, and undo needs only the old one.
                record(BinaryEditAction::Resize, int32_t(cursor), int32_t(size), int32_t(cursor + 1));
                sizeChanged();
            }
        }
        // Reached past the end when the store is fixed, refuses to grow or is being restored. The
        // cursor goes to the last byte, and its row becomes the last one shown: for last 99 and a
        // page of 32 the top is 96 + 16 - 32 = 80.
        const int64_t last = int64_t(m_store->size()) - 1;
        if (cursor > last) {
            cursor = std::max<int64_t>(last, 0);
            m_top = last < page || last < 0 ? 0 : uint32_t(page > 0 ? rowStart(last) + 16 - page : rowStart(last));
        }
        m_cursor = uint32_t(cursor);
    }
    if (m_top != oldTop) {
        if (m_view)
            m_view->topChanged();
        repaint();
    } else if (m_store->size() != oldSize) {
        repaint();
    }
    // Anchor and cursor together mean no selection; extendTo puts the old anchor back afterwards.
    m_anchor = m_cursor;
}

// The anchor is saved first because moveCursor overwrites it.
void BinaryEditModel::extendTo(int64_t position)
{
    const uint32_t anchor = m_anchor;
    moveCursor(position);
    m_anchor = anchor;
    if (m_cursor != m_anchor)
        repaint();
}

// Holds the store at a fixed size during the move, so that a target past the end is clamped
// instead of adding bytes, then restores the flag as it was.
void BinaryEditModel::moveWithinData(int64_t position)
{
    const bool fixed = m_store->isFixedSize();
    m_store->setFixedSize(true);
    moveCursor(position);
    m_store->setFixedSize(fixed);
}

void BinaryEditModel::documentStart(bool extend)
{
    extend ? extendTo(0) : moveCursor(0);
    m_highNibble = true;
    finished();
}

void BinaryEditModel::documentEnd(bool extend)
{
    // For an empty store this is -1; moveCursor then tries to add a first byte and leaves the
    // cursor at 0.
    const int64_t last = int64_t(m_store->size()) - 1;
    extend ? extendTo(last) : moveCursor(last);
    m_highNibble = false;
    finished();
}

void BinaryEditModel::lineStart(bool extend)
{
    extend ? extendTo(rowStart(m_cursor)) : moveCursor(rowStart(m_cursor));
    m_highNibble = true;
    finished();
}

void BinaryEditModel::lineEnd(bool extend)
{
    // Sets the low four bits, so 37 leads to 47. If the last row is shorter and the store can
    // grow, moveCursor fills the row up with zero bytes.
    const int64_t target = int64_t(m_cursor) | 15;
    extend ? extendTo(target) : moveCursor(target);
    m_highNibble = false;
    finished();
}

// Without a selection the step is half a byte: from the high digit to the low digit of the byte
// before, or from the low digit to the high one of the same byte. With extend it is a whole byte.
void BinaryEditModel::charLeft(bool extend)
{
    if (m_cursor == 0 && m_highNibble)
        return;
    if (extend) {
        extendTo(int64_t(m_cursor) - 1);
    } else if (m_highNibble) {
        moveCursor(int64_t(m_cursor) - 1);
        m_highNibble = false;
    } else {
        // The cursor stays on its byte; the call is there to end the selection.
        moveCursor(m_cursor);
        m_highNibble = true;
    }
    finished();
}

void BinaryEditModel::charRight(bool extend)
{
    if (extend) {
        extendTo(int64_t(m_cursor) + 1);
    } else if (m_highNibble) {
        moveCursor(m_cursor);
        m_highNibble = false;
    } else {
        // The plain step stops at the last byte and does not grow the store.
        if (int64_t(m_cursor) >= int64_t(m_store->size()) - 1)
            return;
        moveCursor(int64_t(m_cursor) + 1);
        m_highNibble = true;
    }
    finished();
}

void BinaryEditModel::wordLeft(bool extend)
{
    // Below position 4 the target is negative, so the cursor stays and does not go to 0.
    extend ? extendTo(int64_t(m_cursor) - 4) : moveCursor(int64_t(m_cursor) - 4);
    finished();
}

void BinaryEditModel::wordRight(bool extend)
{
    extend ? extendTo(int64_t(m_cursor) + 4) : moveCursor(int64_t(m_cursor) + 4);
    finished();
}

void BinaryEditModel::lineUp(bool extend)
{
    // In the first row there is no byte above, and the selection is kept too.
    if (m_cursor >= 16)
        extend ? extendTo(int64_t(m_cursor) - 16) : moveCursor(int64_t(m_cursor) - 16);
    finished();
}

void BinaryEditModel::lineDown(bool extend)
{
    // Moves only when the byte 16 further on exists, so this step does not grow the store.
    if (int64_t(m_cursor) + 16 < m_store->size())
        extend ? extendTo(int64_t(m_cursor) + 16) : moveCursor(int64_t(m_cursor) + 16);
    finished();
}

void BinaryEditModel::pageUp()
{
    // Within the first page the target is negative: the cursor stays and the selection ends.
    moveCursor(int64_t(m_cursor) - pageSize());
    finished();
}

void BinaryEditModel::pageDown()
{
    // Top and row are taken before moveCursor changes them; their distance is restored afterwards.
    const int64_t oldTop = m_top;
    const int64_t oldRow = rowStart(m_cursor);
    // Limited to the last byte, so that paging does not grow the store.
    moveCursor(std::min<int64_t>(int64_t(m_cursor) + pageSize(), int64_t(m_store->size()) - 1));
    // The cursor keeps its place on the screen.
    const int64_t top = rowStart(oldTop - oldRow + rowStart(m_cursor));
    // With 320 bytes visible from 0 and the cursor at 37, the cursor goes to 357 in row 352 and
    // the top to 0 - 32 + 352 = 320, so the cursor remains in the third row.
    const uint32_t newTop = uint32_t(std::max<int64_t>(top, 0));
    if (newTop != m_top) {
        m_top = newTop;
        if (m_view)
            m_view->topChanged();
        repaint();
    }
    finished();
}

void BinaryEditModel::sectorUp()
{
    // 256 bytes are 16 rows; a cursor below 256 stays where it is.
    moveCursor(int64_t(m_cursor) - 256);
}

void BinaryEditModel::sectorDown()
{
    moveCursor(int64_t(m_cursor) + 256);
}

void BinaryEditModel::selectAll()
{
    moveCursor(m_store->size());
    // Set after the move, because moveCursor puts the anchor on the cursor.
    m_anchor = 0;
    repaint();
    finished();
}

// Answers whether the character belongs to the current mode, not whether the store took it. Text
// mode writes a whole byte for each character, hex mode half a byte for each digit.
bool BinaryEditModel::typeCharacter(uint32_t character)
{
    const bool growable = !m_store->isFixedSize();
    // An overwrite needs a byte under the cursor: an empty store gets one.
    if (m_store->size() == 0)
        moveCursor(m_cursor);
    if (m_textMode) {
        if (character < 1 || character > 255)
            return false;
        const uint32_t at = m_cursor;
        // Insert mode has an effect only in a store that can grow; a fixed one is overwritten.
        if (sharedInsertMode && growable) {
            if (m_store->insertByte(at, uint8_t(character))) {
                record(BinaryEditAction::Insert, int32_t(at), 0, int32_t(character));
                sizeChanged();
            }
        } else {
            // Read before the write, since undo needs the old value.
            const uint8_t old = byteAt(at);
            if (m_store->setByte(at, uint8_t(character)))
                record(BinaryEditAction::Overwrite, int32_t(at), old, int32_t(character));
        }
        // After overwriting the last byte of a growable store this adds a zero byte for the
        // cursor, recorded as an action of its own.
        moveCursor(int64_t(at) + 1);
        repaint();
        return true;
    }
    int digit;
    if (character >= '0' && character <= '9')
        digit = int(character - '0');
    else if (character >= 'a' && character <= 'f')
        digit = int(character - 'a' + 10);
    else if (character >= 'A' && character <= 'F')
        digit = int(character - 'A' + 10);
    else
        return false;
    const uint32_t at = m_cursor;
    // The first digit sets the high half. Inserting, A makes a new byte A0; overwriting, A turns
    // 5C into AC and keeps the low half.
    if (m_highNibble) {
        if (sharedInsertMode && growable) {
            if (m_store->insertByte(at, uint8_t(digit * 16))) {
                record(BinaryEditAction::Insert, int32_t(at), 0, digit * 16);
                sizeChanged();
            }
        } else {
            const uint8_t old = byteAt(at);
            const int value = digit * 16 + (old & 15);
            if (m_store->setByte(at, uint8_t(value)))
                record(BinaryEditAction::Overwrite, int32_t(at), old, value);
        }
        moveCursor(at);
        repaint();
        m_highNibble = false;
    } else {
        // The second digit overwrites in insert mode too, because the first one has already
        // inserted the byte: 7 turns A0 into A7. Each digit is its own undo step.
        bool ok = false;
        const uint8_t old = byteAt(at, &ok);
        if (ok) {
            const int value = (old & 0xF0) + digit;
            if (m_store->setByte(at, uint8_t(value)))
                record(BinaryEditAction::Overwrite, int32_t(at), old, value);
            repaint();
        }
        // On the last byte the cursor stays on the low digit, so another digit replaces that one
        // and nothing is appended.
        if (int64_t(at) < int64_t(m_store->size()) - 1) {
            moveCursor(int64_t(at) + 1);
            m_highNibble = true;
        }
    }
    finished();
    return true;
}

// In a fixed store the byte becomes 0 and the cursor moves on. Otherwise the byte is removed and
// the cursor stays, as the next byte takes its place.
void BinaryEditModel::del()
{
    if (m_store->isReadOnly()) {
        finished();
        return;
    }
    const uint32_t at = m_cursor;
    bool ok = false;
    const uint8_t old = byteAt(at, &ok);
    if (m_store->isFixedSize()) {
        if (m_store->setByte(at, 0))
            record(BinaryEditAction::Overwrite, int32_t(at), old, 0);
        moveCursor(int64_t(at) + 1);
    } else if (ok && m_store->size() == 1) {
        // The cursor would put a zero byte straight back into the emptied
        // store; writing it is the same edit, and its undo is exact.
        if (m_store->setByte(at, 0))
            record(BinaryEditAction::Overwrite, int32_t(at), old, 0);
    } else if (m_store->removeByte(at)) {
        // Removing the last byte leaves the cursor past the end: at 9 in a store now holding 9
        // bytes it goes to 8.
        if (int64_t(m_cursor) >= m_store->size())
            moveCursor(int64_t(m_cursor) - 1);
        // A selection reaching the old end ends at the new one.
        m_anchor = std::min(m_anchor, uint32_t(m_store->size()));
        sizeChanged();
        record(BinaryEditAction::Remove, int32_t(at), old, 0);
    }
    repaint();
    finished();
}

void BinaryEditModel::deleteBack()
{
    if (m_store->isReadOnly() || m_cursor == 0) {
        finished();
        return;
    }
    // The cursor goes back first, so the byte handled is the one before its old place, and the
    // cursor stays there.
    moveCursor(int64_t(m_cursor) - 1);
    const uint32_t at = m_cursor;
    bool ok = false;
    const uint8_t old = byteAt(at, &ok);
    if (m_store->isFixedSize()) {
        if (m_store->setByte(at, 0))
            record(BinaryEditAction::Overwrite, int32_t(at), old, 0);
    } else if (ok && m_store->removeByte(at)) {
        sizeChanged();
        record(BinaryEditAction::Remove, int32_t(at), old, 0);
    }
    repaint();
    finished();
}

// A growable store gets the bytes inserted before the cursor whatever the insert mode; a fixed one
// is overwritten.
void BinaryEditModel::paste(const QByteArray& bytes)
{
    if (bytes.isEmpty() || m_store->isReadOnly())
        return;
    uint32_t at = m_cursor;
    if (!m_store->isFixedSize()) {
        // The store takes all bytes or none, but each is recorded separately in ascending order,
        // so undo removes them one at a time from the last.
        if (m_store->insertBytes(at, bytes)) {
            for (int i = 0; i < bytes.size(); ++i)
                record(BinaryEditAction::Insert, int32_t(at + uint32_t(i)), 0, uint8_t(bytes[i]));
            at += uint32_t(bytes.size());
            sizeChanged();
        }
    } else {
        // Stops at the end of a fixed store: five bytes pasted at 98 of 100 change 98 and 99, and
        // the other three are dropped.
        for (int i = 0; i < bytes.size() && int64_t(at) < m_store->size(); ++i, ++at) {
            const uint8_t old = byteAt(at);
            if (m_store->setByte(at, uint8_t(bytes[i])))
                record(BinaryEditAction::Overwrite, int32_t(at), old, uint8_t(bytes[i]));
        }
    }
    moveCursor(at);
    repaint();
    finished();
}

// Sets the cursor directly: m_restoring is already off when this runs, and moveCursor would put a
// byte into an empty store and record it.
void BinaryEditModel::limitCursor()
{
    const int size = m_store->size();
    if (int64_t(m_cursor) >= size)
        m_cursor = size > 0 ? uint32_t(size - 1) : 0;
    m_anchor = m_cursor;
}

// Reverses the action at m_historyIndex and steps the index back; the action stays in the list for
// redo.
void BinaryEditModel::undo()
{
    if (m_historyIndex < 0)
        return;
    const BinaryEditAction action = m_history[size_t(m_historyIndex)];
    // Keeps moveCursor from growing the store, whose record would cut off the actions still needed
    // for redo.
    m_restoring = true;
    switch (action.kind) {
    case BinaryEditAction::Insert:
        m_store->removeByte(uint32_t(action.position));
        sizeChanged();
        m_cursor = uint32_t(action.position);
        break;
    case BinaryEditAction::Overwrite:
        m_store->setByte(uint32_t(action.position), uint8_t(action.oldValue));
        moveCursor(action.position);
        break;
    case BinaryEditAction::Remove:
        m_store->insertByte(uint32_t(action.position), uint8_t(action.oldValue));
        sizeChanged();
        moveCursor(action.position);
        break;
    case BinaryEditAction::Resize:
        m_store->resize(uint32_t(action.oldValue));
        sizeChanged();
        // An old size of 0 gives -1, which does not move the cursor; limitCursor then sets it to
        // 0.
        moveCursor(int64_t(action.oldValue) - 1);
        break;
    default:
        // An unknown kind leaves the index alone, so it is not counted as undone.
        m_restoring = false;
        return;
    }
    m_restoring = false;
    --m_historyIndex;
    limitCursor();
    repaint();
}

// Repeats the action just after m_historyIndex: with the index at 2 that is entry 3, and the index
// becomes 3.
void BinaryEditModel::redo()
{
    if (!canRedo())
        return;
    const BinaryEditAction action = m_history[size_t(m_historyIndex) + 1];
    m_restoring = true;
    switch (action.kind) {
    case BinaryEditAction::Insert:
        m_store->insertByte(uint32_t(action.position), uint8_t(action.newValue));
        sizeChanged();
        moveCursor(action.position);
        break;
    case BinaryEditAction::Overwrite:
        m_store->setByte(uint32_t(action.position), uint8_t(action.newValue));
        moveCursor(action.position);
        break;
    case BinaryEditAction::Remove:
        m_store->removeByte(uint32_t(action.position));
        sizeChanged();
        m_cursor = uint32_t(action.position);
        break;
    case BinaryEditAction::Resize:
        m_store->resize(uint32_t(action.newValue));
        sizeChanged();
        moveCursor(int64_t(action.newValue) - 1);
        break;
    default:
        m_restoring = false;
        return;
    }
    m_restoring = false;
    ++m_historyIndex;
    limitCursor();
    repaint();
}

// Marks are kept in the order they were set, not sorted, so the methods below look through the
// whole list.
void BinaryEditModel::bookmarkToggle()
{
    const auto found = std::find(m_bookmarks.begin(), m_bookmarks.end(), m_cursor);
    if (found != m_bookmarks.end())
        m_bookmarks.erase(found);
    else
        m_bookmarks.push_back(m_cursor);
    repaint();
}

// Null means there is no bookmark and nothing moves. A mark past the present end leads to the last
// byte and does not grow the store.
void BinaryEditModel::jumpToBookmark(const uint32_t* target)
{
    if (target)
        moveWithinData(*target);
}

// Takes the nearest mark after the cursor, or the first one if there is none. With marks 40, 8 and
// 20, a cursor at 20 goes to 40 and one at 40 goes to 8.
void BinaryEditModel::bookmarkNext()
{
    const uint32_t* next = nullptr;
    for (const uint32_t& mark : m_bookmarks)
        if (mark > m_cursor && (!next || mark < *next))
            next = &mark;
    if (next)
        jumpToBookmark(next);
    else
        bookmarkFirst();
}

void BinaryEditModel::bookmarkPrev()
{
    const uint32_t* previous = nullptr;
    for (const uint32_t& mark : m_bookmarks)
        if (mark < m_cursor && (!previous || mark > *previous))
            previous = &mark;
    if (previous)
        jumpToBookmark(previous);
    else
        bookmarkLast();
}

void BinaryEditModel::bookmarkFirst()
{
    const auto first = std::min_element(m_bookmarks.begin(), m_bookmarks.end());
    jumpToBookmark(first == m_bookmarks.end() ? nullptr : &*first);
}

void BinaryEditModel::bookmarkLast()
{
    const auto last = std::max_element(m_bookmarks.begin(), m_bookmarks.end());
    jumpToBookmark(last == m_bookmarks.end() ? nullptr : &*last);
}

void BinaryEditModel::bookmarkClearAll()
{
    m_bookmarks.clear();
    repaint();
}

// Searches for one byte from the cursor on and then from the start, with the size held fixed so
// that no byte is added. A value above 255 matches nothing but may still be remembered as text.
void BinaryEditModel::findNextValue(uint32_t value)
{
    const bool fixed = m_store->isFixedSize();
    m_store->setFixedSize(true);
    moveCursor(m_cursor);
    if (value <= 255) {
        // The byte under the cursor comes last, and is not looked at.
        int hit = m_store->indexOf(char(value), int(m_cursor) + 1);
        // The second search runs from byte 0, so it can find a byte at or after the cursor; only a
        // hit before the cursor counts as wrapping round.
        if (hit < 0) {
            hit = m_store->indexOf(char(value), 0);
            if (hit >= int(m_cursor))
                hit = -1;
        }
        if (hit >= 0)
            moveCursor(hit);
    }
    m_store->setFixedSize(fixed);
    // Remembered so that the text search can repeat it when called with an empty text. 0 and
    // values above 0xFFFF clear it.
    m_searchText = value == 0 || value > 0xFFFF ? QString() : QString(QChar(char16_t(value)));
}

// An empty text repeats the last search. A new text is remembered even if it cannot match.
void BinaryEditModel::findNextValue(const QString& text)
{
    if (!text.isEmpty())
        m_searchText = text;
    moveCursor(m_cursor);
    if (m_searchText.isEmpty())
        return;
    QByteArray bytes;
    bytes.reserve(m_searchText.size());
    for (const QChar c : m_searchText) {
        // Each character stands for the byte of its code: no byte matches
        // a code above 255.
        if (c.unicode() > 255)
            return;
        bytes.append(char(c.unicode()));
    }
    const int from = int(m_cursor) + 1;
    int hit;
    if (bytes.size() == 1) {
        // A single character does not wrap round.
        hit = m_store->indexOf(bytes[0], from);
    } else {
        // Matches lie whole inside the data; after the end the search goes
        // on from byte 0, up to and including a match at the cursor.
        hit = m_store->indexOf(bytes, from, m_store->size());
        // The end is set so that the last possible match starts at the cursor: for a cursor at 10
        // and three bytes it is 11 + 3 - 1 = 13, which covers 10 to 12.
        if (hit < 0)
            hit = m_store->indexOf(bytes, 0, std::min<int64_t>(int64_t(from) + bytes.size() - 1, m_store->size()));
    }
    if (hit >= 0)
        moveCursor(hit);
}

void BinaryEditModel::setData(const QByteArray& bytes)
{
    m_store->setData(bytes);
    sizeChanged();
    moveCursor(0);
    m_highNibble = true;
    finished();
}

// Undo and redo do not check the store's answer, so actions recorded under the other state are
// dropped and not replayed.
void BinaryEditModel::toggleReadOnly()
{
    m_store->toggleReadOnly();
    clearHistory();
}

void BinaryEditModel::toggleExtendFile()
{
    // The history goes too, since its inserts, removals and resizes were made under the other size
    // rule.
    m_store->setFixedSize(!m_store->isFixedSize());
    clearHistory();
    repaint();
}
