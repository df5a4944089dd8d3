/*
 * Implements the owning stack of control-flow records: push takes a record over, pop hands it
 * back, and whatever remains is deleted with the stack.
 */
#include "ForthStack.h"

CSEntry::~CSEntry() = default;

ControlStack::~ControlStack()
{
    clear();
}

void ControlStack::push(CSEntry* record)
{
    if (count == capacity) {
        // The record is already owned here, so a refused one is deleted; the caller must not touch
        // it again.
        delete record;
        throw ForthException(-22, QStringLiteral("control stack overflow"));
    }
    records[count++] = record;
}

std::unique_ptr<CSEntry> ControlStack::pop()
{
    if (count == 0)
        throw ForthException(-22, QStringLiteral("control stack underflow"));
    CSEntry* record = records[--count];
    records[count] = nullptr;
    return std::unique_ptr<CSEntry>(record);
}

CSEntry* ControlStack::pick(int64_t u) const
{
    if (u < 0 || u >= count)
        throw ForthException(-22, QStringLiteral("CS-PICK outside stack"));
    // pick(0) is the top; the record stays owned by the stack.
    return records[count - 1 - u];
}

void ControlStack::clear()
{
    while (count > 0) {
        delete records[--count];
        records[count] = nullptr;
    }
}
