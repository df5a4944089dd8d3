// libFuzzer entry for the terminal and text-log panes (fuzz_terminal with
// ZQ_FUZZ): arbitrary bytes through TerminalWidget::displayChar and
// TextLogWidget::append on the offscreen platform.
#include "tests/gui/lists/TerminalStreamHarness.h"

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
    if (!runTerminalStreamInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
