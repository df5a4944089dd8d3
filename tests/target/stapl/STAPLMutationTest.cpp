// idcode.jam under seeded mutations (bytes replaced, inserted, deleted,
// spans duplicated and cut): every compile and check ends in bounded time
// with either a clean program or logged errors, and the error limit holds.
#include "STAPLTestSupport.h"

#include "TestSupport.h"

#include "target/stapl/STAPLDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

std::string mutate(const std::string& seed, std::mt19937& random)
{
    static const std::string alphabet = "()[];,=$#'\".:-+|&!~ \n\r\t0123456789ABCDEFXYZ_@\f";
    std::string text = seed;
    const int edits = 1 + random() % 8;
    for (int i = 0; i < edits && !text.empty(); ++i) {
        const size_t at = random() % text.size();
        const size_t span = std::min<size_t>(1 + random() % 64, text.size() - at);
        switch (random() % 5) {
        case 0:
            text[at] = alphabet[random() % alphabet.size()];
            break;
        case 1:
            text.insert(at, 1, static_cast<char>(random() % 256));
            break;
        case 2:
            text.erase(at, span);
            break;
        case 3:
            text.insert(at, text.substr(at, span));
            break;
        default:
            text.insert(at, std::string(1 + random() % 200, alphabet[random() % alphabet.size()]));
            break;
        }
    }
    return text;
}

TEST(STAPLMutation, IdcodeMutationsCompileInBoundedTime)
{
    const std::string seed = readFile(ZQ_CORPUS_DIR "/stapl/jam-stapl/test/idcode.jam");
    ASSERT_FALSE(seed.empty());
    std::mt19937 random(20261217);
    int clean = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string text = mutate(seed, random);
        const auto start = std::chrono::steady_clock::now();
        STAPLLog log;
        STAPLCompiler compiler;
        const bool runnable =
            compileStaplScript(compiler, "m.jam", QString::fromLatin1(text.data(), int(text.size())), log);
        STAPLTree::clearRegistry();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0) << "round " << round;
        EXPECT_EQ(runnable, log.errorCount() == 0) << "round " << round;
        const QStringList lines = log.lines();
        if (runnable)
            EXPECT_TRUE(lines.contains("Parsing successful")) << "round " << round;
        else
            EXPECT_FALSE(lines.filter(": error: ").isEmpty()) << "round " << round;
        clean += runnable;
    }
    // Most mutations break the program; some leave it whole.
    EXPECT_GT(clean, 0);
    EXPECT_LT(clean, 400);
}

} // namespace
