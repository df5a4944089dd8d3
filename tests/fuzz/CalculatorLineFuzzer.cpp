// libFuzzer entry for the calculator pad's lines (fuzz_calculator_line with
// ZQ_FUZZ).
#include "ToolsHarnesses.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    if (!toolsfuzz::runCalculatorLines(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
