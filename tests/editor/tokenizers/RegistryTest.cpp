// The file-kind registry after the start-up registration: menu texts, lookups
// by name and extension, the checker rows, and the directive test.
#include "TokenizerTestSupport.h"
#include "editor/tokenizers/CodeEditAssemblyParser.h"
#include "editor/tokenizers/CodeEditCMakeParser.h"
#include "editor/tokenizers/CodeEditForthParser.h"
#include "editor/tokenizers/CodeEditLanguages.h"
#include "editor/tokenizers/CodeEditXMLParser.h"
#include "editor/tokenizers/CodeSyntaxChecker.h"

#include <gtest/gtest.h>

namespace {

// SetUp runs before each test of the fixture, so the registration is repeated within one process.
// The counts checked below hold only if repeating it adds no second entries.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { registerAllCodeEditParsers(); }
};

TEST_F(Registry, DescriptionsAreTheNineteenMenuTextsInCodeUnitOrder)
{
    // The order compares code units, not letters of a language: "&" is 0x26 and comes before every
    // letter, and the small q (0x71) puts "&qvDoc" after "&XML and HTML".
    const QStringList expected = {"&Assembly Language",
                                  "&Batch File",
                                  "&C/C++",
                                  "&DocGen",
                                  "&Forth",
                                  "&Java",
                                  "&SVF",
                                  "&VHDL",
                                  "&XML and HTML",
                                  "&qvDoc",
                                  "Brindle",
                                  "CMake File",
                                  "Device Tree",
                                  "JavaScri&pt",
                                  "Link script",
                                  "Markdown",
                                  "STAP&L",
                                  "XC",
                                  "YAML"};
    EXPECT_EQ(codeEditParserDescriptions(), expected);
    EXPECT_EQ(registeredCodeEditParsers().size(), 19);
    // Goes the other way, from text to object, and requires that each lookup end at a parser in
    // the registered list.
    for (const QString& description : expected)
        EXPECT_TRUE(registeredCodeEditParsers().contains(codeEditParserForDescription(description)))
            << description.toStdString();
    // The beginning of an existing menu text must not match; the lookup takes the whole text "&XML
    // and HTML" or nothing.
    EXPECT_EQ(codeEditParserForDescription(QStringLiteral("&XML")), nullptr);
}

TEST_F(Registry, ExtensionsCompareInLowerCaseAndFileNamesExactly)
{
    // dynamic_cast gives null both for a null pointer and for a parser of another class, so one
    // expectation covers a missing extension and a wrongly assigned one.
    for (const char* extension : {"C", "CPP", "Hpp", "c", "hh"})
        EXPECT_NE(dynamic_cast<CodeEditCParser*>(codeEditParserForExtension(extension)), nullptr) << extension;
    for (const char* extension : {"S", "s", "asm", "inc"})
        EXPECT_NE(dynamic_cast<CodeEditAssemblyParser*>(codeEditParserForExtension(extension)), nullptr) << extension;
    for (const char* extension : {"qvproject", "QVPROJECT", "qvSession", "wqp", "htm"})
        EXPECT_NE(dynamic_cast<CodeEditXMLParser*>(codeEditParserForExtension(extension)), nullptr) << extension;

    // The full name finds the CMake parser while the extension "txt" alone finds none, so a caller
    // has to ask by name as well as by extension. A name in lower case does not match.
    EXPECT_NE(dynamic_cast<CodeEditCMakeParser*>(codeEditParserForFileName(QStringLiteral("CMakeLists.txt"))), nullptr);
    EXPECT_EQ(codeEditParserForFileName(QStringLiteral("cmakelists.txt")), nullptr);
    EXPECT_EQ(codeEditParserForExtension(QStringLiteral("txt")), nullptr);
    EXPECT_NE(dynamic_cast<CodeEditCMakeParser*>(codeEditParserForExtension(QStringLiteral("cmake"))), nullptr);
    EXPECT_EQ(codeEditParserForExtension(QString()), nullptr);
    EXPECT_EQ(codeEditParserForExtension(QStringLiteral("zz")), nullptr);
    EXPECT_EQ(codeEditParserForExtension(QStringLiteral("md")), codeEditParserForDescription("Markdown"));
    EXPECT_EQ(codeEditParserForExtension(QStringLiteral("jam")), codeEditParserForDescription("STAP&L"));

    // The markup checker takes "html", the markup tokenizer does not.
    EXPECT_EQ(codeEditParserForExtension(QStringLiteral("html")), nullptr);
    EXPECT_NE(dynamic_cast<CodeSyntaxXMLChecker*>(codeSyntaxCheckerForExtension(QStringLiteral("html"))), nullptr);
    EXPECT_NE(codeEditParserForExtension(QStringLiteral("htm")), nullptr);
    // Both extensions must lead to the same checker object, and the capitals show that this lookup
    // ignores case too.
    EXPECT_EQ(codeSyntaxCheckerForExtension(QStringLiteral("htm")), codeSyntaxCheckerForExtension("QVSESSION"));
    EXPECT_EQ(codeSyntaxCheckerForExtension(QStringLiteral("c")), nullptr);
    EXPECT_EQ(registeredCodeSyntaxCheckers().size(), 1);
}

// Registers the C parser a second time under a new extension and file name: the list must not
// grow, the new keys must work, and "cpp" from the first registration must still be found. Nothing
// here takes the new keys back, so they stay for tests run later in the process.
TEST_F(Registry, AnObjectRegisteredTwiceIsListedOnce)
{
    CodeEditParser* c = codeEditParserForExtension(QStringLiteral("c"));
    const int count = registeredCodeEditParsers().size();
    registerCodeEditParser({"ZqTwice"}, {"Twice.file"}, QStringLiteral("&C/C++"), c);
    EXPECT_EQ(registeredCodeEditParsers().size(), count);
    EXPECT_EQ(registeredCodeEditParsers().count(c), 1);
    // The extension was registered as "ZqTwice" and is found in lower case, so the registered side
    // is folded as well as the one asked for.
    EXPECT_EQ(codeEditParserForExtension(QStringLiteral("zqtwice")), c);
    EXPECT_EQ(codeEditParserForFileName(QStringLiteral("Twice.file")), c);
    EXPECT_EQ(codeEditParserForExtension(QStringLiteral("cpp")), c);
}

// The word has to stand directly after "#" and be followed by a blank or the end. A tab counts as
// a blank, so "#if\tA" passes, while "#if(A)" and "#includes" fail on the character after the
// word.
TEST(PreprocessorDirective, StartsWithADirectiveWordAndASpaceOrTheEnd)
{
    const struct {
        const char* text;
        bool directive;
    } cases[] = {{"#include <a.h>", true}, {"#define X", true},  {"#if A", true},    {"#ifdef A", true},
                 {"#ifndef A", true},      {"#endif", true},     {"#undef X", true}, {"#if\tA", true},
                 {"# include", false},     {"#includes", false}, {"#if(A)", false},  {"#pragma once", false},
                 {"#else", false},         {"#elif A", false},   {"include", false}, {"", false}};
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // utf16() points into the string, which is why the text is held in a variable for the
        // length of the call. The empty case passes a pointer to a terminator, unlike the null
        // pointer tested after the loop.
        EXPECT_EQ(isPreprocessorDirective(text.utf16()), c.directive) << c.text;
    }
    EXPECT_FALSE(isPreprocessorDirective(nullptr));
}

// The string can be placed between square brackets of a regular expression, so each bracket
// carries a backslash and a pair fills four positions: in "\\{\\}" the opener is at 1 and the
// closer at 3. Position modulo 4 thus gives the role, and the mate lies two places after an opener
// or before a closer.
TEST(BracketPairs, GroupsOfFourGiveRoleAndMate)
{
    CodeEditCParser c;
    const QString pairs = c.bracketPairs();
    EXPECT_EQ(pairs, QStringLiteral("\\{\\}\\[\\]\\(\\)"));
    EXPECT_EQ(pairs.indexOf('}') % 4, 3);
    EXPECT_EQ(pairs.at(pairs.indexOf('}') - 2), QLatin1Char('{'));
    // Two pairs of four units come first, so the third opener is at 8 + 1 = 9, and 9 % 4 = 1 marks
    // it as an opener.
    EXPECT_EQ(pairs.indexOf('('), 9);
    EXPECT_EQ(pairs.indexOf('(') % 4, 1);
    EXPECT_EQ(pairs.at(pairs.indexOf('(') + 2), QLatin1Char(')'));
    EXPECT_EQ(CodeEditXMLParser().bracketPairs(), QStringLiteral("\\<\\>"));
    EXPECT_EQ(CodeEditForthParser().bracketPairs(), QStringLiteral("\\:\\;"));
    // Every registered tokenizer's pairs form a character class.
    registerAllCodeEditParsers();
    for (CodeEditParser* parser : registeredCodeEditParsers()) {
        const QString text = parser->bracketPairs();
        // A length that is not a multiple of four would shift every later pair and swap the roles
        // read from the positions.
        ASSERT_EQ(text.size() % 4, 0);
        EXPECT_TRUE(QRegExp(QLatin1Char('[') + text + QLatin1Char(']')).isValid());
    }
}

TEST(NullLine, EveryTokenizerWritesOnlyTheTerminator)
{
    registerAllCodeEditParsers();
    for (CodeEditParser* parser : registeredCodeEditParsers()) {
        // Filled with ones so that a write beyond the first unit would show.
        ushort buffer[4] = {1, 1, 1, 1};
        int delta = 0;
        // The registry hands out shared objects that keep their state between calls, so what an
        // earlier test left behind has to be cleared.
        parser->state = 0;
        // The returned pointer is one past the last unit written: the terminator goes into
        // buffer[0], the next unit keeps its 1, and delta stays 0.
        EXPECT_EQ(parser->nextToken(nullptr, buffer, &delta), buffer + 1);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[1], 1);
        EXPECT_EQ(delta, 0);
    }
}

} // namespace
