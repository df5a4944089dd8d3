/*
 * Checks how the value of an option is found for an element of a project tree under a given
 * configuration. The fixture opens a stored solution, keeps pointers into its tree and registers
 * its own option definitions, which the tests hand to the lookup calls. A lookup starts at the
 * element and moves outwards to the solution, trying several configurations at each level, and
 * ends at the definition's default. A single value stops at the first hit, while a string list
 * joins the hits of the levels. The remaining tests cover reading one element's own values,
 * testing for a configuration and renaming one.
 */
#include "LookupTestSupport.h"

#include "base/Trace.h"

namespace {

// The stored values live in the opened solution, while the definitions with their types and
// defaults are members here. A new option with a stored value therefore needs a change in both
// places, and its definition must also be added to the loop in SetUp.
class OptionLookupTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        solution = system.open(QStringLiteral("inheritance.qvProject"));
        project = system.find(QStringLiteral("App"));
        folder = system.find(QStringLiteral("src"));
        file = system.find(QStringLiteral("main.c"));
        // A fatal failure here leaves SetUp before the definitions are registered, and GoogleTest
        // then skips the test body, so the tests use these three pointers without checking them
        // again.
        ASSERT_TRUE(project && folder && file);
        // The system is given addresses, so the definitions have to be members that last through
        // the test, not locals of SetUp.
        for (PropertyClass* definition : {&optimization, &list, &emptyList, &flashOnly, &solDebug, &baseOnly, &shadowed,
                                          &loopValue, &fList, &eList})
            system.addPropertyClass(definition);
    }

    // Lets the table rows name an option as text. The result is the registered definition itself,
    // so it finds only what SetUp or the system has added before.
    const PropertyClass* byName(const QString& name) { return system.findPropertyClass(name); }

    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* folder = nullptr;
    ProjectElement* file = nullptr;

    // The seventh argument is the default. Each default here differs from the stored texts the
    // tests expect, so a result such as "None" or "no flash" proves that the lookup found nothing
    // stored.
    PropertyClass optimization{"gcc_optimization_level",
                               PropertyClass::Enumeration,
                               "Code",
                               "Compiler Options",
                               "Optimization Level",
                               "",
                               "None",
                               0};
    // For main.c under Debug the letters show which place was read: k from the solution's Common,
    // c from its Debug, b from the project's Common and a from the file's Debug. L0 must disappear
    // as soon as one of them is found.
    PropertyClass list{"c_list", PropertyClass::StringList, "Code", "Options", "List", "", "L0", 0};
    // Has no stored value for main.c under Debug, so its two-entry default comes back whole.
    PropertyClass emptyList{"empty_list", PropertyClass::StringList, "Code", "Options", "Unset", "", "D1;D2", 0};
    PropertyClass fList{"f_list", PropertyClass::StringList, "Code", "Options", "F", "", "FD", 0};
    // Main.c stores an empty text for this under Release, which counts as a value and keeps the
    // default "ED" out of the result.
    PropertyClass eList{"e_list", PropertyClass::StringList, "Code", "Options", "E", "", "ED", 0};
    PropertyClass flashOnly{"flash_only", PropertyClass::String, "Code", "Options", "Flash", "", "no flash", 0};
    PropertyClass solDebug{"sol_debug", PropertyClass::String, "Code", "Options", "Solution", "", "no sol", 0};
    PropertyClass baseOnly{"base_only", PropertyClass::String, "Code", "Options", "Base", "", "no base", 0};
    // Stored in both the project's Common and the solution's Debug, so the text that comes back
    // tells which of the two was consulted first.
    PropertyClass shadowed{"shadowed", PropertyClass::String, "Code", "Options", "Shadowed", "", "none", 0};
    PropertyClass loopValue{"loop_value", PropertyClass::String, "Code", "Options", "Loop", "", "no loop", 0};
};

// One row of the table: looking up the option on the named element under the configuration must
// give the expected text. An expected "" means a stored empty value, not a missing one.
struct LookupCase {
    const char* element;
    const char* option;
    const char* configuration;
    const char* expected;
};

// Walks the search order row by row. At each level the configuration itself comes first, then the
// ones it inherits, then "Common"; only after that does the search move to the enclosing level.
// For App, "shadowed" and Flash Debug, the project has nothing under Flash Debug or its inherited
// configurations, so its Common answers before the solution is asked.
TEST_F(OptionLookupTest, OrderOfLevelsAndConfigurations)
{
    const LookupCase cases[] = {
        // The element's own configuration, then "Common" of the project.
        {"main.c", "gcc_optimization_level", "Debug", "Level 1"},
        {"main.c", "gcc_optimization_level", "Release", "Level 2"},
        {"App", "gcc_optimization_level", "Debug", "Level 2"},
        {"Lookup", "gcc_optimization_level", "Debug", "None"},
        // Inherited configurations at the element's own level.
        {"App", "flash_only", "Flash Debug", "F"},
        {"main.c", "flash_only", "Flash Debug", "F"},
        {"App", "flash_only", "Debug", "no flash"},
        // The project's "Common" is consulted before the solution's Debug.
        {"App", "shadowed", "Flash Debug", "project Common"},
        {"App", "sol_debug", "Flash Debug", "S"},
        {"Lookup", "shadowed", "Flash Debug", "solution Debug"},
        // One level of inheritance only: Debug inherits Base, Flash Debug does not.
        {"App", "base_only", "Debug", "B"},
        {"App", "base_only", "Flash Debug", "no base"},
        // "Common" consults only "Common" at each level.
        {"main.c", "gcc_optimization_level", "Common", "Level 2"},
        {"App", "flash_only", "Common", "no flash"},
        // A cycle between two configurations ends after one level.
        {"Lookup", "loop_value", "Loop A", "from B"},
        {"Lookup", "loop_value", "Loop B", "from B"},
        // String lists gather from the most general level to the most specific.
        {"main.c", "c_list", "Debug", "k;c;b;a"},
        {"main.c", "c_list", "Release", "k;b"},
        {"main.c", "c_list", "Flash Debug", "k;c;b;a"},
        {"main.c", "empty_list", "Debug", "D1;D2"},
        {"main.c", "e_list", "Release", ""},
        {"main.c", "f_list", "Debug", ";x"},
        // A configuration that inherits itself and "Common" twice gathers each once.
        {"Lookup", "c_list", "Self", "k;s"},
        {"src", "c_list", "Self", "k;s;b"},
    };
    for (const LookupCase& c : cases) {
        ProjectElement* element = system.find(QString::fromUtf8(c.element));
        // Ends the test on a mistyped element name. A null element is valid input for the lookup
        // and would give the default, hiding the mistake in the table.
        ASSERT_NE(element, nullptr) << c.element;
        const QString value =
            system.inheritedPropertyValue(element, byName(c.option), QString::fromUtf8(c.configuration), nullptr);
        EXPECT_EQ(value, QString::fromUtf8(c.expected)) << c.element << " " << c.option << " " << c.configuration;
        // Qt treats a null string and an empty one as equal, so the comparison above cannot tell
        // them apart. This check makes sure the e_list row returns a real empty value.
        EXPECT_FALSE(value.isNull()) << c.element << " " << c.option << " " << c.configuration;
    }
}

// The trail is filled in search order, most specific hit first, whereas a list value is joined the
// other way round: entries a, b, c, k become "k;c;b;a".
TEST_F(OptionLookupTest, TrailRecordsEveryHitAndTheDefault)
{
    PropertyTrail trail;
    EXPECT_EQ(system.inheritedPropertyValue(file, &list, QStringLiteral("Debug"), &trail), QStringLiteral("k;c;b;a"));
    // Has to be fatal, because the loop below indexes four entries.
    ASSERT_EQ(trail.size(), 4);
    const struct {
        const char* value;
        const char* configuration;
        ProjectElement* element;
    } expected[] = {
        {"a", "Debug", file}, {"b", "Common", project}, {"c", "Debug", solution}, {"k", "Common", solution}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(trail[i].value, QLatin1String(expected[i].value)) << i;
        EXPECT_EQ(trail[i].configuration, QLatin1String(expected[i].configuration)) << i;
        EXPECT_EQ(trail[i].element, expected[i].element) << i;
    }

    // Cleared before each further lookup, so that the size checked afterwards belongs to that
    // lookup alone.
    trail.clear();
    EXPECT_EQ(system.inheritedPropertyValue(file, &emptyList, QStringLiteral("Debug"), &trail),
              QStringLiteral("D1;D2"));
    ASSERT_EQ(trail.size(), 1);
    EXPECT_EQ(trail[0].value, QStringLiteral("D1;D2"));
    // A default comes from no place in the tree, so its entry carries an empty configuration and a
    // null element. Code that reads a trail must expect that null.
    EXPECT_TRUE(trail[0].configuration.isEmpty());
    EXPECT_EQ(trail[0].element, nullptr);

    trail.clear();
    EXPECT_EQ(system.inheritedPropertyValue(file, &optimization, QStringLiteral("Debug"), &trail),
              QStringLiteral("Level 1"));
    // The project's Common also holds a value, "Level 2", but a single value ends at the first hit
    // and the trail shows only the file's own.
    EXPECT_EQ(trail.size(), 1);
}

// The configuration Self lists itself as inherited. The lookup must still finish, gather its value
// once and print a message that names the configuration.
TEST_F(OptionLookupTest, SelfInheritanceIsReportedAsWarning)
{
    const int savedMask = messageMask;
    setMessageMask(2);
    testing::internal::CaptureStdout();
    const QString value = system.inheritedPropertyValue(solution, &list, QStringLiteral("Self"), nullptr);
    // Flushed while the capture is still running, so that pending trace text ends up in the
    // captured output.
    traceFlush();
    const std::string output = testing::internal::GetCapturedStdout();
    // Put back before the checks, so the changed mask does not carry over into later tests.
    setMessageMask(savedMask);
    EXPECT_EQ(value, QStringLiteral("k;s"));
    EXPECT_NE(output.find("Self"), std::string::npos) << output;
}

// A null element has no levels to search, so the default is returned at once, and the trail still
// records it as one entry.
TEST_F(OptionLookupTest, NullElementsAndNamesOutsideTheIndex)
{
    EXPECT_EQ(system.inheritedPropertyValue(nullptr, &list, QStringLiteral("Debug"), nullptr), QStringLiteral("L0"));
    PropertyTrail trail;
    EXPECT_EQ(system.inheritedPropertyValue(nullptr, &list, QStringLiteral("Debug"), &trail), QStringLiteral("L0"));
    EXPECT_EQ(trail.size(), 1);

    EXPECT_EQ(system.propertyValueByName(file, QStringLiteral("gcc_optimization_level"), QStringLiteral("Debug")),
              QStringLiteral("Level 1"));
    // Defined but never indexed.
    ASSERT_NE(system.builtin.full_path, nullptr);
    // Lookup by name gives a null text both for a definition outside the index and for an unknown
    // name, so a caller cannot tell these two cases apart by the result.
    EXPECT_TRUE(system.propertyValueByName(file, QStringLiteral("full_path"), QStringLiteral("Debug")).isNull());
    EXPECT_TRUE(system.propertyValueByName(file, QStringLiteral("no_such_option"), QStringLiteral("Debug")).isNull());
}

// Neither call climbs to the parents. The own value reads exactly one configuration of the
// element, without inherited ones or Common, while the defining configuration also tries those two
// but stays on the same element.
TEST_F(OptionLookupTest, OwnValueAndDefiningConfiguration)
{
    EXPECT_EQ(system.ownPropertyValue(file, &optimization, QStringLiteral("Debug")), QStringLiteral("Level 1"));
    EXPECT_TRUE(system.ownPropertyValue(file, &optimization, QStringLiteral("Release")).isNull());
    EXPECT_TRUE(system.ownPropertyValue(file, &optimization, QStringLiteral("Common")).isNull());
    EXPECT_TRUE(system.ownPropertyValue(nullptr, &optimization, QStringLiteral("Debug")).isNull());
    const QString empty = system.ownPropertyValue(file, &eList, QStringLiteral("Release"));
    // A null text means nothing is stored, a non-null empty text means an empty value is stored.
    // Callers depend on this difference to decide whether to look further.
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull());

    // The row for the file under Release expects null although a full lookup would find "Level 2"
    // in the project, because the file itself defines nothing there. The folder row is null for
    // the same reason.
    const struct {
        ProjectElement* element;
        const PropertyClass* definition;
        const char* configuration;
        const char* expected; // null: the null text
    } cases[] = {
        {file, &optimization, "Debug", "Debug"},       {file, &optimization, "Release", nullptr},
        {project, &optimization, "Debug", "Common"},   {project, &flashOnly, "Flash Debug", "Flash"},
        {project, &flashOnly, "Common", nullptr},      {solution, &baseOnly, "Debug", "Base"},
        {solution, &baseOnly, "Flash Debug", nullptr}, {folder, &list, "Debug", nullptr},
    };
    for (const auto& c : cases) {
        const QString defining =
            system.definingConfiguration(c.element, c.definition, QString::fromUtf8(c.configuration));
        // The null rows test isNull, since a comparison with an empty string would also accept a
        // name that is empty but present.
        if (c.expected)
            EXPECT_EQ(defining, QLatin1String(c.expected)) << c.configuration;
        else
            EXPECT_TRUE(defining.isNull()) << c.configuration << " gave " << defining.toStdString();
    }
}

// Names are matched with case, and the search goes through the parents to the solution. "Common"
// exists even without an element, while other names need a tree to be found in.
TEST_F(OptionLookupTest, ConfigurationExistsThroughEnclosingSolutions)
{
    EXPECT_TRUE(system.configurationExists(file, QStringLiteral("Flash Debug")));
    EXPECT_TRUE(system.configurationExists(project, QStringLiteral("Base")));
    EXPECT_FALSE(system.configurationExists(file, QStringLiteral("flash debug")));
    EXPECT_FALSE(system.configurationExists(file, QStringLiteral("Missing")));
    EXPECT_TRUE(system.configurationExists(nullptr, QStringLiteral("Common")));
    EXPECT_FALSE(system.configurationExists(nullptr, QStringLiteral("Debug")));

    // A configuration of the importing solution counts for an imported one.
    ProjectElement* imported = new ProjectElement(QStringLiteral("solution"));
    // The new solution element has no configurations of its own, so Release can only be found by
    // going on past it to the outer solution.
    project->appendChild(imported);
    EXPECT_TRUE(system.configurationExists(imported, QStringLiteral("Release")));
}

// A rename touches more than the configuration's name: the lists of configurations that inherit it
// and the children of the same name further down the tree change too. A refused rename must change
// nothing.
TEST_F(OptionLookupTest, RenameConfiguration)
{
    // Cleared first, so the flag reports only what the calls below do.
    solution->setModified(false);
    // Renaming to the same name succeeds without marking the solution as modified. The next two
    // calls fail, one because "Common" is reserved, the other because "Release" is already taken.
    EXPECT_TRUE(system.renameConfiguration(solution, QStringLiteral("Debug"), QStringLiteral("Debug")));
    EXPECT_FALSE(solution->isModified());
    EXPECT_FALSE(system.renameConfiguration(solution, QStringLiteral("Debug"), QStringLiteral("Common")));
    EXPECT_FALSE(system.renameConfiguration(solution, QStringLiteral("Debug"), QStringLiteral("Release")));
    EXPECT_FALSE(solution->isModified());
    EXPECT_EQ(solution->configurationChild(QStringLiteral("Debug"))->property(QStringLiteral("Name")),
              QStringLiteral("Debug"));

    EXPECT_TRUE(system.renameConfiguration(solution, QStringLiteral("Debug"), QStringLiteral("Test")));
    EXPECT_TRUE(solution->isModified());
    EXPECT_EQ(solution->configurationChild(QStringLiteral("Debug")), nullptr);
    ProjectElement* renamed = solution->configurationChild(QStringLiteral("Test"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->property(QStringLiteral("Name")), QStringLiteral("Test"));
    EXPECT_EQ(solution->configurationChild(QStringLiteral("Flash Debug"))
                  ->property(QStringLiteral("inherited_configurations")),
              QStringLiteral("Test;Flash"));
    // The parsed list is checked as well as the stored text above, because lookups would miss the
    // renamed configuration if only the text had changed.
    EXPECT_EQ(solution->inheritedConfigurations(QStringLiteral("Flash Debug")),
              QStringList({QStringLiteral("Test"), QStringLiteral("Flash")}));
    // The file's values for Debug follow the rename.
    EXPECT_EQ(file->configurationChild(QStringLiteral("Test"))->property(QStringLiteral("Name")),
              QStringLiteral("Test"));
    // Passes only if both halves of the rename fit together: Flash Debug now inherits Test, and
    // the file's value is stored under Test.
    EXPECT_EQ(system.inheritedPropertyValue(file, &optimization, QStringLiteral("Flash Debug"), nullptr),
              QStringLiteral("Level 1"));
    // The child keeps its place among its siblings.
    EXPECT_EQ(solution->childElements().at(1), renamed);
}

// Without an element there is no codec text at all, while the platform is still given as "ARM".
TEST_F(OptionLookupTest, FileCodecAndPlatformShortcuts)
{
    EXPECT_TRUE(system.fileCodec(nullptr).isNull());
    EXPECT_EQ(system.fileCodec(file), QStringLiteral("Default"));
    EXPECT_EQ(system.projectPlatform(nullptr), QStringLiteral("ARM"));
    EXPECT_EQ(system.projectPlatform(file), QStringLiteral("ARM"));
}

} // namespace
