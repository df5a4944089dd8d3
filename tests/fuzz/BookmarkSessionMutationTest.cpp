// The bookmarks window's session element under mutated session files from a
// fixed-seed generator.
#include "BookmarkSessionHarness.h"
#include "ByteMutator.h"
#include "tests/support/ZqPaths.h"

#include <QDir>

#include <gtest/gtest.h>

// Runs the seed files unchanged and then 400 mutants of them through runBookmarkSession. The seeds
// come first so that a failing mutant points to the mutation and not to a bad seed.
TEST(BookmarkSessionMutation, RestoredRowsKeepFlagColoursAndRoundTrip)
{
    std::vector<QByteArray> inputs;
    const QDir dir(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR) + "/bookmark_session"));
    // Sorting by name, with the fixed generator seed, keeps mutant numbers repeatable.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        inputs.push_back(readSeedFile(dir.filePath(name)));
    ASSERT_GE(inputs.size(), 2u);
    for (const QByteArray& seed : inputs)
        ASSERT_TRUE(bookmarksession::runBookmarkSession(seed)) << seed.toStdString();
    ByteMutator mutator(
        {"\"", "<", ">", "/>", "=", "color=\"-5\"", "color=\"300\"", "line=\"99999999999\"", "number=\"x\"", ""},
        {16, 8}, 20261218, &inputs);
    for (int i = 0; i < 400; ++i) {
        // The seeds take turns: with 3 of them, mutant 4 starts from index 1.
        const QByteArray input = mutator.mutate(inputs[size_t(i) % inputs.size()]);
        ASSERT_TRUE(bookmarksession::runBookmarkSession(input)) << "mutant " << i << ": " << input.toStdString();
    }
}
