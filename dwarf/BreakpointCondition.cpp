// The analysis of a data-breakpoint condition into comparison terms, for
// back ends that set comparators from it.
#include "SymbolicDebuggerInterface.h"

#include "DebugMarkerType.h"

#include "dwarf/expression/ExpressionTree.h"
#include "dwarf/expression/ExpressionValue.h"

namespace {

// Being noreturn, it lets the callers below go on without a return or an else branch after a
// failed check.
[[noreturn]] void fail(const char* message)
{
    throw DebuggerBreakpointFailure(QString::fromLatin1(message));
}

bool isNumber(const ExpressionValue& value)
{
    return value.kind() == ExpressionValue::Signed || value.kind() == ExpressionValue::Unsigned;
}

// A comparator on bytes past the top of the address space would watch low
// memory instead: such a range is refused, never wrapped.
quint32 memoryAddress(quint64 address, quint64 size)
{
    // The first test bounds the address so that the sum cannot overflow 64 bits. Four bytes at
    // 0xFFFFFFFC end exactly at 2^32 and pass; at 0xFFFFFFFD they are refused.
    if (address > 0xFFFFFFFFu || address + size > (quint64(1) << 32))
        fail("Address range passes the end of the address space");
    return quint32(address);
}

// The comparison's operator, or Plain for any other expression.
quint32 comparisonOperator(Expression* expression)
{
    if (dynamic_cast<EqExpression*>(expression))
        return BreakpointConditionTerm::Equal;
    if (dynamic_cast<NeExpression*>(expression))
        return BreakpointConditionTerm::NotEqual;
    if (dynamic_cast<GeExpression*>(expression))
        return BreakpointConditionTerm::GreaterOrEqual;
    if (dynamic_cast<LeExpression*>(expression))
        return BreakpointConditionTerm::LessOrEqual;
    if (dynamic_cast<GtExpression*>(expression))
        return BreakpointConditionTerm::Greater;
    if (dynamic_cast<LtExpression*>(expression))
        return BreakpointConditionTerm::Less;
    return BreakpointConditionTerm::Plain;
}

} // namespace

// Splits a comparison into object, optional mask and constant; any other expression is evaluated
// whole and becomes a Plain term. Each operand is evaluated here, once, so the term holds the
// values of this moment.
BreakpointConditionTerm SymbolicDebuggerInterface::analyzeBreakpointTerm(Expression* expression)
{
    BreakpointConditionTerm term;
    ExpressionValue object;
    term.op = comparisonOperator(expression);
    if (term.op != BreakpointConditionTerm::Plain) {
        auto* comparison = static_cast<BinaryExpression*>(expression);
        Expression* left = comparison->left;
        // A mask is recognised only on the left side, with its number as the right operand: "(x &
        // 0xFF) == 3" gives mask 0xFF, value 3 and object x. Without one the mask keeps all 32
        // bits.
        if (auto* masked = dynamic_cast<BitAndExpression*>(left)) {
            const ExpressionValue mask = masked->right->evaluate();
            if (!isNumber(mask))
                fail("Constant required for rhs of mask");
            term.mask = quint32(mask.payload());
            left = masked->left;
        }
        const ExpressionValue value = comparison->right->evaluate();
        if (!isNumber(value))
            fail("Constant required for rhs");
        term.value = quint32(value.payload());
        object = left->evaluate();
        // A comparison needs a marker on its left, so a bare number is refused here although a
        // Plain term accepts it.
        if (object.kind() != ExpressionValue::Marker)
            fail("Symbol required for lhs");
    } else {
        object = expression->evaluate();
    }

    if (isNumber(object)) {
        // A bare number is itself the address to watch, and one byte is assumed because it carries
        // no object size.
        term.address = memoryAddress(object.payload(), 1);
        term.size = 1;
    } else if (object.kind() == ExpressionValue::Marker) {
        const auto* marker = dynamic_cast<const DebugMarkerType*>(object.marker());
        if (!marker)
            fail("Expression has no address");
        term.size = quint32(marker->size);
        if (marker->kind == 3) {
            // The sum is formed in 64 bits, so an offset that leads past 0xFFFFFFFF reaches the
            // check unwrapped.
            term.address = memoryAddress(marker->address + marker->offset, term.size);
        } else if (marker->kind == DebugMarkerType::Register) {
            term.address = quint32(marker->address);
            term.inRegister = true;
        } else if (marker->kind == DebugMarkerType::Constant) {
            term.address = quint32(marker->address);
        }
    } else {
        fail("Expression has no address");
    }
    return term;
}

// Flattens the condition into terms in source order, appending to what the list already holds. A
// failure is thrown out of the recursion, and terms appended before it stay in the list.
void SymbolicDebuggerInterface::analyzeBreakpointCondition(Expression* expression,
                                                           QList<BreakpointConditionTerm>& terms)
{
    // The left operands recurse, the right ones are walked: a long chain of
    // "&&" nests to the left.
    while (dynamic_cast<LogicalAndExpression*>(expression) || dynamic_cast<LogicalOrExpression*>(expression)) {
        auto* logical = static_cast<BinaryExpression*>(expression);
        analyzeBreakpointCondition(logical->left, terms);
        expression = logical->right;
    }
    if (auto* negation = dynamic_cast<LogicalNotExpression*>(expression)) {
        // Only a Plain term can be negated: "!x" becomes NegatedPlain, while "!(x == 3)" throws.
        BreakpointConditionTerm term = analyzeBreakpointTerm(negation->operand);
        if (term.op != BreakpointConditionTerm::Plain)
            fail("! only applicable to range expressions");
        term.op = BreakpointConditionTerm::NegatedPlain;
        terms.append(term);
        return;
    }
    terms.append(analyzeBreakpointTerm(expression));
}
