/*
 * Tests how GCCDiagnosticParser turns one line of tool output into a Bookmark, in two ways. The
 * first fixture feeds single hand-written lines to parseLine and isIgnoredLine in a temporary
 * directory holding a few empty files, and switches the tool name to reach the GCC, ld and IAR
 * rules. The second runs the installed ARM compiler and linker through runTool, passes their
 * standard error through parseOutput and withKinds, and compares the outcome with GCC's own JSON
 * diagnostics or with fixed expectations. The parser's directory and toolName must be set before a
 * line is parsed, because both steer the result.
 */
#include "project/builder/Bookmark.h"
#include "toolchains/GCCDiagnosticParser.h"

#include "QtTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <ostream>
#include <vector>

namespace {

// Expected paths are made by appending a file name to this text and are compared as strings, so
// its spelling must agree with the paths the parser returns.
const QString diagnosticsDir = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/diagnostics");
// Serves both as the program that runTool starts and as the toolName that puts the parser under
// the compiler's rules.
const QString compiler = QStringLiteral("arm-none-eabi-gcc");

// The outcome expected of one parseLine call. The rows below fill it by position, so a new or
// moved member shifts the meaning of the existing rows.
struct Expected {
    bool result;
    const char* path; // "W/" stands for the working directory
    // A missing number is -1 in the GCC and ld rows but 0 in the IAR rows. The same holds for
    // column, so the two families can't share expectations.
    int line;
    int column;
    // Goes through expand like path, so a title that repeats an absolute name can be written with
    // W/ too.
    const char* title;
    int kind;
};

// A working directory W with main.c, a.h, an object file, an executable and
// a file named ld, as a build leaves them.
class GCCDiagnosticParserTest : public testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, so no test runs with half of the
    // files in place.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Paths are compared as text. The form without symbolic links is used both for the parser
        // and for the expected values, so a temporary directory reached through a link can't make
        // them differ.
        w = QDir(dir.path()).canonicalPath();
        // The parser's answers depend on which files exist. A missing name such as gone.c gets no
        // path, foo.o and app.elf show that existing binaries get none either, and ld can be
        // mistaken for a source.
        for (const char* name : {"main.c", "a.h", "foo.o", "app.elf", "ld"}) {
            QFile file(w + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Names in the test lines are relative to this directory; main.c has to come back as
        // W/main.c.
        parser.directory = w;
        parser.toolName = compiler;
    }
    // Replaces each W/ in the text, not just a leading one, so a row can hold two absolute names,
    // as W/a.o:W/main.c:20: does. A row must not use W/ for anything else.
    QString expand(const char* text) const
    {
        return QString::fromUtf8(text).replace(QStringLiteral("W/"), w + QLatin1Char('/'));
    }
    // Parses one line and compares each member on its own. The checks are non-fatal, so one wrong
    // line shows all its differences, and the raw text in the message tells which row failed.
    void check(const char* line, bool fromStandardError, const Expected& e)
    {
        // A new bookmark for each line keeps values of the previous row from passing as this row's
        // result. For a rejected line the rows expect an empty path and title, -1 for both numbers
        // and BookmarkNone.
        Bookmark result;
        EXPECT_EQ(parser.parseLine(expand(line), result, fromStandardError), e.result) << line;
        EXPECT_EQ(result.path, expand(e.path)) << line;
        EXPECT_EQ(result.line, e.line) << line;
        EXPECT_EQ(result.column, e.column) << line;
        EXPECT_EQ(result.title, expand(e.title)) << line;
        EXPECT_EQ(result.kind, e.kind) << line;
    }

    // Removed with its contents when the fixture object dies. Googletest builds a new object for
    // each test, so extra files and changed parser settings don't reach the next one.
    QTemporaryDir dir;
    QString w;
    GCCDiagnosticParser parser;
};

// Existence of the named file decides about the path alone: gone.c:4:2: error: x keeps 4 and 2 but
// has an empty path. A position without a severity word still makes an error, as in main.c:3:1:
// something odd, while a name without a position gives BookmarkNone. An existing object file or
// executable is not reported as a source.
TEST_F(GCCDiagnosticParserTest, CompilerLines)
{
    // Some rows pin less obvious results. In main.c:3: 2 errors the 2 leaves the title yet doesn't
    // become a column, which stays -1. A fatal error with a position keeps the whole line as its
    // title, but the one after cc1: loses its prefix. With the compiler as tool, ld: cannot find
    // -lm takes the file ld from SetUp for its path; LinkerLines expects none for the same text.
    const struct {
        const char* line;
        Expected expected;
    } cases[] = {
        {"main.c:12:5: error: expected ';'", {true, "W/main.c", 12, 5, "expected ';'", BookmarkError}},
        {"main.c:7: warning: unused variable", {true, "W/main.c", 7, -1, "unused variable", BookmarkWarning}},
        {"W/main.c:9:3: note: declared here", {true, "W/main.c", 9, 3, "declared here", BookmarkNote}},
        {"main.c:9:3: remark: r", {true, "W/main.c", 9, 3, "r", BookmarkNote}},
        {"main.c:3:1: something odd", {true, "W/main.c", 3, 1, "something odd", BookmarkError}},
        {"main.c: something odd", {true, "W/main.c", -1, -1, "something odd", BookmarkNone}},
        {"main.c:3: 2 errors", {true, "W/main.c", 3, -1, "errors", BookmarkError}},
        {"gone.c:4:2: error: x", {true, "", 4, 2, "x", BookmarkError}},
        {"gone.c:4:2: odd", {true, "", 4, 2, "odd", BookmarkError}},
        {"W/app.elf: section overlap", {true, "", -1, -1, "section overlap", BookmarkNone}},
        {"cc1: fatal error: gone.c: No such file or directory",
         {true, "", -1, -1, "gone.c: No such file or directory", BookmarkError}},
        {"main.c:4:10: fatal error: cannot open x.h",
         {true, "W/main.c", 4, 10, "main.c:4:10: fatal error: cannot open x.h", BookmarkError}},
        {"collect2: error: ld returned 1 exit status", {true, "", -1, -1, "ld returned 1 exit status", BookmarkError}},
        {"W/foo.o:(.text+0x8): undefined reference to bar",
         {true, "", -1, -1, "W/foo.o:(.text+0x8): undefined reference to bar", BookmarkError}},
        {"undefined reference to bar", {true, "", -1, -1, "undefined reference to bar", BookmarkError}},
        {"section .data will not fit, region RAM is full",
         {true, "", -1, -1, "section .data will not fit, region RAM is full", BookmarkError}},
        {"In file included from W/a.h:3,", {true, "W/a.h", 3, -1, "a.h", BookmarkFind}},
        {"In file included from a.h:3,", {true, "W/a.h", 3, -1, "a.h", BookmarkFind}},
        {"in FILE included from a.h:3:", {true, "W/a.h", 3, -1, "a.h", BookmarkFind}},
        {"                 from main.c:2:", {true, "W/main.c", 2, -1, "main.c", BookmarkFind}},
        {"In file included from gone.h:3,", {true, "", 3, -1, "", BookmarkNone}},
        {"no colon and no words", {false, "", -1, -1, "", BookmarkNone}},
        {"ld: cannot find -lm", {true, "W/ld", -1, -1, "cannot find -lm", BookmarkNone}},
    };
    for (const auto& c : cases)
        check(c.line, true, c.expected);
}

// GCC prints the names it was given, colons and all; a folder "dir" beside
// "dir:7" is no source.
TEST_F(GCCDiagnosticParserTest, NamesWithColons)
{
    ASSERT_TRUE(QDir(w).mkpath(QStringLiteral("dir:7")));
    ASSERT_TRUE(QDir(w).mkpath(QStringLiteral("dir")));
    // In x:1.c and dir:7/e.c a digit follows the colon, so the start of the name reads like a file
    // and a line number. These files must exist, since that is what marks the longer reading as
    // the right one.
    for (const char* name : {"a:b.c", "c:d.h", "dir:7/e.c", "x:1.c"}) {
        QFile file(w + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // With gone:x.c no file on disk shows where the name ends, so line and column stay -1 as well.
    // Compare gone.c:4:2 in CompilerLines, where both numbers survive.
    const struct {
        const char* line;
        Expected expected;
    } cases[] = {
        {"a:b.c:1:9: error: expected expression", {true, "W/a:b.c", 1, 9, "expected expression", BookmarkError}},
        {"W/a:b.c:1:9: warning: w", {true, "W/a:b.c", 1, 9, "w", BookmarkWarning}},
        {"dir:7/e.c:1:9: error: x", {true, "W/dir:7/e.c", 1, 9, "x", BookmarkError}},
        {"x:1.c:4:2: note: n", {true, "W/x:1.c", 4, 2, "n", BookmarkNote}},
        {"a:b.c:3: something odd", {true, "W/a:b.c", 3, -1, "something odd", BookmarkError}},
        {"In file included from c:d.h:2,", {true, "W/c:d.h", 2, -1, "c:d.h", BookmarkFind}},
        {"                 from W/a:b.c:5:", {true, "W/a:b.c", 5, -1, "a:b.c", BookmarkFind}},
        {"gone:x.c:3:1: error: x", {true, "", -1, -1, "x", BookmarkError}},
    };
    for (const auto& c : cases)
        check(c.line, true, c.expected);

    // Under the linker's rules an object file may stand before the source name. The parser has to
    // drop W/foo.o and still find a:b.c, whose colon looks like one more separator.
    parser.toolName = QStringLiteral("ld");
    check("W/foo.o:a:b.c:20: first defined here", true,
          {true, "W/a:b.c", 20, -1, "a:b.c:20: first defined here", BookmarkFind});

    // A working directory's own colons end no name.
    parser.toolName = compiler;
    ASSERT_TRUE(QDir(w).mkpath(QStringLiteral("sub:1")));
    // The two lines checked next hold no colon themselves. The one in sub:1 could only come in by
    // joining the directory to the text, and taking it for the end of a name would change both
    // results.
    parser.directory = w + QStringLiteral("/sub:1");
    check("no colon and no words", true, {false, "", -1, -1, "", BookmarkNone});
    check("undefined reference to bar", true, {true, "", -1, -1, "undefined reference to bar", BookmarkError});
}

// Here the stream matters. The line ld: cannot find -lm is an error from standard error and
// BookmarkNone otherwise, and text without a colon is accepted only from standard error. Severity
// words and known phrases outrank the stream: a warning stays a warning, and an undefined
// reference is an error even with false. W/a.o isn't among the files made in SetUp, so the object
// prefix is dropped without the object existing.
TEST_F(GCCDiagnosticParserTest, LinkerLines)
{
    parser.toolName = QStringLiteral("ld");
    const struct {
        const char* line;
        bool fromStandardError;
        Expected expected;
    } cases[] = {
        {"ld: cannot find -lm", true, {true, "", -1, -1, "cannot find -lm", BookmarkError}},
        {"ld: cannot find -lm", false, {true, "", -1, -1, "cannot find -lm", BookmarkNone}},
        {"W/ld: cannot find -lm", true, {true, "", -1, -1, "cannot find -lm", BookmarkError}},
        {"W/a.o:W/main.c:20: first defined here",
         true,
         {true, "W/main.c", 20, -1, "W/main.c:20: first defined here", BookmarkFind}},
        {"W/a.o:main.c:20: first defined here",
         false,
         {true, "W/main.c", 20, -1, "main.c:20: first defined here", BookmarkFind}},
        {"W/a.o:gone.c:20: first defined here",
         true,
         {true, "", -1, -1, "gone.c:20: first defined here", BookmarkNone}},
        {"ld: warning: cannot find entry symbol _start",
         true,
         {true, "", -1, -1, "cannot find entry symbol _start", BookmarkWarning}},
        {"main.c:(.text+0x4): undefined reference to `f'",
         false,
         {true, "W/main.c", -1, -1, "main.c:(.text+0x4): undefined reference to `f'", BookmarkError}},
        {"no colon at all", false, {false, "", -1, -1, "", BookmarkNone}},
        {"no colon at all", true, {true, "", -1, -1, "no colon at all", BookmarkError}},
    };
    for (const auto& c : cases)
        check(c.line, c.fromStandardError, c.expected);
}

TEST_F(GCCDiagnosticParserTest, IARCompilerAndAssemblerLines)
{
    for (const char* tool : {"iccarm", "iasmarm"}) {
        parser.toolName = QLatin1String(tool);
        const struct {
            const char* line;
            Expected expected;
        } cases[] = {
            {"\"C:\\src\\main.c\",42  Error[Pe020]: identifier \"x\" is undefined",
             {true, "C:\\src\\main.c", 42, 0, "Error[Pe020]: identifier \"x\" is undefined", BookmarkError}},
            {"\"C:\\src\\a,b.c\",42  Error[Pe020]: x",
             {true, "C:\\src\\a,b.c", 42, 0, "Error[Pe020]: x", BookmarkError}},
            {"\"a.c\",7  Remark[Pa050]: non-native end of line",
             {true, "a.c", 7, 0, "Remark[Pa050]: non-native end of line", BookmarkNote}},
            {"\"a.c\",x  Warning[Pe177]: unused", {true, "a.c", 0, 0, "Warning[Pe177]: unused", BookmarkWarning}},
            {"\"a.c\",Error[Pe1]: tight", {true, "a.c", 0, 0, "Error[Pe1]: tight", BookmarkError}},
            {"Warning[Pa082]: undefined behavior",
             {true, "", 0, 0, "Warning[Pa082]: undefined behavior", BookmarkWarning}},
            {"Warning[Pa082]: undefined behavior: order of accesses, see x",
             {true, "", 0, 0, "Warning[Pa082]: undefined behavior: order of accesses, see x", BookmarkWarning}},
            {"Fatal error[Pe1696]: cannot open source file \"x.h\"",
             {true, "", 0, 0, "Fatal error[Pe1696]: cannot open source file \"x.h\"", BookmarkError}},
        };
        for (const auto& c : cases)
            check(c.line, true, c.expected);

        // Filled in beforehand so that a rejected line which still wrote to the caller's title
        // would be noticed. The GCC-style line is refused because the tool is an IAR one.
        Bookmark kept(QStringLiteral("/kept"), 1, 1, QStringLiteral("kept"), BookmarkFind, 0, 0, QString(), 0);
        EXPECT_FALSE(parser.parseLine(QStringLiteral("main.c:3: error: x"), kept, true));
        EXPECT_EQ(kept.title, QStringLiteral("kept"));
    }
}

// The IAR linker's rules are narrower than its compiler's: an Error[...] line is accepted, while a
// Warning[...] line is refused and leaves the bookmark's title as it was.
TEST_F(GCCDiagnosticParserTest, IARLinkerLines)
{
    parser.toolName = QStringLiteral("ilinkarm");
    check("Error[Li005]: no definition for \"main\"", true,
          {true, "", 0, 0, "Error[Li005]: no definition for \"main\"", BookmarkError});
    Bookmark kept;
    kept.title = QStringLiteral("kept");
    EXPECT_FALSE(parser.parseLine(QStringLiteral("Warning[Lp005]: placement"), kept, true));
    EXPECT_FALSE(parser.parseLine(QStringLiteral("main.c:3: error: x"), kept, true));
    EXPECT_EQ(kept.title, QStringLiteral("kept"));
}

// The tool name picks which lines are noise. IAR banners are dropped only for IAR tools and with
// matching case, so iar systems is kept. GCC's context lines, such as In function, are dropped for
// GCC tools and also when no tool name is set, but not for iccarm.
TEST_F(GCCDiagnosticParserTest, IgnoredLinesByToolFamily)
{
    const struct {
        const char* tool;
        const char* line;
        bool ignored;
    } cases[] = {
        {"iccarm", "   IAR ANSI C/C++ Compiler V9.30.1/W64 for ARM", true},
        {"iasmarm", "   IAR Assembler V9.30.1/W64 for ARM", true},
        {"ilinkarm", "   IAR ELF Linker V9.30.1/W64 for ARM", true},
        {"iccarm", "   Copyright 1999-2022 IAR Systems AB.", true},
        {"iccarm", "main.c: In function 'f':", false},
        {"iccarm", "iar systems", false},
        {"arm-none-eabi-gcc", "main.c: In function 'f':", true},
        {"arm-none-eabi-g++", "a.cpp: In member function 'void A::f()':", true},
        {"arm-none-eabi-gcc", "main.c: At top level:", true},
        {"arm-none-eabi-gcc", "main.c:3: error: x", false},
        {"ld", "IAR Systems", false},
        {"", "main.c: In function 'main':", true},
    };
    for (const auto& c : cases) {
        parser.toolName = QLatin1String(c.tool);
        EXPECT_EQ(parser.isIgnoredLine(QLatin1String(c.line)), c.ignored) << c.tool << ": " << c.line;
    }
}

// The diagnostics of one real compile, in the order the tool reports them.
struct Diagnostic {
    QString path;
    int line;
    int column;
    int kind;
    QString message;
    // Leaves message out. The plain output may add text after the JSON message, such as the name
    // of the warning option, so the wording is checked separately by prefix. It also lets the
    // tests below write {} for the message.
    bool operator==(const Diagnostic& other) const
    {
        return path == other.path && line == other.line && column == other.column && kind == other.kind;
    }
};

// Googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Diagnostic. Failed comparisons then show readable positions instead of raw bytes.
void PrintTo(const Diagnostic& d, std::ostream* out)
{
    *out << d.path.toStdString() << ':' << d.line << ':' << d.column << " kind " << d.kind << ' '
         << d.message.toStdString();
}

// The exit code stays -1 when the tool didn't start, ran out of time or crashed, which sets these
// cases apart from a compile that merely reports errors.
struct ToolRun {
    int exitCode = -1;
    QByteArray standardError;
};

// Runs a tool to its end and collects its standard error. Relative file arguments are resolved
// against directory, so the parser must be given the same one.
ToolRun runTool(const QString& program, const QStringList& arguments, const QString& directory)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this the messages would follow the machine's language, and both the parser's
    // severity words and the texts expected here are English.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Keeps a user's colour settings out of the run; escape sequences around the severity words
    // would change the text to be parsed.
    environment.remove(QStringLiteral("GCC_COLORS"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    ToolRun run;
    // Waits up to 60000 ms. It also returns false when the program could not be started, and a
    // process still running is killed when the QProcess is destroyed on return.
    if (!process.waitForFinished(60000))
        return run;
    // After a crash exitCode() has no useful value, so -1 stands in for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardError = process.readAllStandardError();
    return run;
}

// Every line of the output as a builder hands it over, ignored lines dropped.
std::vector<Bookmark> parseOutput(GCCDiagnosticParser& parser, const QByteArray& output, bool fromStandardError)
{
    std::vector<Bookmark> found;
    // Empty parts are skipped, so the newline at the end of the output doesn't produce an extra
    // line for the parser.
    for (const QString& line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Has to come before parseLine: main.c: In function 'f': has the same shape as main.c:
        // something odd, which parseLine accepts, and would add an entry that is no diagnostic.
        if (parser.isIgnoredLine(line))
            continue;
        Bookmark item;
        if (parser.parseLine(line, item, fromStandardError))
            found.push_back(item);
    }
    return found;
}

// Keeps the order and drops the kinds numerically below lowest, so it depends on the values of the
// Bookmark kinds. The comparison with JSON passes BookmarkNote and works only while BookmarkFind,
// the kind of include lines, is smaller.
std::vector<Diagnostic> withKinds(const std::vector<Bookmark>& items, int lowest)
{
    std::vector<Diagnostic> result;
    for (const Bookmark& b : items) {
        if (b.kind >= lowest)
            result.push_back({b.path, b.line, b.column, b.kind, b.title});
    }
    return result;
}

// Flattens GCC's JSON tree into the order of the plain output: a diagnostic first, then its
// children, which are the notes attached to it.
void appendJsonDiagnostics(const QJsonArray& diagnostics, const QString& directory, std::vector<Diagnostic>& out)
{
    static const QHash<QString, int> kinds{{QStringLiteral("error"), BookmarkError},
                                           {QStringLiteral("fatal error"), BookmarkError},
                                           {QStringLiteral("warning"), BookmarkWarning},
                                           {QStringLiteral("note"), BookmarkNote}};
    for (const QJsonValue& value : diagnostics) {
        const QJsonObject diagnostic = value.toObject();
        const QJsonObject location = diagnostic.value(QStringLiteral("locations")).toArray().first().toObject();
        const QJsonObject caret = location.value(QStringLiteral("caret")).toObject();
        const QString file = caret.value(QStringLiteral("file")).toString();
        // The JSON output repeats names as they were given to the compiler. Relative ones are
        // joined to the working directory and cleaned, to match the full paths that the parser
        // returns.
        const QString path = QDir::isAbsolutePath(file) ? file : QDir::cleanPath(directory + QLatin1Char('/') + file);
        const QString kind = diagnostic.value(QStringLiteral("kind")).toString();
        // An unknown kind is reported but doesn't stop the loop; the lookup below then yields 0
        // for it.
        EXPECT_TRUE(kinds.contains(kind)) << kind.toStdString();
        out.push_back({path, caret.value(QStringLiteral("line")).toInt(), caret.value(QStringLiteral("column")).toInt(),
                       kinds.value(kind), diagnostic.value(QStringLiteral("message")).toString()});
        // A diagnostic without children gives an empty array here, which ends the recursion.
        appendJsonDiagnostics(diagnostic.value(QStringLiteral("children")).toArray(), directory, out);
    }
}

// Fixture for the tests that run the real tools. The skip in SetUp also keeps the test body from
// running, so a machine without the compiler reports skipped tests, not failures.
class GCCCompileTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(compiler).isEmpty())
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
        ASSERT_TRUE(output.isValid());
    }

    // Compiles source in directory twice, plainly and as JSON; every error,
    // warning and note that the parser finds in the plain output must be the
    // JSON output's, in the same order.
    void compareWithJson(const QString& directory, const QString& source)
    {
        SCOPED_TRACE(source.toStdString());
        // Both runs share these arguments and differ only in the format switch, so they report the
        // same diagnostics. The second run overwrites out.o from the first.
        const QStringList arguments{QStringLiteral("-Wall"), QStringLiteral("-c"), source, QStringLiteral("-o"),
                                    output.filePath(QStringLiteral("out.o"))};
        const ToolRun plain = runTool(compiler, arguments, directory);
        const ToolRun json =
            runTool(compiler, QStringList(QStringLiteral("-fdiagnostics-format=json")) + arguments, directory);
        // Rules out a compiler that crashed or never ran. A positive code is fine, as broken
        // sources are meant to fail. This and the other ASSERT lines leave only this function, so
        // the caller's loop goes on with the next source.
        ASSERT_GE(plain.exitCode, 0);
        EXPECT_EQ(plain.exitCode, json.exitCode);

        GCCDiagnosticParser parser;
        parser.directory = directory;
        parser.toolName = compiler;
        const std::vector<Diagnostic> parsed = withKinds(parseOutput(parser, plain.standardError, true), BookmarkNote);

        QJsonParseError error;
        // Standard error as a whole must be one JSON document; stray text around it makes this
        // fail with the output shown.
        const QJsonDocument document = QJsonDocument::fromJson(json.standardError, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.standardError.toStdString();
        std::vector<Diagnostic> expected;
        appendJsonDiagnostics(document.array(), directory, expected);

        // Two empty lists would be equal, so a source that triggers nothing must not count as a
        // match.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(parsed, expected) << plain.standardError.toStdString();
        // Bounded by both sizes because the EXPECT_EQ above doesn't stop on a length mismatch. For
        // example, unused variable 'x' [-Wunused-variable] starts with the JSON text unused
        // variable 'x'.
        for (size_t i = 0; i < parsed.size() && i < expected.size(); ++i)
            EXPECT_TRUE(parsed[i].message.startsWith(expected[i].message))
                << parsed[i].message.toStdString() << " | " << expected[i].message.toStdString();
        for (const Diagnostic& d : expected) {
            ++kindCounts[d.kind];
            EXPECT_TRUE(QFile::exists(d.path)) << d.path.toStdString();
        }
    }

    QTemporaryDir output;
    // Indexed by bookmark kind, so the kinds in the JSON table must stay below 6. It adds up over
    // all compareWithJson calls of one test and starts at zero in the next.
    int kindCounts[6] = {};
};

const char* const brokenSources[] = {"missing_semicolon.c", "undeclared.c",   "unused.c",
                                     "calls_shapes.c",      "uses_records.c", "with blank.c"};

TEST_F(GCCCompileTest, ParsedDiagnosticsMatchTheJsonOutput)
{
    for (const char* source : brokenSources)
        compareWithJson(diagnosticsDir, QLatin1String(source));
    // Lower bounds that make sure the sources produced each severity; otherwise the comparisons
    // could pass without notes ever being tested. They leave room for compilers that report more.
    EXPECT_GE(kindCounts[BookmarkError], 4);
    EXPECT_GE(kindCounts[BookmarkWarning], 5);
    EXPECT_GE(kindCounts[BookmarkNote], 2);
}

// Absolute names in a directory whose name holds a blank, compiled from
// elsewhere, as a build with absolute file arguments does.
TEST_F(GCCCompileTest, AbsoluteNamesWithBlanksMatchTheJsonOutput)
{
    const QString copy = output.filePath(QStringLiteral("src dir"));
    ASSERT_TRUE(QDir().mkpath(copy));
    // Copies the whole directory, not just the sources, because uses_records.c needs its headers
    // beside it.
    for (const QString& name : QDir(diagnosticsDir).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(diagnosticsDir + QLatin1Char('/') + name, copy + QLatin1Char('/') + name));
    for (const char* source : brokenSources)
        compareWithJson(output.path(), copy + QLatin1Char('/') + QLatin1String(source));
}

// Sources whose names hold colons, in a directory whose name holds one too.
TEST_F(GCCCompileTest, NamesWithColonsMatchTheJsonOutput)
{
    const QString copy = output.filePath(QStringLiteral("src:2"));
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QString& name : QDir(diagnosticsDir).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(diagnosticsDir + QLatin1Char('/') + name, copy + QLatin1Char('/') + name));
    // The copied sources keep their known mistakes and only gain awkward names. In odd:1.c the
    // part odd:1 looks like a file and a line.
    ASSERT_TRUE(
        QFile::copy(diagnosticsDir + QStringLiteral("/missing_semicolon.c"), copy + QStringLiteral("/odd:1.c")));
    ASSERT_TRUE(QFile::copy(diagnosticsDir + QStringLiteral("/unused.c"), copy + QStringLiteral("/a:b.c")));
    compareWithJson(copy, QStringLiteral("odd:1.c"));
    compareWithJson(copy, QStringLiteral("a:b.c"));
    // Compiled from the parent directory, so the colon in src:2 becomes part of the reported name,
    // which then holds two colons before the real position.
    compareWithJson(output.path(), QStringLiteral("src:2/a:b.c"));
    compareWithJson(copy, QStringLiteral("uses_records.c"));
}

TEST_F(GCCCompileTest, IncludeChainsPointAtTheIncludingFiles)
{
    const ToolRun run = runTool(compiler,
                                {QStringLiteral("-c"), QStringLiteral("uses_records.c"), QStringLiteral("-o"),
                                 output.filePath(QStringLiteral("out.o"))},
                                diagnosticsDir);
    GCCDiagnosticParser parser;
    parser.directory = diagnosticsDir;
    parser.toolName = compiler;
    const std::vector<Diagnostic> chain = withKinds(parseOutput(parser, run.standardError, true), BookmarkFind);
    // Must be fatal, as the checks below index the first three entries.
    ASSERT_GE(chain.size(), 3u) << run.standardError.toStdString();
    EXPECT_EQ(chain[0], (Diagnostic{diagnosticsDir + QStringLiteral("/record_list.h"), 1, -1, BookmarkFind, {}}));
    EXPECT_EQ(chain[1], (Diagnostic{diagnosticsDir + QStringLiteral("/uses_records.c"), 2, -1, BookmarkFind, {}}));
    EXPECT_EQ(chain[2].kind, BookmarkError);
    EXPECT_EQ(chain[2].path, diagnosticsDir + QStringLiteral("/broken_record.h"));
}

TEST_F(GCCCompileTest, UndefinedReferencesFromTheLinkerAreErrors)
{
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "with -g" : "without -g");
        // The nosys specs add stub system calls, so the C library leaves no undefined references
        // of its own and missing_function is the only one.
        QStringList arguments{QStringLiteral("--specs=nosys.specs"), QStringLiteral("link_missing.c"),
                              QStringLiteral("-o"), output.filePath(QStringLiteral("missing.elf"))};
        if (debug)
            arguments.prepend(QStringLiteral("-g"));
        const ToolRun run = runTool(compiler, arguments, diagnosticsDir);
        EXPECT_NE(run.exitCode, 0);

        GCCDiagnosticParser parser;
        parser.directory = diagnosticsDir;
        parser.toolName = compiler;
        const std::vector<Diagnostic> errors = withKinds(parseOutput(parser, run.standardError, true), BookmarkError);
        ASSERT_EQ(errors.size(), 2u) << run.standardError.toStdString();
        EXPECT_TRUE(errors[0].message.contains(QStringLiteral("undefined reference to `missing_function'")))
            << errors[0].message.toStdString();
        EXPECT_EQ(errors[0].path, diagnosticsDir + QStringLiteral("/link_missing.c"));
        EXPECT_EQ(errors[0].line, debug ? 5 : -1);
        EXPECT_EQ(errors[1], (Diagnostic{QString(), -1, -1, BookmarkError, {}}));
        // Checked separately, because the comparison above ignores the message.
        EXPECT_EQ(errors[1].message, QStringLiteral("ld returned 1 exit status"));
    }
}

// The linker run by its own name: its standard error lines are errors unless
// a severity word says otherwise.
TEST_F(GCCCompileTest, LinkerRunDirectly)
{
    const QString linker = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-ld"));
    if (linker.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-ld is not installed";
    // The linker names itself in its messages by the way it was called. The link lets it run as
    // ld, which fits the parser's toolName below.
    const QString ld = output.filePath(QStringLiteral("ld"));
    ASSERT_TRUE(QFile::link(linker, ld));
    for (const char* source : {"duplicate_one.c", "duplicate_two.c"}) {
        QString object = output.filePath(QLatin1String(source));
        object.replace(QStringLiteral(".c"), QStringLiteral(".o"));
        ASSERT_EQ(
            runTool(compiler,
                    {QStringLiteral("-g"), QStringLiteral("-c"), QLatin1String(source), QStringLiteral("-o"), object},
                    diagnosticsDir)
                .exitCode,
            0);
    }

    GCCDiagnosticParser parser;
    parser.directory = output.path();
    parser.toolName = QStringLiteral("ld");

    const ToolRun missingLibrary = runTool(ld,
                                           {QStringLiteral("duplicate_one.o"), QStringLiteral("-lnosuchlibrary"),
                                            QStringLiteral("-o"), QStringLiteral("one.elf")},
                                           output.path());
    EXPECT_NE(missingLibrary.exitCode, 0);
    const std::vector<Diagnostic> missing = withKinds(parseOutput(parser, missingLibrary.standardError, true), 1);
    ASSERT_FALSE(missing.empty()) << missingLibrary.standardError.toStdString();
    EXPECT_TRUE(missing[0].message.startsWith(QStringLiteral("cannot find -lnosuchlibrary")))
        << missing[0].message.toStdString();
    EXPECT_EQ(missing[0].kind, BookmarkError);
    EXPECT_TRUE(missing[0].path.isEmpty());

    const ToolRun duplicate = runTool(ld,
                                      {QStringLiteral("duplicate_one.o"), QStringLiteral("duplicate_two.o"),
                                       QStringLiteral("-o"), QStringLiteral("two.elf")},
                                      output.path());
    EXPECT_NE(duplicate.exitCode, 0);
    const std::vector<Diagnostic> found = withKinds(parseOutput(parser, duplicate.standardError, true), 1);
    // The wanted messages are searched for by their beginning, since other lines may surround
    // them. Without these flags a missing message would skip its checks unnoticed.
    bool sawDefinition = false;
    bool sawEntryWarning = false;
    for (const Diagnostic& d : found) {
        if (d.message.startsWith(QStringLiteral("multiple definition of `duplicate_symbol'"))) {
            sawDefinition = true;
            // The link runs in the output directory, but the path must lead back to where the
            // source was compiled.
            EXPECT_EQ(d.path, diagnosticsDir + QStringLiteral("/duplicate_two.c"));
            EXPECT_EQ(d.line, 2);
            EXPECT_EQ(d.kind, BookmarkError);
        }
        if (d.message.startsWith(QStringLiteral("cannot find entry symbol"))) {
            sawEntryWarning = true;
            EXPECT_EQ(d.kind, BookmarkWarning);
        }
    }
    EXPECT_TRUE(sawDefinition) << duplicate.standardError.toStdString();
    EXPECT_TRUE(sawEntryWarning) << duplicate.standardError.toStdString();
}

} // namespace
