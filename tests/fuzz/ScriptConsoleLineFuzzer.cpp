// libFuzzer entry for lines typed into the script console
// (fuzz_console_line with ZQ_FUZZ).
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "tests/app/script/ConsoleLineHarness.h"

#include <QApplication>

#include "tests/support/ZqPaths.h"
#include <cstdint>
#include <cstdlib>

namespace {

JavaScriptConsole* console = nullptr;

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
    RezovoWindow* window = StartUp::createMainWindow();
    installScriptConsole(window);
    console = qobject_cast<ScriptWindow*>(window->toolWindow(QStringLiteral("Script")))->console();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), int(size));
    // Pauses are the script's to ask for; they are no hang.
    if (line.contains("Delay"))
        return 0;
    if (!consolelines::runConsoleLine(console, line))
        abort();
    return 0;
}
