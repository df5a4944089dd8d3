// Tool output under mutated input: byte flips, truncations and spliced
// diagnostic pieces from a fixed-seed generator, so every run reads the same
// lines.
#include "BuildLogOutputHarness.h"
#include "ByteMutator.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

// Both seeds run unchanged first, so a failure there comes from the harness or the seed and not
// from a mutation.
TEST(BuildLogOutputMutation, GccOutputThroughTheLog)
{
    const std::vector<QByteArray> seeds{
        readSeedFile(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR) + "/buildlog/gcc-warnings.txt")),
        readSeedFile(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR) + "/buildlog/link-errors.txt"))};
    for (const QByteArray& seed : seeds) {
        ASSERT_FALSE(seed.isEmpty());
        ASSERT_TRUE(runBuildLogOutput(seed));
        ASSERT_TRUE(runBuildLogOutput("\x01Linking app.elf\n" + seed + "\n\x02Done\n"));
    }
    ByteMutator mutator({"\n", "\x01", "\x02", "\x03",
                         ": error: ", ": warning: ", ": note: ", ": fatal error: ", "Info:", "Linking",
                         ":1:", ":0:", ":-5:", ":99999999999:", "\x1b[31m", "", "\xff\xfe", "In file included from "},
                        {64, 20}, 20261217, &seeds);
    for (int i = 0; i < 100; ++i) {
        // With two seeds, even numbers mutate the compiler warnings and odd ones the link errors.
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        // The number is enough to find the input again: the generator's seed is fixed, so mutant i
        // has the same bytes in each run while seeds and pieces stay unchanged.
        ASSERT_TRUE(runBuildLogOutput(input)) << "mutant " << i;
    }
}
