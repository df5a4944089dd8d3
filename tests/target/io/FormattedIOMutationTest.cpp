// The formatted I/O engines on the fuzz targets' seeds and on mutations of
// them drawn from a fixed-seed generator: every run ends, and the rules of
// FormattedIOExercise.h hold (the address sanitizer build also checks every
// access).
#include "FormattedIOExercise.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>
#include <random>

namespace {

std::vector<std::string> seeds(const std::string& kind)
{
    const std::string dir = std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/" + kind + "/";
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
    auto below = [&](size_t n) { return n ? size_t(random() % n) : 0; };
    const std::string pieces[] = {
        "%", "*",           ".",  "-",  "+",  " ",  "#",  "0",  "'",  "^",  "l",  "h",    "L",
        "9", "99999999999", "%n", "%s", "%c", "%e", "%g", "%f", "%x", "%i", "%[", "\xff", std::string(1, '\0')};
    for (int round = 0; round < 4000; ++round) {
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
                input.insert(at, other.substr(below(other.size() + 1)));
                break;
            }
            }
        }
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
