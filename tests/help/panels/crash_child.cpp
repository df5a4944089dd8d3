// crash_child ROOT REZOVODIR REPORTER: installs the environment's crash
// handler with the user directory ROOT and the installation REZOVODIR (the
// reporter used when REPORTER is 1), then dereferences a null pointer.

#include "help/crash/CrashDumps.h"

#include "project/environment/UserDirectory.h"
#include "qtx/Directories.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_child ROOT REZOVODIR REPORTER\n");
        return 2;
    }
    cachedRootUserDir() = QString::fromLocal8Bit(argv[1]);
    setRezovoDirFromExecutable(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bin/qvRezovo"), 1);
    installCrashHandler(false, argv[3][0] == '1');
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
