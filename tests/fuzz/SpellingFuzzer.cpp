// libFuzzer entry for the spelling dictionary on arbitrary byte words
// (fuzz_spelling with ZQ_FUZZ).
#include "tests/editor/tokenizers/SpellingInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runSpellingInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
