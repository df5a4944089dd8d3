// The explorer's rewritten texts next to their peers in the same run: the
// managed section of a 20,000-line CMakeLists.txt read and written back
// next to cmake -P of a script that reads the file and writes it back
// (target <= 1); a compiled tree of 5,000 nodes loaded into the device-tree
// dialog next to dtc -I dts -O dts on the same file (target <= 1.5); a
// folder of 1,000 files pasted, undone and redone in the explorer next to
// cloning the same 1,000 rows in a QTreeWidget (target <= 3), with each of
// the three steps' own time. Smoke runs use 200 lines, 50 nodes and 20
// files.
#include "BenchSupport.h"

#include "gui/core/EnvironmentSettings.h"
#include "project/environment/UserDirectory.h"
#include "project/model/ProjectSystem.h"
#include "qtx/AtomicSave.h"
#include "toolchains/ARMProjectSystem.h"
#include "windows/explorer/CMakeListsSection.h"
#include "windows/explorer/DTSEditDialog.h"
#include "windows/explorer/ProjectWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Takes both ends, so that neighbouring steps can share a time stamp and their parts add up to the
// whole without gaps.
double secondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

double secondsSince(Clock::time_point start)
{
    return secondsBetween(start, Clock::now());
}

// One directory for all benchmarks here, removed at exit. It is declared before the path taken
// from it. File names in it have to differ unless a later file is meant to replace an earlier one.
const QString& workDirectory()
{
    static BenchTempDir dir("bench-explorer-edit");
    static const QString path = QString::fromStdString(dir.path);
    return path;
}

// A file that can't be opened gives an empty array, the same result as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the former content, and closes the file on return, so a child process started
// afterwards reads all of it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A CMakeLists.txt of the given lines: a head, the managed section with
// half the lines as sources, and a tail.
const QString& cmakeLists()
{
    // Written once, on the first call. For 20,000 lines it makes 5,000 set lines, 10,000 sources
    // and 5,000 messages, plus 7 fixed lines for the head and the frame of the section.
    static const QString path = [] {
        const int lines = fullOrSmoke(20000, 200);
        QByteArray text = "cmake_minimum_required(VERSION 3.13)\nproject(bench C)\nadd_executable(app)\n";
        for (int i = 0; i < lines / 4; ++i)
            text += "set(VALUE_" + QByteArray::number(i) + " " + QByteArray::number(i * 7) + ")\n";
        // The two marker lines have to match the strings the benchmark passes to
        // CMakeListsSection::read.
        text += "# BEGIN MANAGED\ntarget_sources(app PRIVATE\n";
        for (int i = 0; i < lines / 2; ++i)
            text += "src/module_" + QByteArray::number(i) + ".c\n";
        text += ")\n# END MANAGED\n";
        for (int i = 0; i < lines / 4; ++i)
            text += "message(STATUS \"line " + QByteArray::number(i) + "\")\n";
        const QString file = workDirectory() + "/CMakeLists.txt";
        writeAll(file, text);
        // The peer's script has both paths written into it and so needs no arguments. The quotes
        // around ${text} keep the content a single argument, semicolons included.
        writeAll(workDirectory() + "/copy.cmake", "file(READ \"" + file.toUtf8() + "\" text)\nfile(WRITE \"" +
                                                      workDirectory().toUtf8() + "/peer.txt\" \"${text}\")\n");
        return file;
    }();
    return path;
}

// Timed from reading the file to the finished save. The result goes to a file of its own, so each
// round starts from the same input and the added source doesn't pile up.
void BM_CMakeListsSection(benchmark::State& state)
{
    const QString path = cmakeLists();
    for (auto _ : state) {
        const auto start = Clock::now();
        CMakeListsSection section;
        section.read(readAll(path), "# BEGIN MANAGED", "# END MANAGED");
        // Changes the list, so that the text written back differs from the text read.
        section.sources << "src/extra.c";
        saveFileAtomically(workDirectory() + "/rewritten.txt", section.write());
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_CMakeListsSection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10, 1));

void BM_CMakeScriptPeer(benchmark::State& state)
{
    // Called for its side effect: it writes copy.cmake and the file the script reads, in case this
    // benchmark runs alone.
    cmakeLists();
    for (auto _ : state) {
        const auto start = Clock::now();
        // Waits for cmake to end, so the time includes starting the process.
        QProcess::execute("cmake", {"-P", workDirectory() + "/copy.cmake"});
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_CMakeScriptPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10, 1));

// A compiled tree of the given nodes, each with two properties, a labelled
// node every tenth.
const QString& compiledTree()
{
    // Node 20 becomes "l20: node@20" with reg <0x14 0x100>: the name carries the decimal number
    // and reg the same number in hexadecimal. Nodes whose number isn't a multiple of ten get no
    // label.
    static const QString path = [] {
        const int nodes = fullOrSmoke(5000, 50);
        QByteArray text = "/dts-v1/;\n\n/ {\n\tmodel = \"bench\";\n";
        for (int i = 0; i < nodes; ++i) {
            const QByteArray number = QByteArray::number(i);
            text += "\t" + (i % 10 == 0 ? "l" + number + ": " : QByteArray()) + "node@" + number + " {\n";
            text += "\t\treg = <0x" + QByteArray::number(i, 16) + " 0x100>;\n";
            text += "\t\tstatus = \"okay\";\n\t};\n";
        }
        text += "};\n";
        const QString file = workDirectory() + "/tree.dts";
        writeAll(file, text);
        return file;
    }();
    return path;
}

void BM_DeviceTreeDialog(benchmark::State& state)
{
    const QString path = compiledTree();
    for (auto _ : state) {
        const auto start = Clock::now();
        // The second text refers to l0, the label of the first node, which exists in both sizes of
        // the tree. The clock covers reading the file and constructing the dialog; it is never
        // shown, and its destruction falls after the time is taken.
        DTSEditDialog dialog(nullptr, readAll(path), "&l0 { status = \"disabled\"; };\n");
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_DeviceTreeDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

void BM_DtcPeer(benchmark::State& state)
{
    const QString path = compiledTree();
    for (auto _ : state) {
        const auto start = Clock::now();
        QProcess dtc;
        dtc.start("dtc", {"-q", "-I", "dts", "-O", "dts", "-o", workDirectory() + "/peer.dts", path});
        // -1 waits without a limit; the default would give up after 30 seconds and report a time
        // for an unfinished run.
        dtc.waitForFinished(-1);
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_DtcPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

// A solution whose project holds one folder of the given files.
QString pasteSolution(int files)
{
    // Writes just the project file; the sources it lists are not created on disk. Each call
    // replaces the Paste.qvProject of the call before, so a benchmark has to load it before
    // another one asks for its own size.
    QByteArray text = "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                      "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                      "    <configuration Name=\"Common\" project_directory=\"app\"/>\n    <folder Name=\"Src\">\n";
    for (int i = 0; i < files; ++i)
        text += "      <file file_name=\"src/f" + QByteArray::number(i) + ".c\"/>\n";
    text += "    </folder>\n  </project>\n</solution>\n";
    const QString path = workDirectory() + "/Paste.qvProject";
    writeAll(path, text);
    return path;
}

// The folder is copied once before the loop, then pasted, undone and redone in each round. Loading
// the solution and copying aren't timed.
void BM_PasteUndoRedo(benchmark::State& state)
{
    const int files = fullOrSmoke(1000, 20);
    QString path = pasteSolution(files);
    // Declared before the settings, the system and the window, so it is destroyed after them.
    BenchTempDir user("bench-explorer-edit-user");
    cachedRootUserDir() = QString::fromStdString(user.path);
    auto settings = std::make_unique<EnvironmentSettings>(false);
    settings->setSavingEnabled(false);
    setEnvironmentSettings(settings.get());
    settings->initialize();
    auto system = std::make_unique<ARMProjectSystem>(QString(), QStringList(), false);
    g_projectSystem = system.get();
    auto window = std::make_unique<ProjectWindow>(QStringLiteral("Explorer"), QPixmap(), "Explorer", nullptr);
    g_projectWindow = window.get();
    window->loadSolution(path, nullptr);
    // The names App and Src are those pasteSolution writes. The elements are looked up in the
    // project system and then mapped to their rows, as the list view works on rows.
    ProjectItem* project = window->itemForElement(system->findProject(system->solution(), "App"));
    ProjectItem* folder = window->itemForElement(system->findFolder(project->element(), "Src"));
    window->listView()->setCurrentItem(folder);
    window->copy();
    double peer = 0;
    double deferred = 0;
    double pasteTime = 0;
    double undoTime = 0;
    double redoTime = 0;
    for (auto _ : state) {
        // paste takes no target, so the current row is set to the project first, outside the
        // clock.
        window->listView()->setCurrentItem(project);
        const auto start = Clock::now();
        window->paste();
        const auto pasted = Clock::now();
        window->undo();
        const auto undone = Clock::now();
        window->redo();
        const auto redone = Clock::now();
        // The iteration runs from before the paste to after the redo; the three parts share their
        // time stamps and add up to it.
        state.SetIterationTime(secondsBetween(start, redone));
        pasteTime += secondsBetween(start, pasted);
        undoTime += secondsBetween(pasted, undone);
        redoTime += secondsBetween(undone, redone);
        // The quiet builds the paste leaves to the event loop.
        const auto deferredStart = Clock::now();
        // Timed apart and reported as deferred_ms, so that work put off to the event loop is
        // visible without counting in the iteration.
        QCoreApplication::processEvents();
        deferred += secondsSince(deferredStart);

        QTreeWidget tree;
        auto* source = new QTreeWidgetItem(&tree, {QStringLiteral("Src")});
        for (int i = 0; i < files; ++i)
            new QTreeWidgetItem(source, {QStringLiteral("f%1.c").arg(i)});
        const auto peerStart = Clock::now();
        // clone copies the item with its children, so 1,000 files make 1,001 new rows. Building
        // the source rows stays outside the clock, and the tree owns both copies and frees them at
        // the end of the round.
        tree.addTopLevelItem(source->clone());
        peer += secondsSince(peerStart);
    }
    // The sums are in seconds: 0.05 s over 5 rounds is 50 ms, or 10 ms a round.
    state.counters["peer_ms"] = peer * 1000 / double(state.iterations());
    state.counters["deferred_ms"] = deferred * 1000 / double(state.iterations());
    state.counters["paste_ms"] = pasteTime * 1000 / double(state.iterations());
    state.counters["undo_ms"] = undoTime * 1000 / double(state.iterations());
    state.counters["redo_ms"] = redoTime * 1000 / double(state.iterations());
    state.SetLabel("anchor: cloning the same rows in a QTreeWidget (target <= 3)");
    // The order matters: the solution is closed while its system exists, the window goes before
    // the system, and the global settings pointer is cleared before the settings object is freed
    // at the end of the function.
    window->closeSolution();
    window.reset();
    g_projectWindow = nullptr;
    g_projectSystem = nullptr;
    system.reset();
    setEnvironmentSettings(nullptr);
}
BENCHMARK(BM_PasteUndoRedo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

// The context menu of a folder of 10,000 files, built as a right click
// builds it (target: under 5 ms).
void BM_FolderContextMenu(benchmark::State& state)
{
    // All files lie in the one folder whose menu is built, so any work per file in filling the
    // menu shows in the time.
    const int files = fullOrSmoke(10000, 20);
    QString path = pasteSolution(files);
    BenchTempDir user("bench-explorer-menu-user");
    cachedRootUserDir() = QString::fromStdString(user.path);
    auto settings = std::make_unique<EnvironmentSettings>(false);
    settings->setSavingEnabled(false);
    setEnvironmentSettings(settings.get());
    settings->initialize();
    auto system = std::make_unique<ARMProjectSystem>(QString(), QStringList(), false);
    g_projectSystem = system.get();
    auto window = std::make_unique<ProjectWindow>(QStringLiteral("Explorer"), QPixmap(), "Explorer", nullptr);
    g_projectWindow = window.get();
    window->loadSolution(path, nullptr);
    ProjectItem* project = window->itemForElement(system->findProject(system->solution(), "App"));
    ProjectItem* folder = window->itemForElement(system->findFolder(project->element(), "Src"));
    for (auto _ : state) {
        const auto start = Clock::now();
        // A new menu each round, as filling the same one again could add to its entries. It is
        // never shown, and its destruction comes after the time is taken.
        QMenu menu;
        window->fillContextMenu(&menu, folder);
        state.SetIterationTime(secondsSince(start));
    }
    state.SetLabel("target: under 5 ms");
    // The same order as in the paste benchmark: window, globals, system, then the settings
    // pointer, so that nothing is freed before what was built on it.
    window->closeSolution();
    window.reset();
    g_projectWindow = nullptr;
    g_projectSystem = nullptr;
    system.reset();
    setEnvironmentSettings(nullptr);
}
BENCHMARK(BM_FolderContextMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10, 1));

} // namespace
