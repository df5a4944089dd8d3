// The document of the code editor: its four changes, reading, positions,
// display text and the lazy re-tokenizing with a tokenizer that counts the
// lines it is given.
#include "EditorTestSupport.h"

#include "editor/CodeEditBuffer.h"

namespace {

// An empty list appends nothing, so the result is a freshly constructed buffer, which is what the
// "empty buffer" row starts from.
CodeEditBuffer bufferOf(const QStringList& lines)
{
    CodeEditBuffer buffer;
    for (const QString& line : lines)
        buffer.appendLine(line);
    return buffer;
}

// Reads the whole document back through lineCount and lineText, so a comparison also catches a
// surplus or missing empty line at the end.
QStringList linesOf(const CodeEditBuffer& buffer)
{
    QStringList lines;
    for (int i = 0; i < buffer.lineCount(); ++i)
        lines.append(buffer.lineText(i));
    return lines;
}

TEST(CodeEditBuffer, InsertionAndRemovalFollowTheLineRules)
{
    // In the first row the break splits "xyz" at column 2: "a" joins the head to give "xya", and
    // "b" goes before the tail to give "bz". The returned position lies just behind the last
    // inserted character, here {1, 1}.
    const struct {
        const char* what;
        QStringList before;
        CodeBufferPosition at;
        QString text;
        QStringList after;
        // The result counts from the requested column, not from where the text landed: "x" at
        // column 5 of "ab" is stored at column 2, yet the result is 5 + 1 = 6.
        CodeBufferPosition result;
    } insertions[] = {
        {"line break inside", {"xyz"}, {0, 2}, "a\nb", {"xya", "bz"}, {1, 1}},
        {"past the line's end", {"ab"}, {0, 5}, "x", {"abx"}, {0, 6}},
        {"empty buffer", {}, {0, 0}, "q", {"q"}, {0, 1}},
        {"empty text", {"ab"}, {0, 1}, "", {"ab"}, {0, 1}},
        {"at the line count", {"a"}, {1, 0}, "b", {"a", "b"}, {1, 1}},
        {"lines after the last", {"a"}, {1, 0}, "b\nc\n", {"a", "b", "c", ""}, {3, 0}},
        {"three parts", {"12345"}, {0, 1}, "a\n\nb", {"1a", "", "b2345"}, {2, 1}},
    };
    for (const auto& test : insertions) {
        CodeEditBuffer buffer = bufferOf(test.before);
        EXPECT_EQ(buffer.insertText(test.at, test.text), test.result) << test.what;
        EXPECT_EQ(linesOf(buffer), test.after) << test.what;
    }

    // The start is included and the end is not: {0, 1} to {2, 1} keeps "a" and "hi". Going from
    // {0, 3} to {1, 0} covers nothing but the line break, so the two lines join. An end below the
    // last line means the end of the document, and a range wholly below it changes nothing.
    const struct {
        QStringList before;
        CodeBufferPosition from, to;
        QStringList after;
    } removals[] = {
        {{"abc", "def", "ghi"}, {0, 1}, {2, 1}, {"ahi"}},
        {{"abc", "def"}, {0, 1}, {0, 2}, {"ac", "def"}},
        {{"abc", "def"}, {0, 3}, {1, 0}, {"abcdef"}},
        {{"abc", "def"}, {1, 1}, {5, 0}, {"abc", "d"}},
        {{"abc"}, {3, 0}, {4, 0}, {"abc"}},
    };
    for (const auto& test : removals) {
        CodeEditBuffer buffer = bufferOf(test.before);
        buffer.removeText(test.from, test.to);
        // These rows carry no label, so a failure names the lines it started from.
        EXPECT_EQ(linesOf(buffer), test.after) << joined(test.before);
    }
}

TEST(CodeEditBuffer, ReadingPositionsAndLineAccess)
{
    CodeEditBuffer buffer = bufferOf({"abc", "def", "", "ghij"});
    // An empty range gives a null string, not merely an empty one. The range below the document
    // further down is held to the weaker isEmpty, which a null string also meets.
    EXPECT_TRUE(buffer.text({1, 1}, {1, 1}).isNull());
    EXPECT_EQ(buffer.text({0, 1}, {1, 2}), QStringLiteral("bc\nde"));
    // The selection runs backwards, from {1, 2} to {0, 1}, and must read the same text as the
    // ordered pair.
    EXPECT_EQ(buffer.text(CodeEditSelection({1, 2}, {0, 1})), QStringLiteral("bc\nde"));
    EXPECT_EQ(buffer.text({2, 0}, {9, 2}), QStringLiteral("\nghij"));
    EXPECT_TRUE(buffer.text({7, 0}, {8, 0}).isEmpty());
    EXPECT_TRUE(buffer.lineText(-1).isNull());
    EXPECT_TRUE(buffer.lineText(4).isNull());
    EXPECT_EQ(buffer.lineFlags(9), 0);
    buffer.setLineFlags(9, 5);
    buffer.setLineFlags(1, 5);
    EXPECT_EQ(buffer.lineFlags(1), 5);

    const struct {
        CodeBufferPosition p;
        bool wrap;
        CodeBufferPosition next, previous;
    } moves[] = {
        {{0, 0}, true, {0, 1}, {0, 0}},   {{3, 0}, true, {3, 1}, {2, 0}},  {{1, 0}, true, {1, 1}, {0, 3}},
        {{0, 3}, true, {1, 0}, {0, 2}},   {{2, 0}, true, {3, 0}, {1, 3}},  {{9, 0}, true, {10, 0}, {8, 0}},
        {{0, 0}, false, {0, 1}, {0, -1}}, {{0, 3}, false, {0, 4}, {0, 2}},
    };
    for (const auto& move : moves) {
        EXPECT_EQ(buffer.nextPosition(move.p, move.wrap), move.next) << move.p.line << "," << move.p.column;
        EXPECT_EQ(buffer.previousPosition(move.p, move.wrap), move.previous) << move.p.line << "," << move.p.column;
    }

    // The cursor walks and stays put past either end.
    ASSERT_NE(buffer.first(), nullptr);
    EXPECT_EQ(buffer.previous(), nullptr);
    EXPECT_EQ(buffer.lineCursor(), 0);
    EXPECT_EQ(buffer.next()->text, QStringLiteral("def"));
    buffer.next();
    EXPECT_EQ(buffer.next()->text, QStringLiteral("ghij"));
    EXPECT_EQ(buffer.next(), nullptr);
    EXPECT_EQ(buffer.lineCursor(), 3);
    buffer.clear();
    EXPECT_EQ(buffer.first(), nullptr);
    EXPECT_EQ(buffer.lineCount(), 0);

    // Copies share their lines until one is changed.
    CodeEditBuffer shared = bufferOf({"one", "two"});
    // Taken before the change, so it shows whether setLineText writes into lines that someone else
    // still holds.
    const QVector<CodeEditLine> copy = shared.linesCopy();
    shared.setLineText(0, QStringLiteral("changed"));
    EXPECT_EQ(copy.first().text, QStringLiteral("one"));
}

TEST(CodeEditBuffer, DisplayTextExpandsTabsAndShowsWhitespace)
{
    const QChar mark(0x00BB);
    const QChar dot(0x00B7);
    // The tab starts at column 1 and reaches to the next multiple of 4, so it fills three columns:
    // the mark and two spaces.
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("a\tb"), 4, true), QString(QLatin1Char('a')) + mark + "  b");
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("a\tb"), 4, false), QStringLiteral("a   b"));
    // The stops are at 3 and 6, so both tabs fill three columns.
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("\t\tx"), 3, false), QStringLiteral("      x"));
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("a b"), 4, true), QString(QLatin1Char('a')) + dot + "b");
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("plain"), 4, false), QStringLiteral("plain"));
    // A tab size below one counts as one.
    EXPECT_EQ(CodeEditBuffer::displayText(QStringLiteral("\t\t"), 0, false), QStringLiteral("  "));
}

// A document of 1,000 numbered lines under the counting tokenizer, states
// brought up to date once.
class Restyling : public ::testing::Test {
protected:
    // Each line holds its own number, which lets tokenized() tell lines apart by their text. The
    // calls of the first full walk are dropped at the end, or the first test would count them.
    void SetUp() override
    {
        for (int i = 0; i < 1000; ++i)
            buffer.appendLine(QStringLiteral("int v%1 = %1;").arg(i));
        buffer.setParser(&tokenizer);
        buffer.restyle();
        tokenizer.calls.clear();
    }
    // The numbers of the lines tokenized since the last call, in call order.
    QList<int> tokenized()
    {
        QList<int> lines;
        for (const QString& call : tokenizer.calls)
            lines.append(call.section(QLatin1Char('v'), 1).section(QLatin1Char(' '), 0, 0).toInt());
        tokenizer.calls.clear();
        return lines;
    }
    // Both ends belong to the range.
    static QList<int> range(int first, int last)
    {
        QList<int> lines;
        for (int i = first; i <= last; ++i)
            lines.append(i);
        return lines;
    }

    // Declared before the buffer, so it is destroyed after the buffer that was given its address.
    CountingTokenizer tokenizer;
    CodeEditBuffer buffer;
};

TEST_F(Restyling, OnlyLinesWhoseStateChangesAreTokenized)
{
    buffer.restyle();
    EXPECT_TRUE(tokenized().isEmpty()) << "a clean document";

    // Opening a comment on line 10: line 9 gives line 10 its state, then
    // every later line changes.
    buffer.insertText({10, 0}, QStringLiteral("/*"));
    buffer.restyle();
    EXPECT_EQ(tokenized(), QList<int>{9} + range(10, 999));
    // startState is the state a line begins in, so the line with the opening still has 0 and the
    // next one is the first to have 1.
    EXPECT_EQ(buffer.lineRecord(10)->startState, 0);
    EXPECT_EQ(buffer.lineRecord(11)->startState, 1);
    EXPECT_EQ(buffer.lineRecord(999)->startState, 1);

    // Closing it on line 20 gives every later line its old state back.
    buffer.insertText({20, 0}, QStringLiteral("*/"));
    buffer.restyle();
    EXPECT_EQ(tokenized(), QList<int>{19} + range(20, 999));
    EXPECT_EQ(buffer.lineRecord(20)->startState, 1);
    EXPECT_EQ(buffer.lineRecord(21)->startState, 0);
    EXPECT_EQ(buffer.lineRecord(500)->startState, 0);

    // A change that keeps every state tokenizes the line before and itself.
    buffer.insertText({15, 0}, QStringLiteral(" "));
    buffer.restyle();
    EXPECT_EQ(tokenized(), QList<int>({14, 15}));

    // Two changed lines far apart; the clean lines between are not tokenized.
    buffer.insertText({100, 0}, QStringLiteral(" "));
    buffer.insertText({900, 0}, QStringLiteral(" "));
    buffer.restyle();
    EXPECT_EQ(tokenized(), QList<int>({99, 100, 899, 900}));

    // Removing the opening: the walk stops at line 21, whose stored state is
    // already what it becomes.
    buffer.removeText({10, 0}, {10, 2});
    buffer.restyle();
    EXPECT_EQ(tokenized(), QList<int>{9} + range(10, 20));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(buffer.lineRecord(i)->startState, 0) << i;
}

TEST_F(Restyling, StatesEqualAFullWalkAfterScatteredEdits)
{
    // An opening, a closing, an opening within quotes, one behind a line comment, and a text that
    // adds two lines and so shifts the records below it.
    const QString texts[] = {QStringLiteral("/* a"), QStringLiteral("b */"), QStringLiteral("\"/*\""),
                             QStringLiteral("// /*"), QStringLiteral("x\ny /*\nz")};
    for (int round = 0; round < 200; ++round) {
        // The stride scatters the edits but repeats exactly on each run. The current line count
        // keeps the line valid: round 0 removes two lines, so round 3 edits 1137 % 998 = 139.
        const int line = (round * 379) % buffer.lineCount();
        buffer.insertText({line, round % 3}, texts[round % 5]);
        // Joins three lines into one; near the end of the document the range may reach past the
        // last line.
        if (round % 7 == 0)
            buffer.removeText({line, 0}, {line + 2, 1});
        // Edits of up to three rounds pile up before a restyle, so several changed places are
        // handled in one walk.
        if (round % 3 == 0)
            buffer.restyle();
    }
    buffer.restyle();
    // The reference: every state from the top.
    int state = 0;
    for (int i = 0; i < buffer.lineCount(); ++i) {
        ASSERT_EQ(buffer.lineRecord(i)->startState, state) << "line " << i;
        ASSERT_FALSE(buffer.lineRecord(i)->dirty) << "line " << i;
        QVector<ushort> out(codeEditBufferSize(buffer.lineLength(i)));
        int braces = 0;
        // The state goes in and comes out through this member, so it is set before each line and
        // read back after it.
        tokenizer.state = state;
        tokenizer.nextToken(buffer.lineText(i).utf16(), out.data(), &braces);
        state = tokenizer.state;
    }
}

TEST_F(Restyling, StyledLinesCarryTheStateOfTheirLine)
{
    buffer.insertText({3, 0}, QStringLiteral("/*"));
    const ushort* styled = buffer.styledLine(5, 4, false);
    ASSERT_NE(styled, nullptr);
    // The escape and the style take the first two units, so the text begins at unit 2.
    EXPECT_EQ(styled[0], styleEscape);
    EXPECT_EQ(styled[1], StyleComment);
    EXPECT_EQ(QString::fromUtf16(styled + 2), QStringLiteral("int v5 = 5;"));
    EXPECT_EQ(buffer.styledLine(1000, 4, false), nullptr);
    // Another tokenizer computes every state again.
    CountingTokenizer other;
    buffer.setParser(&other);
    buffer.restyle();
    // The inserted opening added no line, so there are still 1000 lines, each tokenized once.
    EXPECT_EQ(other.calls.size(), 1000);
}

} // namespace
