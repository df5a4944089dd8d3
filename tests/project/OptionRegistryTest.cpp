/*
 * Exercises the registry of option definitions, the expansion of macros in option values and the
 * adding of project dependencies. The fixture builds a small tree by hand and points the global
 * macro table at its own, so expansion depends only on values set here. Tests store values
 * directly in configuration children and then read them back through the system, which resolves
 * the configuration first and expands macros afterwards. A counter on the system's change signal,
 * together with its change history, shows which calls really altered something.
 */
#include "TestProjectSystem.h"
#include "project/macros/MacroTable.h"
#include "project/options/OptionRegistry.h"

#include <gtest/gtest.h>

namespace {

// A solution S with configurations Common, Debug and Release and a project P
// in /work/p holding main.c; the system macro Tools is "/opt/tools".
class OptionRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The global table is swapped for the fixture's own and remembered, since code outside the
        // tests reads it through this pointer.
        savedTable = systemMacroTable;
        systemMacroTable = &table;
        table.systemMacros.insert(QStringLiteral("Tools"), QStringLiteral("/opt/tools"));
        solution = add(nullptr, "solution", "S");
        system.solutionElement = solution;
        add(solution, "configuration", "Common");
        add(solution, "configuration", "Debug");
        add(solution, "configuration", "Release");
        project = add(solution, "project", "P");
        add(project, "configuration", "Common")
            ->setProperty(QStringLiteral("project_directory"), QStringLiteral("/work/p"));
        // Built without the helper below, because a file is given a file name instead of a name.
        file = new ProjectElement(QStringLiteral("file"));
        file->setFileName(QStringLiteral("main.c"));
        project->appendChild(file);
        // Called once the configurations are in place, so that the inheritance lists are derived
        // from the complete set.
        solution->updateInheritedConfigurations();
        // Connected after the tree is built, so the counter starts at zero for the test. The
        // lambda holds this fixture, and the connection ends with the system, which is a member of
        // it.
        QObject::connect(&system, &ProjectSystem::propertyChanged,
                         [this](ProjectElement*, const QString&, const PropertyClass*) { ++signalCount; });
    }
    // Must run before the fixture goes away, as the global pointer would otherwise keep the
    // address of a destroyed table.
    void TearDown() override { systemMacroTable = savedTable; }

    // With a null parent the new element stays a root, which is how the solution is made.
    // Otherwise it is appended last, so the order of calls is the order of the children.
    static ProjectElement* add(ProjectElement* parent, const char* tag, const char* name)
    {
        ProjectElement* created = new ProjectElement(QString::fromLatin1(tag));
        created->setName(QString::fromLatin1(name));
        if (parent)
            parent->appendChild(created);
        return created;
    }
    // Writes into the configuration child directly, creating it when it is missing. This bypasses
    // the system's own way of changing values, so it adds nothing to the change history or the
    // signal count.
    void set(ProjectElement* element, const char* configuration, const PropertyClass* definition, const char* value)
    {
        ProjectElement* child = element->configurationChild(QString::fromLatin1(configuration));
        if (!child)
            child = add(element, "configuration", configuration);
        child->setProperty(definition->name(), QString::fromLatin1(value));
    }

    MacroTable table;
    MacroTable* savedTable = nullptr;
    TestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* file = nullptr;
    int signalCount = 0;
};

// A list in which nothing needs expanding comes back sharing its data with the input, which spares
// a copy. As soon as one entry changes, a separate list is built and the input stays as it was.
TEST_F(OptionRegistryTest, ExpandMacrosInListSharesAListWithoutMacros)
{
    const QStringList plain{QStringLiteral("inc"), QStringLiteral("/usr/include")};
    const QStringList same = system.expandMacrosInList(file, plain, QStringLiteral("Debug"));
    EXPECT_TRUE(same.isSharedWith(plain));

    // One entry for each source: plain text stays, ProjectDir comes from the project's Common,
    // Tools from the system table, and the unknown name gives the text after its colon,
    // "fallback".
    const QStringList mixed{QStringLiteral("inc"), QStringLiteral("$(ProjectDir)/src"), QStringLiteral("$(Tools)/x"),
                            QStringLiteral("$(Unknown:fallback)")};
    const QStringList expanded = system.expandMacrosInList(file, mixed, QStringLiteral("Debug"));
    EXPECT_FALSE(expanded.isSharedWith(mixed));
    EXPECT_EQ(expanded, QStringList({"inc", "/work/p/src", "/opt/tools/x", "fallback"}));
    EXPECT_TRUE(system.expandMacrosInList(file, QStringList(), QStringLiteral("Debug")).isEmpty());
}

// Macros passed by the caller win over those of the element. ProjectName first gives "P" from the
// project, then "Q" once the map contains that name too.
TEST_F(OptionRegistryTest, ExtraMacrosOverrideTheElementsOwn)
{
    set(project, "Debug", system.builtin.stage_command, "$(ProjectName) $(TargetPath) $(Tools)");
    MacroMap extra;
    extra.insert(QStringLiteral("TargetPath"), QStringLiteral("out/app.elf"));
    EXPECT_EQ(
        system.expandedPropertyValueWithMacros(file, system.builtin.stage_command, QStringLiteral("Debug"), extra),
        QStringLiteral("P out/app.elf /opt/tools"));
    extra.insert(QStringLiteral("ProjectName"), QStringLiteral("Q"));
    EXPECT_EQ(
        system.expandedPropertyValueWithMacros(file, system.builtin.stage_command, QStringLiteral("Debug"), extra),
        QStringLiteral("Q out/app.elf /opt/tools"));
    // Release does not see Debug's value; the default is expanded like any value.
    EXPECT_EQ(
        system.expandedPropertyValueWithMacros(file, system.builtin.stage_command, QStringLiteral("Release"), extra),
        QStringLiteral("cp \"main.c\" \"$(StageOutputFilePath)\""));
}

// Debug inherits Release, and Release inherits both Debug and itself. Each lookup must end,
// whether or not it finds a value on the way.
TEST_F(OptionRegistryTest, CyclicInheritedConfigurationsEndTheLookup)
{
    solution->configurationChild(QStringLiteral("Debug"))
        ->setProperty(QStringLiteral("inherited_configurations"), QStringLiteral("Release"));
    solution->configurationChild(QStringLiteral("Release"))
        ->setProperty(QStringLiteral("inherited_configurations"), QStringLiteral("Debug;Release"));
    // Needed after both edits, so that the lookups below work with the new lists and not with
    // those made in SetUp.
    solution->updateInheritedConfigurations();
    set(project, "Release", system.builtin.stage_command, "$(Tools)/stage");
    // The project has no value under Debug, so the one stored under Release is reached by
    // inheritance, and its macro is expanded last.
    EXPECT_EQ(
        system.expandedPropertyValueWithMacros(file, system.builtin.stage_command, QStringLiteral("Debug"), MacroMap()),
        QStringLiteral("/opt/tools/stage"));
    EXPECT_EQ(expandedPropertyValue(file, system.builtin.stage_command, QStringLiteral("Release")),
              QStringLiteral("/opt/tools/stage"));
    // Nothing is stored for this option, so the search goes round the cycle and reaches the
    // default. Comparing with the raw default works only while that default has nothing to expand.
    EXPECT_EQ(expandedPropertyValue(file, system.builtin.stage_post_build_command, QStringLiteral("Debug")),
              system.builtin.stage_post_build_command->defaultValue());
}

// Removal takes the definition out of the name index but does not destroy it, so the same pointer
// can be added again. Removing it twice, or removing null, has no effect.
TEST_F(OptionRegistryTest, RemovePropertyClassKeepsTheDefinition)
{
    PropertyClass* quietly = system.builtin.build_quietly;
    ASSERT_EQ(system.findPropertyClass(QStringLiteral("build_quietly")), quietly);
    system.removePropertyClass(quietly);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("build_quietly")), nullptr);
    EXPECT_EQ(quietly->name(), QStringLiteral("build_quietly"));
    system.removePropertyClass(quietly);
    system.removePropertyClass(nullptr);
    system.addPropertyClass(quietly);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("build_quietly")), quietly);
}

// Adds the definitions of one page to a list that may already have entries. Zeta is there
// beforehand and keeps its first place, although alpha sorts before it. The page name is matched
// with case, so "probe" is a different page, and an unknown page adds nothing.
TEST_F(OptionRegistryTest, CollectPageOptionsInNameOrderWithoutRepeats)
{
    PropertyClass zeta(QStringLiteral("zeta_option"), PropertyClass::String, QStringLiteral("Probe"), QString(),
                       QStringLiteral("Zeta"), QString(), QString(), 0);
    PropertyClass alpha(QStringLiteral("alpha_option"), PropertyClass::String, QStringLiteral("Probe"), QString(),
                        QStringLiteral("Alpha"), QString(), QString(), 0);
    PropertyClass other(QStringLiteral("beta_option"), PropertyClass::String, QStringLiteral("probe"), QString(),
                        QStringLiteral("Beta"), QString(), QString(), 0);
    system.addPropertyClass(&zeta);
    system.addPropertyClass(&alpha);
    system.addPropertyClass(&other);

    PropertyClassList list;
    list.append(&zeta);
    system.collectPageOptions(QStringLiteral("Probe"), list);
    EXPECT_EQ(list, (QList<PropertyClass*>{&zeta, &alpha}));
    system.collectPageOptions(QStringLiteral("Probe"), list);
    EXPECT_EQ(list.size(), 2);
    system.collectPageOptions(QStringLiteral("No Such Page"), list);
    EXPECT_EQ(list.size(), 2);
    // The definitions are locals of this test, so the system must give up its pointers to them
    // before they go out of scope.
    for (PropertyClass* definition : {&zeta, &alpha, &other})
        system.removePropertyClass(definition);
}

// Two definitions that share a name are still two entries, as only the same pointer counts as a
// repeat.
TEST_F(OptionRegistryTest, AppendUniqueComparesIdentity)
{
    PropertyClass first(QStringLiteral("same"), PropertyClass::String, 0);
    PropertyClass second(QStringLiteral("same"), PropertyClass::String, 0);
    PropertyClassList list;
    appendUniquePropertyClass(list, &first);
    appendUniquePropertyClass(list, &first);
    appendUniquePropertyClass(list, &second);
    EXPECT_EQ(list, (QList<PropertyClass*>{&first, &second}));
}

// The new name is appended to the project's own list for that configuration, unless it is there
// already. Each real change gives one history entry and one signal.
TEST_F(OptionRegistryTest, AddProjectDependencyAppendsMissingNamesOnly)
{
    const QString debug = QStringLiteral("Debug");
    system.addProjectDependency(project, debug, QStringLiteral("Lib"));
    EXPECT_EQ(system.ownPropertyValue(project, system.builtin.project_dependencies, debug), QStringLiteral("Lib"));
    EXPECT_EQ(system.changeHistory.size(), 1);
    EXPECT_EQ(signalCount, 1);

    set(project, "Debug", system.builtin.project_dependencies, "Lib;;Boot");
    system.addProjectDependency(project, debug, QStringLiteral("Boot"));
    system.addProjectDependency(project, debug, QStringLiteral("Lib"));
    EXPECT_EQ(system.ownPropertyValue(project, system.builtin.project_dependencies, debug),
              QStringLiteral("Lib;;Boot"));
    EXPECT_EQ(system.changeHistory.size(), 1);

    // Names are compared with case, so "lib" is missing although "Lib" is present.
    system.addProjectDependency(project, debug, QStringLiteral("lib"));
    EXPECT_EQ(system.ownPropertyValue(project, system.builtin.project_dependencies, debug),
              QStringLiteral("Lib;;Boot;lib"));
    EXPECT_EQ(system.changeHistory.size(), 2);
    // The newest change is at the front of the history; the entry for the first call would have no
    // "Lib;;Boot" to report.
    EXPECT_EQ(system.changeHistory.first()->previousValue, QStringLiteral("Lib;;Boot"));
    EXPECT_EQ(signalCount, 2);

    // Only the project's own value for the configuration counts.
    set(project, "Common", system.builtin.project_dependencies, "Shared");
    system.addProjectDependency(project, QStringLiteral("Release"), QStringLiteral("Shared"));
    EXPECT_EQ(system.ownPropertyValue(project, system.builtin.project_dependencies, QStringLiteral("Release")),
              QStringLiteral("Shared"));
    system.addProjectDependency(nullptr, debug, QStringLiteral("X"));
    // Three calls changed something: "Lib", "lib" and the "Shared" for Release. The call with a
    // null project is ignored.
    EXPECT_EQ(signalCount, 3);
}

} // namespace
