// The names the explorer writes into solutions: stored names of added
// files, dynamic-folder source directories and pasted copies.

#include "windows/explorer/FileNameRules.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// The table is captured by value, so the lookup outlives the temporary map. An unknown name gives
// an empty string, just like a macro defined as empty.
FileNameRules::MacroLookup macros(const QMap<QString, QString>& table)
{
    return [table](const QString& name) { return table.value(name); };
}

TEST(FileNameRules, StoredFileNames)
{
    const auto lookup = macros({{"SDK", "/w/sdk"}, {"Empty", ""}, {"Tools", "/w/tools"}});
    const QStringList listed{"Empty", "SDK", "Tools"};
    // An empty macro never matches. "/w/sdkextra" shares its letters with the SDK directory but is
    // not inside it, so it becomes relative to the project. A path sharing just the root with the
    // project stays absolute, and names already relative or starting with a macro are kept.
    const struct {
        const char* file;
        const char* stored;
    } cases[] = {
        {"/w/sdk/drv/x.c", "$(SDK)/drv/x.c"}, {"/w/sdk/x.c", "$(SDK)/x.c"},
        {"/w/sdk/a/b/c.h", "$(SDK)/a/b/c.h"}, {"/w/sdkextra/x.c", "../sdkextra/x.c"},
        {"/w/other/y.c", "../other/y.c"},     {"/w/proj/src/m.c", "src/m.c"},
        {"/w/tools/t.s", "$(Tools)/t.s"},     {"/elsewhere/z.c", "/elsewhere/z.c"},
        {"rel/kept.c", "rel/kept.c"},         {"$(SDK)/kept.c", "$(SDK)/kept.c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameRules::storedFileName(c.file, listed, lookup, "/w/proj"), QString(c.stored)) << c.file;
    // The listed order decides between nested macro directories.
    const auto nested = macros({{"Outer", "/w"}, {"Inner", "/w/sdk"}});
    // The first listed macro that fits wins, even if a later one would give a shorter name.
    EXPECT_EQ(FileNameRules::storedFileName("/w/sdk/x.c", {"Inner", "Outer"}, nested, "/p"), "$(Inner)/x.c");
    EXPECT_EQ(FileNameRules::storedFileName("/w/sdk/x.c", {"Outer", "Inner"}, nested, "/p"), "$(Outer)/sdk/x.c");
}

TEST(FileNameRules, StoredFolderPaths)
{
    const auto lookup = macros({{"SDK", "/Work/sdk"}});
    // The macro is matched including its slash: "/Work/sdk/" becomes "$(SDK)", but without the
    // slash the directory itself is written relative to the project.
    const struct {
        const char* directory;
        const char* stored;
    } cases[] = {
        {"/Work/sdk/drivers", "$(SDK)/drivers"},
        {"/Work/sdk/", "$(SDK)"},
        {"/Work/sdk", "../sdk"},
        {"/Work/other", "../other"},
        {"/Work/proj", "."},
        {"/Work/proj/src", "src"},
        {"/Other/root", "/Other/root"},
        {"typed/as/is", "typed/as/is"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameRules::storedFolderPath(c.directory, {"SDK"}, lookup, "/Work/proj"), QString(c.stored))
            << c.directory;
    // Without a project directory there is nothing to be relative to, so the path is kept.
    EXPECT_EQ(FileNameRules::storedFolderPath("/Work/x", {}, lookup, QString()), "/Work/x");
}

TEST(FileNameRules, PasteNamesAreCaseSensitive)
{
    QStringList names{"Src", "Copy of Src", "Copy (2) Src", "lib"};
    const auto taken = [&names](const QString& name) { return names.contains(name); };
    // "Copy of Src" and "Copy (2) Src" are both taken, so counting goes on to 3. "LIB" is free
    // although "lib" exists, and a free name is returned unchanged.
    EXPECT_EQ(FileNameRules::pasteName("Src", taken), "Copy (3) Src");
    EXPECT_EQ(FileNameRules::pasteName("LIB", taken), "LIB");
    EXPECT_EQ(FileNameRules::pasteName("lib", taken), "Copy of lib");
    EXPECT_EQ(FileNameRules::pasteName("new", taken), "new");
}

} // namespace
