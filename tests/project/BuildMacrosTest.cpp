/*
 * Checks the map of build macros computed for an element and a configuration, and the text
 * expansion built on top of it. The fixture fills a global and a system macro table and then opens
 * a solution. The tests look elements up by name in that solution and compare the map, the
 * expanded text or the list of macro definitions with fixed expectations. A null element is a
 * valid query too and gives a reduced map.
 */
#include "LookupTestSupport.h"

#include "tests/support/ZqPaths.h"
#include <QDir>

namespace {

const std::string kMacrosDir = std::string(ZQ_TEST_DATA_DIR) + "/solutions/lookup/macros";

class BuildMacrosTest : public LookupTest {
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can rely on
    // an open solution.
    void SetUp() override
    {
        LookupTest::SetUp();
        // Neither Greeting nor RezovoDir is a key in the map tested for a null element. Expansion
        // has to find them in these tables in addition to that map.
        table.globalMacros.insert(QStringLiteral("Greeting"), QStringLiteral("hello"));
        table.systemMacros.insert(QStringLiteral("RezovoDir"), QStringLiteral("/opt/rezovo"));
        ASSERT_NE(system.open(QStringLiteral("macros/x.y.qvProject")), nullptr);
    }

    // The fixture's directory with the relative path appended.
    static QString dir(const char* relative = nullptr)
    {
        // The result is never null, so a table row built with it demands an entry. For example,
        // dir("app") is the cleaned base followed by "/app".
        const QString base = QDir::cleanPath(QString::fromStdString(kMacrosDir));
        return relative ? base + QLatin1Char('/') + QLatin1String(relative) : base;
    }
};

struct MacroCase {
    const char* element;
    const char* configuration;
    const char* macro;
    QString expected; // null: no entry in the map
};

TEST_F(BuildMacrosTest, MacrosOfElements)
{
    // A default-constructed QString is null, while "" converts to an empty string that is not
    // null. An "" row therefore demands an entry with an empty value, as for FolderPath of App,
    // and an absent row demands that the key is missing.
    const QString absent;
    // The solution file name splits at its first dot, an input file name at its last:
    // x.y.qvProject gives "x" and "y.qvProject", but a.b.c gives "a.b" and "c". Relative input
    // paths start from the project directory, so lib/a.b.c seen from app is ../lib/a.b.c. For a
    // folder, FolderName is the parent's name, while FolderPath includes the folder itself. Macros
    // has no project name, so the reference in its IntDir stays as text.
    const MacroCase cases[] = {
        {"App", "Debug", "Configuration", "Debug"}, // the build macro wins over the project macro
        {"App", "Debug", "Mine", "hello"},
        {"App", "Debug", "Semi", "a;b"},
        {"App", "Debug", "ProjectName", "App"},
        {"App", "Debug", "ProjectNodeName", "App"},
        {"App", "Debug", "ProjectDir", dir("app")},
        {"App", "Debug", "FolderName", absent},
        {"App", "Debug", "FolderPath", ""},
        {"App", "Debug", "InputPath", absent},
        {"App", "Debug", "RelInputDir", absent},
        {"App", "Debug", "SolutionDir", dir()},
        {"App", "Debug", "SolutionName", "x"},
        {"App", "Debug", "SolutionExt", "y.qvProject"},
        {"App", "Debug", "SolutionFileName", "x.y.qvProject"},
        {"App", "Debug", "SolutionPath", dir("x.y.qvProject")},
        {"App", "Debug", "OBJ", ".o"},
        {"App", "Debug", "LIB", ".a"},
        {"App", "Debug", "EXE", ""},
        {"App", "Debug", "PackageExt", "qvPackage"},
        {"App", "Debug", "TargetDevice", "STM32F407"},
        {"App", "Debug", "IntDir", "Output/App Debug/Obj"},
        {"App", "Debug", "OutDir", "Output/Debug/Exe"},
        {"App", "Debug", "RootOutDir", ""},
        {"App", "Debug", "RootRelativeOutDir", absent},
        {"App", "Debug", "ToolChainDir", "/opt/rezovo"},
        {"App", "Empty", "IntDir", "."},
        {"App", "Empty", "OutDir", "."},
        {"App", "Rooted", "RootOutDir", "/out"},
        {"App", "Rooted", "RootRelativeOutDir", "../.."},
        // Directories see the target macros and the directories before them.
        {"App", "Targeted", "OutDir", "Output/STM32F407/Output/App Targeted/Obj"},
        {"App", "Targeted", "ToolChainDir", "Output/STM32F407/Output/App Targeted/Obj/tools"},
        {"a.b.c", "Debug", "ProjectNodeName", "a.b.c"},
        {"a.b.c", "Debug", "FolderName", "drivers"},
        {"a.b.c", "Debug", "FolderPath", "src/drivers"},
        {"a.b.c", "Debug", "InputName", "a.b"},
        {"a.b.c", "Debug", "InputExt", "c"},
        {"a.b.c", "Debug", "InputFileName", "a.b.c"},
        {"a.b.c", "Debug", "InputDir", dir("lib")},
        {"a.b.c", "Debug", "InputPath", dir("lib/a.b.c")},
        {"a.b.c", "Debug", "RelInputPath", "../lib/a.b.c"},
        {"a.b.c", "Debug", "RelInputDir", "../lib"},
        {"a.b.c", "Debug", "ProjectName", "App"},
        {"drivers", "Debug", "FolderName", "src"},
        {"drivers", "Debug", "FolderPath", "src/drivers"},
        {"main.c", "Release", "FolderName", absent},
        {"main.c", "Release", "FolderPath", ""},
        {"main.c", "Release", "RelInputPath", "main.c"},
        {"main.c", "Release", "RelInputDir", "."},
        {"main.c", "Release", "InputDir", dir("app")},
        {"cfg.c", "Release", "RelInputPath", "gen/Release/cfg.c"},
        {"cfg.c", "Release", "RelInputDir", "gen/Release"},
        {"cfg.c", "Debug", "InputPath", dir("app/gen/Debug/cfg.c")},
        {"Macros", "Debug", "ProjectName", absent},
        {"Macros", "Debug", "SolutionName", "x"},
        {"Macros", "Debug", "IntDir", "Output/$(ProjectName) Debug/Obj"},
    };
    for (const MacroCase& c : cases) {
        ProjectElement* element = system.find(QLatin1String(c.element));
        // projectMacros accepts null, so a misspelt element name has to stop the test here instead
        // of being compared with the reduced map.
        ASSERT_NE(element, nullptr) << c.element;
        const MacroMap map = system.projectMacros(element, QLatin1String(c.configuration));
        const QString name = QLatin1String(c.macro);
        // The test is for null and not for empty, because rows that expect "" belong in the other
        // branch.
        if (c.expected.isNull()) {
            EXPECT_FALSE(map.contains(name))
                << c.element << " " << c.configuration << " " << c.macro << " = " << map.value(name).toStdString();
        } else {
            // Presence is checked separately because a lookup of a missing key gives a null
            // string, which compares equal to "".
            EXPECT_TRUE(map.contains(name)) << c.element << " " << c.configuration << " " << c.macro;
            EXPECT_EQ(map.value(name), c.expected) << c.element << " " << c.configuration << " " << c.macro;
        }
    }
}

TEST_F(BuildMacrosTest, NullElementHasOnlyTheElementFreeMacros)
{
    const MacroMap map = system.projectMacros(nullptr, QStringLiteral("Debug"));
    // The whole list is compared, so an extra key fails as well as a missing one, and the order
    // counts.
    EXPECT_EQ(map.keys(), QStringList({"Configuration", "EXE", "IntDir", "LIB", "OBJ", "OutDir", "PackageExt",
                                       "RootOutDir", "TargetDevice", "ToolChainDir"}));
    // Without an element there is no ProjectName, and an unresolved reference is kept literally.
    EXPECT_EQ(map.value(QStringLiteral("IntDir")), QStringLiteral("Output/$(ProjectName) Debug/Obj"));
}

TEST_F(BuildMacrosTest, ExpandMacrosBuildsTheMapOnlyForDollarTexts)
{
    ProjectElement* file = system.find(QStringLiteral("main.c"));
    // The counter shows how often the map is built: a text without a dollar sign must leave it
    // alone, and a text with five references must raise it by one, not five.
    const int before = system.targetMacroCalls;
    EXPECT_EQ(system.expandMacros(file, QStringLiteral("plain text"), QStringLiteral("Debug")),
              QStringLiteral("plain text"));
    EXPECT_EQ(system.targetMacroCalls, before);
    // IntDir gives Output/App Debug/Obj, InputName gives main and OBJ gives .o. Greeting comes
    // from the global table, and the unknown Nope is left as written.
    EXPECT_EQ(system.expandMacros(file, QStringLiteral("$(IntDir)/$(InputName)$(OBJ) $(Greeting) $(Nope)"),
                                  QStringLiteral("Debug")),
              QStringLiteral("Output/App Debug/Obj/main.o hello $(Nope)"));
    EXPECT_EQ(system.targetMacroCalls, before + 1);
    EXPECT_EQ(system.expandMacros(nullptr, QStringLiteral("$(Configuration)$(RezovoDir)"), QStringLiteral("R")),
              QStringLiteral("R/opt/rezovo"));
}

TEST_F(BuildMacrosTest, DefinitionsInOrder)
{
    // The position in this list is the expected index in buildMacroClasses. The order is not
    // strictly alphabetical: RootOutDir comes before RelInputPath.
    const char* const names[] = {"Configuration",
                                 "EXE",
                                 "FolderName",
                                 "FolderPath",
                                 "InputDir",
                                 "InputExt",
                                 "InputFileName",
                                 "InputName",
                                 "InputPath",
                                 "IntDir",
                                 "LIB",
                                 "OBJ",
                                 "OutDir",
                                 "PackageExt",
                                 "ProjectDir",
                                 "ProjectName",
                                 "ProjectNodeName",
                                 "RootOutDir",
                                 "RootRelativeOutDir",
                                 "RelInputPath",
                                 "RelInputDir",
                                 "SolutionDir",
                                 "SolutionExt",
                                 "SolutionFileName",
                                 "SolutionName",
                                 "SolutionPath",
                                 "ToolChainDir"};
    // Stops the test on a wrong size, so that the loop below cannot index past the end.
    ASSERT_EQ(system.buildMacroClasses.size(), 27);
    for (int i = 0; i < 27; ++i) {
        const auto* definition = dynamic_cast<const MacroPropertyClass*>(system.buildMacroClasses.at(i));
        ASSERT_NE(definition, nullptr) << i;
        EXPECT_EQ(definition->macroName, QLatin1String(names[i]));
        EXPECT_EQ(definition->group(), QStringLiteral("(Build Macro Values)"));
        // Macro definitions have names like property classes, but the lookup by property name must
        // not return them.
        EXPECT_EQ(system.findPropertyClass(definition->name()), nullptr);
    }
    EXPECT_EQ(system.ProjectDirMacro->description(),
              QStringLiteral("The absolute value of the <b>Project Directory</b> project property of the current "
                             "proje ct. If this isn't set then the directory containing the solution file."));
    EXPECT_EQ(system.InputExtMacro->description(),
              QStringLiteral("The extension of an input file not including the dot e.g cpp."));
}

} // namespace
