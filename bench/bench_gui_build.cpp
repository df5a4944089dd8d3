// A full rebuild of the 200-file project through the main window's build
// command, run from the event loop, next to make -j 2 on the makefile the
// window exports for the same solution: the same compiler and linker
// commands, two jobs on each side. Wall-clock seconds; the ratio counter is
// the window's over make's (target: at most 1.1).
#include "BenchMainWindow.h"
#include "BenchProject.h"
#include "BenchSupport.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/Services.h"
#include "editor/CodeEditorInstaller.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include "tests/support/ExplorerDouble.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace bench;

const char kJobs[] = "2";

// The window's rebuild of the solution, started by the event loop as a menu
// command is.
bool rebuildFromTheEventLoop(RezovoWindow* window)
{
    bool built = false;
    QEventLoop loop;
    QTimer::singleShot(0, window, [&] {
        built = window->build(1);
        loop.quit();
    });
    loop.exec();
    return built;
}

// The window and make take turns, each going first every other round, so
// that a changing load hits them alike.
void BM_RebuildAgainstMake(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    // The project's own system stays the window's for the whole run.
    BenchProject bench;
    const QString solutionFile = bench.solution->filePath();
    const QString projectDirectory = bench.project->filePath();
    if (!bench.system.writeSolutionFile(bench.solution)) {
        state.SkipWithError("the solution file cannot be written");
        return;
    }
    bench.system.closeSolution();

    ExplorerDouble explorer;
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    int boxes = 0;
    setMessageBoxTestHook([&boxes](const QString&, const QString&) {
        ++boxes;
        return 1;
    });
    services().setProjectExplorer(&explorer);
    RezovoWindow* window = main.createWindow();
    installCodeEditor(window);
    window->createBuildSlots();
    window->setState(RezovoWindow::Idle);
    // Two jobs over the files of the one project: by default the slots take
    // whole projects, one each.
    windowSetting(QStringLiteral("Environment/Build/Building Threads"))->setPropertyValue(QLatin1String(kJobs));
    windowSetting(QStringLiteral("Environment/Build/Parallel Project Building"))
        ->setPropertyValue(QStringLiteral("No"));
    window->openSolution(solutionFile);
    explorer.selection = explorer.project(QString());
    window->buildConfigurationBox()->clear();
    window->buildConfigurationBox()->insertItem(kConfiguration);
    window->buildConfigurationBox()->setCurrentItem(0);

    // Build > Export Makefile of the project: "<project>.mak" in its folder.
    const QString makefile = projectDirectory + QStringLiteral("/app.mak");
    window->build(29);
    const std::string makefilePath = makefile.toStdString();
    const std::string directory = projectDirectory.toStdString();
    const char* const make[] = {"make", "-B", "-j", kJobs, "-C", directory.c_str(), "-f", makefilePath.c_str(),
                                nullptr};

    double windowSeconds = 0;
    double makeSeconds = 0;
    std::vector<double> ratios;
    bool windowFirst = true;
    for (auto _ : state) {
        if (boxes != 0 || !explorer.selection || !QFileInfo::exists(makefile)) {
            state.SkipWithError("the solution did not load or export its makefile");
            break;
        }
        double seconds[2] = {0, 0};
        bool ok = true;
        for (const bool runWindow : {windowFirst, !windowFirst}) {
            if (runWindow) {
                const Clock::time_point start = Clock::now();
                ok = rebuildFromTheEventLoop(window) && ok;
                seconds[0] = std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                seconds[1] = timeProgram(make);
                ok = seconds[1] > 0 && ok;
            }
        }
        if (!ok) {
            state.SkipWithError("a build failed");
            break;
        }
        windowSeconds += seconds[0];
        makeSeconds += seconds[1];
        ratios.push_back(seconds[0] / seconds[1]);
        windowFirst = !windowFirst;
    }
    if (!ratios.empty()) {
        const double n = double(ratios.size());
        state.counters["window_s"] = windowSeconds / n;
        state.counters["make_s"] = makeSeconds / n;
        state.counters["ratio"] = windowSeconds / makeSeconds;
        state.counters["median_ratio"] = median(ratios);
        state.counters["files"] = kFiles;
    }
    state.SetLabel(std::string("anchor: make -j ") + kJobs + " on the makefile the window exports");
    main.destroyWindow();
    services().setProjectExplorer(nullptr);
    setMessageBoxTestHook(nullptr);
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}

} // namespace

BENCHMARK(BM_RebuildAgainstMake)->Iterations(fullOrSmoke(3))->Unit(benchmark::kSecond)->UseRealTime();
