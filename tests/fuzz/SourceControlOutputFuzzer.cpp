// libFuzzer entry for provider error text and output lines in the
// explorer's log (fuzz_sourcecontrol_output with ZQ_FUZZ).
#include "SourceControlOutputHarness.h"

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
    if (size > 65536)
        return 0;
    if (!runSourceControlOutput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
