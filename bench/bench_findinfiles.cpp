// Find in files over a generated tree: every file of the shared corpus in
// 40 numbered sub-folders (hard links, so the tree is warm and small), a few
// hundred of them copies with one extra line holding a marker word. The
// widget-free search (walk, read, match, rows into a sink) for the word,
// literal, whole word and case-sensitive, next to grep -rnw -F and
// rg -j1 --no-ignore -a -n -w -s -F; the same search through the find
// window into its results log, events processed after every file, next to
// grep -rnw -F; a case-insensitive regular expression next to grep -rniE.
// CPU seconds on both sides. Smoke runs use one copy.
#include "BenchMainWindow.h"
#include "BenchSupport.h"

#include "windows/search/FindWindow.h"
#include "windows/search/core/FileSearch.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/output/BuildLog.h"

#include "tests/support/ZqPaths.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kMarker[] = "zqfindmarker";
constexpr int kEveryNthFileMarked = 300;

struct Tree {
    BenchTempDir dir{"bench-findinfiles"};
    int files = 0;
    int marked = 0;
};

const Tree& tree()
{
    static Tree* made = [] {
        auto* result = new Tree;
        const fs::path corpus = fs::path(ZQ_CORPUS_DIR);
        const int copies = fullOrSmoke(40);
        std::error_code error;
        for (int copy = 0; copy < copies; ++copy) {
            const fs::path target = fs::path(result->dir.path) / std::to_string(copy);
            for (auto it = fs::recursive_directory_iterator(corpus, error); it != fs::recursive_directory_iterator();
                 it.increment(error)) {
                const fs::path relative = fs::relative(it->path(), corpus);
                if (it->is_directory()) {
                    fs::create_directories(target / relative, error);
                    continue;
                }
                if (!it->is_regular_file())
                    continue;
                ++result->files;
                // Hidden files are left out by the walk (and by rg), so no
                // marker goes there.
                bool hidden = false;
                for (const fs::path& part : relative)
                    hidden = hidden || part.string().rfind('.', 0) == 0;
                if (!hidden && result->files % kEveryNthFileMarked == 0) {
                    fs::copy_file(it->path(), target / relative, error);
                    std::ofstream(target / relative, std::ios::app) << "\n/* " << kMarker << " found here */\n";
                    ++result->marked;
                } else {
                    fs::create_hard_link(it->path(), target / relative, error);
                }
            }
        }
        return result;
    }();
    return *made;
}

// The search core over the tree: the lines found.
int searchTree(const FindParameters& request)
{
    FindMatcher matcher(request);
    std::vector<FindResultRow> rows;
    DirectoryWalk walk(QString(), [] { return false; });
    walk.walk(QString::fromStdString(tree().dir.path), true, [&](const QString& path) {
        searchDocument(path, nullptr, matcher, [&](const FindResultRow& row) { rows.push_back(row); });
    });
    return int(rows.size());
}

void runCase(benchmark::State& state, const FindParameters& request,
             const std::vector<std::pair<const char*, std::vector<std::string>>>& peers)
{
    const Tree& generated = tree();
    double own = 0;
    int found = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        found = searchTree(request);
        const double seconds = threadCpuSeconds() - start;
        own += seconds;
        state.SetIterationTime(seconds);
    }
    if (found < generated.marked)
        state.SkipWithError("the marked lines were not all found");
    const double perRun = own / double(state.iterations());
    state.counters["files"] = generated.files;
    state.counters["lines"] = found;
    state.counters["files_per_s"] = perRun > 0 ? generated.files / perRun : 0;
    for (const auto& [name, arguments] : peers) {
        const double peer = bestChildCpuSeconds(arguments, fullOrSmoke(3));
        state.counters[name] = peer > 0 ? perRun / peer : 0;
    }
}

void BM_LiteralWholeWord(benchmark::State& state)
{
    FindParameters request;
    request.searchText = QString::fromLatin1(kMarker);
    request.flags = FindWholeWord | FindMatchCase;
    const std::string root = tree().dir.path;
    runCase(state, request,
            {{"ratio_grep", {"grep", "-rnw", "-F", kMarker, root}},
             {"ratio_rg", {"rg", "-j1", "--no-ignore", "-a", "-n", "-w", "-s", "-F", kMarker, root}}});
    state.SetLabel("anchors: grep and rg on the same tree; ratio_grep = core / grep -rnw -F (target <= 1.0); ratio_rg "
                   "= core / rg -j1 (target <= 2.5)");
}
BENCHMARK(BM_LiteralWholeWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3));

void BM_RegExpIgnoringCase(benchmark::State& state)
{
    FindParameters request;
    request.searchText = QStringLiteral("ZQFIND(MARKER|MAKER)");
    request.flags = FindRegExp;
    const std::string root = tree().dir.path;
    runCase(state, request, {{"ratio_grep", {"grep", "-rniE", "ZQFIND(MARKER|MAKER)", root}}});
    state.SetLabel("anchor: grep on the same tree; ratio_grep = core / grep -rniE (target <= 2.0)");
}
BENCHMARK(BM_RegExpIgnoringCase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3));

void BM_FindWindowLiteralWholeWord(benchmark::State& state)
{
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    RezovoWindow* window = main.createWindow();
    {
        FindWindow find(window, window, "FindWindow");
        FindParameters request;
        request.searchText = QString::fromLatin1(kMarker);
        request.flags = FindWholeWord | FindMatchCase;
        request.scope = FindWindow::FolderAndSubFolders;
        request.folder = QString::fromStdString(tree().dir.path);
        double own = 0;
        for (auto _ : state) {
            const double start = threadCpuSeconds();
            find.findInFiles(request);
            const double seconds = threadCpuSeconds() - start;
            own += seconds;
            state.SetIterationTime(seconds);
        }
        if (find.resultsLog()->entryCount() < tree().marked)
            state.SkipWithError("the marked lines were not all listed");
        const double perRun = own / double(state.iterations());
        const double peer = bestChildCpuSeconds({"grep", "-rnw", "-F", kMarker, tree().dir.path}, fullOrSmoke(3));
        state.counters["files_per_s"] = perRun > 0 ? tree().files / perRun : 0;
        state.counters["ratio_grep"] = peer > 0 ? perRun / peer : 0;
        state.SetLabel("anchor: grep on the same tree; ratio_grep = find window / grep -rnw -F (target <= 1.5)");
    }
    main.destroyWindow();
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_FindWindowLiteralWholeWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3));

} // namespace
