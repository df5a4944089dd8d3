// A program debugged on qemu: qemu (the MPS2 AN385 or the LM3S6965EVB board)
// halted at reset on a free loopback port, a project whose GDB server options
// point the "GDB Server" target interface at it, the debugger over that
// interface with the target I/O server and a recording terminal; and
// gdb-multiarch on a second qemu of the same program as the reference.
#pragma once

#include "SessionPrograms.h"

#include "tests/project/TestProjectSystem.h"
#include "tests/target/RecordingHelper.h"
#include "tests/target/gdb/QemuTarget.h"
#include "tests/target/io/TargetIODoubles.h"

#include "base/HException.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/GdbServerDebugger.h"
#include "debugger/GdbServerTargetInterface.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/options/PropertyClass.h"
#include "target/io/TargetIOServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qemusession {

// Why the sessions cannot run, else empty.
inline std::string missingTools()
{
    const std::string reason = sessionprograms::unavailableReason();
    if (!reason.empty())
        return reason;
    return missingProgram({"qemu-system-arm", "gdb-multiarch", "timeout"});
}

inline std::vector<std::string> qemuArguments(const std::string& machine, const std::string& elf)
{
    return qemutarget::qemuMachineArguments(machine, "none", {"-kernel", elf});
}

// A qemu of its own for one program.
class Qemu : public qemutarget::ServerProcess {
public:
    bool start(const std::string& elf, const std::string& machine = "mps2-an385")
    {
        return ServerProcess::start(qemuArguments(machine, elf));
    }
};

class Session {
public:
    explicit Session(const std::string& machine = "mps2-an385") : m_machine(machine)
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "debugger_tests";
            static char* argv[] = {name, nullptr};
            static QCoreApplication application(argc, argv);
        }
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        ProjectElement* solution = m_system.createSolution(QStringLiteral("Board"), m_dir.path());
        auto* configuration = new ProjectElement(QStringLiteral("configuration"));
        configuration->setName(QStringLiteral("Debug"));
        solution->appendChild(configuration);
        m_system.updateInheritedConfigurations(solution);
        m_project = m_system.createProject(solution, QStringLiteral("App"), m_dir.filePath(QStringLiteral("app")),
                                           QStringLiteral("Executable"));
        helper = std::make_unique<RecordingHelper>(m_project, QStringLiteral("Debug"));
        target = std::make_unique<GdbServerTargetInterface>(helper.get());
        io = std::make_unique<TargetIOServer>(&ioHelper, &terminal);
        io->reset(QStringList());
        debugger = std::make_unique<GdbServerDebugger>(target.get(), io.get(), &files);
    }
    ~Session()
    {
        debugger.reset();
        target.reset();
        qemu.stop();
    }

    // Starts qemu on the program, connects and loads its symbols; the
    // failure's text, else empty.
    std::string start(const std::string& elf, const std::string& registerAccess = "General and Individual")
    {
        if (!qemu.start(elf, m_machine))
            return "qemu did not start: " + qemu.lastError();
        const std::string failure = connect(qemu.port(), registerAccess);
        if (!failure.empty())
            return failure;
        try {
            debugger->loadSymbols(Path(elf), 0);
        } catch (const HException& error) {
            return "loading the symbols failed: " + error.message;
        }
        return std::string();
    }

    // Connects the target to a server on the port; the failure's text, else
    // empty.
    std::string connect(int port, const std::string& registerAccess = "General and Individual")
    {
        GdbServerTargetInterfaceImpl& backEnd = target->backEnd();
        set(backEnd.autostartServerClass, "No");
        set(backEnd.hostnameClass, "127.0.0.1");
        set(backEnd.portClass, std::to_string(port));
        set(backEnd.resetCommandClass, "system_reset");
        set(backEnd.registerAccessClass, registerAccess);
        set(backEnd.connectTimeoutClass, "5");
        set(backEnd.readTimeoutClass, "20");
        set(backEnd.writeTimeoutClass, "20");
        try {
            target->connect(QString(), false);
        } catch (const HException& error) {
            return "connect failed: " + error.message;
        }
        return std::string();
    }

    // Polls until the debugger reports a stop; false after the time-out.
    bool waitForStop(int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (debugger->poll())
                return true;
        }
        return false;
    }

    // Runs from reset to the first line of main, as a debug start with the
    // initial breakpoint "main" does.
    bool runToMain()
    {
        DebuggerBreakpoint* initial = debugger->setBreakpoint(EvaluationContext(), QStringLiteral("main"), QString(), 0,
                                                              true, false, 0, QString(), QString(), QString());
        debugger->setInitialBreakpoint(initial);
        debugger->startAtEntryPoint(QStringLiteral("0xffffffff"), false);
        if (!waitForStop())
            return false;
        debugger->checkStartupBreakpoints();
        return true;
    }

    // Runs to a line of the session source that the marker names.
    bool runToLine(const char* marker)
    {
        const int line = sessionprograms::lineOf(marker);
        DebuggerBreakpoint* breakpoint = debugger->setSourceBreakpoint(
            QString(), Path(sessionprograms::sessionSource()), line, 0, false, false, QString(), QString());
        debugger->go();
        const bool stopped = waitForStop();
        debugger->deleteBreakpoint(breakpoint);
        return stopped;
    }

    QTemporaryDir m_dir;
    TestProjectSystem m_system;
    ProjectElement* m_project = nullptr;
    ElfDwarfFiles files;
    RecordingIOHelper ioHelper;
    ScriptedTerminal terminal;
    std::unique_ptr<RecordingHelper> helper;
    std::unique_ptr<GdbServerTargetInterface> target;
    std::unique_ptr<TargetIOServer> io;
    std::unique_ptr<GdbServerDebugger> debugger;
    Qemu qemu;

private:
    void set(PropertyClass* definition, const std::string& value)
    {
        m_system.setPropertyValue(m_project, definition, QStringLiteral("Debug"), QString::fromStdString(value));
    }

    std::string m_machine;
};

// gdb-multiarch against a qemu of its own on the same program: each command
// list runs in one batch; the output of each command that follows an
// "echo @@name\n" marker is kept under that name.
class Reference {
public:
    explicit Reference(const std::string& elf, const std::string& machine = "mps2-an385")
        : m_elf(elf), m_machine(machine)
    {
    }

    // The commands' sections: "@@name" lines split the output. Each run
    // starts from reset on a qemu of its own.
    std::map<std::string, std::string> run(const std::vector<std::string>& commands)
    {
        if (!m_qemu.start(m_elf, m_machine))
            return {{"error", "qemu did not start: " + m_qemu.lastError()}};
        std::vector<std::string> all = {"set backtrace past-main on", "set print pretty off", "set width 0"};
        all.insert(all.end(), commands.begin(), commands.end());
        const std::string output = qemutarget::gdbBatch(m_qemu.port(), all, nullptr, m_elf);
        std::map<std::string, std::string> sections;
        std::string* current = nullptr;
        for (const std::string& line : lines(output)) {
            if (line.rfind("@@", 0) == 0)
                current = &sections[line.substr(2)];
            else if (current)
                *current += line + "\n";
        }
        return sections;
    }

    // The echo command that starts a section.
    static std::string mark(const std::string& name) { return "echo @@" + name + "\\n"; }

private:
    std::string m_elf;
    std::string m_machine;
    Qemu m_qemu;
};

} // namespace qemusession

#define REQUIRE_QEMU_SESSION()                                                                                         \
    do {                                                                                                               \
        const std::string reason = qemusession::missingTools();                                                        \
        if (!reason.empty())                                                                                           \
            GTEST_SKIP() << reason;                                                                                    \
    } while (0)
