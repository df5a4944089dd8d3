// libFuzzer entry for package description files: load, every reader, save
// and read back (fuzz_package_description with ZQ_FUZZ).
#include "tests/packages/core/PackageInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runPackageDescriptionInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
