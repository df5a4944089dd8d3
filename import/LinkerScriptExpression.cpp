/*
 * Parses linker script expressions into a tree and evaluates the tree to an unsigned 64-bit value.
 * read runs a recursive-descent Reader over the lexer; tokens go into m_tokens and nodes into
 * m_nodes, linked by index, with m_root as the top node. evaluate then walks down from m_root,
 * asks the caller's Values for symbols and regions, and hands binary operators to apply. Syntax
 * errors go through the lexer's fail, while evaluation returns false with the token concerned, a
 * reason, and linkTime set when the value is one to be known only at link time.
 */
#include "LinkerScriptExpression.h"

#include <limits>

namespace {

// Bounds for hostile scripts: nesting of parentheses, operators and calls,
// and the length of one expression (its tree is evaluated recursively).
const int kMaxDepth = 64;
// Needed besides kMaxDepth: a chain such as 1+1+1 does not nest for the parser, yet it builds a
// left-deep tree that costs evaluate one recursion per operator.
const int kMaxTokens = 1024;

// Binary operators by precedence, lowest first, as GNU ld's grammar has them.
const char* const kLevels[][5] = {
    {"||", nullptr},
    {"&&", nullptr},
    {"|", nullptr},
    {"^", nullptr},
    {"&", nullptr},
    {"==", "!=", nullptr},
    {"<", ">", "<=", ">=", nullptr},
    {"<<", ">>", nullptr},
    {"+", "-", nullptr},
    {"*", "/", "%", nullptr},
};
const int kLevelCount = int(sizeof kLevels / sizeof kLevels[0]);

// Stores the reason and returns false, so that a caller can report and leave in one return
// statement.
bool fail(QString& reason, const QString& text)
{
    reason = text;
    return false;
}

// The list must end in nullptr, as that is the only thing that stops the loop. The match is exact,
// including case.
bool isIn(const QString& text, const char* const* list)
{
    for (; *list; ++list) {
        if (text == QLatin1String(*list))
            return true;
    }
    return false;
}

// Functions whose operand is a name (of a region, symbol, section or constant).
const char* const kNameFunctions[] = {"ORIGIN",   "LENGTH",  "DEFINED",  "SIZEOF", "ADDR",
                                      "LOADADDR", "ALIGNOF", "CONSTANT", nullptr};
// Functions of expressions, by the number of operands they take.
const char* const kUnaryFunctions[] = {"ABSOLUTE", "NEXT", "LOG2CEIL", "BLOCK", "DATA_SEGMENT_END", nullptr};
// These must have exactly two operands. ALIGN is not listed because it takes one or two, which
// primary settles by looking for a comma.
const char* const kBinaryFunctions[] = {"MAX", "MIN", "DATA_SEGMENT_ALIGN", "DATA_SEGMENT_RELRO_END", nullptr};

// Decides whether an unquoted name starts a call or is a symbol. A name added to one of the lists
// can no longer be used as a plain symbol unless it is quoted.
bool isFunction(const QString& name)
{
    static const char* const others[] = {"ALIGN",          "SEGMENT_START",  "ASSERT",
                                         "SIZEOF_HEADERS", "sizeof_headers", nullptr};
    return isIn(name, kNameFunctions) || isIn(name, kUnaryFunctions) || isIn(name, kBinaryFunctions) ||
           isIn(name, others);
}

} // namespace

// Recursive-descent parser for one expression. Each parsing method returns the index of the node
// it produced. Indexes are used rather than pointers because m_nodes grows while parsing and may
// move its elements.
class LinkerScriptExpression::Reader {
public:
    Reader(LinkerScriptLexer& lexer, LinkerScriptExpression& expression) : m_lexer(lexer), m_expression(expression) {}

    // Entry point for a whole expression, also used for parentheses and function operands. Both
    // branches recurse here, so a ? b : c ? d : e groups as a ? b : (c ? d : e). Each recursion
    // holds one level of m_depth, which leaves room for 63 nested parentheses.
    int conditional()
    {
        enter();
        const int condition = binary(0);
        int result = condition;
        if (peek().is("?")) {
            const int token = take();
            const int whenTrue = conditional();
            expect(":");
            const int whenFalse = conditional();
            result = add(Node::Conditional, token, {condition, whenTrue, whenFalse});
        }
        --m_depth;
        return result;
    }

private:
    LinkerScriptToken peek() { return m_lexer.peek(LinkerScriptLexer::Expression); }

    // Takes the next token into the expression's list and returns its index.
    int take()
    {
        // Uses the same lexer mode as peek, so a token is taken just as it was looked at.
        const LinkerScriptToken token = m_lexer.take(LinkerScriptLexer::Expression);
        if (m_expression.m_tokens.size() >= kMaxTokens)
            m_lexer.fail(token, QStringLiteral("expression longer than %1 tokens").arg(kMaxTokens));
        m_expression.m_tokens.append(token);
        return m_expression.m_tokens.size() - 1;
    }

    // Callers carry on as if the token matched, so they rely on m_lexer.fail not returning.
    void expect(const char* punctuation)
    {
        const LinkerScriptToken token = peek();
        if (!token.is(punctuation))
            m_lexer.fail(token, QStringLiteral("expected \"%1\" %2").arg(QLatin1String(punctuation), found(token)));
        take();
    }

    static QString found(const LinkerScriptToken& token)
    {
        return token.kind == LinkerScriptToken::End ? QStringLiteral("at the end of the script")
                                                    : QStringLiteral("before \"%1\"").arg(token.text);
    }

    // Each call needs a matching --m_depth once the nested part has been read; otherwise a long
    // but flat expression would run into the limit.
    void enter()
    {
        if (++m_depth > kMaxDepth)
            m_lexer.fail(peek(), QStringLiteral("expression nested more than %1 levels deep").arg(kMaxDepth));
    }

    // Operands must already be in m_nodes, so children come before their parent. The number of
    // operands is not checked here; the largest node, a conditional, has three.
    int add(Node::Kind kind, int token, std::initializer_list<int> operands = {})
    {
        Node node;
        node.kind = kind;
        node.token = token;
        for (const int operand : operands)
            node.operands[node.operandCount++] = operand;
        m_expression.m_nodes.push_back(node);
        return int(m_expression.m_nodes.size()) - 1;
    }

    // Precedence climbing: each level reads its operands from the next higher one, and past the
    // last level come the unary operators. For 2 + 3 * 4 the "+" level gets 3 * 4 as its right
    // operand. The loop makes operators of one level group to the left, so 10 - 4 - 3 is (10 - 4)
    // - 3 = 3.
    int binary(int level)
    {
        if (level == kLevelCount)
            return unary();
        int left = binary(level + 1);
        for (;;) {
            const LinkerScriptToken next = peek();
            // The kind is checked as well as the text, so that a quoted name spelled like an
            // operator does not count as one.
            if (next.kind != LinkerScriptToken::Punctuation || !isIn(next.text, kLevels[level]))
                return left;
            const int token = take();
            const int right = binary(level + 1);
            left = add(Node::Binary, token, {left, right});
        }
    }

    int unary()
    {
        const LinkerScriptToken next = peek();
        if (next.is("-") || next.is("+") || next.is("!") || next.is("~")) {
            // Prefix operators recurse without passing through conditional, so a run such as - - -
            // - 1 has to be counted here.
            enter();
            const int token = take();
            const int operand = unary();
            --m_depth;
            return add(Node::Unary, token, {operand});
        }
        return primary();
    }

    // A name operand: of a region, symbol, section or constant.
    int nameOperand()
    {
        const LinkerScriptToken next = peek();
        if (next.kind != LinkerScriptToken::Name && next.kind != LinkerScriptToken::Quoted)
            m_lexer.fail(next, QStringLiteral("expected a name %1").arg(found(next)));
        return add(Node::Symbol, take());
    }

    // Reads a number, a parenthesised expression, a symbol or a function call. Parentheses leave
    // no node of their own, as the shape of the tree already expresses the grouping.
    int primary()
    {
        const LinkerScriptToken next = peek();
        if (next.kind == LinkerScriptToken::Number) {
            const int token = take();
            const int node = add(Node::Number, token);
            readLinkerScriptNumber(next.text, m_expression.m_nodes[size_t(node)].value);
            return node;
        }
        if (next.is("(")) {
            take();
            const int inner = conditional();
            expect(")");
            return inner;
        }
        // Quoting turns a function name into a symbol: "MAX" in quotes is looked up, while a bare
        // MAX must be followed by its operands.
        if (next.kind == LinkerScriptToken::Quoted || (next.kind == LinkerScriptToken::Name && !isFunction(next.text)))
            return add(Node::Symbol, take());
        if (next.kind != LinkerScriptToken::Name)
            m_lexer.fail(next, QStringLiteral("expression expected %1").arg(found(next)));

        const int token = take();
        // Refers to the local copy of the token, so it stays valid while the operands are being
        // read.
        const QString& name = next.text;
        // The one function written without parentheses, so it returns before "(" is expected.
        if (name == QLatin1String("SIZEOF_HEADERS") || name == QLatin1String("sizeof_headers"))
            return add(Node::Call, token);
        // A call counts one level itself and its expression operands another, so nested calls use
        // up the depth twice as fast as parentheses.
        enter();
        expect("(");
        QList<int> operands;
        if (isIn(name, kNameFunctions)) {
            operands.append(nameOperand());
        } else if (name == QLatin1String("SEGMENT_START")) {
            operands.append(nameOperand());
            expect(",");
            operands.append(conditional());
        } else if (name == QLatin1String("ASSERT")) {
            operands.append(conditional());
            expect(",");
            operands.append(nameOperand());
        } else {
            operands.append(conditional());
            const bool second = isIn(name, kBinaryFunctions) || (name == QLatin1String("ALIGN") && peek().is(","));
            if (second) {
                expect(",");
                operands.append(conditional());
            }
        }
        expect(")");
        --m_depth;
        // Added only after the operands were parsed. The node is looked up by index, since a
        // reference taken before further parsing could dangle.
        const int node = add(Node::Call, token);
        for (const int operand : qAsConst(operands))
            m_expression.m_nodes[size_t(node)].operands[m_expression.m_nodes[size_t(node)].operandCount++] = operand;
        return node;
    }

    LinkerScriptLexer& m_lexer;
    LinkerScriptExpression& m_expression;
    int m_depth = 0;
};

// Computes one operator on two known values, for binary nodes as well as for assignments, where a
// is the old value and b the right-hand side. The value is meaningful only when true is returned;
// a shift that overflows has already written to it.
bool LinkerScriptExpression::apply(const QString& assignment, uint64_t a, uint64_t b, uint64_t& value, QString& reason)
{
    if (assignment == QLatin1String("=")) {
        value = b;
        return true;
    }
    // "+=" and the like apply their operator.
    const QString op = assignment.size() > 1 && assignment.endsWith(QLatin1Char('=')) &&
                               !isIn(assignment, kLevels[5]) && !isIn(assignment, kLevels[6])
                           ? assignment.chopped(1)
                           : assignment;
    // Signed views of the same bits, used for + - * / % and the overflow checks. Comparisons and
    // >> work on the unsigned a and b instead, so 0 - 1 gives all ones and -1 > 1 yields 1.
    const int64_t x = int64_t(a);
    const int64_t y = int64_t(b);
    int64_t result = 0;
    if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*")) {
        const bool overflow = op == QLatin1String("+")   ? __builtin_add_overflow(x, y, &result)
                              : op == QLatin1String("-") ? __builtin_sub_overflow(x, y, &result)
                                                         : __builtin_mul_overflow(x, y, &result);
        if (overflow)
            return fail(reason, QStringLiteral("arithmetic overflow"));
        value = uint64_t(result);
    } else if (op == QLatin1String("/") || op == QLatin1String("%")) {
        if (y == 0)
            return fail(reason, QStringLiteral("division by zero"));
        // The quotient 2^63 does not fit int64_t, and C++ leaves both / and % undefined for this
        // pair.
        if (x == std::numeric_limits<int64_t>::min() && y == -1)
            return fail(reason, QStringLiteral("arithmetic overflow"));
        value = uint64_t(op == QLatin1String("/") ? x / y : x % y);
    } else if (op == QLatin1String("<<") || op == QLatin1String(">>")) {
        // Shifting a 64-bit value by 64 or more is undefined in C++. As b is unsigned, a negative
        // count is refused here too.
        if (b >= 64)
            return fail(reason, QStringLiteral("shift by %1 bits").arg(b));
        if (op == QLatin1String(">>")) {
            value = a >> b;
        } else {
            value = a << b;
            // Shifting back must restore the signed operand. 1 << 63 comes back as -1 and is
            // refused, whereas -1 << 63 comes back unchanged and passes.
            if ((int64_t(value) >> b) != x)
                return fail(reason, QStringLiteral("arithmetic overflow"));
        }
    } else if (op == QLatin1String("&")) {
        value = a & b;
    } else if (op == QLatin1String("|")) {
        value = a | b;
    } else if (op == QLatin1String("^")) {
        value = a ^ b;
    } else if (op == QLatin1String("==")) {
        value = a == b;
    } else if (op == QLatin1String("!=")) {
        value = a != b;
    } else if (op == QLatin1String("<")) {
        value = a < b;
    } else if (op == QLatin1String(">")) {
        value = a > b;
    } else if (op == QLatin1String("<=")) {
        value = a <= b;
    } else if (op == QLatin1String(">=")) {
        value = a >= b;
    } else {
        // Left for && and ||. Any other text would be treated as &&, so callers must pass only
        // known operators.
        value = a && b;
        if (op == QLatin1String("||"))
            value = a || b;
    }
    return true;
}

// Consumes tokens up to the first one that cannot continue the expression; that token is only
// peeked at and stays in the lexer for the caller.
LinkerScriptExpression LinkerScriptExpression::read(LinkerScriptLexer& lexer)
{
    LinkerScriptExpression expression;
    Reader reader(lexer, expression);
    expression.m_root = reader.conditional();
    return expression;
}

bool LinkerScriptExpression::evaluate(const Values& values, uint64_t& value, LinkerScriptToken& at, QString& reason,
                                      bool& linkTime) const
{
    linkTime = false;
    // Holds for an expression that was not produced by read. In this case at is left untouched.
    if (m_root < 0) {
        reason = QStringLiteral("no expression");
        return false;
    }
    return evaluate(m_root, values, value, at, reason, linkTime);
}

// Evaluates the subtree at index. The first failing operand ends the walk, and its token, reason
// and linkTime reach the caller unchanged.
bool LinkerScriptExpression::evaluate(int index, const Values& values, uint64_t& value, LinkerScriptToken& at,
                                      QString& reason, bool& linkTime) const
{
    const Node& node = m_nodes[size_t(index)];
    at = m_tokens.at(node.token);
    const auto operand = [&](int i, uint64_t& result) {
        return evaluate(node.operands[i], values, result, at, reason, linkTime);
    };
    // Sets at again because evaluating operands moves it to their tokens. Unlike failure, it also
    // raises linkTime.
    const auto knownWhenLinking = [&](const QString& text) {
        at = m_tokens.at(node.token);
        reason = text;
        linkTime = true;
        return false;
    };
    const auto failure = [&](const QString& text) {
        at = m_tokens.at(node.token);
        reason = text;
        return false;
    };
    const QString& op = m_tokens.at(node.token).text;

    switch (node.kind) {
    case Node::Number:
        value = node.value;
        return true;
    case Node::Symbol:
        if (op == QLatin1String("."))
            return knownWhenLinking(QStringLiteral("the location counter \".\" is only known inside SECTIONS"));
        // A symbol without a value counts as known only when linking, not as an error in the
        // expression.
        linkTime = !values.symbol(op, value, reason);
        return !linkTime;
    case Node::Unary: {
        uint64_t v = 0;
        if (!operand(0, v))
            return false;
        if (op == QLatin1String("-")) {
            // The lowest int64_t has no positive counterpart, so negating it would overflow.
            if (int64_t(v) == std::numeric_limits<int64_t>::min())
                return failure(QStringLiteral("arithmetic overflow"));
            value = uint64_t(-int64_t(v));
        } else if (op == QLatin1String("!")) {
            value = v == 0;
        } else if (op == QLatin1String("~")) {
            value = ~v;
        } else {
            value = v;
        }
        return true;
    }
    case Node::Conditional: {
        uint64_t condition = 0;
        if (!operand(0, condition))
            return false;
        // Only the chosen branch is evaluated. DEFINED(x) ? x : 4 therefore yields 4 when x is not
        // defined, without looking x up.
        return operand(condition ? 1 : 2, value);
    }
    case Node::Binary: {
        uint64_t a = 0;
        uint64_t b = 0;
        if (!operand(0, a))
            return false;
        // Only the operand that decides is needed.
        if ((op == QLatin1String("&&") && !a) || (op == QLatin1String("||") && a)) {
            value = op == QLatin1String("||");
            return true;
        }
        if (!operand(1, b))
            return false;
        if (!apply(op, a, b, value, reason)) {
            at = m_tokens.at(node.token);
            return false;
        }
        return true;
    }
    case Node::Call:
        break;
    }

    if (op == QLatin1String("ORIGIN") || op == QLatin1String("LENGTH")) {
        const Node& name = m_nodes[size_t(node.operands[0])];
        // Points at the region's name rather than at the function, so that a failed lookup is
        // reported there. linkTime stays false in this case.
        at = m_tokens.at(name.token);
        return values.region(at.text, op == QLatin1String("ORIGIN"), value, reason);
    }
    if (op == QLatin1String("DEFINED")) {
        // Asks only whether the name is defined, so an unknown name gives an answer here instead
        // of a failure.
        value = values.isDefined(m_tokens.at(m_nodes[size_t(node.operands[0])].token).text);
        return true;
    }
    if (op == QLatin1String("ABSOLUTE"))
        return operand(0, value);
    if (op == QLatin1String("MAX") || op == QLatin1String("MIN")) {
        uint64_t a = 0;
        uint64_t b = 0;
        if (!operand(0, a) || !operand(1, b))
            return false;
        // Compares unsigned. For MAX of 3 and 5, a > b is false and differs from true, so b = 5 is
        // taken; for MIN both sides are false and a = 3 is taken.
        value = (op == QLatin1String("MAX")) == (a > b) ? a : b;
        return true;
    }
    if (op == QLatin1String("ALIGN") && node.operandCount == 2) {
        uint64_t a = 0;
        uint64_t alignment = 0;
        if (!operand(0, a) || !operand(1, alignment))
            return false;
        // 0 and 1 leave the value as it is; 0 would otherwise divide by zero below.
        if (alignment <= 1) {
            value = a;
            return true;
        }
        if (a > std::numeric_limits<uint64_t>::max() - (alignment - 1))
            return failure(QStringLiteral("arithmetic overflow"));
        // Rounds up to a multiple, which need not be of a power of two: 0x1001 with 0x10 gives
        // 0x1010, and 10 with 3 gives 12.
        value = (a + alignment - 1) / alignment * alignment;
        return true;
    }
    if (op == QLatin1String("LOG2CEIL")) {
        uint64_t a = 0;
        if (!operand(0, a))
            return false;
        value = 0;
        // Finds the smallest exponent whose power of two reaches a: 5 gives 3, while 0 and 1 give
        // 0. The bound keeps the shift below 64 bits, and values above 2^63 end at 64.
        while (value < 64 && (uint64_t(1) << value) < a)
            ++value;
        return true;
    }
    if (op == QLatin1String("ALIGN"))
        return knownWhenLinking(QStringLiteral("ALIGN of the location counter is only known inside SECTIONS"));
    // The remaining functions, such as SIZEOF, ADDR or NEXT, are parsed in full but not computed
    // here.
    return knownWhenLinking(QStringLiteral("%1 is only known when linking").arg(op));
}
