// libFuzzer entry for dropped "text/uri-list" bytes (fuzz_drop_data with ZQ_FUZZ).
#include "app/mainwindow/DropData.h"

#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList files = droppedLocalFiles(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (files.size() > kMaxDroppedFiles)
        abort();
    // isFile() is false for a folder and for a name that does not exist, so either one in the list
    // aborts; an empty list passes.
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile())
            abort();
    }
    return 0;
}
