// Mutated search texts through the harness the libFuzzer target uses.

#include "ByteMutator.h"
#include "PackageSearchHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageSearchMutation, SearchTexts)
{
    const QByteArray seed = "status:update type:cpu Depends:Acme title:math action:no acme  blue";
    ByteMutator mutator({"status:", "Type:", "Depends:", "Action:", "title:", " ", ":", "\xc3", ""}, {16, 20}, 5);
    int failures = 0;
    for (int i = 0; i < 1000; ++i) {
        // Round 0 sends the seed unchanged, so a plain well-formed search text is covered whatever
        // the mutator does.
        const QByteArray input = i == 0 ? seed : mutator.mutate(seed);
        // The counter rises only for a failing input; the first five are printed and the rest are
        // just counted.
        if (!runPackageSearchInput(input) && ++failures <= 5)
            ADD_FAILURE() << input.toStdString();
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
