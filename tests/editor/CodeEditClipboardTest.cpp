// Copy, cut and paste through the clipboard, and the conversions of the
// paste forms.
#include "EditorTestSupport.h"

#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "editor/RezovoClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTextDocument>

namespace {

using P = CodeBufferPosition;

// The mode is named because X11 keeps a second, separate buffer for the mouse selection, which
// these tests do not compare.
QString clipboardText()
{
    return QApplication::clipboard()->text(QClipboard::Clipboard);
}

// Copy and cut run with the caret inside foo_bar and nothing selected. Action 1 takes the whole
// line with its line break, 2 takes the identifier around the caret, and 0, tried with copy alone,
// leaves text and clipboard as they were.
TEST_F(EditorTest, CopyAndCutWithoutASelectionFollowTheirActions)
{
    // One row of the table. An empty message stands for a command that does nothing, so the loop
    // then expects no message and no signal either.
    struct Case {
        int action;
        bool cut;
        QString clipboard;
        QString message;
        QStringList lines;
    };
    const Case cases[] = {
        {1, false, "foo_bar baz\n", "Line copied to clipboard", {"foo_bar baz", "x"}},
        {2, false, "foo_bar", "Selection copied to clipboard", {"foo_bar baz", "x"}},
        {0, false, "before", "", {"foo_bar baz", "x"}},
        {1, true, "foo_bar baz\n", "Line cut to clipboard", {"x"}},
        {2, true, "foo_bar", "Selection cut to clipboard", {" baz", "x"}},
    };
    for (const Case& c : cases) {
        // Seeding the clipboard tells "nothing copied" from "copied": the row with action 0 must
        // still find this text, not what an earlier row left there.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        auto edit = makeEditor({"foo_bar baz", "x"});
        edit->setCaretPosition(P(0, 2));
        QSignalSpy messages(edit.get(), &CodeEdit::message);
        // The string form of the signals lets one constructor call watch either textCut or
        // textCopied, chosen at run time.
        QSignalSpy announced(edit.get(), c.cut ? SIGNAL(textCut(QString)) : SIGNAL(textCopied(QString)));
        // Both settings are static and so not tied to this editor; each row sets them anew before
        // it runs its command.
        CodeEdit::setCopyAction(c.action);
        CodeEdit::setCutAction(c.action);
        if (c.cut)
            edit->cut();
        else
            edit->copy();
        EXPECT_EQ(clipboardText(), c.clipboard) << c.action << c.cut;
        // Calling last() on an empty spy is not allowed, so a silent command is compared as an
        // empty string.
        EXPECT_EQ(messages.isEmpty() ? QString() : messages.last().at(0).toString(), c.message) << c.action;
        EXPECT_EQ(announced.size(), c.message.isEmpty() ? 0 : 1);
        EXPECT_TRUE(sameLines(edit->textLines(), c.lines)) << c.action << c.cut;
    }
}

// A rich-text reader of the HTML form reads the copied text, markup
// characters and all.
TEST_F(EditorTest, CopiedHtmlReadsBackAsTheText)
{
    // The second line already holds an entity as plain text. Its ampersand has to be escaped again
    // in the HTML, or the reader would turn "&amp;" into a bare "&" and the comparison below would
    // fail.
    auto edit = makeEditor({"#include <stdio.h>", "if (a < b && c > d) x = \"&amp;\";"});
    edit->selectAll();
    edit->copy();
    // The clipboard owns this object, and the pointer is good only until the contents change, so
    // all checks run before anything else is copied.
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_TRUE(data->hasHtml());
    EXPECT_TRUE(data->formats().contains(QStringLiteral("text/html")));
    EXPECT_EQ(data->text(), clipboardText());
    QTextDocument reader;
    reader.setHtml(data->html());
    EXPECT_EQ(reader.toPlainText(), QStringLiteral("#include <stdio.h>\nif (a < b && c > d) x = \"&amp;\";"));
    // The raw bytes of the format must be UTF-8 and carry the same markup that html() returns.
    EXPECT_EQ(QString::fromUtf8(data->data(QStringLiteral("text/html"))), data->html());
}

// The steps build on each other: the clipboard text of the first append is what the blank cut must
// leave in place, and the document left by that cut is the one whose marked lines are cut last.
TEST_F(EditorTest, CopyFormsAppendWidenAndKeepBlankText)
{
    auto edit = makeEditor({"one", "two", "   ", "four"});
    QApplication::clipboard()->setText(QStringLiteral("start "));
    // The selection covers just "ne" and "tw" with the break between them, yet the line form takes
    // both lines whole and puts them behind "start ".
    edit->setSelection(CodeEditSelection(P(0, 1), P(1, 2)), true);
    edit->copyLinesAppend();
    EXPECT_EQ(clipboardText(), QStringLiteral("start one\ntwo\n"));
    EXPECT_EQ(edit->anchor, P(0, 0));
    EXPECT_EQ(edit->end, P(2, 0)) << "copyLines widens the selection to whole lines";
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The HTML form is built from the joined text, old part included, not from the newly added
    // lines alone.
    EXPECT_EQ(data->html(), QStringLiteral("<pre>start one\ntwo\n</pre>"));
    EXPECT_TRUE(data->hasHtml());

    edit->dropSelection();
    // With the selection gone, cutLines works on the caret's line, the one of three blanks.
    edit->setCaretPosition(P(2, 0));
    QSignalSpy cut(edit.get(), &CodeEdit::textCut);
    edit->cutLines();
    EXPECT_EQ(clipboardText(), QStringLiteral("start one\ntwo\n")) << "blank text leaves the clipboard alone";
    ASSERT_EQ(cut.size(), 1);
    // The signal still carries the cut text although the clipboard did not take it, and the line
    // does leave the document.
    EXPECT_EQ(cut.at(0).at(0).toString(), QStringLiteral("   \n"));
    EXPECT_TRUE(sameLines(edit->textLines(), {"one", "two", "four"}));

    edit->document.setLineFlags(0, CodeEditLine::Bookmark);
    edit->document.setLineFlags(2, CodeEditLine::Bookmark);
    edit->cutMarked();
    // Each marked line gets a line break on the clipboard, even "four", which had none in the
    // document. There the break after "two" stays behind and leaves an empty last line.
    EXPECT_EQ(clipboardText(), QStringLiteral("one\nfour\n"));
    EXPECT_TRUE(sameLines(edit->textLines(), {"two", ""})) << "the last line has no line break to take";
    // Both lines were cut from separate places, and one undo brings them back together.
    edit->undo();
    EXPECT_TRUE(sameLines(edit->textLines(), {"one", "two", "four"}));
}

// Each row runs one append form on the same document and checks clipboard, message and remaining
// lines together. The wording is matched exactly: cutAppend and cutMarkedAppend report a plain
// cut, while cutLinesAppend also names the appending.
TEST_F(EditorTest, AppendFormsAddToTheClipboardAndSaySo)
{
    using Slot = void (CodeEdit::*)();
    const struct {
        const char* name;
        Slot slot;
        bool select; // "bc" of the first line
        QString clipboard;
        QString message;
        QStringList lines;
    } cases[] = {
        {"copyAppend", &CodeEdit::copyAppend, true, "old bc", "Selection appended to clipboard", {"abc", "def", "ghi"}},
        {"cutAppend", &CodeEdit::cutAppend, true, "old bc", "Selection cut to clipboard", {"a", "def", "ghi"}},
        {"copyLinesAppend",
         &CodeEdit::copyLinesAppend,
         false,
         "old def\n",
         "Line appended to clipboard",
         {"abc", "def", "ghi"}},
        {"cutLinesAppend",
         &CodeEdit::cutLinesAppend,
         false,
         "old def\n",
         "Line cut and appended to clipboard",
         {"abc", "ghi"}},
        {"copyMarkedAppend",
         &CodeEdit::copyMarkedAppend,
         false,
         "old abc\nghi\n",
         "Marked lines appended to clipboard",
         {"abc", "def", "ghi"}},
        {"cutMarkedAppend",
         &CodeEdit::cutMarkedAppend,
         false,
         "old abc\nghi\n",
         "Marked lines cut to clipboard",
         {"def", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->setText(QStringLiteral("old "));
        auto edit = makeEditor({"abc", "def", "ghi"});
        edit->document.setLineFlags(0, CodeEditLine::Bookmark);
        edit->document.setLineFlags(2, CodeEditLine::Bookmark);
        edit->setCaretPosition(P(1, 1));
        if (c.select)
            edit->setSelection(CodeEditSelection(P(0, 1), P(0, 3)), true);
        QSignalSpy messages(edit.get(), &CodeEdit::message);
        (edit.get()->*c.slot)();
        EXPECT_EQ(clipboardText(), c.clipboard);
        // Exactly one message is required, and the test stops here otherwise, since the next line
        // reads the first entry.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.at(0).at(0).toString(), c.message);
        EXPECT_TRUE(sameLines(edit->textLines(), c.lines));
    }
}

// foo_bar2 fills columns 4 to 11, so its rectangle runs from the left edge of column 4 to that of
// column 12.
TEST_F(EditorTest, WordRectangleCoversTheIdentifierUnderAPosition)
{
    auto edit = makeEditor({"int foo_bar2 = x;", "\tvalue"});
    const int g = edit->gutterWidth();
    const double w = edit->spaceWidth;
    const QRect word = edit->wordRectangle(P(0, 6));
    // The width is the difference of two truncated edges, not the truncated width of eight
    // characters. With a gutter of 10 and a space width of 7.6 the edges are 40 and 101, which
    // gives 61, where int(8 * 7.6) would give 60.
    EXPECT_EQ(word, QRect(g + int(4 * w), edit->lineY(0), int(g + 12 * w) - int(g + 4 * w), edit->lineHeight));
    EXPECT_EQ(edit->wordRectangle(P(0, 4)), word) << "from its first character";
    EXPECT_EQ(edit->wordRectangle(P(0, 11)), word) << "to its last";
    EXPECT_FALSE(edit->wordRectangle(P(0, 13)).isValid()) << "\"=\" is no identifier";
    EXPECT_FALSE(edit->wordRectangle(P(0, 3)).isValid()) << "a space";
    EXPECT_FALSE(edit->wordRectangle(P(0, 40)).isValid()) << "past the end";
    EXPECT_FALSE(edit->wordRectangle(P(5, 0)).isValid()) << "no such line";
    // A tab before the word: the rectangle is where the word shows.
    EXPECT_EQ(edit->wordRectangle(P(1, 2)).left(), g + int(4 * w));
}

TEST_F(EditorTest, PasteNormalisesLineEndsRepeatsAndKeepsBlocks)
{
    auto edit = makeEditor({""});
    // A carriage return with a line feed counts as one line break, and a lone carriage return as
    // one too, so three lines come out without an empty one between them.
    QApplication::clipboard()->setText(QStringLiteral("a\r\nb\rc"));
    edit->paste();
    EXPECT_TRUE(sameLines(edit->textLines(), {"a", "b", "c"}));

    edit = makeEditor({"x"});
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    edit->setArgument3();
    // The count is built as if a further digit were typed: 3 * 10 + 2 makes 32 pastes.
    edit->commandArgument = edit->commandArgument * 10 + 2;
    edit->paste();
    EXPECT_EQ(edit->document.lineText(0), QString(QStringLiteral("ab")).repeated(32) + QStringLiteral("x"));
    EXPECT_EQ(edit->undoList().size(), 32) << "each paste is its own step";

    auto source = makeEditor({"abcd", "efgh"});
    source->setSelectionMode(BlockSelection);
    // The corners span columns 1 to 3 on both lines, so the block holds "bc" and "fg".
    source->anchor = P(0, 1);
    source->end = P(1, 3);
    source->copy();
    EXPECT_TRUE(RezovoClipboard::instance()->isBlock());
    auto target = makeEditor({"12", "34"});
    target->setCaretPosition(P(0, 1));
    // Each row of the block goes in at column 1 of its own line: "12" becomes "1bc2" and the line
    // below becomes "3fg4".
    target->paste();
    EXPECT_TRUE(sameLines(target->textLines(), {"1bc2", "3fg4"})) << "a block pastes as a block";
    QApplication::clipboard()->setText(QStringLiteral("bc\nfg"));
    EXPECT_FALSE(RezovoClipboard::instance()->isBlock()) << "other text on the clipboard is no block";

    // Another program's copy read before its change is announced.
    source->copy();
    ASSERT_TRUE(RezovoClipboard::instance()->isBlock());
    {
        // With the clipboard's signals held back, a block flag that is refreshed only on a change
        // signal would still say true. The inner braces end the blocking once the checks are done.
        const QSignalBlocker quiet(QApplication::clipboard());
        QApplication::clipboard()->setText(QStringLiteral("p\nq"));
        EXPECT_FALSE(RezovoClipboard::instance()->isBlock());
        target->setLines({"12", "34"});
        target->setCaretPosition(P(0, 1));
        target->paste();
        // As a block the same text would have given "1p2" and "3q4"; as a stream its line break
        // splits the first line at the caret.
        EXPECT_TRUE(sameLines(target->textLines(), {"1p", "q2", "34"})) << "pasted as a stream";
    }
}

TEST_F(EditorTest, ConversionsOfTheSelectionAndThePasteForms)
{
    EXPECT_EQ(CodeEdit::makeString(QStringLiteral("a\\b\n\"c\"")), QStringLiteral("\"a\\\\b\\n\\\"c\\\"\""));
    // A comment end inside the text becomes "**", since it would otherwise close the new comment
    // early.
    EXPECT_EQ(CodeEdit::makeComment(QStringLiteral("x */ y")), QStringLiteral("/*x ** y*/"));
    // Ampersands must be replaced without touching the entities made for the other characters, or
    // "&lt;" would turn into "&amp;lt;".
    EXPECT_EQ(CodeEdit::makeHTML(QStringLiteral("<a & 'b'>")), QStringLiteral("&lt;a &amp; &apos;b&apos;&gt;"));

    auto edit = makeEditor({"ab\"cd", "ef"});
    edit->setSelectionMode(BlockSelection);
    // The anchor lies below the end. Read as a stream from (0, 3) to (1, 1), the corners enclose
    // "cd", a line break and "e", which become one string literal between the untouched "ab\"" and
    // "f".
    edit->anchor = P(1, 1);
    edit->end = P(0, 3);
    edit->convertToString();
    EXPECT_TRUE(sameLines(edit->textLines(), {"ab\"\"cd\\ne\"f"}))
        << "a block converts as the stream between its corners";

    edit->setLines({"hello world"});
    edit->setSelection(CodeEditSelection(P(0, 0), P(0, 5)), true);
    edit->setCaretPosition(P(0, 5));
    edit->swapAnchors();
    // Swapping moves the caret to the other end of the selection and leaves the selected text the
    // same.
    EXPECT_EQ(edit->caret, P(0, 0));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("hello"));
}

} // namespace

namespace {

// A clipboard ring of three entries, the last one current.
class RingSearch : public SearchService {
public:
    QString clipboardRingCurrentEntry() const override { return entries.at(current); }
    // The entries are joined without a separator, in stored order, whichever one is current.
    QString clipboardRingAllEntries() const override { return entries.join(QString()); }
    // Stepping back from entry 0 wraps to the last one, so current runs 2, 1, 0, 2 and stays a
    // valid index.
    void clipboardRingPreviousEntry() override { current = current == 0 ? entries.size() - 1 : current - 1; }
    QStringList entries = {"one", "two", "three"};
    int current = 2;
};

TEST_F(EditorTest, TheClipboardRingCyclesAndPastesWhole)
{
    RingSearch ring;
    // The services get a pointer to a local object, so it has to be taken out again before the
    // test returns.
    services().setSearch(&ring);
    auto edit = makeEditor({"<>"});
    edit->setCaretPosition(P(0, 1));
    // The first call inserts the current entry and leaves it selected. That selection is how the
    // next call can replace the text instead of adding to it.
    edit->cycleClipboardRing();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("<three>"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("three"));
    edit->cycleClipboardRing();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("<two>")) << "replaced by the previous entry";
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two"));
    // These two calls go from "two" over "one" and back round to "three".
    edit->cycleClipboardRing();
    edit->cycleClipboardRing();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("<three>")) << "the ring wraps";

    // A changed selection: the current entry is inserted again, nothing deleted.
    edit->setSelection(CodeEditSelection(P(0, 1), P(0, 3)), true);
    // The selection now covers only "th", which is not the current entry, so "three" goes in
    // behind it at column 3 and the rest, "ree>", follows.
    edit->cycleClipboardRing();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("<ththreeree>"));

    edit->setLines({""});
    // An empty selection of no positions clears the old one, so that pasteAll inserts at the
    // caret.
    edit->setSelection(CodeEditSelection(P::none(), P::none()), true);
    edit->setCaretPosition(P(0, 0));
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    edit->pasteAll();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("onetwothree"));
    // Three entries are pasted but announced by a single message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Inserted from the clipboard ring"));
    services().setSearch(nullptr);
}

} // namespace
