// libFuzzer entry for memory images loaded through the memory window
// (fuzz_memoryload with ZQ_FUZZ; layout in MemoryLoadHarness.h).
#include "MemoryLoadHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    if (!runMemoryLoad(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
