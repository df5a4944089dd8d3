// libFuzzer entry for the target I/O server (fuzz_target_io with ZQ_FUZZ):
// the input chooses debug I/O requests, typed console input and the target
// memory they read; host paths and commands stay off; a broken rule aborts.
#include "tests/target/io/TargetIOExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string fault = targetio::exerciseTargetIO(data, size);
    if (!fault.empty()) {
        fprintf(stderr, "target I/O: %s\n", fault.c_str());
        abort();
    }
    return 0;
}
