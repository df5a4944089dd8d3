// libFuzzer entry for editing operations through the binary editor's model
// (fuzz_binaryedit with ZQ_FUZZ).
#include "BinaryEditHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    if (!runBinaryEdit(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
