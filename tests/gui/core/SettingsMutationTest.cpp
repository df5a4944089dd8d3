// The settings store under mutated settings files and setting definitions:
// byte flips, truncations, spliced tokens and repeated runs over the test
// files, drawn from a fixed-seed generator so every run reads the same inputs.
#include "ByteMutator.h"
#include "SettingsInputHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <chrono>
#include <iterator>
#include <vector>

namespace {

// Damages known settings files and hands each result to runSettingsInput, which loads it, changes
// settings, saves, reads back and answers false when the store broke a promise. The mutator
// splices in the tokens below: XML fragments, entities, separators and attributes with unusable
// numbers. Each seed runs once undamaged, then sixty mutants of it run under a time limit. All
// runs share one temporary directory, which works because the harness removes the files of the run
// before.
const char* const kSettingsMutationTokens[] = {"<",
                                               ">",
                                               "/>",
                                               "</",
                                               "\"",
                                               "&amp;",
                                               "&#13;",
                                               "&#10;",
                                               "&#9;",
                                               "&#x",
                                               "&nbsp;",
                                               "&middot;",
                                               "&bogus;",
                                               "<!--",
                                               "-->",
                                               "\\;",
                                               ";",
                                               "=",
                                               "\r\n",
                                               "\xff",
                                               "<setting name=\"a\">",
                                               "</setting>",
                                               "<environment-setting name=\"N\" type=\"integer\" page=\"P\" ",
                                               "minimum-value=\"x\" ",
                                               "maximum-value=\"2147483648\" ",
                                               "value=\"v\" ",
                                               "default-value=\"\" "};

TEST(SettingsMutation, SettingsFilesAndDefinitions)
{
    const QString data = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/gui/settings/");
    const QByteArray user = readSeedFile(data + QStringLiteral("user.xml"));
    const QByteArray definitions = readSeedFile(data + QStringLiteral("definitions.xml"));
    // An empty seed would leave the mutants with almost nothing to damage and the test would pass
    // without testing much.
    ASSERT_FALSE(user.isEmpty());
    ASSERT_FALSE(definitions.isEmpty());
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // One mutator serves both seeds and draws on from where it stopped, so changing the number of
    // mutants changes the inputs of the second seed as well.
    ByteMutator mutator({std::begin(kSettingsMutationTokens), std::end(kSettingsMutationTokens)}, {32, 20}, 20261218);
    // The harness splits its input at the first NUL: settings file before, definitions after. The
    // NUL is built by count, since appending the literal "\0" would add nothing.
    const std::vector<QByteArray> seeds = {user, user + QByteArray(1, '\0') + definitions};
    for (size_t s = 0; s < seeds.size(); ++s) {
        // If the undamaged seed fails, the failure of a mutant would say nothing about the damage.
        ASSERT_TRUE(runSettingsInput(seeds[s], directory.path())) << "seed " << s;
        for (int i = 0; i < 60; ++i) {
            const QByteArray input = mutator.mutate(seeds[s]);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(runSettingsInput(input, directory.path())) << "seed " << s << " mutant " << i << ":\n"
                                                                   << input.toStdString();
            // The clock starts after the mutation, so only the store's work and its file access
            // count.
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
                << "seed " << s << " mutant " << i;
        }
    }
}

} // namespace
