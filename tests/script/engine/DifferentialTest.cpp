// Each script of the corpus gives the same line in es_run as in Debian's
// duktape (duk), which evaluates the text as print(String(eval(<text>))).
// Also the driver's own output forms: thrown errors with their line and
// runs ended by the poll cap.
#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cctype>
#include <string>
#include <vector>

namespace {

const QString kCorpusDir = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/script");

// Sorting by name keeps the order of the test cases the same on each machine.
std::vector<std::string> corpusFiles()
{
    std::vector<std::string> names;
    for (const QString& name : QDir(kCorpusDir).entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// The text as a JSON string literal (ASCII only; other characters escaped).
QByteArray jsonString(const QString& text)
{
    // Works on UTF-16 units, so a character outside the basic plane becomes two escapes. A
    // backslash in the script is doubled, which lets eval see the script's own escapes unchanged.
    QByteArray out("\"");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\n";
        } else if (u == '\r') {
            out += "\\r";
        } else if (u == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u > 0x7E) {
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0')).toLatin1();
        } else {
            out += char(u);
        }
    }
    return out + '"';
}

// The -1 remains when no program was started, so a check of the exit code fails instead of passing
// by chance.
struct ProgramRun {
    int exitCode = -1;
    QString out;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 60000)
{
    QProcess process;
    const ProcessRun child = runProcess(process, program, arguments, timeoutMs);
    ProgramRun run;
    run.exitCode = child.status;
    run.out = QString::fromUtf8(child.out);
    return run;
}

// A file that can't be opened looks like an empty one; the test asserts that the text isn't empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Differential : public ::testing::TestWithParam<std::string> {};

TEST_P(Differential, SameOutputAsDuktape)
{
    const QString duk = QStandardPaths::findExecutable(QStringLiteral("duk"));
    if (duk.isEmpty())
        GTEST_SKIP() << "duk (Debian duktape) is not installed";
    const QString path = kCorpusDir + QLatin1Char('/') + QString::fromStdString(GetParam());
    const QString text = QString::fromUtf8(readFile(path));
    ASSERT_FALSE(text.isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wrapper = dir.filePath(QStringLiteral("wrapper.js"));
    QFile out(wrapper);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Passing the script as one string literal to eval yields the value of its last statement,
    // which print then writes out.
    out.write("print(String(eval(" + jsonString(text) + ")));\n");
    // Closing flushes the wrapper to disk before duk reads it.
    out.close();

    const ProgramRun oracle = runProgram(duk, {wrapper});
    // Without a good run of duk there is nothing to compare with, so its failure ends the test
    // here.
    ASSERT_EQ(oracle.exitCode, 0) << "duk failed on " << path.toStdString() << ": " << oracle.out.toStdString();
    // es_run gets the corpus file itself, not the wrapper, because it prints the final value on
    // its own.
    const ProgramRun ours = runProgram(QString::fromStdString(ZQ_ES_RUN), {path});
    EXPECT_EQ(ours.exitCode, 0);
    EXPECT_EQ(ours.out.toStdString(), oracle.out.toStdString()) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Corpus, Differential, ::testing::ValuesIn(corpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // ".js" ending is cut off and other characters are replaced: "a-b.js"
                             // becomes "a_b". Two files that differ just in such characters would
                             // clash, since names must be unique.
                             std::string name = param.param.substr(0, param.param.size() - 3);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// es_run on a script written to a temporary file.
ProgramRun esRun(const QByteArray& script, const QStringList& options = {})
{
    // The directory is deleted when the function returns, by which time the run has ended.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.js"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ProgramRun();
    file.write(script);
    file.close();
    return runProgram(QString::fromStdString(ZQ_ES_RUN), QStringList{path} + options);
}

TEST(EsRun, PrintsThrownErrorWithItsLine)
{
    const ProgramRun run = esRun("var a = 1;\nvar b = 2;\nnothing(a);\nb = 3;\nb;\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("THROW: not a function object 3\n"));
    const ProgramRun syntax = esRun("var a = 1;\na === 2;\n");
    EXPECT_EQ(syntax.exitCode, 1);
    EXPECT_EQ(syntax.out, QStringLiteral("THROW: expected ; found === 2\n"));
}

TEST(EsRun, MaxPollsStopsAnEndlessLoop)
{
    // The cap has an exit code of its own, 3, which tells a stopped script from one that threw.
    const ProgramRun run = esRun("var i = 0; for (;;) i++;", {QStringLiteral("--max-polls"), QStringLiteral("10000")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, QStringLiteral("STOPPED: poll limit 10000 reached\n"));
    // A cap the script stays below changes nothing.
    const ProgramRun done = esRun("var s = 0; for (var i = 0; i < 10; i++) s += i; s",
                                  {QStringLiteral("--max-polls"), QStringLiteral("100000")});
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_EQ(done.out, QStringLiteral("45\n"));
}

TEST(EsRun, RefusesBadArguments)
{
    // No arguments, a file that does not exist, an option without its value, a negative cap and a
    // cap with trailing letters all end with code 64 and print nothing to the captured output.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{QStringLiteral("/nonexistent/script.js")},
          QStringList{QStringLiteral("a.js"), QStringLiteral("--max-polls")},
          QStringList{QStringLiteral("a.js"), QStringLiteral("--max-polls"), QStringLiteral("-5")},
          QStringList{QStringLiteral("a.js"), QStringLiteral("--max-polls"), QStringLiteral("12x")}}) {
        const ProgramRun run = runProgram(QString::fromStdString(ZQ_ES_RUN), arguments);
        EXPECT_EQ(run.exitCode, 64) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
