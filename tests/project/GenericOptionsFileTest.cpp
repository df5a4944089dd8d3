/*
 * Loads an XML file of extra tool options, named by a project property, and checks what it does to
 * the project system. Loading registers property classes by name, lists them per tool, overrides
 * defaults of existing options and moves matching words out of the additional options into the new
 * properties. Values that the load should move must therefore be set before loadGenericOptions is
 * called. The system remembers the loaded file name and skips a repeated load of it; closing the
 * solution or loading another name takes the earlier options out of the tool lists.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/standard/GenericOptionsFile.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// Each pair is a choice value and its command line form, in which a semicolon separates the words.
typedef QList<QPair<QString, QString>> Forms;

// The constructor writes the file and points the project at it but does not load it, so a test can
// set other properties first.
struct GenericTree : StandardTestTree {
    GenericTree(const QByteArray& text)
    {
        file = write(QStringLiteral("generic.xml"), text);
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        set(app, system.build_generic_options_file_name, file);
    }
    GenericPropertyClass* generic(const QString& name)
    {
        // The cast gives null both for a name that is not registered and for a property class of
        // another type.
        return dynamic_cast<GenericPropertyClass*>(system.findPropertyClass(name));
    }

    QString file;
    ProjectElement* app;
};

TEST(GenericOptionsFile, ToolOptionsAndTheirCommandLineForms)
{
    GenericTree tree(
        "<generic>\n"
        "  <option tool=\"compiler\" name=\"g_opt\" type=\"Enumeration\" group=\"Generic Options\"\n"
        "          enumeration=\"None;Level 1 (O1)\" default=\"None\"/>\n"
        "  <option tool=\"compiler;;linker\" name=\"g_def\" type=\"String\" values=\"a; b\" option=\"-D\"/>\n"
        "  <option tool=\"assembler\" name=\"g_join\" type=\"String\" values=\"a;b\" option2=\"-D\">\n"
        "    <choice value=\"c\" option=\"-Dc;-Dd\"/>\n"
        "    <choice value=\"lonely\"/>\n"
        "  </option>\n"
        "  <option tool=\"debugger\" name=\"g_none\" type=\"String\"/>\n"
        "</generic>\n");
    StandardTestSystem& system = tree.system;
    system.loadGenericOptions(tree.app, kCommon);

    GenericPropertyClass* opt = tree.generic(QStringLiteral("g_opt"));
    GenericPropertyClass* def = tree.generic(QStringLiteral("g_def"));
    GenericPropertyClass* join = tree.generic(QStringLiteral("g_join"));
    // The pointers are dereferenced below, so the test has to stop here if one was not registered.
    ASSERT_TRUE(opt && def && join);
    // An enumeration takes its form from the text in parentheses: "Level 1 (O1)" becomes "-O1".
    // "None" has no parentheses and gets an empty form.
    EXPECT_EQ(opt->commandLineForms,
              Forms({{QStringLiteral("None"), QString()}, {QStringLiteral("Level 1 (O1)"), QStringLiteral("-O1")}}));
    // The file says "Generic Options"; the trailing word is not part of the group name that
    // results.
    EXPECT_EQ(opt->group(), QStringLiteral("Generic"));
    // With "option" the prefix and the value are two words, "-D;a", and the blank before b in the
    // values list is trimmed. With "option2" they are joined into one word, "-Da".
    EXPECT_EQ(def->commandLineForms,
              Forms({{QStringLiteral("a"), QStringLiteral("-D;a")}, {QStringLiteral("b"), QStringLiteral("-D;b")}}));
    EXPECT_EQ(join->commandLineForms, Forms({{QStringLiteral("a"), QStringLiteral("-Da")},
                                             {QStringLiteral("b"), QStringLiteral("-Db")},
                                             {QStringLiteral("c"), QStringLiteral("-Dc;-Dd")}}));
    // Choice elements follow the listed values. "lonely" has no option text, so it becomes neither
    // a form nor a choice.
    EXPECT_EQ(join->choices(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // The tool list "compiler;;linker" puts the option in both lists, and its empty middle item is
    // ignored.
    EXPECT_EQ(system.compilerToolOptions, PropertyClassList() << opt << def);
    EXPECT_EQ(system.linkerToolOptions, PropertyClassList() << def);
    EXPECT_EQ(system.assemblerToolOptions, PropertyClassList() << join);
    EXPECT_EQ(def->page(), QStringLiteral("Code"));
    EXPECT_EQ(join->page(), QStringLiteral("Assembler"));
    // The option for compiler and linker is in sets 2, 3 and 7 but not in 4, which takes the
    // assembler option. The number is printed so that a failure names its set.
    for (int kind : {2, 3, 7})
        EXPECT_EQ(system.stageOptionSets[kind].count(def), 1u) << kind;
    EXPECT_EQ(system.stageOptionSets[4].count(def), 0u);
    EXPECT_EQ(system.stageOptionSets[4].count(join), 1u);
    // An entry for no known tool is still registered by name.
    EXPECT_NE(system.findPropertyClass(QStringLiteral("g_none")), nullptr);

    // Closing the solution retires them: gone from the name map, kept alive.
    system.closeSolution();
    EXPECT_TRUE(system.compilerToolOptions.isEmpty());
    EXPECT_TRUE(system.linkerToolOptions.isEmpty());
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("g_def")), nullptr);
    EXPECT_EQ(system.retiredToolOptions.count(def), 1);
    // Closing leaves this set as it was, so it still holds the pointer. The pointer stays valid
    // because the retired option is kept and not deleted.
    EXPECT_EQ(system.stageOptionSets[7].count(def), 1u);
}

TEST(GenericOptionsFile, LoadsOnceAndStopsAtAComment)
{
    GenericTree tree("<generic>\n"
                     "  <option tool=\"compiler\" name=\"g_first\" type=\"String\"/>\n"
                     "  <!-- the walk ends here -->\n"
                     "  <option tool=\"compiler\" name=\"g_second\" type=\"String\"/>\n"
                     "</generic>\n");
    StandardTestSystem& system = tree.system;
    system.loadGenericOptions(tree.app, kCommon);
    EXPECT_NE(system.findPropertyClass(QStringLiteral("g_first")), nullptr);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("g_second")), nullptr);
    EXPECT_EQ(system.loadedGenericOptionsFile, tree.file);

    // The content changes but the name equals loadedGenericOptionsFile, so the next call returns
    // without reading it and g_first stays the one compiler option.
    tree.write(QStringLiteral("generic.xml"), "<generic><option tool=\"linker\" name=\"g_new\"/></generic>");
    system.loadGenericOptions(tree.app, kCommon);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("g_new")), nullptr);
    EXPECT_EQ(system.compilerToolOptions.size(), 1);

    // A missing file resets and is remembered as loaded.
    tree.set(tree.app, system.build_generic_options_file_name, tree.dir.path() + QStringLiteral("/missing.xml"));
    system.loadGenericOptions(tree.app, kCommon);
    EXPECT_TRUE(system.compilerToolOptions.isEmpty());
    EXPECT_EQ(system.loadedGenericOptionsFile, tree.dir.path() + QStringLiteral("/missing.xml"));
    // Broken XML counts as empty.
    tree.write(QStringLiteral("broken.xml"), "<generic><option tool=\"linker\" name=\"g_broken\"");
    // A name not loaded before is needed here, since a load of the remembered name would do
    // nothing and prove nothing.
    tree.set(tree.app, system.build_generic_options_file_name, tree.dir.path() + QStringLiteral("/broken.xml"));
    system.loadGenericOptions(tree.app, kCommon);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("g_broken")), nullptr);
}

TEST(GenericOptionsFile, DefaultOverridesLastUntilReset)
{
    GenericTree tree("<generic>\n"
                     "  <option name=\"linker_keep_symbols\" default=\"_vectors\"/>\n"
                     "  <option name=\"no_such_option\" default=\"x\"/>\n"
                     "  <option name=\"c_user_include_directories\"/>\n"
                     "</generic>\n");
    StandardTestSystem& system = tree.system;
    // Taken before the load, because the entry for this option has no default attribute and must
    // leave the value as it is.
    const QString includes = system.c_user_include_directories->defaultValue();
    system.loadGenericOptions(tree.app, kCommon);
    EXPECT_EQ(system.linker_keep_symbols->defaultValue(), QStringLiteral("_vectors"));
    EXPECT_EQ(system.c_user_include_directories->defaultValue(), includes);
    // Just linker_keep_symbols counts: an unknown name and an entry without a default record no
    // override.
    EXPECT_EQ(system.defaultOverrides.size(), 1);
    system.closeSolution();
    // Closing puts back the default from before the load, which was empty.
    EXPECT_EQ(system.linker_keep_symbols->defaultValue(), QString());
    EXPECT_TRUE(system.defaultOverrides.isEmpty());
    EXPECT_TRUE(system.loadedGenericOptionsFile.isEmpty());
}

TEST(GenericOptionsFile, WordsMoveOutOfTheAdditionalOptions)
{
    GenericTree tree(
        "<generic>\n"
        "  <option tool=\"compiler\" name=\"g_opt\" type=\"Enumeration\" enumeration=\"None;Level 1 (O1)\"/>\n"
        "  <option tool=\"compiler\" name=\"g_pair\" type=\"String\">\n"
        "    <choice value=\"\" option=\"-g\"/>\n"
        "    <choice value=\"thumb\" option=\"-m;thumb\"/>\n"
        "  </option>\n"
        "  <option tool=\"linker\" name=\"g_gc\" type=\"String\" values=\"gc\" option2=\"--\"/>\n"
        "</generic>\n");
    StandardTestSystem& system = tree.system;
    // These must be in place before the load, which is when words are matched against the forms of
    // the new options.
    tree.set(tree.app, system.c_additional_options, QStringLiteral("-g;-O1;-m;thumb;-Wall"));
    tree.set(tree.app, system.linker_additional_options, QStringLiteral("--gc"));
    tree.set(tree.app, system.asm_additional_options, QStringLiteral("-x"));
    system.loadGenericOptions(tree.app, kCommon);

    // From "-g;-O1;-m;thumb;-Wall", "-O1" matches the enumeration form and the adjacent words "-m"
    // and "thumb" match the two-word form. "-g" belongs to a choice with an empty value and stays,
    // as does the unmatched "-Wall".
    EXPECT_EQ(system.ownPropertyValue(tree.app, tree.generic(QStringLiteral("g_opt")), kCommon),
              QStringLiteral("Level 1 (O1)"));
    EXPECT_EQ(system.ownPropertyValue(tree.app, tree.generic(QStringLiteral("g_pair")), kCommon),
              QStringLiteral("thumb"));
    EXPECT_EQ(system.ownPropertyValue(tree.app, system.c_additional_options, kCommon), QStringLiteral("-g;-Wall"));
    // The backup holds the whole value from before the move, not just the words taken out.
    EXPECT_EQ(system.ownPropertyValue(tree.app, system.c_additional_options_backup, kCommon),
              QStringLiteral("-g;-O1;-m;thumb;-Wall"));
    // The only word moved: the value is removed.
    EXPECT_EQ(system.ownPropertyValue(tree.app, tree.generic(QStringLiteral("g_gc")), kCommon), QStringLiteral("gc"));
    // isNull is stricter than a comparison with empty text: it shows that no value is left, not
    // that an empty one was stored.
    EXPECT_TRUE(system.ownPropertyValue(tree.app, system.linker_additional_options, kCommon).isNull());
    EXPECT_EQ(system.ownPropertyValue(tree.app, system.link_additional_options_backup, kCommon),
              QStringLiteral("--gc"));
    // Nothing moved for the assembler: no backup.
    EXPECT_TRUE(system.ownPropertyValue(tree.app, system.asm_additional_options_backup, kCommon).isNull());
}

} // namespace
