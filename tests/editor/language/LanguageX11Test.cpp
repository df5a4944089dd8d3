// Completion and tips under real input through the X server: typing opens
// the popup, Down and Return or Tab accept, Control held fades it, and the
// mouse resting on an expression shows its tip. The clang interface is the
// scripted one; the real server's answers are checked offscreen.
#include "ScriptedClang.h"

#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/tokenizers/TemporarySettings.h"

#include "GuiTestSupport.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "editor/language/SuggestionPopup.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"

#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolTip>

namespace {

using P = CodeBufferPosition;

// Overrides only the state query. The data tip test installs it as the main window interface and
// takes it out before its checks, because the object lives on that test's stack.
class DebuggingWindow : public MainWindowInterface {
public:
    int environmentState() const override { return 3; }
};

// The fixture owns the scripted clang and the frame. The editor is a child of the frame, so edit
// is a plain pointer that is not deleted here.
class LanguageX11 : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // xdotool talks to an X server, so under another Qt platform no key would arrive. A fatal
        // failure in SetUp makes GoogleTest skip the test body.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        environmentSettings()->textEditorSuggestCompletionWhileTyping->setValue(QStringLiteral("Yes"));
        // With template suggestions off the list is expected to hold just the scripted names,
        // which the row numbers used by the tests rely on.
        environmentSettings()->textEditorTemplateSuggestions->setValue(QStringLiteral("No"));
        g_clangInterface = &clang;
        // The order matters: the tests address rows by index, with BRR as row 1, IDR as row 3 and
        // ODR as row 4.
        clang.completions = {ScriptedCompletion(QStringLiteral("AFR")), ScriptedCompletion(QStringLiteral("BRR")),
                             ScriptedCompletion(QStringLiteral("BSRR")), ScriptedCompletion(QStringLiteral("IDR")),
                             ScriptedCompletion(QStringLiteral("ODR"))};
        // Inside a main window the editor has its tip helper.
        frame.resize(800, 500);
        frame.move(0, 0);
        edit = new CodeEdit(&frame);
        frame.setCentralWidget(edit);
        edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        edit->setPath(Path(QStringLiteral("/tmp/x11.c")), false);
        edit->setLines({QStringLiteral("int main(void)"), QStringLiteral("{"), QStringLiteral("    "),
                        QStringLiteral("    x = a.b->c;"), QStringLiteral("}")});
        frame.show();
        // Positions are mapped to the screen for xdotool, so the window must be up before the
        // first click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        gui::Xdotool focus;
        focus.moveTo(at(2, 4)).click(1).sleep(200);
        ASSERT_TRUE(focus.run());
        QTest::qWait(100);
    }
    void TearDown() override
    {
        // The popup is closed and its deferred deletion carried out while the editor and the
        // scripted clang still exist, so nothing of it is left for the next test.
        CodeEdit::closeSuggestions();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global must stop pointing at clang before the fixture is destroyed, which happens
        // only after TearDown.
        g_clangInterface = nullptr;
        EditorTest::TearDown();
    }
    // Screen position of a zero-based line and column. The extra 2 and 3 pixels move the point off
    // the edge and into the character cell, so that it does not land on the neighbour.
    QPoint at(int line, int column) const
    {
        return edit->mapToGlobal(
            QPoint(int(edit->gutterWidth() + edit->columnX(P(line, column)) + 2), edit->lineY(line) + 3));
    }
    // The screen around the frame: the popup and the tip are windows of their own.
    void screenshot(const QString& name) const
    {
        // Adds 200 pixels below the frame, where a popup or tip may hang over the edge. Grabbing
        // window 0 takes the screen itself, so these separate windows are in the picture.
        const QRect area = frame.frameGeometry().adjusted(0, 0, 0, 200);
        gui::saveScreenshot(
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(),
            name);
    }
    // Null when no popup is open, so a test must wait for one before using the result.
    SuggestionPopup* popup() const { return qobject_cast<SuggestionPopup*>(CodeEdit::currentSuggestionPopup.data()); }
    bool waitForPopup()
    {
        // Waits at most 100 times 20 ms, two seconds. The popup is looked up afresh on each turn,
        // since qWait runs the event loop in which it may appear or be replaced.
        for (int i = 0; i < 100 && !(popup() && popup()->isVisible()); ++i)
            QTest::qWait(20);
        return popup() && popup()->isVisible();
    }

    TemporarySettings settings;
    ScriptedClang clang;
    QMainWindow frame;
    CodeEdit* edit = nullptr;
};

TEST_F(LanguageX11, TypingOpensThePopupAndDownReturnAccepts)
{
    gui::Xdotool typing;
    typing.type(QStringLiteral("GPIOA->"));
    ASSERT_TRUE(typing.run());
    ASSERT_TRUE(waitForPopup());
    EXPECT_EQ(popup()->suggestionList()->count(), 5);
    screenshot(QStringLiteral("language-completion-popup"));
    gui::Xdotool choose;
    choose.key(QStringLiteral("Down")).key(QStringLiteral("Down")).sleep(100);
    ASSERT_TRUE(choose.run());
    QTest::qWait(100);
    EXPECT_EQ(popup()->suggestionList()->currentItem(), 1) << "no row was preselected, so Down went to 0 then 1";
    screenshot(QStringLiteral("language-completion-row"));
    gui::Xdotool accept;
    accept.key(QStringLiteral("Return")).sleep(100);
    ASSERT_TRUE(accept.run());
    QTest::qWait(200);
    // BRR is scripted without an insert text, so its display text is what gets inserted after the
    // arrow.
    EXPECT_EQ(edit->document.lineText(2), QStringLiteral("    GPIOA->BRR"));
    EXPECT_EQ(popup(), nullptr);
}

// Keys the X server delivered while a popup was open still reach the editor
// when that popup is gone before they are handled: the GUI thread is held
// while xdotool types, then the popup is closed and deleted.
TEST_F(LanguageX11, KeysDeliveredWhileThePopupClosesReachTheEditor)
{
    gui::Xdotool typing;
    typing.type(QStringLiteral("GP")).sleep(100);
    ASSERT_TRUE(typing.run());
    ASSERT_TRUE(waitForPopup());
    // Handles what has already arrived, so that the keys sent next are the ones left waiting.
    QCoreApplication::processEvents();
    // QProcess::execute blocks without running this thread's event loop, so I, O and A are sent
    // but stay unhandled while the popup is still open.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"),
                                 QStringLiteral("I"), QStringLiteral("O"), QStringLiteral("A")}),
              0);
    // qSleep, unlike qWait, handles no events; waiting with qWait would let the popup take the
    // keys and the case would not be tested.
    QTest::qSleep(200);
    CodeEdit::closeSuggestions();
    // Deletes the popup now rather than at some later turn of the event loop, so it is gone before
    // the first held key is handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 50 && edit->document.lineText(2) != QLatin1String("    GPIOA"); ++i)
        QTest::qWait(20);
    EXPECT_EQ(edit->document.lineText(2), QStringLiteral("    GPIOA"));
}

// Typing on at speed while the popup opens, refines and closes on every word
// loses no key.
TEST_F(LanguageX11, TypingOnWhileThePopupComesAndGoesLosesNoKey)
{
    const QString line = QStringLiteral("int typed_here = GPIOA->ODR + p->IDR; x = a.b;");
    gui::Xdotool typing;
    typing.type(line);
    // Takes the command line the helper would run and rewrites the value after each --delay to 1
    // ms. The bound i + 1 keeps the replaced element inside the list.
    QStringList args = typing.arguments();
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args.at(i) == QLatin1String("--delay"))
            args[i + 1] = QStringLiteral("1");
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(process.waitForStarted(5000));
    // The process runs beside the test, so keys are handled while others are still being sent: up
    // to 5 ms of events, then 1 ms in which the process may report its end.
    while (process.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        process.waitForFinished(1);
    }
    const QString expected = QStringLiteral("    ") + line;
    // The end of xdotool means only that the keys were sent; the last ones get up to two seconds
    // to be handled.
    for (int i = 0; i < 100 && edit->document.lineText(2) != expected; ++i)
        QTest::qWait(20);
    EXPECT_EQ(edit->document.lineText(2), expected);
}

// The popup takes no focus: clicking a row leaves it open, a double click
// accepts the row, and a press in the editor closes it.
TEST_F(LanguageX11, RowsTakeClicksAndAPressOutsideCloses)
{
    gui::Xdotool typing;
    typing.type(QStringLiteral("p->"));
    ASSERT_TRUE(typing.run());
    ASSERT_TRUE(waitForPopup());
    Q3ListBox* list = popup()->suggestionList();
    const QRect row = list->itemRect(list->item(4));
    // Item rectangles are relative to the list's viewport, so the viewport and not the list maps
    // them to the screen.
    const QPoint odr = list->viewport()->mapToGlobal(row.center());
    gui::Xdotool click;
    click.moveTo(odr).click(1).sleep(150);
    ASSERT_TRUE(click.run());
    QTest::qWait(100);
    ASSERT_TRUE(popup() && popup()->isVisible()) << "a click on a row keeps the popup";
    EXPECT_TRUE(edit->hasFocus());
    gui::Xdotool twice;
    twice.moveTo(odr).click(1).click(1).sleep(150);
    ASSERT_TRUE(twice.run());
    QTest::qWait(100);
    EXPECT_EQ(edit->document.lineText(2), QStringLiteral("    p->ODR"));
    EXPECT_EQ(popup(), nullptr);

    gui::Xdotool more;
    more.type(QStringLiteral(" + q->"));
    ASSERT_TRUE(more.run());
    ASSERT_TRUE(waitForPopup());
    gui::Xdotool away;
    away.moveTo(at(0, 2)).click(1).sleep(150);
    ASSERT_TRUE(away.run());
    QTest::qWait(100);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(edit->caret, P(0, 2)) << "the press still reaches the editor";
    gui::Xdotool key;
    key.type(QStringLiteral("Z")).sleep(100);
    ASSERT_TRUE(key.run());
    QTest::qWait(100);
    // The Z lands at column 2 of "int main(void)", which shows that both the caret and the
    // keyboard are back with the editor.
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("inZt main(void)"));
}

TEST_F(LanguageX11, TabAcceptsUnderTheTabSettingAndControlFades)
{
    environmentSettings()->textEditorSuggestionSelectionKey->setValue(QStringLiteral("Tab"));
    gui::Xdotool typing;
    typing.type(QStringLiteral("p->I"));
    ASSERT_TRUE(typing.run());
    ASSERT_TRUE(waitForPopup());
    EXPECT_EQ(popup()->suggestionList()->currentItem(), 3) << "IDR matches the prefix";
    // Press and release are separate runs so that Control stays down during the check. The checks
    // between them are EXPECT, which do not leave the test, so the release still follows.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("Control_L")});
    QTest::qWait(200);
    // QWidget keeps opacity in steps of 1/255, so 0.15 reads back as 38/255, about 0.149; hence
    // the tolerance.
    EXPECT_NEAR(popup()->windowOpacity(), 0.15, 0.01);
    screenshot(QStringLiteral("language-completion-translucent"));
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("Control_L")});
    QTest::qWait(200);
    EXPECT_NEAR(popup()->windowOpacity(), 1.0, 0.01);
    gui::Xdotool tab;
    tab.key(QStringLiteral("Tab")).sleep(100);
    ASSERT_TRUE(tab.run());
    QTest::qWait(200);
    // Accepting replaces the typed prefix: appending to it would have left p->IIDR.
    EXPECT_EQ(edit->document.lineText(2), QStringLiteral("    p->IDR"));
}

TEST_F(LanguageX11, RestingOnAnExpressionWhileStoppedShowsItsValue)
{
    DebuggingWindow window;
    setMainWindowInterface(&window);
    QString asked;
    // The handler runs inside the signal, so tipText is set by the time the editor goes on to show
    // the tip.
    QObject::connect(edit, &CodeEdit::dataTipRequested, edit, [&](CodeEdit* e, int, const QString& expression) {
        asked = expression;
        e->tipText = QStringLiteral("a.b->c = 42");
    });
    gui::Xdotool hover;
    // Column 10 is the b in the middle of a.b->c, yet the whole expression must be asked for. The
    // second move, one pixel on, gives a mouse move that starts within the expression.
    hover.moveTo(at(3, 10)).sleep(100).moveTo(at(3, 10) + QPoint(1, 0));
    ASSERT_TRUE(hover.run());
    for (int i = 0; i < 150 && !QToolTip::isVisible(); ++i)
        QTest::qWait(20);
    setMainWindowInterface(nullptr);
    EXPECT_EQ(asked, QStringLiteral("a.b->c"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("a.b->c = 42"));
    screenshot(QStringLiteral("language-data-tip"));
}

} // namespace
