// The environment services of target interfaces, and the load-address
// reading of the window's question and of project options.

#include "EditionTestSupport.h"

#include "app/debugger/DebugTerminalLink.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "gui/lists/TextLogWidget.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "qtx/q3/Q3ListView.h"
#include "script/host/ScriptSystem.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace editiontest {

namespace {

// Counts an item, the siblings after it and the rows below them, by walking the sibling chain and
// calling itself on the first child. A null item ends both the walk and the recursion and counts
// as 0, so an empty list needs no special case. Two top-level rows without children give 2.
int rowCount(Q3ListViewItem* item)
{
    int n = 0;
    for (; item; item = item->nextSibling())
        n += 1 + rowCount(item->firstChild());
    return n;
}

// What answerAddress hands back. The load-address test sets both variables before it asks, so a
// value left from one case must not reach the next.
QString g_answer;
bool g_accept = false;

// Stands in for the window's address question. It returns the text even when it reports a refusal,
// so the cancelled case shows that the accepted flag decides and not the text.
QString answerAddress(QWidget*, bool* accepted)
{
    *accepted = g_accept;
    return g_answer;
}

} // namespace

TEST_F(EditionTest, ServicesLogAskChooseAndExchangeTerminalText)
{
    BuildLog* log = edition->targetLog();
    ASSERT_NE(log, nullptr);

    // Three line ends but two rows: the empty line between "a" and "b" adds none.
    targetServices->logText(QStringLiteral("a\n\nb\n"), 0);
    EXPECT_EQ(rowCount(log->listView()->firstChild()), 2);

    targetServices->beginGroup(QStringLiteral("Programming"), 1, true, true);
    targetServices->setProgress(10, 100, QString(), nullptr, false);
    // A total of -1 leaves the total as it was. After 10 of 100, this call moves the count to 40
    // while the total is still 100.
    targetServices->setProgress(40, -1, QString(), nullptr, false);
    EXPECT_EQ(log->groupTotal(), 100);
    EXPECT_EQ(log->groupDone(), 40);
    targetServices->endGroup(QString());
    EXPECT_EQ(targetServices->groupItem(), nullptr);

    // The next box is answered with 3, which query turns into true; the 4 further down gives false
    // for the same question.
    answers = {3};
    EXPECT_TRUE(targetServices->query(QStringLiteral("Erase the flash?")));
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Target system query | ")));
    answers = {4};
    EXPECT_FALSE(targetServices->query(QStringLiteral("Erase the flash?")));

    // The chooser refuses and still returns the first item. The empty result expected below
    // therefore shows that the accepted flag is looked at before the returned text.
    RezovoProjectTargetInterfaceHelperFunctions::setItemChooser(
        [](const QString&, const QString&, const QStringList& items, bool* accepted) {
            *accepted = false;
            return items.first();
        });
    EXPECT_EQ(targetServices->chooseItem(QStringLiteral("Device"), QStringLiteral("Pick"), {"A", "B"}), QString());
    // The chooser is set through a static function and would outlast this test, so it is taken out
    // again.
    RezovoProjectTargetInterfaceHelperFunctions::setItemChooser(nullptr);

    // No debugger: every expression reads as 0.
    EXPECT_EQ(targetServices->evaluateExpression(QStringLiteral("1+")), 0u);

    // Eight bytes hold seven characters and the terminator, which is the limit the exchanges below
    // run into.
    char buffer[8];
    std::strcpy(buffer, "hello");
    // One buffer serves both directions: its text goes out to the terminal, then waiting input
    // takes its place. The returned pointer marks the end of that input, so with nothing typed it
    // equals the start of the buffer and the string is empty.
    char* end = targetServices->terminalExchange(buffer, sizeof buffer);
    EXPECT_EQ(end, buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(edition->debugTerminal()->transcript(), QStringLiteral("hello"));

    // Typed input beyond the buffer stays for the next exchange.
    edition->debugTerminal()->typeInput(QStringLiteral("0123456789"));
    // An empty string sends nothing out, so this exchange fetches input alone. Ten characters
    // wait; seven fit beside the terminator, and "789" is left for the next call.
    buffer[0] = '\0';
    end = targetServices->terminalExchange(buffer, sizeof buffer);
    EXPECT_EQ(end - buffer, 7);
    EXPECT_STREQ(buffer, "0123456");
    buffer[0] = '\0';
    end = targetServices->terminalExchange(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "789");
}

// The transcript keeps the newest rows as the terminal pane would at its
// largest backscroll: whole lines give way, a line past the pane's length
// counts as the rows it is broken into.
TEST_F(EditionTest, DebugTerminalTranscriptKeepsTheNewestRows)
{
    DebugTerminalLink* terminal = edition->debugTerminal();
    const int rows = DebugTerminalLink::kTranscriptRows;
    terminal->clearTranscript();
    for (int i = 0; i < rows + 50; ++i)
        terminal->writeText(QStringLiteral("line %1\n").arg(i));
    // The last, unfinished row is empty.
    EXPECT_EQ(terminal->transcript().count(QLatin1Char('\n')), rows - 1);
    EXPECT_TRUE(terminal->transcript().startsWith(QStringLiteral("line 51\n")));
    EXPECT_TRUE(terminal->transcript().endsWith(QStringLiteral("line 10049\n")));

    // In pieces, one write of many lines, and a row broken at the pane's length.
    terminal->writeText(QStringLiteral("par"));
    terminal->writeText(QStringLiteral("tial"));
    EXPECT_TRUE(terminal->transcript().startsWith(QStringLiteral("line 51\n")));
    terminal->writeText(QStringLiteral("\n") + QStringLiteral("x\n").repeated(rows - 3));
    EXPECT_TRUE(terminal->transcript().startsWith(QStringLiteral("line 10049\npartial\nx\n")));
    terminal->writeText(QString(TextLogWidget::kMaxLineLength, QLatin1Char('y')) + QStringLiteral("zz"));
    EXPECT_TRUE(terminal->transcript().startsWith(QStringLiteral("partial\nx\n")));
    EXPECT_TRUE(terminal->transcript().endsWith(QStringLiteral("x\n") + QString(TextLogWidget::kMaxLineLength, 'y') +
                                                QStringLiteral("zz")));
    // The open row holds "zz", so kMaxLineLength - 2 more characters fill it exactly. The "w"
    // starts another row and the line end opens an empty one. Those two extra rows push out
    // "partial" and one "x".
    terminal->writeText(QString(TextLogWidget::kMaxLineLength - 2, QLatin1Char('z')) + QStringLiteral("w\n"));
    EXPECT_TRUE(terminal->transcript().startsWith(QStringLiteral("x\nx\n")));
    EXPECT_TRUE(terminal->transcript().endsWith(QStringLiteral("zzzw\n")));
    // 9996 line ends after the remaining "x" rows and one after the long line make 9997, which is
    // rows - 3. The long line fills three rows but has a single line end.
    EXPECT_EQ(terminal->transcript().count(QLatin1Char('\n')), rows - 3);

    terminal->clearTranscript();
    terminal->writeText(QStringLiteral("again"));
    EXPECT_EQ(terminal->transcript(), QStringLiteral("again"));
}

// Lines typed into the terminal window reach the target; input given to the
// link itself is read first.
// A script system that says whether a script runs and records the runs.
class RecordingScripts : public ScriptSystem {
public:
    bool runScript(const QString& text, bool, const QString&, const QString&) override
    {
        runs.append(text);
        // Reports failure so that a script handed over can be told from one that was skipped,
        // which the services report as true.
        return false;
    }
    bool isRunning() override { return running; }
    bool stopRequested() override { return false; }
    void requestStop() override {}
    QStringList runs;
    bool running = false;
};

// A target's script while another script runs is passed over as done.
TEST_F(EditionTest, ScriptsWhileAScriptRunsAreSkippedAsDone)
{
    // The global pointer is about to refer to a local object, so the old value must be put back
    // before the test returns. An ASSERT between here and the restore could leave early with the
    // pointer still on the dead object.
    ScriptSystem* before = scriptSystem;
    RecordingScripts scripts;
    scriptSystem = &scripts;
    scripts.running = true;
    EXPECT_TRUE(targetServices->runScript(QStringLiteral("Reset()"), QString(), QString()));
    EXPECT_TRUE(scripts.runs.isEmpty());
    scripts.running = false;
    // With nothing running the script is handed over, and the false from the recording runScript
    // comes back to the caller.
    EXPECT_FALSE(targetServices->runScript(QStringLiteral("Reset()"), QString(), QString()));
    EXPECT_EQ(scripts.runs, QStringList{"Reset()"});
    scriptSystem = before;
}

TEST_F(EditionTest, TypedInputOfTheTerminalWindowReachesTheTarget)
{
    auto* typedWindow = new TypedTerminalWindow;
    edition->registerToolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal), typedWindow);
    DebugTerminalLink* terminal = edition->debugTerminal();
    // One finished line, "ab", and an unfinished "cd". The finished line can be read as a line;
    // "cd" can be had only as characters.
    typedWindow->typed = QStringLiteral("ab\ncd");
    terminal->typeInput(QStringLiteral("x\n"));
    // Both sources hold a finished line, yet the count is 1: the two are not added up. Once "x"
    // has been read, the next count of 1 comes from the window.
    EXPECT_EQ(terminal->completeLineCount(), 1);
    EXPECT_EQ(terminal->readLine(), QStringLiteral("x"));
    EXPECT_EQ(terminal->completeLineCount(), 1);
    EXPECT_EQ(terminal->readLine(), QStringLiteral("ab"));
    EXPECT_TRUE(terminal->charAvailable());
    char buffer[8] = "out";
    // "out" goes to the window and "cd" comes back in the same buffer, although no line end
    // follows it.
    targetServices->terminalExchange(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(typedWindow->shown, QStringLiteral("out"));
    EXPECT_FALSE(terminal->charAvailable());
    // With no input left readChar gives a null character instead of waiting for one.
    EXPECT_EQ(terminal->readChar(), QChar());
    // The window is unregistered before it is deleted, so the edition does not keep a pointer to a
    // dead object.
    edition->registerToolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal), nullptr);
    delete typedWindow;
}

// The log's name comes from a project property: it is appended to or
// truncated, and a symbolic link put where the log was is refused.
TEST_F(EditionTest, DebugTerminalLogAppendsTruncatesAndRefusesALink)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString log = directory.filePath(QStringLiteral("terminal.log"));
    DebugTerminalLink* terminal = edition->debugTerminal();
    // Reads the file afresh on each call. The text "(none)" tells a file that cannot be opened
    // from one that is empty. The link still has the log open at that moment, so what was written
    // must already have reached the file.
    auto contents = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    // With true the file starts over, with false new text goes after the old. The log is opened
    // again below without being closed first.
    ASSERT_TRUE(terminal->openLogFile(log, true));
    terminal->writeText(QStringLiteral("one\n"));
    ASSERT_TRUE(terminal->openLogFile(log, false));
    terminal->writeText(QStringLiteral("two\n"));
    EXPECT_EQ(contents(log), QByteArray("one\ntwo\n"));
    ASSERT_TRUE(terminal->openLogFile(log, true));
    terminal->writeText(QStringLiteral("three\n"));
    EXPECT_EQ(contents(log), QByteArray("three\n"));

    // The link's target is never created. Opening the log through the link would create it, which
    // the exists check would show.
    const QString target = directory.filePath(QStringLiteral("elsewhere"));
    const QString link = directory.filePath(QStringLiteral("linked.log"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(terminal->openLogFile(link, true));
    // The refusal also leaves no log open, though "terminal.log" was still in use just before.
    EXPECT_FALSE(terminal->logFileOpen());
    EXPECT_FALSE(QFile::exists(target)) << "nothing was written through the link";
    EXPECT_TRUE(terminal->openLogFile(QString(), true)) << "no name opens nothing";
}

TEST_F(EditionTest, LoadAddressAnswersAreNumbersOrRefused)
{
    QuandrelWindow::setAddressQuestion(answerAddress);
    // The result is what askLoadAddress returns, the address is what the variable holds
    // afterwards, and refused means an HException is thrown, in which case result is not looked
    // at. The prefix sets the base: "010" is octal and gives 8. An empty answer is accepted and
    // keeps the address given. 0x100000000 is one more than 32 bits can hold.
    struct Case {
        const char* answer;
        bool accept;
        bool result;
        uint32_t address;
        bool refused;
    } cases[] = {
        {"0x20000000", true, true, 0x20000000u, false},
        {"010", true, true, 8u, false},
        {"4096", true, true, 4096u, false},
        {"", true, true, 0xABCDu, false},
        {"0x20000000", false, false, 0xABCDu, false},
        {"0x", true, false, 0xABCDu, true},
        {"-1", true, false, 0xABCDu, true},
        {"flash", true, false, 0xABCDu, true},
        {"0x100000000", true, false, 0xABCDu, true},
        {"1234567890123456789012345678901234567890", true, false, 0xABCDu, true},
    };
    for (const Case& c : cases) {
        g_answer = QString::fromLatin1(c.answer);
        g_accept = c.accept;
        // A start value that no answer in the table yields, so a write on a cancelled or refused
        // answer would show.
        uint32_t address = 0xABCD;
        if (c.refused) {
            EXPECT_THROW(edition->askLoadAddress(&address), HException) << c.answer;
        } else {
            EXPECT_EQ(edition->askLoadAddress(&address), c.result) << c.answer;
        }
        // Also reached after a throw, because EXPECT_THROW catches it: a refused answer must leave
        // the variable alone.
        EXPECT_EQ(address, c.address) << c.answer;
    }
    QuandrelWindow::setAddressQuestion(nullptr);
}

} // namespace editiontest
