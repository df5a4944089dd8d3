// libFuzzer entry for the harness ZQ_HARNESS names (one executable each).
#include "Harnesses.h"
#include "MemoryTempDirectory.h"

#include <cstdio>
#include <cstdlib>

namespace {

// libFuzzer runs the initialiser before the first input, so this is set whenever an input arrives.
const Harness* g_harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    preferMemoryTempDirectory();
    prepareHarnesses();
    g_harness = findHarness(ZQ_HARNESS);
    if (!g_harness) {
        fprintf(stderr, "no harness %s\n", ZQ_HARNESS);
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A limit of 0 means none: ldscript takes any size, while cdt skips inputs above 32768 bytes.
    if (g_harness->maxFuzzBytes && size > g_harness->maxFuzzBytes)
        return 0;
    g_harness->run(data, size);
    return 0;
}
