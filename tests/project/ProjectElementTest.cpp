#include "TestProjectSystem.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <gtest/gtest.h>

namespace {

ProjectElement* child(ProjectElement* parent, const char* tag, const QString& name = QString())
{
    ProjectElement* element = new ProjectElement(QString::fromLatin1(tag));
    if (!name.isNull())
        element->setName(name);
    parent->appendChild(element);
    return element;
}

ProjectElement* configuration(ProjectElement* parent, const QString& name)
{
    return child(parent, "configuration", name);
}

// A solution file at /work/sol/App.qvProject with one project.
struct Tree {
    TestProjectSystem system;
    ProjectElement* solution = new ProjectElement(QStringLiteral("solution"));
    ProjectElement* project;

    Tree()
    {
        system.solutionElement = solution;
        solution->setResolvedPath(QStringLiteral("/work/sol/App.qvProject"));
        project = child(solution, "project", QStringLiteral("P"));
    }
    void setProjectDirectory(const QString& directory)
    {
        configuration(project, QStringLiteral("Common"))->setProperty(QStringLiteral("project_directory"), directory);
    }
    ProjectElement* file(ProjectElement* parent, const QString& name)
    {
        ProjectElement* element = child(parent, "file");
        element->setFileName(name);
        return element;
    }
};

TEST(ProjectElement, KindsFollowTheTag)
{
    const struct {
        const char* tag;
        ProjectElement::Kind kind;
        const char* display;
    } cases[] = {
        {"solution", ProjectElement::SolutionKind, "Solution"},
        {"configuration", ProjectElement::ConfigurationKind, "Configuration"},
        {"project", ProjectElement::ProjectKind, "Project"},
        {"folder", ProjectElement::FolderKind, "Folder"},
        {"file", ProjectElement::FileKind, "File"},
        {"import", ProjectElement::NoKind, ""},
        {"Solution", ProjectElement::NoKind, ""},
    };
    for (const auto& c : cases) {
        ProjectElement element{QString::fromLatin1(c.tag)};
        EXPECT_EQ(element.kind(), c.kind) << c.tag;
        EXPECT_STREQ(element.XMLElement::name(), c.tag);
        EXPECT_EQ(element.kindDisplayName(), QLatin1String(c.display));
        EXPECT_EQ(ProjectElement::typeName(&element), QLatin1String(c.display));
        EXPECT_EQ(element.kindTag(), c.kind == ProjectElement::NoKind ? QString() : QLatin1String(c.tag));
        EXPECT_TRUE(element.canModify());
        EXPECT_FALSE(element.isModified());
    }
    EXPECT_EQ(ProjectElement::typeName(nullptr), QString());

    ProjectElement original(QStringLiteral("folder"));
    original.setProperty(QStringLiteral("Name"), QStringLiteral("F"));
    configuration(&original, QStringLiteral("Debug"));
    ProjectElement copy(&original);
    EXPECT_EQ(copy.kind(), ProjectElement::FolderKind);
    EXPECT_EQ(copy.properties(), original.properties());
    EXPECT_EQ(copy.firstChild(), nullptr);
    EXPECT_EQ(copy.configurationCount(), 0);
}

TEST(ProjectElement, PropertiesNamesAndModifiedFlag)
{
    ProjectElement element(QStringLiteral("file"));
    element.setFileName(QStringLiteral("lib/src/main.c"));
    EXPECT_FALSE(element.isModified());
    element.setProperty(QStringLiteral("b"), QStringLiteral("2"));
    element.setProperty(QStringLiteral("a"), QStringLiteral("1"));
    element.setProperty(QStringLiteral("Name"), QString());
    EXPECT_TRUE(element.isModified());
    EXPECT_EQ(element.propertyNames(), (QStringList{QStringLiteral("Name"), QStringLiteral("a"), QStringLiteral("b"),
                                                    QStringLiteral("file_name")}));
    EXPECT_EQ(element.property(QStringLiteral("missing")), QString());
    EXPECT_FALSE(element.hasProperty(QStringLiteral("missing")));
    // An empty Name gives way to the file name's last component.
    EXPECT_EQ(element.name(), QStringLiteral("main.c"));
    element.setModified(false);
    element.removeProperty(QStringLiteral("a"));
    EXPECT_TRUE(element.isModified());

    ProjectElement bare(QStringLiteral("folder"));
    EXPECT_EQ(bare.name(), QStringLiteral("<NULL>"));
    EXPECT_EQ(ProjectElement::name(nullptr), QStringLiteral("<NULL>"));
    bare.setName(QStringLiteral("Sources"));
    EXPECT_EQ(bare.name(), QStringLiteral("Sources"));
}

TEST(ProjectElement, ConfigurationChildren)
{
    ProjectElement project(QStringLiteral("project"));
    ProjectElement* debug = configuration(&project, QStringLiteral("Debug"));
    ProjectElement* folder = child(&project, "folder", QStringLiteral("F"));
    EXPECT_EQ(project.configurationChild(QStringLiteral("Debug")), debug);
    EXPECT_EQ(project.configurationCount(), 1);
    EXPECT_EQ(project.countNonConfigurationChildren(), 1);

    ProjectElement* second = configuration(&project, QStringLiteral("Debug"));
    EXPECT_EQ(project.configurationChild(QStringLiteral("Debug")), second);
    EXPECT_EQ(project.childElements(), (QList<ProjectElement*>{debug, folder, second}));

    // Removing the mapped child lets the remaining one of that name take over.
    project.setModified(false);
    project.removeChild(second);
    EXPECT_TRUE(project.isModified());
    EXPECT_EQ(project.configurationChild(QStringLiteral("Debug")), debug);
    delete second;
    project.removeChild(debug);
    EXPECT_EQ(project.configurationChild(QStringLiteral("Debug")), nullptr);
    EXPECT_EQ(project.childElements(), QList<ProjectElement*>{folder});
    delete debug;
}

// The tree operations reached through the base classes, as the XML reader,
// the preprocessor and the solution reader call them, keep the map too.
TEST(ProjectElement, TreeOperationsThroughXMLNodeKeepTheMap)
{
    ProjectElement project(QStringLiteral("project"));
    XMLNode* node = &project;
    const auto named = [](const char* tag, const char* name) {
        ProjectElement* element = new ProjectElement(QString::fromLatin1(tag));
        element->setName(QString::fromLatin1(name));
        return element;
    };

    ProjectElement* debug = named("configuration", "Debug");
    node->appendChild(debug);
    EXPECT_EQ(project.configurationChild(QStringLiteral("Debug")), debug);
    EXPECT_TRUE(project.isModified());

    // A chain inserted after a child enters each configuration in it.
    ProjectElement* folder = named("folder", "F");
    ProjectElement* release = named("configuration", "Release");
    folder->setNextSibling(release);
    node->insertAfter(debug, folder);
    EXPECT_EQ(project.configurationChild(QStringLiteral("Release")), release);
    EXPECT_EQ(project.childElements(), (QList<ProjectElement*>{debug, folder, release}));

    // Removing keeps the node's own links, as for any XML node.
    project.setModified(false);
    EXPECT_EQ(node->removeChild(folder), release);
    EXPECT_EQ(folder->nextSibling(), release);
    EXPECT_TRUE(project.isModified());
    delete folder;
    EXPECT_EQ(node->removeChild(release), nullptr);
    EXPECT_EQ(project.configurationChild(QStringLiteral("Release")), nullptr);
    delete release;

    ProjectElement* common = named("configuration", "Common");
    node->replaceChild(debug, common);
    EXPECT_EQ(project.configurationChild(QStringLiteral("Debug")), nullptr);
    EXPECT_EQ(project.configurationChild(QStringLiteral("Common")), common);
    EXPECT_EQ(project.configurationCount(), 1);
    delete debug;

    // A new tag brings its kind, and the map follows it out.
    XMLElement* element = common;
    element->setName(duplicateString("folder", 6));
    EXPECT_STREQ(element->name(), "folder");
    EXPECT_TRUE(common->isFolder());
    EXPECT_EQ(project.configurationCount(), 0);
    element->setName(duplicateString("configuration", 13));
    EXPECT_EQ(project.configurationChild(QStringLiteral("Common")), common);

    // A configuration entered before its name was known moves to its name.
    ProjectElement* unnamed = new ProjectElement(QStringLiteral("configuration"));
    node->appendChild(unnamed);
    unnamed->setProperty(QStringLiteral("Name"), QStringLiteral("Late"));
    project.enterConfigurationChild(unnamed);
    EXPECT_EQ(project.configurationChild(QString()), nullptr);
    EXPECT_EQ(project.configurationChild(QStringLiteral("Late")), unnamed);
    EXPECT_EQ(project.configurationCount(), 2);
}

TEST(ProjectElement, FindPropertyValueGathersValues)
{
    ProjectElement element(QStringLiteral("project"));
    configuration(&element, QStringLiteral("Debug"))->setProperty(QStringLiteral("defines"), QStringLiteral("A"));
    QString value;
    EXPECT_FALSE(element.findPropertyValue(QStringLiteral("Release"), QStringLiteral("defines"), value, nullptr));
    EXPECT_FALSE(element.findPropertyValue(QStringLiteral("Debug"), QStringLiteral("other"), value, nullptr));
    EXPECT_TRUE(value.isEmpty());
    PropertyTrail trail;
    EXPECT_TRUE(element.findPropertyValue(QStringLiteral("Debug"), QStringLiteral("defines"), value, &trail));
    EXPECT_EQ(value, QStringLiteral("A"));
    value = QStringLiteral("B;C");
    EXPECT_TRUE(element.findPropertyValue(QStringLiteral("Debug"), QStringLiteral("defines"), value, &trail));
    EXPECT_EQ(value, QStringLiteral("A;B;C"));
    ASSERT_EQ(trail.size(), 2);
    EXPECT_EQ(trail[0].value, QStringLiteral("A"));
    EXPECT_EQ(trail[0].configuration, QStringLiteral("Debug"));
    EXPECT_EQ(trail[0].element, &element);
}

TEST(ProjectElement, ProjectDirectories)
{
    const struct {
        const char* value;
        const char* directory;
    } cases[] = {
        {nullptr, "/work/sol"},
        {"", "/work/sol"},
        {"sub/dir", "/work/sol/sub/dir"},
        {"/elsewhere/p", "/elsewhere/p"},
    };
    for (const auto& c : cases) {
        Tree tree;
        if (c.value)
            tree.setProjectDirectory(QString::fromLatin1(c.value));
        EXPECT_EQ(tree.project->directory(), QLatin1String(c.directory)) << (c.value ? c.value : "(none)");
        EXPECT_EQ(tree.project->filePath(), QLatin1String(c.directory));
        EXPECT_TRUE(tree.project->resolvedPath().isEmpty());
    }
    Tree tree;
    EXPECT_EQ(tree.system.solutionDirectory(), QStringLiteral("/work/sol"));
    EXPECT_EQ(tree.system.owningProjectDirectory(tree.solution), QStringLiteral("/work/sol"));
}

TEST(ProjectElement, FilePaths)
{
    const struct {
        const char* fileName;
        const char* path;
        bool inside;
    } cases[] = {
        {"main.c", "/work/sol/p/main.c", true},           {"src/deep/a.c", "/work/sol/p/src/deep/a.c", true},
        {"../shared/b.c", "/work/sol/shared/b.c", false}, {"/abs/c.c", "/abs/c.c", false},
        {"/work/sol/p/d.c", "/work/sol/p/d.c", true},
    };
    for (const auto& c : cases) {
        Tree tree;
        tree.setProjectDirectory(QStringLiteral("p"));
        ProjectElement* folder = child(tree.project, "folder", QStringLiteral("F"));
        ProjectElement* file = tree.file(folder, QString::fromLatin1(c.fileName));
        EXPECT_EQ(tree.system.elementFilePath(file, QStringLiteral("Debug")), QLatin1String(c.path)) << c.fileName;
        EXPECT_EQ(file->isInsideProject(), c.inside) << c.fileName;
        EXPECT_EQ(file->directory(), QStringLiteral("/work/sol/p"));
        EXPECT_TRUE(file->isPathResolved());
        EXPECT_EQ(file->name(), QFileInfo(QLatin1String(c.path)).fileName());
    }

    // A plain name is resolved once; a new name drops the cached path.
    Tree tree;
    ProjectElement* file = tree.file(tree.project, QStringLiteral("x.c"));
    EXPECT_EQ(tree.system.commonFilePath(file), QStringLiteral("/work/sol/x.c"));
    tree.setProjectDirectory(QStringLiteral("moved"));
    EXPECT_EQ(tree.system.commonFilePath(file), QStringLiteral("/work/sol/x.c"));
    file->setModified(false);
    file->setFileName(QStringLiteral("y.c"));
    EXPECT_FALSE(file->isModified());
    EXPECT_EQ(tree.system.commonFilePath(file), QStringLiteral("/work/sol/y.c"));

    // A file outside any project belongs to the solution's directory.
    ProjectElement* loose = tree.file(tree.solution, QStringLiteral("notes.txt"));
    EXPECT_EQ(tree.system.commonFilePath(loose), QStringLiteral("/work/sol/notes.txt"));
    EXPECT_EQ(tree.system.owningProjectDirectory(loose), QStringLiteral("/work/sol"));
}

TEST(ProjectElement, FileNamesWithMacrosResolvePerConfiguration)
{
    Tree tree;
    ProjectElement* file = tree.file(tree.project, QStringLiteral("out/$(Configuration)/gen.c"));
    EXPECT_EQ(tree.system.elementFilePath(file, QStringLiteral("Debug")), QStringLiteral("/work/sol/out/Debug/gen.c"));
    EXPECT_FALSE(file->isPathResolved());
    EXPECT_EQ(file->expandedFileName(), QStringLiteral("out/Debug/gen.c"));
    EXPECT_EQ(tree.system.elementFilePath(file, QStringLiteral("Release")),
              QStringLiteral("/work/sol/out/Release/gen.c"));
    EXPECT_TRUE(file->fileNameUsesMacros());
    EXPECT_EQ(file->name(), QStringLiteral("gen.c"));
}

TEST(ProjectElement, InheritedConfigurations)
{
    ProjectElement solution(QStringLiteral("solution"));
    configuration(&solution, QStringLiteral("Debug"))
        ->setProperty(QStringLiteral("inherited_configurations"), QStringLiteral("Common;;Base"));
    configuration(&solution, QStringLiteral("Release"))
        ->setProperty(QStringLiteral("inherited_configurations"), QString());
    configuration(&solution, QStringLiteral("Plain"));
    solution.updateInheritedConfigurations();
    EXPECT_EQ(solution.inheritedConfigurations(QStringLiteral("Debug")),
              (QStringList{QStringLiteral("Common"), QStringLiteral("Base")}));
    EXPECT_TRUE(solution.inheritedConfigurationMap().contains(QStringLiteral("Release")));
    EXPECT_FALSE(solution.inheritedConfigurationMap().contains(QStringLiteral("Plain")));
    EXPECT_TRUE(solution.inheritedConfigurations(QStringLiteral("Missing")).isEmpty());
}

TEST(ProjectElement, ClearModifiedAndImportedSolutions)
{
    Tree tree;
    ProjectElement* imported = child(tree.solution, "solution", QStringLiteral("Lib"));
    imported->setImported(true);
    ProjectElement* inner = child(imported, "project", QStringLiteral("Q"));
    tree.system.clearModified(tree.solution, false);
    EXPECT_FALSE(tree.solution->isModified());
    EXPECT_FALSE(tree.project->isModified());
    EXPECT_TRUE(imported->isModified());
    EXPECT_TRUE(inner->isModified());
    tree.system.clearModified(tree.solution, true);
    EXPECT_FALSE(imported->isModified());
    EXPECT_FALSE(inner->isModified());
}

} // namespace
