// libFuzzer entry for the GUI definition (fuzz_guidef with ZQ_FUZZ): message
// and key scheme loading, the definition search and the merge of an
// installation configuration given after a NUL.
#include "tests/gui/GuiInputHarness.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir* directory = new QTemporaryDir;
    if (!runGuiDefinitionInput(QByteArray(reinterpret_cast<const char*>(data), int(size)), directory->path()))
        abort();
    return 0;
}
