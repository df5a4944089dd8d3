// libFuzzer entry for link addresses followed from an outside page of the
// main window (fuzz_link_dispatch with ZQ_FUZZ).
#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "tests/app/support/LinkDispatchHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "tests/support/ZqPaths.h"
#include <cstdint>
#include <cstdlib>

namespace {

RezovoWindow* window = nullptr;
LinkRoadRecorder* recorder = nullptr;
QString outsidePage;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    StartUp::setUpInstallation(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/qvRezovo"));
    static GUIBuilder builder;
    StartUp::loadGuiDefinition(&builder);
    EnvironmentSettings* settings = StartUp::createSettingsStore(false);
    settings->setSavingEnabled(false);
    setMessageBoxTestHook([](const QString&, const QString&) { return 1; });
    window = StartUp::createMainWindow();
    recorder = new LinkRoadRecorder;
    prepareLinkWindow(window, recorder);
    outsidePage = QDir::tempPath() + QStringLiteral("/link-dispatch-fuzz.htm");
    QFile page(outsidePage);
    if (page.open(QIODevice::WriteOnly))
        page.write("x");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!runLinkAddress(window, recorder, QByteArray(reinterpret_cast<const char*>(data), int(size)), outsidePage))
        abort();
    return 0;
}
