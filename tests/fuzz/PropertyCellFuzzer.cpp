// libFuzzer entry for option value texts (fuzz_propertycell with ZQ_FUZZ): a
// type, a shape and a value text through the grid cell, the editor dialogs and
// the acceptors on the offscreen platform.
#include "tests/gui/properties/PropertyCellHarness.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Option values are short; a long text only makes every widget slower.
    if (size > 4096)
        return 0;
    if (!runPropertyCellInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
