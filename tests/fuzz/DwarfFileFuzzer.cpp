// libFuzzer entry for the DWARF readers (fuzz_dwarf with ZQ_FUZZ). The input
// is a set of debug sections (tests/dwarf/DwarfExercise.h gives the form),
// which replace a program's: the file is loaded (bit 1 of the flags byte: with
// the ranges made by the line programs, frames ignored and a bias), every
// unit's tree built and dumped, and functions, lines, types, names, macros and
// stack usage at every frame description looked up.
#include "tests/dwarf/DwarfExercise.h"

#include <cstddef>
#include <cstdint>

// A few units reach every reader; larger inputs only make each run slower.
constexpr size_t kMaxInputBytes = 4096;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInputBytes || size == 0)
        return 0;
    // Bit 1 of the flags byte picks one of the two loads: each run makes one.
    const bool synthesised = data[0] & 2;
    dwarfexercise::exerciseLoads(dwarfexercise::splitInput(data, size), !synthesised, synthesised);
    return 0;
}
