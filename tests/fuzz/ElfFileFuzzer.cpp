// libFuzzer entry for the ELF file and archive readers; not part of the build.
// Built from the repository root with clang++ -std=c++17 -g -O1
// -fsanitize=fuzzer,address,undefined -fPIC -I. $(pkg-config --cflags Qt5Core)
// tests/fuzz/ElfFileFuzzer.cpp objfile/*.cpp base/ByteReader.cpp
// base/HException.cpp qtx/Path.cpp $(pkg-config --libs Qt5Core) -liberty
// -o elf_fuzzer, then run as ./elf_fuzzer -max_len=65536 corpus/ seeds/.
// Seeds: the test fixtures (image.elf, image-be.elf, shape.o of
// tests/objfile/ElfFixtures.h) and a small archive of them made with ar.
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
