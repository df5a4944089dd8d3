// libFuzzer entry for the GUI definition (fuzz_guidef with ZQ_FUZZ): message
// and key scheme loading, the definition search, building the definitions
// into menus, bars and strips, and the merge of an installation configuration
// given after a NUL.
#include "MemoryTempDirectory.h"
#include "tests/gui/commands/GuiInputHarness.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    preferMemoryTempDirectory();
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every definition is built into widgets: a few of them reach the builder's
    // paths, a whole installation's only make each run slower.
    if (size > 32 * 1024)
        return 0;
    // Removed at exit: it may lie in memory.
    static QTemporaryDir directory;
    if (!runGuiDefinitionInput(QByteArray(reinterpret_cast<const char*>(data), int(size)), directory.path()))
        abort();
    return 0;
}
