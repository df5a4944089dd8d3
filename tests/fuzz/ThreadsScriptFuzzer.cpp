// libFuzzer entry for threads scripts run against the threads window's lists
// (fuzz_threads_script with ZQ_FUZZ).
#include "ThreadsScriptHarness.h"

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
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (!threadsscript::runThreadsScript(bytes) || !threadsscript::runSessionElements(bytes))
        abort();
    return 0;
}
