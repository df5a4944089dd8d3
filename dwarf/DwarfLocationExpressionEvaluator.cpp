/*
 * Runs DWARF location byte code on a bounded stack of 64-bit entries and folds what is left into
 * one address, value or register result. evaluateLocationExpression builds a Machine, whose
 * evaluate loop hands one opcode at a time to step, which works on the stack and asks the
 * evaluator's callbacks for target state. Frame bases and entry values re-enter evaluate with a
 * fresh stack but draw on the same operation budget. However the loop ends, reduce folds the stack
 * and sets the two flags, so an expression cut short still returns a result and no error is
 * signalled.
 */
#include "DwarfLocationExpressionEvaluator.h"

#include "DwarfCompilationUnit.h"
#include "DwarfConstants.h"
#include "DwarfEntry.h"
#include "DwarfFile.h"
#include "DwarfSection.h"

#include <cstring>
#include <vector>

namespace {

using Entry = DwarfDebuggingInformationEntry;

// The kind is read by reduce when the evaluation is over; arithmetic in step ignores it and pushes
// its results as PlainValue unless told otherwise. A bit piece of 12 bits at offset 3 is stored as
// 12 * 256 + 3 = 3075.
enum StackKind : uint32_t {
    PlainValue = 0, // a memory location or a plain value
    ImplicitValue = 1,
    Piece = 2,         // value: size in bytes
    RegisterValue = 3, // value: register number
    BitPiece = 4,      // value: size in bits × 256 + offset in bits
};

struct StackEntry {
    uint64_t value = 0;
    uint32_t kind = PlainValue;
    // Set by the typed GNU operations and by typed additions, and consulted by DW_OP_plus. Null
    // means untyped.
    Entry* type = nullptr;
};

// Pops of an empty stack give 0; a push past the bound is refused.
class Stack {
public:
    bool push(uint64_t value, uint32_t kind = PlainValue, Entry* type = nullptr)
    {
        // A refusal travels back through step as false and so ends the evaluation, with the
        // entries pushed so far still in place.
        if (m_entries.size() >= DwarfLocationExpressionEvaluator::maximumStackDepth)
            return false;
        m_entries.push_back({value, kind, type});
        return true;
    }
    StackEntry pop()
    {
        if (m_entries.empty())
            return {};
        StackEntry top = m_entries.back();
        m_entries.pop_back();
        return top;
    }
    // Drops the upper half of the entry, for operations that work on 32-bit addresses and numbers.
    uint32_t pop32() { return static_cast<uint32_t>(pop().value); }
    // The value depth entries below the top, 0 when the stack is not that deep.
    uint64_t peek(size_t depth) const
    {
        return depth < m_entries.size() ? m_entries[m_entries.size() - 1 - depth].value : 0;
    }
    bool empty() const { return m_entries.empty(); }
    // The stack must not be empty here; unlike pop and peek there is no fallback, so callers test
    // empty() first.
    const StackEntry& top() const { return m_entries.back(); }

private:
    std::vector<StackEntry> m_entries;
};

uint64_t signExtend(uint32_t value)
{
    // The step through int32_t copies bit 31 upward: 0xFFFFFFFE becomes 0xFFFFFFFFFFFFFFFE.
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value)));
}

uint32_t shiftLeft(uint32_t a, uint32_t b)
{
    // C++ leaves a shift of a 32-bit value by 32 or more undefined, so such counts are answered
    // here with 0, as if every bit had been moved out.
    return b >= 32 ? 0 : a << b;
}

uint32_t shiftRight(uint32_t a, uint32_t b)
{
    return b >= 32 ? 0 : a >> b;
}

uint64_t shiftRightArithmetic(uint32_t a, uint32_t b)
{
    const int32_t value = static_cast<int32_t>(a);
    // Counts of 32 and up leave nothing but copies of the sign bit. Below that, 0x80000000 shifted
    // by 4 gives 0xF8000000, which is widened to 0xFFFFFFFFF8000000.
    if (b >= 32)
        return value < 0 ? ~uint64_t(0) : 0;
    return signExtend(static_cast<uint32_t>(value >> b));
}

// The low size bytes of value as a signed integer, in 32 bits.
uint32_t signedOfSize(uint64_t value, uint32_t size)
{
    // Narrowing first discards the bytes above size, then widening repeats the sign: 0x1FF with
    // size 1 becomes 0xFF, that is -1, and returns 0xFFFFFFFF.
    switch (size) {
    case 1:
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value)));
    case 2:
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value)));
    default:
        return static_cast<uint32_t>(value);
    }
}

// Leaves value untouched when it returns false, so callers must test the result before using it.
bool constantAttribute(const Entry* entry, uint32_t attribute, uint32_t& value)
{
    DwarfAttributeValue attributeValue;
    if (!entry->findAttribute(attribute, attributeValue, false))
        return false;
    if (attributeValue.kind != DwarfValueKind::Constant && attributeValue.kind != DwarfValueKind::SignedConstant)
        return false;
    value = attributeValue.value;
    return true;
}

// The operations of two entries that need no more than their values.
uint64_t binaryOperation(uint8_t opcode, uint64_t a, uint64_t b)
{
    // Minus and the shifts work on these low halves, while the bitwise operations, the product and
    // the comparisons use all 64 bits. Of the 32-bit results, that of shra is sign-extended and
    // the others are zero-extended.
    const uint32_t a32 = static_cast<uint32_t>(a);
    const uint32_t b32 = static_cast<uint32_t>(b);
    switch (opcode) {
    case DW_OP_and:
        return a & b;
    case DW_OP_or:
        return a | b;
    case DW_OP_xor:
        return a ^ b;
    case DW_OP_minus:
        return a32 - b32;
    case DW_OP_mul:
        return a * b;
    case DW_OP_shl:
        return shiftLeft(a32, b32);
    case DW_OP_shr:
        return shiftRight(a32, b32);
    case DW_OP_shra:
        return shiftRightArithmetic(a32, b32);
    case DW_OP_eq:
        return a == b;
    case DW_OP_ne:
        return a != b;
    case DW_OP_ge:
        return static_cast<int64_t>(a) >= static_cast<int64_t>(b);
    case DW_OP_gt:
        return static_cast<int64_t>(a) > static_cast<int64_t>(b);
    case DW_OP_le:
        return static_cast<int64_t>(a) <= static_cast<int64_t>(b);
    // This is DW_OP_lt, the one opcode left of those that step sends here. An opcode added to
    // step's list without a case of its own above would be computed as less-than.
    default:
        return static_cast<int64_t>(a) < static_cast<int64_t>(b);
    }
}

// The stack's final entries folded into one result, from the top down.
uint64_t reduce(Stack& stack, bool& isRegister, bool& isValue)
{
    // A piece is pushed after the location it describes, so going down from the top the piece
    // comes first and its location is the next entry. The last piece of the expression is
    // therefore handled first.
    uint64_t accumulator = 0;
    uint32_t pieces = 0;
    uint64_t byteShift = 0;
    while (!stack.empty()) {
        const StackEntry top = stack.pop();
        if (top.kind != Piece) {
            if (top.kind != BitPiece)
                accumulator = top.value;
            if (top.kind == ImplicitValue)
                isValue = true;
            else if (top.kind == RegisterValue)
                isRegister = true;
            continue;
        }
        ++pieces;
        // A piece at the very bottom has no location under it; the folding stops with what has
        // been gathered.
        if (stack.empty())
            break;
        const StackEntry below = stack.pop();
        if (below.kind == RegisterValue) {
            // Earlier registers end up in lower bytes. For reg3, piece 4, reg4, piece 4 the
            // accumulator is first 4, then 4 * 256 + 3 = 0x403.
            accumulator = accumulator * 256 + below.value;
            isRegister = true;
        } else if (below.kind == ImplicitValue) {
            // byteShift counts the bytes covered by the implicit pieces already folded. Shifting a
            // 64-bit value by 64 or more is undefined, so values that would start at byte 8 or
            // later are left out.
            if (byteShift < 8)
                accumulator |= below.value << (8 * byteShift);
            isValue = true;
            byteShift += top.value;
        } else if (below.kind == PlainValue) {
            // Two memory pieces give two 32-bit addresses in one result, that of the earlier piece
            // in the low half. With more pieces the addresses folded first are shifted out at the
            // top.
            accumulator = (accumulator << 32) + below.value;
        }
    }
    // These bits let a caller tell a packed list from a single register: reg3 alone returns 3,
    // while the list 0x403 returns 0xFFFFFFFF80000403. One register with a piece is marked as
    // well.
    if (isRegister && pieces > 0)
        accumulator |= 0xffffffff80000000ull;
    return accumulator;
}

// One call of evaluateLocationExpression with its nested evaluations: the
// operations they may still execute and the frame-base expression, which is
// looked up once.
class Machine {
public:
    // The context may be null; frame-base and type lookups then find nothing. The evaluator is
    // held by reference and must outlive the machine.
    Machine(DwarfLocationExpressionEvaluator& evaluator, Entry* context) : m_evaluator(evaluator), m_context(context) {}

    uint64_t evaluate(const uint8_t* expression, uint32_t length, bool pushZeroFirst, bool& isRegister, bool& isValue,
                      uint32_t nesting);

private:
    // One expression being decoded.
    struct Frame {
        Stack stack;
        ByteReader reader;
        ByteCursor cursor;
        // 0 for the outermost expression and one more for each evaluation started from within
        // another.
        uint32_t nesting;
    };

    // Runs the operation at the cursor; false ends the evaluation.
    bool step(Frame& frame);
    bool jump(Frame& frame, int16_t offset);
    bool typedAddition(Stack& stack);
    bool pushFrameBase(Frame& frame);
    const uint8_t* frameBaseExpression(uint32_t& length);
    Entry* typeAt(uint32_t offset) const;

    DwarfLocationExpressionEvaluator& m_evaluator;
    Entry* m_context;
    uint32_t m_operationsLeft = DwarfLocationExpressionEvaluator::maximumOperations;
    // Tells "not looked up yet" from "looked up and not found", which a null m_frameBase alone
    // could not.
    bool m_frameBaseLooked = false;
    const uint8_t* m_frameBase = nullptr;
    uint32_t m_frameBaseLength = 0;
};

uint64_t Machine::evaluate(const uint8_t* expression, uint32_t length, bool pushZeroFirst, bool& isRegister,
                           bool& isValue, uint32_t nesting)
{
    // reduce can raise these flags but does not clear them, so they are reset here. Callers may
    // therefore pass uninitialised variables, as the nested calls do.
    isRegister = false;
    isValue = false;
    Frame frame{Stack(), ByteReader(expression, length, m_evaluator.bigEndian != 0), ByteCursor(), nesting};
    bool running = !pushZeroFirst || frame.stack.push(0);
    // The loop ends on the last byte, on a false from step or on a spent budget, and the caller
    // cannot tell which. The budget is a member and is not refilled for nested evaluations, so
    // nesting cannot multiply the work.
    while (running && !frame.reader.atEnd(frame.cursor) && m_operationsLeft > 0) {
        --m_operationsLeft;
        running = step(frame);
    }
    return reduce(frame.stack, isRegister, isValue);
}

bool Machine::step(Frame& frame)
{
    Stack& stack = frame.stack;
    const ByteReader& reader = frame.reader;
    ByteCursor& cursor = frame.cursor;
    const uint8_t opcode = reader.readU8(cursor);

    // In these three ranges the opcode itself carries the number: DW_OP_lit0 + 5 pushes 5. The reg
    // forms push the register's number, marked as such, while the breg forms push its contents
    // plus an offset.
    if (opcode >= DW_OP_lit0 && opcode <= DW_OP_lit31)
        return stack.push(opcode - DW_OP_lit0);
    if (opcode >= DW_OP_reg0 && opcode <= DW_OP_reg31)
        return stack.push(opcode - DW_OP_reg0, RegisterValue);
    if (opcode >= DW_OP_breg0 && opcode <= DW_OP_breg31) {
        const int32_t offset = readWholeSleb128(reader, cursor);
        // Checked before the callback, so that a truncated operand does not lead to a register
        // read.
        if (!cursor.ok())
            return false;
        // The sum is made in 32 bits and wraps like a target address: contents 0x1000 with offset
        // -16 give 0xFF0, with the upper half of the entry clear.
        return stack.push(m_evaluator.readRegister(opcode - DW_OP_breg0) + static_cast<uint32_t>(offset));
    }
    switch (opcode) {
    case DW_OP_addr: {
        const uint32_t address = reader.readU32(cursor);
        // A read past the end shows in the cursor, not in the returned number, so operands are
        // tested with cursor.ok() before their value is pushed.
        return cursor.ok() && stack.push(m_evaluator.relocateAddress(address));
    }
    case DW_OP_and:
    case DW_OP_or:
    case DW_OP_xor:
    case DW_OP_minus:
    case DW_OP_mul:
    case DW_OP_shl:
    case DW_OP_shr:
    case DW_OP_shra:
    case DW_OP_eq:
    case DW_OP_ne:
    case DW_OP_ge:
    case DW_OP_gt:
    case DW_OP_le:
    case DW_OP_lt: {
        // The right operand is on top. Popping in two statements fixes the order, which C++ would
        // not do for two pops in one argument list: lit7, lit5, minus gives b = 5, a = 7 and the
        // result 2.
        const uint64_t b = stack.pop().value;
        const uint64_t a = stack.pop().value;
        return stack.push(binaryOperation(opcode, a, b));
    }
    case DW_OP_deref:
        return stack.push(m_evaluator.readMemoryWord(stack.pop32()));
    case DW_OP_const1u: {
        const uint8_t value = reader.readU8(cursor);
        return cursor.ok() && stack.push(value);
    }
    case DW_OP_const1s: {
        const int8_t value = reader.readS8(cursor);
        // Sign-extended to the full entry, so the byte 0xFF is pushed as 64 one bits and compares
        // as -1.
        return cursor.ok() && stack.push(static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    case DW_OP_const2u: {
        const uint16_t value = reader.readU16(cursor);
        return cursor.ok() && stack.push(value);
    }
    case DW_OP_const2s: {
        const int16_t value = reader.readS16(cursor);
        return cursor.ok() && stack.push(static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    case DW_OP_const4u: {
        const uint32_t value = reader.readU32(cursor);
        return cursor.ok() && stack.push(value);
    }
    case DW_OP_const4s: {
        const uint32_t value = reader.readU32(cursor);
        return cursor.ok() && stack.push(signExtend(value));
    }
    case DW_OP_const8u: {
        const uint64_t value = reader.readU64(cursor);
        return cursor.ok() && stack.push(value);
    }
    case DW_OP_const8s: {
        const uint64_t value = reader.readU64(cursor);
        return cursor.ok() && stack.push(signExtend(static_cast<uint32_t>(value)));
    }
    case DW_OP_constu: {
        const uint32_t value = readWholeUleb128(reader, cursor);
        return cursor.ok() && stack.push(value);
    }
    case DW_OP_consts: {
        const int32_t value = readWholeSleb128(reader, cursor);
        return cursor.ok() && stack.push(static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    case DW_OP_dup:
        // On an empty stack this pushes 0, since peek answers 0 there. The copy takes over the
        // value but not the kind or type.
        return stack.push(stack.peek(0));
    case DW_OP_drop:
        stack.pop();
        return true;
    case DW_OP_over:
        return stack.push(stack.peek(1));
    case DW_OP_pick: {
        const uint8_t depth = reader.readU8(cursor);
        return cursor.ok() && stack.push(stack.peek(depth));
    }
    case DW_OP_swap: {
        const uint32_t b = stack.pop32();
        const uint32_t a = stack.pop32();
        return stack.push(b) && stack.push(a);
    }
    case DW_OP_rot: {
        const uint32_t c = stack.pop32();
        const uint32_t b = stack.pop32();
        const uint32_t a = stack.pop32();
        // The top entry moves to third place and the other two move up: 1 2 3 with 3 on top
        // becomes 3 1 2 with 2 on top.
        return stack.push(c) && stack.push(a) && stack.push(b);
    }
    case DW_OP_abs: {
        const uint32_t a = stack.pop32();
        // Negating as unsigned avoids signed overflow: 0xFFFFFFFB gives 5, and 0x80000000 gives
        // itself.
        return stack.push(static_cast<int32_t>(a) < 0 ? 0u - a : a);
    }
    case DW_OP_div: {
        if (stack.empty())
            return false;
        const int32_t b = static_cast<int32_t>(stack.pop32());
        // Division by zero would be undefined behaviour in the host, so it ends the evaluation.
        // The divisor is already popped and the dividend stays for reduce.
        if (b == 0)
            return false;
        const int32_t a = static_cast<int32_t>(stack.pop32());
        // INT32_MIN / -1 wraps to INT32_MIN, as two's complement does.
        const uint32_t quotient = b == -1 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a / b);
        // The quotient is rounded toward zero and sign-extended: -7 / 2 gives -3, pushed as
        // 0xFFFFFFFFFFFFFFFD.
        return stack.push(signExtend(quotient));
    }
    case DW_OP_mod: {
        // Unlike DW_OP_div this works unsigned, so 0xFFFFFFFF mod 10 is 5. An empty stack yields a
        // zero divisor and ends the evaluation too.
        const uint32_t b = stack.pop32();
        if (b == 0)
            return false;
        const uint32_t a = stack.pop32();
        return stack.push(a % b);
    }
    case DW_OP_neg:
        return stack.push(0 - stack.pop().value);
    case DW_OP_not:
        return stack.push(~stack.pop().value);
    case DW_OP_plus:
        // The type of the top entry decides; a typed entry under an untyped one is added as a
        // plain number.
        if (!stack.empty() && stack.top().type)
            return typedAddition(stack);
        // The order of the two pops is unspecified in C++, which does no harm because addition
        // commutes.
        return stack.push(stack.pop().value + stack.pop().value);
    case DW_OP_plus_uconst: {
        const uint32_t operand = readWholeUleb128(reader, cursor);
        return cursor.ok() && stack.push(stack.pop().value + operand);
    }
    case DW_OP_bra: {
        const int16_t offset = reader.readS16(cursor);
        if (!cursor.ok())
            return false;
        // The offset is read before this test so that the cursor stands behind the operand either
        // way: an untaken branch continues there, and a taken one counts from there. An empty
        // stack counts as not taken.
        const bool taken = !stack.empty() && stack.pop().value != 0;
        return !taken || jump(frame, offset);
    }
    case DW_OP_skip: {
        const int16_t offset = reader.readS16(cursor);
        return cursor.ok() && jump(frame, offset);
    }
    case DW_OP_regx: {
        const uint32_t number = readWholeUleb128(reader, cursor);
        return cursor.ok() && stack.push(number, RegisterValue);
    }
    case DW_OP_fbreg:
        return pushFrameBase(frame);
    case DW_OP_bregx: {
        const uint32_t number = readWholeUleb128(reader, cursor);
        const int32_t offset = readWholeSleb128(reader, cursor);
        if (!cursor.ok())
            return false;
        return stack.push(m_evaluator.readRegister(number) + static_cast<uint32_t>(offset));
    }
    case DW_OP_piece: {
        const uint32_t size = readWholeUleb128(reader, cursor);
        // The piece becomes an entry of its own above its location; nothing is joined until reduce
        // runs.
        return cursor.ok() && stack.push(size, Piece);
    }
    case DW_OP_deref_size: {
        const uint8_t size = reader.readU8(cursor);
        return cursor.ok() && stack.push(m_evaluator.readMemory(stack.pop32(), size));
    }
    case DW_OP_nop:
        return true;
    case DW_OP_call_frame_cfa:
        return stack.push(m_evaluator.callFrameAddress());
    case DW_OP_bit_piece: {
        const uint32_t size = readWholeUleb128(reader, cursor);
        const uint32_t offset = readWholeUleb128(reader, cursor);
        return cursor.ok() && stack.push(static_cast<uint32_t>(size * 256 + offset), BitPiece);
    }
    case DW_OP_implicit_value: {
        const uint32_t size = readWholeUleb128(reader, cursor);
        // Other sizes do not fit an entry: their bytes are skipped, nothing is pushed and the
        // evaluation goes on behind them.
        if (size == 1 || size == 2 || size == 4 || size == 8) {
            const uint64_t value = reader.readUnsigned(cursor, size);
            return cursor.ok() && stack.push(value, ImplicitValue);
        }
        reader.skip(cursor, size);
        return cursor.ok();
    }
    case DW_OP_stack_value:
        // The value is pushed back with a new kind, which makes reduce report a value instead of
        // an address.
        return stack.push(stack.pop().value, ImplicitValue);
    case DW_OP_entry_value:
    case DW_OP_GNU_entry_value: {
        const uint32_t size = readWholeUleb128(reader, cursor);
        // This moves the cursor behind the inner expression, so the outer one resumes there after
        // the nested evaluation.
        const ByteSpan bytes = reader.readBytes(cursor, size);
        if (!cursor.ok())
            return false;
        if (size == 0)
            return true;
        if (frame.nesting >= DwarfLocationExpressionEvaluator::maximumNesting)
            return false;
        bool isRegister;
        bool isValue;
        const uint64_t value = evaluate(bytes.data, size, false, isRegister, isValue, frame.nesting + 1);
        // An inner expression that names a register asks for that register's value on entry to the
        // function, which the callback supplies. Other results are used as they are.
        return stack.push(isRegister ? m_evaluator.entryValue(static_cast<uint32_t>(value)) : value);
    }
    case DW_OP_GNU_push_tls_address:
        return stack.push(stack.pop().value + m_evaluator.threadLocalBase());
    case DW_OP_GNU_const_type: {
        const uint32_t typeOffset = readWholeUleb128(reader, cursor);
        const uint8_t size = reader.readU8(cursor);
        if (size == 1 || size == 2 || size == 4 || size == 8) {
            const uint64_t value = reader.readUnsigned(cursor, size);
            // The type is stored with the constant so that a following DW_OP_plus can choose its
            // arithmetic. If the lookup gives null, the entry behaves as untyped.
            return cursor.ok() && stack.push(value, ImplicitValue, typeAt(typeOffset));
        }
        reader.skip(cursor, size);
        return cursor.ok();
    }
    case DW_OP_GNU_regval_type: {
        const uint32_t number = readWholeUleb128(reader, cursor);
        const uint32_t typeOffset = readWholeUleb128(reader, cursor);
        if (!cursor.ok())
            return false;
        Entry* type = typeAt(typeOffset);
        // The type can be null, for instance without a context entry, so readTypedRegister must be
        // ready for that.
        return stack.push(m_evaluator.readTypedRegister(number, type), ImplicitValue, type);
    }
    case DW_OP_GNU_convert:
        // Values keep their bits; only the operand is passed.
        readWholeUleb128(reader, cursor);
        return cursor.ok();
    default:
        // The length of an unknown operation's operands is unknown too, so decoding cannot resume
        // behind it.
        return false;
    }
}

// A jump outside the expression ends it; one to its end ends it normally.
bool Machine::jump(Frame& frame, int16_t offset)
{
    // The cursor is already behind the two-byte operand, so a DW_OP_skip at offset 0 with operand
    // -3 gives 3 - 3 = 0 and loops until the budget is spent. Adding in 64 bits lets a target
    // before the start show up as negative.
    const int64_t target = static_cast<int64_t>(frame.cursor.offset()) + offset;
    if (target < 0 || static_cast<uint64_t>(target) > frame.reader.size())
        return false;
    frame.reader.seek(frame.cursor, static_cast<size_t>(target));
    return true;
}

// DW_OP_plus with a typed top entry: the type's size and encoding choose the
// arithmetic.
bool Machine::typedAddition(Stack& stack)
{
    // The caller has made sure that the stack has a top entry and that its type is not null.
    Entry* type = stack.top().type;
    uint32_t size = 0;
    uint32_t encoding = 0;
    // Without a constant size and encoding there is no arithmetic to choose, so the entries are
    // added as untyped 64-bit numbers.
    if (!constantAttribute(type, DW_AT_byte_size, size) || !constantAttribute(type, DW_AT_encoding, encoding))
        return stack.push(stack.pop().value + stack.pop().value);
    switch (encoding) {
    case DW_ATE_signed:
    case DW_ATE_signed_char:
    case DW_ATE_signed_fixed: {
        // Handled apart because signedOfSize returns 32 bits and would cut the operands.
        if (size == 8) {
            const uint64_t b = stack.pop().value;
            return stack.push(stack.pop().value + b, ImplicitValue, type);
        }
        if (size != 1 && size != 2 && size != 4)
            return true;
        // Bits above the type's size are dropped before adding: with size 1, 0xFF and 0x02 are -1
        // and 2 and give 1.
        const uint32_t b = signedOfSize(stack.pop().value, size);
        const uint32_t a = signedOfSize(stack.pop().value, size);
        return stack.push(signExtend(a + b));
    }
    case DW_ATE_float: {
        const uint64_t b = stack.pop().value;
        const uint64_t a = stack.pop().value;
        // The entries hold bit patterns, not numbers, so they are copied into floats and the sum
        // is copied back: 0x3FC00000 (1.5) and 0x3F000000 (0.5) give 0x40000000 (2.0). Sizes other
        // than 4 are added as doubles below.
        if (size == 4) {
            const uint32_t aBits = static_cast<uint32_t>(a);
            const uint32_t bBits = static_cast<uint32_t>(b);
            float aFloat;
            float bFloat;
            std::memcpy(&aFloat, &aBits, sizeof aFloat);
            std::memcpy(&bFloat, &bBits, sizeof bFloat);
            const float sum = aFloat + bFloat;
            uint32_t sumBits;
            std::memcpy(&sumBits, &sum, sizeof sumBits);
            return stack.push(sumBits, ImplicitValue, type);
        }
        double aDouble;
        double bDouble;
        std::memcpy(&aDouble, &a, sizeof aDouble);
        std::memcpy(&bDouble, &b, sizeof bDouble);
        const double sum = aDouble + bDouble;
        uint64_t sumBits;
        std::memcpy(&sumBits, &sum, sizeof sumBits);
        return stack.push(sumBits, ImplicitValue, type);
    }
    default:
        return stack.push(stack.pop().value + stack.pop().value);
    }
}

// DW_OP_fbreg. Without a frame-base expression it is passed over, and its
// operand is decoded as the next operations.
bool Machine::pushFrameBase(Frame& frame)
{
    uint32_t length = 0;
    const uint8_t* expression = frameBaseExpression(length);
    if (!expression)
        return true;
    // A frame-base expression may itself contain DW_OP_fbreg and would then call itself without
    // end; the depth limit stops that.
    if (frame.nesting >= DwarfLocationExpressionEvaluator::maximumNesting)
        return false;
    bool isRegister;
    bool isValue;
    uint64_t base = evaluate(expression, length, false, isRegister, isValue, frame.nesting + 1);
    // A frame base that names a register means the register's contents. If it names one holding
    // 0x2000, an operand of -20 gives 0x2000 - 20 = 0x1FEC.
    if (isRegister)
        base = m_evaluator.readRegister(static_cast<uint32_t>(base));
    const int32_t offset = readWholeSleb128(frame.reader, frame.cursor);
    return frame.cursor.ok() && frame.stack.push(base + static_cast<uint64_t>(static_cast<int64_t>(offset)));
}

// The context entry's DW_AT_frame_base as an expression: its block, or the
// entry of its location list at the program counter.
const uint8_t* Machine::frameBaseExpression(uint32_t& length)
{
    if (!m_frameBaseLooked) {
        // Set before the search, so a failed search is remembered and not repeated.
        m_frameBaseLooked = true;
        DwarfAttributeValue value;
        if (m_context && m_context->findAttribute(DW_AT_frame_base, value, true)) {
            if (value.kind == DwarfValueKind::Block) {
                // The pointer is kept in the machine after the local value is gone, so it has to
                // refer to storage that outlives that value.
                m_frameBase = value.bytes();
                m_frameBaseLength = value.value;
            } else if (value.kind == DwarfValueKind::Constant || value.kind == DwarfValueKind::Reference) {
                DwarfCompilationUnit* unit = m_context->unit;
                if (unit && unit->file) {
                    // Stays 0 when the unit's first entry is not a compile unit or has no
                    // DW_AT_low_pc of its own.
                    uint32_t base = 0;
                    const Entry* top = unit->entries();
                    DwarfAttributeValue lowPc;
                    if (top && top->tag == DW_TAG_compile_unit && top->ownAttribute(DW_AT_low_pc, lowPc))
                        base = lowPc.value;
                    // The list is searched with a counter relative to the unit's base: counter
                    // 0x401050, load bias 0x400000 and base 0x1000 give 0x50.
                    const uint32_t pc = m_evaluator.programCounter() - unit->file->loadBias() - base;
                    m_frameBase = unit->file->locationLists().find(value.value, pc, m_frameBaseLength, unit->version);
                }
            }
        }
        // An empty expression is treated like a missing one, so callers need to test the pointer
        // alone.
        if (m_frameBaseLength == 0)
            m_frameBase = nullptr;
    }
    length = m_frameBaseLength;
    return m_frameBase;
}

Entry* Machine::typeAt(uint32_t offset) const
{
    return m_context && m_context->unit ? m_context->unit->entryAtOffset(offset) : nullptr;
}

} // namespace

// Default for evaluators that cannot recover entry values: the register counts as having held 0.
uint32_t DwarfLocationExpressionEvaluator::entryValue(uint32_t)
{
    return 0;
}

// Default for targets whose addresses need no adjustment; it is applied to the operand of
// DW_OP_addr.
uint32_t DwarfLocationExpressionEvaluator::relocateAddress(uint32_t address)
{
    return address;
}

uint64_t DwarfLocationExpressionEvaluator::evaluateLocationExpression(DwarfDebuggingInformationEntry* context,
                                                                      const uint8_t* expression, uint32_t length,
                                                                      bool pushZeroFirst, bool& isRegister,
                                                                      bool& isValue)
{
    // A new machine per call gives a full budget and an empty frame-base cache. The cached
    // expression can depend on the program counter, so it must not be carried over to a later
    // call.
    Machine machine(*this, context);
    return machine.evaluate(expression, length, pushZeroFirst, isRegister, isValue, 0);
}
