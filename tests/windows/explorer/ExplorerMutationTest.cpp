// The explorer's rewritten texts under deterministic mutation of the seeds
// in tests/data/explorer: the managed CMakeLists.txt section and the
// device-tree readers and overlay writer.

#include "tests/fuzz/ExplorerTextHarness.h"
#include "tests/fuzz/SourceControlOutputHarness.h"

#include "ByteMutator.h"
#include "ZqPaths.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Sorted by name, so the seeds come in the same order on every file system and a mutant's number
// leads back to the same input. A missing folder gives an empty list.
std::vector<QByteArray> seedsOf(const QString& folder)
{
    std::vector<QByteArray> seeds;
    const QDir dir(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR)) + "/explorer/" + folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        seeds.push_back(readSeedFile(dir.filePath(name)));
    return seeds;
}

TEST(ExplorerMutation, CMakeListsSectionAndDeviceTree)
{
    const struct {
        const char* folder;
        bool (*run)(const QByteArray&);
        std::vector<const char*> tokens;
    } cases[] = {
        {"cmakelists",
         runCMakeListsSectionInput,
         {"target_sources(app PRIVATE", ")", "\n", "\r\n", "# BEGIN MANAGED", "# END MANAGED", " ", "\"", "\xff", ""}},
        {"devicetree", runDeviceTreeInput, {"{", "}", ";", "=", "&", "\"", "<", ">", ":", "/", "@", "\n", ""}},
        {"vcs",
         runSourceControlOutput,
         {"svn: ", "warning: ", "E200009: ", "\n", "://", ":", "@", "--password", "=", " ", "\xff", ""}},
    };
    const std::clock_t start = std::clock();
    for (const auto& c : cases) {
        const std::vector<QByteArray> seeds = seedsOf(QLatin1String(c.folder));
        // Catches a missing data folder, and keeps the modulo below from dividing by zero.
        ASSERT_GE(seeds.size(), 3u) << c.folder;
        // The unchanged seeds must pass first; otherwise a failing mutant would say nothing about
        // the mutation.
        for (const QByteArray& seed : seeds)
            ASSERT_TRUE(c.run(seed)) << c.folder;
        // A fresh mutator with constant arguments for each folder keeps the runs repeatable and
        // independent of one another.
        ByteMutator mutator(c.tokens, {16, 24}, 20261218, &seeds);
        for (int i = 0; i < 2000; ++i) {
            // The seeds take turns: with three of them, mutant 4 starts from the second.
            const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
            ASSERT_TRUE(c.run(input)) << c.folder << " mutant " << i << ": " << input.toHex().toStdString();
        }
    }
    // The limit covers the three folders together and is measured in processor time.
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 60.0);
}

} // namespace
