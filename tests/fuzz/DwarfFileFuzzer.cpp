// libFuzzer entry for the DWARF readers (fuzz_dwarf with ZQ_FUZZ). The input
// is a set of debug sections (tests/dwarf/DwarfExercise.h gives the form),
// which replace a program's: the file is loaded, every unit's tree built and
// dumped, and functions, lines, types, names, macros and stack usage at every
// frame description looked up.
#include "tests/dwarf/DwarfExercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dwarfexercise::exercise(dwarfexercise::splitInput(data, size));
    return 0;
}
