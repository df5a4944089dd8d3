/*
 * Checks the helpers that turn dates into group names, build and run QRegExp searches, fill in
 * replacement texts, sort lists and convert Base64. Most tests walk a table of inputs and expected
 * results, and the date tests mostly pass in a fixed "today" so that they don't depend on the
 * clock. The search tests follow the path of a request: its flags become an expression, findRegExp
 * looks for a match and leaves the captures in that expression, and substituteCaptures reads them
 * from there. That order matters, since captures belong to the last search made.
 */
#include "qtx/TextHelpers.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// This week's Monday is 4 March, in ISO week 10; the week edges in the tables below are counted
// from it.
const QDate kWednesday(2024, 3, 6);

// One row of the table: a date as seen from a given today, with the group name and sort key
// expected for it.
struct DateCase {
    QDate date;
    QDate today;
    const char* name; // null: the date's weekday name
    int key;
};

TEST(RelativeDateText, GroupsAndSortKeys)
{
    // The rows sit on the edges of the groups. Seen from this Wednesday, "Two Weeks Ago" covers 20
    // to 26 February and "Three Weeks Ago" 13 to 19 February, seven days each; what remains of
    // February is "Last Month". Keys fall as groups get older, except in the weekday case, whose
    // key is the distance in days.
    const DateCase cases[] = {
        {kWednesday.addDays(1), kWednesday, "Future", 1},
        {kWednesday, kWednesday, "Today", 0},
        {QDate(2024, 3, 5), kWednesday, "Yesterday", -1},
        {QDate(2024, 2, 28), kWednesday, "Last Week", -10},     // Wednesday a week ago
        {QDate(2024, 2, 27), kWednesday, "Last Week", -10},     // 6 days before this Monday
        {QDate(2024, 2, 26), kWednesday, "Two Weeks Ago", -20}, // Monday of last week
        {QDate(2024, 2, 20), kWednesday, "Two Weeks Ago", -20},
        {QDate(2024, 2, 19), kWednesday, "Three Weeks Ago", -30},
        {QDate(2024, 2, 13), kWednesday, "Three Weeks Ago", -30},
        {QDate(2024, 2, 12), kWednesday, "Last Month", -40},
        {QDate(2024, 2, 1), kWednesday, "Last Month", -40},
        {QDate(2024, 1, 31), kWednesday, "Older", -50},
        // The week number alone decides, so 52 weeks ago is a weekday.
        {QDate(2023, 3, 8), kWednesday, nullptr, -364},
        // 2020 has 53 weeks: a year back, the week numbers differ.
        {QDate(2020, 3, 4), QDate(2021, 3, 3), "Older", -50},    // 364 days
        {QDate(2020, 3, 3), QDate(2021, 3, 3), "Ancient", -100}, // 365 days
        {QDate(2010, 1, 1), kWednesday, "Ancient", -100},
    };
    for (const DateCase& c : cases) {
        // A value that no row expects, so a key left unset is noticed.
        int key = 12345;
        const QString expected = c.name ? QString(c.name) : c.date.toString("dddd");
        EXPECT_EQ(relativeDateText(c.date, c.today, &key), expected) << qPrintable(c.date.toString());
        EXPECT_EQ(key, c.key) << qPrintable(c.date.toString());
    }
    // Two and six days back both land here, though 4 March lies in the current week and 29
    // February in the one before. The key pointer may be left out.
    EXPECT_EQ(relativeDateText(QDate(2024, 3, 4), kWednesday), "Last Seven Days");
    EXPECT_EQ(relativeDateText(QDate(2024, 2, 29), kWednesday), "Last Seven Days");
    // Without a second argument, the date is compared with the current one.
    EXPECT_EQ(relativeDateText(QDate::currentDate()), "Today");
    // An invalid date falls into the oldest group instead of giving an empty text.
    EXPECT_EQ(relativeDateText(QDate(), kWednesday), "Ancient");
}

TEST(RelativeDateText, NothingIsLastWeekOnAMonday)
{
    const QDate monday(2024, 3, 4);
    // "Last Week" reaches back to six days before this Monday. When today is that Monday, those
    // days are already taken by "Today", "Yesterday" and "Last Seven Days", and seven days back is
    // "Two Weeks Ago".
    for (int back = 0; back < 60; ++back)
        EXPECT_NE(relativeDateText(monday.addDays(-back), monday), "Last Week") << back;
}

TEST(ShortDateText, Forms)
{
    EXPECT_EQ(shortDateText(kWednesday, false, kWednesday), "Today");
    EXPECT_EQ(shortDateText(QDate(2024, 3, 5), false, kWednesday), "Yesterday");
    // Expected names come from QDate::toString, so the test doesn't fix the language of month and
    // weekday names.
    EXPECT_EQ(shortDateText(QDate(2024, 3, 4), false, kWednesday), QDate(2024, 3, 4).toString("dddd"));
    // This Sunday is still ahead: the weekday form covers the whole ISO week, not just its past
    // days.
    EXPECT_EQ(shortDateText(QDate(2024, 3, 10), false, kWednesday), QDate(2024, 3, 10).toString("dddd"));
    EXPECT_EQ(shortDateText(QDate(2024, 2, 10), false, kWednesday), QDate(2024, 2, 10).toString("MMM d"));
    // The flag drops the day number for dates of this year; dates of another year show month and
    // year.
    EXPECT_EQ(shortDateText(QDate(2024, 2, 10), true, kWednesday), QDate(2024, 2, 10).toString("MMM"));
    EXPECT_EQ(shortDateText(QDate(2023, 12, 31), true, kWednesday), QDate(2023, 12, 31).toString("MMM yyyy"));
    // 30 December 2024 lies in ISO week 1 of 2025.
    const QDate newYear(2025, 1, 1);
    EXPECT_EQ(shortDateText(QDate(2024, 12, 30), false, newYear), QDate(2024, 12, 30).toString("dddd"));
    // One day earlier is the Sunday that ends ISO week 52, so the date leaves the week of 1
    // January and gets the form for another year.
    EXPECT_EQ(shortDateText(QDate(2024, 12, 29), false, newYear), QDate(2024, 12, 29).toString("MMM yyyy"));
}

TEST(DateTimeText, ValidAndInvalid)
{
    // The day comes before the month, and seconds are cut off, not rounded: 09:07:59 shows as
    // 09:07.
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 59))), "05/03/2024 09:07");
    EXPECT_EQ(dateTimeText(QDateTime()), "(not available)");
}

TEST(FindOptionsText, FlagWordsInOrder)
{
    // The words come in a fixed order that isn't the order of the bits: 0x4 gives "match case"
    // ahead of "regexp" from 0x1. The bits 0x8 and 0x100 add no word.
    const struct {
        int flags;
        const char* text;
    } cases[] = {
        {0, ""},
        {0x4 | 0x1, "match case, regexp"},
        {0x80 | 0x2, "whole word, dependencies"},
        {0x1 | 0x2 | 0x4 | 0x8 | 0x80 | 0x100, "match case, whole word, regexp, dependencies"},
        {0x8 | 0x100, ""},
    };
    for (const auto& c : cases) {
        FindParameters request;
        request.flags = c.flags;
        EXPECT_EQ(findOptionsText(request), c.text) << c.flags;
    }
}

TEST(MakeRegExp, EscapingCaseAndGreed)
{
    EXPECT_EQ(escapeRegExp("a.b*"), "a\\.b\\*");
    // Each of these punctuation characters gets a backslash, even the colon and comma; the letter
    // stays bare.
    EXPECT_EQ(escapeRegExp("\\{}[]():?^$.+*,|x"), "\\\\\\{\\}\\[\\]\\(\\)\\:\\?\\^\\$\\.\\+\\*\\,\\|x");

    // The second argument is false, so the text is taken literally and its parentheses are
    // escaped. Such an expression is minimal even though greed is requested in the last argument.
    QRegExp literal = makeRegExp("(x)", false, true, true);
    EXPECT_EQ(literal.indexIn("a(x)b"), 1);
    EXPECT_EQ(literal.matchedLength(), 3);
    EXPECT_TRUE(literal.isMinimal());

    // The greedy form runs to the last "b", five characters; the minimal one stops at the first,
    // after three.
    QRegExp greedy = makeRegExp("a.*b", true, true, true);
    EXPECT_EQ(greedy.indexIn("aXbYb"), 0);
    EXPECT_EQ(greedy.matchedLength(), 5);
    QRegExp minimal = makeRegExp("a.*b", true, true, false);
    EXPECT_EQ(minimal.indexIn("aXbYb"), 0);
    EXPECT_EQ(minimal.matchedLength(), 3);

    FindParameters request;
    request.searchText = "ABC";
    // With the flags untouched, case is ignored; setting 0x4 makes it count.
    EXPECT_EQ(makeFindRegExp(request).indexIn("xabc"), 1);
    request.flags = 0x4;
    EXPECT_EQ(makeFindRegExp(request).indexIn("xabc"), -1);
    // Greed from 0x100 takes effect only together with the regexp bit 0x1.
    EXPECT_EQ(makeFindRegExp("a.*b", 0x1 | 0x100).isMinimal(), false);
    EXPECT_EQ(makeFindRegExp("a.*b", 0x100).isMinimal(), true);
}

TEST(FindRegExp, PositionsDirectionsAndWholeWords)
{
    // Whole-word checks count ASCII letters, digits and the underscore as word characters. An
    // accented letter doesn't, so "ab" followed by U+00E9 still passes as a whole word.
    const QString nonAsciiAfter = QString("ab") + QChar(0x00E9);
    // A hit that isn't a whole word is skipped and the search goes on: in "xab ab" position 1 is
    // rejected and 4 found. A backward start beyond the end is moved to the end, while a forward
    // start beyond the end or below zero finds nothing.
    const struct {
        const char* pattern;
        QString text;
        int start;
        bool forward;
        bool wholeWord;
        int found;
        const char* match;
    } cases[] = {
        {"ab", "xab ab", 0, true, true, 4, "ab"},      {"ab", "xab ab", 0, true, false, 1, "ab"},
        {"ab", "ab_", 0, true, true, -1, ""},          {"ab", "9ab", 0, true, true, -1, ""},
        {"ab", nonAsciiAfter, 0, true, true, 0, "ab"}, {"ab", "xab", 0, false, false, -1, ""},
        {"ab", "ab", 0, false, false, 0, "ab"},        {"ab", "ab xab", 5, false, true, 0, "ab"},
        {"ab", "ab xab", 5, false, false, 4, "ab"},    {"ab", "ab ab", 100, false, false, 3, "ab"},
        {"ab", "ab ab", 100, true, false, -1, ""},     {"ab", "ab ab", -1, true, false, -1, ""},
        {"x*", "aaxx", 0, true, false, 2, "xx"}, // empty matches are skipped
        {"x*", "aaxx", 1, false, false, -1, ""},
    };
    for (const auto& c : cases) {
        QRegExp expression(c.pattern);
        QString match;
        EXPECT_EQ(findRegExp(expression, c.text, c.start, c.forward, c.wholeWord, &match), c.found)
            << c.pattern << " in " << qPrintable(c.text) << " from " << c.start;
        if (c.found >= 0) {
            EXPECT_EQ(match, c.match);
        }
    }
}

// Patterns that backtrack without end on a long line: QRegExp alone takes
// tens of seconds on these; the search gives up within its bounds, both ways.
TEST(FindRegExp, CatastrophicBacktrackingEndsOnALongLine)
{
    // The "!" and the absence of "b" and "c" make a match impossible, so a matcher has to try the
    // many ways of splitting the run of "a" before it can fail.
    const QString line = QString(20000, QLatin1Char('a')) + QLatin1Char('!');
    for (const char* pattern : {"(a+)+$", "(a|aa)+b", "(a*)*c"}) {
        for (const bool forward : {true, false}) {
            QRegExp expression(QString::fromLatin1(pattern));
            QString match;
            // std::clock counts processor time, so time spent waiting on a busy machine doesn't
            // fail the test.
            const std::clock_t start = std::clock();
            const int found = findRegExp(expression, line, forward ? 0 : line.size(), forward, false, &match);
            const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
            // Allows twice the backward limit, converted to seconds, plus two seconds of slack.
            // The factor 2.0 also keeps the division from being done in integers.
            EXPECT_LT(seconds, 2.0 * maximumBackwardSearchMs / 1000 + 2)
                << pattern << (forward ? " forward" : " backward");
            EXPECT_EQ(found, -1) << pattern;
        }
    }
    // An ordinary search of the same line is untouched by the bounds.
    QRegExp tail("a!$");
    QString match;
    // The "!" stands at index 20000, so the match starts one before it.
    EXPECT_EQ(findRegExp(tail, line, 0, true, false, &match), 19999);
    EXPECT_EQ(match, "a!");
    EXPECT_EQ(findRegExp(tail, line, line.size(), false, false, &match), 19999);
}

// The captures a replacement reads are those of the match found, in either
// direction and with the minimal and case-blind forms.
TEST(FindRegExp, CapturesAreThoseOfTheMatchFound)
{
    // Going backwards, the start nearest the end wins: "yy=22" is met at its second "y", position
    // 8, so the first capture is just "y". "(X)=" has no second group, so \2 becomes empty, and \1
    // is the "x" of the text.
    const struct {
        QRegExp expression;
        bool forward;
        int start;
        int found;
        const char* replaced;
    } cases[] = {
        {QRegExp("(\\w+)=(\\d+)"), true, 0, 2, "x<-1"},
        {QRegExp("(\\w+)=(\\d+)"), false, 100, 8, "y<-22"},
        {QRegExp("(X)=", Qt::CaseInsensitive), true, 0, 2, "x<-"},
        {makeRegExp("(\\d).*(\\d)", true, true, false), true, 0, 4, "1<-2"},
    };
    // Taken by value because the search stores its captures in the expression, and the table is
    // const.
    for (auto one : cases) {
        QString match;
        // Stops the test on a mismatch, as the captures would mean nothing without the expected
        // match.
        ASSERT_EQ(findRegExp(one.expression, "  x=1; yy=22;", one.start, one.forward, false, &match), one.found)
            << qPrintable(one.expression.pattern());
        QString replacement = "\\1<-\\2";
        substituteCaptures(one.expression, replacement);
        EXPECT_EQ(replacement, one.replaced) << qPrintable(one.expression.pattern());
    }
}

TEST(FindRegExp, FindTextReadsTheRequestFlags)
{
    QRegExp expression("ab");
    FindParameters request;
    // 0x8 searches backwards and 0x2 asks for whole words. From 9, the hit at 7 is followed by "_"
    // and the one at 4 preceded by "x", which leaves 0.
    request.flags = 0x8 | 0x2;
    QString match;
    EXPECT_EQ(findText(expression, "ab xab ab_", 9, request, &match), 0);
    request.flags = 0x8;
    // The match text is optional; a null pointer is accepted.
    EXPECT_EQ(findText(expression, "ab xab ab_", 9, request, nullptr), 7);
    request.flags = 0x2;
    EXPECT_EQ(findText(expression, "ab xab ab_", 1, request, nullptr), -1);
}

TEST(CountMatches, CountsNonOverlappingMatches)
{
    QRegExp ab("ab");
    EXPECT_EQ(countMatches(ab, "ab ab xab", 0, true, false), 3);
    EXPECT_EQ(countMatches(ab, "ab ab xab", 0, true, true), 2);
    EXPECT_EQ(countMatches(ab, "ab ab xab", 1, true, false), 2);
    QRegExp aa("aa");
    // Counting resumes behind each match: hits at 0 and 2, with the fifth "a" left over.
    EXPECT_EQ(countMatches(aa, "aaaaa", 0, true, false), 2);
    QRegExp empty("x*");
    // Only "xx" and the last "x" count; empty matches between them don't.
    EXPECT_EQ(countMatches(empty, "axxbx", 0, true, false), 2);
    // Backwards the count ends instead of finding the same match again.
    EXPECT_EQ(countMatches(ab, "ab ab xab", 8, false, false), 3);
}

TEST(SubstituteCaptures, DigitsZeroToNine)
{
    QRegExp expression("(a)b");
    ASSERT_EQ(expression.indexIn("ab"), 0);
    // \0 stands for the whole match, \1 for the first group.
    QString replacement = "\\1-\\0";
    substituteCaptures(expression, replacement);
    EXPECT_EQ(replacement, "a-ab");

    // The expression has no group 2, so that reference vanishes. A doubled backslash is not an
    // escape: the second one still forms \1, and the first stays in the text.
    replacement = "[\\2]\\\\1";
    substituteCaptures(expression, replacement);
    EXPECT_EQ(replacement, "[]\\a");

    // A capture holding a higher reference is replaced again later.
    QRegExp nested("(.*)");
    ASSERT_EQ(nested.indexIn("\\0\\3"), 0);
    replacement = "<\\1>";
    substituteCaptures(nested, replacement);
    // References are replaced in rising order. \1 turns "<\1>" into "<\0\3>"; later \3 is replaced
    // by nothing, while \0 stays because its turn has passed.
    EXPECT_EQ(replacement, "<\\0>");
}

TEST(SortDescending, ByCodeUnits)
{
    // Plain code order, not a language's alphabet: U+00E9 is the highest code, and "C" comes last
    // because capitals lie below small letters. "ab" precedes its own prefix "a".
    QStringList list = {"b", "a", "C", QString(QChar(0x00E9)), "ab"};
    sortDescending(list);
    EXPECT_EQ(list, QStringList({QString(QChar(0x00E9)), "b", "ab", "a", "C"}));
}

TEST(Base64Text, EncodeAndDecode)
{
    EXPECT_EQ(toBase64Text(QByteArray("M")), "TQ==");
    EXPECT_EQ(toBase64Text(QByteArray("Ma")), "TWE=");
    const unsigned char man[] = {'M', 'a', 'n'};
    // The overload for raw memory needs an explicit length; the array has no terminating zero.
    EXPECT_EQ(toBase64Text(man, 3), "TWFu");
    EXPECT_EQ(toBase64Text(QByteArray()), "");

    EXPECT_EQ(fromBase64Text("TWFu"), QByteArray("Man"));
    EXPECT_EQ(fromBase64Text("TQ=="), QByteArray("M"));
    EXPECT_TRUE(fromBase64Text("").isEmpty());
    // Six characters aren't a multiple of four, so the whole text is refused, including its valid
    // first group "TWFu".
    EXPECT_TRUE(fromBase64Text("TWFuTW").isEmpty());

    // Covers all byte values, zero included. 256 leaves a remainder of 1 when divided by 3, so the
    // padded ending is tested too, with Qt's own encoder as reference.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(toBase64Text(all), QString::fromLatin1(all.toBase64()));
    EXPECT_EQ(fromBase64Text(toBase64Text(all)), all);
}

} // namespace
