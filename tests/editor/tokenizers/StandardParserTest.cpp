// The keyword tokenizer and its languages: golden runs of single lines, the
// states that carry comments and literals across lines, the comment tags and
// the word lists.
#include "TemporarySettings.h"
#include "TokenizerTestSupport.h"
#include "editor/tokenizers/CodeEditLanguages.h"
#include "editor/tokenizers/TokenizerSettings.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a source line with its runs as "style:text", a backslash in the text written
// twice. Neighbouring runs of one style show as one run. Numbers stop at a dot, so "3.14" gives
// "1:3", "7:." and "1:14", while "0x1F" and "10UL" stay whole.
TEST(StandardParser, CLinesGiveTheirGoldenRuns)
{
    CodeEditCParser c;
    expectGoldenRows(
        c, {
               {"int main(void)", runs({"3:int", "0: ", "9:main", "7:(", "3:void", "7:)"})},
               // The blank after a keyword follows the style-0 switch that the name mark holds.
               {"if (x)", runs({"3:if", "9: ", "7:(", "0:x", "7:)"})},
               {"f (x)", runs({"9:f ", "7:(", "0:x", "7:)"})},
               {"size_t __attribute__ Int NULL", runs({"3:size_t", "0: ", "3:__attribute__", "0: Int NULL"})},
               {"#include <a.h>", runs({"6:#include", "0: ", "7:<", "0:a", "7:.", "0:h", "7:>"})},
               {"# define", runs({"6:#", "0: define"})},
               {"a ## b", runs({"0:a ", "6:##", "0: b"})},
               {"x = 0x1F + 10UL - 3.14;", runs({"0:x ", "7:=", "0: ", "1:0x1F", "0: ", "7:+", "0: ", "1:10UL",
                                                 "0: ", "7:-", "0: ", "1:3", "7:.", "1:14", "7:;"})},
               {"s = \"a\\\"b\" 'c'", runs({"0:s ", "7:=", "0: ", "1:\"a\\\\\"b\"", "0: ", "1:'c'"})},
               {"p = \"open", runs({"0:p ", "7:=", "0: ", "1:\"open"})},
               {"a\\nb $x @y", runs({"0:a\\\\nb $x @y"})},
               {"y = z; // note: don't", runs({"0:y ", "7:=", "0: z", "7:;", "0: ", "2:// note: don't"})},
               {"a /* b */ c", runs({"0:a ", "2:/* b */", "0: c"})},
               {"x /*! y */", runs({"0:x ", "2:/*! y */"})},
               {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac", runs({"0:\xc3\xa9t\xc3\xa9 \xe2\x82\xac"})},
           });
}

// Compares the raw code units, because decoding to runs merges equal styles and so hides a
// repeated escape. Here the blank and the "x" each get their own switch to style 0.
TEST(StandardParser, EscapesAreWhereTheStyleChanges)
{
    CodeEditCParser c;
    const QString line = QStringLiteral("int x");
    const TokenizedLine tokenized = tokenizeLine(c, line);
    const QVector<ushort> expected = {0xFDD0, 3, 'i', 'n', 't', 0xFDD0, 0, ' ', 0xFDD0, 0, 'x', 0};
    // The count of used units includes the terminating 0, so "int x" takes 12 units; the cut drops
    // the filler and guard behind them.
    EXPECT_EQ(tokenized.buffer.mid(0, tokenized.used), expected);
}

TEST(StandardParser, BracesOutsideCommentsAndLiteralsMakeTheDelta)
{
    CodeEditCParser c;
    const struct {
        const char* line;
        int delta;
    } cases[] = {{"{ }", 0}, {"{", 1}, {"} else {", 0}, {"}}", -2}, {"s = \"{\"; /* { */ c = '{'; // {", 0}};
    // The delta is the opening braces minus the closing ones: "} else {" gives -1 + 1 = 0. The
    // last row has an opening brace in a string, a block comment, a character literal and a line
    // comment, and none of them counts.
    for (const auto& row : cases) {
        int delta = 0;
        runsOf(c, row.line, 0, &delta);
        EXPECT_EQ(delta, row.delta) << row.line;
    }
}

TEST(StandardParser, StatesCarryCommentsAndLiteralsAcrossLines)
{
    CodeEditCParser c;
    QStringList lines;
    // State 1 means an open block comment, and the empty line keeps it. A string ending in a
    // backslash leaves 34 and the next line goes on in style 1. Without the backslash the open
    // string ends with its line, so "t = \"x" leaves 0.
    EXPECT_EQ(statesAfter(c, {"int a; /* one", "", "two */ b", "s = \"ab\\", "cd\" e", "t = \"x", "y"}, &lines),
              (std::vector<int>{1, 1, 0, 34, 0, 0, 0}));
    EXPECT_EQ(lines.at(1), QString());
    EXPECT_EQ(lines.at(2), runs({"2:two */", "0: b"}));
    EXPECT_EQ(lines.at(4), runs({"1:cd\"", "0: e"}));
    // A continued character literal, and a continuation that begins with a quote.
    lines.clear();
    // State 39 is the single-quoted counterpart of 34. The quote that begins a continuation line
    // does not close the literal: "'x" stays in style 1 to its end, and in "\"q\" r" it is the
    // second quote that closes.
    EXPECT_EQ(statesAfter(c, {"c = 'a\\", "'x", "\"x\\", "\"q\" r"}, &lines), (std::vector<int>{39, 0, 34, 0}));
    EXPECT_EQ(lines.at(1), runs({"1:'x"}));
    EXPECT_EQ(lines.at(3), runs({"1:\"q\"", "0: r"}));
}

TEST(StandardParser, DocumentationCommentsKeepTheirStateThroughCodeBlocks)
{
    CodeEditCParser c;
    QStringList lines;
    // State 3 is a documentation comment and 4 a code block inside it, kept over an empty line
    // until "\endcode" returns to 3. Within the block the whole line has style 15, so "int" is not
    // marked as a keyword there.
    EXPECT_EQ(statesAfter(c, {"int x; /*! Intro \\code", "int y;", "", "\\endcode", "done */ int z;"}, &lines),
              (std::vector<int>{4, 4, 4, 3, 0}));
    EXPECT_EQ(lines.at(0), runs({"3:int", "0: x", "7:;", "0: ", "2:/*! Intro ", "13:\\\\code"}));
    EXPECT_EQ(lines.at(1), runs({"15:int y;"}));
    EXPECT_EQ(lines.at(3), runs({"13:\\\\endcode"}));
    EXPECT_EQ(lines.at(4), runs({"2:done */", "0: ", "3:int", "0: z", "7:;"}));
    // A code block closed on the comment's last line.
    EXPECT_EQ(statesAfter(c, {"/*! \\code", "x", "\\endcode */ y"}), (std::vector<int>{4, 4, 0}));
}

TEST(StandardParser, AfterADocumentationCommentTheStyleIsTheScannersLast)
{
    // "*/" keeps the argument style it follows; a comment right after it
    // still gets its own escape.
    CodeEditCParser c;
    EXPECT_EQ(runsOf(c, "/*! \\b x*//* y */"), runs({"2:/*! ", "13:\\\\b", "2: ", "14:x*/", "2:/* y */"}));
    // Without a new escape the second comment would decode as part of the style 14 run before it.
    EXPECT_EQ(runsOf(c, "/*! \\b x*/// y"), runs({"2:/*! ", "13:\\\\b", "2: ", "14:x*/", "2:// y"}));
}

TEST(StandardParser, CommentTagsStyleOnlyTheFirstWordOfAComment)
{
    TemporarySettings settings;
    settings.setCommentTags(QStringLiteral("FIXME;TODO"), QStringLiteral("NOTE"), QStringLiteral("LINT"));
    forgetCommentTags();
    CodeEditCParser c;
    expectGoldenRows(c, {
                            {"/* FIXME later */", runs({"2:/* ", "10:FIXME", "2: later */"})},
                            {"//TODO: x", runs({"2://", "10:TODO", "2:: x"})},
                            {"x; //  NOTE this", runs({"0:x", "7:;", "0: ", "2://  ", "11:NOTE", "2: this"})},
                            {"/* LINT */", runs({"2:/* ", "12:LINT", "2: */"})},
                            {"/* later FIXME */", runs({"2:/* later FIXME */"})},
                            {"/* fixme */", runs({"2:/* fixme */"})},
                            {"/* FIXME2 */", runs({"2:/* FIXME2 */"})},
                        });
    // Only on the line where the comment starts.
    QStringList lines;
    // The second line starts in state 1, so its first word is not the first word of the comment.
    statesAfter(c, {"/*", "FIXME */"}, &lines);
    EXPECT_EQ(lines.at(1), runs({"2:FIXME */"}));
}

TEST(StandardParser, CommentTagsAreReadOnceFromTheSettings)
{
    CodeEditCParser c;
    {
        // Lives only in this inner block. Its destructor withdraws the store and forgets the tags,
        // which makes the check after the block read the lists afresh.
        TemporarySettings settings;
        settings.setCommentTags(QStringLiteral("FIXME"), QString(), QString());
        forgetCommentTags();
        EXPECT_EQ(runsOf(c, "// FIXME"), runs({"2:// ", "10:FIXME"}));
        // A later change of the setting is not seen.
        settings.setCommentTags(QStringLiteral("XXX"), QString(), QString());
        EXPECT_EQ(runsOf(c, "// XXX"), runs({"2:// XXX"}));
        EXPECT_EQ(runsOf(c, "// FIXME"), runs({"2:// ", "10:FIXME"}));
    }
    // Read without a settings store, the lists are empty.
    EXPECT_EQ(runsOf(c, "// FIXME"), runs({"2:// FIXME"}));
}

TEST(StandardParser, LinesOfHashSignsStayInsideTheBuffer)
{
    // Each "#" writes a directive escape, the sign and a text escape.
    CodeEditCParser c;
    // With both escapes kept, a sign costs five units, so n signs and the terminator need 5n + 1
    // against a buffer of 4n + 10. Ten signs would need 51 of 50 units, hence the counts around
    // ten.
    for (int count : {1, 10, 11, 12, 100, 1000}) {
        const QString line(count, QLatin1Char('#'));
        const TokenizedLine tokenized = tokenizeLine(c, line);
        EXPECT_EQ(tokenized.fault(line), QString()) << count;
        // Style switches with no text between them leave no run, so the whole line decodes as a
        // single run of style 6.
        EXPECT_EQ(tokenRunsLine(tokenized.runs), QStringLiteral("6:") + line) << count;
    }
    const QString mixed = QStringLiteral("#a#b##c(#)");
    EXPECT_EQ(tokenizeLine(c, mixed).fault(mixed), QString());
}

TEST(StandardParser, LanguagesDifferInTheirWordLists)
{
    struct Language {
        CodeEditStandardParser* parser;
        int words;
    };
    CodeEditCParser c;
    CodeEditXCParser xc;
    CodeEditMDParser md;
    CodeEditJavaParser java;
    CodeEditJavaScriptParser javaScript;
    CodeEditSTAPLParser stapl;
    CodeEditBatchParser batch;
    CodeEditIARLinkScriptParser linkScript;
    for (const Language& language :
         {Language{&c, 109}, Language{&xc, 57}, Language{&md, 19}, Language{&java, 50}, Language{&javaScript, 56},
          Language{&stapl, 70}, Language{&batch, 34}, Language{&linkScript, 81}}) {
        EXPECT_EQ(language.parser->primaryKeywords.size(), language.words);
        // The call returns how many entries it removed, so 0 also means that the parser's list is
        // left as it was for the lookups below.
        EXPECT_EQ(language.parser->primaryKeywords.removeDuplicates(), 0);
        EXPECT_TRUE(language.parser->secondaryKeywords.isEmpty());
        EXPECT_TRUE(language.parser->directiveKeywords.isEmpty());
        EXPECT_EQ(language.parser->lineCommentStarts, QStringList{"//"});
        // Joining the two marks checks both at once; the batch and link script parsers share them
        // with C.
        EXPECT_EQ(language.parser->blockCommentStart + language.parser->blockCommentEnd, QStringLiteral("/**/"));
    }
    EXPECT_EQ(runsOf(xc, "chanend par class"), runs({"3:chanend", "0: ", "3:par", "0: class"}));
    // MD lower-cases before its lookup.
    EXPECT_EQ(runsOf(md, "MODULE Module R w x"),
              runs({"3:MODULE", "0: ", "3:Module", "0: ", "3:R", "0: ", "3:w", "0: x"}));
    // The same words as for MD, but C has neither as a keyword.
    EXPECT_EQ(runsOf(c, "MODULE module"), runs({"0:MODULE module"}));
    EXPECT_EQ(runsOf(md, "#include x"), runs({"6:#include", "0: x"}));
    EXPECT_EQ(runsOf(javaScript, "var f = function(x) { return typeof x; }"),
              runs({"3:var", "0: f ", "7:=", "0: ", "3:function", "7:(", "0:x", "7:)", "0: ", "7:{", "0: ", "3:return",
                    "0: ", "3:typeof", "0: x", "7:;", "0: ", "7:}"}));
    EXPECT_EQ(runsOf(java, "final class A extends B"),
              runs({"3:final", "0: ", "3:class", "0: A ", "3:extends", "0: B"}));
    // STAPL words only in upper case; "CHR$" is looked up as "CHR"; an
    // apostrophe comment reads as a character literal.
    EXPECT_EQ(runsOf(stapl, "DRSCAN drscan CHR$(1);"),
              runs({"3:DRSCAN", "0: drscan ", "9:CHR$", "7:(", "1:1", "7:);"}));
    EXPECT_EQ(runsOf(stapl, "' a note"), runs({"1:' a note"}));
    EXPECT_EQ(runsOf(stapl, "x; 'it's"), runs({"0:x", "7:;", "0: ", "1:'it'", "0:s"}));
    // Starts at 1 so that the 0 expected below, for one opening and one closing brace, cannot be
    // just the initial value.
    int delta = 1;
    EXPECT_EQ(runsOf(linkScript, "place in ROM_region { readonly };", 0, &delta),
              runs({"3:place", "0: ", "3:in", "0: ROM_region ", "7:{", "0: ", "3:readonly", "0: ", "7:};"}));
    EXPECT_EQ(delta, 0);
}

TEST(BatchParser, RemarkLinesBeginWithRemAfterBlanks)
{
    CodeEditBatchParser batch;
    // Only the first three letters decide, so "remark" and "REMOVE x" are remarks as well. A
    // leading tab is not skipped as a blank: that line is tokenized normally and "rem" gets the
    // keyword style. Other keywords are matched in lower case only, as "ECHO OFF" shows.
    expectGoldenRows(batch, {
                                {"   REM copy files", runs({"2:   REM copy files"})},
                                {"rem", runs({"2:rem"})},
                                {"remark", runs({"2:remark"})},
                                {"REMOVE x", runs({"2:REMOVE x"})},
                                {"\trem x", runs({"0:\\t", "3:rem", "0: x"})},
                                {"echo off", runs({"3:echo", "0: off"})},
                                {"ECHO OFF", runs({"0:ECHO OFF"})},
                                {"re", runs({"0:re"})},
                            });
    // A remark keeps the state of the line before it.
    EXPECT_EQ(statesAfter(batch, {"set x=\"a\\", "rem b", "c\""}), (std::vector<int>{34, 34, 0}));
}

} // namespace
