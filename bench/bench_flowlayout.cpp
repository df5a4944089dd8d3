// FlowLayout::setGeometry over 1,000 items next to Qt's flow-layout example
// (the anchor, qtbase5-examples) laying out the same items in the same run,
// at widths that give from one to many rows. Target: ratio at most 1.1.
#include "BenchSupport.h"
#include "gui/style/FlowLayout.h"
#include "tests/support/QtExampleFlowLayout.h"

#include <QApplication>
#include <QSpacerItem>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Widths cycle through 20 to 109 and heights through 16, 20 and 24, so rows break at uneven
// places: item 3 gives 111 % 90 = 21 and is 41 wide, 16 high.
template <typename Layout> void fill(Layout& layout, int count)
{
    for (int i = 0; i < count; ++i)
        layout.addItem(new QSpacerItem(20 + i * 37 % 90, 16 + i % 3 * 4, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

// The width steps from 200 to 2160 by 40 and then starts again, so no two successive calls pass
// the same rectangle and a result kept from the last call cannot serve the next.
template <typename Layout> double layoutSeconds(Layout& layout, int rounds)
{
    const auto start = Clock::now();
    for (int round = 0; round < rounds; ++round)
        layout.setGeometry(QRect(0, 0, 200 + round % 50 * 40, 100));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FlowLayoutSetGeometry(benchmark::State& state)
{
    const int count = fullOrSmoke(1000, 50);
    const int rounds = fullOrSmoke(200, 2);
    FlowLayout own(6);
    QtExampleFlowLayout example(0, 6, 6);
    fill(own, count);
    fill(example, count);
    double ownSeconds = 0;
    double anchorSeconds = 0;
    for (auto _ : state) {
        const double seconds = layoutSeconds(own, rounds);
        ownSeconds += seconds;
        anchorSeconds += layoutSeconds(example, rounds);
        // Only FlowLayout's seconds become the reported time; the example's run in the same
        // iteration shows up in the ratio alone.
        state.SetIterationTime(seconds);
    }
    // Both layouts last ran at the same width, so their items must now coincide; earlier widths
    // are not compared.
    for (int i = 0; i < count; ++i)
        if (own.itemAt(i)->geometry() != example.itemAt(i)->geometry())
            state.SkipWithError("the two layouts placed an item differently");
    state.counters["items"] = count;
    state.counters["ratio"] = anchorSeconds > 0 ? ownSeconds / anchorSeconds : 0;
    state.SetLabel("anchor: Qt's flow-layout example on the same items (ratio = FlowLayout / example, target <= 1.1)");
}
BENCHMARK(BM_FlowLayoutSetGeometry)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10, 1));

} // namespace
