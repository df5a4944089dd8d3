/*
 * Checks operations that build or change a solution tree: adding files and folders, setting
 * properties, filling a folder from disk, importing another solution file and applying
 * configuration templates, along with the modify rule and the lookups that walk upwards. Each test
 * starts from its own TreeWorkspace, whose project P shares the solution's directory, so relative
 * file names resolve directly in the temporary directory. Tests that read from disk write their
 * input files before the call that needs them.
 */
#include "TestProjectSystem.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"
#include "project/standard/ProjectTemplates.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A saved solution App in a temporary directory with one project P.
struct TreeWorkspace {
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* solution;
    ProjectElement* project;

    TreeWorkspace()
    {
        solution = system.createSolution(QStringLiteral("App"), dir.path());
        project = system.createProject(solution, QStringLiteral("P"), dir.path(), QStringLiteral("Executable"));
    }
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
};

TEST(SolutionTreeOps, AnElementMayBeModifiedWhenItAndItsSolutionMay)
{
    TreeWorkspace w;
    ProjectElement* file = w.system.addFile(w.project, QStringLiteral("main.c"));
    EXPECT_FALSE(ProjectSystem::canModifyElement(nullptr));
    EXPECT_TRUE(ProjectSystem::canModifyElement(w.solution));
    EXPECT_TRUE(ProjectSystem::canModifyElement(file));
    // Clearing the flag on the solution alone blocks the file too. It is set again afterwards so
    // that the next refusal can come from the file's own flag, which does not reach up to the
    // project.
    w.solution->setCanModify(false);
    EXPECT_FALSE(ProjectSystem::canModifyElement(w.solution));
    EXPECT_FALSE(ProjectSystem::canModifyElement(file)) << "its solution says no";
    w.solution->setCanModify(true);
    file->setCanModify(false);
    EXPECT_FALSE(ProjectSystem::canModifyElement(file));
    EXPECT_TRUE(ProjectSystem::canModifyElement(w.project));
    // Without a solution above it, an element may not be changed.
    ProjectElement loose(QStringLiteral("file"));
    EXPECT_FALSE(ProjectSystem::canModifyElement(&loose));
}

TEST(SolutionTreeOps, AddFilePlacesFilesByFilter)
{
    TreeWorkspace w;
    ProjectElement* sources = w.system.addFolder(w.project, QStringLiteral("Source Files"), QStringLiteral("c;cpp"));
    ProjectElement* headers = w.system.addFolder(w.project, QStringLiteral("Header Files"), QStringLiteral("h"));
    ProjectElement* own = w.system.addFolder(w.project, QStringLiteral("Own"), QStringLiteral("s"));
    // The folder's own value, here empty, wins over the "s" that addFolder stored in the Common
    // child. So start.s finds no matching folder and stays in the project.
    own->setProperty(QStringLiteral("filter"), QString());
    EXPECT_EQ(sources->configurationChild(QStringLiteral("Common"))->property(QStringLiteral("filter")),
              QStringLiteral("c;cpp"));

    // Pairs each name with the parent it should land in. The extension decides, whatever its case,
    // so main.C goes to Source Files. README has no extension and stays in the project, and a
    // macro in the path does not get in the way.
    const struct {
        const char* name;
        ProjectElement* parent;
    } cases[] = {
        {"main.C", sources},    {"util.cpp", sources}, {"api.h", headers},
        {"start.s", w.project}, {"README", w.project}, {"$(ProjectDir)/gen.c", sources},
    };
    for (const auto& c : cases) {
        ProjectElement* file = w.system.addFile(w.project, QLatin1String(c.name));
        EXPECT_EQ(file->parentElement(), c.parent) << c.name;
        EXPECT_EQ(file->fileName(), QLatin1String(c.name));
    }
    // Added to a folder, a file stays there whatever the filters say.
    EXPECT_EQ(w.system.addFile(headers, QStringLiteral("x.c"))->parentElement(), headers);

    // An existing folder is returned with its filter unchanged.
    EXPECT_EQ(w.system.addFolder(w.project, QStringLiteral("Source Files"), QStringLiteral("asm")), sources);
    EXPECT_EQ(sources->configurationChild(QStringLiteral("Common"))->property(QStringLiteral("filter")),
              QStringLiteral("c;cpp"));
    // Six files from the table plus x.c make seven.
    EXPECT_EQ(w.system.countFiles(w.project), 7);
    EXPECT_EQ(w.system.findFile(sources, QStringLiteral("util.cpp"))->name(), QStringLiteral("util.cpp"));
    EXPECT_EQ(w.system.findFile(sources, QStringLiteral("UTIL.cpp")), nullptr);
}

TEST(SolutionTreeOps, WalkingUpAndCounting)
{
    TreeWorkspace w;
    // Files lie at three depths: two in the project, one in Outer and two in Inner. The count of 5
    // shows that nested folders are included.
    ProjectElement* outer = w.system.addFolder(w.project, QStringLiteral("Outer"), QString());
    ProjectElement* inner = w.system.addFolder(outer, QStringLiteral("Inner"), QString());
    w.system.addFile(w.project, QStringLiteral("a.c"));
    w.system.addFile(w.project, QStringLiteral("b.c"));
    for (const char* name : {"c.c", "d.c"})
        w.system.addFile(inner, QLatin1String(name));
    ProjectElement* e = w.system.addFile(outer, QStringLiteral("e.c"));
    EXPECT_EQ(w.system.countFiles(w.project), 5);
    EXPECT_EQ(w.system.enclosingProject(e), w.project);
    // The walk upwards begins with the element itself, so a project is its own enclosing project,
    // while a solution has none.
    EXPECT_EQ(w.system.enclosingProject(w.project), w.project);
    EXPECT_EQ(w.system.enclosingProject(w.solution), nullptr);
    EXPECT_EQ(w.system.enclosingProject(nullptr), nullptr);
    EXPECT_EQ(w.system.enclosingSolution(e), w.solution);
    EXPECT_EQ(w.system.commonFilePath(nullptr), QString());
    EXPECT_EQ(w.system.elementFilePath(e, QStringLiteral("Debug")), w.path("e.c"));
    EXPECT_EQ(w.system.owningProjectDirectory(e), w.dir.path());
    // A project's configuration child gives null, so callers cannot count on a directory for every
    // element below a project.
    EXPECT_TRUE(w.system.owningProjectDirectory(w.project->configurationChild(QStringLiteral("Common"))).isNull());
    EXPECT_TRUE(w.system.isFileElement(e));
    EXPECT_FALSE(w.system.isFolderElement(nullptr));
    EXPECT_EQ(w.system.findProject(e, QStringLiteral("P")), w.project);
    EXPECT_EQ(w.system.findProject(e, QStringLiteral("Q")), nullptr);
}

TEST(SolutionTreeOps, SetPropertyCreatesTheConfigurationChild)
{
    TreeWorkspace w;
    ProjectElement* file = w.system.addFile(w.project, QStringLiteral("a.c"));
    // Clears the flags that building the tree may have left, so what follows shows the effect of
    // setProperty.
    w.system.clearModified(w.solution, true);
    w.system.setProperty(file, QStringLiteral("opt"), QStringLiteral("Release"), QStringLiteral("2"));
    ProjectElement* release = file->configurationChild(QStringLiteral("Release"));
    ASSERT_TRUE(release);
    EXPECT_EQ(release->property(QStringLiteral("opt")), QStringLiteral("2"));
    EXPECT_TRUE(release->isModified());
    // A new child is born modified (its name was just set).
    EXPECT_TRUE(w.system.lastConfigurationModified);
    // Makes the Release child clean again. lastConfigurationModified then holds the child's state
    // from before the new value was stored, hence false, although the child is modified
    // afterwards. The second call reuses the existing child, so the count stays 1.
    w.system.clearModified(w.solution, true);
    w.system.setProperty(file, QStringLiteral("opt"), QStringLiteral("Release"), QStringLiteral("3"));
    EXPECT_FALSE(w.system.lastConfigurationModified);
    EXPECT_TRUE(release->isModified());
    EXPECT_FALSE(file->isModified());
    EXPECT_EQ(file->configurationCount(), 1);
    EXPECT_EQ(release->property(QStringLiteral("opt")), QStringLiteral("3"));
}

TEST(SolutionTreeOps, DynamicFolderPropertiesReplaceTheFiles)
{
    TreeWorkspace w;
    // The files must exist, since the folder's content is read from the directory. The hand-added
    // stale.c is not on disk and has to disappear.
    for (const char* name : {"gen/one.c", "gen/two.c"})
        ASSERT_TRUE(writeTextFile(w.path(name), "x"));
    ProjectElement* folder = w.system.addFolder(w.project, QStringLiteral("Generated"), QStringLiteral("c"));
    w.system.addFile(folder, QStringLiteral("stale.c"));
    w.system.setDynamicFolderProperties(folder, QStringLiteral("gen"), QStringLiteral("*.c"), false, QString());
    QStringList names;
    // Configuration children share the child list with files, so they get a fixed label. The
    // Common child survives the replacement and stays first, and the file names are relative to
    // the project directory.
    for (ProjectElement* child : folder->childElements())
        names.append(child->isConfiguration() ? QStringLiteral("config") : child->fileName());
    EXPECT_EQ(names, (QStringList{QStringLiteral("config"), QStringLiteral("gen/one.c"), QStringLiteral("gen/two.c")}));
    EXPECT_EQ(folder->property(QStringLiteral("recurse")), QStringLiteral("No"));
    EXPECT_TRUE(folder->configurationChild(QStringLiteral("Common")));
}

TEST(SolutionTreeOps, ImportSolutionFile)
{
    TreeWorkspace w;
    // The library repeats the project name P, so the import brings in a clash that the qualified
    // name P(Lib) resolves.
    ASSERT_TRUE(writeTextFile(w.path("lib/lib.qvProject"), "<!DOCTYPE Quandrel_Project_File>\n"
                                                           "<solution Name=\"Lib\"><project Name=\"P\"/>"
                                                           "<project Name=\"Only\"/></solution>\n"));
    ASSERT_TRUE(w.system.writeSolutionFile(w.solution));
    // A leftover entry that the import has to discard. Afterwards the list must hold just the
    // importing solution's file, with neither this entry nor lib.qvProject.
    w.system.solutionFilesBeingLoaded = QStringList{QStringLiteral("/stale/entry.qvProject")};

    ProjectElement* lib = w.system.importSolutionFile(w.solution, w.path("lib/lib.qvProject"), nullptr, nullptr);
    ASSERT_TRUE(lib);
    EXPECT_TRUE(lib->isImported());
    EXPECT_FALSE(lib->isModified());
    // The name is stored relative to the importing solution's directory, and the saved import
    // element contains the same text.
    EXPECT_EQ(lib->fileName(), QStringLiteral("lib/lib.qvProject"));
    EXPECT_EQ(lib->parentElement(), w.solution);
    EXPECT_EQ(w.system.solutionFilesBeingLoaded, QStringList{w.path("App.qvProject")});
    EXPECT_EQ(w.system.projectNames,
              (QStringList{QStringLiteral("Only(Lib)"), QStringLiteral("P"), QStringLiteral("P(Lib)")}));
    // From inside the import its own project of the name is found first.
    ProjectElement* libP = lib->projects().value(QStringLiteral("P"));
    EXPECT_EQ(w.system.findProject(libP, QStringLiteral("P")), libP);
    EXPECT_EQ(w.system.findProject(w.project, QStringLiteral("P")), w.project);

    // The same file again gives the first import back.
    EXPECT_EQ(w.system.importSolutionFile(w.solution, w.path("lib/lib.qvProject"), nullptr, nullptr), lib);

    // The solution itself cannot be imported into itself.
    try {
        // The importing file counts as being loaded, so naming it raises SolutionLoadError.
        // Without an exception the next line reports a failure.
        w.system.importSolutionFile(w.solution, w.path("App.qvProject"), nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const SolutionLoadError& error) {
        EXPECT_EQ(error.reason, QStringLiteral(" solution already loaded"));
    }
    // The two children are P and Lib; neither the repeated import nor the failed one added
    // another.
    EXPECT_EQ(w.solution->childElements().size(), 2);

    ASSERT_TRUE(w.system.writeSolutionFile(w.solution));
    EXPECT_TRUE(readTextFile(w.path("App.qvProject")).contains("<import file_name=\"lib/lib.qvProject\" />"));
}

TEST(SolutionTreeOps, ApplyConfigurationFromTemplates)
{
    QTemporaryDir dir;
    const QString templates = dir.path() + QStringLiteral("/templates.xml");
    // Debug inherits from Base and Loop, and Loop inherits from Debug again, so applying Debug has
    // to stop at a configuration it has already handled instead of running in circles.
    ASSERT_TRUE(writeTextFile(templates,
                              "<projects><configurations>\n"
                              "  <configuration name=\"Debug\">\n"
                              "    <c name=\"inherited_configurations\" value=\"Base;Loop\"/>\n"
                              "    <c name=\"opt\" value=\"0\"/>\n"
                              "    <c name=\"size\" value=\"small\"/>\n"
                              "    <c name=\"empty\" value=\"\"/>\n"
                              "  </configuration>\n"
                              "  <configuration name=\"Base\"><c name=\"dbg\" value=\"Yes\"/></configuration>\n"
                              "  <configuration name=\"Loop\">"
                              "<c name=\"inherited_configurations\" value=\"Debug\"/></configuration>\n"
                              "</configurations></projects>\n"));
    TreeWorkspace w;
    // The solution already has a Debug with opt 2 and size small. Against the template this gives
    // one differing value, one equal value and others that are missing.
    ProjectElement* debug = new ProjectElement(QStringLiteral("configuration"));
    debug->setName(QStringLiteral("Debug"));
    debug->setProperty(QStringLiteral("opt"), QStringLiteral("2"));
    debug->setProperty(QStringLiteral("size"), QStringLiteral("small"));
    w.solution->appendChild(debug);

    ProjectTemplates set(templates);
    EXPECT_FALSE(set.applyConfiguration(w.solution, w.project, QStringLiteral("Missing")));
    EXPECT_TRUE(set.applyConfiguration(w.solution, w.project, QStringLiteral("Debug")));
    // A value the solution lacks goes to the solution, as inherited_configurations shows. Where
    // the solution holds another value it is kept and the project gets the template's: opt stays 2
    // above and becomes 0 in the project. An equal value such as size is not repeated in the
    // project, and an empty one is not stored on the solution.
    EXPECT_EQ(debug->property(QStringLiteral("opt")), QStringLiteral("2"));
    EXPECT_EQ(w.project->configurationChild(QStringLiteral("Debug"))->property(QStringLiteral("opt")),
              QStringLiteral("0"));
    EXPECT_FALSE(w.project->configurationChild(QStringLiteral("Debug"))->hasProperty(QStringLiteral("size")));
    EXPECT_FALSE(debug->hasProperty(QStringLiteral("empty")));
    EXPECT_EQ(debug->property(QStringLiteral("inherited_configurations")), QStringLiteral("Base;Loop"));
    // Inherited configurations are applied as well, so Base and Loop appear on the solution, which
    // did not have them before.
    ProjectElement* base = w.solution->configurationChild(QStringLiteral("Base"));
    ASSERT_TRUE(base);
    EXPECT_EQ(base->property(QStringLiteral("dbg")), QStringLiteral("Yes"));
    EXPECT_TRUE(w.solution->configurationChild(QStringLiteral("Loop")));
}

} // namespace
