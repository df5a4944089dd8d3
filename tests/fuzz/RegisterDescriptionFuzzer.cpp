// libFuzzer entry for the debugger interface's register descriptions
// (fuzz_registers with ZQ_FUZZ): a register description document, a NUL and
// a memory map, through every group, register, bit field and enumerator
// (tests/debugger/RegisterDescriptionExercise.h).
#include "tests/debugger/RegisterDescriptionExercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    registerdescriptionexercise::exercise(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
