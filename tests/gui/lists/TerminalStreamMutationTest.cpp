// The terminal and text-log panes under mutated gcc colour output: byte
// flips, truncations, spliced escape and control bytes and repeated runs,
// from a fixed-seed generator so every run reads the same inputs.
#include "ByteMutator.h"
#include "TerminalStreamHarness.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

TEST(TerminalStreamMutation, GccColourOutput)
{
    const QByteArray seed =
        readSeedFile(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/gui/gcc-colours.txt"));
    ASSERT_FALSE(seed.isEmpty());
    ASSERT_TRUE(runTerminalStreamInput(seed));
    ByteMutator mutator({"\x1b", "\x1b[", "\x1b[01;31m", "\x1b[m", "\x1b[K", "\x1b[4;41m", ";", "\r", "\n", "\r\n",
                         "\b", "\b\b\b", "\x80", "\xff", "", "\t", "\x1b[999999999999m"},
                        {64, 50}, 20261217);
    for (int i = 0; i < 150; ++i) {
        const QByteArray input = mutator.mutate(seed);
        ASSERT_TRUE(runTerminalStreamInput(input)) << "mutant " << i;
    }
}
