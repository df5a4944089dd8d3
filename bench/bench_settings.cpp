// The environment settings store next to KConfig (the anchor) on the same
// entries in the same run: every built-in setting changed and the user's
// settings file written (EnvironmentSettings::saveSettings beside
// KConfig::sync on a file of the same entries), and 100,000 reads of those
// settings through their value objects beside KConfigGroup::readEntry.
// Targets: saving at most 2 times KConfig's sync, reads no slower.
#include "BenchSupport.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/UserDirectory.h"
#include "project/options/PropertyClass.h"

#include <KConfig>
#include <KConfigGroup>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A store over a fresh user directory, every built-in setting defined.
struct StoreFixture {
    // The directory exists before either store is built, since both keep their files in it.
    StoreFixture() : directory("zq-bench-settings")
    {
        // Set before the store is constructed and initialized, so that it works in the temporary
        // directory and not in the real user's.
        cachedRootUserDir() = QString::fromStdString(directory.path);
        settings = std::make_unique<EnvironmentSettings>(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        // The keys follow the order of allValues(), and change() and the read loops depend on
        // index i meaning the same setting in both lists.
        for (EnvironmentPropertyValue* value : settings->allValues())
            keys.append(value->propertyClass()->name());
        // SimpleConfig limits KConfig to this one file, without system-wide or global files merged
        // in, so it holds just the entries written here.
        config = std::make_unique<KConfig>(QString::fromStdString(directory.path) + QStringLiteral("/kconfigrc"),
                                           KConfig::SimpleConfig);
    }
    ~StoreFixture()
    {
        // Both stores go before the directory member is destroyed; KConfig may still write unsaved
        // entries from its destructor.
        config.reset();
        settings.reset();
        setEnvironmentSettings(nullptr);
    }

    // Every setting gets a text of this round, in both stores.
    void change(int round)
    {
        const QList<EnvironmentPropertyValue*>& values = settings->allValues();
        KConfigGroup group(config.get(), QStringLiteral("Settings"));
        for (int i = 0; i < values.size(); ++i) {
            // Setting 3 in round 2 becomes "value 3 of round 2". The round number makes each text
            // differ from the last one, so every save has real changes to write.
            const QString text = QStringLiteral("value %1 of round %2").arg(i).arg(round);
            values.at(i)->setValue(text);
            group.writeEntry(keys.at(i), text);
        }
    }

    // Declared first, and so destroyed last, after the objects whose files lie in it.
    BenchTempDir directory;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<KConfig> config;
    QStringList keys;
};

void BM_SaveEveryChangedSetting(benchmark::State& state)
{
    StoreFixture fixture;
    double own = 0;
    double anchor = 0;
    int round = 0;
    for (auto _ : state) {
        // Changing the values happens before the clock starts; only the two saves are timed, one
        // after the other within the same iteration.
        fixture.change(++round);
        auto start = Clock::now();
        fixture.settings->saveSettings();
        const double seconds = secondsSince(start);
        start = Clock::now();
        fixture.config->sync();
        anchor += secondsSince(start);
        own += seconds;
        // Only our own time is reported as the iteration time. KConfig's share appears in the
        // ratio, which divides the two totals over all iterations.
        state.SetIterationTime(seconds);
    }
    state.counters["settings"] = double(fixture.keys.size());
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: KConfig::sync of the same entries (ratio = saveSettings / KConfig, target <= 2)");
}
BENCHMARK(BM_SaveEveryChangedSetting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(50, 2));

void BM_ReadSettings(benchmark::State& state)
{
    StoreFixture fixture;
    // Both stores are filled and saved before the reads, so neither is timed with changes still
    // waiting to be written.
    fixture.change(1);
    fixture.settings->saveSettings();
    fixture.config->sync();
    const QList<EnvironmentPropertyValue*>& values = fixture.settings->allValues();
    const KConfigGroup group(fixture.config.get(), QStringLiteral("Settings"));
    const int reads = fullOrSmoke(100000, 1000);
    double own = 0;
    double anchor = 0;
    qsizetype total = 0;
    for (auto _ : state) {
        // Called before the clock starts, so each iteration begins from the same state and the
        // invalidation is not counted as reading.
        fixture.settings->invalidateCachedValues();
        auto start = Clock::now();
        // The index wraps around the list: with 300 settings, read 300 would return to the first.
        // The list must not be empty, as the remainder would divide by zero.
        for (int i = 0; i < reads; ++i)
            total += values.at(i % values.size())->value().size();
        const double seconds = secondsSince(start);
        start = Clock::now();
        // Goes through the same settings in the same order. A missing key would give the empty
        // default and add 0 to the total.
        for (int i = 0; i < reads; ++i)
            total += group.readEntry(fixture.keys.at(i % fixture.keys.size()), QString()).size();
        anchor += secondsSince(start);
        own += seconds;
        state.SetIterationTime(seconds);
    }
    // The summed lengths are used here so that the compiler cannot drop the reads as having no
    // effect.
    benchmark::DoNotOptimize(total);
    state.counters["reads"] = double(reads);
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: KConfigGroup::readEntry of the same keys (ratio = value reads / KConfig, target <= 1)");
}
BENCHMARK(BM_ReadSettings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20, 2));

} // namespace

// Defined by hand because the QCoreApplication has to exist before the benchmarks start and
// outlive them.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
