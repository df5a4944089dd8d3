// Programs in the subset this dialect shares with standard systems print what
// gforth and pforth print, whitespace aside. Flags are printed through IF 1
// ELSE 0 THEN (true is 1 or -1 by system), no program uses CR or SPACES
// (they push strings here), division is compared with pforth only (gforth
// floors) and word lists with gforth only (pforth has none).

#include "ForthTestSupport.h"

#include "Tools.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Runs each program of a table through the interpreter under test and through the reference
// systems its bit mask selects, and expects the same words in the same order. subsetOurs feeds the
// text line by line to a new ForthFixture, while subsetTheirs saves it to a temporary file and
// runs it in a child process. Both pass their output through subsetNormalised before it is
// compared. Trouble on either side comes back in an error argument, which the test expects to be
// empty.
enum SubsetReference { Gforth = 1, Pforth = 2 };

struct SubsetProgram {
    const char* name;
    // Bits of SubsetReference: Gforth | Pforth is 3 and selects both systems.
    int references;
    const char* text;
};

// No expected output is kept here, the reference systems supply it: 10 SUM adds 0 to 9, so both
// sides must print 45. In "division", -7 2 / gives -3 when truncated and -4 when floored.
const SubsetProgram subsetPrograms[] = {
    {"loops", Gforth | Pforth,
     ": SUM 0 SWAP 0 DO I + LOOP ; 10 SUM . 100 SUM .\n"
     ": EVENS 10 0 DO I . 2 +LOOP ; EVENS\n"
     ": NONE 0 0 ?DO 99 . LOOP 7 . ; NONE\n"
     ": FIRST-OVER 100 0 DO I DUP * 50 > IF I . LEAVE THEN LOOP ; FIRST-OVER\n"
     ": HALVES BEGIN DUP . 2/ DUP 0= UNTIL DROP ; 100 HALVES\n"
     ": COUNTDOWN BEGIN DUP 0> WHILE DUP . 1- REPEAT DROP ; 5 COUNTDOWN\n"
     ": NESTED 3 0 DO 2 0 DO I . LOOP LOOP ; NESTED\n"},
    {"recursion", Gforth | Pforth,
     ": FACT DUP 1 > IF DUP 1- RECURSE * THEN ; 10 FACT . 20 FACT .\n"
     ": FIB DUP 2 < IF EXIT THEN DUP 1- RECURSE SWAP 2 - RECURSE + ; 20 FIB .\n"
     ": GCD ?DUP IF TUCK MOD RECURSE THEN ; 1071 462 GCD .\n"},
    {"case", Gforth | Pforth,
     ": CLASSIFY CASE 1 OF 10 ENDOF 2 OF 20 ENDOF 3 OF 30 ENDOF DUP 100 + SWAP ENDCASE ;\n"
     "1 CLASSIFY . 2 CLASSIFY . 3 CLASSIFY . 7 CLASSIFY .\n"
     ": FLAG IF 1 ELSE 0 THEN ; 3 4 < FLAG . 4 3 < FLAG . 5 5 = FLAG . 0 0= FLAG .\n"},
    {"catch", Gforth | Pforth,
     ": T1 42 THROW 7 ; ' T1 CATCH .\n"
     ": T2 1 2 ; ' T2 CATCH . . .\n"
     ": T3 0 THROW 5 ; ' T3 CATCH . .\n"
     ": INNER 13 THROW ; : OUTER ['] INNER CATCH 100 + ; OUTER .\n"
     ": DEEP DUP 0= IF 77 THROW THEN 1- RECURSE ; 9 ' DEEP CATCH . DROP\n"},
    // pforth loses its loop frames when a word caught inside a loop throws.
    {"catch in loops", Gforth,
     ": T1 42 THROW 7 ; : U 0 3 0 DO 3 0 DO I 1 = IF ['] T1 CATCH DROP THEN LOOP I + LOOP ; U .\n"},
    {"values and variables", Gforth | Pforth,
     "5 VALUE V V . 7 TO V V .\n"
     ": BUMP V 1+ TO V ; BUMP BUMP V .\n"
     "VARIABLE X 3 X ! X @ . 4 X +! X @ .\n"
     "12 CONSTANT TWELVE TWELVE TWELVE * .\n"
     "CREATE SQUARES 1 , 4 , 9 , : NTH CELLS SQUARES + @ ; 0 NTH . 2 NTH .\n"},
    {"word lists", Gforth,
     "WORDLIST CONSTANT W1\n"
     "GET-CURRENT W1 SET-CURRENT : HIDDEN 11 ; SET-CURRENT\n"
     "W1 >R GET-ORDER R> SWAP 1+ SET-ORDER HIDDEN . PREVIOUS\n"
     "S\" HIDDEN\" W1 SEARCH-WORDLIST NIP . S\" HIDDEN\" FORTH-WORDLIST SEARCH-WORDLIST .\n"},
    {"division", Pforth,
     "7 2 / . -7 2 / . 7 -2 / . -7 -2 / .\n"
     "7 2 MOD . -7 2 MOD . 7 -2 MOD . -7 -2 MOD .\n"
     "-7 2 /MOD . . 1000 3 7 */ . -1000 3 7 */MOD . .\n"},
};

// Splits at whitespace and joins the words with single spaces, so "45  4950 \n" becomes "45 4950".
// Blank text gives an empty string.
std::string subsetNormalised(const std::string& text)
{
    std::istringstream in(text);
    std::string word, result;
    while (in >> word)
        result += (result.empty() ? "" : " ") + word;
    return result;
}

// The prelude gives this dialect's cell words their standard names.
std::string subsetOurs(const SubsetProgram& program, std::string& error)
{
    // A new fixture for each program keeps definitions apart: T1 is defined by two of them.
    ForthFixture f;
    // The empty definition leaves its operand alone, because addresses here count cells: 2 CELLS
    // stays 2 and reaches the third cell of SQUARES.
    for (const char* line : {": CELLS ;"}) {
        const std::string failure = f.run(line);
        if (!failure.empty())
            error = failure;
    }
    std::istringstream in(program.text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string failure = f.run(line.c_str());
        // Only the first failure is kept, since later ones may just follow from it. The remaining
        // lines still run.
        if (!failure.empty() && error.empty())
            error = line + ": " + failure;
    }
    return subsetNormalised(f.messages.outputs.toStdString());
}

std::string subsetTheirs(const char* system, const SubsetProgram& program, std::string& error)
{
    // Declared before the process, so the directory is removed only after the process object is
    // gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("program.fs"));
    {
        // The inner scope closes the file, which flushes it before the child reads it.
        std::ofstream file(path.toStdString());
        file << program.text;
    }
    QProcess process;
    // Error messages of the child join the compared text instead of being lost.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // QLatin1String compares the characters; comparing the bare pointers would compare addresses.
    // The bye keeps gforth from going on to its prompt.
    if (QLatin1String(system) == QLatin1String("gforth"))
        process.start(QStringLiteral("gforth"), {path, QStringLiteral("-e"), QStringLiteral("bye")});
    else
        process.start(QStringLiteral("pforth"), {QStringLiteral("-q"), path});
    // A child that still reads its input meets the end of file instead of waiting for the timeout.
    process.closeWriteChannel();
    // This is also false when the program could not be started.
    if (!process.waitForFinished(30000)) {
        error = std::string(system) + " did not finish";
        return std::string();
    }
    // readAll drains the buffer, so after a failure the output is in the error and no longer in
    // the returned text.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        error = std::string(system) + " failed: " + process.readAll().toStdString();
    return subsetNormalised(process.readAll().toStdString());
}

} // namespace

TEST(CommonSubset, ProgramsPrintWhatGforthAndPforthPrint)
{
    const std::string missing = missingProgram({"gforth", "pforth"});
    if (!missing.empty())
        GTEST_SKIP() << missing << " (scripts/install-deps.sh installs it)";
    for (const SubsetProgram& program : subsetPrograms) {
        SCOPED_TRACE(program.name);
        std::string error;
        const std::string mine = subsetOurs(program, error);
        EXPECT_EQ(error, "");
        // Without this, two systems that both print nothing would count as agreeing.
        EXPECT_FALSE(mine.empty());
        for (const char* system : {"gforth", "pforth"}) {
            // The first letter picks the bit: "division" has the mask 2, and 2 & 1 is 0, so gforth
            // is passed over.
            if (!(program.references & (system[0] == 'g' ? Gforth : Pforth)))
                continue;
            std::string failure;
            const std::string reference = subsetTheirs(system, program, failure);
            EXPECT_EQ(failure, "") << system;
            EXPECT_EQ(mine, reference) << system;
        }
    }
}
