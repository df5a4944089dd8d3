#pragma once

// A main window whose debugger runs the variable views' program on qemu,
// stopped in compute(11, -4); gdb-multiarch's machine interface on a second
// qemu of the same program answers for the same stops.

#include "tests/debugger/QemuSession.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "dwarf/expression/ExpressionValue.h"
#include "windows/debug/variables/VariableView.h"
#include "windows/debug/variables/WatchVariableView.h"

#include "MainWindowTestSupport.h"

#include <QRegularExpression>

#include <fstream>

namespace variablesqemu {

class QemuTargetWindow : public PlainRezovoWindow {
public:
    bool targetConnected() override { return target != nullptr; }
    SymbolicDebuggerInterface* debugger() override { return target; }
    SymbolicDebuggerInterface* target = nullptr;
};

inline std::string program()
{
    return std::string(ZQ_VARIABLES_FIXTURE);
}

// The line of the program's source that holds the marker.
inline int markedLine(const char* marker)
{
    std::ifstream source(ZQ_VARIABLES_SOURCE);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
        if (line.find(marker) != std::string::npos)
            return number;
    return 0;
}

// The machine-interface command in a batch of gdb's command-line commands.
inline std::string mi(const std::string& command)
{
    return "interpreter-exec mi \"" + command + "\"";
}

// name="..",value=".." pairs of a result record, in order.
inline std::vector<std::pair<QString, QString>> namedValues(const std::string& record, const char* nameKey = "name")
{
    std::vector<std::pair<QString, QString>> pairs;
    const QRegularExpression pattern(QString::fromLatin1(nameKey) +
                                     QStringLiteral("=\"([^\"]*)\"(?:,exp=\"([^\"]*)\")?(?:,numchild=\"\\d+\")?,value="
                                                    "\"((?:[^\"\\\\]|\\\\.)*)\""));
    auto matches = pattern.globalMatch(QString::fromStdString(record));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        pairs.emplace_back(match.captured(2).isEmpty() ? match.captured(1) : match.captured(2), match.captured(3));
    }
    return pairs;
}

// The number a value text stands for: its first word read in the base, a
// prefix allowed ("0x", "0b", a leading 0 for octal).
inline quint64 numberOf(QString text, int base)
{
    text = text.section(QLatin1Char(' '), 0, 0);
    if (base == 16 && text.startsWith(QLatin1String("0x")))
        text = text.mid(2);
    if (base == 2 && text.startsWith(QLatin1String("0b")))
        text = text.mid(2);
    bool ok = false;
    if (base == 10 && text.startsWith(QLatin1Char('-')))
        return quint64(text.toLongLong(&ok, 10));
    return text.toULongLong(&ok, base);
}

// The locals window's refresh: arguments, then locals.
class FrameView : public VariableView {
public:
    explicit FrameView(QWidget* parent) : VariableView(parent) {}
    SymbolicDebuggerInterface* debugger = nullptr;
    void refresh(DebuggerCallFrame* frame) override
    {
        beginRefresh();
        if (frame && debugger) {
            suspendSorting();
            debugger->parameters(frame, this);
            debugger->locals(frame, this);
            resumeSorting();
        }
        endRefresh();
    }
};

class QemuVariablesFixture : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_QEMU_SESSION();
        if (!fileExists(program()))
            GTEST_SKIP() << program() << " was not built";
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new QemuTargetWindow; });
        makeWindow(false);
        session = std::make_unique<qemusession::Session>();
        ASSERT_EQ(session->start(program()), "");
        ASSERT_TRUE(session->runToMain());
        ASSERT_TRUE(runToStop());
        static_cast<QemuTargetWindow*>(window.get())->target = session->debugger.get();
        window->setState(RezovoWindow::Stopped);
        window->setCurrentFrame(0);
    }
    void TearDown() override
    {
        if (window)
            static_cast<QemuTargetWindow*>(window.get())->target = nullptr;
        session.reset();
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    bool runToStop()
    {
        const int line = markedLine("stop: compute");
        DebuggerBreakpoint* stop = session->debugger->setSourceBreakpoint(QString(), Path(ZQ_VARIABLES_SOURCE), line, 0,
                                                                          false, false, QString(), QString());
        session->debugger->go();
        const bool stopped = session->waitForStop();
        session->debugger->deleteBreakpoint(stop);
        return stopped;
    }
    // gdb's answers at the first stop (or the second with again) to the
    // commands, each under its name.
    std::map<std::string, std::string> gdb(const std::vector<std::pair<std::string, std::string>>& commands,
                                           bool again = false)
    {
        const std::string breakAt = "break variables.c:" + std::to_string(markedLine("stop: compute"));
        std::vector<std::string> all = {breakAt, "continue"};
        if (again)
            all.push_back("continue");
        // An empty name keeps the answer in the section before.
        for (const auto& command : commands) {
            if (!command.first.empty())
                all.push_back(qemusession::Reference::mark(command.first));
            all.push_back(command.second);
        }
        qemusession::Reference reference(program());
        return reference.run(all);
    }
    std::unique_ptr<qemusession::Session> session;
};

} // namespace variablesqemu
