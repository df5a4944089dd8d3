// The colour-scheme reader under mutated setting texts: byte flips,
// truncations, spliced tokens and repeated runs over the built-in schemes'
// texts, from a fixed-seed generator so every run reads the same inputs.
#include "ByteMutator.h"
#include "ColorSchemeInputHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <vector>

namespace {

// The pieces aim at the places where the reader has to decide: list separators and escapes, colour
// texts one digit short or long (#12345, #1234567), both spellings of Automatic, and flags at the
// ends of the harness's range (0 and 7) and just outside it (8 and -1). The byte \xff cannot stand
// in UTF-8, while \xc3\xa9 is one valid two-byte character that a mutation may split.
const char* const kColorSchemeMutationTokens[] = {";",
                                                  "\\",
                                                  "\\;",
                                                  ",",
                                                  "#",
                                                  "#ffffff",
                                                  "#FFFFFF",
                                                  "#12345",
                                                  "#1234567",
                                                  "Automatic",
                                                  "automatic",
                                                  "0",
                                                  "7",
                                                  "8",
                                                  "-1",
                                                  " ",
                                                  "",
                                                  "\xff",
                                                  "\xc3\xa9",
                                                  "0,Automatic,Automatic;",
                                                  "5,#000000,#ffffff;"};

TEST(ColorSchemeMutation, MutatedTextsKeepTheirPromises)
{
    std::vector<QByteArray> seeds;
    for (const ColorScheme& scheme : defineColorSchemes())
        seeds.push_back(joinEscapedList(colorSchemeToList(scheme)).toUtf8());
    // A scheme no built-in resembles: its name needs escaping in the list, and one entry joins the
    // highest flags value with an invalid and a valid colour.
    ColorScheme odd = defineColorSchemes().first();
    odd.name = QStringLiteral("Mine; with \\ and ,");
    odd.entries[ColorScheme::Text] = {7, QColor(), QColor(1, 2, 3)};
    seeds.push_back(joinEscapedList(colorSchemeToList(odd)).toUtf8());

    // The mutator is handed a pointer to the seeds, so the vector is complete by now and must stay
    // unchanged while mutants are made.
    ByteMutator mutator({std::begin(kColorSchemeMutationTokens), std::end(kColorSchemeMutationTokens)}, {32, 60},
                        20261217, &seeds);
    int parsed = 0;
    for (const QByteArray& seed : seeds) {
        // The untouched seed goes first, so a later failure is down to the mutation.
        ASSERT_TRUE(runColorSchemeInput(seed)) << seed.toStdString();
        for (int i = 0; i < 200; ++i) {
            const QByteArray input = mutator.mutate(seed);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(runColorSchemeInput(input)) << "mutant " << i << ":\n" << input.toStdString();
            // A limit per input, so that one slow text shows up with its number instead of
            // vanishing in the total time.
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "mutant " << i;
            if (parseColorScheme(splitEscapedList(QString::fromUtf8(input), true)) != defineColorSchemes().first())
                ++parsed;
        }
    }
    // The mutants reach schemes of their own, not only the fallback.
    EXPECT_GT(parsed, 0);
}

} // namespace
