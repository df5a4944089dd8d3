#pragma once

// Two line lists decoded from arbitrary bytes through computeLineDiff and
// compareCharacters: the hunks must be in order, inside both sequences,
// never split a surrogate pair, and turn the first into the second. Shared
// by the mutation test and the libFuzzer target.

#include "vcs/linediff/LineDiffEngine.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

namespace difftest {

// Hunks applied to a sequence of n1 items give the sequence at2 indexes
// (n2 items); false when they are out of order or bounds. same(i, j) says
// whether item i of the first equals item j of the second (from 1).
template <typename Same> bool hunksApply(const QList<DiffHunk>& hunks, int n1, int n2, Same&& same)
{
    int next1 = 1;
    int produced = 0;
    for (const DiffHunk& hunk : hunks) {
        const bool inserted = hunk.kind == DiffHunk::Inserted;
        const bool deleted = hunk.kind == DiffHunk::Deleted;
        if (hunk.kind < 0 || hunk.kind > 2 || hunk.last1 > n1 || hunk.last2 > n2)
            return false;
        if (inserted ? hunk.first1 != hunk.last1 || hunk.first1 < next1 - 1
                     : hunk.first1 < next1 || hunk.first1 > hunk.last1)
            return false;
        if (deleted ? hunk.first2 != hunk.last2 || hunk.first2 < 0 : hunk.first2 < 1 || hunk.first2 > hunk.last2)
            return false;
        const int keepTo = inserted ? hunk.first1 : hunk.first1 - 1;
        for (; next1 <= keepTo; ++next1) {
            if (!same(next1, ++produced))
                return false;
        }
        if (produced != (deleted ? hunk.first2 : hunk.first2 - 1))
            return false;
        if (!deleted)
            produced = hunk.last2;
        if (!inserted)
            next1 = hunk.last1 + 1;
    }
    for (; next1 <= n1; ++next1) {
        if (!same(next1, ++produced))
            return false;
    }
    return produced == n2;
}

inline bool insidePair(const QString& text, int unitsBefore)
{
    return unitsBefore > 0 && unitsBefore < text.size() && text.at(unitsBefore - 1).isHighSurrogate() &&
           text.at(unitsBefore).isLowSurrogate();
}

// No hunk of the character comparison starts or ends between the two units
// of a surrogate pair.
inline bool pairsKeptWhole(const QString& first, const QString& second, const QList<DiffHunk>& hunks)
{
    for (const DiffHunk& hunk : hunks) {
        if (hunk.kind == DiffHunk::Inserted ? insidePair(first, hunk.first1)
                                            : insidePair(first, hunk.first1 - 1) || insidePair(first, hunk.last1))
            return false;
        if (hunk.kind == DiffHunk::Deleted ? insidePair(second, hunk.first2)
                                           : insidePair(second, hunk.first2 - 1) || insidePair(second, hunk.last2))
            return false;
    }
    return true;
}

// First byte: white-space mode (bits 0-1), edit-script order (bit 2),
// Latin-1 instead of UTF-8 (bit 3); second byte: where the rest is split
// into the two texts, which split into lines at line feeds.
inline bool runLineDiffInput(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return true;
    const int flags = uchar(bytes.at(0));
    const QByteArray rest = bytes.mid(2);
    const int split = int(qint64(uchar(bytes.at(1))) * rest.size() / 255);
    auto decode = [flags](const QByteArray& part) {
        const QString text = flags & 8 ? QString::fromLatin1(part) : QString::fromUtf8(part);
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    };
    const QStringList first = decode(rest.left(split));
    const QStringList second = decode(rest.mid(split));
    const int mode = flags & 3;

    LineDiffEngine engine;
    engine.setWhiteSpaceMode(static_cast<signed char>(mode));
    engine.setOutputOrder(flags & 4 ? 'e' : 0);
    QList<DiffHunk> hunks = engine.computeLineDiff(first, second);
    if (flags & 4)
        std::reverse(hunks.begin(), hunks.end());
    const bool linesApply = hunksApply(hunks, first.size(), second.size(), [&](int i, int j) {
        return mode == 0 ? first.at(i - 1) == second.at(j - 1)
                         : first.at(i - 1).simplified() == second.at(j - 1).simplified();
    });
    if (!linesApply)
        return false;

    const int pairs = std::min<int>(std::min(first.size(), second.size()), 8);
    for (int i = 0; i < pairs; ++i) {
        const QString& left = first.at(i);
        const QString& right = second.at(i);
        LineDiffEngine characters;
        const QList<DiffHunk> marks = characters.compareCharacters(left, right);
        const bool unitsApply = hunksApply(marks, left.size(), right.size(),
                                           [&](int a, int b) { return left.at(a - 1) == right.at(b - 1); });
        if (!unitsApply || !pairsKeptWhole(left, right, marks))
            return false;
    }
    return true;
}

} // namespace difftest
