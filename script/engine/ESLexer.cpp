// The lexer part of ESCompiler: characters to tokens, with the line counter
// every compile error reports.
#include "ESCompiler.h"

#include "ESAtom.h"
#include "ESContext.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Bit flags, one table entry per character, so a character can belong to several classes and one
// mask test answers a lookup. For example 'e' is Lower, ExponentMark and HexDigit at once, and '7'
// is Digit, HexDigit and OctalDigit.
enum CharacterClass : uint32_t {
    Lower = 0x01,
    Upper = 0x02,
    IdentifierExtra = 0x04,
    Digit = 0x08,
    Sign = 0x10,
    ExponentMark = 0x20,
    HexDigit = 0x40,
    OctalDigit = 0x80,
    IdentifierStart = Lower | Upper | IdentifierExtra,
    IdentifierPart = IdentifierStart | Digit,
};

struct Keyword {
    const char* text;
    int code;
};

// scanIdentifier looks up a word here only if it has at most 8 characters and starts with a
// lower-case letter. The longest entries, such as "function" and "debugger", just fit, so adding a
// longer keyword means raising that limit too.
const Keyword keywordTable[] = {
    {"this", TokThis},       {"typeof", TokTypeof},     {"delete", TokDelete},
    {"void", TokVoid},       {"while", TokWhile},       {"for", TokFor},
    {"break", TokBreak},     {"continue", TokContinue}, {"with", TokWith},
    {"return", TokReturn},   {"function", TokFunction}, {"var", TokVar},
    {"if", TokIf},           {"else", TokElse},         {"in", TokIn},
    {"new", TokNew},         {"case", TokCase},         {"default", TokDefault},
    {"switch", TokSwitch},   {"true", TokTrue},         {"false", TokFalse},
    {"null", TokNull},       {"catch", TokCatch},       {"class", TokClass},
    {"const", TokConst},     {"debugger", TokDebugger}, {"do", TokDo},
    {"enum", TokEnum},       {"export", TokExport},     {"extends", TokExtends},
    {"finally", TokFinally}, {"import", TokImport},     {"super", TokSuper},
    {"throw", TokThrow},     {"try", TokTry},
};

// Decimal literals are read in the C locale, whatever LC_NUMERIC says.
locale_t cLocale()
{
    // Created on the first call and kept for the life of the process, so number scanning does not
    // build a locale for each literal.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

// Builds the two lookup tables the scanner depends on, the keyword hash and the character classes,
// so both are ready before any text is set.
ESCompiler::ESCompiler(ESContext* owner) : context(owner)
{
    keywords.reserve(int(sizeof keywordTable / sizeof keywordTable[0]));
    for (const Keyword& keyword : keywordTable)
        keywords.insert(QString::fromLatin1(keyword.text), keyword.code);
    // The table covers codes 0 to 255 only, so a lookup must first check that the character is
    // below 256 or it would index past the end.
    for (int c = 0; c < 256; ++c) {
        uint32_t bits = 0;
        if (c >= 'a' && c <= 'z')
            bits |= Lower;
        if (c >= 'A' && c <= 'Z')
            bits |= Upper;
        if (c == '$' || c == '_')
            bits |= IdentifierExtra;
        if (c >= '0' && c <= '9')
            bits |= Digit | HexDigit;
        if (c == '+' || c == '-')
            bits |= Sign;
        if (c == 'e' || c == 'E')
            bits |= ExponentMark;
        if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            bits |= HexDigit;
        if (c >= '0' && c <= '7')
            bits |= OctalDigit;
        // For 'e' the bits add up to 0x01 + 0x20 + 0x40 = 0x61; for '7' they are 0x08 + 0x40 +
        // 0x80 = 0xC8.
        characterClasses[c] = bits;
    }
}

// Rewinds the scanner to the start of a new text. It must run before the first nextToken for that
// text, since position, line counter and pushed-back token would otherwise carry over from the
// previous one.
void ESCompiler::parseScript(const QString& text)
{
    source = text;
    length = source.size();
    position = 0;
    currentLine = 1;
    lineStart = 0;
    // -1 means that no token is pushed back; nextToken treats values from 0 up as a waiting token.
    pushedBack = -1;
    tokenStart = 0;
    newlineFlag = false;
    functionDepth = 0;
    withDepth = 0;
}

// Reads a token and leaves it for the next nextToken call, so repeated peeks give the same token.
// The side fields, such as tokenAtomValue, tokenNumberIndex and newlineFlag, already describe the
// peeked token after this call.
int ESCompiler::peekToken()
{
    int token = nextToken();
    pushedBack = token;
    return token;
}

// Returns the next token code, skipping white space and comments on the way. Single-character
// tokens are returned as their own character code; names, strings and numbers leave their value in
// tokenAtomValue or tokenNumberIndex.
int ESCompiler::nextToken()
{
    // A pushed-back token returns before newlineFlag is cleared, so the flag still tells whether a
    // line break preceded that token.
    if (pushedBack >= 0) {
        int token = pushedBack;
        pushedBack = -1;
        return token;
    }
    newlineFlag = false;
    const QChar* s = source.constData();
    // Reads as 0 past the end, which matches no operator character, so the lookaheads below need
    // no length check of their own.
    auto at = [&](int i) -> ushort { return i < length ? s[i].unicode() : 0; };
    for (;;) {
        // The position stays put at the end of the text, so further calls keep returning TokEnd.
        if (position >= length)
            return TokEnd;
        tokenStart = position;
        ushort c = s[position++].unicode();
        switch (c) {
        case 9:
        case 11:
        case 12:
        case 26:
        case 32:
            continue;
        case 10:
            ++currentLine;
            lineStart = position;
            newlineFlag = true;
            continue;
        // A carriage return marks a line break but leaves the counter alone, so a CR LF pair
        // counts as one line, through its LF.
        case 13:
            lineStart = position;
            newlineFlag = true;
            continue;
        case '/':
            if (at(position) == '/') {
                // Stops in front of the line break, so the main loop handles it and updates the
                // counter and newlineFlag.
                while (position < length && s[position] != QChar(10) && s[position] != QChar(13))
                    ++position;
                continue;
            }
            if (at(position) == '*') {
                ++position;
                for (;;) {
                    if (position >= length)
                        return TokEnd;
                    ushort d = s[position++].unicode();
                    // Line feeds inside a comment are counted here because the main loop never
                    // sees them; without this, later errors would report too small a line.
                    if (d == 10)
                        ++currentLine;
                    else if (d == '*' && at(position) == '/') {
                        ++position;
                        break;
                    }
                }
                continue;
            }
            if (at(position) == '=') {
                ++position;
                return TokDivAssign;
            }
            return '/';
        case '!':
            if (at(position) == '=') {
                ++position;
                if (at(position) == '=') {
                    ++position;
                    return TokStrictNe;
                }
                return TokNe;
            }
            return '!';
        case '%':
            if (at(position) == '=') {
                ++position;
                return TokModAssign;
            }
            return '%';
        case '&':
            if (at(position) == '=') {
                ++position;
                return TokAndAssign;
            }
            if (at(position) == '&') {
                ++position;
                return TokAndAnd;
            }
            return '&';
        case '*':
            if (at(position) == '=') {
                ++position;
                return TokMulAssign;
            }
            return '*';
        case '+':
            if (at(position) == '=') {
                ++position;
                return TokAddAssign;
            }
            if (at(position) == '+') {
                ++position;
                return TokInc;
            }
            return '+';
        case '-':
            if (at(position) == '=') {
                ++position;
                return TokSubAssign;
            }
            if (at(position) == '-') {
                ++position;
                return TokDec;
            }
            return '-';
        case '<':
            if (at(position) == '=') {
                ++position;
                return TokLe;
            }
            if (at(position) == '<') {
                ++position;
                if (at(position) == '=') {
                    ++position;
                    return TokShlAssign;
                }
                return TokShl;
            }
            return '<';
        case '=':
            if (at(position) == '=') {
                ++position;
                if (at(position) == '=') {
                    ++position;
                    return TokStrictEq;
                }
                return TokEq;
            }
            return '=';
        // Operators are matched longest first, by extending one character at a time: "<<=" goes
        // through "<" and "<<" before it becomes TokShlAssign.
        case '>':
            if (at(position) == '=') {
                ++position;
                return TokGe;
            }
            // The text ">>>=" passes through ">", ">>" and ">>>" and ends as one TokUshrAssign. In
            // ">>=" the '=' is tested before a third '>', and at most one of the two can match.
            if (at(position) == '>') {
                ++position;
                if (at(position) == '=') {
                    ++position;
                    return TokShrAssign;
                }
                if (at(position) == '>') {
                    ++position;
                    if (at(position) == '=') {
                        ++position;
                        return TokUshrAssign;
                    }
                    return TokUshr;
                }
                return TokShr;
            }
            return '>';
        case '^':
            if (at(position) == '=') {
                ++position;
                return TokXorAssign;
            }
            return '^';
        case '|':
            if (at(position) == '=') {
                ++position;
                return TokOrAssign;
            }
            if (at(position) == '|') {
                ++position;
                return TokOrOr;
            }
            return '|';
        case '(':
        case ')':
        case ',':
        case ':':
        case ';':
        case '?':
        case '[':
        case ']':
        case '{':
        case '}':
        case '~':
            return c;
        case '"':
        case '\'':
            return scanString(c);
        case '.':
            // A dot followed by a digit starts a number, as in ".5"; otherwise it is a token of
            // its own. The check against 256 protects the table index.
            if (at(position) < 256 && (characterClasses[at(position)] & Digit))
                return scanNumericLiteral(c);
            return '.';
        default:
            break;
        }
        if (c < 256 && (characterClasses[c] & Digit))
            return scanNumericLiteral(c);
        if (c < 256 && (characterClasses[c] & IdentifierStart))
            return scanIdentifier();
        // A character outside the 16-bit range is stored as two surrogates, so both halves are
        // joined to make the message readable.
        QString shown = QChar(c);
        if (QChar::isHighSurrogate(c) && position < length && s[position].isLowSurrogate())
            shown += s[position];
        syntaxError(QStringLiteral("unknown character '%1'").arg(shown));
    }
}

// Scans a number whose first character the caller has already consumed, stores the value in the
// constant pool and leaves its index in tokenNumberIndex.
int ESCompiler::scanNumericLiteral(ushort first)
{
    const QChar* s = source.constData();
    auto classOf = [&](int i) -> uint32_t {
        if (i >= length)
            return 0;
        ushort c = s[i].unicode();
        return c < 256 ? characterClasses[c] : 0;
    };
    int start = position - 1;
    double value;
    ushort next = position < length ? s[position].unicode() : 0;
    if (first == '0' && (next == 'x' || next == 'X')) {
        ++position;
        int digits = position;
        while (classOf(position) & HexDigit)
            ++position;
        // The prefix is left out of the digits: "0x1F" passes "1F" and gives 31.
        value = radixValue(source.mid(digits, position - digits), 16);
    } else if (first == '0' && next != '.') {
        // A leading zero not followed by a dot is read as octal, so "017" gives 15. A plain "0"
        // also comes this way and gives 0, while "0.5" goes to the decimal branch.
        while (classOf(position) & OctalDigit)
            ++position;
        value = radixValue(source.mid(start, position - start), 8);
    } else {
        // When the literal starts with a dot, the dot is already consumed, and looking for another
        // would accept two.
        if (first != '.') {
            while (classOf(position) & Digit)
                ++position;
            if (position < length && s[position] == QChar('.'))
                ++position;
        }
        while (classOf(position) & Digit)
            ++position;
        // Marks where the convertible text ends. It moves past the exponent mark only once a digit
        // follows: "2.5e3" is converted whole to 2500, while for "1e+" just "1" is converted.
        int end = position;
        if (classOf(position) & ExponentMark) {
            ++position;
            if (classOf(position) & Sign)
                ++position;
            if (classOf(position) & Digit) {
                while (classOf(position) & Digit)
                    ++position;
                end = position;
            }
        }
        QByteArray text = source.mid(start, end - start).toLatin1();
        value = strtod_l(text.constData(), nullptr, cLocale());
    }
    tokenNumberIndex = addNumberConstant(value);
    return TokNumber;
}

// Builds the value digit by digit: "1F" in radix 16 goes 1, then 1 * 16 + 15 = 31. Summing in a
// double means long literals lose precision instead of overflowing an integer. An empty string
// gives NaN.
double ESCompiler::radixValue(const QString& digits, int radix)
{
    if (digits.isEmpty())
        return std::nan("");
    double value = 0;
    for (QChar ch : digits) {
        ushort c = ch.unicode();
        // The offsets map '0' to 0 and both 'a' (97 - 87) and 'A' (65 - 55) to 10.
        int digit = c >= '0' && c <= '9' ? c - 48 : c >= 'a' && c <= 'z' ? c - 87 : c - 55;
        if (digit < 0 || digit >= radix)
            syntaxError(QStringLiteral("digit '%1' is not radix %2").arg(ch).arg(radix));
        value = value * radix + digit;
    }
    return value;
}

// Returns the pool index for a value in the current code, reusing the entry of an equal number.
// NaN skips the lookup, so each NaN gets a new entry.
int ESCompiler::addNumberConstant(double value)
{
    std::vector<double>& pool = currentCode->numberPool;
    // NaN never equals an entry; +0 and -0 compare equal, as == has them.
    if (!std::isnan(value)) {
        // The two zeros differ in their sign bit, so both are keyed as +0 to share an entry,
        // because the map compares bit patterns.
        double key = value == 0 ? 0.0 : value;
        uint64_t bits;
        std::memcpy(&bits, &key, sizeof bits);
        auto& index = indexOf(currentCode).numbers;
        auto found = index.find(bits);
        if (found != index.end())
            return found->second;
        // Recorded before the push, while the pool size is still the index the new value will get.
        index.emplace(bits, int(pool.size()));
    }
    pool.push_back(value);
    return int(pool.size() - 1);
}

// Reads up to the closing quote of the same kind as the opening one, which the caller has
// consumed, so the other kind may appear unescaped inside. The decoded text becomes an atom in
// tokenAtomValue.
int ESCompiler::scanString(ushort quote)
{
    const QChar* s = source.constData();
    QString text;
    for (;;) {
        // The read below needs a character to be left, so this code relies on syntaxError not
        // returning.
        if (position >= length)
            syntaxError(QStringLiteral("end of file in string constant"));
        ushort c = s[position++].unicode();
        if (c == quote)
            break;
        if (c == 10 || c == 13)
            syntaxError(QStringLiteral("newline in string constant"));
        if (c == '\\') {
            // readEscape takes its first character without checking the length, so a backslash at
            // the very end must be caught here.
            if (position >= length)
                syntaxError(QStringLiteral("end of file in string constant"));
            text += QChar(readEscape());
        } else {
            text += QChar(c);
        }
    }
    tokenAtomValue = internAtom(text);
    return TokString;
}

// Decodes one escape into one 16-bit unit. On entry position is just after the backslash, and on
// return it is after the last character used.
ushort ESCompiler::readEscape()
{
    const QChar* s = source.constData();
    auto classOf = [&](int i) -> uint32_t {
        if (i >= length)
            return 0;
        ushort c = s[i].unicode();
        return c < 256 ? characterClasses[c] : 0;
    };
    ushort c = s[position++].unicode();
    if (c >= '0' && c <= '7') {
        int value = c - '0';
        if (classOf(position) & OctalDigit) {
            value = value * 8 + (s[position++].unicode() - '0');
            // A third octal digit is taken only while the result fits in a byte: 31 * 8 + 7 = 255.
            // So "\101" gives 65, but "\400" stops at 40 octal, which is 32, and leaves the last 0
            // as ordinary text.
            if (value <= 31 && (classOf(position) & OctalDigit))
                value = value * 8 + (s[position++].unicode() - '0');
        }
        return ushort(value);
    }
    switch (c) {
    case 'x':
    case 'u': {
        int digits = c == 'x' ? 2 : 4;
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            // The class lookup gives 0 past the end, so an escape cut short by the end of the text
            // is reported here and not read beyond it.
            if (!(classOf(position) & HexDigit))
                syntaxError(QStringLiteral("malformed hex escape sequence"));
            ushort d = s[position++].unicode();
            // Setting bit 0x20 turns an upper-case letter into lower case, so 'F' and 'f' both
            // give 15. This relies on the HexDigit test above.
            value = value * 16 + (d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
        }
        return ushort(value);
    }
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    // Other characters stand for themselves, which is how an escaped quote or backslash gets into
    // the string.
    default:
        return c;
    }
}

// Collects the rest of a word whose first character is consumed, then returns its keyword code, or
// TokIdentifier with the name in tokenAtomValue. Keywords leave tokenAtomValue untouched.
int ESCompiler::scanIdentifier()
{
    const QChar* s = source.constData();
    int start = position - 1;
    while (position < length && s[position].unicode() < 256 &&
           (characterClasses[s[position].unicode()] & IdentifierPart))
        ++position;
    QString text = source.mid(start, position - start);
    // A cheap filter that spares long or capitalised names the hash lookup.
    if (text.size() <= 8 && s[start].unicode() >= 'a' && s[start].unicode() <= 'z') {
        auto keyword = keywords.constFind(text);
        if (keyword != keywords.constEnd())
            return keyword.value();
    }
    tokenAtomValue = internAtom(text);
    return TokIdentifier;
}

// Turns a token or node code into readable text. The name tables are indexed by distance from the
// first code of a range, so their order must follow the token constants; inserting a constant
// inside a range shifts the names after it.
QString ESCompiler::tokenName(int code)
{
    static const char* const operators[] = {
        "&=", "|=",  "^=",  "<<=", ">>=", ">>>=", "+=", "-=", "*=", "/=",  "%=", "||",
        "&&", "===", "!==", "==",  "!=",  "<=",   ">=", "<<", ">>", ">>>", "++", "--"};
    static const char* const keywordsA[] = {"this",     "typeof", "delete", "void",     "while", "for", "break",
                                            "continue", "with",   "return", "function", "var",   "if",  "else",
                                            "in",       "new",    "case",   "default",  "switch"};
    static const char* const keywordsB[] = {"catch",   "class",   "const",  "debugger", "do",    "enum", "export",
                                            "extends", "finally", "import", "super",    "throw", "try"};
    // Thirteen names for the thirteen codes 184 to 196; the range check further down must change
    // with the table.
    static const char* const nodeNames[] = {"#line",   "#col",  "++",     "--",       "-",         "+",         "call",
                                            "newcall", "forin", "forvar", "forvarin", "arrayinit", "objectinit"};
    if (code >= 0 && code <= 127)
        return QString(QChar(code));
    if (code == TokEnd)
        return QStringLiteral("end of input");
    if (code >= TokAndAssign && code <= TokDec)
        return QString::fromLatin1(operators[code - TokAndAssign]);
    if (code == TokNumber)
        return QStringLiteral("a number");
    // These four codes print as the numbers 0 to 3, so 156 gives "2".
    if (code >= 154 && code <= 157)
        return QString::number(code - 154);
    if (code == TokIdentifier)
        return QStringLiteral("an identifier");
    if (code == TokString)
        return QStringLiteral("a string");
    if (code >= TokThis && code <= TokSwitch)
        return QString::fromLatin1(keywordsA[code - TokThis]);
    if (code >= 184 && code <= 196)
        return QString::fromLatin1(nodeNames[code - 184]);
    if (code >= TokCatch && code <= TokTry)
        return QString::fromLatin1(keywordsB[code - TokCatch]);
    if (code == 212)
        return QStringLiteral("try-catch");
    if (code == 213)
        return QStringLiteral("try-finally");
    if (code == 214)
        return QStringLiteral("try-catch-finally");
    // Codes outside the ranges above still give a text, with the number in it, so a caller always
    // has something to show.
    return QStringLiteral("token<%1>").arg(code);
}
