// Edit steps, caret placement, display columns, the selected text and undo.
#include "EditorTestSupport.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QSignalSpy>

namespace {

QStringList numberedLines(int count, int width = 20)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QString(width, QLatin1Char('a' + i % 26)));
    return lines;
}

TEST_F(EditorTest, NestedStepsCommitOneTransactionAndFinishOnce)
{
    auto edit = makeEditor({"abc", "def"});
    QSignalSpy finished(edit.get(), &CodeEdit::finished);
    // The first argument holds the step's flags, the second its kind. Steps nest by a counter: the
    // inner endEdit only brings editLevel from 2 to 1, so neither the signal nor the transaction
    // may appear before the outer endEdit.
    edit->beginEdit(0, 9);
    edit->beginEdit(EditClearSelection, 3);
    edit->insertTextAt({0, 1}, QStringLiteral("x"), true);
    edit->endEdit(0);
    EXPECT_EQ(finished.count(), 0);
    edit->insertTextAt({1, 3}, QStringLiteral("\ny"), true);
    EXPECT_TRUE(edit->undoList().isEmpty()) << "nothing is committed inside the step";
    edit->endEdit(0);
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(edit->undoList().size(), 1);
    EXPECT_EQ(edit->undoList().first()->kind(), 9) << "the outer step's kind";
    EXPECT_EQ(edit->undoList().first()->actionCount(), 2);
    EXPECT_EQ(edit->undoList().first()->caretAfter, CodeBufferPosition(2, 1));
    EXPECT_EQ(edit->editLevel, 0);
    // A step that only moves the caret leaves no transaction.
    edit->beginEdit(0, 0);
    edit->setCaretPosition({0, 0});
    edit->endEdit(0);
    EXPECT_EQ(edit->undoList().size(), 1);
    // A pure scroll finishes nothing.
    finished.clear();
    // The spy is emptied first, so that its count covers this scroll alone.
    edit->setTopLine(1);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(EditorTest, ViewFollowsTheCaretUnlessKept)
{
    auto edit = makeEditor(numberedLines(200, 300), 30);
    // The caret is put straight into place, so that only the step's close
    // can follow it.
    edit->beginEdit(EditKeepView, 0);
    edit->caret = CodeBufferPosition(150, 280);
    edit->endEdit(0);
    EXPECT_EQ(edit->topLine(), 0);
    EXPECT_EQ(edit->leftColumn(), 0);
    // An empty step is enough to bring the view to the caret: the following happens at the close,
    // whether or not the step changed anything. EditKeepView above suppressed just that.
    edit->beginEdit(0, 0);
    edit->endEdit(0);
    EXPECT_GT(edit->leftColumn(), 0) << "ten columns past the caret's cell";
    // columnX takes a display column, hence the conversion through visualPosition, and measures
    // from the left edge of the scrolled text. A value from 0 to the text area's width means that
    // the caret's cell begins in view.
    const double x = edit->columnX(edit->visualPosition(edit->caret));
    EXPECT_GE(x, 0);
    EXPECT_LE(x, edit->textAreaWidth());
    EXPECT_EQ(edit->topLine(), 0) << "vertical following needs the margins";

    // This is a static member, so it switches the margins for the class and not for this editor
    // alone.
    CodeEdit::caretMarginsEnabled = true;
    const struct {
        int visible, from, to, top;
    } follows[] = {
        {30, 10, 26, 2}, // 24 lines below the top
        {30, 27, 26, 0}, // began inside the bottom margin
        {30, 3, 26, 0},  // began inside the top margin
        {30, 10, 5, 0},  // into the top margin at the top of the document
        {12, 4, 11, 0},  // too few lines for margins
    };
    for (const auto& follow : follows) {
        edit->setTopLine(0);
        edit->visibleLines = follow.visible;
        // The starting line has to be in place before beginEdit, because where the caret stood at
        // the opening decides whether the close scrolls: 10 to 26 moves the top, 27 to 26 does
        // not.
        edit->caret = CodeBufferPosition(follow.from, 0);
        edit->beginEdit(0, 0);
        edit->caret = CodeBufferPosition(follow.to, 0);
        edit->endEdit(0);
        EXPECT_EQ(edit->topLine(), follow.top) << follow.from << " to " << follow.to << " in " << follow.visible;
    }
    edit->setTopLine(100);
    edit->visibleLines = 30;
    edit->caret = CodeBufferPosition(120, 0);
    edit->beginEdit(0, 0);
    edit->caret = CodeBufferPosition(104, 0);
    edit->endEdit(0);
    EXPECT_EQ(edit->topLine(), 98) << "the caret keeps five lines above it";
}

// The desired column keeps what was asked for even when the caret is clamped: column 40 on a line
// of ten characters puts the caret at 10 but remembers 40. Negative columns are the exception, as
// both become 0. Virtual space lifts the limit on lines as well as on columns, while a block
// selection lifts the one on columns.
TEST_F(EditorTest, CaretPlacementClampsAndKeepsTheDesiredColumn)
{
    auto edit = makeEditor({"0123456789", "\tx", "", "abc"});
    const struct {
        const char* what;
        CodeBufferPosition to;
        bool virtualSpace;
        int mode;
        CodeBufferPosition caret;
        int desired;
    } cases[] = {
        {"past the line's end", {0, 40}, false, StreamSelection, {0, 10}, 40},
        {"virtual space", {0, 40}, true, StreamSelection, {0, 40}, 40},
        {"block selection", {2, 7}, false, BlockSelection, {2, 7}, 7},
        {"negative column", {3, -4}, false, StreamSelection, {3, 0}, 0},
        {"above the document", {-3, 5}, false, StreamSelection, {0, 5}, 5},
        {"above a tab line", {-3, 2}, false, StreamSelection, {0, 2}, 2},
        {"below the document", {40, 2}, false, StreamSelection, {3, 2}, 2},
        {"below, past the end", {6, 9}, false, StreamSelection, {3, 3}, 9},
        {"virtual lines", {5, 1}, true, StreamSelection, {5, 1}, 1},
    };
    for (const auto& test : cases) {
        edit->options.virtualSpace = test.virtualSpace;
        edit->selectionMode = test.mode;
        // Every case sets out from (1, 1), which is no case's expected caret, so a placement that
        // did nothing would show.
        edit->setCaretPosition({1, 1});
        edit->setCaretPosition(test.to);
        EXPECT_EQ(edit->caret, test.caret) << test.what;
        EXPECT_EQ(edit->desiredColumn, test.desired) << test.what;
    }
    edit->selectionMode = StreamSelection;
    edit->options.virtualSpace = false;
    // The second argument turns clamping off for this one call, although virtual space is off and
    // the selection is a stream.
    edit->setCaretPosition({0, 40}, true);
    EXPECT_EQ(edit->caret, CodeBufferPosition(0, 40)) << "not clamped when asked";
    // A view of no whole line still reaches the last line.
    edit->visibleLines = 0;
    edit->setCaretPosition({3, 1});
    EXPECT_EQ(edit->caret, CodeBufferPosition(3, 1));
}

// A tab reaches to the next multiple of the tab size. In "a\tb\tc" with size 4, a is at 0, the
// first tab ends at 4, b is at 4, the second tab ends at 8 and c is at 8. Character 7 is two past
// the line's end at display column 9, giving 11. A line below the document maps each column to
// itself.
TEST_F(EditorTest, DisplayColumnsExpandTabs)
{
    auto edit = makeEditor({"\tx", "a\tb\tc", "plain"});
    const struct {
        int tabSize;
        CodeBufferPosition character, display;
    } columns[] = {
        {4, {0, 2}, {0, 5}},  {4, {0, 1}, {0, 4}},  {4, {0, 0}, {0, 0}}, {4, {1, 3}, {1, 5}}, {4, {1, 4}, {1, 8}},
        {4, {1, 7}, {1, 11}}, {8, {1, 4}, {1, 16}}, {1, {1, 4}, {1, 4}}, {4, {2, 9}, {2, 9}}, {4, {7, 3}, {7, 3}},
    };
    for (const auto& c : columns) {
        edit->options.tabSize = c.tabSize;
        EXPECT_EQ(edit->visualPosition(c.character), c.display) << c.character.line << "," << c.character.column;
        // The way back is exact only because none of these display columns falls inside a tab. The
        // case after the loop covers one that does.
        EXPECT_EQ(edit->characterPosition(c.display), c.character) << c.display.line << "," << c.display.column;
    }
    edit->options.tabSize = 4;
    EXPECT_EQ(edit->characterPosition({0, 2}), CodeBufferPosition(0, 1)) << "inside a tab: the position after it";
    EXPECT_EQ(edit->visualPosition({0, -1}), CodeBufferPosition::none());
    // Garbage tab sizes are held in range.
    edit->options.tabSize = 0;
    // A size of 0 counts as 1, so each tab takes one column and character 4 stays at display
    // column 4.
    EXPECT_EQ(edit->visualPosition({1, 4}), CodeBufferPosition(1, 4));
    edit->options.tabSize = 1 << 30;
    // The first tab ends at the maximum size and the second at twice that, where c begins.
    EXPECT_EQ(edit->visualPosition({1, 4}), CodeBufferPosition(1, 2 * CodeEdit::maximumTabSize));
}

TEST_F(EditorTest, ColumnPixelsAndTheCaretsBlink)
{
    auto edit = makeEditor({"\tab", "x"});
    // Pitch and space width are set by hand, so the result does not depend on the installed font.
    // With two columns scrolled off, display column 5 lies at (5 - 2) * 8 = 24. The optional
    // second argument receives the width of the cell at that column.
    edit->fixedPitch = true;
    edit->spaceWidth = 8;
    edit->setLeftColumn(2);
    double cell = 0;
    EXPECT_DOUBLE_EQ(edit->columnX({0, 5}, &cell), 24);
    EXPECT_DOUBLE_EQ(cell, 8);
    // Measured run by run; columns past the end count a space each.
    edit->fixedPitch = false;
    const QFontMetricsF metrics(edit->styleFonts[0]);
    // Display column 5 of "\tab" comes after a tab worth four spaces and the letter a, so b is the
    // character whose width is returned as the cell. The scrolled part is still counted in spaces,
    // two of them.
    const double expected =
        4 * metrics.horizontalAdvance(QLatin1Char(' ')) + metrics.horizontalAdvance(QLatin1Char('a'));
    EXPECT_NEAR(edit->columnX({0, 5}, &cell), expected - 2 * edit->spaceWidth, 0.01);
    EXPECT_NEAR(cell, metrics.horizontalAdvance(QLatin1Char('b')), 0.01);
    // Column 3 of the line "x" lies behind the x and two columns past its end. The sum takes three
    // spaces, swaps one of them for the x's own width and subtracts the two scrolled columns.
    EXPECT_NEAR(edit->columnX({1, 3}),
                3 * edit->spaceWidth - 2 * edit->spaceWidth + metrics.horizontalAdvance(QLatin1Char('x')) -
                    edit->spaceWidth,
                0.01);
    EXPECT_EQ(edit->lineY(edit->topLine() + 2), 2 * edit->lineHeight);

    // A blinking caret alternates its phase; a steady one is drawn at once.
    edit->options.insertCaretStyle = 6;
    // The return value is the state before the call: false here, and true when the caret is hidden
    // again below.
    EXPECT_FALSE(edit->setCaretShown(true));
    EXPECT_TRUE(edit->isCaretShown());
    // Qt reports a flash time of zero or less where the platform has blinking switched off, and
    // then the timer must not run.
    EXPECT_EQ(edit->caretBlinkTimer.isActive(), QApplication::cursorFlashTime() > 0);
    const bool phase = edit->caretPainted;
    // Calling the slot by name flips the phase at once, with no wait for the timer.
    QMetaObject::invokeMethod(edit.get(), "blinkSlot");
    EXPECT_NE(edit->caretPainted, phase);
    EXPECT_TRUE(edit->setCaretShown(false));
    EXPECT_FALSE(edit->caretPainted);
    EXPECT_FALSE(edit->caretBlinkTimer.isActive());
    edit->options.insertCaretStyle = 2;
    edit->caretOn();
    EXPECT_TRUE(edit->caretPainted);
    edit->caretOff();
    EXPECT_FALSE(edit->isCaretShown());
    edit->skippedRanges = {CodeEditLineRange{3, 5}};
    EXPECT_TRUE(edit->isLineSkipped(3));
    EXPECT_FALSE(edit->isLineSkipped(6));
    const bool shown = edit->showWhitespace;
    edit->viewWhitespace();
    EXPECT_NE(edit->showWhitespace, shown);
}

// The selections a step starts from.
enum SelectionKind { NoSelection, Stream, Block, ColumnCaret };

// The members are written directly, so that no setter moves the caret or opens a step of its own.
// Everything is reset first, which is all that NoSelection needs and keeps one case from leaking
// into the next.
void select(CodeEdit* edit, SelectionKind kind)
{
    edit->anchor = edit->end = CodeBufferPosition::none();
    edit->selectionMode = StreamSelection;
    if (kind == Stream) {
        edit->anchor = CodeBufferPosition(0, 1);
        edit->end = CodeBufferPosition(1, 2);
    } else if (kind == Block) {
        edit->selectionMode = BlockSelection;
        edit->anchor = CodeBufferPosition(0, 1);
        edit->end = CodeBufferPosition(2, 3);
    } else if (kind == ColumnCaret) {
        edit->selectionMode = BlockSelection;
        edit->anchor = CodeBufferPosition(0, 2);
        edit->end = CodeBufferPosition(2, 2);
    }
}

TEST_F(EditorTest, StepFlagsDecideWhatHappensToTheSelection)
{
    const struct {
        int flags;
        // The array is indexed by SelectionKind, so its order has to follow that enum.
        bool kept[4]; // none, stream, block, column caret
        bool finished;
    } rows[] = {
        {0x810, {false, false, false, false}, true}, {0x812, {false, false, false, false}, true},
        {0xa10, {false, false, false, false}, true}, {0x82, {false, true, true, true}, true},
        {0x402, {false, true, true, true}, true},    {0xc12, {false, false, false, false}, true},
        {0x010, {false, false, false, true}, true},  {0x800, {false, true, true, false}, true},
        {0x040, {false, true, true, true}, false},
    };
    auto edit = makeEditor({"abcdef", "ghijkl", "mnopqr", "stuvwx"});
    // The bits add up across the rows: 0x010 drops streams and blocks but keeps a column caret,
    // 0x800 drops only the column caret, and 0x810 drops all of them. 0x040 touches no selection
    // but holds back the finished signal. No row turns a plain caret move into a selection.
    for (const auto& row : rows) {
        for (int kind = NoSelection; kind <= ColumnCaret; ++kind) {
            select(edit.get(), SelectionKind(kind));
            edit->caret = CodeBufferPosition(1, 1);
            // A new spy for each step starts counting at zero.
            QSignalSpy finished(edit.get(), &CodeEdit::finished);
            edit->beginEdit(row.flags, 0);
            edit->setCaretPosition({3, 4});
            edit->endEdit(row.flags);
            EXPECT_EQ(edit->hasSelection(), row.kept[kind]) << std::hex << row.flags << " kind " << kind;
            EXPECT_EQ(finished.count(), row.finished ? 1 : 0) << std::hex << row.flags;
            EXPECT_EQ(edit->caret, CodeBufferPosition(3, 4));
        }
    }

    // Extending: a caret-only move starts a stream selection at the old
    // caret; a selection keeps its anchor; a column caret on one line starts again.
    const struct {
        SelectionKind kind;
        CodeBufferPosition anchor;
    } extends[] = {{NoSelection, {1, 1}}, {Stream, {0, 1}}, {Block, {0, 1}}, {ColumnCaret, {0, 2}}};
    for (const auto& test : extends) {
        select(edit.get(), test.kind);
        edit->caret = CodeBufferPosition(1, 1);
        edit->beginEdit(EditExtendSelection, 0);
        edit->setCaretPosition({3, 4});
        edit->endEdit(EditExtendSelection);
        EXPECT_EQ(edit->anchor, test.anchor) << test.kind;
        EXPECT_EQ(edit->end, CodeBufferPosition(3, 4)) << test.kind;
    }
    // Anchor, end and caret all stand at (2, 2), so starting again at the old caret gives the same
    // anchor. A step without a move must not lose it.
    edit->selectionMode = BlockSelection;
    edit->anchor = edit->end = CodeBufferPosition(2, 2);
    edit->caret = CodeBufferPosition(2, 2);
    edit->beginEdit(EditExtendSelection, 0);
    edit->endEdit(EditExtendSelection);
    EXPECT_EQ(edit->anchor, CodeBufferPosition(2, 2));
}

TEST_F(EditorTest, SelectedTextOfStreamsAndBlocks)
{
    auto edit = makeEditor({"ab\tcd", "0123456789", "x"});
    // Without a selection the text is null and not merely empty.
    EXPECT_TRUE(edit->selectedText().isNull());
    edit->setSelection(CodeEditSelection({1, 4}, {0, 1}), false);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("b\tcd\n0123"));
    EXPECT_EQ(edit->caret, CodeBufferPosition(1, 4)) << "at the later end";
    // A block between display columns 2 and 6 on each line; short lines give less.
    edit->selectionMode = BlockSelection;
    edit->anchor = CodeBufferPosition(2, 1);
    edit->end = CodeBufferPosition(0, 4);
    EXPECT_EQ(edit->blockText({0, 2}, {2, 6}), QStringLiteral("\tcd\n2345\n"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("b\tc\n1234\n")) << "display columns 1 to 5";
}

TEST(CodeEditTransaction, DescriptionsNameTheCommandAndTheText)
{
    // The position in this list is the kind's number, so entries must not be reordered. Kinds 8
    // and 9 share one description.
    const char* const kinds[] = {"Macro",
                                 "Cut",
                                 "Paste",
                                 "Delete",
                                 "Move",
                                 "Copy",
                                 "Indent",
                                 "Outdent",
                                 "Typing",
                                 "Typing",
                                 "Make Uppercase",
                                 "Make Lowercase",
                                 "Switch Case",
                                 "Comment",
                                 "Uncomment",
                                 "Sort Ascending",
                                 "Sort Descending",
                                 "Transpose Lines",
                                 "Transpose Words",
                                 "Template Expansion",
                                 "Tabify",
                                 "Untabify",
                                 "Align",
                                 "Macro"};
    for (int kind = 0; kind < 24; ++kind)
        EXPECT_EQ(CodeEditTransaction(kind).description(), QString::fromLatin1(kinds[kind])) << kind;
    // Kinds outside the list, above or below, fall back to the description of kind 0.
    EXPECT_EQ(CodeEditTransaction(24).description(), QStringLiteral("Macro"));
    EXPECT_EQ(CodeEditTransaction(-1).description(), QStringLiteral("Macro"));

    // Twelve characters are cut to ten and dots added. The ten characters of the next case fit
    // exactly and stay whole.
    EXPECT_EQ(CodeEditInsertAction(QStringLiteral("abcdefghijkl"), {0, 0}, {0, 12}).description(),
              QStringLiteral("Insert \"abcdefghij...\""));
    EXPECT_EQ(CodeEditInsertAction(QStringLiteral("abcdefghij"), {0, 0}, {0, 10}).description(),
              QStringLiteral("Insert \"abcdefghij\""));
    EXPECT_EQ(CodeEditDeleteAction(QStringLiteral("x"), {0, 0}, {0, 1}).description(), QStringLiteral("Delete \"x\""));
    // A replacement is described by the old text, not by the new.
    EXPECT_EQ(CodeEditReplaceAction(QStringLiteral("foo"), QStringLiteral("barbaz"), {2, 5}).description(),
              QStringLiteral("Replace \"foo\""));
    // The text gives the column first and the line second, the reverse of the position's own
    // order.
    EXPECT_EQ(CodeEditCaretRestorePointAction({4, 7}).description(), QStringLiteral("Caret positioned at 7, 4"));
    EXPECT_EQ(CodeEditSelectionRestorePointAction({0, 0}, {1, 1}, 0).description(), QStringLiteral("Text Selected"));
    // Identities are never reused.
    quint64 first;
    {
        // This transaction is destroyed before the next is built, so both may occupy the same
        // address. An identity taken from the address could then repeat.
        CodeEditTransaction a(0);
        first = a.identity();
    }
    CodeEditTransaction b(0);
    EXPECT_NE(b.identity(), first);
}

TEST_F(EditorTest, UndoPlaysActionsBackAndRestorePointsOnlyBackwards)
{
    auto edit = makeEditor({"zero", "one", "01234barbazX"});
    edit->beginEdit(0, 0);
    edit->recordAction(new CodeEditReplaceAction(QStringLiteral("foo"), QStringLiteral("barbaz"), {2, 5}));
    edit->endEdit(0);
    edit->undo();
    EXPECT_EQ(edit->document.lineText(2), QStringLiteral("01234fooX"));
    EXPECT_EQ(edit->caret, CodeBufferPosition(2, 8));
    edit->redo();
    EXPECT_EQ(edit->document.lineText(2), QStringLiteral("01234barbazX"));
    EXPECT_EQ(edit->caret, CodeBufferPosition(2, 11));

    // A move: restore points first, then the text; undo brings all back.
    edit->setSelection(CodeEditSelection({0, 1}, {0, 3}), true);
    edit->setCaretPosition({0, 3});
    edit->beginEdit(0, 4);
    // The restore points go in before the text changes because undo runs from the last action to
    // the first. They are reached once "zero" is whole again, when column 3 is back in place.
    edit->recordAction(new CodeEditCaretRestorePointAction(edit->caret));
    edit->recordAction(new CodeEditSelectionRestorePointAction(edit->anchor, edit->end, edit->selectionMode));
    edit->removeText({0, 1}, {0, 3}, true);
    edit->insertTextAt({1, 3}, QStringLiteral("er"), true);
    edit->anchor = edit->end = CodeBufferPosition::none();
    edit->endEdit(0);
    EXPECT_EQ(edit->textLines().mid(0, 2), QStringList({"zo", "oneer"}));
    // The newest transaction stands first in the list. The earlier replacement was recorded with
    // kind 0 and would read "Macro".
    EXPECT_EQ(edit->undoList().first()->description(), QStringLiteral("Move"));
    edit->undo();
    EXPECT_EQ(edit->textLines().mid(0, 2), QStringList({"zero", "one"}));
    EXPECT_EQ(edit->caret, CodeBufferPosition(0, 3));
    edit->redo();
    EXPECT_EQ(edit->textLines().mid(0, 2), QStringList({"zo", "oneer"}));
}

TEST_F(EditorTest, ModifiedStateFollowsTheSavedHead)
{
    auto edit = makeEditor({"abc", "def"});
    EXPECT_FALSE(edit->isModified()) << "an empty undo list is the saved head";
    edit->insertText(QStringLiteral("x"));
    EXPECT_TRUE(edit->isModified());
    edit->markSaved();
    EXPECT_FALSE(edit->isModified());
    EXPECT_FALSE(edit->property("modified").toBool());
    edit->setCaretPosition({0, 1});
    edit->deleteForward();
    // The x was inserted in front of "abc", so the character behind column 1 is the a, and
    // deleting it leaves "xbc".
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("xbc"));
    EXPECT_TRUE(edit->isModified());
    EXPECT_TRUE(edit->property("canUndo").toBool());
    // This brings back the transaction that was on top at markSaved(), so the document counts as
    // unmodified though its undo list is not empty.
    edit->undo();
    EXPECT_FALSE(edit->isModified());
    EXPECT_TRUE(edit->canRedo());
    edit->redo();
    EXPECT_TRUE(edit->isModified());

    // Saved, then undone past the saved head and changed: the saved head is
    // gone with the redo list and the document stays modified.
    edit->markSaved();
    edit->undo();
    EXPECT_TRUE(edit->isModified());
    edit->insertText(QStringLiteral("x"));
    EXPECT_FALSE(edit->canRedo());
    EXPECT_TRUE(edit->isModified());
    // The undo list is back to the first insertion alone, but the save was made one transaction
    // later, so this is still not the saved state.
    edit->undo();
    EXPECT_TRUE(edit->isModified());

    // A forced change counts until the next save.
    edit->markSaved();
    // The undo head still matches the saved one, so only the flag makes the document modified.
    // markSaved() clears it.
    edit->forcedModified = true;
    EXPECT_TRUE(edit->isModified());
    edit->markSaved();
    EXPECT_FALSE(edit->isModified());
}

TEST_F(EditorTest, UndoAllReportsAndReadOnlyDocumentsRefuse)
{
    auto edit = makeEditor({"abc"});
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    // Undoing everything reports its count even when there is nothing to undo.
    edit->undoAll();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("Undone 0 actions"));
    // The insertions stay three separate transactions and are not merged, which is what the counts
    // of 3 below rely on. Each goes in behind the one before, giving "xyz" in front of "abc".
    for (const char* text : {"x", "y", "z"})
        edit->insertText(QString::fromLatin1(text));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("xyzabc"));
    edit->undoAll();
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("Undone 3 actions"));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("abc"));
    EXPECT_EQ(edit->redoList().size(), 3);
    edit->redoAll();
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("Redone 3 actions"));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("xyzabc"));

    QSignalSpy readOnlyEdits(edit.get(), &CodeEdit::readOnlyFileEdit);
    // In this state undoAll() is refused before it reports, so not even a message of 0 actions
    // appears. In the state set further down, a refused undo() emits readOnlyFileEdit instead.
    edit->setReadOnly(2, false);
    edit->undo();
    edit->undoAll();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("xyzabc"));
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(readOnlyEdits.count(), 0) << "a locked document refuses silently";
    edit->setReadOnly(1, true);
    edit->undo();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("xyzabc"));
    EXPECT_EQ(readOnlyEdits.count(), 1);
}

TEST_F(EditorTest, CommandsAreRecordedOnlyWhileRecording)
{
    auto edit = makeEditor({"abc", "def"});
    edit->lineDown();
    EXPECT_TRUE(CodeEdit::recordedCommands.isEmpty());
    // Only state 1 records: the lineDown() made in state 2 is left out, so three commands remain.
    // The list and the state are static and thus shared by all editors.
    CodeEdit::macroRecorderState = 1;
    edit->lineUp();
    CodeEdit::recordCommand(130, QStringLiteral("ab"));
    CodeEdit::macroRecorderState = 2;
    edit->lineDown();
    CodeEdit::macroRecorderState = 1;
    // Nothing has been edited, so there is nothing to undo, yet the command is recorded all the
    // same.
    edit->undo();
    ASSERT_EQ(CodeEdit::recordedCommands.size(), 3);
    EXPECT_EQ(CodeEdit::recordedCommands.at(0).code, 58);
    EXPECT_TRUE(CodeEdit::recordedCommands.at(0).text.isNull());
    EXPECT_EQ(CodeEdit::recordedCommands.at(1).code, 130);
    EXPECT_EQ(CodeEdit::recordedCommands.at(1).text, QStringLiteral("ab"));
    EXPECT_EQ(CodeEdit::recordedCommands.at(2).code, 41);
}

} // namespace
