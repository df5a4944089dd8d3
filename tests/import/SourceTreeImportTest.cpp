// The source tree phase of a Duvurov import: link locations, linked files and
// folders with resource filters, exclusions and source folders.

#include "import/SourceTreeImport.h"

#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "toolchains/ARMProjectSystem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QDomElement parseLink(QDomDocument& document, const QString& body)
{
    EXPECT_TRUE(document.setContent("<link>" + body + "</link>"));
    return document.documentElement();
}

ProjectSystem* projectSystem()
{
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    static ProjectSystem* system = createArmProjectSystem(QString(), QStringList(), 0);
    g_projectSystem = system;
    return system;
}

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
    const QList<DuvurovVariable> variables = {{"DRIVERS_DIR", "PARENT-2-PROJECT_LOC"}, {"X", "Y"}};
    struct Case {
        const char* body;
        const char* expected;
    };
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
        QDomDocument document;
        EXPECT_EQ(resolveLinkLocation(variables, parseLink(document, c.body)), c.expected) << c.body;
    }
}

TEST(SourceTreeImport, LinksFiltersExclusionsAndSourceFolders)
{
    ProjectSystem* system = projectSystem();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProjectElement* solution = system->createSolution("project", dir.path());
    ProjectElement* project = system->createProject(solution, "P", dir.path(), "Executable");
    system->setProperty(solution, "hidden", "Internal", "Yes");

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
    QDomDocument cprojectDocument;
    ASSERT_TRUE(cprojectDocument.setContent(QStringLiteral(R"xml(<cproject>
  <configuration><sourceEntries>
    <entry kind="sourcePath" name="Core"/><entry kind="sourcePath" name=""/><entry kind="outputPath" name="Out"/>
  </sourceEntries></configuration>
  <configuration><sourceEntries><entry kind="sourcePath" name="Second"/></sourceEntries></configuration>
</cproject>)xml")));

    importSourceTree(project, solution, projectDocument, cprojectDocument, {},
                     {{"Dri", "Debug"}, {"main.cpp", "Release"}, {"main", "Debug"}});

    ProjectElement* sourceFiles = child(project, "Source Files");
    ASSERT_NE(sourceFiles, nullptr);
    QStringList names;
    for (ProjectElement* file : sourceFiles->childElements()) {
        if (!file->isConfiguration())
            names.append(ProjectElement::name(file));
    }
    EXPECT_EQ(names, QStringList({"Drivers/CMSIS/system.c", "Src/syscalls.c", "main.cpp"}));

    auto excluded = [&](const QString& name, const QString& configuration) {
        ProjectElement* holder = child(sourceFiles, name)->configurationChild(configuration);
        return holder ? holder->property("build_exclude_from_build") : QString();
    };
    EXPECT_EQ(excluded("Drivers/CMSIS/system.c", "Debug"), "Yes");
    EXPECT_EQ(excluded("main.cpp", "Release"), "Yes");
    EXPECT_EQ(excluded("main.cpp", "Debug"), "");
    EXPECT_EQ(excluded("Src/syscalls.c", "Internal"), "Yes");
    EXPECT_EQ(project->configurationChild("Internal")->property("link_symbol_definitions"), "__putchar=__io_putchar");

    ProjectElement* drivers = child(project, "Drivers");
    ASSERT_NE(drivers, nullptr);
    EXPECT_EQ(drivers->property("path"), "../Drivers;../Drivers/HAL/Src/*.c");
    EXPECT_EQ(drivers->property("recurse"), "No");
    EXPECT_EQ(drivers->property("exclude"), ";HAL/Legacy/*");
    ProjectElement* lib = child(project, "Lib");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->property("path"), "../Lib;../Lib/Drivers/HAL");
    EXPECT_EQ(lib->property("recurse"), "No");
    EXPECT_EQ(child(project, "Virtual"), nullptr);
    EXPECT_EQ(child(project, "Other"), nullptr);

    ProjectElement* core = child(project, "Core");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->property("path"), "Core");
    EXPECT_EQ(core->property("filter"), "*.*");
    EXPECT_EQ(core->property("recurse"), "Yes");
    EXPECT_EQ(child(project, "Out"), nullptr);
    EXPECT_EQ(child(project, "Second"), nullptr);
}
