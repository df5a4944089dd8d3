// The STAPL executor on a software JTAG chain: the TAP routes against the
// state diagram, scans and their captures, control flow, PRINT, the run's
// errors and limits, and idcode.jam from the corpus through the whole driver.
#include "STAPLTestSupport.h"

#include "TestSupport.h"

#include "tests/target/RecordingHelper.h"
#include "tests/target/SoftJtagChain.h"

#include "base/HException.h"
#include "target/stapl/STAPLEvaluator.h"
#include "target/stapl/STAPLExecutor.h"

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <deque>
#include <memory>
#include <string>

namespace {

// Plays STAPL source against a simulated JTAG chain and checks the printed lines, the errors and
// the TMS bits that reached the TAP. The fixture installs the chain as the current target
// interface, which is global state, and takes it away again at the end. Most tests go through
// play, which compiles and runs a document and then reads the outcome back from the log. The
// executor, log and chain last for a whole test, so the table rows also check that one run leaves
// nothing behind for the next.
SoftTapDevice idcodeDevice(uint32_t idcode, unsigned irLength)
{
    SoftTapDevice device;
    device.idcode = idcode;
    device.irLength = irLength;
    return device;
}

// Leaves idcode at its default. In the IDCODE listing further down this device shows up as a
// single 0 bit.
SoftTapDevice bypassDevice(unsigned irLength)
{
    SoftTapDevice device;
    device.irLength = irLength;
    return device;
}

// What a run left in the log after its "Executing script" group opened.
struct Played {
    // Stays false when the document did not get as far as execution, for example after a parse
    // error. Empty lists alone could not tell that from a silent run.
    bool executed = false;
    QStringList printed;
    QStringList errors;
};

class STAPLPlay : public ::testing::Test {
protected:
    // The default chain is one device with a 4-bit instruction register. Its IDCODE is the
    // $4ba00477 that the scan tests expect to capture.
    STAPLPlay() { useChain({idcodeDevice(0x4BA00477, 4)}); }
    ~STAPLPlay() override
    {
        // This body runs before the members are destroyed, so the global pointer is cleared while
        // the target still exists.
        setCurrentTargetInterface(nullptr);
        STAPLTree::clearRegistry();
    }

    // The devices are listed from TDI, so the last one is nearest TDO and its bits come out first.
    // Replacing the target destroys the previous one, so the new pointer has to be installed
    // before anything uses the interface again.
    void useChain(const std::vector<SoftTapDevice>& devicesFromTdi)
    {
        target = std::make_unique<SoftJtagTarget>(&helper, devicesFromTdi);
        // Without this a run stops with "No JTAG interface connected".
        target->connected = true;
        target->recordTms = true;
        setCurrentTargetInterface(target.get());
    }

    // Uses a new compiler for each document but the fixture's executor and log. It scans the log
    // from its first entry, which relies on every run starting with an empty one.
    Played play(const QString& text)
    {
        STAPLCompiler compiler;
        runStaplDocument(executor, compiler, QStringLiteral("t.jam"), text);
        // The run must have freed its whole tree by the time it returns, whether it succeeded or
        // failed.
        EXPECT_EQ(STAPLTree::registrySize(), 0);
        Played result;
        for (const STAPLLog::Entry& entry : log.entries()) {
            // Entries before this group come from compiling, such as "Parsing successful", and
            // would otherwise be counted as output of the program.
            if (entry.kind == STAPLLog::GroupStart && entry.text == "Executing script")
                result.executed = true;
            else if (result.executed && entry.kind == STAPLLog::Message)
                result.printed.append(entry.text);
            else if (result.executed && entry.kind == STAPLLog::Error)
                result.errors.append(entry.text);
        }
        // If the program did not start, the compile errors are shown as the reason.
        EXPECT_TRUE(result.executed) << staplErrors(log).join("\n").toStdString();
        return result;
    }

    // A procedure P with the statements, run by one ACTION.
    Played playStatements(const QString& statements)
    {
        // Declarations are statements too, so a table row can declare its own variables in front
        // of the code it tests.
        return play("ACTION A = P;\nPROCEDURE P;\n" + statements + "\nENDPROC;\n");
    }

    RecordingHelper helper;
    std::unique_ptr<SoftJtagTarget> target;
    STAPLLog log;
    STAPLExecutor executor{log};
};

// The TMS bits of the shortest path through the state diagram that does not
// pass through Test-Logic-Reset unless it is the target.
std::string shortestRoute(TapState from, TapState to)
{
    // Breadth-first search: the queue holds states in order of path length, so the first path to
    // arrive is a shortest one. Only successors are compared with the target, so equal from and to
    // would give a loop instead of an empty path; the caller handles that case itself.
    std::deque<std::pair<TapState, std::string>> queue = {{from, ""}};
    bool seen[16] = {};
    seen[int(from)] = true;
    while (!queue.empty()) {
        const auto [state, path] = queue.front();
        queue.pop_front();
        for (bool tms : {false, true}) {
            const TapState next = nextTapState(state, tms);
            const std::string longer = path + (tms ? '1' : '0');
            // Tested before the Reset check below, so that Reset can be reached as a target but
            // not crossed on the way elsewhere.
            if (next == to)
                return longer;
            if (seen[int(next)] || next == TapState::Reset)
                continue;
            // Marked when queued, not when taken out, so each state enters the queue once.
            seen[int(next)] = true;
            queue.push_back({next, longer});
        }
    }
    // Cannot equal a trace of 0s and 1s, so a missing route shows up as a mismatch.
    return "none";
}

TEST_F(STAPLPlay, RoutesAreShortestPathsAvoidingReset)
{
    // Set by hand, because this test calls goToState directly without running a document.
    executor.jtag = target.get();
    for (int from = 0; from < 16; ++from) {
        for (int to = 0; to < 16; ++to) {
            // The chain and the executor's record of its state are reset together. goToState picks
            // its route from currentState, so a difference between the two would send the TAP
            // somewhere else.
            target->assertTrst();
            executor.currentState = STAPLReset;
            // Adding a number to STAPLReset relies on the STAPL state tokens being consecutive and
            // in the same order as TapState.
            executor.goToState(STAPLReset + from);
            // Stops the test at once, since a wrong starting state would make every later
            // comparison meaningless.
            ASSERT_EQ(int(target->state()), from);
            // Drops the bits that led to the starting state, leaving just the route under test.
            target->tmsTrace.clear();
            executor.goToState(STAPLReset + to);
            std::string expected = shortestRoute(TapState(from), TapState(to));
            if (from == to) {
                // Going to the state the TAP is already in costs one clock where the state can
                // hold itself: TMS 1 in Reset, TMS 0 in the five listed here. The others cannot be
                // held, so no clock may be sent.
                const bool held = to == 1 || to == 4 || to == 6 || to == 11 || to == 13;
                expected = to == 0 ? "1" : held ? "0" : "";
            }
            EXPECT_EQ(target->tmsTrace, expected) << from << " to " << to;
            EXPECT_EQ(int(target->state()), to) << from << " to " << to;
            EXPECT_EQ(executor.currentState, STAPLReset + to);
        }
    }
    // One route written out by hand, independent of the search above. From Pause-DR the seven bits
    // 1111010 pass Exit2-DR, Update-DR, Select-DR, Select-IR, Capture-IR and Exit1-IR to reach
    // Pause-IR.
    target->assertTrst();
    executor.currentState = STAPLReset;
    executor.goToState(STAPLDrpause);
    target->tmsTrace.clear();
    executor.goToState(STAPLIrpause);
    EXPECT_EQ(target->tmsTrace, "1111010");
}

TEST_F(STAPLPlay, ScansDriveTheTapAndCapture)
{
    // DRSTOP applies to the scans after it, so the first DR scan returns to Idle and the last one
    // ends in Pause-DR.
    const Played played = playStatements("BOOLEAN ID[32];\n"
                                         "STATE RESET;\n"
                                         "DRSCAN 32, $FFFFFFFF, CAPTURE ID[];\n"
                                         "PRINT ID[];\n"
                                         "STATE IDLE;\n"
                                         "IRSCAN 4, $E;\n"
                                         "DRSTOP DRPAUSE;\n"
                                         "DRSCAN 32, $0;\n");
    EXPECT_EQ(played.printed, QStringList({"$4ba00477"}));
    EXPECT_TRUE(played.errors.isEmpty()) << played.errors.join("\n").toStdString();
    // Reset; STATE RESET holds it; the DR scan from Idle; STATE IDLE holds;
    // the IR scan from Idle back to Idle; the DR scan ends in Pause-DR.
    const std::string drScan = "100" + std::string(31, '0') + "1" + "1";
    // drScan starts in Idle: 100 leads to Shift-DR, 31 zeros shift the first 31 bits, a 1 shifts
    // the 32nd bit while leaving, and the last 1 enters Update-DR. The IR scan has the same shape:
    // 1100 to Shift-IR, 0001 for its four bits, 1 to Update-IR. The closing 1010 goes from
    // Update-DR through Select-DR, Capture-DR and Exit1-DR into Pause-DR.
    EXPECT_EQ(target->tmsTrace, "111111"
                                "1"
                                "0" +
                                    drScan + "0" + "0" + "0" + "1100" + "0001" + "1" + "0" + "0" + drScan + "1010");
    EXPECT_EQ(target->state(), TapState::DrPause);
    // The trace alone does not show where the TAP was when data moved, so the chain's own count of
    // misplaced scans has to be zero.
    EXPECT_EQ(target->misplacedScans, 0);
}

TEST_F(STAPLPlay, ScanLengthsDataAndCompare)
{
    // 512 bits is the longest scan accepted. In the padding row, IRSCAN 4, $F selects BYPASS,
    // whose single bit delays the data by one place: $1 comes back as $02, and leftovers of the
    // earlier $FF would give $FE. Mask bits of 0 are ignored, so $12345678 passes under an
    // all-zero mask, while $4BA00476 fails on bit 0 under a full one. Unlike scan data, a compare
    // value or mask shorter than the scan is an error.
    const struct {
        const char* statements;
        const char* printed;
        const char* error;
    } cases[] = {
        {"BOOLEAN D[512]; DRSCAN 512, D[], CAPTURE D[]; IRSCAN 512, D[]; PRINT D[31..0];", "$4ba00477", ""},
        {"DRSCAN 513, $0;", "", "scan length '513' too large for Ferrowire"},
        {"IRSCAN 513, $0;", "", "scan length '513' too large for Ferrowire"},
        {"DRSCAN 0 - 1, $0;", "", "negative scan length '-1'"},
        {"DRSCAN 0, $0; PRINT \"empty\";", "empty", ""},
        {"DRSCAN 4, 5;", "", "bad type"},
        // Short data is padded with zeros over what the last scan left.
        {"BOOLEAN C[8]; IRSCAN 4, $F; DRSCAN 8, $FF; DRSCAN 8, $1, CAPTURE C[]; PRINT C[];", "$02", ""},
        {"BOOLEAN R; DRSCAN 32, $0, COMPARE $12345678, $00000000, R; PRINT R;", "1", ""},
        {"BOOLEAN R; DRSCAN 32, $0, COMPARE $4BA00477, $FFFFFFFF, R; PRINT R;", "1", ""},
        {"BOOLEAN R; DRSCAN 32, $0, COMPARE $4BA00476, $FFFFFFFF, R; PRINT R;", "0", ""},
        {"BOOLEAN R; BOOLEAN C[32]; DRSCAN 32, $0, CAPTURE C[], COMPARE C[], $FFFFFFFF, R; PRINT R;", "1", ""},
        {"BOOLEAN R; DRSCAN 32, $0, COMPARE $1, $FFFFFFFF, R;", "",
         "compare data array length smaller than scan data array length"},
        {"BOOLEAN R; DRSCAN 32, $0, COMPARE $00000000, $1, R;", "",
         "compare mask array length smaller than scan data array length"},
    };
    // All rows share one chain. The row that selects BYPASS does not disturb the IDCODE rows after
    // it, because a run begins by resetting the TAP.
    for (const auto& scan : cases) {
        const Played played = playStatements(scan.statements);
        // Joining with a bar lets one string check the order of the lines and where each one ends.
        EXPECT_EQ(played.printed.join("|").toStdString(), scan.printed) << scan.statements;
        EXPECT_EQ(played.errors.join("|").toStdString(), scan.error) << scan.statements;
    }
}

TEST_F(STAPLPlay, StatementsAndControlFlow)
{
    const struct {
        const char* statements;
        const char* printed;
        const char* error;
    } cases[] = {
        {"INTEGER I; FOR I = 3 TO 1; PRINT I; NEXT I; FOR I = 1 TO 5 STEP 2; PRINT I; NEXT I;", "1|3|5", ""},
        {"INTEGER I; FOR I = 2147483646 TO 2147483647; PRINT I; NEXT I;", "2147483646|2147483647", ""},
        // The body may move the variable, forwards or back.
        {"INTEGER I; INTEGER N = 0; FOR I = 1 TO 2; N = N + 1; IF N == 2 THEN I = I - 1; PRINT I; NEXT I;", "1|1|2",
         ""},
        {"INTEGER I; FOR I = 1 TO 3 STEP 0; PRINT I; I = I + 1; NEXT I;", "1|2|3", ""},
        {"INTEGER I; FOR I = 1 TO 2 STEP 0; PRINT I; NEXT I;", "1",
         "FOR loop on 'I' with step 0 never reaches its end"},
        {"INTEGER I; FOR I = 1 TO 2 STEP 0 - 1; NEXT I;", "", "FOR loop on 'I' with step -1 never reaches its end"},
        {"INTEGER I = 0; WHILE 1; I = I + 1; IF I == 3 THEN GOTO OUT; WEND; OUT: PRINT \"out \", I;", "out 3", ""},
        {"INTEGER I = 0; AGAIN: I = I + 1; IF I < 3 THEN GOTO AGAIN; PRINT I;", "3", ""},
        {"GOTO L; BEGIN L: PRINT \"in\"; END;", "", "Compiler error: can't find label 'L'"},
        {"PRINT \"a\"; REPEAT; PRINT \"b\"; UNTIL 1;", "a", "Compiler error: bad token"},
        {"PREIR 4;", "", "Compiler error: bad token"},
        {"EXIT 1; PRINT \"after\";", "after", ""},
        {"BOOLEAN B[5] = $1D; BOOLEAN C[6] = $1D; BOOLEAN E[9] = $1D; PRINT B[], \" \", C[], \" \", E[];",
         "$1d $1d $01d", ""},
        {"INTEGER V[3]; V[0] = 1; V[1] = 2; V[2] = 3; PRINT V[]; PRINT \"A\", 5, \"B\", 0 - 7; PRINT;",
         "[3, 2, 1]|A5B-7|", ""},
        {"INTEGER A[16384]; A[16383] = 7; PRINT A[16383]; INTEGER Z[0];", "7", "bad array dimension '0' for 'Z[]'"},
        {"BOOLEAN B[16385];", "", "bad array dimension '16385' for 'B[]'"},
        {"INTEGER N = 2; BOOLEAN B[N * 2] = $A; PRINT B[];", "$a", ""},
    };
    for (const auto& statement : cases) {
        const Played played = playStatements(statement.statements);
        EXPECT_EQ(played.printed.join("|").toStdString(), statement.printed) << statement.statements;
        EXPECT_EQ(played.errors.join("|").toStdString(), statement.error) << statement.statements;
    }
}

TEST_F(STAPLPlay, ActionsProceduresAndDataBlocks)
{
    // Both actions run in order, including procedures marked OPTIONAL or RECOMMENDED, and NONE
    // adds nothing. N keeps counting over three calls of P, because its data block is not set up
    // again. The recursion rows reach different limits: a bare CALL stops at 100 nested calls,
    // while 20 BEGIN blocks around it use up 1000 nested statements within 50 calls.
    const struct {
        const char* text;
        const char* printed;
        const char* error;
    } cases[] = {
        {"ACTION A = P OPTIONAL, NONE, Q RECOMMENDED; ACTION B = Q, P;\n"
         "PROCEDURE P; PRINT \"P\"; ENDPROC; PROCEDURE Q; PRINT \"Q\"; ENDPROC;",
         "P|Q|Q|P", ""},
        // A data block is initialised once, before the first procedure that uses it.
        {"ACTION A = P, P, Q;\nDATA D; INTEGER N = 0; ENDDATA;\n"
         "PROCEDURE P USES D; N = N + 1; PRINT N; ENDPROC;\n"
         "PROCEDURE Q USES D, P; CALL P; PRINT \"Q\", N; ENDPROC;",
         "1|2|3|Q3", ""},
        {"ACTION A = P;\nPROCEDURE P USES P; CALL P; ENDPROC;", "", "procedure calls nested deeper than 100 at 'P'"},
        {"ACTION A = P;\nPROCEDURE P USES P; BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN "
         "BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN BEGIN CALL P; END; END; END; END; END; END; END; "
         "END; END; END; END; END; END; END; END; END; END; END; END; END; ENDPROC;",
         "", "statements nested deeper than 1000"},
        {"ACTION A = P;\nPROCEDURE P; INTEGER X = 1 / 0; ENDPROC;", "", "division by zero"},
    };
    for (const auto& program : cases) {
        const Played played = play(program.text);
        EXPECT_EQ(played.printed.join("|").toStdString(), program.printed) << program.text;
        EXPECT_EQ(played.errors.join("|").toStdString(), program.error) << program.text;
    }
}

TEST_F(STAPLPlay, StepBudgetEndsEndlessRuns)
{
    // The limit is set once and stays with the executor for all the runs below.
    executor.setStepBudget(10000);
    // The last program prints 16384 elements at a time, far more text than the budget has steps. A
    // PRINT must therefore be charged for its size, or its output would pass the bound checked
    // below.
    const char* endless[] = {"WHILE 1; WEND;", "L: GOTO L;", "INTEGER V[16384]; WHILE 1; PRINT V[]; WEND;"};
    for (const char* statements : endless) {
        const Played played = playStatements(statements);
        EXPECT_EQ(played.errors, QStringList({"run stopped after 10000 steps"})) << statements;
        EXPECT_LE(played.printed.join("").size(), 10000) << statements;
    }
    // Each run starts with the whole budget.
    EXPECT_EQ(playStatements("INTEGER I; FOR I = 1 TO 1000; NEXT I; PRINT I;").printed, QStringList({"1000"}));
}

TEST_F(STAPLPlay, TargetInterfaceOfTheRun)
{
    const QString text = "ACTION A = P; PROCEDURE P; PRINT \"x\"; ENDPROC;";
    setCurrentTargetInterface(nullptr);
    EXPECT_EQ(play(text).errors, QStringList({"No JTAG interface connected"}));
    setCurrentTargetInterface(target.get());
    // The interface is still installed here, but being disconnected has to give the same error as
    // having none.
    target->connected = false;
    EXPECT_EQ(play(text).errors, QStringList({"No JTAG interface connected"}));
    // Connected, but not a JTAG chain, so the run is refused for its type and not for its
    // connection.
    TestTarget plain(&helper);
    plain.connected = true;
    setCurrentTargetInterface(&plain);
    EXPECT_EQ(play(text).errors, QStringList({"Target interface doesn't support STAPL execution"}));

    // Replaces the pointer to plain, a local object, and shows that the executor still works after
    // three refused runs.
    setCurrentTargetInterface(target.get());
    target->connected = true;
    EXPECT_EQ(play(text).printed, QStringList({"x"}));
    QStringList entries;
    // Packs kind, text and flags (in hex) into one string, so the whole run compares as a list:
    // group start, the printed x, group end.
    for (const STAPLLog::Entry& entry : log.entries())
        entries.append(QString::number(entry.kind) + ":" + entry.text + ":" + QString::number(entry.flags, 16));
    EXPECT_EQ(entries.mid(entries.indexOf("0:Executing script:4100")),
              QStringList({"0:Executing script:4100", "2:x:0", "1::0"}));
    // Empty and failing programs do not run.
    STAPLCompiler compiler;
    // Called directly, since play would fail a document that opens no "Executing script" group.
    // With no action to run, the log holds just the parser's message.
    runStaplDocument(executor, compiler, "t.jam", "CRC 0000;");
    EXPECT_EQ(log.lines(), QStringList({"Parsing successful"}));
    runStaplDocument(executor, compiler, "t.jam", "ACTION A = P; PROCEDURE P; X = 1; ENDPROC;");
    EXPECT_EQ(log.errorCount(), 1);
    // A program that fails to compile must still close its log group, or later entries would land
    // inside it.
    EXPECT_EQ(log.entries().last().kind, STAPLLog::GroupEnd);
    EXPECT_EQ(log.entries().last().text, "");
    // The x printed by the earlier run must be gone, which shows that the log is emptied for each
    // document.
    EXPECT_FALSE(log.lines().contains("x"));
    EXPECT_EQ(STAPLTree::registrySize(), 0);
}

// A chain whose probe fails in the middle of a scan.
class FailingChainTarget : public SoftJtagTarget {
public:
    using SoftJtagTarget::SoftJtagTarget;
    // Fails DR scans alone, so the run gets through its opening TAP reset and reaches the DRSCAN
    // statement before the exception.
    void scanDR(unsigned, unsigned) override { throw HException("probe gone"); }
};

TEST_F(STAPLPlay, InterfaceExceptionsPassThroughAndFreeTheTree)
{
    FailingChainTarget failing(&helper, {idcodeDevice(0x4BA00477, 4)});
    failing.connected = true;
    setCurrentTargetInterface(&failing);
    STAPLCompiler compiler;
    // Errors of the program itself end up in the log, but an HException from the interface has to
    // reach the caller.
    EXPECT_THROW(runStaplDocument(executor, compiler, "t.jam", "ACTION A = P; PROCEDURE P; DRSCAN 1, #1; ENDPROC;"),
                 HException);
    // Cleanup must also happen while the exception passes through: the tree is freed, the compiler
    // keeps no pointer to it, and the log group is closed.
    EXPECT_EQ(STAPLTree::registrySize(), 0);
    EXPECT_EQ(compiler.root, nullptr);
    EXPECT_EQ(log.entries().last().kind, STAPLLog::GroupEnd);
}

TEST_F(STAPLPlay, IdcodeFromTheCorpusStopsAtItsLongScan)
{
    // The device without an IDCODE sits between two that have one, and its instruction register
    // has a different length.
    useChain({idcodeDevice(0x3BA00477, 4), bypassDevice(5), idcodeDevice(0x4BA00477, 4)});
    const QString text =
        QString::fromStdString(readFile(std::string(ZQ_CORPUS_DIR) + "/stapl/jam-stapl/test/idcode.jam"));
    // An absent or empty corpus file stops the test here instead of showing up as missing output.
    ASSERT_FALSE(text.isEmpty());
    const Played played = play(text);
    const QString rule = "******************************************************************************";
    EXPECT_EQ(played.printed,
              QStringList({rule, "* Altera Chain Interrogation Version 5.0                                     *",
                           "*   Copyright (c) 1999-2007 Altera Corporation.  All Rights Reserved.        *", rule,
                           "Chain Continuity Checker"}));
    // The heading is printed before the first scan that is too long: 1020 bits against the limit
    // of 512. That ends the run, so no second error follows.
    EXPECT_EQ(played.errors, QStringList({"scan length '1020' too large for Ferrowire"}));
    EXPECT_EQ(log.errorCount(), 1);
}

// With its limits lowered the whole program plays: the chain's length, the
// IDCODEs nearest TDO first, and the devices it does not know. The shortened
// zeros_ones array keeps only its zeros, so the IR calculator counts 200.
TEST_F(STAPLPlay, ShortIdcodeIdentifiesTheChain)
{
    useChain({idcodeDevice(0x3BA00477, 4), bypassDevice(5), idcodeDevice(0x4BA00477, 4)});
    const QString text = shortIdcodeText(
        QString::fromStdString(readFile(std::string(ZQ_CORPUS_DIR) + "/stapl/jam-stapl/test/idcode.jam")));
    const Played played = play(text);
    EXPECT_TRUE(played.errors.isEmpty()) << played.errors.join("\n").toStdString();
    // Device #1 is the one nearest TDO, listed last in useChain. Its bits spell 4BA00477 in groups
    // of four, with the lowest bit set apart in a column of its own. Device #2 has a 0 in that
    // column and dots elsewhere, as it answers with its bypass bit instead of an IDCODE.
    const QStringList expected = {
        "  Chain Continuity during IR is not stuck at zero or one",
        "  Number of Devices is 3",
        "  Instruction Register Length is 200",
        "  Device #1  | 0100 1011 1010 0000 0000 0100 0111 011 1 | ",
        "  Device #2  | .... .... .... .... .... .... .... ... 0 | No IDCODE support",
        "  Device #3  | 0011 1011 1010 0000 0000 0100 0111 011 1 | ",
        "  Device #1  |      Unknown IDCODE                      |",
        "  Device #2  |      No IDCODE support                   |",
        "  Device #3  |      Unknown IDCODE                      |",
    };
    // Each search starts after the previous match, so the lines must appear in this order, though
    // others may stand between them.
    int at = 0;
    for (const QString& line : expected) {
        const int found = played.printed.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString();
        // A missing line gives -1, which fails the check above but leaves the position unchanged,
        // so the remaining lines are still searched for.
        at = qMax(at, found + 1);
    }
    EXPECT_EQ(played.printed.count("  Device #1  |      Unknown IDCODE                      |"), 1);
    // The closing rule is printed last, so the program ran to its end.
    EXPECT_EQ(played.printed.last(), "******************************************************************************");
    EXPECT_EQ(target->misplacedScans, 0);
}

} // namespace
