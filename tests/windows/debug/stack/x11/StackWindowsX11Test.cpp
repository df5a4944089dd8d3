// The stack windows on the program halted in stop_here on qemu under real
// input through the X server: the call stack's frame outer double-clicked
// (locals follow it), an expression typed into the immediate window, and
// the call graph's deepest path toggled; with a screenshot of each window.

#include "tests/windows/debug/stack/StackProgramFixture.h"

#include "debugger/ElfDwarfObjectFileInterface.h"
#include "gui/lists/ConsoleWidget.h"
#include "gui/lists/RezovoListView.h"
#include "windows/debug/stack/CallGraphWindow.h"
#include "windows/debug/stack/CallsWindow.h"
#include "windows/debug/stack/DebugImmediateWindow.h"
#include "windows/debug/variables/LocalsWindows.h"

#include "GuiTestSupport.h"

#include <QTest>
#include <QToolButton>

using namespace stackprogram;

namespace {

// Drives the stack windows with pointer and key events sent through xdotool, so each window is
// first made top-level and shown at a known place. The single test is one chain of steps: the row
// double-clicked in the call list sets the main window's current frame, and that frame decides
// which locals are listed and where the typed expression is evaluated. The call graph comes last
// and works from an object file handed to the main window. After each input run the test waits in
// the event loop, so that the widgets have handled the events before their state is read.
class StackWindowsX11Test : public StackWindowsOnProgram {
protected:
    // itemRect answers in viewport coordinates, so the viewport, not the list, maps the point to
    // the screen. The row must be scrolled into view.
    static QPoint rowPoint(Q3ListView* list, Q3ListViewItem* row)
    {
        const QRect rect = list->itemRect(row);
        return list->viewport()->mapToGlobal(QPoint(rect.left() + 40, rect.center().y()));
    }
    // Dropping the parent makes the widget a window of its own, and also takes it out of the main
    // window's ownership, so the caller has to delete it.
    static void place(QWidget* widget, const QPoint& at, const QSize& size)
    {
        widget->setParent(nullptr);
        widget->setWindowFlags(Qt::Window);
        widget->resize(size);
        widget->move(at);
        widget->show();
        // Screen positions taken before the window is exposed could miss it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    }
};

TEST_F(StackWindowsX11Test, FramesLocalsImmediateAndCallGraphUnderInput)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    REQUIRE_QEMU_SESSION();
    ASSERT_TRUE(startSession());
    for (const char* key :
         {"Environment/Call Stack/Show Call Location", "Environment/Call Stack/Show Stack Pointer",
          "Environment/Call Stack/Show Stack Usage", "Environment/Call Stack/Show Parameter Names",
          "Environment/Call Stack/Show Parameter Values", "Environment/Call Stack/Most Recent At Top"})
        setting(key)->setBoolValue(true);
    setting("Environment/Call Stack/Show Parameter Types")->setBoolValue(false);
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Decimal"));

    auto* calls = new CallsWindow(QStringLiteral("Call Stack"), window.get(), "CallStack");
    place(calls, QPoint(20, 20), QSize(700, 220));
    QMetaObject::invokeMethod(calls, "refresh");
    auto* locals = new LocalsWindow(QStringLiteral("Locals"), window.get(), "Locals");
    place(locals, QPoint(20, 280), QSize(500, 260));
    QMetaObject::invokeMethod(locals, "refresh");
    QTest::qWait(200);
    gui::saveScreenshot(calls, "call-stack-window");
    gui::saveScreenshot(locals, "locals-window-stop-here");

    RezovoListView* frames = calls->frameList();
    Q3ListViewItem* outer = nullptr;
    // The opening parenthesis in the prefix keeps longer function names that begin with "outer"
    // from matching.
    for (Q3ListViewItem* item = frames->firstChild(); item; item = item->nextSibling())
        if (item->text(0).startsWith(QLatin1String("outer(")))
            outer = item;
    ASSERT_NE(outer, nullptr);
    gui::Xdotool input;
    // Two clicks without a pause between them arrive as a double-click.
    input.moveTo(rowPoint(frames, outer)).sleep(100).click().click().sleep(300);
    ASSERT_TRUE(input.run());
    QTest::qWait(300);
    EXPECT_EQ(window->currentFrameIndex(), 2);
    // The main window invalidates the display windows on a frame change.
    QMetaObject::invokeMethod(locals, "refresh");
    QStringList names;
    for (Q3ListViewItem* item = locals->view()->firstChild(); item; item = item->nextSibling())
        names << item->text(0);
    EXPECT_TRUE(names.contains("local") && names.contains("result")) << qPrintable(names.join(','));
    gui::saveScreenshot(locals, "locals-window-outer");

    // s.f * 2 in outer's frame: s.f is a, 11.
    auto* immediate = new DebugImmediateWindow(QStringLiteral("Immediate"), window.get(), "Immediate");
    place(immediate, QPoint(560, 280), QSize(400, 200));
    immediate->activateWindow();
    immediate->console()->setFocus();
    QTest::qWait(200);
    gui::Xdotool typing;
    typing.moveTo(immediate->mapToGlobal(QPoint(100, 100))).click().sleep(100).type("s.f * 2").key("Return").sleep(500);
    ASSERT_TRUE(typing.run());
    QTest::qWait(300);
    // Splitting into lines means 22 has to stand alone on a line; a 22 inside a longer line does
    // not count.
    const QStringList lines = immediate->console()->text(false).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("22"))) << qPrintable(lines.join('|'));
    gui::saveScreenshot(immediate, "immediate-window");

    // The call graph needs no session: the program file alone.
    OpenedProgramFile program(fixture("stack.elf"));
    window->setCachedObjectFile(program.objects.get());
    auto* graph = new CallGraphWindow(QStringLiteral("Call Graph"), window.get(), "CallGraph");
    // This window covers part of the immediate window, from x 740 to 960, which does no harm once
    // the typing is done.
    place(graph, QPoint(740, 20), QSize(500, 400));
    RezovoListView* list = graph->callList();
    Q3ListViewItem* root = list->firstChild();
    while (root && root->text(0) != QLatin1String("Reset_Handler"))
        root = root->nextSibling();
    ASSERT_NE(root, nullptr);
    gui::Xdotool select;
    select.moveTo(rowPoint(list, root)).click().sleep(200);
    ASSERT_TRUE(select.run());
    QTest::qWait(200);
    // The path starts at the selected row, so the click on Reset_Handler has to be handled first.
    ASSERT_TRUE(graph->deepestPathButton()->isEnabled());
    gui::Xdotool toggle;
    toggle.moveTo(graph->deepestPathButton()->mapToGlobal(QPoint(8, 8))).click().sleep(300);
    ASSERT_TRUE(toggle.run());
    QTest::qWait(300);
    EXPECT_TRUE(graph->deepestPathButton()->isChecked());
    EXPECT_TRUE(root->isOpen());
    gui::saveScreenshot(graph, "call-graph-deepest-path");
    // The main window holds a plain pointer into program, which is destroyed at the end of this
    // body, before the fixture's window.
    window->setCachedObjectFile(nullptr);
    delete graph;
    delete immediate;
    delete locals;
    delete calls;
}

} // namespace
