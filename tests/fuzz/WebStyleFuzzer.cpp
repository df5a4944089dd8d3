// libFuzzer entry for the style text of web dialogs and tool windows
// (fuzz_web_style with ZQ_FUZZ): parsing, the dialog size and place, and the
// dock site per perspective.
#include "tests/help/HelpInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runWebStyleInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
