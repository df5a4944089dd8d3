// The calculator pad's state machine on one line of 100,000 tokens (numbers
// in every form, arithmetic, bit and stack commands). No external program
// does this work, so there is no anchor: the target is under 50 ms.
#include "BenchSupport.h"
#include "windows/tools/calculator/RadozurState.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString tokenLine(int count)
{
    // Balanced: every cycle leaves the stack as deep as it found it.
    static const char* const words[] = {"$ff", "#12", "+",   "%101", "0x7f", "xor",  "1234", "*",   "dup",
                                        "-",   "not", "neg", "3",    "mod",  "swap", "or",   "drop"};
    QString line;
    line.reserve(count * 5);
    for (int i = 0; i < count; ++i) {
        line += QLatin1String(words[i % (sizeof words / sizeof *words)]);
        line += QLatin1Char(' ');
    }
    return line;
}

void BM_CalculatorLine(benchmark::State& state)
{
    const int count = fullOrSmoke(100000, 1000);
    const QString line = QStringLiteral(":dec 1 2 3 ") + tokenLine(count);
    double seconds = 0;
    for (auto _ : state) {
        RadozurState calculator;
        QString failure;
        const double start = threadCpuSeconds();
        const bool ok = calculator.processLine(line, &failure);
        seconds = threadCpuSeconds() - start;
        if (!ok)
            std::fprintf(stderr, "line failed: %s\n", failure.toLocal8Bit().constData());
        state.SetIterationTime(seconds);
    }
    state.counters["tokens"] = double(count);
    state.counters["ms"] = seconds * 1e3;
    state.SetLabel("anchor: none, no external program does this work (target < 50 ms)");
}
BENCHMARK(BM_CalculatorLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
