// libFuzzer entry for the package manager's search text over a fixed list
// (fuzz_package_search with ZQ_FUZZ).
#include "tests/packages/manager/PackageSearchHarness.h"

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
    if (!runPackageSearchInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
