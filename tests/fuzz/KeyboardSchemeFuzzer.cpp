// libFuzzer entry for the keyboard map file (fuzz_keyboard with ZQ_FUZZ).
#include "tests/gui/commands/KeyboardSchemeInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runKeyboardSchemeInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
