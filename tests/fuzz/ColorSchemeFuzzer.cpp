// libFuzzer entry for the stored colour-scheme text (fuzz_colorscheme with ZQ_FUZZ).
#include "tests/gui/core/ColorSchemeInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runColorSchemeInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
