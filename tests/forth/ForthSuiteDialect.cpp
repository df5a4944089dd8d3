/*
 * Runs files of a Forth test suite through the interpreter and gives test lines an outcome that
 * tells known dialect differences from real failures. Each line is first adapted to the dialect,
 * then run in chunks from temporary files, while T{, -> and }T compare stacks and errors go into
 * records keyed by line number. Division lines are compared with the results of an oracle instead.
 * Once the whole file has run, the lines are classified in order from those records and from the
 * words they use. The interpreter, the noted definitions and the poisoned names carry over between
 * files, so the order of files matters.
 */
#include "ForthSuiteDialect.h"

#include "forth/words/OutputWords.h"

#include <QDir>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The cast matters because toupper takes an unsigned char value or EOF, and a plain char may be
// negative.
std::string suiteUpper(std::string text)
{
    for (char& c : text)
        c = char(toupper(static_cast<unsigned char>(c)));
    return text;
}

// Space and the control characters below it separate words. Without the cast a byte above 127
// could be negative and count as blank.
bool suiteBlank(char c)
{
    return static_cast<unsigned char>(c) < 33;
}

// The words of a line, upper-cased, without its comments and the texts of
// its string words.
std::vector<std::string> suiteTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::istringstream in(text);
    std::string token;
    // While set, words are dropped up to one whose last character is this delimiter, or to the end
    // of the line. S" ab cd" TYPE gives S" and TYPE.
    char skipTo = 0;
    while (in >> token) {
        if (skipTo) {
            if (token.back() == skipTo)
                skipTo = 0;
            continue;
        }
        const std::string up = suiteUpper(token);
        if (up == "\\")
            break;
        if (up == "(" || up == ".(")
            skipTo = ')';
        else if (up == "S\"" || up == ".\"" || up == "C\"" || up == "ABORT\"")
            skipTo = '"';
        // An opening parenthesis leaves no trace, but the string words stay in the list, since
        // classify looks for them.
        if (up != "(")
            tokens.push_back(up);
    }
    return tokens;
}

bool suiteHas(const std::vector<std::string>& tokens, const std::string& token)
{
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

// Takes an optional minus and then hex digits only: -1F passes, a lone minus does not. A word such
// as ADD passes as well, so the caller has to rule out defined names first.
bool suiteHexNumber(const std::string& token)
{
    size_t start = token[0] == '-' ? 1 : 0;
    if (start == token.size())
        return false;
    for (size_t i = start; i < token.size(); ++i) {
        if (!isxdigit(static_cast<unsigned char>(token[i])))
            return false;
    }
    return true;
}

// The words after which the next word is a name, never a number.
const std::set<std::string> suiteDefiningWords = {":",          "CONSTANT",  "VARIABLE",  "VALUE",     "CREATE",
                                                  "VOCABULARY", "DEFER",     "2CONSTANT", "2VARIABLE", "2VALUE",
                                                  "FVARIABLE",  "FCONSTANT", "BUFFER:",   "MARKER",    "SYNONYM"};
// The word after one of these is copied unchanged, like a defined name, but it is not added to the
// known names.
const std::set<std::string> suiteNamingWords = {"'",         "[']",       "POSTPONE",    "[COMPILE]", "TO",    "IS",
                                                "ACTION-OF", "[DEFINED]", "[UNDEFINED]", "CHAR",      "[CHAR]"};
// The text after these runs to the next quote and is copied unchanged, so nothing in it is taken
// for a number or a comment.
const std::set<std::string> suiteStringWords = {"S\"", ".\"", "C\"", "ABORT\"", "S\\\""};
// The suite's versions rely on a logical RSHIFT; the prelude has its own.
const std::set<std::string> suitePreludeConstants = {"MSB", "MAX-INT", "MIN-INT", "MID-UINT", "MID-UINT+1"};
// The words of the checks of division, whose definitions the dialect skips.
const std::set<std::string> suiteDivisionWords = {"T/MOD", "T/", "TMOD", "T*/MOD", "T*/"};

// The expected part of a test line: the words between -> and }T.
std::vector<std::string> suiteExpected(const std::vector<std::string>& tokens)
{
    // T{ 1 2 + -> 3 }T gives the single word 3. Without an arrow the result is empty; without }T
    // it runs to the end of the line.
    auto arrow = std::find(tokens.begin(), tokens.end(), "->");
    if (arrow == tokens.end())
        return {};
    auto end = std::find(arrow, tokens.end(), "}T");
    return std::vector<std::string>(arrow + 1, end);
}

// A line counts only if T{ is its first word and a division check stands in its expected part.
// Such a line goes to the oracle.
bool suiteDivisionLine(const std::vector<std::string>& tokens)
{
    if (tokens.empty() || tokens[0] != "T{")
        return false;
    for (const std::string& token : suiteExpected(tokens)) {
        if (suiteDivisionWords.count(token))
            return true;
    }
    return false;
}

// The text between T{ and -> of a test line.
std::string suiteActualPart(const std::string& text)
{
    const size_t open = text.find("T{");
    const size_t arrow = text.find("->", open);
    if (open == std::string::npos || arrow == std::string::npos)
        return std::string();
    // The 2 steps over T{ itself: T{ 7 2 / -> 3 }T gives 7 2 / with the blanks around it.
    return text.substr(open + 2, arrow - open - 2);
}

// Cells must agree in kind and then in content. The one exception, when allowed, goes one way
// only: an expected -1 accepts an actual 1, but an expected 1 does not accept -1.
bool suiteSameCell(const ForthCell& expected, const ForthCell& actual, bool trueAcceptsOne)
{
    if (trueAcceptsOne && expected.kind == CellLiteral && expected.value == -1 && actual.kind == CellLiteral &&
        actual.value == 1)
        return true;
    if (expected.kind != actual.kind)
        return false;
    switch (expected.kind) {
    case CellLiteral:
        return expected.value == actual.value;
    // Compared exactly, with no tolerance for rounding.
    case CellFloat:
        return expected.fvalue == actual.fvalue;
    case CellString:
        return expected.text == actual.text;
    case CellCodeAddress:
        return expected.code == actual.code;
    case CellDataAddress:
        return expected.region == actual.region && expected.value == actual.value;
    // For the remaining kinds the same kind is enough.
    default:
        return true;
    }
}

std::string suiteCellsText(const std::vector<ForthCell>& cells)
{
    QStringList items;
    for (const ForthCell& cell : cells)
        items << (cell.kind == CellString ? QLatin1Char('"') + cell.text + QLatin1Char('"') : formatCell(cell));
    return items.join(QLatin1Char(' ')).toStdString();
}

// .( with its text as output: the interpreter's own writes it to the error
// channel, which here reports the errors that end a chunk.
class SuiteDotParen : public pcode {
public:
    void execute(ForthInterpreter& interp) override
    {
        // Parsed even when nobody listens, because the text would otherwise be left in the source
        // and run as Forth.
        const QString text = interp.parseTo(')');
        if (interp.messageInterface)
            interp.messageInterface->output(text);
    }
};

// Lets a lambda serve as an engine method. The engine argument is ignored, as the lambdas capture
// what they need.
class SuiteWrapper : public MethodWrapper {
public:
    explicit SuiteWrapper(std::function<void()> function) : call(std::move(function)) {}
    void invoke(ScriptEngine&) override { call(); }

    std::function<void()> call;
};

} // namespace

// Rewrites one line and carries the base, open comments, the [IF] depth and defined names to the
// next call, so lines must come in file order. Each call returns exactly one line, if need be an
// empty one, which keeps line numbers in step with the file. After HEX, the line FF -1a becomes
// $FF -$1a.
std::string ForthSuiteAdapter::adapt(const std::string& line)
{
    std::string out;
    size_t i = 0;
    const size_t n = line.size();
    // The line begins inside a comment opened earlier. What precedes the closing parenthesis is
    // copied untouched, and only the rest is examined.
    if (inComment) {
        const size_t close = line.find(')');
        if (close == std::string::npos)
            return line;
        out = line.substr(0, close + 1);
        i = close + 1;
        inComment = false;
    }
    const std::vector<std::string> tokens = suiteTokens(line.substr(i));
    if (!tokens.empty() && tokens[0] == "TESTING")
        return std::string();
    // Starts at 1 because each step looks at a pair of words. A line that defines a prelude
    // constant is emptied so that the prelude's value stays in force.
    for (size_t t = 1; t < tokens.size(); ++t) {
        if (tokens[t - 1] == "CONSTANT" && suitePreludeConstants.count(tokens[t]))
            return std::string();
        // A base stored directly cannot be followed from the text. The flag holds until the walk
        // below meets HEX or DECIMAL, which may be on this same line.
        if (tokens[t - 1] == "BASE" && tokens[t] == "!")
            baseUnknown = true;
    }
    // The next word of the line, copied as it is.
    auto copyWord = [&]() {
        // The leading blanks are copied too, so the output keeps the line's spacing. At the end of
        // the line the returned word is empty.
        while (i < n && suiteBlank(line[i]))
            out += line[i++];
        std::string word;
        while (i < n && !suiteBlank(line[i]))
            word += line[i++];
        out += word;
        return suiteUpper(word);
    };
    // Everything up to and including the delimiter; false without one.
    auto copyThrough = [&](char delimiter) {
        // Only the caller for an opening parenthesis uses the false result: that comment goes on
        // in the next line, while the other texts end with their line.
        const size_t end = line.find(delimiter, i);
        if (end == std::string::npos) {
            out += line.substr(i);
            i = n;
            return false;
        }
        out += line.substr(i, end + 1 - i);
        i = end + 1;
        return true;
    };
    while (i < n) {
        while (i < n && suiteBlank(line[i]))
            out += line[i++];
        if (i == n)
            break;
        const size_t start = i;
        while (i < n && !suiteBlank(line[i]))
            ++i;
        const std::string word = line.substr(start, i - start);
        const std::string up = suiteUpper(word);
        if (up == "\\") {
            out += line.substr(start);
            break;
        }
        // The word becomes as many blanks, and the base lives on in the flag, which makes the code
        // below put a $ before hex numbers.
        if (up == "HEX" || up == "DECIMAL") {
            hex = up == "HEX";
            baseUnknown = false;
            out += std::string(word.size(), ' ');
            continue;
        }
        // Copied before its kind is known; the number case at the end takes it back off the
        // output.
        out += word;
        if (up == "(") {
            if (!copyThrough(')'))
                inComment = true;
        } else if (up == ".(") {
            copyThrough(')');
        } else if (suiteStringWords.count(up)) {
            if (i < n)
                out += line[i++];
            copyThrough('"');
        } else if (suiteDefiningWords.count(up)) {
            // Remembered because a name may look like a hex number. After : ADD the word ADD must
            // stay a word and not become $ADD.
            names.insert(copyWord());
        } else if (suiteNamingWords.count(up)) {
            copyWord();
        } else if (up == "[IF]" || (up == "[ELSE]" && ifDepth == 0)) {
            // An [ELSE] with nothing open starts a part that reaches to its [THEN], perhaps lines
            // away, so it opens a level as well. Inside an open [IF] it changes nothing.
            ++ifDepth;
        } else if (up == "[THEN]" && ifDepth > 0) {
            --ifDepth;
        } else if (hex && suiteHexNumber(up) && !names.count(up)) {
            // Replaces the copied word, with the sign kept in front of the prefix: -1F is removed
            // as three characters and comes back as -$1F. The original letter case is kept.
            out.resize(out.size() - word.size());
            const bool negative = word[0] == '-';
            out += (negative ? "-$" : "$") + word.substr(negative ? 1 : 0);
        }
    }
    return out;
}

// Files each error under the line being run. The state is read at the moment of the error: if it
// is nonzero a definition was being compiled, and runFile then skips what is left of it. Output
// and warnings are dropped.
struct ForthSuiteRunner::Messages : StackwrenMessageInterface {
    explicit Messages(ForthSuiteRunner& suiteRunner) : runner(suiteRunner) {}
    void output(const QString&) override {}
    void error(const QString& text) override
    {
        LineRecord& record = runner.records[runner.currentLine()];
        record.errors.push_back(text);
        if (runner.fixture.interp->state != 0)
            record.errorWhileCompiling = true;
    }
    void warning(int32_t, const QString&, const QString&) override {}

    ForthSuiteRunner& runner;
};

// Sets up the interpreter once for all files. The message interface, the test words and the new .(
// are in place before the prelude is evaluated, so the prelude can rely on them.
ForthSuiteRunner::ForthSuiteRunner(ForthDivisionOracle oracle) : divisionOracle(std::move(oracle))
{
    ForthInterpreter& interp = *fixture.interp;
    for (const ForthWordEntry& entry : forthWordTable())
        builtInNames.insert(entry.name);
    // Added by hand so that userName does not take them for names the files define.
    for (const char* name : {"CELLS", "CELL+", "C@", "C!", "C,", "ALIGN", "ALIGNED", "BL", "MSB", "MAX-INT", "MIN-INT",
                             "MID-UINT", "MID-UINT+1"})
        builtInNames.insert(name);
    messages.reset(new Messages(*this));
    interp.messageInterface = messages.get();
    engine.reset(new TestScriptEngine(interp));
    auto add = [&](const char* name, std::function<void()> function) {
        // The engine gets a plain pointer, so the wrapper is kept in the runner's own list.
        wrappers.emplace_back(new SuiteWrapper(std::move(function)));
        engine->addMethod(QString::fromLatin1(name), wrappers.back().get());
    };
    // Every test starts from an empty stack, so that one test's leftovers
    // cannot count in the next.
    add("T{", [this, &interp] {
        interp.dataStack.setDepth(0);
        // Zero or more means that a test is open. }T and a failed chunk set it to -1, after which
        // a stray -> or }T is reported as a mismatch.
        markDepth = 0;
        actual.clear();
    });
    add("->", [this, &interp] {
        const int32_t depth = interp.dataStack.depth();
        if (markDepth < 0 || depth < markDepth) {
            records[currentLine()].mismatches.push_back("-> below the depth of T{");
            return;
        }
        // Takes the cells left by the tested code and drops them, so that the expected values are
        // pushed from the same depth. For T{ 1 2 + -> 3 }T this holds one cell, 3, and }T then
        // finds another 3 to compare.
        actual.clear();
        for (int32_t i = depth - markDepth - 1; i >= 0; --i)
            actual.push_back(interp.dataStack.at(i));
        interp.dataStack.setDepth(markDepth);
    });
    add("}T", [this, &interp] {
        const int line = currentLine();
        LineRecord& record = records[line];
        // Counted under the line of }T. For a test that spans lines, classifyAll later moves the
        // count to its first line.
        ++record.tests;
        const int32_t depth = interp.dataStack.depth();
        if (markDepth < 0 || depth < markDepth) {
            record.mismatches.push_back("}T below the depth of T{");
            return;
        }
        std::vector<ForthCell> expected;
        // Read in the same order as the actual cells, so both lists can be compared index by
        // index.
        for (int32_t i = depth - markDepth - 1; i >= 0; --i)
            expected.push_back(interp.dataStack.at(i));
        interp.dataStack.setDepth(markDepth);
        markDepth = -1;
        const std::vector<std::string> expectedWords = suiteExpected(suiteTokens(adaptedLines[line]));
        // Decided by the words as written, not by the value: an expected TRUE accepts 1, an
        // expected literal -1 does not.
        const bool trueAcceptsOne = suiteHas(expectedWords, "TRUE") || suiteHas(expectedWords, "<TRUE>");
        bool same = expected.size() == actual.size();
        for (size_t i = 0; same && i < expected.size(); ++i)
            same = suiteSameCell(expected[i], actual[i], trueAcceptsOne);
        if (!same)
            record.mismatches.push_back("expected " + suiteCellsText(expected) + ", got " + suiteCellsText(actual));
    });
    addForthWord(interp, new SuiteDotParen, QStringLiteral(".("), PCFA::Immediate);
    for (const char* line : forthSuitePrelude) {
        const QString error = interp.evaluate(QByteArray(line));
        if (!error.isEmpty())
            records[0].errors.push_back(error);
    }
}

ForthSuiteRunner::~ForthSuiteRunner()
{
    // The interpreter holds a plain pointer to the messages object, which must not be left
    // dangling while the members are destroyed.
    fixture.interp->messageInterface = nullptr;
}

int ForthSuiteRunner::currentLine() const
{
    const Source* source = fixture.interp->source;
    if (source && source->name.endsWith(QStringLiteral(".chunk.fs")))
        return chunkStart + source->line - 1;
    return chunkStart;
}

void ForthSuiteRunner::runChunk(const std::vector<std::string>& chunk, int firstLine)
{
    // The counter keeps rising over all files, so no two chunks of a runner share a name.
    const QString path = dir.filePath(QStringLiteral("%1.chunk.fs").arg(++chunkCount));
    {
        // The inner scope closes the stream, so the whole text is on disk before the file is
        // opened for reading.
        std::ofstream file(QFile::encodeName(path).toStdString());
        for (const std::string& line : chunk)
            file << line << '\n';
    }
    chunkStart = firstLine;
    // The outer interpreter reads the chunk as its source, so that an error is
    // reported where it happens, with the chunk's line and the state it left.
    // A definition left open by the chunk before goes on compiling the text.
    ForthInterpreter& interp = *fixture.interp;
    // Set anew for each chunk, so a runaway loop in one does not use up the steps of the next.
    interp.setStepBudget(stepsPerChunk);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!file) {
        records[firstLine].errors.push_back("cannot read the chunk");
    } else {
        FileSource chunkSource(path, file);
        interp.source = &chunkSource;
        interp.interpretForth();
        // The source is a local object, so the pointer has to be cleared before the object goes
        // out of scope.
        interp.source = nullptr;
    }
    QFile::remove(path);
}

// Adapts all lines, asks the oracle, runs the chunks and classifies last. A file that cannot be
// opened gives an empty list.
std::vector<ForthSuiteLine> ForthSuiteRunner::runFile(const QString& path)
{
    std::vector<ForthSuiteLine> lines;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        int number = 0;
        for (QByteArray text : file.readAll().split('\n')) {
            if (text.endsWith('\r'))
                text.chop(1);
            ForthSuiteLine line;
            // Numbers start at 1 and have no gaps, so line n is at index n - 1; classifyAll
            // depends on this.
            line.number = ++number;
            line.text = text.toStdString();
            lines.push_back(line);
        }
        // Splitting a text that ends in a newline yields an empty last piece, which is no line of
        // the file.
        if (!lines.empty() && lines.back().text.empty())
            lines.pop_back();
    }
    // These are keyed by line number and would mix with those of the file before. The
    // interpreter's words, the noted uses and the poisoned names are kept.
    records.clear();
    adaptedLines.clear();
    baseUnknown.clear();
    ForthSuiteAdapter adapter;
    std::vector<std::string> adapted;
    std::vector<bool> chunkOpenAfter;
    for (const ForthSuiteLine& line : lines) {
        adapted.push_back(adapter.adapt(line.text));
        // Noted after each line, because the adapter has moved on by the time the chunks are cut.
        chunkOpenAfter.push_back(adapter.chunkOpen());
        if (adapter.baseUnknown)
            baseUnknown.insert(line.number);
        adaptedLines[line.number] = adapted.back();
    }

    // The division lines, computed by the oracle.
    std::map<int, std::vector<int64_t>> divisionResults;
    {
        std::vector<int> numbers;
        std::vector<std::string> expressions;
        for (size_t i = 0; i < adapted.size(); ++i) {
            if (suiteDivisionLine(suiteTokens(adapted[i]))) {
                numbers.push_back(int(i) + 1);
                expressions.push_back(suiteActualPart(adapted[i]));
            }
        }
        std::vector<std::vector<int64_t>> results;
        std::string error;
        if (!expressions.empty()) {
            // All expressions go to the oracle in one call and the results are matched by
            // position. If it is absent, fails or returns a different number of results, the first
            // division line gets the mismatch and these lines run as ordinary chunks.
            if (!divisionOracle || !divisionOracle(expressions, results, error) ||
                results.size() != expressions.size()) {
                records[numbers[0]].mismatches.push_back("no division results: " + error);
            } else {
                for (size_t i = 0; i < numbers.size(); ++i)
                    divisionResults[numbers[i]] = results[i];
            }
        }
    }

    ForthInterpreter& interp = *fixture.interp;
    bool orphaned = false;
    for (size_t i = 0; i < adapted.size();) {
        const int first = int(i) + 1;
        // Skips up to and including the line with the semicolon.
        if (orphaned) {
            // The rest of a definition that failed: not run.
            orphaned = !suiteHas(suiteTokens(adapted[i]), ";");
            ++i;
            continue;
        }
        if (divisionResults.count(first)) {
            const int32_t depth = interp.dataStack.depth();
            // Only the part before the arrow runs, so the words of the division checks are never
            // looked up here.
            runChunk({suiteActualPart(adapted[i])}, first);
            LineRecord& record = records[first];
            ++record.tests;
            record.division = true;
            std::vector<int64_t> ours;
            // Popping collects the top cell first, so the oracle has to list its results in that
            // order too: 7 2 /MOD gives 3, then 1.
            for (int32_t d = interp.dataStack.depth(); d > depth; --d)
                ours.push_back(interp.dataStack.pop().value);
            interp.dataStack.setDepth(std::min(depth, interp.dataStack.depth()));
            // After an error the stack says nothing useful, and the error alone decides the
            // outcome.
            if (record.errors.empty() && ours != divisionResults[first]) {
                std::string theirs;
                for (int64_t v : divisionResults[first])
                    theirs += std::to_string(v) + " ";
                std::string mine;
                for (int64_t v : ours)
                    mine += std::to_string(v) + " ";
                record.mismatches.push_back("ours " + mine + "pforth " + theirs);
            }
            ++i;
            continue;
        }
        // The chunk ends where no comment or [IF] stays open.
        std::vector<std::string> chunk;
        size_t end = i;
        do {
            chunk.push_back(adapted[end]);
            ++end;
        } while (end < adapted.size() && chunkOpenAfter[end - 1]);
        runChunk(chunk, first);
        bool failed = false;
        for (int line = first; line <= int(end); ++line) {
            // Looked up with find, since indexing would create an empty record for each line asked
            // about.
            auto record = records.find(line);
            if (record == records.end() || record->second.errors.empty())
                continue;
            failed = true;
            if (record->second.errorWhileCompiling) {
                bool closed = false;
                // If a semicolon follows within the chunk, the broken definition ended there.
                // Otherwise the coming lines still belong to it and are skipped.
                for (size_t k = size_t(line - 1); k < end; ++k)
                    closed = closed || suiteHas(suiteTokens(adapted[k]), ";");
                orphaned = !closed;
            }
        }
        if (failed) {
            // Leftovers of the failed lines must not reach the next chunk, and a test they left
            // open no longer counts as open.
            interp.dataStack.setDepth(0);
            markDepth = -1;
        }
        i = end;
    }
    // Must come before classifyAll, which reads the words from the text and has to see what was
    // actually run.
    for (ForthSuiteLine& line : lines)
        line.text = adaptedLines[line.number];
    classifyAll(lines);
    return lines;
}

// The user-defined names a line uses, with the names their definitions use.
std::set<std::string> ForthSuiteRunner::effectiveWords(const std::vector<std::string>& tokens) const
{
    // One level of lookup is enough, because noteDefinitions stores sets already widened in this
    // way. If A uses +LOOP and B calls A, the entry of B holds +LOOP too.
    std::set<std::string> words(tokens.begin(), tokens.end());
    for (const std::string& token : tokens) {
        auto found = uses.find(token);
        if (found != uses.end())
            words.insert(found->second.begin(), found->second.end());
    }
    return words;
}

// A name the files define: in a word list, neither built in nor a number.
bool ForthSuiteRunner::userName(const std::string& name) const
{
    ForthCell number;
    const QString text = QString::fromStdString(name);
    if (builtInNames.count(name) || ForthInterpreter::convertNumber(text, number))
        return false;
    const ForthInterpreter& interp = *fixture.interp;
    // Searches the lists as they stand after the whole file has run, since classification comes
    // last.
    for (int32_t i = 0; i < interp.wordListCount; ++i) {
        if (findInWordList(interp.wordLists[i], text))
            return true;
    }
    return false;
}

// Builds the map from each defined name to the words behind it. It must see the lines in file
// order, because a definition left open on one line collects the words of the lines after it.
void ForthSuiteRunner::noteDefinitions(const std::vector<std::string>& tokens)
{
    const std::set<std::string> words = effectiveWords(tokens);
    // The cells of a CREATE go on until a blank line, a test or a new name.
    if (openIsCreate && (tokens.empty() || tokens[0] == "T{" || suiteDefiningWords.count(tokens[0])))
        openDefinition.clear();
    if (!openDefinition.empty())
        uses[openDefinition].insert(words.begin(), words.end());
    bool defines = false;
    // Defining words inside a colon definition define nothing yet.
    bool inColon = !openDefinition.empty() && !openIsCreate;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string& token = tokens[t];
        if (token == ";") {
            inColon = false;
            if (!openIsCreate)
                openDefinition.clear();
            continue;
        }
        // The bounds test has to precede the look at the next word.
        if (inColon || t + 1 == tokens.size() || !userName(tokens[t + 1]))
            continue;
        // A word whose definition creates is a defining word too.
        auto definer = uses.find(token);
        const bool creates = definer != uses.end() && definer->second.count("CREATE");
        if (!suiteDefiningWords.count(token) && !creates)
            continue;
        defines = true;
        const std::string& name = tokens[t + 1];
        uses[name].insert(words.begin(), words.end());
        if (token == ":" || token == "CREATE") {
            openDefinition = name;
            openIsCreate = token == "CREATE";
            inColon = token == ":";
        }
        // A colon definition is left out here, so a later DOES> is credited to the last name made
        // by another defining word.
        if (token != ":")
            lastCreated = name;
    }
    // A DOES> part run later adds to the word created last.
    if (!defines && words.count("DOES>") && !lastCreated.empty())
        uses[lastCreated].insert("DOES>");
}

// Gives the line its outcome from its first error, or else its first mismatch, and the words it
// uses directly or through definitions. The first matching rule wins, so the order of the checks
// decides the reason reported. A line without error, mismatch or test keeps the outcome it had.
void ForthSuiteRunner::classify(ForthSuiteLine& line, const LineRecord& record)
{
    const std::vector<std::string> tokens = suiteTokens(line.text);
    const std::set<std::string> words = effectiveWords(tokens);
    auto usesAny = [&](const std::set<std::string>& group) {
        return std::any_of(group.begin(), group.end(), [&](const std::string& word) { return words.count(word); });
    };
    const bool mismatch = !record.mismatches.empty();
    const QString error = record.errors.empty() ? QString() : record.errors.front();
    const std::string cause =
        error.isEmpty() ? (mismatch ? record.mismatches.front() : std::string()) : error.toStdString();
    auto set = [&](ForthSuiteOutcome outcome, const std::string& detail) {
        line.outcome = outcome;
        line.detail = detail;
        if (outcome == ForthSuiteOutcome::Differing)
            line.cause = cause;
    };
    static const QString undefined = QStringLiteral("undefined word: ");
    // Comes before all other rules: a missing word explains the failure whatever else the line
    // uses. The word itself becomes the detail, under which count tallies it.
    if (error.startsWith(undefined))
        return set(ForthSuiteOutcome::Skipped, error.mid(undefined.size()).toStdString());
    if (!error.isEmpty() || mismatch) {
        // The differences the dialect specifies, most specific first.
        if (error == QLatin1String("unimplemented word") && usesAny(unimplementedWords))
            return set(ForthSuiteOutcome::Differing, "-267");
        if (error.startsWith(QLatin1String("no current definition")) && usesAny({"IMMEDIATE"}) &&
            usesAny({"CONSTANT", "VARIABLE", "VALUE"}))
            return set(ForthSuiteOutcome::Differing, "IMMEDIATE after CONSTANT");
        if (usesAny({"RSHIFT"}) && usesAny({"MSB"}))
            return set(ForthSuiteOutcome::Skipped, "logical RSHIFT");
        if (record.division && usesAny({"*/", "*/MOD"}))
            return set(ForthSuiteOutcome::Differing, "*/ product wraps at 64 bits");
        if (usesAny({"+LOOP"}))
            return set(ForthSuiteOutcome::Differing, "+LOOP");
        if (usesAny(stringWords))
            return set(ForthSuiteOutcome::Differing, "strings are cells");
        if (usesAny({"STATE"}))
            return set(ForthSuiteOutcome::Differing, "STATE pushes its value");
        if (usesAny({"DOES>"}))
            return set(ForthSuiteOutcome::Differing, "DOES> parts add up");
        if (line.text.find(" \\ ") != std::string::npos && (usesAny({"[IF]"}) || usesAny({"[ELSE]"})))
            return set(ForthSuiteOutcome::Differing, "\\ hides the rest of a skipped line");
        if (baseUnknown.count(line.number))
            return set(ForthSuiteOutcome::Skipped, "BASE");
        // The set is sorted, so with several poisoned names the first in that order gives the
        // reason.
        for (const std::string& word : words) {
            auto poison = poisoned.find(word);
            if (poison != poisoned.end())
                return set(poison->second.first, poison->second.second);
        }
        // No known difference explains it, so the line counts as a real failure with its error or
        // mismatch as the detail.
        return set(ForthSuiteOutcome::Failed, cause);
    }
    // The detail marks lines compared with the oracle, and count relies on that exact text.
    if (record.tests > 0)
        set(ForthSuiteOutcome::Passed, record.division ? "pforth" : "");
}

void ForthSuiteRunner::classifyAll(std::vector<ForthSuiteLine>& lines)
{
    int openTest = 0;
    for (ForthSuiteLine& line : lines) {
        const std::vector<std::string> tokens = suiteTokens(line.text);
        LineRecord record = records.count(line.number) ? records[line.number] : LineRecord();
        // A test that spans lines ends as its first line does.
        if (openTest) {
            LineRecord& first = records[openTest];
            first.errors.insert(first.errors.end(), record.errors.begin(), record.errors.end());
            first.mismatches.insert(first.mismatches.end(), record.mismatches.begin(), record.mismatches.end());
            first.tests += record.tests;
            record = LineRecord();
        }
        // Runs for every line, also inside an open test, so that no definition is missed. It comes
        // before classify, which needs the names known so far.
        noteDefinitions(tokens);
        const bool opens = suiteHas(tokens, "T{") && !suiteHas(tokens, "}T");
        const bool closes = suiteHas(tokens, "}T");
        if (opens && !openTest) {
            openTest = line.number;
            continue;
        }
        if (openTest && closes) {
            ForthSuiteLine& first = lines[size_t(openTest - 1)];
            classify(first, records[openTest]);
            poison(first);
            openTest = 0;
            continue;
        }
        if (openTest)
            continue;
        classify(line, record);
        poison(line);
    }
}

// Later failures through the names a skipped or differing line used are
// the same failure.
void ForthSuiteRunner::poison(const ForthSuiteLine& line)
{
    // Only explained outcomes spread. A real failure does not, so it cannot hide later ones.
    if (line.outcome != ForthSuiteOutcome::Skipped && line.outcome != ForthSuiteOutcome::Differing)
        return;
    for (const std::string& token : suiteTokens(line.text)) {
        // The first reason noted for a name stays. Words without noted uses, such as built-in
        // ones, are left out, or one skipped line would excuse nearly everything after it.
        if (uses.count(token) && !poisoned.count(token))
            poisoned[token] = {line.outcome, line.detail};
    }
}

// Tallies the outcomes, with skipped and differing lines also grouped by their detail. A line
// checked by the oracle counts as passed too, and lines without an outcome are left out.
ForthSuiteCounts ForthSuiteRunner::count(const std::vector<ForthSuiteLine>& lines)
{
    ForthSuiteCounts counts;
    for (const ForthSuiteLine& line : lines) {
        switch (line.outcome) {
        case ForthSuiteOutcome::Passed:
            ++counts.passed;
            if (line.detail == "pforth")
                ++counts.checkedByPforth;
            break;
        case ForthSuiteOutcome::Skipped:
            ++counts.skipped;
            ++counts.missingWords[line.detail];
            break;
        case ForthSuiteOutcome::Differing:
            ++counts.differing;
            ++counts.differences[line.detail];
            break;
        case ForthSuiteOutcome::Failed:
            counts.failures.push_back(std::to_string(line.number) + ": " + line.text + " -- " + line.detail);
            break;
        default:
            break;
        }
    }
    return counts;
}

// Joins the groups as reason:count, for example +LOOP:3, STATE pushes its value:1. The result is
// empty if nothing differed.
std::string ForthSuiteCounts::differenceSummary() const
{
    std::string summary;
    for (const auto& difference : differences)
        summary += (summary.empty() ? "" : ", ") + difference.first + ":" + std::to_string(difference.second);
    return summary;
}
