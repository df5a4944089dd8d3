// libFuzzer entry for file-pattern texts through the name filter and the wildcard patterns (fuzz_filenamefilter with
// ZQ_FUZZ).
#include "FindMatchHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    if (!runFileNameFilterInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
