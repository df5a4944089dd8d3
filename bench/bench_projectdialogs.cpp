// The project dialogs, each next to its peer in the same run: the new project
// wizard's template list of 5,000 templates refreshed per search keystroke
// next to a QTreeView over a QSortFilterProxyModel with recursive filtering
// on the same rows (target ratio <= 1.5); the open dialog narrowing a
// folder of 20,000 files per keystroke next to the same peer (target
// <= 1.5); the go-to-symbol matcher over 50,000 symbols per keystroke
// (target under 30 ms); creating a project from a template of 500 files next
// to cp -r of the same files (target <= 2). Smoke runs use small inputs.
#include "BenchSupport.h"

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/standard/ProjectTemplates.h"
#include "toolchains/ARMProjectSystem.h"
#include "windows/projectdialogs/NewProjectDialog.h"
#include "windows/projectdialogs/ProjectOpenDialog.h"
#include "windows/projectdialogs/ProjectTemplateEntry.h"
#include "windows/projectdialogs/SymbolMatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time since start, in seconds. Clock is steady_clock, so an adjustment of the system time
// during a run cannot distort the result or make it negative.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Ten texts: five grow to "stm32" and five shrink back to the empty one, so both narrowing a list
// and bringing its rows back are timed. The two list benchmarks report the time of the whole
// sequence, while the symbol matcher divides its time by the ten.
const QStringList& keystrokes()
{
    static const QStringList texts{"s", "st", "stm", "stm3", "stm32", "stm3", "stm", "st", "s", ""};
    return texts;
}

// Builds the ARM project system on the first call, publishes it through g_projectSystem and
// returns the same object afterwards. A macro table is made only when none is installed yet. The
// table is declared before the project system so that it is destroyed after it at exit.
ProjectSystem* system()
{
    static std::unique_ptr<MacroTable> table;
    static std::unique_ptr<ProjectSystem> own;
    if (!own) {
        if (!systemMacroTable) {
            table = std::make_unique<MacroTable>();
            // Installed before the project system is created, so that code run during the creation
            // already finds a macro table.
            systemMacroTable = table.get();
        }
        own.reset(createArmProjectSystem(QString(), QStringList(), 0));
        g_projectSystem = own.get();
    }
    return own.get();
}

// One temporary directory shared by the benchmarks here, made on first use. They must keep their
// names in it apart: templates.xml, open-entries, sources, big.xml and the numbered created and
// copied folders.
const QString& workDirectory()
{
    static BenchTempDir dir("bench-projectdialogs");
    static const QString path = QString::fromStdString(dir.path);
    return path;
}

// The data behind both sides of the template comparison: written to XML for the dialog, and
// grouped by maker for the peer. The board goes only into the XML.
struct TemplateRow {
    QString maker;
    QString description;
    QString board;
};

const std::vector<TemplateRow>& templateRows()
{
    // Derived from the index alone, so each run sees the same rows. Row 100 gets maker 100 % 8 =
    // 4, "Renesas", the description "STM3 executable number 100" (100 % 97 = 3) and
    // "Board_100_EK". All descriptions match "stm" when case is ignored, but "stm32" needs i % 97
    // == 32, which leaves 52 of the 5,000.
    static const std::vector<TemplateRow> rows = [] {
        std::vector<TemplateRow> list;
        const char* makers[] = {"ST", "NXP", "Nordic", "Microchip", "Renesas", "TI", "Silicon Labs", "Infineon"};
        for (int i = 0; i < fullOrSmoke(5000, 50); ++i)
            list.push_back({makers[i % 8], QStringLiteral("STM%1 executable number %2").arg(i % 97).arg(i),
                            QStringLiteral("Board_%1_EK").arg(i % 211)});
        return list;
    }();
    return rows;
}

QString templatesFile()
{
    // Written once and reused by later calls. The first arg call puts the running number into both
    // %1 places; the second fills %2 to %4 in a single pass, so a percent sign inside a value
    // would not be taken for a marker. The generated texts hold no character that XML needs
    // escaped.
    static const QString path = [] {
        const QString file = workDirectory() + "/templates.xml";
        QByteArray xml = "<projects>\n";
        int n = 0;
        for (const TemplateRow& row : templateRows())
            xml += QStringLiteral("<project template_name=\"T%1\" type=\"Executable\" cpu_name=\"C%1\" "
                                  "cpu_manufacturer=\"%2\" board_name=\"%3\" description=\"%4\"/>\n")
                       .arg(n++)
                       .arg(row.maker, row.board, row.description)
                       .toUtf8();
        xml += "</projects>\n";
        // Closed, and so flushed, when the lambda ends, which is before a caller gets the path to
        // read.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(xml);
        return file;
    }();
    return path;
}

// The peer: the same rows under their maker, filtered recursively.
double peerKeystrokes(const std::vector<std::pair<QString, QStringList>>& groups)
{
    QStandardItemModel model;
    model.setColumnCount(3);
    for (const auto& group : groups) {
        auto* parent = new QStandardItem(group.first);
        // The maker is repeated in the second column, so a text that matches a maker's name also
        // keeps that maker's rows; recursive filtering alone keeps the parents of a match, not its
        // children.
        for (const QString& text : group.second)
            parent->appendRow({new QStandardItem(text), new QStandardItem(group.first), new QStandardItem(text)});
        model.appendRow(parent);
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // A group stays as long as one of its rows matches. Without this a group whose own name fails
    // the filter would take its matching rows away with it.
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 makes the filter look at all the columns of a row.
    proxy.setFilterKeyColumn(-1);
    // Turns sorting on in the proxy, which then also places rows in order when a shorter text
    // brings them back.
    proxy.sort(0);
    QTreeView view;
    view.setModel(&proxy);
    view.resize(800, 600);
    view.show();
    view.expandAll();
    // Filling the model, showing the view and the first expansion are left out of the time, as
    // building the dialog is on the other side.
    const auto start = Clock::now();
    for (const QString& text : keystrokes()) {
        proxy.setFilterFixedString(text);
        // Groups that were filtered out come back collapsed, so the tree is expanded again after
        // each text.
        view.expandAll();
        // Renders the viewport at once. No event loop runs between the texts, so without the grab
        // the painting would be left out of the measured time.
        view.viewport()->grab();
    }
    return secondsSince(start);
}

void BM_TemplateListKeystrokes(benchmark::State& state)
{
    // Set before a dialog is built, so that the generated file is the one in place when the dialog
    // needs its templates.
    system()->templatesFile = templatesFile();
    double own = 0;
    double peer = 0;
    std::map<QString, QStringList> byMaker;
    for (const TemplateRow& row : templateRows())
        byMaker[row.maker] << row.description;
    // The map orders the groups by maker; the peer takes them as a plain list of pairs.
    std::vector<std::pair<QString, QStringList>> groups(byMaker.begin(), byMaker.end());
    // Each round gets a fresh dialog, built and shown before the clock starts. own and peer are
    // overwritten each round, so the ratio is that of the last round, whereas the reported time
    // covers all of them.
    for (auto _ : state) {
        NewProjectDialog dialog(nullptr, nullptr, 1);
        dialog.resize(850, 600);
        dialog.show();
        const auto start = Clock::now();
        for (const QString& text : keystrokes()) {
            dialog.searchBox->lineEdit()->setText(text);
            dialog.templateList->viewport()->grab();
        }
        own = secondsSince(start);
        peer = peerKeystrokes(groups);
        state.SetIterationTime(own);
    }
    state.counters["ratio"] = peer > 0 ? own / peer : 0;
    state.SetLabel("anchor: QTreeView over a recursive QSortFilterProxyModel (ratio = own / anchor, target <= 1.5)");
}
BENCHMARK(BM_TemplateListKeystrokes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3, 1));

void BM_OpenDialogKeystrokes(benchmark::State& state)
{
    // A real folder of files, listed by the dialog's own store.
    const QString folder = workDirectory() + "/open-entries";
    QDir().mkpath(folder);
    QStringList entries;
    for (int i = 0; i < fullOrSmoke(20000, 200); ++i) {
        // Every third file is a header: 3 gives "stm3_file3.h" and 4 gives "stm4_file4.c". The
        // second number keeps the names distinct although the first repeats after 97.
        entries << QStringLiteral("stm%1_file%2.%3").arg(i % 97).arg(i).arg(i % 3 ? "c" : "h");
        QFile file(folder + "/" + entries.back());
        // Opening for writing is enough to create an empty file; the destructor closes it before
        // the next one is made.
        file.open(QIODevice::WriteOnly);
    }
    double own = 0;
    double peer = 0;
    for (auto _ : state) {
        ProjectOpenDialog dialog(nullptr, QDir(folder));
        dialog.resize(500, 300);
        dialog.show();
        const auto start = Clock::now();
        for (const QString& text : keystrokes()) {
            dialog.searchBox->lineEdit()->setText(text);
            dialog.fileList->viewport()->grab();
        }
        own = secondsSince(start);
        dialog.searchBox->lineEdit()->clear();
        // The peer gets the same names under a single heading, so that it filters a tree here as
        // well.
        peer = peerKeystrokes({{QStringLiteral("entries"), entries}});
        state.SetIterationTime(own);
    }
    state.counters["ratio"] = peer > 0 ? own / peer : 0;
    state.SetLabel("anchor: QTreeView over a recursive QSortFilterProxyModel (ratio = own / anchor, target <= 1.5)");
}
BENCHMARK(BM_OpenDialogKeystrokes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3, 1));

void BM_SymbolMatchKeystroke(benchmark::State& state)
{
    QList<SBSymbol> symbols;
    for (int i = 0; i < fullOrSmoke(50000, 500); ++i) {
        SBSymbol symbol;
        // All names begin with "stm32", so none of the ten texts shortens the result and each
        // match has the full number of hits to deal with.
        symbol.text = QStringLiteral("stm32_function_%1(int a, char* b)").arg(i);
        symbol.definition.file = QStringLiteral("/src/f%1.c").arg(i % 100);
        symbols << symbol;
    }
    // The lambda refers to the local list, which is declared earlier and therefore outlives the
    // matcher. The matcher is kept across the rounds, so work it does once is paid in the first
    // match only.
    SymbolMatcher matcher([&symbols] { return symbols; });
    // Thread CPU time: the shared machine's load does not count.
    auto cpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    double worst = 0;
    for (auto _ : state) {
        double round = 0;
        for (const QString& text : keystrokes()) {
            const double start = cpuSeconds();
            benchmark::DoNotOptimize(matcher.match(text));
            const double spent = cpuSeconds() - start;
            worst = std::max(worst, spent);
            round += spent;
        }
        // The reported time is the mean over the ten texts. The slowest single match is tracked
        // separately over all rounds, because the mean would hide it.
        state.SetIterationTime(round / keystrokes().size());
    }
    state.counters["worst_cpu_ms"] = worst * 1000;
    state.SetLabel("CPU time per keystroke over 50,000 symbols, every one matching; the worst is the first, which "
                   "indexes the names (target under 30 ms)");
}
BENCHMARK(BM_SymbolMatchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

void BM_CreateFromTemplate(benchmark::State& state)
{
    // Called first because it also makes sure that systemMacroTable is set, which is needed
    // further down.
    ProjectSystem* projects = system();
    const int count = fullOrSmoke(500, 20);
    const QString sources = workDirectory() + "/sources";
    QDir().mkpath(sources);
    QByteArray xml = "<projects><project template_name=\"BIG\" type=\"Executable\" caption=\"Big\">\n";
    // 4 KB per file, so the full run creates and copies 500 files of about 2 MB together.
    const QByteArray body(4096, 'x');
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("file%1.c").arg(i);
        QFile file(sources + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(body);
        xml += QStringLiteral("<file name=\"%1\" source=\"%2/%1\"/>\n").arg(name, sources).toUtf8();
    }
    xml += "</project></projects>\n";
    const QString templates = workDirectory() + "/big.xml";
    {
        // The inner block closes the file, so its content is complete on disk before the templates
        // are loaded from it.
        QFile file(templates);
        file.open(QIODevice::WriteOnly);
        file.write(xml);
    }
    // Sources inside the project's tree are allowed reads.
    systemMacroTable->systemMacros.insert("PackagesDir", workDirectory());
    double own = 0;
    double peer = 0;
    int round = 0;
    for (auto _ : state) {
        // Loading the template list is not timed; the clock covers creating the solution, creating
        // the project and instantiating the template's files.
        ProjectTemplates set(templates);
        ProjectTemplateEntryList entries = loadTemplateEntries(&set);
        const QString target = workDirectory() + QStringLiteral("/created%1").arg(round);
        const auto start = Clock::now();
        ProjectElement* solution = projects->createSolution("S", target);
        ProjectElement* project = entries.front()->createProject(solution, "P", target + "/P");
        entries.front()->instantiate(solution, project);
        own = secondsSince(start);
        // Closed after the time is taken, so that the next round starts without this solution.
        projects->closeSolution();
        // The round number gives both sides a new target each time. An existing one would change
        // the work: cp -r would then put the folder inside it. It is raised here, after the
        // created folder has used the same number.
        const QByteArray copy = (workDirectory() + QStringLiteral("/copied%1").arg(round++)).toUtf8();
        const QByteArray from = sources.toUtf8();
        // The array points into the two byte arrays, which must therefore stay alive until the
        // program has ended; the null marks the end of the arguments.
        const char* const argv[] = {"cp", "-r", from.constData(), copy.constData(), nullptr};
        peer = timeProgram(argv);
        state.SetIterationTime(own);
    }
    // Stays 0 when no positive time was measured for cp, which avoids a division by zero.
    state.counters["ratio"] = peer > 0 ? own / peer : 0;
    state.SetLabel("anchor: cp -r of the same files (ratio = own / anchor, target <= 2)");
}
BENCHMARK(BM_CreateFromTemplate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3, 1));

} // namespace
