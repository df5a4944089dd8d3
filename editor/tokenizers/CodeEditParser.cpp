/*
 * Holds what the line tokenizers share: the Latin-1 character class table, the copying of quoted
 * literals, the recognition of preprocessor directives and the word lookup. Text is 0-terminated
 * and the scanning helpers stop at that 0, so they take no length; containsWord needs one, since a
 * word usually ends inside its line.
 */
#include "CodeEditParser.h"

#include "CharacterClasses.h"

#include <algorithm>

namespace {

constexpr quint8 latin1Class(int c)
{
    using namespace charclass;
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20)
        return Space;
    if (c >= '0' && c <= '9')
        return Digit;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return Letter;
    // Latin-1 counts the ordinal indicators and the micro sign as letters and
    // the signs from U+00A0 to U+00BF, the multiplication and the division
    // sign as punctuation.
    if ((c > 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7)
        return c == 0xAA || c == 0xB5 || c == 0xBA ? Letter : Punctuation;
    // What is left below U+00C0, such as the control characters and U+0080 to U+009F, has no
    // class.
    return c >= 0xC0 ? Letter : 0;
}

constexpr std::array<quint8, 256> latin1ClassTable()
{
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = latin1Class(c);
    return table;
}

} // namespace

// The table is computed at compile time, so static constructors in other places can already read
// it.
const std::array<quint8, 256> charclass::latin1Classes = latin1ClassTable();

bool copyQuotedBody(TokenWriter& out, const ushort*& p, int& state, ushort escape)
{
    for (;;) {
        if (!*p) {
            state = 0;
            return false;
        }
        // The escape and the character after it are copied as a pair, so an escaped quote is never
        // compared with state: with a double quote in state, a\"b" closes at its last character.
        if (*p == escape) {
            out.put(*p++);
            if (!*p)
                return false;
            out.put(*p++);
            continue;
        }
        const ushort c = *p;
        out.put(*p++);
        if (c == state) {
            state = 0;
            return true;
        }
    }
}

CodeEditParser::CodeEditParser(const QStringList& primary) : primaryKeywords(primary) {}

CodeEditParser::CodeEditParser(const QStringList& primary, const QStringList& directives)
    : primaryKeywords(primary), directiveKeywords(directives)
{
}

CodeEditParser::~CodeEditParser() = default;

QString CodeEditParser::bracketPairs() const
{
    return QStringLiteral("\\{\\}\\[\\]\\(\\)");
}

bool isPreprocessorDirective(const ushort* text)
{
    if (!text || text[0] != '#')
        return false;
    static const char* const directives[] = {"include", "define", "if", "ifdef", "ifndef", "endif", "undef"};
    for (const char* directive : directives) {
        const ushort* p = text + 1;
        const char* d = directive;
        while (*d && *p == ushort(*d)) {
            ++p;
            ++d;
        }
        if (*d)
            continue;
        // A full match must also end the word: for "#ifdef X" the entry if is followed by d, so
        // the loop goes on to ifdef.
        if (*p == 0 || *p == ' ' || (*p >= '\t' && *p <= '\r'))
            return true;
    }
    return false;
}

bool containsWord(const QStringList& words, const ushort* word, int length)
{
    const QChar* characters = reinterpret_cast<const QChar*>(word);
    for (const QString& candidate : words) {
        // The length is compared first, so nothing is read past the end of a shorter candidate.
        if (candidate.size() == length && std::equal(characters, characters + length, candidate.constData()))
            return true;
    }
    return false;
}
