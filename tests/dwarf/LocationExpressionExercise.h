// Runs one untrusted location expression on a target whose callbacks give
// fixed values, with a context entry whose unit holds base types (for the
// typed operations) and, when the input asks, a frame-base block. The fuzzer
// and the deterministic tests share it.
#pragma once

#include "dwarf/DwarfCompilationUnit.h"
#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfEntry.h"
#include "dwarf/DwarfLocationExpressionEvaluator.h"

#include <cstddef>
#include <cstdint>

namespace locexprexercise {

// The input: a flags byte, then (with FrameBase) a length byte and that many
// bytes of frame-base expression, then the expression.
enum Flags : uint8_t {
    BigEndian = 1,
    PushZeroFirst = 2,
    FrameBase = 4,
};

class FixedTarget : public DwarfLocationExpressionEvaluator {
public:
    uint32_t readMemoryWord(uint32_t address) override { return address * 2654435761u ^ 0x5a5a5a5a; }
    uint32_t programCounter() override { return 0x08000100; }
    uint32_t readRegister(uint32_t number) override { return 0x20000000 + number * 4; }
    uint64_t readTypedRegister(uint32_t number, DwarfDebuggingInformationEntry*) override
    {
        return uint64_t(number) << 32 | 0x3f800000;
    }
    uint32_t entryValue(uint32_t number) override { return 0x20001000 + number; }
    uint32_t readMemory(uint32_t address, uint32_t size) override { return address ^ size; }
    uint32_t threadLocalBase() override { return 0x20002000; }
    uint32_t callFrameAddress() override { return 0x20003000; }
    uint32_t relocateAddress(uint32_t address) override { return address + 0x10; }
};

// A base type at the next offset of the unit (its index); size or encoding 0
// leaves that attribute out.
inline uint32_t addBaseType(DwarfCompilationUnit& unit, uint32_t size, uint32_t encoding)
{
    auto* type = new DwarfDebuggingInformationEntry(unit.bigEndian, &unit, DW_TAG_base_type);
    if (size)
        type->attributes.push_back({DW_AT_byte_size, DW_FORM_data1, DwarfValueKind::Constant, size, nullptr});
    if (encoding)
        type->attributes.push_back({DW_AT_encoding, DW_FORM_data1, DwarfValueKind::Constant, encoding, nullptr});
    return unit.appendEntry(type);
}

struct Result {
    uint64_t value = 0;
    bool isRegister = false;
    bool isValue = false;
};

inline Result exercise(const uint8_t* data, size_t size)
{
    Result result;
    if (size == 0)
        return result;
    const uint8_t flags = data[0];
    size_t position = 1;
    const uint32_t bigEndian = flags & BigEndian;

    // Offsets 0 to 8: the types the typed operations may name.
    DwarfCompilationUnit unit(bigEndian);
    addBaseType(unit, 4, DW_ATE_signed);
    addBaseType(unit, 1, DW_ATE_signed_char);
    addBaseType(unit, 2, DW_ATE_signed);
    addBaseType(unit, 8, DW_ATE_signed);
    addBaseType(unit, 4, DW_ATE_float);
    addBaseType(unit, 8, DW_ATE_float);
    addBaseType(unit, 4, DW_ATE_unsigned);
    addBaseType(unit, 3, DW_ATE_signed_fixed);
    addBaseType(unit, 0, DW_ATE_signed);
    auto* context = new DwarfDebuggingInformationEntry(bigEndian, &unit, DW_TAG_subprogram);
    unit.appendEntry(context);
    if ((flags & FrameBase) && position < size) {
        const uint32_t length = data[position++];
        if (length <= size - position) {
            context->attributes.push_back(
                {DW_AT_frame_base, DW_FORM_exprloc, DwarfValueKind::Block, length, data + position});
            position += length;
        }
    }

    FixedTarget target;
    target.bigEndian = bigEndian;
    result.value = target.evaluateLocationExpression(context, data + position, static_cast<uint32_t>(size - position),
                                                     (flags & PushZeroFirst) != 0, result.isRegister, result.isValue);
    return result;
}

} // namespace locexprexercise
