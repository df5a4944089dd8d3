#pragma once
// Recursive-descent parser of C-like debugger expressions into Expression
// trees, and the interface through which the nodes reach the target.
#include "BaseType.h"
#include "ExpressionValue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Expression;
class Lexer;
class MarkerType;

class ExpressionParser {
public:
    explicit ExpressionParser(Lexer* lexer);
    ExpressionParser(const ExpressionParser&) = delete;
    ExpressionParser& operator=(const ExpressionParser&) = delete;

    // The root of the tree (owned by the caller), null for an empty text.
    // endPosition receives the index just past the token where parsing stopped.
    Expression* parse(const QString& text, int* endPosition = nullptr);
    // Parses and evaluates; an empty text gives the None value.
    ExpressionValue evaluate(const QString& text, int* endPosition = nullptr);

    virtual MarkerType* lookupScopedSymbol(const QStringList& names) = 0;
    virtual MarkerType* lookupSymbol(const QString& name) = 0;
    virtual MarkerType* lookupRegister(const QString& name) = 0;
    virtual bool isTypeName(const QString& text) = 0;
    virtual bool isTemplateName(const QString& text) = 0;
    virtual ExpressionValue cast(BaseType* type, const ExpressionValue& value) = 0;
    virtual bool isPointer(MarkerType* marker);
    virtual bool isArray(MarkerType* marker);
    virtual ExpressionValue index(MarkerType* marker, qint32 index) = 0;
    virtual ExpressionValue member(MarkerType* marker, const QString& name) = 0;
    virtual ExpressionValue scopedMember(MarkerType* marker, const QStringList& names) = 0;
    virtual ExpressionValue addressOf(MarkerType* marker);
    virtual ExpressionValue sizeofExpression(MarkerType* marker);
    virtual ExpressionValue sizeofTypename(BaseType* type);
    virtual ExpressionValue addressOfLine(const QString& file, int line);
    virtual ExpressionValue assign(MarkerType* marker, const ExpressionValue& value) = 0;
    virtual ExpressionValue markerValue(MarkerType* marker) = 0;
    virtual ExpressionValue callFunction(MarkerType* function, const QList<ExpressionValue>& arguments);
    virtual ExpressionValue pointerAdd(MarkerType* marker, qint32 count);
    virtual ~ExpressionParser();

    // Deepest nesting of operands, and deepest tree, that a parse accepts:
    // parsing, evaluating, printing and deleting recurse over them.
    static constexpr int maxNesting = 200;
    static constexpr int maxTreeDepth = 1000;

    bool tokenIs(const char* word) const;
    qint64 tokenInteger() const;
    quint64 tokenNumber() const;
    double tokenDouble() const;

    Expression* parseBinary(int level);
    Expression* parseUnary();
    // Takes ownership of the operand.
    Expression* parsePostfix(Expression* operand);
    Expression* parseScopedName(bool global);
    // Called after "("; null when no type name follows, nothing read then.
    Expression* tryParseCast();

    // Type descriptions of casts and sizeof; null when no type is there.
    BaseType* parseTypeName();
    BaseType* parseStructType();
    BaseType* parseRegisterType();
    // Takes ownership of the type (deleted when the suffixes fail) and
    // returns it wrapped in pointer and array layers.
    BaseType* parseTypeSuffixes(BaseType* type);

    Lexer* lexer;

private:
    class NestingGuard;
    Expression* parseSizeof();
    Expression* parseAddressofLine();
    Expression* makeBinary(int kind, Expression* left, Expression* right);
    Expression* makeIncrement(int kind, Expression* target);
    void require(int kind, const char* message);
    // Records the depth of a new node; deletes it and fails when too deep.
    Expression* made(Expression* node, int depth);
    int depthOf(const Expression* node) const;

    int nesting = 0;
    // Depths of the nodes made by the running parse, and the deepest of them.
    QHash<const Expression*, int> depths;
    int deepest = 0;
};
