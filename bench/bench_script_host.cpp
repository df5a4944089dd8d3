// The host objects' call path next to their anchors:
// - 262,144 BinaryFile.peekUint32 calls over a 1 MiB image in a script loop,
//   beside duktape 2.7 running the same loop over a C function that peeks
//   the same image (CPU time in this process, best of 3 each; target: at
//   most duktape's time, x_anchor <= 1);
// - 200 HSSys.run("true", true) from a script, beside the same 200 commands
//   through runCommand (wall time, best of 5 alternating rounds each; target: within 5%,
//   x_anchor <= 1.05).
#include "qtx/RunCommand.h"
#include "script/engine/ESContext.h"
#include "script/host/BinaryFileESClass.h"
#include "script/host/HSSysESClass.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <duktape.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The allocation in sharedImage, the bound in duktapePeekUint32 and the length given to binaryFile
// all use this size. They must agree, because the full loop reads up to the last word, at offset
// 1048572.
constexpr uint32_t ImageSize = 1u << 20;

// The final expression statement makes s the script's completion value, which is how both engines
// hand back the sum. The modulus keeps s below 1000003, so adding a 32-bit value stays far under
// 2^53 and the arithmetic is exact in doubles. Equal images therefore give equal sums.
std::string peekLoop()
{
    // With a step of 4, 4096 bytes make 1024 calls.
    const int bytes = fullOrSmoke(int(ImageSize), 4096);
    return "var s = 0;\n"
           "for (var i = 0; i < " +
           std::to_string(bytes) +
           "; i += 4)\n"
           "    s = (s + BinaryFile.peekUint32(i)) % 1000003;\n"
           "s";
}

// The image both sides peek: bytes of a simple generator.
const uint8_t* sharedImage()
{
    // The static is filled once, by the first caller, and lives until the process ends. The
    // benchmark's memcpy makes that first call before any clock starts, so generating the bytes is
    // not charged to either engine.
    static uint8_t* image = [] {
        uint8_t* bytes = static_cast<uint8_t*>(std::malloc(ImageSize));
        uint32_t x = 12345;
        for (uint32_t i = 0; i < ImageSize; ++i) {
            // Unsigned overflow wraps modulo 2^32, so the sequence is the same on every run. The
            // first step gives 3554416254, whose bits 16 to 23 make the first byte 220.
            x = x * 1103515245u + 12345u;
            bytes[i] = uint8_t(x >> 16);
        }
        return bytes;
    }();
    return image;
}

// Counts the CPU time of all threads in this process and leaves out waiting. It suits the peek
// loops, where both interpreters run in this process.
double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Time spent in a child process does not show in this process's CPU clock, so the command
// benchmark uses elapsed time. Only differences between two readings mean anything.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// duktape's counterpart of BinaryFile.peekUint32(offset, littleEndian).
duk_ret_t duktapePeekUint32(duk_context* ctx)
{
    // The 32-bit offset is widened so that adding 4 cannot wrap: 0xFFFFFFFF + 4 stays above
    // ImageSize and is rejected.
    const uint64_t offset = duk_to_uint32(ctx, 0);
    // An omitted second argument arrives as undefined and means little-endian.
    const bool little = duk_is_undefined(ctx, 1) || duk_to_boolean(ctx, 1);
    // Returning 0 tells duktape there is no return value, so the script sees undefined.
    if (offset + 4 > ImageSize)
        return 0;
    const uint8_t* p = sharedImage() + offset;
    // Building the value byte by byte makes it independent of the host's byte order and of
    // alignment. Bytes 01 02 03 04 give 0x04030201 when little and 0x01020304 otherwise.
    const uint32_t value = little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                  : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
    duk_push_number(ctx, double(value));
    return 1;
}

// Each call creates and destroys its own heap, so no script state passes from one run to the next,
// and that work falls inside the time the caller measures.
std::string duktapePeekRun(const std::string& text)
{
    duk_context* ctx = duk_create_heap_default();
    duk_push_global_object(ctx);
    duk_push_object(ctx);
    // The argument count of 2 makes duktape pad a missing argument with undefined, which
    // duktapePeekUint32 relies on for its default.
    duk_push_c_function(ctx, duktapePeekUint32, 2);
    // Each put pops the value it stores, so -2 names the new object here and the global object on
    // the next line.
    duk_put_prop_string(ctx, -2, "peekUint32");
    duk_put_prop_string(ctx, -2, "BinaryFile");
    duk_pop(ctx);
    std::string result;
    // The protected call leaves either the result or the error on top of the stack, so both
    // branches read index -1.
    if (duk_peval_lstring(ctx, text.data(), text.size()) != 0)
        result = std::string("error: ") + duk_safe_to_string(ctx, -1);
    else
        result = duk_safe_to_string(ctx, -1);
    // The text was copied into result first, because the pointer from duk_safe_to_string belongs
    // to the heap destroyed here.
    duk_destroy_heap(ctx);
    return result;
}

// Runs in the caller's context, where the host objects stay installed between calls. The scripts
// reset their own variables at the start, so repeated runs give the same text.
std::string ourRun(ESContext& context, const std::string& text)
{
    const ESCompletion completion = context.evaluate(QStringLiteral("bench.js"), QString::fromStdString(text));
    return (completion.kind == ESCompletion::Throw ? "error: " : "") + context.toString(completion.value).toStdString();
}

// Takes seconds and shows milliseconds. An anchor that is zero or negative gives x_anchor -1
// instead of a division.
void report(benchmark::State& state, double ours, double anchor, const std::string& label)
{
    state.counters["ms"] = ours * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["x_anchor"] = anchor > 0 ? ours / anchor : -1;
    state.SetLabel(label);
}

void BM_BinaryFilePeekUint32(benchmark::State& state)
{
    const std::string text = peekLoop();
    BinaryFileESClass binaryFile;
    binaryFile.image = static_cast<uint8_t*>(std::malloc(ImageSize));
    // The host object gets a copy of its own, so both engines read equal bytes and their sums can
    // be compared.
    std::memcpy(binaryFile.image, sharedImage(), ImageSize);
    binaryFile.imageLength = ImageSize;
    ESContext context;
    ESContext::initialize(&context);
    binaryFile.install(&context);

    // Both engines run once untimed, and the benchmark stops with an error if their sums differ,
    // since times for different results would not be comparable.
    const std::string theirs = duktapePeekRun(text);
    const std::string ours = ourRun(context, text);
    if (ours != theirs) {
        state.SkipWithError(("results differ: ours " + ours + ", duktape " + theirs).c_str());
        return;
    }
    // -1 marks that nothing has been measured yet; the first round replaces it and later ones can
    // only lower it.
    double anchor = -1;
    for (int i = 0; i < fullOrSmoke(3); ++i) {
        const double start = cpuSeconds();
        benchmark::DoNotOptimize(duktapePeekRun(text));
        const double seconds = cpuSeconds() - start;
        anchor = anchor < 0 ? seconds : std::min(anchor, seconds);
    }
    double best = -1;
    for (auto _ : state) {
        const double start = cpuSeconds();
        benchmark::DoNotOptimize(ourRun(context, text));
        const double seconds = cpuSeconds() - start;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    report(state, best, anchor,
           "anchor: duktape 2.7 calling a C peek over the same image, CPU time in this process, best of 3; "
           "x_anchor = ours / duktape");
}

void BM_HSSysRun(benchmark::State& state)
{
    const int count = fullOrSmoke(200, 5);
    HSSysESClass hssys;
    ESContext context;
    ESContext::initialize(&context);
    hssys.install(&context);
    // Adding a comparison result adds 0 or 1, so the script yields the number of failed commands,
    // the same figure anchorRound returns.
    const std::string text = "var failed = 0;\n"
                             "for (var i = 0; i < " +
                             std::to_string(count) +
                             "; i++)\n"
                             "    failed += HSSys.run('true', true) != 0;\n"
                             "failed";
    const QStringList words{QStringLiteral("true")};
    auto anchorRound = [&] {
        int failed = 0;
        for (int i = 0; i < count; ++i)
            failed += runCommand(words, true, QString(), nullptr, nullptr) != 0;
        return failed;
    };
    // One untimed round of each side comes first; a single nonzero result ends the benchmark.
    if (ourRun(context, text) != "0" || anchorRound() != 0) {
        state.SkipWithError("true did not run");
        return;
    }
    double anchor = -1;
    double best = -1;
    // The benchmark is registered with one iteration, so the inner loop alone decides how many
    // rounds are timed.
    for (auto _ : state) {
        // Rounds alternate, so that a busy machine weighs on both sides.
        for (int round = 0; round < fullOrSmoke(5); ++round) {
            double start = wallSeconds();
            benchmark::DoNotOptimize(anchorRound());
            const double theirs = wallSeconds() - start;
            anchor = anchor < 0 ? theirs : std::min(anchor, theirs);
            start = wallSeconds();
            benchmark::DoNotOptimize(ourRun(context, text));
            const double ours = wallSeconds() - start;
            best = best < 0 ? ours : std::min(best, ours);
        }
    }
    report(state, best, anchor,
           "anchor: the same " + std::to_string(count) +
               " commands through runCommand, wall time, best of 5 alternating rounds; x_anchor = ours / runCommand");
}

} // namespace

// The iteration count is worked out during static initialisation, before main runs. Three
// iterations match the three anchor runs, so both minimums come from equally many tries.
BENCHMARK(BM_BinaryFilePeekUint32)->Unit(benchmark::kMillisecond)->Iterations(smokeRun() ? 1 : 3)->UseRealTime();
BENCHMARK(BM_HSSysRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
