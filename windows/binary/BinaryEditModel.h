#pragma once

// BinaryEditModel: the editing state of a binary editor without its widget:
// top row, cursor and selection, the nibble, the undo history, bookmarks,
// the search text, and every operation that moves the cursor or changes the
// bytes. The editor widget is its view, told through BinaryEditView when to
// repaint, follow the top row or say that an edit has finished.

#include "BinaryEditInterface.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// One undo record.
struct BinaryEditAction {
    enum Kind { Insert = 1, Overwrite = 2, Remove = 4, Resize = 8 };
    int32_t kind;
    int32_t position;
    // Overwrite: the byte before; remove: the removed byte; resize: the size
    // before; insert: 0.
    int32_t oldValue;
    // Insert and overwrite: the byte written; remove: 0; resize: the size
    // after.
    int32_t newValue;
};

class BinaryEditView {
public:
    virtual ~BinaryEditView();
    // Rows the view shows: its contents height over the row height.
    virtual int visibleRows() const { return 0; }
    virtual void repaintView() {}
    // The scroll range follows the store's size.
    virtual void sizeChanged() {}
    // The scroll bar follows the top row.
    virtual void topChanged() {}
    virtual void editFinished() {}
};

class BinaryEditModel {
public:
    // The model edits the store and owns it; a null store is an empty,
    // writable one.
    explicit BinaryEditModel(BinaryEditInterface* store = nullptr, BinaryEditView* view = nullptr);
    ~BinaryEditModel();
    BinaryEditModel(const BinaryEditModel&) = delete;
    BinaryEditModel& operator=(const BinaryEditModel&) = delete;

    BinaryEditInterface* store() const { return m_store.get(); }
    // Disposes of the previous store.
    void setStore(BinaryEditInterface* store);
    void setView(BinaryEditView* view) { m_view = view; }
    // Top, cursor and anchor 0, hex mode.
    void resetPosition();

    uint32_t top() const { return m_top; }
    // Rows past the end show blanks, so any multiple of 16 will do.
    void setTop(uint32_t top);
    uint32_t cursor() const { return m_cursor; }
    uint32_t anchor() const { return m_anchor; }
    bool hasSelection() const { return m_cursor != m_anchor; }
    uint32_t selectionStart() const { return std::min(m_cursor, m_anchor); }
    // Exclusive.
    uint32_t selectionEnd() const { return std::max(m_cursor, m_anchor); }
    bool isHighNibble() const { return m_highNibble; }
    void setHighNibble(bool high) { m_highNibble = high; }
    bool isTextMode() const { return m_textMode; }
    void setTextMode(bool text) { m_textMode = text; }
    const std::vector<BinaryEditAction>& history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    bool canUndo() const { return m_historyIndex >= 0; }
    bool canRedo() const { return m_historyIndex + 1 < int(m_history.size()); }
    void clearHistory();
    const std::vector<uint32_t>& bookmarks() const { return m_bookmarks; }
    bool isBookmarked(uint32_t position) const;
    const QString& searchText() const { return m_searchText; }

    // Shared by every binary editor of the process: typing inserts instead
    // of overwriting.
    static bool insertMode();
    static void setInsertMode(bool insert);

    // Moves the cursor and drops the selection; a target before byte 0
    // keeps the cursor. Scrolls to keep the cursor in view; a fixed-size
    // store keeps it on its last byte, a growable one grows (undoably).
    void moveCursor(int64_t position);
    // The same, keeping the anchor: the selection runs from it to the cursor.
    void extendTo(int64_t position);
    // Puts the cursor on a position, never growing the store.
    void moveWithinData(int64_t position);

    void documentStart(bool extend);
    void documentEnd(bool extend);
    void lineStart(bool extend);
    void lineEnd(bool extend);
    void charLeft(bool extend);
    void charRight(bool extend);
    void wordLeft(bool extend);
    void wordRight(bool extend);
    void lineUp(bool extend);
    void lineDown(bool extend);
    void pageUp();
    void pageDown();
    // No finished notice.
    void sectorUp();
    void sectorDown();
    void selectAll();

    // A typed character (its Unicode value): a byte in text mode, a digit in
    // hex mode; false when it is not acceptable there.
    bool typeCharacter(uint32_t character);
    void del();
    void deleteBack();
    // The bytes at the cursor: inserted into a growable store, written over
    // a fixed one.
    void paste(const QByteArray& bytes);
    void undo();
    void redo();

    void bookmarkToggle();
    void bookmarkNext();
    void bookmarkPrev();
    void bookmarkFirst();
    void bookmarkLast();
    void bookmarkClearAll();

    // The next byte of the value after the cursor, wrapping round; the
    // search text becomes that byte.
    void findNextValue(uint32_t value);
    // The next occurrence of the text (one byte a character), wrapping
    // round unless it is a single character; an empty text repeats the last.
    void findNextValue(const QString& text);

    void setData(const QByteArray& bytes);
    void toggleReadOnly();
    void toggleExtendFile();

    // The view's rows times 16.
    int64_t pageSize() const;

private:
    void record(int32_t kind, int32_t position, int32_t oldValue, int32_t newValue);
    void repaint();
    void finished();
    void sizeChanged();
    uint8_t byteAt(int64_t position, bool* ok = nullptr) const;
    void jumpToBookmark(const uint32_t* target);
    void limitCursor();

    std::unique_ptr<BinaryEditInterface> m_store;
    BinaryEditView* m_view;
    uint32_t m_top = 0;
    uint32_t m_cursor = 0;
    uint32_t m_anchor = 0;
    bool m_highNibble = true;
    std::vector<BinaryEditAction> m_history;
    int m_historyIndex = -1;
    QString m_searchText;
    bool m_textMode = false;
    std::vector<uint32_t> m_bookmarks;
    // Undo and redo put the cursor back without growing an emptied store.
    bool m_restoring = false;
};
