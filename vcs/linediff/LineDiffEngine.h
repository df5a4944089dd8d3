#pragma once

// LineDiffEngine: the differences between two sequences of text lines by the
// longest-common-subsequence method of Hunt and McIlroy, as a list of hunks.
// It knows nothing of files or windows; one engine serves one comparison.

#include <QList>
#include <QString>
#include <QStringList>

#include <list>
#include <vector>

// One difference between two line sequences; lines count from 1.
struct DiffHunk {
    enum Kind { Inserted = 0, Deleted = 1, Changed = 2 };

    // For an insertion, the line of the first sequence after which the lines
    // of the second come (0: before the first line).
    qint32 first1 = 0;
    qint32 last1 = 0;
    // For a deletion, the line of the second sequence after which the
    // deleted lines stood.
    qint32 first2 = 0;
    qint32 last2 = 0;
    qint32 kind = Inserted;

    bool operator==(const DiffHunk& other) const
    {
        return first1 == other.first1 && last1 == other.last1 && first2 == other.first2 && last2 == other.last2 &&
               kind == other.kind;
    }
    bool operator!=(const DiffHunk& other) const { return !(*this == other); }
};

class LineDiffEngine {
public:
    LineDiffEngine();
    ~LineDiffEngine();
    LineDiffEngine(const LineDiffEngine&) = delete;
    LineDiffEngine& operator=(const LineDiffEngine&) = delete;

    // The hunks that turn first into second; empty when they are equal.
    QList<DiffHunk> computeLineDiff(const QStringList& first, const QStringList& second);
    // The same on two texts taken one character at a time. Positions count
    // UTF-16 code units from 1, but a surrogate pair is one character, so a
    // hunk never starts or ends inside one.
    QList<DiffHunk> compareCharacters(const QString& first, const QString& second);

    // 'e' produces the hunks from the end backwards; any other value, forwards.
    void setOutputOrder(char order) { outputOrder = order; }
    // 0 exact; 1 a run of white space counts as one separator and trailing
    // white space is ignored; any other value ignores all white space.
    void setWhiteSpaceMode(signed char mode) { whiteSpaceMode = mode; }

    // The hash a line is compared by in a white-space mode.
    static qint32 lineHash(const QString& line, int whiteSpaceMode);

    // The most candidates a comparison makes with every match considered.
    // Past it each further line adds at most one, which keeps hostile input
    // (long runs over a few distinct lines) linear in time and memory; the
    // hunks still turn the first sequence into the second, but may be more.
    static qint64 candidateBudget(int lines1, int lines2);
    // Whether the last comparison went past the budget.
    bool wentPastBudget() const { return pastBudget; }

private:
    struct LineRecord {
        qint32 serial;
        qint32 value;
    };
    struct Candidate {
        qint32 x;
        qint32 y;
        qint32 pred;
    };

    qint32 readHash(int side);
    void prepare(int side);
    void prune();
    static void sortLines(LineRecord* range, int n);
    void equivalence(LineRecord* a, int n, LineRecord* b, int m);
    void unsort(const LineRecord* a, int n);
    int stone();
    int newCandidate(int x, int y, int pred);
    int searchCandidates(int k, int y) const;
    void unravel(int p);
    void check();
    void output();
    void addHunk(int a, int b, int c, int d);
    void releaseWorkArrays();

    // Index 0 and the records after the last line are sentinels.
    std::vector<LineRecord> lineRecords[2];
    char outputOrder = 0;
    signed char whiteSpaceMode = 0;
    qint32 lineCount[2] = {0, 0};
    // The ranges left after cutting the common prefix, into lineRecords.
    LineRecord* sortedLines[2] = {nullptr, nullptr};
    qint32 sortedCount[2] = {0, 0};
    qint32 prefixLength = 0;
    qint32 suffixLength = 0;
    // Per pruned first line: where its class starts in members, 0 for none.
    std::vector<qint32> classes;
    // The pruned second sequence grouped by class: a class's first serial
    // negated, the others positive, -1 at the end.
    std::vector<qint32> members;
    // Entry l: the candidate that ends the best chain of length l.
    std::vector<qint32> candidateIndex;
    // The y of candidateIndex[l], kept beside it for the bisection.
    std::vector<qint32> thresholds;
    std::vector<Candidate> candidates;
    qint32 candidateCount = 0;
    // Per first line, the matched second line, 0 for none.
    std::vector<qint32> matches;
    QStringList lists[2];
    int readPosition[2] = {0, 0};
    std::list<DiffHunk> hunks;
    bool pastBudget = false;
};
