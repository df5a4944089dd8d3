// The debug I/O request sequences of the fuzz target on its seeds and on
// mutations of them drawn from a fixed-seed generator: every sequence ends in
// bounded time and keeps the rules of TargetIOExercise.h.
#include "TargetIOExercise.h"

#include "SeedMutation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

std::string run(const std::string& input)
{
    return targetio::exerciseTargetIO(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string hex(const std::string& input)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : input) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

TEST(TargetIOMutation, SeedsRunClean)
{
    const std::vector<std::string> inputs = seedmutation::seeds("target_io");
    ASSERT_GE(inputs.size(), 5u);
    for (const std::string& input : inputs)
        EXPECT_EQ(run(input), "") << hex(input);
}

// Byte changes, insertions of directive texts and large sizes, deletions and
// splices of two seeds.
TEST(TargetIOMutation, MutatedSequencesKeepTheRules)
{
    const std::vector<std::string> inputs = seedmutation::seeds("target_io");
    ASSERT_FALSE(inputs.empty());
    std::mt19937 random(20261217);
    const std::vector<std::string> pieces = {"%",          "%s",           "%n",      "%c",
                                             "%99999999d", "%lld",         "%f",      "%[",
                                             "%*d",        "\xff\xff\xff", "\xc3",    std::string(4, '\0'),
                                             "\n",         "\x10",         "\x20",    "\x21",
                                             "\x54",       "\x22",         "\x50\x00"};
    for (int round = 0; round < 3000; ++round) {
        const std::string input = seedmutation::edited(random, inputs, pieces, 64);
        const auto start = std::chrono::steady_clock::now();
        const std::string fault = run(input);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(fault, "") << "round " << round << " input " << hex(input);
        ASSERT_LT(elapsed, std::chrono::seconds(5)) << "round " << round << " input " << hex(input);
    }
}

} // namespace
