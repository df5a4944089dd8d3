// libFuzzer entry for compiled help contents files (fuzz_compiled_contents
// with ZQ_FUZZ): the file loaded into a contents tree and a word index, then
// searched; items, words and quick links stay within what the bytes can hold.
#include "tests/help/HelpInputHarness.h"

#include <QApplication>
#include <QTemporaryDir>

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
    static QTemporaryDir* directory = new QTemporaryDir;
    if (!runCompiledContentsInput(QByteArray(reinterpret_cast<const char*>(data), int(size)), directory->path()))
        abort();
    return 0;
}
