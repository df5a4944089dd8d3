/*
 * Hashes the lines, sets equal ends aside, and sorts what remains so that equal hashes of the
 * second text form classes. Chains of candidates then give a longest common subsequence, which is
 * written into J, the line of the second text matched to each line of the first, 0 for none. Since
 * hashes drive the matching, pairs are checked against the real text before the unmatched runs are
 * read off as hunks. Lines are counted from 1 throughout.
 */
#pragma once

// The line-difference method step by step as first written down, with none
// of the engine's speed-ups (Shell sort, every class member visited, arrays
// grown a record at a time): the oracle the engine's results must equal.

#include "vcs/linediff/LineDiffEngine.h"

#include <vector>

namespace difftest {

// Mode 0 compares lines exactly; other modes ignore differences in the amount of whitespace. Order
// 'e' yields the hunks from the end of the texts to the start.
inline QList<DiffHunk> referenceLineDiff(const QStringList& first, const QStringList& second, int mode = 0,
                                         char order = 0)
{
    struct Record {
        int serial = 0;
        int value = 0;
    };
    struct Candidate {
        int x, y, pred;
    };
    const QStringList* lists[2] = {&first, &second};
    std::vector<Record> records[2];
    int count[2];
    for (int s = 0; s < 2; ++s) {
        records[s].resize(3);
        int j = 0;
        for (const QString& line : *lists[s]) {
            ++j;
            // Slot 0 holds no line, and the spare slots past the last line leave room for the end
            // mark written at b[n[1] + 1].
            records[s].resize(size_t(j) + 3);
            records[s][size_t(j)].value = LineDiffEngine::lineHash(line, mode);
        }
        count[s] = j;
    }
    int prefix = 0;
    while (prefix < std::min(count[0], count[1]) &&
           records[0][size_t(prefix + 1)].value == records[1][size_t(prefix + 1)].value)
        ++prefix;
    int suffix = 0;
    // Bounded by what the prefix left, so no line counts twice: "a", "a" against "a" gives prefix
    // 1 and suffix 0.
    while (suffix < count[0] - prefix && suffix < count[1] - prefix &&
           records[0][size_t(count[0] - suffix)].value == records[1][size_t(count[1] - suffix)].value)
        ++suffix;
    Record* range[2];
    int n[2];
    for (int s = 0; s < 2; ++s) {
        range[s] = records[s].data() + prefix;
        n[s] = count[s] - prefix - suffix;
        for (int i = 0; i <= n[s]; ++i)
            range[s][i].serial = i;
        int gap = 1;
        while (gap * 2 <= n[s])
            gap *= 2;
        // Gaps are one less than powers of two: 10 lines give 7, 3, 1. Equal hashes are ordered by
        // serial, so the sorted order is unique.
        for (gap = gap - 1; gap > 0 && n[s] > 1; gap /= 2) {
            for (int j = 1; j <= n[s] - gap; ++j) {
                for (int p = j; p > 0; p -= gap) {
                    Record& a = range[s][p];
                    Record& b = range[s][p + gap];
                    if (b.value > a.value || (b.value == a.value && b.serial > a.serial))
                        break;
                    std::swap(a, b);
                }
            }
        }
    }
    Record* a = range[0];
    Record* b = range[1];
    int i = 1;
    int j = 1;
    // Replaces each hash in a by the position in b where its class starts, 0 if there is none. On
    // a match j stays, so repeated lines of the first text get the same class.
    while (i <= n[0] && j <= n[1]) {
        if (a[i].value < b[j].value)
            a[i++].value = 0;
        else if (a[i].value == b[j].value)
            a[i++].value = j;
        else
            ++j;
    }
    while (i <= n[0])
        a[i++].value = 0;
    b[n[1] + 1].value = 0;
    std::vector<int> members(size_t(n[1]) + 2);
    for (j = 1; j <= n[1]; ++j) {
        // A negative serial opens a class: serials 2 and 4 sharing a hash, then 1 alone, give -2,
        // 4, -1. The closing -1 ends the last class.
        members[size_t(j)] = -b[j].serial;
        while (b[j + 1].value == b[j].value && j < n[1]) {
            ++j;
            members[size_t(j)] = b[j].serial;
        }
    }
    members[size_t(n[1]) + 1] = -1;
    std::vector<int> classes(size_t(n[0]) + 1);
    for (i = 1; i <= n[0]; ++i)
        classes[size_t(a[i].serial)] = a[i].value;

    std::vector<Candidate> candidates;
    std::vector<int> c(size_t(n[0]) + 2);
    auto newCandidate = [&](int x, int y, int pred) {
        candidates.push_back({x, y, pred});
        return int(candidates.size()) - 1;
    };
    // Finds the chain length that y can end. With ends 0, 3, 7 at lengths 0 to 2, y = 5 gives 2, y
    // = 3 gives 1 and y = 9 gives 3.
    auto search = [&](int k, int y) {
        if (candidates[size_t(c[size_t(k)])].y < y)
            return k + 1;
        int lo = 0, hi = k + 1, l;
        while ((l = (lo + hi) / 2) > lo) {
            const int t = candidates[size_t(c[size_t(l)])].y;
            if (t > y)
                hi = l;
            else if (t < y)
                lo = l;
            else
                return l;
        }
        return l + 1;
    };
    int k = 0;
    c[0] = newCandidate(0, 0, 0);
    for (i = 1; i <= n[0]; ++i) {
        j = classes[size_t(i)];
        if (j == 0)
            continue;
        int y = -members[size_t(j)];
        int oldl = 0;
        int oldc = c[0];
        do {
            // In a do-while, continue goes on to the condition and so to the next class member.
            if (y <= candidates[size_t(oldc)].y)
                continue;
            const int l = search(k, y);
            if (l != oldl + 1)
                oldc = c[size_t(l - 1)];
            if (l <= k) {
                if (candidates[size_t(c[size_t(l)])].y <= y)
                    continue;
                const int tc = c[size_t(l)];
                c[size_t(l)] = newCandidate(i, y, oldc);
                // Keeps the replaced candidate as a possible predecessor, so line i is not chained
                // onto its own new candidate.
                oldc = tc;
                oldl = l;
            } else {
                c[size_t(l)] = newCandidate(i, y, oldc);
                ++k;
                break;
            }
        } while ((y = members[size_t(++j)]) > 0);
    }

    std::vector<int> J(size_t(count[0]) + 2);
    for (i = 0; i <= count[0]; ++i)
        J[size_t(i)] = i <= prefix ? i : i > count[0] - suffix ? i + count[1] - count[0] : 0;
    for (int p = c[size_t(k)]; candidates[size_t(p)].y != 0; p = candidates[size_t(p)].pred)
        J[size_t(candidates[size_t(p)].x + prefix)] = candidates[size_t(p)].y + prefix;
    for (i = 1; i <= count[0]; ++i) {
        if (J[size_t(i)] == 0)
            continue;
        const QString& x = first.at(i - 1);
        const QString& y = second.at(J[size_t(i)] - 1);
        // Different lines can share a hash; such a pair is unmatched here.
        if (mode == 0 ? x != y : x.simplified() != y.simplified())
            J[size_t(i)] = 0;
    }

    QList<DiffHunk> hunks;
    auto add = [&](int a1, int b1, int c1, int d1) {
        if (a1 > b1 && c1 > d1)
            return;
        DiffHunk hunk;
        // An empty side names the line before the gap: add(3, 2, 3, 4) stores 2,2 and 3,4 with
        // kind 0.
        hunk.first1 = std::min(a1, b1);
        hunk.last1 = b1;
        hunk.first2 = std::min(c1, d1);
        hunk.last2 = d1;
        hunk.kind = a1 > b1 ? 0 : c1 > d1 ? 1 : 2;
        hunks.append(hunk);
    };
    const int m = count[0];
    J[0] = 0;
    // Together with J[0], makes both ends look matched, so the walks need no special case there.
    J[size_t(m) + 1] = count[1] + 1;
    if (order != 'e') {
        for (int i0 = 1; i0 <= m;) {
            while (i0 <= m && J[size_t(i0)] == J[size_t(i0 - 1)] + 1)
                ++i0;
            const int j0 = J[size_t(i0 - 1)] + 1;
            int i1 = i0 - 1;
            while (i1 < m && J[size_t(i1 + 1)] == 0)
                ++i1;
            const int j1 = J[size_t(i1 + 1)] - 1;
            J[size_t(i1)] = j1;
            add(i0, i1, j0, j1);
            i0 = i1 + 1;
        }
    } else {
        for (int i0 = m; i0 >= 1;) {
            while (i0 >= 1 && J[size_t(i0)] != 0 && J[size_t(i0)] == J[size_t(i0 + 1)] - 1)
                --i0;
            const int j0 = J[size_t(i0 + 1)] - 1;
            int i1 = i0 + 1;
            while (i1 > 1 && J[size_t(i1 - 1)] == 0)
                --i1;
            const int j1 = J[size_t(i1 - 1)] + 1;
            J[size_t(i1)] = j1;
            add(i1, i0, j1, j0);
            i0 = i1 - 1;
        }
    }
    // With an empty first text neither walk runs, so the whole second text is added here.
    if (m == 0 && count[1] > 0)
        add(1, 0, 1, count[1]);
    return hunks;
}

} // namespace difftest
