// libFuzzer entry for Forth source files (fuzz_forth_file with ZQ_FUZZ): the
// bytes are included as a file of a fresh interpreter with every built-in
// word, the file words shadowed and a step budget. NUL bytes, mixed line
// breaks and long lines must end in a result or a reported error, the file
// closed and the includer's state given back.
#include "tests/forth/ForthFileRun.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string failure =
        runForthFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), 100000);
    if (!failure.empty()) {
        fprintf(stderr, "forth file: %s\n", failure.c_str());
        abort();
    }
    return 0;
}
