#pragma once
// The debugger's markers: an object in one of the target's memory kinds, in a
// register or held by the debugger as a constant, with its location text,
// equality and order.
#include "dwarf/expression/MarkerType.h"

class DebugMarkerType : public MarkerType {
public:
    // Kinds 0 to 3 are memory kinds.
    enum Kind : quint32 { Register = 4, Constant = 5 };

    QString toString(int offset) const override;
    bool equals(const MarkerType* other) const override;
    bool lessThan(const MarkerType* other) const override;

    // The location text of a register marker.
    virtual QString registerText(int offset) const = 0;
    virtual bool registerLessThan(quint32 first, quint32 second) const;
    // Name of the memory kind, appended to the location text; null for none.
    virtual const char* spaceName() const;

    quint32 kind = 0;
    bool littleEndian = true;
    quint32 addressSize = 4;
    // Memory: the target address; register: its number; constant: the value,
    // or with a negative size a pointer to the constant's bytes.
    quint64 address = 0;
    // Added to the address, or the byte position inside the register.
    quint32 offset = 0;
    // Negative for a constant held as bytes: their count negated.
    qint32 size = 0;
    // Counted from the most significant end; both 0 when not a bit field.
    qint32 bitOffset = 0;
    quint32 bitSize = 0;
};
