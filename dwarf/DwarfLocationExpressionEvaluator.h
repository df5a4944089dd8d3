#pragma once
// The machine of DWARF location expressions: runs DW_OP byte code on a stack
// and tells where the object lives. Everything it needs of the target it asks
// of the callbacks a debugger supplies.
#include <cstdint>

class DwarfDebuggingInformationEntry;

class DwarfLocationExpressionEvaluator {
public:
    virtual ~DwarfLocationExpressionEvaluator() = default;

    virtual uint32_t readMemoryWord(uint32_t address) = 0;
    virtual uint32_t programCounter() = 0;
    virtual uint32_t readRegister(uint32_t number) = 0;
    virtual uint64_t readTypedRegister(uint32_t number, DwarfDebuggingInformationEntry* type) = 0;
    virtual uint32_t entryValue(uint32_t number);
    virtual uint32_t readMemory(uint32_t address, uint32_t size) = 0;
    virtual uint32_t threadLocalBase() = 0;
    virtual uint32_t callFrameAddress() = 0;
    virtual uint32_t relocateAddress(uint32_t address);

    // Runs the expression of the context entry's attribute. The result is an
    // address or a value; isRegister and isValue tell which it is. A register
    // list of pieces packs one register number per byte and sets bits 31-63.
    uint64_t evaluateLocationExpression(DwarfDebuggingInformationEntry* context, const uint8_t* expression,
                                        uint32_t length, bool pushZeroFirst, bool& isRegister, bool& isValue);

    uint32_t bigEndian = 0;

    // Bounds on hostile expressions. Operations are counted over one call with
    // its nested evaluations, so a DW_OP_skip loop or a chain of frame bases
    // and entry values ends in bounded time; a push past the stack bound or a
    // nested evaluation past the depth bound ends the evaluation there.
    static constexpr uint32_t maximumOperations = 100000;
    static constexpr uint32_t maximumStackDepth = 1000;
    static constexpr uint32_t maximumNesting = 8;
};
