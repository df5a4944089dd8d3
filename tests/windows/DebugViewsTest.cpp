// The debug views of several window groups on one main window: each group
// registers its own object, and each answers its own questions.

#include "tests/windows/debug/memory/FakeMemoryDebugger.h"

#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "editor/CodeEdit.h"
#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/breakpoints/BreakpointsInstaller.h"
#include "windows/debug/memory/MemoryWindow.h"
#include "windows/debug/memory/MemoryWindowView.h"
#include "windows/debug/memory/MemoryWindowsInstaller.h"

#include "MainWindowTestSupport.h"

namespace {

// Runs each test on a MemoryTargetWindow in place of the usual main window, with a block of known
// target memory to read from.
class DebugViewsTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The factory has to be in place before makeWindow(), because the static_cast below relies
        // on the window being a MemoryTargetWindow.
        StartUp::setWindowFactory([] { return new MemoryTargetWindow; });
        makeWindow(false);
        target = static_cast<MemoryTargetWindow*>(window.get());
        // Each byte holds the low byte of its own address, so a value read back tells where it
        // came from: 4 means 0x20000004.
        for (quint32 i = 0; i < 0x100; ++i)
            target->memory.setByte(0x20000000 + i, quint8(i));
    }
    void TearDown() override
    {
        // The factory is static and would otherwise serve later tests as well.
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    // Points into the window owned by the base class, so it must be set again whenever a test
    // makes a new window.
    MemoryTargetWindow* target = nullptr;
};

} // namespace

// Whichever registered first, the memory windows locate memory and the
// breakpoint window answers for its rows.
TEST_F(DebugViewsTest, MemoryAndBreakpointWindowsBothAnswer)
{
    for (bool breakpointsFirst : {false, true}) {
        SCOPED_TRACE(breakpointsFirst ? "breakpoints first" : "memory first");
        if (breakpointsFirst) {
            // The second round starts over: the old window goes first, then the debug views it
            // registered, then a new window is made. Without this the installers would run on top
            // of the first round's registrations. The target pointer and its memory went with the
            // old window, so both are set up again.
            window.reset();
            services().setDebugViews(nullptr);
            makeWindow(false);
            target = static_cast<MemoryTargetWindow*>(window.get());
            for (quint32 i = 0; i < 0x100; ++i)
                target->memory.setByte(0x20000000 + i, quint8(i));
        }
        BreakpointWindow* breakpoints = nullptr;
        if (breakpointsFirst)
            breakpoints = installBreakpointWindow(window.get());
        installMemoryWindows(window.get());
        if (!breakpointsFirst)
            breakpoints = installBreakpointWindow(window.get());
        // Found by its session name, since installMemoryWindows() is not used for a return value
        // here.
        auto* memory = dynamic_cast<MemoryWindow*>(
            window->sessionObjects().value(QString::fromLatin1(SessionNames::MemoryWindows)));
        ASSERT_NE(memory, nullptr);

        breakpoints->setBreakpoint(Path("/src/main.c"), 7, BreakpointEnabled);
        BreakpointListItem* row = breakpoints->findBreakpoint(Path("/src/main.c"), 7);
        ASSERT_NE(row, nullptr);
        // Written straight into the row in place of a debugger's reply; the tip text has to give
        // back exactly this message.
        row->message = QStringLiteral("No source file named main.c.");
        EXPECT_EQ(services().debugViews()->applyBreakpoints(), 1);
        EXPECT_EQ(services().debugViews()->breakpointTipText(Path("/src/main.c"), 7), row->message);

        window->show();
        window->showWindow(QStringLiteral("Memory 1"));
        memory->update(QStringLiteral("0x20000000"), QStringLiteral("4"));
        window->emit_invalidateDisplayWindows();
        // locateMemory() names no window, so the test first makes sure that this one is current.
        ASSERT_EQ(MemoryWindow::currentMemoryWindow(), memory);
        services().debugViews()->locateMemory(QStringLiteral("0x20000004"), QStringLiteral("8"));
        EXPECT_EQ(memory->addressText(), QStringLiteral("0x20000004"));
        ASSERT_EQ(memory->view()->model().count(), 8);
        // The first entry now lies at 0x20000004, whose byte was filled with 4.
        EXPECT_EQ(memory->view()->model().entry(0).value, 4u);
    }
}

// A toggle in the window reaches the main window through the window signal
// table, which drops the cached marks of every open editor: two editors of
// one file both show the new state, the trace mark included.
TEST_F(DebugViewsTest, AToggleInTheBreakpointWindowRefreshesTheMarksOfEveryOpenEditor)
{
    BreakpointWindow* breakpoints = installBreakpointWindow(window.get());
    // Follows the installation, so that the breakpoint window already exists when the signals are
    // connected.
    StartUp::connectWindow(window.get());
    const Path file("/src/main.c");
    const QStringList lines = {"int a;", "int b;", "int c;", "int d;"};
    CodeEdit* editors[2];
    for (CodeEdit*& editor : editors) {
        editor = new CodeEdit(window.get(), "breakpoint-editor");
        editor->setLines(lines);
        editor->setPath(file, false);
        window->addEditor(editor);
    }
    breakpoints->setBreakpoint(file, 3, BreakpointEnabled);
    for (CodeEdit* editor : editors)
        ASSERT_EQ(editor->breakpointState(2), int(BreakpointEnabled)) << "cached in the line record";

    breakpoints->selectBreakpointAt(file, 3);
    breakpoints->toggleBreakpointEnable();
    ASSERT_EQ(breakpoints->findBreakpoint(file, 3)->state(), int(BreakpointDisabled));
    for (CodeEdit* editor : editors)
        EXPECT_EQ(editor->breakpointState(2), int(BreakpointDisabled));

    BreakpointListItem* row = breakpoints->findBreakpoint(file, 3);
    // A plain assignment, which tells no editor. The Trace mark can reach them only through the
    // toggle that follows.
    row->action = QStringLiteral("Trace");
    breakpoints->toggleBreakpointEnable();
    for (CodeEdit* editor : editors) {
        bool trace = false;
        EXPECT_EQ(editor->breakpointState(2, editor->document.lineRecord(2), &trace), int(BreakpointEnabled));
        EXPECT_TRUE(trace);
    }
    for (CodeEdit* editor : editors)
        delete editor;
}
