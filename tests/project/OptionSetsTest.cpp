/*
 * Pins down which options are offered for an element, and in what order. Most tests build a fresh
 * standard tree, add projects of various types with files and folders, and compare the option
 * names the system lists with the expected ones. The list depends on the element's kind, on the
 * type of the project around it and on a filter stored in the project. One test makes sure that
 * listing is a pure read, unlike loading generic options, which moves stored values. The last ones
 * work on the option lists directly, without a tree.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "base/BuildIdentity.h"
#include "project/options/OptionSets.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testconfigurations::kCommon;

// Reduces a list of values to the names of their definitions in list order, so that whole lists
// can be compared and printed on failure.
QStringList keys(PropertyValueList* values)
{
    QStringList result;
    for (PropertyValue* value : *values)
        result.append(value->propertyClass()->name());
    return result;
}

// The system returns a new list that the caller has to delete, which the unique pointer does here.
// Only the names leave this function, so nothing refers to the list afterwards.
QStringList listed(StandardTestSystem& system, ProjectElement* element)
{
    std::unique_ptr<PropertyValueList> values(system.elementPropertyValues(element, kCommon));
    return keys(values.get());
}

// The same reduction for a plain list of definitions, which has no values attached and stays owned
// by the caller.
QStringList keys(const PropertyClassList& list)
{
    QStringList result;
    for (const PropertyClass* definition : list)
        result.append(definition->name());
    return result;
}

// A file outside a project gets only the three general file options, even when its name ends in
// ".c". Within a project the build options follow, and source files add those of their language. A
// configuration child is not an element with options, so its list is empty.
TEST(OptionSets, FileOptionsByKindAndPlace)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    const QStringList fileOptions{QStringLiteral("file_codec"), QStringLiteral("file_open_with"),
                                  QStringLiteral("file_type")};

    EXPECT_EQ(listed(system, app->configurationChild(kCommon)), QStringList());
    EXPECT_EQ(listed(system, tree.file(tree.solution, QStringLiteral("readme.c"))), fileOptions);
    EXPECT_EQ(listed(system, tree.file(app, QStringLiteral("main.h"))),
              fileOptions +
                  QStringList({QStringLiteral("build_exclude_from_build"), QStringLiteral("build_always_rebuild")}));

    const QStringList c = listed(system, tree.file(app, QStringLiteral("main.c")));
    // Three file options and the four compared next make seven. The check is fatal, as reading the
    // last entry needs a list that is not empty.
    ASSERT_GE(c.size(), 7);
    EXPECT_EQ(c.mid(3, 4),
              QStringList({QStringLiteral("build_exclude_from_build"), QStringLiteral("build_always_rebuild"),
                           QStringLiteral("external_c_compile_command"), QStringLiteral("c_additional_options")}));
    EXPECT_EQ(c.last(), QStringLiteral("build_object_file_name"));
    EXPECT_TRUE(c.contains(QStringLiteral("c_only_additional_options")));
    EXPECT_FALSE(c.contains(QStringLiteral("cpp_enable_rtti")));

    // C++-only options are listed on a C++ file even with C++ support off,
    // while the project then lists neither C++-only nor C-only options.
    setCppSupportEnabled(false);
    // Both lists are taken while support is off and checked only after it is on again. The switch
    // is not part of the tree, so leaving it off would affect the tests that follow.
    const QStringList cpp = listed(system, tree.file(app, QStringLiteral("main.cpp")));
    const QStringList project = listed(system, app);
    setCppSupportEnabled(true);
    EXPECT_TRUE(cpp.contains(QStringLiteral("cpp_enable_rtti")));
    EXPECT_FALSE(project.contains(QStringLiteral("cpp_enable_rtti")));
    EXPECT_FALSE(project.contains(QStringLiteral("c_only_additional_options")));
    EXPECT_TRUE(project.contains(QStringLiteral("c_additional_options")));

    ProjectElement* stage = tree.project(QStringLiteral("stage"), QStringLiteral("Staging"));
    // In a staging project the five stage options replace the usual set: even the general file
    // options are gone, and nothing is said about compiling.
    EXPECT_EQ(listed(system, tree.file(stage, QStringLiteral("main.c"))),
              QStringList({QStringLiteral("stage_output_filepath"), QStringLiteral("stage_command"),
                           QStringLiteral("stage_command_wd"), QStringLiteral("build_exclude_from_build"),
                           QStringLiteral("stage_set_readonly")}));

    // An externally built project's sources show the external command options.
    ProjectElement* external = tree.project(QStringLiteral("ext"), QStringLiteral("Externally Built Executable"));
    // Compares the complete list of fifteen names in order, so adding or moving an option for
    // assembler files means changing this text too.
    EXPECT_EQ(
        listed(system, tree.file(external, QStringLiteral("start.s"))),
        fileOptions +
            QStringList({QStringLiteral("build_exclude_from_build"), QStringLiteral("build_always_rebuild"),
                         QStringLiteral("external_assemble_command"), QStringLiteral("asm_additional_options"),
                         QStringLiteral("c_preprocessor_definitions"), QStringLiteral("c_user_include_directories"),
                         QStringLiteral("compile_pre_build_command"),
                         QStringLiteral("compile_pre_build_command_output_file_name"),
                         QStringLiteral("compile_pre_build_command_wd"), QStringLiteral("compile_post_build_command"),
                         QStringLiteral("compile_post_build_command_wd"), QStringLiteral("build_object_file_name")}));
}

// A folder offers compile options and then four general ones, but nothing for linking. The project
// type matters here as well: in a combining project only those four remain on a folder.
TEST(OptionSets, FolderAndProjectOptions)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    const QStringList folder = listed(system, tree.folder(app, QStringLiteral("src")));
    EXPECT_TRUE(folder.contains(QStringLiteral("unity_build_file_name")));
    // Only the tail is fixed, which leaves the compile options in front free to grow. Here the
    // file type comes before the codec, the reverse of the order on a file.
    EXPECT_EQ(folder.mid(folder.size() - 4),
              QStringList({QStringLiteral("build_exclude_from_build"), QStringLiteral("build_always_rebuild"),
                           QStringLiteral("file_type"), QStringLiteral("file_codec")}));
    EXPECT_FALSE(folder.contains(QStringLiteral("linker_map_file")));

    ProjectElement* combine = tree.project(QStringLiteral("combine"), QStringLiteral("Combining"));
    EXPECT_EQ(listed(system, tree.folder(combine, QStringLiteral("parts"))),
              QStringList({QStringLiteral("build_exclude_from_build"), QStringLiteral("build_always_rebuild"),
                           QStringLiteral("file_type"), QStringLiteral("file_codec")}));
    EXPECT_EQ(listed(system, combine),
              QStringList({QStringLiteral("build_output_directory"), QStringLiteral("combine_command"),
                           QStringLiteral("combine_command_wd"), QStringLiteral("combine_output_filepath"),
                           QStringLiteral("combine_set_readonly"), QStringLiteral("build_exclude_from_build"),
                           QStringLiteral("build_always_rebuild"), QStringLiteral("file_codec")}));

    QStringList executable = listed(system, app);
    ASSERT_FALSE(executable.isEmpty());
    EXPECT_EQ(executable.first(), QStringLiteral("$(Configuration)"));
    EXPECT_TRUE(executable.contains(QStringLiteral("debug_additional_load_file3")));
    EXPECT_TRUE(executable.contains(QStringLiteral("external_debug_symbols_load_address2")));
    EXPECT_FALSE(executable.contains(QStringLiteral("debug_dependent_projects")));
    // The call returns how many repeats it removed, so zero means that each name is listed once,
    // even though several groups of options are joined.
    EXPECT_EQ(executable.removeDuplicates(), 0);
}

// The solution joins the options of its projects' types, visiting the projects by name, and ends
// with the codec.
TEST(OptionSets, SolutionListsProjectTypesInNameOrder)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    tree.project(QStringLiteral("alpha"), QStringLiteral("Library"));
    tree.project(QStringLiteral("beta"), QStringLiteral("Staging"));
    QStringList solution = listed(system, tree.solution);
    EXPECT_EQ(solution.removeDuplicates(), 0);
    EXPECT_LT(solution.indexOf(QStringLiteral("archive_post_build_command")),
              solution.indexOf(QStringLiteral("stage_command")));
    EXPECT_EQ(solution.last(), QStringLiteral("file_codec"));

    // Here the library is created first but comes second by name, and its options still follow
    // those of the staging project. This tells sorting by name from the order of creation, which
    // the first tree cannot do.
    StandardTestTree second;
    second.project(QStringLiteral("beta"), QStringLiteral("Library"));
    second.project(QStringLiteral("alpha"), QStringLiteral("Staging"));
    solution = listed(second.system, second.solution);
    EXPECT_GT(solution.indexOf(QStringLiteral("archive_post_build_command")),
              solution.indexOf(QStringLiteral("stage_command")));
}

// The filter is read from the project itself and limits the list to options of the pages it names.
TEST(OptionSets, PropertiesFilterByStoredPage)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    // Counted before a filter is stored, as the size of the full list to compare with.
    const int all = listed(system, app).size();

    tree.set(app, system.properties_filter, QStringLiteral("Code"));
    std::unique_ptr<PropertyValueList> code(system.elementPropertyValues(app, kCommon));
    // Without this check an empty list would pass the loop below without testing anything.
    ASSERT_FALSE(code->isEmpty());
    for (PropertyValue* value : *code)
        EXPECT_EQ(value->propertyClass()->page(), QStringLiteral("Code"))
            << value->propertyClass()->name().toStdString();
    EXPECT_LT(code->size(), all);

    // No option in this project's list is on a page of that name, so nothing is left. A filter
    // made only of separators names no page and therefore does not filter at all.
    tree.set(app, system.properties_filter, QStringLiteral("General"));
    EXPECT_EQ(listed(system, app), QStringList());
    tree.set(app, system.properties_filter, QStringLiteral(";;"));
    EXPECT_EQ(listed(system, app).size(), all);
}

// Looking at an element's options must leave the solution as it was: no
// change record, no modified mark, no stored value moved.
TEST(OptionSets, ListingLeavesStoredValuesAlone)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    // Declares one extra compiler option whose second choice carries "O1" in brackets. The project
    // stores "-O1;-g" as additional options, so the first word is one that this choice can take
    // over.
    const QString generic =
        tree.write(QStringLiteral("generic.xml"), "<options>\n"
                                                  "  <option tool=\"compiler\" name=\"opt_level\" type=\"Enumeration\" "
                                                  "enumeration=\"None;Level 1 (O1)\" default=\"None\"/>\n"
                                                  "</options>\n");
    ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Externally Built Executable"));
    ProjectElement* main = tree.file(tree.folder(app, QStringLiteral("src")), QStringLiteral("main.c"));
    tree.set(app, system.build_generic_options_file_name, generic);
    tree.set(app, system.c_additional_options, QStringLiteral("-O1;-g"));
    // Building the tree has left its own traces, so history and marks are cleared before the part
    // under test. The stored properties are copied next, to be compared afterwards.
    system.clearChangeHistory();
    system.clearModified(tree.solution, true);
    const QMap<QString, QString> before = app->configurationChild(kCommon)->properties();

    // Covers each kind of element, the folder being reached as the parent of main.c. Every value
    // is also read, because the work might be done only on reading.
    for (ProjectElement* element : {tree.solution, app, main->parentElement(), main}) {
        std::unique_ptr<PropertyValueList> values(system.elementPropertyValues(element, kCommon));
        for (PropertyValue* value : *values)
            value->value();
    }
    // These questions about the project and the file must be just as free of side effects as the
    // listing.
    system.outputFileName(app, kCommon, true);
    system.isExecutableProject(app, kCommon);
    system.isFileStep(main, kCommon);
    // Shows that the definitions from the file were really taken in. Otherwise the unchanged
    // values checked below would prove nothing.
    EXPECT_TRUE(listed(system, app).contains(QStringLiteral("opt_level")));

    EXPECT_TRUE(system.changeHistory.isEmpty());
    EXPECT_FALSE(tree.solution->isModified());
    EXPECT_FALSE(app->isModified());
    EXPECT_FALSE(app->configurationChild(kCommon)->isModified());
    EXPECT_EQ(app->configurationChild(kCommon)->properties(), before);

    // A build's load still moves the word into the generic option.
    system.loadGenericOptions(app, kCommon);
    EXPECT_EQ(system.ownPropertyValue(app, system.c_additional_options, kCommon), QStringLiteral("-g"));
    EXPECT_EQ(system.ownPropertyValue(app, system.findPropertyClass(QStringLiteral("opt_level")), kCommon),
              QStringLiteral("Level 1 (O1)"));
    EXPECT_FALSE(system.changeHistory.isEmpty());
}

// Debug options are matched by name, unlike the lists that compare pointers. The twin is a copy
// with the same name, so adding it changes nothing, and the first definition stays the one that is
// found.
TEST(OptionSets, DebugOptionListByName)
{
    StandardTestSystem system;
    PropertyClass probe(QStringLiteral("probe_speed"), PropertyClass::String, QStringLiteral("Debugging"),
                        QStringLiteral("Debugger Options"), QStringLiteral("Speed"), QString(), QString(), 0);
    PropertyClass twin(probe);
    system.addDebugOptionClass(&probe);
    system.addDebugOptionClass(&twin);
    EXPECT_EQ(system.debugOptionList.size(), 1);
    EXPECT_EQ(system.findDebugOptionClass(QStringLiteral("probe_speed")), &probe);
    EXPECT_EQ(system.findDebugOptionClass(QStringLiteral("other")), nullptr);

    PropertyClassList list;
    system.debugOptionClasses(nullptr, kCommon, list);
    ASSERT_FALSE(list.isEmpty());
    // Registered options come before the built-in ones, and the register definition file closes
    // the list.
    EXPECT_EQ(list.first(), &probe);
    EXPECT_EQ(keys(list).mid(1, 2),
              QStringList({QStringLiteral("debug_target_connection"), QStringLiteral("debug_command_arguments")}));
    EXPECT_EQ(list.last(), system.debug_register_definition_file);

    // Passing the twin removes the probe, since only the name is compared. It also leaves the
    // system without a pointer to the probe, which is destroyed before the system at the end of
    // this test.
    system.removeDebugOptionClass(&twin);
    EXPECT_TRUE(system.debugOptionList.isEmpty());
}

// Several groups can be added to one list in turn. An option that is already there stays where it
// is, and null entries are skipped.
TEST(OptionSets, ListsKeepTheFirstPlace)
{
    StandardTestSystem system;
    PropertyClassList list;
    appendUniqueClasses(list, {system.c_additional_options, nullptr, system.c_additional_options});
    EXPECT_EQ(list.size(), 1);
    system.cOptionClasses(nullptr, kCommon, list);
    system.asmOptionClasses(nullptr, kCommon, list);
    EXPECT_EQ(list.first(), system.c_additional_options);
    EXPECT_EQ(keys(list).removeDuplicates(), 0);
    // The C and assembler groups share this definition, so a plain append would have listed it
    // twice.
    EXPECT_EQ(list.count(system.c_preprocessor_definitions), 1);

    PropertyClassList linker;
    system.linkerOptionClasses(nullptr, kCommon, linker);
    EXPECT_EQ(linker.first(), system.double_is_float);
    EXPECT_EQ(linker.last(), system.linker_keep_symbols);
    // A fixed count together with the first and last entry: adding or dropping a linker option has
    // to be followed here, even when both ends stay the same.
    EXPECT_EQ(linker.size(), 33);
}

} // namespace
