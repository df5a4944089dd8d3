// Template expansion and the suggestion popup's keys.
#include "EditorTestSupport.h"

#include "tests/editor/tokenizers/TemporarySettings.h"

#include "gui/core/EnvironmentSettings.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

using P = CodeBufferPosition;

// The inner template carries the name and the body. The outer one adds the prefix, the number of
// characters in front of the caret that the expansion replaces.
CodeTemplate bodyTemplate(const QString& body, int prefix, const QString& name = QStringLiteral("t"))
{
    return CodeTemplate(QPixmap(), prefix, 0, CodeTemplate(QString(), name, body));
}

TEST_F(EditorTest, TemplatesReplaceThePrefixIndentAndPlaceTheCaret)
{
    struct Case {
        const char* name;
        QStringList lines;
        P caret;
        QString body;
        int prefix;
        QStringList expected;
        P caretAfter;
        bool call;
    };
    // The prefix is removed first, and the column where the body then starts sets the indent of
    // its later lines. For "    for" that is 7 - 3 = 4, so "}" gets four spaces and the caret
    // lands on the mark at 4 + 5 = 9. An empty line inside the body is indented too, but the one
    // after a closing line feed is not. With the mark in column 0 the caret is expected at the
    // body's end.
    const Case cases[] = {
        {"for on an indented line",
         {"    for"},
         P(0, 7),
         QStringLiteral("for (|) {\n}"),
         3,
         {"    for () {", "    }"},
         P(0, 9),
         false},
        {"empty line before the mark",
         {"x"},
         P(0, 1),
         QStringLiteral("a\n\n  |b"),
         0,
         {"xa", " ", "   b"},
         P(2, 3),
         false},
        {"mark in column 0", {""}, P(0, 0), QStringLiteral("a\n|b"), 0, {"a", "b"}, P(1, 1), false},
        {"a call", {"  f"}, P(0, 3), QStringLiteral("f(|)"), 1, {"  f()"}, P(0, 4), true},
        {"body ending in a line feed",
         {"  x"},
         P(0, 3),
         QStringLiteral("a\nb\n"),
         1,
         {"  a", "  b", ""},
         P(2, 0),
         false},
    };
    for (const Case& c : cases) {
        auto edit = makeEditor(c.lines);
        edit->setCaretPosition(c.caret);
        // The result tells whether the body was a call: true for "f(|)", false for the for loop,
        // although that has parentheses too.
        EXPECT_EQ(edit->expandTemplate(bodyTemplate(c.body, c.prefix)), c.call) << c.name;
        EXPECT_TRUE(sameLines(edit->textLines(), c.expected)) << c.name;
        EXPECT_EQ(edit->caret, c.caretAfter) << c.name;
        // Removing the prefix and inserting the body must form one transaction, or a single undo
        // would leave the text without its prefix.
        edit->undo();
        EXPECT_TRUE(sameLines(edit->textLines(), c.lines)) << c.name << ": one undo step";
    }

    auto edit = makeEditor({""});
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    // A template without a name is still announced, with empty quotes.
    edit->expandTemplate(bodyTemplate(QStringLiteral("x"), 0, QString()));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Expanded template ''"));
}

// A popup of two real lists, recording the moves it is asked for.
class TestPopup : public SuggestionPopupInterface {
public:
    // Without a parent the popup is a window of its own, and the tool tip type keeps it from
    // taking the focus from the editor.
    TestPopup() : SuggestionPopupInterface(nullptr, Qt::ToolTip)
    {
        auto* layout = new QVBoxLayout(this);
        first = new Q3ListBox(this);
        second = new Q3ListBox(this);
        layout->addWidget(first);
        layout->addWidget(second);
        // Hiding the second list leaves the first as the only one in view.
        second->hide();
    }
    Q3ListBox* firstList() const override { return first; }
    Q3ListBox* secondList() const override { return second; }
    // The moves are only noted and the selection stays where it is, so a test can tell which call
    // each key led to.
    void home() override { moves << QStringLiteral("home"); }
    void end() override { moves << QStringLiteral("end"); }
    void cursorUp() override { moves << QStringLiteral("up"); }
    void cursorDown() override { moves << QStringLiteral("down"); }
    void pageDown() override { moves << QStringLiteral("pageDown"); }

    Q3ListBox* first;
    Q3ListBox* second;
    QStringList moves;
};

class PopupTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        edit = makeEditor({"    fo", "next"});
        edit->setCaretPosition(P(0, 6));
        openPopup();
    }
    void TearDown() override
    {
        // The popup has to go before the base fixture is torn down. Objects given to deleteLater()
        // wait for an event loop, which these tests do not run, so the pending deletions are
        // delivered by hand.
        CodeEdit::closeSuggestions();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditorTest::TearDown();
    }
    void openPopup()
    {
        popup = new TestPopup;
        // The prefix of 2 stands for the "fo" in front of the caret. This item is the selected
        // one, and the call template behind it has index 1.
        auto* item = new SuggestionBoxText(popup->first, bodyTemplate(QStringLiteral("for (|) {\n}"), 2));
        new SuggestionBoxText(popup->first, bodyTemplate(QStringLiteral("f(|)"), 2));
        popup->first->setSelected(item, true);
        popup->show();
        // The editor finds the popup through this static pointer, so the tests read it to see
        // whether the popup is still open.
        CodeEdit::activeSuggestionPopup = popup;
    }
    // The key goes to the editor and not to the popup, and is handled before sendEvent() returns.
    // Letters need their text passed along, as the key code alone types nothing.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(edit.get(), &event);
        return event.isAccepted();
    }

    // Members are destroyed in reverse order, so the settings declared here outlive the editor.
    TemporarySettings settings;
    std::unique_ptr<CodeEdit> edit;
    // A QPointer turns null by itself when the popup is deleted.
    QPointer<TestPopup> popup;
};

TEST_F(PopupTest, AcceptanceKeyFollowsTheSelectionKeySetting)
{
    // The setting names the one key that accepts a suggestion. The other key closes the popup and
    // then does its normal work in the text.
    environmentSettings()->textEditorSuggestionSelectionKey->setValue(QStringLiteral("Tab"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(sameLines(edit->textLines(), {"    for () {", "    }", "next"}));
    EXPECT_EQ(edit->caret, P(0, 9));
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup);

    openPopup();
    press(Qt::Key_Return);
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup) << "Return closes it";
    EXPECT_EQ(edit->caret.line, 1) << "and breaks the line";

    environmentSettings()->textEditorSuggestionSelectionKey->setValue(QStringLiteral("Return"));
    edit->setLines({"x"});
    edit->setCaretPosition(P(0, 1));
    // The template's prefix is longer than the text before the caret, which does not matter here:
    // Tab is not the selection key now, so nothing is expanded.
    openPopup();
    press(Qt::Key_Tab);
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup);
    EXPECT_NE(edit->document.lineText(0), QStringLiteral("x")) << "Tab ran tab()";

    // A template ending in a call asks for suggestions explicitly.
    edit->setLines({"  fo"});
    edit->setCaretPosition(P(0, 4));
    openPopup();
    // Index 1 is the call template. Its expansion reports a call, and that is what starts the
    // timer with the explicit flag set.
    popup->first->setSelected(1, true);
    press(Qt::Key_Return);
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("  f()"));
    EXPECT_TRUE(edit->explicitSuggestions);
    EXPECT_TRUE(edit->suggestionsTimer.isActive());
}

TEST_F(PopupTest, MovesModifiersAndOtherKeys)
{
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        EXPECT_TRUE(press(key));
    EXPECT_EQ(popup->moves, QStringList({"up", "down", "pageDown", "home", "end"}));
    EXPECT_EQ(edit->caret, P(0, 6)) << "the popup took the keys";

    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_NEAR(popup->windowOpacity(), 0.15, 0.005);
    // The release is built by hand because press() sends only key presses.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(edit.get(), &release);
    EXPECT_NEAR(popup->windowOpacity(), 1.0, 0.005);
    press(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(CodeEdit::activeSuggestionPopup) << "Shift leaves it open";

    // Shift+Up is no popup key: the popup closes and the selection grows.
    edit->setCaretPosition(P(1, 2));
    // The selection runs from the caret at (1, 2) up to (0, 2), which takes "  fo" from the first
    // line and "ne" from the second.
    press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("  fo\nne"));

    // A letter closes it, is typed, and asks for a new run.
    press(Qt::Key_Right);
    edit->setCaretPosition(P(0, 6));
    openPopup();
    // Typing also starts the timer, but without the explicit flag that a call template sets.
    press(Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup);
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("    for"));
    EXPECT_TRUE(edit->suggestionsTimer.isActive());
    EXPECT_FALSE(edit->explicitSuggestions);
}

TEST_F(EditorTest, SuggestionItemsPaintTheirSelection)
{
    Q3ListBox list;
    list.resize(200, 100);
    auto* item = new SuggestionBoxText(&list, bodyTemplate(QStringLiteral("x"), 0, QStringLiteral("name")));
    // The item puts two spaces in front of the template's name.
    EXPECT_EQ(item->text(), QStringLiteral("  name"));
    list.show();
    // grab() renders the widget straight into a pixmap, so the two pictures differ only by the
    // selection made in between.
    const QImage plain = list.grab().toImage();
    list.setSelected(item, true);
    const QImage selected = list.grab().toImage();
    EXPECT_NE(plain, selected);
}

} // namespace

namespace {

TEST_F(EditorTest, TypingOverAStreamSelectionCommentsOrSurrounds)
{
    TemporarySettings settings;
    environmentSettings()->textEditorAutoComment->setValue(QStringLiteral("Yes"));
    environmentSettings()->textEditorAutoSurround->setValue(QStringLiteral("Yes"));
    CommentingEdit edit;
    edit.options.tabSize = 4;
    edit.setLines({"abc def"});
    // Each call selects afresh, since the key before may have changed the text and the selection.
    // The positions therefore refer to the line as it is by then.
    auto typeOver = [&](P from, P to, int key, const QString& text) {
        edit.setSelection(CodeEditSelection(from, to), true);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&edit, &event);
    };
    typeOver(P(0, 0), P(0, 3), Qt::Key_Slash, QStringLiteral("/"));
    EXPECT_EQ(edit.swaps, 1);
    EXPECT_EQ(edit.document.lineText(0), QStringLiteral("abc def")) << "the comment commands take it";
    typeOver(P(0, 0), P(0, 3), Qt::Key_ParenLeft, QStringLiteral("("));
    EXPECT_EQ(edit.document.lineText(0), QStringLiteral("(abc) def"));
    // The two parentheses have moved "def" to columns 6 to 9.
    typeOver(P(0, 6), P(0, 9), Qt::Key_BracketLeft, QStringLiteral("["));
    EXPECT_EQ(edit.document.lineText(0), QStringLiteral("(abc) [")) << "a bracket replaces the selection";
    edit.setSelectionMode(BlockSelection);
    edit.setSelection(CodeEditSelection(P(0, 0), P(0, 2)), false);
    // The mode is set again after setSelection(), so that the slash surely meets a block. It
    // covers "(a", which the slash replaces, and the count of comment swaps stays at 1.
    edit.setSelectionMode(BlockSelection);
    QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    QCoreApplication::sendEvent(&edit, &slash);
    EXPECT_EQ(edit.swaps, 1) << "a block selection is replaced instead";
    EXPECT_EQ(edit.document.lineText(0), QStringLiteral("/bc) ["));
}

} // namespace
