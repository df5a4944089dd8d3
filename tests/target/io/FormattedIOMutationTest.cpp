// The formatted I/O engines on the fuzz targets' seeds and on mutations of
// them drawn from a fixed-seed generator: every run ends, and the rules of
// FormattedIOExercise.h hold (the address sanitizer build also checks every
// access).
#include "FormattedIOExercise.h"

#include "SeedMutation.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using seedmutation::seeds;

using Exercise = std::string (*)(const uint8_t*, size_t);

std::string run(Exercise exercise, const std::string& input)
{
    return exercise(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Seeds, then mutations of them: byte changes, insertions of directive
// characters, deletions and splices of two seeds.
void mutate(Exercise exercise, const std::vector<std::string>& inputs, uint32_t seed)
{
    std::mt19937 random(seed);
    const std::vector<std::string> pieces = {
        "%", "*",           ".",  "-",  "+",  " ",  "#",  "0",  "'",  "^",  "l",  "h",    "L",
        "9", "99999999999", "%n", "%s", "%c", "%e", "%g", "%f", "%x", "%i", "%[", "\xff", std::string(1, '\0')};
    for (int round = 0; round < 4000; ++round) {
        const std::string input = seedmutation::edited(random, inputs, pieces);
        const std::string fault = run(exercise, input);
        ASSERT_EQ(fault, "") << "input of " << input.size() << " bytes: " << input;
    }
}

TEST(FormattedIOMutation, FormatSeedsAndMutations)
{
    const std::vector<std::string> inputs = seeds("format");
    ASSERT_GE(inputs.size(), 5u);
    for (const std::string& input : inputs)
        EXPECT_EQ(run(formatexercise::exerciseFormat, input), "") << input;
    mutate(formatexercise::exerciseFormat, inputs, 20261217);
}

TEST(FormattedIOMutation, ScanSeedsAndMutations)
{
    const std::vector<std::string> inputs = seeds("scan");
    ASSERT_GE(inputs.size(), 5u);
    for (const std::string& input : inputs)
        EXPECT_EQ(run(formatexercise::exerciseScan, input), "") << input;
    mutate(formatexercise::exerciseScan, inputs, 20261218);
}

} // namespace
