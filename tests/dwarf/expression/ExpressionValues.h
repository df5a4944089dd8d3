/*
 * Wraps the numeric constructors of ExpressionValue, so that a test table can state value, size
 * and bit width in one short call.
 */
#pragma once

// Short makers of expression values for the value tests.

#include "dwarf/expression/ExpressionValue.h"

#include <limits>

namespace expressionvalues {

inline const double notANumber = std::numeric_limits<double>::quiet_NaN();

inline ExpressionValue s(qint64 value, int size = 8, int bitWidth = 0)
{
    return ExpressionValue(value, size, bitWidth);
}

inline ExpressionValue u(quint64 value, int size = 8, int bitWidth = 0)
{
    return ExpressionValue(value, size, bitWidth);
}

inline ExpressionValue f(double value, int size = 8)
{
    // Size goes first for a double, unlike in the two integer makers.
    return ExpressionValue(size, value);
}

} // namespace expressionvalues
