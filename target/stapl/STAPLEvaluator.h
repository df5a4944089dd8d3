#pragma once

// Evaluation of STAPL expressions and assignment into variables, array
// elements and ranges, in the scope of a running procedure or data block.

#include "STAPLTree.h"

#include <QString>

class STAPLException {
public:
    STAPLException(STAPLTree* errorNode, const QString& errorMessage) : node(errorNode), message(errorMessage) {}

    STAPLTree* node;
    QString message;
};

// Longest array range that a read builds; no declared array is longer.
const int staplMaxRangeLength = 16384;

STAPLValue executeTree(STAPLTree* tree, STAPLScope& scope);
STAPLValue requireKind(STAPLTree* node, const STAPLValue& value, int kind);
// The operand's value, which must be a scalar; node names the failure.
inline int32_t scalarOf(STAPLTree* node, STAPLTree* operand, STAPLScope& scope)
{
    return requireKind(node, executeTree(operand, scope), STAPLValue::Scalar).scalar;
}
void checkBoolean(STAPLTree* node, const STAPLValue& value);
bool evaluateCondition(STAPLTree* tree, STAPLScope& scope);
STAPLValue evaluateBooleanArray(STAPLTree* tree, STAPLScope& scope);
bool valuesEqual(STAPLTree* node, const STAPLValue& a, const STAPLValue& b);
STAPLValue elementAt(const STAPLValue& value, int64_t index);
void assignValue(STAPLTree* target, const STAPLValue& value, STAPLScope& scope);
