#pragma once
// Nodes of a parsed expression. A tree knows nothing of the target: each node
// asks the parser that built it for symbols, registers, types and memory.
#include "ExpressionValue.h"

#include <QList>
#include <QString>
#include <QStringList>

class BaseType;
class ExpressionParser;

class Expression {
public:
    explicit Expression(ExpressionParser* givenParser) : parser(givenParser) {}
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    virtual ExpressionValue evaluate() = 0;
    virtual QString toString() const = 0;
    virtual ~Expression() = default;
    // Gives every identifier of that name in the subtree a numeric value.
    virtual void bind(const char* name, quint32 number);
    // A new, independent copy of the subtree, for the second use of an
    // assignment target; most nodes cannot be copied.
    virtual Expression* duplicate() const;

    ExpressionParser* parser;
};

class BinaryExpression : public Expression {
public:
    BinaryExpression(ExpressionParser* givenParser, Expression* givenLeft, Expression* givenRight)
        : Expression(givenParser), left(givenLeft), right(givenRight)
    {
    }
    ~BinaryExpression() override;
    void bind(const char* name, quint32 number) override;

    Expression* left;
    Expression* right;

protected:
    // "(" left operator right ")".
    QString infix(const QString& operatorText) const;
};

class UnaryExpression : public Expression {
public:
    UnaryExpression(ExpressionParser* givenParser, Expression* givenOperand)
        : Expression(givenParser), operand(givenOperand)
    {
    }
    ~UnaryExpression() override;
    QString toString() const override;
    void bind(const char* name, quint32 number) override;

    Expression* operand;
};

class ConstantExpression : public Expression {
public:
    ConstantExpression(ExpressionParser* givenParser, const ExpressionValue& givenValue)
        : Expression(givenParser), value(givenValue)
    {
    }
    ExpressionValue evaluate() override;
    QString toString() const override;
    Expression* duplicate() const override;

    ExpressionValue value;
};

class IntegerConstantExpression : public ConstantExpression {
public:
    using ConstantExpression::ConstantExpression;
};

class FloatConstantExpression : public ConstantExpression {
public:
    using ConstantExpression::ConstantExpression;
};

class StringConstantExpression : public ConstantExpression {
public:
    using ConstantExpression::ConstantExpression;
};

class IdentifierExpression : public Expression {
public:
    IdentifierExpression(ExpressionParser* givenParser, const QString& givenName)
        : Expression(givenParser), name(givenName)
    {
    }
    ExpressionValue evaluate() override;
    QString toString() const override;
    void bind(const char* name, quint32 number) override;
    Expression* duplicate() const override;

    QString name;
    // 0 means not bound.
    quint64 boundValue = 0;
};

class ScopedIdentifierExpression : public Expression {
public:
    ScopedIdentifierExpression(ExpressionParser* givenParser, const QStringList& givenNames)
        : Expression(givenParser), names(givenNames)
    {
    }
    ExpressionValue evaluate() override;
    QString toString() const override;
    Expression* duplicate() const override;

    QStringList names;
};

class RegisterExpression : public Expression {
public:
    RegisterExpression(ExpressionParser* givenParser, const QString& givenName)
        : Expression(givenParser), name(givenName)
    {
    }
    ExpressionValue evaluate() override;
    QString toString() const override;

    // Without the leading "@".
    QString name;
};

class CastExpression : public Expression {
public:
    CastExpression(ExpressionParser* givenParser, BaseType* givenType, Expression* givenOperand)
        : Expression(givenParser), type(givenType), operand(givenOperand)
    {
    }
    ~CastExpression() override;
    ExpressionValue evaluate() override;
    QString toString() const override;
    void bind(const char* name, quint32 number) override;

    BaseType* type;
    Expression* operand;
};

// Exactly one of operand and type is set.
class SizeofExpression : public Expression {
public:
    SizeofExpression(ExpressionParser* givenParser, Expression* givenOperand, BaseType* givenType)
        : Expression(givenParser), operand(givenOperand), type(givenType)
    {
    }
    ~SizeofExpression() override;
    ExpressionValue evaluate() override;
    QString toString() const override;
    void bind(const char* name, quint32 number) override;

    Expression* operand;
    BaseType* type;
};

class AddressofExpression : public Expression {
public:
    AddressofExpression(ExpressionParser* givenParser, Expression* givenOperand)
        : Expression(givenParser), operand(givenOperand)
    {
    }
    ~AddressofExpression() override;
    ExpressionValue evaluate() override;
    QString toString() const override;
    void bind(const char* name, quint32 number) override;

    Expression* operand;
};

class AddressofLineExpression : public Expression {
public:
    AddressofLineExpression(ExpressionParser* givenParser, const QString& givenFile, int givenLine)
        : Expression(givenParser), file(givenFile), line(givenLine)
    {
    }
    ExpressionValue evaluate() override;
    QString toString() const override;

    QString file;
    int line;
};

class CallExpression : public Expression {
public:
    CallExpression(ExpressionParser* givenParser, Expression* givenFunction, const QList<Expression*>& givenArguments)
        : Expression(givenParser), function(givenFunction), arguments(givenArguments)
    {
    }
    ~CallExpression() override;
    ExpressionValue evaluate() override;
    QString toString() const override;

    Expression* function;
    QList<Expression*> arguments;
};

class NegateExpression : public UnaryExpression {
public:
    using UnaryExpression::UnaryExpression;
    ExpressionValue evaluate() override;
    QString toString() const override;
};

class LogicalNotExpression : public UnaryExpression {
public:
    using UnaryExpression::UnaryExpression;
    ExpressionValue evaluate() override;
    QString toString() const override;
};

class BitNotExpression : public UnaryExpression {
public:
    using UnaryExpression::UnaryExpression;
    ExpressionValue evaluate() override;
    QString toString() const override;
};

// Indexing; a dereference is built as indexing by 0.
class LeftSquareBracketExpression : public BinaryExpression {
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;
    QString toString() const override;
    Expression* duplicate() const override;
};

// Member access by "." and "->" alike; right names the member.
class DotExpression : public BinaryExpression {
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;
    QString toString() const override;
    Expression* duplicate() const override;
};

// Plain and compound assignment, increment and decrement.
class AssignExpression : public BinaryExpression {
public:
    using BinaryExpression::BinaryExpression;
    ExpressionValue evaluate() override;
    QString toString() const override;
};

#define ZQ_OPERATOR_EXPRESSION(Name)                                                                                   \
    class Name : public BinaryExpression {                                                                             \
    public:                                                                                                            \
        using BinaryExpression::BinaryExpression;                                                                      \
        ExpressionValue evaluate() override;                                                                           \
        QString toString() const override;                                                                             \
    };

ZQ_OPERATOR_EXPRESSION(PlusExpression)
ZQ_OPERATOR_EXPRESSION(MinusExpression)
ZQ_OPERATOR_EXPRESSION(MultiplyExpression)
ZQ_OPERATOR_EXPRESSION(DivideExpression)
ZQ_OPERATOR_EXPRESSION(ModExpression)
ZQ_OPERATOR_EXPRESSION(LshiftExpression)
ZQ_OPERATOR_EXPRESSION(RshiftExpression)
ZQ_OPERATOR_EXPRESSION(LtExpression)
ZQ_OPERATOR_EXPRESSION(LeExpression)
ZQ_OPERATOR_EXPRESSION(GtExpression)
ZQ_OPERATOR_EXPRESSION(GeExpression)
ZQ_OPERATOR_EXPRESSION(EqExpression)
ZQ_OPERATOR_EXPRESSION(NeExpression)
ZQ_OPERATOR_EXPRESSION(BitAndExpression)
ZQ_OPERATOR_EXPRESSION(BitXorExpression)
ZQ_OPERATOR_EXPRESSION(BitOrExpression)
ZQ_OPERATOR_EXPRESSION(LogicalAndExpression)
ZQ_OPERATOR_EXPRESSION(LogicalOrExpression)

#undef ZQ_OPERATOR_EXPRESSION
