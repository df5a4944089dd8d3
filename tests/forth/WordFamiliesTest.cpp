// The stack, memory and return-stack, arithmetic, logic, floating and
// comparison words, each case a line run on a fresh interpreter with two data
// regions A (8 cells allotted) and B (2 cells) and a few constants.

#include "ForthTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Runs short lines of Forth through the interpreter and compares the error text and the whole data
// stack with expected strings. runCases builds a new RegionFixture for each table row; its
// constructor makes the regions and defines the constants that the lines name, and cells() then
// prints the stack bottom first. Tests that need several lines, a filled stack or a look at the
// data space keep one fixture and drive it directly, so there each line starts from what the one
// before it left behind.
struct WordCase {
    const char* line;
    const char* stack; // bottom first; addresses as REGION[index]
    const char* error;
};

struct RegionFixture : ForthFixture {
    RegionFixture()
    {
        a = region("A", 8);
        b = region("B", 2);
        // Index 8 is one past the eight allotted cells of A. The bounds check still accepts it, as
        // "A8 @" shows further down, so cases that must fail start from A8 1+, which is index 9.
        for (int index : {0, 1, 4, 8})
            constant(QStringLiteral("A%1").arg(index), ForthCell(a, index));
        constant(QStringLiteral("B0"), ForthCell(b, 0));
        // S1 and S2 hold equal text, so a string can be compared both with its equal and with
        // itself.
        constant(QStringLiteral("S1"), ForthCell(QStringLiteral("abc")));
        constant(QStringLiteral("S2"), ForthCell(QStringLiteral("abc")));
        constant(QStringLiteral("MIN-INT"), ForthCell(INT64_MIN));
        constant(QStringLiteral("MAX-INT"), ForthCell(INT64_MAX));
    }

    // The name set here is what cells() prints before the bracket, so the expected strings in the
    // tables depend on it.
    PMemory* region(const char* name, int64_t cells)
    {
        PMemory* memory = interp->make<PIMemory>();
        memory->name = QString::fromLatin1(name);
        memory->allot(cells);
        return memory;
    }

    void constant(const QString& name, const ForthCell& cell) { addForthConstant(*interp, name, cell); }

    // Reads the stack in place, so a test can call it between lines without disturbing them. Index
    // 0 is the top, hence the walk from depth - 1 down: 1 2 3 ROT prints at(2), at(1), at(0) as "2
    // 3 1".
    std::string cells() const
    {
        QStringList items;
        // The index is signed: on an empty stack it starts at -1, the loop does not run and the
        // result is an empty string.
        for (int32_t i = interp->dataStack.depth() - 1; i >= 0; --i) {
            const ForthCell& cell = interp->dataStack.at(i);
            if (cell.kind == CellDataAddress)
                items << QStringLiteral("%1[%2]").arg(cell.region->name).arg(cell.value);
            else
                items << QString::fromStdString(cellText(cell));
        }
        return items.join(QLatin1Char(' ')).toStdString();
    }

    // Text for the kinds that need no region; cells() deals with data addresses before it calls
    // this. The default covers a cell that was allotted but not stored to, which the memory cases
    // expect as "empty".
    static std::string cellText(const ForthCell& cell)
    {
        switch (cell.kind) {
        case CellLiteral:
            return std::to_string(cell.value);
        case CellFloat:
            // The f keeps a float 1 apart from an integer 1. QString::number writes six
            // significant digits by default, so floats that differ only beyond those look equal
            // here.
            return QString::number(cell.fvalue).toStdString() + "f";
        case CellString:
            return "\"" + cell.text.toStdString() + "\"";
        case CellCodeAddress:
            return "xt:" + cell.code->name.toStdString();
        default:
            return "empty";
        }
    }

    PMemory* a = nullptr;
    PMemory* b = nullptr;
};

// A new fixture per case keeps the leftovers of a failed line, on the stacks or in memory, out of
// the next case. EXPECT lets the rest of the table run after a mismatch, and the streamed line
// tells which case it was.
void runCases(const std::vector<WordCase>& cases)
{
    for (const WordCase& c : cases) {
        RegionFixture f;
        EXPECT_EQ(f.run(c.line), c.error) << c.line;
        EXPECT_EQ(f.cells(), c.stack) << c.line;
    }
}

const char* const underflow = "stack underflow";
const char* const overflow = "stack overflow";
// Errors are compared as whole strings, so this bare text does not match the longer messages below
// that begin the same way.
const char* const badIndex = "invalid argument";
const char* const notLiteral = "invalid argument: unrelocated literal required";
const char* const badPair = "invalid argument: invalid operand combination";
const char* const unimplemented = "unimplemented word";

} // namespace

TEST(StackWords, Effects)
{
    // DEPTH counts before it pushes its own result, so DEPTH 7 DEPTH gives 0 7 2. ?DUP leaves out
    // the copy for the integer 0 only: a float zero and an address with index 0 are both doubled.
    runCases({
        {"1 2 3 ROT", "2 3 1", ""},
        {"1 2 3 -ROT", "1 3 2", ""},
        {"1 2 TUCK", "2 1 2", ""},
        {"1 2 NIP", "2", ""},
        {"1 2 SWAP", "2 1", ""},
        {"1 2 OVER", "1 2 1", ""},
        {"1 2 DROP", "1", ""},
        {"1 2 2DUP", "1 2 1 2", ""},
        {"1 2 3 4 2SWAP", "3 4 1 2", ""},
        {"1 2 3 4 2OVER", "1 2 3 4 1 2", ""},
        {"1 2 3 2DROP", "1", ""},
        {"DEPTH 7 DEPTH", "0 7 2", ""},
        {"7 8 0 PICK", "7 8 8", ""},
        {"7 8 1 PICK", "7 8 7", ""},
        {"0 ?DUP", "0", ""},
        {"5 ?DUP", "5 5", ""},
        {"0E ?DUP", "0f 0f", ""},
        {"S1 ?DUP", "\"abc\" \"abc\"", ""},
        {"A0 ?DUP", "A[0] A[0]", ""},
        {"A4 S1 SWAP DUP", "\"abc\" A[4] A[4]", ""},
        {"' DUP DUP", "xt:DUP xt:DUP", ""},
    });
}

TEST(StackWords, FailuresKeepWhatWasDone)
{
    // An error does not restore the stack. SWAP has already popped the 1 when it finds nothing
    // beneath it, so the 1 is lost, while OVER reads in place and leaves it. PICK pops its index
    // before checking it: with 7 8 9 beneath, index 3 is outside 0..2 and just the three values
    // remain. ROLL fails before it touches an operand, so it gives the same error on an empty
    // stack.
    runCases({
        {"1 SWAP", "", underflow},
        {"1 2DROP", "", underflow},
        {"DROP", "", underflow},
        {"1 2 3 ROT DROP DROP DROP ROT", "", underflow},
        {"1 OVER", "1", badIndex},
        {"1 2 3 2OVER", "1 2 3", badIndex},
        {"7 8 9 3 PICK", "7 8 9", badIndex},
        {"7 -1 PICK", "7", badIndex},
        {"7 1E PICK", "7", notLiteral},
        {"7 A0 PICK", "7", notLiteral},
        {"1 2 3 ROLL", "1 2 3", unimplemented},
        {"ROLL", "", unimplemented},
    });
}

// PICK takes the low 32 bits of its index: 2^32 picks the top.
TEST(StackWords, PickIndexLow32Bits)
{
    runCases({{"7 8 1 32 LSHIFT PICK", "7 8 8", ""}});
}

TEST(StackWords, FullStack)
{
    RegionFixture f;
    // The stack holds 512 cells. These 511 leave one free, which the first DEPTH takes with its
    // count of 511; the next push has to fail.
    for (int i = 0; i < 511; ++i)
        f.interp->dataStack.push(ForthCell(int64_t(i)));
    EXPECT_EQ(f.run("DEPTH"), "");
    EXPECT_EQ(f.interp->dataStack.at(0).value, 511);
    EXPECT_EQ(f.run("DEPTH"), overflow);
    EXPECT_EQ(f.interp->dataStack.depth(), 512);
    EXPECT_EQ(f.run("DUP"), overflow);
    EXPECT_EQ(f.interp->dataStack.depth(), 512);
    // The failed words left the top as it was, still the 511 from the first DEPTH.
    EXPECT_EQ(f.interp->dataStack.at(0).value, 511);
}

TEST(ArithmeticWords, Integers)
{
    runCases({
        {"2 3 +", "5", ""},
        {"3 1 -", "2", ""},
        {"1 3 -", "-2", ""},
        {"10 1-", "9", ""},
        {"10 1+", "11", ""},
        {"MAX-INT 1+", "-9223372036854775808", ""},
        {"MIN-INT 1-", "9223372036854775807", ""},
        {"-6 7 *", "-42", ""},
        {"1 32 LSHIFT DUP *", "0", ""},
        {"-7 2 /", "-3", ""},
        {"-7 2 MOD", "-1", ""},
        {"7 -2 MOD", "1", ""},
        {"7 2 /MOD", "1 3", ""},
        {"-7 2 /MOD", "-1 -3", ""},
        {"1000000 1000000 1000 */", "1000000000", ""},
        {"7 3 2 */MOD", "1 10", ""},
        {"1 62 LSHIFT 4 2 */", "0", ""},
        {"-5 ABS", "5", ""},
        {"5 ABS", "5", ""},
        {"5 NEGATE", "-5", ""},
        {"MIN-INT NEGATE", "-9223372036854775808", ""},
        {"3 -2 MIN", "-2", ""},
        {"3 -2 MAX", "3", ""},
        {"MAX-INT 2*", "-2", ""},
        {"-3 2/", "-2", ""},
        {"-1 2/", "-1", ""},
    });
}

// The most negative value divided by -1 gives itself with remainder 0, never
// a trap.
TEST(ArithmeticWords, MostNegativeByMinusOne)
{
    runCases({
        {"MIN-INT -1 /", "-9223372036854775808", ""},
        {"MIN-INT -1 MOD", "0", ""},
        {"MIN-INT -1 /MOD", "0 -9223372036854775808", ""},
        {"MIN-INT 1 -1 */", "-9223372036854775808", ""},
        {"MIN-INT 1 -1 */MOD", "0 -9223372036854775808", ""},
        {"MIN-INT 1 /", "-9223372036854775808", ""},
    });
}

TEST(ArithmeticWords, DivideByZeroPushesNothing)
{
    const char* const zero = "divide by zero";
    // The 9 lies below the operands as a marker: finding it alone shows that the word consumed its
    // two or three operands and pushed no result.
    runCases({
        {"9 5 0 /", "9", zero},
        {"9 5 0 MOD", "9", zero},
        {"9 5 0 /MOD", "9", zero},
        {"9 1 5 0 */", "9", zero},
        {"9 1 5 0 */MOD", "9", zero},
    });
}

TEST(ArithmeticWords, Addresses)
{
    // An integer may be added to an address from either side, but only subtracted from it, and two
    // addresses combine only within one region. Their difference is a plain integer, 0 - 4 = -4.
    // Bitwise words act on the index: 4 AND 1 is 0, and INVERT turns 4 into -5. An index outside
    // the region is no error until it is used for an access.
    runCases({
        {"A4 3 +", "A[7]", ""},     {"3 A4 +", "A[7]", ""},          {"A4 3 + A4 -", "3", ""},
        {"A0 A4 -", "-4", ""},      {"A4 1-", "A[3]", ""},           {"A4 1+", "A[5]", ""},
        {"A4 3 -", "A[1]", ""},     {"A4 1 AND", "A[0]", ""},        {"3 A4 OR", "A[7]", ""},
        {"A4 INVERT", "A[-5]", ""}, {"A4 A0 MIN", "A[0]", ""},       {"A4 A0 MAX", "A[4]", ""},
        {"A0 B0 -", "", badPair},   {"A0 A0 +", "", badPair},        {"3 A0 -", "", badPair},
        {"A0 B0 AND", "", badPair}, {"A0 B0 MIN", "", badPair},      {"A0 3 MAX", "", badPair},
        {"A0 ABS", "", badPair},    {"A0 NEGATE", "", notLiteral},   {"A0 2 *", "", notLiteral},
        {"A0 2/", "", notLiteral},  {"A0 1 LSHIFT", "", notLiteral},
    });
}

// Floats, strings and code addresses are refused; the order of popping and
// checking decides what stays on the stack.
TEST(ArithmeticWords, OperandKinds)
{
    runCases({
        {"1E 2 +", "", badPair},
        {"2 1E +", "", badPair},
        {"9 1E 2 *", "9", notLiteral},
        {"9 2 1E *", "9", notLiteral},
        {"9 S1 2 /", "9", notLiteral},
        {"S1 S2 +", "", badPair},
        {"' DUP 1 +", "", badPair},
        {"1E 2 MIN", "", badPair},
        {"1E ABS", "", badPair},
        {"1E 1+", "", badPair},
        {"1E INVERT", "", badPair},
        {"1 2 1E */", "1 2", notLiteral},
        {"1 1E 2 */MOD", "1", notLiteral},
        {"1 1E LSHIFT", "1", notLiteral},
        {"1E 1 RSHIFT", "", notLiteral},
        {"+", "", underflow},
        {"1 */", "", underflow},
    });
}

TEST(ArithmeticWords, LogicAndShifts)
{
    // RSHIFT copies the sign bit: -16 shifted by 2 is -4. Only the low six bits of a count matter,
    // so 64 shifts by 0, 65 by 1, 67 by 3 and -1 by 63.
    runCases({
        {"12 10 AND", "8", ""},
        {"12 10 OR", "14", ""},
        {"12 10 XOR", "6", ""},
        {"0 INVERT", "-1", ""},
        {"-1 1 RSHIFT", "-1", ""},
        {"-16 2 RSHIFT", "-4", ""},
        {"16 2 RSHIFT", "4", ""},
        {"1 63 LSHIFT", "-9223372036854775808", ""},
        {"1 64 LSHIFT", "1", ""},
        {"1 65 LSHIFT", "2", ""},
        {"1 -1 LSHIFT", "-9223372036854775808", ""},
        {"8 67 RSHIFT", "1", ""},
    });
}

TEST(ArithmeticWords, Floats)
{
    runCases({
        {"-1.5E0 FLOOR", "-2f", ""},
        {"2.5E0 FLOOR", "2f", ""},
        {"0E FSIN", "0f", ""},
        {"0E FCOS", "1f", ""},
        {"0E FTAN", "0f", ""},
        {"3 FLOOR", "", "invalid argument: float required"},
        {"A0 FSIN", "", "invalid argument: float required"},
        {"FCOS", "", underflow},
    });
    // The sine of infinity is NaN, and FLOOR passes it on; neither raises a Forth error. NaN is
    // unequal even to itself, so the check has to be isnan.
    RegionFixture f;
    f.interp->dataStack.push(ForthCell(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(f.run("FSIN FLOOR"), "");
    EXPECT_TRUE(std::isnan(f.interp->dataStack.at(0).fvalue));
}

TEST(ComparisonWords, Flags)
{
    // "<" answers -1 for true, the other comparisons in this table 1. INVERT is therefore no
    // logical not: 1 becomes -2, which still counts as true, and 0= is what turns it into 0.
    // Equality holds for integers and for addresses with the same region and index; floats,
    // strings and code addresses compare as unequal even to themselves, without an error, and a
    // float zero is not zero to 0=.
    runCases({
        {"1 2 <", "-1", ""},
        {"2 1 <", "0", ""},
        {"2 1 >", "1", ""},
        {"1 2 >", "0", ""},
        {"2 2 >=", "1", ""},
        {"3 2 >=", "1", ""},
        {"1 2 >=", "0", ""},
        {"7 7 =", "1", ""},
        {"7 8 =", "0", ""},
        {"7 8 <>", "1", ""},
        {"1E 1E =", "0", ""},
        {"S1 S2 <>", "1", ""},
        {"S1 S1 =", "0", ""},
        {"' DUP ' DUP =", "0", ""},
        {"A4 A4 =", "1", ""},
        {"A4 A0 =", "0", ""},
        {"A0 B0 =", "0", ""},
        {"0 A0 =", "0", ""},
        {"A0 A4 <", "-1", ""},
        {"A4 A0 >", "1", ""},
        {"0 0=", "1", ""},
        {"5 0=", "0", ""},
        {"0E 0=", "0", ""},
        {"A0 0=", "0", ""},
        {"0E 0<>", "1", ""},
        {"0 0<>", "0", ""},
        {"-1 0<", "1", ""},
        {"0 0<", "0", ""},
        {"1 0>", "1", ""},
        {"0 0>", "0", ""},
        {"0 0>=", "1", ""},
        {"-1 0>=", "0", ""},
        {"MIN-INT MAX-INT <", "-1", ""},
        {"2 1 > INVERT", "-2", ""},
        {"2 1 > INVERT 0=", "0", ""},
    });
}

TEST(ComparisonWords, UnsignedAndWithin)
{
    // U> looks at the low 32 bits only, so 2^32 counts as 0 and is not above 1. WITHIN includes
    // the lower bound and excludes the upper, as if testing x - lo < hi - lo unsigned. With 10 and
    // 1 as bounds the range wraps: 0 gives 2^64 - 10 < 2^64 - 9, true, and 5 gives 2^64 - 5,
    // false.
    runCases({
        {"-1 1 U>", "1", ""},
        {"1 -1 U>", "0", ""},
        {"1 32 LSHIFT 1 U>", "0", ""},
        {"5 1 10 WITHIN", "-1", ""},
        {"10 1 10 WITHIN", "0", ""},
        {"1 1 10 WITHIN", "-1", ""},
        {"0 1 10 WITHIN", "0", ""},
        {"0 10 1 WITHIN", "-1", ""},
        {"5 10 1 WITHIN", "0", ""},
        {"MIN-INT MAX-INT MIN-INT WITHIN", "0", ""},
        {"MAX-INT MAX-INT MIN-INT WITHIN", "-1", ""},
    });
}

TEST(ComparisonWords, OperandKinds)
{
    // Unlike = and <>, the ordering words fail on floats, strings and a lone address. U> and
    // WITHIN check from the top down, so what lies below the first bad operand stays.
    runCases({
        {"A0 0<", "", badPair},
        {"A0 1 <", "", badPair},
        {"A0 B0 <", "", badPair},
        {"1E 2E >", "", badPair},
        {"S1 S2 >=", "", badPair},
        {"1E 0>", "", badPair},
        {"1 2 U<", "1 2", unimplemented},
        {"1 1E U>", "1", notLiteral},
        {"1E 1 U>", "", notLiteral},
        {"1 2 1E WITHIN", "1 2", notLiteral},
        {"1 A0 2 WITHIN", "1", notLiteral},
        {"=", "", underflow},
        {"1 <", "", underflow},
    });
}

TEST(MemoryWords, FetchAndStore)
{
    // A cell keeps the kind of what is stored in it. 2! puts the top value at the address and the
    // second one in the next cell, and 2@ reverses that. +! adds as + does, so an address in the
    // cell moves on by 2. CHAR+ adds 1, and CHARS leaves its operand alone whatever its kind.
    runCases({
        {"5 A0 ! A0 @", "5", ""},
        {"S1 A0 ! A0 @", "\"abc\"", ""},
        {"1.5E0 A0 ! A0 @", "1.5f", ""},
        {"' DUP A0 ! A0 @", "xt:DUP", ""},
        {"B0 A0 ! A0 @", "B[0]", ""},
        {"A1 @", "empty", ""},
        {"A8 @", "empty", ""},
        {"4 A0 ! 3 A0 +! A0 @", "7", ""},
        {"A4 A0 ! 2 A0 +! A0 @", "A[6]", ""},
        {"1 2 A0 2! A0 2@", "1 2", ""},
        {"1 2 A0 2! A0 @ A1 @", "2 1", ""},
        {"A0 CHAR+", "A[1]", ""},
        {"5 CHAR+", "6", ""},
        {"1E CHARS S1 CHARS", "1f \"abc\"", ""},
    });
}

TEST(MemoryWords, Failures)
{
    const char* const fetchOutside = "invalid address: cell fetch outside allotted region";
    const char* const storeOutside = "invalid address: cell store outside allotted region";
    const char* const notAddress = "invalid address: not a data address";
    // In "1 2 A8 2!" the first store still lands on index 8; the second, on index 9, is what
    // fails. +! on a cell not yet stored to fails because there is no number to add to.
    runCases({
        {"A8 1+ @", "", fetchOutside},
        {"A0 1- @", "", fetchOutside},
        {"5 A8 1+ !", "", storeOutside},
        {"1 2 A8 2!", "", storeOutside},
        {"2 5 !", "", notAddress},
        {"5 @", "", notAddress},
        {"S1 @", "", notAddress},
        {"3 A1 +!", "", badPair},
        {"1E A0 ! 1 A0 +!", "", badPair},
        {"1 2 A0 MOVE", "1 2 A[0]", unimplemented},
        {"1E CHAR+", "", badPair},
        {"!", "", underflow},
        {"A0 !", "", underflow},
        {"1E ALLOT", "", notLiteral},
    });
}

// An index is never wrapped onto another cell: 2^32 is not index 0.
TEST(MemoryWords, IndexBeyond32Bits)
{
    RegionFixture f;
    ASSERT_EQ(f.run("7 A0 !"), "");
    // Cut to 32 bits, both 2^32 and -2^32 would become index 0 and reach the 7 stored above.
    EXPECT_EQ(f.run("A0 1 32 LSHIFT + @"), "invalid address: cell fetch outside allotted region");
    EXPECT_EQ(f.run("9 A0 1 32 LSHIFT + !"), "invalid address: cell store outside allotted region");
    EXPECT_EQ(f.run("A0 -1 32 LSHIFT + @"), "invalid address: cell fetch outside allotted region");
    EXPECT_EQ(f.run("A0 @"), "");
    // The 7 is intact, so the refused store of 9 did not reach cell 0, and the failed lines left
    // nothing on the stack.
    EXPECT_EQ(f.cells(), "7");
}

// 2! stores the top cell before it pops the second.
TEST(MemoryWords, TwoStoreOnTwoCells)
{
    RegionFixture f;
    // The store into A0 is not undone when the second pop fails, so the next line reads the 2
    // back.
    EXPECT_EQ(f.run("2 A0 2!"), underflow);
    EXPECT_EQ(f.run("A0 @"), "");
    EXPECT_EQ(f.cells(), "2");
}

TEST(MemoryWords, DataSpace)
{
    RegionFixture f;
    EXPECT_EQ(f.run("HERE HERE ="), "");
    EXPECT_EQ(f.run("HERE 5 , HERE SWAP -"), "");
    // The first 1 says that HERE alone reserves nothing; the second is the one cell that ","
    // added.
    EXPECT_EQ(f.cells(), "1 1");
    EXPECT_EQ(f.run("2DROP HERE 10 ALLOT HERE SWAP -"), "");
    EXPECT_EQ(f.cells(), "10");
    // One cell from "," and ten from ALLOT make eleven, so HERE 11 - is the cell that holds the 5.
    EXPECT_EQ(f.run("DROP HERE 11 - @"), "");
    EXPECT_EQ(f.cells(), "5");

    // VARIABLE clears the data space: the next HERE opens a new region.
    EXPECT_EQ(f.run("DROP VARIABLE V HERE V ="), "");
    EXPECT_EQ(f.cells(), "0");
    EXPECT_EQ(f.run("DROP 9 , V @ HERE 1- @"), "");
    // V was not given a value, so it reads as empty. The 9 went into the new region, one cell
    // before its HERE.
    EXPECT_EQ(f.cells(), "empty 9");

    // "," reserves its cell before it pops: with nothing to store the cell
    // stays reserved.
    f.interp->dataStack.setDepth(0);
    PMemory* space = f.interp->dataSpace;
    const int32_t allotted = space->allotted;
    EXPECT_EQ(f.run(","), underflow);
    EXPECT_EQ(space->allotted, allotted + 1);
}

// A negative ALLOT may leave the region with a negative allotment; then
// every access fails until cells are allotted again.
TEST(MemoryWords, NegativeAllot)
{
    RegionFixture f;
    EXPECT_EQ(f.run("HERE DROP -3 ALLOT HERE"), "");
    // HERE is the allotment used as an index, so it follows ALLOT below zero.
    EXPECT_EQ(f.interp->dataStack.at(0).value, -3);
    EXPECT_EQ(f.run("HERE @"), "invalid address: cell fetch outside allotted region");
    // Index 0 is refused too: the upper limit is the allotment itself, now -3.
    EXPECT_EQ(f.run("0 HERE 3 + !"), "invalid address: cell store outside allotted region");
    // -3 + 4 leaves one cell allotted. HERE is then index 1, one past it, which the bounds check
    // accepts.
    EXPECT_EQ(f.run("4 ALLOT 5 HERE ! HERE @"), "");
    EXPECT_EQ(f.interp->dataStack.at(0).value, 5);
}

// Huge allotments are refused with an error and change nothing, however
// they are spelled.
TEST(MemoryWords, HugeAllot)
{
    for (const char* line : {"2147483647 ALLOT", "-2147483647 ALLOT", "1 62 LSHIFT ALLOT", "1 32 LSHIFT ALLOT",
                             "-1 63 LSHIFT ALLOT", "1000000 ALLOT 1000000 ALLOT"}) {
        RegionFixture f;
        // Using HERE first makes sure there is a data space whose allotment can be read before the
        // huge request.
        f.run("HERE DROP");
        PMemory* space = f.interp->dataSpace;
        const int32_t before = space->allotted;
        const std::string error = f.run(line);
        // rfind at position 0 tests for a prefix, so the rest of the message may differ from case
        // to case.
        EXPECT_EQ(error.rfind("invalid address: ", 0), 0u) << line << ": " << error;
        // In the last case the first million is granted and only the second refused, so the
        // allotment may grow by that much.
        EXPECT_LE(space->allotted, before + 1000000) << line;
        EXPECT_EQ(f.run("HERE DROP 1 , HERE 1- @"), "") << line;
        // The single 1 also shows that the refused ALLOT had consumed its argument.
        EXPECT_EQ(f.cells(), "1") << line;
    }
}

TEST(ReturnStackWords, Effects)
{
    // 2>R keeps the order of its pair, so 2 ends on top and two single R> bring back 2 1. On an
    // empty return stack R@, which reads in place, reports a bad index, while R>, which pops,
    // reports underflow.
    runCases({
        {"5 >R R@ R>", "5 5", ""},
        {"1 2 >R >R R> R>", "1 2", ""},
        {"1 2 2>R 2R@ 2R>", "1 2 1 2", ""},
        {"1 2 2>R R> R>", "2 1", ""},
        {"S1 >R 1E >R R> R>", "1f \"abc\"", ""},
        {"R@", "", badIndex},
        {"R>", "", underflow},
        {"2R>", "", underflow},
        {"1 >R 2R@", "", badIndex},
        {">R", "", underflow},
        {"1 2>R", "", underflow},
    });
}

// The return stack is not tied to calls, and counted loops keep their
// parameters elsewhere.
TEST(ReturnStackWords, AcrossDefinitionsAndLoops)
{
    RegionFixture f;
    // P returns with the 5 still on the return stack and Q fetches it, so a call must not keep its
    // return address there.
    ASSERT_EQ(f.run(": P >R ; : Q R> ; 5 P Q"), "");
    EXPECT_EQ(f.cells(), "5");
    ASSERT_EQ(f.run("DROP : L 3 0 DO I >R R@ R> + LOOP ; L"), "");
    EXPECT_EQ(f.cells(), "0 2 4");
    EXPECT_EQ(f.interp->returnStack.depth(), 0);
    // Filled directly to its 512 cells, so that the next >R is the one that overflows.
    for (int i = 0; i < 512; ++i)
        f.interp->returnStack.push(ForthCell(int64_t(i)));
    EXPECT_EQ(f.run("7 >R"), overflow);
    EXPECT_EQ(f.interp->returnStack.depth(), 512);
}
