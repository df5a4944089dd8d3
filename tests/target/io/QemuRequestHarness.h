// A target program's I/O requests served end to end: qemu's MPS2 AN385 board
// runs a firmware under a test target interface that owns the GDB-server
// back end, with a breakpoint at every request instruction of one kind
// (found with arm-none-eabi-objdump). At each stop the request's r0 and r1
// go to a callback; r0 takes what the callback leaves in it and the program
// resumes after the instruction.
#pragma once

#include "base/HException.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"
#include "target/gdb/GdbServerClientLink.h"
#include "target/gdb/GdbServerTargetInterfaceImpl.h"
#include "tests/project/TestProjectSystem.h"
#include "tests/target/RecordingHelper.h"
#include "tests/target/gdb/GdbTarget.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <unistd.h>

namespace qemurequests {

// Why the end-to-end runs cannot happen, else empty.
inline std::string missingTools(const std::string& firmware)
{
    const std::string missing = missingProgram({"qemu-system-arm", "arm-none-eabi-objdump"});
    if (!missing.empty())
        return missing;
    if (firmware.empty() || !fileExists(firmware))
        return "the firmware fixture was not built (arm-none-eabi-gcc is not installed)";
    return std::string();
}

// The addresses of the "bkpt <immediate>" instructions of the ELF file.
inline std::set<uint32_t> breakpointInstructions(const std::string& elf, unsigned immediate)
{
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "0x%04x", immediate);
    std::set<uint32_t> addresses;
    for (const std::string& line : lines(commandOutput("arm-none-eabi-objdump -d " + shellQuote(elf)))) {
        // "    795e:\tbeab      \tbkpt\t0x00ab".
        unsigned long address = 0;
        char mnemonic[16] = {}, operand[16] = {};
        if (std::sscanf(line.c_str(), " %lx: %*s %15s %15s", &address, mnemonic, operand) == 3 &&
            std::string(mnemonic) == "bkpt" && std::string(operand) == wanted)
            addresses.insert(uint32_t(address));
    }
    return addresses;
}

using gdbtest::GdbTarget;

// The target's memory through the back end, little-endian with 4-byte words.
class BackEndMemory : public TargetMemoryInterface {
public:
    explicit BackEndMemory(GdbServerTargetInterfaceImpl& backEnd)
        : TargetMemoryInterface(0, 4, false), m_backEnd(backEnd)
    {
    }

    void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) override
    {
        if (!m_backEnd.writeMemory(address, length, data))
            throw HException("target memory write failed");
    }
    bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) override
    {
        return m_backEnd.readMemory(address, length, buffer);
    }

private:
    GdbServerTargetInterfaceImpl& m_backEnd;
};

// One firmware on qemu halted at its reset handler, reached through the back
// end of a project's target interface.
class QemuRequestSession {
public:
    // Answers false when the program ended; r0 is the request's operation and
    // gets the value the program finds in r0.
    using Serve = std::function<bool(uint32_t& r0, uint32_t r1)>;

    QemuRequestSession()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "target_io_tests";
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
        m_helper = std::make_unique<RecordingHelper>(m_project, QStringLiteral("Debug"));
        m_target = std::make_unique<GdbTarget>(m_helper.get());
        m_memory = std::make_unique<BackEndMemory>(m_target->backEnd);
    }
    ~QemuRequestSession()
    {
        m_memory.reset();
        m_target.reset();
        m_qemu.stop();
    }

    TargetMemoryInterface* memory() { return m_memory.get(); }

    // Starts qemu on the firmware and connects; the failure's text, else empty.
    std::string start(const std::string& firmware)
    {
        if (!m_qemu.start(firmware))
            return "qemu did not start: " + m_qemu.lastError();
        GdbServerTargetInterfaceImpl& b = m_target->backEnd;
        set(b.autostartServerClass, "No");
        set(b.portClass, std::to_string(m_qemu.port()));
        set(b.connectTimeoutClass, "5");
        set(b.readTimeoutClass, "10");
        set(b.writeTimeoutClass, "10");
        try {
            m_target->connect(QString(), false);
        } catch (const HException& error) {
            return "connect failed: " + error.message;
        }
        return std::string();
    }

    // Runs the program with a breakpoint at each of the addresses until serve
    // answers false; the failure's text, else empty. Each stop must come
    // within stopTimeoutMs and the whole run within runTimeoutMs.
    std::string run(const std::set<uint32_t>& requests, const Serve& serve, int stopTimeoutMs = 10000,
                    int runTimeoutMs = 60000)
    {
        GdbServerTargetInterfaceImpl& b = m_target->backEnd;
        GdbServerClientLink& link = *b.link();
        for (uint32_t address : requests)
            b.addBreakpoint(0, address, 2);
        b.insertAllBreakpoints();
        QElapsedTimer run;
        run.start();
        for (;;) {
            b.go();
            QElapsedTimer stop;
            stop.start();
            bool justStopped = false;
            while (!b.isStopped(&justStopped)) {
                if (stop.elapsed() > stopTimeoutMs || run.elapsed() > runTimeoutMs)
                    return "the program did not stop at a request in time";
                usleep(200);
            }
            GdbServerRegisters& registers = link.registers();
            registers.refreshGeneralRegisters(link);
            uint64_t r0 = 0, r1 = 0, pc = 0;
            if (!registers.findRegister(QStringLiteral("r0"))->readRegister(link, &r0) ||
                !registers.findRegister(QStringLiteral("r1"))->readRegister(link, &r1) ||
                !registers.findRegister(QStringLiteral("pc"))->readRegister(link, &pc))
                return "the registers could not be read";
            if (!requests.count(uint32_t(pc)))
                return "the program stopped outside a request, at " + std::to_string(pc);
            uint32_t result = uint32_t(r0);
            const bool goOn = serve(result, uint32_t(r1));
            if (!goOn)
                return std::string();
            if (!registers.findRegister(QStringLiteral("r0"))->writeRegister(link, result, true) ||
                !registers.findRegister(QStringLiteral("pc"))->writeRegister(link, pc + 2, true))
                return "the registers could not be written";
            registers.writeGeneralRegisters(link, false);
        }
    }

private:
    void set(PropertyClass* definition, const std::string& value)
    {
        m_system.setPropertyValue(m_project, definition, QStringLiteral("Debug"), QString::fromStdString(value));
    }

    QTemporaryDir m_dir;
    TestProjectSystem m_system;
    ProjectElement* m_project = nullptr;
    std::unique_ptr<RecordingHelper> m_helper;
    std::unique_ptr<GdbTarget> m_target;
    std::unique_ptr<BackEndMemory> m_memory;
    qemutarget::QemuTarget m_qemu;
};

// Runs the rest of a scope in another working folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& path) : m_previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace qemurequests
