/*
 * Compares cells from the data stack and leaves a flag in their place. The common tests first try
 * a fast path for literals and otherwise hand the popped cells to a cell comparison through
 * compareTop or compareZero. Both ways must push the same flag for the same outcome, so a change
 * to one has to be made in the other. The unsigned and range tests work on literal values only.
 */
#include "ComparisonWords.h"

#include "LiteralOperands.h"

#include "forth/core/ForthInterpreter.h"

#include <cstdint>

namespace {

void pushFlag(ForthInterpreter& interp, bool condition, int64_t trueFlag = 1)
{
    interp.dataStack.push(ForthCell(condition ? trueFlag : int64_t(0)));
}

// Pops b, then a, and pushes the flag of compare(a, b).
void compareTop(ForthInterpreter& interp, bool (*compare)(const ForthCell&, const ForthCell&), int64_t trueFlag = 1)
{
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    // The deeper cell is the left operand: 2 5 asks whether 2 is less than 5.
    pushFlag(interp, compare(a, b), trueFlag);
}

// Pops x and pushes the flag of compare(x, literal 0).
void compareZero(ForthInterpreter& interp, bool (*compare)(const ForthCell&, const ForthCell&))
{
    const ForthCell x = interp.dataStack.pop();
    // x is the left operand, so cellLess tests x below zero and cellGreater x above it.
    pushFlag(interp, compare(x, literalZero()));
}

} // namespace

void PEquals::execute(ForthInterpreter& interp)
{
    // The lambda's bool becomes 1 or 0, matching the default flag of compareTop. If the pair is
    // declined, both cells must still be on the stack for the pops there.
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return int64_t(a == b); }))
        return;
    compareTop(interp, cellEqual);
}

void PNotEquals::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return int64_t(a != b); }))
        return;
    compareTop(interp, cellNotEqual);
}

void PLessThan::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return a < b ? int64_t(-1) : int64_t(0); }))
        return;
    // The -1 repeats the true flag of the fast path; the default would give 1 for the same test.
    compareTop(interp, cellLess, -1);
}

void PGreaterThan::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return int64_t(a > b); }))
        return;
    compareTop(interp, cellGreater);
}

void PGreaterEqual::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return int64_t(a >= b); }))
        return;
    compareTop(interp, cellNotLess);
}

void PULessThan::execute(ForthInterpreter&)
{
    throw ForthException(-267);
}

// Only the low 32 bits of each operand count, as unsigned numbers.
void PUGreaterThan::execute(ForthInterpreter& interp)
{
    const uint32_t u2 = uint32_t(literalValue(interp.dataStack.pop()));
    const uint32_t u1 = uint32_t(literalValue(interp.dataStack.pop()));
    // -1 1 compares 4294967295 with 1 and pushes 1; 2^32 counts as 0, since its low half is empty.
    pushFlag(interp, u1 > u2);
}

void PZeroEquals::execute(ForthInterpreter& interp)
{
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return int64_t(a == 0); }))
        return;
    compareZero(interp, cellEqual);
}

void PZeroLess::execute(ForthInterpreter& interp)
{
    // True is 1 here, not the -1 of PLessThan; compareZero pushes the same.
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return int64_t(a < 0); }))
        return;
    compareZero(interp, cellLess);
}

void PZeroGreater::execute(ForthInterpreter& interp)
{
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return int64_t(a > 0); }))
        return;
    compareZero(interp, cellGreater);
}

void PZeroNotEquals::execute(ForthInterpreter& interp)
{
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return int64_t(a != 0); }))
        return;
    compareZero(interp, cellNotEqual);
}

void PZeroGreaterEqual::execute(ForthInterpreter& interp)
{
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return int64_t(a >= 0); }))
        return;
    compareZero(interp, cellNotLess);
}

// lo <= x < hi, the range wrapping when lo > hi.
void PWithin::execute(ForthInterpreter& interp)
{
    const uint64_t hi = uint64_t(literalValue(interp.dataStack.pop()));
    const uint64_t lo = uint64_t(literalValue(interp.dataStack.pop()));
    const uint64_t x = uint64_t(literalValue(interp.dataStack.pop()));
    // One unsigned comparison covers both bounds, because an x below lo wraps to a huge distance.
    // With lo 3 and hi 8, x = 5 gives 2 < 5, true, and x = 2 gives 2^64 - 1 < 5, false. Equal
    // bounds make an empty range, as nothing is below 0.
    pushFlag(interp, x - lo < hi - lo, -1);
}
