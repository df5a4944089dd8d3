// The settings store under mutated settings files and setting definitions:
// byte flips, truncations, spliced tokens and repeated runs over the test
// files, drawn from a fixed-seed generator so every run reads the same inputs.
#include "SettingsInputHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

// Whole and cut-off markup, known and unknown entities, line breaks, an escaped separator and a
// byte that is never valid in UTF-8. The environment-setting token leaves its tag open, so
// attribute tokens may land behind it; 2147483648 is one more than a 32-bit int can hold.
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

// A file that cannot be opened gives the same empty result as an empty one, so the caller must
// check for empty before using it as a seed.
QByteArray readSettingsSeed(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Its generator runs on across seeds, so the mutants of the second seed depend on the number drawn
// for the first.
class SettingsMutator {
public:
    // Takes the bytes by value and leaves the seed unchanged. The one to four edits build on each
    // other, so a spliced token can itself be flipped, cut or repeated.
    QByteArray mutate(QByteArray bytes)
    {
        const int steps = 1 + pick(4);
        for (int i = 0; i < steps; ++i) {
            // Stays below the size for the bit flip. When an earlier step has emptied the input, 0
            // still allows an insertion.
            const int at = bytes.isEmpty() ? 0 : pick(bytes.size());
            switch (pick(5)) {
            case 0:
                if (!bytes.isEmpty())
                    bytes[at] = char(bytes[at] ^ (1 << pick(8)));
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2:
                bytes.insert(at, kSettingsMutationTokens[pick(int(std::size(kSettingsMutationTokens)))]);
                break;
            case 3:
                // A count that runs past the end removes just what is left.
                bytes.remove(at, 1 + pick(32));
                break;
            default:
                // At most 40 bytes repeated 20 times, or 800 bytes, are added in one step, which
                // keeps the inputs small after four steps.
                bytes.insert(at, bytes.mid(at, 1 + pick(40)).repeated(1 + pick(20)));
                break;
            }
        }
        return bytes;
    }

private:
    // Returns 0 for a bound of zero or less, which would otherwise be an invalid divisor.
    int pick(int bound) { return bound <= 0 ? 0 : int(m_random() % unsigned(bound)); }
    std::mt19937 m_random{20261218};
};

TEST(SettingsMutation, SettingsFilesAndDefinitions)
{
    const QString data = QStringLiteral(ZQ_TEST_DATA_DIR "/gui/settings/");
    const QByteArray user = readSettingsSeed(data + QStringLiteral("user.xml"));
    const QByteArray definitions = readSettingsSeed(data + QStringLiteral("definitions.xml"));
    // Stops the test when a seed file is missing, as mutating nothing would exercise very little.
    ASSERT_FALSE(user.isEmpty());
    ASSERT_FALSE(definitions.isEmpty());
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    SettingsMutator mutator;
    // The second seed joins both files with a NUL between them. The byte is made by count because
    // a "\0" literal would be taken as an empty string. Tokens contain no NUL, but a truncation,
    // removal or bit flip can take the separator away, so some mutants are a single part.
    const std::vector<QByteArray> seeds = {user, user + QByteArray(1, '\0') + definitions};
    for (size_t s = 0; s < seeds.size(); ++s) {
        // Each seed must pass unmutated before its 60 mutants are tried, so a failing mutant
        // points to the mutation.
        ASSERT_TRUE(runSettingsInput(seeds[s], directory.path())) << "seed " << s;
        for (int i = 0; i < 60; ++i) {
            const QByteArray input = mutator.mutate(seeds[s]);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(runSettingsInput(input, directory.path())) << "seed " << s << " mutant " << i << ":\n"
                                                                   << input.toStdString();
            // Checked for each mutant by itself, so one slow input is named by seed and number
            // instead of vanishing in the total time.
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
                << "seed " << s << " mutant " << i;
        }
    }
}

} // namespace
