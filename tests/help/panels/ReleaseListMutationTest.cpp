// Release lists and installation folders under mutated input: read in
// bounded time; whatever is offered is newer and a web address, and the
// installed versions stay sorted.

#include "ByteMutator.h"
#include "ReleaseListHarness.h"
#include "VersionChooserHarness.h"

#include "tests/support/ZqPaths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>

// Both tests read one seed file from disk, then hand a long run of mutants to a harness function
// that returns false as soon as one of its rules is broken. The untouched seed is checked before
// the loop, so a missing or already rejected seed ends the test there.
TEST(ReleaseListMutation, OffersOnlyNewerWebReleases)
{
    QFile seedFile(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/release_list/list.xml"));
    ASSERT_TRUE(seedFile.open(QIODevice::ReadOnly));
    const std::vector<QByteArray> seeds{seedFile.readAll()};
    ASSERT_TRUE(runReleaseListInput(seeds[0]));
    ByteMutator mutator({"\0", "<download version=\"9.99\" url=\"action://x\"/>", "https:", "file:", "\"", "<", ">"},
                        {16, 50}, 20261218, &seeds);
    for (int i = 0; i < 2000; ++i) {
        // Mutating starts from the seed again, not from the last mutant, so damage does not pile
        // up over the rounds.
        const QByteArray input = mutator.mutate(seeds[0]);
        // The steady clock is not moved by changes of the system time, so the span measured is the
        // time spent in the harness.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(runReleaseListInput(input)) << "mutant " << i << ": " << input.toStdString();
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "mutant " << i;
    }
}

TEST(VersionChooserMutation, InstallationsStaySortedAndChoosable)
{
    QFile seedFile(
        QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/version_chooser/folders.txt"));
    ASSERT_TRUE(seedFile.open(QIODevice::ReadOnly));
    const std::vector<QByteArray> seeds{seedFile.readAll()};
    ASSERT_TRUE(runVersionChooserInput(seeds[0]));
    ByteMutator mutator({"\0", "\n", "|", ".", " 4.", "Zarqin Orvelle ", "/", "..", "a"}, {16, 20}, 20261218, &seeds);
    for (int i = 0; i < 100; ++i) {
        const QByteArray input = mutator.mutate(seeds[0]);
        // A failure stops the loop and prints the mutant's number and bytes.
        ASSERT_TRUE(runVersionChooserInput(input)) << "mutant " << i << ": " << input.toStdString();
    }
}
