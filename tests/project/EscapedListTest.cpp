/*
 * Splits and joins semicolon lists in which a backslash escapes a semicolon or another backslash,
 * and checks that splitting a joined list with empty items kept gives the items back.
 */
#include "project/options/EscapedList.h"

#include <gtest/gtest.h>

TEST(EscapedList, SplitsWithAndWithoutEmptyItems)
{
    const QString text = QStringLiteral("a;b\\;c;;d");
    EXPECT_EQ(splitEscapedList(text, false), QStringList({"a", "b;c", "d"}));
    EXPECT_EQ(splitEscapedList(text, true), QStringList({"a", "b;c", "", "d"}));
    EXPECT_EQ(splitEscapedList(QString(), true), QStringList({""}));
    EXPECT_TRUE(splitEscapedList(QString(), false).isEmpty());
    EXPECT_EQ(splitEscapedList(QStringLiteral("x;y\\"), false), QStringList({"x", "y\\"}));
    // A backslash before an ordinary character is dropped, while one at the very end of the text
    // stays.
    EXPECT_EQ(splitEscapedList(QStringLiteral("\\a\\\\b"), false), QStringList({"a\\b"}));
}

TEST(EscapedList, JoinEscapesAndRoundTrips)
{
    const QStringList items({"x;y", "z\\"});
    const QString joined = joinEscapedList(items);
    EXPECT_EQ(joined, QStringLiteral("x\\;y;z\\\\"));
    EXPECT_EQ(splitEscapedList(joined, true), items);
    // No items and one empty item both join to empty text, so splitting that text cannot tell them
    // apart.
    EXPECT_EQ(joinEscapedList({}), QString());
    EXPECT_EQ(joinEscapedList({QString()}), QString());
    EXPECT_EQ(escapeListItem(QStringLiteral("a;b\\c d")), QStringLiteral("a\\;b\\\\c d"));

    const QStringList tricky({"", ";", "\\", "a\\;b", ""});
    EXPECT_EQ(splitEscapedList(joinEscapedList(tricky), true), tricky);
}
