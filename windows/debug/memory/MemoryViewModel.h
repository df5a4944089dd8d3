#pragma once

// The memory view's arithmetic without a widget: the cells of one block of
// target memory, their texts in a radix, the character grid of a row, hit
// tests, the copy texts, the tool-tip text and the rules of value entry.

#include "MemoryWindowViewSelection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct MemoryViewEntry {
    enum Flag : quint32 { Read = 1, HasPrevious = 2, Changed = 4 };
    quint32 value = 0;
    quint32 flags = 0;
};

enum MemoryViewDisplayMode { DataAndText = 0, DataOnly = 1, TextOnly = 2 };
enum MemoryViewAddressOrder {
    IncrementFromAddress = 0,
    DecrementFromAddress = 1,
    DecrementToAddress = 2,
    IncrementToAddress = 3
};
enum MemoryViewCaretKind { NoCaret = 0, DataCaret = 1, TextCaret = 2 };

struct MemoryViewHit {
    int cell = -1;
    bool inText = false;
    int digit = 0;
    bool displayed = false;
    bool onCharacter = false;
};

// The environment's extended tool-tip choices, one per value row.
struct MemoryViewTipRows {
    bool binary = false;
    bool octal = false;
    bool decimal = false;
    bool unsignedDecimal = false;
    bool hexadecimal = false;
};

// One row of the value tip's table: the label, the value text in the
// colour given (#rrggbb).
QString toolTipRow(const QString& label, const QString& value, const QString& colour);

class MemoryViewModel {
public:
    static constexpr int MaxColumns = 256;
    // The most cells a view holds, whatever count the owner asks for.
    static constexpr quint32 MaxCells = 1u << 22;

    // Texts of values and addresses.
    static QString formatValue(quint32 value, bool isSigned, int radix, bool zeroFill, bool pad, int width,
                               int cellBytes);
    QString formatCell(quint32 value, bool pad = true) const;
    // Appends the padded text of a cell.
    void appendCell(QString& text, quint32 value) const;
    QString formatAddress(quint32 address) const;
    // The character of a value; '.' when not printable. The widget adds the
    // glyph-size rule of wide cells.
    static QChar plainDisplayChar(quint32 value);
    quint32 parseCell(const QString& text) const;
    bool valueFits(quint32 value) const;
    static int digitsFor(int radix, bool isSigned, int cellBytes);

    // The block. A count of 0 is raised to columns x visibleRows and written
    // back.
    void setRange(quint32 start, int addressDigits, int cellBytes, quint32& count, int columns, int visibleChars,
                  int visibleRows);
    // The buffer index, or -1 when outside.
    int setEntry(quint32 address, quint32 value);
    void clear();
    // Code: the radix with bit 0 meaning signed; true when the caret digit
    // must return to 0.
    bool setRadix(int code);
    void setColumns(int n, int visibleChars);
    void setDisplayMode(int mode) { m_displayMode = mode; }
    void setAddressOrder(int order);
    void updateAnchor();
    void updateGrouping();
    int autoColumnCount(int visibleChars) const;
    void recomputeAutoColumns(int visibleChars)
    {
        if (m_autoColumns)
            m_columns = autoColumnCount(visibleChars);
    }
    // Needed cells for the visible rows with automatic size: 1 when the
    // buffer is too small (ask the owner to read again), 2 when the count
    // changed, 0 otherwise.
    int checkAutoSize(int visibleRows);

    // Cells and addresses; i is a displayed cell index.
    int entryIndex(int i) const { return m_descending ? m_anchorIndex - i : m_anchorIndex + i; }
    const MemoryViewEntry& entry(int i) const { return m_entries[size_t(entryIndex(i))]; }
    MemoryViewEntry& entry(int i) { return m_entries[size_t(entryIndex(i))]; }
    quint32 cellAddress(int i) const { return m_start + quint32(m_cellBytes) * quint32(entryIndex(i)); }
    bool isRead(int i) const { return entry(i).flags & MemoryViewEntry::Read; }
    // The displayed cell of an address, or -1.
    int cellOfAddress(quint32 address) const;

    // The grid, in characters.
    int dataColumn(int k) const;
    int textColumn(int k) const;
    int totalChars() const;
    int totalRows() const;
    MemoryViewHit hitTest(int column, int row) const;

    // Selection.
    bool hasSelection() const { return m_selection.isComplete(); }
    bool isSelected(int i) const;
    quint32 selectionStart() const { return m_selection.low(); }
    quint32 selectionEnd() const { return m_selection.high() + quint32(m_cellBytes) - 1; }
    void selectAll();
    MemoryWindowViewSelection& selection() { return m_selection; }
    const MemoryWindowViewSelection& selection() const { return m_selection; }

    // Copy texts. displayChar maps a read value to its character.
    QString selectionText(bool textCaret) const;
    QString rowsText(int firstRow, int rowLimit, int pendingCell, const QString& pendingText) const;

    // The tool tip of a hit (empty for none). darkColour: "#rrggbb";
    // hasValuePart tells whether the text describes the cell's value.
    QString toolTipText(const MemoryViewHit& hit, const MemoryViewTipRows& rows, const QString& darkColour,
                        bool* hasValuePart = nullptr) const;

    // The character of a read value; plainDisplayChar unless the widget
    // sets its font's rule.
    std::function<QChar(quint32)> displayChar = plainDisplayChar;

    // Value entry into a read cell; false when the key is ignored. Digit
    // overwrite gives the new value; decimal entry also updates the text.
    bool overwriteDigit(int cell, int caretDigit, int digit, quint32& value) const;
    bool decimalEntry(QString& pending, int digit, bool backspace, bool minus, quint32& value) const;
    bool characterEntry(QChar character, quint32& value) const;
    // Stores a written value as a read does.
    void storeEntry(int cell, quint32 value);

    quint32 start() const { return m_start; }
    int addressDigits() const { return m_addressDigits; }
    int cellBytes() const { return m_cellBytes; }
    int count() const { return m_count; }
    int bufferCount() const { return int(m_entries.size()); }
    bool hasBuffer() const { return !m_entries.empty(); }
    int radix() const { return m_radix; }
    int radixCode() const { return m_radix | (m_signed ? 1 : 0); }
    bool isSigned() const { return m_signed; }
    bool zeroFill() const { return m_zeroFill; }
    bool decimalEntryOn() const { return m_radix == 10; }
    int digits() const { return m_digits; }
    QString placeholder() const { return QString(m_digits, QLatin1Char('-')); }
    int displayMode() const { return m_displayMode; }
    int columns() const { return m_columns; }
    bool autoColumns() const { return m_autoColumns; }
    bool autoSize() const { return m_autoSize; }
    int groupSize() const { return m_groupSize; }
    int addressOrder() const { return m_addressOrder; }
    bool descending() const { return m_descending; }

private:
    void updateDigits();

    quint32 m_start = 0;
    int m_addressDigits = 8;
    int m_cellBytes = 1;
    quint32 m_mask = 0xFF;
    std::vector<MemoryViewEntry> m_entries;
    int m_count = 0;
    int m_radix = 16;
    bool m_signed = false;
    bool m_zeroFill = true;
    int m_digits = 0;
    int m_displayMode = DataAndText;
    int m_columns = 1;
    bool m_autoColumns = true;
    int m_groupSize = 0;
    bool m_autoSize = false;
    int m_addressOrder = IncrementFromAddress;
    bool m_descending = false;
    int m_anchorIndex = 0;
    MemoryWindowViewSelection m_selection;
};
