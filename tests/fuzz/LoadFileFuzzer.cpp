// libFuzzer entry for the five load-file readers and the merged image
// (fuzz_loadfile with ZQ_FUZZ). The input is handed to the readers as a file
// in memory.
#include "tests/objfile/LoadFileExercise.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("loadfile", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    exerciseLoadFile(path.c_str());
    return 0;
}
