// libFuzzer entry: text through the device-tree outline reader.
#include "OutlineHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    if (!outlineharness::runDeviceTreeOutline(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
