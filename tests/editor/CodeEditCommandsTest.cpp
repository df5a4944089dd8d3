// The editor's text commands: whitespace and case, columns, comments,
// sorting, joining, line commands and moving lines; each one undo step.
#include "EditorTestSupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

// The document's lines.
QStringList linesOf(CodeEdit& edit)
{
    return edit.textLines();
}

// Selects from one corner to the other, in either direction. The mode is a field of its own and is
// written after setSelection, so the caller's choice has the last word.
void select(CodeEdit& edit, CodeBufferPosition from, CodeBufferPosition to, int mode = StreamSelection)
{
    edit.setSelection(CodeEditSelection(from, to), true);
    edit.selectionMode = mode;
}

// Runs the command and checks that one undo puts the text back exactly.
void runAsOneStep(CodeEdit& edit, const std::function<void()>& command)
{
    // Text and step count are taken before the command, so the helper also works on an editor that
    // already has a history.
    const QStringList before = linesOf(edit);
    const int steps = edit.undoList().size();
    command();
    // A command that leaves the text alone is not checked for undo steps, so callers that care
    // about them must look at the undo list themselves.
    if (linesOf(edit) == before)
        return;
    ASSERT_EQ(edit.undoList().size(), steps + 1) << "one undo step";
    edit.undo();
    EXPECT_TRUE(sameLines(linesOf(edit), before));
    // The change is put back after the undo, so a caller that compares the lines next sees the
    // command's result and tests redo along with it.
    edit.redo();
}

// One row of a command table: the lines to start from, what to run and the lines expected after
// it.
struct LineCase {
    const char* name;
    QStringList lines;
    // Placing the caret or selecting is part of the command here, so it runs while undo steps are
    // being counted and must not add one.
    std::function<void(CodeEdit&)> command;
    QStringList expected;
};

// Every row gets a new editor, so no selection, option or history carries over. The result is
// compared after runAsOneStep has undone and redone it.
void runCases(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto edit = makeEditor(c.lines);
        runAsOneStep(*edit, [&] { c.command(*edit); });
        EXPECT_TRUE(sameLines(linesOf(*edit), c.expected));
    }
}

// The case rows pin down the corners. Camel case joins "a_1" to "a1" and keeps one leading
// underscore of "__init__" and both trailing ones. Splitting breaks only where a small letter
// meets a capital and lowers that one capital, so "parseXML" gives "parse_xML" and "XMLParser"
// stays. Hex digits go up while the "0X" prefix goes down.
TEST_F(EditorTest, WhitespaceAndCaseConversions)
{
    auto all = [](CodeEdit& e) { e.selectAll(); };
    // Tab stops are four columns apart. In "a   b" the blanks fill columns 1 to 3 and reach stop
    // 4, so they become one tab; in "ab c" the blank ends at column 3 and stays. "x" with six
    // blanks gives a tab up to column 4 and keeps the three that fall short of stop 8. In the long
    // row, "a" with 1500 tabs needs 3 blanks for the first tab and 4 for each of the other 1499,
    // 5999 in all.
    runCases({
        {"tabify three spaces", {"a   b"}, [](CodeEdit& e) { e.tabify(0, 0); }, {"a\tb"}},
        {"untabify a tab", {"a\tb"}, [](CodeEdit& e) { e.untabify(0, 0); }, {"a   b"}},
        {"untabify other white space",
         {QString::fromUtf16(u"a\f\u00a0\tb \u3000c"), "plain text", "  two  spaces  "},
         [](CodeEdit& e) { e.untabify(0, 2); },
         {"a   b  c", "plain text", "  two  spaces  "}},
        {"untabify a line wider than its room",
         {QString(600, QLatin1Char('\t')) + QStringLiteral("x\ty"),
          QStringLiteral("a") + QString(1500, QLatin1Char('\t'))},
         [](CodeEdit& e) { e.untabify(0, 1); },
         {QString(2400, QLatin1Char(' ')) + QStringLiteral("x   y"),
          QStringLiteral("a") + QString(5999, QLatin1Char(' '))}},
        {"tabify other white space",
         {QString::fromUtf16(u"ab\u00a0\u00a0cd\v  e")},
         [](CodeEdit& e) { e.tabify(0, 0); },
         {"ab\tcd\t e"}},
        {"one space before a stop", {"abc d"}, [](CodeEdit& e) { e.tabify(0, 0); }, {"abc\td"}},
        {"one space inside a stop", {"ab c"}, [](CodeEdit& e) { e.tabify(0, 0); }, {"ab c"}},
        {"trailing white space", {"x      "}, [](CodeEdit& e) { e.tabify(0, 0); }, {"x\t   "}},
        {"tabify with a selection ending at column 0",
         {"        a", "        b", "        c", "        d", "        e"},
         [](CodeEdit& e) {
             select(e, {1, 5}, {3, 0});
             e.tabify();
         },
         {"        a", "\t\tb", "\t\tc", "\t\td", "        e"}},
        {"camel", {"foo_bar_baz a_1 __init__"}, [&](CodeEdit& e) { all(e), e.camelcase(); }, {"fooBarBaz a1 _Init__"}},
        {"split",
         {"fooBarBaz XMLParser parseXML"},
         [&](CodeEdit& e) { all(e), e.splitcase(); },
         {"foo_bar_baz XMLParser parse_xML"}},
        {"upper hex", {"0xff 0Xab"}, [&](CodeEdit& e) { all(e), e.uppercaseHex(); }, {"0xFF 0xAB"}},
        {"switch", {"Hello, 42!"}, [&](CodeEdit& e) { all(e), e.switchcase(); }, {"hELLO, 42!"}},
        {"lower", {"MiXeD"}, [&](CodeEdit& e) { all(e), e.lowercase(); }, {"mixed"}},
    });
}

TEST_F(EditorTest, CaseOfTheWordAtTheCaretStaysSelected)
{
    auto edit = makeEditor({"int value = 1;"});
    // Column 6 is inside "value", and without a selection the command picks that word and leaves
    // it selected.
    edit->setCaretPosition({0, 6});
    edit->uppercase();
    EXPECT_EQ(edit->textLines().first(), QStringLiteral("int VALUE = 1;"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("VALUE"));
    // A blank line has no word: nothing changes.
    auto blank = makeEditor({"   "});
    blank->uppercase();
    EXPECT_TRUE(blank->undoList().isEmpty());
}

TEST_F(EditorTest, TabifyKeepsTheCaretsDisplayColumnAndAddsNothingForUnchangedLines)
{
    auto edit = makeEditor({"    x", "plain"});
    // Four blanks become one tab, so the caret moves from character 4 to character 1, and both lie
    // at display column 4.
    edit->setCaretPosition({0, 4});
    edit->tabify(0, 1);
    EXPECT_EQ(edit->caret, CodeBufferPosition(0, 1));
    ASSERT_EQ(edit->undoList().size(), 1);
    ASSERT_EQ(edit->undoList().first()->actionCount(), 1) << "one record of the changed lines";
    // The cast makes the test depend on the kind of record: one action that holds the old and new
    // text of each changed line, rather than separate deletions and insertions.
    const auto* replaced = dynamic_cast<const CodeEditLineTextsAction*>(edit->undoList().first()->action(0));
    ASSERT_NE(replaced, nullptr);
    // "plain" has nothing to convert and so must not appear in the record, although it lies in the
    // range.
    ASSERT_EQ(replaced->lines.size(), 1u) << "the replacement of line 0 only";
    EXPECT_EQ(replaced->lines.front().line, 0);
    EXPECT_EQ(replaced->lines.front().oldText, QStringLiteral("    x"));
    EXPECT_EQ(replaced->lines.front().newText, QStringLiteral("\tx"));
    // A second run finds the text already converted and must not leave an empty undo step behind.
    edit->tabify(0, 1);
    EXPECT_EQ(edit->undoList().size(), 1) << "nothing left to convert";
}

// Sorting follows QString's order on what a byte-wise or prefix-keyed sort
// gets wrong: prefixes, NUL units, long shared beginnings, units above the
// surrogates and surrogate pairs; block selections included.
TEST_F(EditorTest, SortingFollowsQStringOrderOnHardLines)
{
    QStringList lines = {QString(),
                         QStringLiteral("a"),
                         QString::fromUtf16(u"a\0"),
                         QString::fromUtf16(u"a\0\0\0"),
                         QString::fromUtf16(u"a\0\0\0x"),
                         QStringLiteral("abcd"),
                         QStringLiteral("abcde"),
                         QString::fromUtf16(u"abcd\0"),
                         QString::fromUtf16(u"\uffff"),
                         QString::fromUtf16(u"\U0001F600")};
    // Beginnings this long make lines differ only far behind the first few units, where a short
    // sort key no longer tells them apart.
    const QString shared = QString(37, QLatin1Char('s'));
    // The two surrogate halves are listed singly, so the random lines hold them paired, alone and
    // in the wrong order.
    const char16_t units[] = {u'a', u'b', u'\0', u'\u00e9', u'\uffff', char16_t(0xd83d), char16_t(0xde00), u' ', u'\t'};
    quint32 state = 12345;
    // A linear congruential generator with a fixed start gives the same lines on each run. The
    // product wraps at 32 bits, and the upper half is used because the low bits of such a
    // generator repeat after few steps.
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 3000; ++i) {
        // About half of the lines begin with 0 to 37 units of the shared text; a tail of 0 to 13
        // random units follows.
        QString line = next() % 2 ? shared.left(int(next() % 38)) : QString();
        const int length = int(next() % 14);
        for (int k = 0; k < length; ++k)
            line += QChar(units[next() % (sizeof units / sizeof units[0])]);
        lines.append(line);
    }
    QStringList ascending = lines;
    // QString's own comparison is the reference for the editor's result.
    std::sort(ascending.begin(), ascending.end());
    QStringList descending = ascending;
    // Reversing is enough for the descending order, since lines that compare equal here are
    // identical and their order among themselves cannot show.
    std::reverse(descending.begin(), descending.end());
    // A last empty line stays below the selection.
    auto edit = makeEditor(lines + QStringList{QString()});
    // Selecting all ends at column 0 of the empty last line, which sorting then leaves where it
    // is.
    edit->selectAll();
    edit->sortAscending();
    ASSERT_TRUE(sameLines(edit->textLines(), ascending + QStringList{QString()}));
    // The undo brings back the unsorted lines, so the descending sort starts from the same input
    // and not from a sorted one.
    edit->undo();
    ASSERT_TRUE(sameLines(edit->textLines(), lines + QStringList{QString()}));
    edit->selectAll();
    edit->sortDescending();
    ASSERT_TRUE(sameLines(edit->textLines(), descending + QStringList{QString()}));

    auto block = makeEditor({"3zz", "1yy", "2xx"});
    // The block covers columns 1 and 2. Only those cells are sorted and exchanged, "xx", "yy",
    // "zz", while the digits in column 0 stay on their lines.
    block->setSelection(CodeEditSelection({0, 1}, {2, 3}), true);
    block->selectionMode = BlockSelection;
    block->sortAscending();
    EXPECT_TRUE(sameLines(block->textLines(), {"3xx", "1yy", "2zz"}));
}

// Tidying pads each column to its widest entry and adds one blank: under "long" and "bb", "int a =
// 1;" becomes "int  a  = 1;". The common indent is counted in characters, so a tab against four
// blanks gives 1, and both lines start with one blank.
TEST_F(EditorTest, ColumnTidyColumnizeAndAlignment)
{
    // Returns a command that selects from column 0 of the first line to column 0 of the last, so
    // that last line is not part of it. It may be one past the end, as with stream(0, 2) over two
    // lines. The numbers are captured by value because the lambda outlives the call.
    auto stream = [](int first, int last) { return [=](CodeEdit& e) { select(e, {first, 0}, {last, 0}); }; };
    // Aligning left takes the smallest indent of the lines, 2 for "    a" and "  b". An empty line
    // counts as indent 0 and so pulls the others to column 0. Aligning right fills up to the
    // longest line, and centring puts half of the difference in front: (6 - 2) / 2 = 2 blanks
    // before "ab".
    runCases({
        {"tidy",
         {"int a = 1;", "long bb = 22;"},
         [&](CodeEdit& e) { stream(0, 2)(e), e.columnTidy(); },
         {"int  a  = 1;", "long bb = 22;"}},
        {"tidy keeps quotes and comments whole",
         {"x = \"a  b\"; // one  two", "yy = 1;// note"},
         [&](CodeEdit& e) { stream(0, 2)(e), e.columnTidy(); },
         {"x  = \"a b\";    // one two", "yy = 1;// note"}},
        {"tidy indents by the smallest count of characters",
         {"\tx = 1;", "    yy = 2;"},
         [&](CodeEdit& e) { stream(0, 2)(e), e.columnTidy(); },
         {" x  = 1;", " yy = 2;"}},
        {"tidy of a selection made upwards",
         {"a b", "ccc d", "e f", "gg h"},
         [](CodeEdit& e) {
             select(e, {3, 1}, {1, 2});
             e.columnTidy();
         },
         {"a b", "ccc d", "e   f", "gg  h"}},
        {"columnize",
         {"a bb c", "ddd e f"},
         [&](CodeEdit& e) { stream(0, 2)(e), e.columnize(); },
         {"a   bb c ", "ddd e  f "}},
        {"align left", {"    a", "  b"}, [&](CodeEdit& e) { stream(0, 2)(e), e.alignLeft(); }, {"  a", "  b"}},
        {"align left with an empty line",
         {"    a", "", "  b"},
         [&](CodeEdit& e) { stream(0, 3)(e), e.alignLeft(); },
         {"a", "", "b"}},
        {"align right", {"ab", "abcd"}, [&](CodeEdit& e) { stream(0, 2)(e), e.alignRight(); }, {"  ab", "abcd"}},
        {"center", {"ab", "abcdef"}, [&](CodeEdit& e) { stream(0, 2)(e), e.center(); }, {"  ab", "abcdef"}},
    });
    // A block six columns wide, drawn from either corner.
    for (bool fromBottomRight : {false, true}) {
        SCOPED_TRACE(fromBottomRight ? "drawn upwards" : "drawn downwards");
        // Inside the bars there are six columns for the two letters, so centring leaves (6 - 2) /
        // 2 = 2 blanks on either side.
        const std::vector<std::pair<std::function<void(CodeEdit&)>, QString>> aligned = {
            {[](CodeEdit& e) { e.alignLeft(); }, QStringLiteral("|ab    |")},
            {[](CodeEdit& e) { e.alignRight(); }, QStringLiteral("|    ab|")},
            {[](CodeEdit& e) { e.center(); }, QStringLiteral("|  ab  |")},
        };
        for (const auto& entry : aligned) {
            const std::function<void(CodeEdit&)>& command = entry.first;
            const QString& expected = entry.second;
            auto edit = makeEditor({"|ab    |", "|  ab  |"});
            // The expected texts are padded with blanks, so the editor must not fill with tabs.
            edit->options.useTabs = false;
            if (fromBottomRight)
                select(*edit, {1, 7}, {0, 1}, BlockSelection);
            else
                select(*edit, {0, 1}, {1, 7}, BlockSelection);
            runAsOneStep(*edit, [&] { command(*edit); });
            // "ab" starts at different columns on the two lines, yet both must end up the same,
            // and the bars outside the block must not move.
            EXPECT_EQ(edit->textLines(), QStringList({expected, expected}));
        }
    }
}

TEST_F(EditorTest, BlockCommandsOverShortLinesUndoExactly)
{
    for (auto command : {&CodeEdit::alignRight, &CodeEdit::columnTidy, &CodeEdit::columnize, &CodeEdit::uppercase}) {
        auto edit = makeEditor({"ab", "abcdefgh x", ""});
        // The block starts at column 4, behind the end of "ab", and also covers the empty last
        // line, so a command may have to fill up short lines before it can change them.
        select(*edit, {0, 4}, {2, 9}, BlockSelection);
        runAsOneStep(*edit, [&] { (edit.get()->*command)(); });
        // After a change runAsOneStep has redone the command, so this undo takes it back a second
        // time and any filling must vanish again.
        edit->undo();
        EXPECT_EQ(edit->textLines(), QStringList({"ab", "abcdefgh x", ""}));
    }
}

TEST_F(EditorTest, ColumnTidyOfHostileLinesEndsQuickly)
{
    QString wide;
    // Each wide line has 100000 fields; work that grew with the square of that number would run
    // far past the limit below.
    for (int i = 0; i < 100000; ++i)
        wide += QStringLiteral("f ");
    auto edit = makeEditor({wide, QStringLiteral("\"unbalanced 'quote // x"), wide});
    select(*edit, {0, 0}, {3, 0});
    // clock() counts processor time, so waiting for other programs on a busy machine does not use
    // up the allowance.
    const std::clock_t start = std::clock();
    edit->columnTidy();
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 1.0);
    // The unclosed quote must neither stall the scan nor change its own line.
    EXPECT_EQ(edit->textLines().at(1), QStringLiteral("\"unbalanced 'quote // x"));
}

TEST_F(EditorTest, CommentsSortingAndJoining)
{
    // Returns a command that selects the range and keeps both positions by value for the time it
    // runs.
    auto range = [](CodeBufferPosition a, CodeBufferPosition b) { return [=](CodeEdit& e) { select(e, a, b); }; };
    const QStringList six = {"l0", "l1", "l2", "l3", "l4", "l5"};
    // Joining drops the indent of the following line and sets one blank between the two, or none
    // if the first already ends in a blank, as in "a = ". Sorting goes by code units, so capitals
    // come before small letters: A, B, a, b.
    runCases({
        {"comment lines 2 to 4",
         six,
         [&](CodeEdit& e) {
             range({2, 4}, {5, 0})(e), e.commentSelection();
         },
         {"l0", "l1", "//l2", "//l3", "//l4", "l5"}},
        {"uncomment only at column 0",
         {"//a", "    // x", "b"},
         [&](CodeEdit& e) {
             range({0, 0}, {3, 0})(e), e.uncommentSelection();
         },
         {"a", "    // x", "b"}},
        {"swap on an indented comment uncomments nothing",
         {"    // x"},
         [](CodeEdit& e) { e.swapCommentSelection(); },
         {"    // x"}},
        {"swap without a selection", {"//x"}, [](CodeEdit& e) { e.swapCommentSelection(); }, {"x"}},
        {"sort ascending",
         {"b", "B", "a", "A"},
         [&](CodeEdit& e) { e.selectAll(), e.sortAscending(); },
         {"A", "B", "a", "b"}},
        {"sort descending",
         {"b", "B", "a", "A"},
         [&](CodeEdit& e) { e.selectAll(), e.sortDescending(); },
         {"b", "a", "B", "A"}},
        {"sort whole lines of a range",
         {"z", "y", "c1", "b", "a", "x"},
         [&](CodeEdit& e) {
             range({2, 1}, {5, 0})(e), e.sortAscending();
         },
         {"z", "y", "a", "b", "c1", "x"}},
        {"join", {"a = 1", "    + 2"}, [](CodeEdit& e) { e.joinLines(); }, {"a = 1 + 2"}},
        {"join without space", {"a = 1", "    + 2"}, [](CodeEdit& e) { e.joinLinesWithoutSpace(); }, {"a = 1+ 2"}},
        {"join after a space", {"a = ", "1"}, [](CodeEdit& e) { e.joinLines(); }, {"a = 1"}},
        {"join with argument 3",
         {"a", "b", "c", "d", "e"},
         [](CodeEdit& e) {
             // The argument counts the lines drawn in after the caret's line: 3 joins b, c and d
             // to a and leaves e.
             e.commandArgument = 3;
             e.joinLines();
         },
         {"a b c d", "e"}},
        {"join a selection",
         {"0", "1", "2", "3", "4", "5", "6"},
         [&](CodeEdit& e) {
             range({2, 0}, {5, 1})(e), e.joinLines();
         },
         {"0", "1", "2 3 4 5", "6"}},
        {"join a selection ending at column 0",
         {"0", "1", "2", "3", "4", "5", "6"},
         [&](CodeEdit& e) {
             range({2, 0}, {5, 0})(e), e.joinLines();
         },
         {"0", "1", "2 3 4", "5", "6"}},
    });
    auto last = makeEditor({"a", "b"});
    last->setCaretPosition({1, 0});
    // There is no line below the last one to join, so the text stays as it is.
    last->joinLines();
    EXPECT_EQ(last->textLines(), QStringList({"a", "b"}));
    auto caret = makeEditor({"abcdefgh"});
    caret->setCaretPosition({0, 5});
    caret->commentSelection();
    // Two slashes go in at the start of the line, and the caret keeps its place in the text: 5 + 2
    // = 7.
    EXPECT_EQ(caret->caret, CodeBufferPosition(0, 7));
}

TEST_F(EditorTest, LineCommands)
{
    runCases({
        {"duplicate",
         {"abc"},
         [](CodeEdit& e) {
             e.setCaretPosition({0, 1}), e.duplicateLine();
         },
         {"abc", "abc"}},
        {"transpose lines 0", {"a", "b", "c"}, [](CodeEdit& e) { e.transposeLines(); }, {"b", "a", "c"}},
        {"transpose lines 1",
         {"a", "b", "c"},
         [](CodeEdit& e) {
             e.setCaretPosition({1, 0}), e.transposeLines();
         },
         {"b", "a", "c"}},
        {"transpose words",
         {"alpha beta"},
         [](CodeEdit& e) {
             // Column 8 is inside "beta", which changes places with the word before it. From the
             // first word, as in the next row, there is nothing to swap with.
             e.setCaretPosition({0, 8}), e.transposeWords();
         },
         {"beta alpha"}},
        {"first word stays",
         {"alpha beta"},
         [](CodeEdit& e) {
             e.setCaretPosition({0, 2}), e.transposeWords();
         },
         {"alpha beta"}},
        {"cast a selection",
         {"y = x + 1;"},
         [](CodeEdit& e) {
             // Columns 4 to 9 hold "x + 1". The selection gets its own parentheses, so the cast
             // applies to the whole expression; without a selection just the type and a blank are
             // inserted at the caret.
             select(e, {0, 4}, {0, 9});
             e.cast(QStringLiteral("int"));
         },
         {"y = (int)(x + 1);"}},
        {"cast at the caret", {"x"}, [](CodeEdit& e) { e.cast(QStringLiteral("int")); }, {"int x"}},
        {"trailing white space of a range",
         {"a ", "b\t", "c  ", "d ", "e ", "f ", "g "},
         [](CodeEdit& e) {
             select(e, {2, 1}, {5, 0});
             e.deleteTrailingWhitespace();
         },
         {"a ", "b\t", "c", "d", "e", "f", "g "}},
    });
    auto duplicate = makeEditor({"abc"});
    duplicate->setCaretPosition({0, 1});
    duplicate->duplicateLine();
    // The caret moves to the copy and keeps its column.
    EXPECT_EQ(duplicate->caret, CodeBufferPosition(1, 1));
    auto words = makeEditor({"alpha beta"});
    words->setCaretPosition({0, 8});
    words->transposeWords();
    // After the swap "beta" and the blank fill columns 0 to 4, so the caret stands at the start of
    // "alpha".
    EXPECT_EQ(words->caret, CodeBufferPosition(0, 5));
    auto range = makeEditor({"a ", "b ", "c ", "d ", "e ", "f "});
    select(*range, {2, 1}, {5, 0});
    range->deleteTrailingWhitespace();
    EXPECT_EQ(range->selectionPositions().end, CodeBufferPosition(5, 0));
    auto caret = makeEditor({"\tab  "});
    caret->setCaretPosition({0, 5});
    caret->deleteTrailingWhitespace();
    // The line shrinks from five characters to three, and a caret in the removed blanks is drawn
    // back to the new end.
    EXPECT_EQ(caret->caret, CodeBufferPosition(0, 3));
}

TEST_F(EditorTest, MovingSelectedLines)
{
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(QStringLiteral("line%1").arg(i));
    auto edit = makeEditor(ten);
    edit->moveSelectedLineUp();
    EXPECT_TRUE(edit->undoList().isEmpty()) << "line 0 cannot move up";
    edit->setCaretPosition({5, 3});
    edit->moveSelectedLineUp();
    EXPECT_EQ(edit->textLines().mid(3, 3), QStringList({"line3", "line5", "line4"}));
    // The caret travels with its line and keeps column 3.
    EXPECT_EQ(edit->caret, CodeBufferPosition(4, 3));
    edit->undo();
    EXPECT_TRUE(sameLines(edit->textLines(), ten));
    EXPECT_EQ(edit->caret, CodeBufferPosition(5, 3));

    // A stream selection ending at column 0 leaves its last line behind.
    select(*edit, {3, 0}, {6, 0});
    edit->moveSelectedLineDown();
    EXPECT_EQ(edit->textLines().mid(3, 4), QStringList({"line6", "line3", "line4", "line5"}));
    EXPECT_EQ(edit->selectionPositions().anchor, CodeBufferPosition(4, 0));
    EXPECT_EQ(edit->selectionPositions().end, CodeBufferPosition(7, 0));
    edit->undo();
    EXPECT_TRUE(sameLines(edit->textLines(), ten));
    EXPECT_EQ(edit->selectionPositions().anchor, CodeBufferPosition(3, 0));

    // An end past column 0 takes its line along.
    select(*edit, {3, 2}, {6, 0});
    edit->moveSelectedLineUp();
    EXPECT_EQ(edit->textLines().mid(2, 5), QStringList({"line3", "line4", "line5", "line6", "line2"}));
    edit->undo();

    // A block stays a block, one line further.
    select(*edit, {1, 1}, {2, 3}, BlockSelection);
    edit->moveSelectedLineDown();
    EXPECT_EQ(edit->selectionMode, int(BlockSelection));
    EXPECT_EQ(edit->selectionPositions().anchor, CodeBufferPosition(2, 1));
    edit->undo();

    // The bounds: 7 + 1 < 9 moves, 8 does not.
    edit->dropSelection();
    // The undo above brought the block back, and it had to be dropped first, so that the command
    // moves the caret's line alone.
    edit->setCaretPosition({7, 0});
    edit->moveSelectedLineDown();
    EXPECT_EQ(edit->textLines().at(8), QStringLiteral("line7"));
    edit->undo();
    edit->setCaretPosition({8, 0});
    // The count is taken after the earlier moves and undos, so it shows whether this one command
    // adds a step.
    const int steps = edit->undoList().size();
    edit->moveSelectedLineDown();
    EXPECT_EQ(edit->undoList().size(), steps);

    // The last line moves up without joining its neighbour.
    edit->setCaretPosition({9, 0});
    edit->moveSelectedLineUp();
    // The last line has no line break of its own, so the two lines must exchange their text while
    // the break between them stays.
    EXPECT_EQ(edit->textLines().mid(8), QStringList({"line9", "line8"}));
}

TEST_F(EditorTest, RefusedMoveStillCommitsItsRestorePoints)
{
    auto edit = makeEditor({"a", "b", "c", "d"});
    // The lock is on the very line that is to be moved, so the edit is refused.
    edit->setReadOnly(2, true);
    edit->setCaretPosition({2, 0});
    edit->moveSelectedLineUp();
    EXPECT_EQ(edit->textLines(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(edit->caret, CodeBufferPosition(1, 0));
    ASSERT_EQ(edit->undoList().size(), 1);
    edit->setReadOnly(0, true);
    edit->undo();
    EXPECT_EQ(edit->caret, CodeBufferPosition(2, 0));
}

TEST_F(EditorTest, SaveTimeCleanupsAreOneStepKeepingTheCaret)
{
    auto edit = makeEditor({"int x;   ", "    y;  "});
    edit->setCaretPosition({1, 6});
    // The outer pair of beginEdit and endEdit gathers both commands into one undo step; each of
    // them would otherwise make its own.
    edit->beginEdit(EditKeepView, 0);
    edit->deleteTrailingWhitespace();
    edit->tabify(0, 1);
    edit->endEdit(EditKeepView);
    // Trimming leaves "int x;" and "    y;". The blank at column 3 reaches the tab stop at 4 and
    // becomes a tab, and so do the four blanks before "y".
    EXPECT_EQ(edit->textLines(), QStringList({"int\tx;", "\ty;"}));
    EXPECT_EQ(edit->undoList().size(), 1);
}

// Files of the corpus with tabs, in ASCII without other control characters.
QStringList tabbedCorpusSources()
{
    QStringList found;
    QDirIterator it(corpusPath(QStringLiteral("cdt-projects")), {QStringLiteral("*.c"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // A file without tabs would give expand and untabify nothing to do.
        if (!bytes.contains('\t'))
            continue;
        // In such files one byte is one character and one column, so the tools and the editor
        // count alike. Carriage returns are ruled out too, and bytes from 0x80 up fail the test
        // whether char is signed or not.
        const bool plain = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7f); });
        // The final line break matters because sort adds one where it is missing, and its output
        // would then differ from the source for that reason alone.
        if (plain && !bytes.isEmpty() && bytes.endsWith('\n'))
            found.append(path);
    }
    // A directory is walked in no fixed order; sorting gives the files stable numbers, which name
    // the tools' outputs.
    found.sort();
    return found;
}

// The tools' outputs for every file, from one shell: expand -t4, expand -t8
// and sort (in the C locale) of file n go to n.4, n.8 and n.sort.
QString runToolsOver(const QStringList& paths, const QString& directory)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // In the C locale sort compares bytes, which for ASCII text is the same order as QString's.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    shell.setProcessEnvironment(environment);
    QStringList arguments = {QStringLiteral("-c"),
                             QStringLiteral("d=$1; shift; n=0; for f; do expand -t4 \"$f\" > $d/$n.4; "
                                            "expand -t8 \"$f\" > $d/$n.8; sort \"$f\" > $d/$n.sort; "
                                            "sort -r \"$f\" > $d/$n.rsort; sed -n '3,12p' \"$f\" | sort > $d/$n.range; "
                                            "sed 's/^/\\/\\//' \"$f\" > $d/$n.comment; "
                                            "n=$((n+1)); done"),
                             QStringLiteral("sh"), directory};
    // The paths are passed as arguments and not written into the script, so blanks or quotes in
    // them need no escaping.
    arguments += paths;
    shell.start(QStringLiteral("sh"), arguments);
    // The limit is in milliseconds, five minutes for the whole set.
    shell.waitForFinished(300000);
    // The caller expects an empty string, so a complaint from one of the tools ends the test with
    // its text shown.
    return QString::fromLocal8Bit(shell.readAllStandardError());
}

TEST_F(EditorTest, CorpusSourcesAgainstExpandAndSort)
{
    const QStringList sources = tabbedCorpusSources();
    // Without this a missing or nearly empty corpus would let the loop below pass with next to
    // nothing compared.
    ASSERT_GT(sources.size(), 10);
    QTemporaryDir outputs;
    ASSERT_TRUE(outputs.isValid());
    ASSERT_EQ(runToolsOver(sources, outputs.path()), QString());
    auto edit = makeEditor({});
    for (int n = 0; n < sources.size(); ++n) {
        SCOPED_TRACE(sources.at(n).toStdString());
        const QStringList lines = fileLines(sources.at(n));
        // The number in the list is the one the shell loop counted, so the paths must be used here
        // in the order they were passed.
        const QString output = outputs.path() + QStringLiteral("/%1.").arg(n);
        for (int size : {4, 8}) {
            edit->setLines(lines);
            edit->clearUndoHistory();
            // The editor is shared by all files, so the tab size is set again before each
            // comparison.
            edit->options.tabSize = size;
            edit->untabify(0, edit->lineCount() - 1);
            const QStringList expanded = fileLines(output + QString::number(size));
            ASSERT_TRUE(sameLines(edit->textLines(), expanded));
            // Tabify may place tabs differently from the source, so its result is not compared
            // directly. Expanding it again must give the same columns.
            edit->tabify(0, edit->lineCount() - 1);
            edit->untabify(0, edit->lineCount() - 1);
            ASSERT_TRUE(sameLines(edit->textLines(), expanded)) << "untabify(tabify(x))";
        }
        edit->setLines(lines);
        edit->clearUndoHistory();
        edit->selectAll();
        edit->sortAscending();
        // Selecting all ends at column 0 of a last empty line, which stays last.
        QStringList expected = fileLines(output + QStringLiteral("sort"));
        if (lines.last().isEmpty()) {
            // sort puts blank lines first, while the editor keeps an empty last line in place, so
            // one blank is moved to the end. For the lines b, a and a blank, sort gives blank, a,
            // b and the expected order becomes a, b, blank.
            expected.removeOne(QString());
            expected.append(QString());
        }
        ASSERT_TRUE(sameLines(edit->textLines(), expected));

        // Descending, and lines 3 to 12 alone, against sort -r and sort.
        edit->setLines(lines);
        edit->selectAll();
        edit->sortDescending();
        expected = fileLines(output + QStringLiteral("rsort"));
        if (lines.last().isEmpty()) {
            // In descending order the blanks already stand last, so taking one out and adding it
            // again keeps the order.
            expected.removeOne(QString());
            expected.append(QString());
        }
        ASSERT_TRUE(sameLines(edit->textLines(), expected)) << "sort -r";
        if (lines.size() > 13) {
            edit->setLines(lines);
            edit->setSelection(CodeEditSelection({2, 0}, {12, 0}), true);
            edit->sortAscending();
            ASSERT_TRUE(sameLines(edit->textLines().mid(2, 10), fileLines(output + QStringLiteral("range"))));
            ASSERT_TRUE(sameLines(edit->textLines().mid(12), lines.mid(12)));
        }

        // Commenting every line, against sed.
        edit->setLines(lines);
        edit->selectAll();
        edit->commentSelection();
        QStringList commented = fileLines(output + QStringLiteral("comment"));
        // sed puts slashes on an empty last line as well, but the selection ends at its column 0
        // and the editor leaves it empty. The sizes are compared first, so that the entry replaced
        // is really the one for that line.
        if (lines.last().isEmpty() && commented.size() == lines.size())
            commented.last() = QString();
        ASSERT_TRUE(sameLines(edit->textLines(), commented)) << "sed 's/^/\\/\\//'";
    }
}

} // namespace
