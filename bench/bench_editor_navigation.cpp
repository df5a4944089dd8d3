// The editor's navigation next to its peers in the same run:
// - go to definition: HAL_GPIO_Init in the imported GPIO example's main.c,
//   whose body the cross-file search finds in stm32f0xx_hal_gpio.c through
//   the staged code-index server, next to c-index-test -cursor-at on main.c
//   plus c-index-test -test-load-source local on stm32f0xx_hal_gpio.c with
//   the same arguments, both wall time; target at most 1.1 times;
// - margin painting: 60 visible lines whose breakpoint states are cached in
//   the line marks, every third with a breakpoint, next to the same paint
//   with no breakpoints at all, both CPU time; target at most 1.05 times;
// - text menu: building and showing the editor's text menu next to a plain
//   QMenu with the same entries and sub-menus, both CPU time; target at
//   most 1.5 times and under 30 ms.
// ZQ_BENCH_SMOKE=1: one run of each.
#include "BenchSupport.h"
#include "tests/support/ZqPaths.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/StartUp.h"
#include "app/services/Services.h"
#include "editor/CodeEdit.h"
#include "editor/clang/ClangServer.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/MainWindowInterface.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

void reportRatio(benchmark::State& state, double own, double anchor, const char* label)
{
    state.counters["own_ms"] = own * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel(label);
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class DebugWindow : public MainWindowInterface {
public:
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
};

// The first project of the solution is the active one.
class ActiveProject : public ProjectExplorerService {
public:
    ProjectElement* activeProjectElement() const override
    {
        for (ProjectElement* child : g_projectSystem->solution()->childElements()) {
            if (child->isProject())
                return child;
        }
        return nullptr;
    }
};

void BM_GoToDefinition(benchmark::State& state)
{
    StartUp::setUpInstallation(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/qvRezovo"));
    QTemporaryDir tree;
    const QString cube = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + "/cdt-projects/STM32CubeF0";
    const QString example = QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
    QDir().mkpath(tree.path() + "/Projects/STM32F0308-Discovery/Examples/GPIO");
    QProcess::execute("cp", {"-r", cube + example, tree.path() + "/Projects/STM32F0308-Discovery/Examples/GPIO/"});
    QProcess::execute("cp", {"-r", cube + "/Drivers", tree.path() + "/"});
    QProcess::execute("chmod", {"-R", "u+w", tree.path()});
    const QString project = tree.path() + example + QStringLiteral("/SW4STM32/STM32F0308-Discovery");
    QProcess::execute(QString::fromStdString(std::string(ZQ_REZOVO_DIR)) + "/bin/duvurov_import", {project});
    g_projectSystem->openSolution(project + QStringLiteral("/project.qvProject"), nullptr, nullptr, nullptr);
    DebugWindow window;
    setMainWindowInterface(&window);
    ActiveProject explorer;
    services().setProjectExplorer(&explorer);
    rezovoConfiguration()->load(rezovoDir());
    setClangConfigurationFromInstallation();
    std::unique_ptr<ClangInterface> clang(createClangInterface());
    g_clangInterface = clang.get();

    const QString main = tree.path() + example + QStringLiteral("/Src/main.c");
    const QString gpio = tree.path() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c");
    CodeEdit edit;
    edit.resize(800, 600);
    edit.load(Path(main));
    const int column = edit.document.lineText(76).indexOf(QLatin1String("HAL_GPIO_Init")) + 2;
    edit.moveCaretTo(77, column);
    // The same two parses: the document, then the file of the body.
    QStringList arguments = edit.clangCommandLine();
    arguments.removeLast();
    std::vector<std::string> cursor = {"c-index-test",
                                       "-cursor-at=" + main.toStdString() + ":77:" + std::to_string(column + 1)};
    std::vector<std::string> load = {"c-index-test", "-test-load-source", "local"};
    for (const QString& argument : arguments) {
        cursor.push_back(argument.toStdString());
        load.push_back(argument.toStdString());
    }
    cursor.push_back(main.toStdString());
    load.push_back(gpio.toStdString());
    auto argv = [](const std::vector<std::string>& words) {
        std::vector<const char*> list;
        for (const std::string& word : words)
            list.push_back(word.c_str());
        list.push_back(nullptr);
        return list;
    };
    const std::vector<const char*> cursorArgv = argv(cursor);
    const std::vector<const char*> loadArgv = argv(load);

    double own = 0;
    double anchor = 0;
    const int runs = fullOrSmoke(5);
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            const double start = wallSeconds();
            edit.goToDefinition();
            own += wallSeconds() - start;
            anchor += timeProgram(cursorArgv.data()) + timeProgram(loadArgv.data());
        }
        state.SetIterationTime(own);
    }
    g_clangInterface = nullptr;
    clang.reset();
    setClangConfiguration(false, QString());
    services().setProjectExplorer(nullptr);
    setMainWindowInterface(nullptr);
    g_projectSystem->closeSolution();
    reportRatio(state, own, anchor, "anchor: c-index-test -cursor-at plus -test-load-source local (target <= 1.1)");
}
BENCHMARK(BM_GoToDefinition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Every third line has an enabled breakpoint, or none has.
class Breakpoints : public DebugViewsService {
public:
    int sourceBreakpointItemState(const Path&, int line, bool* tracepoint) const override
    {
        *tracepoint = false;
        return any && line % 3 == 0 ? 2 : 1;
    }
    bool any = true;
};

void BM_MarginPaint(benchmark::State& state)
{
    Breakpoints breakpoints;
    services().setDebugViews(&breakpoints);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("    value_%1 = compute(value_%1, %1);").arg(i);
    CodeEdit edit;
    edit.setLines(lines);
    edit.setLineNumbering(1);
    edit.resize(800, edit.lineHeight * 60 + 20);
    QPixmap target(edit.size());
    auto paint = [&](bool any) {
        breakpoints.any = any;
        static_cast<CodeDocument&>(edit).clearBreakpointMarks();
        // The first paint fills the cache; the measured ones read it.
        edit.render(&target);
        const int runs = fullOrSmoke(200, 2);
        const double start = threadCpuSeconds();
        for (int i = 0; i < runs; ++i)
            edit.render(&target);
        return threadCpuSeconds() - start;
    };
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        own = paint(true);
        anchor = paint(false);
        state.SetIterationTime(own);
    }
    services().setDebugViews(nullptr);
    reportRatio(state, own, anchor, "anchor: the same paint without breakpoints (target <= 1.05)");
}
BENCHMARK(BM_MarginPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The entries and sub-menus of a menu, rebuilt in a plain QMenu.
void copyInto(QMenu* source, QMenu* copy)
{
    for (QAction* action : source->actions()) {
        if (action->isSeparator())
            copy->addSeparator();
        else if (action->menu())
            copyInto(action->menu(), copy->addMenu(action->text()));
        else
            copy->addAction(action->icon(), action->text());
    }
}

void BM_TextMenu(benchmark::State& state)
{
    CodeEdit edit;
    edit.resize(800, 600);
    edit.setLines({QStringLiteral("int counter = limit + 1;")});
    edit.moveCaretTo(1, 6);
    edit.show();
    QMenu shape;
    double own = 0;
    double anchor = 0;
    const int runs = fullOrSmoke(20);
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            double opened = 0;
            const double start = threadCpuSeconds();
            QTimer::singleShot(0, [&] {
                opened = threadCpuSeconds();
                if (edit.contextMenu) {
                    if (shape.isEmpty())
                        copyInto(edit.contextMenu, &shape);
                    edit.contextMenu->close();
                }
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 5), edit.mapToGlobal(QPoint(200, 5)));
            QApplication::sendEvent(&edit, &event);
            own += opened - start;

            QMenu plain;
            const double anchorStart = threadCpuSeconds();
            QTimer::singleShot(0, [&] {
                anchor += threadCpuSeconds() - anchorStart;
                plain.close();
            });
            copyInto(&shape, &plain);
            plain.exec(QPoint(200, 5));
        }
        state.SetIterationTime(own);
    }
    state.counters["entries"] = shape.actions().size();
    state.counters["own_per_menu_ms"] = own * 1000 / runs;
    reportRatio(state, own, anchor, "anchor: a plain QMenu with the same entries (target <= 1.5, < 30 ms each)");
}
BENCHMARK(BM_TextMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
