/*
 * Pins down the line hash, the line comparison and the character comparison of LineDiffEngine on
 * small hand-made inputs, random sequences and very large ones. Results are checked in up to three
 * ways: as text against expected hunks, by applying them with hunksTurnInto, and against
 * referenceLineDiff. Each comparison runs on a fresh engine, with the white-space mode and output
 * order set before the compare call. Random input comes from generators with fixed seeds, so a
 * failure repeats on the next run.
 */
#include "DiffOracles.h"
#include "ReferenceLineDiff.h"

#include "vcs/linediff/LineDiffEngine.h"

#include <gtest/gtest.h>

#include <QHash>

#include <random>

namespace {

using difftest::hunksTurnInto;
using difftest::threadCpuSeconds;

DiffHunk hunk(int first1, int last1, int first2, int last2, int kind)
{
    DiffHunk h;
    h.first1 = first1;
    h.last1 = last1;
    h.first2 = first2;
    h.last2 = last2;
    h.kind = kind;
    return h;
}

// Comparing hunk lists as text makes a failed expectation print both lists in full. The order of
// the hunks counts, and an empty list reads "none" instead of a blank.
std::string describe(const QList<DiffHunk>& hunks)
{
    std::string text;
    for (const DiffHunk& h : hunks)
        text += "(" + std::to_string(h.first1) + "," + std::to_string(h.last1) + "," + std::to_string(h.first2) + "," +
                std::to_string(h.last2) + "," + std::to_string(h.kind) + ")";
    return text.empty() ? "none" : text;
}

// Empty parts are dropped, so "" gives no lines at all. A line that is empty or holds a space
// can't be written this way.
QStringList lines(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList repeated(const QString& line, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(line);
    return list;
}

// Two different short ASCII strings of one hash.
std::pair<QString, QString> collidingPair()
{
    // Holds each text tried so far under its hash. No text is generated twice, so a hash found
    // here belongs to a different string.
    QHash<qint32, QString> seen;
    for (int length = 1; length <= 3; ++length) {
        QString text(length, QLatin1Char(' '));
        // Six bits choose each character, so the three lengths give 64 + 4096 + 262144 strings,
        // far more than 16-bit hashes can keep apart.
        for (int code = 0; code < 1 << (6 * length); ++code) {
            // The lowest six bits fill the first character: code 64 at length 2 gives "01". The
            // characters run from '0' to 'o', so none is white space.
            for (int i = 0, rest = code; i < length; ++i, rest >>= 6)
                text[i] = QLatin1Char(char('0' + (rest & 63)));
            const qint32 hash = LineDiffEngine::lineHash(text, 0);
            const auto found = seen.constFind(hash);
            if (found != seen.constEnd())
                return {found.value(), text};
            seen.insert(hash, text);
        }
    }
    // An empty pair means no collision was found; the caller asserts on that before using the
    // strings.
    return {};
}

// A line whose hash is 0: sums past 2^32 fold to it, so it takes a long
// line of high code units.
QString zeroHashLine()
{
    // The default seed is written out, and the standard fixes this generator's sequence, so the
    // search takes the same path on each run.
    std::mt19937 random(0);
    QString text(20, QLatin1Char(' '));
    for (int attempt = 0; attempt < 10000000; ++attempt) {
        for (QChar& unit : text)
            unit = QChar(ushort(0xE000 + random() % 0x1FFE));
        if (LineDiffEngine::lineHash(text, 0) == 0)
            return text;
    }
    return QString();
}

TEST(LineHash, EmptyAndAbcInEveryMode)
{
    // Neither text holds white space, so the mode must not affect the value.
    for (int mode : {0, 1, 2}) {
        EXPECT_EQ(LineDiffEngine::lineHash(QString(), mode), 1) << mode;
        EXPECT_EQ(LineDiffEngine::lineHash(QStringLiteral("abc"), mode), -3718) << mode;
    }
}

TEST(LineHash, WhiteSpaceModes)
{
    const QString words = QStringLiteral("int x");
    const qint32 exact = LineDiffEngine::lineHash(words, 0);
    EXPECT_NE(LineDiffEngine::lineHash(QStringLiteral("int  x"), 0), exact);
    // In mode 1 a run of white space counts as one and trailing white space doesn't count, but
    // leading white space and the presence of a gap still do. Mode 2 hashes as if there were none.
    const qint32 runs = LineDiffEngine::lineHash(words, 1);
    EXPECT_EQ(LineDiffEngine::lineHash(QStringLiteral("int \t x"), 1), runs);
    EXPECT_EQ(LineDiffEngine::lineHash(QStringLiteral("int x "), 1), runs);
    EXPECT_NE(LineDiffEngine::lineHash(QStringLiteral(" int x"), 1), runs);
    EXPECT_NE(LineDiffEngine::lineHash(QStringLiteral("intx"), 1), runs);
    EXPECT_EQ(LineDiffEngine::lineHash(QStringLiteral("intx"), 2), LineDiffEngine::lineHash(words, 2));
}

TEST(LineDiff, EdgeCases)
{
    struct Case {
        const char* name;
        QStringList first;
        QStringList second;
        QList<DiffHunk> expected;
    };
    const Case cases[] = {
        {"both empty", {}, {}, {}},
        {"equal", lines("A B C"), lines("A B C"), {}},
        {"into empty", {}, lines("A B C D"), {hunk(0, 0, 1, 4, 0)}},
        {"all deleted", lines("A B C"), {}, {hunk(1, 3, 0, 0, 1)}},
        {"inserted between", lines("A B"), lines("A X B"), {hunk(1, 1, 2, 2, 0)}},
        {"deleted between", lines("A B C"), lines("A C"), {hunk(2, 2, 1, 1, 1)}},
        {"nothing in common", lines("A B C"), lines("X Y"), {hunk(1, 3, 1, 2, 2)}},
        {"inserted at the top", lines("A B"), lines("X Y A B"), {hunk(0, 0, 1, 2, 0)}},
        {"deleted at the top", lines("X Y A B"), lines("A B"), {hunk(1, 2, 0, 0, 1)}},
        {"appended", lines("A B"), lines("A B X"), {hunk(2, 2, 3, 3, 0)}},
        {"three against one", lines("A X Y Z B"), lines("A Q B"), {hunk(2, 4, 2, 2, 2)}},
        {"several",
         lines("A B C D E F"),
         lines("A X C E F G"),
         {hunk(2, 2, 2, 2, 2), hunk(4, 4, 3, 3, 1), hunk(6, 6, 6, 6, 0)}},
    };
    for (const Case& c : cases) {
        LineDiffEngine engine;
        const QList<DiffHunk> hunks = engine.computeLineDiff(c.first, c.second);
        EXPECT_EQ(describe(hunks), describe(c.expected)) << c.name;
        EXPECT_TRUE(hunksTurnInto(c.first, c.second, hunks)) << c.name;
    }
}

TEST(LineDiff, DifferentLinesOfOneHashBecomeAChange)
{
    const auto [p, q] = collidingPair();
    ASSERT_FALSE(p.isEmpty());
    ASSERT_NE(p, q);
    // As prefix lines (cut before the candidates) and inside the compared range.
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    LineDiffEngine engine;
    EXPECT_EQ(describe(engine.computeLineDiff({a, p, b}, {a, q, b})), describe({hunk(2, 2, 2, 2, 2)}));
    // The two lists differ in both their first and last lines, so no common prefix or suffix can
    // be cut and the colliding lines meet in the comparison itself.
    LineDiffEngine inside;
    EXPECT_EQ(describe(inside.computeLineDiff({a, p, b, b}, {b, q, a})),
              describe(difftest::referenceLineDiff({a, p, b, b}, {b, q, a})));
}

TEST(LineDiff, LineHashingToZeroIsAnOrdinaryLine)
{
    const QString zero = zeroHashLine();
    ASSERT_FALSE(zero.isEmpty());
    const QString a = QStringLiteral("A");
    // The zero-hash line stands both before and after the one real difference, so it has to match
    // from either end.
    const QStringList first = {a, zero, QStringLiteral("B"), zero};
    const QStringList second = {a, zero, QStringLiteral("C"), zero};
    LineDiffEngine engine;
    EXPECT_EQ(describe(engine.computeLineDiff(first, second)), describe({hunk(3, 3, 3, 3, 2)}));
    LineDiffEngine tail;
    EXPECT_EQ(describe(tail.computeLineDiff({zero, zero}, {QStringLiteral("X"), zero, zero, zero})),
              describe({hunk(0, 0, 1, 2, 0)}));
}

TEST(LineDiff, WhiteSpaceModes)
{
    struct Case {
        int mode;
        QString left;
        QString right;
        bool same;
    };
    const Case cases[] = {
        {0, QStringLiteral("a b"), QStringLiteral("a  b"), false},
        {1, QStringLiteral("a b"), QStringLiteral("a  b"), true},
        {1, QStringLiteral("a b"), QStringLiteral("a b "), true},
        {1, QStringLiteral("a b"), QStringLiteral(" a b"), false},
        // Equal hashes, but the simplified texts still differ.
        {2, QStringLiteral("ab"), QStringLiteral("a b"), false},
        {2, QStringLiteral("a b"), QStringLiteral("a \t b "), true},
    };
    for (const Case& c : cases) {
        const QStringList first = {QStringLiteral("x"), c.left, QStringLiteral("y")};
        const QStringList second = {QStringLiteral("x"), c.right, QStringLiteral("y")};
        LineDiffEngine engine;
        engine.setWhiteSpaceMode(static_cast<signed char>(c.mode));
        const QList<DiffHunk> hunks = engine.computeLineDiff(first, second);
        EXPECT_EQ(describe(hunks), c.same ? "none" : describe({hunk(2, 2, 2, 2, 2)}))
            << c.mode << " '" << c.left.toStdString() << "' '" << c.right.toStdString() << "'";
    }
}

TEST(LineDiff, EditScriptOrderGivesTheHunksLastFirst)
{
    const QStringList first = lines("A B C D E F G H");
    const QStringList second = lines("X A C D Y F H Z");
    LineDiffEngine forwards;
    QList<DiffHunk> expected = forwards.computeLineDiff(first, second);
    // With fewer than two hunks the reversed list would equal the forward one and the test would
    // prove nothing. These lists differ in five places: X added, B deleted, E changed to Y, G
    // deleted, Z added.
    ASSERT_GE(expected.size(), 3);
    std::reverse(expected.begin(), expected.end());
    LineDiffEngine backwards;
    backwards.setOutputOrder('e');
    EXPECT_EQ(describe(backwards.computeLineDiff(first, second)), describe(expected));
}

// Random sequences over a few distinct lines, where most lines have many
// partners: the engine's results equal the step-by-step method's.
TEST(LineDiff, SameHunksAsTheStepByStepMethod)
{
    std::mt19937 random(70);
    const QStringList alphabet = lines("a b c d e f g h");
    for (int round = 0; round < 3000; ++round) {
        // Gives 2 to 8 letters, which never exceeds the size of the alphabet indexed below.
        const int letters = 2 + int(random() % 7);
        auto sequence = [&](int length) {
            QStringList list;
            for (int i = 0; i < length; ++i)
                list.append(alphabet.at(int(random() % unsigned(letters))));
            return list;
        };
        // Lengths run from 0 to 39, so empty sequences occur too. Odd rounds compare two unrelated
        // sequences, even rounds a sequence with an edited copy.
        QStringList first = sequence(int(random() % 40));
        QStringList second = round % 2 ? sequence(int(random() % 40)) : first;
        if (round % 2 == 0) {
            // A version of first with a few edits, as files change.
            for (int edits = 1 + int(random() % 4); edits > 0 && !second.isEmpty(); --edits) {
                // The loop stops once second is empty, which keeps this remainder from dividing by
                // zero.
                const int at = int(random() % unsigned(second.size()));
                if (random() % 2)
                    second.removeAt(at);
                else
                    second.insert(at, alphabet.at(int(random() % unsigned(letters))));
            }
        }
        // Every third round asks for the reversed order. As 3 and 2 share no factor, both
        // unrelated and edited pairs get both orders.
        const char order = round % 3 == 0 ? 'e' : 0;
        LineDiffEngine engine;
        engine.setOutputOrder(order);
        const QList<DiffHunk> hunks = engine.computeLineDiff(first, second);
        ASSERT_EQ(describe(hunks), describe(difftest::referenceLineDiff(first, second, 0, order)))
            << "round " << round << ": " << first.join(QLatin1Char(' ')).toStdString() << " / "
            << second.join(QLatin1Char(' ')).toStdString();
        // hunksTurnInto walks the first sequence forwards and rejects descending hunks, so
        // reversed results are checked against the reference only.
        if (order != 'e') {
            ASSERT_TRUE(hunksTurnInto(first, second, hunks)) << "round " << round;
        }
    }
}

TEST(CompareCharacters, CountsCodeUnitsAndKeepsSurrogatePairsWhole)
{
    struct Case {
        QString first;
        QString second;
        QList<DiffHunk> expected;
    };
    // Each of these takes two code units, so one character moves later positions by two.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString beam = QString::fromUtf8("\xF0\x9F\x98\x81");
    // In "a", pair, "b" the pair fills units 2 and 3. Comparing bare units would mark only unit 3,
    // where the low halves differ; the expected hunk covers 2 to 3 on both sides.
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("axc"), {hunk(2, 2, 2, 2, 2)}},
        {QStringLiteral("abc"), QStringLiteral("abxc"), {hunk(2, 2, 3, 3, 0)}},
        {QStringLiteral("abc"), QStringLiteral("ac"), {hunk(2, 2, 1, 1, 1)}},
        // Pairs differing only in their low halves: the whole pair changes.
        {QStringLiteral("a") + grin + QStringLiteral("b"),
         QStringLiteral("a") + beam + QStringLiteral("b"),
         {hunk(2, 3, 2, 3, 2)}},
        // After a pair, positions go on counting units.
        {grin + QStringLiteral("xy"), grin + QStringLiteral("xz"), {hunk(4, 4, 4, 4, 2)}},
        {QStringLiteral("ab"), QStringLiteral("a") + grin + QStringLiteral("b"), {hunk(1, 1, 2, 3, 0)}},
        {grin + grin, grin, {hunk(3, 4, 2, 2, 1)}},
        // A lone half is a character of its own.
        {QString(QChar(0xD83D)) + QStringLiteral("a"), QStringLiteral("a"), {hunk(1, 1, 0, 0, 1)}},
    };
    for (const Case& c : cases) {
        LineDiffEngine engine;
        EXPECT_EQ(describe(engine.compareCharacters(c.first, c.second)), describe(c.expected))
            << c.first.toStdString() << " / " << c.second.toStdString();
    }
}

// Inputs that make every line match thousands of others: the hunks still
// turn one into the other, in bounded time.
TEST(LineDiff, HostileInputStaysBounded)
{
    std::mt19937 random(7);
    QStringList coins;
    QStringList otherCoins;
    // With two possible lines, about half of the 40000 x 40000 line pairs match, some 800 million.
    for (int i = 0; i < 40000; ++i) {
        coins.append(random() % 2 ? QStringLiteral("0") : QStringLiteral("1"));
        otherCoins.append(random() % 2 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    struct Case {
        const char* name;
        QStringList first;
        QStringList second;
    };
    // The first case has different lines at both ends, so nothing can be cut there. In the second,
    // the common start of 150000 lines and common end of 60000 add up to more than the 200000
    // lines of the first list, so they would overlap if both were taken whole.
    const Case cases[] = {
        {"shifted identical lines", repeated(QStringLiteral("x"), 200000) << QStringLiteral("a"),
         QStringList{QStringLiteral("b")} + repeated(QStringLiteral("x"), 200000)},
        {"identical lines against identical lines", repeated(QStringLiteral("x"), 200000),
         repeated(QStringLiteral("x"), 150000) << QStringLiteral("y") << repeated(QStringLiteral("x"), 60000)},
        {"two random lines", coins, otherCoins},
    };
    for (const Case& c : cases) {
        const double start = threadCpuSeconds();
        LineDiffEngine engine;
        const QList<DiffHunk> hunks = engine.computeLineDiff(c.first, c.second);
        // The time is read before hunksTurnInto runs, so the limit covers the engine alone.
        EXPECT_LT(threadCpuSeconds() - start, 20.0) << c.name;
        EXPECT_TRUE(hunksTurnInto(c.first, c.second, hunks)) << c.name;
    }
    LineDiffEngine shifted;
    EXPECT_EQ(describe(shifted.computeLineDiff(cases[0].first, cases[0].second)),
              describe({hunk(0, 0, 1, 1, 0), hunk(200001, 200001, 200001, 200001, 1)}));
}

} // namespace
