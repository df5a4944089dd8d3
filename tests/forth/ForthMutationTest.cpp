// The interpreter under mutated Forth texts: seeded byte flips, truncations,
// line splices and spliced words over the texts of tests/data/forth and the
// test files of the Forth 2012 suite and its older ANS snapshot, drawn from a
// fixed-seed generator so every run reads the same inputs. Each input runs to
// its end with a step budget, line by line (every line ends in a result or one
// reported error) and as an included file (the inclusion ends normally and
// gives the includer back its state).

#include "ForthFileRun.h"
#include "ForthInputRun.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <random>
#include <string>
#include <vector>

namespace {

const int64_t stepBudget = 200000;
const int mutantsPerText = 300;
// The suite's files are many and long: fewer mutants each, each run both
// ways; of the own texts' mutants every tenth also runs as a file.
const int mutantsPerSuiteText = 6;

const std::vector<const char*> spliced = {
    ":",           ";",         "DO",       "LOOP",      "+LOOP",       "?DO",         "I",          "LEAVE",
    "EXIT",        "BEGIN",     "AGAIN",    "UNTIL",     "WHILE",       "REPEAT",      "IF",         "ELSE",
    "THEN",        "CASE",      "OF",       "ENDOF",     "ENDCASE",     "RECURSE",     "CREATE",     "DOES>",
    "VALUE",       "TO",        "POSTPONE", "[COMPILE]", "[",           "]",           "'",          "EXECUTE",
    ">BODY",       ":NONAME",   "ALLOT",    "HERE",      ",",           "@",           "!",          "+!",
    "2@",          "2!",        ">R",       "R>",        "R@",          "2R@",         "PICK",       "DEPTH",
    "*/MOD",       "/",         "MOD",      "LSHIFT",    "RSHIFT",      "WITHIN",      "U>",         "FSIN",
    "1E",          "-1",        "0",        "$FFFFFFFF", "1 62 LSHIFT", "1 63 LSHIFT", "2147483647", "1.5",
    "-2147483648", "IMMEDIATE", "LITERAL",  "COMPILE,",  "VARIABLE",    "CONSTANT",    "ROLL",       "MOVE"};

std::vector<QByteArray> readTexts(const QString& directory, const QStringList& patterns)
{
    std::vector<QByteArray> texts;
    const QDir dir(directory);
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            texts.push_back(file.readAll());
    }
    return texts;
}

std::vector<QByteArray> seedTexts()
{
    return readTexts(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/forth"), {QStringLiteral("*.fs")});
}

// Every test file of both suites, read in place.
std::vector<QByteArray> suiteTexts()
{
    const QStringList patterns = {QStringLiteral("*.fr"), QStringLiteral("*.fth"), QStringLiteral("*.fs")};
    std::vector<QByteArray> texts;
    for (const std::string& directory : {std::string(ZQ_CORPUS_DIR) + "/forth/forth2012-test-suite/src",
                                         std::string(ZQ_CORPUS_DIR) + "/forth/forth2012-test-suite/src/fp",
                                         std::string(ZQ_CORPUS_DIR) + "/forth/forth-ans/anstests"}) {
        for (QByteArray& text : readTexts(QString::fromStdString(directory), patterns))
            texts.push_back(std::move(text));
    }
    return texts;
}

class Mutator {
public:
    explicit Mutator(const std::vector<QByteArray>& texts) : m_texts(texts) {}

    QByteArray mutate(const QByteArray& text)
    {
        QByteArray result = text;
        const int steps = 1 + pick(3);
        for (int i = 0; i < steps; ++i) {
            switch (pick(5)) {
            case 0:
                flipByte(result);
                break;
            case 1:
                result.truncate(pick(result.size() + 1));
                break;
            case 2:
                spliceLine(result);
                break;
            case 3:
                spliceWord(result);
                break;
            default:
                joinLines(result);
                break;
            }
        }
        return result;
    }

private:
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    void flipByte(QByteArray& text)
    {
        if (text.isEmpty())
            return;
        const int at = pick(text.size());
        text[at] = pick(2) ? char(text[at] ^ char(1 << pick(8))) : char(pick(256));
    }

    // A line of another text put between two lines of this one.
    void spliceLine(QByteArray& text)
    {
        const QList<QByteArray> donor = m_texts[size_t(pick(int(m_texts.size())))].split('\n');
        QList<QByteArray> lines = text.split('\n');
        lines.insert(pick(lines.size() + 1), donor[pick(donor.size())]);
        text = lines.join('\n');
    }

    void spliceWord(QByteArray& text)
    {
        const QByteArray word = QByteArray(" ") + spliced[size_t(pick(int(spliced.size())))] + " ";
        text.insert(pick(text.size() + 1), word);
    }

    // Lines joined into one, which may exceed 255 characters.
    void joinLines(QByteArray& text)
    {
        const int at = text.indexOf('\n', pick(text.size() + 1));
        if (at >= 0)
            text[at] = ' ';
    }

    const std::vector<QByteArray>& m_texts;
    std::mt19937 m_random{20261217};
};

} // namespace

TEST(ForthMutation, EveryInputEndsInAResultOrAReportedError)
{
    const std::vector<QByteArray> own = seedTexts();
    const std::vector<QByteArray> suite = suiteTexts();
    ASSERT_GE(own.size(), 4u);
    ASSERT_GE(suite.size(), 30u);
    std::vector<QByteArray> texts = own;
    texts.insert(texts.end(), suite.begin(), suite.end());
    Mutator mutator(texts);
    int inputs = 0;
    int lines = 0;
    int errors = 0;
    for (size_t t = 0; t < texts.size(); ++t) {
        const QByteArray& text = texts[t];
        const ForthInputRun original = runForthInput(text, stepBudget);
        ASSERT_EQ(original.failure, "") << "unmutated text " << t;
        ASSERT_EQ(runForthFile(text, stepBudget), "") << "unmutated text " << t << " as a file";
        const int mutants = t < own.size() ? mutantsPerText : mutantsPerSuiteText;
        for (int i = 0; i < mutants; ++i) {
            const QByteArray input = mutator.mutate(text);
            const ForthInputRun run = runForthInput(input, stepBudget);
            ASSERT_EQ(run.failure, "") << "input:\n" << input.left(2000).toStdString();
            if (t >= own.size() || i % 10 == 0) {
                ASSERT_EQ(runForthFile(input, stepBudget), "") << "file:\n" << input.left(2000).toStdString();
            }
            ++inputs;
            lines += run.lines;
            errors += run.errors;
        }
    }
    // Most mutants fail somewhere, and yet most lines still run.
    EXPECT_GT(errors, inputs / 4);
    EXPECT_LT(errors, lines);
}

// The texts of tests/data/forth run without an error before they are mutated.
TEST(ForthMutation, SeedTextsRunCleanly)
{
    const QDir own(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/forth"));
    for (const QString& name : own.entryList({QStringLiteral("*.fs")}, QDir::Files, QDir::Name)) {
        QFile file(own.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        // The last line of cells.fs shows two errors on purpose.
        if (name == QLatin1String("cells.fs"))
            text.truncate(text.indexOf("1E 2 +"));
        const ForthInputRun run = runForthInput(text, stepBudget);
        EXPECT_EQ(run.failure, "") << name.toStdString();
        EXPECT_EQ(run.firstError, "") << name.toStdString();
    }
}
