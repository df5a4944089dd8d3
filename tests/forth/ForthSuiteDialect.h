#pragma once
// Runs the Forth 2012 test suite's files in this system's dialect. T{, -> and
// }T are environment words that compare stack cells by kind and value. A file
// is adapted line by line (numbers of HEX sections get the "$" prefix, the
// suite's TESTING lines and its constants built with a logical RSHIFT are
// left out) and included chunk by chunk from a temporary copy, since an error
// ends an included file: a chunk is one line, or the lines of a "(" comment
// or an [IF] ... [THEN] that spans lines. Every line is then passed, skipped
// for a word this dialect lacks, differing in a way the dialect explains, or
// a failure.

#include "ForthTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The dialect's replacements of what the suite assumes of a byte-addressed,
// 32- or 64-bit system with a logical RSHIFT.
const char* const forthSuitePrelude[] = {
    ": CELLS ; : CELL+ 1+ ; : C@ @ ; : C! ! ; : C, , ; : ALIGN ; : ALIGNED ; 32 CONSTANT BL",
    "1 63 LSHIFT CONSTANT MSB MSB INVERT CONSTANT MAX-INT MSB CONSTANT MIN-INT",
    "MAX-INT CONSTANT MID-UINT MSB CONSTANT MID-UINT+1",
};

// The adaptation of one file, line by line.
class ForthSuiteAdapter {
public:
    // The adapted text of a line; empty for a line left out.
    std::string adapt(const std::string& line);
    // True while a "(" comment or an [IF] stays open past the line adapted
    // last, so the next line belongs to the same chunk.
    bool chunkOpen() const { return inComment || ifDepth > 0; }

    bool hex = false;
    // Set by a store into BASE, which this dialect lacks, until HEX or
    // DECIMAL.
    bool baseUnknown = false;
    bool inComment = false;
    int ifDepth = 0;
    // Names the file defines: never numbers, whatever their letters.
    std::set<std::string> names;
};

enum class ForthSuiteOutcome { None, Passed, Skipped, Differing, Failed };

struct ForthSuiteLine {
    int number = 0;
    std::string text;
    ForthSuiteOutcome outcome = ForthSuiteOutcome::None;
    std::string detail; // the missing word, the difference or the failure
    std::string cause;  // of a difference: the error or mismatch seen
};

struct ForthSuiteCounts {
    int passed = 0;
    int skipped = 0;
    int differing = 0;
    // Lines checked against pforth's results (counted as passed too).
    int checkedByPforth = 0;
    std::vector<std::string> failures;
    std::map<std::string, int> missingWords;
    std::map<std::string, int> differences;
    // The differences as "kind:count" items in the kinds' order.
    std::string differenceSummary() const;
};

// The results of the lines that check division (the suite's reference words
// are left out here), computed by pforth; null when pforth is absent.
using ForthDivisionOracle = std::function<bool(const std::vector<std::string>& expressions,
                                               std::vector<std::vector<int64_t>>& results, std::string& error)>;

class ForthSuiteRunner {
public:
    // Ends a chunk that loops without end.
    static constexpr int64_t stepsPerChunk = 2000000;

    explicit ForthSuiteRunner(ForthDivisionOracle oracle);
    ~ForthSuiteRunner();

    // Runs a file of the suite in this runner's interpreter, after the files
    // run before it; returns its lines with their outcomes.
    std::vector<ForthSuiteLine> runFile(const QString& path);
    static ForthSuiteCounts count(const std::vector<ForthSuiteLine>& lines);

    ForthFixture fixture;

private:
    struct Messages;
    void runChunk(const std::vector<std::string>& chunk, int firstLine);
    int currentLine() const;

    ForthDivisionOracle divisionOracle;
    std::unique_ptr<Messages> messages;
    std::unique_ptr<TestScriptEngine> engine;
    std::vector<std::unique_ptr<MethodWrapper>> wrappers;
    QTemporaryDir dir;
    int chunkStart = 0;
    int chunkCount = 0;

    // What the lines of the running file did.
    struct LineRecord {
        int tests = 0;
        std::vector<std::string> mismatches;
        std::vector<QString> errors;
        bool errorWhileCompiling = false;
        // A line whose results pforth computed.
        bool division = false;
    };
    std::map<int, LineRecord> records;
    std::map<int, std::string> adaptedLines;

    void classifyAll(std::vector<ForthSuiteLine>& lines);
    void classify(ForthSuiteLine& line, const LineRecord& record);
    void poison(const ForthSuiteLine& line);
    void noteDefinitions(const std::vector<std::string>& tokens);
    std::set<std::string> effectiveWords(const std::vector<std::string>& tokens) const;
    bool userName(const std::string& name) const;

    // The words the dialect leaves unimplemented (-267) and those that push
    // a string cell where the suite expects an address and a length.
    const std::set<std::string> unimplementedWords = {"U<",         "ROLL",          "J",     "MOVE",
                                                      "SAVE-INPUT", "RESTORE-INPUT", "UNUSED"};
    const std::set<std::string> stringWords = {"CHAR", "S\"", "C\"", "WORD", "PARSE", "COUNT", "SPACES", "CR"};
    std::set<std::string> builtInNames = {"T{", "->", "}T"};
    // The user-defined names with the words their definitions use.
    std::map<std::string, std::set<std::string>> uses;
    std::string openDefinition;
    bool openIsCreate = false;
    std::string lastCreated;
    std::set<int> baseUnknown;
    std::map<std::string, std::pair<ForthSuiteOutcome, std::string>> poisoned;

    int32_t markDepth = -1;
    std::vector<ForthCell> actual;
};
