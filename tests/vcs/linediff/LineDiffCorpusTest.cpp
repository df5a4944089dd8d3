#include "DiffOracles.h"

#include "vcs/linediff/LineDiffEngine.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using namespace difftest;

// Whether two different lines of the ranges left after cutting the common
// prefix and suffix (by hash, as the engine cuts them) share a hash.
bool prunedRangesShareAHash(const QStringList& first, const QStringList& second)
{
    std::vector<qint32> hashes[2];
    const QStringList* lists[2] = {&first, &second};
    for (int side = 0; side < 2; ++side) {
        for (const QString& line : *lists[side])
            hashes[side].push_back(LineDiffEngine::lineHash(line, 0));
    }
    const int count1 = first.size();
    const int count2 = second.size();
    int prefix = 0;
    while (prefix < std::min(count1, count2) && hashes[0][size_t(prefix)] == hashes[1][size_t(prefix)])
        ++prefix;
    int suffix = 0;
    while (suffix < count1 - prefix && suffix < count2 - prefix &&
           hashes[0][size_t(count1 - 1 - suffix)] == hashes[1][size_t(count2 - 1 - suffix)])
        ++suffix;
    QHash<qint32, QString> texts;
    for (int side = 0; side < 2; ++side) {
        const int end = lists[side]->size() - suffix;
        for (int i = prefix; i < end; ++i) {
            const QString& line = lists[side]->at(i);
            const auto found = texts.constFind(hashes[side][size_t(i)]);
            if (found == texts.constEnd())
                texts.insert(hashes[side][size_t(i)], line);
            else if (found.value() != line)
                return true;
        }
    }
    return false;
}

struct CorpusPair {
    std::string name;
    QStringList first;
    QStringList second;
    QList<DiffHunk> hunks;
};

// Every pair of successive versions with its hunks, which must turn the
// first into the second.
std::vector<CorpusPair> comparedCorpusPairs()
{
    std::vector<CorpusPair> compared;
    for (const auto& [firstPath, secondPath] : corpusPairs()) {
        CorpusPair pair;
        pair.name = firstPath.toStdString() + " / " + secondPath.toStdString();
        pair.first = fileLines(readFile(firstPath));
        pair.second = fileLines(readFile(secondPath));
        LineDiffEngine engine;
        pair.hunks = engine.computeLineDiff(pair.first, pair.second);
        EXPECT_FALSE(engine.wentPastBudget()) << pair.name;
        EXPECT_TRUE(hunksTurnInto(pair.first, pair.second, pair.hunks)) << pair.name;
        compared.push_back(std::move(pair));
    }
    return compared;
}

// The count of changed lines is GNU diff --minimal's wherever no two
// different lines share a hash, and never below it.
TEST(LineDiffCorpus, SuccessiveVersionsChangeAsFewLinesAsDiffMinimal)
{
    const std::vector<CorpusPair> pairs = comparedCorpusPairs();
    ASSERT_GE(pairs.size(), 100u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path1 = dir.filePath(QStringLiteral("first.txt"));
    const QString path2 = dir.filePath(QStringLiteral("second.txt"));
    int exact = 0;
    for (const CorpusPair& pair : pairs) {
        ASSERT_TRUE(writeFile(path1, fileText(pair.first)) && writeFile(path2, fileText(pair.second)));
        const int minimal = minimalDiffCount(path1, path2);
        ASSERT_GE(minimal, 0) << pair.name;
        if (prunedRangesShareAHash(pair.first, pair.second)) {
            EXPECT_GE(changedLineCount(pair.hunks), minimal) << pair.name;
        } else {
            EXPECT_EQ(changedLineCount(pair.hunks), minimal) << pair.name;
            ++exact;
        }
    }
    // Hashes are 16 bits wide, so about half the pairs have a shared hash.
    EXPECT_GE(exact, 100);
}

// GNU patch makes the second file of the first with the hunks written as a
// normal diff.
TEST(LineDiffCorpus, SuccessiveVersionsPatchIntoEachOther)
{
    const std::vector<CorpusPair> pairs = comparedCorpusPairs();
    ASSERT_GE(pairs.size(), 100u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const CorpusPair& pair : pairs) {
        bool patched = false;
        const QStringList result =
            patchResult(dir, pair.first, normalDiff(pair.first, pair.second, pair.hunks), &patched);
        EXPECT_TRUE(patched) << pair.name;
        EXPECT_TRUE(result == pair.second) << pair.name;
    }
}

} // namespace
