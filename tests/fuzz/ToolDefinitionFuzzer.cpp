// libFuzzer entry for the user's tools file and the per-argument expansion of
// tool commands (fuzz_tools with ZQ_FUZZ).
#include "MemoryTempDirectory.h"
#include "tests/gui/output/ToolInputHarness.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    preferMemoryTempDirectory();
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    // Fonts and other caches made on first use stay for the process: make
    // them here, so the leak check of the first inputs does not count them.
    runToolDefinitionInput("a\n<tools><item name=\"Tool.Warm\"><text>W</text><key>Ctrl+W</key>"
                           "<commands>x $(InputPath)</commands></item></tools>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runToolDefinitionInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
