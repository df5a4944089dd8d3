// The keyboard map reader under mutated keyboard map files: byte flips,
// truncations, spliced tokens and repeated runs over the staged map and a map
// of two-stroke and punctuation keys, from a fixed-seed generator so every run
// reads the same inputs.
#include "KeyboardSchemeInputHarness.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

// Pieces of keyboard map markup, whole and broken character references, modifiers and separators,
// plus a byte that is never valid in UTF-8 and a valid two-byte letter. They are inserted as C
// strings, so a token must not contain a NUL.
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

// Keeps one generator for its whole life, so a mutant depends on all the draws before it. Changing
// the seeds, the loop count or the token table changes the mutants that follow.
class KeyboardSchemeMutator {
public:
    // Works on its own copy, so the caller's seed stays intact. One to four edits are applied,
    // each to the result of the one before.
    QByteArray mutate(QByteArray bytes)
    {
        const int steps = 1 + pick(4);
        for (int i = 0; i < steps; ++i) {
            // The position lies below the size, so indexing it is valid. Empty input uses 0, where
            // a token can still be inserted.
            const int at = bytes.isEmpty() ? 0 : pick(bytes.size());
            switch (pick(5)) {
            case 0:
                if (!bytes.isEmpty())
                    bytes[at] = char(bytes[at] ^ (1 << pick(8)));
                break;
            case 1:
                // Position 0 empties the input, and only a token insertion can fill it again.
                bytes.truncate(at);
                break;
            case 2:
                bytes.insert(at, kKeyboardMutationTokens[pick(int(std::size(kKeyboardMutationTokens)))]);
                break;
            case 3:
                bytes.remove(at, 1 + pick(32));
                break;
            default:
                // Repeats a run of at most 40 bytes up to 20 times, so one step adds no more than
                // 800 bytes. The run is shorter near the end of the input.
                bytes.insert(at, bytes.mid(at, 1 + pick(40)).repeated(1 + pick(20)));
                break;
            }
        }
        return bytes;
    }

private:
    // Gives 0 to bound - 1. The check on bound also prevents a remainder by zero.
    int pick(int bound) { return bound <= 0 ? 0 : int(m_random() % unsigned(bound)); }
    std::mt19937 m_random{20261217};
};

// Whether the input was refused or read back the same is judged by runKeyboardSchemeInput(); this
// test supplies the inputs and a time limit.
TEST(KeyboardSchemeMutation, MutatedMapsAreRefusedWholeOrReadBackTheSame)
{
    QFile staged(QStringLiteral(ZQ_BUILD_DIR "/rezovo/bin/keyboard.xml"));
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    // Uses the separators as keys too: in "Ctrl+," the comma is the key, in "Ctrl+K, Ctrl+L" it
    // parts two strokes, and in "Shift++" the second plus is the key.
    const QByteArray odd = "<keyboard><keyscheme name=\"Default\">"
                           "<item name=\"A\"><key>Ctrl+K, Ctrl+L</key><alt>Ctrl+,</alt></item>"
                           "<item name=\"B\"><key>Shift++</key><alt>Alt+&amp;, F35</alt></item>"
                           "<item name=\"C.primary\"><key>Meta+Ctrl+Backspace</key><alt>\xc3\xa9</alt></item>"
                           "</keyscheme></keyboard>";
    const QByteArray seeds[] = {staged.readAll(), odd};
    KeyboardSchemeMutator mutator;
    for (const QByteArray& seed : seeds) {
        // The unchanged seed has to pass first, so that a later failure can be put down to the
        // mutation.
        ASSERT_TRUE(runKeyboardSchemeInput(seed)) << seed.toStdString();
        for (int i = 0; i < 400; ++i) {
            const QByteArray input = mutator.mutate(seed);
            // Started after the mutation, so that the two seconds cover the reader's run and not
            // the making of the input.
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(runKeyboardSchemeInput(input)) << "mutant " << i << ":\n" << input.toStdString();
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "mutant " << i;
        }
    }
}

} // namespace
