// The breakpoint window driving the GDB-server debugger against a program on
// qemu, with gdb-multiarch on a second qemu of the same program as the
// reference for stop lines, ignore counts and hit counts.

#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/breakpoints/BreakpointsInstaller.h"

#include "dwarf/expression/ExpressionValue.h"
#include "gui/lists/RezovoListView.h"

#include "BreakpointTestSupport.h"
#include "MainWindowTestSupport.h"
#include "tests/debugger/QemuSession.h"

using namespace breakpointtest;
using qemusession::Reference;
using qemusession::Session;

namespace {

// Each test gets its own debug session and a main window whose debugger is the session's.
// Breakpoints are entered in the window first and reach the target only through applyBreakpoints.
class BreakpointTargetTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_QEMU_SESSION();
        MainWindowTest::SetUp();
        elf = sessionprograms::sessionProgram(0);
        source = QString::fromStdString(sessionprograms::sessionSource());
        session = std::make_unique<Session>();
        // An empty text means success; otherwise the assertion shows what the start reported.
        ASSERT_EQ(session->start(elf), "");
        // The window member takes ownership, while main keeps the derived type so that probe and
        // the state can be reached.
        main = new DebuggingWindow;
        main->probe = session->debugger.get();
        window.reset(main);
        breakpoints = installBreakpointWindow(main);
    }

    void TearDown() override
    {
        // The window goes first because its probe is a bare pointer to the debugger that the
        // session owns.
        window.reset();
        session.reset();
        MainWindowTest::TearDown();
    }

    // Finds the line by a marker comment in the program's source, so the tests hold no line
    // numbers. The counter is the number of hits to pass over before stopping, and it must be set
    // before the breakpoints are applied.
    BreakpointListItem* lineRow(const char* marker, int counter = 0)
    {
        const int line = sessionprograms::lineOf(marker);
        breakpoints->setBreakpoint(Path(source), line, BreakpointEnabled);
        BreakpointListItem* row = breakpoints->findBreakpoint(Path(source), line);
        row->counter = counter;
        return row;
    }

    // Starts the session as the debugger layer does: to main, then the
    // window's breakpoints go to the target and the target runs.
    bool startAndRun()
    {
        if (!session->runToMain())
            return false;
        // The run to main went past the window, so it is told of the start and the stop by hand.
        main->setState(RezovoWindow::Running);
        main->setState(RezovoWindow::Stopped);
        breakpoints->applyBreakpoints();
        return resume();
    }

    // The order follows a real run: state, breakpoints, go, and only after the stop the new state
    // and the search for the row that was hit. The result is false if no stop came.
    bool resume()
    {
        main->setState(RezovoWindow::Running);
        breakpoints->applyBreakpoints();
        session->debugger->go();
        const bool stopped = session->waitForStop();
        main->setState(RezovoWindow::Stopped);
        breakpoints->showStopLocation();
        return stopped;
    }

    int stopLine() { return session->debugger->sourceLineOfAddress(session->debugger->frameAddress(0)); }

    // Frame 0 is the function the target stopped in, so its locals can be named. A failed
    // evaluation is reported without leaving, as this function returns a value.
    qint64 evaluated(const char* text)
    {
        EvaluationContext context;
        context.frame = session->debugger->callFrame(0);
        ExpressionValue value;
        EXPECT_TRUE(session->debugger->evaluateValue(context, QLatin1String(text), value)) << text;
        return value.toLong();
    }

    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    std::string elf;
    QString source;
    std::unique_ptr<Session> session;
    DebuggingWindow* main = nullptr;
    BreakpointWindow* breakpoints = nullptr;
};

TEST_F(BreakpointTargetTest, StopsWhereGdbStopsAfterTheIgnoreCount)
{
    const int line = sessionprograms::lineOf("/* the stop in scale */");
    Reference reference(elf);
    // Ignoring two hits makes gdb stop at the third, as the window's counter of 2 should. The
    // marks cut the output into pieces that are looked up by name.
    const auto gdb = reference.run({"break session.c:" + std::to_string(line), "ignore 1 2", "continue",
                                    Reference::mark("i"), "print i", Reference::mark("frame"), "info line *$pc"});
    ASSERT_EQ(gdb.count("i"), 1u);

    BreakpointListItem* row = lineRow("/* the stop in scale */", 2);
    ASSERT_TRUE(startAndRun());
    EXPECT_EQ(stopLine(), line);
    EXPECT_NE(gdb.at("frame").find("Line " + std::to_string(line)), std::string::npos) << gdb.at("frame");
    // It is the first value gdb prints in its session, hence the number 1 in front.
    EXPECT_EQ("$1 = " + std::to_string(evaluated("i")), firstLine(gdb.at("i")));
    EXPECT_EQ(row->state(), int(BreakpointEnabled));
    EXPECT_TRUE(row->hit);
    EXPECT_EQ(breakpoints->listView()->selectedItem(), row);
}

TEST_F(BreakpointTargetTest, HardwareBreakpointsDisablingAndUnknownFiles)
{
    const int innermost = sessionprograms::lineOf("/* the innermost call */");
    BreakpointListItem* hardware = lineRow("/* the innermost call */");
    hardware->useHWbreakpoint = true;
    BreakpointListItem* scale = lineRow("/* the stop in scale */");
    BreakpointListItem* many = lineRow("/* the stop in many */");
    // A file the program does not know makes its own row invalid, with a message, and must not
    // keep the others from being set.
    breakpoints->setBreakpoint(Path("/nowhere/absent.c"), 3, BreakpointEnabled);
    BreakpointListItem* absent = breakpoints->findBreakpoint(Path("/nowhere/absent.c"), 3);

    ASSERT_TRUE(startAndRun());
    EXPECT_EQ(absent->state(), int(BreakpointInvalid));
    EXPECT_FALSE(absent->message.isEmpty());
    EXPECT_EQ(stopLine(), innermost);
    EXPECT_TRUE(hardware->hit);

    // Disabled while stopped: the next stop is past it.
    breakpoints->listView()->setSelected(scale, true);
    breakpoints->toggleBreakpointEnable();
    EXPECT_EQ(scale->state(), int(BreakpointDisabled));
    ASSERT_TRUE(resume());
    EXPECT_EQ(stopLine(), sessionprograms::lineOf("/* the stop in many */"));
    EXPECT_FALSE(hardware->hit);
    EXPECT_TRUE(many->hit);

    breakpoints->removeDisassemblyBreakpoints(false);
    // The rows themselves stay in the list; only the hit marks and the debugger's breakpoints are
    // gone.
    for (BreakpointListItem* row : breakpoints->allRows()) {
        EXPECT_FALSE(row->hit);
        EXPECT_TRUE(row->debuggerBreakpoints.isEmpty());
    }
}

} // namespace
