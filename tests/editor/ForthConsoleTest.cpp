// The Forth console: the exchange of typed lines, prompts, completion, the
// context menu, and the environment words against a real editor made the
// active one by a stand-in main window.
#include "EditorTestSupport.h"

#include "editor/forthconsole/StackwrenConsole.h"

#include "base/HException.h"
#include "forth/core/ForthSource.h"
#include "forth/words/ForthWords.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/MainWindowInterface.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The main window as the environment words ask it.
class StandInWindow : public MainWindowInterface {
public:
    // The answers come straight from the fields below, so a test changes what the words see by
    // setting them. A null editor means that none is active.
    QWidget* activeCodeEdit() const override { return editor; }
    int environmentState() const override { return state; }
    void externalBrowserShowURL(const QString& url) override { urls.append(url); }

    QWidget* editor = nullptr;
    int state = 0;
    QStringList urls;
};

class ForthConsoleTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The interface is set before the console is made, and TearDown goes the other way: the
        // console is destroyed while the window it may ask is still set.
        setMainWindowInterface(&window);
        console = std::make_unique<StackwrenConsole>(nullptr);
    }
    void TearDown() override
    {
        console.reset();
        setMainWindowInterface(nullptr);
        EditorTest::TearDown();
    }
    // The pane's text after the banner.
    QString typed(const QString& line)
    {
        // The pane is expected to grow at its end, so what lies past the old length is what this
        // line added, prompt included. The typed line itself is not part of it, because process
        // does not echo it.
        const int before = console->text(false).size();
        console->process(line);
        return console->text(false).mid(before);
    }
    ForthStack& stack() { return console->interpreter().dataStack; }

    StandInWindow window;
    std::unique_ptr<StackwrenConsole> console;
};

TEST_F(ForthConsoleTest, ExchangeOfLinesAndPrompts)
{
    EXPECT_TRUE(console->text(false).startsWith(QStringLiteral("Dravon Stackwren Interpreter v1.0.0\nOK\n")));
    // The answer opens with a space, "." writes "3 " and the prompt adds " OK" and the line break,
    // which explains the two spaces before OK.
    EXPECT_EQ(typed(QStringLiteral("1 2 + .")), QStringLiteral(" 3  OK\n"));
    // An unfinished definition leaves the interpreter compiling, with a state other than 0, and
    // the prompt becomes ">" on a new line instead of OK.
    EXPECT_EQ(typed(QStringLiteral(": SQUARE DUP *")), QStringLiteral(" \n>"));
    EXPECT_NE(console->interpreter().state, 0);
    EXPECT_EQ(typed(QStringLiteral(";")), QStringLiteral("  OK\n"));
    EXPECT_EQ(typed(QStringLiteral("5 SQUARE .")).trimmed(), QStringLiteral("25  OK"));
    const QString undefined = typed(QStringLiteral("FOO"));
    EXPECT_TRUE(undefined.contains(QStringLiteral("undefined word")));
    EXPECT_TRUE(undefined.contains(QStringLiteral("FOO\n")));
    EXPECT_TRUE(undefined.endsWith(QStringLiteral(" OK\n")));
    // An empty line is still run and answered with the usual prompt.
    EXPECT_EQ(typed(QString()), QStringLiteral("  OK\n"));
    // A line holds nothing of a longer one before it.
    EXPECT_EQ(typed(QStringLiteral("1 2 + . 100 . 200 .")), QStringLiteral(" 3 100 200  OK\n"));
    EXPECT_EQ(typed(QStringLiteral("4 .")), QStringLiteral(" 4  OK\n"));
    // An error inside a definition closes it: the prompt is empty again.
    typed(QStringLiteral(": BAD NOSUCHWORD"));
    // State 0 shows that the interpreter has left the definition, so the next line is executed and
    // not compiled.
    EXPECT_EQ(console->interpreter().state, 0);
    EXPECT_TRUE(console->text(false).endsWith(QStringLiteral(" OK\n")));
}

TEST_F(ForthConsoleTest, CastNamesReachTheThreeInterfaces)
{
    QObject* object = console.get();
    // These names are looked up as strings at run time, so the class has to answer for its bases
    // and interfaces as well as for itself. The "Edit" check shows that it does not answer to just
    // anything.
    for (const char* name :
         {"StackwrenConsole", "ConsoleWidget", "StackwrenMessageInterface", "ScriptEngine", "AutocompleteInterface"})
        EXPECT_NE(object->qt_metacast(name), nullptr) << name;
    EXPECT_EQ(object->qt_metacast("Edit"), nullptr);
    // With several base classes an interface has an address of its own within the object. The cast
    // by name must arrive at the same address as the compiler's cast.
    EXPECT_EQ(qobject_cast<ScriptEngine*>(object), static_cast<ScriptEngine*>(console.get()));
    EXPECT_EQ(qobject_cast<AutocompleteInterface*>(object), static_cast<AutocompleteInterface*>(console.get()));
    EXPECT_EQ(qobject_cast<StackwrenMessageInterface*>(object), static_cast<StackwrenMessageInterface*>(console.get()));
}

TEST_F(ForthConsoleTest, OverlongLinesAreRefusedAndTheDefinitionStaysOpen)
{
    typed(QStringLiteral(": HALF"));
    // 128 times two characters and the final dot make 257 characters.
    const QString line = QStringLiteral("1 ").repeated(128) + QStringLiteral(".");
    const QString shown = typed(line);
    EXPECT_TRUE(shown.contains(QStringLiteral("line too long")));
    // The line is refused before it is interpreted, so HALF stays open. An undefined word, in
    // contrast, closes the definition it appears in.
    EXPECT_NE(console->interpreter().state, 0) << "nothing of the line ran";
    EXPECT_EQ(stack().depth(), 0);
    EXPECT_TRUE(console->text(false).endsWith(QStringLiteral(">")));
}

TEST_F(ForthConsoleTest, CompletionAndWordsAddedThroughTheEngine)
{
    // A lower case prefix finds names in upper case.
    QStringList du = console->completions(QStringLiteral("du"));
    EXPECT_TRUE(du.contains(QStringLiteral("DUP")));
    EXPECT_TRUE(std::is_sorted(du.begin(), du.end()));
    // removeDuplicates returns how many entries it took out, so 0 means that no name was listed
    // twice.
    EXPECT_EQ(du.removeDuplicates(), 0);
    struct Push42 : MethodWrapper {
        void invoke(ScriptEngine& engine) override { engine.pushInteger(42); }
    } push42;
    console->addMethod(QStringLiteral("DUMMY-42"), &push42);
    EXPECT_TRUE(console->completions(QStringLiteral("dum")).contains(QStringLiteral("DUMMY-42")));
    // Running the word calls invoke with the console as its engine, so the 42 ends up on the stack
    // that popInteger reads.
    typed(QStringLiteral("DUMMY-42"));
    EXPECT_EQ(console->popInteger(), 42);
    // The stack is empty after the first pop, and a second one throws instead of returning some
    // value.
    EXPECT_THROW(console->popInteger(), ForthException);
    console->pushString(QStringLiteral("s"));
    // The code of the exception matters here, which EXPECT_THROW would not show. ADD_FAILURE is
    // reached when the pop of a string as an integer does not throw.
    try {
        console->popInteger();
        ADD_FAILURE();
    } catch (const ForthException& e) {
        EXPECT_EQ(e.code, -24);
    }
}

TEST_F(ForthConsoleTest, ForeignExceptionsBecomeErrorLines)
{
    struct Throwing : MethodWrapper {
        void invoke(ScriptEngine&) override { throw HException("the target is gone"); }
    } throwing;
    struct Failing : MethodWrapper {
        void invoke(ScriptEngine&) override { throw std::runtime_error("out of order"); }
    } failing;
    console->addMethod(QStringLiteral("THROWS"), &throwing);
    console->addMethod(QStringLiteral("FAILS"), &failing);
    // The exception's text takes the place of the word's output on a line of its own, and the
    // prompt follows. It must not leave process, or the typed call itself would throw.
    EXPECT_EQ(typed(QStringLiteral("THROWS")), QStringLiteral(" the target is gone\n OK\n"));
    EXPECT_EQ(typed(QStringLiteral("FAILS")), QStringLiteral(" out of order\n OK\n"));
    // The interpreter is still usable after both failures.
    EXPECT_EQ(typed(QStringLiteral("1 .")), QStringLiteral(" 1  OK\n"));
}

// A word that enters a line of its own: that line runs on its own source and
// the line that ran the word goes on where it was.
TEST_F(ForthConsoleTest, ALineEnteredWhileAnotherRunsLeavesItWhole)
{
    // A local struct cannot capture the test's variables, so the console is handed over through a
    // field.
    struct Enters : MethodWrapper {
        StackwrenConsole* console = nullptr;
        void invoke(ScriptEngine&) override { console->process(QStringLiteral("7 .")); }
    } enters;
    enters.console = console.get();
    console->addMethod(QStringLiteral("ENTERS"), &enters);
    const QString shown = typed(QStringLiteral("1 . ENTERS 2 . 3 ."));
    EXPECT_LT(shown.indexOf(QStringLiteral("1 ")), shown.indexOf(QStringLiteral("7 "))) << qPrintable(shown);
    // The inner line prints its own prompt in the middle of the outer one, which then goes on with
    // 2 and 3 and ends with a second prompt. The 1 written before ENTERS must already be in the
    // pane when the 7 arrives.
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" 7  OK\n2 3  OK\n"))) << qPrintable(shown);
    EXPECT_EQ(typed(QStringLiteral("4 .")), QStringLiteral(" 4  OK\n"));
}

// A line's output reaches the pane whole and in order, and a long one in
// bounded pieces rather than held until the line ends.
TEST_F(ForthConsoleTest, LongOutputArrivesInOrderInBoundedPieces)
{
    // The loop prints 0 to 9999, each followed by a space: 20 + 270 + 3600 + 45000 = 48890
    // characters.
    typed(QStringLiteral(": MANY 10000 0 DO I . LOOP ;"));
    QSignalSpy appended(console.get(), &TextLogWidget::textAppended);
    const QString shown = typed(QStringLiteral("MANY"));
    QString expected = QStringLiteral(" ");
    for (int i = 0; i < 10000; ++i)
        expected += QString::number(i) + QLatin1Char(' ');
    EXPECT_EQ(shown, expected + QStringLiteral(" OK\n"));
    // With a leading space and the prompt the output is 48895 characters, so pieces of at most
    // 4112 characters make at least 12 of them. A single piece held back until the end would fail
    // here.
    EXPECT_GT(appended.size(), 10);
    for (const QList<QVariant>& arguments : appended)
        EXPECT_LE(arguments.at(0).toString().size(), 4096 + 16);
    // What was printed before the error stays and comes ahead of the error text, while the rest of
    // the line is dropped.
    const QString mixed = typed(QStringLiteral("1 . 2 . NOSUCHWORD 3 ."));
    EXPECT_TRUE(mixed.startsWith(QStringLiteral(" 1 2 "))) << mixed.toStdString();
    EXPECT_TRUE(mixed.contains(QStringLiteral("NOSUCHWORD"))) << mixed.toStdString();
    EXPECT_FALSE(mixed.contains(QStringLiteral("3 "))) << "the line stops at the error";
    EXPECT_TRUE(mixed.endsWith(QStringLiteral(" OK\n")));
}

TEST_F(ForthConsoleTest, ContextMenuHoldsTheHistoryOnlyWithHistory)
{
    RezovoPopupMenu empty;
    console->fillContextMenu(&empty);
    const int withoutHistory = empty.count();
    // The line goes in through keyInput with its line break, as typing does, and so gets into the
    // history.
    console->keyInput(QStringLiteral("1 2 +\n"));
    ASSERT_FALSE(console->history().isEmpty());
    RezovoPopupMenu full;
    console->fillContextMenu(&full);
    EXPECT_EQ(full.count(), withoutHistory + 2) << "a separator and the history submenu";
}

TEST_F(ForthConsoleTest, EditorWordsDriveTheActiveEditor)
{
    auto edit = makeEditor({"abc"});
    edit->setCaretPosition({0, 1});
    // The window has no active editor yet, although one exists, so the word has nothing to work
    // on.
    typed(QStringLiteral("S\" hello\" EDIT-INSERT"));
    EXPECT_EQ(edit->textLines().first(), QStringLiteral("abc")) << "no active editor: nothing changes";
    // The word must take its string off the stack even then, or later lines would find it there.
    EXPECT_EQ(stack().depth(), 0) << "the string was taken all the same";

    window.editor = edit.get();
    typed(QStringLiteral("S\" hello\" EDIT-INSERT"));
    // The caret stood between a and b, so hello goes in there and the caret ends at column 6. Two
    // moves left then bring it to 4.
    EXPECT_EQ(edit->textLines().first(), QStringLiteral("ahellobc"));
    // The five characters are one undo step, so the single EDIT-UNDO below brings "abc" back.
    EXPECT_EQ(edit->undoList().size(), 1);
    typed(QStringLiteral("EDIT-CHAR-LEFT EDIT-CHAR-LEFT"));
    EXPECT_EQ(edit->caret, CodeBufferPosition(0, 4));
    typed(QStringLiteral("EDIT-UNDO"));
    EXPECT_EQ(edit->textLines().first(), QStringLiteral("abc"));
    // Compiled into a definition, the word runs at every call.
    typed(QStringLiteral(": TWICE EDIT-CHAR-RIGHT EDIT-CHAR-RIGHT ;"));
    edit->setCaretPosition({0, 0});
    typed(QStringLiteral("TWICE"));
    EXPECT_EQ(edit->caret, CodeBufferPosition(0, 2));
    // The caret is at column 2 from the line before. The toggle takes it to 0 and TWICE back to 2;
    // without the toggle it would end further right.
    typed(QStringLiteral("EDIT-LINE-START-TOGGLE TWICE"));
    EXPECT_EQ(edit->caret, CodeBufferPosition(0, 2));
    // A number where the word wants a string is an error line, not an insertion of "1".
    typed(QStringLiteral("1 EDIT-INSERT"));
    EXPECT_TRUE(console->text(false).contains(QStringLiteral("string required")));
}

TEST_F(ForthConsoleTest, DebuggerQueryBrowserAndLocals)
{
    // States 2 and 3 count as debugging. The word leaves 1 for true, not the -1 with all bits set
    // that standard Forth words leave.
    for (int state : {0, 1, 2, 3, 4}) {
        window.state = state;
        typed(QStringLiteral("DEBUGGING?"));
        EXPECT_EQ(console->popInteger(), state == 2 || state == 3 ? 1 : 0) << state;
    }
    // S" reads up to the closing quote, so the space belongs to the address, and it reaches the
    // window unencoded.
    typed(QStringLiteral("S\" https://example.org/a b\" LAUNCH-BROWSER"));
    EXPECT_EQ(window.urls, QStringList({"https://example.org/a b"}));
    EXPECT_EQ(typed(QStringLiteral(".LOCALS")), QStringLiteral("  OK\n")) << "no debugger: nothing written";
}

// Error lines of a headless interpreter, one per line, empty for a line that
// ended well.
QStringList headlessErrors(const QStringList& lines)
{
    // The output is dropped because the errors compared later come back as the result of
    // interpretForth.
    struct Sink : StackwrenMessageInterface {
        void output(const QString&) override {}
        void error(const QString&) override {}
        void warning(int32_t, const QString&, const QString&) override {}
    } sink;
    ForthInterpreter interp;
    registerForthWords(interp);
    interp.messageInterface = &sink;
    QStringList errors;
    // One interpreter runs all the lines, so definitions carry over from line to line as they do
    // in the console.
    for (const QString& line : lines) {
        StringSource source(line.toLatin1());
        interp.source = &source;
        errors.append(interp.interpretForth());
        // The source is a local of this pass, so the interpreter must not keep its address after
        // it.
        interp.source = nullptr;
    }
    return errors;
}

TEST_F(ForthConsoleTest, Forth2012SuiteTypedLineByLineMatchesTheHeadlessInterpreter)
{
    QStringList lines;
    // The order matters: tester.fr defines the words that the tests in core.fr are written with.
    for (const char* file : {"tester.fr", "core.fr"}) {
        const QStringList text =
            fileLines(corpusPath(QStringLiteral("forth/forth2012-test-suite/src/") + QLatin1String(file)));
        for (const QString& line : text) {
            // The console refuses longer lines, so they are left out for both interpreters, which
            // run the same list and stay in step.
            if (line.size() <= StackwrenConsole::maxLineLength)
                lines.append(line);
        }
    }
    // A missing file would give no lines and let the loop below pass without checking anything.
    ASSERT_GT(lines.size(), 500);
    const QStringList expected = headlessErrors(lines);
    for (int i = 0; i < lines.size(); ++i) {
        const QString shown = typed(lines.at(i));
        if (!expected.at(i).isEmpty()) {
            // A line that fails without the console must show the same error text in the console,
            // followed by a line break.
            ASSERT_TRUE(shown.contains(expected.at(i) + QLatin1Char('\n')))
                << "line " << i << ": " << shown.toStdString();
        }
        // The state after the line decides which prompt is due, so an open definition that spans
        // several lines is checked at each of them.
        const bool open = console->interpreter().state != 0;
        ASSERT_TRUE(shown.endsWith(open ? QStringLiteral(">") : QStringLiteral(" OK\n")))
            << "line " << i << ": " << lines.at(i).toStdString() << " showed " << shown.toStdString();
    }
    // The tester prints these texts for a failed test, and the pane holds the output of the whole
    // run, so one count at the end covers it.
    EXPECT_EQ(console->text(false).count(QStringLiteral("INCORRECT RESULT")), 0);
    EXPECT_EQ(console->text(false).count(QStringLiteral("WRONG NUMBER OF RESULTS")), 0);
}

TEST_F(ForthConsoleTest, TwoEditorsAndTheConsoleInOneProcess)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.c"));
    auto source = makeEditor({"zeta();", "alpha();", "mid();", "rest"});
    auto edit = makeEditor({"int x;", "}"});
    edit->setPath(Path(target), true);
    source->setSelection(CodeEditSelection({0, 0}, {3, 0}), true);
    source->copy();
    edit->setCaretPosition({1, 0});
    edit->paste();
    edit->setSelection(CodeEditSelection({1, 0}, {4, 0}), true);
    edit->sortAscending();
    edit->commentSelection();
    // The first undo takes back the comments and the second the sorting, which leaves the order in
    // which the lines were pasted.
    edit->undo();
    edit->undo();
    EXPECT_EQ(edit->textLines(), QStringList({"int x;", "zeta();", "alpha();", "mid();", "}"}));
    // One redo brings back the sorting but not the comments, so the saved file has alpha, mid,
    // zeta as plain lines.
    edit->redo();
    ASSERT_TRUE(edit->save());
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Nothing follows the closing brace: saving adds no line break after the last line.
    EXPECT_EQ(saved.readAll(), QByteArray("int x;\nalpha();\nmid();\nzeta();\n}"));
    window.editor = edit.get();
    // Column 1 is the end of the "}" line, so the word appends to it in the same editor that was
    // just saved.
    edit->setCaretPosition({4, 1});
    typed(QStringLiteral("S\" // done\" EDIT-INSERT"));
    EXPECT_EQ(edit->textLines().last(), QStringLiteral("}// done"));
}

TEST(ForthConsoleActions, ActionWordsActivateEnabledActions)
{
    QObject parent;
    Actions actions(&parent);
    StackwrenConsole console(nullptr);
    QSignalSpy go(actions.debugGo, &Q3Action::activated);
    actions.debugGo->setEnabled(true);
    // Both words stand on one line, and each activates the action once.
    console.process(QStringLiteral("DEBUG-GO DEBUG-GO"));
    EXPECT_EQ(go.count(), 2);
    actions.debugGo->setEnabled(false);
    // The word still runs, but a disabled action sends no signal, so the count stays at 2.
    console.process(QStringLiteral("DEBUG-GO"));
    EXPECT_EQ(go.count(), 2);
}

} // namespace
