// The Forth interpreter on three programs: the recursive fib of gforth's
// fib.fs (n = 30), a DO-loop kernel and a sieve over a 2,000-cell CREATE'd
// array. Each runs in our interpreter (its definitions compiled outside the
// timing) and, as the same text, in pforth -q and gforth child processes,
// whose start-up on an empty program is subtracted; all times are CPU
// seconds. Our dialect has one cell per address unit, so ": CELLS ;" comes
// first in our interpreter only. The target: at most 5x pforth on each
// program (x_pforth <= 5); gforth is reported alongside.
// Two more: INCLUDED of a generated file of 20,000 definitions beside gforth
// loading the same file (target x_gforth <= 2; pforth is left out, it loads
// in quadratic time), and a CATCH/THROW loop beside gforth's, reported only (a
// caught exception unwinds the native stack here; pforth's CATCH inside a DO
// loop sums wrongly, so it is left out).
#include "forth/core/ForthInterpreter.h"
#include "forth/words/ForthWords.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ForthProgram {
    // Definitions, one per line; then the line that is timed.
    std::string definitions;
    std::string run;
    // What the run leaves on the stack.
    int64_t result;
};

int64_t fib(int n)
{
    return n < 2 ? 1 : fib(n - 1) + fib(n - 2);
}

ForthProgram fibProgram()
{
    const int n = fullOrSmoke(30, 15);
    return {": FIB DUP 2 < IF DROP 1 ELSE DUP 1- RECURSE SWAP 2 - RECURSE + THEN ;\n", std::to_string(n) + " FIB",
            fib(n)};
}

ForthProgram loopProgram()
{
    const int64_t n = fullOrSmoke(10000000, 10000);
    // Sum of i XOR 3 over 0..n-1: the pairs 4k..4k+3 map onto themselves.
    return {": KERNEL 0 SWAP 0 DO I 3 XOR + LOOP ;\n", std::to_string(n) + " KERNEL", n * (n - 1) / 2};
}

ForthProgram sieveProgram()
{
    const int64_t rounds = fullOrSmoke(200, 2);
    return {"2000 CONSTANT SIZE\n"
            "CREATE FLAGS SIZE CELLS ALLOT\n"
            ": PRIMES SIZE 0 DO 1 FLAGS I CELLS + ! LOOP 0 SIZE 2 DO FLAGS I CELLS + @ IF 1+ I I + BEGIN DUP SIZE < "
            "WHILE 0 OVER CELLS FLAGS + ! I + REPEAT DROP THEN LOOP ;\n"
            ": SIEVE 0 SWAP 0 DO PRIMES + LOOP ;\n",
            std::to_string(rounds) + " SIEVE", 303 * rounds};
}

std::string writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
    return path;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A reference system's CPU seconds for a program's run, its start-up on an
// empty program subtracted: the best of a few runs of each.
struct AnchorTime {
    double seconds = -1;
    std::string error;
};

AnchorTime anchorTime(const char* system, const ForthProgram& program)
{
    AnchorTime time;
    BenchTempDir dir("bench_forth");
    const std::string output = dir.path + "/output";
    // The result is printed after the timed line, so that a wrong run shows.
    const std::string text = program.definitions + program.run + "\n";
    std::vector<std::string> whole;
    std::vector<std::string> empty;
    if (std::string(system) == "pforth") {
        // pforth leaves when its input ends after the file.
        whole = {"pforth", "-q", writeFile(dir.path + "/program.fs", text + ". CR\n")};
        empty = {"pforth", "-q", writeFile(dir.path + "/empty.fs", "")};
    } else {
        whole = {"gforth", writeFile(dir.path + "/program.fs", text), "-e", ". cr bye"};
        empty = {"gforth", writeFile(dir.path + "/empty.fs", ""), "-e", "bye"};
    }
    double best = -1;
    double bestEmpty = -1;
    for (int i = 0; i < fullOrSmoke(3); ++i) {
        const double seconds = childCpuSeconds(whole, output.c_str());
        const double emptySeconds = childCpuSeconds(empty, (output + ".empty").c_str());
        if (seconds < 0 || emptySeconds < 0) {
            time.error = std::string(system) + " failed or is not installed (scripts/install-deps.sh installs it)";
            return time;
        }
        best = best < 0 ? seconds : std::min(best, seconds);
        bestEmpty = bestEmpty < 0 ? emptySeconds : std::min(bestEmpty, emptySeconds);
    }
    std::istringstream printed(readFile(output));
    std::string first;
    printed >> first;
    if (first != std::to_string(program.result)) {
        time.error = std::string(system) + " printed " + first + " instead of " + std::to_string(program.result);
        return time;
    }
    time.seconds = best > bestEmpty ? best - bestEmpty : 0;
    return time;
}

void runProgram(benchmark::State& state, const ForthProgram& program,
                const char* label = "anchor: pforth -q and gforth processes on the same text, CPU time less their "
                                    "start-up on an empty program; target x_pforth <= 5",
                bool withPforth = true)
{
    ForthInterpreter interp;
    registerForthWords(interp);
    std::string definitions = ": CELLS ;\n" + program.definitions;
    for (const QByteArray& line : QByteArray::fromStdString(definitions).split('\n')) {
        const QString error = interp.evaluate(line);
        if (!error.isEmpty()) {
            state.SkipWithError(("the definitions failed: " + error.toStdString()).c_str());
            return;
        }
    }
    const QByteArray run = QByteArray::fromStdString(program.run);
    double seconds = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        const QString error = interp.evaluate(run);
        seconds += processCpuSeconds() - start;
        if (!error.isEmpty() || interp.dataStack.depth() != 1 || interp.dataStack.at(0).value != program.result) {
            state.SkipWithError(("the run failed: " + error.toStdString()).c_str());
            return;
        }
        interp.dataStack.setDepth(0);
    }
    seconds /= double(state.iterations());

    static std::map<std::string, std::pair<AnchorTime, AnchorTime>> anchors;
    auto found = anchors.find(program.run);
    if (found == anchors.end()) {
        AnchorTime pforth;
        if (withPforth)
            pforth = anchorTime("pforth", program);
        found = anchors.emplace(program.run, std::make_pair(pforth, anchorTime("gforth", program))).first;
    }
    const AnchorTime& pforth = found->second.first;
    const AnchorTime& gforth = found->second.second;
    if ((withPforth && pforth.seconds < 0) || gforth.seconds < 0) {
        state.SkipWithError((gforth.error.empty() ? pforth.error : gforth.error).c_str());
        return;
    }
    state.counters["ms"] = seconds * 1000;
    state.counters["gforth_ms"] = gforth.seconds * 1000;
    state.counters["x_gforth"] = gforth.seconds > 0 ? seconds / gforth.seconds : -1;
    if (withPforth) {
        state.counters["pforth_ms"] = pforth.seconds * 1000;
        state.counters["x_pforth"] = pforth.seconds > 0 ? seconds / pforth.seconds : -1;
    }
    state.SetLabel(label);
}

void BM_ForthFib(benchmark::State& state)
{
    runProgram(state, fibProgram());
}
BENCHMARK(BM_ForthFib)->Unit(benchmark::kMillisecond);

void BM_ForthDoLoop(benchmark::State& state)
{
    runProgram(state, loopProgram());
}
BENCHMARK(BM_ForthDoLoop)->Unit(benchmark::kMillisecond);

void BM_ForthSieve(benchmark::State& state)
{
    runProgram(state, sieveProgram());
}
BENCHMARK(BM_ForthSieve)->Unit(benchmark::kMillisecond);

// 7 THROWs caught per round.
ForthProgram catchProgram()
{
    const int64_t n = fullOrSmoke(200000, 1000);
    return {": THROWS 7 THROW ;\n: CATCHES 0 SWAP 0 DO ['] THROWS CATCH + LOOP ;\n", std::to_string(n) + " CATCHES",
            7 * n};
}

void BM_ForthCatchThrow(benchmark::State& state)
{
    runProgram(state, catchProgram(),
               "anchor: a gforth process on the same text, CPU time less its start-up on an empty program; reported "
               "only",
               false);
}
BENCHMARK(BM_ForthCatchThrow)->Unit(benchmark::kMillisecond);

// Definitions with a conditional each; the last line leaves W<n-1>'s value.
std::string definitionsFile(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        const std::string index = std::to_string(i);
        text += ": W" + index + " " + index + " DUP 0< IF NEGATE THEN 1+ ;\n";
    }
    return text;
}

void BM_ForthIncludedDefinitions(benchmark::State& state)
{
    const int n = fullOrSmoke(20000, 200);
    BenchTempDir dir("bench_forth_included");
    const std::string path = writeFile(dir.path + "/words.fs", definitionsFile(n));
    const std::string last = "W" + std::to_string(n - 1);
    const QByteArray line = QByteArray::fromStdString("S\" " + path + "\" INCLUDED " + last);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto interp = std::make_unique<ForthInterpreter>();
        registerForthWords(*interp);
        state.ResumeTiming();
        const double start = processCpuSeconds();
        const QString error = interp->evaluate(line);
        seconds += processCpuSeconds() - start;
        if (!error.isEmpty() || interp->dataStack.depth() != 1 || interp->dataStack.at(0).value != n) {
            state.SkipWithError(("the inclusion failed: " + error.toStdString()).c_str());
            return;
        }
        state.PauseTiming();
        interp.reset();
        state.ResumeTiming();
    }
    seconds /= double(state.iterations());

    // gforth loads the same file; its start-up on an empty file is subtracted.
    const std::string output = dir.path + "/output";
    const std::string empty = writeFile(dir.path + "/empty.fs", "");
    double best = -1;
    double bestEmpty = -1;
    for (int i = 0; i < fullOrSmoke(3); ++i) {
        const double whole = childCpuSeconds({"gforth", path, "-e", last + " . cr bye"}, output.c_str());
        const double startUp = childCpuSeconds({"gforth", empty, "-e", "bye"});
        if (whole < 0 || startUp < 0) {
            state.SkipWithError("gforth failed or is not installed (scripts/install-deps.sh installs it)");
            return;
        }
        best = best < 0 ? whole : std::min(best, whole);
        bestEmpty = bestEmpty < 0 ? startUp : std::min(bestEmpty, startUp);
    }
    std::istringstream printed(readFile(output));
    std::string first;
    printed >> first;
    if (first != std::to_string(n)) {
        state.SkipWithError(("gforth printed " + first + " instead of " + std::to_string(n)).c_str());
        return;
    }
    const double gforth = best > bestEmpty ? best - bestEmpty : 0;
    state.counters["definitions"] = n;
    state.counters["ms"] = seconds * 1000;
    state.counters["gforth_ms"] = gforth * 1000;
    state.counters["x_gforth"] = gforth > 0 ? seconds / gforth : -1;
    state.SetLabel("anchor: gforth loading the same file, CPU time less its start-up on an empty file; target "
                   "x_gforth <= 2");
}
BENCHMARK(BM_ForthIncludedDefinitions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
