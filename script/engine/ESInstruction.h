#pragma once
// The instruction set of the script stack machine: one opcode byte followed by
// zero, one or two 16-bit operands, high byte first.
#include <cstdint>

enum ESOpcode : uint8_t {
    OP_NUM = 0,
    OP_NUM_0 = 1,
    OP_NUM_1 = 2,
    OP_NUM_2 = 3,
    OP_NUM_3 = 4,
    OP_NUM_4 = 5,
    OP_NUM_M1 = 6,
    OP_NULL = 7,
    OP_TRUE = 8,
    OP_FALSE = 9,
    OP_UNDEFINED = 10,
    OP_THIS = 11,
    OP_STR = 12,
    OP_NEW = 13,
    OP_NEWA = 14,
    OP_DROP = 15,
    OP_DUP = 16,
    OP_VOID = 17,
    OP_TYPEOF = 18,
    OP_ENUM = 19,
    OP_NEXT = 20,
    OP_CLOSURE = 21,
    OP_MKARRAY = 22,
    OP_NEWOBJ = 23,
    OP_WITH = 24,
    OP_ENDWITH = 25,
    OP_INITF = 26,
    OP_CALLW = 27,
    OP_CALLF = 28,
    OP_CALLG = 29,
    OP_CALLA = 30,
    OP_CALLAM = 31,
    OP_CALLL = 32,
    OP_CALLLM = 33,
    OP_CALLX = 34,
    OP_GETW = 35,
    OP_GETF = 36,
    OP_GETG = 37,
    OP_GETA = 38,
    OP_GETL = 39,
    OP_GETAM = 40,
    OP_GETLM = 41,
    OP_GETX = 42,
    OP_PUTW = 43,
    OP_PUTF = 44,
    OP_PUTG = 45,
    OP_PUTA = 46,
    OP_PUTL = 47,
    OP_PUTAM = 48,
    OP_PUTLM = 49,
    OP_PUTX = 50,
    OP_ADD = 51,
    OP_ADDX = 52,
    OP_SUB = 53,
    OP_SUBX = 54,
    OP_MUL = 55,
    OP_MULX = 56,
    OP_DIV = 57,
    OP_DIVX = 58,
    OP_MOD = 59,
    OP_MODX = 60,
    OP_BITAND = 61,
    OP_BITANDX = 62,
    OP_BITOR = 63,
    OP_BITORX = 64,
    OP_BITXOR = 65,
    OP_BITXORX = 66,
    OP_SHL = 67,
    OP_SHLX = 68,
    OP_SHR = 69,
    OP_SHRX = 70,
    OP_USHR = 71,
    OP_USHRX = 72,
    OP_INC = 73,
    OP_INCG = 74,
    OP_INCA = 75,
    OP_INCL = 76,
    OP_INCM = 77,
    OP_INCLM = 78,
    OP_DEC = 79,
    OP_DECG = 80,
    OP_DECA = 81,
    OP_DECL = 82,
    OP_DECAM = 83,
    OP_DECLM = 84,
    OP_PREINCX = 85,
    OP_POSTINCX = 86,
    OP_PREDECX = 87,
    OP_POSTDECX = 88,
    OP_DELETEW = 89,
    OP_DELETEX = 90,
    OP_LT = 91,
    OP_LE = 92,
    OP_EQ = 93,
    OP_NE = 94,
    OP_IDENTITY = 95,
    OP_NOT_IDENTITY = 96, // no mnemonic in the listing; never generated
    OP_LOGNOT = 97,
    OP_BITNOT = 98,
    OP_POS = 99,
    OP_NEG = 100,
    OP_LOGAND = 101,
    OP_LOGOR = 102,
    OP_J = 103,
    OP_JT = 104,
    OP_JF = 105,
    OP_JT_DROP = 106,
    OP_JLT = 107,
    OP_RET = 108,
    OP_RETU = 109,
};

constexpr int ESOpcodeCount = 110;

// What an instruction's first operand names. The two-operand call forms add an
// argument count.
enum class ESOperand : uint8_t {
    None,
    Pool,      // index into the record's number pool
    Atom,      // index into the record's atom table
    Global,    // position in the global object's property vector
    Parameter, // index into the record's variable slots
    Local,     // index into the variable slots minus the parameter count
    Function,  // index into the context's compiled code list
    Count,     // arguments or elements
    Target,    // absolute code offset in the same record
};

struct ESInstructionInfo {
    const char* mnemonic; // null for opcodes without one
    ESOperand operand;
    bool withCount; // a second operand: the argument count of a call
};

// The table entry of an opcode; opcodes above 109 read as having no mnemonic.
const ESInstructionInfo& esInstructionInfo(uint8_t opcode);

// Bytes taken by an instruction: 1, 3 or 5 (1 for an opcode without mnemonic).
inline int esInstructionSize(uint8_t opcode)
{
    const ESInstructionInfo& info = esInstructionInfo(opcode);
    return info.operand == ESOperand::None ? 1 : info.withCount ? 5 : 3;
}
