// libFuzzer entry for project-template files through the new project
// wizard's reading and creation (fuzz_projecttemplate with ZQ_FUZZ).
#include "ProjectTemplateHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    if (!runProjectTemplateInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
