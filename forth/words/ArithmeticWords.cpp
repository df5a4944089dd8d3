/*
 * Computes on the cells at the top of the data stack and pushes the results back. Many words first
 * try a fast path for literals; when it declines, they pop the operands and use either the cell
 * functions, which also take addresses, or the checked literal helpers. The right operand lies on
 * top and is popped first. Integer helpers go through unsigned arithmetic so that overflow wraps,
 * and the dividing words meet in truncatingDivide.
 */
#include "ArithmeticWords.h"

#include "LiteralOperands.h"

#include "forth/core/ForthInterpreter.h"

#include <cmath>

namespace {

// Two's complement wrapping without signed overflow.
int64_t wrappingMultiply(int64_t a, int64_t b)
{
    // Signed overflow is undefined in C++, while unsigned multiplication just drops the high bits:
    // 2^62 times 4 gives 0.
    return int64_t(uint64_t(a) * uint64_t(b));
}

int64_t wrappingNegate(int64_t a)
{
    // The most negative value has no positive counterpart and comes back unchanged.
    return int64_t(0 - uint64_t(a));
}

void pushLiteral(ForthInterpreter& interp, int64_t value)
{
    interp.dataStack.push(ForthCell(value));
}

// Pops b, then a, and checks a before b.
void popLiteralPair(ForthInterpreter& interp, int64_t& a, int64_t& b)
{
    // Both pops come before the checks, so a missing operand is reported as -4 before a wrong kind
    // is noticed.
    const ForthCell top = interp.dataStack.pop();
    const ForthCell deeper = interp.dataStack.pop();
    a = literalValue(deeper);
    b = literalValue(top);
}

// Pops ( i1 i2 i3 ), checking each right after its pop, and divides the
// wrapped product i1 * i2 by i3.
void starSlash(ForthInterpreter& interp, int64_t& quotient, int64_t& remainder)
{
    const int64_t divisor = literalValue(interp.dataStack.pop());
    const int64_t multiplier = literalValue(interp.dataStack.pop());
    const int64_t multiplicand = literalValue(interp.dataStack.pop());
    // 7 3 2 gives 21 / 2, quotient 10 and remainder 1. The product is cut to 64 bits before the
    // division, so 2^62 4 4 gives 0, not 2^62.
    truncatingDivide(wrappingMultiply(multiplicand, multiplier), divisor, quotient, remainder);
}

void pushFloat(ForthInterpreter& interp, double (*function)(double))
{
    // The double signature of the parameter also picks the matching overload of the standard
    // functions passed in.
    const double r = floatValue(interp.dataStack.pop());
    interp.dataStack.push(ForthCell(function(r)));
}

} // namespace

void truncatingDivide(int64_t dividend, int64_t divisor, int64_t& quotient, int64_t& remainder)
{
    if (divisor == 0)
        throw ForthException(-10);
    // Dividing the most negative value by -1 overflows in C++. Negation gives the same quotient
    // for other dividends, and the remainder is 0 in either case.
    if (divisor == -1) {
        quotient = wrappingNegate(dividend);
        remainder = 0;
        return;
    }
    // C++ truncates toward zero: -7 by 2 gives quotient -3 and remainder -1.
    quotient = dividend / divisor;
    remainder = dividend % divisor;
}

void PPlus::execute(ForthInterpreter& interp)
{
    // Two literals are finished here. Otherwise the code below pops the operands itself, so a
    // declined fast path has to leave both on the stack.
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return wrapAdd(a, b); }))
        return;
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    // Takes the pairs the fast path declined, such as a data address moved by a literal.
    interp.dataStack.push(cellAdd(a, b));
}

void PMinus::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return wrapSubtract(a, b); }))
        return;
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    // The order matters here: b was on top, so 7 2 gives 7 - 2 = 5.
    interp.dataStack.push(cellSubtract(a, b));
}

void PStar::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return wrappingMultiply(a, b); }))
        return;
    // Unlike PPlus, the fallback has no cell function: operands that are not literals meet the
    // checks of literalValue.
    int64_t a, b;
    popLiteralPair(interp, a, b);
    pushLiteral(interp, wrappingMultiply(a, b));
}

void PSlash::execute(ForthInterpreter& interp)
{
    int64_t a, b, quotient, remainder;
    popLiteralPair(interp, a, b);
    truncatingDivide(a, b, quotient, remainder);
    pushLiteral(interp, quotient);
}

void PMod::execute(ForthInterpreter& interp)
{
    int64_t a, b, quotient, remainder;
    popLiteralPair(interp, a, b);
    truncatingDivide(a, b, quotient, remainder);
    pushLiteral(interp, remainder);
}

void PSlashMod::execute(ForthInterpreter& interp)
{
    int64_t a, b, quotient, remainder;
    popLiteralPair(interp, a, b);
    truncatingDivide(a, b, quotient, remainder);
    // The remainder goes first so that the quotient ends on top: 7 2 leaves 1 3.
    pushLiteral(interp, remainder);
    pushLiteral(interp, quotient);
}

void PStarSlash::execute(ForthInterpreter& interp)
{
    int64_t quotient, remainder;
    starSlash(interp, quotient, remainder);
    pushLiteral(interp, quotient);
}

void PStarSlashMod::execute(ForthInterpreter& interp)
{
    int64_t quotient, remainder;
    starSlash(interp, quotient, remainder);
    // Same result order as PSlashMod: 7 3 2 leaves 1 10.
    pushLiteral(interp, remainder);
    pushLiteral(interp, quotient);
}

void PNegate::execute(ForthInterpreter& interp)
{
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return wrappingNegate(a); }))
        return;
    pushLiteral(interp, wrappingNegate(literalValue(interp.dataStack.pop())));
}

// The test through cellLess refuses every kind but a literal.
void PAbs::execute(ForthInterpreter& interp)
{
    const ForthCell x = interp.dataStack.pop();
    // For -5 the test holds and 0 - (-5) = 5 is pushed; zero and positive numbers go back as they
    // came.
    interp.dataStack.push(cellLess(x, literalZero()) ? cellSubtract(literalZero(), x) : x);
}

void PMin::execute(ForthInterpreter& interp)
{
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    // For 3 5 the test fails and a, the 3, stays; equal operands also leave a.
    interp.dataStack.push(cellGreater(a, b) ? b : a);
}

void PMax::execute(ForthInterpreter& interp)
{
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    // For 3 5 the test holds and b, the 5, is pushed.
    interp.dataStack.push(cellLess(a, b) ? b : a);
}

void POnePlus::execute(ForthInterpreter& interp)
{
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return wrapAdd(a, 1); }))
        return;
    // Going through cellAdd instead of literalValue lets an address be stepped as well.
    interp.dataStack.push(cellAdd(interp.dataStack.pop(), literalOne()));
}

void POneMinus::execute(ForthInterpreter& interp)
{
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return wrapSubtract(a, 1); }))
        return;
    interp.dataStack.push(cellSubtract(interp.dataStack.pop(), literalOne()));
}

void PTwoStar::execute(ForthInterpreter& interp)
{
    // Wraps as PStar does, and like it has no path for addresses.
    pushLiteral(interp, wrappingMultiply(literalValue(interp.dataStack.pop()), 2));
}

// Arithmetic shift: rounds toward negative infinity.
void PTwoSlash::execute(ForthInterpreter& interp)
{
    // -3 gives -2 here, while dividing by 2 with PSlash gives -1.
    pushLiteral(interp, literalValue(interp.dataStack.pop()) >> 1);
}

void PAnd::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return a & b; }))
        return;
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    // An address masked by a literal takes this way.
    interp.dataStack.push(cellAnd(a, b));
}

void POr::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return a | b; }))
        return;
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    interp.dataStack.push(cellOr(a, b));
}

void PXor::execute(ForthInterpreter& interp)
{
    if (replaceLiteralPair(interp.dataStack, [](int64_t a, int64_t b) { return a ^ b; }))
        return;
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    interp.dataStack.push(cellXor(a, b));
}

void PInvert::execute(ForthInterpreter& interp)
{
    if (replaceLiteral(interp.dataStack, [](int64_t a) { return ~a; }))
        return;
    // XOR with -1, whose bits are all set, flips each bit just as the fast path does: 5 becomes
    // -6.
    interp.dataStack.push(cellXor(interp.dataStack.pop(), ForthCell(int64_t(-1))));
}

// Shift counts are taken modulo 64.
void PLShift::execute(ForthInterpreter& interp)
{
    // The count lies above the value. The mask keeps it within 0 to 63, the range C++ defines for
    // a 64-bit shift: 65 shifts by 1, and -1 by 63.
    const int64_t count = literalValue(interp.dataStack.pop()) & 63;
    const int64_t value = literalValue(interp.dataStack.pop());
    // Shifting as unsigned lets bits move through the sign bit without signed overflow.
    pushLiteral(interp, int64_t(uint64_t(value) << count));
}

void PRShift::execute(ForthInterpreter& interp)
{
    const int64_t count = literalValue(interp.dataStack.pop()) & 63;
    const int64_t value = literalValue(interp.dataStack.pop());
    pushLiteral(interp, value >> count);
}

void PFloor::execute(ForthInterpreter& interp)
{
    // The result stays a floating cell: -2.5 gives -3.0.
    pushFloat(interp, std::floor);
}

void PFSin::execute(ForthInterpreter& interp)
{
    // Takes the angle in radians, as PFCos and PFTan do.
    pushFloat(interp, std::sin);
}

void PFCos::execute(ForthInterpreter& interp)
{
    pushFloat(interp, std::cos);
}

void PFTan::execute(ForthInterpreter& interp)
{
    pushFloat(interp, std::tan);
}
