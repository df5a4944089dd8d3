/*
 * Checks how PunctuationProvider wraps and joins text in its typographic and plain styles. The
 * style hangs on an int flag that is given to the constructor or changed later through
 * setTypographic. Composite results such as quoted and dashJoined are compared both with literal
 * UTF-16 text and with the primitive methods they are built from. The shared g_punctuationProvider
 * is only read, so these tests leave no state behind.
 */
#include "project/environment/PunctuationProvider.h"

#include <gtest/gtest.h>

namespace {

TEST(PunctuationProvider, TypographicAndPlainStyles)
{
    // Any nonzero flag selects the curly quotes and the em dash, as -7 shows; only 0 gives the
    // ASCII forms, where the dash is two hyphens.
    const struct {
        int typographic;
        const char16_t* single;
        const char16_t* doubled;
        const char16_t* dashed;
    } cases[] = {
        {1, u"\u2018main.c\u2019", u"\u201Cmain.c\u201D", u"a\u2014b"},
        {-7, u"\u2018main.c\u2019", u"\u201Cmain.c\u201D", u"a\u2014b"},
        {0, u"'main.c'", u"\"main.c\"", u"a--b"},
    };
    for (const auto& c : cases) {
        const PunctuationProvider provider(c.typographic);
        const QString name = QStringLiteral("main.c");
        EXPECT_EQ(provider.singleQuoted(name), QString::fromUtf16(c.single)) << c.typographic;
        EXPECT_EQ(provider.quoted(name), provider.singleQuoted(name)) << c.typographic;
        EXPECT_EQ(provider.doubleQuoted(name), QString::fromUtf16(c.doubled)) << c.typographic;
        EXPECT_EQ(provider.dashJoined(QStringLiteral("a"), QStringLiteral("b")), QString::fromUtf16(c.dashed));
        // Null strings add nothing, so what remains is the bare dash or the two quotes with
        // nothing between them.
        EXPECT_EQ(provider.dashJoined(QString(), QString()), provider.dash());
        EXPECT_EQ(provider.quoted(QString()), provider.openSingleQuote() + provider.closeSingleQuote());
    }
    EXPECT_EQ(PunctuationProvider().typographic, 0);
}

TEST(PunctuationProvider, ProcessWideProviderIsTypographic)
{
    EXPECT_NE(g_punctuationProvider.typographic, 0);
    EXPECT_EQ(g_punctuationProvider.quoted(QStringLiteral("App")), QString::fromUtf16(u"\u2018App\u2019"));
    EXPECT_EQ(g_punctuationProvider.quoted(QString()), QString::fromUtf16(u"\u2018\u2019"));
    EXPECT_EQ(g_punctuationProvider.dash(), QString::fromUtf16(u"\u2014"));
}

TEST(PunctuationProvider, SwitchingStyleAndOverridingPrimitives)
{
    PunctuationProvider provider;
    provider.setTypographic(1);
    EXPECT_EQ(provider.doubleQuoted(QStringLiteral("x")), QString::fromUtf16(u"\u201Cx\u201D"));
    provider.setTypographic(0);
    EXPECT_EQ(provider.doubleQuoted(QStringLiteral("x")), QStringLiteral("\"x\""));

    // The composites go through the primitives.
    class Angled : public PunctuationProvider {
    public:
        QString openSingleQuote() const override { return QStringLiteral("<"); }
        QString closeSingleQuote() const override { return QStringLiteral(">"); }
        QString dash() const override { return QStringLiteral(" - "); }
    };
    const Angled angled;
    // Calling through the base type gives "<n>" only if quoted() reaches the overridden virtual
    // methods.
    const PunctuationProvider& base = angled;
    EXPECT_EQ(base.quoted(QStringLiteral("n")), QStringLiteral("<n>"));
    EXPECT_EQ(base.dashJoined(QStringLiteral("1"), QStringLiteral("2")), QStringLiteral("1 - 2"));
}

} // namespace
