// index: the code-index server that the editor starts as
//   $(RezovoDir)/bin/index -q <libclang> <shared memory> <call semaphore> <return semaphore> <editor's process id>
// It opens the names the editor created, loads libclang and serves one
// request per post of the call semaphore until the shutdown request, or
// until the editor that started it is gone.
#include "editor/clang/ClangDLL.h"
#include "editor/clang/CodeIndexProtocol.h"
#include "editor/clang/CodeIndexServer.h"

#include "base/HException.h"
#include "base/SharedMemory.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// How often a server without requests looks whether its editor still runs.
constexpr int kIdleCheckMs = 1000;

int usage()
{
    std::fprintf(stderr, "usage: index [-q] libclang shared-memory call-semaphore return-semaphore process-id\n");
    return 2;
}

} // namespace

// LeakSanitizer, in the sanitizer build: libclang keeps the buffers of some
// failed parses to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM-14.so\nleak:libclang-14.so\n";
}

int main(int argc, char** argv)
{
    int first = 1;
    bool quiet = false;
    if (argc > first && std::strcmp(argv[first], "-q") == 0) {
        quiet = true;
        ++first;
    }
    if (argc - first != 5)
        return usage();
    const char* libclang = argv[first];
    const char* sharedMemory = argv[first + 1];
    const char* callName = argv[first + 2];
    const char* returnName = argv[first + 3];
    char* end = nullptr;
    const long editor = std::strtol(argv[first + 4], &end, 10);
    if (!end || *end || editor <= 0)
        return usage();

    SharedMemory block;
    NamedSemaphore callSemaphore;
    NamedSemaphore returnSemaphore;
    if (!block.open(sharedMemory, CodeIndex::BlockSize) || !callSemaphore.open(callName) ||
        !returnSemaphore.open(returnName)) {
        std::fprintf(stderr, "index: cannot open the editor's shared memory and semaphores\n");
        return 1;
    }
    try {
        ClangDLL clang(QString::fromLocal8Bit(libclang));
        CodeIndexServer server(clang);
        if (!quiet)
            std::fprintf(stderr, "index: serving process %ld through %s\n", editor, sharedMemory);
        for (;;) {
            if (!callSemaphore.waitFor(kIdleCheckMs)) {
                if (getppid() == pid_t(editor))
                    continue;
                // The editor ended without a shutdown request: its names
                // would otherwise stay behind.
                block.destroy();
                callSemaphore.unlink();
                returnSemaphore.unlink();
                return 1;
            }
            if (!server.serve(static_cast<uint8_t*>(block.address()), block.length()))
                return 0;
            returnSemaphore.post();
        }
    } catch (const HException& error) {
        std::fprintf(stderr, "index: %s\n", error.message.c_str());
        return 1;
    }
}
