/*
 * Checks how property values read, write, inherit and record options on a small solution tree that
 * is built anew for each test. The fixture assembles the tree, refreshes its inheritance, empties
 * the change history and only then connects to the system's signals, so a test sees its own edits
 * and not those of the setup. A test binds a value object to an option, a configuration and an
 * element, writes through it, and compares the stored properties, the history and the collected
 * signals. The later value classes reach past their element: they make paths stale or create, hide
 * and delete configurations of the solution.
 */
#include "TestProjectSystem.h"
#include "project/macros/MacroTable.h"
#include "project/options/ProjectPropertyValue.h"

#include <QObject>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Upper-cases values into its linked option; "None" has no canonical form.
class UpperCaseClass : public PropertyClass {
public:
    UpperCaseClass()
        : PropertyClass(QStringLiteral("arm_core"), PropertyClass::String, QStringLiteral("Code"), QString(),
                        QStringLiteral("Core"), QString(), QStringLiteral("None"), 0)
    {
    }
    // Returning false leaves the derived text untouched, and the caller then leaves the linked
    // option as it was. For "cortex-m4" the derived text is "CORTEX-M4".
    bool canonicalValue(const QString& value, QString& derived) const override
    {
        if (value == QLatin1String("None"))
            return false;
        derived = value.toUpper();
        return true;
    }
};

// A solution with configurations Common, Debug, Release and a hidden Old, a
// project P with a folder F (holding folder G with file b.c) and file a.c.
class ProjectPropertyValueTest : public testing::Test, protected TreeBuilding {
protected:
    void SetUp() override
    {
        // The table is made only when none exists yet, and the fixture does not delete it.
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        solution = element("solution", "S");
        system.solutionElement = solution;
        configuration(solution, "Common")->setProperty(QStringLiteral("Platform"), system.platformName());
        configuration(solution, "Debug");
        configuration(solution, "Release");
        // The hidden property is what sorts Old into the private list and keeps it out of the
        // public one.
        configuration(solution, "Old")->setProperty(QStringLiteral("hidden"), QStringLiteral("Yes"));
        project = child(solution, element("project", "P"));
        configuration(project, "Common")->setProperty(QStringLiteral("project_directory"), QStringLiteral("/work/p"));
        // Only the project's Release sets this option. So a.c inherits Yes in Release, while Debug
        // finds no value anywhere and falls back to the default.
        configuration(project, "Release")->setProperty(QStringLiteral("build_quietly"), QStringLiteral("Yes"));
        folder = child(project, element("folder", "F"));
        inner = child(folder, element("folder", "G"));
        innerFile = child(inner, file("b.c"));
        projectFile = child(project, file("a.c"));
        // The tree was put together element by element, so inheritance is brought up to date once
        // it is complete and before a test reads through it.
        solution->updateInheritedConfigurations();
        // An empty history lets the tests check exact sizes, such as 1 after a single write.
        system.clearChangeHistory();
        // Connected after the tree is built, so the setup leaves nothing in the lists. An entry
        // reads element/configuration/option, for example "a.c/Release/build_quietly".
        QObject::connect(&system, &ProjectSystem::propertyChanged,
                         [this](ProjectElement* e, const QString& c, const PropertyClass* d) {
                             changes.append(ProjectElement::name(e) + QLatin1Char('/') + c + QLatin1Char('/') +
                                            d->name());
                         });
        QObject::connect(&system, &ProjectSystem::projectChanged,
                         [this](ProjectElement* e) { projectChanges.append(ProjectElement::name(e)); });
        QObject::connect(&system, &ProjectSystem::configurationsChanged,
                         [this](ProjectElement*) { ++configurationChanges; });
    }

    // Names of the configuration elements directly below the element.
    static QStringList configurationChildren(ProjectElement* element)
    {
        QStringList names;
        for (ProjectElement* child : element->childElements()) {
            // Files, folders and projects are child elements as well, so they are passed over. The
            // names keep the order of the children.
            if (child->isConfiguration())
                names.append(child->property(QStringLiteral("Name")));
        }
        return names;
    }

    TestProjectSystem system;
    // SetUp fills these pointers and the fixture never deletes them. The solution is handed to the
    // system and the other elements hang below it.
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* folder = nullptr;
    ProjectElement* inner = nullptr;
    ProjectElement* innerFile = nullptr;
    ProjectElement* projectFile = nullptr;
    // Tests compare the whole list, so a missing, extra or misplaced signal fails them.
    QStringList changes;
    QStringList projectChanges;
    // Counts signals and not configurations: one write that deletes Release and adds Test raises
    // it by one.
    int configurationChanges = 0;
};

// The file a.c has no build_quietly of its own, so the first read climbs to the project's Yes,
// which counts as set but inherited. Writing No stores a value on the file itself, and from then
// on that one wins over the project's.
TEST_F(ProjectPropertyValueTest, ReadsThroughInheritanceAndWritesWithARecord)
{
    ProjectPropertyValue value(system.builtin.build_quietly, QStringLiteral("Release"), projectFile);
    EXPECT_TRUE(value.isOwnedByList());
    EXPECT_FALSE(value.stateFlag());
    EXPECT_EQ(value.value(), QStringLiteral("Yes"));
    EXPECT_TRUE(value.isInherited());
    EXPECT_TRUE(value.isEnabled());
    EXPECT_TRUE(value.isSet());
    EXPECT_TRUE(value.boolValue());

    // Clears what the setup may have left, so that the record below can be seen to hold the state
    // from before the write and not after it.
    projectFile->setModified(false);
    value.setValue(QStringLiteral("No"));
    EXPECT_EQ(value.value(), QStringLiteral("No"));
    EXPECT_FALSE(value.isInherited());
    EXPECT_EQ(own(projectFile, "Release", QStringLiteral("build_quietly")), QStringLiteral("No"));
    EXPECT_EQ(changes, QStringList({"a.c/Release/build_quietly"}));

    // An ASSERT, because first() needs a list that is not empty.
    ASSERT_EQ(system.changeHistory.size(), 1);
    const PropertyChangeRecord* record = system.changeHistory.first();
    EXPECT_EQ(record->element, projectFile);
    EXPECT_EQ(record->property, system.builtin.build_quietly);
    EXPECT_EQ(record->configuration, QStringLiteral("Release"));
    // Null means the file had no value of its own. The inherited Yes is not recorded as the
    // previous value.
    EXPECT_TRUE(record->previousValue.isNull());
    EXPECT_FALSE(record->elementWasModified);
    EXPECT_TRUE(record->time.isValid());

    // A value equal to the default is stored and recorded all the same; the
    // old value and the child's modified flag come from the previous state.
    projectFile->configurationChild(QStringLiteral("Release"))->setModified(false);
    value.setValue(system.builtin.build_quietly->defaultValue());
    EXPECT_EQ(own(projectFile, "Release", QStringLiteral("build_quietly")),
              system.builtin.build_quietly->defaultValue());
    ASSERT_EQ(system.changeHistory.size(), 2);
    // New records go to the front, so first() is now the second write, whose old value is the No
    // of the first.
    EXPECT_EQ(system.changeHistory.first()->previousValue, QStringLiteral("No"));
    EXPECT_FALSE(system.changeHistory.first()->configurationWasModified);
    // The first write marked the file as modified and nothing cleared it, so this record says true
    // where the earlier one said false.
    EXPECT_TRUE(system.changeHistory.first()->elementWasModified);
}

// Nothing in the tree sets the option for Debug. The value then comes from the option itself, and
// the trail has a single entry whose null element stands for the default.
TEST_F(ProjectPropertyValueTest, DefaultIsNotSet)
{
    const ProjectPropertyValue value(system.builtin.build_quietly, QStringLiteral("Debug"), projectFile);
    EXPECT_EQ(value.value(), system.builtin.build_quietly->defaultValue());
    EXPECT_FALSE(value.isSet());
    const PropertyTrail trail = value.valueSources();
    ASSERT_EQ(trail.size(), 1);
    EXPECT_EQ(trail.first().element, nullptr);
}

// An option that is not per configuration is kept in Common whatever configuration the caller
// names. Here Debug is asked for, Common is written, and a read for Release finds the same "x".
TEST_F(ProjectPropertyValueTest, OptionNotPerConfigurationUsesCommon)
{
    PropertyClass shared(QStringLiteral("shared_option"), PropertyClass::String, QStringLiteral("Code"), QString(),
                         QString(), QString(), QStringLiteral("d"), 0);
    shared.setPerConfiguration(false);
    // The state flag follows this lock: it is true for this option and false for the unlocked
    // build_quietly in the first test.
    shared.setLocked(true);
    ProjectPropertyValue value(&shared, QStringLiteral("Debug"), project);
    EXPECT_EQ(value.configuration(), QStringLiteral("Common"));
    EXPECT_TRUE(value.stateFlag());
    value.setValue(QStringLiteral("x"));
    EXPECT_EQ(own(project, "Common", QStringLiteral("shared_option")), QStringLiteral("x"));
    // The redirected write must not leave an empty Debug child behind on the project.
    EXPECT_EQ(project->configurationChild(QStringLiteral("Debug")), nullptr);
    EXPECT_EQ(ProjectPropertyValue(&shared, QStringLiteral("Release"), project).value(), QStringLiteral("x"));

    // The caller owns the clone, hence the unique_ptr. The cast shows that the derived type
    // survives a copy made through the base class, and the checks after it that configuration,
    // element and flag do too.
    std::unique_ptr<PropertyValue> copy(value.clone());
    auto* projectCopy = dynamic_cast<ProjectPropertyValue*>(copy.get());
    ASSERT_NE(projectCopy, nullptr);
    EXPECT_EQ(projectCopy->configuration(), QStringLiteral("Common"));
    EXPECT_EQ(projectCopy->element(), project);
    EXPECT_TRUE(projectCopy->stateFlag());
}

// For string lists value() gives only what the element stores itself, so b.c starts out empty
// although four ancestors hold items. inheritedPropertyValue() is the call that joins the items of
// all levels with semicolons. The test checks that each item is present, not their order.
TEST_F(ProjectPropertyValueTest, StringListShowsOnlyTheElementsOwnItems)
{
    PropertyClass includes(QStringLiteral("c_user_include_directories"), PropertyClass::StringList,
                           QStringLiteral("Code"), QString(), QString(), QString(), QString(), 0);
    // setProperty() takes the option before the configuration, the reverse of own().
    system.setProperty(solution, includes.name(), QStringLiteral("Common"), QStringLiteral("/s"));
    system.setProperty(project, includes.name(), QStringLiteral("Common"), QStringLiteral("/p"));
    system.setProperty(folder, includes.name(), QStringLiteral("Common"), QStringLiteral("/f"));
    system.setProperty(inner, includes.name(), QStringLiteral("Common"), QStringLiteral("/g"));

    ProjectPropertyValue value(&includes, QStringLiteral("Common"), innerFile);
    EXPECT_EQ(value.value(), QString());
    value.setValue(QStringLiteral("/b"));
    EXPECT_EQ(value.value(), QStringLiteral("/b"));
    const QString inherited = system.inheritedPropertyValue(innerFile, &includes, QStringLiteral("Common"));
    for (const char* item : {"/s", "/p", "/f", "/g", "/b"})
        EXPECT_TRUE(inherited.split(QLatin1Char(';')).contains(QLatin1String(item))) << inherited.toStdString();
}

// A write stores the text as given and then passes its canonical form to the linked option. Each
// of the two is signalled and recorded, so "cortex-m4" makes two records and "None", which has no
// canonical form, adds one more for a total of 3.
TEST_F(ProjectPropertyValueTest, LinkedClassReceivesTheCanonicalValue)
{
    UpperCaseClass core;
    PropertyClass canonical(QStringLiteral("arm_core_canonical"), PropertyClass::String, QStringLiteral("Code"),
                            QString(), QString(), QString(), QString(), 0);
    core.setLinkedClass(&canonical);
    ProjectPropertyValue value(&core, QStringLiteral("Debug"), project);
    value.setValue(QStringLiteral("cortex-m4"));
    EXPECT_EQ(own(project, "Debug", QStringLiteral("arm_core")), QStringLiteral("cortex-m4"));
    EXPECT_EQ(own(project, "Debug", QStringLiteral("arm_core_canonical")), QStringLiteral("CORTEX-M4"));
    EXPECT_EQ(changes, QStringList({"P/Debug/arm_core", "P/Debug/arm_core_canonical"}));

    value.setValue(QStringLiteral("None"));
    // "None" does not clear the linked option, which keeps the result of the last write that had a
    // canonical form.
    EXPECT_EQ(own(project, "Debug", QStringLiteral("arm_core_canonical")), QStringLiteral("CORTEX-M4"));
    EXPECT_EQ(system.changeHistory.size(), 3);

    // With the link removed, "m0" reaches arm_core alone and the canonical option does not become
    // "M0".
    core.setLinkedClass(nullptr);
    value.setValue(QStringLiteral("m0"));
    EXPECT_EQ(own(project, "Debug", QStringLiteral("arm_core_canonical")), QStringLiteral("CORTEX-M4"));
}

// Resolved paths depend on the project directory and on macros. A write to either must therefore
// drop the resolved paths of the whole project and not just of the element written.
TEST_F(ProjectPropertyValueTest, ProjectDirectoryAndMacrosMakePathsStale)
{
    // Paths that were never resolved would pass the stale checks for the wrong reason, so all five
    // elements are resolved before each write that is tested.
    const auto resolveAll = [this] {
        for (ProjectElement* e : {project, folder, inner, innerFile, projectFile})
            e->resolveFilePath(QStringLiteral("Common"));
    };
    resolveAll();
    ASSERT_TRUE(innerFile->isPathResolved());

    ProjectDirectoryProjectPropertyValue directory(system.builtin.project_directory, QStringLiteral("Common"), project);
    directory.setValue(QStringLiteral("/elsewhere"));
    for (ProjectElement* e : {project, folder, inner, innerFile, projectFile})
        EXPECT_FALSE(e->isPathResolved()) << ProjectElement::name(e).toStdString();
    // Containers are signalled from the inside out, G, then F, then P. The files b.c and a.c go
    // stale too but are not signalled.
    EXPECT_EQ(projectChanges, QStringList({"G", "F", "P"}));
    EXPECT_EQ(own(project, "Common", QStringLiteral("project_directory")), QStringLiteral("/elsewhere"));

    // Back to the starting state, so that the macro check cannot pass on what the directory write
    // left.
    resolveAll();
    projectChanges.clear();
    // The macros are set on b.c deep inside G, yet a.c directly below the project goes stale as
    // well. The write has to find the enclosing project and work down from there.
    ProjectMacrosProjectPropertyValue macros(system.builtin.macros, QStringLiteral("Debug"), innerFile);
    macros.setValue(QStringLiteral("Board=nucleo"));
    EXPECT_FALSE(projectFile->isPathResolved());
    EXPECT_EQ(projectChanges, QStringList({"G", "F", "P"}));

    // Without a project above nothing goes stale.
    projectChanges.clear();
    ProjectMacrosProjectPropertyValue top(system.builtin.macros, QStringLiteral("Debug"), solution);
    top.setValue(QStringLiteral("A=1"));
    EXPECT_TRUE(projectChanges.isEmpty());
    // This call has no expectation of its own: it passes when a null element is accepted without a
    // crash.
    system.invalidateResolvedPaths(nullptr);

    // The cast fails if a class does not override clone(). Such a copy would still write its value
    // but no longer make paths stale.
    std::unique_ptr<PropertyValue> copy(directory.clone());
    EXPECT_NE(dynamic_cast<ProjectDirectoryProjectPropertyValue*>(copy.get()), nullptr);
    copy.reset(macros.clone());
    EXPECT_NE(dynamic_cast<ProjectMacrosProjectPropertyValue*>(copy.get()), nullptr);
}

// The value is bound to the project but lists the solution's configurations, leaving out Common
// and the hidden Old. Writing a list makes the solution match it: absent names are deleted and new
// ones created.
TEST_F(ProjectPropertyValueTest, PublicConfigurationsCreateAndDelete)
{
    PublicConfigurationsProjectPropertyValue value(system.builtin.public_configurations, QStringLiteral("Common"),
                                                   project);
    EXPECT_EQ(value.value(), QStringLiteral("Debug;Release"));

    // Going from "Debug;Release" to this list keeps Debug, deletes Release, creates Test and skips
    // the empty entry between the semicolons. Old stays, because a public list does not touch
    // hidden configurations.
    value.setValue(QStringLiteral("Debug;;Test"));
    EXPECT_EQ(configurationChildren(solution), QStringList({"Common", "Debug", "Old", "Test"}));
    // Deleting Release also removes the project's own Release child, and with it the build_quietly
    // stored there.
    EXPECT_EQ(configurationChildren(project), QStringList({"Common"}));
    EXPECT_EQ(configurationChanges, 1);
    EXPECT_EQ(value.value(), QStringLiteral("Debug;Test"));
    EXPECT_FALSE(solution->configurationChild(QStringLiteral("Test"))->hasProperty(QStringLiteral("hidden")));

    // "Common" is neither created twice nor deleted.
    value.setValue(QStringLiteral("Common"));
    EXPECT_EQ(configurationChildren(solution), QStringList({"Common", "Old"}));
    EXPECT_EQ(configurationChildren(project), QStringList({"Common"}));
    // With no other public configuration left the value reads "Common" instead of an empty string.
    EXPECT_EQ(value.value(), QStringLiteral("Common"));

    std::unique_ptr<PropertyValue> copy(value.clone());
    EXPECT_NE(dynamic_cast<PublicConfigurationsProjectPropertyValue*>(copy.get()), nullptr);
}

// The counterpart of the public list, holding the names whose configuration is hidden. It is bound
// to a folder here and still works on the solution.
TEST_F(ProjectPropertyValueTest, PrivateConfigurationsAreHidden)
{
    PrivateConfigurationsProjectPropertyValue value(system.builtin.private_configurations, QStringLiteral("Common"),
                                                    folder);
    EXPECT_EQ(value.value(), QStringLiteral("Old"));
    value.setValue(QStringLiteral("Secret;Old"));
    ProjectElement* secret = solution->configurationChild(QStringLiteral("Secret"));
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->property(QStringLiteral("hidden")), QStringLiteral("Yes"));
    EXPECT_TRUE(secret->isModified());
    // The names follow the order of the solution's children and not the order written: Old was
    // there first and Secret was appended.
    EXPECT_EQ(value.value(), QStringLiteral("Old;Secret"));
    EXPECT_EQ(configurationChanges, 1);

    // Leaving Old out of the list deletes it. The public Debug and the project's Release child are
    // not affected by a private list.
    value.setValue(QStringLiteral("Secret"));
    EXPECT_EQ(solution->configurationChild(QStringLiteral("Old")), nullptr);
    EXPECT_NE(solution->configurationChild(QStringLiteral("Debug")), nullptr);
    EXPECT_NE(project->configurationChild(QStringLiteral("Release")), nullptr);

    std::unique_ptr<PropertyValue> copy(value.clone());
    EXPECT_NE(dynamic_cast<PrivateConfigurationsProjectPropertyValue*>(copy.get()), nullptr);
}

// The value is bound to a.c, but inheritance between configurations is kept on the solution, so
// the write ends up in the solution's Debug.
TEST_F(ProjectPropertyValueTest, InheritedConfigurations)
{
    InheritedConfigurationsProjectPropertyValue value(system.builtin.inherited_configurations, QStringLiteral("Debug"),
                                                      projectFile);
    EXPECT_EQ(value.value(), QString());
    value.setValue(QStringLiteral("Release"));
    EXPECT_EQ(value.value(), QStringLiteral("Release"));
    EXPECT_EQ(solution->inheritedConfigurations(QStringLiteral("Debug")), QStringList({"Release"}));
    EXPECT_EQ(own(solution, "Debug", QStringLiteral("inherited_configurations")), QStringLiteral("Release"));
    EXPECT_EQ(configurationChanges, 1);
    EXPECT_EQ(value.value(), QStringLiteral("Release"));

    std::unique_ptr<PropertyValue> copy(value.clone());
    EXPECT_NE(dynamic_cast<InheritedConfigurationsProjectPropertyValue*>(copy.get()), nullptr);

    // Values of an element outside any solution do nothing.
    ProjectElement loose(QStringLiteral("project"));
    // The loose project has no parent, so neither class finds a solution to change. Reads give an
    // empty string, and the signal count stays at the 1 from the earlier write.
    InheritedConfigurationsProjectPropertyValue outside(system.builtin.inherited_configurations,
                                                        QStringLiteral("Debug"), &loose);
    outside.setValue(QStringLiteral("X"));
    EXPECT_EQ(outside.value(), QString());
    PublicConfigurationsProjectPropertyValue publicOutside(system.builtin.public_configurations,
                                                           QStringLiteral("Common"), &loose);
    publicOutside.setValue(QStringLiteral("X"));
    EXPECT_EQ(publicOutside.value(), QString());
    EXPECT_EQ(configurationChanges, 1);
}

// This value shows a property of the folder and ignores writes: after "lib" is written the folder
// still holds "src".
TEST_F(ProjectPropertyValueTest, DynamicFolderValue)
{
    folder->setProperty(QStringLiteral("path"), QStringLiteral("src"));
    DynamicFolderPropertyValue value(system.builtin.path, folder);
    EXPECT_EQ(value.value(), QStringLiteral("src"));
    EXPECT_FALSE(value.stateFlag());
    EXPECT_TRUE(value.isOwnedByList());
    value.setValue(QStringLiteral("lib"));
    EXPECT_EQ(folder->property(QStringLiteral("path")), QStringLiteral("src"));

    // Changed before cloning, so the copy has to show the folder's present "other" and not the
    // "src" the original was created with.
    folder->setProperty(QStringLiteral("path"), QStringLiteral("other"));
    std::unique_ptr<PropertyValue> copy(value.clone());
    ASSERT_NE(dynamic_cast<DynamicFolderPropertyValue*>(copy.get()), nullptr);
    EXPECT_EQ(copy->value(), QStringLiteral("other"));

    // A property the folder lacks and a null folder both read as an empty string.
    EXPECT_EQ(DynamicFolderPropertyValue(system.builtin.filter, folder).value(), QString());
    EXPECT_EQ(DynamicFolderPropertyValue(system.builtin.path, nullptr).value(), QString());
}

// Each row stores a text for Release on the project and reads it back as separate items, with the
// prefix put before each one.
TEST_F(ProjectPropertyValueTest, ListPropertyValues)
{
    PropertyClass includes(QStringLiteral("c_user_include_directories"), PropertyClass::StringList,
                           QStringLiteral("Code"), QString(), QString(), QString(), QString(), 0);
    const struct {
        const char* value;
        const char* prefix;
        // When false, macros pass through as text. When true, "$(Configuration)/inc" read for
        // Release becomes "-IRelease/inc".
        bool expand;
        // When true, a backslash keeps the following semicolon inside the item, so a\;b;c gives
        // "a;b" and "c". When false the same text splits at both semicolons and the backslash
        // stays on the first item.
        bool escaped;
        // The quotes go after the prefix and around every item, even one without a space such as
        // "inc".
        bool quote;
        // Empty entries drop out, so an empty text gives an empty list and not an item made of the
        // prefix alone.
        QStringList items;
    } cases[] = {
        {"inc;lib dir", "-I", false, false, true, {"-I\"inc\"", "-I\"lib dir\""}},
        {"inc;;lib", "-I", false, false, false, {"-Iinc", "-Ilib"}},
        {"a\\;b;c", "", false, true, false, {"a;b", "c"}},
        {"a\\;b;c", "", false, false, false, {"a\\", "b", "c"}},
        {"$(Configuration)/inc;plain", "-I", true, false, false, {"-IRelease/inc", "-Iplain"}},
        {"$(Configuration)/inc", "-I", false, false, false, {"-I$(Configuration)/inc"}},
        {"", "-I", true, true, true, {}},
    };
    for (const auto& c : cases) {
        system.setProperty(project, includes.name(), QStringLiteral("Release"), QString::fromLatin1(c.value));
        EXPECT_EQ(system.listPropertyValues(QString::fromLatin1(c.prefix), project, &includes,
                                            QStringLiteral("Release"), c.expand, c.escaped, c.quote),
                  c.items)
            << c.value;
    }

    const QStringList plain = {"a", "b"};
    // A list without macros must come back unchanged.
    EXPECT_EQ(system.expandMacrosInList(project, plain, QStringLiteral("Debug")), plain);
    EXPECT_EQ(system.expandMacrosInList(project, {"x", "$(Configuration)"}, QStringLiteral("Debug")),
              QStringList({"x", "Debug"}));
}

} // namespace
