#include "project/macros/MacroExpansion.h"

#include <gtest/gtest.h>

namespace {

struct ExpansionCase {
    const char* text;
    const char* expected;
};

class MacroExpansionTest : public ::testing::Test {
protected:
    MacroTable table;
    MacroMap extra{{"A", "1"}};

    QString expand(const QString& text, bool useGlobal = false, bool useSystem = false)
    {
        return expandMacroReferences(&table, extra, text, useGlobal, useSystem);
    }
};

TEST_F(MacroExpansionTest, ReferenceForms)
{
    const ExpansionCase cases[] = {
        {"", ""},
        {"x$(A)y", "x1y"},
        {"$(B)", "$(B)"},
        {"$(B:none)", "none"},
        {"$(A:none)", "1"},
        {"$(B::$(A))", "$(A)"},
        {"$(B:$(A))", "1"},
        {"$(B:x:y)", "x:y"},
        {"$(B:::y)", ":y"},
        {"$$(A)", "$(A)"},
        {"$$", "$"},
        {"a$", "a$"},
        {"$x", "$x"},
        {"$$(A) $(B:$(C))", "1 $(C)"},
        {"abc$(def", "abc(def"},
        {"x$(y$(A)", "x(y1"},
        {"$(B:f(x))", "f(x)"},
        {"$(B:$(A)) $(C::z)", "$(A) z"},
        {"$( A )", "$( A )"},
        {"$(a)", "$(a)"},
        {"$(A)$(A)", "11"},
        {"()$(A))", "()1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(MacroExpansionTest, NamesAreNotTrimmed)
{
    extra.insert(QStringLiteral(" A "), QStringLiteral("spaced"));
    EXPECT_EQ(expand(QStringLiteral("$( A )")), QStringLiteral("spaced"));
}

TEST_F(MacroExpansionTest, SourcesAndPrecedence)
{
    table.systemMacros.insert(QStringLiteral("S"), QStringLiteral("system"));
    table.setGlobalMacro(QStringLiteral("S"), QStringLiteral("global"));
    table.systemMacros.insert(QStringLiteral("A"), QStringLiteral("system A"));

    EXPECT_EQ(expand(QStringLiteral("$(A)"), true, true), QStringLiteral("1"));
    EXPECT_EQ(expand(QStringLiteral("$(S)"), true, true), QStringLiteral("global"));
    EXPECT_EQ(expand(QStringLiteral("$(S)"), false, true), QStringLiteral("system"));
    EXPECT_EQ(expand(QStringLiteral("$(S)"), false, false), QStringLiteral("$(S)"));
    EXPECT_EQ(expand(QStringLiteral("$(HostOS)"), false, false), QStringLiteral("$(HostOS)"));
    EXPECT_EQ(expand(QStringLiteral("$(HostOS)"), false, true), QStringLiteral("linux"));
    EXPECT_EQ(expandMacrosInText(&table, QStringLiteral("$(S)")), QStringLiteral("system"));
    EXPECT_EQ(expandMacros(&table, QStringLiteral("$(S)")), QStringLiteral("global"));
}

TEST_F(MacroExpansionTest, ValuesExpandOnlyWhenThePassRescans)
{
    extra.insert(QStringLiteral("V"), QStringLiteral("<$(A)>"));
    EXPECT_EQ(expand(QStringLiteral("$(V)")), QStringLiteral("<$(A)>"));
    EXPECT_EQ(expand(QStringLiteral("$(V) $(B:$(A))")), QStringLiteral("<1> 1"));

    table.systemMacros.insert(QStringLiteral("RezovoDir"), QStringLiteral("/opt/r"));
    EXPECT_EQ(expand(QStringLiteral("$(RezovoIncDir:$(RezovoDir)/include)"), true, true),
              QStringLiteral("/opt/r/include"));
    table.systemMacros.insert(QStringLiteral("RezovoIncDir"), QStringLiteral("/inc"));
    EXPECT_EQ(expand(QStringLiteral("$(RezovoIncDir:$(RezovoDir)/include)"), true, true), QStringLiteral("/inc"));
}

TEST_F(MacroExpansionTest, EndlessRescansStop)
{
    // Reproduces itself in every pass.
    EXPECT_EQ(expand(QStringLiteral("$(A$(B))")), QStringLiteral("$(A$(B))"));
    // A value that refers to itself inside a nested default.
    extra.insert(QStringLiteral("R"), QStringLiteral("x$(R:$(Q))"));
    const QString grown = expand(QStringLiteral("$(R:$(Q))"));
    EXPECT_EQ(grown, QString(kMaxMacroExpansionPasses, QLatin1Char('x')) + QStringLiteral("$(R:$(Q))"));
    // Mutual references that double the text with every pass.
    extra.insert(QStringLiteral("D"), QStringLiteral("$(D:$(E))$(D:$(E))"));
    const QString doubled = expand(QStringLiteral("$(D:$(E))"));
    EXPECT_LE(doubled.size(), 4 << 20);
    EXPECT_TRUE(doubled.startsWith(QStringLiteral("$(D:$(E))")));
}

TEST_F(MacroExpansionTest, DateMacrosAreLive)
{
    const QString year = expand(QStringLiteral("$(DateYear)"), false, true);
    ASSERT_EQ(year.size(), 4);
    EXPECT_TRUE(year.at(0).isDigit());
    EXPECT_EQ(table.systemMacro(QStringLiteral("DateYear")), QString());
    EXPECT_EQ(expand(QStringLiteral("$(DateYear)")), QStringLiteral("$(DateYear)"));
    // A name in the extra map is enough to make it live.
    extra.insert(QStringLiteral("UnixTime"), QStringLiteral("stale"));
    EXPECT_NE(expand(QStringLiteral("$(UnixTime)")), QStringLiteral("stale"));
}

TEST(MacroExpansion, WithoutATableOnlyTheMapIsUsed)
{
    EXPECT_EQ(expandMacroReferences(nullptr, {{"A", "1"}}, QStringLiteral("$(A) $(HostOS)"), true, true),
              QStringLiteral("1 $(HostOS)"));
}

TEST(MacroExpansion, ParseMacroDefinitions)
{
    const MacroMap parsed = parseMacroDefinitions(nullptr, QStringLiteral("A=1;;B=x\\;y=z;C"));
    EXPECT_EQ(parsed, (MacroMap{{"A", "1"}, {"B", "x;y=z"}, {"C", ""}}));
}

} // namespace
