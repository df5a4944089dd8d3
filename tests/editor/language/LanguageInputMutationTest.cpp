// The styles file and "Column Guides" readers under mutated texts: byte
// flips, truncations and spliced tokens from a fixed-seed generator, so
// every run reads the same inputs.
#include "LanguageInputHarness.h"

#include "tests/editor/tokenizers/TemporarySettings.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ZqPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The unmutated seeds go through the harness first, so a failure there points to the reader itself
// and not to a mutation. The settings store is not reset between inputs: what one mutant applied
// is the starting state of the next, which works because the harness compares snapshots taken
// within a single call.
TEST(LanguageInputMutation, StylesFilesKeepTheirPromises)
{
    TemporarySettings settings;
    QFile staged(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/styles.xml"));
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    const std::vector<QByteArray> seeds{
        staged.readAll(), "<s><a name='A' IndentWidth='8' SortIncludes='true'/><!--x--><b name='B'/></s>"};
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runFormattingStylesInput(seed, environmentSettings()));
    ByteMutator mutator({"<", ">", "/>", "name='", "'", "\"", "=", "<!--", "-->", "<![CDATA[", "&amp;", "&#0;",
                         "IndentWidth", "SortIncludes", "LinesAtEOF", "true", "-1", "\xff", "\0"},
                        {64, 20}, 20261218, &seeds);
    // The index modulo the seed count alternates the two seeds, so 60 rounds give 30 mutants of
    // the staged file and 30 of the short text.
    for (int i = 0; i < 60; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runFormattingStylesInput(input, environmentSettings())) << "mutant " << i;
    }
}

TEST(LanguageInputMutation, ColumnGuidesKeepTheirPromises)
{
    // The last seed must read as -5, 0, 0 and 7: 99999999999 overflows an int, 0x10 is no decimal
    // number, and the blanks around 7 are trimmed.
    const std::vector<QByteArray> seeds{"80, 120;;132:", "abc", "", "-5;99999999999;0x10; 7 "};
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runColumnGuidesInput(seed)) << seed.toStdString();
    ByteMutator mutator({",", ";", ":", " ", "-", "+", "0", "9", "\xff", "\xc3\xa9", "\0"}, {64, 20}, 20261218, &seeds);
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runColumnGuidesInput(input)) << "mutant " << i;
    }
}

} // namespace
