// libFuzzer entry for downloaded release lists (fuzz_release_list with
// ZQ_FUZZ): the list read and the offered release checked.
#include "tests/help/panels/ReleaseListHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runReleaseListInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
