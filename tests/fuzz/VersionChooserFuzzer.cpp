// libFuzzer entry for installation folders and version files
// (fuzz_version_chooser with ZQ_FUZZ): scanned into the installed versions
// and shown in the chooser.
#include "tests/help/panels/VersionChooserHarness.h"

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
    if (!runVersionChooserInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
