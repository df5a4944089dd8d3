#pragma once
// The compiled code of one script function or top-level program: instruction
// bytes with a source line per byte, number pool, counts, flags and the
// variable-slot template of its frame.
#include "ESInstruction.h"
#include "ESObject.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class ESCompiledCode {
public:
    // Slot flags written by the code generator.
    enum SlotFlags : uint32_t {
        ParameterSlot = 12, // bit 8 marks a parameter, bit 4 is DontDelete
        VarSlot = 6,        // DontDelete and DontEnum
        ArgumentsSlot = 2,
        FunctionNameSlot = 0,
        ParameterBit = 8,
    };
    // End of a patch chain; also the largest 16-bit operand.
    static constexpr uint32_t ChainEnd = 0xFFFF;

    // Appends one byte and its source line; the capacity goes 0, 200, 400 ...
    // (Named so beside Qt's emit keyword.)
    void emitByte(uint8_t byte, int32_t line);

    // The 16-bit operand stored at a code offset.
    uint32_t operandAt(int32_t offset) const { return uint32_t(code[offset]) << 8 | code[offset + 1]; }
    void setOperandAt(int32_t offset, uint32_t value)
    {
        code[offset] = uint8_t(value >> 8);
        code[offset + 1] = uint8_t(value);
    }

    std::vector<uint8_t> code;
    int32_t length = 0;
    int32_t capacity = 0;
    std::vector<int32_t> lines;
    std::vector<double> numberPool;
    int32_t parameterCount = 0;
    int32_t localCount = 0;
    uint8_t argumentsPrologue = 0;
    uint8_t activation = 0;
    std::vector<ESSlot> variableSlots;
    // The names the code uses; atom operands index this table, so a record
    // names up to 65,536 atoms whatever the process has interned.
    std::vector<ESAtom*> atoms;
};

// Writes one instruction of the listing ("%04x:  " and its operands, no line
// feed) and returns the offset of the next instruction. The global object names
// the global slots.
int disassembleBytecode(ESObject* globalObject, const ESCompiledCode* code, int offset, FILE* out = stdout);
// The listing of a whole record, one instruction per line.
void listCompiledCode(ESObject* globalObject, const ESCompiledCode* code, FILE* out = stdout);
