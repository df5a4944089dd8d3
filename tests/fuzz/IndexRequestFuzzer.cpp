// libFuzzer entry for the code-index server's requests (fuzz_index_request
// with ZQ_FUZZ): a flags byte, then a whole request block, served by the
// server's decoder with a real libclang and a small unit
// (tests/editor/clang/ClangFuzzHarness.h).
#include "tests/editor/clang/ClangFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    clangfuzz::runRequest(data, size);
    return 0;
}

// LeakSanitizer: libclang keeps the buffers of some failed parses to the end
// of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM-14.so\nleak:libclang-14.so\n";
}
