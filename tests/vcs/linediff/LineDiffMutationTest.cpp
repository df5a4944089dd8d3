/*
 * Feeds the line-difference engine two kinds of hard input. Mutated pairs of file versions go as
 * byte strings through the shared harness, which judges each run itself. Binary, malformed and
 * very repetitive files go to the engine directly, and their hunks are checked by turning the
 * first text into the second within a CPU limit.
 */
#include "DiffOracles.h"
#include "LineDiffHarness.h"

#include "ByteMutator.h"

#include <gtest/gtest.h>

namespace {

using namespace difftest;

// The harness's input for two texts: exact comparison, forwards, UTF-8,
// split where the first text ends.
QByteArray harnessInput(const QByteArray& first, const QByteArray& second, char flags = 0)
{
    const int total = first.size() + second.size();
    // Rounded up, so that scaling back by total / 255 and rounding down does not fall short: 4 of
    // 10 bytes give 102, and 102 * 10 / 255 is 4 again. Beyond 255 bytes in all, one byte marks
    // the end only roughly.
    const int split = total == 0 ? 0 : int((qint64(first.size()) * 255 + total - 1) / total);
    return QByteArray(1, flags) + char(split) + first + second;
}

TEST(LineDiffMutation, MutatedCorpusPairs)
{
    const auto pairs = corpusPairs();
    // Also keeps the loop's step, size / 16, from being zero, which would never end. With 20 pairs
    // the step is 1 and all 20 become seeds.
    ASSERT_GE(pairs.size(), 20u);
    std::vector<QByteArray> seeds;
    for (size_t i = 0; i < pairs.size(); i += pairs.size() / 16) {
        // The first 8 KiB of each version: long enough for several hunks.
        const QByteArray first = readFile(pairs[i].first).left(8192);
        const QByteArray second = readFile(pairs[i].second).left(8192);
        seeds.push_back(harnessInput(first, second, char(i % 16)));
    }
    ByteMutator mutator({"\n", "\r\n", " ", "\t", "}", "\x1b[31m", "\xf0\x9f\x98\x80", "\xed\xa0\x80", "\xc3", ""},
                        {64, 200}, 70, &seeds);
    for (size_t s = 0; s < seeds.size(); ++s) {
        // The seed runs unchanged first, so a failure in a later round comes from the mutation.
        // Each round starts from the seed again; changes do not pile up.
        ASSERT_TRUE(runLineDiffInput(seeds[s])) << "seed " << s;
        for (int round = 0; round < 150; ++round) {
            const QByteArray input = mutator.mutate(seeds[s]);
            ASSERT_TRUE(runLineDiffInput(input)) << "seed " << s << " round " << round;
        }
    }
}

QStringList decodedLines(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'));
}

// Files that are no text: each compared in bounded time, the hunks turning
// one into the other.
TEST(LineDiffMutation, BinaryAndMalformedFiles)
{
    const QByteArray megabyte(1 << 20, 'x');
    QByteArray otherMegabyte = megabyte;
    otherMegabyte[500000] = 'y';
    const QByteArray identical = QByteArray("same line\n").repeated(200000);
    QByteArray nearlyIdentical = identical;
    nearlyIdentical.replace(1000000, 4, "SAME");
    QByteArray nuls(4096, '\0');
    // Index 0 becomes a line break too, so the text opens with an empty line, followed by lines of
    // six NULs.
    for (int i = 0; i < nuls.size(); i += 7)
        nuls[i] = '\n';
    struct Case {
        const char* name;
        QByteArray first;
        QByteArray second;
    };
    const Case cases[] = {
        {"programs", readFile(QStringLiteral("/usr/bin/diff")), readFile(QStringLiteral("/usr/bin/patch"))},
        {"NUL bytes", nuls, QByteArray(nuls).replace(100, 1, "\n\n")},
        {"invalid UTF-8", QByteArray("a\n\xff\xfe\n\xc3\n\xed\xa0\x80\nb\n"), QByteArray("a\n\xc3\xa9\n\xff\nb\n")},
        {"one megabyte line", megabyte, otherMegabyte},
        {"identical lines", identical, nearlyIdentical},
        {"identical lines shifted", identical, "first\n" + identical.left(identical.size() - 10)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.first.isEmpty()) << c.name;
        const QStringList first = decodedLines(c.first);
        const QStringList second = decodedLines(c.second);
        // CPU time of this thread, so other load on the machine does not count. Decoding is
        // already done.
        const double start = threadCpuSeconds();
        LineDiffEngine engine;
        const QList<DiffHunk> hunks = engine.computeLineDiff(first, second);
        EXPECT_LT(threadCpuSeconds() - start, 10.0) << c.name;
        EXPECT_TRUE(hunksTurnInto(first, second, hunks)) << c.name;
        EXPECT_FALSE(engine.wentPastBudget()) << c.name;
    }
}

} // namespace
