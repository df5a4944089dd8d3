// libFuzzer entry for the session file read into the main window
// (fuzz_session_window with ZQ_FUZZ): the main window's element and the
// "Files" records, relative and macro paths of files that may not exist.
#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "tests/app/mainwindow/SessionFileInputHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "tests/support/ZqPaths.h"
#include <cstdint>
#include <cstdlib>

namespace {

RezovoWindow* window = nullptr;
QString folder;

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
    window = StartUp::createMainWindow();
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
