// libFuzzer entry for file names of debug information, file maps and source
// search paths through the main window's source lookup
// (fuzz_debug_file_name with ZQ_FUZZ).
#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "tests/app/debugging/DebugFileNameHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "tests/support/ZqPaths.h"
#include <cstdint>
#include <cstdlib>

namespace {

RezovoWindow* window = nullptr;
QString answer;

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
