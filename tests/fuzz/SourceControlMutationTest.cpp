// The provider list and git's status output under mutated input from a
// fixed-seed generator, so every run reads the same bytes.
#include "ByteMutator.h"
#include "SourceControlHarness.h"

#include <gtest/gtest.h>

TEST(SourceControlMutation, ProviderListLoadsNothingFromOutsideTheBinFolder)
{
    const std::vector<QByteArray> seeds{
        "<providers><provider name=\"Git\" dll=\"libscgit.so\" repositoryname=\"R\" browse=\"\">"
        "<property name=\"path\" type=\"FileName\" group=\"G\" default=\"$(RezovoDir)/x\"/></provider>"
        "<other name=\"Up\" dll=\"../../lib/x86_64-linux-gnu/libc.so.6\"/></providers>",
        "<p><a name=\"Abs\" dll=\"/lib/x86_64-linux-gnu/libm.so.6\"/><b dll=\"$(HomeDir)/x.so\"/></p>"};
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runProviderList(seed));
    ByteMutator mutator({"<", ">", "/>", "\"", "dll=\"", "../", "/lib/x86_64-linux-gnu/libz.so.1", "$(", ")",
                         "<property ", "type=\"FileName\"", "", "\xff", "&amp;", "<!--"},
                        {48, 16}, 20261218, &seeds);
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(runProviderList(mutator.mutate(seeds[size_t(i) % seeds.size()]))) << "mutant " << i;
}

TEST(SourceControlMutation, GitStatusRecordsAreMappedOrSkipped)
{
    const QByteArray seed("1 .M N... 100644 100644 100644 aaa aaa a b.c\0"
                          "2 R. N... 100644 100644 100644 ddd ddd R100 to.c\0from.c\0"
                          "u UU N... 100644 100644 100644 100644 e f g both.c\0"
                          "? new\nline\0! build/\0",
                          150);
    const std::vector<QByteArray> seeds{seed};
    ASSERT_TRUE(runGitStatus(seed));
    ByteMutator mutator({"", " ", "1 ", "2 ", "u ", "? ", "! ", "AM", "DD", "R100 ", "/", "\n"}, {32, 16}, 20261218,
                        &seeds);
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(runGitStatus(mutator.mutate(seed))) << "mutant " << i;
}
