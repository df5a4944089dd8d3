// libFuzzer entry for the drop decoding of bookmarks (fuzz_bookmark_drop with
// ZQ_FUZZ): arbitrary bytes as the bookmark record, as a URI list and as both.
#include "tests/help/HelpInputHarness.h"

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
    if (!runBookmarkDropInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
