// libFuzzer entry for the stored download history read when the Downloads
// window is made (fuzz_download_history with ZQ_FUZZ).
#include "tests/packages/downloads/DownloadInputHarness.h"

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
    if (!runDownloadHistoryInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
