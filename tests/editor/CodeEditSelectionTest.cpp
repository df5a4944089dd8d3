// Selection commands, delimiter matching and its highlight, the line and
// word deletions, and the whole-document helpers.
#include "EditorTestSupport.h"

#include "editor/tokenizers/CodeEditRegistration.h"
#include "editor/tokenizers/CodeEditRegistry.h"

#include <QSignalSpy>

namespace {

using P = CodeBufferPosition;

// Registration has to come before the lookup by extension. The static initialiser does both on the
// first call only, and later calls return the same parser.
CodeEditParser* cParser()
{
    static CodeEditParser* parser = [] {
        registerMainWindowCodeEditParsers();
        return codeEditParserForExtension(QStringLiteral("h"));
    }();
    return parser;
}

// The position matchDelimiter() goes to from the caret, or the caret itself
// when it finds no mate.
P matched(CodeEdit* edit, const P& from)
{
    // Clears the selection an earlier command may have left, so each match starts from the caret
    // alone.
    edit->anchor = edit->end = P::none();
    edit->setCaretPosition(from);
    edit->matchDelimiter();
    return edit->caret;
}

TEST_F(EditorTest, DelimitersMatchTheirMateOutsideCommentsAndSkippedLines)
{
    // Declared before the editor, so it is destroyed after the editor that was given its address.
    CountingTokenizer tokenizer;
    auto edit = makeEditor({"f(a[i], b)", "g(a /* ) */ b) // )", "f()(x)", "h(", "  )", "x)", "/* (x) */"});
    edit->setParser(&tokenizer);
    // A forward match puts the caret after the mate, a backward one before it: from the ( at
    // column 1 to 10, past the ) at 9, and from there back to 1.
    EXPECT_EQ(matched(edit.get(), P(0, 2)), P(0, 10)) << "a tie goes to the delimiter before the caret";
    EXPECT_EQ(matched(edit.get(), P(0, 10)), P(0, 1));
    EXPECT_EQ(matched(edit.get(), P(0, 4)), P(0, 6)) << "a delimiter at the caret is its own";
    EXPECT_EQ(matched(edit.get(), P(1, 2)), P(1, 14)) << "the ) in the comment does not count";
    // With delimiters on both sides of the caret, the one after it is used. At column 3 that is
    // the second (, whose mate ends at 6; at column 2 it is the ), which leads back to 1.
    EXPECT_EQ(matched(edit.get(), P(2, 3)), P(2, 6)) << "the one just after the caret";
    EXPECT_EQ(matched(edit.get(), P(2, 2)), P(2, 1));
    edit->skippedRanges = {CodeEditLineRange{4, 4}};
    EXPECT_EQ(matched(edit.get(), P(3, 2)), P(5, 2)) << "the ) of an inactive line does not count";
    edit->skippedRanges.clear();
    EXPECT_EQ(matched(edit.get(), P(3, 2)), P(4, 3));
    EXPECT_EQ(matched(edit.get(), P(6, 4)), P(6, 4)) << "none from inside a comment";

    edit->setCaretPosition({0, 2});
    // Selects both delimiters along with the text between them.
    edit->matchDelimiterExtend();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("(a[i], b)"));
    EXPECT_EQ(edit->caret, P(0, 10));

    // Without a tokenizer nothing is matched.
    edit->setParser(nullptr);
    EXPECT_EQ(matched(edit.get(), P(0, 2)), P(0, 2));
}

TEST_F(EditorTest, TheDelimiterHighlightFollowsTheCaret)
{
    CountingTokenizer tokenizer;
    QStringList lines = {"void f()", "{", "    {", "    }", "    {", "     }", "      {", "      }", "}"};
    for (int i = 0; i < 100; ++i)
        lines.append(QStringLiteral("x"));
    lines.append(QStringLiteral("{"));
    lines.append(QStringLiteral("}"));
    auto edit = makeEditor(
        QStringList{"{"} + QVector<QString>(50, QStringLiteral("x")).toList() + QStringList{"}"} + lines, 20);
    edit->setParser(&tokenizer);
    // The alignment check depends on this: braces at column 6 are misaligned although they agree
    // with each other, because 6 is not a multiple of 4.
    edit->options.indentSize = 4;
    edit->options.mateMatchingMode = 2;
    // The highlight takes its colours from this global scheme, so the expected colours are read
    // from it too.
    currentColorScheme = defineColorSchemes().first();
    const QColor connector = currentColorScheme.entries[ColorScheme::BraceMatchConnector].foreground;
    const QColor misaligned = currentColorScheme.entries[ColorScheme::BraceMatchMisalignedConnector].foreground;
    const int base = 52; // "void f()"
    // Unlike matchDelimiter(), the highlight looks only at the character after the caret: column 7
    // of "void f()" is the ) and shows the pair, column 8 is past it and shows nothing. First and
    // second are in document order, even when the caret is at the closing one.
    const struct {
        P caret;
        bool shown;
        P first, second;
        QColor colour;
    } cases[] = {
        {P(base + 2, 4), true, P(base + 2, 4), P(base + 3, 4), connector},
        {P(base + 4, 4), true, P(base + 4, 4), P(base + 5, 5), misaligned},
        {P(base + 6, 6), true, P(base + 6, 6), P(base + 7, 6), misaligned},
        {P(base + 1, 0), true, P(base + 1, 0), P(base + 8, 0), connector},
        {P(base + 0, 7), true, P(base + 0, 6), P(base + 0, 7), connector},
        {P(base + 0, 8), false, P(), P(), QColor()},
        {P(base + 9, 0), false, P(), P(), QColor()},
    };
    for (const auto& c : cases) {
        edit->setCaretPosition(c.caret);
        ASSERT_EQ(edit->delimiterHighlightShown, c.shown) << c.caret.line << "," << c.caret.column;
        if (!c.shown)
            continue;
        EXPECT_EQ(edit->delimiterMatch.first, c.first) << c.caret.line;
        EXPECT_EQ(edit->delimiterMatch.second, c.second) << c.caret.line;
        EXPECT_EQ(edit->delimiterMatch.colour, c.colour) << c.caret.line;
        EXPECT_EQ(edit->delimiterMatch.firstEnd.column, edit->delimiterMatch.firstStart.column + 1);
    }
    // The mate below the view: shown only with Mate Match Off Screen; a mate
    // further than a view's height is not looked for.
    edit->setTopLine(base - 12);
    // Sets the caret field directly and lets an empty edit with EditKeepView refresh the
    // highlight, so that the view stays where it was placed.
    edit->caret = P(base + 1, 0);
    edit->options.mateMatchOffScreen = false;
    edit->beginEdit(EditKeepView, 0);
    edit->endEdit(0);
    EXPECT_FALSE(edit->delimiterHighlightShown);
    edit->options.mateMatchOffScreen = true;
    edit->beginEdit(EditKeepView, 0);
    edit->endEdit(0);
    EXPECT_TRUE(edit->delimiterHighlightShown);
    EXPECT_EQ(edit->delimiterMatch.second, P(base + 8, 0));
    edit->setTopLine(0);
    // The mate is 51 lines away, more than the 20 of the view, so it isn't found even with the
    // off-screen option on.
    edit->caret = P(0, 0);
    edit->beginEdit(EditKeepView, 0);
    edit->endEdit(0);
    EXPECT_FALSE(edit->delimiterHighlightShown);
    // Mode 1 highlights only as delimiters are typed.
    edit->options.mateMatchingMode = 1;
    edit->setCaretPosition({base + 2, 4});
    EXPECT_FALSE(edit->delimiterHighlightShown);
    edit->updateDelimiterHighlight(QLatin1Char('{'));
    EXPECT_TRUE(edit->delimiterHighlightShown);
    edit->updateDelimiterHighlight(QLatin1Char('x'));

    // Shows the given pair without a search, so the distance that stopped the case above doesn't
    // matter. An empty list hides it again.
    edit->tieBraces({CodeEditSelection({0, 0}, {0, 1}), CodeEditSelection({51, 0}, {51, 1})});
    EXPECT_TRUE(edit->delimiterHighlightShown);
    EXPECT_EQ(edit->delimiterMatch.second, P(51, 0));
    edit->tieBraces({});
    EXPECT_FALSE(edit->delimiterHighlightShown);
}

TEST_F(EditorTest, SelectBlockTakesTheBraceBlockAroundTheCaret)
{
    const QStringList lines = corpusLines(QStringLiteral("cdt-projects/STM32CubeF0/Drivers/CMSIS/Include/core_cm4.h"));
    // The positions below are fixed, so this stops the test if the corpus file has other line
    // numbers.
    ASSERT_EQ(lines.at(1656),
              QStringLiteral("__STATIC_INLINE void __NVIC_SetPriorityGrouping(uint32_t PriorityGroup)"));
    auto edit = makeEditor(lines);
    edit->setParser(cParser());
    edit->setCaretPosition({1661, 14});
    edit->selectBlock();
    EXPECT_EQ(edit->anchor, P(1667, 1));
    EXPECT_EQ(edit->end, P(1657, 0));
    EXPECT_EQ(edit->caret, P(1667, 1));
    const QString block = edit->selectedText();
    EXPECT_TRUE(block.startsWith(QStringLiteral("{\n  uint32_t reg_value;")));
    EXPECT_TRUE(block.endsWith(QStringLiteral("SCB->AIRCR =  reg_value;\n}")));

    // From the top level: the caret goes to the start with an empty selection there.
    edit->anchor = edit->end = P::none();
    edit->setCaretPosition({1669, 0});
    edit->selectBlock();
    EXPECT_EQ(edit->caret, P(0, 0));
    EXPECT_EQ(edit->anchor, P(0, 0));
    EXPECT_EQ(edit->end, P(0, 0));
}

TEST_F(EditorTest, SelectingAllALineAndAWord)
{
    auto edit = makeEditor({"ab", "c"});
    edit->selectAll();
    EXPECT_EQ(edit->anchor, P(0, 0));
    EXPECT_EQ(edit->end, P(1, 1));
    EXPECT_EQ(edit->caret, P(1, 1));
    edit->setCaretPosition({0, 1});
    edit->selectLine();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ab\n"));
    edit->setCaretPosition({1, 0});
    edit->selectLine();
    EXPECT_EQ(edit->end, P(2, 0)) << "past the last line";
    EXPECT_EQ(edit->selectedText(), QStringLiteral("c"));
    edit->setCaretPosition({0, 1});
    edit->selectWord();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ab"));
    edit->setLines({});
    edit->selectAll();
    EXPECT_EQ(edit->anchor, P(0, 0));
}

TEST_F(EditorTest, LineAndWordDeletions)
{
    auto edit = makeEditor({"one", "two", "three", "four", "five"});
    // Turns recording on directly in the static state, which is set back to 0 below so that later
    // commands are not recorded.
    CodeEdit::macroRecorderState = 1;
    edit->setCaretPosition({1, 1});
    // Repeats the next command three times, deleting two, three and four. The recorder gets three
    // single commands instead of one with a count.
    edit->commandArgument = 3;
    edit->deleteLine();
    EXPECT_EQ(edit->textLines(), QStringList({"one", "five"}));
    EXPECT_EQ(CodeEdit::recordedCommands.size(), 3);
    for (const RecordedCommand& command : CodeEdit::recordedCommands)
        EXPECT_EQ(command.code, 110);
    CodeEdit::macroRecorderState = 0;

    edit->setLines({"", "", "para one", "para two", "", "after"});
    edit->setCaretPosition({0, 0});
    // From a blank line, the blank lines ahead of the paragraph go with it.
    edit->deleteSentence();
    EXPECT_EQ(edit->textLines(), QStringList({"", "after"})) << "the blank line after the paragraph stays";
    EXPECT_EQ(edit->undoList().first()->description(), QStringLiteral("Delete"));

    edit->setLines({"int x;", "", "", "", "", "y = 1;"});
    edit->setCaretPosition({5, 0});
    // At the start of a line only one line break is removed, so four blank lines become three.
    edit->deleteWordLeft();
    EXPECT_EQ(edit->textLines(), QStringList({"int x;", "", "", "", "y = 1;"}));
    edit->setCaretPosition({0, 0});
    edit->deleteWordLeft();
    EXPECT_EQ(edit->lineCount(), 5) << "nothing at the start";
    edit->setCaretPosition({0, 4});
    // Stops at the semicolon, which is not part of the word x.
    edit->deleteWordRight();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("int ;"));
    edit->setCaretPosition({4, 6});
    edit->deleteWordRight();
    EXPECT_EQ(edit->document.lineText(4), QStringLiteral("y = 1;")) << "nothing at the end";
    edit->setCaretPosition({4, 2});
    edit->deleteEndOfLine();
    EXPECT_EQ(edit->document.lineText(4), QStringLiteral("y "));
    edit->setLines({"abc def"});
    edit->setCaretPosition({0, 4});
    edit->deleteStartOfLine();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("def"));
    EXPECT_EQ(edit->caret, P(0, 0));
    edit->setLines({"abc   def"});
    edit->setCaretPosition({0, 1});
    // Takes all of abc although the caret is inside it, and keeps the spaces after it.
    edit->deleteWord();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("   def"));

    // A read-only document keeps its text; the selection made first stays.
    edit->setReadOnly(2, false);
    edit->setCaretPosition({0, 4});
    // The line is selected before the deletion is refused, so a selection is left although the
    // text is unchanged. deleteWordLeft() below leaves none.
    edit->deleteLine();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("   def"));
    EXPECT_TRUE(edit->hasSelection());
    edit->anchor = edit->end = P::none();
    edit->deleteWordLeft();
    EXPECT_FALSE(edit->hasSelection());
}

TEST_F(EditorTest, ClearingEmptiesTheDocumentAndItsHistory)
{
    auto edit = makeEditor({"abc", "def"});
    edit->insertText(QStringLiteral("x"));
    edit->undo();
    edit->insertText(QStringLiteral("y"));
    edit->setSelection(CodeEditSelection({0, 0}, {1, 1}), true);
    QSignalSpy finished(edit.get(), &CodeEdit::finished);
    edit->clear();
    // A cleared document has no lines at all, not a single empty one.
    EXPECT_EQ(edit->lineCount(), 0);
    EXPECT_FALSE(edit->canUndo());
    EXPECT_FALSE(edit->canRedo());
    EXPECT_FALSE(edit->isModified());
    EXPECT_FALSE(edit->hasSelection());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(EditorTest, WholeDocumentHelpers)
{
    auto edit = makeEditor({"x"});
    edit->setText(QString());
    EXPECT_EQ(edit->lineCount(), 0);
    EXPECT_TRUE(edit->textLines().isEmpty());
    // The text after the final line break counts as a line, even when empty.
    edit->setText(QStringLiteral("foo(bar) baz\n"));
    EXPECT_EQ(edit->textLines(), QStringList({"foo(bar) baz", ""}));
    EXPECT_TRUE(edit->undoList().isEmpty()) << "not an edit";
    // The word is taken from the character after the caret: column 3 gives the ( and not foo,
    // column 7 the ) and not bar. A space or the end of the line gives nothing.
    const struct {
        int column;
        const char* word;
    } words[] = {{3, "("}, {4, "bar"}, {6, "bar"}, {8, ""}, {0, "foo"}, {12, ""}, {7, ")"}};
    for (const auto& w : words) {
        edit->setCaretPosition({0, w.column});
        EXPECT_EQ(edit->wordAtCaret(), QString::fromLatin1(w.word)) << w.column;
    }
    edit->setCaretPosition({0, 8});
    // The loop can't see this, since a null QString compares equal to an empty one.
    EXPECT_TRUE(edit->wordAtCaret().isNull());
}

} // namespace
