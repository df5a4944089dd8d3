// Bookmark commands, the text size and the mouse wheel.
#include "EditorTestSupport.h"

#include "tests/editor/tokenizers/TemporarySettings.h"

#include "app/services/Services.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoSlider.h"

#include <QApplication>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

namespace {

using P = CodeBufferPosition;

// Records the bookmarks the editor adds and removes.
class RecordingSearch : public SearchService {
public:
    void addBookmark(const QString& file, int line, int column, int number, int fill) override
    {
        (void)file;
        (void)column;
        (void)number;
        calls << QStringLiteral("add %1 %2").arg(line).arg(fill);
    }
    void removeBookmark(const QString& file, int line) override
    {
        (void)file;
        calls << QStringLiteral("remove %1").arg(line);
    }
    QStringList calls;
};

class ViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The service holds the address of a member of this fixture, so TearDown takes it out
        // again before the fixture goes away.
        services().setSearch(&search);
    }
    void TearDown() override
    {
        services().setSearch(nullptr);
        EditorTest::TearDown();
    }
    RecordingSearch search;
};

QStringList tenLines()
{
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

TEST_F(ViewTest, BookmarkNavigationWrapsAndTogglingReachesTheWindow)
{
    auto edit = makeEditor(tenLines());
    edit->setLineBookmark(3, 5);
    edit->setLineBookmark(8, 5);
    edit->setCaretPosition(P(8, 4));
    edit->bookmarkNext();
    EXPECT_EQ(edit->caret, P(3, 0));
    edit->setCaretPosition(P(8, 4));
    edit->bookmarkPrev();
    EXPECT_EQ(edit->caret, P(3, 0));
    edit->bookmarkPrev();
    EXPECT_EQ(edit->caret, P(8, 0)) << "wraps to the last";

    edit->setSelection(CodeEditSelection(P(5, 0), P(6, 2)), true);
    edit->bookmarkFirst();
    EXPECT_EQ(edit->caret, P(3, 0));
    EXPECT_TRUE(edit->hasSelection()) << "first keeps the selection";

    edit->bookmarkClearAll();
    EXPECT_EQ(edit->nextBookmarkedLine(0, 1), -1);
    EXPECT_FALSE(edit->canUndo()) << "clearing marks is no edit";

    edit->setLineBookmark(4, 5);
    edit->setCaretPosition(P(4, 3));
    edit->bookmarkNext();
    EXPECT_EQ(edit->caret, P(4, 0)) << "a single bookmark is its own next";

    edit->setCaretPosition(P(2, 0));
    edit->bookmarkToggle(7);
    edit->bookmarkToggle(7);
    // The list is the whole record since SetUp. The setLineBookmark calls and bookmarkClearAll
    // above left no entry in it, so what reaches the service here comes from the two toggles.
    EXPECT_EQ(search.calls, QStringList({"add 2 7", "remove 2"}));
    EXPECT_EQ(edit->nextBookmarkedLine(2, 1), 4);

    search.calls.clear();
    edit->options.virtualSpace = true;
    edit->setCaretPosition(P(20, 0), true);
    edit->bookmarkToggle(7);
    EXPECT_TRUE(search.calls.isEmpty()) << "no bookmark for a line that does not exist";
}

// The error mark of a failed load goes on the 1-based line, nowhere for a
// line the document does not have, and is no edit.
TEST_F(ViewTest, ErrorMarkGoesOnTheOneBasedLine)
{
    auto edit = makeEditor(tenLines());
    // Of these four, 4 alone lies within 1 to 10, and it marks index 3. The others fall just
    // before the first line, just after the last one, and below zero.
    for (int line : {4, 0, 11, -1})
        edit->markErrorLine(line);
    // The flags are masked so that other bits of a line do not matter. Checking all ten lines also
    // catches a mark that went to a neighbour, such as index 4.
    for (int line = 0; line < 10; ++line)
        EXPECT_EQ(edit->document.lineFlags(line) & CodeEditLine::ErrorMark, line == 3 ? CodeEditLine::ErrorMark : 0)
            << line;
    EXPECT_FALSE(edit->canUndo());
}

TEST_F(ViewTest, TextSizeStaysWithinItsLimits)
{
    auto edit = makeEditor({"x"});
    QFont font = edit->textFont;
    font.setPointSize(36);
    edit->setFont(font);
    // The step has no room above 36 and leaves the size alone, yet the editor still counts as
    // having a size of its own.
    edit->increaseTextSize();
    EXPECT_EQ(edit->textFont.pointSize(), 36);
    EXPECT_TRUE(edit->textSizeChanged);
    font.setPointSize(6);
    edit->setFont(font);
    edit->decreaseTextSize();
    EXPECT_EQ(edit->textFont.pointSize(), 6);
    // Restoring clears the flag that the steps set, so the editor no longer holds a size of its
    // own.
    edit->restoreTextSize();
    EXPECT_FALSE(edit->textSizeChanged);
}

void wheel(CodeEdit* edit, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool* accepted = nullptr)
{
    // The delta goes in as the vertical angle delta and the pixel delta stays empty, as with a
    // plain mouse wheel, where 120 is one notch. A negative delta scrolls towards the end of the
    // document.
    QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the event's accepted flag is final when it is read
    // below.
    QApplication::sendEvent(edit, &event);
    if (accepted)
        *accepted = event.isAccepted();
}

TEST_F(ViewTest, WheelScrollsByTheRemainderAndPagesWithAlt)
{
    // With 500 lines and 20 in view, none of the steps below comes near the end of the document,
    // where the top line would stop.
    auto edit = makeEditor(QVector<QString>(500, QStringLiteral("x")).toList(), 20);
    struct Step {
        int linesPerNotch;
        int delta;
        int top;
    };
    // Each step names the lines per notch, the delta and the top line expected after it. At 3
    // lines, -60 is a line and a half: the top goes to 1 and the half is kept, so the second -60
    // reaches 3. At 1 line, -10 is a twelfth, and the top moves at the twelfth event.
    const QList<QList<Step>> runs = {
        {{3, -60, 1}, {3, -60, 3}},
        {{1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 0},
         {1, -10, 1}},
    };
    // This setting belongs to the whole application, so it is put back after the loop. The loop
    // uses EXPECT and not ASSERT, so a failed step does not leave the test before that happens.
    const int saved = QApplication::wheelScrollLines();
    for (const QList<Step>& run : runs) {
        edit->setTopLine(0);
        // A fraction left by the run before would shift the steps of this one.
        edit->wheelRemainder = 0;
        int i = 0;
        for (const Step& step : run) {
            QApplication::setWheelScrollLines(step.linesPerNotch);
            wheel(edit.get(), step.delta);
            EXPECT_EQ(edit->topLine(), step.top) << "event " << i++;
        }
    }
    QApplication::setWheelScrollLines(saved);

    edit->setTopLine(0);
    wheel(edit.get(), -120, Qt::AltModifier);
    EXPECT_GT(edit->topLine(), 10) << "Alt pages";

    bool accepted = true;
    const int top = edit->topLine();
    wheel(edit.get(), 120, Qt::ControlModifier, &accepted);
    EXPECT_FALSE(accepted) << "without the setting Control+wheel goes to the parent";
    EXPECT_EQ(edit->topLine(), top);
}

TEST_F(ViewTest, ControlWheelOpensTheSizePopupAndMenuStepsLeaveTheSetting)
{
    TemporarySettings settings;
    EnvironmentSettings* store = environmentSettings();
    store->textEditorMouseWheelAdjustsFontSize->setValue(QStringLiteral("Yes"));
    // The checks on the first wheel step are relative to the size read here, so they hold whatever
    // size the store gives.
    const QFont tenPoint = store->textEditorFont->fontValue(monospaceFont(10));
    auto edit = makeEditor({"x"});
    edit->applySettings();
    edit->show();
    ASSERT_EQ(edit->textFont.pointSize(), tenPoint.pointSize());

    // Control+wheel: the popup opens and its slider follows the local size;
    // the setting stays as it was.
    bool accepted = false;
    wheel(edit.get(), 120, Qt::ControlModifier, &accepted);
    EXPECT_TRUE(accepted);
    RezovoSlider* popup = edit->textSizePopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), "TextSizePopup");
    EXPECT_TRUE(popup->isVisible());
    QSlider* slider = popup->slider();
    EXPECT_EQ(slider->minimum(), 6);
    EXPECT_EQ(slider->maximum(), 36);
    EXPECT_EQ(slider->pageStep(), 3);
    EXPECT_EQ(slider->value(), tenPoint.pointSize() + 1);
    EXPECT_EQ(edit->textFont.pointSize(), tenPoint.pointSize() + 1);
    // One notch adds a point to the editor's font and to the slider, but the stored size must be
    // the one read at the start.
    EXPECT_EQ(store->textEditorFont->fontValue(monospaceFont(10)).pointSize(), tenPoint.pointSize());
    slider->setValue(14);
    EXPECT_EQ(edit->textFont.pointSize(), 14) << "the slider sets the size";

    // Its save button makes the size the environment's font and closes it.
    QToolButton* save = nullptr;
    // The button is found by its tooltip, so a change of that text makes save stay null and the
    // test stop at the assertion below.
    for (QToolButton* button : popup->findChildren<QToolButton*>()) {
        if (button->toolTip() == "Make text size change permanent")
            save = button;
    }
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(QApplication::activePopupWidget(), popup);
    save->click();
    EXPECT_EQ(store->textEditorFont->fontValue(monospaceFont(10)).pointSize(), 14);
    // No event loop runs here, so the posted deletion has to be delivered by hand. After this the
    // raw popup, slider and save pointers must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edit->textSizePopup.isNull()) << "closing deletes the popup";
    edit->saveTextSize();
    EXPECT_EQ(store->textEditorFont->fontValue(monospaceFont(10)).pointSize(), 14) << "nothing without a popup";

    // A menu step stores the setting; the editor then keeps its size while
    // the setting changes, until it is restored.
    edit->decreaseTextSize();
    // The size was 14 when saved, so one step down gives 13. Unlike Control+wheel, this step
    // writes it to the store at once.
    EXPECT_EQ(store->textEditorFont->fontValue(monospaceFont(10)).pointSize(), 13);
    EXPECT_TRUE(edit->textSizeChanged);
    QFont other = tenPoint;
    other.setPointSize(20);
    store->textEditorFont->setFontValue(other);
    // The store says 20, but the editor has a size of its own and applySettings leaves it at 13.
    // restoreTextSize then picks up the 20.
    edit->applySettings();
    EXPECT_EQ(edit->textFont.pointSize(), 13);
    edit->restoreTextSize();
    EXPECT_EQ(edit->textFont.pointSize(), 20);
    other.setPointSize(9);
    store->textEditorFont->setFontValue(other);
    // With the flag cleared by the restore, the same call now takes the new size over.
    edit->applySettings();
    EXPECT_EQ(edit->textFont.pointSize(), 9) << "following the setting again";
}

} // namespace
