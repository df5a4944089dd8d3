// The keyboard map reader under mutated keyboard map files: byte flips,
// truncations, spliced tokens and repeated runs over the staged map and a map
// of two-stroke and punctuation keys, from a fixed-seed generator so every run
// reads the same inputs.
#include "ByteMutator.h"
#include "KeyboardSchemeInputHarness.h"

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <chrono>
#include <iterator>
#include <vector>

namespace {

// Covers three layers: XML markup with good and undefined entities, the elements of a keyboard
// map, and pieces of key names with their separators. The last two entries are a byte that is
// invalid in UTF-8 and a valid two-byte letter.
const char* const kKeyboardMutationTokens[] = {"<",
                                               ">",
                                               "/>",
                                               "</",
                                               "\"",
                                               "&amp;",
                                               "&#10;",
                                               "&#x",
                                               "&bogus;",
                                               "<!--",
                                               "-->",
                                               "<![CDATA[",
                                               "]]>",
                                               "<item name=\"X\">",
                                               "</item>",
                                               "<key>",
                                               "</key>",
                                               "<alt>",
                                               "</alt>",
                                               "<keyscheme name=\"Default\">",
                                               "</keyscheme>",
                                               "Ctrl+",
                                               "Shift+",
                                               "Alt+",
                                               "Meta+",
                                               ", ",
                                               ",",
                                               "+",
                                               "F35",
                                               "Nonsense",
                                               "\xff",
                                               "\xc3\xa9"};

TEST(KeyboardSchemeMutation, MutatedMapsAreRefusedWholeOrReadBackTheSame)
{
    // Read from the build tree, so the build must have staged the installation before this test
    // runs.
    const QByteArray staged =
        readSeedFile(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/keyboard.xml"));
    ASSERT_FALSE(staged.isEmpty());
    // Uses the separators as keys too. "Ctrl+K, Ctrl+L" is two strokes split at the comma, while
    // in "Ctrl+," the comma is the key and in "Shift++" the second plus is. "Alt+&amp;, F35" needs
    // the entity decoded before the strokes are split. Item "C.primary" already ends in a suffix
    // the harness looks for on the map's own keys.
    const QByteArray odd = "<keyboard><keyscheme name=\"Default\">"
                           "<item name=\"A\"><key>Ctrl+K, Ctrl+L</key><alt>Ctrl+,</alt></item>"
                           "<item name=\"B\"><key>Shift++</key><alt>Alt+&amp;, F35</alt></item>"
                           "<item name=\"C.primary\"><key>Meta+Ctrl+Backspace</key><alt>\xc3\xa9</alt></item>"
                           "</keyscheme></keyboard>";
    const std::vector<QByteArray> seeds = {staged, odd};
    // Shared by both seeds, so the mutants of the second depend on how many were drawn for the
    // first. Changing the loop count below therefore changes them as well. The seeds vector must
    // outlive the mutator, which holds a pointer to it.
    ByteMutator mutator({std::begin(kKeyboardMutationTokens), std::end(kKeyboardMutationTokens)}, {32, 20}, 20261217,
                        &seeds);
    for (const QByteArray& seed : seeds) {
        // A seed that fails unmutated would make the mutant failures meaningless, so it is checked
        // first and printed whole.
        ASSERT_TRUE(runKeyboardSchemeInput(seed)) << seed.toStdString();
        for (int i = 0; i < 400; ++i) {
            const QByteArray input = mutator.mutate(seed);
            const auto start = std::chrono::steady_clock::now();
            // The complete mutant goes into the message, so a failing input can be copied out
            // without replaying the generator up to that point.
            ASSERT_TRUE(runKeyboardSchemeInput(input)) << "mutant " << i << ":\n" << input.toStdString();
            // A correct answer that takes two seconds or more on so small a file still counts as a
            // failure.
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "mutant " << i;
        }
    }
}

} // namespace
