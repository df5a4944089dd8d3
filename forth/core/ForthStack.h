#pragma once
// The fixed-size cell stacks of the interpreter and the control-flow stack
// used while a definition is compiled.

#include "ForthCell.h"

#include <memory>
#include <typeinfo>
#include <utility>

class ForthStack {
public:
    static constexpr int32_t capacity = 512;

    void push(const ForthCell& cell)
    {
        if (count == capacity)
            throw ForthException(-3);
        // Field by field: most cells carry no text, and assigning a null
        // string to a null string is a call worth skipping.
        ForthCell& slot = cells[count++];
        slot.region = cell.region;
        slot.value = cell.value;
        slot.fvalue = cell.fvalue;
        slot.code = cell.code;
        slot.kind = cell.kind;
        if (!slot.text.isNull() || !cell.text.isNull())
            slot.text = cell.text;
    }
    ForthCell pop()
    {
        if (count == 0)
            throw ForthException(-4);
        return std::move(cells[--count]);
    }
    // The cell n places below the top.
    const ForthCell& at(int64_t n) const
    {
        if (n < 0 || n >= count)
            throw ForthException(-24);
        return cells[count - 1 - n];
    }
    int32_t depth() const { return count; }
    void setDepth(int32_t depth) { count = depth; }

private:
    ForthCell cells[capacity];
    int32_t count = 0;
};

// A control-flow record; the subclasses are made by the compiling words.
class CSEntry {
public:
    virtual ~CSEntry();
};

// Owns the records it holds; a popped record belongs to the caller.
class ControlStack {
public:
    static constexpr int32_t capacity = 100;

    ControlStack() = default;
    ControlStack(const ControlStack&) = delete;
    ControlStack& operator=(const ControlStack&) = delete;
    ~ControlStack();

    // Takes the record; a 101st record is refused with -22.
    void push(CSEntry* record);
    std::unique_ptr<CSEntry> pop();
    CSEntry* pick(int64_t u) const;
    // Distance from the top of the n-th (1 = first) record of class T, or -1.
    template <class T> int32_t find(int32_t n) const
    {
        for (int32_t i = count - 1; i >= 0; --i) {
            if (dynamic_cast<T*>(records[i]) && --n == 0)
                return count - 1 - i;
        }
        return -1;
    }
    int32_t depth() const { return count; }
    void clear();

private:
    CSEntry* records[capacity] = {};
    int32_t count = 0;
};
