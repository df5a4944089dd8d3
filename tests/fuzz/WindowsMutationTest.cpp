// The binary editor's model and the shape model under mutated operation
// sequences from a fixed-seed generator, so every run replays the same ones.
#include "BinaryEditHarness.h"
#include "ByteMutator.h"
#include "FindMatchHarness.h"
#include "MemoryLoadHarness.h"
#include "ShapeModelHarness.h"
#include "tests/support/ZqPaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The name order matters because mutant i starts from seed i modulo the count: adding or renaming
// a seed file shifts which seed the later mutants get. A folder that does not exist yields an
// empty list, which the callers' size checks turn into a failure.
std::vector<QByteArray> seedsOf(const QString& harness)
{
    std::vector<QByteArray> seeds;
    const QDir dir(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR) + "/") + harness);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        seeds.push_back(readSeedFile(dir.filePath(name)));
    return seeds;
}

} // namespace

TEST(WindowsMutation, BinaryEditOperations)
{
    const std::vector<QByteArray> seeds = seedsOf(QStringLiteral("binaryedit"));
    ASSERT_GE(seeds.size(), 3u);
    // The seeds run unchanged first, so a failure here points at a seed or the harness and not at
    // a mutation.
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runBinaryEdit(seed));
    ByteMutator mutator({"\x10", "\x12", "\x0d", "\x1a", "\x03", "\x0f", "\x1d", "\x1e", ""}, {16, 20}, 20261218,
                        &seeds);
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runBinaryEdit(input)) << "mutant " << i << ": " << input.toHex().toStdString();
    }
}

TEST(WindowsMutation, ShapeModelOperations)
{
    const std::vector<QByteArray> seeds = seedsOf(QStringLiteral("shapemodel"));
    ASSERT_GE(seeds.size(), 2u);
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runShapeModel(seed));
    ByteMutator mutator({"\x07", "\x08", "\x09", "\x02", "\x04", "\x05", "\x0d", "\x0f", "\xff\xff", ""}, {16, 8},
                        20261219, &seeds);
    // The index cycles through the seeds: with two of them, each is the start of 150 mutants.
    for (int i = 0; i < 300; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runShapeModel(input)) << "mutant " << i << ": " << input.toHex().toStdString();
    }
}

TEST(WindowsMutation, MemoryImageLoads)
{
    const std::vector<QByteArray> seeds = seedsOf(QStringLiteral("memoryload"));
    ASSERT_GE(seeds.size(), 6u);
    size_t loaded = 0;
    for (const QByteArray& seed : seeds) {
        size_t written = 0;
        // A load that writes nothing must still return true here; the count tells the two outcomes
        // apart.
        ASSERT_TRUE(runMemoryLoad(seed, &written));
        // The comparison adds one per seed that wrote anything, whatever the number of bytes.
        loaded += written > 0;
    }
    // Exactly one seed may write nothing: of six, five must load. A new seed that is meant to be
    // refused needs this number changed too.
    EXPECT_EQ(loaded, seeds.size() - 1) << "every seed but the one outside the RAM loads";
    ByteMutator mutator({"\n", ":", "S3", "S7", "@", "FFFFFFFF", " ", "q", ""}, {16, 20}, 20261220, &seeds);
    // Mutants pass no counter, since a mutation may turn a loadable image into one that writes
    // nothing.
    for (int i = 0; i < 600; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runMemoryLoad(input)) << "mutant " << i << ": " << input.toHex().toStdString();
    }
}

TEST(WindowsMutation, FindPatternsAndFileFilters)
{
    const struct {
        // The name serves both as the seed folder and as the label in failure messages.
        const char* harness;
        bool (*run)(const QByteArray&);
    } cases[] = {{"findmatch", runFindMatchInput}, {"filenamefilter", runFileNameFilterInput}};
    for (const auto& c : cases) {
        const std::vector<QByteArray> seeds = seedsOf(QLatin1String(c.harness));
        // A failed assertion leaves the whole test, so a failure in the first case keeps the
        // second from running.
        ASSERT_GE(seeds.size(), 3u) << c.harness;
        for (const QByteArray& seed : seeds)
            ASSERT_TRUE(c.run(seed)) << c.harness;
        // Built anew for each case from the same number, so the mutants of one harness do not
        // depend on how many the other drew.
        ByteMutator mutator({"(", ")", "*", "\\", "[", "]", ";", ",", " ", "{2,}", "\xff", ""}, {16, 24}, 20261220,
                            &seeds);
        for (int i = 0; i < 1000; ++i) {
            const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
            ASSERT_TRUE(c.run(input)) << c.harness << " mutant " << i << ": " << input.toHex().toStdString();
        }
    }
}
