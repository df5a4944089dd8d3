// How the project open dialog narrows entries by the typed name.

#include "windows/projectdialogs/OpenNameMatch.h"

#include <gtest/gtest.h>

namespace {

// Checks the name matching apart from the dialog. Typed text is parsed into a pattern, entries are
// tested against it, and the surviving list together with the pattern's name decides the preferred
// row. The cases show a match anywhere in the name, in either case, after the text is trimmed and
// a folder in front such as src/ is dropped.
TEST(OpenNameMatch, TypedNamesNarrowTheEntries)
{
    const QStringList entries{"main.c", "Makefile", "domain.h", "main.cpp", "readme", "src"};
    const struct {
        const char* typed;
        QStringList listed;
        const char* selected;
    } cases[] = {
        {"", {"main.c", "Makefile", "domain.h", "main.cpp", "readme", "src"}, "main.c"},
        {"src/Ma", {"main.c", "Makefile", "domain.h", "main.cpp"}, "main.c"},
        {"MA", {"main.c", "Makefile", "domain.h", "main.cpp"}, "main.c"},
        {"ain", {"main.c", "domain.h", "main.cpp"}, "main.c"},
        {"ke", {"Makefile"}, "Makefile"},
        {"x\\do", {"domain.h"}, "domain.h"},
        {"a\\b/do", {}, ""},
        {"main.c", {"main.c", "main.cpp"}, "main.c"},
        {"main.cp", {"main.cpp"}, "main.cpp"},
        {"main.", {"main.c", "domain.h", "main.cpp"}, "main.c"},
        {"  in  ", {"main.c", "domain.h", "main.cpp"}, "main.c"},
        {"zzz", {}, ""},
    };
    for (const auto& c : cases) {
        const OpenNamePattern pattern = parseOpenPattern(c.typed);
        QStringList listed;
        for (const QString& entry : entries) {
            if (openEntryListed(pattern, entry))
                listed << entry;
        }
        EXPECT_EQ(listed, c.listed) << c.typed;
        const int row = preferredOpenRow(listed, pattern.name);
        // With no match the row is -1, and the null QString used then compares equal to the empty
        // text in the case.
        EXPECT_EQ(row < 0 ? QString() : listed.at(row), c.selected) << c.typed;
    }
}

TEST(OpenNameMatch, RowsStartingWithTheNameArePreferred)
{
    // Both names contain "ma", but main.c starts with it and so wins over the earlier row. With no
    // such row the first one is taken, and an empty list gives -1.
    EXPECT_EQ(preferredOpenRow({"domain.h", "main.c"}, "ma"), 1);
    EXPECT_EQ(preferredOpenRow({"domain.h", "xmain.c"}, "ma"), 0);
    EXPECT_EQ(preferredOpenRow({}, "ma"), -1);
}

} // namespace
