#include "LookupTestSupport.h"
#include "project/options/ConfigurationSets.h"

namespace {

class ConfigurationSetsTest : public LookupTest {
protected:
    QStringList names(const char* fixture, int flags, const char* element = nullptr)
    {
        system.open(QLatin1String(fixture));
        return configurationNames(&system, element ? system.find(QLatin1String(element)) : nullptr, flags);
    }
};

QStringList setTexts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QLatin1String(item));
    return list;
}

TEST_F(ConfigurationSetsTest, ConfigurationNamesByFlags)
{
    const struct {
        const char* fixture;
        int flags;
        const char* element;
        QStringList expected;
    } cases[] = {
        {"configurations.qvProject", 4, nullptr, setTexts({"Debug", "Release"})},
        {"configurations.qvProject", 5, nullptr, setTexts({"Common", "Debug", "Release"})},
        {"configurations.qvProject", 2, nullptr, setTexts({"Old"})},
        {"configurations.qvProject", 3, nullptr, setTexts({"Common", "Old"})},
        {"configurations.qvProject", 6, nullptr, setTexts({"Debug", "Old", "Release"})},
        {"configurations.qvProject", 0, nullptr, setTexts({"Common"})},
        {"configurations.qvProject", 4, "main.c", setTexts({"Debug", "Release"})},
        {"other-platform.qvProject", 4, nullptr, setTexts({"Common"})},
        {"other-platform.qvProject", 5, nullptr, setTexts({"Common"})},
        {"common-only.qvProject", 4, nullptr, setTexts({"Common"})},
        {"common-only.qvProject", 5, nullptr, setTexts({"Common"})},
        {"common-only.qvProject", 2, nullptr, setTexts({"Common"})},
        // Sorted by character codes; only "Yes" hides a configuration here.
        {"letter-case.qvProject", 4, nullptr,
         setTexts({"Alpha", "Private", "Quiet", "Release", "Release Flash", "Release RAM", "debug"})},
        {"letter-case.qvProject", 5, nullptr,
         setTexts({"Alpha", "Common", "Private", "Quiet", "Release", "Release Flash", "Release RAM", "debug"})},
        {"letter-case.qvProject", 2, nullptr, setTexts({"Common"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(c.fixture, c.flags, c.element), c.expected) << c.fixture << " flags " << c.flags;
}

TEST_F(ConfigurationSetsTest, ConfigurationNamesWithoutSolution)
{
    EXPECT_EQ(configurationNames(&system, nullptr, 4), setTexts({"Common"}));
    ProjectElement loose(QStringLiteral("project"));
    addConfigurationElement(&loose, QStringLiteral("Debug"));
    EXPECT_EQ(configurationNames(&system, &loose, 4), setTexts({"Common"}));
    // The process's project system serves the short form.
    system.open(QStringLiteral("configurations.qvProject"));
    EXPECT_EQ(configurationNames(nullptr, 4), setTexts({"Debug", "Release"}));
}

TEST_F(ConfigurationSetsTest, CollectAppendsOnlyNewNames)
{
    ProjectElement* solution = system.open(QStringLiteral("configurations.qvProject"));
    QStringList list = setTexts({"Release", "Zeta"});
    system.collectConfigurationNames(solution, list, 4);
    EXPECT_EQ(list, setTexts({"Release", "Zeta", "Debug"}));
}

TEST_F(ConfigurationSetsTest, BatchBuildExpansion)
{
    ProjectElement* solution = system.open(QStringLiteral("letter-case.qvProject"));
    ProjectElement* project =
        system.createProject(solution, QStringLiteral("App"), QStringLiteral("/tmp"), QStringLiteral("Executable"));
    const struct {
        const char* value;
        QStringList expected;
    } cases[] = {
        {"release", setTexts({"Release"})},
        {"Release;release", setTexts({"Release", "Release"})},
        {"R*", setTexts({"Release", "Release Flash", "Release RAM"})},
        {"r*", setTexts({})},
        {"Release ???", setTexts({})},
        {"Release ???*", setTexts({"Release Flash", "Release RAM"})},
        {"Release [F]*;Alpha", setTexts({"Release Flash", "Alpha"})},
        {"Common", setTexts({"Common"})},
        {"Common;Alpha", setTexts({"Alpha"})},
        {"Missing;;Alpha", setTexts({"Alpha"})},
        {"", setTexts({})},
    };
    for (const auto& c : cases) {
        system.setProperty(project, QStringLiteral("batch_build_configurations"), QStringLiteral("Common"),
                           QLatin1String(c.value));
        EXPECT_EQ(expandBatchBuildConfigurations(&system, project, QStringLiteral("Alpha")), c.expected) << c.value;
    }
}

TEST_F(ConfigurationSetsTest, AddAndDeleteConfigurationElements)
{
    ProjectElement* solution = system.open(QStringLiteral("inheritance.qvProject"));
    ProjectElement* project = system.find(QStringLiteral("App"));
    ProjectElement* file = system.find(QStringLiteral("main.c"));
    solution->setModified(false);

    ProjectElement* added = addConfigurationElement(solution, QStringLiteral("Added"));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->isConfiguration());
    EXPECT_EQ(added->property(QStringLiteral("Name")), QStringLiteral("Added"));
    EXPECT_TRUE(added->isModified());
    EXPECT_TRUE(solution->isModified());
    EXPECT_EQ(solution->childElements().last(), added);
    EXPECT_EQ(solution->findChildByName(QStringLiteral("Added")), added);
    EXPECT_EQ(addConfigurationElement(nullptr, QStringLiteral("Added")), nullptr);

    ASSERT_NE(file->findChildByName(QStringLiteral("Debug")), nullptr);
    deleteConfigurationElements(&system, solution, QStringLiteral("Debug"));
    EXPECT_EQ(solution->findChildByName(QStringLiteral("Debug")), nullptr);
    EXPECT_EQ(file->findChildByName(QStringLiteral("Debug")), nullptr);
    EXPECT_NE(file->findChildByName(QStringLiteral("Release")), nullptr);
    EXPECT_NE(project->findChildByName(QStringLiteral("Flash")), nullptr);
    EXPECT_NE(solution->findChildByName(QStringLiteral("Flash Debug")), nullptr);
    EXPECT_FALSE(system.configurationExists(file, QStringLiteral("Debug")));
}

TEST_F(ConfigurationSetsTest, SetInheritedConfigurations)
{
    ProjectElement* solution = system.open(QStringLiteral("inheritance.qvProject"));
    ProjectElement* file = system.find(QStringLiteral("main.c"));
    QList<ProjectElement*> changed;
    QObject::connect(&system, &ProjectSystem::configurationsChanged,
                     [&changed](ProjectElement* element) { changed.append(element); });

    // The same list in the same order changes nothing.
    ProjectElement* flashDebug = solution->findChildByName(QStringLiteral("Flash Debug"));
    flashDebug->setModified(false);
    system.setInheritedConfigurations(file, QStringLiteral("Flash Debug"), setTexts({"Debug", "Flash"}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(flashDebug->isModified());

    system.setInheritedConfigurations(file, QStringLiteral("Flash Debug"), setTexts({"Flash", "Debug"}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0), solution);
    EXPECT_EQ(flashDebug->property(QStringLiteral("inherited_configurations")), QStringLiteral("Flash;Debug"));
    EXPECT_TRUE(flashDebug->isModified());
    EXPECT_EQ(solutionInheritedConfigurations(file, QStringLiteral("Flash Debug")), setTexts({"Flash", "Debug"}));

    // A configuration the solution does not have yet is created.
    system.setInheritedConfigurations(file, QStringLiteral("New"), setTexts({"Release"}));
    ProjectElement* created = solution->findChildByName(QStringLiteral("New"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->property(QStringLiteral("inherited_configurations")), QStringLiteral("Release"));
    EXPECT_EQ(changed.count(), 2);
    PropertyClass shadowed(QStringLiteral("shadowed"), PropertyClass::String, QStringLiteral("Code"),
                           QStringLiteral("Options"), QStringLiteral("Shadowed"), QString(), QStringLiteral("none"), 0);
    EXPECT_EQ(system.inheritedPropertyValue(solution, &shadowed, QStringLiteral("New"), nullptr),
              QStringLiteral("none"));
}

TEST_F(ConfigurationSetsTest, SmallHelpers)
{
    ProjectElement* solution = system.open(QStringLiteral("letter-case.qvProject"));
    ProjectElement* debug = solution->findChildByName(QStringLiteral("debug"));
    ProjectElement* quiet = solution->findChildByName(QStringLiteral("Quiet"));
    ProjectElement* privateOne = solution->findChildByName(QStringLiteral("Private"));
    ProjectElement project(QStringLiteral("project"));

    const struct {
        const ProjectElement* element;
        bool isSolution, isConfiguration, isPublic, isPrivate;
    } cases[] = {
        {solution, true, false, true, true},    {debug, false, true, true, false},
        {quiet, false, true, false, true},      {privateOne, false, true, false, true},
        {&project, false, false, false, false}, {nullptr, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSolutionElement(c.element), c.isSolution);
        EXPECT_EQ(isConfigurationElement(c.element), c.isConfiguration);
        EXPECT_EQ(isPublicConfiguration(c.element), c.isPublic);
        EXPECT_EQ(isPrivateConfiguration(c.element), c.isPrivate);
    }

    EXPECT_FALSE(ProjectElement::hasOwnProperty(nullptr, QStringLiteral("Name")));
    ProjectElement::setOwnProperty(nullptr, QStringLiteral("Name"), QStringLiteral("x"));
    ProjectElement::setOwnProperty(&project, QStringLiteral("Name"), QStringLiteral("Tool"));
    EXPECT_TRUE(ProjectElement::hasOwnProperty(&project, QStringLiteral("Name")));
    EXPECT_TRUE(project.isModified());
    EXPECT_EQ(elementNameOrEmpty(&project), QStringLiteral("Tool"));
    EXPECT_TRUE(elementNameOrEmpty(nullptr).isEmpty());
    EXPECT_TRUE(solutionInheritedConfigurations(nullptr, QStringLiteral("Debug")).isEmpty());
}

} // namespace
