// The application-wide input filter: the GUI-update timer and focus
// tracking, the editor's popups and Escape, the numeric keypad, modifier
// flags, the minimise state and the refresh on activation.

#include "MainWindowTestSupport.h"
#include "gui/core/ToolkitInterfaces.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>

namespace windowtest {
namespace {

// The editor's tip label and completion popup as flags.
class PopupState : public CodeEditorService {
public:
    // Hiding only clears a flag. A test sets the flags by hand and reads them back to learn which
    // popup the filter closed.
    void hideTipLabel() override { tip = false; }
    bool tipLabelVisible() const override { return tip; }
    void hideSuggestionPopup() override { suggestion = false; }
    bool suggestionPopupVisible() const override { return suggestion; }
    bool tip = false;
    bool suggestion = false;
};

// Counts the refreshes of the open editors.
class RefreshCountingWindow : public PlainRezovoWindow {
public:
    // Counts instead of calling the base, so the tests can tell how many refreshes really ran and
    // not just how many were asked for.
    void refreshEditors() override { ++refreshes; }
    using RezovoWindow::windowActivationChange;
    int refreshes = 0;
};

// Both bases matter: QLineEdit lets the object stand in a chain of parent widgets, and
// LocateInterface is what the window looks for there. The methods stay empty because the test only
// compares which object was found.
class LocateTarget : public QLineEdit, public LocateInterface {
public:
    using QLineEdit::QLineEdit;
    void locateNext() override {}
    void locatePrevious() override {}
};

// Starts each test with a window in the Idle state, its display on and the popup flags registered
// as the code editor service. Events go out through sendEvent(), which runs the application's
// event filters before the widget and returns when all is done, so results can be checked on the
// next line.
class InputFilterTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Registered by address, so the flags are a member of the fixture and outlive the test
        // body that works with them.
        services().setCodeEditor(&popups);
        makeWindow(true);
        window->setDisplayEnabled(true);
        window->setState(RezovoWindow::Idle);
    }
    // Sends the event directly instead of calling setFocus(). It does not depend on the window
    // being active, and it arrives again when the same widget is named twice, which setFocus()
    // would not do.
    void focusIn(QWidget* widget)
    {
        QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(widget, &event);
    }
    // The result is true both when the filter swallows the key and when a widget on the way up the
    // parents accepts it. It does not tell the two apart, so the Escape test also reads the popup
    // flags.
    bool key(QWidget* widget, int code, Qt::KeyboardModifiers modifiers, QEvent::Type type = QEvent::KeyPress)
    {
        QKeyEvent event(type, code, modifiers);
        QCoreApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }
    PopupState popups;
};

TEST_F(InputFilterTest, FocusRestartsTheTimerExceptInDialogsMenusAndPopups)
{
    auto* edit = new QLineEdit(window.get());
    // Stopped first, so that an active timer afterwards can only come from the focus event.
    window->guiUpdateTimer()->stop();
    focusIn(edit);
    EXPECT_TRUE(window->guiUpdateTimer()->isActive());
    EXPECT_EQ(window->guiUpdateTimer()->interval(), 200);

    window->guiUpdateTimer()->stop();
    // The dialog is a child of the window, yet focus inside it must leave the timer alone: what
    // counts is the dialog around the widget, not the main window above it.
    QDialog dialog(window.get());
    focusIn(new QLineEdit(&dialog));
    EXPECT_FALSE(window->guiUpdateTimer()->isActive());
    focusIn(window->menuBar());
    EXPECT_FALSE(window->guiUpdateTimer()->isActive());

    QMenu popup(window.get());
    popup.addAction(QStringLiteral("entry"));
    // exec() blocks in an event loop of its own. The zero timer fires inside that loop, so the
    // focus event reaches the same line edit that restarted the timer above, this time with a menu
    // open. Closing the menu there ends exec(); without it the test would hang.
    QTimer::singleShot(0, [&] {
        focusIn(edit);
        popup.close();
    });
    popup.exec(QPoint(5, 5));
    EXPECT_FALSE(window->guiUpdateTimer()->isActive());
}

TEST_F(InputFilterTest, CodeEditorChangesAndTheActivationList)
{
    int changes = 0;
    CodeDocument* last = nullptr;
    // Keeps the last announced editor besides the count, because the destruction check below needs
    // to see that a null pointer was sent.
    QObject::connect(window.get(), &RezovoWindow::currentCodeEditChanged, [&](CodeDocument* edit) {
        ++changes;
        last = edit;
    });
    auto* first = new TestCodeDocument(QStringLiteral("/tmp/one.c"), window.get());
    auto* second = new TestCodeDocument(QStringLiteral("/tmp/two.c"), window.get());
    auto* disassembly = new TestCodeDocument(QStringLiteral("/tmp/prog.elf"), window.get());
    // Set before the first focus event, since the kind decides whether the editor enters the
    // activation list.
    disassembly->kind = CodeDocument::DisassemblyEditor;
    focusIn(first);
    focusIn(first);
    // Focusing the editor that is already current announces nothing: two events, one change.
    EXPECT_EQ(changes, 1);
    focusIn(second);
    focusIn(first);
    focusIn(disassembly);
    // Second, first and disassembly each differ from the editor before them, so the count goes
    // from 1 to 4.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(window->currentCodeEdit(), static_cast<CodeDocument*>(disassembly));
    // The most recently focused editor comes first. The disassembly editor became current but is
    // left out of the list.
    EXPECT_EQ(window->activationList(), (QList<QWidget*>{first, second}));

    // A destroyed current editor is announced as none.
    delete disassembly;
    window->addEditor(first);
    window->addEditor(second);
    focusIn(second);
    // Cleared after the focus event, so that only the destruction is counted.
    changes = 0;
    delete second;
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(last, nullptr);
    // The destroyed editor leaves the list. The remaining one is not announced as its successor:
    // the single change carried null.
    EXPECT_EQ(window->activationList(), QList<QWidget*>{first});
}

TEST_F(InputFilterTest, EscapeClosesTheTipThenTheSuggestionsThenPassesOn)
{
    auto* edit = new QLineEdit(window.get());
    popups.tip = true;
    popups.suggestion = true;
    // One press closes one popup. With both open the tip goes first and the suggestions must
    // survive until the next press.
    EXPECT_TRUE(key(edit, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(popups.tip);
    EXPECT_TRUE(popups.suggestion);
    EXPECT_TRUE(key(edit, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(popups.suggestion);
    // Past the filter the key reaches the main window, which takes it to
    // focus the document.
    EXPECT_TRUE(key(edit, Qt::Key_Escape, Qt::NoModifier));

    // A press outside popups and tool windows closes both.
    popups.tip = true;
    // Both are raised again because the Escape presses cleared them. Unlike Escape, a single mouse
    // press has to clear the two together.
    popups.suggestion = true;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    EXPECT_FALSE(popups.tip);
    EXPECT_FALSE(popups.suggestion);
}

TEST_F(InputFilterTest, KeypadPlusAndMinusFollowTheTableOnlyWithExactModifiers)
{
    auto* edit = new QLineEdit(window.get());
    // A null action means that the key must fire none of the four actions.
    struct Row {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* action;
    };
    // The last two rows are the near misses: keypad plus with Control, which adds a modifier that
    // the table does not know, and a minus without the keypad modifier, which is the key of the
    // main block.
    const Row rows[] = {
        {Qt::Key_Plus, Qt::KeypadModifier, "EditCopyLines"},
        {Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier, "EditCopyLinesAppend"},
        {Qt::Key_Minus, Qt::KeypadModifier, "EditCutLines"},
        {Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier, "EditCutLinesAppend"},
        {Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, nullptr},
        {Qt::Key_Minus, Qt::NoModifier, nullptr},
    };
    const char* const names[] = {"EditCopyLines", "EditCopyLinesAppend", "EditCutLines", "EditCutLinesAppend"};
    // With the setting off even the four rows that name an action must stay silent, so the same
    // table serves for both passes.
    for (bool enabled : {true, false}) {
        setting("Text Editor/Numeric Keypad Enabled")->setBoolValue(enabled);
        for (const Row& row : rows) {
            QMap<QString, int> fired;
            QList<QMetaObject::Connection> connections;
            // All four actions are watched on every press, so that a wrong action shows up as well
            // as a missing one.
            for (const char* name : names)
                connections.append(QObject::connect(action(name), &Q3Action::activated,
                                                    [&fired, name] { ++fired[QString::fromLatin1(name)]; }));
            key(edit, row.key, row.modifiers);
            // The lambdas hold a reference to the map of this pass, which dies at the end of the
            // loop body. A connection left in place would write to a dead map on the next key.
            for (const QMetaObject::Connection& connection : connections)
                QObject::disconnect(connection);
            // The whole map is compared. For keypad plus it must be exactly EditCopyLines with 1,
            // so a second action or a double activation fails too.
            if (enabled && row.action)
                EXPECT_EQ(fired, (QMap<QString, int>{{QString::fromLatin1(row.action), 1}})) << row.action;
            else
                EXPECT_TRUE(fired.isEmpty()) << enabled << " " << int(row.modifiers);
        }
    }
}

TEST_F(InputFilterTest, ControlAndSwitchModifierFlagsFollowTheKeys)
{
    auto* edit = new QLineEdit(window.get());
    // Gives the action a known shortcut with Alt in it. The switch flag is then expected to follow
    // Alt and to ignore Control.
    action("EditorNext")->setAccel(QKeySequence(Qt::ALT + Qt::Key_Right));
    key(edit, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(window->controlKeyDown());
    EXPECT_FALSE(window->switchModifierDown());
    key(edit, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(window->switchModifierDown());
    // A release carries the modifiers that remain once the key is up, hence NoModifier here while
    // the presses name their own modifier.
    key(edit, Qt::Key_Alt, Qt::NoModifier, QEvent::KeyRelease);
    key(edit, Qt::Key_Control, Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_FALSE(window->controlKeyDown());
    EXPECT_FALSE(window->switchModifierDown());
}

TEST_F(InputFilterTest, MinimisingDisablesMinimizeAndZoom)
{
    // The offscreen platform keeps shown windows normal: the state of a
    // window not shown yet changes as asked.
    window->setWindowState(Qt::WindowMinimized);
    // Stops the test if the platform refused the state, since the checks on the actions would then
    // mean nothing.
    ASSERT_TRUE(window->isMinimized());
    EXPECT_FALSE(action("MinimizeRezovo")->isEnabled());
    EXPECT_FALSE(action("ZoomRezovo")->isEnabled());
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(action("MinimizeRezovo")->isEnabled());
    EXPECT_TRUE(action("ZoomRezovo")->isEnabled());
}

TEST_F(InputFilterTest, TheLocateTargetIsTheNearestLocateInterface)
{
    auto* target = new LocateTarget(window.get());
    // A plain widget without the interface, so the target can only be found by climbing to its
    // parent.
    auto* child = new QWidget(target);
    focusIn(child);
    EXPECT_EQ(window->locateTarget(), static_cast<LocateInterface*>(target));
    // Focus on a widget that offers no locate interface keeps the earlier target instead of
    // clearing it.
    focusIn(new QLineEdit(window.get()));
    EXPECT_EQ(window->locateTarget(), static_cast<LocateInterface*>(target));
}

TEST_F(InputFilterTest, NestedActivationSchedulesOneRefresh)
{
    auto* main = new RefreshCountingWindow;
    // Replaces the window of SetUp() and takes ownership. The raw pointer stays in use because it
    // gives access to the counter and to the activation method made public above.
    window.reset(main);
    main->windowActivationChange(false);
    main->windowActivationChange(false);
    // Already active before: nothing to check.
    main->windowActivationChange(true);
    // The refresh is queued, not run inside the call. Two activations before the queue is
    // processed must end in a single refresh.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->refreshes, 1);
    // Once the queued refresh has run, a new activation must be able to schedule the next one,
    // which takes the count from 1 to 2.
    main->windowActivationChange(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->refreshes, 2);
}

} // namespace
} // namespace windowtest
