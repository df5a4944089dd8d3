#pragma once
// How the debugger hands a block of target memory to a window: first where
// the block starts and how many units it holds, then one value per unit.
#include "base/HException.h"

#include <QtGlobal>

class MemoryDump {
public:
    virtual ~MemoryDump();

    // addressDigits: hexadecimal digits of an address of that memory;
    // unitBytes 1, 2 or 4. An implementation may raise a count of 0 to the
    // number of units it wants.
    virtual void setRange(quint32 start, int addressDigits, int unitBytes, quint32& count) = 0;
    // The unit at the address, zero-extended.
    virtual void setEntry(quint32 address, quint32 value) = 0;
};

// Target memory that cannot be read or written.
class MemoryAccessException : public HException {
public:
    using HException::HException;
};
