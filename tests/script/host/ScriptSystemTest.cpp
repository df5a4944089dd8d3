// The script system: output lines of a run, the error box and its Go To,
// fatal errors, nesting up to four runs in one context, fresh globals for
// each outermost run, stop requests and exceptions of host methods.
#include "FakeWindow.h"
#include "HostTestSupport.h"

#include "base/HException.h"
#include "qtx/Directories.h"
#include "script/engine/ESNatives.h"
#include "script/host/ScriptSystem.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// "Nest": run(text) and output(text) start nested runs, depth() reads the
// system's depth, stop() requests a stop, fail() throws an HException and
// raise() a script exception whose value is a string. A
// nested run's HException is kept in refused with the depth after it.
class NestClass : public ESClass {
public:
    explicit NestClass(RezovoScriptSystem* owner) : ESClass("Nest"), system(owner) {}

    ESObject* install(ESContext* context) override
    {
        ESObject* object = ESClass::install(context);
        const char* names[] = {"run", "output", "depth", "stop", "fail", "raise"};
        for (int id = 0; id < 6; ++id) {
            const ESMethodDescriptor descriptor(names[id], names[id], id < 2 ? 1 : 0, 0, id, nullptr);
            context->defineHostMethod(object, descriptor, context->functionPrototype, this);
        }
        return object;
    }

    void call(ESContext* context, ESObject* function, ESObject*, int, ESValue* arguments) override
    {
        switch (function->methodId) {
        case 0:
            try {
                arguments[0] = ESValue::fromBool(
                    system->runScript(context->toString(arguments[0]), false, QStringLiteral("/tmp/nested.js"), {}));
            } catch (const HException& e) {
                refused = QString::fromStdString(e.message);
                depthAfterRefusal = system->runDepth();
                arguments[0] = esNull;
            }
            break;
        case 1:
            arguments[0] = ESValue(context->internString(
                system->runScriptOutput(context->toString(arguments[0]), false, {}, {}).join(QLatin1Char(','))));
            break;
        case 2:
            arguments[0] = ESValue(double(system->runDepth()));
            break;
        case 3:
            system->requestStop();
            arguments[0] = esUndefined;
            break;
        case 4:
            throw HException("host failure");
        default:
            // A thrown value that is not an Error.
            throw ESException(ESValue(context->internString(QStringLiteral("raw"))));
        }
    }

    RezovoScriptSystem* system;
    QString refused;
    int depthAfterRefusal = -1;
};

class ScriptSystemTest : public ::testing::Test {
protected:
    ScriptSystemTest() : nest(&system)
    {
        window.onInitialize = [this](ESContext* context) { nest.install(context); };
        scriptSystem = &system;
    }
    ~ScriptSystemTest() override { scriptSystem = nullptr; }

    FakeWindow window;
    RezovoScriptSystem system;
    NestClass nest;
};

} // namespace

TEST_F(ScriptSystemTest, OutputLinesComeFromTheCompletionValue)
{
    const struct {
        const char* script;
        QStringList lines;
    } cases[] = {
        {"o = {a: 1, b: \"x\"};", {"a", "1", "b", "x"}},
        {"6 * 7", {"42"}},
        {"var u;", {}},
        {"o = {a: 1, b: 2}; delete o.a; o;", {"b", "2"}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(system.runScriptOutput(QString::fromUtf8(k.script), false, {}, {}), k.lines) << k.script;
        EXPECT_FALSE(system.isRunning());
    }
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(window.contextsPrepared, 4);
    EXPECT_EQ(window.runningStates, std::vector<bool>({true, false, true, false, true, false, true, false}));
}

TEST_F(ScriptSystemTest, EveryContextHasTheHostObjectsAndTheInstallationsBinDirectory)
{
    QStringList loadPaths;
    window.onInitialize = [&](ESContext* context) {
        loadPaths = context->globalClass->loadPaths;
        nest.install(context);
    };
    EXPECT_EQ(system.runScriptOutput(QStringLiteral("typeof Script + typeof WScript + typeof HSSys + typeof "
                                                    "BinaryFile + typeof Build + typeof Debug + (Script == WScript)"),
                                     false, {}, {}),
              QStringList({"objectobjectobjectobjectobjectobjecttrue"}));
    EXPECT_EQ(loadPaths, QStringList({rezovoDir() + QStringLiteral("/bin")}));

    // In the environment's order, after the built-in objects.
    std::vector<QString> order;
    window.onInitialize = [&](ESContext* context) {
        for (const ESSlot& slot : context->globalObject->properties) {
            if (slot.atom && slot.value.isObject())
                order.push_back(slot.atom->name);
        }
    };
    system.runScript(QStringLiteral("1"), false, {}, {});
    const std::vector<QString> installed(order.end() - 6, order.end());
    EXPECT_EQ(installed, std::vector<QString>({"Script", "WScript", "Debug", "HSSys", "BinaryFile", "Build"}));

    RecordingConsole console;
    EXPECT_TRUE(system.runScript(QStringLiteral("Script.Echo('a\\nb')"), false, {}, {}));
    EXPECT_EQ(console.lines, QStringList({"a", "b"}));
}

TEST_F(ScriptSystemTest, ARuntimeErrorShowsItsPlaceAndGoToLocatesIt)
{
    window.boxAnswer = ScriptDialogs::GoToButton;
    EXPECT_FALSE(system.runScript(QStringLiteral("x = 1;\ny = x.p.q;\n"), false, QStringLiteral("/tmp//a.js"),
                                  QStringLiteral("T")));
    ASSERT_EQ(window.boxes.size(), 1u);
    const FakeWindow::Box& box = window.boxes[0];
    EXPECT_EQ(box.badge, ScriptDialogs::ErrorBadge);
    EXPECT_EQ(box.title, QString());
    ASSERT_TRUE(box.heading.startsWith(QStringLiteral("T Script runtime error \u2014 "))) << box.heading.toStdString();
    const QString message = box.heading.mid(QStringLiteral("T Script runtime error \u2014 ").size());
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(box.text, QStringLiteral("At line 2 of /tmp/a.js\n\nSource line in error: y = x.p.q;"));
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[0] & 0xff, ScriptDialogs::GoToButton);
    EXPECT_EQ(box.buttons[1] & 0xff, ScriptDialogs::OkButton);

    ASSERT_EQ(window.located.size(), 1u);
    const Bookmark& bookmark = window.located[0];
    EXPECT_EQ(bookmark.path, QStringLiteral("/tmp//a.js"));
    EXPECT_EQ(bookmark.line, 1);
    EXPECT_EQ(bookmark.column, -1);
    EXPECT_EQ(bookmark.title, message);
    EXPECT_EQ(bookmark.kind, 4);
    EXPECT_FALSE(system.isRunning());

    // OK locates nothing.
    window.boxAnswer = ScriptDialogs::OkButton;
    EXPECT_FALSE(system.runScript(QStringLiteral("y = x.p.q;"), false, QStringLiteral("/tmp/a.js"), {}));
    EXPECT_EQ(window.located.size(), 1u);
    EXPECT_TRUE(window.boxes[1].heading.startsWith(QStringLiteral(" Script runtime error \u2014 ")));
}

TEST_F(ScriptSystemTest, SyntaxErrorsWithAndWithoutAFileName)
{
    EXPECT_FALSE(system.runScript(QStringLiteral("a = 1;\nb = ;\n"), false, QStringLiteral("/tmp/a.js"), {}));
    EXPECT_FALSE(system.runScript(QStringLiteral("a = 1;\nb = ;\n"), false, QString(), {}));
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_TRUE(window.boxes[0].text.startsWith(QStringLiteral("At line 2 of /tmp/a.js")))
        << window.boxes[0].text.toStdString();
    EXPECT_EQ(window.boxes[0].buttons.size(), 2u);
    EXPECT_FALSE(window.boxes[1].text.contains(QStringLiteral("At line"))) << window.boxes[1].text.toStdString();
    EXPECT_FALSE(window.boxes[1].text.startsWith(QLatin1Char('\n')));
    ASSERT_EQ(window.boxes[1].buttons.size(), 1u);
    EXPECT_EQ(window.boxes[1].buttons[0] & 0xff, ScriptDialogs::OkButton);
    EXPECT_TRUE(window.located.empty());
}

TEST_F(ScriptSystemTest, AThrownValueThatIsNoErrorIsShownAsText)
{
    EXPECT_FALSE(system.runScript(QStringLiteral("Nest.raise()"), false, QStringLiteral("/tmp/a.js"), {}));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].heading, QStringLiteral("Script runtime error"));
    EXPECT_EQ(window.boxes[0].text, QStringLiteral("Uncaught exception: raw"));
    ASSERT_EQ(window.boxes[0].buttons.size(), 1u);
    EXPECT_EQ(window.boxes[0].buttons[0] & 0xff, ScriptDialogs::OkButton);
}

TEST_F(ScriptSystemTest, AFatalErrorHasItsOwnBox)
{
    EXPECT_FALSE(system.runScript(QStringLiteral("function f(n) { return f(n + 1) + 1; }\nf(0);"), false,
                                  QStringLiteral("/tmp/deep.js"), QStringLiteral("T")));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].heading, QStringLiteral("Script Fatal Error"));
    EXPECT_FALSE(window.boxes[0].text.isEmpty());
    ASSERT_EQ(window.boxes[0].buttons.size(), 1u);
    EXPECT_EQ(window.boxes[0].buttons[0] & 0xff, ScriptDialogs::OkButton);
    EXPECT_FALSE(system.isRunning());
    EXPECT_EQ(system.currentContext(), nullptr);
}

TEST_F(ScriptSystemTest, FourRunsNestInOneContextAndTheFifthIsRefused)
{
    // Each level runs the next; the innermost reads the outer run's global.
    QString script = QStringLiteral("Nest.run('q = 1') == null && Nest.depth() == 4 && g == 7");
    for (int level = 3; level >= 1; --level) {
        script.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        script = QStringLiteral("Nest.output(\"") + script + QStringLiteral("\")");
    }
    EXPECT_EQ(system.runScriptOutput(QStringLiteral("g = 7; ") + script, false, {}, {}), QStringList({"true"}));
    EXPECT_EQ(nest.refused, QStringLiteral("script recursion limit reached"));
    EXPECT_EQ(nest.depthAfterRefusal, 4);
    EXPECT_EQ(window.contextsPrepared, 1);
    EXPECT_EQ(window.runningStates, std::vector<bool>({true, false}));
    EXPECT_FALSE(system.isRunning());

    // The next outermost run starts with fresh globals.
    EXPECT_EQ(system.runScriptOutput(QStringLiteral("typeof g"), false, {}, {}), QStringList({"undefined"}));
    EXPECT_EQ(window.contextsPrepared, 2);
}

TEST_F(ScriptSystemTest, AnHExceptionOfAHostMethodReachesTheCallerAfterTheDepthIsRestored)
{
    try {
        system.runScript(QStringLiteral("Nest.output('Nest.fail()')"), false, {}, {});
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "host failure");
    }
    EXPECT_FALSE(system.isRunning());
    EXPECT_EQ(system.runDepth(), 0);
    EXPECT_EQ(system.currentContext(), nullptr);
    EXPECT_EQ(window.runningStates, std::vector<bool>({true, false}));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(system.runScript(QStringLiteral("1"), false, {}, {}));
}

TEST_F(ScriptSystemTest, AStoppedRunFailsWithoutABox)
{
    EXPECT_FALSE(system.runScript(QStringLiteral("n = 0; Nest.stop(); while (true) n++;"), false, {}, {}));
    EXPECT_TRUE(system.stopRequested());
    EXPECT_TRUE(system.runScriptOutput(QStringLiteral("Nest.stop(); 5"), false, {}, {}).isEmpty());
    EXPECT_TRUE(window.boxes.empty());
    // The flag is cleared when the next outermost run starts.
    EXPECT_EQ(system.runScriptOutput(QStringLiteral("5"), false, {}, {}), QStringList({"5"}));
    EXPECT_FALSE(system.stopRequested());
}

TEST_F(ScriptSystemTest, WithEventsARunningScriptIsStoppedThroughTheSlot)
{
    testApplication();
    QTimer::singleShot(20, &system, SLOT(requestStop()));
    EXPECT_FALSE(system.runScript(QStringLiteral("while (true) {}"), true, {}, {}));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_FALSE(system.isRunning());
}

TEST(ScriptSystemWithoutWindow, ErrorsAreNotShownAndNothingCrashes)
{
    RezovoScriptSystem system;
    EXPECT_FALSE(system.runScript(QStringLiteral("x.y"), false, QStringLiteral("/tmp/a.js"), {}));
    EXPECT_EQ(system.runScriptOutput(QStringLiteral("typeof Build"), false, {}, {}), QStringList({"undefined"}));
}
