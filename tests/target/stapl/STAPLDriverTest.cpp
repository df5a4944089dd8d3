// The compile half of a STAPL run: the log's groups and messages, the error
// limit, the semantic checks over whole programs, idcode.jam from the
// corpus, and the diagnostic parser that reads the error lines back.
#include "STAPLTestSupport.h"

#include "TestSupport.h"

#include "target/stapl/STAPLDiagnosticParser.h"
#include "target/stapl/STAPLDriver.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

// The lines field holds the log's messages in full, with file and line for errors; errors holds
// only the message texts.
struct Compiled {
    bool runnable;
    QStringList lines;
    QStringList errors;
};

Compiled compile(const QString& text, const QString& fileName = QStringLiteral("dir/t.jam"))
{
    STAPLLog log;
    STAPLCompiler compiler;
    Compiled result;
    result.runnable = compileStaplScript(compiler, fileName, text, log);
    result.lines = log.lines();
    result.errors = staplErrors(log);
    // The count kept by the log must agree with the errors read back from its entries.
    EXPECT_EQ(log.errorCount(), result.errors.size());
    // The tree registry is static and shared by all compiles, so each one clears it at the end.
    // The result holds only a flag and strings and does not depend on the trees.
    STAPLTree::clearRegistry();
    return result;
}

TEST(STAPLDriver, CompilesIdcodeFromTheCorpus)
{
    const QString text =
        QString::fromStdString(readFile(std::string(ZQ_CORPUS_DIR) + "/stapl/jam-stapl/test/idcode.jam"));
    // An empty text would make the comparisons below meaningless, so the test stops here if the
    // corpus file gave nothing.
    ASSERT_FALSE(text.isEmpty());
    const Compiled result = compile(text, "/x/idcode.jam");
    EXPECT_TRUE(result.runnable);
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join("\n").toStdString();
    // Names are in the order of the script, folded to upper case. The list serves twice, because
    // parsing and checking both follow that order.
    const QStringList procedures = {
        "HEADER",          "CHECK_CHAIN",       "COMPUTE_NUMBER_OF_DEVICES", "COMPUTE_IR_LENGTH",
        "READ_THE_IDCODE", "DEVICE_IDENTIFIER", "COMPARE_KNOWN_IDVALS",      "COMPARE_ONE_IDVAL",
        "EXITING"};
    QStringList expected = {QString::fromUtf8("Parsing data block \u2018DATA_CHAIN\u2019")};
    for (const QString& name : procedures)
        expected.append(QString::fromUtf8("Parsing procedure \u2018%1\u2019").arg(name));
    expected.append("Parsing successful");
    for (const QString& name : procedures)
        expected.append("Checking procedure " + name);
    // Comparing the whole list also proves the order of the phases: no procedure is checked before
    // "Parsing successful". Group titles are not part of lines().
    EXPECT_EQ(result.lines, expected);
}

TEST(STAPLDriver, ProcessLogParsesErrorLines)
{
    // This log is one shared object, so it is cleared before use and again at the end to leave
    // nothing for other tests.
    STAPLLog& log = staplLog();
    EXPECT_EQ(&log, &staplLog());
    log.clear();
    log.processOutput(QStringLiteral("a.jam(3): error: x"), true);
    EXPECT_EQ(log.errorCount(), 1);
    log.clear();
}

TEST(STAPLDriver, LogGroupsAndMessages)
{
    STAPLLog log;
    STAPLCompiler compiler;
    // The text after the CRC statement is not read, so "garbage" causes no error. The group title
    // shows the file name without its directories.
    EXPECT_TRUE(compileStaplScript(compiler, "a/b/p.stp",
                                   "NOTE \"A\" \"B\";\nPROCEDURE p; ENDPROC;\nACTION a = p;\nCRC 1234; garbage", log));
    STAPLTree::clearRegistry();
    // Each entry is written as kind:text:flags, with the flags in hexadecimal. Kind 0 opens a
    // group, 1 closes it with an empty text, and 2 is a message, so "Parsing successful" stands
    // after the first group has closed.
    QStringList entries;
    for (const STAPLLog::Entry& entry : log.entries())
        entries.append(QString::number(entry.kind) + ":" + entry.text + ":" + QString::number(entry.flags, 16));
    EXPECT_EQ(entries,
              QStringList({QString::fromUtf8("0:Parsing STAPL Script \u2018p.stp\u2019:4100"),
                           QString::fromUtf8("2:Parsing procedure \u2018P\u2019:0"), "1::0", "2:Parsing successful:100",
                           "0:Semantic checking:4100", "2:Checking procedure P:0", "1::0"}));
    // A second compile with the same log starts from an empty log.
    EXPECT_FALSE(compileStaplScript(compiler, "p.stp", "x", log));
    STAPLTree::clearRegistry();
    // The count would be higher if errors were carried over between compiles.
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_EQ(log.lines(), QStringList({"p.stp(1): error: unexpected token", "Compilation failed"}));
}

TEST(STAPLDriver, FirstStatementCrcParsesAsEmpty)
{
    // CRC ends the program even as its first statement: the procedure after it lacks ENDPROC, yet
    // it is neither reported nor logged as parsed.
    const Compiled result = compile("CRC 0000;\nPROCEDURE p;");
    EXPECT_TRUE(result.runnable);
    EXPECT_EQ(result.lines, QStringList({"Parsing successful"}));
}

TEST(STAPLDriver, NotesAndErrorLines)
{
    // The first error is the missing second string of the first NOTE. The next two come from the
    // second NOTE, which wants two strings and finds the 1 both times. The path is normalised, so
    // "./d/../e/t.jam" is logged as "e/t.jam".
    const Compiled result = compile("NOTE \"A\";\nNOTE 1 \"B\";\n", "./d/../e/t.jam");
    EXPECT_FALSE(result.runnable);
    // The ';' after "A" has read the line feed; the 1 is never consumed.
    EXPECT_EQ(result.lines, QStringList({"e/t.jam(2): error: string expected", "e/t.jam(2): error: string expected",
                                         "e/t.jam(2): error: string expected", "e/t.jam(2): error: ';' expected",
                                         "Compilation failed"}));
}

TEST(STAPLDriver, StrayTokensEndWithTooManyErrors)
{
    const Compiled result = compile(QString("x ").repeated(150));
    EXPECT_FALSE(result.runnable);
    // The limit admits 100 errors and then adds "too many errors" as the last, which makes 101.
    // This is an ASSERT because the lines below index into the list.
    ASSERT_EQ(result.errors.size(), 101);
    EXPECT_EQ(result.errors.count("unexpected token"), 100);
    EXPECT_EQ(result.lines.at(result.lines.size() - 2), "dir/t.jam(1): error: too many errors");
    EXPECT_EQ(result.lines.last(), "Compilation failed");
}

// The limit holds wherever the errors arise: between two tokens, inside a
// procedure, and in the checks.
TEST(STAPLDriver, ErrorLimitBoundsTheLog)
{
    // The names must all differ, because an undeclared variable is reported only once in a
    // procedure.
    QString undeclared = "PROCEDURE P;";
    for (int i = 0; i < 150; ++i)
        undeclared += QStringLiteral(" V%1 = 1;").arg(i);
    // The first text has no token at all, so the limit must act inside a single nextToken() call.
    // The second repeats a bad statement in a procedure body, and the third parses without error
    // and fails only in the checks.
    const QString texts[] = {
        QString(1000000, '@'),
        "PROCEDURE P; " + QString("ENDDATA; ").repeated(100000) + "ENDPROC;",
        undeclared + " ENDPROC;",
    };
    for (const QString& text : texts) {
        const Compiled result = compile(text);
        EXPECT_FALSE(result.runnable);
        EXPECT_EQ(result.errors.size(), 101);
        EXPECT_EQ(result.errors.last(), "too many errors");
        // The bound leaves room for the 101 errors and a few progress lines, whatever the size of
        // the input.
        EXPECT_LE(result.lines.size(), 120);
    }
}

TEST(STAPLDriver, SemanticChecks)
{
    // USES brings the variables of a data block into the procedure, so declaring X again clashes,
    // and naming D twice reports the block and each of its variables. A called procedure must be
    // named in USES even if it is defined earlier, except that P may name itself. An undeclared
    // name is reported once per procedure: Y is used several times in P and once in Q, which gives
    // two errors. Labels belong to the whole procedure, not to their BEGIN block, and a data block
    // may follow the procedure that uses it.
    const struct {
        const char* text;
        const char* errors;
    } cases[] = {
        {"DATA D; INTEGER X; ENDDATA; PROCEDURE P USES D; INTEGER X; X = 1; ENDPROC;", "variable 'X' already defined"},
        {"DATA D; INTEGER X; BOOLEAN Y[2]; ENDDATA; PROCEDURE P USES D, D; ENDPROC;",
         "data block 'D' already defined|variable 'X' already defined|variable 'Y' already defined"},
        {"PROCEDURE P USES Q; ENDPROC;", "using undeclared procedure or data block 'Q'"},
        {"PROCEDURE P; ENDPROC; PROCEDURE R; CALL P; CALL P; ENDPROC;",
         "undeclared procedure 'P', assuming 'PROCEDURE P;'"},
        {"PROCEDURE P; Y = 1; Y = Y + 1; IF Y THEN Y = 0; ENDPROC; PROCEDURE Q; Y = 2; ENDPROC;",
         "undeclared variable 'Y', assuming 'BOOLEAN Y;'|undeclared variable 'Y', assuming 'BOOLEAN Y;'"},
        {"PROCEDURE P; GOTO L; GOTO L; ENDPROC;", "undeclared label 'L', assuming 'L:'"},
        {"PROCEDURE P; ENDPROC; PROCEDURE P; ENDPROC;", "procedure 'P' already defined"},
        {"PROCEDURE P USES P; CALL P; ENDPROC;", ""},
        {"PROCEDURE P; L: BEGIN L: END; ENDPROC;", "label 'L' already defined"},
        {"PROCEDURE P; BEGIN L: END; GOTO L; ENDPROC;", ""},
        {"DATA D; INTEGER N = 2; INTEGER N; ENDDATA;", "variable 'N' already defined"},
        {"DATA D; INTEGER N = M; ENDDATA; PROCEDURE P USES D; INTEGER V[N]; V[] = W[]; ENDPROC;",
         "undeclared variable 'W', assuming 'BOOLEAN W;'"},
        {"PROCEDURE P USES D; ENDPROC; DATA D; INTEGER A; ENDDATA; PROCEDURE Q USES D; A = 1; ENDPROC; "
         "ACTION X = NONE;",
         ""},
    };
    for (const auto& check : cases) {
        const Compiled result = compile(check.text);
        EXPECT_EQ(result.errors.join("|").toStdString(), check.errors) << check.text;
        // An empty errors string marks a program that must be runnable; with any error it must not
        // be.
        EXPECT_EQ(result.runnable, check.errors[0] == 0) << check.text;
        if (check.errors[0]) {
            // This shows that the errors come from the checks and not from the parser.
            EXPECT_TRUE(result.lines.contains("Parsing successful")) << check.text;
        }
    }
}

TEST(STAPLDriver, SyntaxErrorsStopBeforeChecking)
{
    // Parsing goes on after the first bad statement, so the errors of both are collected before
    // the compile gives up.
    const Compiled result = compile("PROCEDURE P;\n  x = -1;\n  DRSTOP DRSHIFT;\nENDPROC;\n");
    EXPECT_FALSE(result.runnable);
    EXPECT_EQ(result.errors, QStringList({"bad expression", "invalid stop state", "';' expected"}));
    EXPECT_FALSE(result.lines.contains("Checking procedure P"));
    EXPECT_EQ(result.lines.last(), "Compilation failed");
}

TEST(STAPLDiagnosticParser, ParsesErrorLines)
{
    const struct {
        const char* line;
        bool taken;
        const char* path;
        int lineNumber;
        const char* title;
    } cases[] = {
        {"/p/a.jam(12): error: bad statement", true, "/p/a.jam", 12, "bad statement"},
        {"a(1)b.jam(3): error: x", true, "a(1)b.jam", 3, "x"},
        {"x(): error: y", true, "x", 0, "y"},
        {"x(99999999999): error: y", true, "x", 0, "y"},
        {"t.jam(2): error: 'a(1): error: b' expected", true, "t.jam", 2, "'a(1): error: b' expected"},
        {"t.jam: error: x", false, "", -1, ""},
        {"Parsing successful", false, "", -1, ""},
        {"t.jam(2): warning: x", false, "", -1, ""},
    };
    STAPLDiagnosticParser parser;
    for (const auto& diagnostic : cases) {
        Bookmark item;
        // Preset so that a rejected line can be seen to leave the item untouched: path and title
        // stay empty and the line stays -1.
        item.line = -1;
        EXPECT_EQ(parser.parseLine(diagnostic.line, item, true), diagnostic.taken) << diagnostic.line;
        EXPECT_EQ(item.path.toStdString(), diagnostic.path) << diagnostic.line;
        EXPECT_EQ(item.line, diagnostic.lineNumber) << diagnostic.line;
        EXPECT_EQ(item.title.toStdString(), diagnostic.title) << diagnostic.line;
        if (diagnostic.taken) {
            // The error lines carry no column.
            EXPECT_EQ(item.column, -1);
            EXPECT_EQ(item.kind, BookmarkError);
        }
        // Lines that parseLine() does not take are not hidden either.
        EXPECT_FALSE(parser.isIgnoredLine(diagnostic.line));
    }
}

} // namespace
