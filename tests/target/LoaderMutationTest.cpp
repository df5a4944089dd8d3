// Seeded mutations of a loader's good replies (bits flipped, replies cut
// short, bytes added or replaced): every session ends with success or an
// HException, each within a bound of time.
#include "LoaderTestSupport.h"

#include "base/HException.h"
#include "base/HostServices.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Connects, writes, reads back, verifies, erases, asks for the loader's
// information and disconnects.
void runSession(TestSerialLoader& target)
{
    const std::string text = "mutation test data";
    const uint32_t size = uint32_t(text.size());
    target.connect(QString(), true);
    target.writeBytes(0x20000000, size, reinterpret_cast<const uint8_t*>(text.data()));
    std::vector<uint8_t> buffer(size);
    target.readBytes(0x20000000, size, buffer.data());
    target.verifyBytes(0x20000000, size, buffer.data());
    target.memoryInterface()->eraseRange(0x08000000, 0x400, nullptr, nullptr);
    target.eraseAll();
    LoaderInfo info;
    target.getLoaderInfo(info);
    target.disconnect();
}

std::string mutate(std::mt19937& random, const std::string& reply)
{
    std::string out = reply;
    const auto below = [&](size_t n) { return size_t(random() % n); };
    switch (below(4)) {
    case 0: // flip one to three bits
        for (size_t i = 0, flips = 1 + below(3); i < flips; ++i)
            out[below(out.size())] ^= char(1u << below(8));
        break;
    case 1: // cut short
        out.resize(below(out.size()));
        break;
    case 2: // add bytes
        for (size_t i = 0, extra = 1 + below(8); i < extra; ++i)
            out += char(random());
        break;
    default: // replace one byte
        out[below(out.size())] = char(random());
        break;
    }
    return out;
}

TEST(LoaderMutation, MutatedRepliesEndInSuccessOrHException)
{
    // The good replies of one session.
    std::vector<std::string> good;
    {
        LoaderSetup setup;
        setup.loader.setFilter([&](size_t, const std::string& reply) {
            good.push_back(reply);
            return reply;
        });
        runSession(setup.target);
    }
    ASSERT_EQ(good.size(), 8u);

    const long liveBefore = HException::liveCount();
    std::mt19937 random(27);
    int successes = 0;
    int failures = 0;
    for (int run = 0; run < 120; ++run) {
        const size_t victim = random() % good.size();
        const std::string reply = mutate(random, good[victim]);
        SCOPED_TRACE(testing::Message() << "run " << run << " reply " << victim);
        LoaderSetup setup(50);
        setup.loader.setFilter(
            [&](size_t index, const std::string& original) { return index == victim ? reply : original; });
        const uint32_t start = nowMs();
        try {
            runSession(setup.target);
            ++successes;
        } catch (const HException&) {
            ++failures;
        }
        EXPECT_LT(nowMs() - start, 2000u);
    }
    EXPECT_GT(successes, 0);
    EXPECT_GT(failures, 0);
    EXPECT_EQ(HException::liveCount(), liveBefore);
}

} // namespace
