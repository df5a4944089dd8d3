// libFuzzer entry for the session file read into the main window
// (fuzz_session_window with ZQ_FUZZ): the main window's element and the
// "Files" records, relative and macro paths of files that may not exist.
#include "FuzzMainWindow.h"
#include "tests/app/mainwindow/SessionFileInputHarness.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

RezovoWindow* window = nullptr;
QString folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    window = makeFuzzMainWindow(argc, argv);
    folder = QDir::tempPath() + QStringLiteral("/session-window-fuzz");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    QFile file(folder + QStringLiteral("/one.c"));
    if (file.open(QIODevice::WriteOnly))
        file.write("int one;\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runSessionFileInput(window, QByteArray(reinterpret_cast<const char*>(data), int(size)), folder))
        abort();
    return 0;
}
