/*
 * Parses short C-style expressions and checks the result from three sides: the printed tree, the
 * message of a thrown exception and the evaluated value. A parser subclass answers the parser's
 * virtual questions about symbols, types, memory and calls with named markers or fixed numbers,
 * and logs most of them so that a test can check which were asked and in what order. parse() hands
 * the caller a tree to own, and evaluating that tree calls back into the same parser, so the
 * parser has to outlive the tree. The log and the marker table only grow, which is why the table
 * tests on evaluation build a fresh parser for each case.
 */
#include "dwarf/expression/ExpressionParser.h"
#include "dwarf/expression/ExpressionTree.h"
#include "dwarf/expression/Lexer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A target object known by name, designating a fixed value.
class NamedMarker : public MarkerType {
public:
    NamedMarker(const QString& givenName, const ExpressionValue& givenDesignated)
        : name(givenName), designated(givenDesignated)
    {
    }
    // The argument is ignored, so a marker prints as its name in whatever radix is asked for.
    // Expected results such as "p[2]" rely on this.
    QString toString(int) const override { return name; }
    ExpressionValue value() override { return designated; }
    // Identity is enough here because TestParser::marker() makes one object per name: the same
    // name gives the same address.
    bool equals(const MarkerType* other) const override { return other == this; }
    bool lessThan(const MarkerType* other) const override { return this < other; }
    void setFromString(const QString&) override {}

    QString name;
    // Fixed when the marker is made. A later change to TestParser::values does not reach a marker
    // that already exists.
    ExpressionValue designated;
};

// Holds the lexer in a base class because bases are built before members, in the order they are
// listed. TestParser lists this one first, so the lexer is already built when its address goes to
// ExpressionParser and is destroyed only after that base. As a plain member of TestParser it would
// be built too late.
struct LexerHolder {
    CStyleLexer ownLexer;
};

// Answers every question with a named marker and logs what it was asked.
class TestParser : private LexerHolder, public ExpressionParser {
public:
    TestParser() : ExpressionParser(&ownLexer) {}

    // Returns the one marker for a name, making it on first use. The value is taken from values at
    // that moment, or is a signed 4-byte 5 when there is no entry, so a test has to fill values
    // before the name is first looked up. The map owns the marker, and the pointer stays good as
    // long as the parser lives.
    NamedMarker* marker(const QString& name)
    {
        std::unique_ptr<NamedMarker>& slot = markers[name];
        if (!slot)
            slot.reset(new NamedMarker(name, values.value(name, ExpressionValue(qint64(5), 4))));
        return slot.get();
    }
    // The unchecked cast holds because the markers handed to the parser here all come from
    // marker().
    static QString nameOf(MarkerType* marker) { return static_cast<NamedMarker*>(marker)->name; }

    // The log entry starts with "::" while the marker's name does not. `::v` therefore logs
    // "lookup ::v" but uses the same marker as plain `v`, and only the log tells the two lookups
    // apart.
    MarkerType* lookupScopedSymbol(const QStringList& names) override
    {
        log << QStringLiteral("lookup ::") + names.join(QStringLiteral("::"));
        return marker(names.join(QStringLiteral("::")));
    }
    MarkerType* lookupSymbol(const QString& name) override
    {
        log << QStringLiteral("lookup ") + name;
        return marker(name);
    }
    // Knows one register and writes nothing to the log, so evaluating `@r0` is expected to leave
    // the log empty. Another name throws, with the name at the front of the message: `@r1` gives
    // "r1 unknown register".
    MarkerType* lookupRegister(const QString& name) override
    {
        if (name != QLatin1String("r0"))
            throw ParserException(name + QStringLiteral(" unknown register"));
        return marker(QStringLiteral("@r0"));
    }
    // Decides whether parentheses hold a type or an expression: `(point*)p` becomes a cast, while
    // `(x)` stays a plain operand. The text arrives with the struct keyword or the template
    // arguments included, so each spelling is listed in full.
    bool isTypeName(const QString& text) override
    {
        return text == QLatin1String("point") || text == QLatin1String("struct point") ||
               text == QLatin1String("vector<int>");
    }
    bool isTemplateName(const QString& text) override { return text == QLatin1String("vector"); }
    // The value comes back unconverted; only the log would show that a cast took place.
    ExpressionValue cast(BaseType* type, const ExpressionValue& value) override
    {
        log << QStringLiteral("cast ") + type->declaration() + QLatin1Char(' ') + value.toString();
        return value;
    }
    // Builds the element's name from the object's name and the converted index, so the result text
    // shows which index arrived: `p[2.9]` ends as the marker "p[2]".
    ExpressionValue index(MarkerType* object, qint32 index) override
    {
        log << QStringLiteral("index %1 %2").arg(nameOf(object)).arg(index);
        return ExpressionValue(marker(QStringLiteral("%1[%2]").arg(nameOf(object)).arg(index)));
    }
    ExpressionValue member(MarkerType* object, const QString& name) override
    {
        log << QStringLiteral("member %1 %2").arg(nameOf(object), name);
        return ExpressionValue(marker(nameOf(object) + QLatin1Char('.') + name));
    }
    // Gets the qualified name as a list of parts, so `s.a::b` logs "scopedMember s a::b" where a
    // simple name would go to member().
    ExpressionValue scopedMember(MarkerType* object, const QStringList& names) override
    {
        log << QStringLiteral("scopedMember %1 %2").arg(nameOf(object), names.join(QStringLiteral("::")));
        return ExpressionValue(marker(nameOf(object) + QLatin1Char('.') + names.join(QStringLiteral("::"))));
    }
    ExpressionValue addressOf(MarkerType* object) override
    {
        log << QStringLiteral("addressOf ") + nameOf(object);
        return ExpressionValue(quint64(0x1000), 4);
    }
    ExpressionValue sizeofExpression(MarkerType* object) override
    {
        log << QStringLiteral("sizeofExpression ") + nameOf(object);
        return ExpressionValue(quint64(4), 4);
    }
    // Answers 2 where sizeofExpression() answers 4, so a result alone tells which of the two was
    // asked.
    ExpressionValue sizeofTypename(BaseType* type) override
    {
        log << QStringLiteral("sizeofTypename ") + type->declaration();
        return ExpressionValue(quint64(2), 4);
    }
    ExpressionValue addressOfLine(const QString& file, int line) override
    {
        log << QStringLiteral("addressOfLine %1 %2").arg(file).arg(line);
        return ExpressionValue(quint64(0x2000), 4);
    }
    // Returns the stored value, which makes an assignment usable as an expression: `x = 7`
    // evaluates to 7. The marker itself keeps its old value.
    ExpressionValue assign(MarkerType* target, const ExpressionValue& value) override
    {
        log << QStringLiteral("assign %1 %2").arg(nameOf(target), value.toString());
        return value;
    }
    // Logged when a marker is turned into its value by way of the parser, as in `x = y` and
    // `p[i]`. The expected logs for `-x` and `x += 2` have no such entry, although both use the
    // value of x.
    ExpressionValue markerValue(MarkerType* object) override
    {
        log << QStringLiteral("markerValue ") + nameOf(object);
        return object->value();
    }
    // Logs the kinds of the arguments as enumerator numbers in call order, so `f(a, 1)` gives
    // "call f 4,1". A call without arguments leaves the list empty, and the entry then ends in a
    // blank.
    ExpressionValue callFunction(MarkerType* function, const QList<ExpressionValue>& arguments) override
    {
        // The name "fail" stands for a call that goes wrong. It throws before anything is logged.
        if (nameOf(function) == QLatin1String("fail"))
            throw ParserException(QStringLiteral("call failed"));
        QStringList kinds;
        for (const ExpressionValue& argument : arguments)
            kinds << QString::number(argument.kind());
        log << QStringLiteral("call %1 %2").arg(nameOf(function), kinds.join(QLatin1Char(',')));
        return ExpressionValue(qint64(0), 4);
    }

    // Values that named markers designate; 5 when not given.
    QHash<QString, ExpressionValue> values;
    QStringList log;

private:
    // Owns the markers through pointers, so adding a name does not move the markers already handed
    // out.
    std::map<QString, std::unique_ptr<NamedMarker>> markers;
};

// Takes ownership of the parsed tree and prints it. Empty text gives a null tree, shown as
// "<null>" so that it can stand in a table beside real trees.
QString printed(TestParser& parser, const QString& text)
{
    std::unique_ptr<Expression> root(parser.parse(text));
    return root ? root->toString() : QStringLiteral("<null>");
}

// Returns the exception's message, or "parsed: " and the tree when nothing was thrown, so a case
// that wrongly parses shows what it became. The text must give a tree or throw; the empty text,
// whose tree is null, belongs to printed().
QString failure(TestParser& parser, const QString& text)
{
    try {
        std::unique_ptr<Expression> root(parser.parse(text));
        return QStringLiteral("parsed: ") + root->toString();
    } catch (const ParserException& e) {
        return e.message();
    }
}

// Pins precedence, grouping and rewriting through the printed form, where each binary node has its
// own parentheses. Some results differ from C: `a = b = c` groups from the left, and `sizeof x +
// 1` takes the whole sum as its operand unless x is in parentheses.
TEST(ExpressionParserTest, TreesPrintTheirStructure)
{
    // Compound assignments and both forms of ++ and -- are expected as plain assignments with the
    // target written twice: `x--` and `--x` give the same tree, so the postfix form also yields
    // the new value. `*p` becomes `p[0]`, and `->` becomes the same node as a dot.
    const struct {
        const char* text;
        // Integers print in hexadecimal, a floating literal as its bits (1.0 is
        // 0x3ff0000000000000) and a string literal as 0x0. Call arguments print without a
        // separator, so `f(1, 2)` and `f(1 2)` both read f(0x10x2), and `f(a+b)` reads f(ab), with
        // no sum node in it.
        const char* tree;
    } cases[] = {
        {"1 + 2 * 3", "(0x1+(0x2MultiplyExpression0x3))"},
        {"8 - 4 - 2", "((0x8MinusExpression0x4)MinusExpression0x2)"},
        {"a = b = c", "((a=b)=c)"},
        {"a / b % c << d >> e", "((((aDivideExpressionb)ModExpressionc)LshiftExpressiond)RshiftExpressione)"},
        {"a < b <= c > d >= e", "((((aLtExpressionb)LeExpressionc)GtExpressiond)GeExpressione)"},
        {"a == b != c", "((aEqExpressionb)NeExpressionc)"},
        {"a | b ^ c & d", "(aBitOrExpression(bBitXorExpression(cBitAndExpressiond)))"},
        {"a || b && c", "(aLogicalOrExpression(bLogicalAndExpressionc))"},
        {"x += 2", "(x=(x+0x2))"},
        {"x -= 2", "(x=(xMinusExpression0x2))"},
        {"x *= 2", "(x=(xMultiplyExpression0x2))"},
        {"x /= 2", "(x=(xDivideExpression0x2))"},
        {"x %= 2", "(x=(xModExpression0x2))"},
        {"x <<= 2", "(x=(xLshiftExpression0x2))"},
        {"x >>= 2", "(x=(xRshiftExpression0x2))"},
        {"x &= 2", "(x=(xBitAndExpression0x2))"},
        {"x ^= 2", "(x=(xBitXorExpression0x2))"},
        {"x |= 2", "(x=(xBitOrExpression0x2))"},
        {"--x", "(x=(xMinusExpression0x1))"},
        {"x--", "(x=(xMinusExpression0x1))"},
        {"++x", "(x=(x+0x1))"},
        {"p[1] += 2", "(p[0x1]=(p[0x1]+0x2))"},
        {"s.f += 2", "((s.f)=((s.f)+0x2))"},
        {"a[i]++", "(a[i]=(a[i]+0x1))"},
        {"sizeof(x)", "sizeof x"},
        {"sizeof x + 1", "sizeof (x+0x1)"},
        {"sizeof(x) + 1", "(sizeof x+0x1)"},
        {"addressof(\"main.c\", 42)", "addressof(\"main.c\", 42)"},
        {"::counter", "Identifier(counter)"},
        {"ns::counter", "Identifier(ns::counter)"},
        {"@r0", "Identifier(r0)"},
        {"*p", "p[0x0]"},
        {"p->next", "(p.next)"},
        {"p.next", "(p.next)"},
        {"p.a::b", "(p.Identifier(a::b))"},
        {"f()", "f()"},
        {"f(1, 2)", "f(0x10x2)"},
        {"f(1 2)", "f(0x10x2)"},
        {"f(a+b)", "f(ab)"},
        {"f(1)(2)", "f(0x1)(0x2)"},
        {"(x)", "x"},
        {"(a + b) * c", "((a+b)MultiplyExpressionc)"},
        {"-a[1]", "NegateExpression(a[0x1])"},
        {"!x", "LogicalNotExpression(x)"},
        {"~x", "BitNotExpression(x)"},
        {"+x", "x"},
        {"&x", "&x"},
        {"- -x", "NegateExpression(NegateExpression(x))"},
        {"10", "0xa"},
        {"010", "0x8"},
        {"0x1F", "0x1f"},
        {"0b101", "0x5"},
        {"42UL", "0x2a"},
        {"0xffffffffffffffff", "0xffffffffffffffff"},
        {"1.0", "0x3ff0000000000000"},
        {"\"text\"", "0x0"},
        {"a b", "a"},
        {"", "<null>"},
    };
    // One parser serves the whole table, so each case also checks that the one before left nothing
    // behind.
    TestParser parser;
    for (const auto& c : cases)
        EXPECT_EQ(printed(parser, QString::fromLatin1(c.text)), QString::fromLatin1(c.tree)) << c.text;
}

// Covers types built from keywords, from names that isTypeName() accepts and from a template name,
// with pointer and array suffixes in casts. Array bounds are expressions and print in hexadecimal,
// so `int[4]` reads int[0x4].
TEST(ExpressionParserTest, CastsAndSizeofNameTypes)
{
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"(unsigned char)x", "((unsigned char)x)"},
        {"(int)(long)x", "((int)((long)x))"},
        {"(point*)p", "((point*)p)"},
        {"(struct point*)p", "((struct point*)p)"},
        {"(int[4])x", "((int[0x4])x)"},
        {"(vector<int>*)p", "((vector<int>*)p)"},
        {"sizeof(int)", "sizeof(int)"},
        {"sizeof(unsigned short)", "sizeof(unsigned short)"},
    };
    TestParser parser;
    for (const auto& c : cases)
        EXPECT_EQ(printed(parser, QString::fromLatin1(c.text)), QString::fromLatin1(c.tree)) << c.text;
}

// Pins the message for each way a parse can fail. A single blank is an error here although the
// empty text is not, and an unclosed call such as `f(1` asks for another expression, not for ')'.
TEST(ExpressionParserTest, SyntaxErrors)
{
    // The "cannot duplicate expression" cases follow from the rewriting of `x += 2` into `x = x +
    // 2`: the target is needed twice, and a sum, a register, a call or a negation cannot be
    // copied. The line number of addressof has to be decimal, so 0x2A fails with "int expected".
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"a ? b : c", "operator not supported"},
        {"1 >>> 2", "operator not supported"},
        {"1, 2", "operator not supported"},
        {"a >>>= 1", "operator not supported"},
        {" ", "expression expected"},
        {"1 +", "expression expected"},
        {")", "expression expected"},
        {"f(1", "expression expected"},
        {"(a + b) += 2", "cannot duplicate expression"},
        {"@r0 += 2", "cannot duplicate expression"},
        {"f(x)++", "cannot duplicate expression"},
        {"++f(x)", "cannot duplicate expression"},
        {"-x += 1", "cannot duplicate expression"},
        {"(1", "')' expected"},
        {"p[1", "expected ']'"},
        {"a::1", "identifier expected after '::'"},
        {":: 1", "identifier expected"},
        {"p.", "identifier expected"},
        {"p->(q)", "identifier expected"},
        {"addressof main", "'(' expected"},
        {"addressof(main)", "string expected"},
        {"addressof(\"main.c\" 42)", "',' expected"},
        {"addressof(\"main.c\", 0x2A)", "int expected"},
        {"addressof(\"main.c\", 42", "')' expected"},
        {"sizeof(x", "')' expected"},
        {"sizeof(int*)", "')' expected"},
        {"(short int)x", "')' expected"},
        {"(int[])x", "expression expected"},
        {"(struct nothing)x", "struct type not found"},
        {"1 + #", "unrecognised token: #"},
    };
    TestParser parser;
    for (const auto& c : cases)
        EXPECT_EQ(failure(parser, QString::fromLatin1(c.text)), QString::fromLatin1(c.message)) << c.text;
}

// The end position counts the token that stopped the parse, not only the text used. In `a b` the
// tree is just a, but the end is 3, past b; in `f(x) ; g` the semicolon at index 5 gives 6.
// Trailing blanks count too, so `1+2 ` ends at 4.
TEST(ExpressionParserTest, EndPositionIsPastTheTokenWhereParsingStopped)
{
    const struct {
        const char* text;
        int end;
    } cases[] = {
        {"", 0}, {"a", 1}, {"1+2 ", 4}, {"a b", 3}, {"a b c", 3}, {"f(x) ; g", 6},
    };
    TestParser parser;
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so a parse that leaves it unset fails the test.
        int end = -1;
        std::unique_ptr<Expression> root(parser.parse(QString::fromLatin1(c.text), &end));
        EXPECT_EQ(end, c.end) << c.text;
    }
}

// Checks node classes with dynamic_cast, since the printed form cannot tell an integer literal
// from another constant. Each ASSERT_TRUE ends the test before a null pointer would be used on the
// lines after it.
TEST(ExpressionParserTest, NodesKeepTheirClassesAndOperands)
{
    TestParser parser;
    std::unique_ptr<Expression> root(parser.parse(QStringLiteral("a == 1 && !(b < 2.5)")));
    auto* both = dynamic_cast<LogicalAndExpression*>(root.get());
    ASSERT_TRUE(both);
    auto* equal = dynamic_cast<EqExpression*>(both->left);
    ASSERT_TRUE(equal);
    EXPECT_EQ(dynamic_cast<IdentifierExpression*>(equal->left)->name, QStringLiteral("a"));
    EXPECT_TRUE(dynamic_cast<IntegerConstantExpression*>(equal->right));
    auto* negation = dynamic_cast<LogicalNotExpression*>(both->right);
    ASSERT_TRUE(negation);
    auto* less = dynamic_cast<LtExpression*>(negation->operand);
    ASSERT_TRUE(less);
    EXPECT_TRUE(dynamic_cast<FloatConstantExpression*>(less->right));

    // The copy of a compound target holds plain constants, not literals.
    root.reset(parser.parse(QStringLiteral("p[1] += \"s\"")));
    // Resetting root deleted the earlier tree, so pointers taken from it, such as both and equal,
    // may no longer be used.
    auto* assignment = dynamic_cast<AssignExpression*>(root.get());
    ASSERT_TRUE(assignment);
    auto* target = dynamic_cast<LeftSquareBracketExpression*>(assignment->left);
    ASSERT_TRUE(target);
    EXPECT_TRUE(dynamic_cast<ConstantExpression*>(target->right));
    EXPECT_FALSE(dynamic_cast<IntegerConstantExpression*>(target->right));
    auto* sum = dynamic_cast<PlusExpression*>(assignment->right);
    ASSERT_TRUE(sum);
    // The two occurrences of the target must be separate nodes, as a shared one would sit in two
    // places of the same tree.
    EXPECT_NE(sum->left, assignment->left);
    EXPECT_TRUE(dynamic_cast<StringConstantExpression*>(sum->right));
    // The text is kept in the node's value, although the printed tree shows a string literal only
    // as 0x0.
    EXPECT_EQ(static_cast<ConstantExpression*>(sum->right)->value.text(), QStringLiteral("s"));

    root.reset(parser.parse(QStringLiteral("addressof(\"main.c\", 42)")));
    auto* line = dynamic_cast<AddressofLineExpression*>(root.get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->file, QStringLiteral("main.c"));
    EXPECT_EQ(line->line, 42);
}

// Compares the result and also the exact sequence of questions. `x += 2` looks x up twice because
// the target was copied. `0 && f()` still calls f, so the right side is evaluated even when the
// left side settles the answer.
TEST(ExpressionParserTest, EvaluationAsksTheParser)
{
    // An index is cut to a signed 32-bit number before index() sees it: 2.9 becomes 2, and
    // 0x100000002 keeps its low 32 bits, also 2. Results are read in decimal, so the 0x1000 from
    // addressOf() appears as 4096.
    const struct {
        const char* text;
        const char* result;
        QStringList log;
    } cases[] = {
        {"x = 7", "7", {"lookup x", "assign x 7"}},
        {"x = y", "5", {"lookup x", "lookup y", "markerValue y", "assign x 5"}},
        {"x += 2", "7", {"lookup x", "lookup x", "assign x 7"}},
        {"p[2.9]", "p[2]", {"lookup p", "index p 2"}},
        {"p[i]", "p[5]", {"lookup p", "lookup i", "markerValue i", "index p 5"}},
        {"p[-1]", "p[-1]", {"lookup p", "index p -1"}},
        {"p[0x100000002]", "p[2]", {"lookup p", "index p 2"}},
        {"*p", "p[0]", {"lookup p", "index p 0"}},
        {"p->next", "p.next", {"lookup p", "member p next"}},
        {"s.a::b", "s.a::b", {"lookup s", "scopedMember s a::b"}},
        {"ns::v", "ns::v", {"lookup ::ns::v"}},
        {"::v", "v", {"lookup ::v"}},
        {"sizeof x", "4", {"lookup x", "sizeofExpression x"}},
        {"&x", "4096", {"lookup x", "addressOf x"}},
        {"addressof(\"m.c\", 3)", "8192", {"addressOfLine m.c 3"}},
        {"f(a, 1)", "0", {"lookup f", "lookup a", "call f 4,1"}},
        {"0 && f()", "0", {"lookup f", "call f "}},
        {"-x", "-5", {"lookup x"}},
        {"@r0", "@r0", {}},
    };
    for (const auto& c : cases) {
        TestParser parser;
        const ExpressionValue value = parser.evaluate(QString::fromLatin1(c.text));
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.result)) << c.text;
        EXPECT_EQ(parser.log, c.log) << c.text;
    }
}

// These texts mostly parse and fail only when evaluated, because the operand is of the wrong kind.
// `1 || fail()` shows again that the right side runs even when the left is true, and that its
// exception reaches the caller unchanged.
TEST(ExpressionParserTest, EvaluationErrors)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1[2]", "bad expression type"},
        {"1.5 = 2", "bad expression type"},
        {"1(2)", "bad expression type"},
        {"(1).x", "bad expression type"},
        {"p[n]", "bad index type"},
        {"sizeof 1", "cannot determine sizeof of a constant"},
        {"&1", "cannot take address of a constant"},
        {"1 || fail()", "call failed"},
        {"@r1", "r1 unknown register"},
    };
    for (const auto& c : cases) {
        TestParser parser;
        // Gives n a value of kind None, which cannot serve as an index. It has to be set before
        // evaluate(), since the marker for n copies its value when first looked up.
        parser.values.insert(QStringLiteral("n"), ExpressionValue());
        QString message = QStringLiteral("no error");
        try {
            parser.evaluate(QString::fromLatin1(c.text));
        } catch (const ParserException& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.text;
    }
}

TEST(ExpressionParserTest, EmptyTextEvaluatesToNone)
{
    TestParser parser;
    const ExpressionValue value = parser.evaluate(QString());
    EXPECT_EQ(value.kind(), ExpressionValue::None);
    EXPECT_EQ(value.size(), 2);
}

// Names are looked up on each evaluation, not once at parse time: two runs of `x * 2` give 5 * 2 =
// 10 each and leave two "lookup x" entries.
TEST(ExpressionParserTest, TreesEvaluateRepeatedly)
{
    TestParser parser;
    std::unique_ptr<Expression> root(parser.parse(QStringLiteral("x * 2")));
    EXPECT_EQ(root->evaluate().toLong(), 10);
    parser.values.insert(QStringLiteral("y"), ExpressionValue(qint64(1), 4));
    EXPECT_EQ(root->evaluate().toLong(), 10);
    EXPECT_EQ(parser.log, (QStringList{"lookup x", "lookup x"}));
}

// bind() gives an identifier a number, after which evaluation no longer asks the parser for it.
// The binding reaches the operands of sizeof, & and +, but not the arguments of a call, where
// CURRENT is still printed by name.
TEST(ExpressionParserTest, BoundIdentifiersAreNumbers)
{
    TestParser parser;
    std::unique_ptr<Expression> root(parser.parse(QStringLiteral("f(CURRENT) + sizeof(CURRENT) + &CURRENT + CURRENT")));
    root->bind("CURRENT", 0x20000000);
    EXPECT_EQ(root->toString(), QStringLiteral("(((f(CURRENT)+sizeof 0x20000000)+&0x20000000)+0x20000000)"));

    root.reset(parser.parse(QStringLiteral("CURRENT + 4")));
    root->bind("CURRENT", 0x20000000);
    const ExpressionValue sum = root->evaluate();
    // The bound number acts as an unsigned 4-byte value, and 0x20000000 + 4 keeps that kind and
    // size.
    EXPECT_EQ(sum.kind(), ExpressionValue::Unsigned);
    EXPECT_EQ(sum.size(), 4);
    EXPECT_EQ(sum.toLong(), 0x20000004);
    EXPECT_TRUE(parser.log.isEmpty());

    // A binding of 0 is no binding.
    root->bind("CURRENT", 0);
    root->evaluate();
    EXPECT_EQ(parser.log, QStringList{"lookup CURRENT"});

    root.reset(parser.parse(QStringLiteral("HEAD[1]")));
    root->bind("HEAD", 0x10);
    // Names are matched by case, so binding "head" leaves the 0x10 given to HEAD in place.
    root->bind("head", 0x20);
    EXPECT_EQ(root->toString(), QStringLiteral("0x10[0x1]"));
    // A duplicate does not take the binding along; it prints the name again.
    std::unique_ptr<Expression> copy(root->duplicate());
    EXPECT_EQ(copy->toString(), QStringLiteral("HEAD[0x1]"));
}

// Very long input must end in an exception and not exhaust the stack. Two limits are at work:
// maxNesting for constructs that open inside one another, such as parentheses, and maxTreeDepth
// for chains such as `1+1+1`, which need no nesting in the text but build a tree that leans ever
// deeper to the left.
TEST(ExpressionParserTest, NestingIsBounded)
{
    // The innermost operand takes a level of its own: limit - 1 parentheses around 1 are accepted
    // and limit of them are refused. In the same way, maxTreeDepth - 1 additions above the first 1
    // make a tree of exactly maxTreeDepth levels.
    const int limit = ExpressionParser::maxNesting;
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {QString(100000, QLatin1Char('(')), false},
        {QString(limit - 1, QLatin1Char('(')) + QLatin1Char('1') + QString(limit - 1, QLatin1Char(')')), true},
        {QString(limit, QLatin1Char('(')) + QLatin1Char('1') + QString(limit, QLatin1Char(')')), false},
        {QStringLiteral("- ").repeated(100000) + QLatin1Char('1'), false},
        {QStringLiteral("!").repeated(100000) + QLatin1Char('1'), false},
        {QStringLiteral("sizeof ").repeated(100000) + QLatin1Char('x'), false},
        {QStringLiteral("f(").repeated(100000), false},
        {QStringLiteral("p[").repeated(100000), false},
        {QStringLiteral("(int)").repeated(100000) + QLatin1Char('x'), false},
        {QStringLiteral("(int[").repeated(100000), false},
        {QLatin1Char('1') + QStringLiteral("+1").repeated(ExpressionParser::maxTreeDepth - 1), true},
        {QLatin1Char('1') + QStringLiteral("+1").repeated(100000), false},
        {QLatin1Char('p') + QStringLiteral("[0]").repeated(100000), false},
        {QLatin1Char('s') + QStringLiteral(".m").repeated(100000), false},
        {QLatin1Char('f') + QStringLiteral("()").repeated(100000), false},
        {QStringLiteral("x=").repeated(100000) + QLatin1Char('1'), false},
    };
    TestParser parser;
    for (const auto& c : cases) {
        const QString message = failure(parser, c.text);
        // An accepted case is checked by its prefix alone, and the failure text shows the first 40
        // characters, because the inputs can run to hundreds of thousands.
        if (c.accepted)
            EXPECT_TRUE(message.startsWith(QLatin1String("parsed: "))) << c.text.left(40).toStdString();
        else
            EXPECT_EQ(message, QStringLiteral("expression nested too deeply")) << c.text.left(40).toStdString();
    }
    // The deepest accepted sum must also evaluate: maxTreeDepth - 1 additions of 1 to a starting 1
    // give maxTreeDepth.
    EXPECT_EQ(
        parser.evaluate(QLatin1Char('1') + QStringLiteral("+1").repeated(ExpressionParser::maxTreeDepth - 1)).toLong(),
        ExpressionParser::maxTreeDepth);
    // A failed parse leaves the parser ready for the next one.
    EXPECT_EQ(printed(parser, QStringLiteral("(((1)))")), QStringLiteral("0x1"));
}

} // namespace
