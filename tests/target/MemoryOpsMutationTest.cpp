// The memory-operation sequences of the fuzz target on its seeds and on
// mutations of them drawn from a fixed-seed generator: every sequence ends in
// bounded time, keeps every block within its limit, balances the erase
// brackets and leaves no load frame open.
#include "MemoryOpsExercise.h"

#include "tests/target/io/SeedMutation.h"

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <chrono>
#include <random>

namespace {

std::vector<std::string> seeds()
{
    return seedmutation::seedFiles(std::string(ZQ_TEST_DATA_DIR) + "/target", ".memops");
}

// An empty string is a valid input: no step runs and the answer is empty.
std::string run(const std::string& input)
{
    return exerciseMemoryOps(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(MemoryOpsMutation, SeedsRunClean)
{
    const std::vector<std::string> inputs = seeds();
    // Without this a wrong data directory would leave the loop below empty and the test green.
    ASSERT_GE(inputs.size(), 5u);
    for (const std::string& input : inputs)
        EXPECT_EQ(run(input), "");
}

// The checks themselves notice a memory that breaks a rule.
TEST(MemoryOpsMutation, TheCheckedMemoryReportsBrokenRules)
{
    memops::CheckedMemory memory(0, 0x100);
    memory.limits[memops::Write] = 16;
    // The 32 bytes fit the memory, so nothing throws and the limit is the one rule broken.
    memory.writeBlockChecked(0, 32, std::vector<uint8_t>(32).data(), false);
    EXPECT_EQ(memory.fault, "write block of 32 over the limit 16");
    memops::CheckedMemory unbracketed(0, 0x100);
    uint32_t start = 0, length = 0;
    // 16 bytes are within the default limit; the missing beginErase() is what gets noted, and the
    // erase still takes place.
    unbracketed.eraseRange(0, 16, &start, &length);
    EXPECT_EQ(unbracketed.fault, "eraseRange outside beginErase/endErase");
}

TEST(MemoryOpsMutation, MutatedSequencesKeepTheRules)
{
    const std::vector<std::string> inputs = seeds();
    ASSERT_FALSE(inputs.empty());
    // The standard fixes the output of mt19937 for a seed, and below() uses a plain remainder
    // instead of a library distribution.
    std::mt19937 random(20261216);
    // Answers 0 for n = 0 without drawing, which avoids a division by zero for an empty seed.
    auto below = [&](size_t n) { return n ? size_t(random() % n) : 0; };
    for (int run_ = 0; run_ < 3000; ++run_) {
        std::string input;
        if (run_ % 4 == 0) {
            // Random bytes.
            input.resize(below(160));
            for (char& c : input)
                c = char(random());
        } else {
            input = inputs[below(inputs.size())];
            for (int edits = 1 + int(below(4)); edits > 0; --edits) {
                // Drawn anew for each edit because the size changes; the + 1 allows the end
                // itself, so an insertion can append.
                const size_t at = below(input.size() + 1);
                switch (below(4)) {
                case 0:
                    if (!input.empty())
                        input[below(input.size())] = char(random());
                    break;
                case 1:
                    input.insert(at, 1 + below(6), char(random()));
                    break;
                case 2:
                    // Removes up to 7 bytes; erase() stops at the end of the string by itself.
                    input.erase(at, below(8));
                    break;
                default: {
                    const std::string& other = inputs[below(inputs.size())];
                    const size_t from = below(other.size());
                    // Splices up to 23 bytes of a seed, possibly the same one, so that whole
                    // operations with their parameters get combined.
                    input.insert(at, other.substr(from, below(24)));
                    break;
                }
                }
            }
        }
        const auto start = std::chrono::steady_clock::now();
        const std::string fault = run(input);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // Built before the checks so that a failure prints the whole input.
        std::string hex;
        for (unsigned char c : input) {
            static const char digits[] = "0123456789abcdef";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        ASSERT_EQ(fault, "") << "run " << run_ << " input " << hex;
        // The call budget counts memory calls; this also catches time spent without any.
        ASSERT_LT(elapsed, std::chrono::seconds(5)) << "run " << run_ << " input " << hex;
    }
}

} // namespace
