// libFuzzer entry for search patterns, flag bits and texts through the matcher (fuzz_findmatch with ZQ_FUZZ).
#include "FindMatchHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    if (!runFindMatchInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
