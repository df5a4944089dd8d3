// A debug start of the product window on qemu (connect, reset, download of
// a 64 KiB program, run to main) beside gdb-multiarch's target remote, load,
// break main and continue on a second qemu, gdb's start-up deducted, both
// the best of fresh starts: the ratio counter is ours over the anchor's wall
// time (target: at most 1.0). Then the
// environment's CPU share while the program runs under the 1 ms debug timer
// (target: at most 5% of one core).
#include "BenchGdb.h"
#include "BenchMainWindow.h"
#include "BenchSupport.h"

#include "app/debugger/TargetInterfaceRegistry.h"
#include "app/debugger/editions/GdbServerQuandrelWindow.h"
#include "app/services/Services.h"
#include "debugger/GdbServerTargetInterface.h"
#include "project/model/ProjectSystem.h"
#include "tests/support/ExplorerDouble.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A program of size words of table after main, linked at 0 with its
// vectors; after main it loops for ever.
std::string firmwareSource(int words)
{
    return "const unsigned table[" + std::to_string(words) +
           "] = {1};\n"
           "volatile unsigned sum;\n"
           "int main(void) { for (unsigned i = 0; i < 64; ++i) sum += table[i * 7]; return (int)sum; }\n"
           "void Reset(void) { main(); for (;;) { ++sum; } }\n"
           "__attribute__((section(\".vectors\"))) const void* vectors[2] = {(void*)0x20001000, (void*)Reset};\n";
}

// Runs the event loop (sleeping while it has nothing to do) until the window
// is in the state or the time is up. A loop of processEvents calls would
// spin instead: they return at once when no event is pending.
bool waitForState(RezovoWindow* window, int state, int milliseconds)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (window->state() == state)
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    if (window->state() != state)
        loop.exec();
    return window->state() == state;
}

// Runs the event loop for the time, sleeping while it has nothing to do.
void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_DebugStartAndRunning(benchmark::State& state)
{
    const std::string missing = missingProgram({"qemu-system-arm", "gdb-multiarch", "arm-none-eabi-gcc"});
    if (!missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    BenchTempDir dir("zq-bench-debug-session");
    const std::string source = dir.path + "/firmware.c";
    const std::string elf = dir.path + "/firmware.elf";
    {
        QFile file(QString::fromStdString(source));
        file.open(QIODevice::WriteOnly);
        file.write(firmwareSource(fullOrSmoke(16384, 1024)).c_str());
    }
    int status = 0;
    const std::string built =
        commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -g -O1 -nostdlib -Wl,--entry=Reset "
                      "-Wl,--section-start=.vectors=0x0 -Wl,-Ttext=0x100 -Wl,-Tdata=0x20000000 -o " +
                          shellQuote(elf) + " " + shellQuote(source) + " 2>&1",
                      &status);
    if (status != 0) {
        state.SkipWithError(built.c_str());
        return;
    }
    std::string error;
    const double anchor =
        bestGdbSeconds(elf, {}, {"load", "break main", "continue"}, error, "mps2-an385", /*timeConnect=*/true);
    if (anchor < 0) {
        state.SkipWithError(error.c_str());
        return;
    }

    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    ExplorerDouble explorer;
    services().setProjectExplorer(&explorer);
    GdbServerQuandrelWindow::registerAsProductWindow();
    auto* window = static_cast<GdbServerQuandrelWindow*>(main.createWindow());
    window->createBuildSlots();
    StartUp::connectWindow(window);
    const QString solution = QString::fromStdString(dir.path + "/bench.qvProject");
    {
        QFile file(solution);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Bench\" version=\"2\">\n"
                                  "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                  "  <project Name=\"App\"><configuration Name=\"Common\" "
                                  "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\"/>"
                                  "</project>\n</solution>\n")
                       .arg(QString::fromStdString(elf))
                       .toUtf8());
    }
    explorer.loadSolution(Path(solution), nullptr);
    ProjectElement* app = explorer.project(QStringLiteral("App"));
    explorer.active = app;
    auto* target =
        dynamic_cast<GdbServerTargetInterface*>(window->targetInterfaceRegistry()->find(QByteArray("GDB Server")));
    if (!target || !app) {
        state.SkipWithError("no target or project");
        return;
    }
    GdbServerTargetInterfaceImpl& backEnd = target->backEnd();
    auto set = [&](PropertyClass* option, const std::string& value) {
        g_projectSystem->setPropertyValue(app, option, QStringLiteral("Common"), QString::fromStdString(value));
    };
    set(backEnd.typeClass, "Custom");
    set(backEnd.autostartServerClass, "No");
    set(backEnd.hostnameClass, "127.0.0.1");
    set(backEnd.resetCommandClass, "system_reset");
    set(backEnd.connectTimeoutClass, "5");
    window->setAutoConnectTarget(QStringLiteral("GDB Server"));

    // The best of as many starts as the anchor has, each on a fresh qemu as
    // gdb's are; the last one then runs on.
    double seconds = -1;
    double cpuShare = -1;
    for (auto _ : state) {
        const int starts = gdbAnchorRuns();
        for (int start = 0; start < starts; ++start) {
            qemusession::Qemu qemu;
            if (!qemu.start(elf)) {
                state.SkipWithError("qemu did not start");
                break;
            }
            set(backEnd.portClass, std::to_string(qemu.port()));
            QElapsedTimer timer;
            timer.start();
            window->debugStart(app, QStringLiteral("Debug"), 11);
            const bool stopped = waitForState(window, RezovoWindow::Stopped, 30000);
            const double taken = double(timer.nsecsElapsed()) / 1e9;
            if (!stopped) {
                state.SkipWithError("the program did not stop at main");
                break;
            }
            seconds = seconds < 0 || taken < seconds ? taken : seconds;
            if (start == starts - 1) {
                // The program runs on; the debug timer polls it every millisecond.
                window->setState(RezovoWindow::Running);
                window->debugGo();
                const int runMs = smokeRun() ? 500 : 5000;
                const double cpuStart = processCpuSeconds();
                QElapsedTimer running;
                running.start();
                runEventLoop(runMs);
                cpuShare = (processCpuSeconds() - cpuStart) / (double(running.elapsed()) / 1000.0);
            }
            window->debugStopClicked();
            if (!waitForState(window, RezovoWindow::Idle, 30000)) {
                state.SkipWithError("the session did not stop");
                break;
            }
        }
        state.SetIterationTime(seconds > 0 ? seconds : 0);
    }
    state.counters["ratio"] = anchor > 0 ? seconds / anchor : -1;
    state.counters["cpu_share"] = cpuShare;
    state.SetLabel("anchor: gdb-multiarch target remote, load, break main, continue");
    explorer.closeSolution();
    main.destroyWindow();
    StartUp::setWindowFactory(nullptr);
    services().reset();
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_DebugStartAndRunning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
