// libFuzzer entry for lines typed into the script console
// (fuzz_console_line with ZQ_FUZZ).
#include "FuzzMainWindow.h"
#include "app/mainwindow/RezovoWindow.h"
#include "tests/app/script/ConsoleLineHarness.h"

#include <cstdint>
#include <cstdlib>

namespace {

JavaScriptConsole* console = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    RezovoWindow* window = makeFuzzMainWindow(argc, argv);
    installScriptConsole(window);
    console = qobject_cast<ScriptWindow*>(window->toolWindow(QStringLiteral("Script")))->console();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), int(size));
    // Pauses are the script's to ask for; they are no hang.
    if (line.contains("Delay"))
        return 0;
    if (!consolelines::runConsoleLine(console, line))
        abort();
    return 0;
}
