#pragma once

// A character position of the memory view's whole text, and the view's
// selection: two cell addresses, each with a flag that says it was set.

#include <QtGlobal>

class MemoryWindowViewPosition {
public:
    MemoryWindowViewPosition() = default;
    MemoryWindowViewPosition(int column, int line) : m_column(column), m_line(line) {}

    int column() const { return m_column; }
    void setColumn(int column) { m_column = column; }
    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }
    bool isValid() const { return m_column >= 0 && m_line >= 0; }
    // The line stays: a position that only lost its column.
    void invalidate() { m_column = -1; }

private:
    int m_column = -1;
    int m_line = -1;
};

class MemoryWindowViewSelection {
public:
    // Index 0 is the anchor, 1 the other end; other indices do nothing.
    void clear() { m_set[0] = m_set[1] = false; }
    void setAddress(int index, quint32 address)
    {
        if (index == 0 || index == 1) {
            m_addresses[index] = address;
            m_set[index] = true;
        }
    }
    quint32 address(int index) const { return index == 0 || index == 1 ? m_addresses[index] : 0; }
    bool isSet(int index) const { return (index == 0 || index == 1) && m_set[index]; }
    bool isComplete() const { return m_set[0] && m_set[1]; }
    quint32 low() const { return qMin(m_addresses[0], m_addresses[1]); }
    quint32 high() const { return qMax(m_addresses[0], m_addresses[1]); }

private:
    quint32 m_addresses[2] = {0, 0};
    bool m_set[2] = {false, false};
};
