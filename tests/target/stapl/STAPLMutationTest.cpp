// idcode.jam, as it is and with its limits lowered, under seeded mutations
// (bytes replaced, inserted, deleted, spans duplicated and cut): every compile
// and check ends in bounded time with either a clean program or logged
// errors, and the error limit holds; a clean program runs on a software chain
// within a step budget and ends with at most one error.
#include "STAPLTestSupport.h"

#include "TestSupport.h"

#include "tests/target/RecordingHelper.h"
#include "tests/target/SoftJtagChain.h"

#include "target/stapl/STAPLExecutor.h"

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>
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

TEST(STAPLMutation, IdcodeMutationsCompileAndRunInBoundedTime)
{
    const std::string full = readFile(std::string(ZQ_CORPUS_DIR) + "/stapl/jam-stapl/test/idcode.jam");
    ASSERT_FALSE(full.empty());
    const std::string seeds[] = {full, shortIdcodeText(QString::fromStdString(full)).toStdString()};
    RecordingHelper helper;
    SoftJtagTarget target(&helper, {{0x3BA00477, 4, 1, 0xE}, {0, 5, 1, 0xE}, {0x4BA00477, 4, 1, 0xE}});
    target.connected = true;
    setCurrentTargetInterface(&target);
    std::mt19937 random(20261217);
    int runs = 0;
    int completed = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string text = mutate(seeds[round % 2], random);
        const auto start = std::chrono::steady_clock::now();
        STAPLLog log;
        STAPLExecutor executor(log);
        executor.setStepBudget(200000);
        STAPLCompiler compiler;
        runStaplDocument(executor, compiler, "m.jam", QString::fromLatin1(text.data(), int(text.size())));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0) << "round " << round;
        EXPECT_EQ(STAPLTree::registrySize(), 0) << "round " << round;
        const QStringList lines = log.lines();
        const bool ran = std::any_of(log.entries().begin(), log.entries().end(), [](const STAPLLog::Entry& entry) {
            return entry.kind == STAPLLog::GroupStart && entry.text == "Executing script";
        });
        if (!lines.contains("Parsing successful")) {
            EXPECT_FALSE(lines.filter(": error: ").isEmpty()) << "round " << round;
        }
        if (ran) {
            EXPECT_LE(log.errorCount(), 1) << "round " << round;
        }
        EXPECT_EQ(target.misplacedScans, 0) << "round " << round;
        runs += ran;
        completed += ran && log.errorCount() == 0;
    }
    setCurrentTargetInterface(nullptr);
    // Most mutations break the program; some leave it whole, and those run,
    // some of them to the end.
    EXPECT_GT(runs, 0);
    EXPECT_LT(runs, 400);
    EXPECT_GT(completed, 0);
}

} // namespace
