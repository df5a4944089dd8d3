// The editor's debugger commands inside a main window whose debugger reports
// breakpoints line by line: the states it gives while stopped, a modified
// document that asks only the breakpoint window, run to and set next
// statement at the caret line, and the word commands on the debug windows.
#include "MainWindowTestSupport.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "app/services/Services.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "editor/forthconsole/ForthConsoleWindow.h"
#include "editor/forthconsole/StackwrenConsole.h"
#include "gui/core/EnvironmentSettings.h"
#include "script/host/ScriptSystem.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <map>

namespace {

using windowtest::MainWindowTest;

class LineBreakpoint : public DebuggerBreakpoint {
public:
    // The base class holds placed as a number, so the flag is turned into 1 or 0; whether the
    // breakpoint is active is answered by the override.
    LineBreakpoint(bool active, bool isPlaced) : m_active(active) { placed = isPlaced ? 1 : 0; }
    bool isActive() const override { return m_active; }

private:
    bool m_active;
};

// Knows lines 1 to 20 of every file; breakpoints and addresses per line.
class LineDebugger : public SymbolicDebuggerInterface {
public:
    int frameCount() override { return 0; }
    quint32 frameAddress(int) override { return 0; }
    // Clears both results, so a caller does not go on with values from before the call.
    void functionNameAt(quint32, QString& name, quint32& functionAddress) override
    {
        name.clear();
        functionAddress = 0;
    }
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    // Has three outcomes: false for a line outside 1 to 20, with the pointer left untouched; true
    // with null for a known line without a record; true with the record otherwise.
    bool breakpointAt(const QString&, const Path&, int line, DebuggerBreakpoint*& breakpoint) override
    {
        // Counted before the range check, so refused lines count as questions too.
        ++questions;
        if (line < 1 || line > 20)
            return false;
        const auto it = breakpoints.find(line);
        // The map keeps ownership; the caller gets a plain pointer that is good as long as the
        // entry stays.
        breakpoint = it == breakpoints.end() ? nullptr : it->second.get();
        return true;
    }
    DebuggerBreakpoint* setSourceBreakpoint(const QString&, const Path& file, int line, int ignoreCount, bool hardware,
                                            bool temporary, const QString&, const QString&) override
    {
        inserted << QStringLiteral("%1:%2 %3 %4 %5")
                        .arg(file.fileName())
                        .arg(line)
                        .arg(ignoreCount)
                        .arg(hardware)
                        .arg(temporary);
        return line == 7 ? &runTo : nullptr;
    }
    quint32 lowestAddressOfLine(const QString&, const Path&, int line) override
    {
        return line == 7 ? 0x20000100u : 0xFFFFFFFFu;
    }
    bool setNextStatement(quint32 address) override
    {
        // Accepts whatever address it is given, so when the editor reports failure the reason lies
        // before this call.
        nextStatements << address;
        return true;
    }

    // Keyed by line number counted from one, as the debugger is asked.
    std::map<int, std::unique_ptr<LineBreakpoint>> breakpoints;
    LineBreakpoint runTo{true, true};
    QStringList inserted;
    QList<quint32> nextStatements;
    int questions = 0;
};

// Read by the window at each call to debugger(), so a test can take the debugger away midway by
// setting it to null. It owns nothing.
LineDebugger* activeDebugger = nullptr;

class DebuggingWindow : public PlainRezovoWindow {
public:
    SymbolicDebuggerInterface* debugger() override { return activeDebugger; }
    void focusWindow(QWidget* widget) override
    {
        // Records the widget before passing the call on, so the window still behaves as usual
        // while a test can check the order and number of calls.
        focused << widget;
        PlainRezovoWindow::focusWindow(widget);
    }
    using PlainRezovoWindow::focusWindow;
    QList<QWidget*> focused;
};

class DebugViewsDouble : public DebugViewsService {
public:
    int sourceBreakpointItemState(const Path&, int line, bool* tracepoint) const override
    {
        *tracepoint = false;
        // A line not listed in states answers 1, so tests name only the lines that should differ.
        const auto it = states.find(line);
        return it == states.end() ? 1 : it->second;
    }
    void addWatch(const Path&, int line, const QString& text, const QString& expression) override
    {
        // The two texts are put in by one arg call, so a percent sign in the first is not taken
        // for the place of the second.
        calls << QStringLiteral("watch %1 %2 %3").arg(line).arg(text, expression);
    }
    void removeWatchExpression(const QString& text) override { calls << "unwatch " + text; }
    void locateMemory(const QString& address, const QString& size) override
    {
        calls << "memory " + address + "|" + size;
    }
    void setExpressionBreakpoint(const Path&, int line, const QString& expression) override
    {
        calls << QStringLiteral("expression %1 %2").arg(line).arg(expression);
    }
    void quickWatch(QWidget*, const Path& file, int line, const QString& expression) override
    {
        calls << QStringLiteral("quick watch %1:%2 %3").arg(file.fileName()).arg(line).arg(expression);
    }
    void editSourceBreakpoint(QWidget*, const Path& file, int line) override
    {
        calls << QStringLiteral("edit breakpoint %1:%2").arg(file.fileName()).arg(line);
    }
    // Ends without a line feed on purpose for the console test, which checks that none is added.
    QString localsText() override { return QStringLiteral("count=2\nname=\"ab\""); }
    CodeDocument* locateAddress(unsigned address, bool) override
    {
        // The address is written in hexadecimal without a prefix: 0x20000100 becomes "disassembly
        // 20000100".
        calls << QStringLiteral("disassembly %1").arg(address, 0, 16);
        return nullptr;
    }
    std::map<int, int> states;
    QStringList calls;
};

class DebugCommandsWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set before the window is made, so that the window finds a debugger from its first
        // question on.
        activeDebugger = &debugger;
        // The factory is in place only while makeWindow runs. The static_cast to DebuggingWindow
        // in the console test relies on the fixture's window coming from it.
        StartUp::setWindowFactory([] { return new DebuggingWindow; });
        makeWindow(true);
        StartUp::setWindowFactory(nullptr);
        installCodeEditor(window.get());
        services().setDebugViews(&views);
        QFile out(dir.path() + "/buf.c");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Line n, counted from one, declares bufn, so a word found in a test also tells which line
        // it came from.
        for (int i = 1; i <= 12; ++i)
            out.write(QByteArray("char buf") + QByteArray::number(i) + "[8];\n");
        // Closing writes out the buffered text, which load then reads from the disk.
        out.close();
        edit = std::make_unique<CodeEdit>(window.get());
        ASSERT_TRUE(edit->load(Path(out.fileName())));
    }
    void TearDown() override
    {
        // The editor goes first, while its window still exists. The window then leaves the stopped
        // state before the views and the debugger are taken away.
        edit.reset();
        window->setState(RezovoWindow::Idle);
        services().setDebugViews(nullptr);
        activeDebugger = nullptr;
        MainWindowTest::TearDown();
    }
    int stateOf(int line)
    {
        bool trace = false;
        return edit->breakpointState(line, edit->document.lineRecord(line), &trace);
    }

    QTemporaryDir dir;
    LineDebugger debugger;
    DebugViewsDouble views;
    std::unique_ptr<CodeEdit> edit;
};

TEST_F(DebugCommandsWindowTest, StoppedTheDebuggerGivesTheStatesOfItsBreakpoints)
{
    // An active and placed breakpoint gives state 2, an active one not placed gives 4, and an
    // inactive one gives 0, whether placed or not.
    debugger.breakpoints[2] = std::make_unique<LineBreakpoint>(true, true);
    debugger.breakpoints[3] = std::make_unique<LineBreakpoint>(true, false);
    debugger.breakpoints[4] = std::make_unique<LineBreakpoint>(false, true);
    views.states = {{2, 3}, {5, 2}, {6, 1}};
    window->setState(RezovoWindow::Stopped);
    // Lines 2, 3 and 4 from its records; 5, 6 and 1 from the breakpoint
    // window for lines it knows without a record (none there is 0); the
    // window alone for a line it does not know.
    EXPECT_EQ(QList<int>({stateOf(1), stateOf(2), stateOf(3), stateOf(4), stateOf(5), stateOf(0)}),
              QList<int>({2, 4, 0, 2, 0, 0}));
    EXPECT_EQ(stateOf(29), 1);

    // A modified document asks the breakpoint window only.
    static_cast<CodeDocument*>(edit.get())->clearBreakpointMarks();
    edit->moveCaretTo(12, 0);
    edit->insertMultilineText("x");
    // The count is kept before the states are read again; an equal count afterwards shows that the
    // debugger was not asked.
    const int asked = debugger.questions;
    EXPECT_EQ(QList<int>({stateOf(1), stateOf(2), stateOf(3)}), QList<int>({3, 1, 1}));
    EXPECT_EQ(debugger.questions, asked);
}

TEST_F(DebugCommandsWindowTest, CaretLineCommandsGoToTheDebuggerAndWordCommandsToTheWindows)
{
    window->setState(RezovoWindow::Stopped);
    edit->moveCaretTo(7, 6);
    EXPECT_TRUE(edit->runToCaretLine());
    EXPECT_EQ(debugger.inserted, QStringList({"buf.c:7 0 1 1"}));
    EXPECT_EQ(edit->setNextStatementAtCaret(), 1);
    EXPECT_EQ(debugger.nextStatements, QList<quint32>({0x20000100u}));
    EXPECT_EQ(edit->lineAddress(6), 0x20000100u);
    edit->moveCaretTo(8, 6);
    EXPECT_FALSE(edit->runToCaretLine());
    EXPECT_EQ(edit->setNextStatementAtCaret(), 0);

    // The caret stands inside buf3, with nothing selected. The commands take the word under it,
    // and the memory command builds both an address and a size expression from it.
    edit->moveCaretTo(3, 6);
    edit->addToWatch();
    edit->removeFromWatch();
    edit->locateMemory();
    edit->setExpressionBreakpoint();
    EXPECT_EQ(views.calls,
              QStringList({"watch 3 buf3 buf3", "unwatch buf3", "memory &buf3|sizeof buf3", "expression 3 buf3"}));

    views.calls.clear();
    edit->quickWatch();
    // Calls the slot by name through the meta-object. A renamed slot would still compile here and
    // show only as a missing entry in calls.
    QMetaObject::invokeMethod(edit.get(), "editBreakpoint");
    QMetaObject::invokeMethod(edit.get(), "locateDisassembly");
    edit->moveCaretTo(7, 1);
    QMetaObject::invokeMethod(edit.get(), "locateDisassembly");
    EXPECT_EQ(views.calls, QStringList({"quick watch buf.c:3 buf3", "edit breakpoint buf.c:3", "disassembly 20000100"}))
        << "line 3 has no address: no disassembly";
    activeDebugger = nullptr;
    views.calls.clear();
    QMetaObject::invokeMethod(edit.get(), "locateDisassembly");
    EXPECT_TRUE(views.calls.isEmpty()) << "no debugger: nothing to locate";
}

TEST_F(DebugCommandsWindowTest, TheConsoleWritesTheLocalsTextOnlyWithADebugger)
{
    window->setState(RezovoWindow::Stopped);
    StackwrenConsole console(nullptr);
    // Runs one line and returns just what the console added, by cutting off the text that was
    // there before.
    auto typed = [&](const QString& line) {
        const int before = console.text(false).size();
        console.process(line);
        return console.text(false).mid(before);
    };
    EXPECT_EQ(typed(QStringLiteral(".LOCALS")), QStringLiteral(" count=2\nname=\"ab\" OK\n"))
        << "the text as the views give it, no line feed added";
    activeDebugger = nullptr;
    // With no locals text in between, the space before the output and the one before OK stand side
    // by side.
    EXPECT_EQ(typed(QStringLiteral(".LOCALS")), QStringLiteral("  OK\n"));
}

TEST_F(DebugCommandsWindowTest, TheInstalledConsoleComesForwardAfterEveryLine)
{
    auto* tool = qobject_cast<ForthConsoleWindow*>(window->toolWindow(QStringLiteral("ForthConsole")));
    ASSERT_TRUE(tool) << "the editor's installer registers the console's tool window";
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Forth Console"));
    StackwrenConsole* console = tool->console();
    ASSERT_TRUE(console);
    auto* target = static_cast<DebuggingWindow*>(window.get());
    // Drops what was recorded while the window was being set up, so only the two lines below
    // count.
    target->focused.clear();
    console->process(QStringLiteral("1 2 + ."));
    // A thousand characters without a space serve as the line the console refuses; it must come
    // forward for that one too.
    console->process(QString(1000, QLatin1Char('x')));
    EXPECT_EQ(target->focused, QList<QWidget*>({console, console})) << "after a line and after a refused one";
}

TEST_F(DebugCommandsWindowTest, ADebugLocationPathLastsUntilDebuggingStops)
{
    // Opens the file through the window instead of using the fixture's editor, because the end of
    // the session is announced to the window and must reach this document.
    CodeDocument* document =
        window->openTextFile(Path(dir.path() + "/buf.c"), Edit::Editable, QString(), QPixmap(), nullptr);
    auto* code = dynamic_cast<CodeEdit*>(document);
    ASSERT_TRUE(code);
    const Path own = code->path();
    EXPECT_EQ(code->effectivePath(), own);
    EXPECT_FALSE(code->hasAlternatePath());
    EXPECT_FALSE(code->hasDebugContext());
    EXPECT_TRUE(code->isKind(CodeDocument::SourceEditor));
    // As the window marks an editor it opened for the debugger's name.
    window->setState(RezovoWindow::Stopped);
    // The path is only a name that the editor reports while debugging; its own path is expected
    // back once the session ends.
    code->setAlternatePath(Path(QStringLiteral("/build/firmware/src/buf.c")));
    code->setProjectTag(QStringLiteral("Steps"));
    EXPECT_EQ(code->effectivePath(), Path(QStringLiteral("/build/firmware/src/buf.c")));
    EXPECT_EQ(code->debugContext(), QStringLiteral("Steps"));
    EXPECT_TRUE(code->hasDebugContext());
    // The debugger is asked under that name.
    code->moveCaretTo(7, 1);
    EXPECT_TRUE(code->runToCaretLine());
    EXPECT_EQ(debugger.inserted, QStringList({"buf.c:7 0 1 1"}));
    // One call must undo both settings, the alternate path and the project tag that served as the
    // debug context.
    window->debugSessionEnded();
    EXPECT_EQ(code->effectivePath(), own);
    EXPECT_FALSE(code->hasAlternatePath());
    EXPECT_FALSE(code->hasDebugContext());
    code->setKind(CodeDocument::DisassemblyEditor);
    EXPECT_FALSE(code->isKind(CodeDocument::SourceEditor));
}

// The JavaScript engine, recording what it was given and what came of it.
class RecordingScripts : public RezovoScriptSystem {
public:
    bool runScript(const QString& text, bool, const QString&, const QString&) override
    {
        // Runs the text at once through the base class and keeps the output as one string, its
        // parts joined by a bar, so a test can compare it directly.
        results << RezovoScriptSystem::runScriptOutput(text, false, QString(), QString()).join('|');
        return true;
    }
    QStringList results;
};

TEST_F(DebugCommandsWindowTest, RunScriptHandsJavaScriptToTheEngineAndRefusesOtherDocuments)
{
    RecordingScripts scripts;
    // The engine is a global and the recorder is local to this test, so the old pointer is kept
    // and put back before the recorder is destroyed.
    ScriptSystem* saved = scriptSystem;
    scriptSystem = &scripts;
    QSignalSpy messages(window.get(), &RezovoWindow::message);
    // This editor has no path, hence no file extension that could name an engine. The window must
    // get a message and the recorder must stay empty.
    CodeEdit untitled(window.get());
    untitled.insertText(QStringLiteral("6 * 7"));
    untitled.runScript();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("No script engine registered for this file"));
    EXPECT_TRUE(scripts.results.isEmpty());

    QFile js(dir.path() + "/answer.js");
    ASSERT_TRUE(js.open(QIODevice::WriteOnly));
    // The result is the value of the last expression: a is 6, so a * 7 gives "42".
    js.write("var a = 6;\na * 7\n");
    js.close();
    CodeEdit script(window.get());
    ASSERT_TRUE(script.load(Path(js.fileName())));
    script.runScript();
    EXPECT_EQ(scripts.results, QStringList({"42"}));
    // Still the one message from the untitled document, so running the .js file was not refused.
    EXPECT_EQ(messages.size(), 1);
    scriptSystem = saved;
}

TEST_F(DebugCommandsWindowTest, TheActionStripWhileDebuggingOffersTheWatchCommands)
{
    settings->textEditorMiniToolbar->setValue(QStringLiteral("true"));
    window->setState(RezovoWindow::Stopped);
    // Columns 5 up to 9 of the third line, "char buf3[8];", cover exactly the name buf3.
    edit->setSelection(CodeEditSelection(CodeBufferPosition(2, 5), CodeBufferPosition(2, 9)), true);
    edit->showEditorHUD(QPoint(400, 300));
    QWidget* strip = nullptr;
    // The strip is a window of its own, so it is searched for by name among the top-level widgets;
    // hidden ones are passed over.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("EditorHUD") && widget->isVisible())
            strip = widget;
    }
    ASSERT_TRUE(strip);
    QStringList names;
    // findChildren follows the order of the children, so the comparison checks the order of the
    // buttons as well as their presence.
    for (QToolButton* button : strip->findChildren<QToolButton*>())
        names << button->objectName();
    EXPECT_EQ(names, QStringList({"DebugQuickWatch", "EditGoToDefinition", "EditFindNextSelected", "DebugAddToWatch",
                                  "HTMLBold", "HTMLItalic", "HTMLUnderline"}));
    // The strip opens 46 pixels to the left of the requested point and at the same height.
    EXPECT_EQ(strip->pos(), QPoint(354, 300));
    strip->close();
    // Carries out a pending deletion now, so that a closed strip does not stay among the top-level
    // widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
