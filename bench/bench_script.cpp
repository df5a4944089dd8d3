// The script engine next to duktape 2.7 (Debian's duktape-dev, linked into
// this benchmark only), on the same texts: fib(27), a 3-million-iteration
// arithmetic loop, a 1-million-iteration loop over a 6-property object,
// building and joining 20,000 strings, sorting 5,000 numbers with a
// comparator, indexOf, substring and split over a 100 KB text, the
// allocating shapes (a binary tree of depth 16 built and walked, an
// Array(100000) filled, 3-D vector objects made in a loop, 100,000 string
// appends by +=, the recursive tak), each run in a fresh context / heap, and
// the compile of a generated 1 MB script.
// Both sides are timed in this process on CPU time, each by its best run and
// net of making and running an empty program in a fresh context / heap.
// The target: at most 1.5 times duktape's time on each (x_anchor <= 1.5), 3
// times on the two array workloads, 2 times on the allocating shapes.
#include "script/engine/ESCompiler.h"
#include "script/engine/ESContext.h"

#include "BenchSupport.h"
#include "DuktapeRun.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

struct Workload {
    const char* name;
    std::string text;
    const char* expected; // the completion value's text
};

Workload fibWorkload()
{
    const int n = fullOrSmoke(27, 15);
    return {"fib", "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\nfib(" + std::to_string(n) + ")",
            smokeRun() ? "610" : "196418"};
}

Workload arithmeticWorkload()
{
    const int n = fullOrSmoke(3000000, 3000);
    return {"arithmetic",
            "function loop(n) {\n"
            "    var s = 0;\n"
            "    for (var i = 0; i < n; i++)\n"
            "        s = (s + i * 7) % 1000003;\n"
            "    return s;\n"
            "}\n"
            "loop(" +
                std::to_string(n) + ")",
            nullptr};
}

Workload objectWorkload()
{
    const int n = fullOrSmoke(1000000, 1000);
    return {"object",
            "function loop(n) {\n"
            "    var o = {a: 1, b: 2, c: 3, d: 4, e: 5, f: 6};\n"
            "    var s = 0;\n"
            "    for (var i = 0; i < n; i++) {\n"
            "        s = s + o.f;\n"
            "        o.a = i;\n"
            "    }\n"
            "    return s + o.b + o.c + o.d + o.e;\n"
            "}\n"
            "loop(" +
                std::to_string(n) + ")",
            nullptr};
}

// The text of about 100 KB that the string workloads search, made by doubling.
const char* const kHundredKilobytes = "var t = \"lorem ipsum dolor sit amet, consectetur adipiscing elit \";\n"
                                      "while (t.length < 100000) t = t + t;\n";

// Building 20,000 strings into an array and joining them.
Workload joinWorkload()
{
    const int n = fullOrSmoke(20000, 200);
    return {"join",
            "function build(n) {\n"
            "    var a = [];\n"
            "    for (var i = 0; i < n; i++)\n"
            "        a.push(\"item\" + i);\n"
            "    var text = a.join(\",\");\n"
            "    return text.length + \":\" + a.length;\n"
            "}\n"
            "build(" +
                std::to_string(n) + ")",
            nullptr};
}

// Sorting 5,000 pseudo-random numbers with a comparator.
Workload sortWorkload()
{
    const int n = fullOrSmoke(5000, 100);
    return {"sort",
            "function sortNumbers(n) {\n"
            "    var a = [];\n"
            "    var x = 12345;\n"
            "    for (var i = 0; i < n; i++) {\n"
            "        x = (x * 69069 + 1) % 4294967296;\n"
            "        a[i] = x % 1000000;\n"
            "    }\n"
            "    a.sort(function(p, q) { return p - q; });\n"
            "    var out = 0;\n"
            "    for (var k = 1; k < n; k++)\n"
            "        if (a[k - 1] > a[k]) out++;\n"
            "    return out + \":\" + a[0] + \":\" + a[n - 1];\n"
            "}\n"
            "sortNumbers(" +
                std::to_string(n) + ")",
            nullptr};
}

Workload indexOfWorkload()
{
    return {"indexOf",
            std::string(kHundredKilobytes) +
                "var n = 0;\n"
                "for (var p = t.indexOf(\"elit\"); p >= 0; p = t.indexOf(\"elit\", p + 1))\n"
                "    n++;\n"
                "n + \" \" + t.indexOf(\"absent\") + \" \" + t.lastIndexOf(\"lorem\")",
            nullptr};
}

Workload substringWorkload()
{
    return {"substring",
            std::string(kHundredKilobytes) + "var n = 0;\n"
                                             "for (var i = 0; i < t.length; i += 3)\n"
                                             "    if (t.substring(i, i + 5) == \"ipsum\")\n"
                                             "        n++;\n"
                                             "n",
            nullptr};
}

Workload splitWorkload()
{
    return {"split",
            std::string(kHundredKilobytes) + "var words = t.split(\" \");\n"
                                             "var parts = t.split(\"sit\");\n"
                                             "words.length + \" \" + parts.length + \" \" + words[words.length - 2]",
            nullptr};
}

// A binary tree of depth 16 (131,071 objects) built and counted.
Workload treeWorkload()
{
    const int depth = fullOrSmoke(16, 6);
    return {"tree",
            "function Node(left, right) { this.left = left; this.right = right; }\n"
            "function make(depth) {\n"
            "    return depth == 0 ? new Node(null, null) : new Node(make(depth - 1), make(depth - 1));\n"
            "}\n"
            "function count(node) { return node.left == null ? 1 : 1 + count(node.left) + count(node.right); }\n"
            "count(make(" +
                std::to_string(depth) + "))",
            smokeRun() ? "127" : "131071"};
}

// An array made with its length, filled in index order and summed.
Workload arrayFillWorkload()
{
    const int n = fullOrSmoke(100000, 1000);
    return {"arrayFill",
            "function fill(n) {\n"
            "    var a = Array(n);\n"
            "    for (var i = 0; i < n; i++)\n"
            "        a[i] = i * 2;\n"
            "    var s = 0;\n"
            "    for (var k = 0; k < n; k++)\n"
            "        s += a[k];\n"
            "    return s + \":\" + a.length;\n"
            "}\n"
            "fill(" +
                std::to_string(n) + ")",
            nullptr};
}

// Small objects made in a loop: 3-D vector arithmetic, three objects a turn.
Workload vectorWorkload()
{
    const int n = fullOrSmoke(100000, 1000);
    return {"vectors",
            "function Vec(x, y, z) { this.x = x; this.y = y; this.z = z; }\n"
            "Vec.prototype.plus = function(o) { return new Vec(this.x + o.x, this.y + o.y, this.z + o.z); };\n"
            "Vec.prototype.times = function(k) { return new Vec(this.x * k, this.y * k, this.z * k); };\n"
            "Vec.prototype.dot = function(o) { return this.x * o.x + this.y * o.y + this.z * o.z; };\n"
            "function run(n) {\n"
            "    var sum = new Vec(0, 0, 0);\n"
            "    for (var i = 0; i < n; i++)\n"
            "        sum = sum.plus(new Vec(i % 7, i % 11, i % 13).times(0.5));\n"
            "    return sum.dot(new Vec(1, 1, 1));\n"
            "}\n"
            "run(" +
                std::to_string(n) + ")",
            nullptr};
}

// A string built by 100,000 appends.
Workload appendWorkload()
{
    const int n = fullOrSmoke(100000, 1000);
    return {"append",
            "function build(n) {\n"
            "    var s = \"\";\n"
            "    for (var i = 0; i < n; i++)\n"
            "        s += \"ab\";\n"
            "    return s.length + \":\" + s.charAt(n);\n"
            "}\n"
            "build(" +
                std::to_string(n) + ")",
            nullptr};
}

// The recursive tak function: 63,609 calls three arguments deep.
Workload takWorkload()
{
    return {
        "tak",
        "function tak(x, y, z) { return y >= x ? z : tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)); }\n" +
            std::string(smokeRun() ? "tak(12, 8, 4)" : "tak(18, 12, 6)"),
        nullptr};
}

// About the given size of script text: functions with loops, conditions,
// object and array literals and strings, each called once at top level.
std::string generatedScript(size_t bytes)
{
    std::string text;
    char block[600];
    for (int i = 0; text.size() < bytes; ++i) {
        snprintf(block, sizeof block,
                 "function f%d(a, b) {\n"
                 "    var c = a + b * %d;\n"
                 "    if (c > %d) {\n"
                 "        c = c - 1;\n"
                 "    } else {\n"
                 "        c = c + 2;\n"
                 "    }\n"
                 "    for (var i = 0; i < 10; i++)\n"
                 "        c += i;\n"
                 "    var o = {x: c, y: \"s%d\", z: [1, 2, %d]};\n"
                 "    while (c > 100) c = c >> 1;\n"
                 "    return o.x + o.z[2];\n"
                 "}\n"
                 "r%d = f%d(%d, 2);\n",
                 i, i % 97, i % 1000, i, i, i, i, i);
        text += block;
    }
    return text;
}

// The completion value's text of a script in a fresh duktape heap, or an error.
std::string duktapeRun(const std::string& text)
{
    duk_context* ctx = duk_create_heap_default();
    const std::string result = duktapeEvaluate(ctx, text);
    duk_destroy_heap(ctx);
    return result;
}

std::string ourRun(const std::string& text)
{
    ESContext context;
    ESContext::initialize(&context);
    try {
        const ESCompletion completion = context.evaluate(QStringLiteral("bench.js"), QString::fromStdString(text));
        const QString value = context.toString(completion.value);
        return (completion.kind == ESCompletion::Throw ? "error: " : "") + value.toStdString();
    } catch (const ESFatalError& e) {
        return "fatal: " + e.message.toStdString();
    } catch (const ESException&) {
        return "error: the completion value does not convert";
    }
}

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Duktape's CPU seconds per run of the function, the best of a few rounds.
template <class F> double anchorSeconds(F&& run)
{
    const int rounds = fullOrSmoke(3);
    double best = -1;
    for (int i = 0; i < rounds; ++i) {
        const double start = cpuSeconds();
        run();
        const double seconds = cpuSeconds() - start;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}

// Both sides by their best run, so that a busy machine weighs on neither alone.
void report(benchmark::State& state, double ourBest, double anchor, const char* what)
{
    state.counters["ms"] = ourBest * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? ourBest / anchor : -1;
    state.SetLabel(std::string("anchor: duktape 2.7 ") + what +
                   ", CPU time in this process; x_anchor = ours / duktape");
}

// The start-up both sides pay on every run: a fresh context or heap running
// an empty program, by the best of a few rounds.
double ourStartSeconds()
{
    static const double seconds = anchorSeconds([] { benchmark::DoNotOptimize(ourRun("0")); });
    return seconds;
}

double duktapeStartSeconds()
{
    static const double seconds = anchorSeconds([] { benchmark::DoNotOptimize(duktapeRun("0")); });
    return seconds;
}

void runWorkload(benchmark::State& state, const Workload& workload)
{
    const std::string theirs = duktapeRun(workload.text);
    const std::string ours = ourRun(workload.text);
    if (ours != theirs || (workload.expected && ours != workload.expected)) {
        const std::string error = "results differ: ours " + ours + ", duktape " + theirs;
        state.SkipWithError(error.c_str());
        return;
    }
    const double anchor = std::max(
        anchorSeconds([&] { benchmark::DoNotOptimize(duktapeRun(workload.text)); }) - duktapeStartSeconds(), 1e-6);
    double best = -1;
    for (auto _ : state) {
        const double start = cpuSeconds();
        benchmark::DoNotOptimize(ourRun(workload.text));
        const double seconds = cpuSeconds() - start;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    report(state, std::max(best - ourStartSeconds(), 1e-6), anchor, "peval in a fresh heap net of start-up, best of 3");
}

void BM_ScriptFib(benchmark::State& state)
{
    runWorkload(state, fibWorkload());
}

void BM_ScriptArithmeticLoop(benchmark::State& state)
{
    runWorkload(state, arithmeticWorkload());
}

void BM_ScriptObjectLoop(benchmark::State& state)
{
    runWorkload(state, objectWorkload());
}

void BM_ScriptArrayJoin(benchmark::State& state)
{
    runWorkload(state, joinWorkload());
}

void BM_ScriptArraySort(benchmark::State& state)
{
    runWorkload(state, sortWorkload());
}

void BM_ScriptStringIndexOf(benchmark::State& state)
{
    runWorkload(state, indexOfWorkload());
}

void BM_ScriptStringSubstring(benchmark::State& state)
{
    runWorkload(state, substringWorkload());
}

void BM_ScriptStringSplit(benchmark::State& state)
{
    runWorkload(state, splitWorkload());
}

void BM_ScriptTree(benchmark::State& state)
{
    runWorkload(state, treeWorkload());
}

void BM_ScriptArrayFill(benchmark::State& state)
{
    runWorkload(state, arrayFillWorkload());
}

void BM_ScriptVectors(benchmark::State& state)
{
    runWorkload(state, vectorWorkload());
}

void BM_ScriptStringAppend(benchmark::State& state)
{
    runWorkload(state, appendWorkload());
}

void BM_ScriptTak(benchmark::State& state)
{
    runWorkload(state, takWorkload());
}

// Compiling only: our compiler into a fresh context, duktape's compile into a
// fresh heap; making the context or heap is not timed.
void BM_ScriptCompile(benchmark::State& state)
{
    const std::string text = generatedScript(smokeRun() ? 20000 : 1000000);
    const QString source = QString::fromStdString(text);
    auto duktapeCompile = [&](bool* ok) {
        duk_context* ctx = duk_create_heap_default();
        const double start = cpuSeconds();
        const bool compiled = duk_pcompile_lstring(ctx, 0, text.data(), text.size()) == 0;
        const double seconds = cpuSeconds() - start;
        if (ok)
            *ok = compiled;
        duk_destroy_heap(ctx);
        return seconds;
    };
    auto ourCompile = [&](std::string* error) {
        ESContext context;
        ESContext::initialize(&context);
        const double start = cpuSeconds();
        try {
            ESCompiler compiler(&context);
            compiler.parseScript(source);
            delete compiler.compileProgram();
        } catch (const ESException& e) {
            if (error)
                *error = "a script error: " + context.toString(e.value).toStdString();
        } catch (const ESFatalError& e) {
            if (error)
                *error = "fatal: " + e.message.toStdString();
        }
        return cpuSeconds() - start;
    };
    bool ok = false;
    duktapeCompile(&ok);
    std::string error;
    ourCompile(&error);
    if (!ok || !error.empty()) {
        error = "the generated script does not compile: " + (ok ? error : std::string("in duktape"));
        state.SkipWithError(error.c_str());
        return;
    }
    double anchor = -1;
    for (int i = 0; i < fullOrSmoke(3); ++i) {
        const double seconds = duktapeCompile(nullptr);
        anchor = anchor < 0 ? seconds : std::min(anchor, seconds);
    }
    double best = -1;
    for (auto _ : state) {
        const double seconds = ourCompile(nullptr);
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    report(state, best, anchor, "duk_pcompile_lstring in a fresh heap, best of 3");
}

} // namespace

// Three rounds of ours, as of duktape (one in a smoke run).
BENCHMARK(BM_ScriptFib)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptArithmeticLoop)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptObjectLoop)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptArrayJoin)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptArraySort)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptStringIndexOf)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptStringSubstring)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptStringSplit)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptTree)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptArrayFill)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptVectors)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptStringAppend)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptTak)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_ScriptCompile)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK_MAIN();
