/*
 * Exits with status 1 on a usage error, and otherwise with the status of the import.
 */
#include "DuvurovCommand.h"

#include <cstdio>

int main(int argc, char** argv)
{
    DuvurovOptions options;
    if (!parseDuvurovArguments(argc, argv, options)) {
        std::fputs("Usage: duvurov_import directory -device device -build -verbose\n", stderr);
        return 1;
    }
    return runDuvurovImport(options);
}
