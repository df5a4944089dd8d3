/*
 * Pins down the default behaviour of the builder and idler interfaces and the title word chosen
 * from build flags. The operation calls of a plain idler do nothing visible, waiting for builders
 * calls idle(), and the null builder accepts each call without running a command.
 */
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"

#include <gtest/gtest.h>

namespace {

class CountingIdler : public Idler {
public:
    void idle() override { ++idles; }
    int idles = 0;
};

TEST(BuilderInterfaces, PlainIdlerOnlyIdlesWhenWaiting)
{
    CountingIdler idler;
    idler.beginOperation(nullptr, QStringLiteral("Building"), QStringLiteral("Debug"), 3);
    idler.updateOperation(nullptr, QStringLiteral("Debug"));
    idler.endOperation(nullptr, QStringLiteral("Debug"));
    idler.dropOperations();
    EXPECT_EQ(idler.idles, 0);
    NullBuilder builder;
    Builder* builders[] = {&builder};
    idler.waitForBuilders(1, builders);
    idler.waitForBuilders(0, nullptr);
    // One idle() for each wait, even the one with no builders; the four operation calls added
    // none.
    EXPECT_EQ(idler.idles, 2);
}

TEST(BuilderInterfaces, NullBuilderRunsNothing)
{
    NullBuilder builder;
    Builder& base = builder;
    base.beginGroup(nullptr, QStringLiteral("Linking "), QStringLiteral("Debug"), 0);
    base.runCommand(QString(), {QStringLiteral("no-such-program-zq")}, QString());
    base.startCommand(QString(), {QStringLiteral("no-such-program-zq")}, QString());
    base.error(QStringLiteral("e"));
    base.endGroup(nullptr, QStringLiteral("Debug"));
    EXPECT_FALSE(base.commandFinished(nullptr, QStringLiteral("Debug")));
    EXPECT_EQ(base.diagnosticParser(), nullptr);
    EXPECT_TRUE(base.acceptOutput(QStringLiteral("/no/such/file")));
}

TEST(BuilderInterfaces, TitleWordOfFlags)
{
    // Check wins over the other flags, and Clean with NoCommands gives Cleaning where Clean alone
    // gives Rebuilding. NoCommands by itself still gives Building, as do flags that name no
    // special kind of build.
    const struct {
        int flags;
        const char* word;
    } cases[] = {
        {0, "Building"},
        {BuildFlag::Quiet | BuildFlag::ElementOnly, "Building"},
        {BuildFlag::Clean, "Rebuilding"},
        {BuildFlag::Clean | BuildFlag::NoCommands, "Cleaning"},
        {BuildFlag::NoCommands, "Building"},
        {BuildFlag::Check, "Checking"},
        {BuildFlag::Check | BuildFlag::Clean | BuildFlag::NoCommands, "Checking"},
        {0x10a, "Building"},
        {0x4c, "Checking"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildTitleWord(c.flags), QLatin1String(c.word)) << c.flags;
}

} // namespace
