// The merge pane: the unchanged stretches and, per difference, the side the
// user kept, against GNU patch given exactly the differences kept from the
// right and against git merge-file.
#include "DiffViewTestSupport.h"

#include "tests/vcs/linediff/DiffOracles.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace difftest;

// Compares the merge built by DiffDisplayWidget with results from outside tools. Pairs of file
// versions are loaded into a display, keepRight walks its differences and takes the right side
// where a predicate says so, and the outcome is read twice: as mergedLines and as the text of the
// merge pane. The pane's last row is left out when reading, being the empty row after the final
// line feed. Expected results come from patch, git merge-file or, in the last test, a small
// example worked by hand.
QStringList mergePaneLines(const DiffTextView& pane)
{
    QStringList lines;
    for (int row = 0; row + 1 < pane.lineCount(); ++row)
        lines << pane.plainLineText(row);
    return lines;
}

// Keeps the right side for the differences chosen, stepping from the
// first to the last.
void keepRight(DiffDisplayWidget& display, const std::function<bool(int)>& chosen)
{
    // keepRightChange acts on the current difference, so the walk has to start at the first for d
    // and the current index to agree. Stepping on from the last difference leaves the last one
    // current, which the backward loop in EveryOrNoRightChange relies on.
    while (display.currentDifferenceIndex() > 0)
        display.prevDifference();
    for (int d = 0; d < display.differenceCount(); ++d) {
        if (chosen(d))
            display.keepRightChange();
        display.nextDifference();
    }
}

// Pairs of successive versions with a few differences at least, and the
// licence texts.
std::vector<std::pair<QStringList, QStringList>> mergeCases()
{
    std::vector<std::pair<QStringList, QStringList>> cases;
    const auto pairs = corpusPairs();
    // Takes every seventh pair, at indexes 0, 7, 14 and so on, until twelve have enough
    // differences. This spreads the cases over the corpus and bounds the running time.
    for (size_t i = 0; i < pairs.size() && cases.size() < 12; i += 7) {
        QStringList first = fileLines(readFile(pairs[i].first));
        QStringList second = fileLines(readFile(pairs[i].second));
        LineDiffEngine engine;
        if (engine.computeLineDiff(first, second).size() >= 3)
            cases.emplace_back(std::move(first), std::move(second));
    }
    cases.emplace_back(fileLines(readFile(pairs[pairs.size() - 2].first)),
                       fileLines(readFile(pairs[pairs.size() - 2].second)));
    return cases;
}

TEST(MergePane, KeptDifferencesMatchPatch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto cases = mergeCases();
    ASSERT_GE(cases.size(), 6u);
    for (const auto& [first, second] : cases) {
        LineDiffEngine engine;
        const QList<DiffHunk> hunks = engine.computeLineDiff(first, second);
        for (int pattern = 0; pattern < 3; ++pattern) {
            // Every other difference; the first third; a scattered few.
            const std::function<bool(int)> chosen = [pattern, &hunks](int d) {
                // With 9 differences the patterns keep 0, 2, 4, 6, 8, then 0, 1, 2, then 3 and 8.
                // With only 3 differences the last pattern keeps none.
                return pattern == 0 ? d % 2 == 0 : pattern == 1 ? d < hunks.size() / 3 : d % 5 == 3;
            };
            DiffDisplayWidget display(nullptr, nullptr, 0, true);
            display.compare(first, second);
            // The predicate's indexes are used both for the display and for the diff given to
            // patch, so the two lists of differences have to match.
            ASSERT_EQ(display.differenceCount(), hunks.size());
            keepRight(display, chosen);
            bool patched = false;
            const QStringList expected = patchResult(dir, first, normalDiff(first, second, hunks, chosen), &patched);
            ASSERT_TRUE(patched);
            EXPECT_TRUE(display.mergedLines() == expected)
                << "pattern " << pattern << ", " << hunks.size() << " differences";
            EXPECT_TRUE(mergePaneLines(*display.mergePane()) == expected) << "pattern " << pattern;
        }
    }
}

TEST(MergePane, EveryOrNoRightChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString leftPath = dir.filePath(QStringLiteral("left.txt"));
    const QString rightPath = dir.filePath(QStringLiteral("right.txt"));
    for (const auto& [first, second] : mergeCases()) {
        DiffDisplayWidget display(nullptr, nullptr, 0, true);
        display.compare(first, second);
        EXPECT_TRUE(display.mergedLines() == first);
        EXPECT_TRUE(mergePaneLines(*display.mergePane()) == first);

        keepRight(display, [](int) { return true; });
        ASSERT_TRUE(writeFile(leftPath, fileText(first)) && writeFile(rightPath, fileText(second)));
        QProcess process;
        // The left file is both the current version and the common base, so only the right side
        // has changes: they all go in and no conflict can arise, which gives status 0. With -p the
        // result goes to standard output and left.txt is not overwritten.
        const ProcessRun run =
            runProcess(process, QStringLiteral("git"),
                       {QStringLiteral("merge-file"), QStringLiteral("-p"), leftPath, leftPath, rightPath}, 60000);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(display.mergedLines() == fileLines(run.out));
        EXPECT_TRUE(mergePaneLines(*display.mergePane()) == second);

        // Keeping a side again rebuilds the merge instead of adding to it.
        for (int d = display.differenceCount() - 1; d >= 0; --d) {
            display.keepLeftChange();
            display.prevDifference();
        }
        EXPECT_TRUE(display.mergedLines() == first);
        EXPECT_TRUE(mergePaneLines(*display.mergePane()) == first);
    }
}

TEST(MergePane, LocatingSelectsTheMergedLines)
{
    DiffDisplayWidget display(nullptr, nullptr, 0, true);
    // "b" against "x", "y" is the first difference and the added "e" the second. The merge starts
    // out as the left side, so "e" is missing until the second difference is kept from the right.
    display.compare({"a", "b", "c", "d"}, {"a", "x", "y", "c", "d", "e"});
    ASSERT_EQ(display.differenceCount(), 2);
    display.locateDifference();
    EXPECT_EQ(display.mergePane()->selectedText(), QStringLiteral("b\n"));
    display.keepRightChange();
    EXPECT_EQ(display.mergePane()->selectedText(), QStringLiteral("x\ny\n"));
    EXPECT_EQ(display.mergedLines(), QStringList({"a", "x", "y", "c", "d"}));
    display.nextDifference();
    display.keepRightChange();
    EXPECT_EQ(display.mergedLines(), QStringList({"a", "x", "y", "c", "d", "e"}));
}

} // namespace
