// The parsing, conditional-compilation and locals words at the prompt.

#include "ForthTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs short Forth lines and compares the error text and the remaining stack with what is
// expected. runCases gives each case its own ForthFixture, so definitions and stack cells pass
// between the lines of a case but not between cases. Tests that look at the interpreter's state,
// its warnings or several errors in turn use a fixture directly.
struct LineCase {
    // Lines run one after another on one interpreter; the last one's error
    // and the final stack are checked.
    std::vector<const char*> lines;
    // In the format of ForthFixture::stack(): bottom first, strings in quotes, empty for an empty
    // stack.
    std::string stack;
    std::string error;
};

// Each run overwrites error, so an earlier line may fail on purpose and the next one shows what it
// left behind. A case needs at least one line, since back() is used.
void runCases(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        ForthFixture f;
        std::string error;
        for (const char* line : c.lines)
            error = f.run(line);
        EXPECT_EQ(error, c.error) << c.lines.back();
        EXPECT_EQ(f.stack(), c.stack) << c.lines.back();
    }
}

} // namespace

TEST(ParsingWords, TakeTextFromTheLine)
{
    // WORD skips leading blanks and returns capitals; 288 is 256 + 32 and still yields "X". PARSE
    // skips nothing: in "32 PARSE  5" the second blank ends an empty string and 5 runs as a
    // number. An error ends the line but keeps the cells below, as the 1 before UNUSED shows,
    // while an argument of the wrong kind is used up.
    runCases({
        {{"32 WORD   hello"}, "\"HELLO\"", ""},
        {{"288 WORD x"}, "\"X\"", ""},
        {{"32 PARSE  5"}, "\"\" 5", ""},
        {{"44 PARSE a,7"}, "\"a\" 7", ""},
        {{"44 PARSE"}, "\"\"", ""},
        {{"CHAR abc"}, "\"a\"", ""},
        {{"CHAR"}, "0", ""},
        {{"S\" Hi there\" COUNT"}, "\"Hi there\" 8", ""},
        {{"S\" \" COUNT"}, "\"\" 0", ""},
        {{"S\" open"}, "\"open\"", ""},
        {{": G S\" x\" ; G G"}, "\"x\" \"x\"", ""},
        {{"1 \\ 2 3"}, "1", ""},
        {{"1 ( 2 ) 3"}, "1 3", ""},
        {{"1 ( 2"}, "1", "unexpected EOF"},
        {{"REFILL SOURCE-ID"}, "0 0", ""},
        {{"1 UNUSED 2"}, "1", "unimplemented word"},
        {{"SAVE-INPUT"}, "", "unimplemented word"},
        {{"RESTORE-INPUT"}, "", "unimplemented word"},
        {{"CONVERT"}, "", "olsolescent feature"},
        {{"QUERY"}, "", "olsolescent feature"},
        {{"WORD"}, "", "stack underflow"},
        {{"COUNT"}, "", "stack underflow"},
        {{"S\" x\" PARSE"}, "", "invalid argument: unrelocated literal required"},
        {{"5 COUNT"}, "", "invalid argument: string required"},
    });
}

TEST(ParsingWords, CompiledStringNeedsAnOpenDefinition)
{
    ForthFixture f;
    EXPECT_EQ(f.run("] S\" x\""), "no current definition");
    // The error also leaves compilation state; otherwise the next line would be compiled instead
    // of run.
    EXPECT_EQ(f.interp->state, 0);
}

TEST(ConditionalWords, SelectText)
{
    // Skipping counts nested [IF]s, so the inner [ELSE] and [THEN] of the third case are passed
    // over and 5 runs. It ignores "(" comments, so a [THEN] inside one ends the skip and the ")"
    // is undefined, but a backslash hides the rest of the line. 0E and an empty string count as
    // true. [DEFINED] gives 0 for a local.
    runCases({
        {{"0 [IF] 1 [ELSE] 2 [THEN] 3"}, "2 3", ""},
        {{"1 [IF] 1 [ELSE] 2 [THEN] 3"}, "1 3", ""},
        {{"0 [IF] 1 [IF] 2 [ELSE] 3 [THEN] 4 [ELSE] 5 [THEN]"}, "5", ""},
        {{"1 [IF] 1 [ELSE] 0 [IF] 2 [ELSE] 3 [THEN] 4 [THEN] 5"}, "1 5", ""},
        {{"0 [if] 1 [then] 2"}, "2", ""},
        {{"0E [IF] 1 [THEN]"}, "1", ""},
        {{"S\" \" [IF] 1 [THEN]"}, "1", ""},
        {{"0 [IF] ( [THEN] ) 2"}, "", "undefined word: )"},
        {{"0 [IF] \\ [THEN]"}, "", "[IF] has no matching [THEN]"},
        {{"0 [IF] 1", "[THEN] 2"}, "2", ""},
        {{"1 [IF] 2 [ELSE] 3"}, "2", "[IF] has no matching [THEN]"},
        {{"[IF]"}, "", "stack underflow"},
        {{"[DEFINED] DUP [UNDEFINED] DUP [DEFINED] NOPE [UNDEFINED] nope"}, "-1 0 0 -1", ""},
        {{": X TEMPS| A | [DEFINED] A LITERAL [DEFINED] DUP LITERAL ; X"}, "0 -1", ""},
        {{": X [ 0 ] [IF] 1 [ELSE] 2 [THEN] ; X"}, "2", ""},
    });
}

TEST(ConditionalWords, FirstCaseErrorTextIsTheSkipOne)
{
    ForthFixture f;
    // The failed skip consumed the line; nothing after it ran.
    EXPECT_EQ(f.run("7 0 [IF] 1 2 3"), "[IF] has no matching [THEN]");
    // The 7 lies below the flag that [IF] took, and the error does not clear the stack.
    EXPECT_EQ(f.stack(), "7");
}

TEST(LocalsWords, DeclareAndRefuseToRun)
{
    // Locals can be declared and compiled, but using one fails at run time; TEMPS| alone does not
    // stop A from leaving 5. A local named DUP hides the built-in word only until its definition
    // ends, so a later 1 DUP gives 1 1. A list without its closing bar ends with the line.
    runCases({
        {{": A TEMPS| X Y | 5 ; A"}, "5", ""},
        {{": A LOCALS| X | ; 1 A"}, "1", "host execution of this word not supported"},
        {{": A TEMPS| X | X ; A"}, "", "local variable execution not supported"},
        {{": A TEMPS| DUP | 1 DUP ; A"}, "1", "local variable execution not supported"},
        {{": A TEMPS| DUP | ; 1 DUP"}, "1 1", ""},
        {{": A TEMPS| X Y", "Y ; A"}, "", "local variable execution not supported"},
        {{": A [ S\" X\" (LOCAL) ] X ; 1 A"}, "1", "host execution of this word not supported"},
        {{": A [ S\" x\" (TEMP) ] ;", "A"}, "", "host execution of this word not supported"},
        {{": A [ 5 (LOCAL) ] ;"}, "", "invalid argument: string required"},
        {{": A [ (LOCAL) ] ;"}, "", "stack underflow"},
        {{"S\" X\" (LOCAL)"}, "\"X\"", "no current definition"},
        {{"LOCALS| A |"}, "", "no current definition"},
        {{"TEMPS| A |"}, "", "no current definition"},
        {{": A TEMPS| X | ['] X ;"}, "", "undefined word: X"},
        // A failed definition takes its locals with it.
        {{": A LOCALS| DUP | FOO", "1 DUP"}, "1 1", ""},
        {{": A TEMPS| X | 3 TO X ; A"}, "3", "host execution of this word not supported"},
    });
}

TEST(LocalsWords, EachDefinitionWithLocalsTakesAWordList)
{
    ForthFixture f;
    // FORTH is one of the eight lists.
    for (int i = 1; i < ForthInterpreter::maxWordLists; ++i)
        ASSERT_EQ(f.run(": A TEMPS| X | ;"), "") << i;
    // With eight lists in total the loop's seven definitions use up the rest; redefining A frees
    // none. C declares no locals and so still compiles.
    EXPECT_EQ(f.run(": B TEMPS| X | ;"), "search order overflow");
    EXPECT_EQ(f.run(": C ;"), "");
}

TEST(LocalsWords, RedeclaredLocalWarns)
{
    ForthFixture f;
    EXPECT_EQ(f.run(": A TEMPS| X X | ;"), "");
    // value(0) yields an empty string when there is no warning, so the check fails without an
    // index error.
    EXPECT_EQ(f.messages.warnings.value(0).toStdString(), "redefining X in vocabulary ANON-WORDLIST");
}
