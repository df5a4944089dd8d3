// libFuzzer entry for file names of debug information, file maps and source
// search paths through the main window's source lookup
// (fuzz_debug_file_name with ZQ_FUZZ).
#include "FuzzMainWindow.h"
#include "tests/app/debugging/DebugFileNameHarness.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

RezovoWindow* window = nullptr;
QString answer;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    window = makeFuzzMainWindow(argc, argv);
    const QString folder = QDir::tempPath() + QStringLiteral("/debug-file-name-fuzz");
    QDir().mkpath(folder);
    answer = folder + QStringLiteral("/answered.c");
    QFile file(answer);
    if (file.open(QIODevice::WriteOnly))
        file.write("int answered;\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!debugfilenames::runDebugFileNames(window, QByteArray(reinterpret_cast<const char*>(data), int(size)), answer))
        abort();
    return 0;
}
