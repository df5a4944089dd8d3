/*
 * Script text is checked here from two sides: whole scripts are run and compared by result or
 * error, and the compiler's scanner is driven token by token. The token helper gives the compiler
 * a code object before any text, because number tokens carry only an index into that object's
 * pool. Names and strings are read back as atoms, and other tokens through the same tokenName that
 * supplies the wording of syntax errors. The last test repeats number reading under another
 * numeric locale.
 */
#include "CommaLocale.h"
#include "ScriptRunner.h"
#include "script/engine/ESCompiler.h"

#include <gtest/gtest.h>

#include <clocale>
#include <vector>

namespace {

// Literal scripts and what they evaluate to, or their SyntaxError and line.
const ScriptCase lexerCases[] = {
    {"0x1F", "31"},
    {"0X1f", "31"},
    {"017", "15"},
    {"0x", "NaN"},
    {".5", "0.5"},
    {"5.", "5"},
    {"1e", "1"},
    {"1e+", "1"},
    {"1.5E-3", "0.0015"},
    {"1e3 + 0.25", "1000.25"},
    {"'\\101'", "A"},
    {"'\\400'", " 0"},
    {"'\\x41\\u0042\\t'", "AB\t"},
    {"'a\\qb'", "aqb"},
    {"'\\v'", "v"},
    {"'\\x4'", "THROW: malformed hex escape sequence 1"},
    {"'\\u12'", "THROW: malformed hex escape sequence 1"},
    {"x = 1;\n\u00e9", "THROW: unknown character '\u00e9' 2"},
    {"\u4e2d", "THROW: unknown character '\u4e2d' 1"},
    {"a\\u0041", "THROW: unknown character '\\' 1"},
    {"'ab\ncd'", "THROW: newline in string constant 1"},
    {"'abc", "THROW: end of file in string constant 1"},
    {"'abc\\", "THROW: end of file in string constant 1"},
    {"1 // comment", "1"},
    {"2 /* unterminated", "2"},
    {"/* a\nb\nc */ '\\x4'", "THROW: malformed hex escape sequence 3"},
    // A lone carriage return ends a statement but counts no line.
    {"a = 1\rb = 2\r'\\x4'", "THROW: malformed hex escape sequence 1"},
    {"a = 1\rb = 2\ra + b", "3"},
    // A block comment over lines is no line end for statement ends.
    {"a = 1 /*\n*/ b = 2", "THROW: expected ; found an identifier 2"},
    {"a instanceof B", "THROW: expected ; found an identifier 1"},
    {"x = 1 true", "THROW: expected ; found token<181> 1"},
    {"x = 1 null", "THROW: expected ; found token<183> 1"},
    {"a = 1; a <<= 3; a >>>= 1; a", "4"},
    {"'a\\\nb'", "a\nb"},
};

TEST(ESLexer, LiteralsEscapesAndErrors)
{
    // Octal escapes stop before they pass 255, so '\400' is \40, a space, followed by the
    // character 0. An exponent without digits is dropped, which makes "1e+" 1, and "0x" alone is
    // NaN. The fresh runner keeps a and b from leaking between cases, and fromUtf8 is needed for
    // the non-ASCII characters in the table.
    for (const ScriptCase& c : lexerCases) {
        ScriptRunner runner;
        EXPECT_EQ(runner.run(QString::fromUtf8(c.script)), QString::fromUtf8(c.expected)) << c.script;
    }
}

// The tokens of a text with their values: numbers as values, names as text.
std::vector<QString> tokens(ESContext* context, const QString& text)
{
    ESCompiledCode code;
    ESCompiler compiler(context);
    compiler.setCurrentCompiledCode(&code);
    compiler.parseScript(text);
    std::vector<QString> result;
    // parseScript has consumed nothing yet, so the loop starts at the first token of the text.
    for (int token = compiler.nextToken(); token != TokEnd; token = compiler.nextToken()) {
        if (token == TokNumber)
            result.push_back(QString::number(code.numberPool[size_t(compiler.tokenValue())]));
        else if (token == TokIdentifier || token == TokString)
            result.push_back(compiler.tokenAtom()->name);
        else
            result.push_back(ESCompiler::tokenName(token));
    }
    return result;
}

TEST(ESLexer, TokenStreams)
{
    ScriptRunner runner;
    ESContext* c = runner.context.get();
    // A leading 0 starts an octal number, and 8 is no octal digit, so the number ends there and a
    // second one begins.
    EXPECT_EQ(tokens(c, "08"), (std::vector<QString>{"0", "8"}));
    EXPECT_EQ(tokens(c, "09.5"), (std::vector<QString>{"0", "9.5"}));
    EXPECT_EQ(tokens(c, "3in"), (std::vector<QString>{"3", "in"}));
    // The longest operator wins at each position: >>>= is one token and not >>> followed by =.
    EXPECT_EQ(tokens(c, "a>>>=b>>=c>>>d"), (std::vector<QString>{"a", ">>>=", "b", ">>=", "c", ">>>", "d"}));
    EXPECT_EQ(tokens(c, "!== === != == ! && & || |"),
              (std::vector<QString>{"!==", "===", "!=", "==", "!", "&&", "&", "||", "|"}));
    // A dot begins a number only when a digit follows, so the first one stands alone and .5
    // becomes 0.5.
    EXPECT_EQ(tokens(c, "x./=.5/y"), (std::vector<QString>{"x", ".", "/=", "0.5", "/", "y"}));
    EXPECT_EQ(tokens(c, "'\\200' \"\\x80\""), (std::vector<QString>{QString(QChar(128)), QString(QChar(128))}));
    EXPECT_EQ(tokens(c, "$_a1 instanceof undefined"), (std::vector<QString>{"$_a1", "instanceof", "undefined"}));
    // A repeated literal shares its pool entry; NaN never does.
    ESCompiledCode code;
    ESCompiler compiler(c);
    compiler.setCurrentCompiledCode(&code);
    compiler.parseScript("1.5 2.5 1.5 0x 0x");
    std::vector<int> indexes;
    while (compiler.nextToken() == TokNumber)
        indexes.push_back(compiler.tokenValue());
    // The second 1.5 finds entry 0 again. NaN compares unequal even to itself, so each 0x gets an
    // entry of its own, 2 and then 3.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 0, 2, 3}));
}

TEST(ESLexer, TokenNames)
{
    EXPECT_EQ(ESCompiler::tokenName('{'), "{");
    EXPECT_EQ(ESCompiler::tokenName(TokEnd), "end of input");
    EXPECT_EQ(ESCompiler::tokenName(TokUshrAssign), ">>>=");
    EXPECT_EQ(ESCompiler::tokenName(TokDec), "--");
    EXPECT_EQ(ESCompiler::tokenName(TokNumber), "a number");
    EXPECT_EQ(ESCompiler::tokenName(TokSwitch), "switch");
    EXPECT_EQ(ESCompiler::tokenName(TokTry), "try");
    EXPECT_EQ(ESCompiler::tokenName(155), "1");
    EXPECT_EQ(ESCompiler::tokenName(NodeCall), "call");
    EXPECT_EQ(ESCompiler::tokenName(NodeObject), "objectinit");
    EXPECT_EQ(ESCompiler::tokenName(214), "try-catch-finally");
    // A token without a name shows its number. That number also appears in the expected syntax
    // errors above, so renumbering the tokens changes those messages.
    EXPECT_EQ(ESCompiler::tokenName(TokTrue), "token<181>");
    EXPECT_EQ(ESCompiler::tokenName(NodeLabel), "token<198>");
}

// Decimal literals read the same under a locale whose decimal mark is a comma.
TEST(ESLexer, NumbersIgnoreTheNumericLocale)
{
    CommaNumericLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    ScriptRunner runner;
    // The result needs the dot both when 1.5 is read and when 4.5 is turned back into text.
    EXPECT_EQ(runner.run("1.5 * 3"), "4.5");
    EXPECT_EQ(runner.run("x = 2.25; x"), "2.25");
}

} // namespace
