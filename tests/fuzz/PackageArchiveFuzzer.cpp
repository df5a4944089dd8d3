// libFuzzer entry for package archives: open, list, read and unpack every
// member into a temporary directory (fuzz_package_archive with ZQ_FUZZ).
#include "tests/packages/core/PackageInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runPackageArchiveInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
