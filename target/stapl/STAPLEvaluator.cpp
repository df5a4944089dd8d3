#include "STAPLEvaluator.h"

#include "STAPLCompiler.h"

#include <cstdint>

namespace {

QString noDefinition(const QString& name)
{
    return QStringLiteral("compiler error: no definition of '%1' in execution context").arg(name);
}

STAPLTree* lookUp(STAPLTree* reference, STAPLScope& scope, STAPLTree* errorNode)
{
    STAPLTree* declaration = scope.variables.value(reference->name);
    if (!declaration)
        throw STAPLException(errorNode, noDefinition(reference->name));
    return declaration;
}

int32_t wrapped(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t arithmetic(STAPLTree* node, int32_t left, int32_t right)
{
    switch (node->tag) {
    case STAPLTimes:
        return wrapped(static_cast<int64_t>(left) * right);
    case STAPLPlus:
        return wrapped(static_cast<int64_t>(left) + right);
    case STAPLMinus:
        return wrapped(static_cast<int64_t>(left) - right);
    case STAPLBitAnd:
        return left & right;
    case STAPLBitOr:
        return left | right;
    default:
        break;
    }
    if (right == 0)
        throw STAPLException(node, QStringLiteral("division by zero"));
    if (left == INT32_MIN && right == -1)
        throw STAPLException(node, QStringLiteral("integer overflow in division"));
    return left / right;
}

// The bounds of a range node; name[] is the whole array.
void rangeBounds(STAPLTree* range, int32_t count, STAPLScope& scope, int32_t& first, int32_t& second)
{
    if (range->children.isEmpty()) {
        first = count - 1;
        second = 0;
        return;
    }
    first = scalarOf(range, range->child(0), scope);
    second = scalarOf(range, range->child(1), scope);
}

STAPLValue indexed(STAPLTree* node, STAPLScope& scope)
{
    const STAPLValue array = executeTree(node->child(0), scope);
    if (!array.isArray())
        throw STAPLException(node, QStringLiteral("indexed value is not an array"));
    STAPLTree* index = node->child(1);
    if (index && index->tag == STAPLRange) {
        int32_t first, second;
        rangeBounds(index, array.elements.size(), scope, first, second);
        const int64_t length = (first >= second ? int64_t(first) - second : int64_t(second) - first) + 1;
        if (length > staplMaxRangeLength)
            throw STAPLException(node, QStringLiteral("range '%1..%2' longer than %3 elements")
                                           .arg(first)
                                           .arg(second)
                                           .arg(staplMaxRangeLength));
        QVector<int32_t> elements(static_cast<int>(length));
        for (int k = 0; k < length; ++k)
            elements[k] = elementAt(array, first >= second ? int64_t(second) + k : int64_t(second) - k).scalar;
        return STAPLValue(array.kind, elements);
    }
    return elementAt(array, scalarOf(node, index, scope));
}

} // namespace

STAPLValue requireKind(STAPLTree* node, const STAPLValue& value, int kind)
{
    if (value.kind != kind)
        throw STAPLException(node, QStringLiteral("bad type"));
    return value;
}

void checkBoolean(STAPLTree* node, const STAPLValue& value)
{
    if (value.isArray())
        throw STAPLException(node, QStringLiteral("Boolean value '0' or '1' expected, evaluated an array"));
    if (value.scalar != 0 && value.scalar != 1)
        throw STAPLException(node,
                             QStringLiteral("Boolean value '0' or '1' expected, evaluated '%1'").arg(value.scalar));
}

bool evaluateCondition(STAPLTree* tree, STAPLScope& scope)
{
    const STAPLValue value = executeTree(tree, scope);
    checkBoolean(tree, value);
    return value.scalar == 1;
}

STAPLValue evaluateBooleanArray(STAPLTree* tree, STAPLScope& scope)
{
    return requireKind(tree, executeTree(tree, scope), STAPLValue::BooleanArray);
}

bool valuesEqual(STAPLTree* node, const STAPLValue& a, const STAPLValue& b)
{
    if (a.kind != b.kind)
        throw STAPLException(node, QStringLiteral("incompatible type"));
    if (!a.isArray())
        return a.scalar == b.scalar;
    const int length = qMax(a.elements.size(), b.elements.size());
    for (int i = 0; i < length; ++i)
        if (a.elements.value(i, 0) != b.elements.value(i, 0))
            return false;
    return true;
}

STAPLValue elementAt(const STAPLValue& value, int64_t index)
{
    if (!value.isArray() || index < 0 || index >= value.elements.size())
        return STAPLValue(0);
    const int32_t element = value.elements.at(static_cast<int>(index));
    return STAPLValue(value.kind == STAPLValue::BooleanArray ? (element != 0 ? 1 : 0) : element);
}

STAPLValue executeTree(STAPLTree* tree, STAPLScope& scope)
{
    if (!tree)
        throw STAPLException(nullptr, QStringLiteral("compiler error: bad tree tag"));
    switch (tree->tag) {
    case STAPLIdentifier:
        return lookUp(tree, scope, tree)->runtimeValue;
    case STAPLNumber:
        return STAPLValue(tree->value);
    case STAPLBitVector:
    case STAPLIntegerArrayTag:
        return tree->runtimeValue;
    case STAPLEqual:
    case STAPLNotEqual: {
        const STAPLValue left = executeTree(tree->child(0), scope);
        const STAPLValue right = executeTree(tree->child(1), scope);
        return STAPLValue((valuesEqual(tree, left, right) == (tree->tag == STAPLEqual)) ? 1 : 0);
    }
    case STAPLLessEqual:
    case STAPLGreaterEqual:
    case STAPLLess:
    case STAPLGreater: {
        const int32_t left = scalarOf(tree, tree->child(0), scope);
        const int32_t right = scalarOf(tree, tree->child(1), scope);
        bool result = tree->tag == STAPLLessEqual      ? left <= right
                      : tree->tag == STAPLGreaterEqual ? left >= right
                      : tree->tag == STAPLLess         ? left < right
                                                       : left > right;
        return STAPLValue(result ? 1 : 0);
    }
    case 16:
        return indexed(tree, scope);
    case STAPLTimes:
    case STAPLDivide:
    case STAPLPlus:
    case STAPLMinus:
    case STAPLBitAnd:
    case STAPLBitOr: {
        const int32_t left = scalarOf(tree, tree->child(0), scope);
        const int32_t right = scalarOf(tree, tree->child(1), scope);
        return STAPLValue(arithmetic(tree, left, right));
    }
    case STAPLAnd:
        return STAPLValue(evaluateCondition(tree->child(0), scope) && evaluateCondition(tree->child(1), scope) ? 1 : 0);
    case STAPLOr:
        return STAPLValue(evaluateCondition(tree->child(0), scope) || evaluateCondition(tree->child(1), scope) ? 1 : 0);
    default:
        throw STAPLException(tree, QStringLiteral("compiler error: bad tree tag"));
    }
}

void assignValue(STAPLTree* target, const STAPLValue& value, STAPLScope& scope)
{
    if (target && target->tag == STAPLIdentifier) {
        STAPLTree* declaration = lookUp(target, scope, nullptr);
        if (declaration->child(0))
            throw STAPLException(target,
                                 QStringLiteral("can't assign to whole array '%1', use '%1[]'").arg(target->name));
        if (value.isArray())
            throw STAPLException(target, QStringLiteral("can't assign array to scalar %1").arg(target->name));
        declaration->runtimeValue = value;
        return;
    }
    if (!target || target->tag != 16 || !target->child(0) || target->child(0)->tag != STAPLIdentifier)
        throw STAPLException(target, QStringLiteral("Compiler error: bad assignment"));
    STAPLTree* declaration = lookUp(target->child(0), scope, target);
    const int32_t count = declaration->value;
    QVector<int32_t>& elements = declaration->runtimeValue.elements;
    const bool boolean = declaration->tag == STAPLBoolean;
    STAPLTree* index = target->child(1);
    const QString outOfBounds = QStringLiteral("array index out of bounds");
    if (index && index->tag == STAPLRange) {
        int32_t first, second;
        rangeBounds(index, count, scope, first, second);
        if (first < 0 || first >= count || second < 0 || second >= count)
            throw STAPLException(target, outOfBounds);
        if (elements.size() < count)
            elements.resize(count);
        const int span = first >= second ? first - second : second - first;
        for (int k = 0; k <= span; ++k)
            elements[first >= second ? second + k : second - k] = elementAt(value, k).scalar;
        return;
    }
    const int32_t position = scalarOf(target, index, scope);
    if (position < 0 || position >= count)
        throw STAPLException(target, outOfBounds);
    if (elements.size() < count)
        elements.resize(count);
    elements[position] = boolean ? (value.scalar != 0 ? 1 : 0) : value.scalar;
}
