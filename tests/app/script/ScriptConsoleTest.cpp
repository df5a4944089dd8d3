// The script console: the values and errors it prints for typed lines, with
// Debian's duk as the oracle of values, a running line stopped from the GUI,
// contexts deleted, and hostile lines that always end.

#include "MainWindowTestSupport.h"

#include "app/script/ScriptWindow.h"
#include "app/services/ToolWindowRoles.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestSupport.h"
#include "Tools.h"

namespace {

// Gives each test a window with its script console installed, and types lines into it as a user
// would. The context is made by the first line that runs, so a test that needs console->context
// must run something first.
class ScriptConsoleTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        installScriptConsole(window.get());
        auto* script = qobject_cast<ScriptWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Script)));
        // A failed assertion in SetUp keeps the test body from running, so the tests can use
        // console without a null check.
        ASSERT_NE(script, nullptr);
        console = script->console();
    }

    // What the console printed for the line typed at its prompt.
    std::string run(const QString& line)
    {
        // The printed text is found by position: everything past the old content and the echoed
        // line belongs to the answer. For "a + 1" the console gains "a + 1\n4\n>", from which the
        // echo and the final prompt are cut to leave "4\n". The text is read as soon as keyInput
        // returns, so this relies on the line having ended by then.
        const QString before = console->text(false);
        console->keyInput(line + QLatin1Char('\n'));
        QString after = console->text(false);
        EXPECT_EQ(after.mid(before.size(), line.size() + 1), line + QLatin1Char('\n'));
        // The text after the typed line, without the new prompt.
        after = after.mid(before.size() + line.size() + 1);
        EXPECT_TRUE(after.endsWith(QLatin1Char('>')));
        after.chop(1);
        return after.toStdString();
    }

    JavaScriptConsole* console = nullptr;
};

TEST_F(ScriptConsoleTest, TheConsoleExistsBeforeAnyTargetAndIsTheProcessConsole)
{
    EXPECT_EQ(javaScriptConsole, console);
    // The context is still null after installation because nothing has been run yet.
    EXPECT_EQ(console->context, nullptr);
    // A second installation keeps the first console.
    installScriptConsole(window.get());
    EXPECT_EQ(javaScriptConsole, console);
}

TEST_F(ScriptConsoleTest, LinesPrintTheirValuesOrTheirErrors)
{
    // The rows share one context and depend on their order, as "a + 1" needs the variable of the
    // row before it. An undefined value prints nothing at all, not even an empty line. A script
    // error prints its message and then the place, while an error set by the host prints the
    // message alone.
    const struct {
        const char* line;
        const char* printed;
    } rows[] = {
        {"var a = 3", "3\n"},
        {"a + 1", "4\n"},
        {"x", ""},
        {"undefined", ""},
        {"'text'", "text\n"},
        {"var notCallable = 1; notCallable()", "not a function object\nundefined:1\n"},
        {"Rezovo.SetError('from the host')", "from the host\n"},
        {"Rezovo.SetError(12)", "12\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run(QString::fromLatin1(row.line)), row.printed);
        EXPECT_FALSE(console->isRunning());
    }
    // The wording of a syntax error is left open. Only its shape is checked: the place comes last,
    // and the first line break is not at position 0, so there is a message in front of it.
    const QString syntax = QString::fromStdString(run(QStringLiteral("foo(")));
    EXPECT_TRUE(syntax.endsWith(QStringLiteral("\nundefined:1\n"))) << syntax.toStdString();
    EXPECT_GT(syntax.indexOf(QLatin1Char('\n')), 0);
}

TEST_F(ScriptConsoleTest, ValuesOfTheCommonSubsetEqualDuks)
{
    if (!haveProgram("duk"))
        GTEST_SKIP() << "duk is not installed";
    const QStringList lines = {
        "1 + 2",
        "7 / 2",
        "-7 % 3",
        "-0",
        "1 / 0",
        "-1 / 0",
        "0 / 0",
        "Math.floor(-2.5)",
        "Math.round(2.5)",
        "Math.max(3, 9, 4)",
        "Math.abs(-12)",
        "Math.pow(2, 10)",
        "parseInt('0x1f')",
        "parseFloat('3.25e2')",
        "Number('  42  ')",
        "(255).toString(16)",
        "(3.14159).toFixed(2)",
        "'abc'.toUpperCase()",
        "'Hello'.charAt(1)",
        "'Hello'.charCodeAt(0)",
        "'a,b,,c'.split(',').length",
        "'hello world'.indexOf('o', 5)",
        "'hello'.substring(1, 3)",
        "'x' + 1 + 2",
        "1 + 2 + 'x'",
        "[1, 2, 3].join('-')",
        "[3, 1, 2].sort().toString()",
        "[1, [2, 3]].toString()",
        "[1, 2, 3].reverse().join()",
        "[1, 2, 3, 4].slice(1, 3).length",
        "typeof null",
        "typeof function () {}",
        "typeof []",
        "NaN == NaN",
        "5 > 3 ? 'yes' : 'no'",
        "!!''",
        "~5",
        "-16 >> 2",
        "-16 >>> 28",
        "(function (n) { var f = 1; while (n > 1) f *= n--; return f; })(10)",
        "String.fromCharCode(72, 105)",
        "isNaN('x')",
        "({a: 1}).a",
        "0.5 + 0.25",
        "1e3 * 7",
        "-12.5 * 2",
        "Math.min(4, -2)",
        "Math.ceil(4.1)",
        "'abc'.length",
        "'abc'.lastIndexOf('c')",
        "'a-b-c'.split('-').join('+')",
        "[5, 6, 7].length",
        "[1, 2].concat([3]).join()",
        "true && 'and'",
        "0 || 'or'",
        "(12).toString(2)",
        "typeof 'x'",
    };
    // Guards against the list being cut down unnoticed. Each entry must give one line of output,
    // because the results are matched by index.
    ASSERT_GE(lines.size(), 50);
    TempDir dir("zq-console-duk");
    std::string script = "var __r;\n";
    for (const QString& line : lines) {
        QString quoted = line;
        // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
        // added for the quotes would be doubled too and end the string early. 'abc'.length turns
        // into eval('\'abc\'.length').
        quoted.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
        // An undefined result is printed as an empty line, which matches the console's empty
        // output once its line break is taken off and keeps the results in step with the
        // expressions.
        script += "__r = eval('" + quoted.toStdString() + "'); print(__r === undefined ? '' : String(__r));\n";
    }
    // The local list hides the helper function of the same name, hence the leading colons.
    const std::vector<std::string> expected =
        ::lines(commandOutput("duk " + shellQuote(dir.write("lines.js", script))));
    // If duk stopped early or printed extra lines, the indexes below would pair the wrong values,
    // so the test ends here.
    ASSERT_EQ(expected.size(), size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        std::string printed = run(lines[i]);
        // The console ends a value with a line break, but prints nothing for undefined, and
        // pop_back on an empty string is undefined behaviour.
        if (!printed.empty())
            printed.pop_back();
        EXPECT_EQ(printed, expected[size_t(i)]);
    }
}

TEST_F(ScriptConsoleTest, AnEndlessLineStopsFromTheGuiAndThePromptReturns)
{
    bool sawRunning = false;
    // The timer can fire only if the console handles events while the line runs. sawRunning proves
    // that the stop reached a running line and that the line had not ended by itself.
    QTimer::singleShot(100, console, [&] {
        sawRunning = console->isRunning();
        console->stop();
    });
    run(QStringLiteral("var spins = 0; while (true) spins++;"));
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(console->isRunning());
    EXPECT_TRUE(console->isInputEnabled());
    // The variable is still there, so stopping a line keeps the context and what the line had
    // done.
    EXPECT_EQ(run(QStringLiteral("spins > 0")), "true\n");
}

TEST_F(ScriptConsoleTest, TheContextMenuOffersStopWhileALineRunsAndTheHistoryOtherwise)
{
    QStringList offered;
    auto chooseFromMenu = [&](const QString& wanted) {
        // Sending the menu event blocks while the menu is open, so the choice is scheduled
        // beforehand and made from inside the menu's event loop. The wanted text is copied because
        // it belongs to the outer call, whereas offered lives as long as the test.
        QTimer::singleShot(50, console, [&, wanted] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                offered.append(action->text());
                if (action->text() == wanted)
                    action->trigger();
            }
            // Closing the menu lets sendEvent return, also when no entry matched.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), console->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(console->viewport(), &event);
    };
    // Three levels nest here: the endless line handles events, the first timer opens the menu, and
    // the second timer triggers Stop in it. The line ends only after the menu has closed.
    QTimer::singleShot(100, console, [&] { chooseFromMenu(QStringLiteral("Stop")); });
    run(QStringLiteral("var n = 0; for (;;) n++;"));
    EXPECT_TRUE(offered.contains(QStringLiteral("Stop")));
    EXPECT_FALSE(console->isRunning());
    EXPECT_EQ(run(QStringLiteral("n > 0")), "true\n");

    offered.clear();
    // No entry is wanted this time; the call just collects the texts of an idle console's menu.
    chooseFromMenu(QString());
    EXPECT_FALSE(offered.contains(QStringLiteral("Stop")));
}

TEST_F(ScriptConsoleTest, ANewContextForgetsEarlierGlobals)
{
    EXPECT_EQ(run(QStringLiteral("var kept = 7; kept")), "7\n");
    EXPECT_EQ(run(QStringLiteral("kept")), "7\n");
    console->deleteContext();
    EXPECT_EQ(console->context, nullptr);
    // typeof is used because it gives "undefined" for a name that was never declared. Running the
    // line also creates the new context, which gives the next step something to discard.
    EXPECT_EQ(run(QStringLiteral("typeof kept")), "undefined\n");
    run(QStringLiteral("var kept = 8"));
    // Connecting a target gives the next line a new context too, through
    // the window or its role.
    emit window->onConnect();
    EXPECT_EQ(run(QStringLiteral("typeof kept")), "undefined\n");
    run(QStringLiteral("var kept = 9"));
    // The slot is called by name through the tool window, so renaming it would compile and fail
    // only here.
    QMetaObject::invokeMethod(window->toolWindow(QStringLiteral("Script")), "deleteContext");
    EXPECT_EQ(run(QStringLiteral("typeof kept")), "undefined\n");
}

TEST_F(ScriptConsoleTest, AFatalErrorOfTheEngineIsPrintedLikeAHostError)
{
    // A context must exist before its limit can be set.
    run(QStringLiteral("1"));
    ASSERT_NE(console->context, nullptr);
    // The limit is set relative to the present use, so the room left is 1 MiB whatever the
    // installed objects take. Doubling from one character passes 1,048,576 characters after 20
    // rounds, so the line fails quickly.
    console->context->setMemoryLimit(console->context->memoryUsed() + (size_t(1) << 20));
    EXPECT_EQ(run(QStringLiteral("var s = 'x'; while (true) s = s + s;")), "script memory limit reached\n");
    EXPECT_TRUE(console->isInputEnabled());
}

TEST_F(ScriptConsoleTest, HostileLinesAlwaysEndUnderThePollWatchdog)
{
    // Nobody stops these lines from outside, so the endless ones among them end only through this
    // limit. process() is called directly, without typing, and returns when the line is over.
    console->setPollLimit(20000);
    const char* hostile[] = {
        "for (;;) {}",
        "function f() { return f(); } f()",
        "var o = {}; while (1) o = {next: o};",
        "do { } while (true)",
        "'a'.replace(/a/, function () { for (;;) {} })",
        ")))(((",
        "\x01\x02\xff",
    };
    for (const char* line : hostile) {
        SCOPED_TRACE(line);
        console->process(QString::fromLatin1(line));
        EXPECT_FALSE(console->isRunning());
        EXPECT_TRUE(console->isInputEnabled());
    }
}

} // namespace
