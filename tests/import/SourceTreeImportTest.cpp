// The source tree phase of a Duvurov import: link locations, linked files and
// folders with resource filters, exclusions and source folders.

#include "import/SourceTreeImport.h"

#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "toolchains/ARMProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

// The returned element points into the document's tree, so the caller supplies the document and
// keeps it while the element is in use. The body is wrapped in one <link> root because XML allows
// a single root element.
QDomElement parseLink(QDomDocument& document, const QString& body)
{
    // EXPECT rather than ASSERT: a gtest ASSERT returns without a value, which only a void
    // function can do. Malformed XML therefore fails the test but still returns whatever root the
    // document has.
    EXPECT_TRUE(document.setContent("<link>" + body + "</link>"));
    return document.documentElement();
}

// Hands out one project system for the whole test process: the static local is created on the
// first call and reused afterwards. Projects and solutions therefore share that object from test
// to test, and only the temporary folders differ.
ProjectSystem* projectSystem()
{
    // The macro table is made only when there is none yet, and before the first project system is
    // created.
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    static ProjectSystem* system = createArmProjectSystem(QString(), QStringList(), 0);
    // Set again on each call, so the global points to this system even if something else replaced
    // it between tests.
    g_projectSystem = system;
    return system;
}

// Looks through the direct children only and returns the first with that name, or null. The tests
// use a null result to check that an element was not created.
ProjectElement* child(ProjectElement* parent, const QString& name)
{
    for (ProjectElement* element : parent->childElements()) {
        if (ProjectElement::name(element) == name)
            return element;
    }
    return nullptr;
}

} // namespace

TEST(SourceTreeImport, ResolveLinkLocation)
{
    // DRIVERS_DIR has a parent reference as its value, so the first case needs two steps: the
    // variable becomes PARENT-2-PROJECT_LOC, and that becomes "../..". The %20 of the URI also has
    // to come out as a blank.
    const QList<DuvurovVariable> variables = {{"DRIVERS_DIR", "PARENT-2-PROJECT_LOC"}, {"X", "Y"}};
    struct Case {
        const char* body;
        const char* expected;
    };
    // A parent count of n becomes n "../" steps, and only at the start of the location; on its
    // own, PARENT-3-PROJECT_LOC keeps the final slash. A virtual location gives an empty result
    // even when a <location> stands beside it, as does a link without any location.
    const Case cases[] = {
        {"<locationURI>DRIVERS_DIR/CMSIS%20Core</locationURI>", "../../CMSIS Core"},
        {"<locationURI>PARENT-1-PROJECT_LOC/Src</locationURI>", "../Src"},
        {"<locationURI>PARENT-3-PROJECT_LOC</locationURI>", "../../../"},
        {"<locationURI>Lib/PARENT-1-PROJECT_LOC/Src</locationURI>", "Lib/PARENT-1-PROJECT_LOC/Src"},
        // A count no path can hold is left as written rather than built.
        {"<locationURI>PARENT-999999999-PROJECT_LOC/x</locationURI>", "PARENT-999999999-PROJECT_LOC/x"},
        // A variable applies only at the start, and then everywhere.
        {"<locationURI>a/X/b</locationURI>", "a/X/b"},
        {"<locationURI>X/X/b</locationURI>", "Y/Y/b"},
        {"<location>/abs/file.c</location>", "/abs/file.c"},
        {"<locationURI>virtual:/virtual</locationURI><location>/x</location>", ""},
        {"<name>only</name>", ""},
    };
    for (const Case& c : cases) {
        // A new document for each case, so no element refers to the tree of the case before.
        QDomDocument document;
        EXPECT_EQ(resolveLinkLocation(variables, parseLink(document, c.body)), c.expected) << c.body;
    }

    // A name may repeat; each use doubles this location until the next
    // would pass what a path can hold.
    QList<DuvurovVariable> doubling;
    // Applied in full, forty doublings would give 2^40 characters. The expected 4096 is 2^12:
    // twelve replacements are made, and the thirteenth, which would give 8192, is not.
    for (int i = 0; i < 40; ++i)
        doubling.append(DuvurovVariable("x", "xx"));
    QDomDocument document;
    EXPECT_EQ(resolveLinkLocation(doubling, parseLink(document, "<locationURI>x</locationURI>")),
              QString(4096, QLatin1Char('x')));
}

TEST(SourceTreeImport, LinksFiltersExclusionsAndSourceFolders)
{
    ProjectSystem* system = projectSystem();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProjectElement* solution = system->createSolution("project", dir.path());
    ProjectElement* project = system->createProject(solution, "P", dir.path(), "Executable");
    // Set before the import runs, since the expectations for the Internal configuration further
    // down are made on a solution in this state.
    system->setProperty(solution, "hidden", "Internal", "Yes");

    // The links and filters are chosen in pairs that differ in one point: system.c is linked twice
    // from one location, folders come with a real and with a virtual location, and one filter
    // matches by a project-relative expression instead of by name.
    QDomDocument projectDocument;
    ASSERT_TRUE(projectDocument.setContent(QStringLiteral(R"xml(<projectDescription>
  <linkedResources>
    <link><name>Drivers/CMSIS/system.c</name><type>1</type><locationURI>PARENT-1-PROJECT_LOC/system.c</locationURI></link>
    <link><name>again.c</name><type>1</type><locationURI>PARENT-1-PROJECT_LOC/system.c</locationURI></link>
    <link><name>Src/syscalls.c</name><type>1</type><location>/s/syscalls.c</location></link>
    <link><name>main.cpp</name><type>1</type><location>/s/main.cpp</location></link>
    <link><name>Drivers</name><type>2</type><locationURI>PARENT-1-PROJECT_LOC/Drivers</locationURI></link>
    <link><name>Lib</name><type>2</type><location>../Lib</location></link>
    <link><name>Virtual</name><type>2</type><locationURI>virtual:/virtual</locationURI></link>
    <link><name>Other</name><type>3</type><location>/o</location></link>
  </linkedResources>
  <filteredResources>
    <filter><name>Drivers/HAL/Src</name><type>5</type><matcher><arguments>1.0-name-matches-false-false-*.c</arguments></matcher></filter>
    <filter><name>Drivers/HAL/Legacy</name><type>26</type><matcher><arguments>1.0-name-matches-false-false-*</arguments></matcher></filter>
    <filter><name>Drivers/Regex</name><type>26</type><matcher><arguments>1.0-projectRelativePath-matches-true-true-x</arguments></matcher></filter>
    <filter><name>Lib/Drivers</name><type>9</type><matcher><arguments>1.0-name-matches-false-false-HAL</arguments></matcher></filter>
    <filter><name>Drivers</name><type>5</type><matcher><arguments>1.0-name-matches-false-false-*.h</arguments></matcher></filter>
  </filteredResources>
</projectDescription>)xml")));
    // Two configurations with different source entries: only the entries of the first are expected
    // to become folders. Among those, the outputPath entry must not become one.
    QDomDocument cprojectDocument;
    ASSERT_TRUE(cprojectDocument.setContent(QStringLiteral(R"xml(<cproject>
  <configuration><sourceEntries>
    <entry kind="sourcePath" name="Core"/><entry kind="sourcePath" name=""/><entry kind="outputPath" name="Out"/>
  </sourceEntries></configuration>
  <configuration><sourceEntries><entry kind="sourcePath" name="Second"/></sourceEntries></configuration>
</cproject>)xml")));

    // The exclusions pair a path with a configuration. "Dri" and "main" are incomplete names on
    // purpose, to show which files a shorter path reaches.
    importSourceTree(project, solution, projectDocument, cprojectDocument, {},
                     {{"Dri", "Debug"}, {"main.cpp", "Release"}, {"main", "Debug"}});

    ProjectElement* sourceFiles = child(project, "Source Files");
    ASSERT_NE(sourceFiles, nullptr);
    QStringList names;
    // Configurations are children of the folder as well, so they are skipped to leave just the
    // file names.
    for (ProjectElement* file : sourceFiles->childElements()) {
        if (!file->isConfiguration())
            names.append(ProjectElement::name(file));
    }
    // again.c is absent because its location is that of the first link, which already gave an
    // element. A file element takes the link's full name, folders included, and the order is that
    // of the links.
    EXPECT_EQ(names, QStringList({"Drivers/CMSIS/system.c", "Src/syscalls.c", "main.cpp"}));

    // Reads the exclusion from the file's child for that configuration. Without such a child the
    // answer is an empty string, the same as for a property that is not set. The file itself must
    // exist, because the result of child() is used unchecked.
    auto excluded = [&](const QString& name, const QString& configuration) {
        ProjectElement* holder = child(sourceFiles, name)->configurationChild(configuration);
        return holder ? holder->property("build_exclude_from_build") : QString();
    };
    // "Dri" reaches Drivers/CMSIS/system.c, while "main" leaves main.cpp in Debug; main.cpp is
    // excluded only from Release, where its full name was given.
    EXPECT_EQ(excluded("Drivers/CMSIS/system.c", "Debug"), "Yes");
    EXPECT_EQ(excluded("main.cpp", "Release"), "Yes");
    EXPECT_EQ(excluded("main.cpp", "Debug"), "");
    // No exclusion in the input names syscalls.c. The import itself takes it out of Internal, and
    // sets a symbol definition there that maps __putchar to __io_putchar.
    EXPECT_EQ(excluded("Src/syscalls.c", "Internal"), "Yes");
    EXPECT_EQ(project->configurationChild("Internal")->property("link_symbol_definitions"), "__putchar=__io_putchar");

    ProjectElement* drivers = child(project, "Drivers");
    ASSERT_NE(drivers, nullptr);
    EXPECT_EQ(drivers->property("path"), "../Drivers;../Drivers/HAL/Src/*.c");
    EXPECT_EQ(drivers->property("recurse"), "No");
    // The Legacy filter becomes a pattern relative to the folder, after an empty first entry,
    // hence the leading semicolon. The filter on Drivers/Regex leaves nothing here, as its matcher
    // does not go by name.
    EXPECT_EQ(drivers->property("exclude"), ";HAL/Legacy/*");
    ProjectElement* lib = child(project, "Lib");
    ASSERT_NE(lib, nullptr);
    // The matcher's name is appended to the filter's folder: Lib/Drivers with HAL adds
    // ../Lib/Drivers/HAL. Recursion is off, so the added path is listed on its own instead of
    // being reached from ../Lib.
    EXPECT_EQ(lib->property("path"), "../Lib;../Lib/Drivers/HAL");
    EXPECT_EQ(lib->property("recurse"), "No");
    EXPECT_EQ(child(project, "Virtual"), nullptr);
    EXPECT_EQ(child(project, "Other"), nullptr);

    ProjectElement* core = child(project, "Core");
    ASSERT_NE(core, nullptr);
    // A source entry becomes a recursive folder that takes in files of any name, unlike the linked
    // folders above, for which recursion is off.
    EXPECT_EQ(core->property("path"), "Core");
    EXPECT_EQ(core->property("filter"), "*.*");
    EXPECT_EQ(core->property("recurse"), "Yes");
    EXPECT_EQ(child(project, "Out"), nullptr);
    EXPECT_EQ(child(project, "Second"), nullptr);
}

namespace {

// Creates empty files along with the folders they need. A failed ASSERT leaves only this helper,
// so the calling test goes on with the files made so far.
void makeFiles(const QString& root, const QStringList& files)
{
    for (const QString& file : files) {
        QDir().mkpath(QFileInfo(root + "/" + file).absolutePath());
        QFile out(root + "/" + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    }
}

// The target is stored as written and need not exist. A relative target is resolved from the
// folder that holds the link, not from the current directory, which the "../../real" link further
// down depends on.
void makeLink(const QString& target, const QString& link)
{
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
}

// The project's folders and the files of "Source Files", each with the
// configurations it is excluded from: "folder <name> <path> <exclude> [configurations]".
QStringList sourceTreeLines(ProjectElement* project)
{
    // Names appear in the order of the element's children, so an expected "[B,A]" also fixes the
    // order in which the exclusions were applied. With no exclusion the result is empty, without
    // brackets.
    auto excludedFrom = [](ProjectElement* element) {
        QStringList configurations;
        for (ProjectElement* child : element->childElements()) {
            if (child->isConfiguration() && child->property("build_exclude_from_build") == "Yes")
                configurations.append(ProjectElement::name(child));
        }
        return configurations.isEmpty() ? QString() : " [" + configurations.join(',') + "]";
    };
    QStringList lines;
    for (ProjectElement* folder : project->childElements()) {
        if (!folder->isFolder())
            continue;
        // "Source Files" is spelled out as one line for each file and gets no folder line itself.
        if (ProjectElement::name(folder) == "Source Files") {
            for (ProjectElement* file : folder->childElements()) {
                if (file->isFile())
                    lines.append("file " + ProjectElement::name(file) + " " + file->fileName() + excludedFrom(file));
            }
            continue;
        }
        // An empty exclude list leaves a blank at the end of the line, which is why some expected
        // lines, such as "folder Vendor ../vendor ", end in one.
        lines.append("folder " + ProjectElement::name(folder) + " " + folder->property("path") + " " +
                     folder->property("exclude") + excludedFrom(folder));
    }
    return lines;
}

// gtest builds a new fixture for each test, so each has its own folder, solution and project,
// though the project system behind them is the shared one.
struct SourceFolders : ::testing::Test {
    SourceFolders()
    {
        system = projectSystem();
        solution = system->createSolution("project", dir.path());
        project = system->createProject(solution, "P", dir.path(), "Executable");
    }
    // Closes the solution while the temporary folder still exists, since members are destroyed
    // after this body, and leaves the shared system without this test's solution.
    ~SourceFolders() override { system->closeSolution(); }

    // Puts the entries into a single configuration, runs the import with no variables and no plain
    // exclusions, and returns the project as text lines. The fixture's project is changed in
    // place, so a second call would add to the first.
    QStringList import(const char* projectXml, const char* entries, const SourceFolderInput& input)
    {
        QDomDocument projectDocument;
        EXPECT_TRUE(projectDocument.setContent(QByteArray(projectXml)));
        QDomDocument cprojectDocument;
        EXPECT_TRUE(cprojectDocument.setContent("<cproject><configuration><sourceEntries>" + QByteArray(entries) +
                                                "</sourceEntries></configuration></cproject>"));
        importSourceTree(project, solution, projectDocument, cprojectDocument, {}, {}, input);
        return sourceTreeLines(project);
    }

    QTemporaryDir dir;
    ProjectSystem* system = nullptr;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

} // namespace

// The project folder's own source folder leaves out what other elements
// list and what builds write; a path an entry excludes becomes an element of
// its own, excluded from that configuration (and those that exclude a
// folder around it), when the entry's folder would list it.
TEST_F(SourceFolders, RootFolderAndExcludedPaths)
{
    // Each file stands for a reason to be listed or not: other file types, a name with wildcard
    // characters, a linked file, a second source folder, build output, a hidden folder and nested
    // folders to exclude.
    makeFiles(dir.path(), {"main.c", "flash.ld", "lib/util.c", "lib/old.o", "lib/libm.a", "lib/x[1].c", "linked/own.c",
                           "src/s.c", "src/gen/g.c", "Debug/old.c", "Debug Internal/old.c", ".git/HEAD.c",
                           "mw/os/task.c", "mw/os/port/p.c", "mw/net/ip.c", "mw/README", "deep/nest/n.c"});
    SourceFolderInput input;
    // Only the first three show up in the expected exclude list, with "./Release/" cleaned to
    // "/Release". The absolute path, the climbing path, the empty string and the unresolved
    // variable add nothing.
    input.outputFolders =
        QStringList{"Debug", "Debug Internal", "./Release/", "/abs", "../up", QString(), "${workspace_loc:/P/x"};
    // Each item gives the source entry, a path below it and the configuration. The two spellings
    // of mw/net/ip.c must meet in one file with [B,A]. The repeated src/gen gives one folder, and
    // mw/os/port has its own B plus the A of mw/os around it.
    input.exclusions = {
        {"", "mw/os", "A"},        {"", "mw/os/port", "B"}, {"", "mw/net/ip.c", "B"}, {"", "mw//net/ip.c", "A"},
        {"", "mw/README", "A"},    {"", "lib/x[1].c", "A"}, {"", "missing.c", "A"},   {"", "Debug/old.c", "A"},
        {"src", "gen", "A"},       {"src", "gen", "A"},     {"", "src/s.c", "B"},     {"Missing", "x.c", "A"},
        {"", "linked/own.c", "B"}, {"", "deep/nest", "B"},
    };
    // "src/" and "./src" name the same folder, so a single element is expected, under the first
    // spelling.
    const QStringList lines = import(R"(<projectDescription><linkedResources>
        <link><name>own.c</name><type>1</type><location>linked/own.c</location></link>
        <link><name>Vendor</name><type>2</type><location>../vendor</location></link>
      </linkedResources></projectDescription>)",
                                     R"(<entry kind="sourcePath" name=""/><entry kind="sourcePath" name="src/"/>
        <entry kind="sourcePath" name="./src"/><entry kind="outputPath" name="Debug"/>
        <entry kind="sourcePath" name="deep/nest"/>)",
                                     input);
    // Brackets are wildcard characters in the patterns, so x[1].c is written x[[]1[]].c, while the
    // file element keeps the plain name. The folders made straight from the src/ and deep/nest
    // entries lack the *.ld, *.o and *.a patterns that the root and the excluded folders carry.
    EXPECT_EQ(lines, (QStringList{
                         "file own.c linked/own.c",
                         "file lib/x[1].c lib/x[1].c [A]",
                         "file mw/net/ip.c mw/net/ip.c [B,A]",
                         "folder Vendor ../vendor ",
                         "folder . . ;/Debug;/Debug Internal;/Release;/deep/nest;/lib/x[[]1[]].c;/linked/own.c;"
                         "/mw/net/ip.c;/mw/os;/src;*.ld;*.o;*.a",
                         "folder src/ src/ ;/gen",
                         "folder deep/nest deep/nest ",
                         "folder mw/os mw/os ;/port;*.ld;*.o;*.a [A]",
                         "folder mw/os/port mw/os/port ;*.ld;*.o;*.a [B,A]",
                         "folder src/gen src/gen ;*.ld;*.o;*.a [A]",
                     }));
    // The folders list only the files no other element lists.
    ProjectElement* root = system->findFolder(project, ".");
    ASSERT_TRUE(root);
    // The folder's contents have to be filled in before they are collected below.
    system->populateDynamicFolder(root);
    QStringList files;
    // A std::function, because the lambda calls itself by name for subfolders and a plain auto
    // variable could not be used in its own initializer.
    std::function<void(ProjectElement*)> collect = [&](ProjectElement* element) {
        for (ProjectElement* child : element->childElements()) {
            if (child->isFile())
                files.append(child->fileName());
            else if (child->isFolder())
                collect(child);
        }
    };
    collect(root);
    // Sorted so that the comparison does not depend on the order in which the folder was read.
    files.sort();
    EXPECT_EQ(files, (QStringList{"./lib/util.c", "./main.c"}));
}

// Exclusion paths are outside input: whatever they say, only files inside the
// project folder, listed by its folder, become elements.
TEST_F(SourceFolders, HostileExclusionPathsMarkNothingOutside)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    makeFiles(outside.path(), {"victim.c", "dir/v.c"});
    makeFiles(dir.path(), {"a/b.c"});
    makeLink(outside.path(), dir.path() + "/door");
    // The way from the project folder to the outside one, beginning with "..", so that the paths
    // built from it really lead to an existing file.
    const QString climb = QDir(dir.path()).relativeFilePath(outside.path());
    SourceFolderInput input;
    QList<ProjectScanError> errors;
    // The import adds its errors to this list through the pointer, so the list has to live until
    // the call returns.
    input.scanErrors = &errors;
    // Only "a/./b.c" names a file that the project folder lists, once cleaned. The others climb
    // out, go through the link, name the root itself or match no file; "a;b.c" contains the
    // separator used in the exclude list.
    const QStringList paths = {climb + "/victim.c",
                               outside.path() + "/victim.c",
                               "door/victim.c",
                               "door",
                               "door/dir",
                               "a/../" + climb + "/victim.c",
                               "////",
                               ".",
                               "a/./b.c",
                               ".a/b.c",
                               "a;b.c"};
    for (const QString& path : paths)
        input.exclusions.append({"", path, "A"});
    input.exclusions.append({"..", "victim.c", "A"});
    input.exclusions.append({outside.path(), "victim.c", "A"});
    // Both %1 places take the number: for 8 the path is "../x8/..//8.c" in configuration C1, which
    // cleans to "../8.c". Ten thousand of them must add no element and no configuration to the
    // result.
    for (int i = 0; i < 10000; ++i)
        input.exclusions.append({"", QString("../x%1/..//%1.c").arg(i), QString("C%1").arg(i % 7)});
    const QStringList lines = import("<projectDescription/>", R"(<entry kind="sourcePath" name=""/>)", input);
    EXPECT_EQ(lines, (QStringList{"file a/b.c a/b.c [A]", "folder . . ;/a/b.c;/door;*.ld;*.o;*.a"}));
    // Several exclusions go through "door", yet the link is reported once, with its full path.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().path, dir.path() + "/door");
}

// Links are followed once every real directory has been met: a link to a
// directory met before, or to one outside the folder (reported), is left out;
// a link into a hidden directory lists that directory.
TEST(ProjectFolderScan, EachDirectoryOnceAndNothingOutside)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    makeFiles(dir.path(), {"real/r.c", ".hidden/d/h.c", "skip/s.c"});
    makeFiles(outside.path(), {"o.c"});
    // The name sorts before "real", so a scan that followed links as it met them would list the
    // directory under the link's name and leave out the real one.
    makeLink("real", dir.path() + "/a-link");
    makeLink("nowhere", dir.path() + "/broken");
    makeLink("real/r.c", dir.path() + "/f.c");
    makeLink(outside.path(), dir.path() + "/out");
    makeLink(".hidden/d", dir.path() + "/zz");
    // Resolved from .hidden/d, two steps up is the project folder, so this leads to "real" again.
    // It can only be met through zz, hence the name "zz/inner" in the result.
    makeLink("../../real", dir.path() + "/.hidden/d/inner");
    makeLink("..", dir.path() + "/real/up");
    // Leads outside, but lies in the folder passed as skipped, so it must be neither reported nor
    // listed as left out.
    makeLink(outside.path(), dir.path() + "/skip/evil");

    const ProjectFolderScan scan = scanProjectFolder(dir.path(), {"skip"});
    // The dangling link and the link to a file are not in this list, and neither is zz, because
    // the hidden directory it leads to was not met before.
    EXPECT_EQ(scan.leftOut, (QStringList{"a-link", "out", "real/up", "zz/inner"}));
    // Being left out is not an error in itself: of the four links, only the one that leads out of
    // the folder is reported.
    ASSERT_EQ(scan.errors.size(), 1);
    EXPECT_EQ(scan.errors.first().path, dir.path() + "/out");
    EXPECT_EQ(scan.errors.first().reason, "link leads outside " + dir.path());
}
