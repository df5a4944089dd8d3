/*
 * Declares the operators as free functions that take their operands by value and hand back a new
 * value, so results can be chained: a comparison's result can go straight into a logical operator.
 * Since addition alone needs the parser, the other operators can be called with nothing but
 * values.
 */
#pragma once
// Operators of the expression language on typed values. The left operand
// chooses the result's kind; failures throw ParserException.
#include "ExpressionValue.h"

class ExpressionParser;

// Only addition asks the parser, for pointer and array arithmetic.
ExpressionValue addValues(ExpressionValue left, ExpressionValue right, ExpressionParser* parser);
ExpressionValue subtractValues(ExpressionValue left, ExpressionValue right);
ExpressionValue multiplyValues(ExpressionValue left, ExpressionValue right);
ExpressionValue divideValues(ExpressionValue left, ExpressionValue right);
ExpressionValue remainderValues(ExpressionValue left, ExpressionValue right);

// Comparisons yield an ExpressionValue and not a bool, so a caller has to convert the result
// before branching on it.
ExpressionValue compareEqual(ExpressionValue left, ExpressionValue right);
ExpressionValue compareNotEqual(ExpressionValue left, ExpressionValue right);
ExpressionValue compareLess(ExpressionValue left, ExpressionValue right);
ExpressionValue compareGreater(ExpressionValue left, ExpressionValue right);
ExpressionValue compareLessOrEqual(ExpressionValue left, ExpressionValue right);
ExpressionValue compareGreaterOrEqual(ExpressionValue left, ExpressionValue right);

ExpressionValue bitAndValues(ExpressionValue left, ExpressionValue right);
ExpressionValue bitOrValues(ExpressionValue left, ExpressionValue right);
ExpressionValue bitXorValues(ExpressionValue left, ExpressionValue right);
// Both operands are already evaluated when this is called, so a caller that wants the right side
// skipped must decide that before evaluating it.
ExpressionValue logicalAndValues(ExpressionValue left, ExpressionValue right);
ExpressionValue logicalOrValues(ExpressionValue left, ExpressionValue right);
ExpressionValue shiftLeftValue(ExpressionValue left, ExpressionValue right);
ExpressionValue shiftRightValue(ExpressionValue left, ExpressionValue right);

ExpressionValue logicalNotValue(ExpressionValue operand);
ExpressionValue bitNotValue(ExpressionValue operand);
ExpressionValue negateValue(ExpressionValue operand);
ExpressionValue absoluteValue(ExpressionValue operand);
