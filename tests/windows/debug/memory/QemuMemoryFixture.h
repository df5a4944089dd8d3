/*
 * Gives derived tests a main window whose debugger has already halted the firmware at stop_here.
 * SetUp installs the window factory, makes the window, starts the session and runs to the stop;
 * then it lends the session's debugger to the window as a plain pointer. TearDown first takes that
 * pointer back and then ends the session, so the window is not left with a dangling debugger. The
 * free helpers supply the program's path and turn a gdb memory dump into numbers for comparison.
 */
#pragma once

// A main window whose debugger runs the memory windows' program on qemu,
// stopped at stop_here.

#include "tests/debugger/QemuSession.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "dwarf/expression/ExpressionValue.h"
#include "windows/debug/memory/MemoryWindow.h"
#include "windows/debug/memory/MemoryWindowView.h"

#include "MainWindowTestSupport.h"

#include <QTemporaryDir>

namespace memoryqemu {

class QemuTargetWindow : public PlainRezovoWindow {
public:
    bool targetConnected() override { return target != nullptr; }
    SymbolicDebuggerInterface* debugger() override { return target; }
    // Borrowed from the session. It stays null until the program has stopped, and until then
    // targetConnected() reports false.
    SymbolicDebuggerInterface* target = nullptr;
};

inline std::string memoryProgram()
{
    return std::string(ZQ_MEMORY_FIXTURE);
}

// The byte values gdb's x/Nxb prints, in order.
inline std::vector<unsigned> examinedBytes(const std::string& text)
{
    std::vector<unsigned> bytes;
    for (const std::string& line : lines(text)) {
        // Only the dump's lines: gdb's stop lines name file:line too.
        const size_t colon = line.find(':');
        if (line.rfind("0x", 0) != 0 || colon == std::string::npos)
            continue;
        std::istringstream words(line.substr(colon + 1));
        std::string word;
        while (words >> word)
            bytes.push_back(unsigned(std::stoul(word, nullptr, 16)));
    }
    return bytes;
}

class QemuMemoryFixture : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_QEMU_SESSION();
        if (!fileExists(memoryProgram()))
            GTEST_SKIP() << memoryProgram() << " was not built";
        MainWindowTest::SetUp();
        // Must precede makeWindow(): the casts to QemuTargetWindow below rely on this factory.
        StartUp::setWindowFactory([] { return new QemuTargetWindow; });
        makeWindow(false);
        session = std::make_unique<qemusession::Session>();
        const std::string failure = session->start(memoryProgram());
        ASSERT_EQ(failure, "");
        ASSERT_TRUE(session->runToMain());
        ASSERT_TRUE(runToStop());
        static_cast<QemuTargetWindow*>(window.get())->target = session->debugger.get();
        window->show();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there may be no window yet.
        if (window)
            static_cast<QemuTargetWindow*>(window.get())->target = nullptr;
        session.reset();
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    bool runToStop()
    {
        DebuggerBreakpoint* stop =
            session->debugger->setBreakpoint(EvaluationContext(), QStringLiteral("stop_here"), QString(), 0, false,
                                             false, 0, QString(), QString(), QString());
        session->debugger->go();
        const bool stopped = session->waitForStop();
        // Removed whether or not the program stopped, so repeated calls do not pile up
        // breakpoints.
        session->debugger->deleteBreakpoint(stop);
        return stopped;
    }
    quint32 addressOf(const char* name)
    {
        ExpressionValue value;
        session->debugger->evaluateValue(EvaluationContext(), QString::fromLatin1(name), value);
        return quint32(value.payload());
    }
    std::unique_ptr<qemusession::Session> session;
};

} // namespace memoryqemu
