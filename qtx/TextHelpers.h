#pragma once
// Text helpers shared by the windows: date group names, find-request regular
// expressions with the whole-word rule, capture substitution and base64 texts.
#include "FindParameters.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QRegExp>
#include <QString>
#include <QStringList>

// Group name of a date in lists sorted by time ("Today", "Last Week", ...);
// the group's sort key goes to sortKey when given.
QString relativeDateText(const QDate& date, int* sortKey = nullptr);
QString relativeDateText(const QDate& date, const QDate& today, int* sortKey = nullptr);
QString shortDateText(const QDate& date, bool monthOnly);
QString shortDateText(const QDate& date, bool monthOnly, const QDate& today);
// "dd/MM/yyyy hh:mm", or "(not available)" for an invalid date-time.
QString dateTimeText(const QDateTime& dateTime);

QString findOptionsText(const FindParameters& request);
QRegExp makeFindRegExp(const FindParameters& request);
QRegExp makeFindRegExp(const QString& searchText, int flags);
QRegExp makeRegExp(const QString& text, bool isRegExp, bool caseSensitive, bool greedy);
QString escapeRegExp(const QString& text);

// Where expression matches text from start on (forward) or last matches at
// or before start (backward), as QRegExp's indexIn and lastIndexIn answer, or
// -1; length gets the match's length. The search runs on PCRE2, whose match
// limit bounds each attempt, so a pattern that backtracks without end on a
// long line gives up instead of freezing the window; a backward search also
// gives up after maximumBackwardSearchMs. The expression's captures are then
// those of the match.
constexpr int maximumBackwardSearchMs = 2000;
int boundedIndexIn(QRegExp& expression, const QString& text, int start, bool forward, int* length);

// Position of the next (or previous) non-empty match from start, or -1; the
// matched text goes to match when given.
int findText(QRegExp& expression, const QString& text, int start, const FindParameters& request, QString* match);
int findRegExp(QRegExp& expression, const QString& text, int start, bool forward, bool wholeWord, QString* match);
int countMatches(QRegExp& expression, const QString& text, int start, bool forward, bool wholeWord);
// Replaces "\0" to "\9" in replacement by the captured texts of the last match.
void substituteCaptures(const QRegExp& expression, QString& replacement);
inline void expandReplacement(QRegExp& expression, QString& replacement)
{
    substituteCaptures(expression, replacement);
}

void sortDescending(QStringList& list);
inline void sortStringsDescending(QStringList& list)
{
    sortDescending(list);
}

QString toBase64Text(const unsigned char* bytes, int count);
QString toBase64Text(const QByteArray& bytes);
QByteArray fromBase64Text(const QString& text);
