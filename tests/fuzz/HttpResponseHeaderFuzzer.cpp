// libFuzzer entry for the threaded downloader's response header handling
// (fuzz_http_response_header with ZQ_FUZZ).
#include "tests/packages/downloads/DownloadInputHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runHttpResponseHeaderInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
