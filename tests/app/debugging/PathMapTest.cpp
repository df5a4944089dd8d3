// The debug file map: exact entries, the prefix rules learned from them and
// the text form the session keeps.

#include "app/debugging/PathMap.h"

#include <gtest/gtest.h>

#include "QtTestSupport.h"

namespace {

// Checks that a PathMap turns exact pairs into folder rules, prefers the longest matching rule and
// can be rebuilt from its text form. A rule is what remains of both paths once their common tail
// is removed.
TEST(PathMapTest, LearnedRulesRewriteOtherNamesOfTheSameTree)
{
    PathMap map;
    // The common tail src/main.c leaves /home/ci/build and /work/blinky. In /home/other/x.c just
    // /home agrees, and the rest, other/x.c, goes behind the new root.
    map.addMapping(Path("/home/ci/build/src/main.c"), Path("/work/blinky/src/main.c"), true);
    const struct {
        const char* name;
        const char* rewritten;
    } rows[] = {
        {"/home/ci/build/src/lib/util.c", "/work/blinky/src/lib/util.c"},
        {"/home/ci/build/include/util.h", "/work/blinky/include/util.h"},
        // A partial agreement still rewrites: the caller tests the file.
        {"/home/other/x.c", "/work/blinky/other/x.c"},
        {"relative/x.c", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(map.rewrite(Path(row.name)), QString::fromLatin1(row.rewritten)) << row.name;
}

TEST(PathMapTest, TheLongestAgreementWinsAndTheEarlierRuleOnATie)
{
    PathMap map;
    map.addMapping(Path("/a/b/one.c"), Path("/x/one.c"), true);
    map.addMapping(Path("/a/b/c/two.c"), Path("/y/two.c"), true);
    map.addMapping(Path("/a/b/three.c"), Path("/z/three.c"), true);
    // The first and third pair share the left side /a/b, so the third adds no rule and /x stays in
    // force.
    EXPECT_EQ(map.ruleCount(), 2);
    EXPECT_EQ(map.rewrite(Path("/a/b/c/d.c")), QStringLiteral("/y/d.c"));
    EXPECT_EQ(map.rewrite(Path("/a/b/e.c")), QStringLiteral("/x/e.c"));
}

TEST(PathMapTest, EntriesWithoutALeadingDifferenceTeachNothing)
{
    PathMap map;
    map.addMapping(Path("/same/file.c"), Path("/same/file.c"), true);
    map.addMapping(Path("/ignored/file.c"), Path(), true);
    map.addMapping(Path("/a/file.c"), Path("/b/file.c"), false);
    EXPECT_EQ(map.ruleCount(), 0);
    // Starts non-empty to show that lookup clears it: true with an empty file means a known but
    // ignored name, false an unknown one.
    Path file(QStringLiteral("unchanged"));
    EXPECT_TRUE(map.lookup(Path("/ignored/file.c"), file));
    EXPECT_TRUE(file.isEmpty());
    EXPECT_FALSE(map.lookup(Path("/unknown.c"), file));
}

TEST(PathMapTest, TheTextFormKeepsWholePairsInNameOrder)
{
    PathMap map;
    // The empty text is the second half of the /a/x.c pair and is kept, while the fifth entry has
    // no partner and is dropped.
    map.setFromList({QStringLiteral("/z/main.c"), QStringLiteral("/l/main.c"), QStringLiteral("/a/x.c"), QString(),
                     QStringLiteral("/odd.c")});
    EXPECT_EQ(map.toList(), (QStringList{QStringLiteral("/a/x.c"), QString(), QStringLiteral("/z/main.c"),
                                         QStringLiteral("/l/main.c")}));
    // The rules come back from the stored pairs.
    EXPECT_EQ(map.rewrite(Path("/z/other.c")), QStringLiteral("/l/other.c"));
    map.setFromList({});
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(map.ruleCount(), 0);
}

} // namespace
