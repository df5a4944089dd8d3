#pragma once

// AddressSanitizer's options for a test program whose cases are timed:
// include in one source file of the program.

#include "Sanitizers.h"

#if defined(ZQ_ASAN)
// Recycling AddressSanitizer's default 256 MiB quarantine of freed blocks
// stalls whichever case happens to free the block that fills it, for longer
// than the reader's own work; a smaller quarantine keeps the per-case time
// the reader's.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}
#endif
