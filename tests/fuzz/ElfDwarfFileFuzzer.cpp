// libFuzzer entry for the debugger's ELF/DWARF files (fuzz_elfdwarf with
// ZQ_FUZZ): the bytes as an ELF file through both load modes, the symbol
// walk with every DWARF detail, segments, sections, the call table and every
// function's callees (tests/debugger/ElfDwarfExercise.h).
#include "tests/debugger/ElfDwarfExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The files are read from a path: one file per process, rewritten.
    static const std::string path = [] {
        const char* directory = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(directory) + "/zq-fuzz-elfdwarf-" + std::to_string(getpid()) + ".elf";
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        abort();
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (!elfdwarfexercise::exercise(path))
        abort();
    return 0;
}
