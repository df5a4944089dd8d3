#include "Lexer.h"

#include "ParserException.h"

#include <cctype>
#include <cstring>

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

bool isOperator(char c)
{
    return std::strchr(".^$|?*+()[]{}\\", c) != nullptr;
}

void addClass(std::bitset<128>& set, char escape)
{
    if (escape == 'd') {
        for (char c = '0'; c <= '9'; ++c)
            set.set(size_t(c));
    } else if (escape == 's') {
        for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
            set.set(size_t(c));
    } else {
        set.set(size_t(static_cast<unsigned char>(escape)) & 127);
    }
}

// The text of a pattern made of plain and escaped characters only, else null.
QString literalOf(const char* pattern)
{
    QString text;
    for (const char* c = pattern; *c; ++c) {
        if (*c == '\\' && c[1] && !std::isalnum(static_cast<unsigned char>(c[1])))
            text += QLatin1Char(*++c);
        else if (isOperator(*c) || static_cast<unsigned char>(*c) >= 128)
            return QString();
        else
            text += QLatin1Char(*c);
    }
    return text;
}

// The ASCII characters a match of the pattern can start with; false when the
// pattern is beyond this simple reading (any character may start it then).
bool firstCharactersOf(const char* pattern, std::bitset<128>& set)
{
    if (std::strchr(pattern, '|'))
        return false;
    const char* after = pattern;
    if (*pattern == '\\') {
        const char escape = pattern[1];
        if (!escape || (std::isalnum(static_cast<unsigned char>(escape)) && escape != 'd' && escape != 's'))
            return false;
        addClass(set, escape);
        after = pattern + 2;
    } else if (*pattern == '[') {
        const char* c = pattern + 1;
        if (*c == '^' || *c == ']')
            return false;
        for (; *c && *c != ']'; ++c) {
            if (*c == '\\') {
                if (!c[1] || (std::isalnum(static_cast<unsigned char>(c[1])) && c[1] != 'd' && c[1] != 's'))
                    return false;
                addClass(set, *++c);
            } else if (c[1] == '-' && c[2] && c[2] != ']') {
                for (int code = static_cast<unsigned char>(*c); code <= static_cast<unsigned char>(c[2]); ++code) {
                    if (code >= 128)
                        return false;
                    set.set(size_t(code));
                }
                c += 2;
            } else if (static_cast<unsigned char>(*c) >= 128) {
                return false;
            } else {
                set.set(size_t(static_cast<unsigned char>(*c)));
            }
        }
        if (*c != ']')
            return false;
        after = c + 1;
    } else if (*pattern && !isOperator(*pattern) && static_cast<unsigned char>(*pattern) < 128) {
        set.set(size_t(static_cast<unsigned char>(*pattern)));
        after = pattern + 1;
    } else {
        return false;
    }
    // An optional first atom lets the match start with what follows it.
    return *after != '?' && *after != '*' && *after != '{';
}

} // namespace

void Lexer::addRule(const char* pattern, int ruleKind, int rulePrecedence)
{
    // Anchoring the pattern at the read position gives the match a forward
    // search would find there, without scanning the rest of the text.
    QRegExp anchored(QStringLiteral("^(?:%1)").arg(QString::fromLatin1(pattern)), Qt::CaseSensitive, QRegExp::RegExp);
    Rule rule{anchored, ruleKind, rulePrecedence, literalOf(pattern), {}, true};
    rule.anyFirstCharacter = !firstCharactersOf(pattern, rule.firstCharacters);
    rules.append(rule);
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
    const ushort first = text.at(position).unicode();
    for (Rule& rule : rules) {
        // Rules that cannot start with this character are passed over at
        // once, and plain texts compared without the expression machine.
        if (!rule.anyFirstCharacter && first < 128 && !rule.firstCharacters.test(first))
            continue;
        int length;
        if (!rule.literal.isEmpty()) {
            if (text.midRef(position, rule.literal.size()) != rule.literal)
                continue;
            length = rule.literal.size();
        } else {
            if (rule.pattern.indexIn(text, position, QRegExp::CaretAtOffset) != position)
                continue;
            length = rule.pattern.matchedLength();
        }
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

namespace {

// The C-like rules, made once: making their expressions costs more than most
// evaluations, while copies share the compiled matchers (each keeps its own
// match state).
const QList<Lexer::Rule>& cStyleRuleList()
{
    struct Builder : Lexer {
        Builder()
        {
            for (const RuleText& rule : cStyleRules)
                addRule(rule.pattern, rule.kind, rule.precedence);
            // Compiled now, so that copies never compile their source.
            for (const Rule& rule : rules)
                rule.pattern.isValid();
        }
        QString expandIdentifier(const QString&) override { return QString(); }
    };
    static const QList<Lexer::Rule> list = Builder().rules;
    return list;
}

} // namespace

CStyleLexer::CStyleLexer()
{
    rules = cStyleRuleList();
}

QString CStyleLexer::expandIdentifier(const QString&)
{
    return QString();
}
