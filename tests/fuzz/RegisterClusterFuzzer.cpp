// libFuzzer entry for the order and clusters of the registers window's
// groups popup (fuzz_register_cluster with ZQ_FUZZ): one group name a line;
// every name must land in exactly one cluster, in the comparison's order,
// and every peripheral column must hold at most 24 sliders.
#include "RegisterViewHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!registerview::clustersHold(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
