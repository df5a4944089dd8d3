/*
 * Pins down how macro references in a text are replaced. Fixture tests go through expand(), which
 * combines a macro table with a small extra map, while the plain tests pass no table at all. Fixed
 * examples set out the rules, further tests bound the growth and time of repeated passes, and
 * referenceExpansion() is a simple second implementation that the real one must agree with on many
 * generated texts. Much depends on one rule: a '$' inside a reference asks for another pass over
 * the whole text, and a double colon withdraws that request.
 */
#include "project/macros/MacroExpansion.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct ExpansionCase {
    const char* text;
    const char* expected;
};

class MacroExpansionTest : public ::testing::Test {
protected:
    MacroTable table;
    // Only A is defined at the start, so B and C stand for undefined names until a test inserts
    // them.
    MacroMap extra{{"A", "1"}};

    // With both flags off the table's global and system macros are not consulted, which leaves the
    // extra map to decide.
    QString expand(const QString& text, bool useGlobal = false, bool useSystem = false)
    {
        return expandMacroReferences(&table, extra, text, useGlobal, useSystem);
    }
};

TEST_F(MacroExpansionTest, ReferenceForms)
{
    // "$$(A) $(B:$(C))" shows the passes at work: the first gives "$(A) $(C)", and as the default
    // held a '$', a second gives "1 $(C)". In "$(B:$(A)) $(C::z)" the later double colon cancels
    // the rescan, so "$(A)" stays. An unclosed reference loses only its '$', and reading goes on
    // at the parenthesis.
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
    // S is in both parts of the table and A in both the table and the extra map. The extra map
    // wins over the table, and global macros win over system ones.
    table.systemMacros.insert(QStringLiteral("S"), QStringLiteral("system"));
    table.setGlobalMacro(QStringLiteral("S"), QStringLiteral("global"));
    table.systemMacros.insert(QStringLiteral("A"), QStringLiteral("system A"));

    EXPECT_EQ(expand(QStringLiteral("$(A)"), true, true), QStringLiteral("1"));
    EXPECT_EQ(expand(QStringLiteral("$(S)"), true, true), QStringLiteral("global"));
    EXPECT_EQ(expand(QStringLiteral("$(S)"), false, true), QStringLiteral("system"));
    EXPECT_EQ(expand(QStringLiteral("$(S)"), false, false), QStringLiteral("$(S)"));
    EXPECT_EQ(expand(QStringLiteral("$(HostOS)"), false, false), QStringLiteral("$(HostOS)"));
    EXPECT_EQ(expand(QStringLiteral("$(HostOS)"), false, true), QStringLiteral("linux"));
    // The two wrappers differ: expandMacrosInText() gives the system value although a global one
    // exists, expandMacros() gives the global one.
    EXPECT_EQ(expandMacrosInText(&table, QStringLiteral("$(S)")), QStringLiteral("system"));
    EXPECT_EQ(expandMacros(&table, QStringLiteral("$(S)")), QStringLiteral("global"));
}

TEST_F(MacroExpansionTest, ValuesExpandOnlyWhenThePassRescans)
{
    // The value contains a '$', but the reference "$(V)" does not, so no second pass follows. With
    // the nested default added, the first pass gives "<$(A)> $(A)" and the second "<1> 1".
    extra.insert(QStringLiteral("V"), QStringLiteral("<$(A)>"));
    EXPECT_EQ(expand(QStringLiteral("$(V)")), QStringLiteral("<$(A)>"));
    EXPECT_EQ(expand(QStringLiteral("$(V) $(B:$(A))")), QStringLiteral("<1> 1"));

    table.systemMacros.insert(QStringLiteral("RezovoDir"), QStringLiteral("/opt/r"));
    EXPECT_EQ(expand(QStringLiteral("$(RezovoIncDir:$(RezovoDir)/include)"), true, true),
              QStringLiteral("/opt/r/include"));
    // Once the name is defined, its default is no longer used.
    table.systemMacros.insert(QStringLiteral("RezovoIncDir"), QStringLiteral("/inc"));
    EXPECT_EQ(expand(QStringLiteral("$(RezovoIncDir:$(RezovoDir)/include)"), true, true), QStringLiteral("/inc"));
}

TEST_F(MacroExpansionTest, EndlessRescansStop)
{
    // Reproduces itself in every pass.
    EXPECT_EQ(expand(QStringLiteral("$(A$(B))")), QStringLiteral("$(A$(B))"));
    // A value that refers to itself inside a nested default.
    extra.insert(QStringLiteral("R"), QStringLiteral("x$(R:$(Q))"));
    // Every pass puts one x in front and restores the reference, so the number of x equals the
    // number of passes.
    const QString grown = expand(QStringLiteral("$(R:$(Q))"));
    EXPECT_EQ(grown, QString(kMaxMacroExpansionPasses, QLatin1Char('x')) + QStringLiteral("$(R:$(Q))"));
    // Mutual references that double the text with every pass.
    extra.insert(QStringLiteral("D"), QStringLiteral("$(D:$(E))$(D:$(E))"));
    // The text has 9 characters and doubles per pass: 18, 36, and 1179648 after 17 passes. A limit
    // on passes alone would not keep it small.
    const QString doubled = expand(QStringLiteral("$(D:$(E))"));
    EXPECT_LE(doubled.size(), 4 << 20);
    EXPECT_TRUE(doubled.startsWith(QStringLiteral("$(D:$(E))")));
}

// A long value referred to many times stops within the pass that would
// build gigabytes; the rest of the text is left as written.
TEST_F(MacroExpansionTest, OnePassStopsAtItsLengthBound)
{
    extra.insert(QStringLiteral("E"), QString(50000, QLatin1Char('x')));
    // Replacing all 50000 references by 50000 characters each would take 2.5 billion characters.
    // The leading default contains a '$' and so asks for a rescan, which must not happen once the
    // bound is hit.
    const QString text = QStringLiteral("$(B:$(A))") + QStringLiteral("$(E)").repeated(50000);
    const double start = threadCpuMs();
    const QString expanded = expand(text);
    EXPECT_LT(threadCpuMs() - start, 1000.0);
    EXPECT_LE(expanded.size(), (4 << 20) + text.size());
    // No rescan follows: the default's reference stays too. Whole values go
    // in up to the bound, the references after it stay as written.
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("$(A)") + QString(50000, QLatin1Char('x'))));
    // No x comes from anywhere but the values, so the count divided by 50000 is the number
    // inserted. A value cut short would be lost in the division and make the last comparison fail.
    const int values = expanded.count(QLatin1Char('x')) / 50000;
    EXPECT_GT(values, 20);
    // Compared as a truth: a failure would print megabytes.
    EXPECT_TRUE(expanded == QStringLiteral("$(A)") + QString(values * 50000, QLatin1Char('x')) +
                                QStringLiteral("$(E)").repeated(50000 - values));
}

TEST_F(MacroExpansionTest, DateMacrosAreLive)
{
    const QString year = expand(QStringLiteral("$(DateYear)"), false, true);
    ASSERT_EQ(year.size(), 4);
    EXPECT_TRUE(year.at(0).isDigit());
    // The table holds no text for the name; the year is worked out during expansion, and only if
    // system macros are enabled.
    EXPECT_EQ(table.systemMacro(QStringLiteral("DateYear")), QString());
    EXPECT_EQ(expand(QStringLiteral("$(DateYear)")), QStringLiteral("$(DateYear)"));
    // A name in the extra map is enough to make it live.
    extra.insert(QStringLiteral("UnixTime"), QStringLiteral("stale"));
    // The entry makes the name known, but its stored value is ignored in favour of the clock.
    EXPECT_NE(expand(QStringLiteral("$(UnixTime)")), QStringLiteral("stale"));
}

// The expansion as a plain reading of its rules: every reference read on to
// its closing parenthesis or the end of the text, pass after pass.
QString referenceExpansion(const MacroMap& macros, const QString& text)
{
    QString current = text;
    for (int pass = 0; pass < kMaxMacroExpansionPasses; ++pass) {
        QString out;
        // Starts afresh in each pass and is then set or cleared by the references in text order,
        // so the last one with a say decides.
        bool rescan = false;
        for (int i = 0; i < current.size();) {
            if (current[i] != QLatin1Char('$')) {
                out += current[i++];
                continue;
            }
            // "$$" yields one '$' and skips both, so a parenthesis after it is plain text: "$$(A)"
            // becomes "$(A)". Any other lone '$' is copied.
            if (i + 1 >= current.size() || current[i + 1] != QLatin1Char('(')) {
                out += QLatin1Char('$');
                i += i + 1 < current.size() && current[i + 1] == QLatin1Char('$') ? 2 : 1;
                continue;
            }
            int depth = 1;
            int j = i + 2;
            QString reference;
            for (; j < current.size(); ++j) {
                // Starts behind the reference's own "$(", so only a nested '$' counts. It counts
                // in an unclosed reference too.
                if (current[j] == QLatin1Char('$'))
                    rescan = true;
                if (current[j] == QLatin1Char('('))
                    ++depth;
                else if (current[j] == QLatin1Char(')') && --depth == 0)
                    break;
                reference += current[j];
            }
            const int colon = reference.indexOf(QLatin1Char(':'));
            const bool twoColons =
                colon >= 0 && colon + 1 < reference.size() && reference[colon + 1] == QLatin1Char(':');
            // Cancels requests made by earlier references in this pass as well; a later one can
            // ask again.
            if (twoColons)
                rescan = false;
            // Only the '$' is dropped. The rest is read again, so closed references inside still
            // expand: "x$(y$(A)" gives "x(y1" with A as 1.
            if (j >= current.size()) {
                ++i;
                continue;
            }
            const QString name = colon < 0 ? reference : reference.left(colon);
            const QString fallback = colon < 0   ? QStringLiteral("$(") + reference + QLatin1Char(')')
                                     : twoColons ? reference.mid(colon + 2)
                                                 : reference.mid(colon + 1);
            // Asks whether the name exists, not whether its value is empty: a macro defined as
            // empty expands to nothing instead of its default.
            out += macros.contains(name) ? macros.value(name) : fallback;
            i = j + 1;
        }
        // The length is tested after a pass, so a result may exceed 1048576 characters.
        if (!rescan || out == current || out.size() > (1 << 20))
            return out;
        current = out;
    }
    return current;
}

// Every text of up to six characters over the characters that matter, longer
// random ones and unclosed references that decide a rescan expand as the plain
// reading of the rules does.
TEST(MacroExpansion, ResultsMatchAPlainReadingOfTheRules)
{
    // B needs a rescan to reach 1, C brings in unclosed references that the next pass meets, and
    // the empty name is what "$()" looks up.
    const MacroMap macros{{"A", "1"}, {"B", "$(A)"}, {"C", "$(C:$("}, {"", "e"}};
    const QString alphabet = QStringLiteral("$():AB");
    std::vector<QString> texts{QString()};
    for (size_t first = 0, length = 1; length <= 6; ++length) {
        // The end is fixed before appending, so each round extends only the texts of the previous
        // length. Six characters and lengths up to six give 55987 texts, the empty one included.
        const size_t end = texts.size();
        for (size_t k = first; k < end; ++k)
            for (const QChar c : alphabet)
                texts.push_back(texts[k] + c);
        first = end;
    }
    // All are longer than six characters. "$(B)$($" ends as "1($" because the unclosed tail asks
    // for a rescan; in "$(B)$(::$" the double colon withdraws it and "$(A)(::$" remains.
    for (const char* text : {"$(B)$($", "$(B)$(::$", "$(B)$(A:$", "$(B)$(x$(::", "$(B)$(:$:"})
        texts.push_back(QString::fromLatin1(text));
    // The fixed seed and the plain remainder, instead of a library distribution, give the same
    // texts on every run.
    std::mt19937 random(100);
    const QString wide = alphabet + QStringLiteral("C x");
    for (int n = 0; n < 3000; ++n) {
        QString text;
        for (int length = int(random() % 40); length > 0; --length)
            text += wide[int(random() % uint32_t(wide.size()))];
        texts.push_back(text);
    }
    for (const QString& text : texts)
        ASSERT_EQ(expandMacroReferences(nullptr, macros, text, false, false), referenceExpansion(macros, text))
            << text.toStdString();
}

// Unclosed references are read once, not each to the end of the text.
TEST(MacroExpansion, ManyUnclosedReferencesTakeLinearTime)
{
    QString unclosed;
    // Reading each of the 100000 references to the end would take about ten billion character
    // steps.
    for (int i = 0; i < 100000; ++i)
        unclosed += QStringLiteral("$(");
    double start = threadCpuMs();
    EXPECT_EQ(expandMacroReferences(nullptr, MacroMap(), unclosed, false, false), QString(100000, QLatin1Char('(')));
    EXPECT_LT(threadCpuMs() - start, 1000.0);

    // A value that doubles in every pass, each copy with an unclosed
    // reference, until the text passes a million characters.
    const MacroMap doubling{{"InputPath", "$(InputPath)$(InputPath)$(x"}};
    start = threadCpuMs();
    // "$(A$(B))" is undefined and comes back unchanged, but its inner '$' asks for a rescan in
    // every pass and so keeps the doubling going.
    const QString grown =
        expandMacroReferences(nullptr, doubling, QStringLiteral("$(A$(B))$(InputPath)"), false, false);
    EXPECT_LT(threadCpuMs() - start, 1000.0);
    EXPECT_GT(grown.size(), 1 << 20);
    EXPECT_LT(grown.size(), 4 << 20);
}

TEST(MacroExpansion, WithoutATableOnlyTheMapIsUsed)
{
    // Both flags are on, yet the null table must be tolerated; HostOS is known only to a table and
    // stays as written.
    EXPECT_EQ(expandMacroReferences(nullptr, {{"A", "1"}}, QStringLiteral("$(A) $(HostOS)"), true, true),
              QStringLiteral("1 $(HostOS)"));
}

TEST(MacroExpansion, ParseMacroDefinitions)
{
    // The escaped semicolon belongs to the value, the empty part between two semicolons is
    // skipped, and a name without '=' gets an empty value.
    const MacroMap parsed = parseMacroDefinitions(nullptr, QStringLiteral("A=1;;B=x\\;y=z;C"));
    EXPECT_EQ(parsed, (MacroMap{{"A", "1"}, {"B", "x;y=z"}, {"C", ""}}));
}

} // namespace
