// libFuzzer entry for the document type sniffing of XML files
// (fuzz_filetype_sniff with ZQ_FUZZ).
#include "tests/gui/commands/GuiInputHarness.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir* directory = new QTemporaryDir;
    if (!runFileTypeSniffInput(QByteArray(reinterpret_cast<const char*>(data), int(size)), directory->path()))
        abort();
    return 0;
}
