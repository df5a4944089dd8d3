#include "ConfigurationNames.h"
#include "TestProjectSystem.h"
#include "project/model/ProjectSystem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// Solution S with project P in p/ and the file src/main.tar.gz in folder F.
struct Workspace {
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* solution;
    ProjectElement* project;
    ProjectElement* folder;
    ProjectElement* file;

    Workspace()
    {
        solution = system.createSolution(QStringLiteral("S"), dir.path());
        project = system.createProject(solution, QStringLiteral("P"), path("p"), QStringLiteral("Executable"));
        folder = system.addFolder(project, QStringLiteral("F"), QString());
        file = system.addFile(folder, QStringLiteral("src/main.tar.gz"));
    }
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    void setIntermediate(ProjectElement* element, const QString& value)
    {
        system.setProperty(element, QStringLiteral("build_intermediate_directory"), kCommon, value);
    }
};

TEST(ElementOperations, IntermediateDirectory)
{
    Workspace w;
    // An absolute value, macros expanded, is taken as it is and created.
    w.setIntermediate(w.project, w.path("obj/$(ProjectName)"));
    EXPECT_EQ(w.system.intermediateDirectory(w.project, QStringLiteral("Debug")), w.path("obj/P"));
    EXPECT_TRUE(QFileInfo(w.path("obj/P")).isDir());

    // A relative value lies below the element's own path.
    w.setIntermediate(w.project, QStringLiteral("$(Configuration)/Obj"));
    EXPECT_EQ(w.system.intermediateDirectory(w.project, QStringLiteral("Debug")), w.path("p/Debug/Obj"));
    EXPECT_TRUE(QFileInfo(w.path("p/Debug/Obj")).isDir());
    EXPECT_EQ(w.system.intermediateFilePath(w.project, QStringLiteral("Release"), QStringLiteral("main.d")),
              w.path("p/Release/Obj/main.d"));
    EXPECT_TRUE(QFileInfo(w.path("p/Release/Obj")).isDir());
    EXPECT_FALSE(QFileInfo::exists(w.path("p/Release/Obj/main.d")));
    EXPECT_EQ(w.system.intermediateDirectory(w.file, QStringLiteral("Debug")), w.path("p/Debug/Obj"));

    // No value: the element's own path, nothing created.
    w.setIntermediate(w.project, QString());
    const QStringList before = QDir(w.path("p")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(w.system.intermediateDirectory(w.project, QStringLiteral("Debug")), w.path("p"));
    // A file keeps its intermediate files in its project's directory.
    EXPECT_EQ(w.system.intermediateDirectory(w.file, QStringLiteral("Debug")), w.path("p"));
    EXPECT_EQ(QDir(w.path("p")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST(ElementOperations, IntermediateDirectoryWithoutElement)
{
    QTemporaryDir dir;
    TestProjectSystem system;
    // The default is relative: without an element there is no base for it,
    // and nothing is created anywhere.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(system.intermediateDirectory(nullptr, QStringLiteral("Debug")), QString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QDir::setCurrent(previous);
}

TEST(ElementOperations, HiddenFlag)
{
    Workspace w;
    const struct {
        const char* value;
        bool hidden;
    } cases[] = {{"Yes", true}, {"yes", false}, {"No", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        w.folder->removeProperty(QStringLiteral("hidden"));
        if (c.value)
            w.folder->setProperty(QStringLiteral("hidden"), QLatin1String(c.value));
        EXPECT_EQ(w.system.isHiddenElement(w.folder), c.hidden) << (c.value ? c.value : "(none)");
    }
    EXPECT_FALSE(w.system.isHiddenElement(nullptr));
    // A per-configuration value does not count.
    w.folder->removeProperty(QStringLiteral("hidden"));
    w.system.setProperty(w.folder, QStringLiteral("hidden"), kCommon, QStringLiteral("Yes"));
    EXPECT_FALSE(w.system.isHiddenElement(w.folder));

    int changes = 0;
    QObject::connect(&w.system, &ProjectSystem::propertyChanged, [&changes] { ++changes; });
    const int history = w.system.changeHistory.size();
    w.system.clearModified(w.solution, true);
    w.system.setHidden(w.folder, true);
    EXPECT_TRUE(w.system.isHiddenElement(w.folder));
    EXPECT_TRUE(w.folder->isModified());
    w.system.setHidden(w.folder, false);
    EXPECT_EQ(w.folder->property(QStringLiteral("hidden")), QStringLiteral("No"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(w.system.changeHistory.size(), history);
}

TEST(ElementOperations, ConfigurationSettings)
{
    Workspace w;
    // The project's "Common" child counts for the project itself; a fresh
    // folder has none.
    EXPECT_TRUE(w.system.hasConfigurationSettings(w.project));
    EXPECT_FALSE(w.system.hasConfigurationSettings(w.folder));
    EXPECT_FALSE(w.system.hasConfigurationSettingsBelow(w.folder));
    EXPECT_FALSE(w.system.hasConfigurationSettings(w.file));

    w.system.setProperty(w.file, QStringLiteral("c_flags"), QStringLiteral("Debug"), QStringLiteral("-g"));
    EXPECT_TRUE(w.system.hasConfigurationSettings(w.file));
    EXPECT_FALSE(w.system.hasConfigurationSettings(w.folder));
    EXPECT_TRUE(w.system.hasConfigurationSettingsBelow(w.folder));
    EXPECT_FALSE(w.system.hasConfigurationSettings(w.solution));
    EXPECT_TRUE(w.system.hasConfigurationSettingsBelow(w.solution));
}

TEST(ElementOperations, StripFolderFileNames)
{
    Workspace w;
    ProjectElement* inner = w.system.addFolder(w.folder, QStringLiteral("Inner"), QString());
    w.folder->setFileName(QStringLiteral("f"));
    inner->setFileName(QStringLiteral("f/inner"));
    w.folder->setModified(true);
    EXPECT_EQ(w.system.findElementByPath(w.solution, kCommon, w.path("p/f/inner")), inner);
    w.system.clearModified(w.solution, true);
    w.folder->setModified(true);

    w.system.stripSolutionFolderFileNames();
    EXPECT_FALSE(w.folder->hasProperty(QStringLiteral("file_name")));
    EXPECT_FALSE(inner->hasProperty(QStringLiteral("file_name")));
    EXPECT_FALSE(w.folder->isModified());
    EXPECT_FALSE(inner->isPathResolved());
    EXPECT_EQ(w.file->fileName(), QStringLiteral("src/main.tar.gz"));
    EXPECT_FALSE(w.system.isModified(w.solution, true));
    EXPECT_EQ(w.system.findElementByPath(w.solution, kCommon, w.path("p/f/inner")), nullptr);
}

TEST(ElementOperations, ForwardingOperations)
{
    Workspace w;
    const QString debug = QStringLiteral("Debug");
    EXPECT_EQ(w.system.elementTypeName(nullptr), QString());
    EXPECT_EQ(w.system.elementTypeName(w.solution), QStringLiteral("Solution"));
    EXPECT_EQ(w.system.elementTypeName(w.project->configurationChild(kCommon)), QStringLiteral("Configuration"));
    EXPECT_EQ(w.system.elementTypeName(w.folder), QStringLiteral("Folder"));
    EXPECT_EQ(w.system.elementTypeName(w.file), QStringLiteral("File"));
    EXPECT_EQ(w.system.elementFileName(nullptr), QString());
    EXPECT_EQ(w.system.elementFileName(w.file), QStringLiteral("src/main.tar.gz"));
    EXPECT_TRUE(w.system.elementPropertyNames(nullptr).isEmpty());
    EXPECT_EQ(w.system.elementPropertyNames(w.file), QStringList{"file_name"});

    EXPECT_EQ(w.system.expandedFileName(w.file, debug), QStringLiteral("src/main.tar.gz"));
    EXPECT_EQ(w.system.absoluteFilePath(w.file, debug), w.path("p/src/main.tar.gz"));
    EXPECT_EQ(w.system.resolvedFileName(w.file, debug), QStringLiteral("main.tar.gz"));
    EXPECT_EQ(w.system.filePathPart(w.file, debug, 0), QStringLiteral("main"));
    EXPECT_EQ(w.system.filePathPart(w.file, debug, 1), QStringLiteral("main.tar"));
    EXPECT_EQ(w.system.fileExtension(w.file, debug, 0), QStringLiteral("gz"));
    EXPECT_EQ(w.system.fileExtension(w.file, debug, 1), QStringLiteral("tar.gz"));
    EXPECT_TRUE(w.system.isInsideProjectDirectory(w.file, debug));

    // A new name without the modified mark, and the cache dropped.
    w.system.clearModified(w.solution, true);
    w.system.setElementFileName(w.file, QStringLiteral("../outside.c"), false);
    EXPECT_FALSE(w.file->isModified());
    EXPECT_EQ(w.system.absoluteFilePath(w.file, debug), w.path("outside.c"));
    EXPECT_FALSE(w.system.isInsideProjectDirectory(w.file, debug));
    w.system.setElementFileName(w.file, QStringLiteral("x.c"), true);
    EXPECT_TRUE(w.file->isModified());

    w.system.setElementName(w.folder, QStringLiteral("G"));
    EXPECT_EQ(w.folder->name(), QStringLiteral("G"));

    QString value;
    w.system.setProperty(w.file, QStringLiteral("c_flags"), debug, QStringLiteral("-g"));
    EXPECT_TRUE(w.system.findPropertyValue(w.file, debug, QStringLiteral("c_flags"), value, nullptr));
    EXPECT_EQ(value, QStringLiteral("-g"));
    EXPECT_FALSE(w.system.findPropertyValue(w.file, kCommon, QStringLiteral("c_flags"), value, nullptr));
    EXPECT_EQ(w.system.configurationChild(w.file, debug), w.file->configurationChild(debug));
    EXPECT_EQ(w.system.configurationChild(w.file, QStringLiteral("Release")), nullptr);

    ProjectElement* configuration = w.system.createElement(QStringLiteral("configuration"));
    ASSERT_TRUE(configuration->isConfiguration());
    configuration->setName(QStringLiteral("Release"));
    w.system.clearModified(w.solution, true);
    w.system.appendChild(w.folder, configuration);
    EXPECT_TRUE(w.folder->isModified());
    EXPECT_EQ(w.system.configurationChild(w.folder, QStringLiteral("Release")), configuration);
    w.system.removeChild(w.folder, configuration);
    EXPECT_EQ(w.system.configurationChild(w.folder, QStringLiteral("Release")), nullptr);
    w.system.deleteElement(configuration);
    w.system.deleteElement(nullptr);

    EXPECT_FALSE(w.system.isImportedSolution(w.solution));
    int item = 0;
    EXPECT_EQ(w.system.viewItem(w.file), nullptr);
    w.system.setViewItem(w.file, &item);
    EXPECT_EQ(w.system.viewItem(w.file), &item);
    w.system.setCachedFileKind(w.file, QStringLiteral("C"));
    EXPECT_EQ(w.system.cachedFileKind(w.file), QStringLiteral("C"));
    EXPECT_EQ(ProjectSystem::directoryOrDot(QString()), QStringLiteral("."));
    EXPECT_EQ(ProjectSystem::directoryOrDot(QStringLiteral("src")), QStringLiteral("src"));
}

TEST(ElementOperations, ReplaceInPropertyValues)
{
    Workspace w;
    w.file->setProperty(QStringLiteral("Name"), QStringLiteral("old old"));
    w.file->setProperty(QStringLiteral("old"), QStringLiteral("Old old"));
    w.system.clearModified(w.solution, true);
    w.system.replaceInPropertyValues(w.file, QStringLiteral("old"), QStringLiteral("new"));
    EXPECT_EQ(w.file->property(QStringLiteral("Name")), QStringLiteral("new new"));
    EXPECT_EQ(w.file->property(QStringLiteral("old")), QStringLiteral("Old new"));
    EXPECT_EQ(w.file->propertyNames(), (QStringList{"Name", "file_name", "old"}));
    EXPECT_FALSE(w.file->isModified());
    w.file->setModified(true);
    w.system.replaceInPropertyValues(w.file, QStringLiteral("new"), QStringLiteral("x"));
    EXPECT_TRUE(w.file->isModified());
}

} // namespace
