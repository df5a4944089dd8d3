// The call stack, immediate, locals, globals and autos windows and the two
// debugger dialogs on the real main window over a scripted debugger, and
// the call graph window over a call graph the test describes.

#include "StackDebugger.h"

#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "gui/lists/ConsoleWidget.h"
#include "gui/lists/RezovoListView.h"
#include "gui/properties/PathMapEdit.h"
#include "gui/properties/QPathListEdit.h"
#include "images/Pixmaps.h"
#include "windows/debug/DebugLocateDialog.h"
#include "windows/debug/DebugSearchPathDialog.h"
#include "windows/debug/stack/CallsWindow.h"
#include "windows/debug/stack/DebugImmediateWindow.h"
#include "windows/debug/stack/StackWindowsInstaller.h"
#include "windows/debug/variables/AutosWindow.h"
#include "windows/debug/variables/LocalsWindows.h"

#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using windowtest::MainWindowTest;

namespace {

// Fixture on which all the window and dialog tests here run. SetUp puts a StackTargetWindow in
// place of the ordinary main window and loads its debugger with three frames; a test then sets the
// window state, builds the window or dialog it needs on the main window, triggers a refresh by
// hand and compares row texts. The expected strings and numbers in the tests come straight from
// these frames, so changing one here breaks several tests at once.
class StackWindowsTest : public MainWindowTest {
protected:
    // The factory has to be registered before makeWindow, because makeWindow is what builds the
    // window and the static_cast that follows is only valid if the factory made it. The frames are
    // listed innermost first, so index 0 is the stopped function, and their stack pointers rise
    // outwards: 1000, 1064, 1160.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new StackTargetWindow; });
        makeWindow(true);
        target = static_cast<StackTargetWindow*>(window.get());
        // The debugger is a member of the window, so this pointer is valid only as long as the
        // window lives.
        debugger = &target->stack;
        ScriptedFrame stop;
        stop.function = "stop_here";
        stop.file = "/src/stack.c";
        stop.line = 12;
        stop.callAddress = 0x1f0;
        stop.stackPointer = 1000;
        stop.parameters = {ValueNode::scalar("a", 1), ValueNode::scalar("b", 2)};
        stop.locals = {ValueNode::scalar("x", 5),
                       ValueNode::structure("s", {ValueNode::scalar("f", 7), ValueNode::scalar("g", 8)})};
        ScriptedFrame inner;
        inner.function = "inner";
        inner.file = "/src/stack.c";
        inner.line = 20;
        inner.callAddress = 0x220;
        inner.stackPointer = 1064;
        inner.locals = {ValueNode::scalar("y", 9)};
        // Function, file and line stay unset, which makes this the frame without symbols: it has
        // to show a placeholder name, an empty location and still its call address.
        ScriptedFrame unknown;
        unknown.callAddress = 0x100;
        unknown.stackPointer = 1160;
        debugger->setFrames({stop, inner, unknown});
    }
    // The factory is global state. Resetting it keeps later tests in the same process from getting
    // this fixture's window.
    void TearDown() override
    {
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    void setBool(const char* key, bool on) { setting(key)->setBoolValue(on); }
    // Calls the slot by name through the meta-object, so it works for each window type and
    // regardless of the slot's access. The name is resolved at run time: renaming the slot would
    // not fail to compile, the call would merely do nothing but print a warning.
    static void refresh(QWidget* displayWindow) { QMetaObject::invokeMethod(displayWindow, "refresh"); }
    // Walks top-level rows only; children of an opened structure are not included.
    static QStringList rowTexts(Q3ListView* list, int column)
    {
        QStringList texts;
        for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
            texts << item->text(column);
        return texts;
    }
    static QStringList headers(Q3ListView* list)
    {
        QStringList texts;
        for (int i = 0; i < list->columns(); ++i)
            texts << list->columnText(i);
        return texts;
    }

    StackTargetWindow* target = nullptr;
    StackDebugger* debugger = nullptr;
};

// Checks the column set, the stack arithmetic and the row order. The settings are switched while
// the window exists, and apart from the first two calls there is no refresh: the window has to
// follow each setting change by itself.
TEST_F(StackWindowsTest, CallStackRowsColumnsAndStackUse)
{
    // Every optional column is switched off first so that the test does not depend on the
    // defaults. Only the function column is left, and with a single column the header is hidden.
    for (const char* key :
         {"Environment/Call Stack/Show Call Address", "Environment/Call Stack/Show Call Location",
          "Environment/Call Stack/Show Stack Pointer", "Environment/Call Stack/Show Stack Usage",
          "Environment/Call Stack/Show Cumulative Stack Usage", "Environment/Call Stack/Show Stack Usage In Bytes",
          "Environment/Call Stack/Show Cumulative Stack Usage In Bytes"})
        setBool(key, false);
    setBool("Environment/Call Stack/Most Recent At Top", true);
    setBool("Environment/Call Stack/Show Parameter Names", true);
    setBool("Environment/Call Stack/Show Parameter Values", true);
    setBool("Environment/Call Stack/Show Parameter Types", false);
    CallsWindow calls(QStringLiteral("Call Stack"), window.get(), "CallStack");
    RezovoListView* list = calls.frameList();
    EXPECT_EQ(list->columns(), 1);
    EXPECT_TRUE(list->isHeaderHidden());

    // Idle: nothing is read.
    refresh(&calls);
    EXPECT_EQ(list->childCount(), 0);

    window->setState(RezovoWindow::Stopped);
    refresh(&calls);
    EXPECT_EQ(rowTexts(list, 0), (QStringList{"stop_here(a=1, b=2)", "inner()", "(Unknown function)()"}));

    setBool("Environment/Call Stack/Show Stack Pointer", true);
    EXPECT_FALSE(list->isHeaderHidden());
    EXPECT_EQ(headers(list), (QStringList{"Function", "Stack Pointer"}));

    // The settings are switched on in a different order from the columns expected below, which
    // shows that the column order is fixed and does not follow the order of activation.
    for (const char* key :
         {"Environment/Call Stack/Show Stack Usage", "Environment/Call Stack/Show Call Address",
          "Environment/Call Stack/Show Cumulative Stack Usage", "Environment/Call Stack/Show Call Location"})
        setBool(key, true);
    EXPECT_EQ(headers(list),
              (QStringList{"Function", "Call Address", "File", "Stack Pointer", "Frame Size", "Stack Used"}));
    EXPECT_EQ(rowTexts(list, 1), (QStringList{"0x000001f0", "0x00000220", "0x00000100"}));
    // Only the file name is shown, not its directory, and the frame without a file gives an empty
    // cell instead of a bare colon.
    EXPECT_EQ(rowTexts(list, 2), (QStringList{"stack.c : 12", "stack.c : 20", ""}));
    // The decimal stack pointers of the fixture in hexadecimal: 1000 is 0x3e8, 1064 is 0x428 and
    // 1160 is 0x488.
    EXPECT_EQ(rowTexts(list, 3), (QStringList{"0x000003e8", "0x00000428", "0x00000488"}));
    // The frame size is the distance to the next outer frame's stack pointer in words of four
    // bytes: 1064 - 1000 = 64 bytes or 16 words, 1160 - 1064 = 96 bytes or 24 words. The outermost
    // frame has nothing to be measured against and shows 0.
    EXPECT_EQ(rowTexts(list, 4), (QStringList{"16 words ", "24 words ", "0 words "}));
    // Stack used sums the sizes from the frame outwards: 16 + 24 + 0 = 40 words for the innermost
    // frame, 24 for the next, 0 for the last.
    EXPECT_EQ(rowTexts(list, 5), (QStringList{"40 words ", "24 words ", "0 words "}));
    setBool("Environment/Call Stack/Show Stack Usage In Bytes", true);
    // Only the unit of the frame size column changes here; the cumulative column has its own bytes
    // setting, which is still off.
    EXPECT_EQ(rowTexts(list, 4), (QStringList{"64 bytes ", "96 bytes ", "0 bytes "}));
    EXPECT_EQ(list->columnAlignment(4) & Qt::AlignRight, int(Qt::AlignRight));

    // Outermost first: the same values, the rows reversed.
    setBool("Environment/Call Stack/Most Recent At Top", false);
    EXPECT_EQ(rowTexts(list, 4), (QStringList{"0 bytes ", "96 bytes ", "64 bytes "}));
    EXPECT_EQ(list->lastItem()->rtti(), 0);

    // A key that shares the prefix also rebuilds; other letter case does not.
    setBool("Environment/Call Stack/Most Recent At Top", true);
    // The address of the first row serves as the marker for a rebuild: an ignored key leaves the
    // same item in place, a matching one replaces it.
    const Q3ListViewItem* before = list->firstChild();
    QMetaObject::invokeMethod(&calls, "settingChanged", Q_ARG(QString, QStringLiteral("environment/call stack/x")));
    EXPECT_EQ(list->firstChild(), before);
    // This key continues the prefix without a slash, so the match is on the plain leading text and
    // not on a settings group.
    QMetaObject::invokeMethod(&calls, "settingChanged", Q_ARG(QString, QStringLiteral("Environment/Call Stacks")));
    EXPECT_NE(list->firstChild(), before);

    // The text form differs from the rows: a frame without a name is described by its call address
    // here, while the list shows a placeholder and leaves the address to its own column. The
    // argument selects innermost first.
    EXPECT_EQ(callStackDescription(true),
              (QStringList{"stop_here(a=1, b=2)", "inner()", "Unknown function at 0x00000100"}));
    EXPECT_EQ(callStackDescription(false).first(), QStringLiteral("Unknown function at 0x00000100"));
    EXPECT_EQ(calls.defaultDockSite("Debug"), QStringLiteral("*DockBottomRight"));
    EXPECT_EQ(calls.defaultDockSite("Edit"), QStringLiteral("DockBottomRight"));
}

// Follows a frame change in both directions, from a double click to the main window and from
// markCurrentFrame back to the icons, then tests when the window reads the stack again.
TEST_F(StackWindowsTest, CallStackSwitchesFramesAndMarksThem)
{
    window->setState(RezovoWindow::Stopped);
    setBool("Environment/Call Stack/Most Recent At Top", true);
    CallsWindow calls(QStringLiteral("Call Stack"), window.get(), "CallStack");
    refresh(&calls);
    RezovoListView* list = calls.frameList();
    Q3ListViewItem* innerRow = list->firstChild()->nextSibling();
    list->setCurrentItem(innerRow);
    emit list->doubleClicked(innerRow);
    EXPECT_EQ(window->currentFrameIndex(), 1);
    // The test reports the new frame itself. Marking moves the current row and the icons but does
    // not rebuild the list, so the row pointers taken above stay usable.
    calls.markCurrentFrame(1);
    EXPECT_EQ(list->currentItem(), innerRow);
    const Q3ListViewItem* stopRow = list->firstChild();
    // Pixmaps have no comparison operator, so the images are compared. Frame 0 keeps the execution
    // point icon even when another frame is selected; the selected outer frame gets its own icon
    // and the rest a blank one.
    EXPECT_EQ(stopRow->pixmap(0)->toImage(), executionPointIcon()->toImage());
    EXPECT_EQ(innerRow->pixmap(0)->toImage(), currentFrameIcon()->toImage());
    EXPECT_EQ(innerRow->nextSibling()->pixmap(0)->toImage(), blankIcon()->toImage());
    calls.markCurrentFrame(0);
    EXPECT_EQ(innerRow->pixmap(0)->toImage(), blankIcon()->toImage());

    calls.refreshIfStale();
    // Clearing empties the list without marking it stale, so the next refreshIfStale has nothing
    // to do and the list stays empty until the call stack is invalidated.
    calls.clear();
    EXPECT_EQ(list->childCount(), 0);

    // The main window's invalidation reaches the window through the debug
    // views: hidden, it reads the stack again when next asked.
    installStackWindows(nullptr);
    calls.refreshIfStale();
    EXPECT_EQ(list->childCount(), 0);
    services().debugViews()->invalidateCallStack();
    calls.refreshIfStale();
    EXPECT_EQ(list->childCount(), 3);
}

TEST_F(StackWindowsTest, ImmediateWindowCalculatesWhenNotDebugging)
{
    window->setState(RezovoWindow::Idle);
    DebugImmediateWindow immediate(QStringLiteral("Immediate"), window.get(), "Immediate");
    ConsoleWidget* console = immediate.console();
    // Types a line and returns only what the console printed for it. The prompt line is the last
    // of the lines counted before, so the answer starts at index before, and the final line is the
    // new prompt. On a fresh console, 1+2 gives the lines ">1+2", "3" and ">": before is 1, and
    // mid(1, 3 - 1 - 1) picks "3". With no output the length is 0 and the result is empty.
    auto answer = [&](const QString& line) {
        const int before = console->lineCount();
        console->keyInput(line + QLatin1Char('\n'));
        QStringList lines = console->text(false).split(QLatin1Char('\n'));
        lines = lines.mid(before, lines.size() - before - 1);
        return lines.join(QLatin1Char('|'));
    };
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Decimal"));
    // Our expressions beside bc's form of the same numbers.
    const struct {
        const char* ours;
        const char* bc;
    } cases[] = {
        {"1+2", "1+2"},
        {"100-58", "100-58"},
        {"6*7", "6*7"},
        {"85/4", "85/4"},
        {"85%4", "85%4"},
        {"3<<4", "3*2^4"},
        {"(2+3)*(7-1)", "(2+3)*(7-1)"},
        {"0x1F+1", "31+1"},
        {"010*2", "8*2"},
        {"1000000*1000000", "1000000*1000000"},
        {"0xff/0x10", "255/16"},
        {"1<<31", "2^31"},
        {"((((4))))", "4"},
        {"7%3+7/3", "7%3+7/3"},
    };
    // Each case runs its own bc process, so the test needs bc on the search path. Without its math
    // library bc divides with scale 0, which truncates like integer division: 85/4 gives 21 in
    // both.
    for (const auto& c : cases) {
        QProcess bc;
        bc.start(QStringLiteral("bc"), {QStringLiteral("-q")});
        ASSERT_TRUE(bc.waitForStarted());
        bc.write(QByteArray(c.bc) + "\n");
        // End of input is what makes bc exit; with the channel left open waitForFinished would run
        // into its timeout.
        bc.closeWriteChannel();
        ASSERT_TRUE(bc.waitForFinished());
        EXPECT_EQ(answer(QString::fromLatin1(c.ours)), QString::fromLatin1(bc.readAll()).trimmed()) << c.ours;
    }
    // bc has no bit operators: their values written out.
    EXPECT_EQ(answer("0xF0&0x3C"), QStringLiteral("48"));
    EXPECT_EQ(answer("0xF0|0x0F"), QStringLiteral("255"));
    EXPECT_EQ(answer("0xFF^0x0F"), QStringLiteral("240"));
    // Nothing for a text the parser rejects; the prompt comes back.
    EXPECT_EQ(answer("1+"), QString());
    EXPECT_TRUE(console->isInputEnabled());
    EXPECT_TRUE(console->text(false).endsWith(QLatin1String(">")));

    // The default radix applies to the 8-byte value as the value texts
    // write it.
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Hexadecimal"));
    // Eight bytes give sixteen hexadecimal digits, leading zeros included.
    EXPECT_EQ(answer("1+2"), QStringLiteral("0x0000000000000003"));
    // The history runs oldest first, and the setting is already filled while the window is still
    // open.
    EXPECT_EQ(console->history().mid(0, 2), (QStringList{"1+2", "100-58"}));
    EXPECT_TRUE(setting("Environment/Debug Immediate Window/Console History")->value().contains("100-58"));
}

// While stopped, the input goes to the debugger instead of the built-in calculator. Covers a
// value, an unknown symbol, another failure and a long array.
TEST_F(StackWindowsTest, ImmediateWindowEvaluatesInTheFrameWhileDebugging)
{
    window->setState(RezovoWindow::Stopped);
    debugger->values.insert("s", ValueNode::structure("s", {ValueNode::scalar("f", 7), ValueNode::scalar("g", 8)}));
    debugger->errors.insert("nosuch", QStringLiteral("Unknown symbol 'nosuch'"));
    DebugImmediateWindow immediate(QStringLiteral("Immediate"), window.get(), "Immediate");
    ConsoleWidget* console = immediate.console();
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Decimal"));
    console->keyInput(QStringLiteral("s\n"));
    console->keyInput(QStringLiteral("nosuch\n"));
    // Another error of the back end is printed too and leaves the console
    // ready, instead of leaving the slot.
    console->keyInput(QStringLiteral("boom\n"));
    const QStringList lines = console->text(false).split(QLatin1Char('\n'));
    // Three inputs with one line of answer each make six lines, and the prompt after them the
    // seventh. Inputs are therefore at even indexes and answers at odd ones.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.at(1), QStringLiteral("{f=7, g=8}"));
    EXPECT_EQ(lines.at(3), QStringLiteral("Unknown symbol 'nosuch'"));
    EXPECT_EQ(lines.at(5), QStringLiteral("target connection lost"));
    EXPECT_EQ(lines.last(), QStringLiteral(">"));
    EXPECT_TRUE(console->isInputEnabled());
    ASSERT_FALSE(debugger->contexts.empty());
    // The evaluation has to use the selected frame, here the innermost one, or locals would be
    // looked up in the wrong scope.
    EXPECT_EQ(debugger->contexts.back().frame, debugger->callFrame(0));

    // An array shows one element more than the setting says.
    setting("Environment/Debugger/Maximum Array Elements Displayed")->setValue(QStringLiteral("4"));
    debugger->values.insert("arr", ValueNode::array("arr", 8));
    const int before = console->lineCount();
    console->keyInput(QStringLiteral("arr\n"));
    // The line count before the input is the index of the first line printed after it. value()
    // gives an empty string instead of failing if nothing was printed.
    const QString shown = console->text(false).split(QLatin1Char('\n')).value(before);
    // The setting is 4 and the array has 8 elements, so 0 to 4 appear, followed by the ellipsis
    // for the rest.
    EXPECT_EQ(shown, QStringLiteral("[0, 1, 2, 3, 4,...]"));
}

TEST_F(StackWindowsTest, ImmediateHistorySurvivesARestart)
{
    window->setState(RezovoWindow::Idle);
    {
        // The inner scope destroys the first window before the second is built, so the second can
        // only know the history from what was stored.
        DebugImmediateWindow first(QStringLiteral("Immediate"), window.get(), "Immediate");
        first.console()->keyInput(QStringLiteral("6*7\n"));
        first.console()->keyInput(QStringLiteral("1+1\n"));
    }
    DebugImmediateWindow second(QStringLiteral("Immediate"), window.get(), "Immediate");
    EXPECT_EQ(second.console()->history().mid(0, 2), (QStringList{"6*7", "1+1"}));
}

// Checks that a refresh updates rows in place within one frame and that a change of frame replaces
// them.
TEST_F(StackWindowsTest, LocalsFollowTheFrameAndKeepOpenRows)
{
    window->setState(RezovoWindow::Stopped);
    window->setCurrentFrame(0);
    LocalsWindow locals(QStringLiteral("Locals"), window.get(), "Locals");
    refresh(&locals);
    VariableView* view = locals.view();
    // The frame lists x before s, so the view does not keep the debugger's order.
    EXPECT_EQ(rowTexts(view, 0), (QStringList{"s", "x"}));
    Q3ListViewItem* s = view->firstChild();
    s->setOpen(true);
    refresh(&locals);
    // The same item must survive the refresh. A new item with the same text would come up closed,
    // and the user would lose the opened structure at every step.
    EXPECT_EQ(view->firstChild(), s);
    EXPECT_TRUE(s->isOpen());

    window->setCurrentFrame(1);
    refresh(&locals);
    EXPECT_EQ(rowTexts(view, 0), QStringList{"y"});

    // The registers setting refreshes a hidden window at once.
    locals.hide();
    // The counter shows whether the debugger was asked again. The signal is emitted directly, so
    // it is the key alone that decides: the registers key costs exactly one read, another debugger
    // key none.
    const int calls = debugger->localsCalls;
    emit settings->settingChanged(QStringLiteral("Environment/Debugger/Locals Display Registers"));
    EXPECT_EQ(debugger->localsCalls, calls + 1);
    emit settings->settingChanged(QStringLiteral("Environment/Debugger/Other"));
    EXPECT_EQ(debugger->localsCalls, calls + 1);

    locals.reset();
    EXPECT_EQ(view->childCount(), 0);
    EXPECT_EQ(locals.defaultDockSite("Debug"), QStringLiteral("*DockRightMiddle"));
    EXPECT_EQ(locals.defaultDockSite("Edit"), QStringLiteral("DockRightMiddle"));
}

// Checks the text form of a nested variable, which the clipboard and the export share.
TEST_F(StackWindowsTest, ExportAndCopyOfVariableRows)
{
    window->setState(RezovoWindow::Stopped);
    debugger->frames[0].locals = {ValueNode::structure(
        "outer",
        {ValueNode::structure("middle", {ValueNode::scalar("leaf", 42)}, "struct m"), ValueNode::scalar("n", 3)},
        "struct o")};
    LocalsWindow locals(QStringLiteral("Locals"), window.get(), "Locals");
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    // Nothing has been read yet, so the view is empty, and copying must leave the earlier
    // clipboard text alone instead of replacing it with an empty one.
    locals.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));

    window->setCurrentFrame(0);
    refresh(&locals);
    locals.copyToClipboard();
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The test opens no row, yet the nested ones are expected as well: outer, middle, leaf and n.
    // Each level is indented by four spaces.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("outer")));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("    middle")));
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("        leaf")));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("    n")));
    // The value column starts at the same place on every line.
    const int valueColumn = lines[2].indexOf(QLatin1String("42"));
    // Rules out -1. Without this check two lines that both lack their value would compare as
    // equally aligned.
    EXPECT_GT(valueColumn, 0);
    EXPECT_EQ(lines[3].indexOf(QLatin1String("3")), valueColumn);

    // Export writes the same lines into a new editor named by the time.
    installCodeEditor(window.get());
    locals.exportAsText();
    const QList<CodeEdit*> editors = window->findChildren<CodeEdit*>();
    ASSERT_EQ(editors.size(), 1);
    CodeEdit* editor = editors.first();
    // The title has the form 05-Mar-24 10-11-12.txt. The test checks only the pattern, because the
    // time itself differs from run to run.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d-[A-Z][a-z][a-z]-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.txt$"))
                    .match(editor->windowIconText())
                    .hasMatch())
        << editor->windowIconText().toStdString();
    // Only the first four lines are compared, so a closing empty line in the editor does not
    // matter.
    EXPECT_EQ(editor->textLines().mid(0, 4), lines);
}

// Follows the rows from stop to stop. Which rows appear depends on the expressions at the caret
// line, the rows of the previous stop and whether their values changed, so the order of the stopAt
// calls matters: each expectation builds on the one before it.
TEST_F(StackWindowsTest, AutosKeepRowsForOneMoreStop)
{
    window->setState(RezovoWindow::Stopped);
    debugger->values.insert("x", ValueNode::scalar("x", 1));
    debugger->values.insert("a", ValueNode::scalar("a", 2));
    debugger->values.insert("i", ValueNode::scalar("i", 3));
    auto* editor = new CodeEdit(window.get(), "autos-editor");
    editor->setText(QStringLiteral("x = a[i];\nreturn y;\nx = 0;\n"));
    window->addEditor(editor);
    // The window takes its expressions from the active editor, so the rest of the test means
    // nothing unless this editor is the active one.
    ASSERT_EQ(window->activeCodeEdit(true), editor);
    AutosWindow autos(QStringLiteral("Autos"), window.get(), "Autos");

    // One simulated stop. The caret has to move and keepRows has to be called before the refresh,
    // since the refresh uses both. Lines count from 1 here.
    auto stopAt = [&](int line) {
        editor->moveCaretTo(line, 0);
        autos.keepRows();
        refresh(&autos);
        return rowTexts(autos.view(), 0);
    };
    // y is unknown to the debugger and return a keyword: line 2 adds
    // nothing, the rows of line 1 stay one more stop.
    EXPECT_EQ(stopAt(1), (QStringList{"x", "a", "i"}));
    EXPECT_EQ(stopAt(2), (QStringList{"x", "a", "i"}));
    // x is on line 3 too, but unchanged since the first stop: it goes with
    // the others and comes back afresh at the next stop.
    EXPECT_EQ(stopAt(3), QStringList{});
    // The same unchanged expression three stops in a row: kept, kept, gone.
    EXPECT_EQ(stopAt(3), QStringList{"x"});
    EXPECT_EQ(stopAt(3), QStringList{"x"});
    EXPECT_EQ(stopAt(3), QStringList{});
    // A value that changes at the second stop restarts the count: the row
    // is still there at the third.
    EXPECT_EQ(stopAt(3), QStringList{"x"});
    EXPECT_EQ(stopAt(3), QStringList{"x"});
    debugger->values.insert("x", ValueNode::scalar("x", 2));
    EXPECT_EQ(stopAt(3), QStringList{"x"});
    // Column 1 holds the value: the kept row shows the new one, not the value from when it was
    // added.
    EXPECT_EQ(rowTexts(autos.view(), 1), QStringList{"2"});
    EXPECT_EQ(stopAt(3), QStringList{});
    // Without the keep flag only the caret line's expressions show.
    editor->moveCaretTo(1, 0);
    refresh(&autos);
    EXPECT_EQ(rowTexts(autos.view(), 0), (QStringList{"x", "a", "i"}));
    autos.reset();
    EXPECT_EQ(autos.view()->childCount(), 0);
}

// The dialog reads the registers when it is built and hands the edited ones to the debugger only
// when accepted.
TEST_F(StackWindowsTest, LocateDialogHandsEditedRegisters)
{
    window->setState(RezovoWindow::Stopped);
    debugger->registers = {{"pc", 0x1f0}, {"r0", 5}, {"r1", 6}, {"sp", 0x20000ff0}};
    DebugLocateDialog dialog(window.get());
    RezovoListView* list = dialog.registerList();
    EXPECT_EQ(rowTexts(list, 0), (QStringList{"pc", "r0", "r1", "sp"}));
    EXPECT_EQ(rowTexts(list, 1).at(0).toUInt(nullptr, 16), 0x1f0u);
    EXPECT_EQ(debugger->contexts.back().frame, debugger->callFrame(0));
    // One text for each of the four rows, covering the ways a number can be read: hexadecimal
    // 0x100 is 256, a leading zero means octal so 010 is 8, plain 12 is decimal, and a text that
    // is no number gives 0.
    const char* typed[] = {"0x100", "010", "12", "PC"};
    int i = 0;
    for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
        item->setText(1, QString::fromLatin1(typed[i++]));
    dialog.accept();
    EXPECT_EQ(debugger->located, (QVector<quint32>{256, 8, 12, 0}));
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));

    DebugLocateDialog cancelled(window.get());
    cancelled.reject();
    // Still 1 from the accepted dialog above, so rejecting did not reach the debugger.
    EXPECT_EQ(debugger->locateCalls, 1);
}

// The modal dialog blocks inside runDebugSearchPathDialog. Each zero timer is therefore started
// before the call and fires in the dialog's own event loop, where it finds the dialog as the
// active modal widget, edits it and closes it. The results are checked once the call has returned.
TEST_F(StackWindowsTest, SearchPathDialogWorksOnCopies)
{
    installStackWindows(window.get());
    DebugViewsService* views = services().debugViews();
    // The file map is a flat list of pairs: the path from the build, then the local file.
    QStringList global{"/g1", "/g2"}, session{"/s1"}, map{"/build/a.c", "/src/a.c"};
    bool roots = true;
    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<DebugSearchPathDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->globalSearchPath(), (QStringList{"/g1", "/g2"}));
        EXPECT_EQ(dialog->fileMap(), (QStringList{"/build/a.c", "/src/a.c"}));
        EXPECT_TRUE(dialog->useMatchingRootDirectories());
        dialog->globalEdit()->textEdit()->setPlainText(QStringLiteral("/changed"));
        dialog->reject();
    });
    EXPECT_FALSE(views->runDebugSearchPathDialog(window.get(), global, session, map, roots));
    EXPECT_EQ(global, (QStringList{"/g1", "/g2"}));

    // OK hands the edited lists back, blank lines dropped.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<DebugSearchPathDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->globalEdit()->textEdit()->setPlainText(QStringLiteral("/a\n\n/b\n"));
        dialog->sessionEdit()->textEdit()->setPlainText(QString());
        dialog->fileMapEdit()->deleteAllMappings();
        dialog->matchingRootsBox()->setChecked(false);
        dialog->accept();
    });
    EXPECT_TRUE(views->runDebugSearchPathDialog(window.get(), global, session, map, roots));
    EXPECT_EQ(global, (QStringList{"/a", "/b"}));
    // Clearing the text has to give an empty list, not a list with one empty path.
    EXPECT_TRUE(session.isEmpty());
    EXPECT_TRUE(map.isEmpty());
    EXPECT_FALSE(roots);
    DebugSearchPathDialog dialog({}, {}, {}, false, window.get());
    ASSERT_NE(dialog.geometrySetting(), nullptr);
    // Only the part after the last separator is compared, so anything the title puts in front does
    // not matter.
    EXPECT_EQ(dialog.windowTitle().section(QStringLiteral(" - "), -1), QStringLiteral("Debug Search Paths"));

    // The dialog opens again where it was closed.
    QRect closed;
    QTimer::singleShot(0, [&closed] {
        auto* shown = qobject_cast<DebugSearchPathDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        // The size is changed along with the position, so the final comparison covers both.
        shown->setGeometry(QRect(QPoint(30, 40), shown->size() + QSize(24, 16)));
        closed = shown->geometry();
        shown->accept();
    });
    EXPECT_TRUE(views->runDebugSearchPathDialog(window.get(), global, session, map, roots));
    // A default QRect is not valid, so this also proves that the timer ran and found the dialog.
    ASSERT_TRUE(closed.isValid());
    DebugSearchPathDialog again({}, {}, {}, false, window.get());
    EXPECT_EQ(again.geometry(), closed);
    // The earlier dialog was built before the move. Differing from it shows that the new geometry
    // was restored and is not just the one a dialog had anyway.
    EXPECT_NE(again.geometry(), dialog.geometry());
}

TEST_F(StackWindowsTest, FileMapEditDeletesOneOrAllMappings)
{
    // A trailing name without its local file is dropped.
    PathMapEdit edit({"/build/a.c", "/src/a.c", "/build/b.c", "", "/build/c.c", "/src/c.c", "/build/d.c"});
    // Seven strings make three pairs and a leftover. An empty local file is a complete pair and
    // stays; the last name has no partner at all and goes.
    EXPECT_EQ(edit.map(), (QStringList{"/build/a.c", "/src/a.c", "/build/b.c", "", "/build/c.c", "/src/c.c"}));
    // The second row is the pair with the empty local file. Deleting it must take both strings,
    // otherwise the pairs after it would shift by one.
    edit.setCurrentItem(edit.firstChild()->nextSibling());
    edit.deleteCurrentMapping();
    EXPECT_EQ(edit.map(), (QStringList{"/build/a.c", "/src/a.c", "/build/c.c", "/src/c.c"}));
    // Without a current row nothing goes.
    PathMapEdit none({"/x", "/y"});
    // A new list may have a current row of its own, so it is cleared explicitly.
    none.setCurrentItem(nullptr);
    none.deleteCurrentMapping();
    EXPECT_EQ(none.map(), (QStringList{"/x", "/y"}));
    edit.deleteAllMappings();
    EXPECT_TRUE(edit.map().isEmpty());
}

} // namespace
