// libFuzzer entry for the scan engine (fuzz_scan with ZQ_FUZZ): the input is
// a format, a NUL and the text to scan, read once from a text source and once
// through callbacks; a broken rule aborts.
#include "tests/target/io/FormattedIOExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string fault = formatexercise::exerciseScan(data, size);
    if (!fault.empty()) {
        fprintf(stderr, "scan engine: %s\n", fault.c_str());
        abort();
    }
    return 0;
}
