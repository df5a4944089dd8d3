/*
 * Names dates for grouped lists, builds and runs text searches, and converts base64. A search
 * starts with makeFindRegExp, which turns text and flags into a QRegExp; findText and countMatches
 * then go through findRegExp, which applies the whole-word rule to what boundedIndexIn finds. That
 * function searches with a PCRE2 form from pcreFormOf, which keeps the last one per thread, and
 * then runs the QRegExp on the match so that substituteCaptures can read the captures. Captures
 * must therefore be used before the next search with the same expression.
 */
#include "TextHelpers.h"

#include "base/Checksums.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Bits tested in FindParameters::flags and in the flags argument of makeFindRegExp, so the values
// must agree with the code that sets them.
enum FindFlag {
    FindRegExpFlag = 0x1,
    FindWholeWordFlag = 0x2,
    FindMatchCaseFlag = 0x4,
    FindBackwardsFlag = 0x8,
    FindDependenciesFlag = 0x80,
    FindGreedyFlag = 0x100,
};

// The sort key of "Last Seven Days": between "Yesterday" and the weekday names.
constexpr int kLastSevenDaysKey = -2;

// Only ASCII letters, digits and the underscore count, so an accented letter is a word border for
// the whole-word rule.
bool isWordChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Stores the key if the caller wants one and passes the name through, so that each case of
// relativeDateText is a single return.
QString group(const QString& name, int key, int* sortKey)
{
    if (sortKey)
        *sortKey = key;
    return name;
}

} // namespace

QString relativeDateText(const QDate& date, int* sortKey)
{
    return relativeDateText(date, QDate::currentDate(), sortKey);
}

// The tests run from the newest group to the oldest and the first that fits decides, so their
// order matters. The validity test must lead: daysTo gives 0 for an invalid date, which would read
// as "Today".
QString relativeDateText(const QDate& date, const QDate& today, int* sortKey)
{
    // An unknown date sorts below every known one.
    if (!date.isValid())
        return group(QStringLiteral("Ancient"), -100, sortKey);
    if (date > today)
        return group(QStringLiteral("Future"), 1, sortKey);
    const qint64 daysAgo = date.daysTo(today);
    if (daysAgo == 0)
        return group(QStringLiteral("Today"), 0, sortKey);
    if (daysAgo == 1)
        return group(QStringLiteral("Yesterday"), -1, sortKey);
    if (daysAgo <= 6)
        return group(QStringLiteral("Last Seven Days"), kLastSevenDaysKey, sortKey);
    if (date.weekNumber() == today.weekNumber())
        return group(date.toString(QStringLiteral("dddd")), int(-daysAgo), sortKey);

    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) goes back two days.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const qint64 beforeMonday = date.daysTo(monday);
    if (beforeMonday >= 1 && beforeMonday <= 6)
        return group(QStringLiteral("Last Week"), -10, sortKey);
    if (beforeMonday >= 7 && beforeMonday <= 13)
        return group(QStringLiteral("Two Weeks Ago"), -20, sortKey);
    if (beforeMonday >= 14 && beforeMonday <= 20)
        return group(QStringLiteral("Three Weeks Ago"), -30, sortKey);
    // Compares with the first day of the previous month: for 15 March that is 1 February, and for
    // a day in January it is 1 December of the year before.
    if (date >= QDate(today.year(), today.month(), 1).addMonths(-1))
        return group(QStringLiteral("Last Month"), -40, sortKey);
    if (daysAgo < 365)
        return group(QStringLiteral("Older"), -50, sortKey);
    return group(QStringLiteral("Ancient"), -100, sortKey);
}

QString shortDateText(const QDate& date, bool monthOnly)
{
    return shortDateText(date, monthOnly, QDate::currentDate());
}

QString shortDateText(const QDate& date, bool monthOnly, const QDate& today)
{
    if (date == today)
        return QStringLiteral("Today");
    if (date == today.addDays(-1))
        return QStringLiteral("Yesterday");
    int dateWeekYear = 0;
    int todayWeekYear = 0;
    const int dateWeek = date.weekNumber(&dateWeekYear);
    // The week's own year is compared too, or the same week number of another year would match.
    // This comes before the calendar year test because a week can span New Year: 30 December 2024
    // and 2 January 2025 both lie in week 1 of 2025, so the first is shown as its weekday.
    if (dateWeek == today.weekNumber(&todayWeekYear) && dateWeekYear == todayWeekYear)
        return date.toString(QStringLiteral("dddd"));
    if (date.year() != today.year())
        return date.toString(QStringLiteral("MMM yyyy"));
    return date.toString(monthOnly ? QStringLiteral("MMM") : QStringLiteral("MMM d"));
}

QString dateTimeText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QStringLiteral("(not available)");
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return QString::asprintf("%02d/%02d/%02d %02d:%02d", d.day(), d.month(), d.year(), t.hour(), t.minute());
}

QString findOptionsText(const FindParameters& request)
{
    QString text;
    if (request.flags & FindMatchCaseFlag)
        text += QLatin1String(", match case");
    if (request.flags & FindWholeWordFlag)
        text += QLatin1String(", whole word");
    if (request.flags & FindRegExpFlag)
        text += QLatin1String(", regexp");
    if (request.flags & FindDependenciesFlag)
        text += QLatin1String(", dependencies");
    // Each part starts with ", ", so the first two characters are cut: ", match case, regexp"
    // becomes "match case, regexp". With no option set the text stays empty.
    return text.mid(2);
}

QRegExp makeFindRegExp(const FindParameters& request)
{
    return makeFindRegExp(request.searchText, request.flags);
}

// The whole-word and backwards bits do not enter the expression; findText applies them during the
// search.
QRegExp makeFindRegExp(const QString& searchText, int flags)
{
    return makeRegExp(searchText, flags & FindRegExpFlag, flags & FindMatchCaseFlag, flags & FindGreedyFlag);
}

QRegExp makeRegExp(const QString& text, bool isRegExp, bool caseSensitive, bool greedy)
{
    QRegExp expression(isRegExp ? text : escapeRegExp(text), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive,
                       QRegExp::RegExp);
    // Greedy matching needs both flags. On "axbxb" the pattern "a.*b" finds "axb" when minimal and
    // "axbxb" when greedy; escaped plain text has no quantifiers, so it matches the same either
    // way.
    expression.setMinimal(!(isRegExp && greedy));
    return expression;
}

QString escapeRegExp(const QString& text)
{
    static const QRegExp special(QStringLiteral(R"re(([\\{}\[\]():?^$.+*,|]))re"));
    QString escaped = text;
    // The raw string holds two backslashes and a 1: the first backslash is kept as text and the
    // rest stands for the captured character, so "a.b" becomes "a\.b".
    escaped.replace(special, QStringLiteral(R"(\\1)"));
    return escaped;
}

// Takes only the direction and the whole-word rule from request; the text and case rule are
// already in expression.
int findText(QRegExp& expression, const QString& text, int start, const FindParameters& request, QString* match)
{
    return findRegExp(expression, text, start, !(request.flags & FindBackwardsFlag), request.flags & FindWholeWordFlag,
                      match);
}

namespace {

// The PCRE2 form of the last QRegExp searched with, kept while the same
// pattern, syntax and options come again; null for the syntaxes it has no
// form of (wildcards), which QRegExp searches itself.
// The text a case-sensitive expression matches when it matches nothing but
// that text (a fixed string, or a pattern whose only specials are escaped);
// empty otherwise. A line without it holds no match.
QString caseSensitiveLiteral(const QRegExp& expression)
{
    if (expression.caseSensitivity() != Qt::CaseSensitive)
        return QString();
    const QString pattern = expression.pattern();
    if (expression.patternSyntax() == QRegExp::FixedString)
        return pattern;
    // The same characters that escapeRegExp escapes, so its results can be turned back into plain
    // text here.
    static const QString specials = QStringLiteral("\\{}[]():?^$.+*,|");
    QString literal;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern.at(i);
        if (c == QLatin1Char('\\')) {
            // A backslash before another character, as in "\d", may be a class or an assertion, so
            // the pattern is not taken as plain text. A lone backslash at the end is refused too.
            if (i + 1 >= pattern.size() || !specials.contains(pattern.at(i + 1)))
                return QString();
            c = pattern.at(++i);
        } else if (specials.contains(c)) {
            return QString();
        }
        literal += c;
    }
    return literal;
}

// Returns null when QRegExp has to search itself: for other syntaxes and for patterns that PCRE2
// rejects. Both the result and *literal point into the thread's cache, so they hold only until a
// call with a different expression. For other syntaxes *literal is left untouched, so the caller
// must set it first.
const QRegularExpression* pcreFormOf(const QRegExp& expression, const QString** literal = nullptr)
{
    struct Compiled {
        QString pattern;
        QRegExp::PatternSyntax syntax = QRegExp::RegExp;
        Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;
        bool minimal = false;
        // Tells that the cache has been filled, not that the pattern is valid; a rejected pattern
        // is kept as well and is not compiled again.
        bool usable = false;
        QRegularExpression form;
        QString literal;
    };
    thread_local Compiled last;
    const QRegExp::PatternSyntax syntax = expression.patternSyntax();
    if (syntax != QRegExp::RegExp && syntax != QRegExp::RegExp2 && syntax != QRegExp::FixedString)
        return nullptr;
    if (!last.usable || last.pattern != expression.pattern() || last.syntax != syntax ||
        last.caseSensitivity != expression.caseSensitivity() || last.minimal != expression.isMinimal()) {
        QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
        if (expression.caseSensitivity() == Qt::CaseInsensitive)
            options |= QRegularExpression::CaseInsensitiveOption;
        // Makes plain quantifiers lazy, which is the PCRE2 counterpart of setMinimal.
        if (expression.isMinimal())
            options |= QRegularExpression::InvertedGreedinessOption;
        last.pattern = expression.pattern();
        last.syntax = syntax;
        last.caseSensitivity = expression.caseSensitivity();
        last.minimal = expression.isMinimal();
        last.form = QRegularExpression(
            syntax == QRegExp::FixedString ? QRegularExpression::escape(last.pattern) : last.pattern, options);
        // Compiles now instead of during later matches, which pays off when one pattern is run
        // over many lines.
        last.form.optimize();
        last.usable = true;
        last.literal = caseSensitiveLiteral(expression);
    }
    // An empty literal is handed out as null, since an empty text occurs in every line and could
    // rule none out.
    if (literal)
        *literal = last.literal.isEmpty() ? nullptr : &last.literal;
    return last.form.isValid() ? &last.form : nullptr;
}

} // namespace

int boundedIndexIn(QRegExp& expression, const QString& text, int start, bool forward, int* length)
{
    *length = -1;
    const QString* literal = nullptr;
    const QRegularExpression* form = pcreFormOf(expression, &literal);
    if (!form) {
        const int found = forward ? expression.indexIn(text, start) : expression.lastIndexIn(text, start);
        *length = found < 0 ? -1 : expression.matchedLength();
        return found;
    }
    if (start < 0 || (forward && start > text.size()))
        return -1;
    QRegularExpressionMatch match;
    if (forward) {
        // Most lines lack the text of a plain search: they are passed over
        // without the engine.
        if (literal && text.indexOf(*literal, start) < 0)
            return -1;
        match = form->match(text, start);
    } else {
        // The last place at or before start where a match begins: forward
        // searches step from one such place to the next, each with the
        // engine's own shortcuts, which an anchored try at every position
        // would lose.
        const int last = std::min(start, text.size());
        QElapsedTimer clock;
        clock.start();
        // Each try starts one place after the last match began, not where it ended, so overlapping
        // matches are seen. With "abc" in "abcabc" and start 5, the tries find 0 and 3, then
        // nothing, and 3 remains. The clock is read only between tries; a single try is bounded by
        // the match limit.
        for (int position = 0; position <= last && !clock.hasExpired(maximumBackwardSearchMs);) {
            const QRegularExpressionMatch next = form->match(text, position);
            // Only the beginning has to lie at or before start; the match itself may reach past
            // it.
            if (!next.hasMatch() || next.capturedStart() > last)
                break;
            match = next;
            position = next.capturedStart() + 1;
        }
    }
    if (!match.hasMatch())
        return -1;
    // The text handed to QRegExp below is cut only behind the match, so found is the same offset
    // in both texts.
    const int found = match.capturedStart();
    *length = match.capturedLength();
    // QRegExp matches the span alone, which it does at once, for the
    // captures its callers read.
    expression.indexIn(text.left(found + *length), found);
    return found;
}

int findRegExp(QRegExp& expression, const QString& text, int start, bool forward, bool wholeWord, QString* match)
{
    // Negative offsets would make QRegExp count from the end of the text.
    if (start < 0)
        return -1;
    const int step = forward ? 1 : -1;
    // A backward start past the end is moved to the end. Going backward from a match at 0 makes
    // position -1, which ends the loop.
    int position = forward ? start : std::min(start, text.length());
    while (position >= 0) {
        int length = 0;
        const int found = boundedIndexIn(expression, text, position, forward, &length);
        if (found < 0)
            return -1;
        // Empty matches, which a pattern such as "x*" can give anywhere, are passed over like
        // rejected words.
        bool accepted = length > 0;
        // Looks at the characters just outside the match; the ends of the text count as borders.
        // Searching "cat" in "concat cat" rejects 3 because of the "n" before it, retries from 4
        // and accepts 7.
        if (accepted && wholeWord) {
            const int end = found + length;
            accepted =
                !(found > 0 && isWordChar(text.at(found - 1))) && !(end < text.length() && isWordChar(text.at(end)));
        }
        if (accepted) {
            if (match)
                *match = text.mid(found, length);
            return found;
        }
        // No match starts between position and found, so the retry may start
        // one step past the rejected match.
        position = found + step;
    }
    return -1;
}

int countMatches(QRegExp& expression, const QString& text, int start, bool forward, bool wholeWord)
{
    int count = 0;
    QString match;
    int position = start;
    for (;;) {
        const int found = findRegExp(expression, text, position, forward, wholeWord, &match);
        if (found < 0)
            return count;
        // findRegExp returns only non-empty matches, so position moves on each pass and the loop
        // ends. After a backward match at 0 the position is -1, which findRegExp answers with -1.
        ++count;
        // A backward count continues before the match, or it would find it again.
        position = forward ? found + match.length() : found - 1;
    }
}

void substituteCaptures(const QRegExp& expression, QString& replacement)
{
    // "\0" is the whole match. A group that the expression lacks gives an empty text, so its
    // reference disappears, and "\10" is read as "\1" followed by "0".
    for (int n = 0; n <= 9; ++n)
        replacement.replace(QLatin1Char('\\') + QString::number(n), expression.cap(n));
}

void sortDescending(QStringList& list)
{
    // Compares by character code, not by locale, so lower-case ASCII letters come before
    // upper-case ones in the descending order.
    std::sort(list.begin(), list.end(), std::greater<QString>());
}

QString toBase64Text(const unsigned char* bytes, int count)
{
    // A negative count would otherwise go into the size calculation below; it is treated as no
    // bytes.
    if (count < 0)
        count = 0;
    std::vector<char> buffer(size_t(base64EncodedSize(count)));
    base64Encode(buffer.data(), bytes, count);
    // No length is passed, so the text is read up to the first zero byte, which the encoder has to
    // write within the buffer.
    return QString::fromLatin1(buffer.data());
}

QString toBase64Text(const QByteArray& bytes)
{
    return toBase64Text(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

QByteArray fromBase64Text(const QString& text)
{
    const QByteArray ascii = text.toLatin1();
    const int length = base64DecodedLength(ascii.constData());
    // An empty text and one without a usable length both give an empty array, so the caller cannot
    // tell them apart.
    if (length <= 0)
        return QByteArray();
    QByteArray bytes(length, '\0');
    base64Decode(reinterpret_cast<unsigned char*>(bytes.data()), ascii.constData(), length);
    return bytes;
}
