// libFuzzer entry for the GDB link (fuzz_gdb_remote with ZQ_FUZZ): the input
// is an options byte and the bytes a GDB server sends through a handshake,
// qXfer documents and register and memory replies; the link must end each
// with a result or an HException.
#include "tests/target/gdb/GdbRemoteHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runGdbRemoteHarness(data, size);
    return 0;
}
