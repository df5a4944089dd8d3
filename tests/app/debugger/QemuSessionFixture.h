/*
 * Prepares one complete debugging set-up per test: it compiles the firmware into a temporary
 * directory, starts qemu on the ELF, writes a solution naming that ELF and fills in the
 * interface's options. The steps depend on each other: qemu needs the built ELF, and the options
 * need both the loaded project and qemu's port. A test then drives the edition window and reads
 * the result through waitForStop, currentLine and frameFunctions. Reference answers come from gdb,
 * which runs on a qemu of its own so that it does not disturb the session under test.
 */
#pragma once
// The edition window's debug session on qemu through the "GDB Server"
// interface: a firmware whose main calls a chain three deep, built for
// mps2-an385, loaded as an externally built executable of a solution's
// project, with qemu's port in the project's options.

#include "EditionTestSupport.h"

#include "project/model/ProjectSystem.h"
#include "tests/support/Tools.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace editiontest {

// main calls a chain three deep; level3 has lines to step over.
const char kFirmware[] = R"(#include <stdio.h>

extern void initialise_monitor_handles(void);

struct point { int x; int y; };
struct point origin = { 3, 4 };
volatile int total;

void fixture_start(void)
{
    initialise_monitor_handles();
}

int level3(int n)
{
    int a = n + 1;
    int b = a * 2;
    int c = b - 3;
    total += c;
    return c;
}

int level2(int n)
{
    int r = level3(n + 1);
    return r + 1;
}

int level1(int n)
{
    int r = level2(n * 2);
    return r;
}

int main(void)
{
    int i;
    for (i = 0; i < 2; ++i)
        total += level1(i + origin.x);
    printf("hello\n");
    return 3;
}
)";

class QemuSessionTest : public EditionTest {
protected:
    void SetUp() override
    {
        const std::string missing =
            missingProgram({"qemu-system-arm", "gdb-multiarch", "arm-none-eabi-gcc", "srec_cat", "timeout"});
        // The skip leaves SetUp before the base class has run, yet googletest still calls
        // TearDown, which is why that checks edition before using it.
        if (!missing.empty())
            GTEST_SKIP() << missing;
        EditionTest::SetUp();
        edition->realStop = true;
        ASSERT_TRUE(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("firmware.c"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFirmware);
        file.close();
        const std::string io = std::string(ZQ_SOURCE_DIR) + "/tests/target/io/fixtures";
        int status = 0;
        // No optimisation keeps locals in memory and source lines in order, which the stepping
        // tests count on. The start files are left out because vectors.c and mps2.ld take their
        // place, and rdimon supplies printf over semihosting. Error output joins the captured text
        // so that a failed build explains itself in the assertion.
        const std::string output =
            commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -gdwarf-4 -O0 -nostartfiles -T " +
                              shellQuote(io + "/mps2.ld") + " --specs=rdimon.specs " + shellQuote(io + "/vectors.c") +
                              " " + shellQuote(source.toStdString()) + " -o " + shellQuote(elf()) + " 2>&1",
                          &status);
        ASSERT_EQ(status, 0) << output;
        // The reset before the download takes the stack pointer from the
        // vector table: qemu holds the firmware from its start, as a board's
        // flash holds the previous build.
        ASSERT_TRUE(qemu.start(qemutarget::qemuArguments(elf()))) << qemu.lastError();

        const QString solution = dir.filePath(QStringLiteral("firmware.qvProject"));
        QFile project(solution);
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Firmware\" version=\"2\">\n"
                                     "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                     "  <project Name=\"App\"><configuration Name=\"Common\" "
                                     "project_type=\"Externally Built Executable\" "
                                     "external_build_file_name=\"%1\"/></project>\n</solution>\n")
                          .arg(QString::fromStdString(elf()))
                          .toUtf8());
        project.close();
        ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
        app = explorer.project(QStringLiteral("App"));
        explorer.active = app;
        // The cast gives null when the registered interface is of another class, so the assertion
        // must come before backEnd() is called.
        target = dynamic_cast<GdbServerTargetInterface*>(registry->find("GDB Server"));
        ASSERT_NE(target, nullptr);
        GdbServerTargetInterfaceImpl& backEnd = target->backEnd();
        set(backEnd.typeClass, "Custom");
        set(backEnd.autostartServerClass, "No");
        set(backEnd.hostnameClass, "127.0.0.1");
        set(backEnd.portClass, std::to_string(qemu.port()));
        set(backEnd.resetCommandClass, "system_reset");
        set(backEnd.connectTimeoutClass, "5");
        edition->setAutoConnectTarget(QStringLiteral("GDB Server"));
    }
    void TearDown() override
    {
        // The session lets go of its link while the server is still running; stopping qemu first
        // would turn an ordinary disconnection into a lost one.
        if (edition)
            edition->connectTargetInterface(nullptr, false, nullptr, QString());
        qemu.stop();
        // The current directory belongs to the process, so a change left in place would carry over
        // into the next test.
        QDir::setCurrent(workingDirectory);
        if (edition)
            EditionTest::TearDown();
    }

    std::string elf() const { return dir.filePath(QStringLiteral("firmware.elf")).toStdString(); }
    // Writes to whichever project app points at, in its Common configuration. app must be set
    // beforehand, and a test can point it elsewhere to configure another project.
    void set(PropertyClass* option, const std::string& value)
    {
        g_projectSystem->setPropertyValue(app, option, QStringLiteral("Common"), QString::fromStdString(value));
    }
    // gdb-multiarch's answers on a second qemu of the firmware.
    std::string gdb(const std::string& commands)
    {
        qemutarget::ServerProcess second;
        if (!second.start(qemutarget::qemuArguments(elf())))
            return "second qemu: " + second.lastError();
        // The commands are pasted in unquoted, so the caller quotes each -ex argument for the
        // shell. They run in the order given, after the connection is made.
        return commandOutput("timeout 60 gdb-multiarch -batch -nx -ex 'set remotetimeout 30' -ex " +
                             shellQuote("target remote 127.0.0.1:" + std::to_string(second.port())) + " " + commands +
                             " " + shellQuote(elf()) + " 2>&1");
    }
    // Runs the event loop until the window reports the program stopped.
    bool waitForStop(int milliseconds = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        // Both conditions are needed: the state must be Stopped and the debug timer idle. A
        // Stopped state left from an earlier stop would satisfy this at once, so tests set Running
        // before they resume.
        while (timer.elapsed() < milliseconds) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (edition->state() == RezovoWindow::Stopped && !edition->debugTimer()->isActive())
                return true;
        }
        return false;
    }
    int currentLine()
    {
        SymbolicDebuggerInterface* debugger = edition->debugger();
        return debugger ? debugger->sourceLineOfAddress(debugger->frameAddress(0)) : -1;
    }
    QStringList frameFunctions()
    {
        QStringList names;
        SymbolicDebuggerInterface* debugger = edition->debugger();
        for (int i = 0; debugger && i < debugger->frameCount(); ++i) {
            // Declared inside the loop, so a lookup that finds nothing cannot repeat the previous
            // frame's name.
            QString name;
            quint32 start = 0;
            debugger->functionNameAt(debugger->frameAddress(i), name, start);
            names.append(name);
        }
        return names;
    }

    QString workingDirectory = QDir::currentPath();
    // Declared before qemu and therefore destroyed after it: the directory outlives the server
    // that was started on a file inside it.
    QTemporaryDir dir;
    qemutarget::ServerProcess qemu;
    GdbServerTargetInterface* target = nullptr;
    ProjectElement* app = nullptr;
};

} // namespace editiontest
