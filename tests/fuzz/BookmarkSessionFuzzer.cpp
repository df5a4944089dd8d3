// libFuzzer entry for the bookmarks window's session element
// (fuzz_bookmark_session with ZQ_FUZZ).
#include "BookmarkSessionHarness.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

// Creates one offscreen QApplication before the first input, then passes inputs of up to 256 KiB
// to the harness and aborts when it answers false.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The platform is chosen when the application is constructed, so this comes first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    if (!bookmarksession::runBookmarkSession(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
