// The editor's language services next to their peers in the same run:
// - formatting: sourceFormat on a copy of the corpus's stm32f0xx_hal_gpio.c
//   with a .clang-format beside it (save, run, replace) next to
//   clang-format-14 -style=file alone on the same file, both wall time;
//   target at most 1.15 times;
// - presenting: collating and presenting 5,000 suggestions of a scripted
//   clang interface next to filling a plain QListWidget with the same texts
//   and icons, both CPU time; target at most 1.5 times;
// - settings: setPath and applyLanguageSettings for 1,000 editors; target
//   under 20 ms in all;
// - completion latency: "GPIOA->" in the example's main.c of the imported
//   GPIO example, from the request to the popup shown with its rows through
//   the staged code-index server, next to c-index-test -code-completion-at
//   at the same place with the same arguments; target at most 1.1 times.
// ZQ_BENCH_SMOKE=1: 50 suggestions, 10 editors, one formatting run.
#include "BenchSupport.h"
#include "tests/support/ZqPaths.h"

#include "tests/editor/language/ScriptedClang.h"
#include "tests/editor/tokenizers/TemporarySettings.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/StartUp.h"
#include "editor/CodeEdit.h"
#include "editor/clang/ClangServer.h"
#include "editor/language/SuggestionPopup.h"
#include "editor/tokenizers/CodeEditRegistration.h"
#include "gui/core/MainWindowInterface.h"
#include "images/Pixmaps.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

void BM_SourceFormat(benchmark::State& state)
{
    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/x"), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stm32f0xx_hal_gpio.c"));
    QFile::copy(QString::fromStdString(std::string(ZQ_CORPUS_DIR)) +
                    QStringLiteral("/cdt-projects/STM32CubeF0/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c"),
                path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile style(dir.filePath(QStringLiteral(".clang-format")));
    style.open(QIODevice::WriteOnly);
    style.write("BasedOnStyle: Google\nIndentWidth: 4\n");
    style.close();
    CodeEdit edit;
    edit.load(Path(path));
    const QByteArray file = path.toLocal8Bit();
    const char* const peer[] = {"clang-format-14", "-style=file", file.constData(), nullptr};
    double own = 0;
    double anchor = 0;
    const int runs = fullOrSmoke(5);
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            const double start = wallSeconds();
            edit.sourceFormat();
            own += wallSeconds() - start;
            anchor += timeProgram(peer);
        }
        state.SetIterationTime(own);
    }
    reportRatio(state, own, anchor,
                "anchor: clang-format-14 -style=file alone (ratio = sourceFormat / anchor, target <= 1.15)");
}
BENCHMARK(BM_SourceFormat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PresentSuggestions(benchmark::State& state)
{
    ScriptedClang clang;
    const int count = fullOrSmoke(5000, 50);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        texts.append(QStringLiteral("member_%1").arg(i, 5, 10, QLatin1Char('0')));
        clang.completions.append(ScriptedCompletion(texts.last(), QString(), QStringList(), -1, 6));
    }
    g_clangInterface = &clang;
    CodeEdit edit;
    edit.resize(800, 600);
    edit.setLines({QStringLiteral("  x.")});
    edit.setPath(Path(QStringLiteral("/tmp/bench.c")), false);
    edit.setCaretPosition(CodeBufferPosition(0, 4));
    edit.findSuggestions();
    edit.completionPollTimer.stop();
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        edit.presentSuggestions();
        own = threadCpuSeconds() - start;
        start = threadCpuSeconds();
        QListWidget list;
        const QPixmap icon = *variableIcon();
        for (const QString& text : texts)
            new QListWidgetItem(QIcon(icon), QStringLiteral("  ") + text, &list);
        list.show();
        anchor = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    CodeEdit::closeSuggestions();
    g_clangInterface = nullptr;
    state.counters["suggestions"] = count;
    reportRatio(state, own, anchor, "anchor: a QListWidget filled with the texts and icons (target <= 1.5)");
}
BENCHMARK(BM_PresentSuggestions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LanguageSettings(benchmark::State& state)
{
    TemporarySettings settings;
    registerMainWindowCodeEditParsers();
    const int count = fullOrSmoke(1000, 10);
    std::vector<std::unique_ptr<CodeEdit>> editors;
    for (int i = 0; i < count; ++i)
        editors.push_back(std::make_unique<CodeEdit>());
    const char* const names[] = {"main.c", "Main.java", "start.S", "CMakeLists.txt", "notes.txt"};
    double own = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        for (int i = 0; i < count; ++i) {
            editors[size_t(i)]->setPath(Path(QStringLiteral("/src/") + QLatin1String(names[i % 5])), true);
            editors[size_t(i)]->applyLanguageSettings();
        }
        own = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    state.counters["editors"] = count;
    reportRatio(state, own, 0.020, "anchor: the 20 ms budget (ratio = time / 20 ms, target < 1)");
}
BENCHMARK(BM_LanguageSettings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The first showing of a suggestion popup, with its rows: on the offscreen
// platform the shown popup can take the activation, and the editor's focus
// loss closes it again within the same turn of the event loop, before a
// poll of its visibility.
class PopupShowing : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && rows < 0)
            if (auto* popup = qobject_cast<SuggestionPopup*>(watched))
                rows = popup->suggestionList()->count();
        return false;
    }

    int rows = -1;
};

// The imported example's active configuration, as the main window gives it.
class DebugWindow : public MainWindowInterface {
public:
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
};

void BM_CompletionLatency(benchmark::State& state)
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
    rezovoConfiguration()->load(rezovoDir());
    setClangConfigurationFromInstallation();
    std::unique_ptr<ClangInterface> clang(createClangInterface());
    g_clangInterface = clang.get();

    // The request's line is on disk, so both sides see the same text.
    const QString main = tree.path() + example + QStringLiteral("/Src/main.c");
    {
        QFile file(main);
        file.open(QIODevice::ReadOnly);
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        lines.insert(85, "    GPIOA->");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(lines.join('\n'));
    }
    CodeEdit edit;
    edit.resize(800, 600);
    edit.load(Path(main));
    edit.show();
    const QStringList arguments = edit.clangCommandLine();
    std::vector<std::string> words = {"c-index-test", "-code-completion-at=" + main.toStdString() + ":86:12"};
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);

    double own = 0;
    double anchor = 0;
    int rows = 0;
    const int runs = fullOrSmoke(5);
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            CodeEdit::closeSuggestions();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            edit.setCaretPosition(CodeBufferPosition(85, 11));
            PopupShowing showing;
            qApp->installEventFilter(&showing);
            QElapsedTimer timer;
            timer.start();
            edit.findSuggestions();
            while (showing.rows < 0 && timer.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            own += timer.nsecsElapsed() / 1e9;
            qApp->removeEventFilter(&showing);
            rows = std::max(showing.rows, 0);
            anchor += timeProgram(argv.data());
        }
        state.SetIterationTime(own);
    }
    CodeEdit::closeSuggestions();
    g_clangInterface = nullptr;
    clang.reset();
    setClangConfiguration(false, QString());
    setMainWindowInterface(nullptr);
    g_projectSystem->closeSolution();
    state.counters["rows"] = rows;
    reportRatio(state, own, anchor,
                "anchor: c-index-test -code-completion-at (ratio = keypress to popup / anchor, target <= 1.1)");
}
BENCHMARK(BM_CompletionLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
