// libFuzzer entry for builder call sequences into a variable view and the
// text renderer (fuzz_valuetreebuilder with ZQ_FUZZ).
#include "ValueTreeBuilderHarness.h"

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
    if (size > 16 * 1024)
        return 0;
    if (!runValueTreeBuilder(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
