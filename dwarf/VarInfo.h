#pragma once
// What the DWARF evaluator hands out for target storage: a debugger marker
// with the object's DWARF type and the evaluator that reads and writes it.
#include "DebugMarkerType.h"

class DwarfDebuggingInformationEntry;
class DwarfExpressionEvaluator;

class VarInfo : public DebugMarkerType {
public:
    VarInfo(DwarfExpressionEvaluator* owner, quint32 givenKind, quint64 givenAddress,
            DwarfDebuggingInformationEntry* givenType, quint32 givenOffset, qint32 givenSize, qint32 givenBitOffset,
            quint32 givenBitSize, bool givenLittleEndian, quint32 givenAddressSize);
    // A register: kind 4 without type, offset, size or bit size; the value
    // is kept in the bit offset.
    VarInfo(DwarfExpressionEvaluator* owner, quint32 registerNumber, qint32 value, bool givenLittleEndian,
            quint32 givenAddressSize);
    VarInfo(const VarInfo&) = default;
    VarInfo& operator=(const VarInfo&) = default;

    // Reads the object through a memory block of its own: a bit field as an
    // unsigned value of the size, anything else as its type says.
    ExpressionValue value() override;
    // A register name for a register, else a decimal address (0 for none).
    void setFromString(const QString& text) override;
    QString registerText(int bias) const override;

    // The object's type; not owned.
    DwarfDebuggingInformationEntry* type = nullptr;
    // The evaluator that made the record; not owned.
    DwarfExpressionEvaluator* evaluator = nullptr;
};
