// The integer words against Debian's pforth: one generated program holds every
// case of the table, each case a line that runs the word and prints the
// stack; the same lines run in our interpreter. Operands are -20..20 and
// +-(2^31-1), divisors never zero. pforth divides truncating, as we do;
// its flags are -1 and its RSHIFT logical, so comparisons are compared as
// zero or non-zero and RSHIFT takes non-negative values only.

#include "ForthTestSupport.h"

#include "Tools.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DifferentialCase {
    std::string line;
    bool flag; // compared as zero or non-zero
};

std::vector<int64_t> operands()
{
    std::vector<int64_t> values;
    for (int64_t v = -20; v <= 20; ++v)
        values.push_back(v);
    values.push_back(2147483647);
    values.push_back(-2147483647);
    return values;
}

std::string text(int64_t v)
{
    return std::to_string(v);
}

std::vector<DifferentialCase> differentialCases()
{
    const std::vector<int64_t> values = operands();
    std::vector<DifferentialCase> cases;
    auto add = [&](const std::string& line, bool flag) { cases.push_back({line, flag}); };
    for (const char* word : {"NEGATE", "ABS", "INVERT", "2*", "2/"})
        for (int64_t a : values)
            add(text(a) + " " + word, false);
    for (const char* word : {"0=", "0<", "0>", "0<>"})
        for (int64_t a : values)
            add(text(a) + " " + word, true);
    for (int64_t a : values) {
        for (int64_t b : values) {
            const std::string pair = text(a) + " " + text(b) + " ";
            for (const char* word : {"+", "-", "*", "MIN", "MAX", "AND", "OR", "XOR"})
                add(pair + word, false);
            for (const char* word : {"=", "<>", "<", ">", ">=", "U>"})
                add(pair + word, true);
            if (b != 0) {
                for (const char* word : {"/", "MOD", "/MOD"})
                    add(pair + word, false);
                for (int64_t c : values)
                    if (c != 0) {
                        add(text(c) + " " + pair + "*/", false);
                        add(text(c) + " " + pair + "*/MOD", false);
                    }
            }
        }
        for (int count = 0; count < 64; ++count) {
            add(text(a) + " " + text(count) + " LSHIFT", false);
            if (a >= 0)
                add(text(a) + " " + text(count) + " RSHIFT", false);
        }
    }
    // WITHIN on fewer operands: its three make the full table large.
    const std::vector<int64_t> within = {-20, -3, -2, -1, 0, 1, 2, 3, 20, 2147483647, -2147483647};
    for (int64_t x : within)
        for (int64_t lo : within)
            for (int64_t hi : within)
                add(text(x) + " " + text(lo) + " " + text(hi) + " WITHIN", true);
    return cases;
}

// The stack top first, as pforth's printing loop shows it.
std::vector<int64_t> takeStack(ForthInterpreter& interp)
{
    std::vector<int64_t> values;
    while (interp.dataStack.depth() > 0)
        values.push_back(interp.dataStack.pop().value);
    return values;
}

std::vector<int64_t> numbers(const std::string& line)
{
    std::vector<int64_t> values;
    std::istringstream in(line);
    std::string token;
    while (in >> token)
        values.push_back(std::stoll(token));
    return values;
}

std::string joined(const std::vector<int64_t>& values)
{
    std::string result;
    for (int64_t v : values)
        result += (result.empty() ? "" : " ") + std::to_string(v);
    return result;
}

bool agree(const std::vector<int64_t>& ours, const std::vector<int64_t>& theirs, bool flag)
{
    if (!flag)
        return ours == theirs;
    return ours.size() == 1 && theirs.size() == 1 && (ours[0] != 0) == (theirs[0] != 0);
}

} // namespace

TEST(PforthDifferential, IntegerWordsAgree)
{
    const std::string missing = missingProgram({"pforth"});
    if (!missing.empty())
        GTEST_SKIP() << missing << " (scripts/install-deps.sh installs it)";
    const std::vector<DifferentialCase> cases = differentialCases();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programPath = dir.filePath(QStringLiteral("table.fs"));
    {
        std::ofstream program(programPath.toStdString());
        program << ": R. BEGIN DEPTH WHILE . REPEAT CR ;\n";
        for (const DifferentialCase& c : cases)
            program << c.line << " R.\n";
    }
    QProcess pforth;
    pforth.setProcessChannelMode(QProcess::MergedChannels);
    pforth.start(QStringLiteral("pforth"), {QStringLiteral("-q"), programPath});
    ASSERT_TRUE(pforth.waitForStarted());
    // pforth leaves at the end of its input once the file is done.
    pforth.closeWriteChannel();
    ASSERT_TRUE(pforth.waitForFinished(300000));
    const std::vector<std::string> printed = lines(pforth.readAll().toStdString());
    ASSERT_EQ(pforth.exitStatus(), QProcess::NormalExit);
    ASSERT_GE(printed.size(), cases.size()) << (printed.empty() ? std::string() : printed.back());

    ForthFixture f;
    int mismatches = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string error = f.run(cases[i].line.c_str());
        const std::vector<int64_t> ours = takeStack(*f.interp);
        const std::vector<int64_t> theirs = numbers(printed[i]);
        if (!error.empty() || !agree(ours, theirs, cases[i].flag)) {
            if (++mismatches <= 20)
                ADD_FAILURE() << cases[i].line << ": ours \"" << joined(ours) << "\" " << error << ", pforth \""
                              << printed[i] << "\"";
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << cases.size() << " cases";
}
