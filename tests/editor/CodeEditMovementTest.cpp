// Caret movement by lines, pages, words and characters, scrolling, and the
// display columns of every tab-bearing corpus source against GNU expand.
#include "EditorTestSupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QStringList repeated(int count, const QString& line)
{
    // QVector supplies the fill constructor that makes count equal copies; toList then gives the
    // QStringList that makeEditor is called with.
    return QVector<QString>(count, line).toList();
}

// Runs the command on a fresh caret at `from` and returns the caret positions
// after each of `steps` calls.
template <typename Command>
QList<CodeBufferPosition> visits(CodeEdit* edit, CodeBufferPosition from, Command command, int steps)
{
    // One editor serves many calls, so a selection left by the previous one is dropped first.
    // Otherwise the first move would start from an end of that selection and not from `from`.
    edit->anchor = edit->end = CodeBufferPosition::none();
    edit->selectionMode = StreamSelection;
    edit->setCaretPosition(from);
    QList<CodeBufferPosition> positions;
    // The position is read after each call, so the list holds exactly `steps` entries and leaves
    // out the starting point.
    for (int i = 0; i < steps; ++i) {
        (edit->*command)();
        positions.append(edit->caret);
    }
    return positions;
}

using P = CodeBufferPosition;

TEST_F(EditorTest, VerticalMovesKeepTheDisplayColumn)
{
    auto edit = makeEditor({QString(20, QLatin1Char('a')), "abc", QString(20, QLatin1Char('b')), "\tabc", "abcdef"});
    // The wanted column 12 survives the short line. "abc" clamps the caret to 3, the next line
    // returns it to 12, "\tabc" ends at character 4 (display column 7 at tab size 4), and "abcdef"
    // ends at 6.
    EXPECT_EQ(visits(edit.get(), P(0, 12), &CodeEdit::lineDown, 4), QList<P>({P(1, 3), P(2, 12), P(3, 4), P(4, 6)}));
    // Character 1 of "\tabc" stands at display column 4, just after the tab, so the caret arrives
    // at character 4 below. The second call has no line to go to and stays.
    EXPECT_EQ(visits(edit.get(), P(3, 1), &CodeEdit::lineDown, 2), QList<P>({P(4, 4), P(4, 4)}));
    EXPECT_EQ(visits(edit.get(), P(1, 2), &CodeEdit::lineUp, 2), QList<P>({P(0, 2), P(0, 2)}));
    // Up from a display column inside a tab lands after the tab.
    EXPECT_EQ(visits(edit.get(), P(4, 2), &CodeEdit::lineUp, 1), QList<P>({P(3, 1)}));

    // A selection: from its start up, from its end down, and it is gone.
    edit->setSelection(CodeEditSelection({2, 5}, {0, 4}), false);
    edit->lineUp();
    EXPECT_EQ(edit->caret, P(0, 4)) << "the first line: no line above";
    EXPECT_FALSE(edit->hasSelection());
    // The later end is (1, 2), so moving down from it gives (2, 2). Starting from the caret's old
    // place or the selection's start would give another line or column.
    edit->setSelection(CodeEditSelection({0, 4}, {1, 2}), false);
    edit->lineDown();
    EXPECT_EQ(edit->caret, P(2, 2));
    EXPECT_FALSE(edit->hasSelection());

    edit->setCaretPosition({4, 0});
    // The first extending move fixes the anchor at the caret's old position (4, 0), and from then
    // on the moving end alone travels.
    edit->lineUpExtend();
    EXPECT_EQ(edit->anchor, P(4, 0));
    EXPECT_EQ(edit->end, P(3, 0));
    edit->lineUpBlockExtend();
    EXPECT_EQ(edit->selectionMode, int(BlockSelection));
    EXPECT_EQ(edit->end, P(2, 0));

    auto tall = makeEditor(repeated(20, QStringLiteral("line")));
    EXPECT_EQ(visits(tall.get(), P(3, 1), &CodeEdit::lineUpChunk, 1), QList<P>({P(0, 1)}));
    EXPECT_EQ(visits(tall.get(), P(3, 1), &CodeEdit::lineDownChunk, 2), QList<P>({P(8, 1), P(13, 1)}));
    // The spy is attached after the two calls above, so it counts the signals of the single
    // lineDownChunk below, one for each line stepped over.
    QSignalSpy finished(tall.get(), &CodeEdit::finished);
    tall->lineDownChunk();
    EXPECT_EQ(finished.count(), 5) << "five steps without a selection";
}

TEST_F(EditorTest, LineBoundaries)
{
    auto edit = makeEditor({"    int x;", "   ", "", "abc"});
    // The first non-space character of "    int x;" is at 4. From 8 the toggle goes there, then to
    // 0, then back to 4.
    EXPECT_EQ(visits(edit.get(), P(0, 8), &CodeEdit::lineStartToggle, 3), QList<P>({P(0, 4), P(0, 0), P(0, 4)}));
    // A line of blanks has no text to stop at, so both the toggle and textStart go to column 0.
    // lineStartFirstNonSpace instead runs to the end of the three blanks.
    EXPECT_EQ(visits(edit.get(), P(1, 2), &CodeEdit::lineStartToggle, 1), QList<P>({P(1, 0)}));
    EXPECT_EQ(visits(edit.get(), P(1, 2), &CodeEdit::textStart, 1), QList<P>({P(1, 0)}));
    EXPECT_EQ(visits(edit.get(), P(1, 0), &CodeEdit::lineStartFirstNonSpace, 1), QList<P>({P(1, 3)}));
    EXPECT_EQ(visits(edit.get(), P(0, 1), &CodeEdit::lineStartFirstNonSpace, 1), QList<P>({P(0, 4)}));
    EXPECT_EQ(visits(edit.get(), P(0, 6), &CodeEdit::lineStart, 1), QList<P>({P(0, 0)}));
    EXPECT_EQ(visits(edit.get(), P(0, 2), &CodeEdit::lineEnd, 1), QList<P>({P(0, 10)}));
    EXPECT_EQ(visits(edit.get(), P(2, 0), &CodeEdit::documentEnd, 1), QList<P>({P(3, 3)}));
    EXPECT_EQ(visits(edit.get(), P(2, 0), &CodeEdit::documentStart, 1), QList<P>({P(0, 0)}));
    // To the end of the next line unless it is blank.
    EXPECT_EQ(visits(edit.get(), P(0, 5), &CodeEdit::lineNextEnd, 3), QList<P>({P(1, 0), P(2, 0), P(3, 3)}));

    edit->setCaretPosition({3, 1});
    edit->documentStartExtend();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("    int x;\n   \n\na"));
    // The moving end is at (0, 0) after the previous extension. It now goes to the end of that
    // line, column 10, while the anchor stays at (3, 1).
    edit->lineEndExtend();
    EXPECT_EQ(edit->end, P(0, 10));
    edit->textStart();
    EXPECT_EQ(edit->caret, P(0, 4));
    EXPECT_EQ(edit->end, P(0, 10)) << "the selection stays and does not follow";
    // Virtual space lets the caret stand at column 9 of the three-character line. limitCursor then
    // pulls it back to the line's real end.
    edit->options.virtualSpace = true;
    edit->setCaretPosition({3, 9});
    edit->limitCursor();
    EXPECT_EQ(edit->caret, P(3, 3));
}

TEST_F(EditorTest, PagesAndWindowEdges)
{
    auto edit = makeEditor(repeated(1000, QStringLiteral("  some text")), 30);
    edit->setCaretPosition({10, 6});
    edit->pageDown();
    EXPECT_EQ(edit->topLine(), 30);
    EXPECT_EQ(edit->caret, P(40, 6));
    edit->pageUp();
    EXPECT_EQ(edit->topLine(), 0);
    EXPECT_EQ(edit->caret, P(10, 6));
    edit->setCaretPosition({990, 6});
    edit->pageDown();
    EXPECT_EQ(edit->caret, P(999, 6));

    edit->setTopLine(20);
    edit->setCaretPosition({50, 5});
    EXPECT_EQ(edit->topLine(), 21) << "brought into view";
    edit->setTopLine(20);
    edit->topOfWindowExtend();
    EXPECT_EQ(edit->anchor, P(50, 5));
    // The caret lands on the first non-space character of "  some text", which is column 2, and
    // does not keep its column 5. The bottom row is 20 + 29 = 49.
    EXPECT_EQ(edit->end, P(20, 2));
    EXPECT_EQ(edit->caret, P(20, 2));
    edit->bottomOfWindow();
    EXPECT_EQ(edit->caret, P(49, 2));
    EXPECT_FALSE(edit->hasSelection());
    edit->setTopLine(990);
    EXPECT_EQ(edit->topLine(), 990);
    edit->bottomOfWindow();
    EXPECT_EQ(edit->caret, P(999, 2)) << "clamped to the last line";

    // The top line is limited to the range 0 to the last line, 999. It may thus go further than
    // 970, the last top that still fills a view of 30 lines.
    const struct {
        int t, expected;
    } tops[] = {{5000, 999}, {-3, 0}, {0, 0}, {17, 17}};
    for (const auto& top : tops) {
        edit->setTopLine(top.t);
        EXPECT_EQ(edit->topLine(), top.expected) << top.t;
    }
    auto small = makeEditor(repeated(100, QStringLiteral("x")));
    small->setTopLine(5000);
    EXPECT_EQ(small->topLine(), 99);
}

TEST_F(EditorTest, ScrollingMovesTheViewAndDragsTheCaretAlong)
{
    auto edit = makeEditor(repeated(100, QStringLiteral("abcdef")), 10);
    edit->setCaretPosition({0, 3});
    QSignalSpy finished(edit.get(), &CodeEdit::finished);
    edit->scrollUp();
    EXPECT_EQ(edit->topLine(), 1);
    EXPECT_EQ(edit->caret, P(0, 3)) << "the caret may leave the view";
    edit->scrollDown();
    EXPECT_EQ(edit->topLine(), 0);
    edit->lineScrollUp();
    EXPECT_EQ(edit->topLine(), 1);
    EXPECT_EQ(edit->caret, P(1, 3));
    edit->setCaretPosition({10, 3});
    edit->lineScrollDown();
    EXPECT_EQ(edit->caret, P(9, 3)) << "dragged up to the last visible line";
    edit->setCaretPosition({50, 0});
    edit->scrollTop();
    EXPECT_EQ(edit->topLine(), 50);
    edit->scrollMiddle();
    EXPECT_EQ(edit->topLine(), 45);
    edit->scrollBottom();
    EXPECT_EQ(edit->topLine(), 41);
    EXPECT_TRUE(edit->isLineVisible(P(50, 0)));
    EXPECT_FALSE(edit->isAtTop());
}

TEST_F(EditorTest, CaretVisibilityWithAndWithoutMargins)
{
    auto edit = makeEditor(repeated(1000, QStringLiteral("x")), 30);
    const struct {
        bool margins;
        int line;
        bool centre;
        int top;
        bool scrolled;
    } cases[] = {
        {false, 132, false, 103, true},  {false, 140, false, 111, true}, {false, 140, true, 125, true},
        {false, 110, false, 100, false}, {false, 98, false, 98, true},   {false, 90, true, 75, true},
        {true, 103, false, 98, true},    {true, 126, false, 102, true},  {true, 110, false, 100, false},
    };
    for (const auto& c : cases) {
        CodeEdit::caretMarginsEnabled = c.margins;
        edit->setTopLine(100);
        // The caret is assigned directly because setCaretPosition would scroll it into view itself
        // and leave testCaretVisible nothing to decide.
        edit->caret = P(c.line, 0);
        // The reporting call has to come first. The second call really scrolls, after which the
        // same question would have a different answer.
        EXPECT_EQ(edit->testCaretVisible(P(c.line, 0), c.centre, true), c.scrolled) << c.line;
        EXPECT_EQ(edit->topLine(), 100) << "a test only reports";
        EXPECT_EQ(edit->testCaretVisible(P(c.line, 0), c.centre, false), c.scrolled) << c.line;
        EXPECT_EQ(edit->topLine(), c.top) << c.margins << " " << c.line << " " << c.centre;
    }
    // Margins are still on from the last case. With no visible lines the call returns false, yet
    // the top moves to 295, five lines above the line asked for.
    edit->visibleLines = 0;
    EXPECT_FALSE(edit->testCaretVisible(P(300, 0), false, false));
    EXPECT_EQ(edit->topLine(), 295);
}

TEST_F(EditorTest, CharacterMoves)
{
    auto edit = makeEditor({"abcdef", "ghijkl", "mn", "opq"});
    // The ends of the document stop the caret. At the ends of inner lines charRight and charLeft
    // cross the line break, while the NoWrap variants stay on the line.
    EXPECT_EQ(visits(edit.get(), P(3, 3), &CodeEdit::charRight, 1), QList<P>({P(3, 3)}));
    EXPECT_EQ(visits(edit.get(), P(0, 0), &CodeEdit::charLeft, 1), QList<P>({P(0, 0)}));
    EXPECT_EQ(visits(edit.get(), P(2, 2), &CodeEdit::charRight, 1), QList<P>({P(3, 0)}));
    EXPECT_EQ(visits(edit.get(), P(3, 0), &CodeEdit::charLeft, 1), QList<P>({P(2, 2)}));
    EXPECT_EQ(visits(edit.get(), P(2, 2), &CodeEdit::charRightNoWrap, 1), QList<P>({P(2, 2)}));
    EXPECT_EQ(visits(edit.get(), P(2, 0), &CodeEdit::charLeftNoWrap, 1), QList<P>({P(2, 0)}));
    edit->options.virtualSpace = true;
    EXPECT_EQ(visits(edit.get(), P(2, 2), &CodeEdit::charRight, 1), QList<P>({P(2, 3)}));
    edit->options.virtualSpace = false;

    // With a selection: its start, then the remaining repetitions.
    edit->setSelection(CodeEditSelection({2, 1}, {0, 5}), false);
    // The first of the three repetitions goes to the selection's start (0, 5), and the other two
    // step to 4 and 3. Each one is recorded, hence three commands.
    edit->commandArgument = 3;
    CodeEdit::macroRecorderState = 1;
    edit->charLeft();
    EXPECT_EQ(edit->caret, P(0, 3));
    EXPECT_FALSE(edit->hasSelection());
    EXPECT_EQ(CodeEdit::recordedCommands.size(), 3);
    edit->setSelection(CodeEditSelection({0, 5}, {1, 1}), false);
    edit->charRight();
    EXPECT_EQ(edit->caret, P(1, 1));

    CodeEdit::recordedCommands.clear();
    edit->setCaretPosition({1, 0});
    edit->charLeftBlockExtend();
    EXPECT_FALSE(edit->hasSelection());
    EXPECT_TRUE(CodeEdit::recordedCommands.isEmpty()) << "nothing at column 0";
    // A block selection may reach past the end of "mn" although virtual space is off. Two steps
    // back take the end from 3 across the anchor at 2 to 1.
    edit->setCaretPosition({2, 2});
    edit->charRightBlockExtend();
    EXPECT_EQ(edit->caret, P(2, 3)) << "past the short line's end";
    EXPECT_EQ(edit->selectionMode, int(BlockSelection));
    EXPECT_EQ(edit->anchor, P(2, 2));
    EXPECT_EQ(edit->end, P(2, 3));
    edit->charLeftBlockExtend();
    edit->charLeftBlockExtend();
    EXPECT_EQ(edit->end, P(2, 1));
    edit->anchor = edit->end = P::none();
    edit->selectionMode = StreamSelection;
    edit->setCaretPosition({1, 0});
    // Left from column 0 passes the line break, so the selection holds just "\n". Stepping right
    // again brings the end back onto the anchor.
    edit->charLeftExtend();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("\n"));
    edit->charRightExtend();
    EXPECT_EQ(edit->anchor, P(1, 0));
    EXPECT_EQ(edit->end, P(1, 0));
}

TEST_F(EditorTest, WordMoves)
{
    auto edit = makeEditor({"foo(bar) baz", "   x", "a = b", "int x;", "", "foo bar"});
    // Stops in "foo(bar) baz" are the starts of words and of punctuation: "(" at 3, "bar" at 4,
    // ")" at 7. The blank at 8 is skipped, so "baz" at 9 is next.
    EXPECT_EQ(visits(edit.get(), P(0, 0), &CodeEdit::wordRight, 4), QList<P>({P(0, 3), P(0, 4), P(0, 7), P(0, 9)}));
    EXPECT_EQ(visits(edit.get(), P(0, 0), &CodeEdit::wordRightEnd, 4), QList<P>({P(0, 3), P(0, 4), P(0, 7), P(0, 9)}));
    // From the end of a line the move also passes the next line's leading blanks, and so stops at
    // "x". An empty line is a stop of its own, as (4, 0) shows below.
    EXPECT_EQ(visits(edit.get(), P(0, 12), &CodeEdit::wordRight, 1), QList<P>({P(1, 3)}));
    EXPECT_EQ(visits(edit.get(), P(5, 7), &CodeEdit::wordRight, 1), QList<P>({P(5, 7)}));
    EXPECT_EQ(visits(edit.get(), P(3, 6), &CodeEdit::wordRight, 1), QList<P>({P(4, 0)}));
    // Going left through "a = b" the caret passes from "b" at 4 over the "=" to 1, directly after
    // "a", and then to 0.
    EXPECT_EQ(visits(edit.get(), P(2, 5), &CodeEdit::wordLeft, 3), QList<P>({P(2, 4), P(2, 1), P(2, 0)}));
    EXPECT_EQ(visits(edit.get(), P(4, 0), &CodeEdit::wordLeft, 1), QList<P>({P(3, 5)}));
    EXPECT_EQ(visits(edit.get(), P(0, 0), &CodeEdit::wordLeft, 1), QList<P>({P(0, 0)}));
    // The End variant stops on the last character of the word before, the second "o" of "foo" at
    // 2, and not at the start of "bar".
    EXPECT_EQ(visits(edit.get(), P(5, 7), &CodeEdit::wordLeftEnd, 1), QList<P>({P(5, 2)}));
    EXPECT_EQ(visits(edit.get(), P(0, 8), &CodeEdit::wordLeft, 2), QList<P>({P(0, 7), P(0, 4)}));

    edit->setCaretPosition({0, 4});
    edit->wordRightExtend();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("bar"));
    edit->wordLeftExtend();
    // Returning to the anchor may either end the selection or leave an empty one; the condition
    // accepts both.
    EXPECT_FALSE(edit->selecting() && !edit->selectedText().isEmpty());
    EXPECT_TRUE(isWordCharacter(QLatin1Char('_')));
    EXPECT_TRUE(isWordCharacter(QChar(0x00e9)));
    EXPECT_FALSE(isWordCharacter(QLatin1Char('-')));
}

TEST_F(EditorTest, HelpersAroundTheCaret)
{
    auto edit = makeEditor({"ab", "c"});
    edit->setCaretPosition({0, 1});
    EXPECT_EQ(edit->characterAtCaret(), QLatin1Char('b'));
    EXPECT_EQ(edit->characterBeforeCaret(), QLatin1Char('a'));
    // Positions past the end of a line or past the last line answer with the null character, so
    // callers can look around without checking bounds first.
    EXPECT_EQ(edit->characterAt(P(0, 2)), QChar(0));
    EXPECT_EQ(edit->characterAt(P(5, 0)), QChar(0));
    // The argument is an offset beyond the line's end: "ab" has length 2, so 2 + 2 = 4. Neither
    // helper limits its result to the text.
    EXPECT_EQ(edit->caretLineEnd(2), P(0, 4));
    EXPECT_EQ(edit->caretLinePosition(7), P(0, 7));
    EXPECT_FALSE(edit->isCaretAtStart());
    // With no argument set a command runs once. Taking the argument also resets it to 0, so it
    // applies to one command.
    EXPECT_EQ(edit->takeCommandArgument(), 1);
    edit->commandArgument = 4;
    EXPECT_EQ(edit->takeCommandArgument(), 4);
    EXPECT_EQ(edit->commandArgument, 0);
    EXPECT_EQ(edit->textBetween(P(0, 1), P(1, 1)), QStringLiteral("b\nc"));
    edit->setGotoText(QStringLiteral("a.b"), true, false);
    EXPECT_TRUE(edit->hasGotoExpression());
    EXPECT_TRUE(edit->gotoWholeWord);
    // The dot is taken literally. As a pattern character it would match "axb" at 0, but the answer
    // is 4, where "a.b" begins.
    EXPECT_EQ(edit->gotoExpression.indexIn(QStringLiteral("axb a.b")), 4);
    edit->clearGotoExpression();
    EXPECT_FALSE(edit->hasGotoExpression());
}

// Every tab-bearing C source and header of the corpus, read a byte a
// character, against expand -t N: the display column of each line's end is
// the length of that line expanded.
TEST_F(EditorTest, DisplayColumnsMatchExpand)
{
    QStringList lines;
    QDirIterator files(corpusPath(QStringLiteral("cdt-projects")), {QStringLiteral("*.c"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    int fileCount = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        if (!bytes.contains('\t'))
            continue;
        ++fileCount;
        // The pair has to be replaced first. Were single carriage returns turned into line feeds
        // before it, each CRLF would become two line ends.
        bytes.replace("\r\n", "\n");
        bytes.replace('\r', '\n');
        // Lines without tabs are their own expansion. Backspace moves
        // expand's column back; no editor does that.
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.contains('\t') && !line.contains('\b'))
                lines.append(QString::fromLatin1(line));
        }
    }
    // A missing or nearly empty corpus would let the loops below pass without comparing anything.
    ASSERT_GT(fileCount, 100);
    QTemporaryDir dir;
    QFile all(dir.filePath(QStringLiteral("all.txt")));
    ASSERT_TRUE(all.open(QIODevice::WriteOnly));
    // Latin-1 maps every byte to one character and back, so expand reads the same bytes that the
    // editor holds as characters.
    all.write(lines.join(QLatin1Char('\n')).toLatin1() + '\n');
    all.close();
    auto edit = makeEditor(lines);
    for (int tabSize : {1, 2, 4, 8, 13}) {
        QProcess expand;
        expand.start(QStringLiteral("expand"), {QStringLiteral("-t"), QString::number(tabSize), all.fileName()});
        ASSERT_TRUE(expand.waitForFinished(60000));
        ASSERT_EQ(expand.exitCode(), 0);
        const QList<QByteArray> expanded = expand.readAllStandardOutput().split('\n');
        // The output ends with a line feed, so the split yields an extra empty entry at the end; a
        // size of at least the line count is therefore enough.
        ASSERT_GE(expanded.size(), lines.size());
        edit->options.tabSize = tabSize;
        for (int i = 0; i < lines.size(); ++i) {
            // The position after the last character gives the line's full width. With "a\tb" and
            // tab size 4 the tab ends at 4 and the column is 5, the length of the expanded line.
            ASSERT_EQ(edit->visualPosition(P(i, lines.at(i).size())).column, expanded.at(i).size())
                << "tab size " << tabSize << ", line: " << lines.at(i).toStdString();
        }
    }
}

} // namespace
