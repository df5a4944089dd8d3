// Source files named by the debug information of real programs: the local
// file of every name (addr2line as the oracle), a program moved after its
// build, ignored names, the question that can be told to stop, single source
// lines, and the program counter shown in the editor or the disassembly.

#include "DebugTestSupport.h"

#include "app/services/RezovoWindowDebuggerHelperFunctions.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>

using namespace debugtest;

namespace {

// The file chooser's answers and the questions it was asked.
struct Chooser {
    // Taken from the front, one for each dialog. Once the list is empty, a dialog returns no file,
    // as if it had been cancelled.
    QStringList answers;
    QStringList captions;
    // Runs inside the chooser call, so a lookup made here happens while the window is still
    // waiting for its answer.
    std::function<void()> whileOpen;
};
// chooseFile is a free function with no argument for user data, so it reaches the running test
// through this pointer. SetUp sets it and TearDown clears it.
Chooser* chooser = nullptr;

QStringList chooseFile(QWidget*, const QString& caption, const QString&, const QString&, bool)
{
    // Recorded before whileOpen runs, so a dialog opened from inside another would show up as a
    // second caption.
    chooser->captions.append(caption);
    if (chooser->whileOpen)
        chooser->whileOpen();
    return chooser->answers.isEmpty() ? QStringList() : QStringList{chooser->answers.takeFirst()};
}

// Runs each test in an idle EditionWindow with a scripted file chooser and message box. Counting
// the entries of files.captions and boxes is how the tests prove that a question was or was not
// asked.
class SourceFilesTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Must come before makeWindow, which creates the window through this factory; the
        // static_cast below relies on getting an EditionWindow.
        StartUp::setWindowFactory([] { return new EditionWindow; });
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &documents);
        makeWindow(true);
        edition = static_cast<EditionWindow*>(window.get());
        edition->debuggerDouble = &debuggerDouble;
        window->setDisplayEnabled(true);
        window->setState(RezovoWindow::Idle);
        disassembly =
            new windowtest::TestToolWindow(QStringLiteral("Disassembly"), QStringLiteral("DockBottom"), window.get());
        window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Disassembly), disassembly);
        chooser = &files;
        RezovoWindow::setFileChooser(chooseFile);
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            // Heading and text are joined as "heading: text", the form in which the tests compare
            // them.
            boxes.append(heading + QStringLiteral(": ") + text);
            return boxAnswer;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture and chooseFile follows chooser without a null check, so
        // both are taken out before the pointer is cleared.
        setMessageBoxTestHook(nullptr);
        RezovoWindow::setFileChooser(nullptr);
        chooser = nullptr;
        // The window is destroyed here because it belongs to the base fixture and would otherwise
        // outlive documents and debuggerDouble, which it uses through bare pointers.
        window.reset();
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }

    // Builds the three-source program in the folder; empty when built.
    std::string buildProgram(const TempDir& dir)
    {
        writeProgramSources(dir);
        return program.build(dir.path(), {"src/main.c", "src/lib/util.c"}, "blinky.elf");
    }
    static QString q(const std::string& text) { return QString::fromStdString(text); }

    // Per address of the line table, the file and line addr2line names.
    std::map<quint32, std::pair<QString, int>> addr2line()
    {
        std::string command = "arm-none-eabi-addr2line -e " + shellQuote(program.elfPath);
        std::vector<quint32> addresses;
        // All addresses go into one command, so the tool starts once, and its output is matched to
        // them by position.
        for (const SourceLine* row : program.lines().rows()) {
            addresses.push_back(row->address);
            command += QString::asprintf(" 0x%x", row->address).toStdString();
        }
        std::map<quint32, std::pair<QString, int>> answers;
        const std::vector<std::string> output = lines(commandOutput(command));
        // Bounded by both sizes, so a failed command gives a short or empty map instead of a bad
        // access. The callers check the size of the map for that reason.
        for (size_t i = 0; i < output.size() && i < addresses.size(); ++i) {
            // The last colon separates the line number, since a path may contain colons too:
            // "/t/a:b.c:12" splits into "/t/a:b.c" and 12. atoi stops at the first character that
            // is not a digit, so a discriminator printed after the number does no harm.
            const size_t colon = output[i].rfind(':');
            // cleanPath removes "." and ".." steps, so the answer can be compared as text with the
            // path the window returns. Rows that share an address share one entry.
            answers[addresses[i]] = {QDir::cleanPath(q(output[i].substr(0, colon))),
                                     std::atoi(output[i].c_str() + colon + 1)};
        }
        return answers;
    }

    DebugDocumentFactory documents;
    DebuggerDouble debuggerDouble;
    BuiltProgram program;
    windowtest::TestToolWindow* disassembly = nullptr;
    EditionWindow* edition = nullptr;
    Chooser files;
    QStringList boxes;
    // The tests use 3 to have a name ignored from then on and 4 to be asked again next time.
    int boxAnswer = 4;
};

TEST_F(SourceFilesTest, EveryNameOfAProgramBuiltInPlaceIsTheFileAddr2lineNames)
{
    if (!missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-addr2line"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-addr2line"});
    TempDir dir("zq-sources-in-place");
    ASSERT_EQ(buildProgram(dir), "");
    const auto oracle = addr2line();
    // Without a lower bound, an empty line table would let the loop below pass without comparing
    // anything.
    ASSERT_GT(oracle.size(), 10u);
    std::set<QString> names;
    for (const SourceLine* row : program.lines().rows()) {
        const auto answer = oracle.find(row->address);
        ASSERT_NE(answer, oracle.end());
        const Path local = window->resolveSourceFile(row->file->path);
        EXPECT_EQ(local.toString(), answer->second.first) << row->file->path.toString().toStdString();
        names.insert(local.toString());
    }
    // main.c and util.c; the header has no code and so no row.
    EXPECT_EQ(names.size(), 2u);
    EXPECT_TRUE(files.captions.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SourceFilesTest, EveryNameOfTheFreeRtosExampleIsTheFileAddr2lineNames)
{
#ifdef ZQ_DWARF_FIXTURE_DIR
    // Without the macro the path stays empty and the test is skipped, as it is when the example
    // has not been built.
    const std::string elf = std::string(ZQ_DWARF_FIXTURE_DIR) + "/freertos-O0/program.elf";
#else
    const std::string elf;
#endif
    if (elf.empty() || !QFileInfo::exists(q(elf)) || !haveProgram("arm-none-eabi-addr2line"))
        GTEST_SKIP() << "the FreeRTOS example of the DWARF tests is not built";
    program.elfPath = elf;
    program.elf = std::make_unique<ElfFile>(false);
    program.elf->load(Path(q(elf)));
    // Fixed to 0, the value BuiltProgram::build passes for an ELF file that is not big-endian.
    program.dwarf = std::make_unique<DwarfFile>(0);
    program.dwarf->load(*program.elf, 0, false, true);
    // addr2line gives one answer for an address, so where several rows share one it cannot tell
    // which row is meant. Such rows are counted here and left out of the comparison.
    std::map<quint32, int> rowsAt;
    for (const SourceLine* row : program.lines().rows())
        ++rowsAt[row->address];
    const auto oracle = addr2line();
    ASSERT_GT(oracle.size(), 1000u);
    size_t compared = 0;
    for (const SourceLine* row : program.lines().rows()) {
        if (rowsAt[row->address] != 1)
            continue;
        const auto answer = oracle.find(row->address);
        ASSERT_NE(answer, oracle.end());
        EXPECT_EQ(window->resolveSourceFile(row->file->path).toString(), answer->second.first)
            << row->file->path.toString().toStdString();
        // Tests for null and not for empty, because a blank source line is a valid answer.
        EXPECT_EQ(window->sourceFileLine(row->file->path, row->line).isNull(), false);
        ++compared;
    }
    EXPECT_GT(compared, 1000u);
    EXPECT_TRUE(files.captions.isEmpty());
}

TEST_F(SourceFilesTest, OneAnsweredQuestionTeachesTheWholeTreeOfAMovedProgram)
{
    if (!missingProgram({"arm-none-eabi-gcc"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-gcc"});
    TempDir built("zq-sources-built");
    ASSERT_EQ(buildProgram(built), "");
    TempDir moved("zq-sources-moved");
    // Removing src from the old folder makes the names in the debug information point nowhere, so
    // they must be found in the copy. The line table is already in memory and does not change.
    ASSERT_EQ(commandFailure("cp -r " + shellQuote(built.path()) + "/. " + shellQuote(moved.path()) + " && rm -r " +
                             shellQuote(built.path("src"))),
              "");
    std::set<QString> debugNames;
    for (const SourceFileLines* file : program.lines().files())
        debugNames.insert(file->path.toString());
    ASSERT_EQ(debugNames.size(), 2u);

    // The set is sorted, so the first name is src/lib/util.c and the last src/main.c.
    const QString first = *debugNames.begin();
    const QString relative = QDir(q(built.path())).relativeFilePath(first);
    const QString answer = q(moved.path()) + QLatin1Char('/') + relative;
    // A single answer is supplied: a second dialog would return nothing, and the lookup behind it
    // would fail.
    files.answers = QStringList{answer};
    EXPECT_EQ(window->resolveSourceFile(Path(first)).toString(), answer);
    EXPECT_EQ(files.captions, QStringList{QStringLiteral("Locate ") + first});
    // util.c is now answered by its exact entry. main.c was not asked about and needs the rule
    // that leads from the old folder to the new one.
    for (const QString& name : debugNames) {
        const QString expected = q(moved.path()) + QLatin1Char('/') + QDir(q(built.path())).relativeFilePath(name);
        EXPECT_EQ(window->resolveSourceFile(Path(name)).toString(), expected);
    }
    EXPECT_EQ(files.captions.size(), 1);
    EXPECT_TRUE(boxes.isEmpty());

    // The learned map survives its text form; without matching roots only
    // the exact entry answers.
    const QStringList stored = window->debugSearchFileMap();
    // Two texts are one pair: main.c was found through the rule and did not become an entry of its
    // own.
    EXPECT_EQ(stored.size(), 2);
    window->setDebugSearchFileMap(QStringList());
    window->setDebugSearchFileMap(stored);
    // The last name is main.c, which is not in the stored pair, so a right answer shows that the
    // rule was learned again from the text form.
    EXPECT_EQ(window->resolveSourceFile(Path(*debugNames.rbegin())).toString(),
              q(moved.path()) + QLatin1Char('/') + QDir(q(built.path())).relativeFilePath(*debugNames.rbegin()));
    EXPECT_EQ(files.captions.size(), 1);
}

TEST_F(SourceFilesTest, YesStopsTheQuestionsForANameAndNoAsksAgain)
{
    TempDir dir("zq-sources-missing");
    const QString ignored = q(dir.path("gone/ignored.c"));
    const QString asked = q(dir.path("gone/asked.c"));

    boxAnswer = 3;
    // No answers are queued, so the file dialog counts as cancelled and the message box follows.
    EXPECT_TRUE(window->resolveSourceFile(Path(ignored)).isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), QStringLiteral("Can't find source file: Ignore searches for '") + ignored +
                                 QStringLiteral("' in future?"));
    // Ignored from now on, even once the file exists.
    commandOutput("mkdir -p " + shellQuote(dir.path("gone")));
    // The file now exists under the very name that is looked up, yet the result stays empty: the
    // ignore entry is consulted before the disk.
    dir.write("gone/ignored.c", "int x;\n");
    EXPECT_TRUE(window->resolveSourceFile(Path(ignored)).isEmpty());
    EXPECT_EQ(files.captions.size(), 1);
    EXPECT_EQ(boxes.size(), 1);

    boxAnswer = 4;
    EXPECT_TRUE(window->resolveSourceFile(Path(asked)).isEmpty());
    EXPECT_TRUE(window->resolveSourceFile(Path(asked)).isEmpty());
    // One dialog from the ignored name and one from each of the two lookups of the other name.
    EXPECT_EQ(files.captions.size(), 3);
    EXPECT_EQ(boxes.size(), 3);

    // The remembered answer keeps every question away for the session.
    window->setMissingSourceAnswer(true);
    window->resolveSourceFile(Path(q(dir.path("gone/other.c"))));
    EXPECT_EQ(files.captions.size(), 3);
}

TEST_F(SourceFilesTest, ALookupWhileTheQuestionIsOpenReturnsTheLastCandidate)
{
    TempDir dir("zq-sources-nested");
    // None of these folders is created, so no candidate can exist and the outer lookup has to ask.
    window->setDebugSearchPath({q(dir.path("first")), q(dir.path("second"))});
    EnvironmentPropertyValue* global = setting("Environment/Debugger/Source Path");
    ASSERT_NE(global, nullptr);
    global->setValueFromList({q(dir.path("global"))});
    Path nested;
    // Another file name than the outer lookup uses, so the nested result cannot be mistaken for
    // the outer one.
    files.whileOpen = [&] { nested = window->resolveSourceFile(Path(QStringLiteral("/elsewhere/src/inner.c"))); };
    EXPECT_TRUE(window->resolveSourceFile(Path(QStringLiteral("/elsewhere/src/outer.c"))).isEmpty());
    EXPECT_EQ(files.captions.size(), 1);
    // The environment's source path comes after both session folders, so its candidate is the
    // last. It is returned although no such file exists, so a caller must not take a result as
    // proof of a file.
    EXPECT_EQ(nested.toString(), q(dir.path("global/inner.c")));
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(SourceFilesTest, SearchPathsFindANameByItsPathAndThenByItsFileName)
{
    TempDir dir("zq-sources-search");
    commandOutput("mkdir -p " + shellQuote(dir.path("a/src")) + " " + shellQuote(dir.path("b")));
    dir.write("a/src/deep.c", "int deep;\n");
    dir.write("b/flat.c", "int flat;\n");
    window->setDebugSearchPath({q(dir.path("a")), q(dir.path("b"))});
    // The relative name is appended to the first folder as it is, which gives a/src/deep.c.
    EXPECT_EQ(window->resolveSourceFile(Path(QStringLiteral("src/deep.c"))).toString(), q(dir.path("a/src/deep.c")));
    // Nothing exists under /build/server in either folder, so the bare name flat.c is tried and
    // found in the second one.
    EXPECT_EQ(window->resolveSourceFile(Path(QStringLiteral("/build/server/flat.c"))).toString(),
              q(dir.path("b/flat.c")));
    EXPECT_TRUE(files.captions.isEmpty());

    // A list with one empty text counts as no search path at all.
    window->setDebugSearchPath({QString()});
    EXPECT_TRUE(window->debugSearchPath().isEmpty());
    // The third text has no partner and is dropped, as in PathMap::setFromList.
    window->setDebugSearchFileMap({QStringLiteral("/a.c"), QStringLiteral("/b.c"), QStringLiteral("/c.c")});
    EXPECT_EQ(window->debugSearchFileMap(), (QStringList{QStringLiteral("/a.c"), QStringLiteral("/b.c")}));
}

TEST_F(SourceFilesTest, SingleLinesComeFromTheCacheUntilALineIsMissing)
{
    TempDir dir("zq-sources-lines");
    // The first line ends in a carriage return and line feed, and neither may appear in the text
    // returned.
    const std::string file = dir.write("lines.c", "first\r\nsecond\n");
    const Path name(q(file));
    // Lines count from 1, so 0 is answered with an empty text, like a line past the end.
    EXPECT_EQ(window->sourceFileLine(name, 0), QString());
    EXPECT_EQ(window->sourceFileLine(name, 1), QStringLiteral("first"));
    EXPECT_EQ(window->sourceFileLine(name, 3), QString());
    // Rewritten after its lines were cached. The new texts differ from the old ones, so each
    // answer below tells which version it came from.
    dir.write("lines.c", "one\ntwo\nthree\n");
    // Another file read between keeps the first one's lines (inlined code
    // moves between files line by line).
    const Path other(q(dir.write("other.h", "inline\n")));
    EXPECT_EQ(window->sourceFileLine(other, 1), QStringLiteral("inline"));
    // Cached lines stay; a line past the cached end reads the file again.
    EXPECT_EQ(window->sourceFileLine(name, 2), QStringLiteral("second"));
    EXPECT_EQ(window->sourceFileLine(name, 3), QStringLiteral("three"));
    EXPECT_EQ(window->sourceFileLine(name, 4), QString());
}

// The answers a debugger object gets from its host window, in the order of
// the interface: the source answers are the window's own lookup and cache.
TEST_F(SourceFilesTest, DebuggerHostAnswersComeFromTheWindow)
{
    RezovoWindowDebuggerHelperFunctions host;
    setting("Environment/Debugger/Disassembly Show Labels")->setBoolValue(true);
    setting("Environment/Debugger/Disassembly Show Source")->setBoolValue(false);
    setting("Environment/Debugger/Maximum Backtrace Calls")->setValue(17);
    EXPECT_EQ(host.hostReserved(), 0);
    EXPECT_TRUE(host.hostShowDisassemblyLabels());
    EXPECT_FALSE(host.hostShowDisassemblySource());
    EXPECT_TRUE(host.hostReady());
    // With this mode the error arrives in the message box, where the hook can record it.
    setting("Environment/Error Display Mode")->setValue(0);
    host.hostReportError(QStringLiteral("target gone"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Error reported: target gone")});
    EXPECT_EQ(host.hostMaximumBacktrace(), 17);

    // A name the build saw elsewhere, mapped to its local copy.
    TempDir dir("zq-sources-host");
    const QString local = q(dir.write("local.c", "one\ntwo\n"));
    const QString debugName = QStringLiteral("/build/server/src/remote.c");
    // One pair, the build's name first and the local copy second. The lines asked for below by the
    // build's name are read from the copy.
    window->setDebugSearchFileMap({debugName, local});
    EXPECT_EQ(host.hostResolveSourceFile(Path(debugName)).toString(), local);
    EXPECT_EQ(host.hostSourceLineText(Path(debugName), 2), QStringLiteral("two"));
    EXPECT_EQ(host.hostSourceLineText(Path(debugName), 0), QString());
    // Lines come from the window's cache, not from a fresh read.
    dir.write("local.c", "ONE\nTWO\n");
    EXPECT_EQ(host.hostSourceLineText(Path(debugName), 1), QStringLiteral("one"));

    // A name without a local file asks once and answers empty.
    boxes.clear();
    // The name is ignored after the first question, which is why asking for its line text further
    // down opens no second dialog.
    boxAnswer = 3;
    EXPECT_TRUE(host.hostResolveSourceFile(Path(QStringLiteral("/build/server/src/gone.c"))).isEmpty());
    EXPECT_EQ(files.captions.size(), 1);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(host.hostSourceLineText(Path(QStringLiteral("/build/server/src/gone.c")), 1), QString());
    EXPECT_EQ(files.captions.size(), 1);
}

TEST_F(SourceFilesTest, TheProgramCounterShowsInTheEditorUnlessItsTextChanged)
{
    if (!missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-addr2line"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-addr2line"});
    TempDir dir("zq-sources-pc");
    ASSERT_EQ(buildProgram(dir), "");
    // Without the table frameSourceLocation finds no source, and there would be nothing to show in
    // an editor.
    debuggerDouble.lines = &program.lines();
    const auto oracle = addr2line();
    // A row from the middle of the table, so that rows lie on both sides of it.
    const SourceLine* row = program.lines().rows().at(program.lines().rows().size() / 2);
    const auto& expected = oracle.at(row->address);

    // SetUp leaves the window idle; it is taken through Running to Stopped before a program
    // counter is located.
    window->setState(RezovoWindow::Running);
    window->setState(RezovoWindow::Stopped);
    // Drops what the state changes may have shown, so the last entry comes from locateToPC.
    edition->shown.clear();
    window->locateToPC(row->address);
    auto* editor = dynamic_cast<DebugDocument*>(window->findCodeEdit(Path(expected.first), CodeDocument::SourceEditor));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->executionLine, expected.second);
    ASSERT_FALSE(edition->shown.isEmpty());
    EXPECT_EQ(edition->shown.last(), editor);
    // The editor holds the local file, while its alternate path keeps the name used by the debug
    // information.
    EXPECT_EQ(editor->alternatePath(), row->file->path);

    // In changed text the line numbers of the build may no longer fit, so no line is marked and
    // the disassembly comes up. The -1 set next would reveal a mark made by mistake.
    editor->modified = true;
    editor->executionLine = -1;
    edition->shown.clear();
    window->locateToPC(row->address);
    EXPECT_EQ(editor->executionLine, -1);
    ASSERT_FALSE(edition->shown.isEmpty());
    EXPECT_EQ(edition->shown.last(), disassembly);

    // An address without a line shows the disassembly.
    edition->shown.clear();
    window->locateToPC(0);
    EXPECT_EQ(edition->shown, QList<QWidget*>{disassembly});
}

TEST_F(SourceFilesTest, ACallFrameWithUnsavedSourceShowsTheDisassembly)
{
    if (!missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-addr2line"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-addr2line"});
    TempDir dir("zq-sources-frames");
    ASSERT_EQ(buildProgram(dir), "");
    debuggerDouble.lines = &program.lines();
    const auto oracle = addr2line();
    const std::vector<SourceLine*>& rows = program.lines().rows();
    // Two rows far apart in the table, so the inner frame's line is unlikely to pass for the outer
    // one's. The innermost frame goes first, which makes the outer row frame 1.
    const SourceLine* inner = rows.at(rows.size() / 3);
    const SourceLine* outer = rows.at(rows.size() - 2);
    debuggerDouble.setFrames({inner->address, outer->address});
    window->setState(RezovoWindow::Running);
    window->setState(RezovoWindow::Stopped);

    window->setCurrentFrame(1);
    const auto& expected = oracle.at(outer->address);
    auto* editor = dynamic_cast<DebugDocument*>(window->findCodeEdit(Path(expected.first), CodeDocument::SourceEditor));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->executionLine, expected.second);
    // The tag comes from debuggedProjectName, which EditionWindow answers with a fixed name.
    EXPECT_EQ(editor->tag, QStringLiteral("Blinky"));

    editor->modified = true;
    editor->executionLine = -1;
    // For a selected frame the disassembly is looked for among the focused windows, whereas the
    // program counter test reads the shown ones.
    edition->focused.clear();
    window->setCurrentFrame(1);
    EXPECT_EQ(editor->executionLine, -1);
    ASSERT_FALSE(edition->focused.isEmpty());
    EXPECT_EQ(edition->focused.last(), disassembly);
}

TEST_F(SourceFilesTest, HostileNamesAreRefusedOrResolvedInBoundedTimeWithOneQuestionAtMost)
{
    TempDir dir("zq-sources-hostile");
    dir.write("real.c", "int real;\n");
    window->setDebugSearchPath({q(dir.path())});
    // The NUL sits in the middle: a C function would see the existing-looking "/tmp/a", while the
    // QString holds the full name.
    const QString withNul = QStringLiteral("/tmp/a") + QChar(0) + QStringLiteral("b.c");
    // The first three names are turned down without a question. The fourth is found in the search
    // folder despite its leading "..", and the last two are odd but usable names of missing files,
    // so they lead to one dialog each.
    const struct {
        QString name;
        bool asks;
        QString result;
    } rows[] = {
        {withNul, false, QString()},
        {QString(100000, QLatin1Char('a')), false, QString()},
        {QString(), false, QString()},
        {QStringLiteral("../../../../../../../nothing/../real.c"), false, q(dir.path("real.c"))},
        {QStringLiteral("/x/") + QString(3000, QLatin1Char('/')) + QStringLiteral("missing.c"), true, QString()},
        {QStringLiteral("..\\..\\odd\\name.c"), true, QString()},
    };
    files.whileOpen = [&] {
        // A nested lookup never opens a second dialog.
        window->resolveSourceFile(Path(QStringLiteral("/nested/other.c")));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.left(40).toStdString());
        files.captions.clear();
        // Measured for each name separately, so one slow name cannot hide behind the fast ones.
        const std::clock_t start = std::clock();
        const Path result = window->resolveSourceFile(Path(row.name));
        EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 2.0);
        EXPECT_EQ(result.toString(), row.result);
        // A nested lookup that asked would make this 2, since chooseFile records the caption
        // before it runs whileOpen.
        EXPECT_EQ(files.captions.size(), row.asks ? 1 : 0);
    }
}

} // namespace
