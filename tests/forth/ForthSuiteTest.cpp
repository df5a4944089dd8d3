// The Forth 2012 test suite in this system's dialect: each file's lines
// passed, skipped for a missing word and differing as the dialect explains,
// no other outcome; the older ANS core.fr (CR LF lines) agrees with the 2012
// one on the lines they share. Division is checked against pforth.

#include "ForthSuiteDialect.h"

#include "Tools.h"

#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <regex>
#include <sstream>

namespace {

// Compares the outcomes of the suite's lines with fixed counts. For each file a ForthSuiteRunner
// adapts, runs and classifies the lines, ForthSuiteRunner::count sums them up, and suiteReport
// turns the sums into the text of a failed check. The runner receives pforthDivision as its oracle
// for division lines. One runner serves the 2012 files in table order, so a file sees the words of
// those before it. Two smaller tests check the adapter and the classification on handwritten lines
// and need no pforth.
const QString suiteDir = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/forth/forth2012-test-suite/src/");
const QString ansDir = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/forth/forth-ans/anstests/");

// pforth runs the expressions (hexadecimal numbers written in decimal) after
// the same constants; each result line is marked, the top of the stack first.
bool pforthDivision(const std::vector<std::string>& expressions, std::vector<std::vector<int64_t>>& results,
                    std::string& error)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("division.fs"));
    {
        // The inner block closes the stream, so the whole program is on disk before pforth opens
        // it.
        std::ofstream program(path.toStdString());
        // R. prints and drops cells until DEPTH is 0, so each expression starts on an empty stack:
        // 7 2 /MOD R. gives "RESULT:3 1".
        program << "1 63 LSHIFT CONSTANT MSB MSB INVERT CONSTANT MAX-INT MSB CONSTANT MIN-INT\n"
                   "MAX-INT CONSTANT MID-UINT MSB CONSTANT MID-UINT+1 0 INVERT CONSTANT MAX-UINT\n"
                   "0 CONSTANT 0S 0 INVERT CONSTANT 1S\n"
                   ": R. .\" RESULT:\" BEGIN DEPTH WHILE . REPEAT CR ;\n";
        // The first group keeps a minus sign in front of the "$", the second holds the digits
        // alone.
        static const std::regex hexNumber("(-?)\\$([0-9A-Fa-f]+)");
        for (const std::string& expression : expressions) {
            std::string text;
            auto begin = std::sregex_iterator(expression.begin(), expression.end(), hexNumber);
            // End of the text copied so far. For "$10 -$F /" the loop appends "16", then the blank
            // and "-15", and the tail " /" follows after it: "16 -15 /".
            size_t last = 0;
            for (auto it = begin; it != std::sregex_iterator(); ++it) {
                text += expression.substr(last, size_t(it->position()) - last);
                // The sign stays outside the conversion; digits above 7FFFFFFFFFFFFFFF would make
                // std::stoll throw.
                text += (*it)[1].str() + std::to_string(std::stoll((*it)[2].str(), nullptr, 16));
                last = size_t(it->position() + it->length());
            }
            text += expression.substr(last);
            // One R. per expression keeps the results in the order of the expressions, which is
            // all that ties them together.
            program << text << " R.\n";
        }
    }
    QProcess pforth;
    pforth.setProcessChannelMode(QProcess::MergedChannels);
    pforth.start(QStringLiteral("pforth"), {QStringLiteral("-q"), path});
    // With its input closed, pforth meets the end of file instead of waiting for more to be typed.
    pforth.closeWriteChannel();
    // Also false when pforth could not be started, so that case reports the same error.
    if (!pforth.waitForFinished(60000)) {
        error = "pforth did not finish";
        return false;
    }
    for (const std::string& line : lines(pforth.readAll().toStdString())) {
        // Other output, such as messages on the merged error channel, carries no mark and is
        // passed over.
        const size_t mark = line.find("RESULT:");
        if (mark == std::string::npos)
            continue;
        std::istringstream in(line.substr(mark + 7));
        std::vector<int64_t> values;
        std::string token;
        while (in >> token)
            values.push_back(std::stoll(token));
        // An expression that leaves nothing still adds an empty entry, which keeps the count
        // right. Entries are appended, so the caller has to pass an empty vector.
        results.push_back(values);
    }
    if (results.size() != expressions.size())
        error = "pforth printed " + std::to_string(results.size()) + " results";
    return results.size() == expressions.size();
}

// Expected sums of one file. The lines checked by pforth are contained in passed, and differences
// has the form of differenceSummary(), whose counts add up to differing.
struct SuiteFileCase {
    const char* file;
    int passed;
    int skipped;
    int differing;
    int checkedByPforth;
    const char* differences;
};

std::string suiteReport(const ForthSuiteCounts& counts)
{
    std::string text = "passed " + std::to_string(counts.passed) + ", skipped " + std::to_string(counts.skipped) +
                       ", differing " + std::to_string(counts.differing) + ", pforth " +
                       std::to_string(counts.checkedByPforth) + "; missing:";
    for (const auto& word : counts.missingWords)
        text += " " + word.first + "(" + std::to_string(word.second) + ")";
    for (const std::string& failure : counts.failures)
        text += "\n  " + failure;
    return text;
}

} // namespace

TEST(ForthSuite, AdaptationOfHexSections)
{
    // One adapter takes all the lines, so base, defined names and open comments carry over and the
    // order of the checks matters.
    ForthSuiteAdapter adapter;
    EXPECT_EQ(adapter.adapt("T{ 1 F LSHIFT -> 8000 }T"), "T{ 1 F LSHIFT -> 8000 }T");
    // HEX becomes as many blanks, which keeps the columns of the line; DECIMAL is treated the same
    // way below.
    EXPECT_EQ(adapter.adapt("HEX"), "   ");
    EXPECT_EQ(adapter.adapt("T{ 1 F LSHIFT -> 8000 }T \\ 1 F"), "T{ $1 $F LSHIFT -> $8000 }T \\ 1 F");
    // 1S is no number because S is no hex digit, and the letters after CHAR and [CHAR] are text to
    // parse, not numbers.
    EXPECT_EQ(adapter.adapt("T{ -1 1S -> }T ( 10 ) CHAR A [CHAR] B"), "T{ -$1 1S -> }T ( 10 ) CHAR A [CHAR] B");
    // ABC consists of hex digits only, but CONSTANT has just defined it, so it stays a name even
    // later in the same line.
    EXPECT_EQ(adapter.adapt("0 CONSTANT ABC ABC 12 .( 12) S\" 12\" ABC"),
              "$0 CONSTANT ABC ABC $12 .( 12) S\" 12\" ABC");
    EXPECT_EQ(adapter.adapt("( 1"), "( 1");
    EXPECT_TRUE(adapter.chunkOpen());
    EXPECT_EQ(adapter.adapt("2 ) 3"), "2 ) $3");
    EXPECT_FALSE(adapter.chunkOpen());
    EXPECT_EQ(adapter.adapt("1 [IF] 2"), "$1 [IF] $2");
    EXPECT_TRUE(adapter.chunkOpen());
    // The base changes in the middle of the line, so this 10 gets no prefix.
    EXPECT_EQ(adapter.adapt("[THEN] DECIMAL 10"), "[THEN]         10");
    EXPECT_FALSE(adapter.chunkOpen());
    EXPECT_EQ(adapter.adapt("TESTING CORE WORDS"), "");
    // The prelude defines MAX-INT by inverting MSB instead.
    EXPECT_EQ(adapter.adapt("0 INVERT 1 RSHIFT CONSTANT MAX-INT"), "");
}

// A wrong result is a failure; only the dialect's own differences and
// missing words are excused.
TEST(ForthSuite, OutcomesOfLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lines.fth"));
    {
        std::ofstream file(path.toStdString());
        file << "T{ 1 2 + -> 3 }T\n"
                "T{ 1 2 + -> 4 }T\n"
                "T{ 1 2 NOSUCH -> 3 }T\n"
                "T{ 1 2 U< -> TRUE }T\n"
                ": DOWN 0 4 DO I -1 +LOOP ;\n"
                "T{ DOWN -> 4 3 2 1 0 }T\n"
                "T{ CHAR A -> 65 }T\n"
                "T{ 1 1 = -> TRUE }T\n"
                "T{ 1 1 = -> -1 }T\n"
                "HEX T{ 10 -> F 1+ }T DECIMAL\n"
                "T{ 10 ( a comment\n"
                "that spans ) 20 -> 10 20 }T\n"
                "T{ 2 3 +\n"
                "-> 5 }T\n";
    }
    ForthSuiteRunner runner(nullptr);
    const std::vector<ForthSuiteLine> lines = runner.runFile(path);
    // The loop below indexes expected by line, so the sizes have to agree first.
    ASSERT_EQ(lines.size(), 14u);
    using O = ForthSuiteOutcome;
    // A test that spans lines is credited to the line of its T{; the line that ends it stays None,
    // as does a line that only defines a word.
    const O expected[] = {O::Passed, O::Failed, O::Skipped, O::Differing, O::None, O::Differing, O::Differing,
                          O::Passed, O::Failed, O::Passed,  O::Passed,    O::None, O::Passed,    O::None};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(int(lines[i].outcome), int(expected[i])) << lines[i].number << ": " << lines[i].text;
    EXPECT_EQ(lines[2].detail, "NOSUCH");
    const ForthSuiteCounts counts = ForthSuiteRunner::count(lines);
    // The 14 lines split into 5 passed, 2 failed, 1 skipped, 3 differing and 3 without an outcome.
    EXPECT_EQ(counts.passed, 5);
    EXPECT_EQ(counts.failures.size(), 2u);
}

TEST(ForthSuite, FilesInTheDialect)
{
    const std::string missing = missingProgram({"pforth"});
    if (!missing.empty())
        GTEST_SKIP() << missing << " (scripts/install-deps.sh installs it)";
    // The order of the entries is part of the expectation, since definitions stay in the shared
    // runner. For core.fr the differences 4 + 3 + 27 + 2 + 2 + 22 give the 60 differing lines.
    const SuiteFileCase files[] = {
        {"core.fr", 426, 170, 60, 97,
         "*/ product wraps at 64 bits:4, +LOOP:3, -267:27, DOES> parts add up:2, STATE pushes its value:2, strings are "
         "cells:22"},
        {"coreplustest.fth", 44, 20, 33, 0, "+LOOP:25, IMMEDIATE after CONSTANT:5, strings are cells:3"},
        {"coreexttest.fth", 242, 113, 32, 0, "+LOOP:11, -267:9, IMMEDIATE after CONSTANT:2, strings are cells:10"},
        {"exceptiontest.fth", 6, 8, 0, 0, ""},
        {"toolstest.fth", 28, 118, 1, 0, "\\ hides the rest of a skipped line:1"},
        // A +LOOP difference inside "0 SET-ORDER ... SET-ORDER" leaves the search
        // order empty: every later line meets undefined words.
        {"searchordertest.fth", 9, 55, 9, 0, "+LOOP:9"},
    };
    ForthSuiteRunner runner(pforthDivision);
    std::vector<ForthSuiteLine> core;
    for (const SuiteFileCase& file : files) {
        SCOPED_TRACE(file.file);
        const std::vector<ForthSuiteLine> lines = runner.runFile(suiteDir + QLatin1String(file.file));
        ASSERT_FALSE(lines.empty());
        // Keeps the lines of the first file, core.fr, for the comparison with the ANS version.
        if (core.empty())
            core = lines;
        const ForthSuiteCounts counts = ForthSuiteRunner::count(lines);
        EXPECT_TRUE(counts.failures.empty()) << suiteReport(counts);
        EXPECT_EQ(counts.passed, file.passed) << suiteReport(counts);
        EXPECT_EQ(counts.skipped, file.skipped);
        EXPECT_EQ(counts.differing, file.differing);
        EXPECT_EQ(counts.checkedByPforth, file.checkedByPforth);
        EXPECT_EQ(counts.differenceSummary(), file.differences);
    }

    // A fresh runner, so no word left by the 2012 files can change an outcome here.
    ForthSuiteRunner ans(pforthDivision);
    const std::vector<ForthSuiteLine> ansCore = ans.runFile(ansDir + QStringLiteral("core.fr"));
    ASSERT_FALSE(ansCore.empty());
    const ForthSuiteCounts ansCounts = ForthSuiteRunner::count(ansCore);
    EXPECT_TRUE(ansCounts.failures.empty()) << suiteReport(ansCounts);
    EXPECT_EQ(ansCounts.passed, 425) << suiteReport(ansCounts);
    EXPECT_EQ(ansCounts.skipped, 170);
    EXPECT_EQ(ansCounts.differing, 60);
    EXPECT_EQ(ansCounts.checkedByPforth, 97);
    // Lines whose text occurs once in each file end alike.
    std::map<std::string, std::vector<const ForthSuiteLine*>> byText;
    // The pointers refer into core, which must not change from here on.
    for (const ForthSuiteLine& line : core)
        byText[line.text].push_back(&line);
    int shared = 0;
    std::map<std::string, int> ansTexts;
    for (const ForthSuiteLine& line : ansCore)
        ++ansTexts[line.text];
    for (const ForthSuiteLine& line : ansCore) {
        auto match = byText.find(line.text);
        // A text that occurs twice in either file has no clear partner, and its outcome may depend
        // on where it stands.
        if (line.text.empty() || match == byText.end() || match->second.size() != 1 || ansTexts[line.text] != 1)
            continue;
        ++shared;
        EXPECT_EQ(int(line.outcome), int(match->second[0]->outcome)) << line.number << ": " << line.text;
    }
    // Keeps the comparison from passing with hardly any pairs, as it would if line ends made the
    // texts differ.
    EXPECT_GT(shared, 700);
}
