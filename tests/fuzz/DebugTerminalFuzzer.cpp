// libFuzzer entry for the debug terminal's output and typed input
// (fuzz_debug_terminal with ZQ_FUZZ).
#include "ToolsHarnesses.h"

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
    if (!toolsfuzz::runDebugTerminal(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
