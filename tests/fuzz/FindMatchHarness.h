/*
 * Both run functions return false as soon as a result breaks a rule, and true otherwise, including
 * for input too short to decode, so a caller can abort on false alone. The search run walks one
 * text with findText in the chosen direction, then hands the same request to FindMatcher and
 * makeResultRow. The filter run normalises a text and turns it into wildcard patterns.
 */
#pragma once

// Search patterns and file-pattern texts as user input: one input decodes
// into flag bits, a pattern and a text (sizes capped so that a backtracking
// expression stays bounded); the checks hold for every match found.

#include "windows/search/core/FileSearch.h"

#include "qtx/TextFileHelpers.h"
#include "qtx/TextHelpers.h"

#include <QByteArray>

inline bool isAsciiWordChar(QChar c)
{
    // Letters outside ASCII count as non-word here, so the whole-word check accepts a match beside
    // an accented letter.
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Byte 0: flags, byte 1: pattern size; then the pattern, then the text.
inline bool runFindMatchInput(const QByteArray& input)
{
    if (input.size() < 2)
        return true;
    constexpr int kMaxPattern = 24;
    constexpr int kMaxText = 96;
    FindParameters request;
    request.flags =
        static_cast<unsigned char>(input.at(0)) & (FindRegExp | FindWholeWord | FindMatchCase | FindBackwards);
    if (input.at(0) & 0x80)
        request.flags |= FindGreedy;
    // The remainder caps the pattern at 24 bytes and the minimum keeps it inside the input: a size
    // byte of 30 gives 5, but a 4-byte input leaves only 2.
    const int patternSize =
        std::min<int>(static_cast<unsigned char>(input.at(1)) % (kMaxPattern + 1), input.size() - 2);
    request.searchText = QString::fromUtf8(input.mid(2, patternSize));
    const QString text = QString::fromUtf8(input.mid(2 + patternSize, kMaxText));

    QRegExp expression = makeFindRegExp(request);
    const bool wholeWord = request.flags & FindWholeWord;
    const bool forward = !(request.flags & FindBackwards);
    int start = forward ? 0 : text.length();
    for (int found = 0; found < 8; ++found) {
        QString matched;
        const int position = findText(expression, text, start, request, &matched);
        if (position < 0)
            break;
        const int length = matched.length();
        if (position > text.length() || length <= 0 || position + length > text.length() ||
            text.mid(position, length) != matched)
            return false;
        if (wholeWord && ((position > 0 && isAsciiWordChar(text.at(position - 1))) ||
                          (position + length < text.length() && isAsciiWordChar(text.at(position + length)))))
            return false;
        // Stepping by one character rather than by the match length also tries overlapping
        // matches; going backwards, a match at 0 gives -1 and ends the walk.
        start = forward ? position + 1 : position - 1;
        if (start < 0)
            break;
    }

    FindMatcher matcher(request);
    int position = 0;
    int length = 0;
    if (matcher.matchLine(text, &position, &length)) {
        if (position < 0 || length <= 0 || position + length > text.length())
            return false;
        const FindResultRow row = makeResultRow(1, text, position, length);
        // The highlight indexes the row's title, not the searched text, so it needs its own bounds
        // check.
        if (row.highlightStart + row.highlightLength > row.title.length())
            return false;
    }
    return true;
}

// The whole input is a file-pattern text.
inline bool runFileNameFilterInput(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input.left(512));
    const QString filter = fileNameFilter(text);
    if (filter.contains(QStringLiteral("  ")) || filter.startsWith(QLatin1Char(' ')) ||
        filter.endsWith(QLatin1Char(' ')))
        return false;
    if (filter.contains(QLatin1Char(',')) || filter.contains(QLatin1Char(';')))
        return false;
    const QList<QRegExp> patterns = wildcardPatterns(filter);
    for (const QRegExp& pattern : patterns)
        if (pattern.pattern().isEmpty())
            return false;
    // The answers are dropped: these calls only have to return, the second with patterns from the
    // text before normalisation.
    matchesAnyPattern(patterns, text);
    matchesAnyPattern(wildcardPatterns(text), QStringLiteral("/src/main.c"));
    return true;
}
