// libFuzzer entry for the line-difference engine (fuzz_linediff with
// ZQ_FUZZ): two line lists decoded from arbitrary bytes through
// computeLineDiff and compareCharacters (layout in LineDiffHarness.h).
#include "tests/vcs/linediff/LineDiffHarness.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!difftest::runLineDiffInput(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
