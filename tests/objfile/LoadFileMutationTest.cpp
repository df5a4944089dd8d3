// Deterministic mutations of one load file of each text format (the seeds of
// tests/data/objfile, made by make-seeds.sh): truncation at every byte, fields
// set to extreme values, seeded flips and line edits. Every case read by all
// five readers must end in a clean load or an HException within 50 ms.
#include "LoadFileExercise.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include "tests/support/Sanitizers.h"
#include "tests/support/ZqPaths.h"
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kSeeds = std::string(ZQ_TEST_DATA_DIR) + "/objfile/seeds/";

struct Seed {
    const char* file;
    const char* format;
};

const Seed kSeedFiles[] = {
    {"seed.hex", "ihex"},     {"seed-segment.hex", "ihex"}, {"seed.srec", "srec"}, {"seed.s19", "srec"},
    {"seed-s2.srec", "srec"}, {"seed.txt", "tihex"},        {"seed.lst", "hex"},
};

std::vector<std::string> mutationsOf(const std::string& seed)
{
    std::vector<std::string> cases;
    for (size_t length = 0; length < seed.size(); ++length)
        cases.push_back(seed.substr(0, length));

    // Every field-sized run of hex digits set to extreme values: counts and
    // addresses of 0, 0x7FFFFFFF, 0xFFFFFFFF and their shorter forms.
    static const char* const values[] = {"00", "FF", "7F", "0000", "FFFF", "00000000", "7FFFFFFF", "FFFFFFFF"};
    for (size_t at = 0; at < seed.size(); ++at) {
        for (const char* value : values) {
            const std::string text(value);
            if (at + text.size() > seed.size() || seed.compare(at, text.size(), text) == 0)
                continue;
            if (seed.find('\n', at) < at + text.size())
                continue;
            std::string mutated = seed;
            mutated.replace(at, text.size(), text);
            cases.push_back(mutated);
        }
    }

    std::mt19937 random(20231216);
    const auto position = [&](size_t size) { return size ? random() % size : 0; };
    for (int i = 0; i < 1500; ++i) {
        std::string mutated = seed;
        for (int edits = 1 + random() % 3; edits > 0; --edits) {
            switch (random() % 6) {
            case 0: // flip one bit
                if (!mutated.empty())
                    mutated[position(mutated.size())] ^= char(1u << (random() % 8));
                break;
            case 1: // any byte
                if (!mutated.empty())
                    mutated[position(mutated.size())] = char(random());
                break;
            case 2: // another hex digit
                if (!mutated.empty())
                    mutated[position(mutated.size())] = "0123456789ABCDEFabcdef"[random() % 22];
                break;
            case 3: { // drop a line
                const size_t start = mutated.rfind('\n', position(mutated.size()));
                const size_t from = start == std::string::npos ? 0 : start + 1;
                const size_t end = mutated.find('\n', from);
                mutated.erase(from, end == std::string::npos ? std::string::npos : end - from + 1);
                break;
            }
            case 4: { // repeat a line elsewhere
                const size_t from = mutated.rfind('\n', position(mutated.size()));
                const size_t start = from == std::string::npos ? 0 : from + 1;
                const std::string line = mutated.substr(start, mutated.find('\n', start) - start) + "\n";
                mutated.insert(mutated.rfind('\n', position(mutated.size())) + 1, line);
                break;
            }
            default: // a long run of digits or a line end in the middle
                mutated.insert(position(mutated.size()), random() % 2 ? std::string(700, 'F') : std::string("\r\n"));
                break;
            }
        }
        cases.push_back(mutated);
    }
    return cases;
}

// A case's CPU budget: the sanitizers make the same work a few times slower.
constexpr double kCaseBudgetMs = underAddressSanitizer ? 200 : 50;

class LoadFileMutations : public ::testing::TestWithParam<Seed> {};

TEST_P(LoadFileMutations, CleanLoadOrHExceptionInTime)
{
    const Seed& seed = GetParam();
    const std::string text = readFile(kSeeds + seed.file);
    ASSERT_FALSE(text.empty()) << kSeeds + seed.file;

    // The seed itself loads.
    LoadFileFactory factory;
    EXPECT_NO_THROW(factory.createLoadFile((kSeeds + seed.file).c_str(), seed.format)->image(0xFF));

    // The cases go to a file in memory, as in the fuzz entry.
    const int fd = memfd_create("loadfile-case", 0);
    ASSERT_GE(fd, 0);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    double slowest = 0;
    size_t count = 0;
    for (const std::string& mutated : mutationsOf(text)) {
        ASSERT_EQ(ftruncate(fd, 0), 0);
        ASSERT_EQ(pwrite(fd, mutated.data(), mutated.size(), 0), ssize_t(mutated.size()));
        // CPU time of this thread, so that a loaded machine does not count.
        const double start = threadCpuMs();
        try {
            exerciseLoadFile(path.c_str());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not an HException: " << e.what() << "\n" << mutated;
        }
        const double ms = threadCpuMs() - start;
        if (ms >= kCaseBudgetMs)
            ADD_FAILURE() << ms << " ms for\n" << mutated;
        slowest = std::max(slowest, ms);
        ++count;
    }
    close(fd);
    RecordProperty("cases", int(count));
    RecordProperty("slowest_ms", std::to_string(slowest));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LoadFileMutations, ::testing::ValuesIn(kSeedFiles));

} // namespace
