// libFuzzer entry for the target interface's memory operations
// (fuzz_target_memory_ops with ZQ_FUZZ): the input chooses a sequence of
// range, lock, erase, download, verify and upload operations with block
// sizes, cancel points and memory failures; a broken rule aborts.
#include "tests/target/MemoryOpsExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string fault = exerciseMemoryOps(data, size);
    if (!fault.empty()) {
        fprintf(stderr, "memory operations: %s\n", fault.c_str());
        abort();
    }
    return 0;
}
