#pragma once
// The duvurov_import command: argument handling, start-up, then import and
// optionally build of every Duvurov project below a directory.

struct DuvurovOptions {
    const char* directory = nullptr;
    const char* device = nullptr;
    bool build = false;
    bool verbose = false;
};

// False on a usage error.
bool parseDuvurovArguments(int argc, char** argv, DuvurovOptions& options);

// The exit status.
int runDuvurovImport(const DuvurovOptions& options);
