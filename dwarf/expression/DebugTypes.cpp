#include "DebugTypes.h"

#include "ExpressionParser.h"
#include "ExpressionTree.h"
#include "Lexer.h"
#include "ParserException.h"

#include <memory>

namespace {

using namespace tokenkinds;

// Pointer and array layers a cast may stack: printing, converting and
// deleting a type recurse over them.
const int maxTypeSuffixes = 200;

} // namespace

QString SimpleType::declaration() const
{
    static const char* const names[] = {"char", "short", "int", "long", "long long"};
    const QString name = base >= Char && base <= LongLong ? QString::fromLatin1(names[base]) : QStringLiteral("int");
    return isUnsigned ? QStringLiteral("unsigned ") + name : name;
}

QString UserType::declaration() const
{
    return name;
}

StructType::~StructType()
{
    for (const Member& member : members)
        delete member.type;
}

void StructType::addMember(const QString& name, BaseType* type, qint32 bitWidth)
{
    members.append(Member{name, type, bitWidth});
}

QString StructType::declaration() const
{
    QString text;
    for (const Member& member : members) {
        text += member.type->declaration() + QLatin1Char(' ') + member.name;
        if (member.bitWidth != 0)
            text += QLatin1Char(':') + QString::number(member.bitWidth);
        text += QLatin1Char(';');
    }
    return text;
}

QString RegisterType::declaration() const
{
    QString text = QString::number(size);
    for (const Field& field : fields)
        text += QStringLiteral(" %1 %2 %3").arg(field.name).arg(field.bitOffset).arg(field.bitSize);
    return text;
}

ArrayType::~ArrayType()
{
    delete elementType;
    delete size;
}

QString ArrayType::declaration() const
{
    return elementType->declaration() + QLatin1Char('[') + size->toString() + QLatin1Char(']');
}

PointerType::~PointerType()
{
    delete targetType;
}

QString PointerType::declaration() const
{
    return targetType->declaration() + QLatin1Char('*');
}

BaseType* ExpressionParser::parseTypeName()
{
    // A template instance, offered to isTypeName token by token as it grows.
    auto parseTemplateName = [this]() -> BaseType* {
        QString text = lexer->tokenText;
        bool afterIdentifier = true;
        lexer->next();
        for (;;) {
            const bool identifier = lexer->kind == Identifier;
            switch (lexer->kind) {
            case DecimalInteger:
                text += QString::number(tokenInteger());
                break;
            case Identifier:
                if (afterIdentifier)
                    text += QLatin1Char(' ');
                text += lexer->tokenText;
                break;
            case Scope:
                text += QStringLiteral("::");
                break;
            case Less:
                text += QLatin1Char('<');
                break;
            case Comma:
                text += QStringLiteral(", ");
                break;
            case Star:
                text += QLatin1Char('*');
                break;
            case Ampersand:
                text += QLatin1Char('&');
                break;
            case Greater:
                text += text.endsWith(QLatin1Char('>')) ? QStringLiteral(" >") : QStringLiteral(">");
                break;
            case ShiftRight:
                text += QStringLiteral("> >");
                break;
            default:
                return nullptr;
            }
            afterIdentifier = identifier;
            lexer->next();
            if (isTypeName(text))
                return new UserType(text);
        }
    };

    bool longRead = false;
    bool wordRead = false;
    bool isUnsigned = false;
    while (lexer->kind == Identifier) {
        qint32 base = -1;
        if (tokenIs("long")) {
            if (longRead)
                base = SimpleType::LongLong;
            longRead = true;
        } else if (tokenIs("int")) {
            base = SimpleType::Int;
        } else if (tokenIs("short")) {
            base = SimpleType::Short;
        } else if (tokenIs("char")) {
            base = SimpleType::Char;
        } else if (tokenIs("unsigned")) {
            isUnsigned = true;
        } else if (tokenIs("signed") || tokenIs("const") || tokenIs("volatile")) {
        } else if (isTypeName(lexer->tokenText)) {
            std::unique_ptr<BaseType> type(new UserType(lexer->tokenText));
            lexer->next();
            return type.release();
        } else if (isTemplateName(lexer->tokenText)) {
            if (BaseType* type = parseTemplateName())
                return type;
            break;
        } else {
            break;
        }
        if (base >= 0) {
            lexer->next();
            return new SimpleType(base, isUnsigned);
        }
        wordRead = true;
        lexer->next();
    }
    if (!wordRead)
        return nullptr;
    return new SimpleType(longRead ? SimpleType::Long : SimpleType::Int, isUnsigned);
}

BaseType* ExpressionParser::parseStructType()
{
    lexer->next();
    if (lexer->kind == Identifier) {
        const QString name = QStringLiteral("struct ") + lexer->tokenText;
        if (!isTypeName(name))
            throwParserException("struct type not found");
        lexer->next();
        return new UserType(name);
    }
    if (lexer->kind != OpenBrace)
        throwParserException("'{' expected");
    lexer->next();
    std::unique_ptr<StructType> structure(new StructType);
    while (lexer->kind != CloseBrace) {
        std::unique_ptr<BaseType> type(parseTypeName());
        if (!type)
            throwParserException("struct parse error");
        QString name;
        if (lexer->kind == Identifier) {
            name = lexer->tokenText;
            lexer->next();
        }
        qint32 bitWidth = 0;
        if (lexer->kind == Colon) {
            lexer->next();
            if (lexer->kind != DecimalInteger)
                throwParserException("integer must follow ':'");
            bitWidth = qint32(tokenInteger());
            lexer->next();
        }
        if (lexer->kind != Semicolon)
            throwParserException("';' expected");
        structure->addMember(name, type.release(), bitWidth);
        lexer->next();
    }
    lexer->next();
    return structure.release();
}

BaseType* ExpressionParser::parseRegisterType()
{
    lexer->next();
    if (lexer->kind != DecimalInteger)
        throwParserException("size expected");
    std::unique_ptr<RegisterType> layout(new RegisterType(qint32(tokenInteger())));
    lexer->next();
    while (lexer->kind != Semicolon) {
        if (lexer->kind != Identifier && lexer->kind != StringLiteral)
            throwParserException("fieldname expected");
        const QString name = lexer->tokenText;
        lexer->next();
        if (lexer->kind != DecimalInteger)
            throwParserException("bitoffset expected");
        const qint32 bitOffset = qint32(tokenInteger());
        lexer->next();
        if (lexer->kind != DecimalInteger)
            throwParserException("bitsize expected");
        layout->fields.append(RegisterType::Field{name, bitOffset, qint32(tokenInteger())});
        lexer->next();
    }
    lexer->next();
    return layout.release();
}

BaseType* ExpressionParser::parseTypeSuffixes(BaseType* type)
{
    std::unique_ptr<BaseType> current(type);
    for (int layers = 0;; ++layers) {
        if (lexer->kind != Star && lexer->kind != OpenBracket)
            return current.release();
        if (layers == maxTypeSuffixes)
            throwParserException("type nested too deeply");
        if (lexer->kind == Star) {
            current.reset(new PointerType(current.release()));
            lexer->next();
            continue;
        }
        lexer->next();
        std::unique_ptr<Expression> size(parseBinary(-4));
        if (lexer->kind != CloseBracket)
            throwParserException("']' expected");
        lexer->next();
        BaseType* element = current.release();
        current.reset(new ArrayType(element, size.release()));
    }
}
