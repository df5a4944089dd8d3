// libFuzzer entry for downloaded news feeds (fuzz_feed with ZQ_FUZZ).
#include "tests/app/services/FeedInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runFeedInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
