// A start of a single-instance program for the tests: the id comes from
// $ZQ_SINGLE_INSTANCE_ID, the arguments are its files. A second start hands
// them on and exits 0 when every one was answered; the first prints
// "ready <pid> <socket path>" and then "message <text>" for each message.

#include "app/services/QtSingleApplication.h"

#include <cstdio>

// LeakSanitizer: as in the widget tests' main, Qt's offscreen platform keeps
// blocks to the end of the process, and plugins stay loaded under the
// sanitizers so that their blocks keep a module to name.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

#if defined(__SANITIZE_ADDRESS__)
#define ZQ_KEEP_MODULES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_KEEP_MODULES_LOADED 1
#endif
#endif
#ifdef ZQ_KEEP_MODULES_LOADED
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

int main(int argc, char** argv)
{
    QtSingleApplication application(qEnvironmentVariable("ZQ_SINGLE_INSTANCE_ID"), argc, argv);
    if (application.isRunning())
        return application.sendFileArguments() ? 0 : 1;
    QObject::connect(&application, &QtSingleApplication::messageReceived, [](const QString& message) {
        printf("message %s\n", message.toUtf8().constData());
        fflush(stdout);
    });
    printf("ready %lld %s\n", QCoreApplication::applicationPid(), application.serverName().toUtf8().constData());
    // As a program about to end gives the instance to its successor.
    if (qEnvironmentVariableIsSet("ZQ_SINGLE_INSTANCE_RELEASE")) {
        application.releaseInstance();
        printf("released instance\n");
    }
    fflush(stdout);
    return application.exec();
}
