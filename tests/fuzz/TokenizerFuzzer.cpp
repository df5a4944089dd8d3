// libFuzzer entry for every registered tokenizer on UTF-8 or UTF-16 lines
// (fuzz_tokenizer with ZQ_FUZZ).
#include "tests/editor/tokenizers/TokenizerInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runTokenizerInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
