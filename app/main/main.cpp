// qvRezovo: the windowed environment. Runs the start-up steps in order, hands
// a second start's files to the running instance, and starts again after the
// event loop when a command asked for a restart.

#include "Installers.h"
#include "app/debugger/editions/GdbServerQuandrelWindow.h"
#include "app/debugger/editions/QuandrelEnvironmentSettings.h"
#include "app/mainwindow/RezovoApplication.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "editor/clang/ClangServer.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "help/crash/CrashDumps.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <memory>

// LeakSanitizer (sanitizer builds): the D-Bus library of the xcb platform
// keeps blocks to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

// AddressSanitizer's own report of a crash says more than a dump: its
// builds keep the default handling.
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_OWN_CRASH_HANDLING 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_OWN_CRASH_HANDLING 0
#endif
#endif
#ifndef ZQ_OWN_CRASH_HANDLING
#define ZQ_OWN_CRASH_HANDLING 1
#endif

namespace {

// The code-index client waits for its server in bounded steps; between them
// the window keeps running, unless the application is closing down.
void pumpClangEvents(int milliseconds)
{
    if (RezovoApplication::eventProcessingAllowed())
        RezovoApplication::processEventsCounted(QEventLoop::AllEvents, milliseconds);
}

QStringList fileArguments(const QStringList& arguments)
{
    QStringList files;
    for (int i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            files.append(QFileInfo(arguments[i]).absoluteFilePath());
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    RezovoApplication::discardToolkitMessages();
    RezovoApplication application(argc, argv);
    const QStringList files = fileArguments(QCoreApplication::arguments());
    if (application.isRunning()) {
        for (const QString& file : files)
            application.sendMessage(file);
        return 0;
    }

    StartUp::setUpInstallation(QCoreApplication::applicationFilePath());
    GUIBuilder builder;
    if (!StartUp::loadGuiDefinition(&builder)) {
        std::fprintf(stderr, "qvRezovo: cannot read the GUI definition %s/gui.xml\n",
                     qPrintable(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
        return 1;
    }
    std::unique_ptr<EnvironmentSettings> settings(
        StartUp::createSettingsStore(new ElfDwarfQuandrelEnvironmentSettings(true)));
#if ZQ_OWN_CRASH_HANDLING
    // The user folder is known now: old dumps go, and a crash from here on
    // leaves a dump that the reporter files.
    pruneCrashDumps();
    installCrashHandler(false, true);
#endif

    setClangConfigurationFromInstallation();
    g_clangInterface = createClangInterface();
    setClangEventPump(pumpClangEvents);

    GdbServerQuandrelWindow::registerAsProductWindow();
    std::unique_ptr<RezovoWindow> window(StartUp::createMainWindow());
    QObject::connect(&application, &QtSingleApplication::messageReceived, window.get(), &RezovoWindow::handleMessage);
    StartUp::applyUserKeys();
    window->createBuildSlots();
    runInstallers(window.get());
    StartUp::connectWindow(window.get());
    StartUp::showWindow(window.get());
    StartUp::openFiles(window.get(), application.takePendingFiles() + files);

    const int status = application.exec();
    RezovoApplication::setEventProcessingAllowed(false);
    window.reset();
    setClangEventPump(nullptr);
    delete g_clangInterface;
    g_clangInterface = nullptr;
    if (RezovoApplication::restartRequested()) {
        // Else the new start can find this process still holding the
        // instance, hand it nothing and end: no program comes back.
        application.releaseInstance();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    }
    return status;
}
