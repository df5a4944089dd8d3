// libFuzzer entry for the messages a second start sends to the running
// environment (fuzz_single_instance with ZQ_FUZZ).
#include "tests/app/services/SingleInstanceMessageHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runSingleInstanceMessageInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
