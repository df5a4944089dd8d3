// The project explorer on a generated tree of 10,000 files in 1,000 folders:
// loading its solution, creating the rows, expanding all and painting the
// first viewport next to a QTreeView over QFileSystemModel on the same tree
// (expanded until every directoryLoaded arrived, then painted; target
// ratio <= 1); one filter keystroke over the rows (target under 30 ms); the
// deferred work of every row (no run of refreshNext over 500 ms). The
// session file: 200 editors and 1,000 open folders written next to
// QXmlStreamWriter plus saveFileAtomically of the same records (target
// <= 1.3), and read next to QDomDocument::setContent of the same file
// (target <= 1.5). Smoke runs use 100 files in 10 folders.
#include "BenchSupport.h"

#include "app/session/SessionDocument.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/environment/UserDirectory.h"
#include "qtx/AtomicSave.h"
#include "toolchains/ARMProjectSystem.h"
#include "windows/explorer/ProjectWindow.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QTreeView>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time on a steady clock rather than CPU time, so waits for the disk and work on other
// threads count in both sides of a comparison, and a change of the system time can't distort a
// result.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// With ten files in each folder this makes 10,000 files in a full run and 100 in a smoke run. The
// tree and the editors' paths both take it from here, so that a path made from a folder number
// names a file that exists.
int folderCount()
{
    return fullOrSmoke(1000, 10);
}

// The tree on disk and its solution: one folder element per directory, one
// file element per file.
const QString& treeRoot()
{
    // Declared before root because root's initializer writes into it. Both are built on the first
    // call and kept until the process ends, so every benchmark works on the same tree and its
    // creation happens once.
    static BenchTempDir dir("bench-explorer");
    static const QString root = [] {
        const QString path = QString::fromStdString(dir.path);
        QByteArray solution = "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Tree\" version=\"2\">\n"
                              "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                              "    <configuration Name=\"Common\" project_directory=\"tree\"/>\n";
        for (int d = 0; d < folderCount(); ++d) {
            const QString folder = QStringLiteral("tree/d%1").arg(d);
            QDir().mkpath(path + "/" + folder);
            solution += "    <folder Name=\"d" + QByteArray::number(d) + "\">\n";
            for (int f = 0; f < 10; ++f) {
                // The number after main is the folder's: file 2 of folder 3 is
                // tree/d3/file2_main3.c. The filter benchmark relies on this pattern, since its
                // texts pick files by folder number.
                const QString name = QStringLiteral("%1/file%2_main%3.c").arg(folder).arg(f).arg(d);
                QFile file(path + "/" + name);
                file.open(QIODevice::WriteOnly);
                file.write("int x;\n");
                // mid(5) cuts off the leading "tree/", because the project's directory is already
                // tree: tree/d3/file2_main3.c is listed as d3/file2_main3.c.
                solution += "      <file file_name=\"" + name.mid(5).toUtf8() + "\"/>\n";
            }
            solution += "    </folder>\n";
        }
        solution += "  </project>\n</solution>\n";
        QFile file(path + "/Tree.qvProject");
        file.open(QIODevice::WriteOnly);
        // The file is closed when the lambda returns, so the solution is complete on disk before a
        // caller gets the path.
        file.write(solution);
        return path;
    }();
    return root;
}

// The explorer over the ARM project system with settings of its own.
struct Explorer {
    // The order matters: the user directory is redirected before the settings are made, the
    // settings are installed before the project system, and the global project system is set
    // before the window is built. The globals hold plain pointers; this struct owns the objects.
    Explorer()
    {
        cachedRootUserDir() = QString::fromStdString(user.path);
        settings = std::make_unique<EnvironmentSettings>(false);
        // Saving goes off before initialize runs, so the switch already holds during start-up.
        settings->setSavingEnabled(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        system = std::make_unique<ARMProjectSystem>(QString(), QStringList(), false);
        g_projectSystem = system.get();
        window = std::make_unique<ProjectWindow>(QStringLiteral("Explorer"), QPixmap(), "Explorer", nullptr);
        g_projectWindow = window.get();
        window->resize(400, 800);
        window->show();
    }
    // Takes things down in reverse: the solution is closed while the project system and the
    // settings still exist, then the window goes before the system. The settings object itself is
    // freed after this body, as a member, when the global pointer to it is already cleared.
    ~Explorer()
    {
        window->closeSolution();
        window.reset();
        g_projectSystem = nullptr;
        system.reset();
        setEnvironmentSettings(nullptr);
    }
    // The first member, so the last one destroyed: the directory outlives the settings, the system
    // and the window that may use it.
    BenchTempDir user{"bench-explorer-user"};
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<ARMProjectSystem> system;
    std::unique_ptr<ProjectWindow> window;
};

// Builds the path, and on the first call the tree, before the clock starts. Grabbing the viewport
// renders it at once into a pixmap, so the painting falls inside the measured time without running
// the event loop.
double loadAndPaint(Explorer& explorer)
{
    QString path = treeRoot() + "/Tree.qvProject";
    const auto start = Clock::now();
    explorer.window->loadSolution(path, nullptr);
    explorer.window->listView()->expandAll();
    explorer.window->listView()->viewport()->grab();
    return secondsSince(start);
}

// The file system model lists directories in the background and reports each through the event
// loop, so this side has to pump events until the whole tree has arrived before it paints. The
// view has the explorer's size, to paint a comparable area.
double peerLoadAndPaint()
{
    QFileSystemModel model;
    QTreeView view;
    view.resize(400, 800);
    view.setModel(&model);
    view.show();
    // Directories still awaited, starting with the root. Each arrival takes one off and adds one
    // for each subdirectory: with 1,000 folders the root turns 1 into 1,000, and the folders' own
    // arrivals bring it down to 0.
    int pending = 1;
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, [&](const QString& directory) {
        --pending;
        const QModelIndex index = model.index(directory);
        for (int row = 0; row < model.rowCount(index); ++row) {
            const QModelIndex child = model.index(row, 0, index);
            if (model.isDir(child)) {
                ++pending;
                view.expand(child);
                // Requests the folder's listing explicitly instead of leaving it to the view. The
                // count raised above is lowered again when that listing arrives.
                model.fetchMore(child);
            }
        }
    });
    // The handler is connected before this point, so the root's arrival can't be missed.
    const auto start = Clock::now();
    const QModelIndex root = model.setRootPath(treeRoot() + "/tree");
    view.setRootIndex(root);
    QElapsedTimer guard;
    guard.start();
    // The limit of 120 seconds ends the wait if an arrival never comes, which would otherwise keep
    // pending above 0 for good.
    while (pending > 0 && guard.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    view.viewport()->grab();
    return secondsSince(start);
}

// Each round makes a new explorer outside the clock, so no rows are left from the round before.
// The ratio is taken from the last round: 300 ms against 400 ms gives 0.75.
void BM_LoadExpandPaint(benchmark::State& state)
{
    double own = 0;
    double peer = 0;
    for (auto _ : state) {
        Explorer explorer;
        own = loadAndPaint(explorer);
        peer = peerLoadAndPaint();
        state.SetIterationTime(own);
    }
    state.counters["ratio"] = peer > 0 ? own / peer : 0;
    state.SetLabel("anchor: QTreeView over QFileSystemModel on the same tree (ratio = explorer / anchor, target <= 1)");
}
// The reported time is the one handed to SetIterationTime, so set-up and the peer's run stay out
// of it. The fixed count keeps the library from choosing its own number of these slow rounds.
BENCHMARK(BM_LoadExpandPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3, 1));

// One loaded explorer serves all rounds. The text is set before the clock starts and the filter
// pass is then called directly, so the figure covers the pass and not the edit of the line.
void BM_FilterKeystroke(benchmark::State& state)
{
    Explorer explorer;
    loadAndPaint(explorer);
    int round = 0;
    for (auto _ : state) {
        // Alternating texts make each round a real change. Both occur in equally many names: main1
        // in those of folders 1, 10 to 19 and 100 to 199, which is 111 folders or 1,110 files, and
        // main9 likewise.
        explorer.window->searchBox()->lineEdit()->setText(round++ % 2 ? QStringLiteral("main9")
                                                                      : QStringLiteral("main1"));
        const auto start = Clock::now();
        explorer.window->processFiltering();
        state.SetIterationTime(secondsSince(start));
    }
    state.SetLabel("one filter pass over every row (target under 30 ms)");
}
BENCHMARK(BM_FilterKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10, 1));

// Starts from a loaded, expanded and painted explorer, whose set-up isn't timed, and drains both
// queues. The longest single run is kept over all rounds, as an average would hide one long stall.
void BM_DeferredWork(benchmark::State& state)
{
    double longest = 0;
    for (auto _ : state) {
        Explorer explorer;
        loadAndPaint(explorer);
        const auto start = Clock::now();
        while (!explorer.window->updateQueue().isEmpty() || !explorer.window->refreshQueue().isEmpty()) {
            const auto run = Clock::now();
            explorer.window->refreshNext();
            longest = std::max(longest, secondsSince(run));
            // Lets the events posted by a run be handled before the queues are tested again. This
            // counts in the iteration's time but not in the longest run, which was taken above.
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["longest_run_ms"] = longest * 1000;
    state.SetLabel("draining the deferred work of every painted row (longest run target under 500 ms)");
}
BENCHMARK(BM_DeferredWork)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3, 1));

// Stands in for the main window as the session's source of data: a fixed list of editors, and
// whatever objects a benchmark registers in the map.
class BenchSessionHost : public SessionHost {
public:
    BenchSessionHost()
    {
        for (int i = 0; i < 200; ++i) {
            SessionEditor editor;
            // The folder number wraps at the tree's size and fills both places of %2: in a smoke
            // run with 10 folders, editor 13 gets d3/file0_main3.c.
            editor.path = QStringLiteral("%1/tree/d%2/file0_main%2.c").arg(treeRoot()).arg(i % folderCount());
            editor.windowGroup = i % 2 ? QStringLiteral("Edit Left") : QStringLiteral("Edit Right");
            editor.code = editor.plainText = true;
            editor.y = i;
            editor.x = i % 80;
            editors << editor;
        }
        for (int i = 0; i < 1000; ++i)
            openFolders << QStringLiteral("Tree;App;d%1").arg(i);
    }
    QMap<QString, SessionObject*> sessionObjects() const override { return objects; }
    QObject* mainWindowObject() const override { return nullptr; }
    QList<SessionEditor> openEditors() const override { return editors; }
    // The open calls return null and activation does nothing, so reading a session back through
    // this host creates no editors and their cost stays out of the figure.
    QObject* openBinary(const QString&, const QString&) override { return nullptr; }
    QObject* openText(const QString&, const QString&, const QString&, int, int, int, int) override { return nullptr; }
    QObject* openByType(const QString&) override { return nullptr; }
    void activateEditor(QObject*) override {}

    // Not owned: a benchmark puts in the address of a local object or of an explorer's window,
    // which has to outlive the use of the host.
    QMap<QString, SessionObject*> objects;
    QList<SessionEditor> editors;
    QStringList openFolders;
};

// The explorer's element with 1,000 open folders.
class OpenFolders : public SessionObject {
public:
    explicit OpenFolders(const QStringList& list) : paths(list) {}
    // Writes one element per folder, under the same element and attribute names as peerWrite, so
    // that both files carry the same folder records.
    void saveSession(QDomDocument& document, QDomElement& element, const QString&) override
    {
        for (const QString& path : paths) {
            QDomElement item = document.createElement(QStringLiteral("ProjectSessionItem"));
            item.setAttribute(QStringLiteral("path"), path);
            element.appendChild(item);
        }
    }
    void restoreSession(QDomDocument&, QDomElement&, const QString&) override {}
    QStringList paths;
};

// Composes the whole document in memory and then saves it through saveFileAtomically, so the cost
// of a safe replacement on disk is part of the anchor too.
bool peerWrite(const BenchSessionHost& host, const QString& path)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeDTD(QStringLiteral("<!DOCTYPE Quandrel_Session_File>"));
    writer.writeStartElement(QStringLiteral("session"));
    writer.writeStartElement(QStringLiteral("ProjectExplorer"));
    for (const QString& folder : host.openFolders) {
        writer.writeStartElement(QStringLiteral("ProjectSessionItem"));
        writer.writeAttribute(QStringLiteral("path"), folder);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("Files"));
    for (const SessionEditor& editor : host.editors) {
        writer.writeStartElement(QStringLiteral("SessionOpenFile"));
        writer.writeAttribute(QStringLiteral("x"), QString::number(editor.x));
        writer.writeAttribute(QStringLiteral("y"), QString::number(editor.y));
        writer.writeAttribute(QStringLiteral("top"), QString::number(editor.top));
        writer.writeAttribute(QStringLiteral("left"), QString::number(editor.left));
        writer.writeAttribute(QStringLiteral("selected"), QString::number(editor.selected ? 1 : 0));
        writer.writeAttribute(QStringLiteral("path"), relativeOrAbsoluteFilePath(treeRoot(), editor.path));
        writer.writeAttribute(QStringLiteral("codecName"), editor.codecName);
        writer.writeAttribute(QStringLiteral("windowGroup"), editor.windowGroup);
        writer.writeAttribute(QStringLiteral("useBinaryEdit"), QStringLiteral("0"));
        writer.writeAttribute(QStringLiteral("useTextEdit"), QStringLiteral("1"));
        writer.writeEndElement();
    }
    // Also closes the elements still open, Files and then session.
    writer.writeEndDocument();
    return saveFileAtomically(path, bytes);
}

// Both sides save after the same caret change and to files of their own. The ratio is that of the
// summed times, so one slow round weighs less: 26 ms against 20 ms in total gives 1.3.
void BM_SessionWrite(benchmark::State& state)
{
    BenchSessionHost host;
    OpenFolders folders(host.openFolders);
    host.objects.insert(QStringLiteral("ProjectExplorer"), &folders);
    const QString own = treeRoot() + "/own.qvSession";
    const QString peer = treeRoot() + "/peer.qvSession";
    double ownTime = 0;
    double peerTime = 0;
    for (auto _ : state) {
        // A changed caret each round, so that every save writes.
        host.editors[0].x = state.iterations() % 80;
        auto start = Clock::now();
        writeSessionFile(host, own);
        const double ownRound = secondsSince(start);
        ownTime += ownRound;
        start = Clock::now();
        peerWrite(host, peer);
        peerTime += secondsSince(start);
        state.SetIterationTime(ownRound);
    }
    state.counters["ratio"] = peerTime > 0 ? ownTime / peerTime : 0;
    state.SetLabel("anchor: QXmlStreamWriter + saveFileAtomically of the same records (target <= 1.3)");
}
BENCHMARK(BM_SessionWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20, 1));

void BM_SessionRead(benchmark::State& state)
{
    // A real explorer over the tree restores its open folders from the file.
    Explorer explorer;
    QString solution = treeRoot() + "/Tree.qvProject";
    explorer.window->loadSolution(solution, nullptr);
    ProjectListView* view = explorer.window->listView();
    // Sets the solution's row, the project's row and each row directly under the project. It does
    // nothing when no project row exists.
    const auto openAll = [view](bool open) {
        Q3ListViewItem* top = view->firstChild();
        Q3ListViewItem* project = top ? top->firstChild() : nullptr;
        if (!project)
            return;
        top->setOpen(open);
        project->setOpen(open);
        for (int i = 0; i < project->childCount(); ++i)
            if (auto* folder = static_cast<Q3ListViewItem*>(project->child(i)))
                folder->setOpen(open);
    };
    // Everything is opened before the session is written, so that the file has open folders to
    // restore.
    openAll(true);
    BenchSessionHost host;
    host.objects.insert(QStringLiteral("ProjectExplorer"), explorer.window.get());
    const QString path = treeRoot() + "/read.qvSession";
    writeSessionFile(host, path);
    double ownTime = 0;
    double peerTime = 0;
    for (auto _ : state) {
        // Closed again outside the clock, so that each read has the same folders to open and not
        // just the first.
        openAll(false);
        auto start = Clock::now();
        readSessionFile(host, path);
        const double ownRound = secondsSince(start);
        ownTime += ownRound;
        start = Clock::now();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QDomDocument document;
        document.setContent(file.readAll());
        peerTime += secondsSince(start);
        state.SetIterationTime(ownRound);
    }
    // The rows were closed before the last read, so the folders found open here are those it
    // opened. The counter shows that the timed reads did restore something.
    int open = 0;
    if (Q3ListViewItem* project = view->firstChild() ? view->firstChild()->firstChild() : nullptr)
        for (int i = 0; i < project->childCount(); ++i)
            open += project->child(i)->isExpanded() ? 1 : 0;
    state.counters["open_folders"] = open;
    state.counters["ratio"] = peerTime > 0 ? ownTime / peerTime : 0;
    state.SetLabel("anchor: QDomDocument::setContent of the same file (target <= 1.5)");
}
BENCHMARK(BM_SessionRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20, 1));

} // namespace
