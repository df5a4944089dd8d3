// The tokenizers beside the keyword tokenizer: golden runs of their lines and
// the states they carry across lines.
#include "TokenizerTestSupport.h"
#include "editor/tokenizers/CodeEditAssemblyParser.h"
#include "editor/tokenizers/CodeEditBrindleParser.h"
#include "editor/tokenizers/CodeEditCMakeParser.h"
#include "editor/tokenizers/CodeEditDTSParser.h"
#include "editor/tokenizers/CodeEditForthParser.h"
#include "editor/tokenizers/CodeEditMarkdownParser.h"
#include "editor/tokenizers/CodeEditVHDLParser.h"
#include "editor/tokenizers/CodeEditXMLParser.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Compares the styled runs of sample lines, one language after another, with expected runs written
// as "style:text". Golden rows cover lines on their own. statesAfter then feeds a sequence in
// order, each line starting in the state the one before it left, and gives the state after each
// line, which shows the comments, strings and tags that stay open. Some tests add lines built to
// strain the output buffer, or parsers made with another word list.
TEST(XMLParser, TagsAttributesCommentsAndEntities)
{
    CodeEditXMLParser xml;
    // Style 5 is the element name, 16 an attribute name, 4 the '=' with its double quote, 1 the
    // value. Single quotes open no value, so 'x' stays in 16. The slash of "<br/>" belongs to the
    // name, but after a blank it joins the '>'.
    expectGoldenRows(xml, {
                              {"<a href=\"x.html\">link</a>", runs({"3:<", "5:a ", "16:href", "4:=\"", "1:x.html",
                                                                    "4:\"", "3:>", "0:link", "3:</", "5:a", "3:>"})},
                              {"<br/>", runs({"3:<", "5:br/", "3:>"})},
                              {"<br />", runs({"3:<", "5:br ", "3:/>"})},
                              {"<?xml version=\"1.0\"?>",
                               runs({"3:<", "5:?xml ", "16:version", "4:=\"", "1:1.0", "4:\"", "16:?", "3:>"})},
                              {"&amp; &x", runs({"5:&amp;", "0: ", "5:&x"})},
                              {"<a b='x'>", runs({"3:<", "5:a ", "16:b", "4:=", "16:'x'", "3:>"})},
                              {"<![CDATA[x]]>", runs({"3:<", "5:![CDATA[x]]", "3:>"})},
                              {"a<", runs({"0:a", "3:<"})},
                              {"<a \xe4\xb8\x80"
                               "b>",
                               runs({"3:<", "5:a ",
                                     "16:\xe4\xb8\x80"
                                     "b",
                                     "3:>"})},
                              {"<a\xe4\xb8\x80 b>", runs({"3:<", "5:a\xe4\xb8\x80 ", "16:b", "3:>"})},
                          });
    QStringList lines;
    // State 1 is an open comment, 2 an open tag and 4 an open quoted value. The fourth line ends
    // inside the value and gives 4, the fifth closes the value but not the tag and gives 2, and
    // ">" gives 0.
    EXPECT_EQ(statesAfter(xml, {"x <!-- c", "", "d --> e", "<a b=\"x", "y\" c", ">", "<tag"}, &lines),
              (std::vector<int>{1, 1, 0, 4, 2, 0, 2}));
    EXPECT_EQ(lines.at(0), runs({"0:x ", "3:<!", "2:-- c"}));
    EXPECT_EQ(lines.at(2), runs({"2:d --", "3:>", "0: e"}));
    EXPECT_EQ(lines.at(4), runs({"1:y", "4:\"", "16: c"}));
    // An empty line in a comment is the escape for the comment style alone.
    xml.state = 1;
    ushort out[12];
    const ushort empty[] = {0};
    // The result points just past the terminating 0, so three units were written.
    EXPECT_EQ(xml.nextToken(empty, out, nullptr), out + 3);
    EXPECT_EQ(QVector<ushort>(out, out + 3), (QVector<ushort>{styleEscape, StyleComment, 0}));
    EXPECT_EQ(xml.state, 1);
}

TEST(XMLParser, EqualsSignsInATagStayInsideTheBuffer)
{
    CodeEditXMLParser xml;
    for (const QString& line : {QStringLiteral("<a ") + QString(200, QLatin1Char('=')),
                                QStringLiteral("<a =\"=\"=\"=\"=\"=\"=\"=\"=\"=\"=\"=\"=\""), QStringLiteral("<a =")}) {
        const TokenizedLine tokenized = tokenizeLine(xml, line);
        EXPECT_EQ(tokenized.fault(line), QString()) << line.toStdString();
    }
    // A repeated '=' extends the run instead of starting a new one, so four signs cost one style
    // change.
    EXPECT_EQ(runsOf(xml, "<a ===="), runs({"3:<", "5:a ", "4:===="}));
}

TEST(ForthParser, WordsCommentsStringsAndDefinitions)
{
    CodeEditForthParser forth;
    // A word after ":", "VARIABLE" or "CREATE" gets style 3 as the name being defined. Comment
    // openers must stand alone, so "(foo)" and "{x" open nothing. "[CHAR]" and "'" take the next
    // word as operand, so a "(" or backslash there starts no comment. U+0129 and U+0122 have the
    // low bytes of ')' and '"', so a comparison cut to eight bits would match them.
    expectGoldenRows(forth, {
                                {": square dup * ;", runs({"0:: ", "3:square", "0: dup * ;"})},
                                {"VARIABLE counter", runs({"0:VARIABLE ", "3:counter"})},
                                {"CREATE buffer 10 ALLOT", runs({"0:CREATE ", "3:buffer", "0: 10 ALLOT"})},
                                {"IF ENDCASE if", runs({"6:IF", "0: ", "6:ENDCASE", "0: if"})},
                                {"( n -- n*n ) x", runs({"2:( n -- n*n )", "0: x"})},
                                {"(foo)", runs({"0:(foo)"})},
                                {"\\ a comment", runs({"2:\\\\ a comment"})},
                                {"\\x", runs({"0:\\\\x"})},
                                {".\" Hello\" x", runs({"0:.\"", "1: Hello\"", "0: x"})},
                                {"[CHAR] ( x", runs({"0:[CHAR] ( x"})},
                                {"' \\ x", runs({"0:' \\\\ x"})},
                                {"CHAR \" x", runs({"0:CHAR ", "1:\" x"})},
                                {"{ a b -- c } x", runs({"2:{ a b -- c } ", "0:x"})},
                                {"{x {\tx", runs({"0:{x {\\tx"})},
                                // Only the very ")" or quote ends them, not U+0129 or U+0122.
                                {"( a \xc4\xa9 x", runs({"2:( a \xc4\xa9 x"})},
                                {"\" a \xc4\xa2 b", runs({"1:\" a \xc4\xa2 b"})},
                                {": \xe4\xb8\x80 x", runs({"0:: \xe4\xb8\x80 ", "3:x"})},
                            });
    QStringList lines;
    // Of these openers the brace alone lasts over lines, empty ones included; an unclosed "(" or
    // quote ends with its line and leaves 0.
    EXPECT_EQ(statesAfter(forth, {"{ a", "", "b } c", "( open", "x", "\" str", "y"}, &lines),
              (std::vector<int>{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lines.at(2), runs({"2:b } ", "0:c"}));
    EXPECT_EQ(lines.at(4), runs({"0:x"}));
}

TEST(VHDLParser, KeywordsAttributesLiteralsAndComments)
{
    CodeEditVHDLParser vhdl;
    // What stands before a tick decides its meaning: right after a name, as in "clk'event", it is
    // punctuation, and after "= " it opens the literal 'a'. Keywords match in lower case, so
    // "SIGNAL" is plain.
    expectGoldenRows(vhdl, {
                               {"signal clk : std_logic;", runs({"3:signal ", "0:clk ", "7:: ", "0:std_logic", "7:;"})},
                               {"clk'event", runs({"0:clk", "7:'", "0:event"})},
                               {"x = 'a'", runs({"0:x ", "7:= ", "1:'a'"})},
                               {"SIGNAL disconnect", runs({"0:SIGNAL ", "3:disconnect"})},
                               {"-- comment", runs({"2:-- comment"})},
                               {"a - b", runs({"0:a ", "7:- ", "0:b"})},
                               {"16#FF#", runs({"1:16", "7:#", "0:FF", "7:#"})},
                               {"x $y", runs({"0:x $y"})},
                           });
    QStringList lines;
    // 34 and 39 are the character codes of the double and the single quote: a trailing backslash
    // keeps the string open, and the state records which quote must close it. The empty fourth
    // line leaves 39 as it was.
    EXPECT_EQ(statesAfter(vhdl, {"s := \"ab\\", "\"x\" y", "c := 'q\\", "", "r'"}, &lines),
              (std::vector<int>{34, 0, 39, 39, 0}));
    // The quote that begins this line does not close the string, since the backslash before the
    // line break escapes it. The one after x does, and y is plain.
    EXPECT_EQ(lines.at(1), runs({"1:\"x\" ", "0:y"}));
    EXPECT_EQ(lines.at(4), runs({"1:r'"}));
}

TEST(YAMLParser, CommentsLiteralsNumbersAndWords)
{
    CodeEditYAMLParser yaml;
    // A doubled quote stays inside the string, so 'it''s' is one run. A '#' starts a comment even
    // straight after a letter, as in "a#b", and 3.14 falls into two numbers around a plain dot.
    expectGoldenRows(yaml, {
                               {"key: \"v\" # c", runs({"0:key: ", "1:\"v\" ", "6:# c"})},
                               {"  - item-name_2", runs({"0:  - item-name_2"})},
                               {"3.14", runs({"1:3", "0:.", "1:14"})},
                               {"'it''s' x", runs({"1:'it''s' ", "0:x"})},
                               {"a#b", runs({"0:a", "6:#b"})},
                               {"\xe3\x80\x80x: \xe4\xb8\x80", runs({"0:\xe3\x80\x80x: \xe4\xb8\x80"})},
                           });
    QStringList lines;
    // The first line leaves a string open, yet the second begins with '#', is read as a comment
    // and drops the state to 0. The fourth line does continue its string.
    EXPECT_EQ(statesAfter(yaml, {"a: \"x\\", "# y\"", "b: \"z\\", "  w\" v"}, &lines),
              (std::vector<int>{34, 0, 34, 0}));
    EXPECT_EQ(lines.at(1), runs({"6:# y\""}));
    EXPECT_EQ(lines.at(3), runs({"0:  ", "1:w\" ", "0:v"}));
}

TEST(SVFParser, CommandsArgumentsAndDataInAnyCase)
{
    CodeEditSVFParser svf;
    // Words that are not recognised, such as x, share style 1 with numbers and hex data. A '/' is
    // punctuation unless a second one follows it.
    expectGoldenRows(svf, {
                              {"SDR 8 TDI (0F) SMASK (FF);", runs({"3:SDR ", "1:8 ", "3:TDI ", "7:(", "1:0F", "7:) ",
                                                                   "3:SMASK ", "7:(", "1:FF", "7:);"})},
                              {"ENDSTATE IDLE;", runs({"3:ENDSTATE ", "6:IDLE", "7:;"})},
                              {"sdr Sdr", runs({"3:sdr Sdr"})},
                              {"! note", runs({"2:! note"})},
                              {"x // note", runs({"1:x ", "2:// note"})},
                              {"a / b", runs({"1:a ", "7:/ ", "1:b"})},
                          });
    // Every line alike: the state is neither read nor written.
    EXPECT_EQ(runsOf(svf, "SIR 8", 34), runs({"3:SIR ", "1:8"}));
    EXPECT_EQ(svf.state, 34);
}

TEST(AssemblyParser, StatementsRegistersCommentsAndLiterals)
{
    CodeEditAssemblyParser assembly;
    // A word's place decides its style. In the first column it is taken as a label and the next
    // word as the instruction: "mov r0, r1" without an indent gives mov style 0 and r0 style 3,
    // leaving r1 as the one register. "#define" is a whole-line directive in the first column and
    // is split like other code when indented.
    expectGoldenRows(assembly,
                     {
                         {"#define X 1", runs({"6:#define X 1"})},
                         {"  #define X 1", runs({"0:  ", "7:#", "3:define ", "0:X ", "1:1"})},
                         {"    mov r0, r1", runs({"0:    ", "3:mov ", "8:r0", "7:, ", "8:r1"})},
                         {"loop: b loop", runs({"0:loop", "7:: ", "3:b ", "0:loop"})},
                         {"\t.section .text", runs({"0:\\t", "3:.section ", "0:.text"})},
                         {"_start:", runs({"7:_", "0:start", "7::"})},
                         {"mov r0, r1 ; copy", runs({"0:mov ", "3:r0", "7:, ", "8:r1 ", "2:; copy"})},
                         {"  ldr r1, =x @ y", runs({"0:  ", "3:ldr ", "8:r1", "7:, =", "0:x ", "7:@ ", "0:y"})},
                         {"  b $x $FF 0x1F 2f 1.5", runs({"0:  ", "3:b ", "7:$", "0:x ", "1:$FF 0x1F 2f 1", "0:.5"})},
                         {"  .ascii \"a;b\" // c", runs({"0:  ", "3:.ascii ", "1:\"a;b\" ", "2:// c"})},
                     });
    QStringList lines;
    EXPECT_EQ(
        statesAfter(assembly, {"/* a", "", "#x", "b */ x", " .ascii \"a\\", "\"b\" c", "x \"d\\", "/* e */ f"}, &lines),
        (std::vector<int>{1, 1, 1, 0, 34, 0, 34, 0}));
    EXPECT_EQ(lines.at(2), runs({"2:#x"}));
    // The blank run after the comment counts: x is the statement's keyword.
    EXPECT_EQ(lines.at(3), runs({"2:b */ ", "3:x"}));
    EXPECT_EQ(lines.at(5), runs({"1:\"b\" ", "3:c"}));
    EXPECT_EQ(lines.at(7), runs({"2:/* e */ ", "3:f"}));

    // With a null list no word counts as a register, so r0 and r1 fall back to style 0.
    CodeEditAssemblyParser noRegisters(nullptr);
    EXPECT_EQ(runsOf(noRegisters, "  mov r0, r1"), runs({"0:  ", "3:mov ", "0:r0", "7:, ", "0:r1"}));
    const QStringList mine = {"acc"};
    CodeEditAssemblyParser ownRegisters(&mine);
    // The given list replaces the built-in one and does not add to it: acc is now a register and
    // r0 no longer is.
    EXPECT_EQ(runsOf(ownRegisters, "  inc acc, r0"), runs({"0:  ", "3:inc ", "8:acc", "7:, ", "0:r0"}));
}

TEST(MarkdownParser, HeadingsBulletsAndEmphasisToTheLineEnd)
{
    CodeEditMarkdownParser markdown;
    // A closing star does not end emphasis: in "a *b* c" everything after the first star is italic
    // up to the line's end. In "**bold** x" the first closing star adds italic to the bold. A star
    // that ends the line opens nothing, and stars in a heading are plain text.
    expectGoldenRows(markdown, {
                                   {"## Title", runs({"4:##", "3: Title"})},
                                   {"#tag *x*", runs({"4:#", "3:tag *x*"})},
                                   {" #x", runs({"2: #x"})},
                                   {"* item", runs({"3:* ", "2:item"})},
                                   {"- item", runs({"2:- item"})},
                                   {"a *b* c", runs({"2:a ", "4:*", "4+i:b* c"})},
                                   {"**bold** x", runs({"4:**", "4+b:bold*", "4+b+i:* x"})},
                                   {"** x", runs({"4:*", "4+i:* x"})},
                                   {"*x", runs({"4:*", "4+i:x"})},
                                   {"x *", runs({"2:x *"})},
                               });
    // An empty line is a comment-style switch and the terminator.
    ushort out[10];
    const ushort empty[] = {0};
    EXPECT_EQ(markdown.nextToken(empty, out, nullptr), out + 3);
    EXPECT_EQ(QVector<ushort>(out, out + 3), (QVector<ushort>{styleEscape, StyleComment, 0}));
    const QString stars(300, QLatin1Char('*'));
    EXPECT_EQ(tokenizeLine(markdown, stars).fault(stars), QString());
}

TEST(CMakeParser, CommandsArgumentsVariablesAndComments)
{
    CodeEditCMakeParser cmake;
    // Command names match in lower case wherever they stand, so "list" and "file" are styled even
    // as arguments of set. Nested braces pair up: the inner "}" of "${CMAKE_${VAR}_FLAGS}" does
    // not end the variable. Inside a string neither '#' nor "${" has a meaning.
    expectGoldenRows(cmake, {
                                {"add_executable(app main.c)", runs({"3:add_executable", "0:(app main.c)"})},
                                {"ADD_EXECUTABLE(x)", runs({"0:ADD_EXECUTABLE(x)"})},
                                {"set(list file)", runs({"3:set", "0:(", "3:list file", "0:)"})},
                                {"${CMAKE_${VAR}_FLAGS}", runs({"6:${CMAKE_${VAR}_FLAGS}"})},
                                {"$ENV{X}", runs({"0:$ENV{X}"})},
                                {"x \"a#b ${y}\" # c", runs({"0:x ", "1:\"a#b ${y}\" ", "2:# c"})},
                                {"3.10 _x", runs({"1:3", "0:.", "1:10 ", "0:_x"})},
                                {"${a", runs({"6:${a"})},
                            });
    QStringList lines;
    // The line of blanks keeps 34, so the string is still open when the third line closes it.
    EXPECT_EQ(statesAfter(cmake, {"set(x \"a\\", "   ", "  \"b\" c)", "y"}, &lines), (std::vector<int>{34, 34, 0, 0}));
    EXPECT_EQ(lines.at(2), runs({"0:  ", "1:\"b\" ", "0:c)"}));
}

TEST(DTSParser, DirectivesCellsLabelsAndNodes)
{
    CodeEditDTSParser dts;
    // "#include" is a directive over the whole line, indented or not, while "#address-cells" is a
    // plain property name. A word followed by '{' is a node name, unit address included, and one
    // ending in ':' is a label. In a cell list '&' switches to style 6, and a '>' right after the
    // name joins that run, as in "&intc>".
    expectGoldenRows(dts,
                     {
                         {"#include <dt-bindings/gpio/gpio.h>", runs({"6:#include <dt-bindings/gpio/gpio.h>"})},
                         {"  #include <x>", runs({"0:  ", "6:#include <x>"})},
                         {"#address-cells = <1>;", runs({"0:#address-cells = ", "1:<1>", "0:;"})},
                         {"uart0: serial@1000 {", runs({"4:uart0: ", "16:serial@1000 ", "0:{"})},
                         {"serial@1000{", runs({"16:serial@1000", "0:{"})},
                         {"reg = <0x40000000 0x1000>;", runs({"0:reg = ", "1:<0x40000000 0x1000>", "0:;"})},
                         {"<&gpio0 5 GPIO_ACTIVE_LOW>", runs({"1:<", "6:&gpio0 ", "1:5 GPIO_ACTIVE_LOW>"})},
                         {"<&intc>", runs({"1:<", "6:&intc>"})},
                         {"compatible = \"a,b\";", runs({"0:compatible = ", "1:\"a,b\"", "0:;"})},
                         {"/ {", runs({"0:/ {"})},
                         {"/dts-v1/;", runs({"3:/dts-v1/", "0:;"})},
                         {"/delete-node/ &x;", runs({"3:/delete-node/ ", "6:&x", "0:;"})},
                         {"interrupt-parent = <&intc>;", runs({"0:interrupt-parent = ", "1:<", "6:&intc>", "0:;"})},
                         {"a // b", runs({"0:a ", "2:// b"})},
                         {"node-\xe4\xb8\x80 {", runs({"16:node-\xe4\xb8\x80 ", "0:{"})},
                     });
    QStringList lines;
    // A cell list leaves no state behind, so "2>;" on the next line is a number followed by plain
    // text.
    EXPECT_EQ(statesAfter(dts, {"x = <1", "2>;", "/* a", "", "#include <y>", "b */ c", "s = \"d\\", "#if\""}, &lines),
              (std::vector<int>{0, 0, 1, 1, 1, 0, 34, 0}));
    EXPECT_EQ(lines.at(1), runs({"1:2", "0:>;"}));
    EXPECT_EQ(lines.at(4), runs({"2:#include <y>"}));
    EXPECT_EQ(lines.at(5), runs({"2:b */ ", "0:c"}));
    // The open string takes precedence over the directive: "#if" is string text up to the closing
    // quote.
    EXPECT_EQ(lines.at(7), runs({"1:#if\""}));
}

TEST(BrindleParser, LineNumbersKeywordsStringsAndComments)
{
    CodeEditBrindleParser brindle;
    // A number that opens the line is its line number, style 4, so in "20 GOTO 10" the 10 is an
    // ordinary number in style 1. A dot starts no number: ".5" joins the run before it, as in
    // "PRINT.5". The sign in "1.5E-3" splits the number. A '$' belongs to the word, so "REM$" is a
    // plain name and not a comment.
    expectGoldenRows(brindle, {
                                  {"", QString()},
                                  {"   ", runs({"0:   "})},
                                  {"10 PRINT X", runs({"4:10 ", "3:PRINT ", "0:X"})},
                                  {"  20 GOTO 10", runs({"0:  ", "4:20 ", "3:GOTO ", "1:10"})},
                                  {"  3.14", runs({"0:  ", "4:3.14"})},
                                  {"LEFT$(A$,2)", runs({"0:LEFT$", "7:(", "0:A$", "7:,", "1:2", "7:)"})},
                                  {"X=1: REM done", runs({"0:X", "7:=", "1:1", "7:: ", "2:REM done"})},
                                  {"X=1.5E-3", runs({"0:X", "7:=", "1:1.5E", "7:-", "1:3"})},
                                  {"X=.5", runs({"0:X", "7:=.5"})},
                                  {"PRINT.5", runs({"3:PRINT.5"})},
                                  {"A.B", runs({"0:A.B"})},
                                  {"X=0x1F", runs({"0:X", "7:=", "1:0x1F"})},
                                  {"print Print", runs({"3:print Print"})},
                                  {"SHA1$ $NUL %TRUE A$ N% $ %", runs({"3:SHA1$ $NUL %TRUE ", "0:A$ N% $ %"})},
                                  {"rem x", runs({"2:rem x"})},
                                  {"REMARK REM$", runs({"0:REMARK REM$"})},
                                  {"X ' it", runs({"0:X ", "2:' it"})},
                                  {"P \"a'b\"\"c\"", runs({"0:P ", "1:\"a'b\"\"c\""})},
                                  {"P \"open", runs({"0:P ", "1:\"open"})},
                                  // Shown white space: the middle dot and the guillemet are punctuation.
                                  {"\xc2\xbb\xc2\xb7\xc2\xb7"
                                   "10",
                                   runs({"7:\xc2\xbb\xc2\xb7\xc2\xb7", "1:10"})},
                              });
    // Without a keyword list PRINT turns plain, but REM still opens a comment, so that word does
    // not depend on the list.
    CodeEditBrindleParser none(nullptr);
    EXPECT_EQ(runsOf(none, "PRINT X REM y"), runs({"0:PRINT X ", "2:REM y"}));
    // The list holds 320 entries but 319 distinct words, because "ELSE" stands in it twice; a
    // change to the list has to keep these three checks in step.
    EXPECT_EQ(brindle.keywords->size(), 320);
    EXPECT_EQ(QSet<QString>(brindle.keywords->begin(), brindle.keywords->end()).size(), 319);
    EXPECT_EQ(brindle.keywords->count(QStringLiteral("ELSE")), 2);
}

} // namespace
