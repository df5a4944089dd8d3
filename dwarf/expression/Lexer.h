#pragma once
// Table-driven tokenizer: regular-expression rules tried in order, each giving
// a token kind and the token's binding precedence as a binary operator.
#include <QList>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QVector>

#include <bitset>

// Token kinds of the expression and type languages: the kinds their lexer
// rules give.
namespace tokenkinds {
enum TokenKind {
    DecimalInteger = 3,
    HexInteger = 4,
    BinaryInteger = 5,
    Real = 6,
    StringLiteral = 7,
    Identifier = 8,
    RegisterName = 9,
    Semicolon = 10,
    Colon = 11,
    Scope = 12,
    OpenParen = 13,
    CloseParen = 14,
    OpenBracket = 15,
    CloseBracket = 16,
    OpenBrace = 17,
    CloseBrace = 18,
    Dot = 19,
    Arrow = 20,
    Increment = 21,
    Decrement = 22,
    Tilde = 23,
    Not = 24,
    Star = 25,
    Slash = 26,
    Percent = 27,
    Plus = 28,
    Minus = 29,
    ShiftLeft = 30,
    ShiftRight = 31,
    Less = 33,
    LessEqual = 34,
    Greater = 35,
    GreaterEqual = 36,
    Equal = 37,
    NotEqual = 38,
    Ampersand = 39,
    Caret = 40,
    Bar = 41,
    AndAnd = 42,
    OrOr = 43,
    Assign = 45,
    Comma = 57,
};
} // namespace tokenkinds

class Lexer {
public:
    struct Rule {
        QRegExp pattern;
        int kind;
        int precedence;
        // A pattern without operators is compared as text.
        QString literal;
        // The ASCII characters a match can start with, unless any can.
        std::bitset<128> firstCharacters;
        bool anyFirstCharacter = true;
    };

    Lexer() = default;
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;
    virtual ~Lexer() = default;

    // Replacement text for an identifier; empty means no expansion.
    virtual QString expandIdentifier(const QString& identifier) = 0;

    void addRule(const char* pattern, int kind, int precedence);
    // Starts a new input, discarding any unfinished one, and reads its first token.
    void setText(const QString& text);
    // Reads the next token that is not white space; kind 0 at the end.
    void next();
    // Matches one token at the current position, white space included.
    int scanToken();
    // Index just past the current token in the text being read.
    int position() const { return positions.isEmpty() ? 0 : positions.first(); }

    int kind = 0;
    int precedence = 10;
    // The text being read and its position come first; expansions are
    // pushed in front of the text they replace an identifier of.
    QVector<int> positions;
    QStringList texts;
    QString tokenText;
    QList<Rule> rules;
};

// The lexer of the C-like expression language.
class CStyleLexer : public Lexer {
public:
    CStyleLexer();
    QString expandIdentifier(const QString& identifier) override;
};
