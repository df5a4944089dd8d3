/*
 * Checks how a project system finds elements by name and by path, collects files, names projects
 * and copies subtrees. Most tests build a fresh SearchTree, whose constructor creates the same
 * small solution each time, and compare returned pointers with the ones it kept. The renaming test
 * loads two solution files from disk instead, because it needs an imported solution that repeats a
 * project name of the importing one.
 */
#include "ConfigurationNames.h"
#include "TestProjectSystem.h"
#include "project/model/ProjectSystem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testconfigurations::kCommon;

// Reports the arguments it was asked with and one output per file.
class LinkInputsProjectSystem : public TestProjectSystem {
public:
    // Writes its arguments into one string instead of working out real inputs, so a test can read
    // them back from the list. For main.c in Debug with flags 1, noUnityBuild false and mode 1 the
    // entry is "main.c.o Debug 1 0 1"; the bool prints as 0 or 1.
    void collectLinkInputs(ProjectElement* element, const QString& configuration, int flags, bool noUnityBuild,
                           int mode, QStringList& inputs) override
    {
        inputs.append(QStringLiteral("%1.o %2 %3 %4 %5")
                          .arg(element->name(), configuration)
                          .arg(flags)
                          .arg(noUnityBuild)
                          .arg(mode));
    }
};

// Solution S in a temporary directory; project P with
//   a.c, Source Files/{main.c, Sub/{deep.c}}, Source Files/Other, z.c.
struct SearchTree {
    // Declared before the system, so the directory is removed after the system is destroyed;
    // members go in reverse order.
    QTemporaryDir dir;
    LinkInputsProjectSystem system;
    ProjectElement* solution;
    ProjectElement* project;
    ProjectElement* sources;
    ProjectElement* sub;
    ProjectElement* a;
    ProjectElement* main;
    ProjectElement* deep;
    ProjectElement* z;

    SearchTree()
    {
        solution = system.createSolution(QStringLiteral("S"), dir.path());
        // The project directory is p below the solution's, so src/main.c resolves to p/src/main.c
        // under the temporary directory.
        project = system.createProject(solution, QStringLiteral("P"), dir.path() + QStringLiteral("/p"),
                                       QStringLiteral("Executable"));
        // Creation order becomes child order, and the tests rely on it: a.c follows the project's
        // configuration, z.c stays the last child, and collecting the files gives a.c, main.c,
        // deep.c, z.c.
        a = system.addFile(project, QStringLiteral("a.c"));
        sources = system.addFolder(project, QStringLiteral("Source Files"), QString());
        main = system.addFile(sources, QStringLiteral("src/main.c"));
        sub = system.addFolder(sources, QStringLiteral("Sub"), QString());
        deep = system.addFile(sub, QStringLiteral("src/sub/deep.c"));
        system.addFolder(sources, QStringLiteral("Other"), QString());
        z = system.addFile(project, QStringLiteral("z.c"));
    }
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
};

// findFolder and findFile look at direct children, while findElementByName starts with the given
// element itself and goes down through its subtree.
TEST(SolutionSearch, FindByNameAndDirectChildren)
{
    SearchTree t;
    EXPECT_EQ(t.system.findFolder(t.project, QStringLiteral("Source Files")), t.sources);
    EXPECT_EQ(t.system.findFolder(t.project, QStringLiteral("Sub")), nullptr);
    EXPECT_EQ(t.system.findFolder(t.sources, QStringLiteral("Sub")), t.sub);
    // The stored file name has to match in full, directory part included, so main.c alone finds
    // nothing. The project misses as well, since the file is in one of its folders.
    EXPECT_EQ(t.system.findFile(t.sources, QStringLiteral("src/main.c")), t.main);
    EXPECT_EQ(t.system.findFile(t.sources, QStringLiteral("main.c")), nullptr);
    EXPECT_EQ(t.system.findFile(t.project, QStringLiteral("src/main.c")), nullptr);

    EXPECT_EQ(t.system.findElementByName(t.solution, QStringLiteral("S")), t.solution);
    EXPECT_EQ(t.system.findElementByName(t.solution, QStringLiteral("deep.c")), t.deep);
    EXPECT_EQ(t.system.findElementByName(t.solution, QStringLiteral("Sub")), t.sub);
    EXPECT_EQ(t.system.findElementByName(t.sub, QStringLiteral("a.c")), nullptr);
    EXPECT_EQ(t.system.findElementByName(nullptr, QStringLiteral("a.c")), nullptr);

    EXPECT_EQ(t.system.parentFolder(t.deep), t.sub);
    EXPECT_EQ(t.system.parentFolder(t.a), nullptr);
    EXPECT_EQ(t.system.parentFolder(nullptr), nullptr);

    EXPECT_EQ(t.system.countProjectChildren(t.solution), 1);
    // Direct children are counted: a.c and z.c for the project, main.c for Source Files; deep.c is
    // one level too low.
    EXPECT_EQ(t.system.countFileChildren(t.project), 2);
    EXPECT_EQ(t.system.countFileChildren(t.sources), 1);
    // The project's first child is its "Common" configuration.
    ProjectElement* first = t.system.firstChildElement(t.project);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isConfiguration());
    EXPECT_EQ(t.system.nextSiblingElement(first), t.a);
    EXPECT_EQ(t.system.nextSiblingElement(t.z), nullptr);
    EXPECT_EQ(t.system.firstChildElement(t.z), nullptr);
}

TEST(SolutionSearch, FindByPath)
{
    SearchTree t;
    EXPECT_EQ(t.system.findElementByPath(t.solution, kCommon, t.path("p/src/sub/deep.c")), t.deep);
    // The path asked for is normalised before the comparison; p/src/../a.c becomes p/a.c.
    EXPECT_EQ(t.system.findElementByPath(t.solution, kCommon, t.path("p/src/../a.c")), t.a);
    EXPECT_EQ(t.system.findElementByPath(t.solution, kCommon, t.path("S.qvProject")), t.solution);
    EXPECT_EQ(t.system.findElementByPath(t.solution, kCommon, t.path("p/src/other/main.c")), nullptr);
    // Projects and folders without a file name of their own never match.
    EXPECT_EQ(t.system.findElementByPath(t.solution, kCommon, t.path("p")), nullptr);

    ProjectElement* folderWithName = t.system.addFolder(t.project, QStringLiteral("Named"), QString());
    // Giving the folder a file name is what makes it findable by path; the name resolves against
    // the project directory, like a file's.
    folderWithName->setFileName(QStringLiteral("named"));
    EXPECT_EQ(t.system.findElementByPath(t.solution, kCommon, t.path("p/named")), folderWithName);

    // Only likely candidates are resolved; a name with a macro always is.
    ProjectElement* generated = t.system.addFile(t.project, QStringLiteral("$(ProjectDir)/gen/out.c"));
    // Forgets paths that earlier lookups may have resolved. Without this reset isPathResolved
    // could not tell which files the next search touched.
    for (ProjectElement* file : {t.a, t.main, t.deep, t.z})
        file->invalidatePath();
    EXPECT_EQ(t.system.findElementByPath(t.solution, kCommon, t.path("p/gen/out.c")), generated);
    // The base names a.c and main.c differ from out.c, so the search can pass over these files
    // without resolving them.
    EXPECT_FALSE(t.a->isPathResolved());
    EXPECT_FALSE(t.main->isPathResolved());
    EXPECT_EQ(generated->expandedFileName(), t.path("p/gen/out.c"));
    EXPECT_EQ(t.system.findElementByPath(t.solution, kCommon, t.path("p/src/main.c")), t.main);
    EXPECT_TRUE(t.main->isPathResolved());
    EXPECT_FALSE(t.z->isPathResolved());
}

TEST(SolutionSearch, FindFileByNameAndContainsFile)
{
    SearchTree t;
    EXPECT_EQ(t.system.findFileByName(t.solution, kCommon, QStringLiteral("SRC/Main.C")), t.main);
    EXPECT_EQ(t.system.findFileByName(t.solution, kCommon, QStringLiteral("main.c")), nullptr);
    EXPECT_EQ(t.system.findFileByName(t.sub, kCommon, QStringLiteral("src/sub/deep.c")), t.deep);
    EXPECT_EQ(t.system.findFileByName(t.deep, kCommon, QStringLiteral("src/sub/deep.c")), t.deep);

    EXPECT_TRUE(t.system.containsFile(t.project, kCommon, t.path("p/src/sub/deep.c")));
    EXPECT_TRUE(t.system.containsFile(t.solution, kCommon, t.path("p//a.c")));
    // What lies below the given element counts: a.c is outside Sub, and a file does not contain
    // itself. Case matters for these paths, unlike in findFileByName.
    EXPECT_FALSE(t.system.containsFile(t.sub, kCommon, t.path("p/a.c")));
    EXPECT_FALSE(t.system.containsFile(t.a, kCommon, t.path("p/a.c")));
    EXPECT_FALSE(t.system.containsFile(t.project, kCommon, t.path("p/src/Main.c")));
}

TEST(SolutionSearch, CollectFilesAndPaths)
{
    SearchTree t;
    // Files come in tree order: a folder's files appear where the folder stands among its
    // siblings, which puts main.c and deep.c between a.c and z.c.
    EXPECT_EQ(t.system.collectFiles(t.project), (QList<ProjectElement*>{t.a, t.main, t.deep, t.z}));
    EXPECT_EQ(t.system.collectFiles(t.sources), (QList<ProjectElement*>{t.main, t.deep}));
    EXPECT_TRUE(t.system.collectFiles(t.a).isEmpty());

    // The entry already in the list shows that results are appended and nothing is cleared first.
    QStringList paths{QStringLiteral("kept")};
    t.system.collectFilePaths(paths, t.sources, QStringLiteral("Debug"), false);
    EXPECT_EQ(paths, (QStringList{"kept", t.path("p/src/main.c"), t.path("p/src/sub/deep.c")}));

    paths.clear();
    // With the last argument true, each file's path is followed by what collectLinkInputs adds for
    // that file.
    t.system.collectFilePaths(paths, t.sources, QStringLiteral("Debug"), true);
    EXPECT_EQ(paths, (QStringList{t.path("p/src/main.c"), "main.c.o Debug 1 0 1", t.path("p/src/sub/deep.c"),
                                  "deep.c.o Debug 1 0 1"}));
}

TEST(SolutionSearch, FolderPaths)
{
    SearchTree t;
    // A folder's path includes the folder itself, a file's path ends at the folder holding it, and
    // both leave out the project. Hence deep.c and Sub share one result.
    EXPECT_EQ(t.system.folderPath(t.deep), QStringLiteral("Source Files/Sub"));
    EXPECT_EQ(t.system.folderPath(t.sub), QStringLiteral("Source Files/Sub"));
    EXPECT_EQ(t.system.folderPath(t.main), QStringLiteral("Source Files"));
    EXPECT_EQ(t.system.folderPath(t.a), QString());
    EXPECT_EQ(t.system.folderPath(t.project), QString());
}

TEST(SolutionSearch, ProjectNamesAndRenaming)
{
    // Both solutions hold a project called Main. The files must exist before openSolution runs,
    // which follows the import element from the root to s.qvProject.
    QTemporaryDir dir;
    ASSERT_TRUE(writeTextFile(dir.path() + QStringLiteral("/root.qvProject"),
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution Name=\"Root\"><project Name=\"Main\"><folder Name=\"F\"/></project>"
                              "<import file_name=\"s.qvProject\"/></solution>\n"));
    ASSERT_TRUE(writeTextFile(dir.path() + QStringLiteral("/s.qvProject"),
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution Name=\"S\"><project Name=\"P\"/><project Name=\"Main\"/></solution>\n"));
    TestProjectSystem system;
    system.openSolution(dir.path() + QStringLiteral("/root.qvProject"), nullptr, nullptr, nullptr);
    ProjectElement* s = system.solutionsByName.value(QStringLiteral("S"));
    ASSERT_TRUE(s);
    ProjectElement* p = s->projects().value(QStringLiteral("P"));
    ProjectElement* innerMain = s->projects().value(QStringLiteral("Main"));
    ProjectElement* main = system.solution()->projects().value(QStringLiteral("Main"));
    ASSERT_TRUE(p && innerMain && main);
    // A project of an imported solution carries that solution's name in parentheses, even P, whose
    // name occurs once; the root's own project stays plain.
    EXPECT_EQ(system.projectName(p), QStringLiteral("P(S)"));
    EXPECT_EQ(system.projectName(innerMain), QStringLiteral("Main(S)"));
    EXPECT_EQ(system.projectName(main), QStringLiteral("Main"));
    // With no solution above it the project has no display name. Nothing else owns the element, so
    // the test deletes it.
    ProjectElement* loose = new ProjectElement(QStringLiteral("project"));
    EXPECT_TRUE(system.projectName(loose).isNull());
    delete loose;

    const QStringList before = system.projectNames;
    system.renameElement(system.findFolder(main, QStringLiteral("F")), QStringLiteral("G"));
    EXPECT_EQ(system.projectNames, before);
    EXPECT_TRUE(system.findFolder(main, QStringLiteral("G")));
    system.renameElement(p, QStringLiteral("Q"));
    // The list stays sorted and holds the qualified names, so P(S) becomes Q(S).
    EXPECT_EQ(system.projectNames, (QStringList{"Main", "Main(S)", "Q(S)"}));
    EXPECT_EQ(system.projectName(p), QStringLiteral("Q(S)"));
    // Renaming a solution also renames the entries of its projects, since they contain its name;
    // the root's Main is untouched.
    system.renameElement(s, QStringLiteral("T"));
    EXPECT_EQ(system.projectNames, (QStringList{"Main", "Main(T)", "Q(T)"}));
    EXPECT_EQ(system.solutionNames, (QStringList{"Root", "T"}));
}

TEST(SolutionSearch, CopyElementTree)
{
    SearchTree t;
    // Puts a Debug configuration child below main.c, so the copy has to carry nested
    // configurations and not just files and folders.
    t.system.setProperty(t.main, QStringLiteral("c_flags"), QStringLiteral("Debug"), QStringLiteral("-g"));
    // The copy has no parent to own it, so the unique_ptr takes it.
    std::unique_ptr<ProjectElement> copy(t.system.copyElementTree(t.project));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isProject());
    EXPECT_EQ(copy->properties(), t.project->properties());
    EXPECT_EQ(copy->parentElement(), nullptr);
    ProjectElement* sources = t.system.findFolder(copy.get(), QStringLiteral("Source Files"));
    ASSERT_TRUE(sources);
    EXPECT_NE(sources, t.sources);
    ProjectElement* main = t.system.findFile(sources, QStringLiteral("src/main.c"));
    ASSERT_TRUE(main);
    EXPECT_NE(main, t.main);
    ASSERT_TRUE(main->configurationChild(QStringLiteral("Debug")));
    EXPECT_EQ(main->configurationChild(QStringLiteral("Debug"))->property(QStringLiteral("c_flags")),
              QStringLiteral("-g"));
    EXPECT_EQ(copy->childElements().size(), t.project->childElements().size());
    EXPECT_EQ(t.system.collectFiles(copy.get()).size(), 4);
    // The copy is its own: changing it leaves the original alone.
    main->setFileName(QStringLiteral("changed.c"));
    EXPECT_EQ(t.main->fileName(), QStringLiteral("src/main.c"));
    EXPECT_EQ(t.system.copyElementTree(nullptr), nullptr);
}

} // namespace
