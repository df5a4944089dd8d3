// The registers window's session records and its groups popup's order under
// mutated seeds from a fixed-seed generator, in every build.
#include "ByteMutator.h"
#include "RegisterViewHarness.h"
#include "tests/support/ZqPaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Names are listed in sorted order, so an index picks the same seed on every run. A missing or
// empty folder gives an empty list, which the callers' size assertion must stop before they take
// an index modulo that size.
std::vector<QByteArray> seedsOf(const char* folder)
{
    std::vector<QByteArray> inputs;
    const QDir dir(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR) + "/" + folder));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        inputs.push_back(readSeedFile(dir.filePath(name)));
    return inputs;
}

} // namespace

TEST(RegisterViewMutation, SessionRecordsRoundTrip)
{
    std::vector<QByteArray> inputs = seedsOf("register_view_state");
    ASSERT_GE(inputs.size(), 2u);
    // Both windows serve every input, so viewStateRoundTrips has to reset each one before it
    // restores a record into it.
    RegistersWindow first(QStringLiteral("Registers 1"), nullptr, "MutationFirst");
    RegistersWindow second(QStringLiteral("Registers 2"), nullptr, "MutationSecond");
    for (const QByteArray& seed : inputs)
        ASSERT_TRUE(registerview::viewStateRoundTrips(&first, &second, seed)) << seed.toStdString();
    ByteMutator mutator({"/", ";", ";;", "\\", "\\;", "\\/", "CPU", "SCB/CPUID", "-1", "99999999999", ""}, {16, 8},
                        20261219, &inputs);
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = mutator.mutate(inputs[size_t(i) % inputs.size()]);
        ASSERT_TRUE(registerview::viewStateRoundTrips(&first, &second, input)) << "mutant " << i;
    }
}

TEST(RegisterViewMutation, EveryGroupLandsInOneCluster)
{
    std::vector<QByteArray> inputs = seedsOf("register_cluster");
    ASSERT_GE(inputs.size(), 2u);
    for (const QByteArray& seed : inputs)
        ASSERT_TRUE(registerview::clustersHold(seed)) << seed.toStdString();
    // The long run of nines is larger than a 64-bit integer can hold. Two newlines in a row make
    // an empty group name, which clustersHold still counts as a name that needs a place.
    ByteMutator mutator({"\n", "_", "TIM", "GPIO", "DMA", "0", "9", "99999999999999999999999", "CPU", "\n\n", ""},
                        {16, 8}, 20261220, &inputs);
    for (int i = 0; i < 600; ++i) {
        const QByteArray input = mutator.mutate(inputs[size_t(i) % inputs.size()]);
        ASSERT_TRUE(registerview::clustersHold(input)) << "mutant " << i << ": " << input.toStdString();
    }
}
