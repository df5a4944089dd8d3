// libFuzzer entry for the formatting styles file and the "Column Guides"
// text (fuzz_formatting_styles with ZQ_FUZZ), into a scratch settings store.
#include "tests/editor/language/LanguageInputHarness.h"
#include "tests/editor/tokenizers/TemporarySettings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporarySettings settings;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    if (!runFormattingStylesInput(input, environmentSettings()) || !runColumnGuidesInput(input))
        abort();
    return 0;
}
