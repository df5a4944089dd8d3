/*
 * Pins down how version text turns into numbers and back. Tables of inputs and expected results
 * drive parseVersion and formatVersionNumber on their own, then parsed results are fed to the
 * formatter. In both directions -1 stands for a part that is absent, and a revision is counted by
 * letter, so b is 2.
 */
#include "qtx/VersionText.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ParseVersion, PartsLettersAndGarbage)
{
    // An empty text leaves all parts at -1, while a part that is present but unreadable gives 0,
    // as the overflowing major number does. In "7.q" the letter is the 17th, hence revision 17.
    const struct {
        const char* text;
        int major, minor, rev;
    } cases[] = {
        {"", -1, -1, -1},       {"3", 3, -1, -1},         {"4.2b", 4, 2, 2},
        {"4.2.7", 4, 2, 7},     {"4.x.3", 4, 0, 24}, // "x" is the revision letter, the minor part is left empty
        {"..5..1", 5, 1, 0},    {"...", -1, -1, -1},      {"abc", 0, -1, -1},
        {"7.q", 7, 0, 17},      {"2.5.z", 2, 5, 0},       {"99999999999999.1", 0, 1, 0},
        {"1.2A", 1, 0, 0},      {"1.2\xC3\xA9", 1, 0, 0}, {"-4.-2.-1", -4, -2, -1},
        {"1.2.3.4.5", 1, 2, 3},
    };
    for (const auto& c : cases) {
        // The odd start values expose an output that the parser leaves unwritten.
        int major = 99, minor = 99, rev = 99, build = 99;
        QString textOut = QStringLiteral("old");
        parseVersion(QString::fromUtf8(c.text), &major, &minor, &rev, &textOut, &build);
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
        EXPECT_EQ(rev, c.rev) << c.text;
        EXPECT_TRUE(textOut.isEmpty()) << c.text;
        EXPECT_EQ(build, -1) << c.text;
    }
    // Every output is optional.
    int minor = 0;
    parseVersion(QStringLiteral("4.2b"), nullptr, &minor);
    EXPECT_EQ(minor, 2);
    parseVersion(QStringLiteral("4.2b"), nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(FormatVersionNumber, MinorPaddedAndRevisionLetter)
{
    // A missing minor part also drops the revision, so {4, -1, 5} shows "4".
    const struct {
        int major, minor, rev;
        const char* text;
    } cases[] = {
        {4, 10, 2, "4.10b"}, {4, 2, 0, "4.02"},   {5, -1, -1, "5"},     {4, 10, 3, "4.10c"},
        {-1, 3, 1, ""},      {4, 0, 26, "4.00z"}, {4, 123, 0, "4.123"}, {4, -1, 5, "4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatVersionNumber(c.major, c.minor, c.rev).toStdString(), c.text) << c.text;
    // A revision read from a long number shows some character and does not overflow.
    EXPECT_EQ(formatVersionNumber(1, 1, INT_MAX).size(), 5);
}

TEST(FormatVersionNumber, ShowsParsedTexts)
{
    // "4.02" parses to minor 2 and needs the padding to come back unchanged.
    for (const char* text : {"4.10b", "4.02", "5", "4.40"}) {
        int major, minor, rev;
        parseVersion(QString::fromLatin1(text), &major, &minor, &rev);
        EXPECT_EQ(formatVersionNumber(major, minor, rev).toStdString(), text);
    }
    int major, minor, rev;
    parseVersion(QStringLiteral("4.10.3"), &major, &minor, &rev);
    EXPECT_EQ(formatVersionNumber(major, minor, rev), QStringLiteral("4.10c"));
    parseVersion(QStringLiteral("4.2"), &major, &minor, &rev);
    EXPECT_EQ(formatVersionNumber(major, minor, rev), QStringLiteral("4.02"));
}
