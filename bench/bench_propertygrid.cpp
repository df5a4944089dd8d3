// The property grid on every built-in environment setting, next to a plain
// QTreeWidget filled with the same heading, name and value rows in the same
// run (the anchor). Filling: the grid's populate (headings by group, rows
// sorted by order and title, widths measured) against the tree's rows.
// Filtering: a two-word text typed one key at a time, each keystroke a new
// populate with the text so far, against the tree refilled with the rows
// whose title or value holds every word. Targets: filling at most 3 times
// the tree's, every filter step under 20 ms.
#include "BenchSupport.h"
#include "PropertyTreeAnchor.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/properties/PropertyListView.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/UserDirectory.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValueList.h"

#include <QApplication>
#include <QMap>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const QString typedFilter = QStringLiteral("text editor");

// Every built-in setting over a fresh user directory.
struct SettingsFixture {
    SettingsFixture() : directory("zq-bench-propertygrid")
    {
        cachedRootUserDir() = QString::fromStdString(directory.path);
        settings = std::make_unique<EnvironmentSettings>(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        for (EnvironmentPropertyValue* value : settings->allValues())
            values.append(value);
    }
    ~SettingsFixture()
    {
        values.clear();
        settings.reset();
        setEnvironmentSettings(nullptr);
    }

    BenchTempDir directory;
    std::unique_ptr<EnvironmentSettings> settings;
    PropertyValueList values;
};

SettingsFixture& fixture()
{
    static SettingsFixture made;
    return made;
}

std::unique_ptr<PropertyListView> newGrid()
{
    auto grid = std::make_unique<PropertyListView>(nullptr, "bench-grid", 0);
    grid->resize(700, 600);
    grid->show();
    QCoreApplication::processEvents();
    return grid;
}

std::unique_ptr<QTreeWidget> newTree()
{
    auto tree = std::make_unique<QTreeWidget>();
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("Option"), QStringLiteral("Value")});
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    tree->resize(700, 600);
    tree->show();
    QCoreApplication::processEvents();
    return tree;
}

// The tree's rows for the values whose title or value holds every word.
void fillTree(QTreeWidget& tree, const PropertyValueList& values, const QString& filter)
{
    fillPropertyTree(tree, values, filter);
    QCoreApplication::processEvents();
    tree.topLevelItem(0);
}

double fillGrid(PropertyListView& grid, PropertyValueList& values, const QString& filter)
{
    const auto start = Clock::now();
    grid.showPropertyValues(&values, QString(), filter);
    QCoreApplication::processEvents();
    grid.firstChild();
    return secondsSince(start);
}

void BM_PopulateEverySetting(benchmark::State& state)
{
    SettingsFixture& settings = fixture();
    auto grid = newGrid();
    auto tree = newTree();
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        const double seconds = fillGrid(*grid, settings.values, QString());
        own += seconds;
        const auto start = Clock::now();
        fillTree(*tree, settings.values, QString());
        anchor += secondsSince(start);
        state.SetIterationTime(seconds);
    }
    state.counters["settings"] = double(settings.values.size());
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: a QTreeWidget with the same heading, name and value rows (target ratio <= 3)");
}
BENCHMARK(BM_PopulateEverySetting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10, 1));

void BM_FilterPerKeystroke(benchmark::State& state)
{
    SettingsFixture& settings = fixture();
    auto grid = newGrid();
    auto tree = newTree();
    fillGrid(*grid, settings.values, QString());
    double own = 0;
    double anchor = 0;
    double slowest = 0;
    int steps = 0;
    for (auto _ : state) {
        double round = 0;
        for (int length = 1; length <= typedFilter.size(); ++length) {
            const QString typed = typedFilter.left(length);
            const double seconds = fillGrid(*grid, settings.values, typed);
            round += seconds;
            slowest = std::max(slowest, seconds);
            ++steps;
            const auto start = Clock::now();
            fillTree(*tree, settings.values, typed);
            anchor += secondsSince(start);
        }
        own += round;
        state.SetIterationTime(round);
    }
    state.counters["steps"] = steps;
    state.counters["slowest_step_ms"] = slowest * 1000;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("per keystroke of \"text editor\"; anchor: the QTreeWidget refilled with the matching rows "
                   "(target: every step under 20 ms)");
}
BENCHMARK(BM_FilterPerKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

} // namespace
