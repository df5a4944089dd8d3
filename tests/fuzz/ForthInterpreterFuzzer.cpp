// libFuzzer entry for the Forth interpreter (fuzz_forth with ZQ_FUZZ): the
// bytes split into lines and run on a fresh interpreter with every built-in
// word (those that reach files shadowed) and a step budget. Every line ends
// in a result or one reported error that leaves no definition, control-flow
// record or loop frame open.
#include "tests/forth/ForthInputRun.h"

#include <cstdio>
#include <cstdlib>

namespace {

const int64_t stepBudget = 20000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each run makes a fresh interpreter; long texts only make it slower.
    if (size > 16 * 1024)
        return 0;
    const ForthInputRun run =
        runForthInput(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), stepBudget);
    if (!run.failure.empty()) {
        fprintf(stderr, "forth: %s\n", run.failure.c_str());
        abort();
    }
    return 0;
}
