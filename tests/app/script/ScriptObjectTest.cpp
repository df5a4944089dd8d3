// The "Rezovo" object and the objects the main window gives every script
// context, run in the script engine.

#include "MainWindowTestSupport.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "base/HException.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "qtx/Directories.h"
#include "script/engine/ESAtom.h"
#include "script/engine/ESContext.h"
#include "script/engine/ESObject.h"
#include "script/host/ScriptEnvironment.h"
#include "script/host/ScriptSystem.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <limits>
#include <vector>

namespace {

// Shared at file level because recordSleep is a plain function with no object to store into. A
// test has to clear it before each measurement.
std::vector<quint32> sleeps;

// Stands in for the real sleep and returns at once, so a delay of weeks can be tested without
// waiting.
void recordSleep(quint32 microseconds)
{
    sleeps.push_back(microseconds);
}

// Evaluates scripts directly in a context set up by the window, without a console. The context is
// initialized first and then filled with the window's objects, and all evaluations of one test
// share its globals.
class ScriptObjectTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        ESContext::initialize(&context);
        window->initializeScriptContext(&context);
    }
    void TearDown() override
    {
        // The sleep function belongs to the class and not to one window, so a replacement left in
        // place would carry over into later tests.
        RezovoWindow::setScriptSleep(nullptr);
        MainWindowTest::TearDown();
    }
    QString evaluate(const QString& text)
    {
        // For scripts expected to finish normally. Errors set by the host leave evaluate() as
        // exceptions, so those tests call the context themselves.
        const ESCompletion completion = context.evaluate(QString(), text);
        EXPECT_EQ(completion.kind, ESCompletion::Normal) << text.toStdString();
        return context.toString(completion.value);
    }

    ESContext context;
};

TEST_F(ScriptObjectTest, RezovoHasDelayAndSetErrorOfOneArgumentEach)
{
    EXPECT_EQ(evaluate(QStringLiteral("typeof Rezovo.Delay + ' ' + Rezovo.Delay.length + ' ' + "
                                      "typeof Rezovo.SetError + ' ' + Rezovo.SetError.length")),
              QStringLiteral("function 1 function 1"));
}

TEST_F(ScriptObjectTest, SetErrorEndsTheScriptWithExactlyItsText)
{
    const struct {
        const char* call;
        const char* message;
    } rows[] = {
        {"Rezovo.SetError(42)", "42"},
        {"Rezovo.SetError('Flash verify failed at 0x800')", "Flash verify failed at 0x800"},
        {"Rezovo.SetError(1.5)", "1.5"},
        {"Rezovo.SetError()", "undefined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        // The assignment after the call must not happen. The last check reads "undefined" whether
        // or not the variable was declared, so it depends only on the value never having been set.
        EXPECT_EQ(messageOf([&] {
                      context.evaluate(QString(), QString::fromLatin1(row.call) + QStringLiteral("; var after = 1;"));
                  }),
                  row.message);
    }
    EXPECT_EQ(evaluate(QStringLiteral("typeof after")), QStringLiteral("undefined"));
}

TEST_F(ScriptObjectTest, DelayPausesForTheAskedTime)
{
    QElapsedTimer clock;
    clock.start();
    evaluate(QStringLiteral("Rezovo.Delay(250)"));
    const qint64 elapsed = clock.elapsed();
    // The 30 ms of slack allow for a sleep or clock that is slightly short.
    EXPECT_GE(elapsed, 250 - 30);
    // A loaded machine wakes the sleeper late; the steps it asks for are
    // checked exactly below, so this bound only catches a wrong unit.
    EXPECT_LE(elapsed, 2500);
}

TEST_F(ScriptObjectTest, DelayBeyondTheSystemsCountSleepsInStepsInsteadOfWrapping)
{
    RezovoWindow::setScriptSleep(recordSleep);
    // 4295000 ms are 4,295,000,000 microseconds, just over the 4,294,967,295 that 32 bits hold;
    // wrapped, the delay would shrink to 32,704 microseconds. -1 converts to 4294967295 ms, and
    // the string '12' to 12 ms.
    for (const char* milliseconds : {"4295000", "4294967295", "0", "-1", "'12'"}) {
        SCOPED_TRACE(milliseconds);
        sleeps.clear();
        evaluate(QStringLiteral("Rezovo.Delay(%1)").arg(QLatin1String(milliseconds)));
        quint64 total = 0;
        for (quint32 step : sleeps)
            total += step;
        // The engine itself converts the argument, so the expected total follows the script rules
        // for numbers. The product is formed in 64 bits, as is the sum of the steps.
        ESValue asked = context.evaluate(QString(), QString::fromLatin1(milliseconds)).value;
        EXPECT_EQ(total, quint64(context.toUint32(asked)) * 1000u);
    }
}

TEST_F(ScriptObjectTest, EveryContextLoadsFilesRelativeToTheInstallation)
{
    // The process number keeps test programs running at the same time from sharing the file, which
    // has to lie in the installation directory itself.
    const QString name = QStringLiteral("zq-load-%1.js").arg(QCoreApplication::applicationPid());
    QFile file(rezovoDir() + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("var loadedFromInstallation = 'yes';\n");
    file.close();
    for (int round = 0; round < 2; ++round) {
        // Each round starts from an empty context, so the variable can come only from loading the
        // file again.
        ESContext fresh;
        ESContext::initialize(&fresh);
        window->initializeScriptContext(&fresh);
        const ESCompletion completion =
            fresh.evaluate(QString(), QStringLiteral("load('%1'); loadedFromInstallation").arg(name));
        EXPECT_EQ(completion.kind, ESCompletion::Normal);
        EXPECT_EQ(fresh.toString(completion.value), QStringLiteral("yes"));
    }
    file.remove();
}

TEST_F(ScriptObjectTest, TheBuiltInObjectsAreInstalledInOrder)
{
    QStringList order;
    const QStringList wanted = {QStringLiteral("Rezovo"), QStringLiteral("Script"), QStringLiteral("WScript"),
                                QStringLiteral("Debug"),  QStringLiteral("HSSys"),  QStringLiteral("BinaryFile"),
                                QStringLiteral("Build")};
    // Walks the slots of the global object in their stored order and skips those without an atom.
    // Comparing whole lists catches a missing or doubled object as well as a wrong order.
    for (const ESSlot& slot : context.globalObject->properties)
        if (slot.atom && wanted.contains(slot.atom->name))
            order.append(slot.atom->name);
    EXPECT_EQ(order, wanted);
    EXPECT_EQ(evaluate(QStringLiteral("Script.Arguments.length")), QStringLiteral("0"));
}

TEST_F(ScriptObjectTest, TheInvalidateSlotsEmitTheirSignals)
{
    int display = 0;
    int memory = 0;
    QObject::connect(window.get(), &RezovoWindow::invalidateDisplayWindows, [&] { ++display; });
    QObject::connect(window.get(), &RezovoWindow::invalidateMemoryWindows, [&] { ++memory; });
    // The signals are sent a different number of times, so two slots wired to each other's signal
    // would fail the counts.
    window->emit_invalidateDisplayWindows();
    window->emit_invalidateMemoryWindows();
    window->emit_invalidateMemoryWindows();
    EXPECT_EQ(display, 1);
    EXPECT_EQ(memory, 2);
}

} // namespace

TEST_F(ScriptObjectTest, RunsOfTheScriptSystemReachTheWindowWhileItLives)
{
    RezovoScriptSystem system;
    // The script system makes its own context, so the window's objects are reached without the
    // fixture's context. The result joins both values with a bar to fit one line of output.
    const QStringList lines = system.runScriptOutput(
        QStringLiteral("typeof Rezovo.Delay + '|' + Build.buildConfiguration()"), false, QString(), QString());
    EXPECT_EQ(lines, QStringList({QStringLiteral("function|") + window->buildConfiguration()}));
    EXPECT_FALSE(g_actions->javaScriptStopScript->isEnabled());
    // Destroying the window must clear the three global pointers, or a later script run would use
    // objects that are gone.
    window.reset();
    EXPECT_EQ(scriptMainWindow, nullptr);
    EXPECT_EQ(scriptProjectExplorer, nullptr);
    EXPECT_EQ(scriptDialogs, nullptr);
}
