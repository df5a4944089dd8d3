/*
 * Drives CStyleLexer through setText and next and compares the kind, precedence, text and position
 * it exposes with fixed tables. The helpers turn a text into either its token list or its error
 * message, and the tests compare those. A subclass exercises identifier expansion, and the last
 * test runs the normal rules against a second lexer whose shortcuts are switched off. Several
 * tests reuse one lexer for many texts, so they also rely on setText to start afresh.
 */
#include "dwarf/expression/Lexer.h"
#include "dwarf/expression/ParserException.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

struct Token {
    int kind;
    QString text;
    bool operator==(const Token& other) const { return kind == other.kind && text == other.text; }
};

// GoogleTest finds this by argument lookup and prints a token as kind and text, such as 3:10UL,
// when a comparison fails.
void PrintTo(const Token& token, std::ostream* out)
{
    *out << token.kind << ":" << token.text.toStdString();
}

// setText already reads the first token, so the loop records before it advances, and kind 0 ends
// it. An exception from setText or next passes to the caller, and the tokens gathered so far are
// lost.
QList<Token> tokens(Lexer& lexer, const QString& text)
{
    QList<Token> result;
    lexer.setText(text);
    while (lexer.kind != 0) {
        result.append({lexer.kind, lexer.tokenText});
        lexer.next();
    }
    return result;
}

QString failure(Lexer& lexer, const QString& text)
{
    try {
        tokens(lexer, text);
    } catch (const ParserException& e) {
        return e.message();
    }
    // A text that no lexer error matches, so a missing exception shows up as a mismatch.
    return QStringLiteral("no error");
}

TEST(LexerTest, EveryPunctuatorHasItsKindAndPrecedence)
{
    const struct {
        const char* text;
        int kind;
        // A larger number binds tighter: * has 9, + has 8 and the comma has -4.
        int precedence;
    } cases[] = {
        {";", 10, 10},   {":", 11, 10},    {"::", 12, 10}, {"(", 13, 10},  {")", 14, 10},  {"[", 15, 10},
        {"]", 16, 10},   {"{", 17, 10},    {"}", 18, 10},  {".", 19, 10},  {"->", 20, 10}, {"++", 21, 10},
        {"--", 22, 10},  {"~", 23, 10},    {"!", 24, 10},  {"*", 25, 9},   {"/", 26, 9},   {"%", 27, 9},
        {"+", 28, 8},    {"-", 29, 8},     {"<<", 30, 7},  {">>", 31, 7},  {">>>", 32, 7}, {"<", 33, 6},
        {"<=", 34, 6},   {">", 35, 6},     {">=", 36, 6},  {"==", 37, 5},  {"!=", 38, 5},  {"&", 39, 4},
        {"^", 40, 3},    {"|", 41, 2},     {"&&", 42, 1},  {"||", 43, 0},  {"?", 44, -1},  {"=", 45, -2},
        {"+=", 46, -3},  {"-=", 47, -3},   {"*=", 48, -3}, {"/=", 49, -3}, {"%=", 50, -3}, {">>=", 51, -3},
        {"<<=", 52, -3}, {">>>=", 53, -3}, {"&=", 54, -3}, {"^=", 55, -3}, {"|=", 56, -3}, {",", 57, -4},
    };
    CStyleLexer lexer;
    for (const auto& c : cases) {
        lexer.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(lexer.kind, c.kind) << c.text;
        EXPECT_EQ(lexer.precedence, c.precedence) << c.text;
        EXPECT_EQ(lexer.tokenText, QString::fromLatin1(c.text));
        // Nothing may remain after the punctuator: >>>= has to come out as one token and not as
        // >>> followed by =.
        lexer.next();
        EXPECT_EQ(lexer.kind, 0) << c.text;
    }
}

TEST(LexerTest, TokenSequences)
{
    // A character that does not fit ends a number and starts the next token: 0b102 gives 0b10 and
    // then 2, 1e5 gives 1 and the identifier e5, and 1. gives 1 and a dot, since a fraction needs
    // a digit after the point.
    const struct {
        const char* text;
        QList<Token> expected;
    } cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"0x", {{4, "0x"}}},
        {"0b", {{5, "0b"}}},
        {"10UL 0x1fu 0b102", {{3, "10UL"}, {4, "0x1fu"}, {5, "0b10"}, {3, "2"}}},
        {"1.5", {{6, "1.5"}}},
        {"1.", {{3, "1"}, {19, "."}}},
        {"1e5", {{3, "1"}, {8, "e5"}}},
        {"a$b _x9", {{8, "a$b"}, {8, "_x9"}}},
        {"@ @r0", {{9, "@"}, {9, "@r0"}}},
        {"a>>>=b", {{8, "a"}, {53, ">>>="}, {8, "b"}}},
        {"a->b", {{8, "a"}, {20, "->"}, {8, "b"}}},
        {"x--y", {{8, "x"}, {22, "--"}, {8, "y"}}},
        {"\"a b\"\"\"", {{7, "\"a b\""}, {7, "\"\""}}},
        {"s::t", {{8, "s"}, {12, "::"}, {8, "t"}}},
        {"a&&b&c", {{8, "a"}, {42, "&&"}, {8, "b"}, {39, "&"}, {8, "c"}}},
    };
    CStyleLexer lexer;
    for (const auto& c : cases)
        EXPECT_EQ(tokens(lexer, QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(LexerTest, UnrecognisedTokenNamesTheRestOfTheText)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"#", "unrecognised token: #"},
        {"a # b", "unrecognised token: # b"},
        {"1 + \"abc", "unrecognised token: \"abc"},
        {"x`", "unrecognised token: `"},
    };
    CStyleLexer lexer;
    for (const auto& c : cases)
        EXPECT_EQ(failure(lexer, QString::fromLatin1(c.text)), QString::fromLatin1(c.message)) << c.text;
    // A failed text does not disturb the next one.
    EXPECT_EQ(tokens(lexer, QStringLiteral("a")), (QList<Token>{{8, "a"}}));
}

TEST(LexerTest, PositionIsJustPastTheCurrentToken)
{
    CStyleLexer lexer;
    lexer.setText(QStringLiteral("ab  cd "));
    EXPECT_EQ(lexer.position(), 2);
    // The second token starts at 4, after two blanks, and ends at 6. Reaching the end then also
    // passes the trailing blank, which gives 7.
    lexer.next();
    EXPECT_EQ(lexer.position(), 6);
    lexer.next();
    EXPECT_EQ(lexer.kind, 0);
    EXPECT_EQ(lexer.position(), 7);
}

// Expands ONE to 1, TWO to ONE + ONE, and LOOP to itself.
class ExpandingLexer : public CStyleLexer {
public:
    QString expandIdentifier(const QString& identifier) override
    {
        if (identifier == QLatin1String("ONE"))
            return QStringLiteral("1");
        if (identifier == QLatin1String("TWO"))
            return QStringLiteral(" ONE + ONE ");
        if (identifier == QLatin1String("LOOP"))
            return QStringLiteral("LOOP");
        // A null string means that there is no expansion, so x stays an identifier. Replacement
        // text is itself read for identifiers, which is how TWO reaches 1 + 1 through ONE.
        return QString();
    }
};

TEST(LexerTest, ExpansionsAreReadInPlaceOfTheIdentifier)
{
    ExpandingLexer lexer;
    EXPECT_EQ(tokens(lexer, QStringLiteral("TWO*x")),
              (QList<Token>{{3, "1"}, {28, "+"}, {3, "1"}, {25, "*"}, {8, "x"}}));
}

TEST(LexerTest, SelfExpansionIsBounded)
{
    ExpandingLexer lexer;
    EXPECT_EQ(failure(lexer, QStringLiteral("1 + LOOP")), QStringLiteral("identifier expansion nested too deeply"));
    // The failed expansion must leave nothing behind that counts against the next text.
    EXPECT_EQ(tokens(lexer, QStringLiteral("ONE")), (QList<Token>{{3, "1"}}));
}

TEST(LexerTest, LongTextIsReadInLinearTime)
{
    CStyleLexer lexer;
    QElapsedTimer timer;
    timer.start();
    const QList<Token> result = tokens(lexer, QString(100000, QLatin1Char('(')));
    EXPECT_EQ(result.size(), 100000);
    // The timer counts milliseconds, so the limit is ten seconds.
    EXPECT_LT(timer.elapsed(), 10000);
}

} // namespace

// The first-character filter and the plain-text comparison only skip rules
// that cannot match: random texts give the tokens, or the error, that trying
// every rule's expression gives.
TEST(LexerTest, ShortcutsGiveWhatTheExpressionsGive)
{
    CStyleLexer fast;
    CStyleLexer reference;
    for (Lexer::Rule& rule : reference.rules) {
        // An empty literal turns off the plain-text comparison, and the flag below turns off the
        // first-character filter.
        rule.literal.clear();
        rule.anyFirstCharacter = true;
    }
    const QString alphabet = QStringLiteral(" \t\n\x0b\x1c\"0123456789xXbBuUlL.aAz_$@;:()[]{}->+*/%<=!~^&|?,#") +
                             QChar(0xe9) + QChar(0x2003);
    // The fixed seed gives the same 3000 texts in each run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        seed = seed * 1103515245u + 12345u;
        // The length is 1 to 12. The upper 16 bits are used because the low bits of a generator of
        // this form repeat after short periods.
        const int length = int(seed >> 16) % 12 + 1;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet.at(int((seed >> 16) % quint32(alphabet.size())));
        }
        QList<Token> expected;
        QString expectedError;
        try {
            expected = tokens(reference, text);
        } catch (const ParserException& e) {
            expectedError = e.message();
        }
        QList<Token> actual;
        QString actualError;
        try {
            actual = tokens(fast, text);
        } catch (const ParserException& e) {
            actualError = e.message();
        }
        // A text that throws leaves both lists empty, so its difference can only show in the error
        // compared next.
        ASSERT_EQ(actual, expected) << text.toStdString();
        ASSERT_EQ(actualError, expectedError) << text.toStdString();
    }
}
