// libFuzzer entry for the DWARF readers (fuzz_dwarf with ZQ_FUZZ). The input
// is a set of debug sections (tests/dwarf/DwarfExercise.h gives the form),
// which replace a program's: the file is loaded, every unit's tree built and
// dumped, and functions, lines, types, names, macros and stack usage at every
// frame description looked up.
#include "tests/dwarf/DwarfExercise.h"

#include <cstddef>
#include <cstdint>

// A few units reach every reader; larger inputs only make each run slower.
constexpr size_t kMaxInputBytes = 4096;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInputBytes)
        return 0;
    dwarfexercise::exercise(dwarfexercise::splitInput(data, size));
    return 0;
}
