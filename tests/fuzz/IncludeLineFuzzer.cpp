// libFuzzer entry for caret lines through the #include check of go to definition (fuzz_include_line with
// ZQ_FUZZ).
#include "EditorNavigationHarness.h"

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
    if (size > 16384)
        return 0;
    if (!editornavigation::runIncludeLine(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
