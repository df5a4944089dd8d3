#pragma once

// Expressions of GNU ld linker scripts: read with GNU ld's grammar and
// operator precedence, and evaluated as GNU ld evaluates them (64-bit values,
// signed division, unsigned comparisons) from what the script itself
// defines. Overflow, division by zero and values only a link knows are
// errors rather than wrapped or guessed values.

#include "LinkerScriptTokenizer.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

class LinkerScriptExpression {
public:
    // What an expression refers to; a lookup that fails gives the reason.
    class Values {
    public:
        virtual ~Values() = default;
        virtual bool symbol(const QString& name, uint64_t& value, QString& reason) const = 0;
        virtual bool isDefined(const QString& name) const = 0;
        virtual bool region(const QString& name, bool origin, uint64_t& value, QString& reason) const = 0;
    };

    // Reads one expression in the lexer's expression mode, up to the first
    // token that cannot continue it. Throws HException naming the script and
    // line for a malformed, too long or too deeply nested one.
    static LinkerScriptExpression read(LinkerScriptLexer& lexer);

    // The value, or false with the token at fault and the reason; linkTime
    // tells a value only a link knows (a symbol the script does not assign,
    // the location counter, a section's size or address) from a fault.
    bool evaluate(const Values& values, uint64_t& value, LinkerScriptToken& at, QString& reason, bool& linkTime) const;

    // a op b for a binary operator or the operator of an assignment such as
    // "+="; false with the reason on overflow or division by zero.
    static bool apply(const QString& op, uint64_t a, uint64_t b, uint64_t& value, QString& reason);

    // The tokens read, in order; the first one locates the expression.
    const QVector<LinkerScriptToken>& tokens() const { return m_tokens; }

private:
    struct Node {
        enum Kind { Number, Symbol, Unary, Binary, Conditional, Call };
        Kind kind = Number;
        int token = 0;
        uint64_t value = 0;
        int operands[3] = {-1, -1, -1};
        int operandCount = 0;
    };
    class Reader;

    bool evaluate(int node, const Values& values, uint64_t& value, LinkerScriptToken& at, QString& reason,
                  bool& linkTime) const;

    std::vector<Node> m_nodes;
    int m_root = -1;
    QVector<LinkerScriptToken> m_tokens;
};
