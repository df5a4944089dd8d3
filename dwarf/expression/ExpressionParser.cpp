#include "ExpressionParser.h"

#include "ExpressionTree.h"
#include "Lexer.h"
#include "base/Numbers.h"

#include <algorithm>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <vector>

namespace {

using namespace tokenkinds;

// Compound assignments and the operator each applies.
const struct {
    int assignment;
    int operation;
} compoundAssignments[] = {
    {46, Plus},       {47, Minus},     {48, Star},      {49, Slash}, {50, Percent},
    {51, ShiftRight}, {52, ShiftLeft}, {54, Ampersand}, {55, Caret}, {56, Bar},
};

Expression* operatorNode(int kind, ExpressionParser* parser, Expression* left, Expression* right)
{
    switch (kind) {
    case Star:
        return new MultiplyExpression(parser, left, right);
    case Slash:
        return new DivideExpression(parser, left, right);
    case Percent:
        return new ModExpression(parser, left, right);
    case Plus:
        return new PlusExpression(parser, left, right);
    case Minus:
        return new MinusExpression(parser, left, right);
    case ShiftLeft:
        return new LshiftExpression(parser, left, right);
    case ShiftRight:
        return new RshiftExpression(parser, left, right);
    case Less:
        return new LtExpression(parser, left, right);
    case LessEqual:
        return new LeExpression(parser, left, right);
    case Greater:
        return new GtExpression(parser, left, right);
    case GreaterEqual:
        return new GeExpression(parser, left, right);
    case Equal:
        return new EqExpression(parser, left, right);
    case NotEqual:
        return new NeExpression(parser, left, right);
    case Ampersand:
        return new BitAndExpression(parser, left, right);
    case Caret:
        return new BitXorExpression(parser, left, right);
    case Bar:
        return new BitOrExpression(parser, left, right);
    case AndAnd:
        return new LogicalAndExpression(parser, left, right);
    case OrOr:
        return new LogicalOrExpression(parser, left, right);
    case Assign:
        return new AssignExpression(parser, left, right);
    default:
        return nullptr;
    }
}

ParserException syntaxError(const char* message)
{
    return ParserException(QString::fromLatin1(message));
}

using Owned = std::unique_ptr<Expression>;

} // namespace

// Counts the operands being parsed inside one another.
class ExpressionParser::NestingGuard {
public:
    explicit NestingGuard(ExpressionParser* givenParser) : parser(givenParser)
    {
        if (givenParser->nesting >= maxNesting)
            throw syntaxError("expression nested too deeply");
        ++givenParser->nesting;
    }
    ~NestingGuard() { --parser->nesting; }

private:
    ExpressionParser* parser;
};

ExpressionParser::ExpressionParser(Lexer* givenLexer) : lexer(givenLexer) {}

ExpressionParser::~ExpressionParser() = default;

Expression* ExpressionParser::parse(const QString& text, int* endPosition)
{
    if (text.isEmpty()) {
        if (endPosition)
            *endPosition = 0;
        return nullptr;
    }
    // The bookkeeping of one parse is dropped however the parse ends.
    struct Reset {
        ExpressionParser* parser;
        ~Reset()
        {
            parser->nesting = 0;
            parser->depths.clear();
            parser->deepest = 0;
        }
    } reset{this};
    nesting = 0;
    depths.clear();
    deepest = 0;
    lexer->setText(text);
    Owned root(parseBinary(-4));
    if (endPosition)
        *endPosition = lexer->position();
    return root.release();
}

ExpressionValue ExpressionParser::evaluate(const QString& text, int* endPosition)
{
    Owned root(parse(text, endPosition));
    if (!root)
        return ExpressionValue();
    return root->evaluate();
}

bool ExpressionParser::isPointer(MarkerType*)
{
    return false;
}

bool ExpressionParser::isArray(MarkerType*)
{
    return false;
}

ExpressionValue ExpressionParser::addressOf(MarkerType*)
{
    throw syntaxError("addressof not implemented");
}

ExpressionValue ExpressionParser::sizeofExpression(MarkerType*)
{
    throw syntaxError("sizeof expression not implemented");
}

ExpressionValue ExpressionParser::sizeofTypename(BaseType*)
{
    throw syntaxError("sizeof(typename) not implemented");
}

ExpressionValue ExpressionParser::addressOfLine(const QString&, int)
{
    throw syntaxError("addressof not implemented");
}

ExpressionValue ExpressionParser::callFunction(MarkerType*, const QList<ExpressionValue>&)
{
    throw syntaxError("function calling not implemented");
}

ExpressionValue ExpressionParser::pointerAdd(MarkerType*, qint32)
{
    throw syntaxError("addressof not implemented");
}

bool ExpressionParser::tokenIs(const char* word) const
{
    return lexer->tokenText == QLatin1String(word);
}

qint64 ExpressionParser::tokenInteger() const
{
    return parseCInteger(lexer->tokenText.toLatin1().constData());
}

quint64 ExpressionParser::tokenNumber() const
{
    return parseCNumber(lexer->tokenText.toLatin1().constData());
}

double ExpressionParser::tokenDouble() const
{
    // strtod in the C locale: a Qt application takes LC_NUMERIC from the
    // environment, where the decimal point may be a comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(lexer->tokenText.toLatin1().constData(), nullptr, cLocale);
}

Expression* ExpressionParser::made(Expression* node, int depth)
{
    if (depth > maxTreeDepth) {
        delete node;
        throw syntaxError("expression nested too deeply");
    }
    depths.insert(node, depth);
    deepest = std::max(deepest, depth);
    return node;
}

int ExpressionParser::depthOf(const Expression* node) const
{
    return depths.value(node, 1);
}

void ExpressionParser::require(int kind, const char* message)
{
    if (lexer->kind != kind)
        throw syntaxError(message);
}

Expression* ExpressionParser::parseBinary(int level)
{
    auto operand = [this, level]() { return level == 9 ? parseUnary() : parseBinary(level + 1); };
    Owned left(operand());
    while (lexer->precedence == level) {
        const int kind = lexer->kind;
        lexer->next();
        Owned right(operand());
        left.reset(makeBinary(kind, left.release(), right.release()));
    }
    return left.release();
}

Expression* ExpressionParser::makeBinary(int kind, Expression* leftNode, Expression* rightNode)
{
    Owned left(leftNode);
    Owned right(rightNode);
    const int depth = std::max(depthOf(left.get()), depthOf(right.get())) + 1;
    if (Expression* node = operatorNode(kind, this, left.get(), right.get())) {
        left.release();
        right.release();
        return made(node, depth);
    }
    for (const auto& compound : compoundAssignments) {
        if (compound.assignment != kind)
            continue;
        Owned target(left->duplicate());
        Owned value(made(operatorNode(compound.operation, this, left.release(), right.release()), depth));
        return made(new AssignExpression(this, target.release(), value.release()), depth + 1);
    }
    throw syntaxError("operator not supported");
}

Expression* ExpressionParser::makeIncrement(int kind, Expression* targetNode)
{
    Owned operand(targetNode);
    const int depth = depthOf(operand.get());
    Owned target(operand->duplicate());
    Owned one(made(new IntegerConstantExpression(this, ExpressionValue(qint64(1), 8)), 1));
    Expression* value = kind == Increment ? static_cast<Expression*>(new PlusExpression(this, operand.get(), one.get()))
                                          : new MinusExpression(this, operand.get(), one.get());
    operand.release();
    one.release();
    Owned step(made(value, depth + 1));
    return made(new AssignExpression(this, target.release(), step.release()), depth + 2);
}

Expression* ExpressionParser::parseUnary()
{
    NestingGuard guard(this);
    Owned node;
    switch (lexer->kind) {
    case DecimalInteger:
        node.reset(made(new IntegerConstantExpression(this, ExpressionValue(tokenInteger(), 8)), 1));
        lexer->next();
        break;
    case HexInteger:
    case BinaryInteger:
        node.reset(made(new IntegerConstantExpression(this, ExpressionValue(qint64(tokenNumber()), 8)), 1));
        lexer->next();
        break;
    case Real:
        node.reset(made(new FloatConstantExpression(this, ExpressionValue(8, tokenDouble())), 1));
        lexer->next();
        break;
    case StringLiteral: {
        const QString& text = lexer->tokenText;
        const ExpressionValue value(text.mid(1, text.length() - 2), 0, 0);
        node.reset(made(new StringConstantExpression(this, value), 1));
        lexer->next();
        break;
    }
    case Identifier:
        if (tokenIs("sizeof"))
            node.reset(parseSizeof());
        else if (tokenIs("addressof"))
            node.reset(parseAddressofLine());
        else
            node.reset(parseScopedName(false));
        break;
    case RegisterName:
        node.reset(made(new RegisterExpression(this, lexer->tokenText.mid(1)), 1));
        lexer->next();
        break;
    case Scope:
        lexer->next();
        node.reset(parseScopedName(true));
        break;
    case OpenParen:
        lexer->next();
        node.reset(tryParseCast());
        if (!node) {
            node.reset(parseBinary(-4));
            require(CloseParen, "')' expected");
            lexer->next();
        }
        break;
    case Increment:
    case Decrement: {
        const int kind = lexer->kind;
        lexer->next();
        node.reset(makeIncrement(kind, parseUnary()));
        break;
    }
    case Tilde:
    case Not:
    case Star:
    case Plus:
    case Minus:
    case Ampersand: {
        const int kind = lexer->kind;
        lexer->next();
        Owned operand(parseUnary());
        const int depth = depthOf(operand.get()) + 1;
        Expression* result = nullptr;
        switch (kind) {
        case Tilde:
            result = new BitNotExpression(this, operand.get());
            break;
        case Not:
            result = new LogicalNotExpression(this, operand.get());
            break;
        case Minus:
            result = new NegateExpression(this, operand.get());
            break;
        case Ampersand:
            result = new AddressofExpression(this, operand.get());
            break;
        case Star: {
            Owned zero(made(new ConstantExpression(this, ExpressionValue(quint64(0), 2)), 1));
            result = new LeftSquareBracketExpression(this, operand.get(), zero.release());
            break;
        }
        default:
            break;
        }
        if (result) {
            operand.release();
            node.reset(made(result, depth));
        } else {
            node = std::move(operand);
        }
        break;
    }
    default:
        throw syntaxError("expression expected");
    }
    return parsePostfix(node.release());
}

Expression* ExpressionParser::parsePostfix(Expression* operandNode)
{
    Owned node(operandNode);
    for (;;) {
        switch (lexer->kind) {
        case OpenParen: {
            lexer->next();
            std::vector<Owned> arguments;
            int depth = depthOf(node.get());
            while (lexer->kind != CloseParen) {
                arguments.emplace_back(parseUnary());
                depth = std::max(depth, depthOf(arguments.back().get()));
                if (lexer->kind == Comma)
                    lexer->next();
            }
            lexer->next();
            QList<Expression*> list;
            for (const Owned& argument : arguments)
                list.append(argument.get());
            Expression* call = new CallExpression(this, node.get(), list);
            node.release();
            for (Owned& argument : arguments)
                argument.release();
            node.reset(made(call, depth + 1));
            break;
        }
        case OpenBracket: {
            lexer->next();
            Owned index(parseBinary(-4));
            require(CloseBracket, "expected ']'");
            lexer->next();
            const int depth = std::max(depthOf(node.get()), depthOf(index.get())) + 1;
            Expression* indexed = new LeftSquareBracketExpression(this, node.get(), index.get());
            node.release();
            index.release();
            node.reset(made(indexed, depth));
            break;
        }
        case Dot:
        case Arrow: {
            lexer->next();
            Owned name(parseScopedName(false));
            const int depth = depthOf(node.get()) + 1;
            Expression* member = new DotExpression(this, node.get(), name.get());
            node.release();
            name.release();
            node.reset(made(member, depth));
            break;
        }
        case Increment:
        case Decrement: {
            const int kind = lexer->kind;
            lexer->next();
            node.reset(makeIncrement(kind, node.release()));
            break;
        }
        default:
            return node.release();
        }
    }
}

Expression* ExpressionParser::parseScopedName(bool global)
{
    require(Identifier, "identifier expected");
    QStringList names(lexer->tokenText);
    lexer->next();
    while (lexer->kind == Scope) {
        lexer->next();
        require(Identifier, "identifier expected after '::'");
        names.append(lexer->tokenText);
        lexer->next();
    }
    if (names.size() == 1 && !global)
        return made(new IdentifierExpression(this, names.first()), 1);
    return made(new ScopedIdentifierExpression(this, names), 1);
}

Expression* ExpressionParser::tryParseCast()
{
    if (lexer->kind != Identifier)
        return nullptr;
    // Array sizes are expressions: the cast is as deep as the deepest of them.
    const int outerDeepest = deepest;
    deepest = 0;
    std::unique_ptr<BaseType> type;
    if (tokenIs("struct"))
        type.reset(parseStructType());
    else if (tokenIs("register"))
        type.reset(parseRegisterType());
    else
        type.reset(parseTypeName());
    if (!type) {
        deepest = outerDeepest;
        return nullptr;
    }
    type.reset(parseTypeSuffixes(type.release()));
    const int typeDepth = deepest;
    deepest = std::max(outerDeepest, typeDepth);
    require(CloseParen, "')' expected");
    lexer->next();
    Owned operand(parseUnary());
    const int depth = std::max(typeDepth, depthOf(operand.get())) + 1;
    Expression* cast = new CastExpression(this, type.get(), operand.get());
    type.release();
    operand.release();
    return made(cast, depth);
}

Expression* ExpressionParser::parseSizeof()
{
    lexer->next();
    if (lexer->kind != OpenParen) {
        Owned operand(parseBinary(-4));
        const int depth = depthOf(operand.get()) + 1;
        return made(new SizeofExpression(this, operand.release(), nullptr), depth);
    }
    lexer->next();
    std::unique_ptr<BaseType> type(parseTypeName());
    Owned operand;
    if (!type)
        operand.reset(parseBinary(-4));
    require(CloseParen, "')' expected");
    lexer->next();
    const int depth = (operand ? depthOf(operand.get()) : 0) + 1;
    Expression* node = new SizeofExpression(this, operand.get(), type.get());
    operand.release();
    type.release();
    return made(node, depth);
}

Expression* ExpressionParser::parseAddressofLine()
{
    lexer->next();
    require(OpenParen, "'(' expected");
    lexer->next();
    require(StringLiteral, "string expected");
    const QString file = lexer->tokenText.mid(1, lexer->tokenText.length() - 2);
    lexer->next();
    require(Comma, "',' expected");
    lexer->next();
    require(DecimalInteger, "int expected");
    const int line = int(tokenInteger());
    lexer->next();
    require(CloseParen, "')' expected");
    lexer->next();
    return made(new AddressofLineExpression(this, file, line), 1);
}
