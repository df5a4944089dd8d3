// Option values as solution and settings files may hold them, through the
// grid cell, the editor dialogs and the acceptors: the seeds of the fuzz
// target and their mutations from a fixed-seed generator, so every run reads
// the same inputs.
#include "ByteMutator.h"
#include "PropertyCellHarness.h"

#include <QDir>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

TEST(PropertyCellMutation, ValueTextsOfEveryType)
{
    const QDir directory(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/propertycell"));
    std::vector<QByteArray> seeds;
    for (const QString& name : directory.entryList(QDir::Files, QDir::Name))
        seeds.push_back(readSeedFile(directory.filePath(name)));
    ASSERT_GE(seeds.size(), 10u);
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runPropertyCellInput(seed)) << seed.left(40).toStdString();
    // Every type with a long text; 100 KB for a line, a list, a font and a
    // script (laying out 100 KB in every widget kind would take seconds).
    for (char type = 0; type < 20; ++type) {
        const bool full = type == 4 || type == 7 || type == 12 || type == 15;
        ASSERT_TRUE(runPropertyCellInput(QByteArray(1, type) + QByteArray(1, 7) +
                                         QByteArray(full ? 100 * 1024 : 8 * 1024, 'x')))
            << int(type);
    }
    ByteMutator mutator({"\\", "\\;", ";", ";;", "~~", "$(", ")", "0x", "-", "99999999999", "%", ",", "#", "\n", "",
                         "\xff", "\xc3\xa9"},
                        {16, 8}, 20261217, &seeds);
    for (int i = 0; i < 200; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runPropertyCellInput(input)) << "mutant " << i << " " << input.toHex().left(60).toStdString();
    }
}
