#include "Lexer.h"

#include "ParserException.h"

namespace {

// Identifier expansions nest at most this deep; a replacement that starts
// with its own identifier would otherwise expand without end.
const int maxExpansionDepth = 64;

struct RuleText {
    const char* pattern;
    int kind;
    int precedence;
};

const RuleText cStyleRules[] = {
    {"[\\s]+", 2, 10},
    {"\"[^\"]*\"", 7, 10},
    {"0x[0-9A-Fa-f]*U?L?L?u?l?l?", 4, 10},
    {"0b[0-1]*", 5, 10},
    {"\\d+\\.\\d+", 6, 10},
    {"\\d+U?L?L?u?l?l?", 3, 10},
    {"[A-Za-z_$][A-Za-z_0-9$]*", 8, 10},
    {"@[A-Za-z_0-9]*", 9, 10},
    {";", 10, 10},
    {"::", 12, 10},
    {":", 11, 10},
    {"\\(", 13, 10},
    {"\\)", 14, 10},
    {"\\[", 15, 10},
    {"\\]", 16, 10},
    {"\\{", 17, 10},
    {"\\}", 18, 10},
    {"\\.", 19, 10},
    {"->", 20, 10},
    {"\\+\\+", 21, 10},
    {"\\-\\-", 22, 10},
    {"!=", 38, 5},
    {"!", 24, 10},
    {"~", 23, 10},
    {"\\*=", 48, -3},
    {"\\*", 25, 9},
    {"/=", 49, -3},
    {"/", 26, 9},
    {"%=", 50, -3},
    {"%", 27, 9},
    {"\\+=", 46, -3},
    {"\\+", 28, 8},
    {"\\-=", 47, -3},
    {"-", 29, 8},
    {"<<=", 52, -3},
    {"<<", 30, 7},
    {">>>=", 53, -3},
    {">>>", 32, 7},
    {">>=", 51, -3},
    {">>", 31, 7},
    {"<=", 34, 6},
    {"<", 33, 6},
    {">=", 36, 6},
    {">", 35, 6},
    {"==", 37, 5},
    {"\\^=", 55, -3},
    {"\\^", 40, 3},
    {"&=", 54, -3},
    {"&&", 42, 1},
    {"&", 39, 4},
    {"\\|=", 56, -3},
    {"\\|\\|", 43, 0},
    {"\\|", 41, 2},
    {"\\?", 44, -1},
    {"=", 45, -2},
    {",", 57, -4},
};

} // namespace

void Lexer::addRule(const char* pattern, int ruleKind, int rulePrecedence)
{
    // Anchoring the pattern at the read position gives the match a forward
    // search would find there, without scanning the rest of the text.
    QRegExp anchored(QStringLiteral("^(?:%1)").arg(QString::fromLatin1(pattern)), Qt::CaseSensitive, QRegExp::RegExp);
    rules.append(Rule{anchored, ruleKind, rulePrecedence});
}

void Lexer::setText(const QString& text)
{
    texts.clear();
    positions.clear();
    texts.prepend(text);
    positions.prepend(0);
    next();
}

void Lexer::next()
{
    for (;;) {
        if (texts.isEmpty() || positions.first() >= texts.first().length()) {
            if (texts.size() <= 1) {
                kind = 0;
                precedence = 10;
                tokenText.clear();
                return;
            }
            texts.removeFirst();
            positions.removeFirst();
            continue;
        }
        kind = scanToken();
        if (kind != 2)
            return;
    }
}

int Lexer::scanToken()
{
    const QString& text = texts.first();
    const int position = positions.first();
    for (Rule& rule : rules) {
        if (rule.pattern.indexIn(text, position, QRegExp::CaretAtOffset) != position)
            continue;
        const int length = rule.pattern.matchedLength();
        // An empty match would not move the reader on.
        if (length <= 0)
            continue;
        tokenText = text.mid(position, length);
        precedence = rule.precedence;
        positions.first() = position + length;
        if (rule.kind != 8)
            return rule.kind;
        const QString replacement = expandIdentifier(tokenText);
        if (replacement.isEmpty())
            return 8;
        if (texts.size() > maxExpansionDepth)
            throw ParserException(QStringLiteral("identifier expansion nested too deeply"));
        texts.prepend(replacement);
        positions.prepend(0);
        return scanToken();
    }
    throw ParserException(QStringLiteral("unrecognised token: ") + text.mid(position));
}

CStyleLexer::CStyleLexer()
{
    for (const RuleText& rule : cStyleRules)
        addRule(rule.pattern, rule.kind, rule.precedence);
}

QString CStyleLexer::expandIdentifier(const QString&)
{
    return QString();
}
