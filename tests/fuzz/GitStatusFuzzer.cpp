// libFuzzer entry for the git provider's status reader (fuzz_git_status with
// ZQ_FUZZ).
#include "SourceControlHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runGitStatus(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
