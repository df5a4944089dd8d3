#include "ExpressionTree.h"

#include "BaseType.h"
#include "ExpressionParser.h"
#include "ValueOperations.h"

namespace {

ExpressionValue loaded(ExpressionParser* parser, const ExpressionValue& value)
{
    if (value.kind() == ExpressionValue::Marker)
        return parser->markerValue(value.marker());
    return value;
}

// The marker of a value that must designate a target object.
MarkerType* requireMarker(const ExpressionValue& value)
{
    if (value.kind() != ExpressionValue::Marker)
        throw ParserException(QStringLiteral("bad expression type"));
    return value.marker();
}

QString hex(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

// A copy of a binary node with copies of its operands.
template <typename T> Expression* duplicateBinary(const T* node)
{
    Expression* left = node->left->duplicate();
    try {
        return new T(node->parser, left, node->right->duplicate());
    } catch (...) {
        delete left;
        throw;
    }
}

} // namespace

void Expression::bind(const char*, quint32) {}

Expression* Expression::duplicate() const
{
    throw ParserException(QStringLiteral("cannot duplicate expression"));
}

BinaryExpression::~BinaryExpression()
{
    delete left;
    delete right;
}

void BinaryExpression::bind(const char* name, quint32 number)
{
    left->bind(name, number);
    right->bind(name, number);
}

QString BinaryExpression::infix(const QString& operatorText) const
{
    return QLatin1Char('(') + left->toString() + operatorText + right->toString() + QLatin1Char(')');
}

UnaryExpression::~UnaryExpression()
{
    delete operand;
}

QString UnaryExpression::toString() const
{
    return QLatin1Char('(') + operand->toString() + QLatin1Char(')');
}

void UnaryExpression::bind(const char* name, quint32 number)
{
    operand->bind(name, number);
}

ExpressionValue ConstantExpression::evaluate()
{
    return value;
}

QString ConstantExpression::toString() const
{
    return hex(value.rawBits());
}

Expression* ConstantExpression::duplicate() const
{
    return new ConstantExpression(parser, value);
}

ExpressionValue IdentifierExpression::evaluate()
{
    if (boundValue != 0)
        return ExpressionValue(boundValue, 4);
    return ExpressionValue(parser->lookupSymbol(name));
}

QString IdentifierExpression::toString() const
{
    return boundValue != 0 ? hex(boundValue) : name;
}

void IdentifierExpression::bind(const char* boundName, quint32 number)
{
    if (name == QString::fromUtf8(boundName))
        boundValue = number;
}

Expression* IdentifierExpression::duplicate() const
{
    return new IdentifierExpression(parser, name);
}

ExpressionValue ScopedIdentifierExpression::evaluate()
{
    return ExpressionValue(parser->lookupScopedSymbol(names));
}

QString ScopedIdentifierExpression::toString() const
{
    return QStringLiteral("Identifier(") + names.join(QStringLiteral("::")) + QLatin1Char(')');
}

Expression* ScopedIdentifierExpression::duplicate() const
{
    return new ScopedIdentifierExpression(parser, names);
}

ExpressionValue RegisterExpression::evaluate()
{
    return ExpressionValue(parser->lookupRegister(name));
}

QString RegisterExpression::toString() const
{
    return QStringLiteral("Identifier(") + name + QLatin1Char(')');
}

CastExpression::~CastExpression()
{
    delete type;
    delete operand;
}

ExpressionValue CastExpression::evaluate()
{
    return parser->cast(type, operand->evaluate());
}

QString CastExpression::toString() const
{
    return QStringLiteral("((") + type->declaration() + QLatin1Char(')') + operand->toString() + QLatin1Char(')');
}

void CastExpression::bind(const char* name, quint32 number)
{
    operand->bind(name, number);
}

SizeofExpression::~SizeofExpression()
{
    delete operand;
    delete type;
}

ExpressionValue SizeofExpression::evaluate()
{
    if (!operand)
        return parser->sizeofTypename(type);
    const ExpressionValue value = operand->evaluate();
    if (value.kind() != ExpressionValue::Marker)
        throw ParserException(QStringLiteral("cannot determine sizeof of a constant"));
    return parser->sizeofExpression(value.marker());
}

QString SizeofExpression::toString() const
{
    if (operand)
        return QStringLiteral("sizeof ") + operand->toString();
    return QStringLiteral("sizeof(") + type->declaration() + QLatin1Char(')');
}

void SizeofExpression::bind(const char* name, quint32 number)
{
    if (operand)
        operand->bind(name, number);
}

AddressofExpression::~AddressofExpression()
{
    delete operand;
}

ExpressionValue AddressofExpression::evaluate()
{
    const ExpressionValue value = operand->evaluate();
    if (value.kind() != ExpressionValue::Marker)
        throw ParserException(QStringLiteral("cannot take address of a constant"));
    return parser->addressOf(value.marker());
}

QString AddressofExpression::toString() const
{
    return QLatin1Char('&') + operand->toString();
}

void AddressofExpression::bind(const char* name, quint32 number)
{
    operand->bind(name, number);
}

ExpressionValue AddressofLineExpression::evaluate()
{
    return parser->addressOfLine(file, line);
}

QString AddressofLineExpression::toString() const
{
    return QStringLiteral("addressof(\"") + file + QStringLiteral("\", ") + QString::number(quint32(line)) +
           QLatin1Char(')');
}

CallExpression::~CallExpression()
{
    delete function;
    qDeleteAll(arguments);
}

ExpressionValue CallExpression::evaluate()
{
    MarkerType* callee = requireMarker(function->evaluate());
    QList<ExpressionValue> values;
    for (Expression* argument : arguments)
        values.append(argument->evaluate());
    return parser->callFunction(callee, values);
}

QString CallExpression::toString() const
{
    QString text = function->toString() + QLatin1Char('(');
    for (const Expression* argument : arguments)
        text += argument->toString();
    return text + QLatin1Char(')');
}

ExpressionValue NegateExpression::evaluate()
{
    return negateValue(operand->evaluate());
}

QString NegateExpression::toString() const
{
    return QStringLiteral("NegateExpression") + UnaryExpression::toString();
}

ExpressionValue LogicalNotExpression::evaluate()
{
    return logicalNotValue(operand->evaluate());
}

QString LogicalNotExpression::toString() const
{
    return QStringLiteral("LogicalNotExpression") + UnaryExpression::toString();
}

ExpressionValue BitNotExpression::evaluate()
{
    return bitNotValue(operand->evaluate());
}

QString BitNotExpression::toString() const
{
    return QStringLiteral("BitNotExpression") + UnaryExpression::toString();
}

ExpressionValue LeftSquareBracketExpression::evaluate()
{
    MarkerType* marker = requireMarker(left->evaluate());
    const ExpressionValue index = loaded(parser, right->evaluate());
    if (index.kind() == ExpressionValue::None)
        throw ParserException(QStringLiteral("bad index type"));
    return parser->index(marker, qint32(quint32(quint64(index.toLong()))));
}

QString LeftSquareBracketExpression::toString() const
{
    return left->toString() + QLatin1Char('[') + right->toString() + QLatin1Char(']');
}

Expression* LeftSquareBracketExpression::duplicate() const
{
    return duplicateBinary(this);
}

ExpressionValue DotExpression::evaluate()
{
    MarkerType* marker = requireMarker(left->evaluate());
    if (auto* identifier = dynamic_cast<IdentifierExpression*>(right))
        return parser->member(marker, identifier->name);
    if (auto* scoped = dynamic_cast<ScopedIdentifierExpression*>(right))
        return parser->scopedMember(marker, scoped->names);
    return ExpressionValue();
}

QString DotExpression::toString() const
{
    return infix(QStringLiteral("."));
}

Expression* DotExpression::duplicate() const
{
    return duplicateBinary(this);
}

ExpressionValue AssignExpression::evaluate()
{
    MarkerType* marker = requireMarker(left->evaluate());
    return parser->assign(marker, loaded(parser, right->evaluate()));
}

QString AssignExpression::toString() const
{
    return infix(QStringLiteral("="));
}

ExpressionValue PlusExpression::evaluate()
{
    ExpressionValue l = left->evaluate();
    ExpressionValue r = right->evaluate();
    return addValues(l, r, parser);
}

QString PlusExpression::toString() const
{
    return infix(QStringLiteral("+"));
}

// Operators whose value operation needs no parser print their class name.
#define ZQ_OPERATOR_BODY(Name, operation)                                                                              \
    ExpressionValue Name::evaluate()                                                                                   \
    {                                                                                                                  \
        ExpressionValue l = left->evaluate();                                                                          \
        ExpressionValue r = right->evaluate();                                                                         \
        return operation(l, r);                                                                                        \
    }                                                                                                                  \
    QString Name::toString() const                                                                                     \
    {                                                                                                                  \
        return infix(QStringLiteral(#Name));                                                                           \
    }

ZQ_OPERATOR_BODY(MinusExpression, subtractValues)
ZQ_OPERATOR_BODY(MultiplyExpression, multiplyValues)
ZQ_OPERATOR_BODY(DivideExpression, divideValues)
ZQ_OPERATOR_BODY(ModExpression, remainderValues)
ZQ_OPERATOR_BODY(LshiftExpression, shiftLeftValue)
ZQ_OPERATOR_BODY(RshiftExpression, shiftRightValue)
ZQ_OPERATOR_BODY(LtExpression, compareLess)
ZQ_OPERATOR_BODY(LeExpression, compareLessOrEqual)
ZQ_OPERATOR_BODY(GtExpression, compareGreater)
ZQ_OPERATOR_BODY(GeExpression, compareGreaterOrEqual)
ZQ_OPERATOR_BODY(EqExpression, compareEqual)
ZQ_OPERATOR_BODY(NeExpression, compareNotEqual)
ZQ_OPERATOR_BODY(BitAndExpression, bitAndValues)
ZQ_OPERATOR_BODY(BitXorExpression, bitXorValues)
ZQ_OPERATOR_BODY(BitOrExpression, bitOrValues)
ZQ_OPERATOR_BODY(LogicalAndExpression, logicalAndValues)
ZQ_OPERATOR_BODY(LogicalOrExpression, logicalOrValues)

#undef ZQ_OPERATOR_BODY
