// Key presses, the numeric argument, line breaks with smart indentation and
// the indentation commands.
#include "EditorTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

namespace {

using P = CodeBufferPosition;

// Sends one key press; answers whether the editor accepted it.
bool press(CodeEdit* edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    // QKeyEvent starts out accepted, so a false result means that a handler ignored the key.
    // sendEvent delivers before it returns, which lets the event live on the stack and be read
    // right afterwards.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(edit, &event);
    return event.isAccepted();
}

// Qt's codes for letters are those of the upper-case characters, so "a" goes out as key 0x41 with
// the text "a". A newline is sent as Return without text, and no Shift is reported even for a
// capital.
void type(CodeEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            press(edit, Qt::Key_Return);
        else
            press(edit, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}

// One indentation level is four spaces here. The two brace options are left for the caller to set.
std::unique_ptr<CodeEdit> smartEditor(const QStringList& lines)
{
    auto edit = makeEditor(lines);
    edit->options.indentMode = 2;
    edit->options.indentSize = 4;
    edit->options.useTabs = false;
    return edit;
}

class InputTest : public EditorTest {
protected:
    void TearDown() override
    {
        CodeEdit::globalUndoMode = savedUndoMode;
        EditorTest::TearDown();
    }
    // Initialised when the fixture is built, which Google Test does anew for each test, so it
    // holds the mode from before the test body changed the global.
    int savedUndoMode = CodeEdit::globalUndoMode;
};

TEST_F(InputTest, SmartIndentationFollowsBracesKeywordsAndComments)
{
    // The caret starts after the last character of lines, typed is then sent key by key, and
    // expected is the whole text afterwards.
    struct Case {
        const char* name;
        QStringList lines;
        bool openBrace;
        bool closeBrace;
        QString typed;
        QStringList expected;
    };
    // With the keyword at column 4, Return gives 8. A typed "{" drops back to 4 when
    // indentOpenBrace is off and stays at 8 when it is on; "}" follows indentCloseBrace in the
    // same way. "if(a)" without a space adds no level, and braces within comments leave "z" at
    // column 0. In the last row the space after the brace must not shift the line again.
    const Case cases[] = {
        {"keyword level", {"    x = 1;", "    if (a)"}, true, true, "\n", {"    x = 1;", "    if (a)", "        "}},
        {"brace off pops the keyword",
         {"    x = 1;", "    if (a)"},
         false,
         true,
         "\n{",
         {"    x = 1;", "    if (a)", "    {"}},
        {"brace on stays", {"    x = 1;", "    if (a)"}, true, true, "\n{", {"    x = 1;", "    if (a)", "        {"}},
        {"close brace off", {"    {", "        x;"}, true, false, "\n}", {"    {", "        x;", "    }"}},
        {"close brace on", {"    {", "        x;"}, true, true, "\n}", {"    {", "        x;", "        }"}},
        {"keyword before a parenthesis", {"if(a)"}, true, true, "\n", {"if(a)", ""}},
        {"comments hide braces",
         {"/* {", "{ */ x;", "y; // {"},
         true,
         true,
         "\nz",
         {"/* {", "{ */ x;", "y; // {", "z"}},
        {"space after a lone brace", {"x;", "if (a)"}, false, true, "\n{ ", {"x;", "if (a)", "{ "}},
    };
    for (const Case& c : cases) {
        // A fresh editor for each row keeps text and options of one case out of the next.
        auto edit = smartEditor(c.lines);
        edit->options.indentOpenBrace = c.openBrace;
        edit->options.indentCloseBrace = c.closeBrace;
        edit->setCaretPosition(P(c.lines.size() - 1, c.lines.last().size()));
        type(edit.get(), c.typed);
        EXPECT_TRUE(sameLines(edit->textLines(), c.expected)) << c.name;
    }
}

TEST_F(InputTest, LineBreaksCopyIndentationAndKeepTheCaret)
{
    auto edit = makeEditor({"    abc", "\tx", "ab"});
    edit->options.indentMode = 1;
    edit->options.useTabs = false;
    // Column 6 lies between "b" and "c", so "c" moves down behind a copy of the four blanks and
    // the caret stops in front of it.
    edit->setCaretPosition(P(0, 6));
    edit->enter();
    EXPECT_TRUE(sameLines(edit->textLines(), {"    ab", "    c", "\tx", "ab"}));
    EXPECT_EQ(edit->caret, P(1, 4));

    // The caret stands between the tab and "x". Since useTabs is off, the new line repeats the
    // tab's indentation as four spaces.
    edit->setCaretPosition(P(2, 1));
    edit->breakLine();
    EXPECT_EQ(edit->caret, P(2, 1)) << "breakLine leaves the caret where it was";
    EXPECT_EQ(edit->document.lineText(3), QStringLiteral("    x"));

    edit->options.virtualSpace = true;
    // "ab" has two characters, so column 6 is four columns beyond the text.
    edit->setCaretPosition(P(4, 6), true);
    edit->enter();
    EXPECT_EQ(edit->document.lineText(4), QStringLiteral("ab")) << "virtual space is not filled";

    // Taken after the earlier breaks, as the reference for an Enter that may only move the caret.
    // It goes to P(1, 4), the first character of "    c".
    const QStringList before = edit->textLines();
    CodeEdit::globalOverwriteMode = true;
    edit->setCaretPosition(P(0, 2));
    edit->enter();
    EXPECT_TRUE(sameLines(edit->textLines(), before)) << "overwrite Enter inserts nothing";
    EXPECT_EQ(edit->caret, P(1, 4));
}

TEST_F(InputTest, TabAndBacktabWorkInIndentStops)
{
    auto edit = makeEditor({"abcde", "    x", "", "l3", "l4", "#l5", "l6"});
    edit->options.indentSize = 4;
    edit->options.useTabs = false;
    edit->setCaretPosition(P(0, 5));
    // From column 5 the next multiple of 4 is 8, hence three spaces.
    edit->tab();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("abcde   "));
    EXPECT_EQ(edit->caret, P(0, 8));

    edit->options.tabSize = 8;
    edit->options.useTabs = true;
    // The four blanks before the caret and the four up to the stop at 8 merge into one tab. The
    // caret column counts characters, so it becomes 1 and not 8.
    edit->setCaretPosition(P(1, 4));
    edit->tab();
    EXPECT_EQ(edit->document.lineText(1), QStringLiteral("\tx"));
    EXPECT_EQ(edit->caret, P(1, 1));

    edit->options.useTabs = false;
    edit->options.tabIndentsPreprocessor = false;
    edit->setSelection(CodeEditSelection(P(3, 1), P(6, 0)), true);
    edit->tab();
    EXPECT_TRUE(sameLines(edit->textLines().mid(2), {"", "    l3", "    l4", "#l5", "l6"}));
    EXPECT_EQ(edit->anchor, P(3, 0));
    EXPECT_EQ(edit->end, P(6, 0));
    edit->backtab();
    EXPECT_TRUE(sameLines(edit->textLines().mid(2), {"", "l3", "l4", "#l5", "l6"}));

    // Without a selection, backtab moves the caret instead of shifting lines.
    edit->dropSelection();
    // Pairs of start and target column: the target is the nearest multiple of 4 below the start,
    // so 5 gives 4 but 4 gives 0, and 0 stays.
    const std::pair<int, int> stops[] = {{0, 0}, {1, 0}, {4, 0}, {5, 4}, {8, 4}};
    edit->setLines({"          x"});
    for (const auto& [from, to] : stops) {
        edit->setCaretPosition(P(0, from));
        edit->backtab();
        EXPECT_EQ(edit->caret, P(0, to)) << from;
    }
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("          x")) << "backtab deletes nothing";
}

TEST_F(InputTest, BlockShiftsRightAndLeftWhicheverCorner)
{
    for (const bool fromBottom : {false, true}) {
        auto edit = makeEditor({"ab   cd", "xy   zw", "12   34"});
        edit->options.indentSize = 4;
        edit->setSelectionMode(BlockSelection);
        // Opposite corners of a block over columns 5 to 7; either may be the anchor, and the
        // outcome must be the same.
        const P top(0, 5), bottom(2, 7);
        edit->anchor = fromBottom ? bottom : top;
        edit->end = fromBottom ? top : bottom;
        edit->setCaretPosition(edit->end);
        // Columns 2 to 4 are blank on every line, so three columns go and the left edge lands on
        // 2. The tab after it fills up to the stop at 4, adding two spaces.
        edit->backtab();
        EXPECT_TRUE(sameLines(edit->textLines(), {"abcd", "xyzw", "1234"})) << fromBottom;
        EXPECT_EQ(std::min(edit->anchor.column, edit->end.column), 2);
        edit->tab();
        EXPECT_TRUE(sameLines(edit->textLines(), {"ab  cd", "xy  zw", "12  34"})) << fromBottom;

        // Column 4, directly left of the block, is blank in the first line but holds "x" in the
        // second, so neither line may shrink.
        edit->setLines({"a    cd", "a   xzw"});
        edit->anchor = P(0, 5);
        edit->end = P(1, 7);
        edit->backtab();
        EXPECT_TRUE(sameLines(edit->textLines(), {"a    cd", "a   xzw"})) << "only columns blank on every line go";
    }
}

TEST_F(InputTest, TypingMergesByUndoMode)
{
    // Each pair is a mode and the undo steps expected for "ab cd": two in mode 1, one in mode 2,
    // and one per character in mode 0.
    const std::pair<int, int> modes[] = {{1, 2}, {2, 1}, {0, 5}};
    for (const auto& [mode, steps] : modes) {
        CodeEdit::globalUndoMode = mode;
        auto edit = makeEditor({""});
        type(edit.get(), QStringLiteral("ab cd"));
        EXPECT_EQ(edit->document.lineText(0), QStringLiteral("ab cd"));
        EXPECT_EQ(edit->undoList().size(), steps) << "undo mode " << mode;
        edit->undoAll();
        EXPECT_EQ(edit->document.lineText(0), QString());
    }
    // Mode 2 put all five characters into one step above, so a second step here can only come from
    // the interruption.
    CodeEdit::globalUndoMode = 2;
    auto edit = makeEditor({"xy"});
    type(edit.get(), QStringLiteral("a"));
    edit->setCaretPosition(P(0, 3));
    type(edit.get(), QStringLiteral("b"));
    EXPECT_EQ(edit->undoList().size(), 2) << "a caret move breaks the merging";
    edit->undo();
    edit->setCaretPosition(P(0, 1));
    type(edit.get(), QStringLiteral("c"));
    EXPECT_EQ(edit->undoList().size(), 2) << "an undo breaks the merging";
}

TEST_F(InputTest, KeysTheEditorTakesAndPassesOn)
{
    auto edit = makeEditor({"ab"});
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    edit->setArgument3();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Argument: 3"));
    // The digit extends the argument, 3 * 10 + 2 = 32, and is not inserted as text.
    EXPECT_TRUE(press(edit.get(), Qt::Key_2, Qt::NoModifier, QStringLiteral("2")));
    EXPECT_EQ(edit->commandArgument, 32);
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("ab"));
    press(edit.get(), Qt::Key_End);
    EXPECT_EQ(edit->commandArgument, 0) << "a bound key ends the argument";
    edit->setArgument1();
    // The value reaches 19999 after four nines and the other eight leave it there; all thirteen
    // digits would not fit into 32 bits.
    for (int i = 0; i < 12; ++i)
        press(edit.get(), Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    EXPECT_EQ(edit->commandArgument, 19999) << "a long argument stops growing instead of overflowing";
    edit->setArgument0();

    // The control character is neither inserted nor accepted, so the key can travel on.
    EXPECT_FALSE(press(edit.get(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")));
    EXPECT_TRUE(press(edit.get(), 0));
    // Shift+Control+Space inserts a middle dot, U+00B7, at the line end where the End key left the
    // caret.
    EXPECT_TRUE(press(edit.get(), Qt::Key_Space, Qt::ShiftModifier | Qt::ControlModifier, QStringLiteral(" ")));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("ab") + QChar(0x00B7));
    // The X server's form: Control makes the space's text NUL.
    EXPECT_TRUE(press(edit.get(), Qt::Key_Space, Qt::ShiftModifier | Qt::ControlModifier, QString(QChar(0))));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("ab") + QChar(0x00B7) + QChar(0x00B7));
    EXPECT_FALSE(press(edit.get(), Qt::Key_Space, Qt::ControlModifier, QString(QChar(0)))) << "Control+Space alone";
    // Qt normally uses Tab to move the focus. Here the line grows from four characters to six.
    EXPECT_TRUE(press(edit.get(), Qt::Key_Tab));
    EXPECT_EQ(edit->document.lineText(0).size(), 6) << "Tab reaches the editor";

    CodeEdit::globalOverwriteMode = true;
    edit->setLines({"abc"});
    edit->setCaretPosition(P(0, 1));
    // "X" replaces "b"; at column 3 nothing is left to replace, so "Y" is appended.
    type(edit.get(), QStringLiteral("X"));
    edit->setCaretPosition(P(0, 3));
    type(edit.get(), QStringLiteral("Y"));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("aXcY")) << "overwrite replaces inside, inserts at the end";

    CodeEdit::globalOverwriteMode = false;
    edit->setLines({"a(b"});
    edit->setCaretPosition(P(0, 1));
    type(edit.get(), QStringLiteral("{\"<"));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("a{\"<(b")) << "no closing character is added";
}

TEST_F(InputTest, SurroundPutsTextsAroundTheSelectionOrWord)
{
    auto edit = makeEditor({"hello", "abcdef", "a  b"});
    // With no selection the word around the caret is taken, here all of "hello".
    edit->setCaretPosition(P(0, 2));
    edit->surround(QStringLiteral("("), QStringLiteral(")"));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("(hello)"));
    EXPECT_EQ(edit->caret, P(0, 3));
    EXPECT_FALSE(edit->selecting());

    // The selection runs backwards, yet the first text still goes in front of "cde".
    edit->setSelection(CodeEditSelection(P(1, 5), P(1, 2)), true);
    edit->setCaretPosition(P(1, 2));
    edit->surround(QStringLiteral("<<"), QStringLiteral(">"));
    EXPECT_EQ(edit->document.lineText(1), QStringLiteral("ab<<cde>f"));
    EXPECT_EQ(edit->caret, P(1, 3)) << "the caret moves by the length of the second text";

    // The caret is between two blanks, with no word to wrap, so both texts go in at the caret,
    // which ends up between them.
    edit->setCaretPosition(P(2, 2));
    edit->surround(QStringLiteral("["), QStringLiteral("]"));
    EXPECT_EQ(edit->document.lineText(2), QStringLiteral("a [] b"));
    EXPECT_EQ(edit->caret, P(2, 3));

    CodeEdit::macroRecorderState = 1;
    edit->setCaretPosition(P(1, 0));
    edit->surround(QStringLiteral("("), QStringLiteral(")"));
    EXPECT_EQ(edit->document.lineText(1), QStringLiteral("ab<<cde>f")) << "nothing while recording";
}

// An editor that counts the deletion requests it is sent.
class DeletionCountingEdit : public CodeEdit {
public:
    int deferredDeletes = 0;
    // Counts first, because the base class may destroy the object while handling the request.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete)
            ++deferredDeletes;
        return CodeEdit::event(event);
    }
};

TEST_F(InputTest, DeletionAskedInsideANestedLoopWaitsForItsEnd)
{
    // Held by a plain pointer because the editor is expected to delete itself; an owning pointer
    // would delete it twice.
    auto* edit = new DeletionCountingEdit;
    // Turns null when the editor is destroyed, so it can be tested safely afterwards.
    QPointer<CodeEdit> alive(edit);
    bool aliveAfterRequest = false;
    bool aliveAtNestedEnd = false;
    int requestsSeen = 0;
    QEventLoop main;
    // The zero timer fires only once main is running, which makes the second loop truly nested.
    QTimer::singleShot(0, &main, [&] {
        // A modal box or a drag run by the editor: a loop inside the main one.
        QEventLoop nested;
        // Qt would by itself carry out a request made here within the nested loop, so surviving
        // until its end depends on the editor.
        QTimer::singleShot(0, &nested, [&] { edit->deleteLater(); });
        QTimer::singleShot(100, &nested, [&] {
            aliveAfterRequest = !alive.isNull();
            // The value -1 marks an editor already gone and fails the lower bound below.
            requestsSeen = alive ? edit->deferredDeletes : -1;
        });
        QTimer::singleShot(300, &nested, [&] {
            aliveAtNestedEnd = !alive.isNull();
            nested.quit();
        });
        nested.exec();
        // Gives the postponed deletion 200 ms of the outer loop to happen.
        QTimer::singleShot(200, &main, &QEventLoop::quit);
    });
    main.exec();
    EXPECT_TRUE(aliveAfterRequest) << "the editor outlives the request while the nested loop runs";
    EXPECT_TRUE(aliveAtNestedEnd);
    EXPECT_GE(requestsSeen, 1);
    // Reposting on every turn of the loop would pass 20 well within the 100 ms before the count is
    // read.
    EXPECT_LE(requestsSeen, 20) << "the request is not posted again without pause";
    EXPECT_TRUE(alive.isNull()) << "deleted once the nested loop has ended";
    // Reached with a live editor only when the check above failed; this keeps it from leaking.
    if (alive)
        delete edit;
}

} // namespace
