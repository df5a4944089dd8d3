// libFuzzer entry for downloaded news feeds (fuzz_feed with ZQ_FUZZ): the
// store's reading, then both view modes of a history view.
#include "tests/help/history/FeedViewHarness.h"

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
    if (!runFeedViewInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
