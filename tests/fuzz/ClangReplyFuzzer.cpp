// libFuzzer entry for the code-index client's replies (fuzz_clang_reply with
// ZQ_FUZZ): an opcode selector byte, then the block from int A on, read by
// the client's checks and iterations (tests/editor/clang/ClangFuzzHarness.h).
#include "tests/editor/clang/ClangFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    clangfuzz::runReply(data, size);
    return 0;
}
