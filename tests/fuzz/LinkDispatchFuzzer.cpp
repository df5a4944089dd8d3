// libFuzzer entry for link addresses followed from an outside page of the
// main window (fuzz_link_dispatch with ZQ_FUZZ).
#include "FuzzMainWindow.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "tests/app/support/LinkDispatchHarness.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

RezovoWindow* window = nullptr;
LinkRoadRecorder* recorder = nullptr;
QString outsidePage;

} // namespace

// LLVMFuzzerInitialize runs once before any input, so the costly window is built a single time,
// and every run shares it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    window = makeFuzzMainWindow(argc, argv);
    setMessageBoxTestHook([](const QString&, const QString&) { return 1; });
    recorder = new LinkRoadRecorder;
    prepareLinkWindow(window, recorder);
    // The path is handed to each run as the outside page, so a one-byte file is put there for it
    // to name.
    outsidePage = QDir::tempPath() + QStringLiteral("/link-dispatch-fuzz.htm");
    QFile page(outsidePage);
    if (page.open(QIODevice::WriteOnly))
        page.write("x");
    return 0;
}

// Window and recorder outlive the run, so a failing input may depend on the ones before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runLinkAddress(window, recorder, QByteArray(reinterpret_cast<const char*>(data), int(size)), outsidePage))
        abort();
    return 0;
}
