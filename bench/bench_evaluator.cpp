// The DWARF expression evaluator on the eval fixture of the DWARF tests,
// memory from its image: 10,000 evaluations of the globals' expression table
// next to `gdb-multiarch -batch` running the same `output` commands on the
// same file, its start-up (the same run without commands) subtracted; and
// listVariables(2) over the FreeRTOS example built -O0 -g3, in rows per
// second. The tool's times are the CPU time of the child (user + system),
// the evaluator's the CPU time of this process. main prints the times per
// expression and the ratio at the end.
#include "tests/dwarf/EvaluatorExercise.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ZqPaths.h"
#include <unistd.h>

namespace {

#ifdef ZQ_DWARF_FIXTURE_DIR
const std::string kFixtureDir = ZQ_DWARF_FIXTURE_DIR;
#else
const std::string kFixtureDir;
#endif

const std::string kEval = kFixtureDir + "/eval/program.elf";
const std::string kFreeRtos = kFixtureDir + "/freertos-O0/program.elf";
// A smoke run evaluates each expression of the table once.
int evaluations()
{
    return fullOrSmoke(10000, evalexercise::globalExpressions().size());
}

bool present(const std::string& path)
{
    return !kFixtureDir.empty() && access(path.c_str(), R_OK) == 0;
}

// Microseconds per evaluation, by expression: this evaluator's and gdb's.
struct Times {
    std::vector<double> evaluator;
    std::vector<double> gdb;
    double evaluatorAll = 0;
    double gdbAll = 0;
};

Times& times()
{
    static Times result;
    return result;
}

// Evaluates the text as gdb's `output` shows it: a marker is read.
void evaluateOnce(ImageEvaluator& evaluator, const QString& text)
{
    ExpressionValue value = evaluator.evaluate(text);
    if (value.kind() == ExpressionValue::Marker)
        value = evaluator.markerValue(value.marker());
    benchmark::DoNotOptimize(value.kind());
    evaluator.releaseVarInfos();
}

// 10,000 evaluations (smoke: one per expression): each expression of the table its share of
// them in a row, each row timed.
void BM_EvaluateTable(benchmark::State& state)
{
    if (!present(kEval)) {
        state.SkipWithError("the eval fixture was not built");
        return;
    }
    const QStringList& table = evalexercise::globalExpressions();
    dwarffixtures::LoadedProgram program = dwarffixtures::loadProgram(kEval);
    ImageEvaluator evaluator(program.elf.get(), program.dwarf.get());
    std::vector<double> seconds(size_t(table.size()), 0);
    std::vector<int> counts(size_t(table.size()), 0);
    double total = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int which = 0; which < table.size(); ++which) {
            // The remainder of the division goes to the first expressions.
            const int share = evaluations() / table.size() + (which < evaluations() % table.size() ? 1 : 0);
            const double start = processCpuSeconds();
            try {
                for (int n = 0; n < share; ++n)
                    evaluateOnce(evaluator, table[which]);
            } catch (const ParserException& e) {
                state.SkipWithError((table[which] + QStringLiteral(": ") + e.message()).toStdString().c_str());
                return;
            }
            const double elapsed = processCpuSeconds() - start;
            seconds[size_t(which)] += elapsed;
            counts[size_t(which)] += share;
            iteration += elapsed;
        }
        total += iteration;
        state.SetIterationTime(iteration);
    }
    Times& result = times();
    result.evaluator.clear();
    for (size_t i = 0; i < seconds.size(); ++i)
        result.evaluator.push_back(seconds[i] / counts[i] * 1e6);
    result.evaluatorAll = total / double(state.iterations()) / evaluations() * 1e6;
    state.counters["us_per_expression"] = result.evaluatorAll;
}
BENCHMARK(BM_EvaluateTable)->UseManualTime()->Unit(benchmark::kMillisecond);

// gdb's CPU time for a command file of the expressions (each count times)
// less its time for an empty one, at least 0; -1 when gdb is missing or fails.
double gdbSeconds(const QStringList& expressions, int count, double& startUp)
{
    const std::string file = "/tmp/zq-bench-evaluator-" + std::to_string(getpid()) + ".gdb";
    const std::string empty = file + ".empty";
    {
        std::ofstream out(file);
        for (int n = 0; n < count; ++n) {
            for (const QString& text : expressions)
                out << "output " << text.toStdString() << "\necho \\n\n";
        }
        std::ofstream{empty};
    }
    auto run = [](const std::string& commands) {
        return childCpuSeconds(std::vector<std::string>{"gdb-multiarch", "-batch", "-nx", "-x", commands, kEval});
    };
    const double whole = run(file);
    startUp = run(empty);
    std::remove(file.c_str());
    std::remove(empty.c_str());
    // Few commands can take less than the noise of the start-up: 0, not a failure.
    return whole < 0 || startUp < 0 ? -1 : std::max(whole - startUp, 0.0);
}

// The same `output` commands in one gdb run.
void BM_GdbOutputTable(benchmark::State& state)
{
    if (!present(kEval)) {
        state.SkipWithError("the eval fixture was not built");
        return;
    }
    const QStringList& table = evalexercise::globalExpressions();
    double seconds = 0, startUps = 0;
    for (auto _ : state) {
        double startUp = 0;
        const double elapsed = gdbSeconds(table, evaluations() / int(table.size()), startUp);
        if (elapsed < 0) {
            state.SkipWithError("gdb-multiarch is missing or failed");
            return;
        }
        seconds += elapsed;
        startUps += startUp;
        state.SetIterationTime(elapsed);
    }
    const int made = evaluations() / int(table.size()) * int(table.size());
    times().gdbAll = seconds / double(state.iterations()) / made * 1e6;
    state.counters["startup_ms"] = startUps / double(state.iterations()) * 1e3;
    state.counters["us_per_expression"] = times().gdbAll;
    state.SetLabel("anchor: gdb-multiarch -batch output, start-up deducted (CPU)");
}
BENCHMARK(BM_GdbOutputTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3));

// Each expression alone, a thousand times in one gdb run.
void BM_GdbOutputPerExpression(benchmark::State& state)
{
    if (!present(kEval)) {
        state.SkipWithError("the eval fixture was not built");
        return;
    }
    const QStringList& table = evalexercise::globalExpressions();
    const int repeats = fullOrSmoke(1000);
    for (auto _ : state) {
        double total = 0;
        times().gdb.clear();
        for (const QString& text : table) {
            double startUp = 0;
            const double elapsed = gdbSeconds(QStringList{text}, repeats, startUp);
            if (elapsed < 0) {
                state.SkipWithError("gdb-multiarch is missing or failed");
                return;
            }
            times().gdb.push_back(std::max(elapsed, 0.0) / repeats * 1e6);
            total += elapsed;
        }
        state.SetIterationTime(total);
    }
}
BENCHMARK(BM_GdbOutputPerExpression)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The globals of the FreeRTOS program: rows per second.
void BM_ListGlobals(benchmark::State& state)
{
    if (!present(kFreeRtos)) {
        state.SkipWithError("the FreeRTOS fixture was not built");
        return;
    }
    dwarffixtures::LoadedProgram program = dwarffixtures::loadProgram(kFreeRtos);
    ImageEvaluator evaluator(program.elf.get(), program.dwarf.get());
    size_t rows = 0;
    double seconds = 0;
    for (auto _ : state) {
        RecordingBuilder builder;
        const double start = processCpuSeconds();
        evaluator.listVariables(2, &builder);
        evaluator.releaseVarInfos();
        const double elapsed = processCpuSeconds() - start;
        seconds += elapsed;
        rows = builder.rows.size();
        state.SetIterationTime(elapsed);
    }
    state.counters["rows"] = double(rows);
    state.counters["rows_per_second"] = seconds > 0 ? double(rows) * double(state.iterations()) / seconds : 0;
}
BENCHMARK(BM_ListGlobals)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (const int status = runBenchmarks(argc, argv))
        return status;
    const Times& result = times();
    const QStringList& table = evalexercise::globalExpressions();
    if (!result.evaluator.empty()) {
        std::printf("\n%-32s %12s %12s %8s\n", "expression", "evaluator us", "gdb us", "ratio");
        for (int i = 0; i < table.size(); ++i) {
            const double ours = result.evaluator[size_t(i)];
            const double theirs = size_t(i) < result.gdb.size() ? result.gdb[size_t(i)] : 0;
            std::printf("%-32s %12.2f %12.2f %8.1f\n", table[i].toStdString().c_str(), ours, theirs,
                        ours > 0 ? theirs / ours : 0);
        }
    }
    if (result.evaluatorAll > 0 && result.gdbAll > 0)
        std::printf("\nper expression: evaluator %.2f us, gdb %.2f us: %.1f times faster (target 10)\n",
                    result.evaluatorAll, result.gdbAll, result.gdbAll / result.evaluatorAll);
    return 0;
}
