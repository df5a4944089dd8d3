// The GDB remote-protocol link against real servers: qemu's MPS2 AN385 board
// running the tests' firmware, gdb-multiarch as the reference client, and
// gdbserver.
#include "QemuTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace qemutarget;

#define SKIP_WITHOUT(tools)                                                                                            \
    do {                                                                                                               \
        const std::string missing = tools;                                                                             \
        if (!missing.empty())                                                                                          \
            GTEST_SKIP() << missing;                                                                                   \
    } while (0)

// The fixture itself: qemu halts the firmware at its reset handler with the
// stack at the top of RAM, as gdb sees it.
TEST(QemuTarget, FirmwareHaltsAtItsResetHandler)
{
    SKIP_WITHOUT(missingQemu());
    SKIP_WITHOUT(missingProgram({"gdb-multiarch", "timeout"}));
    uint32_t reset = 0;
    ASSERT_TRUE(symbolAddress(firmwarePath(), "Reset_Handler", reset));
    QemuTarget qemu;
    ASSERT_TRUE(qemu.start()) << qemu.lastError();
    const std::string output = gdbBatch(qemu.port(), {"output/x $pc", "echo \\n", "output/x $sp"});
    char expected[64];
    std::snprintf(expected, sizeof expected, "0x%x\n0x20400000", reset);
    EXPECT_NE(output.find(expected), std::string::npos) << output;
    qemu.stop();
    EXPECT_FALSE(qemu.isRunning());
}

} // namespace
