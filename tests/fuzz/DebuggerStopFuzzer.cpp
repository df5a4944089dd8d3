// libFuzzer entry for the debugger's stop (fuzz_debugger_stop with ZQ_FUZZ):
// the bytes are a GDB server's side of a session of the debugger tests'
// session program (tests/debugger/StopHarness.h), its replies to the
// handshake, the registers, the breakpoints, the stop and the reads of the
// stack played one frame per request; the debugger polls for the stop,
// walks the stack, lists the locals and evaluates expressions. Each run ends
// with its stack walk bounded.
#include "tests/debugger/StopHarness.h"
#include "tests/support/ZqPaths.h"

#include <cstdlib>
#include <fstream>

namespace {

// The source line of the breakpoint, found once.
int stopLine()
{
    static const int line = [] {
        std::ifstream source(std::string(ZQ_DEBUGGER_FIXTURE_SOURCE_DIR) + "/session.c");
        std::string text;
        int number = 0;
        while (std::getline(source, text)) {
            ++number;
            if (text.find("the innermost call") != std::string::npos)
                return number;
        }
        return 1;
    }();
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program is read once: the cache keeps one reference for good.
    static ElfDwarfFiles cache;
    static const std::string elf = std::string(ZQ_DEBUGGER_FIXTURE_DIR) + "/session-O0.elf";
    static ElfDwarfFile* kept = cache.open(Path(elf), true, 0, false, false, true);
    (void)kept;
    const stopharness::Outcome outcome = stopharness::replay(
        data, size, cache, elf, std::string(ZQ_DEBUGGER_FIXTURE_SOURCE_DIR) + "/session.c", stopLine());
    if (outcome.frames > GdbServerDebugger::defaultBacktrace)
        abort();
    return 0;
}
