// libFuzzer entry for the disassembly listing (fuzz_listing with ZQ_FUZZ):
// a mode byte, a base address and bytes as target memory through the
// disassembly window, which must end with every line bounded
// (tests/debugger/ListingExercise.h).
#include "tests/debugger/ListingExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!listingexercise::exercise(data, size))
        abort();
    return 0;
}
