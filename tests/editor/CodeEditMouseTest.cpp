// Mouse presses, drags and double clicks.
#include "EditorTestSupport.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

using P = CodeBufferPosition;

// Records gutter presses instead of opening margin menus.
class MarginRecorder : public CodeEdit {
public:
    void marginPressed(int line, QMouseEvent* event) override
    {
        (void)event;
        lines << line;
    }
    QList<int> lines;
};

void mouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// The widget point of a display column's left edge on a line, plus dx.
QPoint pointOf(CodeEdit* edit, int line, int column, double dx)
{
    return QPoint(int(edit->gutterWidth() + edit->columnX(P(line, column)) + dx), edit->lineY(line) + 2);
}

TEST_F(EditorTest, ClicksPlaceTheCaretByTheCharacterMiddle)
{
    auto edit = makeEditor({"abcdef", "foo_bar = baz"});
    const double w = edit->spaceWidth;
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 2, w * 0.7));
    EXPECT_EQ(edit->caret, P(0, 3)) << "right of the middle goes after the character";
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 2, w * 0.7));
    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 0, 2, w * 0.3));
    EXPECT_EQ(edit->caret, P(0, 2));
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 0, 2, w * 0.3));

    mouse(edit.get(), QEvent::MouseButtonPress, pointOf(edit.get(), 1, 5, 1), Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("cdef\nfoo_b")) << "Shift-click extends";
    mouse(edit.get(), QEvent::MouseButtonRelease, pointOf(edit.get(), 1, 5, 1));

    mouse(edit.get(), QEvent::MouseButtonDblClick, pointOf(edit.get(), 1, 2, 1));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("foo_bar"));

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
    edit.setCaretPosition(P(0, 2));
    mouse(&edit, QEvent::MouseButtonPress, QPoint(3, edit.lineY(2) + 2));
    EXPECT_EQ(edit.lines, QList<int>({2}));
    EXPECT_EQ(edit.caret, P(0, 2));
}

} // namespace
