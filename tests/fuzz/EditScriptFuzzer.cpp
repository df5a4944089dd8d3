// libFuzzer entry for edit scripts run in a code editor (fuzz_edit_script
// with ZQ_FUZZ).
#include "EditScriptHarness.h"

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
    if (size > 4096)
        return 0;
    if (!editscript::runEditScript(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
