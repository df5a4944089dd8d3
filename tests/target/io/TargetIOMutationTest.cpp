// The debug I/O request sequences of the fuzz target on its seeds and on
// mutations of them drawn from a fixed-seed generator: every sequence ends in
// bounded time and keeps the rules of TargetIOExercise.h.
#include "TargetIOExercise.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>
#include <chrono>
#include <random>

namespace {

std::vector<std::string> seeds()
{
    const std::string dir = std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/target_io/";
    std::vector<std::string> names;
    if (DIR* handle = opendir(dir.c_str())) {
        while (dirent* entry = readdir(handle)) {
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        closedir(handle);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> inputs;
    for (const std::string& name : names)
        inputs.push_back(readFile(dir + name));
    return inputs;
}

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
    const std::vector<std::string> inputs = seeds();
    ASSERT_GE(inputs.size(), 5u);
    for (const std::string& input : inputs)
        EXPECT_EQ(run(input), "") << hex(input);
}

// Byte changes, insertions of directive texts and large sizes, deletions and
// splices of two seeds.
TEST(TargetIOMutation, MutatedSequencesKeepTheRules)
{
    const std::vector<std::string> inputs = seeds();
    ASSERT_FALSE(inputs.empty());
    std::mt19937 random(20261217);
    auto below = [&](size_t n) { return n ? size_t(random() % n) : 0; };
    const std::string pieces[] = {"%",       "%s",   "%n",   "%c",           "%99999999d", "%lld",
                                  "%f",      "%[",   "%*d",  "\xff\xff\xff", "\xc3",       std::string(4, '\0'),
                                  "\n",      "\x10", "\x20", "\x21",         "\x54",       "\x22",
                                  "\x50\x00"};
    for (int round = 0; round < 3000; ++round) {
        std::string input = inputs[below(inputs.size())];
        for (int edits = 1 + int(below(4)); edits > 0; --edits) {
            const size_t at = below(input.size() + 1);
            switch (below(4)) {
            case 0:
                if (at < input.size())
                    input[at] = char(random());
                break;
            case 1:
                input.insert(at, pieces[below(sizeof pieces / sizeof pieces[0])]);
                break;
            case 2:
                input.erase(at, below(8));
                break;
            default: {
                const std::string& other = inputs[below(inputs.size())];
                input.insert(at, other.substr(below(other.size() + 1), below(64)));
                break;
            }
            }
        }
        const auto start = std::chrono::steady_clock::now();
        const std::string fault = run(input);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(fault, "") << "round " << round << " input " << hex(input);
        ASSERT_LT(elapsed, std::chrono::seconds(5)) << "round " << round << " input " << hex(input);
    }
}

} // namespace
