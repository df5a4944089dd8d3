// libFuzzer entry for the settings store (fuzz_settings with ZQ_FUZZ): a
// user settings file, and after a NUL the installation's setting definitions.
#include "tests/gui/core/SettingsInputHarness.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir* directory = new QTemporaryDir;
    if (!runSettingsInput(QByteArray(reinterpret_cast<const char*>(data), int(size)), directory->path()))
        abort();
    return 0;
}
