// libFuzzer entry for provider error text and output lines in the
// explorer's log (fuzz_sourcecontrol_output with ZQ_FUZZ).
#include "SourceControlOutputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    if (!runSourceControlOutput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
