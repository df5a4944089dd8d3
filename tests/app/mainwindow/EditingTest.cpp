// The undo and redo drop-downs and texts, the history list's hover and
// release, and the margin tips.

#include "DocumentTestSupport.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/UndoWidget.h"
#include "gui/commands/Actions.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace doctest {
namespace {

class BreakpointTips : public DebugViewsService {
public:
    QString breakpointTipText(const Path&, int line) const override
    {
        return line == 4 ? QStringLiteral("Breakpoint at line 4") : QString();
    }
};

class EditingTest : public DocumentWindowTest {
protected:
    // A document with three named steps, focused.
    TextDocument* editedDocument()
    {
        TextDocument* text = textOf(window->newTextEditor(QStringLiteral("File%1.txt"))->editWidget());
        text->setFocus();
        // The text goes from "" to "a", "ab" and "b", so the undo names read Cut, Paste, Typing
        // from the newest down.
        text->step(QStringLiteral("Typing"), QStringLiteral("a"));
        text->step(QStringLiteral("Paste"), QStringLiteral("ab"));
        text->step(QStringLiteral("Cut"), QStringLiteral("b"));
        return text;
    }
    // Emits the menu's signal by hand, which lets the window prepare the history list without a
    // popup on screen. The result is null if the history widget is of another class.
    QUndoWidget* openUndoMenu()
    {
        emit window->undoButton()->menu()->aboutToShow();
        return qobject_cast<QUndoWidget*>(window->undoHistoryWidget());
    }
    QString menuText(const char* name) { return action(name)->menuText(); }
};

TEST_F(EditingTest, ChoosingAnEntryUndoesDownToIt)
{
    TextDocument* text = editedDocument();
    QUndoWidget* history = openUndoMenu();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->listBox()->count(), 3);
    EXPECT_EQ(history->listBox()->text(0).toStdString(), "Cut");
    EXPECT_EQ(history->listBox()->text(2).toStdString(), "Typing");
    // Rows count from the newest step at 0, so choosing row 2 undoes three steps and leaves the
    // text empty.
    emit history->listBox()->selected(2);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_EQ(text->redoNames().size(), 3);

    emit window->redoButton()->menu()->aboutToShow();
    auto* redo = qobject_cast<QUndoWidget*>(window->redoHistoryWidget());
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->label()->text().toStdString(), "Redo 1 Action");
    // Undoing put Typing back on top of the redo list, so row 0 redoes that one step and gives "a"
    // rather than the final "b".
    emit redo->listBox()->selected(0);
    EXPECT_EQ(text->toPlainText().toStdString(), "a");

    // Without a code editor the menu keeps what it showed and nothing is undone.
    text->clearFocus();
    QWidget* other = new QWidget(window.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->setFocus();
    // Focus has already moved to the other widget, so the window is left with no code editor to
    // ask.
    delete text;
    EXPECT_EQ(openUndoMenu(), history);
    // Called by name as a slot. There is no text left to compare, so the check is that the call
    // returns normally.
    QMetaObject::invokeMethod(window.get(), "undoMultiple", Q_ARG(int, 1));
}

TEST_F(EditingTest, UndoAndRedoTextsNameTheNextStep)
{
    TextDocument* text = textOf(window->newTextEditor(QStringLiteral("File%1.txt"))->editWidget());
    text->setFocus();
    // The action texts are refreshed by this call, so the test repeats it after each change to the
    // steps.
    window->updateEditInfo(text);
    EXPECT_EQ(menuText("EditUndo").toStdString(), "Can't &Undo");
    EXPECT_EQ(action("EditUndo")->toolTip().toStdString(), "Can't undo");
    EXPECT_FALSE(window->undoButton()->isEnabled());

    text->step(QStringLiteral("Typing"), QStringLiteral("abc"));
    text->step(QStringLiteral("Cut"), QStringLiteral("a"));
    window->updateEditInfo(text);
    EXPECT_EQ(menuText("EditUndo").toStdString(), "&Undo Cut");
    EXPECT_EQ(menuText("EditRedo").toStdString(), "Can't &Redo");
    EXPECT_EQ(window->undoButton()->toolTip().toStdString(), "Undo Cut");
    EXPECT_TRUE(window->undoButton()->isEnabled());

    // Moves Cut to the redo list, which makes Typing the next step to undo and gives both buttons
    // something to do.
    text->undo();
    window->updateEditInfo(text);
    EXPECT_EQ(menuText("EditUndo").toStdString(), "&Undo Typing");
    EXPECT_EQ(menuText("EditRedo").toStdString(), "&Redo Cut");
    EXPECT_TRUE(window->redoButton()->isEnabled());

    // No editor: only the caret field changes.
    window->updateEditInfo(nullptr);
    // Still the state from the update before, since a null editor leaves the buttons and menu
    // texts alone.
    EXPECT_TRUE(window->undoButton()->isEnabled());
    EXPECT_EQ(menuText("EditUndo").toStdString(), "&Undo Typing");
}

TEST_F(EditingTest, HoverSelectsDownToTheRowAndOnlyALeftReleaseChooses)
{
    auto* menu = new QMenu(window.get());
    QUndoWidget history(menu, QStringLiteral("Redo"));
    EXPECT_EQ(history.label()->text().toStdString(), "Redo 1 Action");
    QUndoWidget undo(menu, QStringLiteral("Undo"));
    // Filled by hand, newest first, so the widget is tested without a document behind it.
    undo.listBox()->insertStringList({"Cut", "Typing", "Paste", "Delete"});
    undo.resize(170, 300);
    undo.show();
    QMyListBox* list = undo.listBox();
    QSignalSpy chosen(list, QOverload<int>::of(&Q3ListBox::selected));
    // The qualified call picks the item() of QListWidget, which returns the item object that
    // visualItemRect() takes.
    const QPoint third = list->visualItemRect(list->QListWidget::item(2)).center();

    // A move with no button held, sent to the viewport because that is where an item view receives
    // its mouse events.
    QMouseEvent move(QEvent::MouseMove, third, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    // Hovering over row 2 selects rows 0 to 2, which the label counts as three actions. Row 3
    // stays out.
    EXPECT_TRUE(list->isSelected(0) && list->isSelected(1) && list->isSelected(2));
    EXPECT_FALSE(list->isSelected(3));
    EXPECT_EQ(undo.label()->text().toStdString(), "Undo 3 Actions");

    // Shown first so that the two releases can be told apart: the right one must leave the menu
    // open and the left one must close it.
    menu->show();
    QMouseEvent right(QEvent::MouseButtonRelease, third, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &right);
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_TRUE(menu->isVisible());

    QMouseEvent left(QEvent::MouseButtonRelease, third, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &left);
    ASSERT_EQ(chosen.size(), 1);
    // The signal carries the row under the mouse, not the number of actions, which would be 3.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(EditingTest, MarginTipPrefersTheBreakpoint)
{
    BreakpointTips tips;
    services().setDebugViews(&tips);
    TextDocument* text = textOf(window->newTextEditor(QStringLiteral("File%1.txt"))->editWidget());
    window->marginTipRequested(text, 3);
    EXPECT_EQ(text->marginTip.toStdString(), "Breakpoint at line 4");
    text->marginTip.clear();
    window->marginTipRequested(text, 5);
    EXPECT_TRUE(text->marginTip.isEmpty());
    // A request without an editor must be accepted and do nothing harmful; there is no result to
    // compare.
    window->marginTipRequested(nullptr, 3);
}

} // namespace
} // namespace doctest
