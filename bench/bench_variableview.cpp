// The variable view's refresh: a recorded value tree of 10,000 rows with 1%
// of the values changed, the model alone (target: at most 20 ms), and a
// watch view holding the 1000-element word array and the 64-structure array
// (both expanded) refreshed from the program halted on qemu, next to
// gdb-multiarch updating the same var objects (-var-update --all-values *)
// after the same stop (target: at most 1.0x gdb's time). Smoke runs use 100
// elements and 1,000 rows, one iteration.
#include "BenchGdb.h"
#include "BenchSupport.h"

#ifdef ZQ_VARIABLES_FIXTURE
#include "tests/debugger/QemuSession.h"
#endif

#include "dwarf/expression/ExpressionValue.h"
#include "windows/debug/variables/VariableView.h"
#include "windows/debug/variables/WatchVariableView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock time on a steady clock. It includes the time spent waiting for qemu to answer, which
// the thread's CPU time would leave out.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A view refreshed from a recorded tree: top-level structures of 99 members.
class RecordedView : public VariableView {
public:
    // The strings are built once here, so refresh doesn't spend measured time formatting names.
    // Values and members are flat lists in the same order: member m of structure s sits at s * 99
    // + m, so s2.m5 is at 203.
    RecordedView(int structures) : VariableView(nullptr), values(size_t(structures) * 99, 0)
    {
        for (int s = 0; s < structures; ++s) {
            names << QStringLiteral("s%1").arg(s);
            for (int m = 0; m < 99; ++m)
                members << QStringLiteral("s%1.m%2").arg(s).arg(m);
        }
        for (int m = 0; m < 99; ++m)
            memberNames << QStringLiteral("m%1").arg(m);
    }
    // Replays the recorded tree in the order the constructor laid it out. The frame argument is
    // ignored, which is why the benchmark can pass null. Each begin or suspend call has its
    // matching end or resume call in reverse order, and members are added between beginStructure
    // and endStructure.
    void refresh(DebuggerCallFrame*) override
    {
        beginRefresh();
        suspendSorting();
        // Runs on across structures without being reset, so it keeps pointing at the matching
        // entry in both members and values.
        size_t at = 0;
        for (int s = 0; s < names.size(); ++s) {
            // The size of 396 is 99 members of 4 bytes each.
            Handle handle = beginStructure(names[s], names[s], ExpressionValue(), QStringLiteral("struct r"),
                                           QStringLiteral("0x20000000"), 396);
            for (int m = 0; m < 99; ++m, ++at)
                addValue(memberNames[m], members[int(at)], ExpressionValue(qint64(values[at]), 4),
                         QStringLiteral("int"), QStringLiteral("0x20000000"));
            endStructure(handle);
        }
        resumeSorting();
        endRefresh();
    }
    QStringList names;
    QStringList members;
    QStringList memberNames;
    std::vector<int> values;
};

void BM_ModelRefreshOfRecordedTree(benchmark::State& state)
{
    RecordedView view(fullOrSmoke(100, 10));
    // An untimed first pass, so filling the empty view stays out of the measurements.
    view.refresh(nullptr);
    // One row for each member and one for each structure: 100 * 99 + 100 = 10,000 in a full run.
    const size_t rows = view.values.size() + size_t(view.names.size());
    unsigned turn = 0;
    double best = -1;
    for (auto _ : state) {
        // 1% of the values change each time.
        for (size_t i = turn % 100; i < view.values.size(); i += 100)
            ++view.values[i];
        ++turn;
        const auto start = Clock::now();
        view.refresh(nullptr);
        const double seconds = secondsSince(start);
        best = best < 0 || seconds < best ? seconds : best;
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = double(rows);
    state.counters["best_ms"] = best * 1000;
    state.SetLabel("target: at most 20 ms for 10,000 rows");
}
BENCHMARK(BM_ModelRefreshOfRecordedTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20));

#ifdef ZQ_VARIABLES_FIXTURE
// Finds the 1-based number of the first line holding the marker, so the breakpoint follows edits
// to the source. Both the qemu session and gdb use it and so halt at the same line. Returns 0 if
// the file can't be read or has no marker.
int stopLine()
{
    std::ifstream source(ZQ_VARIABLES_SOURCE);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
        if (line.find("stop: compute") != std::string::npos)
            return number;
    return 0;
}

// Lets a machine interface command run from gdb's ordinary command line. The text is put between
// double quotes without escaping, so it must not contain any itself.
std::string miCommand(const std::string& command)
{
    return "interpreter-exec mi \"" + command + "\"";
}

// gdb's best time of -var-update --all-values * at the second stop, over
// var objects of the two arrays with every child listed.
double gdbSeconds(int elements, std::string& error)
{
    // The order matters: the var objects are created at the first stop, where the arrays can be
    // evaluated in the current frame. The range from 0 to elements limits the children of tb to as
    // many as the watch view shows.
    std::vector<std::string> setup = {"set pagination off",
                                      "break variables.c:" + std::to_string(stopLine()),
                                      "continue",
                                      miCommand("-var-create tb * table"),
                                      miCommand("-var-list-children tb 0 " + std::to_string(elements)),
                                      miCommand("-var-create it * items"),
                                      miCommand("-var-list-children it")};
    // Listing the children of it creates objects for the 64 structures but not for their members.
    // Each structure therefore needs its own listing, or the update would skip the members.
    for (int i = 0; i < 64; ++i)
        setup.push_back(miCommand("-var-list-children it." + std::to_string(i)));
    // Moves on to the second stop, so the timed update compares against values taken at the first
    // one, as the view does.
    setup.push_back("continue");
    // With to_string=True gdb collects the output in a string, which keeps printing to the
    // terminal out of the measured time.
    return bestGdbSeconds(ZQ_VARIABLES_FIXTURE, setup,
                          {"python gdb.execute('interpreter-exec mi \"-var-update --all-values *\"', to_string=True)"},
                          error);
}

// Each preparation step runs only while error is still empty, so the first failure skips the rest
// and its message is the one reported.
void BM_WatchRefreshFromQemuNextToGdb(benchmark::State& state)
{
    const int elements = fullOrSmoke(1000, 100);
    std::string error = qemusession::missingTools();
    qemusession::Session session;
    if (error.empty())
        error = session.start(ZQ_VARIABLES_FIXTURE);
    if (error.empty() && !session.runToMain())
        error = "the program did not reach main";
    // Resumes the program until it next reaches the marked line. The breakpoint exists just for
    // this one run and is deleted whether or not the stop came.
    const auto stop = [&session] {
        DebuggerBreakpoint* breakpoint = session.debugger->setSourceBreakpoint(
            QString(), Path(ZQ_VARIABLES_SOURCE), stopLine(), 0, false, false, QString(), QString());
        session.debugger->go();
        const bool stopped = session.waitForStop();
        session.debugger->deleteBreakpoint(breakpoint);
        return stopped;
    };
    if (error.empty() && !stop())
        error = "the program did not stop in compute";
    const double anchor = error.empty() ? gdbSeconds(elements, error) : -1;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The watch view's rows through the debugger, as the view's refresh
    // walks them.
    class DirectWatch : public WatchVariableView {
    public:
        // The debugger pointer is not owned. The session is declared before the view, so it is
        // destroyed after it.
        DirectWatch(SymbolicDebuggerInterface* given) : WatchVariableView(nullptr), debugger(given) {}
        // Works by mark and sweep: every row is marked unused, evaluation goes over the rows
        // again, and those still unused at the end are deleted. Sorting is suspended because the
        // loop walks the top-level rows by index, and a re-sort halfway could make it miss or
        // repeat one.
        void evaluateAll()
        {
            suspendSorting();
            markAllUnused();
            for (int i = 0; i < topLevelItemCount(); ++i) {
                auto* row = dynamic_cast<VariableViewItem*>(topLevelItem(i));
                // Tells the view which existing row the coming evaluation belongs to. It is
                // cleared after the loop so that no later result lands on the last row.
                setCurrentRow(row);
                EvaluationContext context;
                context.frame = debugger->frame(0);
                debugger->evaluate(context, row->text(0), row->expression, this);
            }
            setCurrentRow(nullptr);
            resumeSorting();
            deleteUnusedVariableItems(this, firstChild());
        }
        SymbolicDebuggerInterface* debugger;
    } view(session.debugger.get());
    // The order fixes the row positions: table becomes top-level row 0 and items row 1, which the
    // lookups below rely on.
    for (const char* expression : {"table", "items"}) {
        EvaluationContext context;
        context.frame = session.debugger->frame(0);
        session.debugger->evaluate(context, expression, expression, &view);
    }
    auto* table = dynamic_cast<VariableViewItem*>(view.topLevelItem(0));
    auto* items = dynamic_cast<VariableViewItem*>(view.topLevelItem(1));
    if (!table || !items) {
        state.SkipWithError("the arrays did not evaluate");
        return;
    }
    // Both arrays shown element by element, as their expansion leaves them.
    for (auto [row, count] : {std::make_pair(table, elements), std::make_pair(items, 64)}) {
        // Set before the next evaluateAll so that pass already builds the element rows. The table
        // gets the same element count as gdb's child listing, which keeps the two workloads alike.
        row->modeChosen = true;
        row->displayMode = 2;
        row->elementCount = count;
    }
    // An untimed pass that creates the child rows at the first stop. The program then runs to the
    // next stop, the same sequence gdb goes through before its update.
    view.evaluateAll();
    if (!stop()) {
        state.SkipWithError("the program did not stop again");
        return;
    }
    double best = -1;
    // The program stays halted during the loop, so every pass reads the same stop.
    for (auto _ : state) {
        const auto start = Clock::now();
        view.evaluateAll();
        const double seconds = secondsSince(start);
        best = best < 0 || seconds < best ? seconds : best;
        state.SetIterationTime(seconds);
    }
    // Counts one row per table element and four per structure: 1000 + 64 * 4 = 1256 in a full run.
    state.counters["rows"] = double(table->childCount() + items->childCount() * 4);
    state.counters["best_ms"] = best * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    // Compares the best run of each side: 30 ms against gdb's 40 ms gives 0.75.
    state.counters["ratio"] = anchor > 0 ? best / anchor : 0;
    state.SetLabel("anchor: gdb-multiarch -var-update --all-values * of the same var objects (ratio = view / gdb, "
                   "target <= 1.0)");
}
BENCHMARK(BM_WatchRefreshFromQemuNextToGdb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5));
#endif

} // namespace
