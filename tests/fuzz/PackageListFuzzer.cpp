// libFuzzer entry for the package list: any XML read as installed
// descriptions and as the server's list, then every query and page kind
// (fuzz_package_list with ZQ_FUZZ).
#include "tests/packages/core/PackageInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runPackageListInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
