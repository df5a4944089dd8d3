/*
 * Defines the bytecode format in one table, appends bytes to a record and prints a record as a
 * readable listing. An opcode's table entry tells the disassembler how to read its operands, which
 * are then looked up in the record's number pool, atoms and variable slots or in the global
 * object's properties. Code bytes and source lines grow in step, one line per byte. The listing
 * starts at offset 0 and takes each next offset from the instruction just printed, so it stays
 * aligned only from one instruction boundary to the next.
 */
#include "ESCompiledCode.h"

#include "ESAtom.h"

#include <QByteArray>
#include <cmath>

namespace {

using O = ESOperand;

// The opcode value is the index, so an entry added or moved without the same change to the opcode
// numbering shifts the meaning of those behind it. The last field is true for calls that carry a
// second 16-bit operand, the argument count. The entry with a null mnemonic holds the place of its
// opcode value and keeps the later ones aligned.
const ESInstructionInfo instructionTable[ESOpcodeCount] = {
    {"NUM", O::Pool, false},         {"NUM_0", O::None, false},      {"NUM_1", O::None, false},
    {"NUM_2", O::None, false},       {"NUM_3", O::None, false},      {"NUM_4", O::None, false},
    {"NUM_M1", O::None, false},      {"NULL", O::None, false},       {"TRUE", O::None, false},
    {"FALSE", O::None, false},       {"UNDEFINED", O::None, false},  {"THIS", O::None, false},
    {"STR", O::Atom, false},         {"NEW", O::None, false},        {"NEWA", O::Count, false},
    {"DROP", O::None, false},        {"DUP", O::None, false},        {"VOID", O::None, false},
    {"TYPEOF", O::None, false},      {"ENUM", O::None, false},       {"NEXT", O::Target, false},
    {"CLOSURE", O::Function, false}, {"MKARRAY", O::Count, false},   {"NEWOBJ", O::None, false},
    {"WITH", O::None, false},        {"ENDWITH", O::None, false},    {"INITF", O::Atom, false},
    {"CALLW", O::Atom, true},        {"CALLF", O::Atom, true},       {"CALLG", O::Global, true},
    {"CALLA", O::Parameter, true},   {"CALLAM", O::Parameter, true}, {"CALLL", O::Local, true},
    {"CALLLM", O::Local, true},      {"CALLX", O::Count, false},     {"GETW", O::Atom, false},
    {"GETF", O::Atom, false},        {"GETG", O::Global, false},     {"GETA", O::Parameter, false},
    {"GETL", O::Local, false},       {"GETAM", O::Parameter, false}, {"GETLM", O::Local, false},
    {"GETX", O::None, false},        {"PUTW", O::Atom, false},       {"PUTF", O::Atom, false},
    {"PUTG", O::Global, false},      {"PUTA", O::Parameter, false},  {"PUTL", O::Local, false},
    {"PUTAM", O::Parameter, false},  {"PUTLM", O::Local, false},     {"PUTX", O::None, false},
    {"ADD", O::None, false},         {"ADDX", O::None, false},       {"SUB", O::None, false},
    {"SUBX", O::None, false},        {"MUL", O::None, false},        {"MULX", O::None, false},
    {"DIV", O::None, false},         {"DIVX", O::None, false},       {"MOD", O::None, false},
    {"MODX", O::None, false},        {"BITAND", O::None, false},     {"BITANDX", O::None, false},
    {"BITOR", O::None, false},       {"BITORX", O::None, false},     {"BITXOR", O::None, false},
    {"BITXORX", O::None, false},     {"SHL", O::None, false},        {"SHLX", O::None, false},
    {"SHR", O::None, false},         {"SHRX", O::None, false},       {"USHR", O::None, false},
    {"USHRX", O::None, false},       {"INC", O::None, false},        {"INCG", O::Global, false},
    {"INCA", O::Parameter, false},   {"INCL", O::Local, false},      {"INCM", O::Parameter, false},
    {"INCLM", O::Local, false},      {"DEC", O::None, false},        {"DECG", O::Global, false},
    {"DECA", O::Parameter, false},   {"DECL", O::Local, false},      {"DECAM", O::Parameter, false},
    {"DECLM", O::Local, false},      {"PREINCX", O::None, false},    {"POSTINCX", O::None, false},
    {"PREDECX", O::None, false},     {"POSTDECX", O::None, false},   {"DELETEW", O::Atom, false},
    {"DELETEX", O::None, false},     {"LT", O::None, false},         {"LE", O::None, false},
    {"EQ", O::None, false},          {"NE", O::None, false},         {"IDENTITY", O::None, false},
    {nullptr, O::None, false},       {"LOGNOT", O::None, false},     {"BITNOT", O::None, false},
    {"POS", O::None, false},         {"NEG", O::None, false},        {"LOGAND", O::Target, false},
    {"LOGOR", O::Target, false},     {"J", O::Target, false},        {"JT", O::Target, false},
    {"JF", O::Target, false},        {"JT_DROP", O::Target, false},  {"JLT", O::Target, false},
    {"RET", O::None, false},         {"RETU", O::None, false},
};

// Stands in for byte values past the table. Its null mnemonic makes them list the same way as the
// gap inside the table.
const ESInstructionInfo unknownInstruction = {nullptr, O::None, false};

// The C library prints a null string pointer as "(null)"; the listing keeps
// that text for a slot without a name.
QByteArray slotName(const ESAtom* atom)
{
    return atom ? atom->name.toUtf8() : QByteArray("(null)");
}

} // namespace

const ESInstructionInfo& esInstructionInfo(uint8_t opcode)
{
    // An opcode byte can hold up to 255, so the bound is tested before the table is indexed.
    return opcode < ESOpcodeCount ? instructionTable[opcode] : unknownInstruction;
}

void ESCompiledCode::emitByte(uint8_t byte, int32_t line)
{
    // Both vectors are sized to the capacity, not to the bytes written: the 201st byte takes them
    // from 200 to 400 entries. Readers must therefore stop at length, as code.size() also counts
    // the zero filler behind it.
    if (length >= capacity) {
        capacity = capacity == 0 ? 200 : capacity * 2;
        code.resize(size_t(capacity));
        lines.resize(size_t(capacity));
    }
    code[size_t(length)] = byte;
    lines[size_t(length)] = line;
    ++length;
}

int disassembleBytecode(ESObject* globalObject, const ESCompiledCode* code, int offset, FILE* out)
{
    // The offset must lie inside the code, because this byte is read before any test against
    // length.
    uint8_t opcode = code->code[size_t(offset)];
    const ESInstructionInfo& info = esInstructionInfo(opcode);
    fprintf(out, "%04x:  ", unsigned(offset));
    // An opcode without a mnemonic, or one cut off by the end of the code,
    // shows only its offset.
    if (!info.mnemonic || offset + esInstructionSize(opcode) > code->length)
        return offset + 1;
    if (info.operand == ESOperand::None) {
        fputs(info.mnemonic, out);
        return offset + 1;
    }
    // Operands are stored high byte first, so the bytes 01 2C read as 300.
    uint32_t operand = code->operandAt(offset + 1);
    switch (info.operand) {
    case ESOperand::Pool: {
        // %g without the C library's LC_NUMERIC.
        double value = operand < code->numberPool.size() ? code->numberPool[operand] : std::nan("");
        // Six significant digits are kept, so 3.14159265 lists as 3.14159. An index outside the
        // pool lists as nan.
        fprintf(out, "NUM\t%s", QByteArray::number(value, 'g', 6).constData());
        break;
    }
    case ESOperand::Atom:
        // The temporary byte array lives until fprintf returns, which keeps its constData pointer
        // valid for the call.
        fprintf(out, "%s\t%s", info.mnemonic,
                slotName(operand < code->atoms.size() ? code->atoms[operand] : nullptr).constData());
        break;
    case ESOperand::Global: {
        const ESAtom* atom = nullptr;
        // The operand is a position in the global object's property array. A slot emptied by a
        // delete has no atom and lists as (null), as does any slot when no global object is
        // passed.
        if (globalObject && operand < globalObject->properties.size())
            atom = globalObject->properties[operand].atom;
        fprintf(out, "%s\t%s [idx=%d]", info.mnemonic, slotName(atom).constData(), int(operand));
        break;
    }
    case ESOperand::Parameter:
    case ESOperand::Local: {
        // Local operands count from the first local, after the parameters.
        size_t slot = operand + (info.operand == ESOperand::Local ? size_t(code->parameterCount) : 0);
        // Parameters fill the first slots and locals follow: with two parameters, local operand 1
        // reads slot 3.
        const ESAtom* atom = slot < code->variableSlots.size() ? code->variableSlots[slot].atom : nullptr;
        fprintf(out, "%s\t%s", info.mnemonic, slotName(atom).constData());
        break;
    }
    case ESOperand::Function:
    case ESOperand::Count:
        fprintf(out, "%s\t#%d", info.mnemonic, int(operand));
        break;
    case ESOperand::Target:
        // Targets use the same hexadecimal form as the offset column, so a jump can be matched to
        // its line. An operand that still holds ChainEnd shows as ffff.
        fprintf(out, "%s\t%04x", info.mnemonic, unsigned(operand));
        break;
    case ESOperand::None:
        break;
    }
    // A counted call takes five bytes: the opcode, two for the slot or name, two for the argument
    // count.
    if (info.withCount) {
        fprintf(out, ", #%d", int(code->operandAt(offset + 3)));
        return offset + 5;
    }
    return offset + 3;
}

void listCompiledCode(ESObject* globalObject, const ESCompiledCode* code, FILE* out)
{
    // The step is the returned offset, which is at least one past the old one even for an
    // undecodable byte, so the loop ends.
    for (int offset = 0; offset < code->length;) {
        offset = disassembleBytecode(globalObject, code, offset, out);
        fputc('\n', out);
    }
}
