// The outer interpreter and the defining, control-flow and compiling words.

#include "CommaLocale.h"
#include "ForthTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Writes a source file into dir and includes it.
// Includes a file of those contents; the text of the error that leaves it,
// empty when none does.
QString includeFile(ForthFixture& f, const QTemporaryDir& dir, const char* name, const QByteArray& contents)
{
    // The file is written and closed before it is opened for inclusion, so the interpreter reads
    // the complete contents from disk.
    QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    int64_t fileId = -1;
    int error = -1;
    EXPECT_TRUE(f.interp->openIncludeFile(path, "r", fileId, error));
    EXPECT_EQ(error, 0);
    // includeSource is called directly and not through a word in an evaluated line. A
    // ForthException therefore arrives here still unreported, which is why callers check the
    // returned text and expect messages.errors to stay empty.
    try {
        f.interp->includeSource(fileId);
    } catch (const ForthException& exception) {
        return forthThrowText(exception);
    }
    return QString();
}

} // namespace

TEST(ForthInterpreter, Numbers)
{
    // Without an E a number is an integer, and characters after its digits may be ignored: 12AB
    // gives 12. At the prompt integers wrap to 32 signed bits, so $FFFFFFFF gives -1 and
    // 4294967296 gives 0. A missing mantissa counts as zero, so a lone E gives 0f. What stood
    // before an unknown word stays on the stack and what follows is not run: "1 2 FOO 3" leaves 1
    // 2.
    struct Case {
        const char* line;
        std::string stack;
        std::string error;
    } cases[] = {
        {"$FF -$10 %101 12AB #12 +42 -42", "255 -16 5 12 12 42 -42", ""},
        {"1E3 1E 1.5E3 E -2.5E-1", "1000f 1f 1500f 0f -0.25f", ""},
        {"$FFFFFFFF", "-1", ""},
        {"$7FFFFFFF 4294967296", "2147483647 0", ""},
        {"1 dup", "1 1", ""},
        {"1.5", "", "undefined word: 1.5"},
        {"1..2", "", "undefined word: 1..2"},
        {"7 $", "7", "undefined word: $"},
        {"-%", "", "undefined word: -%"},
        {"$G", "", "undefined word: $G"},
        {"", "", ""},
        {" \t  ", "", ""},
        {"1 2 FOO 3", "1 2", "undefined word: FOO"},
        {"foo", "", "undefined word: FOO"},
    };
    for (const Case& c : cases) {
        // A fresh interpreter for each case keeps values left by a failing line out of the next
        // comparison.
        ForthFixture f;
        EXPECT_EQ(f.run(c.line), c.error) << c.line;
        EXPECT_EQ(f.stack(), c.stack) << c.line;
    }

    // A compiled literal is not wrapped as at the prompt: inside a definition $FFFFFFFF comes back
    // as 4294967295, where the table above has -1.
    ForthFixture f;
    EXPECT_EQ(f.run(": BIG $FFFFFFFF 1E ; BIG"), "");
    EXPECT_EQ(f.stack(), "4294967295 1f");
}

TEST(ForthInterpreter, NumbersIgnoreTheLocale)
{
    CommaNumericLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    // Proves that the comma locale is really in force: strtod stops at the point and reads 2.
    // Without this check the test could pass under a locale that changes nothing.
    ASSERT_EQ(strtod("2.5", nullptr), 2.0);
    ForthFixture f;
    EXPECT_EQ(f.run("2.5E0 -1.25E"), "");
    // The locale is put back before the stack is turned into text, so only the reading of the
    // numbers runs under the decimal comma.
    comma.restore();
    EXPECT_EQ(f.stack(), "2.5f -1.25f");
}

TEST(ForthInterpreter, ErrorTexts)
{
    // The control-flow texts depend on what lies below on the control stack. ":" leaves a record
    // of its own, so in ": X BEGIN REPEAT ;" REPEAT finds that record where it wants one from
    // WHILE and reports a mismatch. CREATE leaves none, so "CREATE Q BEGIN REPEAT" runs out of
    // records and reports an underflow. A finished definition stays current but sealed, hence the
    // text for ": X ; RECURSE".
    struct Case {
        const char* line;
        std::string error;
    } cases[] = {
        {": Y BEGIN ELSE", "control structure mismatch: no <orig> on control stack; missing IF?"},
        {"THEN", "no current definition"},
        {"1E 2 +", "invalid argument: invalid operand combination"},
        {"' DUP >BODY", "DUP does not have a PFA"},
        {"5 VALUE V ' V >BODY", ">BODY not allowed on imported word V"},
        {"3 CONSTANT K 1 TO K", "no store method defined: K"},
        {"1 TO NOWHERE", "undefined word: NOWHERE"},
        {"3 EXECUTE", "invalid address: not a code address"},
        {"[", "interpreting a compile-only word"},
        {"] 1", "no current definition"},
        {"['] DUP", "interpreting a compile-only word"},
        {"3 CONSTANT K IMMEDIATE", "no current definition"},
        {"+LOOP", "control structure mismatch: control stack underflow"},
        {"I", "no current definition"},
        {": X I ;", "control structure mismatch: I not in DO-LOOP"},
        {": X 2 0 DO J LOOP ;", "control structure mismatch: J not in DO-LOOP"},
        {": X THEN ;", "control structure mismatch: no <orig> on control stack; missing IF?"},
        {"CREATE Q BEGIN REPEAT", "control structure mismatch: control stack underflow"},
        {": X BEGIN REPEAT ;", "control structure mismatch: no <orig> on control stack; missing WHILE?"},
        {": X IF ;", "control structure mismatch: no <colon-sys> on control stack; unterminated control structure?"},
        {": X LOOP ;", "control structure mismatch: no <do-sys> on control stack; missing DO?"},
        {": X 1 OF ;", "control structure mismatch: OF not within CASE"},
        {": X CASE ENDOF ;", "control structure mismatch: ENDOF not matched with OF"},
        {": X ENDCASE ;", "control structure mismatch: ENDCASE not matched with CASE"},
        {": X 2 0 DO 2 0 DO J LOOP LOOP ; X", "unimplemented word"},
        {": X ; RECURSE", "sealed definition: X"},
        {"DOES>", "interpreting a compile-only word"},
        {": X POSTPONE NOWHERE ;", "undefined word: NOWHERE"},
    };
    for (const Case& c : cases) {
        ForthFixture f;
        EXPECT_EQ(f.run(c.line), c.error) << c.line;
        // Whatever the error, the interpreter must be back in interpretation state with no
        // definition and no control records, or the next line would be compiled into the remains
        // of this one.
        EXPECT_EQ(f.interp->state, 0) << c.line;
        EXPECT_EQ(f.interp->currentDefinition, nullptr) << c.line;
        EXPECT_EQ(f.interp->controlStack.depth(), 0) << c.line;
        // The error is reported exactly once, with the same text that evaluate returns. The
        // assertion also guards the index on the next line.
        ASSERT_EQ(f.messages.errors.size(), 1) << c.line;
        EXPECT_EQ(f.messages.errors[0].toStdString(), c.error);
    }
}

TEST(ForthInterpreter, AFailedDefinitionIsNeverEntered)
{
    ForthFixture f;
    // A definition may span lines: the end of a line leaves it open, with state still 1.
    EXPECT_EQ(f.run(": NEW 1 2"), "");
    EXPECT_EQ(f.interp->state, 1);
    // The error gives up the whole definition, including the part from the line before, and the
    // ";" after FOO is not reached.
    EXPECT_EQ(f.run("FOO ;"), "undefined word: FOO");
    EXPECT_EQ(f.interp->state, 0);
    EXPECT_EQ(f.run("NEW"), "undefined word: NEW");
    // The stale records and locals of the failed definition are gone.
    EXPECT_EQ(f.run(": A 10 0 DO FOO"), "undefined word: FOO");
    // LEAVE looks for an enclosing DO. If the record of A's unfinished loop had survived, it would
    // be accepted here and tied to a loop of another definition.
    EXPECT_EQ(f.run(": B LEAVE ;"), "control structure mismatch: LEAVE not in DO-LOOP");
    // The same failure again, but with the DO on an earlier line than the error, so the records to
    // clear were not made by the failing line.
    EXPECT_EQ(f.run(": A 10 0 DO"), "");
    EXPECT_EQ(f.run("FOO"), "undefined word: FOO");
    EXPECT_EQ(f.interp->controlStack.depth(), 0);
    EXPECT_EQ(f.interp->localsWordList, nullptr);
    EXPECT_EQ(f.run(": B 1 ; B"), "");
    EXPECT_EQ(f.stack(), "1");
}

TEST(ForthInterpreter, TheHundredAndFirstControlRecordIsRefused)
{
    ForthFixture f;
    EXPECT_EQ(f.run(": W"), "");
    // ":" has already put one record on the control stack, so 99 BEGINs fill it to its limit of
    // 100.
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(f.run("BEGIN"), "");
    EXPECT_EQ(f.interp->controlStack.depth(), 100);
    EXPECT_EQ(f.run("BEGIN"), "control structure mismatch: control stack overflow");
    EXPECT_EQ(f.interp->controlStack.depth(), 0);
    // Failures never pile up records.
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(f.run(": X BEGIN IF FOO"), "undefined word: FOO");
    // Each failed line above had made three records, for ":", BEGIN and IF. Had they been kept,
    // the 34th line would have passed the limit of 100 and failed with an overflow instead of the
    // unknown word.
    EXPECT_EQ(f.run(": X BEGIN 1 UNTIL ; X"), "");
}

TEST(ForthInterpreter, Redefinitions)
{
    ForthFixture f;
    // The new DUP takes over at once: it pushes 7 instead of copying the 1.
    EXPECT_EQ(f.run(": DUP 7 ; 1 DUP"), "");
    EXPECT_EQ(f.stack(), "1 7");
    ASSERT_EQ(f.messages.warnings.size(), 1);
    EXPECT_EQ(f.messages.warnings[0].toStdString(), "redefining built-in DUP in vocabulary FORTH");

    // Words typed at the prompt are never built-in.
    f.messages.warnings.clear();
    EXPECT_EQ(f.run(": X 1 ;"), "");
    // TWICE keeps the X it was compiled with. Redefining X afterwards changes only later uses, so
    // TWICE pushes 1 1 and the X typed after it pushes 2.
    EXPECT_EQ(f.run(": TWICE X X ; : X 2 ; TWICE X"), "");
    EXPECT_EQ(f.stack(), "1 7 1 1 2");
    // Redefining a user's word gives two messages, the second pointing at the earlier definition.
    // A built-in gives just the first, as seen with DUP above.
    EXPECT_EQ(f.messages.warnings, QStringList({QStringLiteral("redefining X in vocabulary FORTH"),
                                                QStringLiteral("X previously defined here")}));

    // A list without an owner word.
    f.messages.warnings.clear();
    f.interp->currentWordList = f.interp->makeWordList(nullptr);
    EXPECT_EQ(f.run("VARIABLE Q 1 CONSTANT Q"), "");
    EXPECT_EQ(f.messages.warnings.value(0).toStdString(), "redefining Q in vocabulary ANON-WORDLIST");

    // The colon definitions of DOES> parts share one name.
    f.messages.warnings.clear();
    // Back to the FORTH list, since the warning names the list that new words go into and would
    // otherwise still say ANON-WORDLIST.
    f.interp->currentWordList = f.interp->forthWordList;
    EXPECT_EQ(f.run(": D1 CREATE DOES> ; : D2 CREATE DOES> ;"), "");
    EXPECT_EQ(f.messages.warnings.value(0).toStdString(), "redefining DOES>-DOES> in vocabulary FORTH");

    // Without a message interface nothing is said.
    f.interp->messageInterface = nullptr;
    // Detaching the interface silences the warning but not the definition, which still succeeds.
    // shadowFileWords is called with the interface detached in the same way when it replaces the
    // built-in file words.
    f.messages.warnings.clear();
    EXPECT_EQ(f.run(": DROP ;"), "");
    EXPECT_TRUE(f.messages.warnings.isEmpty());
}

TEST(ForthInterpreter, RedefinitionsInAFileNameTheirLocations)
{
    ForthFixture f;
    QTemporaryDir dir;
    EXPECT_EQ(includeFile(f, dir, "words.fs", ": X 1 ;\n\n  : X 2 ;\n: DUP ;"), QString());
    QString path = dir.filePath(QStringLiteral("words.fs"));
    EXPECT_EQ(f.messages.warnings, QStringList({QStringLiteral("redefining X in vocabulary FORTH"),
                                                QStringLiteral("X previously defined here"),
                                                QStringLiteral("redefining built-in DUP in vocabulary FORTH")}));
    EXPECT_EQ(f.messages.warningLocations,
              QStringList({path + QLatin1String(":3"), path + QLatin1String(":1"), path + QLatin1String(":4")}));
    EXPECT_TRUE(f.messages.errors.isEmpty());
}

TEST(ForthInterpreter, IncludedFiles)
{
    ForthFixture f;
    QTemporaryDir dir;
    // The last line has no line feed; a carriage return ends a line too.
    EXPECT_EQ(includeFile(f, dir, "ok.fs", "1 2\r\n: THREE 3 ;\rTHREE"), QString());
    EXPECT_EQ(f.stack(), "1 2 3");
    EXPECT_TRUE(f.messages.errors.isEmpty());
    EXPECT_EQ(f.interp->source, nullptr);
    // A finished file is closed, but its entry stays in includeSources with a null file. Ids are
    // positions in that list, so they go on counting up.
    EXPECT_EQ(f.interp->includeSources.back()->file, nullptr);

    // An error ends the file and leaves it with the file's name and line; the
    // one who takes it reports it.
    EXPECT_EQ(includeFile(f, dir, "bad.fs", "4\nFOO\n5\n"),
              dir.filePath(QStringLiteral("bad.fs")) + QStringLiteral(":2: undefined word: FOO"));
    // The 4 from before the error stays on the stack, while the 5 on the line after it is never
    // read.
    EXPECT_EQ(f.stack(), "1 2 3 4");
    EXPECT_TRUE(f.messages.errors.isEmpty());
    EXPECT_EQ(f.interp->includeSources.back()->file, nullptr);
    EXPECT_EQ(f.interp->source, nullptr);

    // A line longer than 255 characters is refused by its file and number.
    EXPECT_EQ(includeFile(f, dir, "long.fs", "6\n" + QByteArray(300, '7') + "\n8\n"),
              dir.filePath(QStringLiteral("long.fs")) +
                  QStringLiteral(":2: invalid argument: line longer than 255 characters"));
    EXPECT_EQ(f.stack(), "1 2 3 4 6");

    // A word that includes a file goes on after it; an error in the file ends
    // the word and the line.
    int64_t fileId = -1;
    int error = 0;
    f.interp->dataStack.setDepth(0);
    // In the first round the file pushes 10 20, W goes on with 2 and the line with 3. In the
    // second the file pushes 30 and fails at FOO, so neither 40 nor the 2 and 3 of the includers
    // follow. Together that leaves 10 20 2 3 30.
    for (const char* contents : {"10 20", "30 FOO 40"}) {
        QFile file(dir.filePath(QStringLiteral("nested.fs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        ASSERT_TRUE(f.interp->openIncludeFile(file.fileName(), "r", fileId, error));
        // The id is pushed before the line is evaluated. Compiling W does not touch it, so
        // INCLUDE-FILE finds it when W runs.
        f.interp->dataStack.push(ForthCell(fileId));
        EXPECT_EQ(f.run(": W INCLUDE-FILE 2 ; W 3"),
                  contents[0] == '1' ? "" : file.fileName().toStdString() + ":1: undefined word: FOO");
    }
    EXPECT_EQ(f.stack(), "10 20 2 3 30");

    EXPECT_FALSE(f.interp->openIncludeFile(dir.filePath(QStringLiteral("none.fs")), "r", fileId, error));
    EXPECT_EQ(error, ENOENT);
    // File ids start at 1; a failed open leaves the id alone.
    EXPECT_EQ(fileId, 5);
}

TEST(ForthInterpreter, LongLinesAreRefused)
{
    ForthFixture f;
    // 255 characters is the longest line accepted, and blanks count towards the length.
    QByteArray exact(255, ' ');
    exact[0] = '1';
    EXPECT_EQ(f.interp->evaluate(exact).toStdString(), "");
    // 302 characters, nearly all of them blanks. The line is refused before any of it runs, so the
    // 2 is not pushed and the stack keeps only the 1 from the line before.
    QByteArray line = "2 " + QByteArray(300, ' ');
    QString error = f.interp->evaluate(line);
    EXPECT_TRUE(error.startsWith(QLatin1String("invalid argument: line longer than 255 characters: 2 ")))
        << qPrintable(error);
    EXPECT_EQ(f.stack(), "1");
    EXPECT_EQ(f.interp->source, nullptr);
}

TEST(ForthInterpreter, ParseWordAtTheEndOfALine)
{
    ForthFixture f;
    StringSource source(QByteArray("AB"));
    // The source is a local object set by hand, without evaluate, so it must be taken out again
    // below before the interpreter runs other lines.
    f.interp->source = &source;
    f.interp->toIn = 0;
    EXPECT_EQ(f.interp->parseWord(' ', false, false).toStdString(), "AB");
    EXPECT_EQ(f.interp->toIn, 2);
    QString empty = f.interp->parseWord(' ', false, false);
    // At the end of a line parseWord gives an empty string that is not null, and callers can tell
    // the two apart.
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull());
    f.interp->source = nullptr;

    // ":" at the end of a line enters a word under the empty name, which "'"
    // at the end of a line then finds.
    EXPECT_EQ(f.run(":"), "");
    EXPECT_EQ(f.run("42 ;"), "");
    EXPECT_EQ(f.run("'"), "");
    EXPECT_EQ(f.run("EXECUTE"), "");
    EXPECT_EQ(f.stack(), "42");
}

TEST(ForthInterpreter, CountedLoops)
{
    // A loop ends when its index reaches or passes the limit: by 3 from 0 to 10 it goes 0 3 6 9
    // and stops at 12, and downwards from 10 to 0 it stops on reaching 0, so 1 is the last index
    // pushed. DO tests only after the body, so "0 0 DO" runs once, while ?DO skips the body when
    // both bounds are equal.
    struct Case {
        const char* definition;
        std::string stack;
    } cases[] = {
        {": X 10 0 DO I 3 +LOOP ;", "0 3 6 9"},
        {": X 10 0 DO I 4 +LOOP ;", "0 4 8"},
        {": X 0 10 DO I -1 +LOOP ;", "10 9 8 7 6 5 4 3 2 1"},
        {": X 3 0 DO I LOOP ;", "0 1 2"},
        {": X 0 0 DO I LOOP ;", "0"},
        {": X 5 5 ?DO I LOOP 7 ;", "7"},
        {": X 3 0 ?DO I LOOP ;", "0 1 2"},
        {": X 10 0 DO I I 2 = IF LEAVE THEN LOOP 9 ;", "0 1 2 9"},
        // LEAVE of an inner loop: the outer loop goes on with its own frame.
        {": X 3 0 DO 5 0 DO I 1 = IF LEAVE THEN LOOP I LOOP ;", "0 1 2"},
        {": X 2 0 DO 2 0 DO I LOOP 10 I + LOOP ;", "0 1 10 0 1 11"},
    };
    for (const Case& c : cases) {
        ForthFixture f;
        EXPECT_EQ(f.run(c.definition), "") << c.definition;
        EXPECT_EQ(f.run("X"), "") << c.definition;
        EXPECT_EQ(f.stack(), c.stack) << c.definition;
        EXPECT_TRUE(f.interp->loopStack.empty()) << c.definition;
    }
}

TEST(ForthInterpreter, LoopFramesBelongToTheirDefinition)
{
    ForthFixture f;
    // F leaves its loop by EXIT at index 5, so it pushes 5 and never reaches the -1. EXIT has to
    // drop the loop's frame on the way out.
    EXPECT_EQ(f.run(": F 10 0 DO I 5 = IF I EXIT THEN LOOP -1 ;"), "");
    EXPECT_EQ(f.run(": G 0 3 0 DO F DROP I + LOOP ;"), "");
    EXPECT_EQ(f.run("G"), "");
    EXPECT_EQ(f.stack(), "3");
    EXPECT_TRUE(f.interp->loopStack.empty());

    // An error inside a loop empties the loop stack.
    EXPECT_EQ(f.run(": H 10 0 DO I 3 = IF 0 EXECUTE THEN LOOP ; H"), "invalid address: not a code address");
    EXPECT_TRUE(f.interp->loopStack.empty());
    EXPECT_EQ(f.run("' G EXECUTE"), "");
    EXPECT_EQ(f.stack(), "3 3");
}

TEST(ForthInterpreter, Conditionals)
{
    ForthFixture f;
    EXPECT_EQ(f.run(": SIGN DUP 0 < IF DROP -1 ELSE 0 = IF 0 ELSE 1 THEN THEN ;"), "");
    EXPECT_EQ(f.run("-5 SIGN 0 SIGN 8 SIGN"), "");
    EXPECT_EQ(f.stack(), "-1 0 1");
    // COUNTDOWN keeps each value and stops once it has made a 0: from 3 it leaves 3 2 1 0. W then
    // counts -2 up to 0 and leaves that single 0, and SKIP jumps over the 5 and pushes 6.
    EXPECT_EQ(f.run(": COUNTDOWN BEGIN DUP 1 - DUP 0 = UNTIL ; 3 COUNTDOWN"), "");
    EXPECT_EQ(f.run(": W BEGIN DUP 0 < WHILE 1 + REPEAT ; -2 W"), "");
    EXPECT_EQ(f.run(": SKIP AHEAD 5 THEN 6 ; SKIP"), "");
    EXPECT_EQ(f.stack(), "-1 0 1 3 2 1 0 0 6");
    // The last definition stays current once sealed.
    EXPECT_EQ(f.run("1E IF"), "sealed definition: SKIP");
    // A condition must be an integer: IF refuses the float 1E rather than taking it as true.
    EXPECT_EQ(f.run(": T IF 1 THEN ; 1E T"), "invalid argument: unrelocated literal required");
}

TEST(ForthInterpreter, CaseStatements)
{
    // ENDCASE drops the value that no OF matched, so "99 7 C" loses the 7 and keeps the 99 below
    // it. The float 1E does not match "1 OF" and is dropped as well.
    struct Case {
        const char* setup;
        std::string stack;
    } cases[] = {
        {"1 C", "10"},
        {"2 C", "20"},
        {"99 7 C", "99"},
        {"1E C", ""},
    };
    for (const Case& c : cases) {
        ForthFixture f;
        EXPECT_EQ(f.run(": C CASE 1 OF 10 ENDOF 2 OF 20 ENDOF ENDCASE ;"), "");
        EXPECT_EQ(f.run(c.setup), "") << c.setup;
        EXPECT_EQ(f.stack(), c.stack) << c.setup;
    }

    // OF never matches floats or strings, equal or not.
    ForthFixture f;
    // The unknown word gives up this first MATCH, so the next line defines the name anew.
    EXPECT_EQ(f.run(": MATCH CASE OF 1 ENDOF 0 SWAP-FREE ENDCASE ;"), "undefined word: SWAP-FREE");
    EXPECT_EQ(f.run(": MATCH CASE OF 1 ENDOF ENDCASE ;"), "");
    for (const ForthCell& cell : {ForthCell(2.0), ForthCell(QStringLiteral("s"))}) {
        // MATCH has no constant of its own, so OF compares the two cells pushed here. As they do
        // not match, OF drops one and ENDCASE the other, which leaves the stack empty. Two equal
        // integers, as in "3 3 MATCH" below, are both consumed and the branch pushes 1.
        f.interp->dataStack.push(cell);
        f.interp->dataStack.push(cell);
        EXPECT_EQ(f.run("MATCH"), "");
        EXPECT_EQ(f.stack(), "");
    }
    EXPECT_EQ(f.run("3 3 MATCH"), "");
    EXPECT_EQ(f.stack(), "1");
}

TEST(ForthInterpreter, DefiningWords)
{
    ForthFixture f;
    EXPECT_EQ(f.run(": CONST CREATE , DOES> @ ; 5 CONST FIVE 6 CONST SIX FIVE SIX"), "");
    EXPECT_EQ(f.stack(), "5 6");
    // ARR pushes the address of its first cell, and adding 1 moves on by one whole cell, so the
    // fetch gives 2. >BODY yields the same address that ARR pushes.
    EXPECT_EQ(f.run("CREATE ARR 1 , 2 , ARR ARR 1 + @ ' ARR >BODY"), "");
    EXPECT_EQ(f.stack(), "5 6 addr:0 2 addr:0");
    f.interp->dataStack.setDepth(0);

    // TO works both at the prompt and compiled into SETV: V is 5, then 7, then 9.
    EXPECT_EQ(f.run("5 VALUE V V 7 TO V V : SETV TO V ; 9 SETV V"), "");
    EXPECT_EQ(f.stack(), "5 7 9");
    EXPECT_EQ(f.run("VARIABLE N 3 N ! N @ ' N >BODY @ 4 CONSTANT K K"), "");
    EXPECT_EQ(f.stack(), "5 7 9 3 3 4");
    f.interp->dataStack.setDepth(0);

    // A word is found only from its ";" on; RECURSE reaches it before.
    EXPECT_EQ(f.run(": X 1 ; : X X 2 ; X"), "");
    EXPECT_EQ(f.stack(), "1 2");
    f.interp->dataStack.setDepth(0);

    EXPECT_EQ(f.run(":NONAME 42 ; EXECUTE"), "");
    // The sum is worked out while LIT is being compiled, and LITERAL takes the 5 from the stack
    // into the definition. STATE pushes the state itself and not its address, which is why
    // fetching from it fails below.
    EXPECT_EQ(f.run(": LIT [ 2 3 + ] LITERAL ; LIT STATE : ST STATE ; ST"), "");
    EXPECT_EQ(f.stack(), "42 5 0 0");
    EXPECT_EQ(f.run("STATE @"), "invalid address: not a data address");
    f.interp->dataStack.setDepth(0);

    // IMMEDIATE after DOES> marks the DOES> part: created words run it at once.
    EXPECT_EQ(f.run(": MARK CREATE DOES> 77 ; IMMEDIATE MARK M"), "");
    // The 77 is already there before M has been used. M on the next line then adds only its data
    // address, shown as addr:0.
    EXPECT_EQ(f.stack(), "77");
    // FACT is not yet findable by name inside its own body, so it calls itself through RECURSE: 5
    // * 4 * 3 * 2 * 1 = 120.
    EXPECT_EQ(f.run("M : FACT DUP 1 = IF EXIT THEN DUP 1 - RECURSE * ; 5 FACT"), "");
    EXPECT_EQ(f.stack(), "77 addr:0 120");
}

TEST(ForthInterpreter, CompilingWords)
{
    ForthFixture f;
    // POSTPONE of an immediate word performs it when the containing word runs.
    EXPECT_EQ(f.run(": MYTHEN POSTPONE THEN ; IMMEDIATE : T 0 IF 1 MYTHEN 2 ; T"), "");
    // POSTPONE of an ordinary word compiles a call to it.
    EXPECT_EQ(f.run(": COMPILE-DUP POSTPONE DUP ; IMMEDIATE : D2 COMPILE-DUP ; 3 D2"), "");
    EXPECT_EQ(f.stack(), "2 3 3");
    f.interp->dataStack.setDepth(0);

    // [COMPILE] compiles a call even to an immediate word.
    EXPECT_EQ(f.run(": MYIF [COMPILE] IF ; IMMEDIATE : Z MYIF 1 ELSE 2 THEN ; 0 Z 5 Z"), "");
    // TK pushes the token of DUP, and EXECUTE turns 4 into 4 4. COMPILE, then fails because TK is
    // finished and sealed, so the 9 is not reached.
    EXPECT_EQ(f.run(": TK ['] DUP ; 4 TK EXECUTE ' + COMPILE, 9"), "sealed definition: TK");
    EXPECT_EQ(f.stack(), "2 1 4 4");
    // [CHAR] takes the first character of the next word, 97 for "a". With no word left on the line
    // it compiles 0, and the definition goes on with the next line.
    EXPECT_EQ(f.run(": CH [CHAR] abc [CHAR]"), "");
    EXPECT_EQ(f.run("; CH"), "");
    EXPECT_EQ(f.stack(), "2 1 4 4 97 0");
    // Between the brackets ADD is still open, so COMPILE, may add to it, unlike after the sealed
    // TK above.
    EXPECT_EQ(f.run(": ADD [ ' + COMPILE, ] ; 1 2 ADD"), "");
    EXPECT_EQ(f.stack(), "2 1 4 4 97 0 3");
    f.interp->dataStack.setDepth(0);

    // "'" and EXECUTE run defining words as the outer interpreter does.
    EXPECT_EQ(f.run("1 ' CONSTANT EXECUTE ONE ONE"), "");
    EXPECT_EQ(f.stack(), "1");
    // DROP removes the last value, so LITERAL has nothing to compile.
    EXPECT_EQ(f.run("DROP : S LITERAL ;"), "stack underflow");
}

TEST(ForthInterpreter, LiteralStringsAreCopied)
{
    ForthFixture f;
    f.interp->dataStack.push(ForthCell(QStringLiteral("text")));
    EXPECT_EQ(f.run(": S LITERAL ; S"), "");
    // Changing the popped string must not reach the one held in the definition. If both shared
    // their text, the second run of S would give "next".
    ForthCell pushed = f.interp->dataStack.pop();
    pushed.text[0] = QLatin1Char('n');
    EXPECT_EQ(f.run("S"), "");
    EXPECT_EQ(f.stack(), "\"text\"");
}

TEST(ForthInterpreter, RecursionIsBounded)
{
    ForthFixture f;
    EXPECT_EQ(f.run(": R RECURSE ; R"), "return stack overflow");
    EXPECT_EQ(f.interp->callDepth, 0);
    // 900 nested calls stay within the bound, so the limit stops runaway recursion without
    // refusing deep but finite recursion.
    EXPECT_EQ(f.run(": DEEP DUP 0 = IF EXIT THEN 1 - RECURSE ; 900 DEEP"), "");
    EXPECT_EQ(f.stack(), "0");
}

// Calls of one-word definitions nest as deeply as any other calls.
TEST(ForthInterpreter, ChainsOfOneWordDefinitionsAreBounded)
{
    ForthFixture f;
    EXPECT_EQ(f.run(": A0 1 ;"), "");
    // Each word calls the one before it, so A900 nests about 900 calls down to A0 and passes,
    // while A1200 goes beyond the bound.
    for (int i = 1; i <= 1200; ++i)
        EXPECT_EQ(f.run(QStringLiteral(": A%1 A%2 ;").arg(i).arg(i - 1).toLatin1().constData()), "");
    EXPECT_EQ(f.run("A900"), "");
    EXPECT_EQ(f.stack(), "1");
    EXPECT_EQ(f.run("A1200"), "return stack overflow");
    EXPECT_EQ(f.interp->callDepth, 0);
}

// The bound holds inside a thread with a 2 MiB stack, where native recursion
// without it would crash.
TEST(ForthInterpreter, RecursionIsBoundedOnASmallStack)
{
    std::string result;
    auto body = [](void* argument) -> void* {
        // The interpreter is made and run wholly inside the thread, so its native recursion uses
        // the small stack. R recurses directly and E through EXECUTE on its own token, since both
        // kinds of call must be counted. The results go back as one string and are checked in the
        // test's own thread.
        ForthFixture f;
        *static_cast<std::string*>(argument) =
            f.run(": R RECURSE ; R") + "|" + f.run("VARIABLE V : E V @ EXECUTE ; ' E V ! E");
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 2 * 1024 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &result), 0);
    // The join must come before result is read, since the thread writes to it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(result, "return stack overflow|return stack overflow");
}

TEST(ForthInterpreter, CompilingInALoopIsBounded)
{
    ForthFixture f;
    // Lifts the step budget, so that the limit on code objects is what ends the endless loop.
    f.interp->setStepBudget(-1);
    f.interp->codeObjectLimit = 20000;
    // Each pass of Z compiles one more call of DUP into the current definition.
    EXPECT_EQ(f.run(": Z BEGIN [ ' DUP ] LITERAL COMPILE, AGAIN ;"), "");
    // CREATE W makes a current definition that is still open. Straight after its own ";" Z would
    // be refused as sealed before it could fill anything.
    EXPECT_EQ(f.run("CREATE W Z"), "-8 THROW undefined: dictionary overflow");
    EXPECT_EQ(f.run("1 2 +"), "");
    EXPECT_EQ(f.stack(), "3");
}

TEST(ForthInterpreter, RunawayLinesStop)
{
    ForthFixture f;
    EXPECT_EQ(f.run(": INF BEGIN AGAIN ;"), "");
    std::thread interrupter([&] {
        // The pause lets INF start first. A request that arrives while nothing runs is dropped, as
        // checked below, and INF would then never end.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        f.interp->requestInterrupt();
    });
    EXPECT_EQ(f.run("INF"), "user interrupt");
    interrupter.join();
    // A request made while nothing runs does not stop the next line.
    f.interp->requestInterrupt();
    EXPECT_EQ(f.run(": ONE 1 ; ONE DROP"), "");

    f.interp->setStepBudget(1000);
    // The 1 was pushed before the budget ran out and stays on the stack.
    EXPECT_EQ(f.run("1 INF"), "user interrupt: step budget spent");
    // A plain number still goes through after the budget was spent, and INF is stopped once more
    // on the line after it.
    EXPECT_EQ(f.run("2"), "");
    EXPECT_EQ(f.run("INF"), "user interrupt: step budget spent");
    // A budget of -1 removes the limit, so definitions run again after it was spent.
    f.interp->setStepBudget(-1);
    EXPECT_EQ(f.run(": X 3 ; X"), "");
    EXPECT_EQ(f.stack(), "1 2 3");
}
