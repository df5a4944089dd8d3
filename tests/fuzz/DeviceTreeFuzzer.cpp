// libFuzzer entry for the explorer's device-tree tokenizer, readers and overlay writer (fuzz_devicetree with ZQ_FUZZ).
#include "ExplorerTextHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    if (!runDeviceTreeInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
