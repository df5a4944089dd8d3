// libFuzzer entry for the STAPL player (fuzz_stapl with ZQ_FUZZ): any text,
// one character per byte, is compiled and checked and, when clean, run on a
// software JTAG chain with a step budget. The log then holds errors or a
// run, printed output stays within the budget, every scan starts where the
// JTAG interface expects it, and every tree node is freed.
#include "target/stapl/STAPLCompiler.h"
#include "target/stapl/STAPLExecutor.h"
#include "target/stapl/STAPLLog.h"
#include "target/stapl/STAPLTree.h"

#include "tests/target/RecordingHelper.h"
#include "tests/target/SoftJtagChain.h"

#include <cstdio>
#include <cstdlib>

namespace {

const int64_t stepBudget = 20000;

SoftJtagTarget& chainTarget()
{
    static RecordingHelper helper;
    static SoftJtagTarget target(&helper, {{0x3BA00477, 4, 1, 0xE}, {0, 5, 1, 0xE}, {0x4BA00477, 4, 1, 0xE}});
    return target;
}

[[noreturn]] void fail(const char* what, long long value)
{
    fprintf(stderr, "stapl: %s (%lld)\n", what, value);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A program of a few procedures reaches every part of the player; long
    // device tables only make each run slower.
    if (size > 32 * 1024)
        return 0;
    SoftJtagTarget& target = chainTarget();
    target.connected = true;
    target.misplacedScans = 0;
    setCurrentTargetInterface(&target);
    STAPLLog log;
    STAPLExecutor executor(log);
    executor.setStepBudget(stepBudget);
    STAPLCompiler compiler;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<int>(size));
    runStaplDocument(executor, compiler, QStringLiteral("fuzz.jam"), text);
    if (STAPLTree::registrySize() != 0)
        fail("nodes left after the run", STAPLTree::registrySize());
    if (target.misplacedScans != 0)
        fail("scans outside Run-Test/Idle", target.misplacedScans);
    bool executed = false;
    bool compiled = false;
    long long printed = 0;
    for (const STAPLLog::Entry& entry : log.entries()) {
        compiled = compiled || (entry.kind == STAPLLog::Message && entry.text == QLatin1String("Parsing successful"));
        if (entry.kind == STAPLLog::GroupStart && entry.text == QLatin1String("Executing script"))
            executed = true;
        else if (executed && entry.kind == STAPLLog::Message)
            printed += entry.text.size();
    }
    if (!compiled && (log.errorCount() == 0 || executed))
        fail("a failed compile without errors, or run", log.errorCount());
    if (executed && log.errorCount() > 1)
        fail("a run with more than one error", log.errorCount());
    if (printed > stepBudget)
        fail("printed beyond the step budget", printed);
    setCurrentTargetInterface(nullptr);
    return 0;
}
