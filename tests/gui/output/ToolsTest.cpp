// Tools: file patterns, counting and confirmation, the element run, the
// external tools' commands with real child processes and real gcc, and the
// tool definitions of the GUI definition and the user's tools file.

#include "ToolTestSupport.h"

#include "GuiTestSupport.h"

#include "gui/core/GUIBuilder.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/output/BuildTools.h"
#include "gui/output/ToolDefinitions.h"
#include "gui/output/ToolRezovoBuilder.h"
#include "project/environment/PunctuationProvider.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// An external tool whose confirmation answer is fixed and counted.
class ConfirmingTool : public ExternalTool {
public:
    // The match text and the answer vary per test, while the title is fixed at "Running". That
    // title shows up in the rows, as in "Finished Running", and the answer matters just when the
    // run is large enough to ask.
    ConfirmingTool(const QString& commands, const QString& match, bool answer)
        : ExternalTool(QPixmap(), QStringLiteral("Running"), commands, match, true, nullptr, "Tool.Test"),
          m_answer(answer)
    {
        // The window files its panes under the tool's text, not its title, so this is the name
        // that paneOf() needs to find the log.
        setText(QStringLiteral("Test Tool"));
    }
    int asked = 0;
    // Holds the count of the latest question. It stays 0 while nothing was asked, so a test reads
    // it together with asked.
    int askedCount = 0;

protected:
    // Takes the place of the message box, so no modal loop runs in these tests. A false answer
    // ends execute() before the first file and before a pane is made.
    bool confirmLargeRun(int count) override
    {
        ++asked;
        askedCount = count;
        return m_answer;
    }

private:
    bool m_answer;
};

// Looks the pane up without inserting it, which operator[] on the map would do. A tool that made
// no pane yields null, so callers assert before they use the result. The window keeps ownership.
RecordingBuildLog* paneOf(ToolTestWindow& window, const QString& name)
{
    auto it = window.panes.find(name);
    return it == window.panes.end() ? nullptr : it->second.get();
}

} // namespace

TEST(ToolPatterns, WholeFileNamesAreMatched)
{
    // Semicolons part the patterns and blanks are not trimmed: "; *.c" holds " *.c", which refuses
    // "a.c". An empty text matches every name, yet ";;" has nothing but empty pieces and matches
    // none. Letter case counts, so "*.C" refuses "a.c", and a pattern must cover the whole name,
    // so "*.c" refuses "b.c.bak".
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.c", "a.c", true},        {"*.c", "a.cpp", false}, {"*.c", "b.c.bak", false}, {"*.c;*.h", "x.h", true},
        {";;", "a.c", false},        {"", "anything", true},  {"*.C", "a.c", false},     {"main.?", "main.s", true},
        {"*", "no-extension", true}, {"; *.c", "a.c", false}, {"*.c;", "a.c", true},
    };
    for (const auto& c : cases) {
        // Title and commands stay empty because matchesPattern() needs just the pattern; nothing
        // is run here.
        ExternalTool tool(QPixmap(), QString(), QString(), QString::fromUtf8(c.pattern), true, nullptr, "Tool.P");
        EXPECT_EQ(tool.matchesPattern(QString::fromUtf8(c.name)), c.matches) << c.pattern << " " << c.name;
    }
}

// Walks over the limit by one file: 19 matches run unasked, the 20th brings the question, first
// refused and then accepted.
TEST(Tools, TwentyFilesAskFirstAndCancelRunsNothing)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    ProjectElement* folder = w.system.addFolder(w.project, QStringLiteral("F"), QString());
    for (int i = 0; i < 19; ++i)
        w.addFile(QStringLiteral("f%1.c").arg(i), QByteArray(), folder);
    // The folder now holds 20 files but 19 matches for "*.c". Counting before filtering would
    // reach the limit and ask, so this file proves that the pattern is applied first.
    ProjectElement* other = w.addFile(QStringLiteral("notes.txt"), QByteArray(), folder);
    (void)other;

    // The answer is a refusal, so a question asked by mistake would show twice: asked would be 1
    // and itemsDone() would be 0 instead of 19.
    ConfirmingTool nineteen(QStringLiteral("true"), QStringLiteral("*.c"), false);
    nineteen.setTarget(folder, QStringLiteral("Debug"));
    EXPECT_TRUE(nineteen.isEnabled());
    nineteen.execute();
    EXPECT_EQ(nineteen.asked, 0);
    EXPECT_EQ(nineteen.itemsDone(), 19);

    // The twentieth match. New tools are made from here on, so the counters start again at 0.
    w.addFile(QStringLiteral("f19.c"), QByteArray(), folder);
    ConfirmingTool refused(QStringLiteral("true"), QStringLiteral("*.c"), false);
    refused.setTarget(folder, QStringLiteral("Debug"));
    refused.execute();
    EXPECT_EQ(refused.asked, 1);
    EXPECT_EQ(refused.askedCount, 20);
    EXPECT_EQ(refused.log(), nullptr); // nothing logged, no pane made

    ConfirmingTool accepted(QStringLiteral("true"), QStringLiteral("*.c"), true);
    accepted.setTarget(folder, QStringLiteral("Debug"));
    accepted.execute();
    EXPECT_EQ(accepted.itemsDone(), 20);
    // The first tool used the same name and so the same pane. The 20 steps on the last row show
    // that the rows read here belong to the accepted run.
    RecordingBuildLog* log = paneOf(window, QStringLiteral("Test Tool"));
    ASSERT_TRUE(log);
    ASSERT_FALSE(log->rows.empty());
    // The quote marks are taken from the provider that the tool's text is expected to use, so the
    // check does not depend on which marks those are.
    EXPECT_EQ(log->rows.front().text, QStringLiteral("Running ") + g_punctuationProvider.singleQuoted("F") +
                                          QStringLiteral(" in configuration ") +
                                          g_punctuationProvider.singleQuoted("Debug"));
    EXPECT_EQ(log->rows.front().flags, 0x24000);
    EXPECT_EQ(log->rows.back().text, QStringLiteral("Finished Running"));
    // The closing row carries the number of files run, not the number of files in the folder,
    // which is 21 here.
    EXPECT_EQ(log->rows.back().steps, 20);
    EXPECT_EQ(log->rows.back().flags, 0x426000);
}

// The same limit with the real dialog instead of an overridden answer: "button2" cancels and
// "button1" goes on.
TEST(Tools, TheRealConfirmationBoxCancelsOrProceeds)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    for (int i = 0; i < 20; ++i)
        w.addFile(QStringLiteral("f%1.c").arg(i));
    // An empty pattern takes in the 20 files of the project, just enough to ask. No text is set,
    // so the log is read through the tool and not by pane name.
    ExternalTool tool(QPixmap(), QStringLiteral("Running"), QStringLiteral("true"), QString(), true, nullptr,
                      "Tool.Box");
    tool.setTarget(w.project, QStringLiteral("Debug"));
    // The answer has to be arranged before execute(), which does not return while the box is open.
    gui::answerModal(QStringLiteral("button2"));
    tool.execute();
    EXPECT_EQ(tool.itemsDone(), 0);
    EXPECT_EQ(tool.log(), nullptr);
    // The same tool is run again, which shows that a refusal leaves nothing behind that would stop
    // a later run.
    gui::answerModal(QStringLiteral("button1"));
    tool.execute();
    EXPECT_EQ(tool.itemsDone(), 20);
    EXPECT_NE(tool.log(), nullptr);
}

TEST(Tools, ExcludedFilesAreNeitherCountedNorRun)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    ProjectElement* kept = w.addFile(QStringLiteral("a.c"));
    ProjectElement* excluded = w.addFile(QStringLiteral("b.c"));
    ProjectElement* odd = w.addFile(QStringLiteral("c.c"));
    // Stored under "Common" while the run is for "Debug": the exclusion reaches the other
    // configurations by inheritance.
    w.system.setProperty(excluded, QStringLiteral("build_exclude_from_build"), QStringLiteral("Common"),
                         QStringLiteral("Yes"));
    // The lower-case "no" takes the file out as well. Of three files one is left, so the count is
    // 1 and a.c is the single line echoed.
    w.system.setProperty(odd, QStringLiteral("build_exclude_from_build"), QStringLiteral("Common"),
                         QStringLiteral("no"));
    ExternalTool tool(QPixmap(), QStringLiteral("Listing"), QStringLiteral("echo \"$(InputFileName)\""), QString(),
                      true, nullptr, "Tool.List");
    tool.setText(QStringLiteral("Lister"));
    // Counts below the element passed in, so it works before the tool has a target.
    EXPECT_EQ(tool.countItems(w.project), 1);
    tool.setTarget(w.project, QStringLiteral("Debug"));
    tool.execute();
    RecordingBuildLog* log = paneOf(window, QStringLiteral("Lister"));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->rawLines, QStringList{QStringLiteral("a.c")});
    (void)kept;
}

TEST(Tools, SingleFileRunHasOneGroupTitledWithTheTitle)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    ProjectElement* file = w.addFile(QStringLiteral("one.c"));
    ConfirmingTool tool(QStringLiteral("true"), QString(), true);
    tool.setTarget(file, QStringLiteral("Debug"));
    tool.execute();
    EXPECT_EQ(tool.asked, 0);
    RecordingBuildLog* log = paneOf(window, QStringLiteral("Test Tool"));
    ASSERT_TRUE(log);
    // The file's row is indented below the title, and no second title follows. A folder run names
    // the folder and the configuration in its first row; a single file gets the bare title.
    EXPECT_EQ(log->texts(), (QStringList{QStringLiteral("Running"), QStringLiteral("  Running one.c"),
                                         QStringLiteral("Finished Running")}));
    // A second run clears the pane first and raises it again.
    tool.execute();
    // Two runs make two clears, so the first run clears the new pane too. Three rows instead of
    // six show that the old ones are gone.
    EXPECT_EQ(log->clears, 2);
    EXPECT_EQ(log->rows.size(), 3u);
    EXPECT_EQ(window.shownPanes, (QStringList{QStringLiteral("Test Tool"), QStringLiteral("Test Tool")}));
}

TEST(Tools, RealGccReportsTheErrorLineAndFinishes)
{
    // Without the compiler the test is skipped rather than failed, since it checks gcc's real
    // messages.
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        GTEST_SKIP() << "gcc is not installed";
    ToolTestWorkspace w;
    ToolTestWindow window;
    // NAME must arrive as one define whose value holds a blank: "a b" is 4 bytes.
    w.system.options = QStringList{QStringLiteral("-DNAME=a b"),
                                   QStringLiteral("-isystem") + w.path(QStringLiteral("inc")), QStringLiteral("-O2")};
    // FROM_SYSTEM is defined nowhere else, so the source compiles up to its intended error just
    // when the include directory reaches gcc.
    w.addFile(QStringLiteral("inc/sys.h"), "#define FROM_SYSTEM 1\n");
    ProjectElement* file = w.addFile(QStringLiteral("with blanks.c"), "#include <sys.h>\n"
                                                                      "#define S_(x) #x\n"
                                                                      "#define S(x) S_(x)\n"
                                                                      "_Static_assert(sizeof(S(NAME)) == 4, \"\");\n"
                                                                      "int f(void) { return FROM_SYSTEM + ; }\n");
    ExternalTool tool(QPixmap(), QStringLiteral("Checking"),
                      QStringLiteral("gcc -fsyntax-only $(DEFINES) $(INCLUDES) \"$(InputPath)\""),
                      QStringLiteral("*.c"), true, nullptr, "Tool.Gcc");
    tool.setText(QStringLiteral("GCC Check"));
    // The rows with the command line and the working directory, read by index below, depend on
    // this setting. It is switched off right after the run and before the first assertion, because
    // a failed ASSERT leaves the test and would hand the setting on to later tests.
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Show Command Lines"), true);
    tool.setTarget(file, QStringLiteral("Debug"));
    tool.execute();
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Show Command Lines"), false);
    RecordingBuildLog* log = paneOf(window, QStringLiteral("GCC Check"));
    ASSERT_TRUE(log);
    const QStringList texts = log->texts();
    // Rows 1 to 3 are read by index next, so a shorter log has to stop here.
    ASSERT_GE(texts.size(), 4) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts.at(1), QStringLiteral("  Checking with blanks.c"));
    // The row joins the arguments with plain blanks, so "-DNAME=a b" looks like two although gcc
    // got one. "-isystem" has become "-I", and "-O2" is absent because it belongs to neither
    // macro.
    EXPECT_EQ(texts.at(2), QStringLiteral("    Command line: gcc -fsyntax-only -DNAME=a b -I") +
                               w.path(QStringLiteral("inc")) + QLatin1Char(' ') +
                               w.path(QStringLiteral("with blanks.c")));
    EXPECT_EQ(texts.at(3), QStringLiteral("    Working directory: ") + w.path());
    // Counts the rows recognised as a place in a file. Exactly one means that the message was
    // parsed and that the other checks in the source held.
    int located = 0;
    for (const auto& row : log->rows) {
        if (row.isEntry) {
            ++located;
            EXPECT_EQ(row.entry.line, 5) << row.text.toStdString();
            EXPECT_EQ(row.entry.kind, 4);
            EXPECT_TRUE(row.entry.path.endsWith(QStringLiteral("with blanks.c")));
        }
    }
    EXPECT_EQ(located, 1) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log->rows.back().text, QStringLiteral("Finished Checking"));
}

TEST(Tools, MissingProgramAndEmptyCommandsAreReported)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    ProjectElement* file = w.addFile(QStringLiteral("a.c"));
    // The name reported is the first word of the command. With no command there is no name, and
    // the message ends after its blank.
    const struct {
        const char* commands;
        const char* expected;
    } cases[] = {{"nosuchprog \"$(InputPath)\"", "Error starting process nosuchprog"}, {"", "Error starting process "}};
    for (const auto& c : cases) {
        ExternalTool tool(QPixmap(), QStringLiteral("T"), QString::fromUtf8(c.commands), QString(), true, nullptr,
                          "Tool.Missing");
        // The command doubles as the tool's text, which gives each case a pane of its own.
        tool.setText(QString::fromUtf8(c.commands));
        tool.setTarget(file, QStringLiteral("Debug"));
        tool.execute();
        RecordingBuildLog* log = paneOf(window, QString::fromUtf8(c.commands));
        ASSERT_TRUE(log);
        // The failure row may stand at any place, but text, flags and completion must meet in the
        // same row.
        bool found = false;
        for (const auto& row : log->rows)
            found = found || (row.text == QLatin1String(c.expected) && row.flags == 4 && row.completed);
        EXPECT_TRUE(found) << log->texts().join(QLatin1Char('\n')).toStdString();
        // The group is closed even though no process ran.
        EXPECT_EQ(log->rows.back().text, QStringLiteral("Finished T"));
    }
}

TEST(ToolArguments, MacroValuesStaySingleArguments)
{
    // "-isystem/x" turns into "-I/x", the lone "-isystem" into "-I", and "-O2" goes to neither
    // list.
    ToolPreprocessorOptions options({QStringLiteral("-DNAME=a b"), QStringLiteral("-DQ=\"q\""),
                                     QStringLiteral("-isystem/x"), QStringLiteral("-I/with space"),
                                     QStringLiteral("-O2"), QStringLiteral("-isystem")});
    // Without the C++ escapes the text reads \"-DNAME=a b\" -DQ=\"q\". The option with a blank is
    // wrapped in escaped quotes, while the other just has its own quotes escaped.
    EXPECT_EQ(options.definesText(), QStringLiteral("\\\"-DNAME=a b\\\" -DQ=\\\"q\\\""));
    EXPECT_EQ(options.includes,
              (QStringList{QStringLiteral("-I/x"), QStringLiteral("-I/with space"), QStringLiteral("-I")}));
    EXPECT_EQ(options.includesText(), QStringLiteral("-I/x \\\"-I/with space\\\" -I"));

    const QString hostile = QStringLiteral("/tmp/a b\"c > d; rm -rf e.c");
    // There is no entry for INCLUDES, so its arguments must come from the options passed beside
    // the map.
    const MacroMap macros{{QStringLiteral("InputPath"), hostile},
                          {QStringLiteral("InputName"), QStringLiteral(">")},
                          {QStringLiteral("Empty"), QString()},
                          {QStringLiteral("DEFINES"), options.definesText()}};
    // A macro standing alone spreads into its options, so $(DEFINES) gives two arguments, but
    // glued to "-x" it stays one piece of text. The path is one argument with or without quotes,
    // and $(Empty) leaves none. The name ">" becomes "./>", which keeps it apart from the ">"
    // written in the command itself.
    const QStringList args = expandToolArguments(
        QStringLiteral("tool $(DEFINES) \"$(InputPath)\" $(InputPath) $(InputName) $(Empty) -x$(DEFINES) "
                       "$(INCLUDES) > out.txt"),
        macros, options);
    EXPECT_EQ(args, (QStringList{QStringLiteral("tool"), QStringLiteral("-DNAME=a b"), QStringLiteral("-DQ=\"q\""),
                                 hostile, hostile, QStringLiteral("./>"), QStringLiteral("-x") + options.definesText(),
                                 QStringLiteral("-I/x"), QStringLiteral("-I/with space"), QStringLiteral("-I"),
                                 QStringLiteral(">"), QStringLiteral("out.txt")}));
}

TEST(Tools, HostileFileNameReachesTheProgramAsOneArgument)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    ProjectElement* file = w.addFile(QStringLiteral("x \"y\" > z; touch pwned.c"));
    // printf repeats its format for further arguments, so a name split at its blanks would print
    // several bracketed lines instead of one.
    ExternalTool tool(QPixmap(), QStringLiteral("Echo"), QStringLiteral("printf [%s]\\n $(InputFileName)"), QString(),
                      true, nullptr, "Tool.Echo");
    tool.setText(QStringLiteral("Echo"));
    tool.setTarget(file, QStringLiteral("Debug"));
    tool.execute();
    RecordingBuildLog* log = paneOf(window, QStringLiteral("Echo"));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->rawLines, QStringList{QStringLiteral("[x \"y\" > z; touch pwned.c]")});
    // A shell reading the name would have created "z" by redirection and "pwned.c" by touch, both
    // in the project's directory, where the tool runs.
    EXPECT_FALSE(QFileInfo::exists(w.path(QStringLiteral("z"))));
    EXPECT_FALSE(QFileInfo::exists(w.path(QStringLiteral("pwned.c"))));
}

TEST(Tools, ToolWithoutSelectionDoesNothing)
{
    ToolTestWindow window;
    ConfirmingTool tool(QStringLiteral("true"), QString(), true);
    tool.clearTarget();
    EXPECT_FALSE(tool.isEnabled());
    tool.execute();
    // Execution stops before the log is requested, so not even an empty pane appears.
    EXPECT_TRUE(window.panes.empty());
}

TEST(Tools, ExplorerElementIsTakenWithTheWindowsConfiguration)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    window.explorerElement = w.addFile(QStringLiteral("e.c"));
    window.configuration = QStringLiteral("Release");
    ConfirmingTool tool(QStringLiteral("true"), QString(), true);
    // No setTarget() came before, so element and configuration are taken from the window at this
    // point.
    tool.execute();
    EXPECT_EQ(tool.element(), window.explorerElement);
    EXPECT_EQ(tool.configuration(), QStringLiteral("Release"));
    EXPECT_EQ(tool.itemsDone(), 1);
}

TEST(Tools, CountAndRunUseTheToolsConfiguration)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    window.configuration = QStringLiteral("Release");
    w.addFile(QStringLiteral("a.c"));
    ProjectElement* releaseOnly = w.addFile(QStringLiteral("b.c"));
    // Excluded in "Debug" alone. The window says "Release", where both files would count, so a
    // result of 1 proves that the tool's own configuration is used for counting and running.
    w.system.setProperty(releaseOnly, QStringLiteral("build_exclude_from_build"), QStringLiteral("Debug"),
                         QStringLiteral("Yes"));
    ExternalTool tool(QPixmap(), QStringLiteral("Listing"), QStringLiteral("echo $(InputFileName)"), QString(), true,
                      nullptr, "Tool.Config");
    tool.setText(QStringLiteral("Config"));
    tool.setTarget(w.project, QStringLiteral("Debug"));
    EXPECT_EQ(tool.countItems(w.project), 1);
    tool.execute();
    EXPECT_EQ(tool.itemsDone(), 1);
    EXPECT_EQ(window.panes[QStringLiteral("Config")]->rawLines, QStringList{QStringLiteral("a.c")});
}

TEST(Tools, EndlessOutputIsCutAtTheLimit)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    ProjectElement* file = w.addFile(QStringLiteral("y.c"));
    // "yes" repeats its 4000 characters without end, so the test finishes just because the tool
    // itself stops the child.
    ExternalTool tool(QPixmap(), QStringLiteral("Flood"), QStringLiteral("yes ") + QString(4000, QLatin1Char('x')),
                      QString(), true, nullptr, "Tool.Flood");
    tool.setText(QStringLiteral("Flood"));
    tool.setTarget(file, QStringLiteral("Debug"));
    tool.execute();
    RecordingBuildLog* log = window.panes[QStringLiteral("Flood")].get();
    ASSERT_TRUE(log);
    // Long lines without end: what is kept stays within the limit.
    qint64 kept = 0;
    for (const QString& line : log->rawLines)
        kept += line.size();
    // The sum may pass the limit by the allowance added here, since output arrives in pieces.
    EXPECT_LE(kept, qint64(kToolOutputLimit) + 65536);
    bool reported = false;
    for (const auto& row : log->rows)
        reported = reported || (row.flags == 4 && row.text.contains(QStringLiteral("exceeded")));
    EXPECT_TRUE(reported);
}
