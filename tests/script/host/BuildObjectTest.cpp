// The Build object over a real solution read from its file, whose project
// App links a property-group file with a "Target" group of three entries;
// builds, the configuration and the active project go through the fake
// main window and explorer.
#include "FakeWindow.h"
#include "HostTestSupport.h"

#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/standard/ProjectTemplates.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "script/host/BuildESClass.h"
#include "script/host/ScriptSystem.h"
#include "tests/project/TestProjectSystem.h"

#include <gtest/gtest.h>

namespace {

// Checks the Build script object against a solution read from disk, with a fake window that
// answers builds and holds the configuration and active project. Set-up writes the property-group
// file and the solution, opens the solution and hands its two projects to the window. Scripts then
// run through the script system, and the tests compare their output with the build kinds the
// window recorded and the Target value kept in the project. The last test uses a bare context
// instead.
const char buildGroupsFile[] = R"(<!DOCTYPE Property_Groups_File>
<propertyGroups>
  <group name="Target" short="Target Processor" default="M3">
    <groupEntry name="M0"/>
    <groupEntry name="M3"/>
    <groupEntry name="M4"/>
  </group>
</propertyGroups>
)";

// The group path must match the file that SetUp writes under groups. Lib links no group file and
// so serves as the project without a target group.
const char buildSolutionFile[] = R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="Demo" target="8" version="2">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="App">
    <configuration Name="Common" project_directory="app" project_type="Executable"
      property_groups_file_path="$(SolutionDir)/groups/propertyGroups.xml"/>
  </project>
  <project Name="Lib">
    <configuration Name="Common" project_directory="lib" project_type="Library"/>
  </project>
</solution>
)";

class BuildObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The macro table is global and outlives a test: it is created once, and PackagesDir is
        // redefined for the temporary directory of each test.
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        systemMacroTable->defineMacro(QStringLiteral("PackagesDir"), directory.path(), QString());
        // Written before the solution is opened, so that the file App links to already exists when
        // the project is read.
        ASSERT_TRUE(writeTextFile(directory.filePath(QStringLiteral("groups/propertyGroups.xml")), buildGroupsFile));
        const QString solutionPath = directory.filePath(QStringLiteral("Demo.qvProject"));
        ASSERT_TRUE(writeTextFile(solutionPath, buildSolutionFile));
        system.openSolution(solutionPath, nullptr, nullptr, nullptr);
        ASSERT_NE(system.solution(), nullptr);
        app = system.findProject(system.solution(), QStringLiteral("App"));
        lib = system.findProject(system.solution(), QStringLiteral("Lib"));
        ASSERT_TRUE(app && lib);
        window.projects = {app, lib};
        window.active = app;
        // The global points at a member of the fixture, so TearDown clears it before that member
        // is destroyed.
        scriptSystem = &scripts;
    }
    void TearDown() override { scriptSystem = nullptr; }

    QString run(const char* text)
    {
        // One output text comes back unchanged and an empty list as empty text; several would be
        // joined by commas.
        return scripts.runScriptOutput(QString::fromUtf8(text), false, {}, {}).join(QLatin1Char(','));
    }
    // Reads the value from the project itself, so a test can tell that a script really changed the
    // model.
    QString target() { return propertyGroupValue(app, QStringLiteral("Common"), group()); }
    PropertyValueGroupClass* group()
    {
        return findPropertyGroup(app, QStringLiteral("Common"), QStringLiteral("Target"));
    }

    // Declared first and therefore destroyed last, after the project system that opened files in
    // it.
    QTemporaryDir directory;
    TestProjectSystem system;
    FakeWindow window;
    RezovoScriptSystem scripts;
    ProjectElement* app = nullptr;
    ProjectElement* lib = nullptr;
};

} // namespace

TEST_F(BuildObjectTest, BuildMethodsAskTheMainWindowForTheirKinds)
{
    const char* methods[] = {"buildSolution",           "cleanSolution",           "rebuildSolution",
                             "batchBuildSolution",      "batchCleanSolution",      "batchRebuildSolution",
                             "buildActiveProject",      "cleanActiveProject",      "rebuildActiveProject",
                             "batchBuildActiveProject", "batchCleanActiveProject", "batchRebuildActiveProject"};
    // The answers are used in order, and builds after the end of the list succeed: the second call
    // gives false, the other eleven true.
    window.buildResults = {true, false};
    QString script;
    for (const char* method : methods)
        script += QStringLiteral("Build.%1() + ',' + ").arg(QLatin1String(method));
    // Completes the sum, which would otherwise end in a plus sign, and adds the final 0 to the
    // expected text.
    script += QStringLiteral("Build.cleanSolution.length");
    EXPECT_EQ(scripts.runScriptOutput(script, false, {}, {}),
              QStringList({"true,false,true,true,true,true,true,true,true,true,true,true,0"}));
    // Build is 0, rebuild 1 and clean 2; batch adds 3 and the active project adds 7. So
    // batchCleanActiveProject is 7 + 3 + 2 = 12.
    EXPECT_EQ(window.buildKinds, std::vector<int>({0, 2, 1, 3, 5, 4, 7, 9, 8, 10, 12, 11}));
    EXPECT_EQ(run("Build.buildSolution.help"), "<b>Build.buildSolution()</b> builds the current solution.");
    EXPECT_EQ(run("Build.setBuildConfiguration.length"), "1");
}

TEST_F(BuildObjectTest, ConfigurationAndActiveProject)
{
    window.configuration = QStringLiteral("Debug");
    EXPECT_EQ(run("Build.buildConfiguration()"), "Debug");
    // The solution has no Release configuration; the name is handed to the window all the same.
    EXPECT_EQ(run("Build.setBuildConfiguration('Release')"), "");
    EXPECT_EQ(window.configuration, "Release");

    EXPECT_EQ(run("Build.activeProject()"), "App");
    run("Build.setActiveProject('Lib')");
    EXPECT_EQ(window.active, lib);
    // An empty or unknown name makes App active, the first entry of the window's projects.
    run("Build.setActiveProject('')");
    EXPECT_EQ(window.active, app);
    // Lib is made active again first; otherwise the next check would pass even if the call did
    // nothing.
    window.active = lib;
    run("Build.setActiveProject('NoSuchProject')");
    EXPECT_EQ(window.active, app);

    window.active = nullptr;
    EXPECT_EQ(run("'[' + Build.activeProject() + ']'"), "[]");
}

TEST_F(BuildObjectTest, TargetProcessorsOfTheTargetGroup)
{
    ASSERT_NE(group(), nullptr);
    EXPECT_EQ(run("Build.listTargetProcessors().join('|')"), "M0|M3|M4");
    // Nothing has been set yet, so M3 comes from the default of the group.
    EXPECT_EQ(run("Build.targetProcessor()"), "M3");
    EXPECT_EQ(run("Build.setTargetProcessor('M4')"), "M4");
    EXPECT_EQ(target(), "M4");
    EXPECT_EQ(run("Build.targetProcessor()"), "M4");
}

TEST_F(BuildObjectTest, AllTargetsStopAtAFailedBuildAndRestoreTheTarget)
{
    // The start value differs from the default M3, so a target reset to the default would show up
    // as a failure.
    setPropertyGroupValue(app, QStringLiteral("Common"), group(), QStringLiteral("M4"));
    window.buildResults = {true, false, true};
    EXPECT_EQ(run("Build.buildActiveProjectAllTargets()"), "false");
    // The second build fails, so the third entry is not built and the last answer in the list
    // stays unused.
    EXPECT_EQ(window.buildKinds, std::vector<int>({7, 7}));
    EXPECT_EQ(target(), "M4");

    window.buildKinds.clear();
    window.buildResults.clear();
    EXPECT_EQ(run("Build.buildActiveProjectAllTargets()"), "true");
    EXPECT_EQ(window.buildKinds, std::vector<int>({7, 7, 7}));
    EXPECT_EQ(target(), "M4");
}

TEST_F(BuildObjectTest, AllTargetsRestoreTheTargetWhenABuildThrows)
{
    setPropertyGroupValue(app, QStringLiteral("Common"), group(), QStringLiteral("M0"));
    // The index counts from zero: the first build succeeds and the second throws, after its kind
    // has been recorded.
    window.failingBuild = 1;
    try {
        run("Build.buildActiveProjectAllTargets()");
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "build failed to start");
    }
    EXPECT_EQ(window.buildKinds, std::vector<int>({7, 7}));
    EXPECT_EQ(target(), "M0");
    // The exception leaves through the script system, which must not go on counting the script as
    // running.
    EXPECT_FALSE(scripts.isRunning());
}

TEST_F(BuildObjectTest, WithoutATargetGroupTheTargetMethodsGiveNothing)
{
    // The cast gives both list elements the same type, without which the loop's list could not be
    // deduced. The two cases are a project without the group and no active project.
    for (ProjectElement* active : {lib, static_cast<ProjectElement*>(nullptr)}) {
        window.active = active;
        EXPECT_EQ(run("typeof Build.listTargetProcessors() + typeof Build.targetProcessor() + "
                      "typeof Build.setTargetProcessor('M0') + Build.buildActiveProjectAllTargets()"),
                  "undefinedundefinedundefinedfalse");
    }
    EXPECT_TRUE(window.buildKinds.empty());
}

TEST(BuildObjectWithoutWindow, MethodsAnswerWithoutAWindowOrExplorer)
{
    auto context = newContext();
    BuildESClass build;
    build.install(context.get());
    EXPECT_EQ(run(*context, QStringLiteral("Build.buildSolution() + '|' + Build.buildConfiguration() + '|' + "
                                           "Build.activeProject() + '|' + typeof Build.targetProcessor()")),
              "false|||undefined");
    // The completion is that of the last statement, an unknown property; the first statement shows
    // only that setting a project without a window raises nothing.
    EXPECT_EQ(run(*context, QStringLiteral("Build.setActiveProject('x'); Build.nosuch")), "undefined");
}
