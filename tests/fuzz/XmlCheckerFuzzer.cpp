// libFuzzer entry for the markup syntax checker on arbitrary bytes
// (fuzz_xmlchecker with ZQ_FUZZ).
#include "tests/editor/tokenizers/XmlCheckerInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runXmlCheckerInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
