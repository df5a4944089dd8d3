// The STAPL lexer and parser: tokens, bit-vector literals, the program trees
// of statements and top-level items, error messages and recovery, and the
// limits on nesting.
#include "STAPLTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every token of a text: kind, with the identifier, string, number or
// elements of a bit vector (element 0 first).
std::string tokens(STAPLText& text)
{
    // The first token is expected to be loaded already, since the loop prints the current token
    // before it calls nextToken(). Kinds are printed as raw numbers, so renumbering the token enum
    // changes the expected strings in the tables below.
    std::string result;
    // The bound of 100 tokens makes a lexer that never reaches the end fail the comparison instead
    // of hanging the test.
    for (int i = 0; i < 100; ++i) {
        STAPLCompiler& compiler = text.compiler;
        if (!result.empty())
            result += " ";
        result += std::to_string(compiler.token);
        if (compiler.token == STAPLIdentifier || compiler.token == STAPLString)
            result += ":" + compiler.tokenText.toStdString();
        if (compiler.token == STAPLNumber)
            result += ":" + std::to_string(compiler.number);
        if (compiler.token == STAPLBitVector) {
            result += ":";
            // bitVector() is static, so the elements are not tied to one compiler object; they are
            // copied out here, before nextToken() can read another literal.
            for (int32_t element : STAPLCompiler::bitVector().elements)
                result += std::to_string(element);
        }
        // The end token is appended before this test, so a text read to its end gives a list that
        // closes with 0, and the empty text gives just "0".
        if (compiler.token == STAPLEnd)
            break;
        compiler.nextToken();
    }
    return result;
}

// The errors field holds the expected messages in order, joined by "|"; an empty string means that
// none may be reported.
struct LexCase {
    const char* text;
    const char* tokens;
    const char* errors;
};

TEST(STAPLLexer, TokensOfTexts)
{
    // Hexadecimal digits fill the vector from the right, lowest bit first: in $AB, B gives 1101
    // and then A gives 0101. Binary digits keep their written order, so #1000 stays 1000 while $8
    // becomes 0001. White space does not end a literal, which is why "$F F" is one vector of eight
    // ones. Operators take the longest match from the left, so "<<=" splits into 32 and 8.
    // Identifiers are folded to upper case but strings are not, and an unclosed string ends at the
    // line end without an error.
    const LexCase cases[] = {
        {"", "0", ""},
        {"BEGIN begin Begin", "84 84 84 0", ""},
        {"x1 X1 a$b_1 chr$", "2:X1 2:X1 2:A$B_1 68 0", ""},
        {"a..b", "2:A 34 2:B 0", ""},
        {"a.b", "2:A 2:B 0", "bad character ignored"},
        {"a @ ? { } ` \f b", "2:A 2:B 0",
         "bad character ignored|bad character ignored|bad character ignored|"
         "bad character ignored|bad character ignored|bad character ignored"},
        {"$AB", "4:11010101 0", ""},
        {"#0101", "4:0101 0", ""},
        {"$5 #1000 $8", "4:1010 4:1000 4:0001 0", ""},
        {"$F F;", "4:11111111 7 0", ""},
        {"$A\n  B #1 0", "4:11010101 4:10 0", ""},
        {"<<= !== == != <= >= < > && || & | ^ ~ ! % * / + - , ; : [ ] ( )",
         "32 8 10 8 9 10 11 12 13 14 26 28 25 27 31 30 29 24 20 21 22 23 15 7 35 16 17 18 19 0", ""},
        {"x ' a comment ; y\nz", "2:X 2:Z 0", ""},
        {"\"a b' c\" \"open\nx", "6:a b' c 6:open 2:X 0", ""},
        {"2147483647 0", "3:2147483647 3:0 0", ""},
        {"2147483648 1", "3:0 3:1 0", "decimal number too large"},
        {"99999999999999999999999", "3:0 0", "decimal number too large"},
        {"ACTION UNTIL IRUPDATE RESET", "36 90 106 91 0", ""},
    };
    for (const LexCase& lexCase : cases) {
        STAPLText text(QString::fromLatin1(lexCase.text));
        EXPECT_EQ(tokens(text), lexCase.tokens) << lexCase.text;
        // The errors are read after tokens() has run, because the lexer reports a bad character or
        // number only when it reaches it.
        EXPECT_EQ(text.errors().join("|").toStdString(), lexCase.errors) << lexCase.text;
    }
}

// Errors carry the line of the current character: after a line end that
// the lexer has read, the next line's number; CR LF counts once.
TEST(STAPLLexer, LinesOfErrors)
{
    STAPLText unix(QStringLiteral("a\nb\n@\n' c\n?"));
    STAPLText dos(QStringLiteral("a\r\nb\r\n@\r\n' c\r\n?"));
    for (STAPLText* text : {&unix, &dos}) {
        // Called only to drive the lexer through the whole text, which fills the log.
        tokens(*text);
        QStringList lines;
        for (const STAPLLog::Entry& entry : text->log.entries())
            lines.append(entry.text);
        EXPECT_EQ(lines,
                  QStringList({"t.jam(3): error: bad character ignored", "t.jam(5): error: bad character ignored"}));
    }
    // A carriage return without a line feed neither ends a line nor separates tokens, so the two
    // letters join into one identifier.
    STAPLText lone(QStringLiteral("a\rb"));
    EXPECT_EQ(tokens(lone), "2:AB 0");
}

TEST(STAPLLexer, TokenNames)
{
    // No text is loaded here: the names do not depend on a source.
    STAPLCompiler compiler;
    EXPECT_EQ(compiler.tokenName(STAPLSemicolon), "';'");
    EXPECT_EQ(compiler.tokenName(STAPLIdentifier), "identifier");
    EXPECT_EQ(compiler.tokenName(STAPLString), "string");
    EXPECT_EQ(compiler.tokenName(STAPLEndproc), "ENDPROC");
    EXPECT_EQ(compiler.tokenName(STAPLThen), "THEN");
    EXPECT_EQ(compiler.tokenName(STAPLBitOr), "'|'");
    EXPECT_EQ(compiler.tokenName(STAPLOr), "'||'");
    EXPECT_EQ(compiler.tokenName(STAPLChr), "CHR$");
    EXPECT_EQ(compiler.tokenName(STAPLEnd), "end of file");
    // Tree tags share the number range of the tokens. Those that the lexer never returns, such as
    // 1, which marks a label in the trees below, have no name of their own.
    EXPECT_EQ(compiler.tokenName(STAPLPlainReferenceTag), "unknown");
    EXPECT_EQ(compiler.tokenName(1), "unknown");
    // Adding or removing a keyword has to be matched here.
    EXPECT_EQ(compiler.keywords.size(), 70);
}

// In the tree text each node is a parenthesis with its tag first and its children after it, and
// "null" stands for an absent child. The tag of an operator is its token number: "x = 1" gives (8,
// (2, X), (3, 1)), where 8 is '=', 2 an identifier and 3 a number.
struct ParseCase {
    const char* text;
    const char* tree;
    const char* errors;
};

void expectStatements(const ParseCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        STAPLText text(QString::fromLatin1(cases[i].text));
        EXPECT_EQ(staplTreeText(text.compiler.parseStatement()), cases[i].tree) << cases[i].text;
        EXPECT_EQ(text.errors().join("|").toStdString(), cases[i].errors) << cases[i].text;
        // One call must use up the whole text even after an error, which shows that recovery skips
        // to the ';' and past it.
        EXPECT_EQ(text.compiler.token, STAPLEnd) << cases[i].text;
    }
}

TEST(STAPLParser, Expressions)
{
    // Minus is binary only, so "-1" reports an error and becomes a subtraction with a null left
    // side. Equal operators group to the left: 1 - 2 - 3 is (1 - 2) - 3. Comparison binds tighter
    // than '&', so "1 + 2 * 3 == 7 & ~y" has 25 at the top and 9 below it. Tag 34 is a range:
    // empty for a[], with two bounds for a[7..0], while a single index is stored without it.
    const ParseCase cases[] = {
        {"x = -1;", "(8, (2, X), (23, null, (3, 1)))", "bad expression"},
        {"x = !!a;", "(8, (2, X), (29, null))", "bad expression|';' expected"},
        {"x = a || b && c | d;", "(8, (2, X), (28, (2, A), (26, (2, B), (27, (2, C), (2, D)))))", ""},
        {"x = 1 - 2 - 3;", "(8, (2, X), (23, (23, (3, 1), (3, 2)), (3, 3)))", ""},
        {"x = 1 + 2 * 3 == 7 & ~y;", "(8, (2, X), (25, (9, (22, (3, 1), (20, (3, 2), (3, 3))), (3, 7)), (30, (2, Y))))",
         ""},
        {"x = (1 + 2) * 3 << 1 >= 4 ^ 5;",
         "(8, (2, X), (31, (12, (32, (20, (22, (3, 1), (3, 2)), (3, 3)), (3, 1)), (3, 4)), (3, 5)))", ""},
        {"x = a[];", "(8, (2, X), (16, (2, A), (34)))", ""},
        {"x = a[7..0];", "(8, (2, X), (16, (2, A), (34, (3, 7), (3, 0))))", ""},
        {"x = a[i];", "(8, (2, X), (16, (2, A), (2, I)))", ""},
        {"a[i - 1] = $1;", "(8, (16, (2, A), (23, (2, I), (3, 1))), (4, {1000}))", ""},
        {"x = (1;", "(8, (2, X), (3, 1))", "')' expected"},
        {"x = a[1;", "(8, (2, X), (16, (2, A), (3, 1)))", "']' expected"},
        {"x = CHR$;", "(8, (2, X), null)", "bad expression|';' expected"},
    };
    expectStatements(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(STAPLParser, Statements)
{
    // A declaration becomes a block of the variable and an assignment, with a default where the
    // text gives no value: 0 for a scalar, an empty list (4 or 5) for an array. STATE nests its
    // list in reverse, so the last state, IDLE (92), is outermost. A rejected stop state falls
    // back to IDLE. Scans keep a null in place of a missing CAPTURE or COMPARE, and FOR without
    // STEP gets 1. WAIT yields null even when it is correct, so only the errors column tells its
    // cases apart.
    const ParseCase cases[] = {
        {"BOOLEAN b;", "(84, (37, B, null), (8, (2, B), (3, 0)))", ""},
        {"BOOLEAN v[8];", "(84, (37, V, (3, 8)), (8, (16, (2, V), (34)), (4)))", ""},
        {"INTEGER v[2] = w[];", "(84, (50, V, (3, 2)), (8, (16, (2, V), (34)), (16, (2, W), (34))))", ""},
        {"INTEGER n = 5;", "(84, (50, N, null), (8, (2, N), (3, 5)))", ""},
        {"INTEGER v[2];", "(84, (50, V, (3, 2)), (8, (16, (2, V), (34)), (5)))", ""},
        {"L1:", "(1, L1)", ""},
        {"PRINT;", "(60)", ""},
        {"PRINT \"a\", 5, x[1];", "(60, (6, a), (3, 5), (16, (2, X), (3, 1)))", ""},
        {"STATE IRPAUSE DRPAUSE IDLE;", "(63, (92, (97, (104, null))))", ""},
        {"STATE;", "(63, null)", "bad state requested"},
        {"DRSTOP DRSHIFT;", "(42, (92))", "invalid stop state|';' expected"},
        {"IRSTOP IRPAUSE;", "(52, (104))", ""},
        {"DRSTOP 5;", "(42, (92))", "expected JTAG state machine state"},
        {"IRSCAN 8, $FF, CAPTURE x, COMPARE $00, $FF, ok;",
         "(51, (3, 8), (4, {11111111}), (67, (2, X)), (69, (4, {00000000}), (4, {11111111}), (2, OK)))", ""},
        {"IRSCAN 8, $FF, COMPARE $00, $FF, ok;",
         "(51, (3, 8), (4, {11111111}), null, (69, (4, {00000000}), (4, {11111111}), (2, OK)))", ""},
        {"DRSCAN 4, #1;", "(41, (3, 4), (4, {1}), null, null)", ""},
        {"DRSCAN 4, #1, 3;", "(41, (3, 4), (4, {1}), null, null)", "expected 'CAPTURE' or 'COMPARE'|';' expected"},
        {"DRSCAN 4, #1, CAPTURE 3;", "(41, (3, 4), (4, {1}), (67, (3, 3)), null)", "variable expected"},
        {"FOR i = 0 TO 3; x = i; NEXT j;", "(47, (2, I), (3, 0), (3, 3), (3, 1), (84, (8, (2, X), (2, I))))", ""},
        {"FOR i = 1 TO 5 STEP 2; NEXT i;", "(47, (2, I), (3, 1), (3, 5), (3, 2), null)", ""},
        {"WHILE a; a = 0; WEND;", "(87, (2, A), (84, (8, (2, A), (3, 0))))", ""},
        {"REPEAT; UNTIL c;", "(89, null, (2, C))", ""},
        {"IF a THEN GOTO L; ELSE CALL P;", "(49, (2, A), (48, L), (38, P))", ""},
        {"IF a THEN PUSH x = 1;", "(49, (2, A), (8, (2, X), (3, 1)), null)", ""},
        {"EXIT 1;", "(45, (3, 1))", ""},
        {"PREIR 4, $F;", "(59, (3, 4), (4, {1111}))", ""},
        {"POSTDR 2;", "(56, (3, 2), null)", ""},
        {"WAIT 100 CYCLES;", "null", ""},
        {"WAIT IDLE, 10 USEC;", "null", ""},
        {"WAIT IDLE, 10 CYCLES, 5 USEC DRPAUSE;", "null", ""},
        {"WAIT 10 CYCLES, IDLE;", "null", ""},
        {"WAIT DRSHIFT, 10 USEC;", "null",
         "invalid wait-state for WAIT|',' expected|bad expression|USEC expected|invalid end-state for WAIT|';' "
         "expected"},
        {"WAIT 10 USEC DRSHIFT;", "null", "invalid end-state for WAIT|';' expected"},
        {"BEGIN x = 1; BEGIN END; END;", "(84, (8, (2, X), (3, 1)), null)", ""},
        {"ENDPROC a b; ", "null", "bad statement"},
        {"x = 1 y = 2; ", "(8, (2, X), (3, 1))", "';' expected"},
    };
    expectStatements(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(STAPLParser, TopLevelItems)
{
    {
        // The item parsers start after their keyword, so these texts begin with the name or the
        // description. The description leaves no trace in the tree.
        STAPLText text(QStringLiteral("PROGRAM \"a description\" = P1 OPTIONAL, P2 RECOMMENDED, P3;"));
        EXPECT_EQ(staplTreeText(text.compiler.parseAction()), "(36, PROGRAM, (73, P1), (73, P2), (75, P3))");
        EXPECT_TRUE(text.errors().isEmpty());
    }
    {
        STAPLText text(QStringLiteral("A = P Q;"));
        EXPECT_EQ(staplTreeText(text.compiler.parseAction()), "(36, A, (75, P))");
        EXPECT_EQ(text.errors(), QStringList({"',' expected", "identifier or ';' expected"}));
    }
    {
        // Without a name there is no tree at all, and the rest of the item adds no further error.
        STAPLText text(QStringLiteral("= P;"));
        EXPECT_EQ(text.compiler.parseAction(), nullptr);
        EXPECT_EQ(text.errors(), QStringList({"identifier expected"}));
    }
    {
        // In a data block the declarations and their assignments are direct children, without the
        // 84 block that wraps a declaration used as a statement.
        STAPLText text(QStringLiteral("D; INTEGER a = 1; BOOLEAN b[4]; ENDDATA;"));
        EXPECT_EQ(staplTreeText(text.compiler.parseDataBlock()),
                  "(40, D, (50, A, null), (8, (2, A), (3, 1)), (37, B, (3, 4)), (8, (16, (2, B), (34)), (4)))");
        EXPECT_TRUE(text.errors().isEmpty());
        EXPECT_EQ(text.log.lines(), QStringList({QString::fromUtf8("Parsing data block \u2018D\u2019")}));
    }
    {
        // Only declarations may stand in a data block, so the assignment is taken as a missing
        // ENDDATA.
        STAPLText text(QStringLiteral("D; INTEGER a; x = 1; ENDDATA;"));
        text.compiler.parseDataBlock();
        EXPECT_EQ(text.errors(), QStringList({"ENDDATA expected", "';' expected"}));
    }
    {
        // The USES list is chained in reverse: the last name, C, is outermost and A holds the
        // closing null.
        STAPLText text(QStringLiteral("P USES A, B, C; x = 1; ENDPROC;"));
        EXPECT_EQ(staplTreeText(text.compiler.parseProcedure()),
                  "(61, P, (79, C, (79, B, (79, A, null))), (84, (8, (2, X), (3, 1))))");
        EXPECT_EQ(text.log.lines(), QStringList({QString::fromUtf8("Parsing procedure \u2018P\u2019")}));
    }
}

// Nesting beyond the limits ends reading with one error, without deep
// recursion, whatever follows.
TEST(STAPLParser, NestingLimits)
{
    const int n = 100000;
    const QString deepParens = "x = " + QString(n, '(') + "1" + QString(n, ')') + ";";
    const QString deepIndex = "x = " + QString("a[").repeated(n) + "1" + QString(n, ']') + ";";
    const QString deepIf = QString("IF 1 THEN ").repeated(n) + "x = 1;";
    const QString deepBegin = QString("BEGIN ").repeated(n) + QString("END; ").repeated(n);
    // A sum needs no recursion to read, but each "+ 1" puts the tree so far under a new node. Its
    // depth therefore grows with the length of the text, and it needs a limit other than the one
    // on nesting.
    const QString longSum = "x = 1" + QString(" + 1").repeated(n) + ";";
    // Each state wraps the list before it, so a long list is also a deep tree.
    const QString longState = "STATE" + QString(" IDLE").repeated(n) + ";";
    // The text member is a reference, so the strings have to be named variables that outlive the
    // table.
    const struct {
        const QString& text;
        const char* error;
    } cases[] = {
        {deepParens, "nesting too deep"}, {deepIndex, "nesting too deep"},     {deepIf, "nesting too deep"},
        {deepBegin, "nesting too deep"},  {longSum, "expression too complex"}, {longState, "state list too long"},
    };
    for (const auto& limitCase : cases) {
        STAPLText text(limitCase.text);
        STAPLTree* tree = text.compiler.parseStatement();
        EXPECT_TRUE(text.compiler.aborted());
        EXPECT_EQ(text.errors().last().toStdString(), limitCase.error);
        // After the abort the current token is the end of the text, although most of the input is
        // unread; loops that wait for a closing token can stop on it.
        EXPECT_EQ(text.compiler.token, STAPLEnd);
        // A null tree counts as depth 0. The bound allows for nesting on top of the deepest
        // expression, and a tree within it can be walked recursively.
        EXPECT_LE(tree ? tree->depth() : 0, STAPLCompiler::maxTreeDepth + 2 * STAPLCompiler::maxNesting + 10);
    }
    // Just inside the limits the text parses.
    STAPLText fits("x = " + QString(90, '(') + "1" + QString(" + 1").repeated(900) + QString(90, ')') + ";");
    // The sum of 901 terms sits inside 90 parentheses, so both limits are approached in one text.
    EXPECT_NE(fits.compiler.parseStatement(), nullptr);
    EXPECT_TRUE(fits.errors().isEmpty());
}

} // namespace
