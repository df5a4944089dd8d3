// libFuzzer entry for drops into a history view (fuzz_history_drop with
// ZQ_FUZZ): arbitrary bytes as plain text, as a URI list and as a bookmark
// record.
#include "tests/help/history/HistoryDropHarness.h"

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
    if (!runHistoryDropInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
