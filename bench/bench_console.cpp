// 10,000 lines typed into the script console, each evaluated in the
// console's context and its value printed, beside duk evaluating the same
// lines and printing their values. CPU seconds on both sides; the ratio
// counter is ours over the anchor's (target: at most 2.0).
#include "BenchMainWindow.h"
#include "BenchSupport.h"
#include "app/script/ScriptWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The lines come in groups of four kinds. They use single quotes only, because the duk script
// wraps each one in a double-quoted eval string.
std::vector<std::string> consoleLines(int count)
{
    std::vector<std::string> lines;
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0:
            // As i is a multiple of 4 here, 25 names from v0 to v96 are reused in turn.
            lines.push_back("var v" + std::to_string(i % 100) + " = " + std::to_string(i) + " * 3 + 1");
            break;
        case 1:
            // This reads the variable set by the line before, so the order matters. For i = 5 it
            // reads v4, which is 4 * 3 + 1 = 13, and gives 13 % 7 + 1 = 7.
            lines.push_back("v" + std::to_string((i - 1) % 100) + " % 7 + 'x'.length");
            break;
        case 2:
            lines.push_back("'line ' + " + std::to_string(i) + " + ' of ' + [1, 2, 3].join('-')");
            break;
        default:
            lines.push_back("Math.max(" + std::to_string(i) + ", 5) > 10 ? 'big' : 'small'");
            break;
        }
    }
    return lines;
}

void BM_ConsoleLines(benchmark::State& state)
{
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    RezovoWindow* window = main.createWindow();
    installScriptConsole(window);
    // The lookup works only after the console has been installed; the cast gives null if the
    // window is absent or of another type.
    auto* script = qobject_cast<ScriptWindow*>(window->toolWindow(QStringLiteral("Script")));
    if (!script) {
        state.SkipWithError("no script console");
        return;
    }
    JavaScriptConsole* console = script->console();
    const std::vector<std::string> lines = consoleLines(fullOrSmoke(10000, 200));

    BenchTempDir dir("zq-bench-console");
    const std::string file = dir.path + "/lines.js";
    {
        std::ofstream out(file);
        out << "var __r;\n";
        // A var line evaluates to undefined and prints nothing; the other three kinds print their
        // value.
        for (const std::string& line : lines)
            out << "__r = eval(\"" << line << "\"); if (__r !== undefined) print(String(__r));\n";
    }
    const double anchor = bestChildCpuSeconds({"duk", file}, fullOrSmoke(3, 1));

    double seconds = 0;
    for (auto _ : state) {
        // Variables of the previous iteration are dropped before the clock starts.
        console->deleteContext();
        const double start = threadCpuSeconds();
        for (const std::string& line : lines)
            console->process(QString::fromStdString(line));
        // Only the last iteration's time survives the loop and enters the ratio.
        seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
    }
    state.counters["lines"] = double(lines.size());
    state.counters["ratio"] = anchor > 0 ? seconds / anchor : -1;
    state.SetLabel("anchor: duk evaluating and printing the same lines");
    main.destroyWindow();
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_ConsoleLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
