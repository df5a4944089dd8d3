// The primitives that change the text: their rules as a table of cases, and
// random edit scripts on a real source checked against a Python model of the
// same rules.
#include "EditorTestSupport.h"

#include "editor/RezovoClipboard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <random>

namespace {

// Covers the zero-width block selection, where anchor and end share a column and so form one caret
// spanning several lines. Typing, inserting and deleting must then act on each spanned line and
// leave the block selection standing at the new column.
TEST_F(EditorTest, ColumnTypingPadsEveryLineAndKeepsTheColumnCaret)
{
    auto edit = makeEditor({"0", "1", "ab", "abcdef", "x", "5"});
    edit->selectionMode = BlockSelection;
    edit->anchor = CodeBufferPosition(2, 3);
    edit->end = CodeBufferPosition(4, 3);
    edit->caret = CodeBufferPosition(4, 3);
    edit->typeText(QStringLiteral("x"));
    EXPECT_EQ(edit->textLines(), QStringList({"0", "1", "ab x", "abcxdef", "x  x", "5"}));
    EXPECT_EQ(edit->anchor, CodeBufferPosition(2, 4));
    EXPECT_EQ(edit->end, CodeBufferPosition(4, 4));
    EXPECT_EQ(edit->caret, CodeBufferPosition(4, 4)) << "the caret stays on its corner";
    ASSERT_EQ(edit->undoList().size(), 1);
    EXPECT_EQ(edit->undoList().first()->description(), QStringLiteral("Typing"));
    EXPECT_EQ(edit->undoList().first()->actionCount(), 5) << "one insertion a line and two paddings";
    edit->undo();
    EXPECT_EQ(edit->textLines(), QStringList({"0", "1", "ab", "abcdef", "x", "5"}));

    // From the top corner the caret stays on the top line.
    edit->selectionMode = BlockSelection;
    // The corners are now given bottom first. After the insertion anchor and end come back ordered
    // from top to bottom, while the caret keeps to the line it was on.
    edit->anchor = CodeBufferPosition(4, 1);
    edit->end = CodeBufferPosition(2, 1);
    edit->caret = CodeBufferPosition(2, 1);
    edit->insertText(QStringLiteral("--"));
    EXPECT_EQ(edit->textLines().mid(2, 3), QStringList({"a--b", "a--bcdef", "x--"}));
    EXPECT_EQ(edit->caret, CodeBufferPosition(2, 3));
    EXPECT_EQ(edit->anchor, CodeBufferPosition(2, 3));
    EXPECT_EQ(edit->end, CodeBufferPosition(4, 3));

    // Deleting forward and back act on every line of the column caret.
    edit->deleteForward();
    // The column caret stands at 3. "x--" ends exactly there, so deleting forward takes nothing
    // from it and must not pull up the line below.
    EXPECT_EQ(edit->textLines().mid(2, 3), QStringList({"a--", "a--cdef", "x--"}));
    edit->deleteBack();
    EXPECT_EQ(edit->textLines().mid(2, 3), QStringList({"a-", "a-cdef", "x-"}));
    EXPECT_EQ(edit->anchor, CodeBufferPosition(2, 2));
    EXPECT_EQ(edit->end, CodeBufferPosition(4, 2));
}

// A paste takes its mode from the block flag kept by the shared clipboard object, not from the
// text passed in. The flag therefore has to be set before insertClipboardText is called.
TEST_F(EditorTest, BlockTextsPasteOneLineEachFromTheCaretDown)
{
    auto edit = makeEditor({"0", "0123456789", "01", "0123456"});
    RezovoClipboard::instance()->setText(QStringLiteral("aa\nbbbb\nc"), true);
    ASSERT_TRUE(RezovoClipboard::instance()->isBlock());
    edit->setCaretPosition({1, 5});
    edit->insertClipboardText(QStringLiteral("aa\nbbbb\nc"));
    // Each text goes in at column 5 of its own line. "01" has only two characters, so three spaces
    // are added before "bbbb".
    EXPECT_EQ(edit->textLines(), QStringList({"0", "01234aa56789", "01   bbbb", "01234c56"}));
    // The caret stays on the first line and moves by the widest text, not by the one inserted
    // there: 5 + 4 for "bbbb" gives 9, although "aa" ends at 7.
    EXPECT_EQ(edit->caret, CodeBufferPosition(1, 9));
    // Anything else on the clipboard ends the block.
    RezovoClipboard::instance()->setText(QStringLiteral("plain"), false);
    EXPECT_FALSE(RezovoClipboard::instance()->isBlock());
    edit->setCaretPosition({0, 1});
    edit->insertClipboardText(QStringLiteral("p\nq"));
    EXPECT_EQ(edit->textLines().mid(0, 2), QStringList({"0p", "q"}));
}

TEST_F(EditorTest, PrimitiveRules)
{
    // Positions past the document are made real first, and undo takes
    // every line made for them away again.
    auto edit = makeEditor({"a", "b", "c", "d", "e"});
    QSignalSpy lines(edit.get(), &CodeEdit::numberOfLinesChanged);
    edit->insertTextAt({7, 4}, QStringLiteral("x"), true);
    EXPECT_EQ(edit->textLines(), QStringList({"a", "b", "c", "d", "e", "", "", "    x"}));
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.at(0), QVariantList({6, 3}));
    edit->undo();
    EXPECT_EQ(edit->textLines(), QStringList({"a", "b", "c", "d", "e"}));
    edit->insertTextAt({5, 0}, QStringLiteral("f\ng"), true);
    EXPECT_EQ(edit->textLines(), QStringList({"a", "b", "c", "d", "e", "f", "g"}));
    edit->undo();
    EXPECT_EQ(edit->textLines(), QStringList({"a", "b", "c", "d", "e"}));

    // Negative positions are raised to 0 instead of reaching the buffer; the
    // ends of a removal are put in order.
    edit->insertTextAt({-4, -2}, QStringLiteral(">"), true);
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral(">a"));
    edit->removeText({-1, -1}, {0, 1}, true);
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("a"));
    // Given in reverse, the range runs from {0, 1} to {2, 1}: the end of "a" is joined to the
    // empty rest of "c", and "b" disappears with the two line breaks.
    edit->removeText({2, 1}, {0, 1}, true);
    EXPECT_EQ(edit->textLines(), QStringList({"a", "d", "e"}));

    // Whole-document replacement announces the change of the line count.
    lines.clear();
    edit->replaceDocumentText(QStringLiteral("1\n2\n3\n4\n5"), true);
    EXPECT_EQ(edit->lineCount(), 5);
    ASSERT_EQ(lines.count(), 1);
    // The document grows from three lines to five, so the second argument is the difference, 2,
    // and not the new count.
    EXPECT_EQ(lines.at(0), QVariantList({1, 2}));
    edit->undo();
    EXPECT_EQ(edit->textLines(), QStringList({"a", "d", "e"}));

    // Carriage returns, alone or before line feeds, become line breaks.
    edit->setCaretPosition({0, 1});
    // A carriage return with a line feed must count as one break. The text gives three pieces, and
    // the first is appended to the "a" before the caret.
    edit->insertMultilineText(QStringLiteral("a\r\nb\rc"));
    EXPECT_EQ(edit->textLines(), QStringList({"aa", "b", "c", "d", "e"}));
    EXPECT_EQ(edit->undoList().first()->description(), QStringLiteral("Paste"));

    // Blocks remove nothing on lines that end before them.
    edit->setLines({"abcdef", "a", "abcdefgh"});
    // The corners are swapped in lines and columns alike. The block covers columns 2 up to 5, so
    // "cde" goes from the first and last lines, and "a" is too short to be touched.
    edit->removeBlock(CodeEditSelection({2, 5}, {0, 2}), true);
    EXPECT_EQ(edit->textLines(), QStringList({"abf", "a", "abfgh"}));
    edit->replaceBlock({0, 1}, {2, 2}, QStringLiteral("X\nY"), true);
    EXPECT_EQ(edit->textLines(), QStringList({"af", "aX", "aYfgh"})) << "the bottom line takes the last text";

    // Whitespace to a display width.
    EXPECT_EQ(edit->makeWhitespace(true, 4, 6, 2), QStringLiteral("\t\t"));
    EXPECT_EQ(edit->makeWhitespace(true, 4, 1, 2), QStringLiteral(" "));
    EXPECT_EQ(edit->makeWhitespace(false, 4, 3, 0), QStringLiteral("   "));
    EXPECT_EQ(edit->makeWhitespace(true, 4, 9, 0), QStringLiteral("\t\t "));
    EXPECT_EQ(edit->makeWhitespace(true, 4, -3, 0), QString());
    edit->setLines({"ab  cd"});
    // Position 3 is inside the run of two spaces at columns 2 to 4. Widened by two it must end at
    // 6, which is a tab to column 4 and then two spaces.
    edit->widenWhitespace(true, {0, 3}, 2, true);
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("ab\t  cd")) << "the run rebuilt two columns wider";
    // There is no whitespace around column 1, so the two columns are inserted as a new run, in
    // spaces because tabs are refused here.
    edit->widenWhitespace(false, {0, 1}, 2, true);
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("a  b\t  cd"));
    // With a stop at every fourth column the first tab reaches 4, "ab" reaches 6 and the last tab
    // 8.
    EXPECT_EQ(edit->displayWidth(QStringLiteral("\tab\t"), 1), 8);
    EXPECT_EQ(repeatedCharacter(QLatin1Char('x'), 0), QString());
    // This counts characters, so the tab is one of three. indentWidth below measures columns for
    // the same text: the space ends at 1, the tab at 4 and the second space at 5.
    EXPECT_EQ(leadingSpaceCount(QStringLiteral(" \t x")), 3);
    edit->setLines({" \t x"});
    EXPECT_EQ(edit->indentWidth(0), 5);

    // Every primitive counts its change.
    const int counter = edit->editCount();
    // Reading the flag also clears it. This first call discards what the earlier edits left, so
    // the next one can only report the insertion.
    edit->takeContentsChanged();
    edit->insertTextAt({0, 0}, QStringLiteral("1"), true);
    EXPECT_GT(edit->editCount(), counter);
    EXPECT_TRUE(edit->takeContentsChanged());
    EXPECT_FALSE(edit->takeContentsChanged());
}

// Follows both deletions through their edge cases: joining lines, the two ends of the document, a
// repeat count, a selection and a caret in virtual space.
TEST_F(EditorTest, DeletingForwardAndBack)
{
    auto edit = makeEditor({"abc", "def", "ghi", "jkl"});
    edit->markSaved();
    edit->setCaretPosition({0, 3});
    edit->deleteForward();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("abcdef")) << "the end of a line joins the next";
    edit->setCaretPosition({2, 3});
    const int transactions = edit->undoList().size();
    edit->deleteForward();
    EXPECT_EQ(edit->lineCount(), 3);
    EXPECT_EQ(edit->undoList().size(), transactions) << "the end of the document records nothing";
    edit->setCaretPosition({1, 0});
    edit->commandArgument = 3;
    edit->deleteForward();
    EXPECT_EQ(edit->document.lineText(1), QStringLiteral("")) << "three characters";
    // The command argument is used up by the deletion, so a following command does not repeat as
    // well.
    EXPECT_EQ(edit->commandArgument, 0);

    edit->setLines({"abc", "de", "f", "gh"});
    edit->clearUndoHistory();
    edit->markSaved();
    edit->setCaretPosition({3, 0});
    edit->deleteBack();
    EXPECT_EQ(edit->textLines(), QStringList({"abc", "de", "fgh"}));
    // The caret lands where the lines were joined, at the old length of "f".
    EXPECT_EQ(edit->caret, CodeBufferPosition(2, 1));
    edit->setCaretPosition({0, 0});
    // History and saved state are reset so that the checks below can show that deleting back at
    // the very start leaves no undo step and no modified mark.
    edit->clearUndoHistory();
    edit->markSaved();
    edit->deleteBack();
    EXPECT_EQ(edit->textLines(), QStringList({"abc", "de", "fgh"}));
    EXPECT_FALSE(edit->isModified());
    EXPECT_TRUE(edit->undoList().isEmpty());

    // A selection goes first; a caret past the line's end fills up to it.
    edit->setSelection(CodeEditSelection({0, 1}, {1, 1}), true);
    edit->deleteBack();
    // Only the selected text goes, from {0, 1} to {1, 1}, which joins "a" and "e"; no further
    // character is taken.
    EXPECT_EQ(edit->textLines(), QStringList({"ae", "fgh"}));
    EXPECT_FALSE(edit->hasSelection());
    edit->options.virtualSpace = true;
    edit->options.useTabs = false;
    // Column 5 is three past the end of "ae". The line is first filled with spaces up to the
    // caret, and then one of them is deleted, which leaves length 4.
    edit->setCaretPosition({0, 5});
    edit->deleteBack();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("ae  "));
    EXPECT_EQ(edit->caret, CodeBufferPosition(0, 4));
}

TEST_F(EditorTest, PrimitivesDoNothingInReadOnlyDocuments)
{
    auto edit = makeEditor({"abc"});
    edit->setReadOnly(2, false);
    QSignalSpy finished(edit.get(), &CodeEdit::finished);
    edit->insertTextAt({0, 1}, QStringLiteral("x"), true);
    edit->removeText({0, 0}, {0, 2}, true);
    edit->insertText(QStringLiteral("y"));
    // Position {5, 5} lies outside the single line, so in a writable document this would add lines
    // and padding.
    edit->materializePosition({5, 5});
    edit->deleteForward();
    edit->deleteBack();
    edit->replaceDocumentText(QStringLiteral("z"), true);
    EXPECT_EQ(edit->textLines(), QStringList({"abc"}));
    EXPECT_EQ(finished.count(), 0) << "no step was opened";
    EXPECT_TRUE(edit->undoList().isEmpty());
}

// One random operation of the scripts, as the model reads it.
QJsonArray randomOperation(std::mt19937& random, int lineCount)
{
    // The tab and line feed make edits change widths and line counts. The last two characters take
    // two and three bytes in UTF-8 but one QChar each, so a model that counted bytes would drift
    // from the editor.
    static const QString alphabet = QStringLiteral("ab xyz\t\n{}_\u00e9\u20ac");
    auto number = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto text = [&](int maximum) {
        QString s;
        for (int i = number(0, maximum); i > 0; --i)
            s += alphabet.at(number(0, alphabet.size() - 1));
        return s;
    };
    // Lines and columns deliberately reach below zero and past the end, so the scripts also
    // exercise clamping and the creation of lines and padding.
    const int line = number(-2, lineCount + 3);
    const int column = number(-2, 90);
    // The repeated cases are weights: four in ten are insertions, three removals, one a block
    // removal and two column insertions.
    switch (number(0, 9)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return {QStringLiteral("insert"), line, column, text(6)};
    case 4:
    case 5:
    case 6:
        // The second position may come before the first. The values in the braces are drawn from
        // left to right, as the language guarantees for such lists, so a seed gives the same
        // script again with the same standard library.
        return {QStringLiteral("remove"), line, column, line + number(-2, 3), number(-2, 90)};
    case 7:
        return {QStringLiteral("removeBlock"), line, column, line + number(0, 6), number(-2, 90)};
    default:
        return {QStringLiteral("column"), line, column, number(-1, 5), text(8), number(0, 1) == 1};
    }
}

void applyOperation(CodeEdit* edit, const QJsonArray& op)
{
    const QString kind = op.at(0).toString();
    // A position takes two neighbouring elements of the array. The indices here must follow the
    // layout that randomOperation writes.
    auto at = [&op](int i) { return CodeBufferPosition(op.at(i).toInt(), op.at(i + 1).toInt()); };
    if (kind == QLatin1String("insert")) {
        edit->insertTextAt(at(1), op.at(3).toString(), true);
    } else if (kind == QLatin1String("remove")) {
        edit->removeText(at(1), at(3), true);
    } else if (kind == QLatin1String("removeBlock")) {
        edit->removeBlock(CodeEditSelection(at(1), at(3)), true);
    } else {
        // The clipboard text is only a filler, since the inserted text comes from the operation
        // itself. What matters is the block flag, which has to be in place before the insertion.
        RezovoClipboard::instance()->setText(QStringLiteral("-"), op.at(5).toBool());
        edit->insertTextInColumn(at(1), op.at(3).toInt(), op.at(4).toString(), true);
    }
}

TEST_F(EditorTest, RandomEditScriptsMatchThePythonModel)
{
    const QStringList original =
        corpusLines(QStringLiteral("cdt-projects/STM32F1_TrueStudio/F1_GPIO/src/system_stm32f10x.c"));
    ASSERT_GT(original.size(), 500);
    const unsigned seed =
        qEnvironmentVariableIsSet("ZQ_EDIT_SEED") ? qEnvironmentVariableIntValue("ZQ_EDIT_SEED") : 20261217u;
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (ZQ_EDIT_SEED repeats it)");
    std::mt19937 random(seed);
    const int every = qEnvironmentVariableIsSet("ZQ_EDIT_EVERY") ? qEnvironmentVariableIntValue("ZQ_EDIT_EVERY") : 100;
    QJsonArray ops;
    int approximateLines = original.size();
    const int count = qEnvironmentVariableIsSet("ZQ_EDIT_OPS") ? qEnvironmentVariableIntValue("ZQ_EDIT_OPS") : 10000;
    for (int i = 0; i < count; ++i) {
        const QJsonArray op = randomOperation(random, approximateLines);
        ops.append(op);
        // The script is written before any edit is run, so the real line count is unknown. This
        // estimate only keeps positions near the document; missing it is harmless because
        // positions outside are allowed.
        approximateLines = std::max(1, approximateLines + (op.at(0).toString() == QLatin1String("insert") ? 1 : -1));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath(QStringLiteral("script.json")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    QJsonObject contents;
    contents.insert(QStringLiteral("lines"), QJsonArray::fromStringList(original));
    contents.insert(QStringLiteral("ops"), ops);
    contents.insert(QStringLiteral("every"), every);
    script.write(QJsonDocument(contents).toJson(QJsonDocument::Compact));
    // Closing flushes the buffered script to disk before the other process opens it.
    script.close();
    QProcess python;
    python.start(QStringLiteral("python3"), {QString::fromStdString(std::string(ZQ_EDITOR_TEST_DIR) + "/edit_model.py"),
                                             script.fileName(), dir.filePath(QStringLiteral("out.json"))});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile out(dir.filePath(QStringLiteral("out.json")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QJsonArray snapshots = QJsonDocument::fromJson(out.readAll()).array();
    // The count is rounded up: 10000 operations at one snapshot per 100 give 100, and 250 would
    // give 3.
    ASSERT_EQ(snapshots.size(), (count + every - 1) / every);

    auto edit = makeEditor(original);
    for (int i = 0; i < ops.size(); ++i) {
        applyOperation(edit.get(), ops.at(i).toArray());
        if ((i + 1) % every == 0) {
            QStringList expected;
            // Snapshots are counted from zero, so the state after operation 100 is at index 0.
            for (const QJsonValue& line : snapshots.at((i + 1) / every - 1).toArray())
                expected.append(line.toString());
            ASSERT_TRUE(sameLines(edit->textLines(), expected))
                << "after operation " << i + 1 << ": " << QJsonDocument(ops.at(i).toArray()).toJson().toStdString();
        }
    }
    const QStringList final = edit->textLines();
    // Going all the way back and forward again checks the undo records of the whole script, not
    // just the text each edit produced.
    edit->undoAll();
    ASSERT_TRUE(sameLines(edit->textLines(), original));
    edit->redoAll();
    ASSERT_TRUE(sameLines(edit->textLines(), final));
}

} // namespace
