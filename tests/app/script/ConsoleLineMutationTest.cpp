// Mutated console lines: every one ends under the watchdog, the prompt
// returns, and the console keeps working.

#include "ConsoleLineHarness.h"
#include "MainWindowTestSupport.h"

#include "ByteMutator.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class ConsoleLineMutationTest : public windowtest::MainWindowTest {};

// Feeds damaged lines to one console, so state left by one line, such as a redefined function,
// carries over to the next until runConsoleLine replaces the context for its memory use.
TEST_F(ConsoleLineMutationTest, MutatedLinesAlwaysEnd)
{
    makeWindow();
    installScriptConsole(window.get());
    auto* script = qobject_cast<ScriptWindow*>(window->toolWindow(QStringLiteral("Script")));
    ASSERT_NE(script, nullptr);
    JavaScriptConsole* console = script->console();
    const QByteArray seeds[] = {
        "var a = [1, 2, 3]; for (var i = 0; i < a.length; i++) a[i] = a[i] * 2; a.join()",
        "function f(n) { return n < 2 ? n : f(n - 1) + f(n - 2); } f(15)",
        "var o = {x: 1, y: 'two'}; o.x + o.y.length",
        "Rezovo.Delay(0); Script.Arguments.length",
    };
    ByteMutator mutator(
        {"", "while(1)", "for(;;)", "{", "}", "(", ")", "f(", "s=s+s;", "'", "\\", "\n", "new ", "Rezovo.Delay(1)"},
        {32, 20}, 114);
    const std::clock_t start = std::clock();
    // The four seeds take turns, 75 rounds each, less the rounds skipped for a long delay.
    for (int i = 0; i < 300; ++i) {
        const QByteArray input = mutator.mutate(seeds[i % 4]);
        // A long pause is no hang, but it would make the run slow.
        if (input.contains("Delay(") && !input.contains("Delay(0)") && !input.contains("Delay(1)"))
            continue;
        ASSERT_TRUE(consolelines::runConsoleLine(console, input)) << input.toStdString();
    }
    // clock() counts processor time, so time spent sleeping in a delay does not use up this bound.
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 120.0);
    // Earlier lines may have changed any global, so the closing check starts from a new context.
    console->deleteContext();
    console->setPollLimit(0);
    console->process(QStringLiteral("6 * 7"));
    EXPECT_TRUE(console->text(false).endsWith(QStringLiteral("42\n>")));
}

} // namespace
