#pragma once
// One entry per reader of outside files: it reads the bytes as that reader
// meets a file and returns for any input. Errors the reader reports in its own
// types end the run normally; anything else (another exception, a crash, a
// sanitizer report) is a fault. The libFuzzer targets and the mutation test
// share these.
#include <cstddef>
#include <cstdint>

struct Harness {
    const char* name;
    void (*run)(const uint8_t* data, size_t size);
    // The largest input the fuzz target runs (0: any). Whole project files
    // take long to import; small ones reach the same readers far more often.
    size_t maxFuzzBytes;
};

// Every harness, in a fixed order.
extern const Harness kHarnesses[];
extern const size_t kHarnessCount;

// The harness of that name, or null.
const Harness* findHarness(const char* name);

// Refuses every program start and points the installation macros at the
// build's staged tree; every harness needs it once per process.
void prepareHarnesses();

// A CDT input holds the ".project", a NUL and the ".cproject"; without a NUL
// the whole input is the ".cproject" of a minimal ".project". A second NUL
// starts the source entries put into each configuration, one a line: the
// entry's name, then "|" and its "excluding" paths.
const char kCdtSeparator = '\0';
