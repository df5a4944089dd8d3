// libFuzzer entry for the installation's source-control provider list
// (fuzz_provider_list with ZQ_FUZZ).
#include "SourceControlHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runProviderList(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
