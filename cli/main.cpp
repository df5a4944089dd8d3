#include "DuvurovCommand.h"

#include "base/HException.h"

#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    DuvurovOptions options;
    if (!parseDuvurovArguments(argc, argv, options)) {
        std::fputs("Usage: duvurov_import directory -device device -build -verbose\n", stderr);
        return 1;
    }
    // Failures of single projects are reported inside; this catches what
    // stops the whole run (an installation that cannot be set up).
    try {
        return runDuvurovImport(options);
    } catch (const HException& exception) {
        std::printf("error: %s\n", QString::fromStdString(exception.message).toLocal8Bit().constData());
    } catch (const std::exception& exception) {
        std::printf("error: %s\n", exception.what());
    }
    std::fflush(stdout);
    return 1;
}
