#include "TestProjectSystem.h"
#include "project/macros/MacroTable.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "qtx/TextHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A toolchain layer that offers project_type and build_quietly for every
// element and counts its calls.
class OfferingProjectSystem : public TestProjectSystem {
public:
    PropertyValueList* elementPropertyValues(ProjectElement* element, const QString& configuration) override
    {
        ++calls;
        PropertyValueList* list = new PropertyValueList(true);
        offered = new ProjectPropertyValue(builtin.project_type, configuration, element);
        list->append(offered);
        list->append(new ProjectPropertyValue(builtin.build_quietly, configuration, element));
        return list;
    }

    int calls = 0;
    PropertyValue* offered = nullptr;
};

// A solution file in a temporary directory with a project P holding an
// existing file main.c, a missing file gone.c, an ordinary folder F with
// lib.c and a dynamic folder D with gen.c.
class ElementOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        savedTable = systemMacroTable;
        systemMacroTable = &table;
        ASSERT_TRUE(dir.isValid());
        QFile source(dir.path() + QStringLiteral("/main.c"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.close();

        solution = new ProjectElement(QStringLiteral("solution"));
        solution->setName(QStringLiteral("S"));
        solution->setResolvedPath(dir.path() + QStringLiteral("/S.qvProject"));
        system.solutionElement = solution;
        project = add(solution, "project", "P");
        ProjectElement* common = add(project, "configuration", "Common");
        common->setProperty(QStringLiteral("project_directory"), dir.path());
        add(project, "configuration", "Debug");
        mainFile = addFile(project, "main.c");
        goneFile = addFile(project, "gone.c");
        folder = add(project, "folder", "F");
        add(folder, "configuration", "Common")->setProperty(QStringLiteral("filter"), QStringLiteral("c;h"));
        folderFile = addFile(folder, "lib.c");
        dynamicFolder = add(project, "folder", "D");
        dynamicFolder->setProperty(QStringLiteral("path"), QStringLiteral("gen"));
        dynamicFolder->setProperty(QStringLiteral("filter"), QStringLiteral("*.c"));
        dynamicFolder->setProperty(QStringLiteral("recurse"), QStringLiteral("Yes"));
        dynamicFolder->setProperty(QStringLiteral("exclude"), QStringLiteral("*.tmp"));
        dynamicFile = addFile(dynamicFolder, "gen.c");
    }
    void TearDown() override { systemMacroTable = savedTable; }

    static ProjectElement* add(ProjectElement* parent, const char* tag, const char* name)
    {
        ProjectElement* created = new ProjectElement(QString::fromLatin1(tag));
        created->setName(QString::fromLatin1(name));
        parent->appendChild(created);
        return created;
    }
    static ProjectElement* addFile(ProjectElement* parent, const char* name)
    {
        ProjectElement* created = new ProjectElement(QStringLiteral("file"));
        created->setFileName(QString::fromLatin1(name));
        parent->appendChild(created);
        return created;
    }
    // The option names of the list, in order.
    static QStringList names(const PropertyValueList& list)
    {
        QStringList result;
        for (const PropertyValue* value : list)
            result.append(value->propertyClass()->name());
        return result;
    }
    static QString valueOf(const PropertyValueList& list, const PropertyClass* definition)
    {
        const PropertyValue* value = list.find(definition);
        return value ? value->value() : QStringLiteral("<absent>");
    }

    MacroTable table;
    MacroTable* savedTable = nullptr;
    QTemporaryDir dir;
    OfferingProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* mainFile = nullptr;
    ProjectElement* goneFile = nullptr;
    ProjectElement* folder = nullptr;
    ProjectElement* folderFile = nullptr;
    ProjectElement* dynamicFolder = nullptr;
    ProjectElement* dynamicFile = nullptr;
};

TEST_F(ElementOptionsTest, ConfigurationElementGetsOnlyTheToolchainList)
{
    std::unique_ptr<PropertyValueList> list(
        system.elementPropertyList(project->configurationChild(QStringLiteral("Debug")), QStringLiteral("Debug")));
    EXPECT_EQ(names(*list), QStringList({"project_type", "build_quietly"}));
    EXPECT_TRUE(list->autoDelete());
}

TEST_F(ElementOptionsTest, ProjectKeepsTheToolchainsProjectType)
{
    std::unique_ptr<PropertyValueList> list(system.elementPropertyList(project, QStringLiteral("Debug")));
    EXPECT_EQ(names(*list),
              QStringList({"project_type", "build_quietly", "project_directory", "full_project_directory", "macros",
                           "project_dependencies", "project_can_build_in_parallel", "batch_build_configurations",
                           "project_inhibit_indexing", "code_completion_options", "pre_build_command",
                           "pre_build_command_wd", "pre_build_command_control", "post_build_command",
                           "post_build_command_wd", "post_build_command_control"}));
    EXPECT_EQ(list->find(system.builtin.project_type), system.offered);
    EXPECT_NE(dynamic_cast<ProjectDirectoryProjectPropertyValue*>(list->find(system.builtin.project_directory)),
              nullptr);
    EXPECT_NE(dynamic_cast<ProjectMacrosProjectPropertyValue*>(list->find(system.builtin.macros)), nullptr);
    EXPECT_EQ(valueOf(*list, system.builtin.full_project_directory), dir.path());
    EXPECT_EQ(valueOf(*list, system.builtin.project_directory), dir.path());
}

TEST_F(ElementOptionsTest, FilesShowPathsAndDates)
{
    std::unique_ptr<PropertyValueList> list(system.elementPropertyList(mainFile, QStringLiteral("Debug")));
    EXPECT_EQ(names(*list), QStringList({"project_type", "build_quietly", "full_path", "file_name", "date_created",
                                         "date_modified", "project_inhibit_indexing", "code_completion_options"}));
    const QString path = dir.path() + QStringLiteral("/main.c");
    EXPECT_EQ(valueOf(*list, system.builtin.full_path), path);
    EXPECT_EQ(valueOf(*list, system.builtin.file_name), QStringLiteral("main.c"));
    EXPECT_EQ(valueOf(*list, system.builtin.date_modified), dateTimeText(QFileInfo(path).lastModified()));
    EXPECT_NE(valueOf(*list, system.builtin.date_created), QStringLiteral("(not available)"));
    const auto* option = dynamic_cast<ProjectPropertyValue*>(list->find(system.builtin.code_completion_options));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->configuration(), QStringLiteral("Debug"));
    EXPECT_EQ(option->element(), mainFile);

    std::unique_ptr<PropertyValueList> missing(system.elementPropertyList(goneFile, QStringLiteral("Debug")));
    EXPECT_EQ(valueOf(*missing, system.builtin.date_created), QStringLiteral("(not available)"));
    EXPECT_EQ(valueOf(*missing, system.builtin.date_modified), QStringLiteral("(not available)"));
}

TEST_F(ElementOptionsTest, FileInADynamicFolderGetsNoToolchainOptions)
{
    std::unique_ptr<PropertyValueList> list(system.elementPropertyList(dynamicFile, QStringLiteral("Debug")));
    EXPECT_EQ(names(*list), QStringList({"full_path", "file_name", "date_created", "date_modified",
                                         "project_inhibit_indexing", "code_completion_options"}));
    EXPECT_EQ(system.calls, 0);
    std::unique_ptr<PropertyValueList> ordinary(system.elementPropertyList(folderFile, QStringLiteral("Debug")));
    EXPECT_EQ(names(*ordinary).mid(0, 2), QStringList({"project_type", "build_quietly"}));
    EXPECT_EQ(system.calls, 1);
}

TEST_F(ElementOptionsTest, FoldersShowTheirFilterOrDynamicSettings)
{
    std::unique_ptr<PropertyValueList> list(system.elementPropertyList(folder, QStringLiteral("Debug")));
    EXPECT_EQ(names(*list), QStringList({"project_type", "build_quietly", "filter", "project_inhibit_indexing",
                                         "code_completion_options"}));
    const auto* filter = dynamic_cast<ProjectPropertyValue*>(list->find(system.builtin.filter));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->configuration(), QStringLiteral("Common"));
    EXPECT_EQ(filter->value(), QStringLiteral("c;h"));

    std::unique_ptr<PropertyValueList> dynamic(system.elementPropertyList(dynamicFolder, QStringLiteral("Debug")));
    EXPECT_EQ(names(*dynamic), QStringList({"project_type", "build_quietly", "path", "filter", "recurse", "exclude",
                                            "project_inhibit_indexing", "code_completion_options"}));
    EXPECT_NE(dynamic_cast<DynamicFolderPropertyValue*>(dynamic->find(system.builtin.dynamic_filter)), nullptr);
    EXPECT_EQ(valueOf(*dynamic, system.builtin.path), QStringLiteral("gen"));
    EXPECT_EQ(valueOf(*dynamic, system.builtin.dynamic_filter), QStringLiteral("*.c"));
    EXPECT_EQ(valueOf(*dynamic, system.builtin.recurse), QStringLiteral("Yes"));
    EXPECT_EQ(valueOf(*dynamic, system.builtin.exclude), QStringLiteral("*.tmp"));
}

TEST_F(ElementOptionsTest, SolutionShowsItsFileAndSolutionOptions)
{
    std::unique_ptr<PropertyValueList> list(system.elementPropertyList(solution, QStringLiteral("Debug")));
    EXPECT_EQ(names(*list),
              QStringList({"project_type", "build_quietly", "name", "date_created", "date_modified", "macros",
                           "project_inhibit_indexing", "code_completion_options", "pre_build_command",
                           "pre_build_command_wd", "pre_build_command_control", "post_build_command",
                           "post_build_command_wd", "post_build_command_control", "batch_build_configurations",
                           "source_code_control_directory", "environment_variables"}));
    EXPECT_EQ(valueOf(*list, system.builtin.name), dir.path() + QStringLiteral("/S.qvProject"));
    EXPECT_EQ(valueOf(*list, system.builtin.date_modified), QStringLiteral("(not available)"));
}

TEST_F(ElementOptionsTest, FileOutsideTheSolution)
{
    const QString path = dir.path() + QStringLiteral("/./main.c");
    std::unique_ptr<PropertyValueList> list(system.filePropertyValues(Path(path)));
    EXPECT_EQ(names(*list), QStringList({"full_path", "date_created", "date_modified"}));
    EXPECT_EQ(valueOf(*list, system.builtin.full_path), dir.path() + QStringLiteral("/main.c"));
    EXPECT_EQ(valueOf(*list, system.builtin.date_modified), dateTimeText(QFileInfo(path).lastModified()));
    EXPECT_TRUE(list->autoDelete());

    std::unique_ptr<PropertyValueList> missing(system.filePropertyValues(Path(dir.path() + QStringLiteral("/none.c"))));
    EXPECT_EQ(valueOf(*missing, system.builtin.date_created), QStringLiteral("(not available)"));
}

} // namespace
