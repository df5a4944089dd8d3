// libFuzzer entry for the format engine (fuzz_format with ZQ_FUZZ): the
// input is a format, a NUL and the argument bytes; a broken rule aborts.
// Widths and precisions are not bounded here: the sinks count what passes
// their limit without storing or sending it, so time stays linear in the
// input and the 4096-position buffer.
#include "tests/target/io/FormattedIOExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string fault = formatexercise::exerciseFormat(data, size);
    if (!fault.empty()) {
        fprintf(stderr, "format engine: %s\n", fault.c_str());
        abort();
    }
    return 0;
}
