// libFuzzer entry for the location-expression machine (fuzz_locexpr with
// ZQ_FUZZ): a flags byte, an optional frame-base block, then the expression,
// run on a target of fixed values. It must end, in bounded time, on any input.
#include "tests/dwarf/LocationExpressionExercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    locexprexercise::exercise(data, size);
    return 0;
}
