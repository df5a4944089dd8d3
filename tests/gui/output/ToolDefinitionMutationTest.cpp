// Tools files under mutated input: byte flips, truncations and spliced markup
// and quoting from a fixed-seed generator, so every run reads the same inputs.
#include "ByteMutator.h"
#include "ToolInputHarness.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

TEST(ToolDefinitionMutation, ToolsFilesAndFileNames)
{
    const std::vector<QByteArray> seeds{
        readSeedFile(
            QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/tools/definition-with-name.xml")),
        readSeedFile(
            QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/tools/redirection-name.xml"))};
    for (const QByteArray& seed : seeds) {
        ASSERT_FALSE(seed.isEmpty());
        ASSERT_TRUE(runToolDefinitionInput(seed));
    }
    ByteMutator mutator({"<item name=\"x\">", "</item>", "<tools>", "</tools>", "\"", "\\\"", ">", " ", "$(",
                         "$(InputPath)", "$(DEFINES)", "$(INCLUDES)", ")", "&amp;", "\n", "", "\xff"},
                        {64, 20}, 20261217, &seeds);
    for (int i = 0; i < 150; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runToolDefinitionInput(input)) << "mutant " << i;
    }
}
