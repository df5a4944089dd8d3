// The code editor under real input through the X server: typing with smart
// indentation, mouse selections, the wheel, the clipboard shared with xclip,
// undo merging of typed keys and the suggestion popup's fading; screenshots
// of every built-in colour scheme.
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/tokenizers/TemporarySettings.h"

#include "GuiTestSupport.h"

#include "gui/core/EnvironmentSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using P = CodeBufferPosition;

// Runs xclip and returns what it printed. The wait is cut into 200 slices of 25 ms, about 5
// seconds in all, with events handled between them; one long blocking wait would leave xclip
// asking this very process for data that it cannot hand out. On a timeout the result is whatever
// was read by then, usually an empty string.
QString xclipOutput(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xclip"), arguments);
    // The editor owns the clipboard: keep serving it while xclip asks.
    for (int i = 0; i < 200 && !process.waitForFinished(25); ++i)
        QCoreApplication::processEvents();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs one xdotool command to its end, then lets the event loop run for 100 ms so that the editor
// has handled the input before the caller looks at it. Tests use it to hold a modifier down across
// several gestures, since a key pressed by keydown stays down in the X server after xdotool exits.
void xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
    QTest::qWait(100);
}

// Gutter presses recorded instead of the margin menus.
class RecordingEdit : public CodeEdit {
public:
    // Keeps the pressed line and does not call the base class, so no menu opens to grab the mouse
    // and block the rest of the test.
    void marginPressed(int line, QMouseEvent* event) override
    {
        (void)event;
        margins << line;
    }
    QList<int> margins;
};

// Gives each test a fresh 800 by 500 editor at the top left of the screen, with temporary
// settings. Tests that need a second widget place it below y = 500, where the editor does not
// cover it.
class EditorX11 : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // xdotool reaches windows through the X server, so on another Qt platform the input would
        // go nowhere; a fatal failure here skips the test body.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        edit = std::make_unique<RecordingEdit>();
        edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        edit->options.tabSize = 4;
        edit->resize(800, 500);
        edit->move(0, 0);
    }
    void TearDown() override
    {
        // The editor goes before the base fixture is torn down. A test may have destroyed it
        // already, and resetting an empty pointer does nothing.
        edit.reset();
        EditorTest::TearDown();
    }

    // Shows the editor over the lines and gives it the focus with a click.
    void showWith(const QStringList& lines)
    {
        edit->setLines(lines);
        edit->show();
        // A failed ASSERT in this helper returns from the helper alone; the calling test goes on
        // and fails in its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
        gui::Xdotool focus;
        // The point lies near the right edge in the first row. The click also places the caret, so
        // tests that depend on a caret or selection set it after this call.
        focus.moveTo(edit->mapToGlobal(QPoint(790, 3))).click(1).sleep(200);
        ASSERT_TRUE(focus.run());
        QTest::qWait(100);
    }
    // Screen point for a text position: the gutter width plus the column's offset plus dx, 3
    // pixels below the top of the line. The default dx of 1 stays in the left half of the
    // character, so a click there lands before it, not after it.
    QPoint at(int line, int column, double dx = 1) const
    {
        return edit->mapToGlobal(
            QPoint(int(edit->gutterWidth() + edit->columnX(P(line, column)) + dx), edit->lineY(line) + 3));
    }

    // Declared before the editor, so that the settings outlive it when members are destroyed in
    // reverse order.
    TemporarySettings settings;
    std::unique_ptr<RecordingEdit> edit;
};

TEST_F(EditorX11, TypingAFunctionGivesTheReferenceIndentation)
{
    QFile file(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/editor/smart_indent.c"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray reference = file.readAll();
    showWith({""});
    // The saved file is split at LF below, so a CR written by other line endings would stay on the
    // lines and spoil the comparison.
    edit->setLineEndingLF();
    edit->options.indentMode = 2;
    edit->options.indentSize = 4;
    edit->options.useTabs = false;
    edit->options.indentOpenBrace = false;
    edit->options.indentCloseBrace = false;
    edit->options.contextLines = 100;
    QString typed;
    // The lines are typed without their leading spaces, so all indentation in the result has to
    // come from the editor.
    for (const QString& line : QString::fromUtf8(reference).split(QLatin1Char('\n')))
        typed += line.trimmed() + QLatin1Char('\n');
    // The loop adds a newline after the last piece too. A file "a\nb\n" splits into "a", "b" and
    // "", which gives "a\nb\n\n"; dropping one newline restores the count in the reference.
    typed.chop(1);
    gui::Xdotool typing;
    typing.type(typed);
    ASSERT_TRUE(typing.run(120000));
    QTest::qWait(200);
    gui::saveScreenshot(edit.get(), QStringLiteral("editor-typed-function"));
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("typed.c"));
    // The comparison goes through a saved file and not the buffer, so it covers writing the text
    // as well.
    ASSERT_TRUE(edit->saveTo(Path(saved)));
    QFile result(saved);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sameLines(QString::fromUtf8(result.readAll()).split(QLatin1Char('\n')),
                          QString::fromUtf8(reference).split(QLatin1Char('\n'))));
}

TEST_F(EditorX11, MouseClicksDragsAndCopyOnSelect)
{
    // With this setting the drag below must fill the clipboard by itself; the test does not call
    // copy().
    environmentSettings()->textEditorCopyOnMouseSelect->setValue(QStringLiteral("Yes"));
    edit->setIconGutterWidth(30);
    edit->setLineNumbering(2);
    showWith({"x = foo_bar;  ", "second line here", "third line here"});

    // The caret starts on another line than the one clicked, so a click that moved it would show.
    edit->setCaretPosition(P(1, 3));
    gui::Xdotool gutter;
    gutter.moveTo(edit->mapToGlobal(QPoint(5, edit->lineY(2) + 3))).click(1).sleep(150);
    ASSERT_TRUE(gutter.run());
    QTest::qWait(100);
    EXPECT_EQ(edit->margins, QList<int>({2}));
    EXPECT_EQ(edit->caret, P(1, 3)) << "a gutter click leaves the caret";

    const double w = edit->spaceWidth;
    gui::Xdotool click;
    // Half a character width plus 2 pixels into column 5 is just past its middle, so the caret
    // rounds up to column 6.
    click.moveTo(at(0, 5, w / 2 + 2)).click(1).sleep(150);
    ASSERT_TRUE(click.run());
    QTest::qWait(100);
    EXPECT_EQ(edit->caret, P(0, 6)) << "right of the middle puts the caret after the character";
    EXPECT_FALSE(edit->selecting());

    gui::Xdotool drag;
    // The pointer glides while the button is held, so the editor sees moves between press and
    // release. Columns 0 to 11 take the 11 characters of "second line", the end column excluded.
    drag.moveTo(at(1, 0)).press(1).sleep(100).glide(at(1, 0), at(1, 11), 6, 30).sleep(100).release(1).sleep(200);
    ASSERT_TRUE(drag.run());
    QTest::qWait(200);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("second line"));
    EXPECT_EQ(xclipOutput({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}),
              QStringLiteral("second line"));
    gui::saveScreenshot(edit.get(), QStringLiteral("editor-mouse-selection"));

    gui::Xdotool shiftClick;
    shiftClick.moveTo(at(2, 5)).sleep(50);
    ASSERT_TRUE(shiftClick.run());
    xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // Without this release Shift would stay down in the X server and change the clicks that
    // follow.
    xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
    EXPECT_EQ(edit->selectedText(), QStringLiteral("second line here\nthird"));

    gui::Xdotool doubleClick;
    // Two clicks 30 ms apart fall within the double-click interval. Column 6 is inside the word at
    // columns 4 to 11; the underscore belongs to it and the semicolon does not.
    doubleClick.moveTo(at(0, 6)).click(1).sleep(30).click(1).sleep(200);
    ASSERT_TRUE(doubleClick.run());
    QTest::qWait(100);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("foo_bar"));

    gui::Xdotool start;
    start.moveTo(at(0, 1)).sleep(50);
    ASSERT_TRUE(start.run());
    xdotool({QStringLiteral("keydown"), QStringLiteral("alt")});
    gui::Xdotool block;
    block.press(1).sleep(100).glide(at(0, 1), at(2, 4), 6, 30).sleep(100).release(1).sleep(150);
    ASSERT_TRUE(block.run());
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
    EXPECT_EQ(edit->selectionMode, int(BlockSelection));
    // Columns 1 to 4 are cut from each of the three lines: " = " from the first, "eco" from
    // "second" and "hir" from "third".
    EXPECT_EQ(edit->selectedText(), QStringLiteral(" = \neco\nhir"));
    gui::saveScreenshot(edit.get(), QStringLiteral("editor-block-selection"));
}

TEST_F(EditorX11, DraggingTheSelectionAwayMovesItAndSurvivesClosing)
{
    QLineEdit target;
    // The field sits at y = 700, clear of the editor, so the drag has to leave the editor's window
    // to reach it.
    target.setGeometry(100, 700, 300, 30);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    edit->setDragDropEditing(true);
    showWith({"alpha beta gamma"});
    edit->setSelection(CodeEditSelection(P(0, 6), P(0, 10)), true);
    const QPoint onTarget = target.mapToGlobal(target.rect().center());
    gui::Xdotool drag;
    // Column 7 is inside the selected columns 6 to 10, so the press picks the selection up and
    // does not start a new one.
    drag.moveTo(at(0, 7)).press(1).sleep(100).glide(at(0, 7), onTarget, 10, 40).sleep(200).release(1).sleep(300);
    ASSERT_TRUE(drag.run());
    QTest::qWait(200);
    EXPECT_EQ(target.text(), QStringLiteral("beta")) << "the drag held the selected text";
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("alpha  gamma")) << "a move takes it away";
    EXPECT_EQ(edit->mouseSelectMode, 0);

    // The editor closed while its drag runs: the drag ends without it.
    edit->setSelection(CodeEditSelection(P(0, 0), P(0, 5)), true);
    // The timer has to fire while the button is still held. The sleeps alone keep it down for 100
    // + 800 ms, so at 600 ms the release is yet to come and the editor is destroyed in mid-drag.
    QTimer::singleShot(600, [this] { edit.reset(); });
    gui::Xdotool closing;
    closing.moveTo(at(0, 2)).press(1).sleep(100).glide(at(0, 2), onTarget, 10, 40).sleep(800).release(1).sleep(300);
    ASSERT_TRUE(closing.run());
    QTest::qWait(200);
    // The empty pointer shows that the timer did run; getting this far shows that the drag ended
    // without touching the destroyed editor.
    EXPECT_FALSE(edit);
}

TEST_F(EditorX11, TheWheelScrollsThreeLinesANotch)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    showWith(lines);
    const int top = edit->topLine();
    gui::Xdotool wheel;
    // Button 5 is one wheel notch downwards under X. Three notches scroll three times Qt's
    // wheelScrollLines, 9 lines when that is 3, and the 300 lines leave room for it.
    wheel.moveTo(at(3, 2)).click(5).sleep(100).click(5).sleep(100).click(5).sleep(200);
    ASSERT_TRUE(wheel.run());
    QTest::qWait(100);
    EXPECT_EQ(edit->topLine() - top, 3 * QApplication::wheelScrollLines());
}

TEST_F(EditorX11, ClipboardAsHtmlAndFromAnotherProgram)
{
    showWith({"x = a<b&c;", "int b = 2;"});
    edit->setSelection(CodeEditSelection(P(0, 0), P(0, 10)), true);
    edit->copy();
    // The HTML form is made when xclip asks for it, its markup escaped.
    EXPECT_EQ(xclipOutput({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                           QStringLiteral("-t"), QStringLiteral("text/html")}),
              QStringLiteral("<pre>x = a&lt;b&amp;c;</pre>"));

    QTemporaryDir dir;
    QFile foreign(dir.filePath(QStringLiteral("foreign.txt")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // CRLF and a lone CR both have to count as line breaks, so the paste gives the three lines x,
    // y and z.
    foreign.write("x\r\ny\rz");
    foreign.close();
    QProcess owner;
    // With -quiet xclip stays in the foreground, so the process started here is the one that owns
    // the clipboard and kill() ends it.
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-i"), foreign.fileName()});
    ASSERT_TRUE(owner.waitForStarted(5000));
    // Started means only that the process runs; the pause gives it time to take the clipboard and
    // this program time to notice the loss.
    QTest::qWait(300);
    // The selection left from the copy is cleared, or the paste would replace it. Column 10 is the
    // end of "int b = 2;", so the pasted x joins that line.
    edit->setSelection(CodeEditSelection(P::none(), P::none()), true);
    edit->setCaretPosition(P(1, 10));
    edit->paste();
    EXPECT_TRUE(sameLines(edit->textLines(), {"x = a<b&c;", "int b = 2;x", "y", "z"}));
    owner.kill();
    owner.waitForFinished(5000);
}

TEST_F(EditorX11, TypedKeysMergeByUndoMode)
{
    // The undo mode is shared by all editors in the process, so it is put back at the end for
    // later tests.
    const int saved = CodeEdit::globalUndoMode;
    struct Case {
        int mode;
        int steps;
    };
    // The five keys of "ab cd" undo in two steps in mode 1, in one step in mode 2 and one by one
    // in mode 0.
    for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{0, 5}}) {
        showWith({""});
        CodeEdit::globalUndoMode = c.mode;
        gui::Xdotool typing;
        typing.type(QStringLiteral("ab cd"));
        ASSERT_TRUE(typing.run());
        QTest::qWait(150);
        ASSERT_EQ(edit->document.lineText(0), QStringLiteral("ab cd"));
        int steps = 0;
        // The bound of 10 ends the loop even if undo leaves the list of names filled; the count
        // then fails the check instead of hanging the test.
        while (!edit->undoNames().isEmpty() && steps < 10) {
            edit->undo();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << "undo mode " << c.mode;
    }
    CodeEdit::globalUndoMode = saved;
}

// A popup of two lists that answers only opacity and closing here.
class FadingPopup : public SuggestionPopupInterface {
public:
    // A tool tip window does not take the keyboard focus, so the keys sent by the tests still
    // arrive at the editor.
    FadingPopup() : SuggestionPopupInterface(nullptr, Qt::ToolTip)
    {
        auto* layout = new QVBoxLayout(this);
        first = new Q3ListBox(this);
        second = new Q3ListBox(this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    Q3ListBox* firstList() const override { return first; }
    Q3ListBox* secondList() const override { return second; }
    void home() override {}
    void end() override {}
    void cursorUp() override {}
    void cursorDown() override {}
    void pageDown() override {}
    Q3ListBox* first;
    Q3ListBox* second;
};

TEST_F(EditorX11, HoldingControlFadesTheSuggestionPopup)
{
    showWith({"abc"});
    auto* popup = new FadingPopup;
    popup->move(100, 200);
    popup->show();
    CodeEdit::activeSuggestionPopup = popup;
    edit->activateWindow();
    QTest::qWait(100);
    // Control is held by a separate command, so the opacity can be read while the key is down. The
    // 100 ms wait in xdotool() has to cover the fade.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    EXPECT_NEAR(popup->windowOpacity(), 0.15, 0.01);
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    EXPECT_NEAR(popup->windowOpacity(), 1.0, 0.01);
    CodeEdit::closeSuggestions();
    // Deferred deletions wait for an event loop, and none runs after this in the test, so they are
    // carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The popup's lists hold templates; moves are left to the lists.
class TemplatePopup : public FadingPopup {
public:
    // Fills the first list with "for" at index 0, selected, and "f" at index 1. The bar in a
    // template's text marks where the caret goes when it is expanded. The items are created with
    // the list as parent, which owns and deletes them.
    TemplatePopup()
    {
        auto* loop = new SuggestionBoxText(
            first, CodeTemplate(QPixmap(), 2, 0, CodeTemplate(QString(), QStringLiteral("for"), "for (|) {\n}")));
        new SuggestionBoxText(first,
                              CodeTemplate(QPixmap(), 2, 0, CodeTemplate(QString(), QStringLiteral("f"), "f(|)")));
        first->setSelected(loop, true);
        second->hide();
    }
};

TEST_F(EditorX11, SuggestionPopupKeysByTheSelectionKeySetting)
{
    // Sets up one case: no selection, the given lines and caret, and a new popup, because the key
    // under test closes the one before. It sends no click, so the editor keeps the focus that
    // showWith gave it.
    auto open = [this](const QStringList& lines, P caret) {
        edit->setSelection(CodeEditSelection(P::none(), P::none()), true);
        edit->setLines(lines);
        edit->setCaretPosition(caret);
        auto* popup = new TemplatePopup;
        popup->move(100, 300);
        popup->show();
        CodeEdit::activeSuggestionPopup = popup;
        QTest::qWait(50);
    };
    // Returns whether xdotool succeeded, so that the ASSERT stands in the test body and ends the
    // whole test.
    auto key = [](const QString& name) {
        gui::Xdotool press;
        press.key(name).sleep(150);
        return press.run();
    };
    showWith({""});
    environmentSettings()->textEditorSuggestionSelectionKey->setValue(QStringLiteral("Tab"));
    open({"    fo", "next"}, P(0, 6));
    ASSERT_TRUE(key("Tab"));
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup);
    EXPECT_TRUE(sameLines(edit->textLines(), {"    for () {", "    }", "next"})) << "Tab takes the template";
    // The typed "fo" is replaced, not added to: four spaces and "for (" make 9 columns, and the
    // caret stands where the template had its bar.
    EXPECT_EQ(edit->caret, P(0, 9));
    gui::saveScreenshot(edit.get(), QStringLiteral("editor-template-expanded"));

    open({"    fo", "next"}, P(0, 6));
    ASSERT_TRUE(key("Return"));
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup);
    EXPECT_TRUE(sameLines(edit->textLines(), {"    fo", "", "next"})) << "Return closes it and breaks the line";

    environmentSettings()->textEditorSuggestionSelectionKey->setValue(QStringLiteral("Return"));
    open({"  fo"}, P(0, 4));
    // Index 1 is the "f" template; the constructor had selected "for".
    static_cast<TemplatePopup*>(CodeEdit::activeSuggestionPopup.data())->first->setSelected(1, true);
    ASSERT_TRUE(key("Return"));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("  f()")) << "Return takes it now";
    EXPECT_TRUE(edit->explicitSuggestions) << "a call asks for suggestions";
    // The pending run is stopped, or it could open suggestions in the middle of the next case.
    edit->suggestionsTimer.stop();

    // Shift+Up closes the popup and extends the selection.
    open({"    fo", "next"}, P(1, 2));
    ASSERT_TRUE(key("shift+Up"));
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("  fo\nne"));

    // A letter closes it, is typed, and asks for a new run.
    open({"    fo", "next"}, P(0, 6));
    // With a one-minute interval the timer cannot run out during the wait after the key, so
    // isActive() below tells whether it was started. The old interval is restored at the end.
    const int interval = edit->suggestionsTimer.interval();
    edit->suggestionsTimer.setInterval(60000);
    ASSERT_TRUE(key("r"));
    EXPECT_FALSE(CodeEdit::activeSuggestionPopup);
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("    for"));
    EXPECT_TRUE(edit->suggestionsTimer.isActive());
    EXPECT_FALSE(edit->explicitSuggestions);
    edit->suggestionsTimer.stop();
    edit->suggestionsTimer.setInterval(interval);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EditorX11, RealKeysForArgumentsSurroundOverwriteAndSpecialCharacters)
{
    environmentSettings()->textEditorAutoComment->setValue(QStringLiteral("Yes"));
    environmentSettings()->textEditorAutoSurround->setValue(QStringLiteral("Yes"));
    // A line edit beside the editor: Tab must stay in the editor.
    QLineEdit neighbour;
    neighbour.setGeometry(0, 560, 300, 30);
    neighbour.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&neighbour));
    showWith({"ab"});
    // Presses the named keys one after another with a pause between them, so the editor handles
    // them as separate strokes.
    auto keys = [](const QStringList& names) {
        gui::Xdotool press;
        for (const QString& name : names)
            press.key(name).sleep(80);
        press.sleep(100);
        return press.run();
    };

    // An argument of 3 and a typed 2 repeat the paste 32 times.
    QApplication::clipboard()->setText(QStringLiteral("xy"));
    edit->setCaretPosition(P(0, 2));
    edit->setArgument3();
    ASSERT_TRUE(keys({"2"}));
    // The digit joins the argument as a decimal place, 3 * 10 + 2, and is not typed into the line.
    // The paste uses the argument up, which sets it back to 0.
    EXPECT_EQ(edit->commandArgument, 32);
    edit->paste();
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("ab") + QString(QStringLiteral("xy")).repeated(32));
    EXPECT_EQ(edit->commandArgument, 0);

    // Over a stream selection "/" comments the line, "(" surrounds and "["
    // replaces; no closing character is ever added to plain typing.
    edit->setLines({"abc def"});
    edit->setSelection(CodeEditSelection(P(0, 0), P(0, 3)), true);
    ASSERT_TRUE(keys({"slash"}));
    // Only "abc" was selected, but the comment mark goes to the start of the line and the text
    // stays.
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("//abc def"));
    edit->setLines({"abc def"});
    edit->setSelection(CodeEditSelection(P(0, 0), P(0, 3)), true);
    ASSERT_TRUE(keys({"parenleft"}));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("(abc) def"));
    edit->setSelection(CodeEditSelection(P(0, 6), P(0, 9)), true);
    ASSERT_TRUE(keys({"bracketleft"}));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("(abc) ["));
    edit->setLines({"a(b"});
    edit->setCaretPosition(P(0, 1));
    ASSERT_TRUE(keys({"braceleft", "quotedbl", "less"}));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("a{\"<(b"));

    // Overwrite replaces inside the line and inserts at its end.
    edit->setLines({"abc"});
    edit->setCaretPosition(P(0, 1));
    // From column 1 the X replaces b. At the end of the line there is nothing to replace, so Y is
    // added. The second Insert switches the mode off again, as it is shared by all editors.
    ASSERT_TRUE(keys({"Insert", "X", "End", "Y", "Insert"}));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("aXcY"));
    EXPECT_FALSE(CodeEdit::globalOverwriteMode);

    // Shift+Control+Space types a middle dot; Control+A is left alone.
    edit->setLines({"m"});
    edit->setCaretPosition(P(0, 1));
    ASSERT_TRUE(keys({"shift+ctrl+space", "ctrl+a"}));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("m\u00B7"));

    // Tab and Shift+Tab indent and outdent; the focus stays.
    edit->options.indentSize = 4;
    edit->options.useTabs = false;
    edit->setLines({"x"});
    edit->setCaretPosition(P(0, 0));
    ASSERT_TRUE(keys({"Tab"}));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("    x"));
    ASSERT_TRUE(keys({"Tab"}));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("        x"));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(neighbour.hasFocus());
    ASSERT_TRUE(keys({"shift+Tab"}));
    // Two tabs have put the caret at column 8, so one step back is column 4.
    EXPECT_EQ(edit->caret, P(0, 4)) << "back to the previous stop";
    EXPECT_TRUE(edit->hasFocus());
    gui::saveScreenshot(edit.get(), QStringLiteral("editor-real-keys"));
}

TEST_F(EditorX11, ABlockPastesAsABlockInAnotherEditorUntilAnotherProgramCopies)
{
    showWith({"abcd", "efgh", "ijkl"});
    edit->setSelectionMode(BlockSelection);
    edit->setSelection(CodeEditSelection(P(0, 1), P(2, 3)), false);
    // The mode is set again after the selection, so copy() finds a block whatever setSelection did
    // to the mode.
    edit->setSelectionMode(BlockSelection);
    edit->copy();
    EXPECT_EQ(xclipOutput({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}),
              QStringLiteral("bc\nfg\njk"));

    // A separate editor shows that the block form travels with the clipboard and does not depend
    // on the editor that copied it.
    CodeEdit second;
    second.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    second.setGeometry(0, 520, 800, 200);
    second.setLines({"1234", "5678", "90"});
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    second.setCaretPosition(P(0, 2));
    second.paste();
    // Row by row, the block goes in at column 2 of the caret's line and the lines below; "90" ends
    // at that column, so "jk" is appended.
    EXPECT_TRUE(sameLines(second.textLines(), {"12bc34", "56fg78", "90jk"})) << "pasted as a block";
    gui::saveScreenshot(&second, QStringLiteral("editor-block-pasted"));

    // Another program's text on the clipboard pastes as a stream (xclip may
    // take seconds to start on a loaded machine).
    QProcess owner;
    owner.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("printf 'p\\nq' | xclip -quiet -selection clipboard -i")});
    ASSERT_TRUE(owner.waitForStarted(5000));
    // Polls for up to 10 seconds until the foreign text has arrived; pasting earlier would still
    // give the block from the first editor.
    for (int i = 0; i < 200 && QApplication::clipboard()->text() != QStringLiteral("p\nq"); ++i)
        QTest::qWait(50);
    ASSERT_EQ(QApplication::clipboard()->text(), QStringLiteral("p\nq"));
    second.setLines({"1234", "5678"});
    second.setCaretPosition(P(0, 2));
    second.paste();
    // As a stream the text breaks the line at the caret: "12" takes p, and q goes before "34" on a
    // new line.
    EXPECT_TRUE(sameLines(second.textLines(), {"12p", "q34", "5678"})) << "no longer a block";
    owner.kill();
    owner.waitForFinished(5000);
}

TEST_F(EditorX11, EveryBuiltInSchemePaintsAReferenceDocument)
{
    const QStringList source =
        corpusLines(QStringLiteral("cdt-projects/STM32F1_TrueStudio/I2C_HAL/Drivers/CMSIS/Include/core_cm4.h"));
    showWith(source.isEmpty() ? QStringList({"int main(void)", "{", "\treturn 0;", "}"}) : source.mid(0, 60));
    // The tokenizer lives only in this test while the editor belongs to the fixture, so the parser
    // is taken out again before the test returns.
    CountingTokenizer tokenizer;
    edit->setParser(&tokenizer);
    edit->setIconGutterWidth(30);
    edit->setLineNumbering(2);
    // Bookmark, selection, line numbers and icon gutter are all switched on so that their colours
    // appear in the pictures too.
    edit->setLineBookmark(3, 5);
    edit->setSelection(CodeEditSelection(P(5, 2), P(7, 8)), true);
    const EditorColorScheme saved = currentColorScheme;
    int index = 0;
    for (const ColorScheme& scheme : defineColorSchemes()) {
        currentColorScheme = scheme;
        // The scheme is a global that the test assigns directly, so the repaint is asked for here
        // and the wait lets it happen before the screenshot.
        edit->update();
        QTest::qWait(50);
        const QString path = gui::saveScreenshot(edit.get(), QStringLiteral("editor-scheme-%1").arg(index++));
        // Only the saving is checked; the colours themselves are left to whoever looks at the
        // pictures.
        EXPECT_FALSE(path.isEmpty()) << scheme.name.toStdString();
    }
    currentColorScheme = saved;
    edit->setParser(nullptr);
}

} // namespace
