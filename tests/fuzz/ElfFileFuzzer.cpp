// libFuzzer entry for the ELF file and archive readers (fuzz_elf with ZQ_FUZZ).
// An image either parses or fails with an HException; lookups, contents,
// dumps and a save to a memfd then run over whatever was read.
#include "tests/objfile/ElfExercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    elfexercise::exercise(data, size);
    return 0;
}
