// The debug views of several window groups on one main window: each group
// registers its own object, and each answers its own questions.

#include "tests/windows/debug/memory/FakeMemoryDebugger.h"

#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/breakpoints/BreakpointsInstaller.h"
#include "windows/debug/memory/MemoryWindow.h"
#include "windows/debug/memory/MemoryWindowView.h"
#include "windows/debug/memory/MemoryWindowsInstaller.h"

#include "MainWindowTestSupport.h"

namespace {

class DebugViewsTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new MemoryTargetWindow; });
        makeWindow(false);
        target = static_cast<MemoryTargetWindow*>(window.get());
        for (quint32 i = 0; i < 0x100; ++i)
            target->memory.setByte(0x20000000 + i, quint8(i));
    }
    void TearDown() override
    {
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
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
        auto* memory = dynamic_cast<MemoryWindow*>(
            window->sessionObjects().value(QString::fromLatin1(SessionNames::MemoryWindows)));
        ASSERT_NE(memory, nullptr);

        breakpoints->setBreakpoint(Path("/src/main.c"), 7, BreakpointEnabled);
        BreakpointListItem* row = breakpoints->findBreakpoint(Path("/src/main.c"), 7);
        ASSERT_NE(row, nullptr);
        row->message = QStringLiteral("No source file named main.c.");
        EXPECT_EQ(services().debugViews()->applyBreakpoints(), 1);
        EXPECT_EQ(services().debugViews()->breakpointTipText(Path("/src/main.c"), 7), row->message);

        window->show();
        window->showWindow(QStringLiteral("Memory 1"));
        memory->update(QStringLiteral("0x20000000"), QStringLiteral("4"));
        window->emit_invalidateDisplayWindows();
        ASSERT_EQ(MemoryWindow::currentMemoryWindow(), memory);
        services().debugViews()->locateMemory(QStringLiteral("0x20000004"), QStringLiteral("8"));
        EXPECT_EQ(memory->addressText(), QStringLiteral("0x20000004"));
        ASSERT_EQ(memory->view()->model().count(), 8);
        EXPECT_EQ(memory->view()->model().entry(0).value, 4u);
    }
}
