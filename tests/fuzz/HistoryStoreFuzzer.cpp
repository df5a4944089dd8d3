// libFuzzer entry for the history store's setting text (fuzz_history_store with ZQ_FUZZ).
#include "tests/app/services/HistoryStoreInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runHistoryStoreInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
