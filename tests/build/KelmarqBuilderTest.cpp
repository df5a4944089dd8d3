/*
 * Runs real child processes through KelmarqBuilder and compares the console text with exact
 * expected strings. A shared fixture supplies a builder, a project system whose flag shows a
 * failed build, and a temporary working directory. Its run helper waits inside one call, while
 * start begins a command and polls it to the end, so both paths can face the same expectations.
 * Other tests construct builders with different settings, and a derived fixture redirects the
 * installation directory to see which command words are replaced. The commands need a Unix-like
 * shell.
 */
#include "build/KelmarqBuilder.h"
#include "project/builder/DiagnosticParser.h"
#include "qtx/Directories.h"

#include "ConfigurationNames.h"
#include "tests/project/TestProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

using testconfigurations::kDebug;

QStringList sh(const char* script)
{
    // The script is a single argument after -c, so its quotes, redirections and semicolons are
    // handled by sh and not by the builder.
    return {QStringLiteral("sh"), QStringLiteral("-c"), QString::fromUtf8(script)};
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A short write counts as a failure too. A missing parent directory makes open fail, so
    // callers create it first.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class RecordingParser : public DiagnosticParser {
public:
    bool parseLine(const QString&, Bookmark&, bool) override { return false; }
    bool isIgnoredLine(const QString& line) override { return line.startsWith(QStringLiteral("noise")); }
    void commandSucceeded(ProjectElement*, const QString& configuration, const QString& outputFile) override
    {
        // Joins both values, as in "Debug:t.o", so that one comparison checks them together.
        successes.append(configuration + QLatin1Char(':') + outputFile);
    }
    QStringList successes;
};

// The command-line tool's builder over a project system whose build-failed
// flag the tests read, in a scratch directory.
class KelmarqBuilderTest : public testing::Test {
protected:
    KelmarqBuilder builder; // the command-line tool's settings
    // The builder is never handed this object; the tests clear and read its flag to see the
    // failures the builder reports.
    TestProjectSystem system;
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // A stand-in output file that a failure must delete.
    QString staleOutput()
    {
        QString output = path(QStringLiteral("out/stale.o"));
        QDir().mkpath(QFileInfo(output).absolutePath());
        EXPECT_TRUE(writeFile(output, "old"));
        return output;
    }
    std::string run(KelmarqBuilder& b, const QStringList& arguments, const QString& output = QString())
    {
        // Google Test allows one stdout capture at a time, so a test must fetch its own before
        // calling run or start. A stderr capture is separate and may enclose the call.
        CaptureStdout();
        b.runCommand(dir.path(), arguments, output);
        return GetCapturedStdout();
    }
    // As run, the command started and polled to its end.
    std::string start(KelmarqBuilder& b, const QStringList& arguments, const QString& output = QString())
    {
        CaptureStdout();
        b.startCommand(dir.path(), arguments, output);
        Builder* builders[] = {&b};
        // Polling comes before waiting, so a command that has already ended is not waited for.
        while (!b.commandFinished(nullptr, kDebug))
            b.waitForBuilders(1, builders);
        return GetCapturedStdout();
    }
};

// Collects what a builder writes instead of the C streams.
class CollectedOutput : public BuildOutput {
public:
    // Text accumulates over calls, so builders sharing this object show their output in the order
    // it was written.
    void write(FILE* stream, const QByteArray& text) override { (stream == stdout ? out : err) += text.toStdString(); }
    std::string out;
    std::string err;
};

TEST_F(KelmarqBuilderTest, ChildOutputReachesTheConsole)
{
    // "two" goes to stderr yet arrives on stdout, and the unterminated "last" gains a newline.
    EXPECT_EQ(run(builder, sh("echo one; echo two >&2; printf 'last'")), "one\ntwo\nlast\n");
    EXPECT_EQ(run(builder, {QStringLiteral("echo"), QStringLiteral("a  b"), QStringLiteral("c")}), "a  b c\n");
    // pwd prints the resolved path, which differs from dir.path() when the temporary directory is
    // reached through a symbolic link.
    EXPECT_EQ(run(builder, {QStringLiteral("pwd")}), QDir(dir.path()).canonicalPath().toStdString() + "\n");
    EXPECT_FALSE(system.buildFailed);
    EXPECT_EQ(builder.failureCount(), 0);
}

TEST_F(KelmarqBuilderTest, StandardErrorStaysSeparateWhenAsked)
{
    // With false as the fourth argument, the child's stderr stays on stderr instead of joining
    // stdout.
    KelmarqBuilder separate(-1, false, false, false, nullptr, true, false, false);
    CaptureStderr();
    std::string out = run(separate, sh("echo out; echo err >&2"));
    EXPECT_EQ(out, "out\n");
    EXPECT_EQ(GetCapturedStderr(), "err\n");
}

TEST_F(KelmarqBuilderTest, FailuresDeleteTheOutputAndSetTheFlag)
{
    // Exit status 2 is an ordinary failure and adds no text of the builder's own. Status 255, a
    // missing program, an empty list and death by a signal all print the "can't execute" line,
    // which joins the arguments with plain spaces and no quoting.
    const struct {
        QStringList arguments;
        const char* printed;
    } cases[] = {
        {sh("echo before; exit 2"), "before\n"},
        {{QStringLiteral("no-such-program-zq"), QStringLiteral("x y")},
         "can't execute command \"no-such-program-zq x y\"\n"},
        {sh("exit 255"), "can't execute command \"sh -c exit 255\"\n"},
        {{}, "can't execute command \"\"\n"},
        {sh("kill -9 $$"), "can't execute command \"sh -c kill -9 $$\"\n"},
    };
    // The one builder keeps counting across the loop: five cases run in two ways bring the count
    // to 10.
    int failures = 0;
    for (const auto& c : cases) {
        // A started command reports a failure as a waited-for one does.
        for (const bool started : {false, true}) {
            SCOPED_TRACE(started ? "started" : "waited for");
            // Cleared each round, or the flag left by the previous failure would satisfy the check
            // below.
            system.buildFailed = false;
            QString output = staleOutput();
            EXPECT_EQ(started ? start(builder, c.arguments, output) : run(builder, c.arguments, output), c.printed)
                << c.arguments.join(' ').toStdString();
            EXPECT_FALSE(QFile::exists(output));
            EXPECT_TRUE(system.buildFailed);
            EXPECT_EQ(builder.failureCount(), ++failures);
        }
    }
}

// An output takes every line in place of the console; a wait without a
// time-out outlasts the default second without a "poll timeout" line.
TEST_F(KelmarqBuilderTest, OutputAndWaitWithoutTimeOut)
{
    CollectedOutput collected;
    KelmarqBuilder numbered(2, false, false, true, nullptr, true, true, false);
    KelmarqBuilder separate(-1, false, false, false, nullptr, true, false, false);
    numbered.setOutput(&collected);
    separate.setOutput(&collected);
    numbered.setWaitTimeout(-1);
    // Both child streams are merged and prefixed here, so stderr text shows up as "2>err" in
    // collected.out.
    EXPECT_EQ(start(numbered, sh("sleep 1.2; echo out; echo err >&2")), "");
    // Status 255 adds the builder's own line to collected.out after "two", while "three" goes to
    // collected.err.
    EXPECT_EQ(run(separate, sh("echo two; echo three >&2; exit 255")), "");
    CaptureStdout();
    separate.message(QStringLiteral("done"));
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(collected.out,
              "2>out\n2>err\ntwo\ncan't execute command \"sh -c echo two; echo three >&2; exit 255\"\ndone\n");
    EXPECT_NE(collected.err.find("three\n"), std::string::npos);
}

TEST_F(KelmarqBuilderTest, SuccessKeepsTheOutputAndMakesItsDirectory)
{
    QString output = path(QStringLiteral("deep/er/a.o"));
    // The shell opens deep/er/a.o itself, so the redirection works only if the builder made
    // deep/er before starting it.
    EXPECT_EQ(run(builder, sh("echo x > deep/er/a.o"), output), "");
    EXPECT_TRUE(QFile::exists(output));
    EXPECT_FALSE(system.buildFailed);
}

TEST_F(KelmarqBuilderTest, DryRunEchoesAndRunsNothing)
{
    KelmarqBuilder dry(-1, true, true, true, nullptr, true, false, false);
    QString output = path(QStringLiteral("made/a.o"));
    EXPECT_EQ(run(dry, {QStringLiteral("no-such-program-zq"), QStringLiteral("-o"), output}, output),
              "no-such-program-zq -o " + output.toStdString() + "\n");
    // Even a dry run creates the directory of the output.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("made"))).isDir());
    EXPECT_FALSE(system.buildFailed);
    CaptureStdout();
    dry.startCommand(dir.path(), sh("exit 1"), QString());
    // Nothing was started, so the first poll already reports the end, and the "exit 1" counts as
    // no failure.
    EXPECT_TRUE(dry.commandFinished(nullptr, kDebug));
    EXPECT_EQ(GetCapturedStdout(), "sh -c exit 1\n");
    EXPECT_FALSE(system.buildFailed);
    EXPECT_EQ(dry.failureCount(), 0);
}

TEST_F(KelmarqBuilderTest, MessagesIndentedOrNumbered)
{
    CaptureStdout();
    builder.message(QStringLiteral("top"));
    // This builder does not print group titles; each open group indents by two spaces instead,
    // giving the note two and the nested error four.
    builder.beginGroup(nullptr, QStringLiteral("Compiling a.c"), kDebug, 0);
    builder.note(QString::fromUtf8("a\tb \xc3\xa9 \xe2\x80\x98q\xe2\x80\x99"));
    builder.beginGroup(nullptr, QStringLiteral("inner"), kDebug, 0);
    builder.error(QStringLiteral("deep"));
    builder.warning(QStringLiteral("never"));
    builder.endGroup(nullptr, kDebug);
    builder.endGroup(nullptr, kDebug);
    // Two groups were begun and this is the third end. The next message must still print, with no
    // indentation.
    builder.endGroup(nullptr, kDebug);
    builder.verboseMessage(QStringLiteral("negative"));
    // Control characters and typographic quotes go; letters of any script
    // stay, in the local encoding (UTF-8 here).
    EXPECT_EQ(GetCapturedStdout(), "top\n  ab \xc3\xa9 q\n    deep\nnegative\n");
    CaptureStdout();
    builder.error(QString::fromUtf8("cannot open /home/\xd0\xbf\xd1\x80\xd0\xbe/a.c"));
    EXPECT_EQ(GetCapturedStdout(), "cannot open /home/\xd0\xbf\xd1\x80\xd0\xbe/a.c\n");

    KelmarqBuilderOptions numbered;
    // With a slot number the group title is printed, "3>" takes the place of indentation, and tabs
    // and typographic quotes pass through unchanged.
    numbered.slot = 3;
    numbered.showGroups = true;
    KelmarqBuilder slot(numbered);
    CaptureStdout();
    slot.beginGroup(nullptr, QStringLiteral("Linking x"), kDebug, 0);
    slot.message(QString::fromUtf8("a\tb \xc3\xa9 \xe2\x80\x98q"));
    std::string printed = GetCapturedStdout();
    EXPECT_EQ(printed, "3>Linking x\n3>a\tb \xc3\xa9 \xe2\x80\x98q\n");
    // The empty printf writes nothing, so no bare "3>" line may follow.
    EXPECT_EQ(run(slot, sh("echo hi; printf ''")), "3>hi\n");
}

TEST_F(KelmarqBuilderTest, OutputLinesTaggedWithTheConfiguration)
{
    KelmarqBuilder tagged(-1, false, false, true, nullptr, true, false, true);
    tagged.beginGroup(nullptr, QStringLiteral("Compiling"), kDebug, 0);
    // The tag takes its configuration from the open group, and the project name is empty for a
    // null element. Once the group ends, the configuration is empty as well.
    EXPECT_EQ(run(tagged, sh("echo warn")), "warn from project '' in configuration 'Debug'\n");
    tagged.endGroup(nullptr, kDebug);
    EXPECT_EQ(run(tagged, sh("echo warn")), "warn from project '' in configuration ''\n");
}

TEST_F(KelmarqBuilderTest, ParserSeesLinesAndSuccesses)
{
    RecordingParser parser;
    KelmarqBuilder parsed(-1, false, false, true, &parser, true, false, false);
    EXPECT_EQ(run(parsed, sh("echo noise 1; echo kept; echo noise 2")), "kept\n");
    EXPECT_EQ(parser.directory, dir.path());
    // The builder fills in the parser's directory and tool name for the command it runs. The tool
    // name is the last path component, so /bin/true below gives "true".
    EXPECT_EQ(parser.toolName, QStringLiteral("sh"));
    EXPECT_EQ(parsed.diagnosticParser(), &parser);

    // /bin/true writes no t.o, so success does not depend on the output existing. The run above
    // named no output and left no entry in successes.
    parsed.startCommand(QString(), {QStringLiteral("/bin/true")}, QStringLiteral("t.o"));
    CaptureStdout();
    while (!parsed.commandFinished(nullptr, kDebug)) {
    }
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(parser.toolName, QStringLiteral("true"));
    EXPECT_EQ(parser.successes, QStringList{QStringLiteral("Debug:t.o")});
}

TEST_F(KelmarqBuilderTest, StartedCommandsArePolledToTheEnd)
{
    KelmarqBuilder first(1, false, false, true, nullptr, true, true, false);
    KelmarqBuilder second(2, false, false, true, nullptr, true, true, false);
    QString output = staleOutput();
    CaptureStdout();
    first.startCommand(dir.path(), sh("sleep 0.2; echo first"), QString());
    second.startCommand(dir.path(), sh("echo second; exit 3"), output);
    // The idle fixture builder is included to show that waiting copes with a builder that has no
    // command.
    Builder* builders[] = {&first, &second, &builder};
    bool firstDone = false, secondDone = false;
    while (!firstDone || !secondDone) {
        first.waitForBuilders(3, builders);
        // The short circuit stops polling a builder once its command has ended.
        firstDone = firstDone || first.commandFinished(nullptr, kDebug);
        secondDone = secondDone || second.commandFinished(nullptr, kDebug);
    }
    std::string printed = GetCapturedStdout();
    // The two commands run side by side, so the lines are searched for without assuming an order.
    EXPECT_NE(printed.find("1>first\n"), std::string::npos);
    EXPECT_NE(printed.find("2>second\n"), std::string::npos);
    EXPECT_EQ(printed.find("poll timeout"), std::string::npos);
    EXPECT_EQ(first.failureCount(), 0);
    EXPECT_EQ(second.failureCount(), 1);
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(system.buildFailed);

    CaptureStdout();
    // An empty list, and a list with no command running, must both return without printing.
    first.waitForBuilders(0, nullptr);
    first.waitForBuilders(3, builders);
    EXPECT_EQ(GetCapturedStdout(), "");
}

// Stand-ins for the installation's built-in programs that name themselves.
class BuiltinWords : public KelmarqBuilderTest {
protected:
    void SetUp() override
    {
        QDir().mkpath(path(QStringLiteral("inst/bin")));
        for (const char* word : {"cp", "xmlcp", "mkhdr", "chmod", "rm"}) {
            QString program = path(QStringLiteral("inst/bin/") + QLatin1String(word));
            ASSERT_TRUE(writeFile(program, QByteArray("#!/bin/sh\necho builtin ") + word + " \"$@\"\n"));
            // Execute permission alone is not enough, because the interpreter has to read the
            // script.
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // No file named tool is created; its path is enough. The builder was constructed earlier,
        // so the change has to reach an existing builder.
        setRezovoDirFromExecutable(path(QStringLiteral("inst/bin/tool")), 1);
    }
    // The setting outlives the fixture, so it must be put back before the scratch directory
    // disappears and other tests run.
    void TearDown() override { setRezovoDirFromExecutable(applicationFilePath(), 1); }
};

TEST_F(BuiltinWords, OnlyTheProgramWordIsRewritten)
{
    // The match is exact and applies to the first argument. "CP" and "./rm" are left alone and
    // fail, while a later word passes through unchanged, even the rm that sh receives as $0.
    const struct {
        QStringList arguments;
        const char* printed;
    } cases[] = {
        {{"rm", "-f", "cp"}, "builtin rm -f cp\n"},
        {{"cp", "a", "b"}, "builtin cp a b\n"},
        {{"xmlcp", "x"}, "builtin xmlcp x\n"},
        {{"mkhdr"}, "builtin mkhdr\n"},
        {{"chmod", "rm"}, "builtin chmod rm\n"},
        {{"echo", "rm", "cp", "xmlcp", "mkhdr", "chmod"}, "rm cp xmlcp mkhdr chmod\n"},
        {{"sh", "-c", "echo \"$0\"", "rm"}, "rm\n"},
        {{"CP", "a"}, "can't execute command \"CP a\"\n"},
        {{"./rm"}, "can't execute command \"./rm\"\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(builder, c.arguments), c.printed) << c.arguments.join(' ').toStdString();
}

TEST_F(KelmarqBuilderTest, AwkwardFileNamesStayWholeArguments)
{
    // Given to a shell unquoted, these names could create out, pwned or j, or delete x.o. The
    // checks after the compile look for those traces.
    const QString source = QStringLiteral("we ird \"q\" 'x' >out; touch pwned & $(id) a.c");
    const QString object = QStringLiteral("obj/o \"b\" > j; rm -f x.o");
    ASSERT_TRUE(writeFile(path(source), "int answer(void) { return 42; }\n"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("x.o")), "keep"));
    const QString compiler =
        QFile::exists(QStringLiteral("/usr/bin/gcc")) ? QStringLiteral("gcc") : QStringLiteral("arm-none-eabi-gcc");
    // obj does not exist yet. Passing the full output path lets the builder create it before gcc
    // opens the relative object name.
    const QString output = path(object);
    EXPECT_EQ(run(builder, {compiler, QStringLiteral("-c"), source, QStringLiteral("-o"), object}, output), "");
    EXPECT_FALSE(system.buildFailed);
    QFile objectFile(output);
    ASSERT_TRUE(objectFile.open(QIODevice::ReadOnly));
    // The literal is split because E is a hexadecimal digit and would be read as part of the \x
    // escape.
    EXPECT_TRUE(objectFile.read(4) == QByteArray("\x7f"
                                                 "ELF"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("j"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("x.o"))));
    // The two files are the source and x.o; the object lies in obj and is not counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // The names reach a program verbatim, one argument each.
    EXPECT_EQ(run(builder, {QStringLiteral("printf"), QStringLiteral("[%s]\\n"), source, object}),
              "[" + source.toStdString() + "]\n[" + object.toStdString() + "]\n");
}

} // namespace
