/*
 * Looks for a long common subsequence of two line lists through line hashes and turns the gaps
 * into hunks. computeLineDiff runs fixed stages that hand their results on in member vectors: hash
 * the lines, cut equal ends, sort and group the rest into classes, build chains of matches in
 * stone and follow the best one back in unravel. Then check drops matches whose texts differ, and
 * output reads the hunks off the match table. Stages overwrite or free what earlier ones left, so
 * their order is fixed. compareCharacters runs the same stages on single characters and converts
 * the positions back.
 */
#include "LineDiffEngine.h"

#include <algorithm>
#include <cstdint>

namespace {

// A set of small integers with the next member at or after a position found
// in a few word steps: one bit per integer, and above each level of words a
// level with one bit per non-zero word.
class SuccessorSet {
public:
    // Holds 0 to size - 1, all absent.
    explicit SuccessorSet(int size)
    {
        // Sizes round up to whole words until a level fits in one word: 5000 values take 79 words,
        // then 2, then 1.
        size_t words = size_t(std::max(size, 1) + 63) / 64;
        for (;;) {
            levels.emplace_back(words, 0);
            if (words == 1)
                break;
            words = (words + 63) / 64;
        }
    }

    void insert(int value)
    {
        size_t index = size_t(value);
        for (std::vector<uint64_t>& level : levels) {
            uint64_t& word = level[index / 64];
            const bool wasEmpty = word == 0;
            word |= uint64_t(1) << (index % 64);
            // A word that already had a bit is marked in the levels above, so the climb can end
            // here.
            if (!wasEmpty)
                break;
            index /= 64;
        }
    }

    void erase(int value)
    {
        size_t index = size_t(value);
        for (std::vector<uint64_t>& level : levels) {
            uint64_t& word = level[index / 64];
            word &= ~(uint64_t(1) << (index % 64));
            // The bit above must stay while the word holds another member; only an emptied word is
            // cleared further up.
            if (word != 0)
                break;
            index /= 64;
        }
    }

    // The least member not below from, -1 when there is none.
    int next(int from) const
    {
        if (from < 0)
            from = 0;
        size_t index = size_t(from);
        size_t level = 0;
        // Climbs until a word has a bit at or after the index, then descends by lowest bits. With
        // 200 as the only member, next(70) finds nothing in word 1, goes up with index 2, finds
        // bit 3 there and comes down to 3 * 64 + 8 = 200.
        for (;;) {
            if (level == levels.size())
                return -1;
            const std::vector<uint64_t>& words = levels[level];
            const size_t word = index / 64;
            if (word >= words.size())
                return -1;
            const uint64_t bits = words[word] & (~uint64_t(0) << (index % 64));
            if (bits) {
                index = word * 64 + size_t(__builtin_ctzll(bits));
                break;
            }
            // The rest of this word is empty, so the level above is searched from the following
            // word on.
            index = word + 1;
            ++level;
        }
        while (level > 0) {
            --level;
            index = index * 64 + size_t(__builtin_ctzll(levels[level][index]));
        }
        return int(index);
    }

private:
    std::vector<std::vector<uint64_t>> levels;
};

bool isHighSurrogate(ushort unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(ushort unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The text's characters, a surrogate pair as one; ends[c] is the number of
// code units up to and including character c (ends[0] = 0).
QStringList splitCharacters(const QString& text, std::vector<qint32>& ends)
{
    QStringList characters;
    characters.reserve(text.size());
    ends.assign(1, 0);
    const QChar* data = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        // Only a complete pair is joined; a lone surrogate becomes a character of its own. An "a",
        // a pair and a "b" give ends 0, 1, 3, 4.
        const int length =
            i + 1 < size && isHighSurrogate(data[i].unicode()) && isLowSurrogate(data[i + 1].unicode()) ? 2 : 1;
        characters.append(QString(data + i, length));
        i += length - 1;
        ends.push_back(qint32(i + 1));
    }
    return characters;
}

} // namespace

LineDiffEngine::LineDiffEngine() = default;

LineDiffEngine::~LineDiffEngine() = default;

// Adds up the code units, each shifted by 7 bits more than the one before, modulo 16, so that
// order matters: "ab" sums to 1 + 97 + (98 << 7) = 12642, "ba" to 12515. An empty line hashes to
// 1. Different lines can still share a hash, which is why check compares the texts later.
qint32 LineDiffEngine::lineHash(const QString& line, int mode)
{
    uint64_t sum = 1;
    unsigned shift = 0;
    const QChar* data = line.constData();
    const int size = line.size();
    if (mode == 0) {
        for (int i = 0; i < size; ++i) {
            const unsigned s = shift % 16;
            sum += uint64_t(data[i].unicode()) << s;
            shift = s + 7;
        }
    } else if (mode == 1) {
        bool afterSpace = false;
        for (int i = 0; i < size; ++i) {
            if (data[i].isSpace()) {
                afterSpace = true;
                continue;
            }
            // A run of white space adds one extra step of 7 however long it is, and only once
            // another character follows, so trailing white space leaves no trace.
            if (afterSpace)
                shift += 7;
            const unsigned s = shift % 16;
            sum += uint64_t(data[i].unicode()) << s;
            shift = s + 7;
            afterSpace = false;
        }
    } else {
        for (int i = 0; i < size; ++i) {
            if (data[i].isSpace())
                continue;
            const unsigned s = shift % 16;
            sum += uint64_t(data[i].unicode()) << s;
            shift = s + 7;
        }
    }
    // Folds the wide sum to 32 bits, then adds the signed low half to the high half.
    const uint32_t folded = uint32_t(sum >> 16) + uint32_t(sum & 0xffff);
    return qint32(int16_t(uint16_t(folded & 0xffff))) + (qint32(folded) >> 16);
}

// Grows linearly with the input: two lists of 1000 lines get 16 * 2000 + 65536 = 97536. The sum is
// widened to 64 bits before it can overflow.
qint64 LineDiffEngine::candidateBudget(int lines1, int lines2)
{
    // Versions of real sources make fewer than four candidates a line.
    return 16 * (qint64(lines1) + lines2) + (qint64(1) << 16);
}

qint32 LineDiffEngine::readHash(int side)
{
    const QString& line = lists[side].at(readPosition[side]++);
    return lineHash(line, whiteSpaceMode);
}

void LineDiffEngine::prepare(int side)
{
    std::vector<LineRecord>& records = lineRecords[side];
    const int count = lists[side].size();
    // Room for the sentinels at 0 and after the last line.
    records.assign(size_t(count) + 3, LineRecord{0, 0});
    int j = 0;
    while (readPosition[side] < count) {
        ++j;
        records[size_t(j)].value = readHash(side);
    }
    lineCount[side] = j;
}

// Cuts equal hashes off both ends so that the costly stages see only the middle. The suffix stops
// where the prefix ends, so no line is counted twice: for A A against A the prefix is 1 and the
// suffix 0.
void LineDiffEngine::prune()
{
    LineRecord* first = lineRecords[0].data();
    LineRecord* second = lineRecords[1].data();
    const int shorter = std::min(lineCount[0], lineCount[1]);
    prefixLength = 0;
    while (prefixLength < shorter && first[prefixLength + 1].value == second[prefixLength + 1].value)
        ++prefixLength;
    suffixLength = 0;
    while (suffixLength < lineCount[0] - prefixLength && suffixLength < lineCount[1] - prefixLength &&
           first[lineCount[0] - suffixLength].value == second[lineCount[1] - suffixLength].value)
        ++suffixLength;
    for (int side = 0; side < 2; ++side) {
        // The range starts at the last prefix record, so its own lines count from 1 and serials
        // are relative to the prefix; unravel adds prefixLength back.
        sortedLines[side] = lineRecords[side].data() + prefixLength;
        sortedCount[side] = lineCount[side] - prefixLength - suffixLength;
        for (int i = 0; i <= sortedCount[side]; ++i)
            sortedLines[side][i].serial = i;
    }
}

void LineDiffEngine::sortLines(LineRecord* range, int n)
{
    // Serials are unique, so the order by (value, serial) is fully determined
    // and any sort gives it; one 64-bit key per record sorts fastest.
    if (n < 2)
        return;
    std::vector<uint64_t> keys(static_cast<size_t>(n));
    // Flipping the sign bit makes signed values sort correctly as unsigned keys: -1 becomes
    // 0x7fffffff and 0 becomes 0x80000000. The serial in the low half keeps equal values in line
    // order.
    for (int i = 1; i <= n; ++i)
        keys[size_t(i - 1)] = (uint64_t(uint32_t(range[i].value) ^ 0x80000000u) << 32) | uint32_t(range[i].serial);
    std::sort(keys.begin(), keys.end());
    for (int i = 1; i <= n; ++i) {
        const uint64_t key = keys[size_t(i - 1)];
        range[i].value = qint32(uint32_t(key >> 32) ^ 0x80000000u);
        range[i].serial = qint32(uint32_t(key));
    }
}

// Merges the two sorted ranges and replaces each value in a by the position in b where its class
// starts, or 0 when b has no such value. It then writes b's serials to members: sorted values 5,
// 5, 9 with serials 2, 4, 1 become -2, 4, -1, followed by the closing -1.
void LineDiffEngine::equivalence(LineRecord* a, int n, LineRecord* b, int m)
{
    int i = 1;
    int j = 1;
    while (i <= n && j <= m) {
        if (a[i].value < b[j].value) {
            a[i++].value = 0;
        } else if (a[i].value == b[j].value) {
            // Only i moves on, so repeated values in a all get the same class start.
            a[i++].value = j;
        } else {
            ++j;
        }
    }
    while (i <= n)
        a[i++].value = 0;
    b[m + 1].value = 0;
    members.assign(size_t(m) + 2, 0);
    for (j = 1; j <= m; ++j) {
        members[size_t(j)] = -b[j].serial;
        while (j < m && b[j + 1].value == b[j].value) {
            ++j;
            members[size_t(j)] = b[j].serial;
        }
    }
    members[size_t(m) + 1] = -1;
}

// Brings the class numbers back from sorted order to line order, which stone needs because it
// takes the first range line by line.
void LineDiffEngine::unsort(const LineRecord* a, int n)
{
    classes.assign(size_t(n) + 2, 0);
    for (int i = 1; i <= n; ++i)
        classes[size_t(a[i].serial)] = a[i].value;
}

// Returns the position in candidates. Links are positions and not pointers because the vector may
// move as it grows; candidateCount has to start at 0 together with an empty vector.
int LineDiffEngine::newCandidate(int x, int y, int pred)
{
    candidates.push_back(Candidate{x, y, pred});
    return candidateCount++;
}

// Finds the chain length that a match at y would give. Thresholds 0 to k rise strictly, so this is
// a bisection for the first one not below y: with 0, 3, 7 and k = 2, y = 5 gives 2 and y = 9 gives
// 3.
int LineDiffEngine::searchCandidates(int k, int y) const
{
    if (thresholds[size_t(k)] < y)
        return k + 1;
    int lo = 0;
    int hi = k + 1;
    int l;
    while ((l = (lo + hi) / 2) > lo) {
        const int t = thresholds[size_t(l)];
        if (t > y)
            hi = l;
        else if (t < y)
            lo = l;
        else
            return l;
    }
    return l + 1;
}

// Hunt and McIlroy's k-candidates, line by line of the first range. Of the
// members of a line's class only those that are not the end of a current
// best chain can make a candidate (a member equal to a threshold leaves the
// chains as they are), so a set of those members is kept and the others are
// stepped over; the candidates made are the same as visiting every member.
int LineDiffEngine::stone()
{
    const int n = sortedCount[0];
    const int m = sortedCount[1];
    std::vector<qint32> memberY(size_t(m) + 2, 0);
    std::vector<qint32> memberAt(size_t(m) + 1, 0);
    std::vector<qint32> classEnd(size_t(m) + 2, m + 1);
    int end = m + 1;
    // Goes backwards so that end is already the start of the next class when a class's members are
    // reached. Only the negated first member moves it.
    for (int j = m; j >= 1; --j) {
        const qint32 y = members[size_t(j)] < 0 ? -members[size_t(j)] : members[size_t(j)];
        memberY[size_t(j)] = y;
        memberAt[size_t(y)] = j;
        classEnd[size_t(j)] = end;
        if (members[size_t(j)] < 0)
            end = j;
    }
    // Holds the positions in members whose y is not a current threshold. Each change of a
    // threshold below must update this set too, or a member would be lost or tried in vain.
    SuccessorSet open(m + 1);
    for (int j = 1; j <= m; ++j)
        open.insert(j);

    const qint64 budget = candidateBudget(lineCount[0], lineCount[1]);
    thresholds.assign(size_t(n) + 2, 0);
    int k = 0;
    // The root candidate has y = 0, which lies below all real lines and ends the walk in unravel.
    candidateIndex[0] = newCandidate(0, 0, 0);
    for (int i = 1; i <= n; ++i) {
        const int first = classes[size_t(i)];
        if (first == 0)
            continue;
        const int last = classEnd[size_t(first)];
        int oldl = 0;
        int oldc = candidateIndex[0];
        int j = open.next(first);
        while (j >= 0 && j < last) {
            const int y = memberY[size_t(j)];
            const int l = searchCandidates(k, y);
            // When the chain of length l - 1 was just replaced by this same line, oldc still holds
            // its former end. Using the new one would match one first line twice.
            if (l != oldl + 1)
                oldc = candidateIndex[size_t(l - 1)];
            // y lies beyond all thresholds, so the longest chain grows by one. Later members of
            // the class are larger still and could only follow this line's own match, hence the
            // break.
            if (l > k) {
                candidateIndex[size_t(l)] = newCandidate(i, y, oldc);
                thresholds[size_t(l)] = y;
                open.erase(j);
                k = l;
                break;
            }
            // y lies strictly between the thresholds of l - 1 and l.
            const int replaced = candidateIndex[size_t(l)];
            const int previousY = thresholds[size_t(l)];
            candidateIndex[size_t(l)] = newCandidate(i, y, oldc);
            thresholds[size_t(l)] = y;
            // The member of the old threshold becomes usable again, while this one now ends a
            // chain.
            open.erase(j);
            open.insert(memberAt[size_t(previousY)]);
            oldc = replaced;
            oldl = l;
            // Stopping early only misses shorter or better chains; those already built remain
            // valid.
            if (pastBudget)
                break;
            // Members up to the replaced chain's end would extend a chain of
            // this same line.
            const auto from = std::upper_bound(memberY.begin() + j + 1, memberY.begin() + last, previousY);
            j = open.next(int(from - memberY.begin()));
        }
        // Tested between lines, so the line that crosses the budget is still finished.
        if (!pastBudget && candidateCount > budget)
            pastBudget = true;
    }
    return k;
}

void LineDiffEngine::unravel(int p)
{
    const int count0 = lineCount[0];
    for (int i = 0; i <= count0; ++i) {
        if (i <= prefixLength)
            matches[size_t(i)] = i;
        else if (i > count0 - suffixLength)
            matches[size_t(i)] = i + lineCount[1] - count0;
        else
            matches[size_t(i)] = 0;
    }
    // Follows the best chain from its end to the root; with no match at all, p is the root itself
    // and nothing is set.
    for (const Candidate* q = &candidates[size_t(p)]; q->y != 0; q = &candidates[size_t(q->pred)])
        matches[size_t(q->x + prefixLength)] = q->y + prefixLength;
}

// Equal hashes do not prove equal lines, so each match is tested on the texts, including those of
// the prefix and suffix. Clearing an entry keeps the remaining matches in rising order, which
// output relies on.
void LineDiffEngine::check()
{
    readPosition[0] = 0;
    readPosition[1] = 0;
    for (int i = 1; i <= lineCount[0]; ++i) {
        const QString& line = lists[0].at(readPosition[0]++);
        const int j = matches[size_t(i)];
        if (j == 0)
            continue;
        readPosition[1] = j;
        const QString& other = lists[1].at(j - 1);
        const bool same = whiteSpaceMode == 0 ? line == other : line.simplified() == other.simplified();
        if (!same)
            matches[size_t(i)] = 0;
    }
}

// A range is empty when its start is one past its end. Two empty ranges make no hunk, which
// happens when the walk in output ends on matched lines. For an empty range, min gives the line
// before the gap: 3, 2 becomes 2, 2.
void LineDiffEngine::addHunk(int a, int b, int c, int d)
{
    if (a > b && c > d)
        return;
    DiffHunk hunk;
    hunk.first1 = std::min(a, b);
    hunk.last1 = b;
    hunk.first2 = std::min(c, d);
    hunk.last2 = d;
    hunk.kind = a > b ? DiffHunk::Inserted : c > d ? DiffHunk::Deleted : DiffHunk::Changed;
    hunks.push_back(hunk);
}

void LineDiffEngine::output()
{
    std::vector<qint32>& J = matches;
    const int m = lineCount[0];
    J[0] = 0;
    J[size_t(m) + 1] = lineCount[1] + 1;
    if (outputOrder != 'e') {
        int i0 = 1;
        while (i0 <= m) {
            while (i0 <= m && J[size_t(i0)] == J[size_t(i0 - 1)] + 1)
                ++i0;
            const int j0 = J[size_t(i0 - 1)] + 1;
            int i1 = i0 - 1;
            while (i1 < m && J[size_t(i1 + 1)] == 0)
                ++i1;
            const int j1 = J[size_t(i1 + 1)] - 1;
            // Makes the end of the gap look matched, so that the next round sees an unbroken run
            // starting right after it.
            J[size_t(i1)] = j1;
            addHunk(i0, i1, j0, j1);
            i0 = i1 + 1;
        }
    } else {
        int i0 = m;
        while (i0 >= 1) {
            while (i0 >= 1 && J[size_t(i0)] != 0 && J[size_t(i0)] == J[size_t(i0 + 1)] - 1)
                --i0;
            const int j0 = J[size_t(i0 + 1)] - 1;
            int i1 = i0 + 1;
            while (i1 > 1 && J[size_t(i1 - 1)] == 0)
                --i1;
            const int j1 = J[size_t(i1 - 1)] + 1;
            J[size_t(i1)] = j1;
            addHunk(i1, i0, j1, j0);
            i0 = i1 - 1;
        }
    }
    // With an empty first list neither loop runs, so the insertion of the whole second list is
    // added here.
    if (m == 0 && lineCount[1] > 0)
        addHunk(1, 0, 1, lineCount[1]);
}

// Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
void LineDiffEngine::releaseWorkArrays()
{
    for (std::vector<LineRecord>& records : lineRecords)
        std::vector<LineRecord>().swap(records);
    sortedLines[0] = sortedLines[1] = nullptr;
    std::vector<qint32>().swap(classes);
    std::vector<qint32>().swap(members);
    std::vector<qint32>().swap(candidateIndex);
    std::vector<qint32>().swap(thresholds);
    std::vector<Candidate>().swap(candidates);
    std::vector<qint32>().swap(matches);
}

QList<DiffHunk> LineDiffEngine::computeLineDiff(const QStringList& first, const QStringList& second)
{
    hunks.clear();
    pastBudget = false;
    if (first.size() == second.size()) {
        // Lists that share their data are equal without looking at a line. Otherwise the
        // comparison runs from the end and stops at the first difference.
        bool equal = first.constBegin() == second.constBegin();
        if (!equal) {
            int i = first.size();
            while (i > 0 && first.at(i - 1) == second.at(i - 1))
                --i;
            equal = i == 0;
        }
        if (equal)
            return QList<DiffHunk>();
    }

    lists[0] = first;
    lists[1] = second;
    readPosition[0] = readPosition[1] = 0;
    prepare(0);
    prepare(1);
    candidateCount = 0;
    prune();
    sortLines(sortedLines[0], sortedCount[0]);
    sortLines(sortedLines[1], sortedCount[1]);
    equivalence(sortedLines[0], sortedCount[0], sortedLines[1], sortedCount[1]);
    unsort(sortedLines[0], sortedCount[0]);
    // The hashes have served their purpose, and sortedLines points into these vectors, so it is
    // reset with them.
    std::vector<LineRecord>().swap(lineRecords[0]);
    std::vector<LineRecord>().swap(lineRecords[1]);
    sortedLines[0] = sortedLines[1] = nullptr;

    candidateIndex.assign(size_t(sortedCount[0]) + 2, 0);
    candidates.reserve(size_t(sortedCount[0]) + 1);
    const int k = stone();
    std::vector<qint32>().swap(members);
    std::vector<qint32>().swap(classes);
    // One entry per line of the first list plus the two border entries that output fills.
    matches.assign(size_t(lineCount[0]) + 2, 0);
    unravel(candidateIndex[size_t(k)]);
    std::vector<qint32>().swap(candidateIndex);
    std::vector<qint32>().swap(thresholds);
    std::vector<Candidate>().swap(candidates);
    check();
    output();
    releaseWorkArrays();
    return QList<DiffHunk>(hunks.begin(), hunks.end());
}

// An "a", a surrogate pair and a "b" against "ab" give a deletion of character 2, which becomes
// code units 2 to 3, placed after unit 1 of the second text.
QList<DiffHunk> LineDiffEngine::compareCharacters(const QString& first, const QString& second)
{
    std::vector<qint32> ends1;
    std::vector<qint32> ends2;
    const QStringList characters1 = splitCharacters(first, ends1);
    const QStringList characters2 = splitCharacters(second, ends2);
    QList<DiffHunk> result = computeLineDiff(characters1, characters2);
    // Back from characters to code units: a range runs from the first unit
    // of its first character to the last unit of its last, an insertion
    // point is the last unit of the character before it.
    for (DiffHunk& hunk : result) {
        hunk.first1 = hunk.kind == DiffHunk::Inserted ? ends1[size_t(hunk.first1)] : ends1[size_t(hunk.first1 - 1)] + 1;
        hunk.last1 = ends1[size_t(hunk.last1)];
        hunk.first2 = hunk.kind == DiffHunk::Deleted ? ends2[size_t(hunk.first2)] : ends2[size_t(hunk.first2 - 1)] + 1;
        hunk.last2 = ends2[size_t(hunk.last2)];
    }
    return result;
}
