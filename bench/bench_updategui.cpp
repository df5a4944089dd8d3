// One pass of the main window's action enabling, updateGUI(QWidget*), over
// the whole action registry with a focused line edit, on the offscreen
// platform, in the thread's CPU time. No external program does this work, so
// there is no anchor to run beside it: the target is an absolute one, under
// 1 ms a pass.
#include "BenchMainWindow.h"
#include "BenchSupport.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "gui/commands/Actions.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

void BM_UpdateGui(benchmark::State& state)
{
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    RezovoWindow* window = main.createWindow();
    window->createBuildSlots();
    StartUp::connectWindow(window);
    window->setDisplayEnabled(true);
    window->setState(RezovoWindow::Idle);
    auto* edit = new QLineEdit(window);
    window->show();
    QApplication::setActiveWindow(window);
    edit->setFocus();
    QApplication::processEvents();

    const int passes = fullOrSmoke(2000, 10);
    double seconds = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        for (int pass = 0; pass < passes; ++pass)
            window->updateGUI(edit);
        seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds / passes);
    }
    state.counters["actions"] = Actions::instance()->actionNames().size();
    state.counters["pass_us"] = seconds / passes * 1e6;
    state.SetLabel("anchor: none, no external program does this work (target: a pass under 1 ms of CPU)");
    main.destroyWindow();
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_UpdateGui)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace
