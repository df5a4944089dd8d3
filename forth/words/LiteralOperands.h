#pragma once

// The common case of the arithmetic and comparison words, literals on top of
// the stack, computed in place: the cells are neither copied out nor in.

#include "forth/core/ForthStack.h"

// Shared constant cells of the common results.
inline const ForthCell& literalZero()
{
    static const ForthCell zero(int64_t(0));
    return zero;
}
inline const ForthCell& literalOne()
{
    static const ForthCell one(int64_t(1));
    return one;
}

// When the top cell is a literal, replaces it with op(value); false, with the
// stack unchanged, otherwise.
template <class Op> bool replaceLiteral(ForthStack& stack, Op op)
{
    const int32_t depth = stack.depth();
    if (depth < 1 || stack.at(0).kind != CellLiteral)
        return false;
    const int64_t result = op(stack.at(0).value);
    stack.setDepth(depth - 1);
    stack.push(ForthCell(result));
    return true;
}

// When the two top cells are literals a (deeper) and b, replaces them with
// op(a, b); false, with the stack unchanged, otherwise.
template <class Op> bool replaceLiteralPair(ForthStack& stack, Op op)
{
    const int32_t depth = stack.depth();
    if (depth < 2)
        return false;
    const ForthCell& b = stack.at(0);
    const ForthCell& a = stack.at(1);
    if (a.kind != CellLiteral || b.kind != CellLiteral)
        return false;
    const int64_t result = op(a.value, b.value);
    stack.setDepth(depth - 2);
    stack.push(ForthCell(result));
    return true;
}
