// The console progress line: its layout, the completion summary with an
// injected clock, and bars without a total or a task.

#include "gui/widgets/TextProgressBar.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// The tests let a progress bar write into a temporary file and compare the exact characters,
// carriage returns included. The bar asks textProgressTestClock for the time, which returns this
// variable in milliseconds, so time stands still until a test assigns a new value. Elapsed times
// and rates are thus exact. make() must come before any progress call, and output() returns
// everything written so far, so tests note its size first to look at the later part alone.
qint64 textProgressTestNow = 0;

qint64 textProgressTestClock()
{
    return textProgressTestNow;
}

// A bar writing into a temporary file, read back whole.
class TextProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = tmpfile();
        ASSERT_NE(file, nullptr);
        // The variable outlives a single test, so it is set back to 0 here.
        textProgressTestNow = 0;
    }
    void TearDown() override { fclose(file); }

    // The fixture owns the bar. The returned pointer is valid until the next make() or the end of
    // the fixture.
    TextProgressBar* make(int width)
    {
        bar = std::make_unique<TextProgressBar>(width, file);
        bar->setClock(textProgressTestClock);
        return bar.get();
    }
    std::string output()
    {
        // Buffered text has to reach the file first. The position then stands at the end and
        // equals the size.
        fflush(file);
        const long size = ftell(file);
        std::string text(size_t(size), '\0');
        rewind(file);
        if (size > 0 && fread(&text[0], 1, size_t(size), file) != size_t(size))
            text.clear();
        // Back to the end, so that later writes append and the next ftell gives the full size
        // again.
        fseek(file, 0, SEEK_END);
        return text;
    }
    // What the bar writes to wipe its line: spaces for one column less than the width, between two
    // returns.
    static std::string cleared(int width) { return "\r" + std::string(size_t(width - 1), ' ') + "\r"; }

    FILE* file = nullptr;
    std::unique_ptr<TextProgressBar> bar;
};

} // namespace

TEST_F(TextProgressBarTest, LineOfStarsDotsAndPercent)
{
    make(80)->progress(21, 42, QStringLiteral("Loading"));
    // The line fills width less one, 79 columns: 9 for "Loading [", 7 for the percent part, and 63
    // remain for the bar. Half of 63 is 31.5, cut down to 31 stars, which leaves 32 dots.
    EXPECT_EQ(output(), "\rLoading [" + std::string(31, '*') + std::string(32, '.') + "]  50% ");
}

TEST_F(TextProgressBarTest, CompletionSummaryWithTimeAndRate)
{
    TextProgressBar* line = make(80);
    // The first call starts the task at time 0 and fixes its total and unit.
    line->progress(0, 42, QStringLiteral("Loading"), "units");
    textProgressTestNow = 2500;
    const size_t before = output().size();
    line->progress(42);
    // The full bar is drawn once more, then wiped and replaced by the summary. The rate is 42
    // units in 2.5 seconds, 16.8.
    EXPECT_EQ(output().substr(before), "\rLoading [" + std::string(63, '*') + "] 100% " + cleared(80) +
                                           "Loading completed in 2.5 seconds (16.8 units/sec)\n");
    // The task is over: no further line.
    const size_t after = output().size();
    line->progress(10);
    EXPECT_EQ(output().size(), after);
}

TEST_F(TextProgressBarTest, MillisecondsUpToOneThousand)
{
    struct Case {
        qint64 elapsed;
        bool showTime;
        const char* summary;
    };
    // 1000 still counts as milliseconds and 1001 turns to seconds, rounded to 1.0. No elapsed time
    // is reckoned as one millisecond, so 10 units give 10000.0 per second. 10 units in 500
    // milliseconds give 20.0.
    const Case cases[] = {
        {1000, true, "T completed in 1000.0 milliseconds\n"},
        {1001, true, "T completed in 1.0 seconds\n"},
        {0, true, "T completed in 0.0 milliseconds (10000.0 b/sec)\n"},
        {500, false, "T completed (20.0 b/sec)\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        TextProgressBar* line = make(40);
        line->setShowElapsedTime(c.showTime);
        // Without a unit the summary has no rate, so the two boundary cases test the time alone.
        line->progress(0, 10, QStringLiteral("T"), c.elapsed == 1000 || c.elapsed == 1001 ? nullptr : "b");
        textProgressTestNow = c.elapsed;
        line->progress(10);
        const std::string text = output();
        const std::string summary = c.summary;
        // Guards the subtraction below, which would wrap around for a text shorter than the
        // summary.
        ASSERT_GE(text.size(), summary.size()) << c.elapsed;
        EXPECT_EQ(text.substr(text.size() - summary.size()), summary) << c.elapsed;
        TearDown();
    }
    // The loop has closed its last file, so another is opened for the fixture's own TearDown to
    // close.
    SetUp();
}

TEST_F(TextProgressBarTest, NoTotalOrNoTaskWritesNoCompletion)
{
    TextProgressBar* line = make(80);
    // A new bar has a total of 0 and no task: nothing to complete.
    line->progress(0);
    EXPECT_EQ(output(), "");
    // A step before any total shows an empty bar instead of dividing by 0.
    line->progress(5, -1, QStringLiteral("Scan"));
    EXPECT_EQ(output(), "\rScan [" + std::string(66, '.') + "]   0% ");
}

TEST_F(TextProgressBarTest, LongTaskLeavesEmptyBrackets)
{
    make(20)->progress(1, 4, QStringLiteral("A task name far too long"));
    // The name takes 24 columns and the width is 20, so no room is left for the bar. The name is
    // not cut, and the percent still follows.
    EXPECT_EQ(output(), "\rA task name far too long []  25% ");
}

TEST_F(TextProgressBarTest, MessageRedrawsTheLine)
{
    TextProgressBar* line = make(30);
    line->progress(1, 2, QStringLiteral("Job"));
    const size_t before = output().size();
    line->message(QStringLiteral("note"));
    // The message wipes the line, ends with a newline and has the bar drawn anew below it. At
    // width 30, "Job" leaves 17 columns, 8 of them stars.
    EXPECT_EQ(output().substr(before),
              cleared(30) + "note\n\rJob [" + std::string(8, '*') + std::string(9, '.') + "]  50% ");
}
