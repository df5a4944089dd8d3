/*
 * Evaluates expressions made of constants alone. The base parser gets a C-style lexer, and the
 * overridden hooks refuse symbols, registers, casts and marker operations by throwing
 * ParserException, while the two name queries simply answer no. evaluateNumber, evaluateLong and
 * evaluateBool turn such an exception, or a result of an unwanted kind, into a false ok flag.
 */
#include "SimpleExpressionParser.h"

#include "Lexer.h"

namespace {

const char* const notDereferenceable = "cannot dereference";
const char* const noThisSymbol = "this symbol not found";

} // namespace

SimpleExpressionParser::SimpleExpressionParser() : ExpressionParser(new CStyleLexer) {}

SimpleExpressionParser::~SimpleExpressionParser()
{
    // Pairs with the new in the constructor: this class owns the lexer, though the pointer is held
    // in the base.
    delete lexer;
}

MarkerType* SimpleExpressionParser::lookupScopedSymbol(const QStringList& names)
{
    // The names {"a", "b"} are reported as "a::b symbol not found".
    throw ParserException(names.join(QStringLiteral("::")) + QStringLiteral(" symbol not found"));
}

MarkerType* SimpleExpressionParser::lookupSymbol(const QString& name)
{
    throw ParserException(name + QStringLiteral(" symbol not found"));
}

MarkerType* SimpleExpressionParser::lookupRegister(const QString& name)
{
    throw ParserException(name + QStringLiteral(" unknown register"));
}

bool SimpleExpressionParser::isTypeName(const QString&)
{
    // Answers instead of throwing, so merely asking about a name does not end the evaluation.
    return false;
}

bool SimpleExpressionParser::isTemplateName(const QString&)
{
    return false;
}

ExpressionValue SimpleExpressionParser::cast(BaseType*, const ExpressionValue&)
{
    throw ParserException(QStringLiteral("cannot cast"));
}

ExpressionValue SimpleExpressionParser::index(MarkerType*, qint32)
{
    throw ParserException(QString::fromLatin1(notDereferenceable));
}

ExpressionValue SimpleExpressionParser::member(MarkerType*, const QString&)
{
    throw ParserException(QString::fromLatin1(notDereferenceable));
}

ExpressionValue SimpleExpressionParser::scopedMember(MarkerType*, const QStringList&)
{
    throw ParserException(QString::fromLatin1(notDereferenceable));
}

ExpressionValue SimpleExpressionParser::assign(MarkerType*, const ExpressionValue&)
{
    throw ParserException(QString::fromLatin1(noThisSymbol));
}

ExpressionValue SimpleExpressionParser::markerValue(MarkerType*)
{
    throw ParserException(QString::fromLatin1(noThisSymbol));
}

namespace {

// The value of text when it evaluates to a number; false when it fails or
// gives something else.
bool numericValue(SimpleExpressionParser& parser, const QString& text, ExpressionValue& value)
{
    try {
        value = parser.evaluate(text);
    } catch (const ParserException&) {
        return false;
    }
    // A Boolean is not a number here, so a comparison such as 1 < 2 fails although it evaluates.
    switch (value.kind()) {
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned:
    case ExpressionValue::Floating:
        return true;
    default:
        return false;
    }
}

} // namespace

quint64 SimpleExpressionParser::evaluateNumber(const QString& text, bool& ok)
{
    ExpressionValue value;
    ok = numericValue(*this, text, value);
    // Zero is also a valid result, so callers must test ok before using it.
    return ok ? value.rawBits() : 0;
}

qint64 SimpleExpressionParser::evaluateLong(const QString& text, bool& ok)
{
    ExpressionValue value;
    ok = numericValue(*this, text, value);
    return ok ? value.toLong() : 0;
}

bool SimpleExpressionParser::evaluateBool(const QString& text, bool& ok)
{
    // Cleared first, so that both an exception and a non-Boolean result leave it false.
    ok = false;
    try {
        const ExpressionValue value = evaluate(text);
        if (value.kind() != ExpressionValue::Boolean)
            return false;
        ok = true;
        return value.boolValue();
    } catch (const ParserException&) {
        return false;
    }
}

SimpleExpressionParser* simpleExpressionParser()
{
    // Never deleted, so the pointer stays valid until the process ends; callers must not delete
    // it.
    static SimpleExpressionParser* const parser = new SimpleExpressionParser;
    return parser;
}
