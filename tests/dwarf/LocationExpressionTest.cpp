/*
 * Tests the location expression machine by encoding DWARF operations as bytes, running them on a
 * target with fixed answers and comparing the value and its two flags. Expr builds the bytes,
 * FakeTarget::run evaluates them into a LocationOutcome, and runCases does so for a table of named
 * cases. FakeTarget also logs reads it is asked for, which shows what the result alone does not;
 * the logs grow from run to run until cleared. Later tests add a context entry for frame bases and
 * types, compare with llvm-dwarfdump on a compiled program, and try loops, deep nesting and random
 * bytes.
 */
#include "DwarfBytes.h"
#include "LocationExpressionExercise.h"
#include "TestSupport.h"

#include "dwarf/DwarfCompilationUnit.h"
#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfEntry.h"
#include "dwarf/DwarfFile.h"
#include "dwarf/DwarfLocationExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Expression bytes, multi-byte operands in the chosen byte order.
class Expr : public ByteWriter<Expr, std::vector<uint8_t>> {
public:
    using ByteWriter::ByteWriter;

    Expr& op(uint32_t opcode) { return u8(opcode); }
    // DW_OP_GNU_const_type of the type at that unit offset.
    Expr& typed(uint32_t typeOffset, uint32_t size, uint64_t value)
    {
        return op(DW_OP_GNU_const_type).uleb(typeOffset).u8(size).fixed(value, static_cast<int>(size));
    }
    // An operation whose operand is a nested expression with its length.
    Expr& block(uint32_t opcode, const Expr& inner) { return op(opcode).uleb(inner.bytes.size()).raw(inner.bytes); }
};

// With both flags false the value is an address or a plain number left on the stack; isRegister
// marks a register number or a folded list of them, and isValue marks the object's own contents.
struct LocationOutcome {
    uint64_t value = 0;
    bool isRegister = false;
    bool isValue = false;

    bool operator==(const LocationOutcome& other) const
    {
        return value == other.value && isRegister == other.isRegister && isValue == other.isValue;
    }
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// LocationOutcome; otherwise a failed comparison would print raw bytes. The stream goes back to
// decimal for whatever is printed next.
void PrintTo(const LocationOutcome& outcome, std::ostream* out)
{
    *out << "0x" << std::hex << outcome.value << std::dec << (outcome.isRegister ? " register" : "")
         << (outcome.isValue ? " value" : "");
}

LocationOutcome address(uint64_t value)
{
    return {value, false, false};
}
// For one register the value is its number. For register pieces it is a list with the upper bits
// set and the numbers packed a byte each, the first lowest: registers 3 and 10 give
// 0xFFFFFFFF80000A03.
LocationOutcome reg(uint64_t value)
{
    return {value, true, false};
}
LocationOutcome implicit(uint64_t value)
{
    return {value, false, true};
}

// A target of fixed registers and memory that records what the machine asks.
class FakeTarget : public DwarfLocationExpressionEvaluator {
public:
    uint32_t readMemoryWord(uint32_t address) override
    {
        // Logged before the lookup, so an address with no entry in memory, which reads as 0, is
        // logged as well. stackAfter depends on that.
        wordReads.push_back(address);
        auto it = memory.find(address);
        return it == memory.end() ? 0 : it->second;
    }
    uint32_t programCounter() override { return pc; }
    uint32_t readRegister(uint32_t number) override
    {
        auto it = registers.find(number);
        return it == registers.end() ? 0 : it->second;
    }
    uint64_t readTypedRegister(uint32_t number, DwarfDebuggingInformationEntry* type) override
    {
        typedRegisterTypes.push_back(type);
        // The register number goes in the high word, so register 3 gives 0x33F800000; a float
        // addition must take the low word alone.
        return uint64_t(number) << 32 | 0x3F800000; // 1.0f in the low word
    }
    uint32_t readMemory(uint32_t address, uint32_t size) override
    {
        sizedReads.emplace_back(address, size);
        return 0xAB000000u + size;
    }
    uint32_t threadLocalBase() override { return 0x20001000; }
    uint32_t callFrameAddress() override
    {
        // Each round of the looping test expressions that push the frame address asks for it once,
        // which makes this a loop counter.
        ++frameAddressCalls;
        return 0x20004000;
    }

    LocationOutcome run(const Expr& expression, bool pushZeroFirst = false,
                        DwarfDebuggingInformationEntry* context = nullptr)
    {
        return run(expression.bytes.data(), static_cast<uint32_t>(expression.bytes.size()), pushZeroFirst, context);
    }
    LocationOutcome run(const uint8_t* bytes, uint32_t length, bool pushZeroFirst,
                        DwarfDebuggingInformationEntry* context)
    {
        LocationOutcome outcome;
        // Both flags start out true, so an evaluation that does not clear them fails the
        // comparison instead of passing by luck.
        outcome.isRegister = outcome.isValue = true;
        outcome.value =
            evaluateLocationExpression(context, bytes, length, pushZeroFirst, outcome.isRegister, outcome.isValue);
        return outcome;
    }

    // The values the expression leaves, top first, as far as count entries
    // below the top (0 past the bottom): each is copied up and dereferenced.
    std::vector<uint32_t> stackAfter(Expr expression, int count)
    {
        // Round k finds k extra entries on the stack, one from each earlier round, so the entry
        // first k below the top is now at 2k: the second entry is picked with 2, the third with 4.
        // The dereference replaces the copy with the word read and leaves the entry's value in
        // wordReads as the address. The operand is one byte, so count can be at most 128.
        for (int k = 0; k < count; ++k)
            expression.op(DW_OP_pick).u8(2 * k).op(DW_OP_deref);
        // Drops what earlier runs logged. Word reads made by the expression itself would still be
        // listed ahead of the probes, so it should have none.
        wordReads.clear();
        run(expression);
        return wordReads;
    }

    std::map<uint32_t, uint32_t> registers;
    std::map<uint32_t, uint32_t> memory;
    uint32_t pc = 0;
    std::vector<uint32_t> wordReads;
    std::vector<std::pair<uint32_t, uint32_t>> sizedReads;
    std::vector<DwarfDebuggingInformationEntry*> typedRegisterTypes;
    int frameAddressCalls = 0;
};

// Entry values and relocation of a debugger that knows them.
class EntryValueTarget : public FakeTarget {
public:
    uint32_t entryValue(uint32_t number) override { return 0xE0000000u + number; }
    uint32_t relocateAddress(uint32_t address) override { return address + 0x100; }
};

struct LocationCase {
    const char* name;
    Expr expression;
    LocationOutcome expected;
    // When set, the machine starts with 0 on the stack. A member offset expression adds to an
    // object's address, so from 0 it yields the bare offset: 12 for DW_OP_plus_uconst 12.
    bool pushZeroFirst = false;
};

// Runs without a context entry, so there is no frame base and type offsets lead nowhere. A
// mismatch is reported under the case's name and the remaining cases still run, on the same target
// with its logs kept.
void runCases(FakeTarget& target, const std::vector<LocationCase>& cases)
{
    for (const LocationCase& c : cases)
        EXPECT_EQ(target.run(c.expression, c.pushZeroFirst), c.expected) << c.name;
}

TEST(LocationExpressionTest, EdgeCasesOfTheMachine)
{
    FakeTarget target;
    target.registers[13] = 0x2100;
    // Where two values remain the lower one is the result, so DW_OP_lit1, DW_OP_lit2 gives 1.
    // Division by zero stops the evaluation with the dividend as the result. An implicit value of
    // 3 bytes is not one of the sizes that give a result in these tests, 1, 2, 4 and 8, so the 7
    // pushed before it stands and isValue stays false.
    runCases(
        target,
        {
            {"addr", Expr().op(DW_OP_addr).u32(0x1000), address(0x1000)},
            {"reg3", Expr().op(DW_OP_reg3), reg(3)},
            {"regx 70", Expr().op(DW_OP_regx).uleb(70), reg(70)},
            {"breg13 -8", Expr().op(DW_OP_breg13).sleb(-8), address(0x20F8)},
            {"stack value", Expr().op(DW_OP_lit5).op(DW_OP_stack_value), implicit(5)},
            {"member offset", Expr().op(DW_OP_plus_uconst).uleb(12), address(12), true},
            {"1 < 2", Expr().op(DW_OP_lit1).op(DW_OP_lit2).op(DW_OP_lt), address(1)},
            {"2 < 1", Expr().op(DW_OP_lit2).op(DW_OP_lit1).op(DW_OP_lt), address(0)},
            {"register pieces", Expr().op(DW_OP_reg0).op(DW_OP_piece).uleb(4).op(DW_OP_reg1).op(DW_OP_piece).uleb(4),
             reg(0xFFFFFFFF80000100ull)},
            {"two values leave the lower", Expr().op(DW_OP_lit1).op(DW_OP_lit2), address(1)},
            {"division by zero ends", Expr().op(DW_OP_lit4).op(DW_OP_lit0).op(DW_OP_div).op(DW_OP_lit9), address(4)},
            {"implicit value of 3 bytes", Expr().op(DW_OP_lit7).op(DW_OP_implicit_value).uleb(3).u8(1).u8(2).u8(3),
             address(7)},
            {"empty expression", Expr(), address(0)},
        });
}

// value as a LEB128 number of length bytes, the padding continuation bytes
// of its sign.
std::vector<uint8_t> paddedLeb(int64_t value, size_t length)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < length; ++i) {
        // Seven bits go into each byte, lowest first, and the top bit is set on all but the last:
        // 1 in 6 bytes is 81 80 80 80 80 00. The length must leave room for the value, or its high
        // bits are lost.
        bytes.push_back(uint8_t((value & 0x7f) | (i + 1 < length ? 0x80 : 0)));
        // Shifts in copies of the sign, so -3 in 7 bytes becomes fd, five times ff, then 7f, which
        // still reads as -3.
        value >>= 7;
    }
    return bytes;
}

TEST(LocationExpressionTest, OverLongNumbersAreReadToTheirLastByte)
{
    // Each operand padded past 5 bytes, an operation after it: the operand
    // keeps its low 32 bits and the next operation runs.
    FakeTarget target;
    target.registers[13] = 0x2100;
    const uint64_t all = ~uint64_t(0);
    std::vector<uint8_t> high(10, 0xff); // 64 bits set: the low 32 stay
    // The nine bytes before it carry 63 bits; this one adds bit 63 and, without a continuation
    // bit, ends the number.
    high.back() = 0x01;
    // The operation after each number shows that the reader stopped at the right byte: had it
    // stopped after five, the padding would run as opcodes. DW_OP_breg13 gives 0x2100 - 8 + 4 =
    // 0x20FC, and DW_OP_bregx gives 0x2100 + 16 + 4 = 0x2114. In the last row DW_OP_implicit_value
    // settles the result and the DW_OP_lit7 behind it changes nothing.
    runCases(
        target,
        {
            {"constu of 6 bytes", Expr().op(DW_OP_constu).raw(paddedLeb(1, 6)).op(DW_OP_lit2).op(DW_OP_plus),
             address(3)},
            {"constu of 16 bytes", Expr().op(DW_OP_constu).raw(paddedLeb(0x12345678, 16)).op(DW_OP_lit1).op(DW_OP_plus),
             address(0x12345679)},
            {"constu of 64 bits", Expr().op(DW_OP_constu).raw(high).op(DW_OP_lit0).op(DW_OP_plus), address(0xFFFFFFFF)},
            {"consts of 7 bytes", Expr().op(DW_OP_consts).raw(paddedLeb(-3, 7)).op(DW_OP_lit1).op(DW_OP_plus),
             address(all - 1)},
            {"breg13 of 6 bytes", Expr().op(DW_OP_breg13).raw(paddedLeb(-8, 6)).op(DW_OP_lit4).op(DW_OP_plus),
             address(0x20FC)},
            {"bregx of 6 and 6 bytes",
             Expr().op(DW_OP_bregx).raw(paddedLeb(13, 6)).raw(paddedLeb(16, 6)).op(DW_OP_lit4).op(DW_OP_plus),
             address(0x2114)},
            {"plus_uconst of 9 bytes",
             Expr().op(DW_OP_lit5).op(DW_OP_plus_uconst).raw(paddedLeb(12, 9)).op(DW_OP_lit1).op(DW_OP_plus),
             address(18)},
            {"register pieces of 6 bytes",
             Expr()
                 .op(DW_OP_regx)
                 .raw(paddedLeb(0, 6))
                 .op(DW_OP_piece)
                 .raw(paddedLeb(4, 6))
                 .op(DW_OP_reg1)
                 .op(DW_OP_piece)
                 .uleb(4),
             reg(0xFFFFFFFF80000100ull)},
            {"implicit value of 6 bytes",
             Expr().op(DW_OP_implicit_value).raw(paddedLeb(2, 6)).u16(0x0102).op(DW_OP_lit7), implicit(0x0102)},
        });
}

// The location descriptions of the DWARF 4 standard's examples that need no
// frame base.
TEST(LocationExpressionTest, StandardLocationExamples)
{
    FakeTarget target;
    // The sums are easy to recognise in the results: r11 + 44 is 0x102c, r54 + 32 is 0x2020, r1 +
    // r2 is 12 and r3 + r4 is 0x123.
    target.registers = {{1, 5}, {2, 7}, {3, 0x100}, {4, 0x23}, {11, 0x1000}, {54, 0x2000}};
    target.memory[0x2020] = 0x3000;
    // The zero pushed first in the structure member row stands for the start of the object, so 4
    // is the offset alone. Register 3 is a piece of 4 bytes and register 10 one of 2, but the
    // packed list shows only the numbers.
    runCases(
        target,
        {
            {"register 3", Expr().op(DW_OP_reg3), reg(3)},
            {"register 54", Expr().op(DW_OP_regx).uleb(54), reg(54)},
            {"static variable", Expr().op(DW_OP_addr).u32(0x80d0045c), address(0x80d0045c)},
            {"automatic variable", Expr().op(DW_OP_breg11).sleb(44), address(0x102c)},
            {"by-reference parameter", Expr().op(DW_OP_bregx).uleb(54).sleb(32).op(DW_OP_deref), address(0x3000)},
            {"structure member", Expr().op(DW_OP_plus_uconst).uleb(4), address(4), true},
            {"register pieces 3 and 10",
             Expr().op(DW_OP_reg3).op(DW_OP_piece).uleb(4).op(DW_OP_reg10).op(DW_OP_piece).uleb(2),
             reg(0xFFFFFFFF80000A03ull)},
            {"sum of r1 and r2",
             Expr().op(DW_OP_breg1).sleb(0).op(DW_OP_breg2).sleb(0).op(DW_OP_plus).op(DW_OP_stack_value), implicit(12)},
            // The last piece lands in the lowest bytes, the pieces before it
            // above: 1, then r3 + r4.
            {"two implicit pieces",
             Expr()
                 .op(DW_OP_lit1)
                 .op(DW_OP_stack_value)
                 .op(DW_OP_piece)
                 .uleb(4)
                 .op(DW_OP_breg3)
                 .sleb(0)
                 .op(DW_OP_breg4)
                 .sleb(0)
                 .op(DW_OP_plus)
                 .op(DW_OP_stack_value)
                 .op(DW_OP_piece)
                 .uleb(4),
             implicit(0x100000123ull)},
        });
}

// The stack operations of the DWARF 4 standard's examples, on the stack
// 17 (top), 29, 1000.
TEST(LocationExpressionTest, StandardStackExamples)
{
    struct StackCase {
        const char* name;
        Expr operation;
        std::vector<uint32_t> after;
    };
    // The closing 0 in each list is a read below the bottom and shows that nothing nonzero was
    // left there. DW_OP_rot takes the top entry to third place, 17, 29, 1000 becoming 29, 1000,
    // 17. DW_OP_pick counts from 0 at the top, and an index past the bottom pushes 0 instead of
    // ending the evaluation.
    const std::vector<StackCase> cases = {
        {"none", Expr(), {17, 29, 1000, 0}},
        {"dup", Expr().op(DW_OP_dup), {17, 17, 29, 1000, 0}},
        {"drop", Expr().op(DW_OP_drop), {29, 1000, 0}},
        {"pick 2", Expr().op(DW_OP_pick).u8(2), {1000, 17, 29, 1000, 0}},
        {"over", Expr().op(DW_OP_over), {29, 17, 29, 1000, 0}},
        {"swap", Expr().op(DW_OP_swap), {29, 17, 1000, 0}},
        {"rot", Expr().op(DW_OP_rot), {29, 1000, 17, 0}},
        {"pick past the bottom", Expr().op(DW_OP_pick).u8(200), {0, 17, 29, 1000, 0}},
    };
    FakeTarget target;
    for (const StackCase& c : cases) {
        Expr expression;
        expression.op(DW_OP_const2u).u16(1000).op(DW_OP_lit29).op(DW_OP_lit17);
        expression.bytes.insert(expression.bytes.end(), c.operation.bytes.begin(), c.operation.bytes.end());
        EXPECT_EQ(target.stackAfter(expression, static_cast<int>(c.after.size())), c.after) << c.name;
    }
}

TEST(LocationExpressionTest, StackOperationsOnShortStacks)
{
    FakeTarget target;
    EXPECT_EQ(target.stackAfter(Expr().op(DW_OP_dup), 2), (std::vector<uint32_t>{0, 0}));
    // An entry missing below the 5 counts as 0, and DW_OP_over copies it to the top.
    EXPECT_EQ(target.stackAfter(Expr().op(DW_OP_lit5).op(DW_OP_over), 3), (std::vector<uint32_t>{0, 5, 0}));
    EXPECT_EQ(target.stackAfter(Expr().op(DW_OP_lit5).op(DW_OP_swap), 3), (std::vector<uint32_t>{0, 5, 0}));
    // Two missing entries are filled in as zeros and the 5 goes below them, to third place.
    EXPECT_EQ(target.stackAfter(Expr().op(DW_OP_lit5).op(DW_OP_rot), 4), (std::vector<uint32_t>{0, 0, 5, 0}));
    EXPECT_EQ(target.run(Expr().op(DW_OP_drop).op(DW_OP_drop).op(DW_OP_lit3)), address(3));
    // swap and rot keep 32 bits of each entry.
    EXPECT_EQ(target.run(Expr().op(DW_OP_const8u).u64(0x100000002ull).op(DW_OP_lit1).op(DW_OP_swap)), address(1));
    EXPECT_EQ(target.run(Expr().op(DW_OP_lit1).op(DW_OP_const8u).u64(0x100000002ull).op(DW_OP_swap)), address(2));
}

// Many rows pin down the width of an operation. Addition, multiplication, the bitwise operations
// and the comparisons work on 64 bits, so 0xFFFFFFFF + 1 is 0x100000000. Subtraction and shifts
// work on 32, so 1 - 2 is 0xFFFFFFFF and 0x80000001 shifted left by 1 is 2.
TEST(LocationExpressionTest, Arithmetic)
{
    FakeTarget target;
    const uint64_t all = ~uint64_t(0);
    // Shift counts of 32 or more are undefined for a 32-bit value in C++, so the machine must give
    // its own answer: 0 for DW_OP_shl and DW_OP_shr, copies of the sign for DW_OP_shra. DW_OP_shra
    // takes bit 31 as the sign, so 0x80000000 by 4 gives 0xFFFFFFFFF8000000. A missing operand
    // counts as 0: a lone 5 under DW_OP_div is the divisor and the result is 0 / 5 = 0, while on
    // an empty stack the divisor is 0 and the evaluation ends.
    runCases(
        target,
        {
            {"abs -5", Expr().op(DW_OP_consts).sleb(-5).op(DW_OP_abs), address(5)},
            {"abs INT32_MIN", Expr().op(DW_OP_const4u).u32(0x80000000).op(DW_OP_abs), address(0x80000000)},
            {"and",
             Expr().op(DW_OP_const8u).u64(0xF0F0F0F0F0F0F0F0).op(DW_OP_const8u).u64(0xFF00FF00FF00FF00).op(DW_OP_and),
             address(0xF000F000F000F000)},
            {"or", Expr().op(DW_OP_const8u).u64(0x100000000).op(DW_OP_lit3).op(DW_OP_or), address(0x100000003)},
            {"xor", Expr().op(DW_OP_const8u).u64(0x100000003).op(DW_OP_lit1).op(DW_OP_xor), address(0x100000002)},
            {"div rounds toward 0", Expr().op(DW_OP_consts).sleb(-7).op(DW_OP_lit2).op(DW_OP_div), address(all - 2)},
            {"div INT32_MIN by -1", Expr().op(DW_OP_const4u).u32(0x80000000).op(DW_OP_consts).sleb(-1).op(DW_OP_div),
             address(0xFFFFFFFF80000000)},
            {"div of one entry", Expr().op(DW_OP_lit5).op(DW_OP_div), address(0)},
            {"div of none ends", Expr().op(DW_OP_div).op(DW_OP_lit1), address(0)},
            {"minus wraps in 32 bits", Expr().op(DW_OP_lit1).op(DW_OP_lit2).op(DW_OP_minus), address(0xFFFFFFFF)},
            {"mod", Expr().op(DW_OP_lit7).op(DW_OP_lit3).op(DW_OP_mod), address(1)},
            {"mod is unsigned", Expr().op(DW_OP_consts).sleb(-1).op(DW_OP_lit16).op(DW_OP_mod), address(15)},
            {"mod by 0 ends",
             Expr().op(DW_OP_lit9).op(DW_OP_lit7).op(DW_OP_lit0).op(DW_OP_mod).op(DW_OP_drop).op(DW_OP_lit5),
             address(9)},
            {"mul in 64 bits", Expr().op(DW_OP_const8u).u64(0x100000000).op(DW_OP_lit3).op(DW_OP_mul),
             address(0x300000000)},
            {"neg", Expr().op(DW_OP_lit1).op(DW_OP_neg), address(all)},
            {"not", Expr().op(DW_OP_lit0).op(DW_OP_not), address(all)},
            {"plus in 64 bits", Expr().op(DW_OP_const4u).u32(0xFFFFFFFF).op(DW_OP_lit1).op(DW_OP_plus),
             address(0x100000000)},
            {"plus_uconst in 64 bits", Expr().op(DW_OP_const4u).u32(0xFFFFFFFF).op(DW_OP_plus_uconst).uleb(1),
             address(0x100000000)},
            {"shl", Expr().op(DW_OP_lit1).op(DW_OP_lit31).op(DW_OP_shl), address(0x80000000)},
            {"shl in 32 bits", Expr().op(DW_OP_const4u).u32(0x80000001).op(DW_OP_lit1).op(DW_OP_shl), address(2)},
            {"shl by 32", Expr().op(DW_OP_lit1).op(DW_OP_const1u).u8(32).op(DW_OP_shl), address(0)},
            {"shl by 200", Expr().op(DW_OP_lit1).op(DW_OP_const1u).u8(200).op(DW_OP_shl), address(0)},
            {"shr", Expr().op(DW_OP_const4u).u32(0x80000000).op(DW_OP_lit31).op(DW_OP_shr), address(1)},
            {"shr of 32 bits", Expr().op(DW_OP_const8u).u64(0x100000000).op(DW_OP_lit0).op(DW_OP_shr), address(0)},
            {"shr by 32", Expr().op(DW_OP_consts).sleb(-1).op(DW_OP_const1u).u8(32).op(DW_OP_shr), address(0)},
            {"shra", Expr().op(DW_OP_const4u).u32(0x80000000).op(DW_OP_lit4).op(DW_OP_shra),
             address(0xFFFFFFFFF8000000)},
            {"shra positive", Expr().op(DW_OP_lit16).op(DW_OP_lit2).op(DW_OP_shra), address(4)},
            {"shra negative by 40", Expr().op(DW_OP_consts).sleb(-1).op(DW_OP_const1u).u8(40).op(DW_OP_shra),
             address(all)},
            {"shra positive by 33", Expr().op(DW_OP_lit8).op(DW_OP_const1u).u8(33).op(DW_OP_shra), address(0)},
            {"eq", Expr().op(DW_OP_lit3).op(DW_OP_lit3).op(DW_OP_eq), address(1)},
            {"eq in 64 bits", Expr().op(DW_OP_const8u).u64(0x100000003).op(DW_OP_lit3).op(DW_OP_eq), address(0)},
            {"ne", Expr().op(DW_OP_const8u).u64(0x100000003).op(DW_OP_lit3).op(DW_OP_ne), address(1)},
            {"lt signed", Expr().op(DW_OP_consts).sleb(-1).op(DW_OP_lit0).op(DW_OP_lt), address(1)},
            {"lt of a zero-extended word", Expr().op(DW_OP_const4u).u32(0xFFFFFFFF).op(DW_OP_lit0).op(DW_OP_lt),
             address(0)},
            {"ge", Expr().op(DW_OP_lit2).op(DW_OP_lit2).op(DW_OP_ge), address(1)},
            {"gt", Expr().op(DW_OP_lit2).op(DW_OP_lit2).op(DW_OP_gt), address(0)},
            {"gt signed", Expr().op(DW_OP_lit0).op(DW_OP_consts).sleb(-3).op(DW_OP_gt), address(1)},
            {"le", Expr().op(DW_OP_lit2).op(DW_OP_lit2).op(DW_OP_le), address(1)},
            {"binary of empty", Expr().op(DW_OP_plus), address(0)},
        });
}

TEST(LocationExpressionTest, ConstantsInBothByteOrders)
{
    const uint64_t all = ~uint64_t(0);
    for (bool big : {false, true}) {
        FakeTarget target;
        target.bigEndian = big;
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        // Branch distances count from the byte after the operand. In the backward row the first
        // DW_OP_skip jumps from 3 to 8, the one there goes from 11 back to 3 and DW_OP_lit5 runs,
        // and the one after that jumps from 7 to 11, the end, so DW_OP_lit6 never runs. Landing on
        // the end or outside the expression finishes it with what the stack holds. LEB128 operands
        // have no byte order, so their rows must come out the same in both rounds.
        runCases(
            target,
            {
                {"addr", Expr(big).op(DW_OP_addr).u32(0x80d0045c), address(0x80d0045c)},
                {"const1u", Expr(big).op(DW_OP_const1u).u8(0xFF), address(0xFF)},
                {"const1s", Expr(big).op(DW_OP_const1s).u8(0xFF), address(all)},
                {"const2u", Expr(big).op(DW_OP_const2u).u16(0x8001), address(0x8001)},
                {"const2s", Expr(big).op(DW_OP_const2s).u16(0x8001), address(0xFFFFFFFFFFFF8001)},
                {"const4u", Expr(big).op(DW_OP_const4u).u32(0x80000001), address(0x80000001)},
                {"const4s", Expr(big).op(DW_OP_const4s).u32(0x80000001), address(0xFFFFFFFF80000001)},
                {"const8u", Expr(big).op(DW_OP_const8u).u64(0x1122334455667788), address(0x1122334455667788)},
                {"const8s keeps 32 bits", Expr(big).op(DW_OP_const8s).u64(0x1122334488776655),
                 address(0xFFFFFFFF88776655)},
                {"constu", Expr(big).op(DW_OP_constu).uleb(624485), address(624485)},
                {"consts", Expr(big).op(DW_OP_consts).sleb(-128), address(all - 127)},
                {"implicit 1", Expr(big).op(DW_OP_implicit_value).uleb(1).u8(0x81), implicit(0x81)},
                {"implicit 2", Expr(big).op(DW_OP_implicit_value).uleb(2).u16(0x8182), implicit(0x8182)},
                {"implicit 4", Expr(big).op(DW_OP_implicit_value).uleb(4).u32(0x81828384), implicit(0x81828384)},
                {"implicit 8", Expr(big).op(DW_OP_implicit_value).uleb(8).u64(0x8182838485868788),
                 implicit(0x8182838485868788)},
                {"const type 2", Expr(big).op(DW_OP_GNU_const_type).uleb(0x30).u8(2).u16(0xFFFE), implicit(0xFFFE)},
                {"const type 8", Expr(big).op(DW_OP_GNU_const_type).uleb(0x30).u8(8).u64(0x0102030405060708),
                 implicit(0x0102030405060708)},
                {"const type 3 passed over",
                 Expr(big).op(DW_OP_lit2).op(DW_OP_GNU_const_type).uleb(0x30).u8(3).u8(1).u8(2).u8(3), address(2)},
                {"skip forward", Expr(big).op(DW_OP_skip).u16(1).op(DW_OP_lit7).op(DW_OP_lit9), address(9)},
                {"skip backward",
                 Expr(big)
                     .op(DW_OP_skip)
                     .u16(5)
                     .op(DW_OP_lit5)
                     .op(DW_OP_skip)
                     .u16(4)
                     .op(DW_OP_lit6)
                     .op(DW_OP_skip)
                     .u16(static_cast<uint16_t>(-8)),
                 address(5)},
                {"bra taken", Expr(big).op(DW_OP_lit1).op(DW_OP_bra).u16(1).op(DW_OP_lit7).op(DW_OP_lit9), address(9)},
                {"bra not taken", Expr(big).op(DW_OP_lit0).op(DW_OP_bra).u16(1).op(DW_OP_lit7).op(DW_OP_lit9),
                 address(7)},
                {"bra on empty", Expr(big).op(DW_OP_bra).u16(1).op(DW_OP_lit7).op(DW_OP_lit9), address(7)},
                {"skip to the end", Expr(big).op(DW_OP_lit3).op(DW_OP_skip).u16(1).op(DW_OP_lit7), address(3)},
                {"skip past the end ends", Expr(big).op(DW_OP_skip).u16(5).op(DW_OP_lit7), address(0)},
                {"skip before the start ends",
                 Expr(big).op(DW_OP_lit3).op(DW_OP_skip).u16(static_cast<uint16_t>(-10)).op(DW_OP_lit7), address(3)},
            });
    }
}

TEST(LocationExpressionTest, TargetOperations)
{
    EntryValueTarget target;
    // Register 1 holds 0 so that an offset of -1 shows the wrap to 0xFFFFFFFF; a 64-bit sum would
    // set the upper half too. Register 5 less 0x15 is 0x40.
    target.registers = {{1, 0}, {5, 0x55}};
    target.memory[0x40] = 0x1234;
    // An entry value block that is just a register asks entryValue for it; a block that computes
    // runs on the current registers, so DW_OP_breg5 1 gives 0x56. Memory pieces put the first in
    // the low word, 1 then 2 making 0x200000001, the reverse of the implicit pieces in
    // StandardLocationExamples.
    runCases(
        target,
        {
            {"relocated addr", Expr().op(DW_OP_addr).u32(0x1000), address(0x1100)},
            {"deref", Expr().op(DW_OP_const1u).u8(0x40).op(DW_OP_deref), address(0x1234)},
            {"deref_size", Expr().op(DW_OP_lit8).op(DW_OP_deref_size).u8(2), address(0xAB000002)},
            {"breg wraps in 32 bits", Expr().op(DW_OP_breg1).sleb(-1), address(0xFFFFFFFF)},
            {"bregx", Expr().op(DW_OP_bregx).uleb(5).sleb(-0x15), address(0x40)},
            {"call frame address", Expr().op(DW_OP_call_frame_cfa), address(0x20004000)},
            {"thread-local", Expr().op(DW_OP_lit16).op(DW_OP_GNU_push_tls_address), address(0x20001010)},
            {"typed register", Expr().op(DW_OP_GNU_regval_type).uleb(3).uleb(0x30), implicit(0x33F800000)},
            {"convert keeps the value", Expr().op(DW_OP_lit5).op(DW_OP_GNU_convert).uleb(0x30), address(5)},
            {"nop", Expr().op(DW_OP_nop).op(DW_OP_lit5), address(5)},
            {"bit piece leaves the value below", Expr().op(DW_OP_lit7).op(DW_OP_bit_piece).uleb(8).uleb(4), address(7)},
            {"bit piece alone", Expr().op(DW_OP_bit_piece).uleb(8).uleb(4), address(0)},
            {"entry value of a register", Expr().block(DW_OP_entry_value, Expr().op(DW_OP_reg5)), address(0xE0000005)},
            {"GNU entry value", Expr().block(DW_OP_GNU_entry_value, Expr().op(DW_OP_reg5)), address(0xE0000005)},
            {"entry value of a computation",
             Expr().block(DW_OP_entry_value, Expr().op(DW_OP_breg5).sleb(1)).op(DW_OP_stack_value), implicit(0x56)},
            {"empty entry value", Expr().op(DW_OP_entry_value).uleb(0).op(DW_OP_lit3), address(3)},
            {"piece of memory", Expr().op(DW_OP_lit16).op(DW_OP_piece).uleb(4), address(16)},
            {"pieces of memory", Expr().op(DW_OP_lit1).op(DW_OP_piece).uleb(4).op(DW_OP_lit2).op(DW_OP_piece).uleb(4),
             address(0x200000001)},
            {"lone piece", Expr().op(DW_OP_piece).uleb(4), address(0)},
        });
    EXPECT_EQ(target.sizedReads, (std::vector<std::pair<uint32_t, uint32_t>>{{8, 2}}));
    // One typed register read, with no type, because without a context entry there is no unit in
    // which to look up offset 0x30.
    EXPECT_EQ(target.typedRegisterTypes, std::vector<DwarfDebuggingInformationEntry*>{nullptr});

    // FakeTarget overrides neither entryValue nor relocateAddress, so these checks cover the
    // evaluator's defaults: 0, and the address unchanged.
    FakeTarget plain;
    EXPECT_EQ(plain.run(Expr().block(DW_OP_entry_value, Expr().op(DW_OP_reg5))), address(0))
        << "a debugger without entry values gets 0";
    EXPECT_EQ(plain.run(Expr().op(DW_OP_addr).u32(0x1000)), address(0x1000));
}

// Opcodes the machine does not run, and operands cut off by the end, end the
// evaluation where they stand.
TEST(LocationExpressionTest, UnknownOpcodesAndCutOperandsEnd)
{
    FakeTarget target;
    for (uint32_t opcode : {0x00u,
                            0x01u,
                            0x02u,
                            0x04u,
                            0x05u,
                            0x07u,
                            0x97u,
                            0x98u,
                            0x99u,
                            0x9au,
                            0x9bu,
                            0xa0u,
                            0xa1u,
                            0xa2u,
                            0xa4u,
                            0xa5u,
                            0xa6u,
                            0xa7u,
                            0xa8u,
                            0xa9u,
                            0xe1u,
                            0xf0u,
                            0xf1u,
                            0xf2u,
                            0xf6u,
                            0xf8u,
                            0xfau,
                            0xfbu,
                            0xffu,
                            static_cast<uint32_t>(DW_OP_xderef),
                            static_cast<uint32_t>(DW_OP_xderef_size)}) {
        // An opcode that was merely passed over would let the addition run and give 7; 3 shows
        // that the machine stopped.
        EXPECT_EQ(target.run(Expr().op(DW_OP_lit3).op(opcode).op(DW_OP_lit4).op(DW_OP_plus)), address(3))
            << std::hex << opcode;
    }
    // Operands are cut off in different ways: fixed-size ones with bytes missing, LEB128 numbers
    // whose last byte still has the continuation bit, a second operand left out, and blocks longer
    // than what follows. The length 0xFFFFFFFF would wrap around if it were added to a 32-bit
    // position, so a check by such a sum would let it through.
    const std::vector<Expr> cut = {
        Expr().op(DW_OP_addr).u16(0x1000),
        Expr().op(DW_OP_const1u),
        Expr().op(DW_OP_const2s).u8(1),
        Expr().op(DW_OP_const4u).u16(1).u8(1),
        Expr().op(DW_OP_const8s).u32(1).u16(1).u8(1),
        Expr().op(DW_OP_constu).u8(0x80),
        Expr().op(DW_OP_consts).u8(0xff),
        Expr().op(DW_OP_pick),
        Expr().op(DW_OP_bra).u8(0),
        Expr().op(DW_OP_skip).u8(0),
        Expr().op(DW_OP_breg2).u8(0x80),
        Expr().op(DW_OP_bregx).uleb(3),
        Expr().op(DW_OP_deref_size),
        Expr().op(DW_OP_bit_piece).uleb(8),
        Expr().op(DW_OP_piece),
        Expr().op(DW_OP_implicit_value).uleb(4).u16(0x1234),
        Expr().op(DW_OP_implicit_value).uleb(5).u16(0x1234),
        Expr().op(DW_OP_implicit_value).uleb(0xFFFFFFFF),
        Expr().op(DW_OP_entry_value).uleb(5).op(DW_OP_lit1),
        Expr().op(DW_OP_GNU_const_type).uleb(0x30).u8(4).u16(1),
        Expr().op(DW_OP_GNU_const_type).uleb(0x30),
        Expr().op(DW_OP_GNU_regval_type).uleb(1),
        Expr().op(DW_OP_GNU_convert).u8(0x80),
    };
    for (const Expr& tail : cut) {
        Expr expression;
        expression.op(DW_OP_lit3);
        expression.bytes.insert(expression.bytes.end(), tail.bytes.begin(), tail.bytes.end());
        EXPECT_EQ(target.run(expression), address(3)) << "cut after opcode 0x" << std::hex << int(tail.bytes[0]);
    }
    EXPECT_TRUE(target.sizedReads.empty());
    EXPECT_TRUE(target.typedRegisterTypes.empty());
    // Set to true so that the check below shows the evaluator clears them even when it has nothing
    // to run.
    bool isRegister = true;
    bool isValue = true;
    EXPECT_EQ(target.evaluateLocationExpression(nullptr, nullptr, 100, false, isRegister, isValue), 0u);
    EXPECT_FALSE(isRegister || isValue);
}

// Without a context entry there is no frame base: DW_OP_fbreg is passed over
// and its operand read as operations (-12 is 0x74, DW_OP_breg4).
TEST(LocationExpressionTest, FrameBaseWithoutContextIsPassedOver)
{
    FakeTarget target;
    target.registers[4] = 0x40;
    EXPECT_EQ(target.run(Expr().op(DW_OP_fbreg).sleb(-12).sleb(2)), address(0x42));
}

// A subprogram with a frame-base block and a variable inside it, in a unit of
// their own.
struct Function {
    // Copies the bytes because the attribute is given a pointer to them. The vector must not
    // change afterwards, and the object must outlive the evaluations that use its entries.
    explicit Function(const Expr& frameBase) : frameBaseBytes(frameBase.bytes)
    {
        subprogram = new DwarfDebuggingInformationEntry(0, &unit, DW_TAG_subprogram);
        unit.appendEntry(subprogram);
        subprogram->attributes.push_back({DW_AT_frame_base, DW_FORM_exprloc, DwarfValueKind::Block,
                                          static_cast<uint32_t>(frameBaseBytes.size()), frameBaseBytes.data()});
        variable = new DwarfDebuggingInformationEntry(0, &unit, DW_TAG_variable);
        unit.appendEntry(variable);
        variable->parent = subprogram;
        subprogram->firstChild = variable;
    }

    DwarfCompilationUnit unit{0};
    std::vector<uint8_t> frameBaseBytes;
    DwarfDebuggingInformationEntry* subprogram = nullptr;
    DwarfDebuggingInformationEntry* variable = nullptr;
};

TEST(LocationExpressionTest, FrameBases)
{
    struct FrameCase {
        const char* name;
        Expr frameBase;
        Expr expression;
        LocationOutcome expected;
    };
    const uint32_t cfa = 0x20004000;
    // -50 from 0x1040 is 0x100E. A frame base that names register 13 stands for its contents,
    // 0x2000, not for the number 13. With an empty block the operand -12 runs as DW_OP_breg4, as
    // it does without a context. A frame base that refers to itself nests until maximumNesting,
    // each level adding 4, hence the product. In the last row entryValue(13) is 0xE000000D, and 16
    // more is 0xE000001D.
    const std::vector<FrameCase> cases = {
        {"stack pointer + 64, then -50", Expr().op(DW_OP_breg31).sleb(64), Expr().op(DW_OP_fbreg).sleb(-50),
         address(0x100E)},
        {"register frame base", Expr().op(DW_OP_reg13), Expr().op(DW_OP_fbreg).sleb(8), address(0x2008)},
        {"call frame address", Expr().op(DW_OP_call_frame_cfa), Expr().op(DW_OP_fbreg).sleb(-20), address(cfa - 20)},
        {"frame base in 64 bits", Expr().op(DW_OP_const8u).u64(0x100000000), Expr().op(DW_OP_fbreg).sleb(-1),
         address(0xFFFFFFFF)},
        {"empty block: passed over", Expr(), Expr().op(DW_OP_fbreg).sleb(-12).sleb(2), address(0x42)},
        // Mixed pieces fold into a register list: the memory piece leaves no
        // trace.
        {"register, unavailable and memory pieces", Expr().op(DW_OP_breg31).sleb(64),
         Expr()
             .op(DW_OP_reg0)
             .op(DW_OP_piece)
             .uleb(4)
             .op(DW_OP_piece)
             .uleb(4)
             .op(DW_OP_fbreg)
             .sleb(-12)
             .op(DW_OP_piece)
             .uleb(4),
         reg(0xFFFFFFFF80000000ull)},
        {"a frame base of its own frame base", Expr().op(DW_OP_fbreg).sleb(4), Expr().op(DW_OP_fbreg).sleb(4),
         address(4 * DwarfLocationExpressionEvaluator::maximumNesting)},
        {"frame base at entry", Expr().block(DW_OP_entry_value, Expr().op(DW_OP_reg13)),
         Expr().op(DW_OP_fbreg).sleb(16), address(0xE000001D)},
    };
    for (const FrameCase& c : cases) {
        Function function(c.frameBase);
        EntryValueTarget target;
        target.registers = {{4, 0x40}, {13, 0x2000}, {31, 0x1000}};
        // Started from the variable, the frame base has to be found through the parent; started
        // from the subprogram, on the entry itself.
        EXPECT_EQ(target.run(c.expression, false, function.variable), c.expected) << c.name;
        EXPECT_EQ(target.run(c.expression, false, function.subprogram), c.expected) << c.name << ", own attribute";
    }

    // A frame base that loops spends the operations the whole evaluation has:
    // the second DW_OP_fbreg never runs.
    Function looping(Expr().op(DW_OP_call_frame_cfa).op(DW_OP_drop).op(DW_OP_skip).u16(static_cast<uint16_t>(-5)));
    FakeTarget target;
    // The loop has dropped its last push when the operations run out, so the frame base is 0 and
    // the result 0 + 4.
    EXPECT_EQ(target.run(Expr().op(DW_OP_fbreg).sleb(4).op(DW_OP_fbreg).sleb(8), false, looping.variable), address(4));
    // One operation goes to DW_OP_fbreg and the rest to rounds of three, each asking for the frame
    // address once. The count would come out higher if the frame base had an allowance of its own.
    EXPECT_EQ(target.frameAddressCalls,
              static_cast<int>((DwarfLocationExpressionEvaluator::maximumOperations - 1) / 3));
}

TEST(LocationExpressionTest, TypedAddition)
{
    using locexprexercise::addBaseType;
    DwarfCompilationUnit unit(0);
    const uint32_t int4 = addBaseType(unit, 4, DW_ATE_signed);
    const uint32_t char1 = addBaseType(unit, 1, DW_ATE_signed_char);
    const uint32_t short2 = addBaseType(unit, 2, DW_ATE_signed);
    const uint32_t long8 = addBaseType(unit, 8, DW_ATE_signed);
    const uint32_t fixed3 = addBaseType(unit, 3, DW_ATE_signed_fixed);
    const uint32_t float4 = addBaseType(unit, 4, DW_ATE_float);
    const uint32_t double8 = addBaseType(unit, 8, DW_ATE_float);
    const uint32_t unsigned4 = addBaseType(unit, 4, DW_ATE_unsigned);
    const uint32_t sizeOnly = addBaseType(unit, 4, 0);
    auto* context = new DwarfDebuggingInformationEntry(0, &unit, DW_TAG_variable);
    unit.appendEntry(context);

    const uint64_t all = ~uint64_t(0);
    // The type of the top entry decides how to add: 5 below a signed -3 gives 2, while a plain 1
    // above a signed -1 gives 0x100000000. Signed types of 1, 2 and 4 bytes add in 32 bits, so
    // char 0x7F + 1 is 0x80 and not -128, and isValue is cleared; 8-byte signed and floating-point
    // sums keep it. The floats are 1.5 + 2.25 = 3.75. For the 3-byte type the addition leaves the
    // stack alone, and the 5 at the bottom is the result.
    const std::vector<LocationCase> cases = {
        {"int", Expr().typed(int4, 4, 0xFFFFFFFF).typed(int4, 4, 2).op(DW_OP_plus), address(1)},
        {"int wraps", Expr().typed(int4, 4, 0x7FFFFFFF).typed(int4, 4, 1).op(DW_OP_plus), address(0xFFFFFFFF80000000)},
        {"char adds in 32 bits", Expr().typed(char1, 1, 0x7F).typed(char1, 1, 1).op(DW_OP_plus), address(0x80)},
        {"char negative", Expr().typed(char1, 1, 0xFF).typed(char1, 1, 0xFF).op(DW_OP_plus), address(all - 1)},
        {"short", Expr().typed(short2, 2, 0x8000).typed(short2, 2, 0).op(DW_OP_plus), address(0xFFFFFFFFFFFF8000)},
        {"long long", Expr().typed(long8, 8, all).typed(long8, 8, 2).op(DW_OP_plus), implicit(1)},
        {"size 3 does nothing", Expr().op(DW_OP_lit5).op(DW_OP_GNU_regval_type).uleb(1).uleb(fixed3).op(DW_OP_plus),
         implicit(5)},
        {"float", Expr().typed(float4, 4, 0x3FC00000).typed(float4, 4, 0x40100000).op(DW_OP_plus),
         implicit(0x40700000)},
        {"double", Expr().typed(double8, 8, 0x3FF8000000000000).typed(double8, 8, 0x4002000000000000).op(DW_OP_plus),
         implicit(0x400E000000000000)},
        {"unsigned", Expr().typed(unsigned4, 4, 0xFFFFFFFF).typed(unsigned4, 4, 1).op(DW_OP_plus),
         address(0x100000000)},
        {"no encoding", Expr().typed(sizeOnly, 4, 0xFFFFFFFF).typed(sizeOnly, 4, 1).op(DW_OP_plus),
         address(0x100000000)},
        {"typed top, plain below", Expr().op(DW_OP_lit5).typed(int4, 4, 0xFFFFFFFD).op(DW_OP_plus), address(2)},
        {"plain top, typed below", Expr().typed(int4, 4, 0xFFFFFFFF).op(DW_OP_lit1).op(DW_OP_plus),
         address(0x100000000)},
        {"unknown type offset", Expr().typed(1000, 4, 0xFFFFFFFF).typed(1000, 4, 1).op(DW_OP_plus),
         address(0x100000000)},
        {"typed register",
         Expr().op(DW_OP_GNU_regval_type).uleb(2).uleb(float4).typed(float4, 4, 0x3F800000).op(DW_OP_plus),
         implicit(0x40000000)},
    };
    FakeTarget target;
    for (const LocationCase& c : cases)
        EXPECT_EQ(target.run(c.expression, false, context), c.expected) << c.name;
    // Guards the comparison after it: if the lookup gave null, a null logged by the machine would
    // match.
    EXPECT_NE(unit.entryAtOffset(fixed3), nullptr);
    EXPECT_EQ(target.typedRegisterTypes,
              (std::vector<DwarfDebuggingInformationEntry*>{unit.entryAtOffset(fixed3), unit.entryAtOffset(float4)}));
}

// A frame base from .debug_loc: the unit's base 0x1000 and the load bias
// 0x100 are taken off the program counter before the list is searched.
TEST(LocationExpressionTest, FrameBaseFromALocationList)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const std::string abbreviations = abbreviationTable({
            {1, DW_TAG_compile_unit, true, {{DW_AT_low_pc, DW_FORM_addr}}},
            {2, DW_TAG_subprogram, true, {{DW_AT_frame_base, DW_FORM_sec_offset}}},
            {3, DW_TAG_variable, false, {{DW_AT_location, DW_FORM_exprloc}}},
        });
        UnitWriter unit(big);
        unit.uleb(1).u32(0x1000);
        // 8 is the offset of the list in .debug_loc, just past the empty one.
        unit.uleb(2).u32(8);
        unit.uleb(3).uleb(2).u8(DW_OP_fbreg).sleb(4);
        // Two end marks, one for the children of the subprogram and one for those of the unit.
        unit.u8(0).u8(0);
        DwarfBytes loc(big);
        loc.u32(0).u32(0); // an empty list before this one
        // Each entry is a start, an end that is not part of the range, a 2-byte length and the
        // expression; 2 is the opcode with its one-byte operand.
        loc.u32(0x10).u32(0x20).u16(2).u8(DW_OP_breg13).sleb(8);
        loc.u32(0x20).u32(0x30).u16(1).u8(DW_OP_reg7);
        loc.u32(0).u32(0);
        LoadedDwarf loaded = loadDwarf(
            {{".debug_abbrev", abbreviations}, {".debug_info", unit.finish()}, {".debug_loc", loc.bytes}}, big, 0x100);
        ASSERT_EQ(loaded.dwarf->units().size(), 1u);
        DwarfCompilationUnit* compilationUnit = loaded.dwarf->units()[0];
        uint32_t length = 0;
        if (!loaded.dwarf->locationLists().find(8, 0x10, length, compilationUnit->version))
            GTEST_SKIP() << "waits for the location lists";
        compilationUnit->entries();
        DwarfDebuggingInformationEntry* variable = nullptr;
        for (DwarfDebuggingInformationEntry* entry : compilationUnit->entryList()) {
            if (entry->tag == DW_TAG_variable)
                variable = entry;
        }
        ASSERT_NE(variable, nullptr);
        DwarfAttributeValue location;
        ASSERT_TRUE(variable->ownAttribute(DW_AT_location, location));

        FakeTarget target;
        target.bigEndian = big;
        target.registers = {{7, 0x7000}, {13, 0x2000}};
        // 0x1110 less 0x100 and 0x1000 is 0x10, the first address of the first range: r13 + 8 + 4
        // = 0x200C. 0x111F and 0x112F are the last addresses of their ranges and 0x1120 already
        // belongs to the second, r7 + 4 = 0x7004. 0x1130 is past both ranges and 0x0110 lies below
        // the unit's base, where the subtraction must not wrap into a range; both expect 0.
        const std::vector<std::pair<uint32_t, LocationOutcome>> cases = {
            {0x1110, address(0x200C)}, {0x111F, address(0x200C)}, {0x1120, address(0x7004)},
            {0x112F, address(0x7004)}, {0x1130, address(0)},      {0x0110, address(0)},
        };
        for (const auto& c : cases) {
            target.pc = c.first;
            EXPECT_EQ(target.run(location.bytes(), location.value, false, variable), c.second)
                << "pc 0x" << std::hex << c.first;
        }
    }
}

// Gives 8 variables and parameters: two with static storage, two parameters and four locals. Of
// these, letters sits in an inner block, where the function with the frame base is more than one
// parent up.
const char* const compiledProgram = R"(
struct point { int x, y; };
int counter = 5;
static short table[3][4];
int scale(int value, struct point p)
{
    int doubled = value * 2;
    {
        char letters[6] = "abcde";
        doubled += letters[value & 3] + p.y;
    }
    return doubled + counter;
}
int main(void)
{
    struct point origin = {1, 2};
    long long wide = scale(3, origin);
    table[1][2] = (short)wide;
    return (int)wide;
}
)";

// Every variable and parameter of a program built at -O0, in both byte
// orders, lies where the dumper's location says: at its static address, or at
// its offset from the call frame address that its function's frame base names.
TEST(LocationExpressionTest, CompiledVariablesLieWhereTheDumperSays)
{
    if (commandOutput("command -v arm-none-eabi-gcc").empty() || commandOutput("command -v llvm-dwarfdump-14").empty())
        GTEST_SKIP() << "arm-none-eabi-gcc or llvm-dwarfdump-14 is not installed";
    TempDir dir("zq-dwarf-machine");
    const std::string source = dir.write("program.c", compiledProgram);
    const uint32_t cfa = 0x20004000;
    for (const char* target : {"-mcpu=cortex-m3 -mthumb", "-mcpu=cortex-r4 -marm -mbig-endian"}) {
        SCOPED_TRACE(target);
        const std::string program = dir.path("program.elf");
        int status = 0;
        const std::string output =
            commandOutput(std::string("arm-none-eabi-gcc ") + target + " -O0 -gdwarf-4 -nostdlib -Wl,--entry=main " +
                              shellQuote(source) + " -o " + shellQuote(program) + " 2>&1",
                          &status);
        ASSERT_EQ(status, 0) << output;

        std::map<uint32_t, LocationOutcome> expected;
        const std::regex entryLine("^0x([0-9a-f]{8}): ");
        const std::regex locationLine("DW_AT_location\\s+\\(DW_OP_(fbreg|addr) (-?(0x)?[0-9a-f]+)\\)");
        const std::regex frameBaseLine("DW_AT_frame_base\\s+\\((.*)\\)");
        std::istringstream dump(commandOutput("llvm-dwarfdump-14 --debug-info " + shellQuote(program)));
        uint32_t offset = 0;
        for (std::string line; std::getline(dump, line);) {
            // An expected address of cfa plus offset is right only if the frame base is the call
            // frame address, so each frame base line is checked for that. An offset of -20 then
            // gives 0x20003FEC. Attribute lines carry no offset of their own and belong to the
            // last entry line seen.
            std::smatch match;
            if (std::regex_search(line, match, entryLine))
                offset = uint32_t(std::stoul(match[1].str(), nullptr, 16));
            else if (std::regex_search(line, match, frameBaseLine))
                EXPECT_EQ(match[1].str(), "DW_OP_call_frame_cfa");
            else if (std::regex_search(line, match, locationLine))
                expected[offset] = address(match[1] == "fbreg" ? cfa + std::stoll(match[2].str())
                                                               : std::stoull(match[2].str(), nullptr, 16));
        }
        // Without this count, a dump that matches none of the patterns and a reader that finds
        // nothing would compare equal.
        EXPECT_EQ(expected.size(), 8u);

        ElfFile elf(false);
        elf.load(Path(program));
        DwarfFile file(elf.isBigEndian());
        file.load(elf, 0, false, false);
        FakeTarget machine;
        machine.bigEndian = elf.isBigEndian();
        std::map<uint32_t, LocationOutcome> ours;
        for (DwarfCompilationUnit* unit : file.units()) {
            unit->entries();
            for (DwarfDebuggingInformationEntry* entry : unit->entryList()) {
                DwarfAttributeValue location;
                // Takes only entries with a location block of their own, which leaves out entries
                // such as types. Entry offsets are relative to the unit, so the unit's offset is
                // added to match the dumper's.
                if (entry->ownAttribute(DW_AT_location, location) && location.kind == DwarfValueKind::Block)
                    ours[unit->offset + entry->offset] = machine.run(location.bytes(), location.value, false, entry);
            }
        }
        EXPECT_EQ(ours, expected);
    }
}

// Loops, stack growth and nesting end in bounded time.
TEST(LocationExpressionTest, BoundsOnHostileExpressions)
{
    using Evaluator = DwarfLocationExpressionEvaluator;
    FakeTarget target;
    // The operand ends at byte 3, so -3 jumps back to the same DW_OP_skip; only the limit on
    // operations ends it.
    EXPECT_EQ(target.run(Expr().op(DW_OP_skip).u16(0xFFFD)), address(0)) << "DW_OP_skip -3";

    target.frameAddressCalls = 0;
    // The last operation run is the push of the 33,334th loop.
    EXPECT_EQ(target.run(Expr().op(DW_OP_call_frame_cfa).op(DW_OP_drop).op(DW_OP_skip).u16(static_cast<uint16_t>(-5))),
              address(0x20004000));
    // Rounds of three operations start with the frame address, so the count is a third of the
    // limit, rounded up: 10 operations would hold 4 pushes.
    EXPECT_EQ(target.frameAddressCalls, static_cast<int>((Evaluator::maximumOperations + 2) / 3));

    target.frameAddressCalls = 0;
    // Each DW_OP_bra pops the 1 pushed before it, so the stack never fills and here too the
    // operations run out, with nothing left to return.
    EXPECT_EQ(target.run(Expr().op(DW_OP_lit1).op(DW_OP_bra).u16(static_cast<uint16_t>(-4))), address(0));

    // The stack fills before the operations run out.
    EXPECT_EQ(target.run(Expr().op(DW_OP_call_frame_cfa).op(DW_OP_skip).u16(static_cast<uint16_t>(-4))),
              address(0x20004000));
    // The target is asked before the push is refused, hence one call more than the stack holds.
    EXPECT_EQ(target.frameAddressCalls, static_cast<int>(Evaluator::maximumStackDepth + 1));

    // Nested loops share one count of operations.
    const Expr loop = Expr().op(DW_OP_call_frame_cfa).op(DW_OP_drop).op(DW_OP_skip).u16(static_cast<uint16_t>(-5));
    Expr nested = loop;
    // Each level wraps the previous expression in an entry value and puts another loop behind it,
    // six loops in the end. With an allowance for each block they could together go far past the
    // bound checked below.
    for (int i = 0; i < 5; ++i)
        nested = Expr().block(DW_OP_entry_value, nested).op(DW_OP_lit5).op(DW_OP_plus).block(DW_OP_entry_value, loop);
    target.frameAddressCalls = 0;
    EXPECT_EQ(target.run(nested), address(0));
    EXPECT_LE(target.frameAddressCalls, static_cast<int>(Evaluator::maximumOperations / 3 + 1));

    // Entry values nest up to the bound; one more level ends the innermost.
    EntryValueTarget entryTarget;
    // Wraps DW_OP_reg1 in depth blocks; the innermost then asks entryValue(1), which answers
    // 0xE0000001.
    auto nestedEntryValue = [](uint32_t depth) {
        Expr expression = Expr().op(DW_OP_reg1);
        for (uint32_t i = 0; i < depth; ++i)
            expression = Expr().block(DW_OP_entry_value, expression);
        return expression;
    };
    EXPECT_EQ(entryTarget.run(nestedEntryValue(Evaluator::maximumNesting)), address(0xE0000001));
    EXPECT_EQ(entryTarget.run(nestedEntryValue(Evaluator::maximumNesting + 1)), address(0));
    EXPECT_EQ(entryTarget.run(nestedEntryValue(1000)), address(0));
}

// Random expressions, with and without frame bases and typed operands, end
// and give the same result again.
TEST(LocationExpressionTest, RandomExpressionsEnd)
{
    // A fixed seed, and a generator whose sequence the C++ standard fixes, so the index in a
    // failure names the same input on another run.
    std::mt19937 random(111);
    std::vector<uint8_t> input;
    for (int i = 0; i < 5000; ++i) {
        // 1 to 64 bytes: the first byte is the flags, and an empty input would return before
        // evaluating.
        input.resize(1 + random() % 64);
        for (uint8_t& byte : input)
            byte = static_cast<uint8_t>(random());
        const locexprexercise::Result first = locexprexercise::exercise(input.data(), input.size());
        // exercise builds its unit and target anew, so a difference would point to state kept
        // between runs or to memory read before it was set.
        const locexprexercise::Result second = locexprexercise::exercise(input.data(), input.size());
        ASSERT_EQ(first.value, second.value) << i;
        ASSERT_EQ(first.isRegister, second.isRegister) << i;
        ASSERT_EQ(first.isValue, second.isValue) << i;
    }
}

} // namespace
