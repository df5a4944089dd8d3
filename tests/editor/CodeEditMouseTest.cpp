// Mouse presses, drags and double clicks.
#include "EditorTestSupport.h"

#include "tests/editor/tokenizers/TemporarySettings.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <QApplication>
#include <QClipboard>
#include <QDragLeaveEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

namespace {

using P = CodeBufferPosition;

// Records gutter presses instead of opening margin menus.
class MarginRecorder : public CodeEdit {
public:
    // Keeps the line the editor worked out from the press, so a test can check that mapping
    // without any menu.
    void marginPressed(int line, QMouseEvent* event) override
    {
        (void)event;
        lines << line;
    }
    QList<int> lines;
};

// Sends one event and returns after the widget has handled it. As Qt expects, a move names no
// button as its cause but lists the held one, and a release lists none as still held. A move sent
// from here therefore always reports its button as held, even if no press came before it.
void mouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}

// The widget point of a display column's left edge on a line, plus dx.
QPoint pointOf(CodeEdit* edit, int line, int column, double dx)
{
    // columnX counts from the start of the text, so the gutter is added. The 2 pixels keep the
    // point inside the line instead of on its upper edge. The sum is cut to whole pixels, which is
    // why callers pass a dx of 1 or more to stay right of the column's edge.
    return QPoint(int(edit->gutterWidth() + edit->columnX(P(line, column)) + dx), edit->lineY(line) + 2);
}

TEST_F(EditorTest, ClicksPlaceTheCaretByTheCharacterMiddle)
{
    auto edit = makeEditor({"abcdef", "foo_bar = baz"});
    // Offsets are given as parts of this width, so the test doesn't depend on the size of the
    // font.
    const double w = edit->spaceWidth;
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 2, w * 0.5 + 2));
    EXPECT_EQ(edit->caret, P(0, 3)) << "right of the middle goes after the character";
    // Each press is followed by its release, so that the next one starts a new click and not the
    // continuation of a drag.
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 2, w * 0.5 + 2));
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 2, w * 0.3));
    EXPECT_EQ(edit->caret, P(0, 2));
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 2, w * 0.3));

    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 1, 5, 1), Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("cdef\nfoo_b")) << "Shift-click extends";
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 1, 5, 1));

    mouse(edit.get(), QEvent::MouseButtonDblClick, pointOf(edit.get(), 1, 2, 1));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("foo_bar"));

    // Alt has to be held during the press as well as the move. The selection then keeps its two
    // corners, and the text between them on each line is what counts.
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 1, 1), Qt::AltModifier);
    mouse(edit.get(), QEvent::MouseMove, pointOf(edit.get(), 1, 3, 1), Qt::AltModifier);
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 1, 3, 1), Qt::AltModifier);
    EXPECT_EQ(edit->selectionMode, int(BlockSelection));
    EXPECT_EQ(edit->anchor, P(0, 1));
    EXPECT_EQ(edit->end, P(1, 3));
}

TEST_F(EditorTest, GutterPressesGoToTheMarginAndLeaveTheCaret)
{
    MarginRecorder edit;
    edit.resize(800, 600);
    edit.setLines({"one", "two", "three"});
    // A caret away from the start and from the pressed line, so that any move caused by the press
    // would show.
    edit.setCaretPosition(P(0, 2));
    mouse(&edit, QEvent::MouseButtonPress, QPoint(3, edit.lineY(2) + 2));
    EXPECT_EQ(edit.lines, QList<int>({2}));
    EXPECT_EQ(edit.caret, P(0, 2));
}

TEST_F(EditorTest, DoubleClicksSelectWordsPunctuationOrTheLine)
{
    struct Case {
        int column;
        const char* selected;
    };
    // In "x = foo_bar;  " column 6 is inside the word, column 2 is the equals sign, and column 13
    // is a space after the last character. Only that last place selects the whole line, together
    // with its line end.
    const Case cases[] = {{6, "foo_bar"}, {2, "="}, {13, "x = foo_bar;  \n"}};
    for (const Case& c : cases) {
        // A new editor for each case keeps the selection and the click state of the one before out
        // of it.
        auto edit = makeEditor({"x = foo_bar;  ", "next"});
        mouse(edit.get(), QEvent::MouseButtonDblClick, pointOf(edit.get(), 0, c.column, 1));
        mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, c.column, 1));
        EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.selected)) << c.column;
    }

    // A double click then a drag left over the previous word keeps the
    // clicked word's end.
    auto edit = makeEditor({"alpha beta gamma"});
    // The double click selects "gamma", columns 11 to 16. The move to column 8 is inside "beta",
    // which starts at 6, so the selection grows by a whole word to 6 and keeps 16 as its other
    // end.
    mouse(edit.get(), QEvent::MouseButtonDblClick, pointOf(edit.get(), 0, 12, 1));
    QMouseEvent move(QEvent::MouseMove, pointOf(edit.get(), 0, 8, 1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &move);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("beta gamma"));
}

TEST_F(EditorTest, PlainClicksLeaveNoSelectionAndPressesInsideOneStartAnother)
{
    auto edit = makeEditor({"abcdef", "ghijkl"});
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 1, 1));
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 1, 1));
    EXPECT_FALSE(edit->hasSelection());
    // The press may start the timer that scrolls during a drag, so the release has to stop it.
    EXPECT_FALSE(edit->mouseTickTimer.isActive());

    // With dragging of text switched on, a press inside the selection could begin a drag of it.
    // Switched off, the press always sets a new caret and anchor.
    edit->setDragDropEditing(false);
    edit->setSelection(CodeEditSelection(P(0, 0), P(1, 4)), true);
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 2, 1));
    EXPECT_EQ(edit->caret, P(0, 2));
    EXPECT_EQ(edit->anchor, edit->end) << "the old selection is gone";
    mouse(edit.get(), QEvent::MouseMove, pointOf(edit.get(), 1, 1, 1));
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 1, 1, 1));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("cdef\ng"));
}

TEST_F(EditorTest, HoldingThePointerBelowTheViewScrollsOnEveryTick)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    auto edit = makeEditor(lines, 10);
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 2, 0, 1));
    QMouseEvent below(QEvent::MouseMove, QPoint(100, edit->lineY(12)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The pointer leaves the view only once and then rests. No more events come from it, so
    // further scrolling has to be driven by the timer.
    QApplication::sendEvent(edit.get(), &below);
    EXPECT_TRUE(edit->mouseTickTimer.isActive());
    int top = edit->topLine();
    for (int tick = 0; tick < 3; ++tick) {
        // Calls the timer's slot by name instead of waiting, which keeps the test independent of
        // real time. If no such slot could be called, the top line would stay and the next check
        // would fail.
        QMetaObject::invokeMethod(edit.get(), "mouseTick");
        EXPECT_GT(edit->topLine(), top) << tick;
        // Takes over the new top line, so each tick has to scroll further than the one before.
        top = edit->topLine();
    }
    mouse(edit.get(), QEvent::MouseButtonRelease, QPoint(100, edit->lineY(12)));
    EXPECT_FALSE(edit->mouseTickTimer.isActive());
    // Scrolling moves only the far end of the selection. The anchor is a position in the text and
    // stays where the press was.
    EXPECT_EQ(edit->anchor, P(2, 0));
}

// Breakpoint states written by the commands, as a debugger's editor keeps them.
class BreakpointEdit : public CodeEdit {
public:
    using CodeEdit::breakpointState;
    // A line never written counts as 1, the state without a breakpoint. The tests below use 2 for
    // an enabled and 3 for a disabled one. The tracepoint pointer may be null, so it is written
    // only if given.
    int breakpointState(int line, CodeEditLine* record, bool* tracepoint) override
    {
        (void)record;
        if (tracepoint)
            *tracepoint = false;
        return states.value(line, 1);
    }
    // The commands write through here and read through breakpointState, so each command sees the
    // result of the one before it.
    void setBreakpointState(int line, int state) override { states[line] = state; }
    QMap<int, int> states;
};

TEST_F(EditorTest, BreakpointCommandsOfTheCaretLine)
{
    BreakpointEdit edit;
    edit.setLines({"a", "b"});
    edit.setCaretPosition(P(1, 0));
    edit.toggleBreakpoint();
    EXPECT_EQ(edit.states.value(1), 2);
    edit.toggleBreakpointEnable();
    EXPECT_EQ(edit.states.value(1), 3) << "an enabled one is disabled";
    edit.toggleBreakpointEnable();
    EXPECT_EQ(edit.states.value(1), 2);
    edit.toggleBreakpoint();
    EXPECT_EQ(edit.states.value(1), 1) << "removed";
    edit.setCaretPosition(P(0, 0));
    edit.toggleBreakpointEnable();
    EXPECT_EQ(edit.states.value(0), 2) << "a line without one gets an enabled one";
    edit.deleteBreakpoint();
    EXPECT_EQ(edit.states.value(0), 1);
}

TEST_F(EditorTest, CopyOnMouseSelectAndConfiguredClickActions)
{
    TemporarySettings settings;
    QObject parent;
    Actions actions(&parent);
    environmentSettings()->textEditorCopyOnMouseSelect->setValue(QStringLiteral("Yes"));
    auto edit = makeEditor({"copy me please"});
    // A known text in the clipboard, so that something left there earlier can't be taken for the
    // copied selection.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 0, 1));
    mouse(edit.get(), QEvent::MouseMove, pointOf(edit.get(), 0, 7, 1));
    // The copy is expected once the release has ended the drag from column 0 to 7, without any
    // copy command.
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 7, 1));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copy me"));

    // "Default" keeps a middle click's meaning; "Paste" runs the paste action.
    QSignalSpy pasted(actions.editPaste, &QAction::triggered);
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 3, 1), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_EQ(edit->caret, P(0, 3));
    EXPECT_EQ(pasted.count(), 0);
    // The setting is changed while the editor exists and must count for the very next click.
    environmentSettings()->environmentProjectExplorerCtrlPlusLeftClickAction->setValue(QStringLiteral("Paste"));
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 9, 1), Qt::ControlModifier);
    // The action works at the clicked place: the caret has to move to column 9 before the paste
    // runs.
    EXPECT_EQ(edit->caret, P(0, 9));
    EXPECT_EQ(pasted.count(), 1);
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 9, 1));
    EXPECT_EQ(edit->clickAction(2), nullptr) << "no setting for the code";
}

// Records where the mini toolbar is asked for.
class ToolbarRecorder : public CodeEdit {
public:
    // Stores the point instead of opening a toolbar, so the tests can count the requests and
    // compare their places.
    void showMiniToolbar(const QPoint& globalPos) override { shownAt << globalPos; }
    QList<QPoint> shownAt;
};

TEST_F(EditorTest, CellsPointerShapesToolbarAndClickPopups)
{
    TemporarySettings settings;
    QObject parent;
    Actions actions(&parent);
    ToolbarRecorder edit;
    edit.resize(800, 600);
    edit.setLines({"abcdef", "second line"});
    edit.setIconGutterWidth(30);
    edit.options.ibeamCursor = true;
    edit.show();
    const double w = edit.spaceWidth;

    // The cell under the point, where a click goes by the character middle.
    const QPoint rightHalf = pointOf(&edit, 0, 2, w * 0.75);
    EXPECT_EQ(edit.cellPositionAt(rightHalf), P(0, 2));
    EXPECT_EQ(edit.positionAt(rightHalf), P(0, 3));
    EXPECT_EQ(edit.cellPositionAt(QPoint(edit.gutterWidth() + 1, edit.lineY(1) + 2)), P(1, 0));

    // The pointer: an I-beam over text, an arrow over the gutter and over a
    // selection that can be dragged.
    mouse(&edit, QEvent::MouseMove, pointOf(&edit, 0, 1, 1));
    EXPECT_EQ(edit.cursor().shape(), Qt::IBeamCursor);
    mouse(&edit, QEvent::MouseMove, QPoint(2, edit.lineY(0) + 2));
    EXPECT_EQ(edit.cursor().shape(), Qt::ArrowCursor);
    // With the option off, the arrow stays even over text.
    edit.options.ibeamCursor = false;
    mouse(&edit, QEvent::MouseMove, pointOf(&edit, 0, 1, 1));
    EXPECT_EQ(edit.cursor().shape(), Qt::ArrowCursor);
    edit.options.ibeamCursor = true;

    // A selection made with the mouse asks for the toolbar on release; a
    // plain click does not.
    mouse(&edit, QEvent::MouseButtonPress, pointOf(&edit, 0, 0, 1));
    mouse(&edit, QEvent::MouseMove, pointOf(&edit, 0, 4, 1));
    mouse(&edit, QEvent::MouseButtonRelease, pointOf(&edit, 0, 4, 1));
    ASSERT_EQ(edit.shownAt.size(), 1);
    // The toolbar is asked for at the point of the release, converted to screen coordinates.
    EXPECT_EQ(edit.shownAt.first(), edit.mapToGlobal(pointOf(&edit, 0, 4, 1)));
    // The switch is static and so shared by all editors. Its value is kept and put back after the
    // check to leave it unchanged for others.
    const bool savedDragDrop = CodeEdit::dragDropEditing;
    CodeEdit::dragDropEditing = true;
    // Column 2 is inside the selection from 0 to 4 made above, so this check depends on that drag
    // having come first.
    mouse(&edit, QEvent::MouseMove, pointOf(&edit, 0, 2, 1));
    EXPECT_EQ(edit.cursor().shape(), Qt::ArrowCursor) << "inside a selection that drags";
    CodeEdit::dragDropEditing = savedDragDrop;
    mouse(&edit, QEvent::MouseButtonPress, pointOf(&edit, 1, 3, 1));
    mouse(&edit, QEvent::MouseButtonRelease, pointOf(&edit, 1, 3, 1));
    // Still the one request from the drag, as the plain click made no selection.
    EXPECT_EQ(edit.shownAt.size(), 1);

    // A right click with an action of its own suppresses the context menu.
    mouse(&edit, QEvent::MouseButtonPress, pointOf(&edit, 1, 1, 1), Qt::ShiftModifier, Qt::RightButton);
    // Without an action set for Shift and the right button, the click is not marked as handled.
    EXPECT_FALSE(edit.modifierClickHandled);
    environmentSettings()->environmentProjectExplorerShiftPlusRightClickAction->setValue(QStringLiteral("Paste"));
    mouse(&edit, QEvent::MouseButtonPress, pointOf(&edit, 1, 1, 1), Qt::ShiftModifier, Qt::RightButton);
    EXPECT_TRUE(edit.modifierClickHandled);

    // "Go To Method" and "Go To Include" open the editor's menus at the click.
    RezovoPopupMenu methods(&edit);
    methods.addAction(QStringLiteral("main"));
    RezovoPopupMenu includes(&edit);
    includes.addAction(QStringLiteral("stdio.h"));
    edit.functionsMenu = &methods;
    edit.includeFilesMenu = &includes;
    QStringList shown;
    for (RezovoPopupMenu* menu : {&methods, &includes}) {
        QObject::connect(menu, &QMenu::aboutToShow, [&shown, menu] {
            // The cast calls QMenu's own actions() rather than a member of the derived class with
            // the same name.
            shown << static_cast<QMenu*>(menu)->actions().first()->text();
            // aboutToShow comes before the menu is visible, so closing is put off until the event
            // loop runs. If opening the menu blocks in a loop of its own, the timer fires in there
            // and lets the press return.
            QTimer::singleShot(0, menu, &QMenu::close);
        });
    }
    environmentSettings()->environmentProjectExplorerAltPlusLeftClickAction->setValue(QStringLiteral("Go To Method"));
    environmentSettings()->environmentProjectExplorerCtrlPlusMiddleClickAction->setValue(
        QStringLiteral("Go To Include"));
    mouse(&edit, QEvent::MouseButtonPress, pointOf(&edit, 1, 4, 1), Qt::AltModifier);
    EXPECT_EQ(edit.caret, P(1, 4));
    mouse(&edit, QEvent::MouseButtonPress, pointOf(&edit, 0, 2, 1), Qt::ControlModifier, Qt::MiddleButton);
    EXPECT_EQ(shown, QStringList({"main", "stdio.h"}));
    // The menus are destroyed before the editor, as they were created after it. Clearing the
    // pointers keeps the editor from holding menus that no longer exist.
    edit.functionsMenu = nullptr;
    edit.includeFilesMenu = nullptr;
}

// The drag handlers as the drag manager calls them.
class DragTarget : public CodeEdit {
public:
    using CodeEdit::dragLeaveEvent;
};

TEST_F(EditorTest, ALeavingDragGivesTheCaretBack)
{
    DragTarget edit;
    edit.resize(800, 600);
    edit.setLines({"drop here"});
    edit.show();
    edit.caretShown = true;
    // The flags are set by hand to the state during a drag, so no real drag and drop has to run.
    edit.dragInProgress = true;
    QDragLeaveEvent leave;
    edit.dragLeaveEvent(&leave);
    EXPECT_FALSE(edit.dragInProgress);
    EXPECT_TRUE(edit.caretShown);
    EXPECT_TRUE(edit.caretPainted) << "the caret is drawn again at once";
    // Now the caret is hidden and no drag is in progress, as the first call ended it. A second
    // leave must not bring up a caret that was hidden for another reason.
    edit.caretShown = false;
    edit.dragLeaveEvent(&leave);
    EXPECT_FALSE(edit.caretShown) << "nothing without a drag";
}

TEST_F(EditorTest, CtrlClickGoesToTheDefinitionOnlyWhenSetTo)
{
    TemporarySettings settings;
    QObject parent;
    Actions actions(&parent);
    auto edit = makeEditor({"call(value);"});
    QSignalSpy definitions(actions.editGoToDefinition, &QAction::triggered);
    EnvironmentPropertyValue* ctrlLeft = environmentSettings()->environmentProjectExplorerCtrlPlusLeftClickAction;
    // Code 6 reads the setting for Ctrl with the left button. "Default" and a text that names no
    // action both give null, so an unknown value in the settings leaves the click its ordinary
    // meaning.
    const struct {
        const char* value;
        QAction* action;
    } cases[] = {{"Go To Definition", actions.editGoToDefinition},
                 {"Find References", actions.editFindReferences},
                 {"Default", nullptr},
                 {"Bogus", nullptr}};
    for (const auto& c : cases) {
        ctrlLeft->setValue(QLatin1String(c.value));
        EXPECT_EQ(edit->clickAction(6), c.action) << c.value;
    }
    ctrlLeft->setValue(QStringLiteral("Go To Definition"));
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 6, 1), Qt::ControlModifier);
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 6, 1), Qt::ControlModifier);
    EXPECT_EQ(definitions.count(), 1);
    EXPECT_EQ(edit->caret, P(0, 6)) << "the caret goes to the click first";
    // Shift with the left button is no gesture: it extends the selection.
    environmentSettings()->environmentProjectExplorerShiftPlusRightClickAction->setValue(
        QStringLiteral("Go To Definition"));
    // The caret is at column 6 from the click before. Extending it to column 10 of "call(value);"
    // selects "alue".
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 10, 1), Qt::ShiftModifier);
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 10, 1), Qt::ShiftModifier);
    EXPECT_EQ(definitions.count(), 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("alue"));
    // Back to no action: the same Ctrl click that counted once before must now leave the count at
    // 1.
    ctrlLeft->setValue(QStringLiteral("Default"));
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 2, 1), Qt::ControlModifier);
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 2, 1), Qt::ControlModifier);
    EXPECT_EQ(definitions.count(), 1);
}

TEST_F(EditorTest, ProportionalClicksUseTheCharacterMiddle)
{
    auto edit = makeEditor({"iiWWii"});
    // In this font an "i" is much narrower than a "W", so one average width for all columns would
    // put the clicks in the wrong place.
    edit->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // Stops here if the system gave a fixed-pitch font instead, since the rest would then prove
    // nothing about unequal widths.
    ASSERT_FALSE(edit->fixedPitch);
    for (int column = 0; column < 6; ++column) {
        double cell = 0;
        // Returns the left edge and also stores the width of this one character, from which the
        // two test points are worked out.
        const double left = edit->columnX(P(0, column), &cell);
        const int g = edit->gutterWidth();
        const int y = edit->lineY(0) + 2;
        EXPECT_EQ(edit->positionAt(QPoint(int(g + left + cell * 0.25), y)), P(0, column)) << column;
        // The extra 0.5 makes up for cutting to whole pixels, so narrow letters stay clearly right
        // of their middle. For the last column, 5, the answer is 6, the end of the line.
        EXPECT_EQ(edit->positionAt(QPoint(int(g + left + cell * 0.75 + 0.5), y)), P(0, column + 1)) << column;
    }
}

// A string followed by plain text: the tokenizer writes an escape back to
// style 0, whose 0 code unit is no end of the line.
TEST_F(EditorTest, TextAfterAnEscapeToStyleZeroIsMeasuredClickedAndPainted)
{
    auto edit = makeEditor({"\"a\" bbbbbbbb"});
    CountingTokenizer tokenizer;
    edit->setParser(&tokenizer);
    edit->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    ASSERT_FALSE(edit->fixedPitch);
    const QFontMetricsF metrics(edit->styleFonts[0]);
    // Columns 8 to 12 cover four of the b's, so their distance must be four times the width of a
    // "b" in the font of style 0.
    EXPECT_NEAR(edit->columnX(P(0, 12)) - edit->columnX(P(0, 8)), 4 * metrics.horizontalAdvance(QLatin1Char('b')), 0.5);
    // Two columns among the b's, and 12, the end of the line.
    for (int column : {5, 9, 12}) {
        double cell = 0;
        const double left = edit->columnX(P(0, column), &cell);
        EXPECT_EQ(edit->positionAt(QPoint(int(edit->gutterWidth() + left + cell * 0.25), edit->lineY(0) + 2)),
                  P(0, column));
    }
    edit->resize(600, 200);
    const QImage image = edit->grab().toImage();
    // Taken near the right edge at half the height of the line, well past the text, so it shows
    // the bare background.
    const QColor background = image.pixelColor(edit->width() - 30, edit->lineY(0) + edit->lineHeight / 2);
    const int from = int(edit->gutterWidth() + edit->columnX(P(0, 5)));
    const int to = int(edit->gutterWidth() + edit->columnX(P(0, 13)));
    int inked = 0;
    for (int x = from; x < to; ++x) {
        // Adds 1 for every pixel that differs from the background. Only a rough minimum is asked
        // for, since the exact number depends on how the font is drawn.
        for (int y = edit->lineY(0); y < edit->lineY(0) + edit->lineHeight; ++y)
            inked += image.pixelColor(x, y) != background;
    }
    EXPECT_GT(inked, 20) << "the b's are drawn";
    // The tokenizer was created after the editor and is destroyed first, so it has to be detached
    // while both still exist.
    edit->setParser(nullptr);
}

} // namespace
