// libFuzzer entry for shapes, connections, handle moves, deletions and
// pointer input on one canvas with a view (fuzz_shapemodel with ZQ_FUZZ).
#include "ShapeModelHarness.h"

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
    if (!runShapeModel(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
