// The terminal emulator and the calculator pad under real X input from
// xdotool: typed text reaches the far end of a socat pseudo-terminal, the
// control panel sends ESC, the far end's answer shows in the pane, and a
// calculator line typed into the console shows its result. Screenshots of
// each step.

#include "tests/windows/tools/ToolsFixture.h"

#include "windows/tools/calculator/RadozurWindow.h"
#include "windows/tools/terminal/TerminalEmulatorWindow.h"

#include "GuiTestSupport.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/ConsoleWidget.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QTest>

namespace {

// Drives two tool windows with real mouse and key events and checks what comes out at the far end.
// The terminal test joins its window to one end of a PtyPair through the settings, then follows
// bytes both ways: keys and a control panel button must come out of the pair, and what is written
// to the pair must show in the pane. The calculator test types one line and compares the window's
// state with that of its display. In both tests the window has to be exposed before screen
// positions are taken, and a click gives focus before keys are typed.
class ToolWindowsX11Test : public ToolsTest {};

TEST_F(ToolWindowsX11Test, TerminalTypingPanelAndAnswer)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (!hasProgram("socat"))
        GTEST_SKIP() << "socat is not installed";
    PtyPair pair;
    ASSERT_TRUE(pair.isValid());
    set("Terminal Emulator/Communications/Port", pair.near);
    set("Terminal Emulator/Communications/Baud Rate", QStringLiteral("115200"));
    // The port and speed are stored before the window exists, because connectPort() takes no
    // arguments that could name them.
    TerminalEmulatorWindow window(QStringLiteral("Terminal Emulator"), QIcon(),
                                  QStringLiteral("TerminalEmulatorWindow"), nullptr, "terminal");
    window.resize(640, 360);
    window.move(30, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.connectPort();
    ASSERT_TRUE(window.ioImplementation()->isOpen());
    gui::saveScreenshot(&window, QStringLiteral("connected"));

    TerminalWidget* pane = window.terminalWidget();
    gui::Xdotool typing;
    typing.moveTo(pane->mapToGlobal(pane->rect().center())).sleep(150).click(1).sleep(150);
    typing.type(QStringLiteral("hello")).key(QStringLiteral("Return")).sleep(200);
    ASSERT_TRUE(typing.run());
    // Return comes through as a carriage return alone, so five letters and one \r make up the six
    // bytes asked for.
    EXPECT_EQ(pair.read(6), QByteArray("hello\r"));
    gui::saveScreenshot(&window, QStringLiteral("typed"));

    // The control panel, opened as the context menu's submenu would show it.
    window.sendControlMenu()->popup(window.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.sendControlMenu()));
    auto* grid = qobject_cast<QGridLayout*>(window.sendPanel()->layout());
    ASSERT_NE(grid, nullptr);
    // The ESC button is found by its cell in the grid, row 3 and column 4, so rearranging the
    // panel means changing these numbers.
    QWidget* escape = grid->itemAtPosition(3, 4)->widget();
    gui::saveScreenshot(window.sendControlMenu(), QStringLiteral("control-panel"));
    gui::Xdotool panel;
    panel.moveTo(escape->mapToGlobal(escape->rect().center())).sleep(200).click(1).sleep(200);
    ASSERT_TRUE(panel.run());
    EXPECT_EQ(pair.read(1), QByteArray("\x1b"));
    window.sendControlMenu()->hide();

    pair.write("answer one\r\nanswer two\r\n");
    // The wait is for the last line, so the first has arrived by the time both are compared. The
    // pane's text joins them with a plain \n, although \r\n was sent.
    ASSERT_TRUE(waitFor([pane]() { return pane->text(false).contains(QLatin1String("answer two")); }));
    EXPECT_TRUE(pane->text(false).contains(QLatin1String("answer one\nanswer two")));
    gui::saveScreenshot(&window, QStringLiteral("answered"));
}

TEST_F(ToolWindowsX11Test, CalculatorLineTypedIntoTheConsole)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RadozurWindow window(QStringLiteral("Calculator"), QIcon(), QStringLiteral("CalculatorWindow"), nullptr,
                         "calculator");
    window.resize(320, 300);
    window.move(30, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ConsoleWidget* console = window.console();
    gui::Xdotool input;
    input.moveTo(console->mapToGlobal(console->rect().center())).sleep(150).click(1).sleep(150);
    input.type(QStringLiteral(":dec 6 7 *")).key(QStringLiteral("Return")).sleep(200);
    ASSERT_TRUE(input.run());
    // Runs the event loop, so that key events still queued reach the console before the state is
    // read.
    QTest::qWait(100);
    // The line is postfix: * takes 6 and 7 and leaves 42, so one entry remains.
    ASSERT_EQ(window.state().stack.size(), 1u);
    EXPECT_EQ(window.state().valueText(window.state().stack.front()), QStringLiteral("42"));
    EXPECT_EQ(window.display()->state().stack, window.state().stack);
    gui::saveScreenshot(&window, QStringLiteral("forty-two"));
}

} // namespace
