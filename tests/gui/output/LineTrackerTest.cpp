// LineTracker: followed lines through insertions and deletions, and lines
// replayed through the recorded changes.

#include "gui/output/LineTracker.h"

#include <gtest/gtest.h>

#include <climits>

TEST(LineTracker, FollowedLinesMoveAndDie)
{
    LineTracker tracker(nullptr, "line-tracker", Path("/tmp/a.c"), false);
    EXPECT_EQ(tracker.objectName(), QStringLiteral("line-tracker"));
    for (int line : {3, 10, 20, 30})
        tracker.track(line);
    tracker.changed(5, 2);   // two lines inserted at 5
    tracker.changed(12, -3); // lines 12..14 deleted
    tracker.changed(30, -1); // line 30 deleted: 20 was moved there
    EXPECT_EQ(tracker.mappedLine(3), 3);
    EXPECT_EQ(tracker.mappedLine(10), -1); // moved to 12, then deleted
    EXPECT_EQ(tracker.mappedLine(20), 19);
    EXPECT_EQ(tracker.mappedLine(30), 29);
    EXPECT_EQ(tracker.mappedLine(7), -1); // not followed, nothing recorded
    EXPECT_TRUE(tracker.changes().isEmpty());

    tracker.track(10); // followed afresh from itself
    EXPECT_EQ(tracker.mappedLine(10), 10);
}

TEST(LineTracker, UnfollowedLinesReplayRecordedChanges)
{
    LineTracker tracker(nullptr, "line-tracker", Path("/tmp/b.c"), true);
    tracker.changed(5, 2);
    tracker.changed(12, -3);
    ASSERT_EQ(tracker.changes().size(), 2);
    EXPECT_EQ(tracker.changes().at(1), qMakePair(12, -3));
    const struct {
        int line, expected;
    } cases[] = {{1, 1}, {4, 4}, {5, 7}, {9, 11}, {10, -1}, {12, -1}, {13, 12}, {100, 99}};
    for (const auto& c : cases)
        EXPECT_EQ(tracker.mappedLine(c.line), c.expected) << c.line;
}

TEST(LineTracker, ExtremeDeltasNeitherWrapNorCrash)
{
    LineTracker tracker(nullptr, "line-tracker", Path("/tmp/c.c"), true);
    tracker.track(INT_MAX - 1);
    tracker.track(1);
    tracker.changed(0, INT_MAX);
    EXPECT_EQ(tracker.mappedLine(INT_MAX - 1), -1);
    tracker.changed(INT_MIN + 1, INT_MIN);
    EXPECT_EQ(tracker.mappedLine(5), -1);
}
