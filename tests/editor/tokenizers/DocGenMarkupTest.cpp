// The documentation markup in its two variants: commands and their arguments,
// review tags, tables, remarks, the markup inside "/*!" comments, and the code
// blocks that documentation files hand to a nested tokenizer.
#include "TokenizerTestSupport.h"
#include "editor/tokenizers/CodeEditAssemblyParser.h"
#include "editor/tokenizers/CodeEditBrindleParser.h"
#include "editor/tokenizers/CodeEditDocGenParser.h"
#include "editor/tokenizers/CodeEditLanguages.h"
#include "editor/tokenizers/CodeEditXMLParser.h"
#include "editor/tokenizers/DocGenMarkup.h"

#include <gtest/gtest.h>

namespace {

// Pins how documentation markup is split into styled runs and how code blocks are handed on. An
// expected run is written "style:text", with marks such as +b after the style and backslashes
// doubled in the text. A tokenizer object is fed line by line: its state member carries an open
// comment or code block to the next line, and codeParser owns the tokenizer for the block's
// language. The last tests cover when that nested tokenizer is deleted and whether markup-heavy
// lines fit the output buffer.
TEST(DocGenMarkup, CommandsArgumentsAndProse)
{
    CodeEditDocGenParser docGen;
    // How far an argument goes depends on the command: "\b (a,b) c" takes one word up to the
    // blank, "\section Setup" takes the rest of the line, and "\item z" takes nothing without
    // braces. A '%' counts at the start of the line and is prose after a blank, and "review" needs
    // its backslash to be a tag.
    expectGoldenRows(docGen,
                     {
                         {"\\section Setup", runs({"13:\\\\section", "14+b: Setup"})},
                         {"\\section{s1} Setup", runs({"13:\\\\section{", "14:s1", "13:}", "14+b: Setup"})},
                         {"\\title Manual", runs({"13+h:\\\\title", "14+h: Manual"})},
                         {"\\include{a.dg} b \\b c",
                          runs({"13:\\\\include{", "14:a.dg", "13:}", "1: b ", "13:\\\\b", "2: ", "14:c"})},
                         {"\\ref{intro Introduction}", runs({"13:\\\\ref{", "1:intro", "14: Introduction", "13:}"})},
                         {"\\ref intro_2 x", runs({"13:\\\\ref", "2: ", "1:intro_2", "2: x"})},
                         {"\\b bold", runs({"13:\\\\b", "2: ", "14:bold"})},
                         {"\\b (a,b) c", runs({"13:\\\\b", "2: ", "14:(a,b)", "2: c"})},
                         {"\\i{x} \\item{y} \\item z", runs({"13:\\\\i{", "14:x", "13:}", "2: ", "13:\\\\item{", "14:y",
                                                             "13:}", "2: ", "13:\\\\item", "2: z"})},
                         {"\\{ \\\\ \\@ \\unknown x",
                          runs({"13:\\\\{", "2: ", "13:\\\\\\\\", "2: ", "13:\\\\@", "2: ", "13:\\\\unknown", "2: x"})},
                         {"<a href=x> &amp; y", runs({"5:<a href=x>", "2: ", "5:&amp;", "2: y"})},
                         {"%remark", runs({"13:%remark"})},
                         {" %x", runs({"2: %x"})},
                         {"\\fixme later", runs({"13:\\\\", "10:fixme", "13: later"})},
                         {"\\review{a b} c", runs({"13:\\\\", "10:review", "13:{a b}", "2: c"})},
                         {"preview review", runs({"2:preview review"})},
                         {"@(x) y @z", runs({"6:@(x)", "2: y ", "6:@z"})},
                         {"|| a | b", runs({"13:||", "2: a ", "13:|", "2: b"})},
                         {"||- x | y", runs({"13:||-", "1: x | y"})},
                         {"x\\", runs({"2:x", "13:\\\\"})},
                     });
    // The line highlight is the output's first escape.
    const TokenizedLine title = tokenizeLine(docGen, QStringLiteral("\\title Manual"));
    EXPECT_EQ(title.buffer.mid(0, 2), (QVector<ushort>{styleEscape, LineHighlightOn}));
}

TEST(DocGenMarkup, QvDocBracesEveryCommandAndKnowsNoTagsOrEntities)
{
    CodeEditQvDocParser qvDoc;
    // Several rows repeat the inputs above with other results: "\b x" leaves x as prose for want
    // of braces, "\section" takes no title while "\H1" does, and a tag is one prose run with the
    // text around it.
    expectGoldenRows(qvDoc, {
                                {"\\b{x}", runs({"13:\\\\b{", "14:x", "13:}"})},
                                {"\\b x", runs({"13:\\\\b", "2: x"})},
                                {"\\H1 Top", runs({"13:\\\\H1", "14+b: Top"})},
                                {"\\section Setup", runs({"13:\\\\section", "2: Setup"})},
                                {"\\ref{a b}", runs({"13:\\\\ref{", "1:a", "14: b", "13:}"})},
                                {"<a> &x;", runs({"2:<a> &x;"})},
                                {"||< x |=y", runs({"13:||<", "2: x ", "13:|=", "2:y"})},
                            });
}

TEST(DocGenMarkup, InsideDocumentationComments)
{
    CodeEditCParser c;
    // The argument of a structural command runs over "*/": the comment stays open.
    EXPECT_EQ(runsOf(c, "/*! \\section Text */"), runs({"2:/*! ", "13:\\\\section", "14+b: Text */"}));
    EXPECT_EQ(c.state, 3);
    EXPECT_EQ(runsOf(c, "/*! \\b x */ y"), runs({"2:/*! ", "13:\\\\b", "2: ", "14:x", "2: */", "0: y"}));
    EXPECT_EQ(c.state, 0);
    // "*/" keeps the style before it.
    EXPECT_EQ(runsOf(c, "/*! a \\*/ b"), runs({"2:/*! a \\\\*/", "0: b"}));
    EXPECT_EQ(runsOf(c, "/*! &amp */ x"), runs({"2:/*! ", "5:&amp */", "0: x"}));
    // '<' and '@' are prose inside comments; review tags are not recognised.
    EXPECT_EQ(runsOf(c, "/*! <a> @x \\fixme */"), runs({"2:/*! <a> @x ", "13:\\\\fixme", "2: */"}));
}

TEST(DocGenMarkup, CodeBlocksGoToTheTokenizerOfTheirLanguage)
{
    CodeEditDocGenParser docGen;
    QStringList lines;
    // State 4 means inside a code block. The indented " \endcode" leaves it at 4, because the
    // command has to stand in the first column; the next line has no blank before it and brings 0.
    EXPECT_EQ(statesAfter(docGen, {"\\code{c}", "int x; /* a", "b */", " \\endcode", "\\endcode", "int y;"}, &lines),
              (std::vector<int>{4, 4, 4, 4, 0, 0}));
    EXPECT_EQ(lines.at(0), runs({"13:\\\\code{", "14:c", "13:}"}));
    EXPECT_EQ(lines.at(1), runs({"3:int", "0: x", "7:;", "0: ", "2:/* a"}));
    // The nested tokenizer keeps its own state.
    EXPECT_EQ(lines.at(2), runs({"2:b */"}));
    // To the block the indented command is just code, so it gets the C tokenizer's plain style.
    EXPECT_EQ(lines.at(3), runs({"0: \\\\endcode"}));
    EXPECT_EQ(lines.at(4), runs({"13:\\\\endcode"}));
    EXPECT_EQ(lines.at(5), runs({"2:int y;"}));
    // Closing the block resets the state but keeps the nested tokenizer, which is still here two
    // lines later.
    ASSERT_NE(dynamic_cast<CodeEditCParser*>(docGen.codeParser.get()), nullptr);

    // Without a known language the block is verbatim.
    for (const char* opening : {"\\code{C}", "\\code", "\\code{}"}) {
        lines.clear();
        statesAfter(docGen, {opening, "int x; \\b y"}, &lines);
        // The first opening finds the C tokenizer left from above, so this also shows that an
        // unknown language drops it. "C" is unknown because the names are matched by case.
        EXPECT_EQ(docGen.codeParser, nullptr) << opening;
        // Verbatim text has style 15, yet commands within it are still picked out.
        EXPECT_EQ(lines.at(1), runs({"15:int x; ", "13:\\\\b", "2: ", "14:y"})) << opening;
    }

    const struct {
        const char* language;
        bool (*is)(CodeEditParser*);
    } languages[] = {
        {"c", [](CodeEditParser* p) { return dynamic_cast<CodeEditCParser*>(p) != nullptr; }},
        {"xml", [](CodeEditParser* p) { return dynamic_cast<CodeEditXMLParser*>(p) != nullptr; }},
        {"asm", [](CodeEditParser* p) { return dynamic_cast<CodeEditAssemblyParser*>(p) != nullptr; }},
        {"js", [](CodeEditParser* p) { return dynamic_cast<CodeEditJavaScriptParser*>(p) != nullptr; }},
        {"javascript", [](CodeEditParser* p) { return dynamic_cast<CodeEditJavaScriptParser*>(p) != nullptr; }},
        {"basic", [](CodeEditParser* p) { return dynamic_cast<CodeEditBrindleParser*>(p) != nullptr; }},
        {"classic-basic", [](CodeEditParser* p) { return dynamic_cast<CodeEditBrindleParser*>(p) != nullptr; }},
    };
    CodeEditQvDocParser qvDoc;
    for (const auto& row : languages) {
        const QString opening = QStringLiteral("\\code{%1}").arg(QLatin1String(row.language));
        runsOf(docGen, opening);
        // A missing tokenizer fails here as well, since dynamic_cast of a null pointer gives null.
        EXPECT_TRUE(row.is(docGen.codeParser.get())) << row.language;
        runsOf(qvDoc, opening);
        EXPECT_TRUE(row.is(qvDoc.codeParser.get())) << row.language;
    }
    EXPECT_EQ(codeParserForLanguage(QStringLiteral("JS")), nullptr);
}

// Counts the nested tokenizers that are destroyed.
int g_destroyed = 0;

class CountingParser : public CodeEditCParser {
public:
    ~CountingParser() override { ++g_destroyed; }
};

TEST(DocGenMarkup, TheNextCodeBlockOrTheOwnerDeletesTheNestedTokenizer)
{
    g_destroyed = 0;
    {
        CodeEditDocGenParser docGen;
        // Sets up by hand what an opening "\code{c}" leaves behind: a C tokenizer in place and,
        // with the next line, state 4.
        docGen.codeParser.reset(new CountingParser);
        docGen.state = 4;
        EXPECT_EQ(runsOf(docGen, "int x;", 4), runs({"3:int", "0: x", "7:;"}));
        EXPECT_EQ(g_destroyed, 0);
        // "\endcode" leaves it; the next "\code" replaces it.
        runsOf(docGen, "\\endcode", 4);
        EXPECT_EQ(g_destroyed, 0);
        runsOf(docGen, "\\code{xml}", 0);
        EXPECT_EQ(g_destroyed, 1);
        EXPECT_NE(dynamic_cast<CodeEditXMLParser*>(docGen.codeParser.get()), nullptr);
        EXPECT_EQ(runsOf(docGen, "<a>", 4), runs({"3:<", "5:a", "3:>"}));
        // This deletes the XML tokenizer, which is not counted. The total stays at 1 until docGen
        // leaves the scope and deletes this second CountingParser, which makes 2.
        docGen.codeParser.reset(new CountingParser);
    }
    EXPECT_EQ(g_destroyed, 2);
}

TEST(DocGenMarkup, MarkupHeavyLinesStayInsideTheBuffer)
{
    CodeEditDocGenParser docGen;
    CodeEditQvDocParser qvDoc;
    CodeEditCParser c;
    for (const char* piece : {"\\fixme{}", "\\fixme", "\\review{\\}", "|", "||-", "\\ref{}", "\\code{}", "\\b\\",
                              "\\title", "@()", "&;", "<>", "%", "\\{", "\\section{}", "\\item{}"}) {
        // Fifty copies of a short piece pack many style changes into few characters, which makes
        // the output long compared with the line.
        for (int count : {1, 2, 50}) {
            QString line;
            for (int i = 0; i < count; ++i)
                line += QString::fromLatin1(piece);
            // The casts give both pointers one type, without which the braced list has no element
            // type to deduce.
            for (CodeEditParser* parser :
                 {static_cast<CodeEditParser*>(&docGen), static_cast<CodeEditParser*>(&qvDoc)}) {
                for (int state : {0, 4}) {
                    // Set again before each line, because tokenizing the previous one may have
                    // changed it.
                    parser->state = state;
                    const TokenizedLine tokenized = tokenizeLine(*parser, line);
                    EXPECT_EQ(tokenized.fault(line), QString()) << piece << " x" << count;
                }
            }
            const QString comment = QStringLiteral("/*!") + line;
            for (int state : {0, 3, 4}) {
                c.state = state;
                EXPECT_EQ(tokenizeLine(c, comment).fault(comment), QString()) << piece << " x" << count;
            }
        }
    }
}

} // namespace
