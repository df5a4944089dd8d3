// The main window's document checks beside the programs that do the same
// work: isTextFile over every file of the corpus tree next to `grep -rIl ''`
// on that tree, and refreshEditors over 500 open unchanged documents next to
// one `stat` process over the same files. CPU seconds on both sides; the
// ratio counter is ours over the anchor's (target: at most 1.0).
#include "BenchMainWindow.h"
#include "BenchSupport.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

QString corpusTree()
{
    const std::string base = std::string(ZQ_CORPUS_DIR) + "/cdt-projects";
    return QString::fromStdString(smokeRun() ? base + "/ch32v003" : base);
}

void BM_IsTextFile(benchmark::State& state)
{
    const QString tree = corpusTree();
    QStringList files;
    QDirIterator walk(tree, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(walk.next());
    if (files.isEmpty()) {
        state.SkipWithError("no corpus tree");
        return;
    }
    const double anchor = bestChildCpuSeconds({"grep", "-rIl", "", tree.toStdString()}, fullOrSmoke(3, 1));
    double seconds = 0;
    int text = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        text = 0;
        for (const QString& file : files)
            text += RezovoWindow::isTextFile(Path(file)) ? 1 : 0;
        seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
    }
    state.counters["files"] = files.size();
    state.counters["text_files"] = text;
    state.counters["ratio"] = anchor > 0 ? seconds / anchor : -1;
    state.SetLabel("anchor: grep -rIl '' over the same tree");
}
BENCHMARK(BM_IsTextFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// An open document whose file did not change since it was loaded.
class LoadedDocument : public QWidget, public Edit {
public:
    LoadedDocument(const QString& file, QWidget* parent)
        : QWidget(parent), m_path(file), m_loaded(QFileInfo(file).lastModified())
    {
    }
    QWidget* editWidget() override { return this; }
    Path path() const override { return Path(m_path); }
    bool isModified() const override { return false; }
    bool save() override { return true; }
    bool close(bool) override { return QWidget::close(); }
    QDateTime loadTime() const override { return m_loaded; }

private:
    QString m_path;
    QDateTime m_loaded;
};

void BM_RefreshEditors(benchmark::State& state)
{
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    RezovoWindow* window = main.createWindow();
    window->setDisplayEnabled(true);

    const int count = fullOrSmoke(500, 20);
    std::vector<std::string> statCommand{"stat"};
    for (int i = 0; i < count; ++i) {
        const QString file = main.userFile(QStringLiteral("doc%1.c").arg(i));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("int x;\n");
        out.close();
        window->addEditor(new LoadedDocument(file, window));
        statCommand.push_back(file.toStdString());
    }
    const double anchor = bestChildCpuSeconds(statCommand, fullOrSmoke(5, 1));
    double seconds = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        window->refreshEditors();
        seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
    }
    state.counters["documents"] = count;
    state.counters["ratio"] = anchor > 0 ? seconds / anchor : -1;
    state.SetLabel("anchor: one stat process over the same files");
    main.destroyWindow();
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_RefreshEditors)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
